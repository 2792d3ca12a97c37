// The Hogsnort player card: one window beside the chat client.

#include "cardoptions.h"
#include "cardstyle.h"
#include "chatlink.h"
#include "codepage.h"
#include "desktopidentity.h"
#include "displayprobe.h"
#include "hgs_playercard.h"
#include "linklog.h"
#include "playersettings.h"
#include "qteventloop.h"
#include "terminationsignals.h"

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// The card's own folder for its copy of the chat, the player's alone.
std::optional<std::string> workInStateFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    const QString folder = QDir(state).filePath(QStringLiteral("hgs-player"));
    if (!QDir().mkpath(folder) ||
        !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
        !QDir::setCurrent(folder))
        return "cannot work in the folder " + folder.toStdString();
    return std::nullopt;
}

// What the command line asks: the card's options, or the end of the program with what the core
// says, on standard output for --help and --version, else as the one line of a refusal.
hgs::CommandLine readCommandLine()
{
    const QStringList arguments = QCoreApplication::arguments();
    std::vector<std::u16string> given;
    for (qsizetype at = 1; at < arguments.size(); ++at)
        given.push_back(arguments.at(at).toStdU16String());
    hgs::CommandLineReading read = hgs::readCommandLine(given, hgs::cardOptions());
    if (const auto* text = std::get_if<hgs::CommandLineText>(&read)) {
        std::fputs(QString::fromStdU16String(text->text).toLocal8Bit().constData(), stdout);
        std::exit(0);
    }
    if (const auto* refusal = std::get_if<hgs::CommandLineRefusal>(&read)) {
        qCWarning(hgs::lcProgram).noquote() << QString::fromStdU16String(refusal->line);
        std::exit(2);
    }
    return std::get<hgs::CommandLine>(std::move(read));
}

hgs::LinkOptions linkOptions(const hgs::CommandLine& line)
{
    return {line.bridge, QString::fromStdU16String(line.link.library),
            QString::fromStdU16String(line.link.wineProgram),
            QString::fromStdU16String(line.link.winePrefix)};
}

// Reads the command line and applies what must come before any window: the settings to keep,
// the folder to work in. Ends the program on a line it refuses.
hgs::LinkOptions startFromCommandLine(hgs::PlayerSettings& settings)
{
    const hgs::CommandLine line = readCommandLine();
    if (line.remember) {
        if (const std::optional<QString> problem = settings.remember(linkOptions(line))) {
            qCWarning(hgs::lcProgram).noquote() << "hgs-player:" << *problem;
            std::exit(1);
        }
        qCWarning(hgs::lcProgram).noquote()
            << "hgs-player: kept the chat library's settings in" << settings.fileName();
    }
    if (line.stateFolder) {
        if (const std::optional<std::string> problem = workInStateFolder()) {
            qCWarning(hgs::lcProgram).noquote() << "hgs-player:" << problem->c_str();
            std::exit(1);
        }
    }
    return linkOptions(line);
}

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
    hgs::useCardMessagePattern();
    if (const std::optional<std::string> problem = displayProblem(argc, argv)) {
        // --help, --version and --remember need no display, and a mistyped option is the first
        // thing to say.
        {
            const QCoreApplication commandLine(argc, argv);
            hgs::PlayerSettings settings;
            startFromCommandLine(settings);
        }
        qCWarning(hgs::lcProgram).noquote() << "hgs-player:" << problem->c_str();
        return 1;
    }
    QApplication app(argc, argv);
    // Caught before the link makes its shared text area and starts the bridge, and ignored once
    // both are gone: a signal at any point of the start or the end, a second one too, is told to
    // the window once the event loop runs, and the card ends as by its close box (status 0, the
    // area's file removed) instead of dying by it.
    const hgs::TerminationSignals termination;
    QApplication::setStyle(new hgs::CardStyle);
    // The card ends once it has closed its link, which may take a moment after the window went.
    QApplication::setQuitOnLastWindowClosed(false);
    hgs::introduceProgramToDesktop();
    hgs::PlayerSettings settings;
    const hgs::LinkOptions given = startFromCommandLine(settings);
    hgs::ChosenLink chosen = hgs::chooseLink(settings, given);
    hgs::QtEventLoop loop;
    hgs::ChatLink link(chosen.library(), loop, hgs::codepage::ansiCodePage());
    hgs::HGS_PlayerCard window(link);
    QObject::connect(&window.cardSignals(), &hgs::CardSignals::ended, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    // Also while a box is open: the card withdraws it and ends the command that waits on it. A
    // window closed already closes once more, which the card, ending already, takes as nothing.
    QObject::connect(&termination, &hgs::TerminationSignals::received, &window, &QWidget::close);
    window.load();
    hgs::tellAtStart(window.card(), settings, chosen.playsInBuiltInRoom());
    window.show();
    return app.exec();
}
