#pragma once
// What the player sets once and the card keeps between runs: how to reach the chat library, and
// whether the card has told the player that it plays in its built-in room. One plain file,
// hgs-player/hgs-player.conf in the user's configuration folder, that a player can read and edit
// (its syntax: settingsfile.h).

#include "librarychoice.h"
#include "settingsfile.h"

#include <QString>
#include <optional>
#include <variant>

namespace hgs {

class PlayerSettings {
public:
    PlayerSettings();
    // The settings in the file `fileName`, as a test sets one up.
    explicit PlayerSettings(const QString& fileName);

    QString fileName() const { return m_fileName; }
    // Why the file cannot be used, in one line: it cannot be read, it is no settings file, or a
    // path in it is no text. The card then runs without a chat link and never writes the file.
    std::optional<QString> fault() const;

    // `given` over what the file holds: an option given wins.
    LinkOptions linkOptions(const LinkOptions& given) const;
    // Keeps the library (as an absolute path, where it is a file here), the Wine program and the
    // Wine prefix that `given` names; or why it could not.
    std::optional<QString> remember(const LinkOptions& given);

    // Whether the file says so; a value that is neither true nor false says not.
    bool builtInRoomTold() const;
    void setBuiltInRoomTold();

private:
    // Writes the file anew; or why it could not.
    std::optional<QString> write();

    QString m_fileName;
    // The file as read, or why it cannot be used.
    std::variant<SettingsFile, QString> m_file;
};

class Card;

// The chat library that the options and the settings choose; none, for the file's fault, where
// the settings file cannot be used.
ChosenLink chooseLink(const PlayerSettings& settings, const LinkOptions& given);

// What the card tells the player as it starts, beside what the link tells: once for each player,
// that it plays in its built-in room. `settings` outlives the card, which records in it when the
// player has closed the room's notice.
void tellAtStart(Card& card, PlayerSettings& settings, bool playsInBuiltInRoom);

} // namespace hgs
