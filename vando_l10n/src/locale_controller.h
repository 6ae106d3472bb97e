#pragma once

#include "vando_l10n/src/vando_locales.h"

#include <QObject>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace vando {

// The application's language, app-wide: created once at start-up, registered in AppServices and
// read by everything that shows or sends the language. A change reaches every open view twice
// over: through localeChanged(), and as a QEvent::LanguageChange delivered to every top-level
// widget and its children, so a view re-renders its texts in changeEvent() without losing state.
class LocaleController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString tag READ tag NOTIFY localeChanged)

public:
    // Reports the user's new language to the server; it is not waited for.
    using OnChanged = std::function<QCoro::Task<>(const QString &tag)>;

    static constexpr const char *kPreferenceKey = "vando.l10n.locale";

    explicit LocaleController(OnChanged onChanged = {}, QObject *parent = nullptr);

    const VandoLocale &locale() const { return m_locale; }
    QString tag() const { return localeTag(m_locale); }
    // "en", "sw", "fr".
    static QStringList supported() { return supportedLocaleTags(); }

    // Picks the start-up language: the stored choice, else the platform's, else English.
    // Never fails.
    QCoro::Task<> hydrate();

    // Switches to the supported language the tag names ("FR", "fr_CA" → "fr"); a tag naming no
    // supported language, or the language already shown, changes nothing. Completes once the
    // choice is stored, without waiting for the server report. Never fails: a choice that could
    // not be stored stays in force for the run and is reported through saveFailed().
    QCoro::Task<> setLocale(QString tag);

    // The platform's locale tag, for tests that need a given platform language.
    void setPlatformTagReader(std::function<std::optional<QString>()> reader);

Q_SIGNALS:
    void localeChanged(const QString &tag);
    // The chosen language could not be written to the preferences; whoever shows messages tells
    // the user.
    void saveFailed(const QString &tag);

private:
    static std::optional<QString> match(QStringView text);
    static QString pick(const QList<std::optional<QString>> &candidates);
    std::optional<QString> platformTag() const;
    void apply(const VandoLocale &locale);

    VandoLocale m_locale{QStringLiteral("en"), {}};
    OnChanged m_onChanged;
    std::function<std::optional<QString>()> m_platformTagReader;
};

} // namespace vando
