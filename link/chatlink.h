#pragma once
// The card's link to the chat client: opening and closing it, fetching the whole chat text and
// sending a text to the host, with the status that the library last reported. Each of these is a
// task that ends once its library calls have returned, so the card waits without holding the
// window's thread. The library takes one call at a time: a call asked for while another is under
// way (a library may let the window's messages run inside its calls) is made once that one has
// returned.

#include "ansicodepage.h"
#include "chatlibrary.h"
#include "eventloop.h"
#include "task.h"

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace hgs {

inline constexpr char16_t kApplicationTitle[] = u"HGS_Player";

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

    // The link waits between attempts on `loop` (tests count the waits instead), and converts
    // its texts with `codePage`.
    ChatLink(ChatLibrary& library, EventLoop& loop, const AnsiCodePage& codePage);

    Task<> openChatLink();
    // Ends the card's work on the link, which stops where it waits (what it waits for no longer
    // resumes it, and it makes no more calls), and closes the link once the call under way, if
    // any, has returned.
    Task<> closeChatLink();
    // Asks the library for the whole chat text; it arrives at the chat text receiver before
    // the task ends.
    Task<> fetchChatText();
    // Gives whether the text was conveyed: false when the library still answered "6" after the
    // last attempt. Target and text are read before the send first waits.
    Task<bool> sendToHost(std::u16string_view target, std::u16string_view text);
    // Gives up the library call under way, once the end can wait for it no longer.
    void abandonCall() { m_library.abandonCall(); }

    // The code page of the library's texts.
    const AnsiCodePage& codePage() const { return m_codePage; }

    // Where DapiTextCallback puts each delivered text (the card's worldsawaytext): the bytes as
    // the library delivered them, in the code page. They lie in the library's memory and are
    // there only while the receiver runs, so the receiver copies what it keeps, into a buffer of
    // its own that it can reuse for the next text.
    void setChatTextReceiver(std::function<void(std::string_view text)> receiver);
    // Where the link tells that the library cannot be reached, and why.
    void setFailureReceiver(std::function<void(const LinkFault& fault)> receiver);
    const std::u16string& dapiStatus() const { return m_dapiStatus; }

private:
    // Whether a library call belongs to the card's work, which ends at the close, or to the close.
    enum class Caller { Work, Close };

    // Awaits one library call, which `call` makes and says has returned, with what it gave.
    template <typename Value>
    Resumed<Value> libraryCall(Caller caller,
                               std::function<void(std::function<void(Value)> returned)> call);
    Resumed<Done> returned(Caller caller, std::function<void(ChatLibrary::Returned)> call);
    // The target's and the text's copies, as the library left them.
    using Copies = std::pair<std::string, std::string>;
    Resumed<Copies> communicate(Copies copies);
    // Makes the first of the calls that wait, unless one is under way.
    void callNext();
    void statusReported(std::string_view status) override;
    void ignoredReported(std::string_view text, std::int32_t number,
                         std::string_view other) override;
    void textDelivered(std::string_view text) override;
    void linkFailed(const LinkFault& fault) override;

    ChatLibrary& m_library;
    EventLoop& m_loop;
    const AnsiCodePage& m_codePage;
    std::string m_title;
    std::u16string m_dapiStatus;
    std::function<void(std::string_view text)> m_chatTextReceiver;
    std::function<void(const LinkFault& fault)> m_failureReceiver;
    bool m_callUnderWay = false;
    std::deque<std::function<void()>> m_waitingCalls;
    // Lives while the card's work may go on: the close ends it, and the work's waits that end
    // later (the wait between attempts too, which may outlive the link) find it gone.
    std::shared_ptr<Done> m_work = std::make_shared<Done>();
};

} // namespace hgs
