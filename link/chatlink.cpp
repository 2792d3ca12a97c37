#include "chatlink.h"

#include "statusnumber.h"

#include <numeric>

namespace hgs {

ChatLink::ChatLink(ChatLibrary& library, EventLoop& loop, const AnsiCodePage& codePage)
    : m_library(library), m_loop(loop), m_codePage(codePage),
      m_title(codePage.encode(kApplicationTitle))
{}

template <typename Value>
Resumed<Value> ChatLink::libraryCall(Caller caller,
                                     std::function<void(std::function<void(Value)> returned)> call)
{
    using Resume = typename Resumed<Value>::Resume;
    return Resumed<Value>([this, caller, call = std::move(call)](Resume resume) mutable {
        const std::weak_ptr<Done> work = m_work;
        // Once the close has begun, the card's work makes no call: it stops where it is.
        if (caller == Caller::Work && work.expired())
            return;
        m_waitingCalls.push_back(
            [this, caller, call = std::move(call), work, resume = std::move(resume)] {
                m_callUnderWay = true;
                call([this, caller, work, resume](Value value) {
                    m_callUnderWay = false;
                    if (caller == Caller::Close || !work.expired())
                        resume(std::move(value));
                    callNext();
                });
            });
        callNext();
    });
}

Resumed<Done> ChatLink::returned(Caller caller, std::function<void(ChatLibrary::Returned)> call)
{
    return libraryCall<Done>(caller, [call = std::move(call)](std::function<void(Done)> done) {
        call([done = std::move(done)] { done({}); });
    });
}

void ChatLink::callNext()
{
    if (m_callUnderWay || m_waitingCalls.empty())
        return;
    const std::function<void()> call = std::move(m_waitingCalls.front());
    m_waitingCalls.pop_front();
    call();
}

Task<> ChatLink::openChatLink()
{
    co_await returned(Caller::Work, [this](ChatLibrary::Returned done) {
        m_library.initDde(m_title, *this, std::move(done));
    });
    co_await returned(Caller::Work, [this](ChatLibrary::Returned done) {
        m_library.dapiRegister(m_title, std::move(done));
    });
}

Task<> ChatLink::closeChatLink()
{
    m_work.reset();
    co_await returned(Caller::Close, [this](ChatLibrary::Returned done) {
        m_library.dapiUnregister(m_title, std::move(done));
    });
    co_await returned(Caller::Close,
                      [this](ChatLibrary::Returned done) { m_library.killDde(std::move(done)); });
}

Task<> ChatLink::fetchChatText()
{
    co_await returned(Caller::Work, [this](ChatLibrary::Returned done) {
        m_library.dapiGetAllText(m_title, std::move(done));
    });
}

// The number that every send passes to DapiCommunicate: a value of the library's own, which it
// does not explain; the card passes it as the library expects it.
constexpr std::int32_t kSendNumber = 2;

static_assert(std::accumulate(ChatLink::kSendWaits.begin(), ChatLink::kSendWaits.end(),
                              std::chrono::milliseconds(0)) == std::chrono::seconds(2));

Task<bool> ChatLink::sendToHost(std::u16string_view target, std::u16string_view text)
{
    // The status is looked at only after an attempt: a "6" left from an earlier send does not
    // hold back the first one. A repeated attempt passes the copies as the library left them.
    Copies copies{m_codePage.encode(target), m_codePage.encode(text)};
    for (int attempt = 0;; ++attempt) {
        // A statement of its own: GCC 12 miscompiles a lambda with captures by value that is
        // made inside the co_await (its captured copies were freed while still in use).
        Resumed<Copies> communicated = communicate(std::move(copies));
        copies = co_await communicated;
        if (m_dapiStatus != u"6")
            co_return true;
        if (attempt + 1 == kMaxSendAttempts)
            co_return false;
        // Lives in the send's frame: a send that is destroyed while it waits cancels the wait.
        std::unique_ptr<EventLoop::Timer> timer;
        co_await Resumed<Done>([&](Resumed<Done>::Resume resume) {
            timer =
                m_loop.runAfter(kSendWaits[std::size_t(attempt)],
                                [work = std::weak_ptr<Done>(m_work), resume = std::move(resume)] {
                                    if (!work.expired())
                                        resume({});
                                });
        });
    }
}

Resumed<ChatLink::Copies> ChatLink::communicate(Copies copies)
{
    // The copies go with the call, which may be made after the send has ended; it is made
    // once, so they move on into it.
    return libraryCall<Copies>(Caller::Work, [this, copies = std::move(copies)](
                                                 std::function<void(Copies)> returned) mutable {
        m_library.dapiCommunicate(m_title, kSendNumber, std::move(copies.first),
                                  std::move(copies.second),
                                  [returned](std::string target, std::string text) {
                                      returned({std::move(target), std::move(text)});
                                  });
    });
}

void ChatLink::setFailureReceiver(std::function<void(const LinkFault& fault)> receiver)
{
    m_failureReceiver = std::move(receiver);
}

void ChatLink::linkFailed(const LinkFault& fault)
{
    if (m_failureReceiver)
        m_failureReceiver(fault);
}

void ChatLink::setChatTextReceiver(std::function<void(std::string_view text)> receiver)
{
    m_chatTextReceiver = std::move(receiver);
}

void ChatLink::statusReported(std::string_view status)
{
    m_dapiStatus = normalisedStatus(m_codePage.decode(status));
}

void ChatLink::ignoredReported(std::string_view, std::int32_t, std::string_view) {}

void ChatLink::textDelivered(std::string_view text)
{
    if (m_chatTextReceiver)
        m_chatTextReceiver(text);
}

} // namespace hgs
