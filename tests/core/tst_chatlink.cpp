// The chat link over a scripted library: call order, the repetition of sends, the status form,
// deliveries of chat text.

#include "chatlink.h"
#include "fakechatlibrary.h"
#include "fakeeventloop.h"
#include "taskresult.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using hgs::ChatLink;
using hgs::commandBlock;
using hgs::commandLines;
using hgs::Task;
using hgs::testing::BridgeCall;
using hgs::testing::endsAtOnce;
using hgs::testing::FakeChatLibrary;
using hgs::testing::FakeEventLoop;
using hgs::testing::resultAtOnce;
using hgs::testing::TaskResult;
using namespace std::chrono_literals;
using Names = std::vector<std::string>;

namespace {

// A link over a fake library, waiting on a fake loop.
struct LinkRig {
    FakeChatLibrary library;
    FakeEventLoop loop;
    hgs::Windows1252 codePage;
    ChatLink link{library, loop, codePage};
};

} // namespace

TEST(ChatLink, OpensThenRegisters_ClosesThenKills)
{
    LinkRig r;
    ASSERT_TRUE(endsAtOnce(r.link.openChatLink()));
    EXPECT_EQ(r.library.calls, (std::vector<BridgeCall>{{"InitDDE", {"HGS_Player"}},
                                                        {"DapiRegister", {"HGS_Player"}}}));
    r.library.calls.clear();
    ASSERT_TRUE(endsAtOnce(r.link.closeChatLink()));
    EXPECT_EQ(r.library.calls,
              (std::vector<BridgeCall>{{"DapiUnregister", {"HGS_Player"}}, {"KillDDE", {}}}));
}

// One call at a time: a close asked for during a fetch makes its calls once the fetch has
// returned, in order; the fetch, the card's work, goes no further.
TEST(ChatLink, CloseWaitsForTheCallUnderWay)
{
    LinkRig r;
    r.library.holdFetch = true;
    ASSERT_TRUE(endsAtOnce(r.link.openChatLink()));
    const TaskResult<void> fetch(r.link.fetchChatText());

    const TaskResult<void> close(r.link.closeChatLink());
    EXPECT_EQ(r.library.functionNames(), (Names{"InitDDE", "DapiRegister", "DapiGetAllText"}));
    EXPECT_FALSE(close.ended());
    r.library.returnFetch();

    EXPECT_TRUE(close.ended());
    EXPECT_FALSE(fetch.ended());
    EXPECT_EQ(r.library.functionNames(),
              (Names{"InitDDE", "DapiRegister", "DapiGetAllText", "DapiUnregister", "KillDDE"}));
}

// A send waiting between attempts at the close: the wait's end resumes it no more, and no
// attempt follows.
TEST(ChatLink, CloseEndsTheWorkWhereItWaits)
{
    LinkRig r;
    r.loop.holdRuns = true;
    ASSERT_TRUE(endsAtOnce(r.link.openChatLink()));
    r.library.statuses.assign({"6", "0"});
    const TaskResult<bool> send(r.link.sendToHost(u"Host", u"hello"));
    ASSERT_EQ(r.loop.delays.size(), 1u);

    ASSERT_TRUE(endsAtOnce(r.link.closeChatLink()));
    EXPECT_EQ(r.loop.runHeld(), 1);

    EXPECT_FALSE(send.ended());
    EXPECT_EQ(r.library.functionNames(),
              (Names{"InitDDE", "DapiRegister", "DapiCommunicate", "DapiUnregister", "KillDDE"}));
}

// A send that ends (its task destroyed) while it waits cancels its wait: the loop has nothing
// left to run for it.
TEST(ChatLink, SendDestroyedWhileItWaitsCancelsTheWait)
{
    LinkRig r;
    r.loop.holdRuns = true;
    ASSERT_TRUE(endsAtOnce(r.link.openChatLink()));
    r.library.statuses.assign({"6", "0"});
    {
        const Task<bool> send = r.link.sendToHost(u"Host", u"hello");
        ASSERT_FALSE(send.isDone());
    }
    EXPECT_EQ(r.loop.runHeld(), 0);
    EXPECT_EQ(r.library.sends().size(), 1u);
}

namespace {

struct BusyCase {
    const char* name;
    std::vector<std::string> statusBefore;
    std::vector<std::string> statuses;
    int attempts;
    bool conveyed;
};

// GoogleTest prints each parameter as it registers the test: by its name, not its bytes (the
// padding behind `conveyed` is no value of it).
void PrintTo(const BusyCase& c, std::ostream* out)
{
    *out << c.name;
}

class SendRepeatsWhileBusy : public ::testing::TestWithParam<BusyCase> {};

std::vector<std::string> busyTimes(int times)
{
    return std::vector<std::string>(std::size_t(times), "6");
}

std::vector<std::string> busyThenDone(int busy)
{
    std::vector<std::string> statuses = busyTimes(busy);
    statuses.push_back("0");
    return statuses;
}

} // namespace

TEST_P(SendRepeatsWhileBusy, Attempts)
{
    const BusyCase& c = GetParam();
    LinkRig r;
    ASSERT_TRUE(endsAtOnce(r.link.openChatLink()));
    for (const std::string& status : c.statusBefore)
        r.library.events->statusReported(status);
    r.library.statuses.assign(c.statuses.begin(), c.statuses.end());
    r.library.calls.clear();

    EXPECT_EQ(resultAtOnce(r.link.sendToHost(u"Host", u"hello")), c.conveyed);

    EXPECT_EQ(int(r.library.calls.size()), c.attempts);
    // One wait between each two attempts, 10 ms and doubling, two seconds when all are used.
    const std::vector<std::chrono::milliseconds> allWaits{10ms,  20ms,  40ms,  80ms,
                                                          160ms, 320ms, 640ms, 730ms};
    EXPECT_EQ(r.loop.delays, std::vector<std::chrono::milliseconds>(
                                 allWaits.begin(), allWaits.begin() + (c.attempts - 1)));
    for (const BridgeCall& call : r.library.calls)
        EXPECT_EQ(call, (BridgeCall{"DapiCommunicate", {"HGS_Player", "Host", "hello"}, 2}));
}

INSTANTIATE_TEST_SUITE_P(
    ChatLink, SendRepeatsWhileBusy,
    ::testing::Values(
        BusyCase{"NoStatusEver", {}, {}, 1, true},
        BusyCase{"BusyBusyDone", {}, {"6", "6", "0"}, 3, true},
        BusyCase{"SixWrittenOtherWays", {}, {" 6", "006", "6.000", "6e0", "0 6", "60"}, 6, true},
        BusyCase{"SixAndAHalfEndsIt", {}, {"6.5"}, 1, true},
        BusyCase{"ASixLeftFromBefore", {"6"}, {"0"}, 1, true},
        BusyCase{"ASixLeftThenSilence", {"6"}, {}, ChatLink::kMaxSendAttempts, false},
        BusyCase{"DoneAtTheLastAttempt",
                 {},
                 busyThenDone(ChatLink::kMaxSendAttempts - 1),
                 ChatLink::kMaxSendAttempts,
                 true},
        BusyCase{
            "AlwaysBusyStopsAtTheCap", {}, busyTimes(3000), ChatLink::kMaxSendAttempts, false}),
    [](const ::testing::TestParamInfo<BusyCase>& info) { return info.param.name; });

TEST(ChatLink, SendGoesOutInTheCodePage)
{
    LinkRig r;
    ASSERT_TRUE(endsAtOnce(r.link.openChatLink()));
    EXPECT_EQ(resultAtOnce(r.link.sendToHost(u"H\u00F6st", u"\u0152x\u4E00\u0153")), true);
    EXPECT_EQ(r.library.sends(),
              (std::vector<std::pair<std::string, std::string>>{{"H\xF6st", "\x8Cx?\x9C"}}));
}

TEST(ChatLink, StatusIsNormalised)
{
    // How the status reads is the core's (tst_statusnumber); here the link keeps what it reads.
    const std::vector<std::pair<std::string, std::u16string>> rows = {
        {"6", u"6"}, {"6.000", u"6"}, {"6.5", u"6.5"}, {"abc", u"0"}, {"1e400", u"inf"},
    };
    for (const auto& [status, normalised] : rows) {
        SCOPED_TRACE(status);
        LinkRig r;
        ASSERT_TRUE(endsAtOnce(r.link.openChatLink()));
        r.library.events->statusReported(status);
        EXPECT_EQ(r.link.dapiStatus(), normalised);
    }
}

TEST(ChatLink, LastDeliveryWins)
{
    struct Case {
        const char* name;
        std::vector<std::string> deliveries;
        std::u16string received;
    };
    const std::vector<Case> cases = {
        {"none keeps the text", {}, u"before"},
        {"one", {"chat"}, u"chat"},
        {"two: the second", {"first", "second"}, u"second"},
        {"empty empties it", {""}, u""},
        {"code page", {"h\xF5g\x9A"}, u"h\u00F5g\u0161"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkRig r;
        std::u16string worldsawaytext = u"before";
        r.link.setChatTextReceiver(
            [&](std::string_view text) { worldsawaytext = r.codePage.decode(text); });
        ASSERT_TRUE(endsAtOnce(r.link.openChatLink()));
        for (const std::string& text : c.deliveries)
            r.library.events->textDelivered(text);
        EXPECT_EQ(worldsawaytext, c.received);
    }
}

// The commands of a message, as a box finds them to keep each whole: the lines that commandBlock
// makes, and no blank or plain line.
TEST(LinkFaultText, CommandLinesOfAMessage)
{
    const std::u16string text = u"Set it up:\n\n" +
                                commandBlock({u"hgs-player --library PATH --remember"}) +
                                u"\n  \nThen:\n" + commandBlock({u"hgs-player --help"});
    EXPECT_EQ(commandLines(text),
              (std::vector<std::u16string_view>{u"  hgs-player --library PATH --remember",
                                                u"  hgs-player --help"}));
    EXPECT_TRUE(commandLines(u"registered").empty());
    EXPECT_TRUE(commandLines(u"").empty());
}
