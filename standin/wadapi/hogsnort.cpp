/*
 * Plays both sides of the game with one shared pig thrower. The player's turn advances one roll or
 * pass per call, while the house's turn runs to its end in a single call. Points gather in a turn
 * score and reach the total only when banked, and a banked total of 100 or more resets both sides
 * for the next game.
 */
#include "hogsnort.h"

namespace wadapi {
namespace {

int pigField(Pose pose)
{
    return static_cast<int>(pose);
}

// The house banks once the turn is worth this much, or as soon as banking wins the game.
constexpr int houseBanksAt = 20;
// A turn of the house ends after this many throws whatever they show, so that it surely ends.
constexpr std::size_t houseMostThrows = 40;

} // namespace

PlayerStep HogsnortGame::roll()
{
    const Throw pigs = m_thrower.throwPigs();
    const ThrowValue value = valueOf(pigs);
    PlayerStep step{{pigField(pigs.first), pigField(pigs.second), ResultCode::Scored, 0}, pigs};
    switch (value.effect) {
    case ThrowValue::Effect::Scores:
        m_player.turn += value.points;
        m_lastThrow = pigs;
        step.report.points = m_player.turn;
        return step;
    case ThrowValue::Effect::LosesTurn:
        step.report.code = ResultCode::LostTurn;
        break;
    case ThrowValue::Effect::WipesTotal:
        step.report.code = ResultCode::Wiped;
        m_player.total = 0;
        break;
    }
    // Only the two turn-ending effects get here. With 30 banked, a lost turn reports 30 and a wipe
    // reports 0.
    m_player.turn = 0;
    m_lastThrow.reset();
    step.report.points = m_player.total;
    step.turnOver = true;
    return step;
}

PlayerStep HogsnortGame::pass()
{
    m_player.total += m_player.turn;
    m_player.turn = 0;
    PlayerStep step{
        {RollReport::blankPig, RollReport::blankPig, ResultCode::Banked, m_player.total},
        std::nullopt};
    if (m_lastThrow) {
        step.report.firstPig = pigField(m_lastThrow->first);
        step.report.secondPig = pigField(m_lastThrow->second);
    }
    m_lastThrow.reset();
    step.turnOver = true;
    if (m_player.total >= winningTotal) {
        step.playerWon = true;
        // The report must be filled before this call, which clears the total it shows.
        newGame();
    }
    return step;
}

HouseTurn HogsnortGame::playHouseTurn()
{
    HouseTurn turn;
    m_house.turn = 0;
    while (turn.throws.size() < houseMostThrows) {
        const Throw pigs = m_thrower.throwPigs();
        const ThrowValue value = valueOf(pigs);
        turn.throws.push_back({pigs, value});
        if (value.effect == ThrowValue::Effect::LosesTurn) {
            m_house.turn = 0;
            break;
        }
        if (value.effect == ThrowValue::Effect::WipesTotal) {
            m_house.turn = 0;
            m_house.total = 0;
            break;
        }
        m_house.turn += value.points;
        // With 85 banked, a turn worth 15 stops here because it reaches 100, although it is below
        // houseBanksAt.
        if (m_house.turn >= houseBanksAt || m_house.total + m_house.turn >= winningTotal)
            break;
    }
    turn.turnPoints = m_house.turn;
    // A losing throw has already zeroed the turn, so this adds nothing then; after the throw limit
    // it banks what was gathered.
    m_house.total += m_house.turn;
    m_house.turn = 0;
    turn.total = m_house.total;
    if (m_house.total >= winningTotal) {
        turn.houseWon = true;
        newGame();
    }
    return turn;
}

void HogsnortGame::newGame()
{
    m_player = {};
    m_house = {};
    m_lastThrow.reset();
}

} // namespace wadapi
