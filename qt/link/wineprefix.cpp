/*
 * Works out which Wine prefix is in use, whether the chat client is in it, and what to tell the
 * player when Wine ended the bridge there. inUse() settles the path and has holdsChatClient() look
 * at the named library first and then search drive C: within fixed bounds. The result decides the
 * wording of winePrefixAdvice() and winePrefixNote(), above all whether removing the prefix may be
 * suggested.
 */
#include "wineprefix.h"

#include "chatlibrary.h"
#include "qtstrings.h"

#include <QDir>
#include <QFileInfo>

namespace hgs {

namespace {

// Deep enough for C:\Program Files (x86)\Client\Folder\wadapi.dll, and a bound on the files
// looked at, so that a prefix full of programs costs no more than a glance.
constexpr int kSearchDepth = 5;
constexpr int kSearchEntries = 20'000;

// Looks at a folder's own entries before going deeper. The budget is shared by the whole search
// through the reference, so once it is spent the remaining folders end at their first entry. False
// therefore means that nothing was found within the bounds.
bool findLibrary(const QDir& folder, int depth, int& budget)
{
    // Links are left out, so the search cannot run in circles or leave the prefix, for example
    // through a link from a user's folder in the prefix to the home folder.
    const QFileInfoList entries = folder.entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        if (--budget < 0)
            return false;
        if (entry.isFile() && entry.fileName().compare(u"wadapi.dll", Qt::CaseInsensitive) == 0)
            return true;
    }
    if (depth == 0)
        return false;
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && findLibrary(QDir(entry.filePath()), depth - 1, budget))
            return true;
    }
    return false;
}

bool isWithin(const QString& file, const QString& folder)
{
    const QString inside = QFileInfo(file).canonicalFilePath();
    // Canonical paths resolve links and are empty for what does not exist, hence the checks for
    // empty. The added slash keeps /home/a/.wine2/x.dll from counting as inside /home/a/.wine.
    const QString root = QFileInfo(folder).canonicalFilePath();
    return !inside.isEmpty() && !root.isEmpty() && inside.startsWith(root + u'/');
}

// A shell word that stays one word whatever the path holds.
QString quoted(const QString& path)
{
    // A single quote in the path closes the word, adds an escaped quote and opens it again: it's
    // becomes 'it'\''s'.
    return u'\'' + QString(path).replace(QStringLiteral("'"), QStringLiteral("'\\''")) + u'\'';
}

} // namespace

WinePrefix WinePrefix::inUse(const QString& named, const QString& library)
{
    QString path = named;
    if (path.isEmpty())
        path = qEnvironmentVariable("WINEPREFIX");
    if (path.isEmpty())
        path = QDir::home().filePath(QStringLiteral(".wine"));
    // A relative path is taken from the current folder. The advice shows this path in commands, so
    // it must hold wherever the player runs them.
    path = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The function needs its namespace here, because inside the struct the plain name means the
    // member.
    return {path, hgs::holdsChatClient(path, library)};
}

bool holdsChatClient(const QString& path, const QString& library)
{
    const QDir prefix(path);
    if (!library.isEmpty()) {
        // A bare name such as wadapi.dll has no slash and is not looked up, since it would be
        // taken as a file in the current folder.
        if (library.contains(u'/') && isWithin(library, path))
            return true;
        // A Windows path on drive C: lies in the prefix.
        if (library.size() > 3 && library.at(0).toLower() == u'c' && library.at(1) == u':') {
            // C:\Client\wadapi.dll loses its first three characters and becomes
            // drive_c/Client/wadapi.dll. If no such file is there, the search below still decides.
            const QString inside = QStringLiteral("drive_c/") + library.mid(3).replace(u'\\', u'/');
            if (QFileInfo(prefix.filePath(inside)).isFile())
                return true;
        }
    }
    int budget = kSearchEntries;
    const QDir driveC(prefix.filePath(QStringLiteral("drive_c")));
    const QFileInfoList top =
        driveC.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& folder : top) {
        if (folder.fileName().compare(u"windows", Qt::CaseInsensitive) == 0)
            continue;
        // A folder directly on drive C: starts with depth 4, so the search reaches folders five
        // levels below the drive. In the example above, Folder is the third level and is searched
        // with depth 2.
        if (findLibrary(QDir(folder.filePath()), kSearchDepth - 1, budget))
            return true;
    }
    return false;
}

std::optional<QString> winePrefixAdvice(const QStringList& wineSaid, const WinePrefix& prefix)
{
    const QString said = wineSaid.join(u'\n');
    // Quoted once here, because the same text goes into the prose and into the commands that the
    // player pastes into a shell.
    const QString path = quoted(prefix.path);
    const QString otherPrefix =
        QStringLiteral("If the chat client lives in another prefix, name that one instead, with "
                       "its path for PATH:\n\n") +
        toQString(commandBlock({u"hgs-player --wine-prefix PATH --remember"}));
    // The causes are recognised by Wine's own words, so a message worded otherwise falls through
    // to the end and gives no advice.
    if (said.contains(u"is a 64-bit installation, it cannot be used with a 32-bit wineserver")) {
        const QString refused = QStringLiteral("The Wine prefix %1 is a 64-bit one, and this Wine "
                                               "runs only 32-bit prefixes. ")
                                    .arg(path);
        const QString wine64 =
            QStringLiteral("install 64-bit Wine beside the 32-bit one (together they run the "
                           "32-bit bridge in a 64-bit prefix):\n\n") +
            toQString(commandBlock({u"sudo apt-get install wine64"}));
        // This return comes before the command that deletes the prefix, so a prefix in which the
        // client was found is never offered for removal.
        if (prefix.holdsChatClient)
            return refused + QStringLiteral("The chat client is in it, so keep it, and ") + wine64 +
                   QStringLiteral("\n\nThen start the card again.");
        return refused +
               QStringLiteral("It holds no chat client: an earlier start of the card or of Wine "
                              "may have made it. If nothing of yours is in it, remove it (the "
                              "card's next start makes it anew, as a prefix that this Wine "
                              "runs):\n\n") +
               toQString(commandBlock({toU16String(QStringLiteral("rm -rf ") + path)})) +
               QStringLiteral("\n\nOr keep it, and ") + wine64 + QStringLiteral("\n\n") +
               otherPrefix;
    }
    // The player's shell expands $USER before sudo runs, so it names the player and not root. The
    // colon after it also sets the group to that user's login group.
    if (said.contains(u"is not owned by you"))
        return QStringLiteral("Wine runs only in a prefix of your own, and %1 belongs to another "
                              "user (a start with sudo may have made it). If it is yours, take it "
                              "back:\n\n")
                   .arg(path) +
               toQString(commandBlock(
                   {toU16String(QStringLiteral("sudo chown -R \"$USER\": ") + path)})) +
               QStringLiteral("\n\n") + otherPrefix;
    return std::nullopt;
}

QString winePrefixNote(const QStringList& wineSaid, const WinePrefix& prefix)
{
    const QString where =
        prefix.holdsChatClient
            ? QStringLiteral("Wine ran the bridge in the chat client's prefix %1")
            : QStringLiteral("Wine ran the bridge in the prefix %1, which holds no chat client");
    // No option or setting in the prose, where the box might break it.
    return where.arg(quoted(prefix.path)) +
           (wineSaid.isEmpty()
                ? QStringLiteral("; it said nothing on standard error, and says more when "
                                 "WINEDEBUG is unset.")
                : QStringLiteral("; its last lines above say why the bridge ended, and Wine says "
                                 "more when WINEDEBUG is unset."));
}

} // namespace hgs
