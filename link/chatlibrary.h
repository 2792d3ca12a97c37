#pragma once
// The chat library's interface, as the card sees it: one way of reaching the chat client's library.
// through this interface, so a library loaded into the process and one reached through a helper
// program can stand side by side. Texts that cross it are bytes, already in the code page; the
// texts for the player are wide.
//
// Every call says when it has returned through the function it is given, exactly once: before
// the call itself returns for a library in the process, later from the event loop for one in
// another process, so that the window's thread never waits on it. A call on a link that has
// ended, or that ends during the call, returns all the same, having done nothing.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace hgs {

namespace texts {

// A command in a message stands on a line of its own that starts with this: the box keeps such a
// line whole, so that the player reads and copies each command as it is typed.
inline constexpr std::u16string_view kCommandIndent = u"  ";

} // namespace texts

// `commands` as lines of a message, each on a line of its own that starts with kCommandIndent.
std::u16string commandBlock(std::initializer_list<std::u16string_view> commands);
// The lines of `text` that are commands: those that start with kCommandIndent and hold more than
// blanks, which a box keeps whole.
std::vector<std::u16string_view> commandLines(std::u16string_view text);

// Why the card cannot reach the chat library, and what the player can do about it where the
// fault knows better than the card's general advice.
struct LinkFault {
    // One line, which ends in what the card does without the library.
    std::u16string why;
    // Sentences, with each command on a line of its own (commandBlock); empty when the card's
    // general advice fits.
    std::u16string advice = {};

    // The whole text: the reason, then the advice, if any, after a blank line.
    std::u16string text() const;
};

// What the library reports back: inside the call that it belongs to, and for a library in
// another process also between calls. The bytes lie in the library's memory (or the bridge's)
// and are there only while the report runs.
class LibraryEvents {
public:
    virtual void statusReported(std::string_view status) = 0;
    virtual void ignoredReported(std::string_view text, std::int32_t number,
                                 std::string_view other) = 0;
    virtual void textDelivered(std::string_view text) = 0;
    // The library cannot be reached, from now on or at all. Said once for each fault, as it
    // happens; faults found before initDde come with it.
    virtual void linkFailed(const LinkFault& fault) = 0;

protected:
    ~LibraryEvents() = default;
};

class ChatLibrary {
public:
    using Returned = std::function<void()>;
    // The target and text copies as the library left them.
    using CommunicateReturned = std::function<void(std::string target, std::string text)>;

    virtual ~ChatLibrary() = default;

    // Hands the library the three callbacks (status, ignored, text, in that order) that report
    // to `events` from now on.
    virtual void initDde(std::string_view title, LibraryEvents& events, Returned returned) = 0;
    virtual void dapiRegister(std::string_view title, Returned returned) = 0;
    virtual void dapiGetAllText(std::string_view title, Returned returned) = 0;
    // The library may write into the copies of target and text that it is given.
    virtual void dapiCommunicate(std::string_view title, std::int32_t number, std::string target,
                                 std::string text, CommunicateReturned returned) = 0;
    virtual void dapiUnregister(std::string_view title, Returned returned) = 0;
    virtual void killDde(Returned returned) = 0;

    // Gives up the call under way, if one is, so that it returns at once: the program is ending
    // and cannot wait for a library that may never answer. A library in this process is never
    // under way when asked, so there it does nothing.
    virtual void abandonCall() {}
};

// What the card says of a reason that keeps it from the chat library: the reason, then that the
// card runs on without a link.
std::u16string withoutLinkLine(std::u16string_view why);

// What the player is told of a chat library that lacks some of its six functions, named in
// `missing`: the card works on without them.
std::u16string lacksFunctionsLine(std::u16string_view library,
                                  const std::vector<std::u16string>& missing);

} // namespace hgs
