#pragma once
// A game of Hogsnort between the player and the house, which the host plays itself. Turns
// alternate: the player's turn, when it ends, is followed by one whole turn of the house.

#include "pigs.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace wadapi {

// The result codes of a roll report, as the card reads them.
enum class ResultCode {
    Banked = 0,
    LostTurn = 1,
    Scored = 2,
    Wiped = 3,
};

// The four fields of a roll report. A pig field holds a pose, or the blank picture when a pass
// comes before any roll of the turn.
struct RollReport {
    static constexpr int blankPig = 6;

    int firstPig;
    int secondPig;
    ResultCode code;
    int points; // Scored: the turn's points so far; otherwise the player's total afterwards
};

struct PlayerStep {
    RollReport report;
    std::optional<Throw> pigs; // what was thrown, for a roll
    bool turnOver = false;
    bool playerWon = false;
};

struct HouseThrow {
    Throw pigs;
    ThrowValue value;
};

struct HouseTurn {
    std::vector<HouseThrow> throws;
    int turnPoints = 0; // banked when the last throw scored
    int total = 0;      // the house's total afterwards
    bool houseWon = false;
};

class HogsnortGame {
public:
    static constexpr int winningTotal = 100;

    explicit HogsnortGame(std::uint32_t seed) : m_thrower(seed) {}

    PlayerStep roll();
    PlayerStep pass();
    HouseTurn playHouseTurn();

    int playerTotal() const { return m_player.total; }
    int houseTotal() const { return m_house.total; }

private:
    struct Score {
        int total = 0;
        int turn = 0;
    };

    void newGame();

    PigThrower m_thrower;
    Score m_player;
    Score m_house;
    std::optional<Throw> m_lastThrow; // of the player's current turn
};

} // namespace wadapi
