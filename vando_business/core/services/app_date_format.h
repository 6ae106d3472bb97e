#pragma once

#include "vando_core/src/json/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimeZone>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

// How dates and times look in the application: the tenant's date layout, clock, separator,
// seconds and zone, and the user's choice between the tenant's zone and the machine's. Views that
// show dates listen to changed() and redraw.
class AppDateFormat : public QObject {
    Q_OBJECT
public:
    static AppDateFormat &instance();

    static inline const QString kUseTenantTimezoneKey = QStringLiteral("app.dtfmt.use_tenant_tz");
    static inline const QString kDefaultDateFormat = QStringLiteral("DD/MM/YYYY");

    // Any of the tenant's five settings; an absent one is left as it is.
    struct TenantSettings {
        std::optional<QString> dateFormat;
        std::optional<QString> datetimeStyle;
        std::optional<bool> showSeconds;
        std::optional<QString> timezone;
        std::optional<QString> timeFormat;
    };

    // The machine's zone, the user's zone choice and the tenant's settings; always notifies.
    QCoro::Task<> hydrate();
    // Notifies only when something was taken.
    void apply(const TenantSettings &settings);
    QCoro::Task<> setUseTenantTimezone(bool useTenant);

    QString dateFormat() const { return m_dateFormat; }
    QString timeFormat() const { return m_timeFormat; }
    QString datetimeStyle() const { return m_datetimeStyle; }
    bool showSeconds() const { return m_showSeconds; }
    QString tenantTimezone() const { return m_tenantTimezone; }
    QString deviceTimezone() const { return m_deviceTimezone; }
    bool useTenantTimezone() const { return m_useTenantTimezone; }

    QString datePattern() const;
    QString timePattern() const;
    QString dateTimeSeparator() const;
    QString dateTimePattern() const;

    QString activeTimezoneName() const;
    // An unknown zone name gives UTC.
    QTimeZone activeLocation() const;

    // The instant in the active zone, by the tenant's patterns.
    QString formatDate(const QDateTime &value) const;
    QString formatDateTime(const QDateTime &value) const;
    QString formatTime(const QDateTime &value) const;

    // Display key → pattern, in the order the settings list them.
    static const QList<QPair<QString, QString>> &dateTable();
    // Style → text between date and time.
    static const QList<QPair<QString, QString>> &separatorTable();

    // "show_seconds" of the tenant profile: a flag as it is; "true"/"1"/"yes" and
    // "false"/"0"/"no" in any case and with blanks; anything else absent.
    static std::optional<bool> readShowSeconds(const Json *value);

    // The zone of the machine: local times without an offset are read in it, and it is the
    // device zone. Tests pin it to a named zone; an empty id goes back to the system's.
    static QTimeZone machineZone();
    static void setMachineZoneForTests(const QByteArray &ianaId);

    void resetForTests();

Q_SIGNALS:
    void changed();

private:
    AppDateFormat() = default;

    QString m_dateFormat = kDefaultDateFormat;
    QString m_timeFormat = QStringLiteral("24h");
    QString m_datetimeStyle = QStringLiteral("comma");
    bool m_showSeconds = false;
    QString m_tenantTimezone;
    QString m_deviceTimezone;
    bool m_useTenantTimezone = true;
};

} // namespace vando
