#include "locale_controller.h"

#include "vando_l10n/src/l10n_log.h"
#include "vando_l10n/src/vando_l10n_wrap.h"
#include "vando_core/src/storage/prefs_store.h"

#include <QApplication>
#include <QLocale>
#include <QWidget>

#include <exception>

namespace vando {

Q_LOGGING_CATEGORY(lcVandoL10n, "vando.l10n")

namespace {

// Kept out of the coroutines: the logging macro's locals would otherwise live in their frames.
void logL10nFailure(const char *what, std::exception_ptr error)
{
    QString reason;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        reason = QStringLiteral("unknown error");
    }
    qCDebug(lcVandoL10n).noquote() << QStringLiteral("[vando_l10n] %1 failed: %2").arg(QLatin1String(what), reason);
}

// Runs detached: the caller has already moved on, so a failure can only be logged.
QCoro::Task<> reportLocaleToServer(LocaleController::OnChanged onChanged, QString tag)
{
    try {
        co_await onChanged(tag);
    } catch (...) {
        logL10nFailure("server sync", std::current_exception());
    }
}

} // namespace

LocaleController::LocaleController(OnChanged onChanged, QObject *parent)
    : QObject(parent)
    , m_onChanged(std::move(onChanged))
{
}

void LocaleController::setPlatformTagReader(std::function<std::optional<QString>()> reader)
{
    m_platformTagReader = std::move(reader);
}

std::optional<QString> LocaleController::match(QStringView text)
{
    QString normalised = text.trimmed().toString().toLower();
    normalised.replace(u'_', u'-');
    if (normalised.isEmpty())
        return std::nullopt;
    const QStringList tags = supported();
    for (const QString &tag : tags) {
        if (tag.toLower() == normalised)
            return tag;
    }
    const QString language = normalised.section(u'-', 0, 0);
    for (const QString &tag : tags) {
        const QString lower = tag.toLower();
        if (lower == language || lower.section(u'-', 0, 0) == language)
            return tag;
    }
    return std::nullopt;
}

QString LocaleController::pick(const QList<std::optional<QString>> &candidates)
{
    for (const auto &candidate : candidates) {
        if (!candidate || candidate->trimmed().isEmpty())
            continue;
        if (const auto tag = match(*candidate))
            return *tag;
    }
    const QStringList tags = supported();
    return tags.contains(QStringLiteral("en")) ? QStringLiteral("en") : tags.first();
}

std::optional<QString> LocaleController::platformTag() const
{
    try {
        if (m_platformTagReader)
            return m_platformTagReader();
        const QString name = QLocale::system().name();
        if (name.isEmpty())
            return std::nullopt;
        return localeTag(parseLocaleTag(name));
    } catch (...) {
        return std::nullopt;
    }
}

void LocaleController::apply(const VandoLocale &locale)
{
    if (locale == m_locale)
        return;
    m_locale = locale;
    VandoL10n::applyDirectionality(m_locale);
    Q_EMIT localeChanged(tag());
    // Views that keep their texts in changeEvent() hear of it the way Qt announces a new
    // translation; QWidget passes the event on to every child.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            QEvent event(QEvent::LanguageChange);
            QCoreApplication::sendEvent(window, &event);
        }
    }
}

QCoro::Task<> LocaleController::hydrate()
{
    try {
        const QString key = QString::fromLatin1(kPreferenceKey);
        std::optional<QString> stored = co_await PrefsStore::instance().getString(key);
        if (stored)
            stored = stored->trimmed();
        apply(parseLocaleTag(pick({stored, platformTag()})));
    } catch (...) {
        logL10nFailure("hydrate", std::current_exception());
    }
}

QCoro::Task<> LocaleController::setLocale(QString tag)
{
    const auto matched = match(tag);
    if (!matched)
        co_return;
    const VandoLocale next = parseLocaleTag(*matched);
    if (next == m_locale)
        co_return;
    // Set before the first wait: when calls overlap, the last one's language stays on screen.
    apply(next);
    bool stored = true;
    try {
        const QString key = QString::fromLatin1(kPreferenceKey);
        co_await PrefsStore::instance().setString(key, *matched);
    } catch (...) {
        stored = false;
        logL10nFailure("persist", std::current_exception());
    }
    if (!stored)
        Q_EMIT saveFailed(*matched);
    if (m_onChanged)
        reportLocaleToServer(m_onChanged, *matched);
}

} // namespace vando
