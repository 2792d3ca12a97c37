#include "card.h"

#include "cardtexts.h"
#include "rolldisplay.h"

#include <QTimer>
#include <chrono>

namespace hgs {

namespace {

// The longest the card waits for the library to take its leave at the end.
constexpr std::chrono::milliseconds kCloseWait{1000};

} // namespace

Card::Card(ChatLink& link, QString scratchPath, QObject* parent)
    : Card(link, CardState{}, std::move(scratchPath), parent)
{}

Card::Card(ChatLink& link, CardState start, QString scratchPath, QObject* parent)
    : QObject(parent), m_state(std::move(start)), m_link(link), m_scratch(std::move(scratchPath))
{
    m_link.setChatTextReceiver([this](QByteArrayView text) {
        m_state.chatText.assign(std::string_view(text.data(), std::size_t(text.size())));
    });
    m_link.setFailureReceiver([this](const QString& why) { tellLinkFailure(why); });
}

Card::~Card()
{
    m_running = {};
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
    // From the event loop: the faults found while opening are told after the window shows.
    if (run(m_link.openChatLink()))
        QMetaObject::invokeMethod(this, &Card::runNext, Qt::QueuedConnection);
}

bool Card::run(Task<> task)
{
    m_running = std::move(task);
    if (m_running.isDone())
        return true;
    m_busy = true;
    m_running.whenEnded([this] {
        m_busy = false;
        QMetaObject::invokeMethod(this, &Card::runNext, Qt::QueuedConnection);
    });
    return false;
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

void Card::tell(const QString& text)
{
    if (m_ending)
        return;
    m_messages.push_back(text);
    if (!m_busy)
        QMetaObject::invokeMethod(this, &Card::runNext, Qt::QueuedConnection);
}

void Card::tellLinkFailure(const QString& why)
{
    tell(why + QStringLiteral("\n\n") + QStringView(texts::kLinkAdvice).toString());
}

void Card::request(Step step)
{
    if (m_ending)
        return;
    m_requests.push_back(std::move(step));
    runNext();
}

void Card::runNext()
{
    if (m_busy || m_ending)
        return;
    // A command of a library in this process runs to its end at once; the next follows.
    while (!m_messages.empty() || !m_requests.empty()) {
        bool ended = false;
        if (!m_messages.empty()) {
            QString text = std::move(m_messages.front());
            m_messages.pop_front();
            ended = run(tellPlayer(std::move(text)));
        } else {
            Step step = std::move(m_requests.front());
            m_requests.pop_front();
            ended = run(step());
        }
        if (!ended)
            return;
    }
    m_running = {};
    emit idle();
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
    m_messages.clear();
    m_requests.clear();
    if (m_messageClosed) {
        m_messageClosed = {};
        emit messageWithdrawn();
    }
    // The command stops where it waits: nothing after that point runs, nothing more is sent.
    const bool waited = !m_running.isDone();
    m_running = {};
    m_busy = false;
    if (waited)
        m_link.abandonCall();
    if (m_linkPhase != LinkPhase::Open) {
        emit ended();
        return;
    }
    m_linkPhase = LinkPhase::Closed;
    m_closing = m_link.closeChatLink();
    if (m_closing.isDone()) {
        emit ended();
        return;
    }
    // A library that does not take its leave in time is given up.
    QTimer::singleShot(kCloseWait, this, [this] {
        if (!m_closing.isDone())
            m_link.abandonCall();
    });
    m_closing.whenEnded([this] { emit ended(); });
}

void Card::showRoll()
{
    const ShownRoll shown = displayRoll(m_state.report, {m_state.totalPoints.toStdU16String(),
                                                         m_state.currentRoll.toStdU16String()});
    m_state.firstPigPicture = shown.firstPig;
    m_state.secondPigPicture = shown.secondPig;
    m_state.totalPoints = QString::fromStdU16String(shown.points.total);
    m_state.currentRoll = QString::fromStdU16String(shown.points.current);
}

Task<> Card::tellPlayer(QString text)
{
    // The player reads a message beside the card as it stands.
    emit stateChanged();
    co_await Resumed<Done>([&](Resumed<Done>::Resume resume) {
        m_messageClosed = std::move(resume);
        emit messageForPlayer(text);
    });
}

} // namespace hgs
