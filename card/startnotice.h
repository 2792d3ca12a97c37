#pragma once
// What the card tells the player as it starts, beside what the link tells, the same on every
// system: once for each player, that it plays in its built-in room, so that nobody takes the
// room for the real chat.

#include "cardtexts.h"

#include <functional>
#include <string_view>

namespace hgs {

class Card;
class CardSettings;

// Tells it where `playsInBuiltInRoom` and the settings say the player has not been told yet.
// `settings` outlives the card, which records in it that the player has been told once the
// player has closed the notice (an end that withdraws it records nothing); a record that cannot
// be written is handed to `recordFailed`. `notice` tells it in the terms of the system that the
// card runs on.
void tellAtStart(Card& card, CardSettings& settings, bool playsInBuiltInRoom,
                 std::function<void(std::u16string_view problem)> recordFailed,
                 std::u16string_view notice = texts::kBuiltInRoomNotice);

} // namespace hgs
