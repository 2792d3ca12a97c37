// Whether a call of the chat library is under way, as the end of the session asks: inside the
// call, and not while the card goes on from its report that it has returned.

#include "chatlink.h"
#include "fakechatlibrary.h"
#include "fakeeventloop.h"
#include "librarycallwatch.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace hgs;
using namespace hgs::testing;
using hgs::win32::LibraryCallWatch;

namespace {

const Windows1252 kCodePage;

struct Rig {
    FakeChatLibrary library;
    LibraryCallWatch calls{library};
    FakeEventLoop loop;
    ChatLink link{calls, loop, kCodePage};
};

TEST(LibraryCallWatch, UnderWayInsideTheCallOnly)
{
    Rig rig;
    std::vector<bool> inside;
    rig.library.onFetch = [&] { inside.push_back(rig.calls.callUnderWay()); };
    [[maybe_unused]] const Task<> open = rig.link.openChatLink();
    EXPECT_FALSE(rig.calls.callUnderWay());

    const Task<> fetch = rig.link.fetchChatText();

    EXPECT_TRUE(fetch.isDone());
    EXPECT_EQ(inside, std::vector<bool>{true});
    EXPECT_FALSE(rig.calls.callUnderWay());
}

// The card goes on from a call's report, inside the library's frame: there the call is over,
// so an end of the session that comes meanwhile may take the card's leave of the library.
Task<> fetchThenLook(ChatLink& link, const LibraryCallWatch& calls, std::vector<bool>& seen)
{
    co_await link.fetchChatText();
    seen.push_back(calls.callUnderWay());
}

// A fetch asked for inside another call (a click that the library let in) is made from that
// call's report, and the card goes on from its own report, inside both frames.
TEST(LibraryCallWatch, OverWhileTheCardGoesOnFromTheReport)
{
    Rig rig;
    [[maybe_unused]] const Task<> open = rig.link.openChatLink();
    std::vector<bool> seen;
    Task<> clicked;
    bool first = true;
    rig.library.onFetch = [&] {
        if (std::exchange(first, false))
            clicked = fetchThenLook(rig.link, rig.calls, seen);
    };

    const Task<> fetch = rig.link.fetchChatText();

    EXPECT_TRUE(fetch.isDone());
    EXPECT_TRUE(clicked.isDone());
    EXPECT_EQ(seen, std::vector<bool>{false});
    EXPECT_FALSE(rig.calls.callUnderWay());
}

} // namespace
