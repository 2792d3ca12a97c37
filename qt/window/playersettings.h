#pragma once
// The card's settings (cardsettings.h) in Qt's types, in their file on this system:
// hgs-player/hgs-player.conf in the user's configuration folder.

#include "cardsettings.h"
#include "librarychoice.h"

#include <QString>
#include <optional>

namespace hgs {

class PlayerSettings {
public:
    PlayerSettings();
    // The settings in the file `fileName`, as a test sets one up.
    explicit PlayerSettings(const QString& fileName);

    QString fileName() const;
    // As CardSettings says.
    std::optional<QString> fault() const;
    LinkOptions linkOptions(const LinkOptions& given) const;
    std::optional<QString> remember(const LinkOptions& given);
    bool builtInRoomTold() const { return m_settings.builtInRoomTold(); }
    CardSettings& settings() { return m_settings; }

private:
    CardSettings m_settings;
};

class Card;

// The chat library that the options and the settings choose; none, for the file's fault, where
// the settings file cannot be used.
ChosenLink chooseLink(const PlayerSettings& settings, const LinkOptions& given);

// What the card tells the player as it starts (startnotice.h); a record of it that cannot be
// written is said in the log. `settings` outlives the card.
void tellAtStart(Card& card, PlayerSettings& settings, bool playsInBuiltInRoom);

} // namespace hgs
