#pragma once
// What the card shows the player: its state, and a modal message box. The window gives the real
// ones; tests record them.

#include <QString>

namespace hgs {

struct CardState;

class CardScreen {
public:
    // Shows `state` anew. The card calls it at the end of every player command and before every
    // message, so the player reads a message beside the card as it stands.
    virtual void showState(const CardState& state) = 0;
    // Shows `text` in a modal box titled with the application title and returns when the
    // player has closed it.
    virtual void showMessage(const QString& text) = 0;

protected:
    ~CardScreen() = default;
};

} // namespace hgs
