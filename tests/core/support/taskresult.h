#pragma once
// What a task of the core's gave, in a test where everything it waits for comes at once (a fake
// library, a fake event loop) or when the test lets it.

#include "task.h"

#include <optional>
#include <utility>

namespace hgs::testing {

// Keeps a task and what it gives once it ends.
template <typename Value> class TaskResult {
public:
    explicit TaskResult(Task<Value> task) : m_keeper(keep(std::move(task), m_value)) {}

    bool ended() const { return m_value.has_value(); }
    // What the task gave; nothing while it has not ended.
    const std::optional<Value>& value() const { return m_value; }

private:
    static Task<> keep(Task<Value> task, std::optional<Value>& into)
    {
        // Awaited in a statement of its own: GCC 12 miscompiles some co_await inside larger
        // expressions.
        Value value = co_await task;
        into.emplace(std::move(value));
    }

    std::optional<Value> m_value;
    Task<> m_keeper;
};

template <> class TaskResult<void> {
public:
    explicit TaskResult(Task<> task) : m_keeper(keep(std::move(task), m_ended)) {}

    bool ended() const { return m_ended; }

private:
    static Task<> keep(Task<> task, bool& ended)
    {
        co_await task;
        ended = true;
    }

    bool m_ended = false;
    Task<> m_keeper;
};

// Whether `task` ended at once.
inline bool endsAtOnce(Task<> task)
{
    return TaskResult<void>(std::move(task)).ended();
}

// What `task` gave at once, or nothing when it waits.
template <typename Value> std::optional<Value> resultAtOnce(Task<Value> task)
{
    return TaskResult<Value>(std::move(task)).value();
}

} // namespace hgs::testing
