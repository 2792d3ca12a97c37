#pragma once
// An event loop inside the test: it counts the waits asked of it instead of sleeping, and runs
// each at once or when the test says.

#include "eventloop.h"

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace hgs::testing {

class FakeEventLoop final : public EventLoop {
public:
    // Whether a run waits for runHeld() instead of running at once, as though its time had
    // passed the moment it was asked for.
    bool holdRuns = false;
    // The delay of every run asked for, in order.
    std::vector<std::chrono::milliseconds> delays;

    std::unique_ptr<Timer> runAfter(std::chrono::milliseconds delay,
                                    std::function<void()> run) override
    {
        delays.push_back(delay);
        auto timer = std::make_unique<FakeTimer>(std::move(run));
        if (holdRuns)
            m_held.push_back(timer->run());
        else
            (*timer->run().lock())();
        return timer;
    }

    // A run soon always waits for runSoonHeld(), as it would for the loop's next turn.
    std::unique_ptr<Timer> runSoon(std::function<void()> run) override
    {
        auto timer = std::make_unique<FakeTimer>(std::move(run));
        m_soon.push_back(timer->run());
        return timer;
    }

    // Runs the runs soon asked for so far whose timers still live, in order, and those they
    // ask for meanwhile; gives how many ran.
    int runSoonHeld()
    {
        int ran = 0;
        while (!m_soon.empty())
            ran += runAll(m_soon);
        return ran;
    }

    // Runs the runs held so far whose timers still live, in order; gives how many ran.
    int runHeld() { return runAll(m_held); }

private:
    static int runAll(std::vector<std::weak_ptr<std::function<void()>>>& runs)
    {
        int ran = 0;
        for (const std::weak_ptr<std::function<void()>>& held : std::exchange(runs, {})) {
            if (const std::shared_ptr<std::function<void()>> run = held.lock()) {
                (*run)();
                ++ran;
            }
        }
        return ran;
    }

    class FakeTimer final : public Timer {
    public:
        explicit FakeTimer(std::function<void()> run)
            : m_run(std::make_shared<std::function<void()>>(std::move(run)))
        {}
        std::weak_ptr<std::function<void()>> run() const { return m_run; }

    private:
        std::shared_ptr<std::function<void()>> m_run;
    };

    std::vector<std::weak_ptr<std::function<void()>>> m_held;
    std::vector<std::weak_ptr<std::function<void()>>> m_soon;
};

} // namespace hgs::testing
