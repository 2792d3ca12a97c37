#pragma once
// The core's event loop (eventloop.h) on Qt's: a run after a delay is a single-shot QTimer,
// a run soon a queued call.

#include "eventloop.h"

namespace hgs {

class QtEventLoop final : public EventLoop {
public:
    std::unique_ptr<Timer> runAfter(std::chrono::milliseconds delay,
                                    std::function<void()> run) override;
    std::unique_ptr<Timer> runSoon(std::function<void()> run) override;
};

} // namespace hgs
