#include "vando_locales.h"

namespace vando {

QStringList supportedLocaleTags()
{
    return {QStringLiteral("en"), QStringLiteral("sw"), QStringLiteral("fr")};
}

QList<VandoLocale> kSupportedLocales()
{
    QList<VandoLocale> locales;
    for (const QString &tag : supportedLocaleTags())
        locales.append(parseLocaleTag(tag));
    return locales;
}

QString localeTag(const VandoLocale &locale)
{
    if (locale.countryCode.isEmpty())
        return locale.languageCode;
    return locale.languageCode + u'-' + locale.countryCode;
}

VandoLocale parseLocaleTag(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        return {QStringLiteral("en"), {}};
    QString normalised = trimmed;
    normalised.replace(u'_', u'-');
    const QStringList parts = normalised.split(u'-');
    if (parts.size() == 1)
        return {parts.first().toLower(), {}};
    // A script or variant after the country ("zh-hant-tw") is dropped, not reinterpreted.
    return {parts.at(0).toLower(), parts.at(1).toUpper()};
}

bool isRtl(const VandoLocale &locale)
{
    static const QStringList rtl = {QStringLiteral("ar"), QStringLiteral("he"), QStringLiteral("ur"),
                                    QStringLiteral("fa")};
    return rtl.contains(locale.languageCode.toLower());
}

QString languageLabel(const QString &tag)
{
    if (tag == u"en")
        return QStringLiteral("English");
    if (tag == u"sw")
        return QStringLiteral("Kiswahili");
    if (tag == u"fr")
        return QStringLiteral("Français");
    if (tag == u"ar")
        return QStringLiteral("العربية");
    return tag;
}

} // namespace vando
