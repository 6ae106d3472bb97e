#pragma once

#include "vando_l10n/src/vando_locales.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

namespace vando {

// The message catalogue of one language. Every message of the application's table is a
// read-only member function named by its key (generated from vando_l10n/messages/messages.tsv);
// messages with arguments take them as parameters. The concrete classes are
// VandoLocalizationsEn, VandoLocalizationsFr and VandoLocalizationsSw; objects are immutable.
class VandoLocalizations {
public:
    enum class Language { English, French, Swahili };

#include "vando_l10n/src/generated/vando_localizations_messages.inc"

public:
    virtual ~VandoLocalizations() = default;
    VandoLocalizations(const VandoLocalizations &) = delete;
    VandoLocalizations &operator=(const VandoLocalizations &) = delete;

    // "en", "fr" or "sw"; the plural messages read it to choose their plural rule.
    const QString &localeName() const { return m_localeName; }
    virtual Language language() const = 0;

    // The message as the table stores it: placeholders unfilled, and both forms of a plural
    // message joined by '|'. Views call the named member instead.
    QString text(Key key) const;
    std::optional<QString> text(QStringView keyName) const;

    // A navigation entry's label in this language: the message whose English text is the label,
    // or the label itself when no message has it.
    QString navLabel(const QString &englishLabel) const;

    static QStringView keyName(Key key);
    static std::optional<Key> keyFromName(QStringView keyName);
    static bool isPlural(Key key);

    // The catalogue of the active language: the registered LocaleController's, English when
    // none is registered. Shared immutable objects, valid for the whole run.
    static const VandoLocalizations &current();

    // The catalogue's languages in the order English, French, Swahili.
    static QList<VandoLocale> supportedLocales();
    // True when the language code is exactly "en", "fr" or "sw"; the country is ignored.
    static bool isSupported(const VandoLocale &locale);
    // A new catalogue object for the locale's language; throws std::invalid_argument for a
    // language that isSupported() refuses.
    static std::unique_ptr<VandoLocalizations> lookup(const VandoLocale &locale);

protected:
    explicit VandoLocalizations(QString localeName);
    virtual QStringView rawText(int index) const = 0;

    // Replaces each {name} in one pass, so an argument that itself contains braces stays as given.
    static QString fill(const QString &pattern, std::initializer_list<std::pair<QStringView, QString>> args);
    QString pluralForm(Key key, int count) const;

private:
    QString m_localeName;
};

// The active catalogue, for views: l10n().commonSave().
inline const VandoLocalizations &l10n()
{
    return VandoLocalizations::current();
}

inline std::unique_ptr<VandoLocalizations> lookupVandoLocalizations(const VandoLocale &locale)
{
    return VandoLocalizations::lookup(locale);
}

} // namespace vando
