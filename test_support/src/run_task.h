#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QCoro/QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vando::test {

struct TaskTimedOut : std::runtime_error {
    TaskTimedOut() : std::runtime_error("task did not finish in time") {}
};

namespace detail {
template <typename T>
struct TaskState {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop *loop = nullptr;
};
template <>
struct TaskState<void> {
    std::exception_ptr error;
    bool done = false;
    QEventLoop *loop = nullptr;
};

template <typename T>
QCoro::Task<> drive(QCoro::Task<T> task, std::shared_ptr<TaskState<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else {
            T value = co_await std::move(task);
            state->value.emplace(std::move(value));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}
} // namespace detail

// Runs a coroutine to its end on a local event loop and answers its value (or rethrows what it
// threw). A task that does not finish within the limit throws TaskTimedOut, so a hang fails the
// test instead of stalling the whole executable.
template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 20000)
{
    auto state = std::make_shared<detail::TaskState<T>>();
    QEventLoop loop;
    state->loop = &loop;
    detail::drive<T>(std::move(task), state);
    if (!state->done) {
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(timeoutMs);
        loop.exec();
    }
    state->loop = nullptr;
    if (!state->done)
        throw TaskTimedOut();
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

// Processes events until the condition holds or the limit passes; answers the condition. The
// default limit is generous because the whole suite runs in parallel on machines of any load: a
// condition that holds returns at once, so only a failing wait pays for it.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Lets the work already queued run to its end: posted events and due timers, and what they queue
// in turn, until nothing is ready; then goes on for `ms` more when asked. Each pass may take up to
// a second, because on a loaded machine a chain of queued steps is easily preempted midway (a
// pass bounded by a few milliseconds stops halfway through it). It does not wait for what takes
// its own time (a network answer, a timer not yet due, another process): a test waits for that
// with waitUntil on the condition it checks. A short pumpEvents(ms) serves only checks that
// something did not happen.
inline void pumpEvents(int ms = 0)
{
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1000);
    } while (clock.elapsed() < ms);
}

} // namespace vando::test
