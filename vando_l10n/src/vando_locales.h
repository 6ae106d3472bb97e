#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace vando {

// A language with an optional country, as the application keeps it ("sw" or "sw-KE"). Kept apart
// from QLocale because QLocale would turn an unknown code into the C locale, and tags that name no
// supported language must survive parsing so that they can be recognised and ignored.
struct VandoLocale {
    QString languageCode;
    QString countryCode;

    bool operator==(const VandoLocale &) const = default;
};

// The supported tags in the order the language choices list them.
QStringList supportedLocaleTags();

// The supported locales, parsed from supportedLocaleTags() in the same order; a new list each call.
QList<VandoLocale> kSupportedLocales();

// The language code, then "-" and the country code when there is one.
QString localeTag(const VandoLocale &locale);

// Trims, accepts "_" or "-" between language and country; blank text gives English.
VandoLocale parseLocaleTag(QStringView text);

bool isRtl(const VandoLocale &locale);

// The name a language choice is shown under; a tag without a label is shown as the tag.
QString languageLabel(const QString &tag);

} // namespace vando
