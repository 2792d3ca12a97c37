#pragma once
// The card without its window: the card state and what changes it, the chat scan over the chat
// link and the four player commands. It opens and closes the link, runs its work one piece at a
// time (a message or a request made meanwhile, even from inside a library call, waits its
// turn), and tells its window through its observer: the state after each command and before
// each message, and each message for the player, which the command waits on until the window
// says that the player closed it.

#include "cardobserver.h"
#include "cardstate.h"
#include "chatcapture.h"
#include "chatlink.h"
#include "chatpasses.h"
#include "eventloop.h"
#include "task.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace hgs {

class Card final {
public:
    // `loop` runs the card's later work, `scratch` is the chat capture's scratch file and
    // `observer` hears the card's news; each outlives the card. A test or the fuzzer gives a
    // `start` of its own.
    Card(ChatLink& link, EventLoop& loop, ScratchFile& scratch, CardObserver& observer,
         CardState start = {});
    // Closes the link if the card never ended, as far as the library answers at once.
    ~Card();
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    const CardState& state() const { return m_state; }

    // Opens the chat link, once. What kept the link from opening is told afterwards, from the
    // event loop, once the window has had its turn to show.
    void open();

    // The player commands of the four buttons.
    void update();
    // Roll and pass go out even while no host is known (to the unset marker); the scan that
    // follows then tells the player.
    void roll();
    void pass();
    // Scans first, so that a host found by this very scan gets the request at once.
    void registerPlayer();

    // Tells the player `text` once no command runs, before any command asked for meanwhile, and
    // runs `closed` once the player has closed it (never when the end withdrew it).
    void tell(std::u16string text, std::function<void()> closed = {});
    // Tells the player that the chat link is down, and why, with what to do: the fault's own
    // advice, else the card's general advice.
    void tellLinkFailure(const LinkFault& fault);
    // The general advice in the terms of the system that the card runs on (texts::kLinkAdvice
    // until then), with its commands on lines of their own (commandBlock).
    void setLinkAdvice(std::u16string advice) { m_linkAdvice = std::move(advice); }
    // The player closed the message of messageForPlayer.
    void messageClosed();
    // Ends the card, safely from any of the observer's calls and at any point of a command: the
    // command under way stops where it is (an open message is withdrawn, nothing more is sent),
    // what waits is dropped, and the link is closed after the library call under way has returned.
    // The library has one second from here for that call and the close together; a call still under
    // way then is given up. Tells the observer ended() once the link is closed.
    void end();

    // Whether a command or a message is under way or waits its turn.
    bool isBusy() const;

private:
    using Step = std::function<Task<>()>;

    // The card's work, one piece at a time: opens the link, then takes what waits, messages
    // first, as it comes. Once the card has ended it stops for good where it is.
    Task<> work();
    // Waits for more work: a request, or the event loop's turn for a message.
    Resumed<Done> workArrives();
    // Goes on with the work when it waits for more.
    void wake();
    // Goes on with the work at the event loop's next turn.
    void wakeSoon();
    void request(Step step);
    Task<> messageStep(std::u16string text, std::function<void()> closed);
    // Closes the link and says so.
    Task<> close();

    Task<> updateCommand();
    Task<> rollCommand();
    Task<> passCommand();
    Task<> registerCommand();
    // Reads the chat anew: captures it, learns the host and the player's name from it, takes the
    // latest roll report into the roll fields and shows the roll.
    Task<> scanChat();
    // Shows the roll fields as they stand: the two pigs, and the points where the result code
    // puts them.
    void showRoll();
    // Sends `request` to the host; tells the player `notSent` when the chat client never took it.
    Task<> sendToHost(std::u16string_view request, std::u16string_view notSent);
    Task<> tellPlayer(std::u16string text);

    CardState m_state;
    ChatLink& m_link;
    EventLoop& m_loop;
    ScratchFile& m_scratch;
    CardObserver& m_observer;
    std::u16string m_linkAdvice{texts::kLinkAdvice};
    // The passes over the library's code page, their texts encoded once for the card's run.
    const ChatPasses m_passes;

    enum class LinkPhase { NotOpened, Open, Closed };
    LinkPhase m_linkPhase = LinkPhase::NotOpened;
    // The work, and what waits for it: messages first, in order, then the player's requests in
    // the order they were made.
    Task<> m_work;
    std::deque<Step> m_messages;
    std::deque<Step> m_requests;
    // Resumes the work while it waits for more, and only then.
    std::function<void(Done)> m_workArrived;
    // Resumes the command that waits on the player's closing a message.
    std::function<void(Done)> m_messageClosed;
    // The event loop's turn for the work that waits, asked for and not yet taken.
    std::unique_ptr<EventLoop::Timer> m_wakeSoon;
    bool m_ending = false;
    Task<> m_closing;
    // Gives up the library call under way once the end has waited long enough.
    std::unique_ptr<EventLoop::Timer> m_closeWait;
};

} // namespace hgs
