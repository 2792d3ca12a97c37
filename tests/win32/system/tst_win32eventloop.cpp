// The event loop over the thread's own message loop: runs soon in the order asked, before the
// runs after a delay, which come once each after their delay; a destroyed Timer cancels its run,
// from inside another run too; a run asked for from inside a run waits for the loop.

#include "win32eventloop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

using hgs::EventLoop;
using hgs::Win32EventLoop;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The thread's message loop, as the window runs it, until `done` or `limit` has passed; gives
// whether `done` came.
bool runMessagesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
{
    const Clock::time_point end = Clock::now() + limit;
    while (!done()) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            if (done())
                return true;
        }
        if (Clock::now() >= end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

// Runs the messages for `time`, whatever comes.
void runMessagesFor(std::chrono::milliseconds time)
{
    runMessagesUntil([] { return false; }, time);
}

struct LoopRig {
    Win32EventLoop loop;
    std::vector<std::string> ran;
    std::vector<std::unique_ptr<EventLoop::Timer>> timers;

    std::function<void()> record(std::string name)
    {
        return [this, name] { ran.push_back(name); };
    }
    void soon(const std::string& name) { timers.push_back(loop.runSoon(record(name))); }
    void after(std::chrono::milliseconds delay, const std::string& name)
    {
        timers.push_back(loop.runAfter(delay, record(name)));
    }
    bool runUntilRan(std::size_t count)
    {
        return runMessagesUntil([&] { return ran.size() >= count; });
    }
};

} // namespace

TEST(Win32EventLoop, RunsSoonInOrderThenTheDelayedByTheirDelays)
{
    LoopRig r;
    r.after(300ms, "after 300 ms");
    r.after(10ms, "after 10 ms");
    r.soon("first");
    r.soon("second");
    r.soon("third");
    EXPECT_TRUE(r.ran.empty()) << "nothing runs before the loop does";

    ASSERT_TRUE(r.runUntilRan(5));
    EXPECT_EQ(r.ran, (std::vector<std::string>{"first", "second", "third", "after 10 ms",
                                               "after 300 ms"}));
    // Each runs once: a timer does not come round again.
    runMessagesFor(100ms);
    EXPECT_EQ(r.ran.size(), 5u);
}

TEST(Win32EventLoop, RunsNotBeforeItsDelay)
{
    Win32EventLoop loop;
    const Clock::time_point asked = Clock::now();
    Clock::time_point ran;
    const auto timer = loop.runAfter(100ms, [&] { ran = Clock::now(); });
    ASSERT_TRUE(runMessagesUntil([&] { return ran != Clock::time_point(); }));
    // The system's timers may come a tick early.
    EXPECT_GE(ran - asked, 80ms);
}

// A run asked for inside a run waits for the loop's next turn, behind what it holds already.
TEST(Win32EventLoop, RunAskedForInsideARunWaitsItsTurn)
{
    LoopRig r;
    r.timers.push_back(r.loop.runSoon([&] {
        r.ran.push_back("outer begins");
        r.soon("inner");
        r.ran.push_back("outer ends");
    }));
    r.soon("asked before the inner one");

    ASSERT_TRUE(r.runUntilRan(4));
    EXPECT_EQ(r.ran, (std::vector<std::string>{"outer begins", "outer ends",
                                               "asked before the inner one", "inner"}));
}

TEST(Win32EventLoop, DestroyedTimerCancels)
{
    struct Case {
        const char* name;
        // Asks for the run whose timer is then destroyed.
        std::function<std::unique_ptr<EventLoop::Timer>(LoopRig&)> ask;
    };
    const std::vector<Case> cases = {
        {"soon", [](LoopRig& r) { return r.loop.runSoon(r.record("cancelled")); }},
        {"after a delay", [](LoopRig& r) { return r.loop.runAfter(10ms, r.record("cancelled")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopRig r;
        c.ask(r).reset();
        r.after(100ms, "later");
        ASSERT_TRUE(r.runUntilRan(1));
        runMessagesFor(50ms);
        EXPECT_EQ(r.ran, (std::vector<std::string>{"later"}));
    }
}

// A run that ends other runs (a soon one already posted, a timer already set) or its own timer:
// what it ended does not run, and the rest of the loop goes on.
TEST(Win32EventLoop, RunCancelsOthersAndItselfFromInside)
{
    LoopRig r;
    std::unique_ptr<EventLoop::Timer> soonVictim;
    std::unique_ptr<EventLoop::Timer> delayedVictim;
    std::unique_ptr<EventLoop::Timer> itself;
    itself = r.loop.runSoon([&] {
        r.ran.push_back("canceller");
        soonVictim.reset();
        delayedVictim.reset();
        itself.reset();
    });
    soonVictim = r.loop.runSoon(r.record("soon victim"));
    delayedVictim = r.loop.runAfter(20ms, r.record("delayed victim"));
    r.soon("bystander");
    r.after(150ms, "last");

    ASSERT_TRUE(r.runUntilRan(3));
    runMessagesFor(50ms);
    EXPECT_EQ(r.ran, (std::vector<std::string>{"canceller", "bystander", "last"}));
}

// A run that asks for its own successor from inside itself and drops its own timer: every one of
// a chain runs, once.
TEST(Win32EventLoop, ChainOfRunsFromInsideRuns)
{
    Win32EventLoop loop;
    int ran = 0;
    std::unique_ptr<EventLoop::Timer> next;
    std::function<void()> step = [&] {
        ++ran;
        if (ran < 20)
            next = ran % 2 ? loop.runSoon(step) : loop.runAfter(1ms, step);
    };
    next = loop.runSoon(step);
    ASSERT_TRUE(runMessagesUntil([&] { return ran == 20; }));
    runMessagesFor(50ms);
    EXPECT_EQ(ran, 20);
}

// Loops side by side keep their runs apart, and a Timer that outlives its loop cancels nothing
// of another's.
TEST(Win32EventLoop, TimerOutlivesItsLoop)
{
    std::unique_ptr<EventLoop::Timer> orphan;
    LoopRig other;
    {
        Win32EventLoop gone;
        orphan = gone.runAfter(10ms, [] { FAIL() << "a run of a loop that is gone ran"; });
        other.after(20ms, "other's");
    }
    orphan.reset();
    ASSERT_TRUE(other.runUntilRan(1));
    runMessagesFor(50ms);
    EXPECT_EQ(other.ran, (std::vector<std::string>{"other's"}));
}
