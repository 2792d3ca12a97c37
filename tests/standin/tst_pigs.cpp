// The rules of the house: what each throw of the two pigs is worth, and how often a pig lands in
// each pose.

#include "hogsnort.h"
#include "pigs.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using wadapi::Pose;
using Effect = wadapi::ThrowValue::Effect;

// Checks the value of a throw against a table of pose pairs, then plays many throws and many house
// turns to check the odds and the end of a turn. The points of a row are compared where its effect
// is Scores, so the 0 in the other rows is a filler.
struct ThrowCase {
    const char* name;
    Pose first, second;
    Effect effect;
    int points;
};

class ThrowValues : public ::testing::TestWithParam<ThrowCase> {};

TEST_P(ThrowValues, followTheRulesOfTheHouse)
{
    const auto& c = GetParam();
    const auto value = wadapi::valueOf({c.first, c.second});
    EXPECT_EQ(value.effect, c.effect);
    if (c.effect == Effect::Scores) {
        EXPECT_EQ(value.points, c.points);
    }
}

// The lambda takes the row's name into the test's name, so googletest needs it unique in the table
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, ThrowValues,
    ::testing::Values(
        ThrowCase{"oppositeSidesLoseTheTurn", Pose::Side, Pose::OtherSide, Effect::LosesTurn, 0},
        ThrowCase{"oppositeSidesEitherWay", Pose::OtherSide, Pose::Side, Effect::LosesTurn, 0},
        ThrowCase{"twoHeadstandsWipe", Pose::Headstand, Pose::Headstand, Effect::WipesTotal, 0},
        ThrowCase{"sameSideIsOne", Pose::Side, Pose::Side, Effect::Scores, 1},
        ThrowCase{"sameOtherSideIsOne", Pose::OtherSide, Pose::OtherSide, Effect::Scores, 1},
        ThrowCase{"sideAddsNothing", Pose::Side, Pose::Upright, Effect::Scores, 10},
        ThrowCase{"mixedPosesAdd", Pose::LeftCheek, Pose::Headstand, Effect::Scores, 20},
        ThrowCase{"twoCheeksAreNoPair", Pose::LeftCheek, Pose::RightCheek, Effect::Scores, 10},
        ThrowCase{"pairOfCheeksDoubles", Pose::RightCheek, Pose::RightCheek, Effect::Scores, 20},
        ThrowCase{"pairUprightDoubles", Pose::Upright, Pose::Upright, Effect::Scores, 40},
        ThrowCase{"headstandWithSide", Pose::Headstand, Pose::OtherSide, Effect::Scores, 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PigThrower, landsOnTheSidesMostAndOnTheHeadLeast)
{
    wadapi::PigThrower thrower(99);
    std::array<int, 6> landed{};
    constexpr int throws = 50000;
    for (int i = 0; i < throws; ++i) {
        const auto pigs = thrower.throwPigs();
        // The pose's number is the index, so the weights below must stand in the order of the
        // enum.
        ++landed[static_cast<std::size_t>(pigs.first)];
        ++landed[static_cast<std::size_t>(pigs.second)];
    }
    // The weights in chances of a hundred, within two points either way.
    const std::array<int, 6> weights{12, 32, 10, 28, 6, 12};
    // Two pigs a throw make 100000 landings: a weight of 12 expects 12000 of them, and 10000 to
    // 14000 still pass.
    for (std::size_t pose = 0; pose < weights.size(); ++pose)
        EXPECT_NEAR(100.0 * landed[pose] / (2 * throws), weights[pose], 2.0) << "pose " << pose;
}

TEST(HogsnortGame, everyTurnOfTheHouseEnds)
{
    wadapi::HogsnortGame game(5);
    for (int i = 0; i < 2000; ++i) {
        const auto turn = game.playHouseTurn();
        ASSERT_FALSE(turn.throws.empty());
        // A turn that wins must not leave the total standing at winningTotal or above.
        EXPECT_LT(game.houseTotal(), wadapi::HogsnortGame::winningTotal);
    }
}

} // namespace
