#pragma once
// What the card knows, with its start values: the card changes it, the window shows it.

#include "ansicodepage.h"
#include "cardtexts.h"
#include "chatlines.h"
#include "chattext.h"
#include "rolldisplay.h"

#include <optional>
#include <string>

namespace hgs {

struct CardState {
    // The host the player plays with: the avatar who calls players to register for the game.
    std::u16string host{kUnsetMarker};
    // The player's name as the host confirmed the registration.
    std::u16string playerName{kUnsetMarker};
    // The host's latest report of the player's roll, in its four fields, each "0" at start.
    RollReport report{u"0", u"0", u"0", u"0"};
    // The player's banked points, shown as Total Points.
    std::u16string totalPoints = u"0";
    // The points of the turn so far, shown as Current Roll.
    std::u16string currentRoll = u"0";
    // The chat's non-blank lines, as the card last read the chat.
    ChatLines chatLines;
    // The whole chat as the chat client last delivered it. It starts as "Text1", the text a new
    // text box holds, so that a scan before the first delivery reads the one line "Text1", as the
    // card always has. Its characters are the same bytes in every code page the card takes.
    ChatText chatText{u"Text1", Windows1252{}};
    // The picture each pig shows; none until the first roll is shown.
    std::optional<int> firstPigPicture;
    std::optional<int> secondPigPicture;
};

} // namespace hgs
