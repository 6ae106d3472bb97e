#pragma once

#include <QTimer>
#include <QCoro/QCoroTask>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace vando {

namespace detail {
template <typename T>
using StoredValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <typename V>
struct SharedState {
    std::optional<V> value;
    std::exception_ptr error;
    bool done = false;
    std::vector<std::coroutine_handle<>> waiters;

    void finish()
    {
        done = true;
        // A waiter may start new work that replaces the holder of this state; resume from a copy.
        const std::vector<std::coroutine_handle<>> ready = std::move(waiters);
        waiters.clear();
        for (std::coroutine_handle<> waiter : ready)
            waiter.resume();
    }
};

// Holds a plain pointer: whoever awaits keeps the state alive in a named local (the awaiter is a
// temporary of the co_await expression, and GCC 12 may destroy such temporaries twice).
template <typename V>
struct SharedAwaiter {
    SharedState<V> *state;
    bool await_ready() const noexcept { return state->done; }
    void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
    V await_resume() const
    {
        if (state->error)
            std::rethrow_exception(state->error);
        return *state->value;
    }
};
} // namespace detail

// One piece of pending work that several callers await together (one public-session mint, one
// deployment-mode question, one token renewal). Copies share the same state; every awaiter gets
// a copy of the value, or the same exception. A QCoro::Task cannot serve here: it may be awaited
// by one caller only, since awaiting moves its value out. Await a named copy:
//     const SharedTask<bool> pending = m_pending;
//     const bool value = co_await pending;
template <typename T>
class SharedTask {
    using Value = detail::StoredValue<T>;
    using State = detail::SharedState<Value>;

public:
    SharedTask() = default;

    static SharedTask start(QCoro::Task<T> task)
    {
        SharedTask shared;
        shared.m_state = std::make_shared<State>();
        drive(std::move(task), shared.m_state);
        return shared;
    }

    bool isValid() const { return bool(m_state); }
    bool isDone() const { return m_state && m_state->done; }

    auto operator co_await() const noexcept
    {
        struct Awaiter : detail::SharedAwaiter<Value> {
            auto await_resume() const
            {
                if constexpr (std::is_void_v<T>)
                    (void)detail::SharedAwaiter<Value>::await_resume();
                else
                    return detail::SharedAwaiter<Value>::await_resume();
            }
        };
        return Awaiter{{m_state.get()}};
    }

private:
    static QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<State> state)
    {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                state->value.emplace();
            } else {
                T value = co_await std::move(task);
                state->value.emplace(std::move(value));
            }
        } catch (...) {
            state->error = std::current_exception();
        }
        state->finish();
    }

    std::shared_ptr<State> m_state;
};

namespace detail {
template <typename T>
QCoro::Task<> raceAgainstTimer(QCoro::Task<T> task, std::shared_ptr<SharedState<std::optional<StoredValue<T>>>> state)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            if (!state->done) {
                state->value.emplace(std::monostate{});
                state->finish();
            }
        } else {
            auto value = co_await std::move(task);
            if (!state->done) {
                state->value.emplace(std::move(value));
                state->finish();
            }
        }
    } catch (...) {
        if (!state->done) {
            state->error = std::current_exception();
            state->finish();
        }
    }
}
} // namespace detail

// Waits at most `limit` for a task. Answers its value, or absent when the limit passed first (the
// task itself runs on and its late answer is dropped). An exception the task raises in time
// reaches the caller. For a task without a value the answer is true when it finished in time.
template <typename T>
auto withTimeout(QCoro::Task<T> task, std::chrono::milliseconds limit)
    -> QCoro::Task<std::conditional_t<std::is_void_v<T>, bool, std::optional<T>>>
{
    using Value = detail::StoredValue<T>;
    auto state = std::make_shared<detail::SharedState<std::optional<Value>>>();
    detail::raceAgainstTimer<T>(std::move(task), state);
    if (!state->done) {
        QTimer::singleShot(limit, [state] {
            if (state->done)
                return;
            state->value.emplace(std::nullopt);
            state->finish();
        });
    }
    detail::SharedAwaiter<std::optional<Value>> awaiter{state.get()};
    std::optional<Value> result = co_await awaiter;
    if constexpr (std::is_void_v<T>)
        co_return result.has_value();
    else
        co_return result;
}

} // namespace vando
