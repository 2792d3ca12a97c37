#pragma once
// What the player sets once and the card keeps between runs: how to reach the chat library, and
// whether the card has told the player that it plays in its built-in room. One INI file,
// hgs-player/hgs-player.conf in the user's configuration folder, that a player can read and edit.

#include "librarychoice.h"

#include <QSettings>
#include <QString>
#include <optional>

namespace hgs {

class PlayerSettings {
public:
    PlayerSettings();
    // The settings in the INI file `fileName`, as a test sets one up.
    explicit PlayerSettings(const QString& fileName);

    QString fileName() const { return m_settings.fileName(); }
    // Why the file cannot be used, in one line; its settings then count as unset.
    std::optional<QString> fault() const;

    // `given` over what the file holds: an option given wins.
    LinkOptions linkOptions(const LinkOptions& given) const;
    // Keeps the library (as an absolute path, where it is a file here), the Wine program and the
    // Wine prefix that `given` names; false, with fault() telling why, when the file cannot be
    // written.
    bool remember(const LinkOptions& given);

    bool builtInRoomTold() const;
    void setBuiltInRoomTold();

private:
    QSettings m_settings;
};

class Card;

// What the card tells the player as it starts, beside what the link tells: a settings file that
// cannot be used, and, once for each player, that it plays in its built-in room. `settings`
// outlives the card, which records in it when the player has closed the room's notice.
void tellAtStart(Card& card, PlayerSettings& settings, bool playsInBuiltInRoom);

} // namespace hgs
