#pragma once

#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QTime>
#include <QTimeZone>
#include <QCoro/QCoroTask>

#include <optional>

class QCalendarWidget;
class QLabel;
class QTimeEdit;

namespace vando {

// A span of calendar days, first and last included.
struct TenantDateRange {
    QDate start;
    QDate end;
    bool operator==(const TenantDateRange &) const = default;
};

// Asks for a date and then a time in the tenant's zone (AppDateFormat::activeLocation) and
// answers the instant in UTC; nothing when either dialog is cancelled or the view has gone.
QCoro::Task<std::optional<QDateTime>> showTenantDateTimePicker(
    QWidget *context, QDate firstDate, QDate lastDate, std::optional<QDateTime> initial = std::nullopt,
    QString datePickerHelpText = {}, QString timePickerHelpText = {});

// Asks for a span of days, proposing the last seven days of the tenant's calendar.
QCoro::Task<std::optional<TenantDateRange>> showTenantDateRangePicker(
    QWidget *context, std::optional<TenantDateRange> initial = std::nullopt);

// The arithmetic of the two pickers, apart from their dialogs.
namespace tenant_dates {

struct DateTimeProposal {
    QDate date; // clamped into the selectable span
    QTime time; // hour and minute of the starting moment in the zone
};
// The starting moment is initial, else now plus one hour, both seen in the zone.
DateTimeProposal propose(const QDateTime &now, const QTimeZone &zone, QDate firstDate,
                         QDate lastDate, const std::optional<QDateTime> &initial);
// A wall-clock time of the zone as a UTC instant (seconds 0).
QDateTime toUtc(QDate date, QTime time, const QTimeZone &zone);

struct RangeProposal {
    QDate first; // 1 January five years before today's year
    QDate last;  // 31 December of next year
    TenantDateRange range;
};
RangeProposal proposeRange(QDate today, const std::optional<TenantDateRange> &initial);

} // namespace tenant_dates

// The standard dialogs the pickers show. Tests find them by objectName and answer them.
class DatePickerDialog : public QDialog {
    Q_OBJECT
public:
    DatePickerDialog(QDate first, QDate last, QDate proposed, const QString &heading,
                     QWidget *parent = nullptr);
    QDate selectedDate() const;
    void setSelectedDate(QDate date);

private:
    QCalendarWidget *m_calendar;
};

class TimePickerDialog : public QDialog {
    Q_OBJECT
public:
    // Always a 24-hour clock.
    TimePickerDialog(QTime proposed, const QString &heading, QWidget *parent = nullptr);
    QTime selectedTime() const;
    void setSelectedTime(QTime time);

private:
    QTimeEdit *m_time;
};

class DateRangePickerDialog : public QDialog {
    Q_OBJECT
public:
    DateRangePickerDialog(QDate first, QDate last, TenantDateRange proposed, QWidget *parent = nullptr);
    TenantDateRange selectedRange() const;
    void setSelectedRange(TenantDateRange range);

private:
    QCalendarWidget *m_start;
    QCalendarWidget *m_end;
};

} // namespace vando
