#pragma once
// What the core asks of the event loop that its front end runs: work to be run later, from the
// loop, so that nothing in the core waits by holding the thread.

#include <chrono>
#include <functional>
#include <memory>

namespace hgs {

class EventLoop {
public:
    // A run asked for and not yet made; destroying it cancels the run.
    class Timer {
    public:
        virtual ~Timer() = default;
    };

    // Runs `run` once, from the loop, after `delay` has passed, unless the timer given back has
    // been destroyed by then.
    [[nodiscard]] virtual std::unique_ptr<Timer> runAfter(std::chrono::milliseconds delay,
                                                          std::function<void()> run) = 0;
    // Runs `run` once, from the loop, after what the loop holds already (the window's events
    // among it), unless the timer given back has been destroyed by then.
    [[nodiscard]] virtual std::unique_ptr<Timer> runSoon(std::function<void()> run) = 0;

protected:
    ~EventLoop() = default;
};

} // namespace hgs
