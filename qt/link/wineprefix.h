#pragma once
// The Wine prefix that the bridge runs in, and what the player is told to do when Wine will not
// run the bridge there. The bridge belongs in the chat client's own prefix, 32- or 64-bit, so the
// advice never sends the player to another one; it tells a prefix that holds the chat client
// from one that holds none, such as one that an earlier start of the card made.

#include <QString>
#include <QStringList>
#include <optional>

namespace hgs {

struct WinePrefix {
    QString path;
    // Whether the chat client's library is in it, so that it must be kept.
    bool holdsChatClient = false;

    // The prefix that Wine uses here: the one named to the card, else the environment's
    // WINEPREFIX, else Wine's own default ~/.wine. `library` is the chat library as the player
    // named it, a Unix or a Windows path, or empty.
    static WinePrefix inUse(const QString& named, const QString& library);
};

// Whether the prefix at `path` holds the chat client: the library named lies in it, or its
// drive C: holds a wadapi.dll outside Windows' own folder.
bool holdsChatClient(const QString& path, const QString& library);

// What to do, given the last lines that Wine wrote before it ended the bridge, which had not
// answered yet; nothing when they show no cause that the player can mend here.
std::optional<QString> winePrefixAdvice(const QStringList& wineSaid, const WinePrefix& prefix);
// Where Wine ran the bridge, for any other end before it answered.
QString winePrefixNote(const QStringList& wineSaid, const WinePrefix& prefix);

} // namespace hgs
