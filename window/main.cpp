// The Hogsnort player card: one window beside the chat client.

#include "chatlink.h"
#include "desktopidentity.h"
#include "displayprobe.h"
#include "hgs_playercard.h"
#include "librarybridge.h"
#include "terminationsignals.h"

#include <QApplication>
#include <cstdio>

namespace {

// Without a display Qt stops with a long message about platform plugins; say what is wrong.
// Only X11 and Wayland desktops are told by these variables.
bool hasDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
           qEnvironmentVariableIsSet("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    if (!hasDisplay()) {
        std::fputs("hgs-player: no display found (DISPLAY and WAYLAND_DISPLAY are unset); start "
                   "the card from a desktop session\n",
                   stderr);
        return 1;
    }
    if (const std::optional<std::string> display = hgs::unreachableDisplay(argc, argv)) {
        std::fprintf(stderr, "hgs-player: cannot open display %s\n", display->c_str());
        return 1;
    }
    QApplication app(argc, argv);
    hgs::introduceProgramToDesktop();
    hgs::WadapiLibrary library;
    hgs::LibraryBridge bridge(library.functions());
    hgs::ChatLink link(bridge);
    hgs::HGS_PlayerCard window(link);
    const hgs::TerminationSignals termination(window);
    window.load();
    window.show();
    return app.exec();
}
