#pragma once
// The card without its window: the card state, the chat scan over the chat link, the roll
// display and the four player commands. The window shows state() and forwards clicks.

#include "cardscreen.h"
#include "cardstate.h"
#include "chatcapture.h"
#include "chatlink.h"
#include "chatscan.h"
#include "playercommands.h"
#include "rolldisplay.h"

#include <QString>

namespace hgs {

class Card {
public:
    // `scratchPath` is the chat capture's scratch file, "temp.tmp" in the current folder.
    Card(ChatLink& link, CardScreen& screen, QString scratchPath = QStringLiteral("temp.tmp"));
    ~Card();
    // The parts and the link's text receiver point into this card.
    Q_DISABLE_COPY_MOVE(Card)

    const CardState& state() const { return m_state; }
    CardState& state() { return m_state; }

    // The window's Load and Unload.
    void load();
    void unload();

    // The player commands of the four buttons.
    void update();         // getanydata
    void roll();           // RollPigs
    void pass();           // Hogsnort
    void registerPlayer(); // regcard

    // The chat scan and the roll display (the ShapesScores click routine).
    void scanChat();
    void showRoll();

private:
    CardState m_state;
    ChatLink& m_link;
    CardScreen& m_screen;
    QString m_scratchPath;
    RollDisplay m_display;
    ChatCapture m_capture;
    ChatScan m_scan;
    PlayerCommands m_commands;
};

} // namespace hgs
