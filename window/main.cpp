// The Hogsnort player card: one window beside the chat client.

#include "chatlink.h"
#include "commandline.h"
#include "hgs_playercard.h"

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
    QApplication app(argc, argv);
    hgs::ChosenLink chosen(hgs::readCommandLine(QApplication::arguments()));
    hgs::ChatLink link(chosen.bridge());
    hgs::HGS_PlayerCard window(link);
    window.load();
    window.show();
    return app.exec();
}
