// The Hogsnort player card: one window beside the chat client.

#include "cardstyle.h"
#include "chatlink.h"
#include "commandline.h"
#include "desktopidentity.h"
#include "displayprobe.h"
#include "hgs_playercard.h"
#include "terminationsignals.h"

#include <QApplication>
#include <cstdio>
#include <optional>
#include <string>

namespace {

// Qt stops with a long message about platform plugins without a display, and aborts with one
// about a broken installation when the display cannot be opened; say what is wrong instead.
std::optional<std::string> displayProblem(int argc, char* argv[])
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Only X11 and Wayland desktops are told by these variables.
    if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY") &&
        !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return "no display found (DISPLAY and WAYLAND_DISPLAY are unset); start the card from a "
               "desktop session";
#endif
    if (const std::optional<std::string> display = hgs::unreachableDisplay(argc, argv))
        return "cannot open display " + *display;
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    if (const std::optional<std::string> problem = displayProblem(argc, argv)) {
        // --help and --version need no display, and a mistyped option is the first thing to say.
        {
            const QCoreApplication commandLine(argc, argv);
            hgs::readCommandLine(QCoreApplication::arguments());
        }
        std::fprintf(stderr, "hgs-player: %s\n", problem->c_str());
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setStyle(new hgs::CardStyle);
    hgs::introduceProgramToDesktop();
    hgs::ChosenLink chosen(hgs::readCommandLine(QApplication::arguments()));
    hgs::ChatLink link(chosen.bridge());
    hgs::HGS_PlayerCard window(link);
    const hgs::TerminationSignals termination(window);
    window.load();
    window.show();
    return app.exec();
}
