#pragma once
// The card's link to the chat client: opening and closing it, fetching the whole chat text and
// sending a text to the host, with the status that the library last reported. Each of these is a
// task that ends once its library calls have returned, so the card waits without holding the
// window's thread. The library takes one call at a time: a call asked for while another is under
// way (a library may let the window's messages run inside its calls) is made once that one has
// returned.

#include "chatlibrary.h"
#include "task.h"

#include <QString>
#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <utility>

namespace hgs {

inline constexpr char16_t kApplicationTitle[] = u"HGS_Player";

// Writes a status the way the card compares it: the leading number in general form, so that
// every writing of six becomes "6".
QString normalisedStatus(QStringView status);

class ChatLink final : private LibraryEvents {
public:
    // A send waits between attempts while the library answers "6" (busy): 10 ms after the
    // first, twice as long after each next one, until two seconds have passed in all, so the
    // waits are 10, 20, 40, 80, 160, 320, 640 and 730 ms over nine attempts. A busy spell of the
    // chat client clears within that, and a library that never stops answering "6" must not hang
    // the card.
    static constexpr std::array<std::chrono::milliseconds, 8> kSendWaits{
        {std::chrono::milliseconds(10), std::chrono::milliseconds(20),
         std::chrono::milliseconds(40), std::chrono::milliseconds(80),
         std::chrono::milliseconds(160), std::chrono::milliseconds(320),
         std::chrono::milliseconds(640), std::chrono::milliseconds(730)}};
    static constexpr int kMaxSendAttempts = int(kSendWaits.size()) + 1;

    // How the link waits between attempts: it calls `over` once the time has passed. Tests
    // count the waits instead.
    using Wait = std::function<void(std::chrono::milliseconds, std::function<void()> over)>;

    explicit ChatLink(ChatLibrary& library, Wait wait = waitOnTimer);

    Task<> openChatLink();
    // Ends the card's work on the link, which stops where it waits (what it waits for no longer
    // resumes it, and it makes no more calls), and closes the link once the call under way, if
    // any, has returned.
    Task<> closeChatLink();
    // Asks the library for the whole chat text; it arrives at the chat text receiver before
    // the task ends.
    Task<> fetchChatText();
    // Gives whether the text was conveyed: false when the library still answered "6" after the
    // last attempt.
    Task<bool> sendToHost(QString target, QString text);
    // Gives up the library call under way, once the end can wait for it no longer.
    void abandonCall() { m_library.abandonCall(); }

    // Where DapiTextCallback puts each delivered text (the card's worldsawaytext): the bytes as
    // the library delivered them, in the code page. They lie in the library's memory and are
    // there only while the receiver runs, so the receiver copies what it keeps, into a buffer of
    // its own that it can reuse for the next text.
    void setChatTextReceiver(std::function<void(QByteArrayView text)> receiver);
    // Where the link tells that the library cannot be reached, and why.
    void setFailureReceiver(std::function<void(const LinkFault& fault)> receiver);
    const QString& dapiStatus() const { return m_dapiStatus; }

private:
    // Whether a library call belongs to the card's work, which ends at the close, or to the close.
    enum class Caller { Work, Close };

    static void waitOnTimer(std::chrono::milliseconds duration, std::function<void()> over);
    // Awaits one library call, which `call` makes and says has returned, with what it gave.
    template <typename Value>
    Resumed<Value> libraryCall(Caller caller,
                               std::function<void(std::function<void(Value)> returned)> call);
    Resumed<Done> returned(Caller caller, std::function<void(ChatLibrary::Returned)> call);
    // The target's and the text's copies, as the library left them.
    using Copies = std::pair<QByteArray, QByteArray>;
    Resumed<Copies> communicate(Copies copies);
    // Makes the first of the calls that wait, unless one is under way.
    void callNext();
    void statusReported(QByteArrayView status) override;
    void ignoredReported(QByteArrayView text, std::int32_t number, QByteArrayView other) override;
    void textDelivered(QByteArrayView text) override;
    void linkFailed(const LinkFault& fault) override;

    ChatLibrary& m_library;
    Wait m_wait;
    QByteArray m_title;
    QString m_dapiStatus;
    std::function<void(QByteArrayView text)> m_chatTextReceiver;
    std::function<void(const LinkFault& fault)> m_failureReceiver;
    bool m_callUnderWay = false;
    std::deque<std::function<void()>> m_waitingCalls;
    // Lives while the card's work may go on: the close ends it, and the work's waits that end
    // later (the timer between attempts too, which may outlive the link) find it gone.
    std::shared_ptr<Done> m_work = std::make_shared<Done>();
};

} // namespace hgs
