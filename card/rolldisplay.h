#pragma once
// The roll display: what the player sees of a roll report. The two pigs as pictures, and the
// points in the total or in the current roll, as the report's result code directs.

#include <optional>
#include <string>
#include <string_view>

namespace hgs {

// Indexes into the picture store: 0 to 5 show the pig's poses, 6 is blank.
inline constexpr int kBlankPicture = 6;

// The four fields of a roll report, as the roll pass takes them from the host's ESP line.
struct RollReport {
    std::u16string firstPig;   // the first pig's picture index
    std::u16string secondPig;  // the second pig's picture index
    std::u16string resultCode; // how the roll went, see RollResult
    std::u16string points;     // the points it gives, shown as written
};

// How a roll went, by the result code the host writes for it.
enum class RollResult {
    Banked = 0,   // the player passed: the points are the new total
    LostTurn = 1, // the turn's points are lost: the points are the total as it stays
    Scored = 2,   // the turn goes on: the points are the turn's so far
    Wiped = 3,    // the total is lost: the points are what is left of it
};

// The result code read as a number (spaces around it ignored, a fraction allowed); nothing when
// it is no number or none of the four.
std::optional<RollResult> rollResult(std::u16string_view code);

// `text` read as a decimal number in C notation with spaces around it ignored, whatever the
// locale, or nothing when it isn't one or is beyond a double.
std::optional<double> readNumber(std::u16string_view text);
// The picture for a pig field: the number rounded half to even, blank when it is no picture's.
int pictureIndex(std::u16string_view field);

// The player's points as the card shows them.
struct Points {
    std::u16string total;   // Total Points
    std::u16string current; // Current Roll
};

struct ShownRoll {
    int firstPig;
    int secondPig;
    Points points;
};

// What the card shows for `report` when it showed `before` until now: both pigs always, the
// points as the result code directs, and `before` unchanged for a code the card doesn't know.
ShownRoll displayRoll(const RollReport& report, const Points& before);

} // namespace hgs
