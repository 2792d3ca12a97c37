#pragma once
// The player's four requests, each a send to the host and a chat scan in a fixed order.

#include <QStringView>

namespace hgs {

class CardScreen;
class ChatLink;
class ChatScan;
struct CardState;

class PlayerCommands {
public:
    PlayerCommands(ChatLink& link, const CardState& state, ChatScan& scan, CardScreen& screen);

    void update();
    void roll();
    void pass();
    // Scans first, so that a host found by this very scan gets the request at once.
    void registerPlayer();

private:
    // Sends `text` to the host; tells the player `notSent` when the chat client did not take it.
    void send(QStringView text, QStringView notSent);

    ChatLink& m_link;
    const CardState& m_state;
    ChatScan& m_scan;
    CardScreen& m_screen;
};

} // namespace hgs
