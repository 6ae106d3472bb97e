#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Shared by the fuzz targets: the application object some Qt classes want, and a reader that
// cuts one input into the pieces a target needs.
namespace vando::fuzz {

inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "vando_fuzz";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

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
