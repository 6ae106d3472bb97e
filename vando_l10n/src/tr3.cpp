#include "tr3.h"

#include "vando_l10n/src/vando_localizations.h"

namespace vando {

QString tr3(const VandoLocalizations &catalogue, const QString &en, const QString &fr, const QString &sw)
{
    switch (catalogue.language()) {
    case VandoLocalizations::Language::Swahili:
        return sw.isEmpty() ? en : sw;
    case VandoLocalizations::Language::French:
        return fr.isEmpty() ? en : fr;
    case VandoLocalizations::Language::English:
        break;
    }
    return en;
}

QString tr3(const QString &en, const QString &fr, const QString &sw)
{
    return tr3(VandoLocalizations::current(), en, fr, sw);
}

QString Tr3::text() const
{
    return tr3(VandoLocalizations::current(), en, fr, sw);
}

QString Tr3::text(const VandoLocalizations &catalogue) const
{
    return tr3(catalogue, en, fr, sw);
}

} // namespace vando
