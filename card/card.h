#pragma once
// The card without its window: the card state and what changes it, the chat scan over the chat
// link and the four player commands. The card tells its screen the state as each command leaves
// it, and before each message.

#include "cardscreen.h"
#include "cardstate.h"
#include "chatcapture.h"
#include "chatlink.h"

#include <QString>
#include <QStringView>

namespace hgs {

class Card {
public:
    // `scratchPath` is the chat capture's scratch file, "temp.tmp" in the current folder.
    Card(ChatLink& link, CardScreen& screen, QString scratchPath = QStringLiteral("temp.tmp"));
    ~Card();
    // The link's text receiver points into this card.
    Q_DISABLE_COPY_MOVE(Card)

    const CardState& state() const { return m_state; }
    // For setting up a card in a given state, as a test or the fuzzer does.
    CardState& state() { return m_state; }

    // The player commands of the four buttons.
    void update();
    // Roll and pass go out even while no host is known (to the unset marker); the scan that
    // follows then tells the player.
    void roll();
    void pass();
    // Scans first, so that a host found by this very scan gets the request at once.
    void registerPlayer();

    // Reads the chat anew: captures it, learns the host and the player's name from it, takes the
    // latest roll report into the roll fields and shows the roll.
    void scanChat();
    // Shows the roll fields as they stand: the two pigs, and the points where the result code
    // puts them.
    void showRoll();

private:
    // Sends `request` to the host; tells the player `notSent` when the chat client never took it.
    void sendToHost(QStringView request, QStringView notSent);
    void tellPlayer(const QString& text);

    CardState m_state;
    ChatLink& m_link;
    CardScreen& m_screen;
    ScratchFile m_scratch;
};

} // namespace hgs
