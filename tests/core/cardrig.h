#pragma once
// A card over the fake chat library, with fake event loops and a scratch file in memory, and
// a screen that records what the card tells it, for the core's tests of the card.

#include "card.h"
#include "chatlink.h"
#include "chattestkit.h"
#include "fakechatlibrary.h"
#include "fakeeventloop.h"
#include "fakescratchfile.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hgs::testing {

// What the card told its window: the states it showed and the messages, each answered at once
// as a player who closes every box would, unless the test answers them itself.
class RecordingScreen final : public CardObserver {
public:
    Card* card = nullptr;
    bool closesMessages = true;
    std::vector<std::u16string> messages;
    int statesShown = 0;
    int withdrawn = 0;
    int endings = 0;
    std::function<void(const CardState&)> onState;
    std::function<void(std::u16string_view)> onMessage;
    std::function<void()> onIdle;

    void stateChanged() override
    {
        ++statesShown;
        if (onState)
            onState(card->state());
    }
    void messageForPlayer(std::u16string_view text) override
    {
        messages.emplace_back(text);
        if (onMessage)
            onMessage(text);
        if (closesMessages)
            card->messageClosed();
    }
    void messageWithdrawn() override { ++withdrawn; }
    void idle() override
    {
        if (onIdle)
            onIdle();
    }
    void linkOpened() override {}
    void ended() override { ++endings; }
};

inline CardState withHost(std::u16string host)
{
    CardState start;
    start.host = std::move(host);
    return start;
}

// A card over a fake chat library, opened unless told otherwise.
struct CardRig {
    explicit CardRig(CardState start = {}, bool opened = true)
        : card(link, cardLoop, scratch, screen, std::move(start))
    {
        screen.card = &card;
        if (opened)
            card.open();
    }

    // Gives the card the event loop's turns it asks for, as the loop does between events.
    void settle() { cardLoop.runSoonHeld(); }

    FakeChatLibrary library;
    // Busy answers are waited out at once unless held.
    FakeEventLoop linkLoop;
    ChatLink link{library, linkLoop, kCodePage};
    FakeEventLoop cardLoop;
    FakeScratchFile scratch;
    RecordingScreen screen;
    Card card;
};

} // namespace hgs::testing
