#pragma once
// A piece of the card's work, giving a Value when it ends, that may wait (for the chat library
// through another process, for a timer, for the player to close a box) without holding the window's
// thread: a coroutine that runs at once up to its first wait and goes on from the event loop when
// the wait is over.
//
// A task is owned by its Task object; destroying that object while the task waits ends the task
// there: the waits in its frame are destroyed with it and whatever they waited for no longer
// resumes it. It is never destroyed while it runs, i.e. from anything that it called. A task that
// awaits another (`co_await step()`) goes on when that one has ended.

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace hgs {

namespace detail {

template <typename Value> struct TaskResult {
    std::optional<Value> value;
    void return_value(Value result) { value.emplace(std::move(result)); }
    Value take() { return std::move(*value); }
};

template <> struct TaskResult<void> {
    void return_void() {}
    void take() {}
};

} // namespace detail

template <typename Value = void> class [[nodiscard]] Task {
public:
    struct promise_type : detail::TaskResult<Value> {
        std::coroutine_handle<> continuation;

        Task get_return_object() { return Task(Handle::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept
        {
            struct Final {
                bool await_ready() noexcept { return false; }
                std::coroutine_handle<> await_suspend(Handle handle) noexcept
                {
                    if (const std::coroutine_handle<> continuation = handle.promise().continuation)
                        return continuation;
                    return std::noop_coroutine();
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ~Task() { reset(); }

    bool isDone() const { return !m_handle || m_handle.done(); }

    bool await_ready() const noexcept { return isDone(); }
    void await_suspend(std::coroutine_handle<> awaiting) noexcept
    {
        m_handle.promise().continuation = awaiting;
    }
    Value await_resume() { return m_handle.promise().take(); }

private:
    explicit Task(Handle handle) : m_handle(handle) {}
    void reset()
    {
        if (m_handle)
            std::exchange(m_handle, {}).destroy();
    }

    Handle m_handle;
};

// Waits for one call of the function that `start` is given, and gives what it was called with.
// The call may come while `start` runs (then the task does not wait at all) or later; once the
// wait is destroyed (its task ended early), a later call does nothing.
template <typename Value> class Resumed {
public:
    using Resume = std::function<void(Value)>;

    explicit Resumed(std::function<void(Resume)> start) : m_start(std::move(start)) {}
    Resumed(const Resumed&) = delete;
    Resumed& operator=(const Resumed&) = delete;
    ~Resumed()
    {
        if (m_state)
            m_state->waiting = {};
    }

    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> waiting)
    {
        m_state = std::make_shared<State>();
        m_start([weak = std::weak_ptr<State>(m_state)](Value value) {
            const std::shared_ptr<State> state = weak.lock();
            if (!state || state->value)
                return;
            state->value.emplace(std::move(value));
            if (state->waiting)
                std::exchange(state->waiting, {}).resume();
        });
        if (m_state->value)
            return false;
        m_state->waiting = waiting;
        return true;
    }
    Value await_resume() { return std::move(*m_state->value); }

private:
    struct State {
        std::optional<Value> value;
        std::coroutine_handle<> waiting;
    };

    std::function<void(Resume)> m_start;
    std::shared_ptr<State> m_state;
};

// For a wait that gives nothing.
struct Done {};

} // namespace hgs
