#pragma once
// What the card tells its window: each front end implements it, to show the card as it stands.

#include <string_view>

namespace hgs {

class CardObserver {
public:
    // The state has changed: at the end of every command and before every message.
    virtual void stateChanged() = 0;
    // Shows `text` to the player, titled with the application title, until the card hears
    // messageClosed().
    virtual void messageForPlayer(std::u16string_view text) = 0;
    // The message shown is no longer awaited: close it.
    virtual void messageWithdrawn() = 0;
    // No command runs and none waits.
    virtual void idle() = 0;
    // The link has opened, or found that it cannot: the calls of opening it have returned.
    virtual void linkOpened() = 0;
    // The card has ended and closed its link.
    virtual void ended() = 0;

protected:
    ~CardObserver() = default;
};

} // namespace hgs
