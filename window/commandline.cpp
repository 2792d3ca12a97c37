#include "commandline.h"

#include "programinfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace hgs {

LinkOptions readCommandLine(const QStringList& arguments)
{
    QCoreApplication::setApplicationVersion(QLatin1String(kProgramVersion));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Hogsnort player card: shows your game beside the chat client and sends the host "
        "your requests."));
    parser.addHelpOption();
    parser.addVersionOption();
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
    parser.addOptions({bridge, library, wine});
    parser.process(arguments);

    LinkOptions options;
    options.bridge = parser.isSet(bridge);
    options.library = parser.value(library);
    options.wineProgram = parser.value(wine);
    return options;
}

} // namespace hgs
