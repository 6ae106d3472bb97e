#include "vando_business/core/services/app_date_format.h"

#include "vando_business/core/utils/date_format.h"
#include "vando_core/src/storage/kv_store.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"

#include <QRegularExpression>
#include <QSet>

namespace vando {

namespace app_date_format_detail {

QByteArray &machineZoneOverride()
{
    static QByteArray id;
    return id;
}

const QString *lookup(const QList<QPair<QString, QString>> &table, const QString &key)
{
    for (const auto &row : table)
        if (row.first == key)
            return &row.second;
    return nullptr;
}

std::optional<QString> textOf(const Json &profile, std::string_view key)
{
    const Json *value = json::find(profile, key);
    return value ? json::textForm(*value) : std::nullopt;
}

AppDateFormat::TenantSettings settingsOf(const Json &profile)
{
    return {
        .dateFormat = textOf(profile, "date_format"),
        .datetimeStyle = textOf(profile, "datetime_style"),
        .showSeconds = AppDateFormat::readShowSeconds(json::find(profile, "show_seconds")),
        .timezone = textOf(profile, "timezone"),
        .timeFormat = textOf(profile, "time_format"),
    };
}

// The zone database's own names. A name from outside is looked up here before it is handed to
// QTimeZone, which reads it as a path below the zone folder: "../../dev/stdin" would block on a
// read, and any file that looks like zone rules would be taken.
bool isKnownZoneId(const QByteArray &id)
{
    static const QSet<QByteArray> known = [] {
        const QList<QByteArray> ids = QTimeZone::availableTimeZoneIds();
        return QSet<QByteArray>(ids.cbegin(), ids.cend());
    }();
    return known.contains(id);
}

} // namespace app_date_format_detail

AppDateFormat &AppDateFormat::instance()
{
    static AppDateFormat *format = new AppDateFormat;
    return *format;
}

const QList<QPair<QString, QString>> &AppDateFormat::dateTable()
{
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("DD/MM/YYYY"), QStringLiteral("dd/MM/yyyy")},
        {QStringLiteral("MM/DD/YYYY"), QStringLiteral("MM/dd/yyyy")},
        {QStringLiteral("YYYY-MM-DD"), QStringLiteral("yyyy-MM-dd")},
        {QStringLiteral("DD-MM-YYYY"), QStringLiteral("dd-MM-yyyy")},
        {QStringLiteral("DD.MM.YYYY"), QStringLiteral("dd.MM.yyyy")},
        {QStringLiteral("DD MMM YYYY"), QStringLiteral("dd MMM yyyy")},
        {QStringLiteral("D MMM YYYY"), QStringLiteral("d MMM yyyy")},
        {QStringLiteral("MMM DD, YYYY"), QStringLiteral("MMM dd, yyyy")},
        {QStringLiteral("DD-MMM-YYYY"), QStringLiteral("dd-MMM-yyyy")},
        {QStringLiteral("D MMM 'YY"), QStringLiteral("d MMM ''yy")},
        {QStringLiteral("EEE, D MMM YYYY"), QStringLiteral("EEE, d MMM yyyy")},
        {QStringLiteral("EEE D MMM YYYY"), QStringLiteral("EEE d MMM yyyy")},
        {QStringLiteral("D MMMM YYYY"), QStringLiteral("d MMMM yyyy")},
        {QStringLiteral("MMMM D, YYYY"), QStringLiteral("MMMM d, yyyy")},
        {QStringLiteral("D MMMM, YYYY"), QStringLiteral("d MMMM, yyyy")},
        {QStringLiteral("dddd, D MMMM YYYY"), QStringLiteral("EEEE, d MMMM yyyy")},
        {QStringLiteral("dddd, MMMM D, YYYY"), QStringLiteral("EEEE, MMMM d, yyyy")},
    };
    return table;
}

const QList<QPair<QString, QString>> &AppDateFormat::separatorTable()
{
    static const QList<QPair<QString, QString>> table = {
        {QStringLiteral("comma"), QStringLiteral(", ")},
        {QStringLiteral("dot"), QString::fromUtf8(" \u00B7 ")},
        {QStringLiteral("at"), QStringLiteral(" at ")},
        {QStringLiteral("space"), QStringLiteral(" ")},
    };
    return table;
}

std::optional<bool> AppDateFormat::readShowSeconds(const Json *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_boolean())
        return value->get<bool>();
    const QString text = json::textForm(*value).value_or(QString()).trimmed().toLower();
    if (text == u"true" || text == u"1" || text == u"yes")
        return true;
    if (text == u"false" || text == u"0" || text == u"no")
        return false;
    return std::nullopt;
}

QTimeZone AppDateFormat::machineZone()
{
    const QByteArray &pinned = app_date_format_detail::machineZoneOverride();
    if (!pinned.isEmpty()) {
        QTimeZone zone(pinned);
        return zone.isValid() ? zone : QTimeZone::utc();
    }
    return QTimeZone::systemTimeZone();
}

void AppDateFormat::setMachineZoneForTests(const QByteArray &ianaId)
{
    app_date_format_detail::machineZoneOverride() = ianaId;
}

QCoro::Task<> AppDateFormat::hydrate()
{
    if (m_deviceTimezone.isEmpty()) {
        const QTimeZone zone = machineZone();
        const QString id = zone.isValid() ? QString::fromUtf8(zone.id()) : QString();
        m_deviceTimezone = id.isEmpty() ? QStringLiteral("UTC") : id;
    }

    try {
        const std::optional<QString> stored = co_await KvStore::instance().read(kUseTenantTimezoneKey);
        if (stored)
            m_useTenantTimezone = *stored == u"true" || *stored == u"1";
    } catch (...) {
    }

    try {
        const Json profile = co_await TenantProfileCache::get();
        apply(app_date_format_detail::settingsOf(profile));
    } catch (...) {
    }

    Q_EMIT changed();
}

void AppDateFormat::apply(const TenantSettings &settings)
{
    using app_date_format_detail::lookup;
    bool taken = false;

    if (settings.dateFormat && !settings.dateFormat->isEmpty()) {
        const QString key = lookup(dateTable(), *settings.dateFormat) ? *settings.dateFormat : kDefaultDateFormat;
        if (key != m_dateFormat) {
            m_dateFormat = key;
            taken = true;
        }
    }
    if (settings.timeFormat && !settings.timeFormat->isEmpty()) {
        const QString clock = *settings.timeFormat == u"12h" ? QStringLiteral("12h") : QStringLiteral("24h");
        if (clock != m_timeFormat) {
            m_timeFormat = clock;
            taken = true;
        }
    }
    if (settings.datetimeStyle && !settings.datetimeStyle->isEmpty()) {
        const QString style = lookup(separatorTable(), *settings.datetimeStyle) ? *settings.datetimeStyle
                                                                               : QStringLiteral("comma");
        if (style != m_datetimeStyle) {
            m_datetimeStyle = style;
            taken = true;
        }
    }
    if (settings.showSeconds && *settings.showSeconds != m_showSeconds) {
        m_showSeconds = *settings.showSeconds;
        taken = true;
    }
    if (settings.timezone) {
        const QString zone = settings.timezone->trimmed();
        if (!zone.isEmpty() && zone != m_tenantTimezone) {
            m_tenantTimezone = zone;
            taken = true;
        }
    }

    if (taken)
        Q_EMIT changed();
}

QCoro::Task<> AppDateFormat::setUseTenantTimezone(bool useTenant)
{
    if (useTenant == m_useTenantTimezone)
        co_return;
    m_useTenantTimezone = useTenant;
    try {
        co_await KvStore::instance().write(kUseTenantTimezoneKey,
                                           useTenant ? QStringLiteral("true") : QStringLiteral("false"));
    } catch (...) {
    }
    Q_EMIT changed();
}

QString AppDateFormat::datePattern() const
{
    const QString *pattern = app_date_format_detail::lookup(dateTable(), m_dateFormat);
    return pattern ? *pattern : QStringLiteral("dd/MM/yyyy");
}

QString AppDateFormat::timePattern() const
{
    if (m_timeFormat == u"12h")
        return m_showSeconds ? QStringLiteral("h:mm:ss a") : QStringLiteral("h:mm a");
    return m_showSeconds ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm");
}

QString AppDateFormat::dateTimeSeparator() const
{
    const QString *separator = app_date_format_detail::lookup(separatorTable(), m_datetimeStyle);
    return separator ? *separator : QStringLiteral(", ");
}

QString AppDateFormat::dateTimePattern() const
{
    // Words of the separator ("at") must print as text, not as pattern letters.
    static const QRegularExpression letters(QStringLiteral("([A-Za-z]+)"));
    QString separator = dateTimeSeparator();
    separator.replace(letters, QStringLiteral("'\\1'"));
    return datePattern() + separator + timePattern();
}

QString AppDateFormat::activeTimezoneName() const
{
    if (m_useTenantTimezone && !m_tenantTimezone.isEmpty())
        return m_tenantTimezone;
    if (!m_deviceTimezone.isEmpty())
        return m_deviceTimezone;
    return QStringLiteral("UTC");
}

QTimeZone AppDateFormat::activeLocation() const
{
    const QByteArray id = activeTimezoneName().toUtf8();
    if (!app_date_format_detail::isKnownZoneId(id))
        return QTimeZone::utc();
    const QTimeZone zone(id);
    return zone.isValid() ? zone : QTimeZone::utc();
}

QString AppDateFormat::formatDate(const QDateTime &value) const
{
    return formatDatePattern(value.toTimeZone(activeLocation()), datePattern());
}

QString AppDateFormat::formatDateTime(const QDateTime &value) const
{
    return formatDatePattern(value.toTimeZone(activeLocation()), dateTimePattern());
}

QString AppDateFormat::formatTime(const QDateTime &value) const
{
    return formatDatePattern(value.toTimeZone(activeLocation()), timePattern());
}

void AppDateFormat::resetForTests()
{
    m_dateFormat = kDefaultDateFormat;
    m_timeFormat = QStringLiteral("24h");
    m_datetimeStyle = QStringLiteral("comma");
    m_showSeconds = false;
    m_tenantTimezone.clear();
    m_deviceTimezone.clear();
    m_useTenantTimezone = true;
}

} // namespace vando
