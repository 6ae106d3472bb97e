#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#ifdef VANDO_FUZZ_GUI
#include <QGuiApplication>
#endif

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Shared by the fuzz targets: the application object some Qt classes want, and a reader that
// cuts one input into the pieces a target needs.
namespace vando::fuzz {

// A target that renders text (fonts, documents) defines VANDO_FUZZ_GUI before including this.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "vando_fuzz";
    static char *argv[] = {name, nullptr};
#ifdef VANDO_FUZZ_GUI
    if (!QCoreApplication::instance())
        new QGuiApplication(argc, argv);
#else
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
#endif
}

// The most heap that a piece of work held at once beyond what was held when it began, counted by
// the allocator's hooks, so that a target can hold a parser to a hard memory limit whatever the
// timing (libFuzzer's own RSS check samples once a second and misses a short peak).
class HeapPeak {
public:
    HeapPeak()
    {
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
        (void)installed;
        current() = 0;
        peak() = 0;
        active() = true;
    }
    ~HeapPeak() { active() = false; }
    HeapPeak(const HeapPeak &) = delete;
    HeapPeak &operator=(const HeapPeak &) = delete;

    long long bytes() const { return peak().load(); }

private:
    static std::atomic<long long> &current()
    {
        static std::atomic<long long> value{0};
        return value;
    }
    static std::atomic<long long> &peak()
    {
        static std::atomic<long long> value{0};
        return value;
    }
    static std::atomic<bool> &active()
    {
        static std::atomic<bool> value{false};
        return value;
    }
    static void onMalloc(const volatile void *, size_t size)
    {
        if (!active().load(std::memory_order_relaxed))
            return;
        const long long now = current().fetch_add((long long)size, std::memory_order_relaxed) + (long long)size;
        long long seen = peak().load(std::memory_order_relaxed);
        while (now > seen && !peak().compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
        }
    }
    static void onFree(const volatile void *pointer)
    {
        if (!active().load(std::memory_order_relaxed))
            return;
        current().fetch_sub((long long)__sanitizer_get_allocated_size(const_cast<const void *>(pointer)),
                            std::memory_order_relaxed);
    }
};

// A failed property is a finding: stop here so that libFuzzer keeps the input.
#define VANDO_FUZZ_CHECK(condition)                                                                \
    do {                                                                                           \
        if (!(condition))                                                                          \
            std::abort();                                                                          \
    } while (0)

class FuzzInput {
public:
    FuzzInput(const uint8_t *data, size_t size)
        : bytes_(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size))
    {
    }

    bool empty() const { return pos_ >= bytes_.size(); }
    quint8 byte()
    {
        return empty() ? 0 : static_cast<quint8>(bytes_[pos_++]);
    }
    // The bytes up to the next NUL (or the end).
    QByteArray piece()
    {
        const qsizetype end = bytes_.indexOf('\0', pos_);
        const qsizetype stop = end < 0 ? bytes_.size() : end;
        const QByteArray out = bytes_.mid(pos_, stop - pos_);
        pos_ = stop + 1;
        return out;
    }
    QString text() { return QString::fromUtf8(piece()); }
    QByteArray rest()
    {
        const QByteArray out = bytes_.mid(pos_);
        pos_ = bytes_.size();
        return out;
    }

private:
    QByteArray bytes_;
    qsizetype pos_ = 0;
};

} // namespace vando::fuzz

// Every target gets the application object before its first input.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    vando::fuzz::ensureApplication();
    return 0;
}
