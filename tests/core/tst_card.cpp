// The card's four commands, its queue of work, its messages and its end, over the fake chat
// library and fake event loops: the link's (busy answers) and the card's own (its later work
// and the end's wait), each run when the test says.

#include "card.h"
#include "cardrig.h"
#include "cardtexts.h"
#include "chatlink.h"
#include "chattestkit.h"
#include "fakechatlibrary.h"
#include "fakeeventloop.h"
#include "fakescratchfile.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace hgs;
using namespace hgs::testing;

namespace {

using Texts = std::vector<std::u16string>;
using Names = std::vector<std::string>;

std::u16string wide(std::string_view bytes)
{
    return kCodePage.decode(bytes);
}

// What the card did, in order: "fetch", "box <text>", "send <target>".
struct EventLog {
    explicit EventLog(CardRig& rig)
    {
        rig.library.onFetch = [this] { events.push_back(u"fetch"); };
        rig.library.onSend = [this](const std::string& target, const std::string&) {
            events.push_back(u"send " + wide(target));
        };
        rig.screen.onMessage = [this](std::u16string_view text) {
            events.push_back(u"box " + std::u16string(text));
        };
    }
    Texts events;
};

void runCommand(Card& card, const std::string& command)
{
    if (command == "update")
        card.update();
    else if (command == "roll")
        card.roll();
    else if (command == "pass")
        card.pass();
    else if (command == "register")
        card.registerPlayer();
    else
        FAIL() << "unknown command " << command;
}

// An open card whose busy answers (the first attempt's "6") wait until the test lets them go on.
struct HeldWaitRig : CardRig {
    HeldWaitRig() : CardRig(withHost(u"Hoggy"), false)
    {
        library.statuses.assign({"6", "0"});
        linkLoop.holdRuns = true;
        card.open();
    }

    // Lets the held wait go on.
    void waitOver() { ASSERT_EQ(linkLoop.runHeld(), 1); }
};

const Texts kWithHost{announcement(u"Hoggy"), confirmation(u"Hoggy", u"Bob"),
                      rollReport(u"Hoggy", u"3", u"5", u"2", u"15")};
const Texts kNoHost{u"Someone: hello"};

// What a command does, in order: its sends and scans, its boxes, and the state the screen is told
// ("state <host> <current roll>") before each box, so that the player reads the box beside the
// card as it stands, and once more when the command is done.
struct CommandOrder {
    const char* name;
    std::string command;
    std::u16string hostBefore;
    Texts chat;
    Texts events;
};

class CommandRunsInOrder : public ::testing::TestWithParam<CommandOrder> {};

TEST_P(CommandRunsInOrder, InOrder)
{
    const CommandOrder& row = GetParam();
    CardRig rig(withHost(row.hostBefore));
    rig.library.chatText = chatText(row.chat);
    EventLog log(rig);
    rig.screen.onState = [&](const CardState& state) {
        log.events.push_back(u"state " + state.host + u' ' + state.currentRoll);
    };

    runCommand(rig.card, row.command);

    EXPECT_EQ(log.events, row.events);
}

INSTANTIATE_TEST_SUITE_P(
    Card, CommandRunsInOrder,
    ::testing::Values(
        CommandOrder{"update_no_host",
                     "update",
                     u"_",
                     kNoHost,
                     {u"fetch", u"state _ 0", u"box No Host Detected!", u"state _ 0"}},
        CommandOrder{"update_host_known_nothing_to_say",
                     "update",
                     u"Hoggy",
                     kWithHost,
                     {u"fetch", u"state Hoggy 15"}},
        CommandOrder{"roll_sends_then_scans",
                     "roll",
                     u"Hoggy",
                     kWithHost,
                     {u"send Hoggy", u"fetch", u"state Hoggy 15"}},
        CommandOrder{"roll_without_a_host_goes_to_the_marker",
                     "roll",
                     u"_",
                     kNoHost,
                     {u"send _", u"fetch", u"state _ 0", u"box No Host Detected!", u"state _ 0"}},
        CommandOrder{"pass_sends_then_scans",
                     "pass",
                     u"Hoggy",
                     kWithHost,
                     {u"send Hoggy", u"fetch", u"state Hoggy 15"}},
        CommandOrder{"pass_without_a_host_goes_to_the_marker",
                     "pass",
                     u"_",
                     kNoHost,
                     {u"send _", u"fetch", u"state _ 0", u"box No Host Detected!", u"state _ 0"}},
        CommandOrder{"register_with_a_known_host_scans_then_sends",
                     "register",
                     u"Hoggy",
                     kWithHost,
                     {u"fetch", u"send Hoggy", u"state Hoggy 15"}},
        CommandOrder{
            "register_finding_the_host_its_name_beside_the_box_then_sends",
            "register",
            u"_",
            kWithHost,
            {u"fetch", u"state Hoggy 0", u"box registered", u"send Hoggy", u"state Hoggy 0"}},
        CommandOrder{"register_without_a_host_sends_nothing",
                     "register",
                     u"_",
                     kNoHost,
                     {u"fetch", u"state _ 0", u"box No Host Detected!", u"state _ 0"}},
        CommandOrder{"register_to_the_empty_host_name",
                     "register",
                     u"_",
                     Texts{u": " + kAnnouncement},
                     {u"fetch", u"state  0", u"box registered", u"send ", u"state  0"}}),
    [](const ::testing::TestParamInfo<CommandOrder>& info) { return info.param.name; });

// The bytes that go out, against the command tables.
TEST(Card, CommandBytes)
{
    const std::vector<std::pair<std::string, std::string>> table{
        {"roll", "\x8C\x52\x4F\x4C\x4C\x74\x68\x65\x70\x69\x67\x73\x9C"},
        {"pass", "\x8C\x48\x4F\x47\x73\x6E\x6F\x72\x74\x9C"},
        {"register", "\xAE\x65\x67\x69\x73\x74\x65\x72\xB5\x20\x70\x6C\x7A\xAF"},
    };
    for (const auto& [command, bytes] : table) {
        SCOPED_TRACE(command);
        CardRig rig(withHost(u"Hoggy"));
        rig.library.chatText = chatText({announcement(u"Hoggy")});

        runCommand(rig.card, command);

        const auto sends = rig.library.sends();
        ASSERT_EQ(sends.size(), 1u);
        EXPECT_EQ(sends.front().first, "Hoggy");
        EXPECT_EQ(sends.front().second, bytes);
        EXPECT_EQ(rig.library.calls.back().function,
                  std::string(command == "register" ? "DapiCommunicate" : "DapiGetAllText"));
    }
}

// A roll's report that the host writes while the roll is sent is on the card at once.
TEST(Card, RollShowsTheReportTheHostWrote)
{
    CardRig rig(withHost(u"Hoggy"));
    const Texts chat{announcement(u"Hoggy"), confirmation(u"Hoggy", u"Bob")};
    rig.library.chatText = chatText(chat);
    rig.library.onSend = [&](const std::string&, const std::string&) {
        Texts more = chat;
        more.push_back(rollReport(u"Hoggy", u"0", u"2", u"2", u"5"));
        rig.library.chatText = chatText(more);
    };

    rig.card.roll();

    EXPECT_EQ(rig.card.state().firstPigPicture, 0);
    EXPECT_EQ(rig.card.state().secondPigPicture, 2);
    EXPECT_EQ(rig.card.state().currentRoll, u"5");
}

// A request the chat client stayed too busy for is told, and the command goes on as usual.
TEST(Card, UnsentRequestIsTold)
{
    const int cap = ChatLink::kMaxSendAttempts;
    const Texts allSends(std::size_t(cap), u"send Hoggy");
    const std::u16string busy = u"box The chat client stayed busy: your ";
    const auto join = [](Texts first, const Texts& then) {
        first.insert(first.end(), then.begin(), then.end());
        return first;
    };
    struct Row {
        const char* name;
        std::string command;
        int busyAnswers;
        Texts events;
    };
    const std::vector<Row> table{
        {"roll", "roll", cap, join(allSends, {busy + u"roll was not sent to the host.", u"fetch"})},
        {"pass", "pass", cap, join(allSends, {busy + u"pass was not sent to the host.", u"fetch"})},
        {"register", "register", cap,
         join(join({u"fetch"}, allSends), {busy + u"registration was not sent to the host."})},
        {"taken at the last attempt", "roll", cap - 1, join(allSends, {u"fetch"})},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        CardRig rig(withHost(u"Hoggy"));
        rig.library.chatText = chatText({announcement(u"Hoggy"), confirmation(u"Hoggy", u"Bob")});
        rig.library.statuses.assign(std::size_t(row.busyAnswers), "6");
        rig.library.statuses.push_back("0");
        EventLog log(rig);

        runCommand(rig.card, row.command);

        EXPECT_EQ(log.events, row.events);
    }
}

// A request made while a command waits (here on the busy back-off) runs once that command has
// ended, in the order of the requests; a request made during an end is dropped.
TEST(Card, RequestsMeanwhileWaitTheirTurn)
{
    HeldWaitRig rig;
    Card& card = rig.card;
    rig.library.chatText = chatText({announcement(u"Hoggy"), confirmation(u"Hoggy", u"Bob")});
    Texts events;
    rig.library.onFetch = [&] { events.push_back(u"fetch"); };
    rig.library.onSend = [&](const std::string&, const std::string& text) {
        events.push_back(u"send " + wide(text));
    };

    card.roll();
    EXPECT_TRUE(card.isBusy());
    card.update();
    card.pass();
    EXPECT_EQ(events, Texts{u"send \u0152ROLLthepigs\u0153"});

    rig.waitOver();
    rig.settle();

    EXPECT_FALSE(card.isBusy());
    EXPECT_EQ(events, (Texts{u"send \u0152ROLLthepigs\u0153", u"send \u0152ROLLthepigs\u0153",
                             u"fetch", u"fetch", u"send \u0152HOGsnort\u0153", u"fetch"}));
}

// The end stops the command where it waits: no further attempt, no scan, no box, nothing that
// waited; then the link is closed.
TEST(Card, EndStopsTheCommandWhereItWaits)
{
    HeldWaitRig rig;
    Card& card = rig.card;
    card.roll();
    card.update();

    card.end();
    rig.waitOver();
    card.pass();

    EXPECT_EQ(rig.screen.endings, 1);
    EXPECT_FALSE(card.isBusy());
    EXPECT_EQ(rig.library.functionNames(),
              (Names{"InitDDE", "DapiRegister", "DapiCommunicate", "DapiUnregister", "KillDDE"}));
    EXPECT_TRUE(rig.screen.messages.empty());
}

// The end lets the library call under way return and closes the link after it, as far as the
// library answers within a second of the end: only then is the call given up, and the close's
// calls return unmade. The command itself goes no further than that call.
TEST(Card, EndWaitsForTheCallUnderWay)
{
    const Names opened{"InitDDE", "DapiRegister", "DapiGetAllText"};
    Names closed = opened;
    closed.insert(closed.end(), {"DapiUnregister", "KillDDE"});
    struct Row {
        const char* name;
        bool returnsInTime;
        Names calls;
        int givenUp;
    };
    const std::vector<Row> table{
        {"the call returns within the second", true, closed, 0},
        {"the call outlasts the second", false, opened, 1},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        CardRig rig;
        rig.library.holdFetch = true;
        rig.cardLoop.holdRuns = true;
        rig.card.update();
        ASSERT_TRUE(rig.library.fetchHeld());

        rig.card.end();
        EXPECT_EQ(rig.library.functionNames(), opened);
        EXPECT_EQ(rig.screen.endings, 0);
        EXPECT_EQ(rig.cardLoop.delays,
                  std::vector<std::chrono::milliseconds>{std::chrono::seconds(1)});
        if (row.returnsInTime) {
            rig.library.returnFetch();
            EXPECT_EQ(rig.library.givenUp, 0);
            EXPECT_EQ(rig.screen.endings, 1);
            // The wait is over with the close: nothing is given up after it.
            EXPECT_EQ(rig.cardLoop.runHeld(), 0);
        } else {
            EXPECT_EQ(rig.library.givenUp, 0);
            EXPECT_EQ(rig.cardLoop.runHeld(), 1);
            EXPECT_EQ(rig.screen.endings, 1);
        }

        EXPECT_EQ(rig.library.functionNames(), row.calls);
        EXPECT_EQ(rig.library.givenUp, row.givenUp);
        EXPECT_TRUE(rig.screen.messages.empty());
        EXPECT_EQ(rig.screen.statesShown, 0);
        EXPECT_FALSE(rig.card.isBusy());
    }
}

// The end is safe from the card's own news, at any point of a command: a command that went
// straight through, or one that goes on from the event loop (a busy answer first, waited out on
// the link's timer). The command stops there, the box is withdrawn, and the link is closed.
TEST(Card, EndFromTheCardsOwnNews)
{
    const Names straight{"InitDDE",        "DapiRegister",   "DapiCommunicate",
                         "DapiGetAllText", "DapiUnregister", "KillDDE"};
    const Names resumed{"InitDDE",        "DapiRegister",   "DapiCommunicate", "DapiCommunicate",
                        "DapiGetAllText", "DapiUnregister", "KillDDE"};
    struct Row {
        const char* name;
        std::string news;
        bool fromTheEventLoop;
        Names calls;
        int boxes;
    };
    const std::vector<Row> table{
        {"message, straight through", "message", false, straight, 1},
        {"message, from the event loop", "message", true, resumed, 1},
        {"state, straight through", "state", false, straight, 0},
        {"state, from the event loop", "state", true, resumed, 0},
        {"idle, straight through", "idle", false, straight, 1},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        CardRig rig({}, false);
        Card& card = rig.card;
        if (row.fromTheEventLoop) {
            rig.library.statuses.assign({"6", "0"});
            rig.linkLoop.holdRuns = true;
        }
        rig.screen.closesMessages = false;
        int boxes = 0;
        rig.screen.onMessage = [&](std::u16string_view) {
            ++boxes;
            if (row.news == "message")
                card.end();
            else
                card.messageClosed();
        };
        if (row.news == "state")
            rig.screen.onState = [&](const CardState&) { card.end(); };
        card.open();
        if (row.news == "idle")
            rig.screen.onIdle = [&] { card.end(); };

        // With no host known, the scan after the send says so in a box.
        card.roll();
        if (row.fromTheEventLoop) {
            EXPECT_EQ(rig.linkLoop.runHeld(), 1);
        }
        rig.settle();

        EXPECT_EQ(rig.screen.endings, 1);
        EXPECT_FALSE(card.isBusy());
        EXPECT_EQ(rig.library.functionNames(), row.calls);
        EXPECT_EQ(boxes, row.boxes);
        EXPECT_EQ(rig.screen.withdrawn, row.news == "message" ? 1 : 0);
        // Nothing of the command, and no request, runs after the end.
        card.update();
        rig.linkLoop.runHeld();
        rig.settle();
        EXPECT_EQ(rig.library.functionNames(), row.calls);
        EXPECT_EQ(rig.screen.endings, 1);
    }
}

// A library that runs the window's messages inside its calls may deliver a click, or the end,
// from inside a call: no second call starts inside it; what came waits its turn.
TEST(Card, WorkFromInsideALibraryCallWaitsItsTurn)
{
    struct Row {
        std::string inside;
        Names calls;
    };
    const std::vector<Row> table{
        {"click",
         {"InitDDE", "DapiRegister", "DapiGetAllText", "DapiCommunicate", "DapiGetAllText"}},
        {"end", {"InitDDE", "DapiRegister", "DapiGetAllText", "DapiUnregister", "KillDDE"}},
        {"click, end", {"InitDDE", "DapiRegister", "DapiGetAllText", "DapiUnregister", "KillDDE"}},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.inside);
        CardRig rig(withHost(u"Hoggy"));
        rig.library.chatText = chatText({announcement(u"Hoggy"), confirmation(u"Hoggy", u"Bob")});
        bool delivered = false;
        const bool clicks = row.inside.find("click") != std::string::npos;
        const bool ends = row.inside.find("end") != std::string::npos;
        rig.library.onFetch = [&] {
            if (std::exchange(delivered, true))
                return;
            if (clicks)
                rig.card.roll();
            if (ends)
                rig.card.end();
        };

        rig.card.update();
        rig.settle();

        EXPECT_FALSE(rig.card.isBusy());
        EXPECT_EQ(rig.library.functionNames(), row.calls);
        EXPECT_EQ(rig.library.nestedCalls, 0);
        EXPECT_EQ(rig.screen.endings, ends ? 1 : 0);
        EXPECT_TRUE(rig.screen.messages.empty());
    }
}

// What follows a message runs once the player has closed it, never when the end withdrew it.
TEST(Card, WhatFollowsAMessageWaitsForItsClose)
{
    for (const bool endsFirst : {false, true}) {
        SCOPED_TRACE(endsFirst ? "withdrawn by the end" : "closed by the player");
        CardRig rig;
        rig.screen.closesMessages = false;
        int followed = 0;

        rig.card.tell(u"notice", [&] { ++followed; });
        EXPECT_TRUE(rig.screen.messages.empty());
        rig.settle();
        EXPECT_EQ(rig.screen.messages.size(), 1u);
        EXPECT_EQ(followed, 0);
        if (endsFirst)
            rig.card.end();
        rig.card.messageClosed();

        EXPECT_EQ(followed, endsFirst ? 0 : 1);
        EXPECT_FALSE(rig.card.isBusy());
    }
}

// A message that the card tells waits for the command under way, and comes before the requests
// made meanwhile.
TEST(Card, MessagesComeBeforeWaitingRequests)
{
    CardRig rig(withHost(u"Hoggy"));
    rig.library.chatText = chatText({announcement(u"Hoggy"), confirmation(u"Hoggy", u"Bob")});
    EventLog log(rig);
    rig.screen.closesMessages = false;
    bool boxOpen = false;
    rig.screen.onMessage = [&](std::u16string_view text) {
        log.events.push_back(u"box " + std::u16string(text));
        boxOpen = true;
    };
    const auto closeBox = [&] {
        ASSERT_TRUE(std::exchange(boxOpen, false));
        rig.card.messageClosed();
    };
    rig.card.tell(u"first");
    rig.settle();
    ASSERT_TRUE(boxOpen);

    rig.card.update();
    rig.card.tell(u"second");
    closeBox();
    rig.settle();
    ASSERT_TRUE(boxOpen);
    closeBox();
    rig.settle();

    EXPECT_FALSE(rig.card.isBusy());
    EXPECT_EQ(log.events, (Texts{u"box first", u"box second", u"fetch"}));
}

// A request made by the observer's idle, as the work has just run out, runs all the same.
TEST(Card, RequestFromIdleRuns)
{
    CardRig rig(withHost(u"Hoggy"));
    int asked = 0;
    rig.screen.onIdle = [&] {
        if (asked++ == 0)
            rig.card.update();
    };

    rig.card.update();

    EXPECT_EQ(rig.library.functionNames(),
              (Names{"InitDDE", "DapiRegister", "DapiGetAllText", "DapiGetAllText"}));
    EXPECT_FALSE(rig.card.isBusy());
}

TEST(Card, EachRegisterSendsAgain)
{
    CardRig rig(withHost(u"Hoggy"));
    rig.library.chatText = chatText({announcement(u"Hoggy")});
    rig.card.registerPlayer();
    rig.card.registerPlayer();
    EXPECT_EQ(rig.library.sends().size(), 2u);
}

// A link fault without advice of its own is told with the general advice of the system that the
// card runs on, once that system has given it; one with its own keeps its own.
TEST(Card, LinkFaultTakesTheSystemsAdvice)
{
    struct Row {
        const char* name;
        std::u16string systemAdvice;
        LinkFault fault;
        std::u16string told;
    };
    const std::vector<Row> rows{
        {"the core's advice until a system gives its own",
         {},
         {u"no library"},
         u"no library\n\n" + std::u16string(texts::kLinkAdvice)},
        {"the system's advice", u"Do this.", {u"no library"}, u"no library\n\nDo this."},
        {"the fault's own advice",
         u"Do this.",
         {u"no library", u"Do that."},
         u"no library\n\nDo that."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CardRig rig({}, false);
        if (!row.systemAdvice.empty())
            rig.card.setLinkAdvice(row.systemAdvice);
        rig.library.faults = {row.fault};
        rig.card.open();
        rig.settle();
        EXPECT_EQ(rig.screen.messages, Texts{row.told});
    }
}

} // namespace
