#include "qteventloop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

namespace hgs {

namespace {

// Owns the run; the timer's shot finds it gone once this is destroyed. The shot holds the run
// while it runs, so that the run may destroy its own timer.
class QtTimer final : public EventLoop::Timer {
public:
    explicit QtTimer(std::function<void()> run)
        : m_run(std::make_shared<std::function<void()>>(std::move(run)))
    {}

    std::weak_ptr<std::function<void()>> run() const { return m_run; }

private:
    std::shared_ptr<std::function<void()>> m_run;
};

} // namespace

std::unique_ptr<EventLoop::Timer> QtEventLoop::runAfter(std::chrono::milliseconds delay,
                                                        std::function<void()> run)
{
    auto timer = std::make_unique<QtTimer>(std::move(run));
    QTimer::singleShot(delay, [run = timer->run()] {
        if (const std::shared_ptr<std::function<void()>> alive = run.lock())
            (*alive)();
    });
    return timer;
}

std::unique_ptr<EventLoop::Timer> QtEventLoop::runSoon(std::function<void()> run)
{
    auto timer = std::make_unique<QtTimer>(std::move(run));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [run = timer->run()] {
            if (const std::shared_ptr<std::function<void()>> alive = run.lock())
                (*alive)();
        },
        Qt::QueuedConnection);
    return timer;
}

} // namespace hgs
