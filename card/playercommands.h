#pragma once
// The player's four requests, each a send to the host and a chat scan in a fixed order.

namespace hgs {

class ChatLink;
class ChatScan;
struct CardState;

class PlayerCommands {
public:
    PlayerCommands(ChatLink& link, const CardState& state, ChatScan& scan);

    void update();
    void roll();
    void pass();
    // Scans first, so that a host found by this very scan gets the request at once.
    void registerPlayer();

private:
    ChatLink& m_link;
    const CardState& m_state;
    ChatScan& m_scan;
};

} // namespace hgs
