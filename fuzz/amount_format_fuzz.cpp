// The amount formatter: grouping typed or pasted text, and amounts of unknown type from records.
#include "fuzz/fuzz_input.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/thousands_separator_input_formatter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    fuzz::FuzzInput in(data, size);
    const QString text = QString::fromUtf8(in.rest());

    // Grouping only adds commas, and adds them after every third digit from the end of a run.
    const QString grouped = groupThousands(text);
    const qsizetype added = grouped.size() - text.size();
    VANDO_FUZZ_CHECK(added >= 0);
    qsizetype expected = 0;
    qsizetype run = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
            ++run;
            continue;
        }
        expected += run > 0 ? (run - 1) / 3 : 0;
        run = 0;
    }
    VANDO_FUZZ_CHECK(added == expected);

    const auto edited = ThousandsSeparatorInputFormatter::formatEditUpdate(
        {}, {text, int(text.size()), int(text.size())});
    VANDO_FUZZ_CHECK(edited.selectionBase == edited.text.size());
    (void)formatMoneyValue(text);
    (void)isMoneyKey(text);
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (ok)
        (void)formatThousands(number);
    return 0;
}
