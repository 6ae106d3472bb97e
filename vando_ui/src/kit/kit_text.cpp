#include "vando_ui/src/kit/kit_text.h"

#include <QLocale>

namespace vando {

namespace {
std::function<QString()> &kitLocaleTagSource()
{
    static std::function<QString()> source;
    return source;
}
} // namespace

QString KitText::forTag(const QString &tag) const
{
    if (tag == QLatin1String("fr"))
        return fr;
    if (tag == QLatin1String("sw"))
        return sw;
    return en;
}

QString KitText::resolve() const
{
    return forTag(kitLocaleTag());
}

QString kitLocaleTag()
{
    if (const auto &source = kitLocaleTagSource())
        return source();
    switch (QLocale().language()) {
    case QLocale::French:
        return QStringLiteral("fr");
    case QLocale::Swahili:
        return QStringLiteral("sw");
    default:
        return QStringLiteral("en");
    }
}

void setKitLocaleTagSource(std::function<QString()> source)
{
    kitLocaleTagSource() = std::move(source);
}

} // namespace vando
