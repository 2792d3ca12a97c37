/*
 * Runs the room as a list of finished text lines, with a game of Hogsnort played through it. A
 * send to someone present becomes the player's line, and one to the host may also be a command,
 * which moves m_game on and writes the outcome back as further lines. A fetch may first let a
 * bystander speak and then copies the lines out. Whoever speaks, the line goes through addLine, so
 * the order of the calls is the order in which the chat reads.
 */
#include "chatroom.h"

#include "hogsnorttexts.h"

#include <algorithm>

namespace wadapi {
namespace {

// The five characters between two fields of a roll report; the card does not read them.
constexpr std::string_view secondPigFiller = "\xF8PG2\xF8";
constexpr std::string_view codeFiller = "\xF8RES\xF8";
constexpr std::string_view pointsFiller = "\xF8PTS\xF8";

std::string describe(Throw pigs)
{
    return std::string(poseName(pigs.first)) + " and " + std::string(poseName(pigs.second));
}

// A line break inside a sent text would split the player's line in two.
std::string oneLine(std::string_view text)
{
    std::string line(text);
    // Each break character becomes one space, so a CR LF pair leaves two and the length stays the
    // same.
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return line;
}

} // namespace

ChatRoom::ChatRoom(std::string player, std::string host, std::uint32_t seed, int chatterPercent)
    : m_player(std::move(player)), m_host(std::move(host)),
      m_bystanders({"Mossbottom", "Juniper"}, seed, chatterPercent), m_game(seed)
{
    // The speakers here bear the names given to m_bystanders, so a send to either finds them
    // present.
    say("Mossbottom", "evening, everyone");
    say("Juniper", "hi Moss! is the pig table open tonight?");
    hostSays("Welcome to my sty! " + std::string(texts::announcement) + " - first to " +
             std::to_string(HogsnortGame::winningTotal) + " points wins.");
    say("Mossbottom", "not me, I lost my shirt to those pigs last week");
}

bool ChatRoom::appendWholeText(std::string& text)
{
    // A fetch can change the room: the remark is added before the copying, so it is already in the
    // text that this fetch returns.
    if (const auto remark = m_bystanders.atFetch()) {
        if (remark->espToPlayer)
            espToPlayerFrom(remark->speaker, remark->text);
        else
            say(remark->speaker, remark->text);
    }
    // Counts what the caller already has in the text, then two bytes a line for CR LF. With 4
    // bytes there and lines of 5 and 7, that is 4 + 7 + 9 = 20, reserved once.
    std::size_t size = text.size();
    for (const auto& line : m_lines)
        size += line.size() + 2;
    text.reserve(size);
    for (const auto& line : m_lines)
        text.append(line).append("\r\n");
    return true;
}

Delivery ChatRoom::deliver(std::string_view target, std::string_view text)
{
    // Checked before anything is written, so a send to an unknown name leaves no trace in the
    // chat.
    if (!isPresent(target))
        return Delivery::NoSuchAvatar;
    // The player's line goes in before the host's answer to it. Only the shown line has its breaks
    // replaced; the host compares the text as it was sent.
    say(m_player, oneLine(text));
    if (target == m_host)
        answer(text);
    return Delivery::Conveyed;
}

bool ChatRoom::isPresent(std::string_view name) const
{
    return name == m_player || name == m_host || m_bystanders.isBystander(name);
}

void ChatRoom::say(std::string_view speaker, std::string_view text)
{
    addLine(std::string(speaker) + ": " + std::string(text));
}

void ChatRoom::espToPlayerFrom(std::string_view sender, std::string_view text)
{
    addLine(std::string(texts::espPrefix) + std::string(sender) + ": " + std::string(text));
}

void ChatRoom::addLine(std::string line)
{
    m_lines.push_back(std::move(line));
    // The oldest lines go first: the 1001st line pushes out the first.
    while (m_lines.size() > keptLines)
        m_lines.pop_front();
}

void ChatRoom::answer(std::string_view command)
{
    if (command == texts::registerCommand) {
        // Registering again just confirms again; the game under way is not touched.
        m_playerRegistered = true;
        hostSays(std::string(texts::confirmation) + " " + m_player);
        return;
    }
    const bool isRoll = command == texts::rollCommand;
    // Other talk leaves here, before the registration check, so an unregistered player can chat
    // with the host without being told to register.
    if (!isRoll && command != texts::passCommand)
        return; // just chat
    if (!m_playerRegistered) {
        espToPlayer("you're not registered yet - register first, then roll the pigs.");
        return;
    }
    if (isRoll)
        rollForPlayer();
    else
        passForPlayer();
}

void ChatRoom::reportRoll(const RollReport& report)
{
    // The code goes out as its enum number, so renumbering ResultCode would change the report.
    // Pigs 1 and 4 with 5 points give the marker, 1, a filler, 4, a filler, the code, a filler and
    // 5.
    espToPlayer(std::string(texts::rollMarker) + std::to_string(report.firstPig) +
                std::string(secondPigFiller) + std::to_string(report.secondPig) +
                std::string(codeFiller) + std::to_string(static_cast<int>(report.code)) +
                std::string(pointsFiller) + std::to_string(report.points));
}

void ChatRoom::rollForPlayer()
{
    const PlayerStep step = m_game.roll();
    // Relies on a roll always bringing its pigs; only a step from pass may lack them.
    const std::string pigs = describe(*step.pigs);
    const std::string points = std::to_string(step.report.points);
    switch (step.report.code) {
    case ResultCode::Scored:
        hostSays(m_player + " throws " + pigs + ": " + points + " points this turn.");
        break;
    case ResultCode::LostTurn:
        hostSays(m_player + " throws " + pigs + " and loses the turn, staying at " + points + ".");
        break;
    case ResultCode::Wiped:
        hostSays(m_player + " throws " + pigs + "! The total is wiped back to 0.");
        break;
    case ResultCode::Banked:
        break;
    }
    reportRoll(step.report);
    // The house plays only after the player's report is in the chat, so its line follows the roll
    // that ended the turn.
    if (step.turnOver)
        playHouseTurn();
}

void ChatRoom::passForPlayer()
{
    const PlayerStep step = m_game.pass();
    const std::string total = std::to_string(step.report.points);
    reportRoll(step.report);
    // A win returns before the house's turn, so the new game opens with the player's roll.
    if (step.playerWon) {
        hostSays(m_player + " banks and wins the game with " + total + " points!");
        announceNewGame();
        return;
    }
    hostSays(m_player + " banks and has " + total + " points.");
    playHouseTurn();
}

void ChatRoom::playHouseTurn()
{
    const HouseTurn turn = m_game.playHouseTurn();
    std::string line = "My turn:";
    for (std::size_t i = 0; i < turn.throws.size(); ++i) {
        const HouseThrow& each = turn.throws[i];
        line += (i == 0 ? " " : ", ") + describe(each.pigs);
        if (each.value.effect == ThrowValue::Effect::Scores)
            line += " for " + std::to_string(each.value.points);
    }
    const ThrowValue::Effect last = turn.throws.back().value.effect;
    const std::string total = std::to_string(turn.total);
    if (last == ThrowValue::Effect::LosesTurn)
        line += " - I lose my turn and stay at " + total + ".";
    else if (last == ThrowValue::Effect::WipesTotal)
        line += " - my total is wiped back to 0!";
    else if (turn.houseWon)
        line += " - I bank " + std::to_string(turn.turnPoints) + " and win the game with " + total +
                " points!";
    else
        line += " - I bank " + std::to_string(turn.turnPoints) + " and have " + total + ".";
    hostSays(line);
    if (turn.houseWon) {
        // The card still shows the player's total of the game just lost; the new game's first
        // report sets it back to 0 and blanks the pigs.
        reportRoll({RollReport::blankPig, RollReport::blankPig, ResultCode::Banked, 0});
        announceNewGame();
    } else
        hostSays("Your roll, " + m_player + ".");
}

void ChatRoom::announceNewGame()
{
    // Only says so; the totals themselves are kept by m_game.
    hostSays("A new game begins: both totals are back to 0. Your roll, " + m_player + ".");
}

} // namespace wadapi
