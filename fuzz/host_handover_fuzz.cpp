// The host's hand-over input: program arguments (the lone payment-return link), the UTF-16 text
// Windows gives, and a link line another start writes to the running instance.
#include "fuzz/fuzz_input.h"
#include "host/src/host_main.h"
#include "host/src/portable_host_platform.h"

#include <QUtf8StringView>

#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando::host;
    vando::fuzz::FuzzInput in(data, size);

    std::vector<QByteArray> pieces;
    const int count = in.byte() % 4;
    for (int i = 0; i < count; ++i)
        pieces.push_back(in.piece());
    std::vector<const char *> argv{"vando_business"};
    for (const QByteArray &piece : pieces)
        argv.push_back(piece.constData());
    argv.push_back(nullptr);
    const std::vector<std::string> arguments =
        CollectCommandLineArguments(int(argv.size() - 1), argv.data());
    VANDO_FUZZ_CHECK(arguments.size() == pieces.size());
    if (IsPaymentReturnHandOver(arguments))
        VANDO_FUZZ_CHECK(arguments.size() == 1 && arguments.front().rfind(kPaymentReturnPrefix, 0) == 0);

    const QByteArray rest = in.rest();
    // The same bytes as UTF-16 units, NUL-terminated.
    std::u16string wide(size_t(rest.size() / 2), u'\0');
    std::memcpy(wide.data(), rest.constData(), wide.size() * 2);
    const std::string utf8 = WideToUtf8(wide.c_str());
    // Whatever Windows hands over, the application is given UTF-8 or nothing.
    VANDO_FUZZ_CHECK(QUtf8StringView(utf8).isValidUtf8());

    const std::optional<QString> link = HandOverLinkFromLine(rest);
    if (link)
        VANDO_FUZZ_CHECK(!link->isEmpty());
    return 0;
}
