#pragma once
// The two pigs of Hogsnort: how one lands, and what a throw of both is worth.

#include <cstdint>
#include <random>
#include <string_view>

namespace wadapi {

// The six ways a pig lands. The values are the card's picture indexes for each pose, and so go
// into the roll report unchanged.
enum class Pose {
    LeftCheek = 0,
    Side = 1,
    Upright = 2,
    OtherSide = 3,
    Headstand = 4,
    RightCheek = 5,
};

std::string_view poseName(Pose pose);

struct Throw {
    Pose first;
    Pose second;
};

// What a throw does to the thrower's turn.
struct ThrowValue {
    enum class Effect { Scores, LosesTurn, WipesTotal };
    Effect effect;
    int points; // only for Scores
};

// The rules of the house, in README.md: pigs on opposite sides lose the turn, two headstands wipe
// the total, everything else scores the poses' points, doubled for a pair.
ThrowValue valueOf(Throw pigs);

// Throws the pigs with the landing weights of the house, from a seedable engine.
class PigThrower {
public:
    explicit PigThrower(std::uint32_t seed) : m_engine(seed) {}

    Throw throwPigs();

private:
    Pose land();

    // std::mt19937 gives the same numbers from the same seed on every standard library, which
    // the distributions do not, so the pose is picked from the raw numbers by hand.
    std::mt19937 m_engine;
};

} // namespace wadapi
