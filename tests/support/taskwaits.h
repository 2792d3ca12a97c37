#pragma once
// Waits in a test for a task of the card's to end, running the event loop meanwhile.

#include "task.h"

#include <QTest>
#include <optional>

namespace hgs::testing {

template <typename Value> Task<> keepResult(Task<Value> task, std::optional<Value>& into)
{
    // Awaited in a statement of its own, as everywhere: GCC 12 miscompiles some co_await
    // inside larger expressions.
    Value value = co_await task;
    into.emplace(std::move(value));
}

inline Task<> keepResult(Task<> task, bool& ended)
{
    co_await task;
    ended = true;
}

// What `task` gave, or nothing when it did not end within `timeout` milliseconds.
template <typename Value> std::optional<Value> waitFor(Task<Value> task, int timeout = 10000)
{
    std::optional<Value> result;
    const Task<> keeper = keepResult(std::move(task), result);
    [[maybe_unused]] const bool done = QTest::qWaitFor([&] { return keeper.isDone(); }, timeout);
    return result;
}

// Whether `task` ended within `timeout` milliseconds.
inline bool waitFor(Task<> task, int timeout = 10000)
{
    bool ended = false;
    const Task<> keeper = keepResult(std::move(task), ended);
    [[maybe_unused]] const bool done = QTest::qWaitFor([&] { return keeper.isDone(); }, timeout);
    return ended;
}

} // namespace hgs::testing
