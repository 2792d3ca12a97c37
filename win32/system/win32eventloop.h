#pragma once
// The core's event loop on Windows: the window's own message loop (GetMessage, DispatchMessage)
// runs it, through a message-only window of its own. A run soon is a posted message, a run after
// a delay a timer of that window.

#include "eventloop.h"

#include <chrono>
#include <functional>
#include <memory>

namespace hgs {

class Win32EventLoop final : public EventLoop {
public:
    // Made and used on the window's thread. Throws std::system_error when the system gives it
    // no window.
    Win32EventLoop();
    ~Win32EventLoop();
    Win32EventLoop(const Win32EventLoop&) = delete;
    Win32EventLoop& operator=(const Win32EventLoop&) = delete;

    [[nodiscard]] std::unique_ptr<Timer> runAfter(std::chrono::milliseconds delay,
                                                  std::function<void()> run) override;
    [[nodiscard]] std::unique_ptr<Timer> runSoon(std::function<void()> run) override;

    struct Runs;

private:
    // The runs asked for and not yet made, which a timer outliving the loop finds gone.
    std::shared_ptr<Runs> m_runs;
};

} // namespace hgs
