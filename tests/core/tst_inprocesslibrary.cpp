// The link over a library in this process, at the level of bytes in memory: counted strings
// both ways, the callbacks handed to InitDDE, and copies passed on between attempts.

#include "chatlink.h"
#include "fakeeventloop.h"
#include "inprocesslibrary.h"
#include "recordingwadapi.h"
#include "taskresult.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

using namespace hgs;
using hgs::testing::countedString;
using hgs::testing::endsAtOnce;
using hgs::testing::FakeEventLoop;
using hgs::testing::recordedBytes;
using hgs::testing::recordedCount;
using hgs::testing::RecordingLibrary;
using hgs::testing::resultAtOnce;

namespace {

// The braces fill wadapi::Functions by position, so this order must match the order of its
// members; a swap between two functions of the same signature would still compile.
wadapi::Functions recordingFunctions()
{
    return {&InitDDE, &DapiRegister, &DapiGetAllText, &DapiCommunicate, &DapiUnregister, &KillDDE};
}

// The recording library's state, empty at the start of each test, and a link over it.
struct RecordedLink {
    // Binds to one state shared by every RecordedLink, then overwrites it, so calls, statuses and
    // deliveries from an earlier test or case don't carry over. Settings on `library` must
    // therefore be made after construction.
    RecordedLink() : library(*RecordingLibraryState())
    {
        library = RecordingLibrary();
        link.setChatTextReceiver(
            [this](std::string_view text) { worldsawaytext = codePage.decode(text); });
    }

    RecordingLibrary& library;
    // The bridge, loop and code page come before the link because its constructor takes them;
    // members are destroyed in reverse, so the link goes first.
    InProcessLibrary bridge{recordingFunctions()};
    FakeEventLoop loop;
    Windows1252 codePage;
    ChatLink link{bridge, loop, codePage};
    // A starting value that no delivery uses, so that "nothing arrived" can be told from "an empty
    // text arrived".
    std::u16string worldsawaytext = u"Text1";
};

} // namespace

TEST(InProcessLibrary, OutboundTextsAreFreshCountedStrings)
{
    RecordedLink r;
    ASSERT_TRUE(endsAtOnce(r.link.openChatLink()));
    // The explicit length 5 keeps the zero byte and what follows it; without it the string would
    // end at "Ho". U+0152 is the single byte 0x8C in Windows-1252, which the expected text below
    // spells out.
    ASSERT_TRUE(resultAtOnce(r.link.sendToHost(std::u16string(u"Ho\0st", 5), u"\u0152")));
    ASSERT_TRUE(endsAtOnce(r.link.closeChatLink()));

    const auto& calls = r.library.calls;
    // Opening makes calls 0 and 1, the send makes call 2, and closing makes calls 3 and 4. The
    // check must stop the test on failure, since the indexing below is unchecked.
    ASSERT_EQ(calls.size(), std::size_t(5));
    const std::string title = countedString("HGS_Player");
    EXPECT_EQ(calls[0].texts.at(0), title);
    EXPECT_EQ(calls[1].texts.at(0), title);
    EXPECT_EQ(calls[2].function, std::string("DapiCommunicate"));
    EXPECT_EQ(calls[2].number, 2);
    EXPECT_EQ(calls[2].texts,
              (std::vector<std::string>{title, countedString(std::string("Ho\0st", 5)),
                                        countedString("\x8C")}));
    EXPECT_EQ(calls[3].texts.at(0), title);
    EXPECT_TRUE(calls[4].texts.empty());
}

TEST(InProcessLibrary, InitHandsOverTheCallbacksInOrder)
{
    RecordedLink r;
    ASSERT_TRUE(endsAtOnce(r.link.openChatLink()));
    ASSERT_EQ(r.library.calls.at(0).callbacks.size(), std::size_t(3));
    // The second argument reports statuses, the fourth delivers chat text.
    const std::string six = countedString("6");
    // A counted string starts with a four-byte count, and a callback is given the address of the
    // first text byte after it, hence the offset of 4.
    r.library.status(six.data() + 4);
    EXPECT_EQ(r.link.dapiStatus(), u"6");
    const std::string chat = countedString("chat");
    r.library.text(chat.data() + 4);
    EXPECT_EQ(r.worldsawaytext, u"chat");
    const std::string ignored = countedString("x");
    // The third callback must change neither value, so "6" and "chat" from the steps above have to
    // survive it.
    r.library.ignored(ignored.data() + 4, 1, nullptr);
    EXPECT_EQ(r.link.dapiStatus(), u"6");
    EXPECT_EQ(r.worldsawaytext, u"chat");
}

TEST(InProcessLibrary, InboundTextsTakeTheirLengthFromTheCount)
{
    using Deliveries = std::vector<std::optional<std::string>>;
    struct Case {
        const char* name;
        // No value stands for a null address, while an empty list means that no callback is made
        // at all.
        Deliveries deliveries;
        std::u16string worldsawaytext;
    };
    const std::vector<Case> cases = {
        {"plain", {"a\r\nb"}, u"a\r\nb"},
        {"embedded zero byte", {std::string("ab\0cd", 5)}, std::u16string(u"ab\0cd", 5)},
        {"null address is the empty text", {std::nullopt}, u""},
        {"two deliveries: the second", {"one", "two"}, u"two"},
        {"an empty delivery empties it", {"one", ""}, u""},
        {"none keeps what was there", {}, u"Text1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh link for each case puts the text back to "Text1", which the case without
        // deliveries relies on.
        RecordedLink r;
        r.library.deliveries = c.deliveries;
        ASSERT_TRUE(endsAtOnce(r.link.openChatLink()));
        ASSERT_TRUE(endsAtOnce(r.link.fetchChatText()));
        EXPECT_EQ(r.worldsawaytext, c.worldsawaytext);
    }
}

TEST(InProcessLibrary, RepeatedAttemptPassesTheCopiesAsLeft)
{
    RecordedLink r;
    r.library.statuses = {"6", "6", "0"};
    // The library records its arguments before this writes into them, so each change shows only in
    // the next call. The target goes from "A" to "B" to "C", which adds up only if every attempt
    // gets the same copy; "hey" becomes "h!y" once and then stays so.
    r.library.writeIntoCopies = [](char* target, char* text) {
        ++target[0];
        text[1] = '!';
    };
    ASSERT_TRUE(endsAtOnce(r.link.openChatLink()));
    // Drops the calls made by opening, so that index 0 is the first attempt at sending.
    r.library.calls.clear();
    ASSERT_TRUE(resultAtOnce(r.link.sendToHost(u"A", u"hey")));

    // The statuses "6" and "6" each lead to another attempt and "0" ends them, giving three calls
    // for one send.
    ASSERT_EQ(r.library.calls.size(), std::size_t(3));
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"A", "hey"}, {"B", "h!y"}, {"C", "h!y"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recordedBytes(r.library.calls[i].texts.at(1)), expected[i].first);
        EXPECT_EQ(recordedBytes(r.library.calls[i].texts.at(2)), expected[i].second);
    }
}

TEST(InProcessLibrary, SpoiltCountNeverReadsPastTheCopy)
{
    RecordedLink r;
    r.library.statuses = {"6", "6", "0"};
    // The first attempt claims a huge text, the second a negative one.
    int attempt = 0;
    // Overwrites the count just before the text: 1073741824 on the first call and -5 on later
    // ones. What it writes on the third call goes unseen, as no attempt follows.
    r.library.writeIntoCopies = [&attempt](char*, char* text) {
        const std::int32_t count = attempt++ == 0 ? 1 << 30 : -5;
        std::memcpy(text - 4, &count, 4);
    };
    ASSERT_TRUE(endsAtOnce(r.link.openChatLink()));
    r.library.calls.clear();
    ASSERT_TRUE(resultAtOnce(r.link.sendToHost(u"A", u"hey")));

    ASSERT_EQ(r.library.calls.size(), std::size_t(3));
    // After the huge count, the next attempt carries 3, the length the copy really has, with its
    // bytes unchanged.
    EXPECT_EQ(recordedCount(r.library.calls[1].texts.at(2)), 3);
    EXPECT_EQ(recordedBytes(r.library.calls[1].texts.at(2)), std::string("hey"));
    // A negative count is taken as 0, so the last attempt passes an empty text.
    EXPECT_EQ(recordedCount(r.library.calls[2].texts.at(2)), 0);
}

TEST(InProcessLibrary, NothingComesThroughAfterKillDde)
{
    RecordedLink r;
    ASSERT_TRUE(endsAtOnce(r.link.openChatLink()));
    // Copied before closing, so that the late call doesn't depend on what the library's state
    // holds afterwards. The link and its receiver still exist at that point, so an unchanged text
    // shows that the delivery was dropped.
    const wadapi::TextCallback text = r.library.text;
    ASSERT_TRUE(endsAtOnce(r.link.closeChatLink()));
    const std::string late = countedString("late");
    text(late.data() + 4);
    EXPECT_EQ(r.worldsawaytext, u"Text1");
}

TEST(InProcessLibrary, MissingFunctionsDoNothing)
{
    // With no library function set, every operation must still finish at once, and the send must
    // still give a result instead of waiting for a status.
    InProcessLibrary bridge{wadapi::Functions{}};
    FakeEventLoop loop;
    const Windows1252 codePage;
    ChatLink link(bridge, loop, codePage);
    std::u16string received = u"Text1";
    link.setChatTextReceiver([&](std::string_view text) { received = codePage.decode(text); });
    ASSERT_TRUE(endsAtOnce(link.openChatLink()));
    ASSERT_TRUE(endsAtOnce(link.fetchChatText()));
    ASSERT_TRUE(resultAtOnce(link.sendToHost(u"Host", u"x")));
    ASSERT_TRUE(endsAtOnce(link.closeChatLink()));
    // The receiver was never called, not even with an empty text, which would have replaced
    // "Text1".
    EXPECT_EQ(received, u"Text1");
    EXPECT_EQ(link.dapiStatus(), u"");
}

// The faults the library was made with reach the events at initDde, in order, before the
// library's own InitDDE.
TEST(InProcessLibrary, FaultsComeWithInitDde)
{
    InProcessLibrary bridge{wadapi::Functions{}, {{u"first"}, {u"second", u"advice"}}};
    FakeEventLoop loop;
    const Windows1252 codePage;
    ChatLink link(bridge, loop, codePage);
    std::vector<std::u16string> told;
    link.setFailureReceiver([&](const LinkFault& fault) { told.push_back(fault.text()); });
    ASSERT_TRUE(endsAtOnce(link.openChatLink()));
    EXPECT_EQ(told, (std::vector<std::u16string>{u"first", u"second\n\nadvice"}));
}
