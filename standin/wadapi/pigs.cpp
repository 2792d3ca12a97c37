#include "pigs.h"

#include <array>

namespace wadapi {
namespace {

struct PoseRule {
    Pose pose;
    std::string_view name;
    unsigned weight; // chances in 100
    int points;
};

// The pigs lie on a side most of the time and stand on their heads only rarely.
constexpr std::array<PoseRule, 6> poseRules{{
    {Pose::LeftCheek, "Left Cheek", 12, 5},
    {Pose::Side, "Side", 32, 0},
    {Pose::Upright, "Upright", 10, 10},
    {Pose::OtherSide, "Other Side", 28, 0},
    {Pose::Headstand, "Headstand", 6, 15},
    {Pose::RightCheek, "Right Cheek", 12, 5},
}};

constexpr unsigned totalWeight()
{
    unsigned sum = 0;
    for (const auto& rule : poseRules)
        sum += rule.weight;
    return sum;
}
static_assert(totalWeight() == 100);

const PoseRule& ruleOf(Pose pose)
{
    return poseRules[static_cast<std::size_t>(pose)];
}

bool isSide(Pose pose)
{
    return pose == Pose::Side || pose == Pose::OtherSide;
}

} // namespace

std::string_view poseName(Pose pose)
{
    return ruleOf(pose).name;
}

ThrowValue valueOf(Throw pigs)
{
    if (pigs.first == Pose::Headstand && pigs.second == Pose::Headstand)
        return {ThrowValue::Effect::WipesTotal, 0};
    if (isSide(pigs.first) && isSide(pigs.second) && pigs.first != pigs.second)
        return {ThrowValue::Effect::LosesTurn, 0};
    if (pigs.first == pigs.second) {
        // A pair of sides is worth one point, so that every scoring throw moves the turn on.
        if (isSide(pigs.first))
            return {ThrowValue::Effect::Scores, 1};
        return {ThrowValue::Effect::Scores, 4 * ruleOf(pigs.first).points};
    }
    return {ThrowValue::Effect::Scores, ruleOf(pigs.first).points + ruleOf(pigs.second).points};
}

Throw PigThrower::throwPigs()
{
    const Pose first = land();
    return {first, land()};
}

Pose PigThrower::land()
{
    // The bias of taking 2^32 numbers modulo 100 is below one in forty million.
    unsigned chance = static_cast<unsigned>(m_engine() % totalWeight());
    for (const auto& rule : poseRules) {
        if (chance < rule.weight)
            return rule.pose;
        chance -= rule.weight;
    }
    return poseRules.back().pose;
}

} // namespace wadapi
