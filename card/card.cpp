#include "card.h"

#include "cardtexts.h"
#include "rolldisplay.h"

#include <chrono>
#include <utility>

namespace hgs {

namespace {

// The longest the card waits for the library to take its leave at the end.
constexpr std::chrono::milliseconds kCloseWait{1000};

} // namespace

Card::Card(ChatLink& link, EventLoop& loop, ScratchFile& scratch, CardObserver& observer,
           CardState start)
    : m_state(std::move(start)), m_link(link), m_loop(loop), m_scratch(scratch),
      m_observer(observer), m_passes(link.codePage())
{
    m_link.setChatTextReceiver([this](std::string_view text) { m_state.chatText.assign(text); });
    m_link.setFailureReceiver([this](const LinkFault& fault) { tellLinkFailure(fault); });
}

Card::~Card()
{
    // The work waits (or has stopped) wherever it is: nothing of it runs here.
    m_work = {};
    if (m_linkPhase == LinkPhase::Open) {
        // A library in the process takes its leave at once; one in another process is left to
        // its own end, since nothing may wait here.
        m_linkPhase = LinkPhase::Closed;
        m_link.abandonCall();
        [[maybe_unused]] const Task<> close = m_link.closeChatLink();
    }
    // The link may outlive the card; it must not write into a card that is gone.
    m_link.setChatTextReceiver({});
    m_link.setFailureReceiver({});
}

void Card::open()
{
    if (m_linkPhase != LinkPhase::NotOpened || m_ending)
        return;
    m_linkPhase = LinkPhase::Open;
    m_work = work();
}

Task<> Card::work()
{
    co_await m_link.openChatLink();
    m_observer.linkOpened();
    // The faults found while opening, and whatever else waits, are taken from the event loop,
    // once the window has had its turn to show.
    wakeSoon();
    co_await workArrives();
    for (;;) {
        while (!m_messages.empty() || !m_requests.empty()) {
            std::deque<Step>& from = m_messages.empty() ? m_requests : m_messages;
            Step step = std::move(from.front());
            from.pop_front();
            co_await step();
        }
        if (!m_ending)
            m_observer.idle();
        // The observer's idle may have asked for more.
        if (m_messages.empty() && m_requests.empty())
            co_await workArrives();
    }
}

Resumed<Done> Card::workArrives()
{
    return Resumed<Done>([this](Resumed<Done>::Resume resume) {
        // Once the card has ended, nothing resumes the work.
        if (!m_ending)
            m_workArrived = std::move(resume);
    });
}

void Card::wake()
{
    if (m_workArrived)
        std::exchange(m_workArrived, {})({});
}

void Card::wakeSoon()
{
    // One turn of the loop takes whatever waits by then.
    if (m_wakeSoon)
        return;
    m_wakeSoon = m_loop.runSoon([this] {
        m_wakeSoon.reset();
        wake();
    });
}

bool Card::isBusy() const
{
    if (m_ending)
        return false;
    return !m_messages.empty() || !m_requests.empty() ||
           (m_linkPhase == LinkPhase::Open && !m_workArrived);
}

void Card::update()
{
    request([this] { return updateCommand(); });
}

void Card::roll()
{
    request([this] { return rollCommand(); });
}

void Card::pass()
{
    request([this] { return passCommand(); });
}

void Card::registerPlayer()
{
    request([this] { return registerCommand(); });
}

void Card::tell(std::u16string text, std::function<void()> closed)
{
    if (m_ending)
        return;
    m_messages.push_back([this, text = std::move(text), closed = std::move(closed)] {
        return messageStep(text, closed);
    });
    wakeSoon();
}

Task<> Card::messageStep(std::u16string text, std::function<void()> closed)
{
    co_await tellPlayer(std::move(text));
    if (closed)
        closed();
}

void Card::tellLinkFailure(const LinkFault& fault)
{
    // A fault with advice of its own knows better than the general advice, which would conflict.
    tell(fault.advice.empty() ? LinkFault{fault.why, m_linkAdvice}.text() : fault.text());
}

void Card::request(Step step)
{
    if (m_ending)
        return;
    m_requests.push_back(std::move(step));
    wake();
}

void Card::messageClosed()
{
    if (m_messageClosed)
        std::exchange(m_messageClosed, {})({});
}

void Card::end()
{
    if (m_ending)
        return;
    m_ending = true;
    // The work stops where it is: it is resumed by nothing more, and it is destroyed only with
    // the card, since it may be what called this.
    m_messages.clear();
    m_requests.clear();
    m_workArrived = {};
    m_wakeSoon.reset();
    if (m_messageClosed) {
        m_messageClosed = {};
        m_observer.messageWithdrawn();
    }
    if (m_linkPhase != LinkPhase::Open) {
        m_observer.ended();
        return;
    }
    m_linkPhase = LinkPhase::Closed;
    m_closing = close();
    if (m_closing.isDone())
        return;
    // A library that does not answer in time is given up.
    m_closeWait = m_loop.runAfter(kCloseWait, [this] {
        if (!m_closing.isDone())
            m_link.abandonCall();
    });
}

Task<> Card::close()
{
    co_await m_link.closeChatLink();
    m_closeWait.reset();
    m_observer.ended();
}

void Card::showRoll()
{
    ShownRoll shown = displayRoll(m_state.report, {m_state.totalPoints, m_state.currentRoll});
    m_state.firstPigPicture = shown.firstPig;
    m_state.secondPigPicture = shown.secondPig;
    m_state.totalPoints = std::move(shown.points.total);
    m_state.currentRoll = std::move(shown.points.current);
}

Task<> Card::tellPlayer(std::u16string text)
{
    // The player reads a message beside the card as it stands.
    m_observer.stateChanged();
    co_await Resumed<Done>([&](Resumed<Done>::Resume resume) {
        // The observer's stateChanged may have ended the card.
        if (m_ending)
            return;
        m_messageClosed = std::move(resume);
        m_observer.messageForPlayer(text);
    });
}

} // namespace hgs
