// Message formatting: placeholders filled in one pass, plural forms chosen by count, in every
// language of the catalogue.
#include "fuzz/fuzz_input.h"
#include "vando_l10n/src/vando_localizations.h"

#include <QStringList>

#include <memory>

namespace {
// Reaches the catalogue's own formatting steps, which the generated messages call.
struct Formatter : vando::VandoLocalizations {
    using VandoLocalizations::fill;
    using VandoLocalizations::pluralForm;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    fuzz::FuzzInput in(data, size);
    const QString pattern = in.text();
    const QString nameA = in.text();
    const QString valueA = in.text();
    const QString valueB = in.text();
    const QString filled = Formatter::fill(pattern, {{nameA, valueA}, {u"count", valueB}});
    // Arguments are inserted as given: an argument holding braces is never filled again.
    if (!pattern.contains(u'{'))
        VANDO_FUZZ_CHECK(filled == pattern);

    // A stored language choice, and a message looked up by a key name from outside.
    const VandoLocale chosen = parseLocaleTag(valueA);
    if (!VandoLocalizations::isSupported(chosen))
        return 0;
    const std::unique_ptr<VandoLocalizations> catalogue = VandoLocalizations::lookup(chosen);
    (void)catalogue->text(QStringView(nameA));
    (void)catalogue->navLabel(pattern);
    if (const std::optional<VandoLocalizations::Key> key = VandoLocalizations::keyFromName(nameA)) {
        const int count = static_cast<int>(static_cast<uint>(valueB.size()) * 7919u) - 3;
        const auto plural = &Formatter::pluralForm;
        (void)((*catalogue).*plural)(*key, count);
    }
    return 0;
}
