/*
 * Turns the program's arguments into a CommandLine, or ends the process: help and version exit
 * with 0, a faulty line with 2. readCommandLine first parses the whole line, and only if that
 * fails does faultOf try the arguments singly to word the fault. A caller that gets a result back
 * therefore has a line that passed every check here.
 */
#include "commandline.h"

#include "linklog.h"
#include "programinfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace hgs {

namespace {

[[noreturn]] void refuse(const QString& error)
{
    // Both values go in with one arg call, so a "%1" that the player typed is not substituted in
    // turn. noquote keeps the message free of added quotation marks and escapes.
    qCWarning(lcProgram).noquote()
        << QStringLiteral("%1: %2 (see %1 --help)").arg(QLatin1String(kProgramName), error);
    std::exit(2);
}

[[noreturn]] void showHelp(const QCommandLineParser& parser)
{
    // The usage line names the program as a player calls it, not the path it was started by.
    QString help = parser.helpText();
    // Only the first line of the parser's help is replaced, up to its newline; the description and
    // options stay.
    const qsizetype lineEnd = help.indexOf(u'\n');
    const QString usage = QStringLiteral("Usage: %1 [options]").arg(QLatin1String(kProgramName));
    help.replace(0, lineEnd, usage);
    std::fputs(qPrintable(help), stdout);
    std::exit(0);
}

// What is wrong with a line that the parser refused, naming the first faulty argument as it was
// typed: the parser's own texts drop an unknown option's dashes. Each argument is put to the
// parser alone, so that the parser's rules decide what it is; an option that takes a value takes
// the argument after it.
QString faultOf(QCommandLineParser& parser, const QStringList& arguments)
{
    // parse() skips the first element as the program's name, so each trial line needs one.
    const QString program = arguments.value(0);
    // Each trial overwrites the parser's results and error, which is why the whole line is parsed
    // again at the end.
    const auto accepted = [&](const QStringList& part) {
        return parser.parse(QStringList{program} + part);
    };
    for (qsizetype at = 1; at < arguments.size(); ++at) {
        const QString& argument = arguments.at(at);
        // Whatever follows "--" is positional, which the parser never faults.
        if (argument == u"--")
            break;
        if (accepted({argument}))
            continue;
        if (!parser.unknownOptionNames().isEmpty())
            return QStringLiteral("unknown option '%1'").arg(argument);
        // A filler value tells two faults apart: "--library" passes once something follows it,
        // while "--remember=yes" still fails.
        if (!accepted({argument, QStringLiteral("value")}))
            return QStringLiteral("unexpected value in '%1'").arg(argument);
        if (at + 1 == arguments.size())
            return QStringLiteral("missing value after '%1'").arg(argument);
        // Skips the option's value. In "--wine wine64 --bogus", "--wine" passes with the filler,
        // "wine64" is skipped and "--bogus" is named.
        ++at;
    }
    // The parser has a fault that one argument at a time does not show.
    parser.parse(arguments);
    // The closing full stop goes because refuse() continues the sentence with a bracket.
    return parser.errorText().chopped(parser.errorText().endsWith(u'.') ? 1 : 0);
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    // showVersion() prints this value, so it must be set before then.
    QCoreApplication::setApplicationVersion(QLatin1String(kProgramVersion));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Hogsnort player card: shows your game beside the chat client and sends the host "
        "your requests.\n\n"
        "Without options the card loads the chat library named in its settings file "
        "($XDG_CONFIG_HOME/hgs-player/hgs-player.conf, else ~/.config/hgs-player/hgs-player.conf), "
        "else wadapi from the system's library path, else its built-in chat room. Options "
        "override the settings file; --remember writes them into it, e.g.\n"
        "  hgs-player --bridge --library ~/.wine/drive_c/Chat/wadapi.dll --remember\n"
        "The card keeps its copy of the chat, temp.tmp, in the current folder, or with "
        "--state-folder in $XDG_STATE_HOME/hgs-player (else ~/.local/state/hgs-player)."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption bridge(
        QStringLiteral("bridge"),
        QStringLiteral("Reach the chat library through the bridge program %1 (under Wine where "
                       "this is no Windows system), which looks for wadapi.dll beside itself.")
            .arg(QLatin1String(kBridgeProgramName)));
    const QCommandLineOption library(
        QStringLiteral("library"),
        QStringLiteral("Load this chat library instead of searching for wadapi. A .dll (a Windows "
                       "or a Unix path) is loaded through the bridge program."),
        QStringLiteral("path"));
    const QCommandLineOption wine(
        QStringLiteral("wine"),
        QStringLiteral("The program that runs the bridge (default: $HGS_WINE, else wine)."),
        QStringLiteral("program"));
    const QCommandLineOption winePrefix(
        QStringLiteral("wine-prefix"),
        QStringLiteral("The Wine prefix of the chat client (default: $WINEPREFIX, else Wine's "
                       "own, ~/.wine)."),
        QStringLiteral("folder"));
    const QCommandLineOption remember(
        QStringLiteral("remember"),
        QStringLiteral("Write --library, --wine and --wine-prefix, as given, into the settings "
                       "file for the next starts, then start the card."));
    const QCommandLineOption stateFolder(
        QStringLiteral("state-folder"),
        QStringLiteral("Keep temp.tmp in the card's own folder $XDG_STATE_HOME/hgs-player (else "
                       "~/.local/state/hgs-player), as the desktop menu starts the card, not in "
                       "the current folder."));
    parser.addOptions({bridge, library, wine, winePrefix, remember, stateFolder});
    // parse() only reports, where process() would print its own message and exit, and would act on
    // help and version itself. A faulty option thus wins over --help on the same line.
    if (!parser.parse(arguments))
        refuse(faultOf(parser, arguments));
    if (parser.isSet(help))
        showHelp(parser);
    // Does not return: showVersion() prints and exits.
    if (parser.isSet(version))
        parser.showVersion();
    // The parser accepts loose words, so "hgs-player wadapi.dll" gets this far and is refused
    // here.
    if (const QStringList stray = parser.positionalArguments(); !stray.isEmpty())
        refuse(QStringLiteral("unexpected argument '%1'").arg(stray.first()));
    // --bridge does not count, as it is not among the settings kept: "--bridge --remember" is
    // refused.
    if (parser.isSet(remember) && !parser.isSet(library) && !parser.isSet(wine) &&
        !parser.isSet(winePrefix))
        refuse(QStringLiteral("--remember needs --library, --wine or --wine-prefix to keep"));

    CommandLine line;
    line.link.bridge = parser.isSet(bridge);
    // value() gives an empty string for an option not given, and the last value for one given
    // twice. Paths are passed on as typed, unchecked.
    line.link.library = parser.value(library);
    line.link.wineProgram = parser.value(wine);
    line.link.winePrefix = parser.value(winePrefix);
    line.remember = parser.isSet(remember);
    line.stateFolder = parser.isSet(stateFolder);
    return line;
}

} // namespace hgs
