/*
 * Turns the player's options into one ChatLibrary, which each ChosenLink constructor sets on every
 * path. A library named by a path that does not exist ends the choice at once; otherwise the
 * library is loaded into the card or reached through the bridge. For the bridge, bridgeCommand()
 * finds the program and, off Windows, findWine() the Wine to run it. A failure on the way comes
 * back as a LinkFault, which noLink() logs and hands to a library without functions.
 */
#include "librarychoice.h"

#include "bridgedlibrary.h"
#include "inprocesslibrary.h"
#include "linklog.h"
#include "programfolders.h"
#include "qtstrings.h"
#include "wadapilibrary.h"
#include "winebridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace hgs {

namespace {

#if !defined(Q_OS_WIN)
// The program that runs the bridge, or empty with `problem` saying why: a wrong value that the
// player set is named with where it came from, since the player may not remember setting it.
QString findWine(const LinkOptions& options, LinkFault& problem)
{
    // The option goes before HGS_WINE, and that before the PATH; source and remedy change along
    // with the value, so that a refusal names the right setting.
    QString wine = options.wineProgram;
    QString source = QStringLiteral("--wine");
    QString remedy = QStringLiteral("Give --wine the path of the Wine program, or leave it out to "
                                    "use wine from the PATH.");
    if (wine.isEmpty()) {
        wine = qEnvironmentVariable("HGS_WINE");
        source = QStringLiteral("HGS_WINE");
        remedy = QStringLiteral("Set HGS_WINE to the path of the Wine program, or unset it to use "
                                "wine from the PATH.");
    }
    // An HGS_WINE that is set but empty counts as unset and ends here too.
    if (wine.isEmpty()) {
        const QString found = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (found.isEmpty())
            problem = {
                u"wine not found",
                u"The chat bridge needs Wine, with its 32-bit part. On Debian, install it, "
                u"then start the card again:\n\n" +
                    commandBlock({u"sudo dpkg --add-architecture i386", u"sudo apt-get update",
                                  u"sudo apt-get install wine wine32"}) +
                    u"\n\nOr name the Wine program by its path, once for every start:\n\n" +
                    commandBlock({u"hgs-player --wine PATH --remember"})};
        return found;
    }
    // Fills in the problem and returns the empty string that tells the caller of failure, for
    // example: --wine names "/opt/wine", which does not exist.
    const auto refuse = [&](const QString& what) {
        problem = {toU16String(QStringLiteral("%1 names \"%2\", which %3").arg(source, wine, what)),
                   toU16String(remedy)};
        return QString();
    };
    // A bare name such as wine-stable is looked up on the PATH; anything with a slash is taken as
    // a file path, a relative one from the current folder.
    if (!wine.contains(u'/')) {
        const QString found = QStandardPaths::findExecutable(wine);
        return found.isEmpty() ? refuse(QStringLiteral("is no program on the PATH")) : found;
    }
    const QFileInfo file(wine);
    if (!file.exists())
        return refuse(QStringLiteral("does not exist"));
    if (!file.isFile() || !file.isExecutable())
        return refuse(QStringLiteral("is not a program"));
    return file.absoluteFilePath();
}
#endif

} // namespace

bool LinkOptions::usesBridge() const
{
    // The ending counts in any case, so WADAPI.DLL goes through the bridge even when the bridge
    // option is off.
    return bridge || library.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive);
}

QStringList bridgeFolders()
{
    return programFolders(QStringLiteral(HGS_BRIDGEDIR_FROM_BINDIR));
}

QString pathForBridge(const QString& path)
{
#if defined(Q_OS_WIN)
    return path;
#else
    const QFileInfo file(path);
    // A name that is no file here goes on unchanged, so the bridge gets it as the player wrote it.
    // An existing /home/me/wadapi.dll becomes Z:\home\me\wadapi.dll.
    if (path.isEmpty() || !file.exists())
        return path;
    return QStringLiteral("Z:") + file.absoluteFilePath().replace(u'/', u'\\');
#endif
}

std::variant<BridgeCommand, LinkFault> bridgeCommand(const LinkOptions& options,
                                                     const QStringList& folders)
{
    QString bridge;
    // The first folder that holds the program wins, so the order of the folders matters.
    for (const QString& folder : folders) {
        const QFileInfo file(QDir(folder).filePath(QLatin1String(kBridgeProgramName)));
        if (file.isFile()) {
            bridge = file.absoluteFilePath();
            break;
        }
    }
    if (bridge.isEmpty())
        return LinkFault{toU16String(
            QStringLiteral("chat bridge %1 not found (looked in %2)")
                .arg(QLatin1String(kBridgeProgramName), folders.join(QStringLiteral(", "))))};

    // Without a library option there is no --library argument, which leaves the bridge to search
    // for itself.
    QStringList arguments;
    if (!options.library.isEmpty())
        arguments << QStringLiteral("--library") << pathForBridge(options.library);
#if defined(Q_OS_WIN)
    return BridgeCommand{bridge, arguments};
#else
    // Filled in only when findWine() returns an empty path, so it is read in that case alone.
    LinkFault problem;
    const QString wine = findWine(options, problem);
    if (wine.isEmpty())
        return problem;
    // The player's own WINEPREFIX stays as it is: the chat client and its library live there.
    return BridgeCommand{wine, QStringList{bridge} + arguments};
#endif
}

ChosenLink::ChosenLink(const LinkOptions& options)
{
    // Only a name with a slash is checked; a bare file name goes on to the loader or the bridge.
    if (!options.library.isEmpty() && options.library.contains(u'/') &&
        !QFileInfo::exists(options.library)) {
        // The player named this library: another one would only pass for the real chat.
        noLink(
            {toU16String(QStringLiteral("chat library %1 does not exist").arg(options.library))});
        return;
    }
    if (!options.usesBridge()) {
        m_loader = options.library.isEmpty() ? std::make_unique<WadapiLibrary>()
                                             : std::make_unique<WadapiLibrary>(options.library);
        // The loader's faults travel with its functions, so the library made from them can tell
        // why some are lacking.
        std::vector<LinkFault> faults;
        for (const QString& fault : m_loader->faults())
            faults.push_back({toU16String(fault)});
        m_library = std::make_unique<InProcessLibrary>(m_loader->functions(), std::move(faults));
        return;
    }
    const auto command = bridgeCommand(options, bridgeFolders());
    if (const auto* start = std::get_if<BridgeCommand>(&command)) {
        // The bridge, and Wine's own programs that it starts, run in the chat client's prefix.
        if (!options.winePrefix.isEmpty())
            qputenv("WINEPREFIX", QFile::encodeName(options.winePrefix));
        const auto library = options.library.isEmpty() ? BridgedLibrary::Library::Searched
                                                       : BridgedLibrary::Library::Named;
#if defined(Q_OS_WIN)
        m_library = std::make_unique<BridgedLibrary>(start->program, start->arguments,
                                                     BridgedLibrary::Timeouts{}, library);
#else
        m_library = std::make_unique<WineBridge>(WineBridge::Start{
            start->program, start->arguments, library, options.winePrefix, options.library});
#endif
        return;
    }
    noLink(std::get<LinkFault>(command));
}

ChosenLink::ChosenLink(const QString& whyNoLink)
{
    noLink(LinkFault{toU16String(whyNoLink)});
}

void ChosenLink::noLink(const LinkFault& problem)
{
    const LinkFault fault{withoutLinkLine(problem.why), problem.advice};
    qCWarning(lcLink).noquote() << QStringLiteral("HGS_Player: ") + toQString(fault.text());
    // An empty function table still gives a real object, so library() has something to return when
    // there is no link.
    m_library =
        std::make_unique<InProcessLibrary>(wadapi::Functions{}, std::vector<LinkFault>{fault});
}

bool ChosenLink::playsInBuiltInRoom() const
{
    // The loader exists only when the library is loaded into the card; over the bridge, or after
    // noLink(), the answer is false.
    return m_loader && m_loader->isBuiltInRoom();
}

// Defined here, where WadapiLibrary is a complete type, as the header only declares it and
// unique_ptr needs the whole type to delete it.
ChosenLink::~ChosenLink() = default;

} // namespace hgs
