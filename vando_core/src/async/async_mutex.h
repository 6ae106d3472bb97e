#pragma once

#include <coroutine>
#include <deque>

namespace vando {

// Serialises asynchronous sections on the UI thread in the order they asked:
//     auto guard = co_await m_mutex.lock();
// The guard releases on every path; the next waiter is resumed then.
class AsyncMutex {
public:
    class Guard {
    public:
        explicit Guard(AsyncMutex *mutex) : m_mutex(mutex) {}
        Guard(Guard &&other) noexcept : m_mutex(other.m_mutex) { other.m_mutex = nullptr; }
        Guard(const Guard &) = delete;
        Guard &operator=(const Guard &) = delete;
        Guard &operator=(Guard &&) = delete;
        ~Guard()
        {
            if (m_mutex)
                m_mutex->unlock();
        }

    private:
        AsyncMutex *m_mutex;
    };

    struct LockAwaiter {
        AsyncMutex &mutex;
        bool await_ready() noexcept
        {
            if (mutex.m_locked)
                return false;
            mutex.m_locked = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiter) { mutex.m_waiters.push_back(waiter); }
        Guard await_resume() noexcept { return Guard(&mutex); }
    };

    LockAwaiter lock() { return LockAwaiter{*this}; }
    bool isLocked() const { return m_locked; }

private:
    void unlock()
    {
        if (m_waiters.empty()) {
            m_locked = false;
            return;
        }
        // The lock passes straight to the next waiter.
        std::coroutine_handle<> next = m_waiters.front();
        m_waiters.pop_front();
        next.resume();
    }

    bool m_locked = false;
    std::deque<std::coroutine_handle<>> m_waiters;
};

} // namespace vando
