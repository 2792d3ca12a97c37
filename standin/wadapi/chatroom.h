#pragma once
// The built-in chat room: a few avatars chatting, and a host who runs Hogsnort for the player.

#include "bystanders.h"
#include "chat.h"
#include "hogsnort.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace wadapi {

class ChatRoom final : public Chat {
public:
    // Like a chat window's scroll-back, the room keeps only its latest lines.
    static constexpr std::size_t keptLines = 1000;

    // Names are Windows-1252, as the room writes them. `chatterPercent`: in how many fetches of
    // a hundred a bystander speaks.
    ChatRoom(std::string player, std::string host, std::uint32_t seed, int chatterPercent);

    bool appendWholeText(std::string& text) override;
    Delivery deliver(std::string_view target, std::string_view text) override;

private:
    bool isPresent(std::string_view name) const;
    void say(std::string_view speaker, std::string_view text);
    void hostSays(std::string_view text) { say(m_host, text); }
    void espToPlayer(std::string_view text) { espToPlayerFrom(m_host, text); }
    void espToPlayerFrom(std::string_view sender, std::string_view text);
    void addLine(std::string line);
    void answer(std::string_view command);
    void reportRoll(const RollReport& report);
    void rollForPlayer();
    void passForPlayer();
    void playHouseTurn();
    void announceNewGame();

    std::string m_player;
    std::string m_host;
    Bystanders m_bystanders;
    std::deque<std::string> m_lines;
    HogsnortGame m_game;
    bool m_playerRegistered = false;
};

} // namespace wadapi
