#pragma once

#include "vando_core/src/json/json.h"

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace vando {

// Prints a date-time with the common date-pattern letters: d/dd day, M/MM month number, MMM/MMMM
// English month name, y/yyyy year (yy its last two digits), E..EEE/EEEE English weekday, h/hh
// 12-hour, H/HH 24-hour, m/mm, s/ss, a AM/PM. A quoted run is literal text and '' is one quote.
// The value is printed in its own zone; callers convert it first. QDateTime::toString is not used
// because its letters differ (its "a" is lower-case, it has no E, and it follows QLocale).
// An invalid date-time prints as the empty text.
QString formatDatePattern(const QDateTime &value, QStringView pattern);

// Whatever a server record holds for a date: nothing, a date-time, an ISO 8601 text (a plain date
// is read as midnight of the machine's own time), or a Qt / JSON value carrying one of these.
class DateValue {
public:
    DateValue() = default;
    DateValue(std::nullopt_t) {}
    DateValue(const QDateTime &value);
    DateValue(const QString &text);
    DateValue(const char *text);
    DateValue(const QVariant &value);
    DateValue(const Json &value);

    // Absent for nothing, an empty text and a text that is not ISO 8601.
    const std::optional<QDateTime> &dateTime() const { return m_value; }

    static std::optional<QDateTime> parseIso(const QString &text);

private:
    std::optional<QDateTime> m_value;
};

// Tenant-formatted, in the active zone of AppDateFormat; an empty text for no readable value.
QString formatDate(const DateValue &value);
QString formatDateTime(const DateValue &value);
QString formatTime(const DateValue &value);
// The caller's own pattern, in the value's own zone (no conversion to the active zone).
QString formatWithPattern(const DateValue &value, QStringView pattern);

} // namespace vando
