#include "vando_business/shared/pickers/tenant_date_pickers.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_l10n/src/tr3.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

namespace vando {

namespace tenant_dates {

DateTimeProposal propose(const QDateTime &now, const QTimeZone &zone, QDate firstDate, QDate lastDate,
                         const std::optional<QDateTime> &initial)
{
    const QDateTime start = (initial ? *initial : now.addSecs(3600)).toTimeZone(zone);
    QDate date = start.date();
    if (date < firstDate)
        date = firstDate;
    else if (date > lastDate)
        date = lastDate;
    return {date, QTime(start.time().hour(), start.time().minute())};
}

QDateTime toUtc(QDate date, QTime time, const QTimeZone &zone)
{
    return QDateTime(date, QTime(time.hour(), time.minute(), 0), zone).toUTC();
}

RangeProposal proposeRange(QDate today, const std::optional<TenantDateRange> &initial)
{
    RangeProposal proposal;
    proposal.first = QDate(today.year() - 5, 1, 1);
    proposal.last = QDate(today.year() + 1, 12, 31);
    TenantDateRange range = initial ? *initial : TenantDateRange{today.addDays(-6), today};
    if (range.start < proposal.first)
        range.start = proposal.first;
    if (range.end > proposal.last)
        range.end = proposal.last;
    if (range.end < range.start)
        range.end = range.start;
    proposal.range = range;
    return proposal;
}

} // namespace tenant_dates

namespace date_dialog_detail {

QDialogButtonBox *buttons(QDialog *dialog)
{
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    box->button(QDialogButtonBox::Cancel)
        ->setText(tr3(QStringLiteral("Cancel"), QStringLiteral("Annuler"), QStringLiteral("Ghairi")));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

QLabel *heading(const QString &text)
{
    auto *label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    label->setVisible(!text.isEmpty());
    return label;
}

} // namespace date_dialog_detail

DatePickerDialog::DatePickerDialog(QDate first, QDate last, QDate proposed, const QString &heading, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("datePickerDialog"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(date_dialog_detail::heading(heading));
    m_calendar = new QCalendarWidget;
    m_calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    m_calendar->setDateRange(first, last);
    m_calendar->setSelectedDate(proposed);
    layout->addWidget(m_calendar);
    layout->addWidget(date_dialog_detail::buttons(this));
}

QDate DatePickerDialog::selectedDate() const
{
    return m_calendar->selectedDate();
}

void DatePickerDialog::setSelectedDate(QDate date)
{
    m_calendar->setSelectedDate(date);
}

TimePickerDialog::TimePickerDialog(QTime proposed, const QString &heading, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("timePickerDialog"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(date_dialog_detail::heading(heading));
    m_time = new QTimeEdit(proposed);
    m_time->setObjectName(QStringLiteral("timePickerEdit"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    layout->addWidget(m_time);
    layout->addWidget(date_dialog_detail::buttons(this));
}

QTime TimePickerDialog::selectedTime() const
{
    return m_time->time();
}

void TimePickerDialog::setSelectedTime(QTime time)
{
    m_time->setTime(time);
}

DateRangePickerDialog::DateRangePickerDialog(QDate first, QDate last, TenantDateRange proposed, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dateRangePickerDialog"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    m_start = new QCalendarWidget;
    m_start->setObjectName(QStringLiteral("rangeStart"));
    m_end = new QCalendarWidget;
    m_end->setObjectName(QStringLiteral("rangeEnd"));
    for (QCalendarWidget *calendar : {m_start, m_end})
        calendar->setDateRange(first, last);
    m_start->setSelectedDate(proposed.start);
    m_end->setSelectedDate(proposed.end);
    // The end never lies before the start.
    connect(m_start, &QCalendarWidget::selectionChanged, this, [this] {
        m_end->setMinimumDate(m_start->selectedDate());
    });
    m_end->setMinimumDate(proposed.start);
    row->addWidget(m_start);
    row->addWidget(m_end);
    layout->addLayout(row);
    layout->addWidget(date_dialog_detail::buttons(this));
}

TenantDateRange DateRangePickerDialog::selectedRange() const
{
    return {m_start->selectedDate(), m_end->selectedDate()};
}

void DateRangePickerDialog::setSelectedRange(TenantDateRange range)
{
    m_start->setSelectedDate(range.start);
    m_end->setSelectedDate(range.end);
}

QCoro::Task<std::optional<QDateTime>> showTenantDateTimePicker(QWidget *context, QDate firstDate, QDate lastDate,
                                                               std::optional<QDateTime> initial,
                                                               QString datePickerHelpText, QString timePickerHelpText)
{
    QPointer<QWidget> view(context);
    const QTimeZone zone = AppDateFormat::instance().activeLocation();
    const tenant_dates::DateTimeProposal proposal =
        tenant_dates::propose(QDateTime::currentDateTimeUtc(), zone, firstDate, lastDate, initial);

    QPointer<DatePickerDialog> dateDialog = new DatePickerDialog(firstDate, lastDate, proposal.date,
                                                                 datePickerHelpText, context);
    dateDialog->open();
    const int dateCode = co_await qCoro(dateDialog.data(), &QDialog::finished);
    if (!dateDialog)
        co_return std::nullopt;
    const QDate date = dateDialog->selectedDate();
    dateDialog->deleteLater();
    if (dateCode != QDialog::Accepted || !view)
        co_return std::nullopt;

    QPointer<TimePickerDialog> timeDialog = new TimePickerDialog(proposal.time, timePickerHelpText, context);
    timeDialog->open();
    const int timeCode = co_await qCoro(timeDialog.data(), &QDialog::finished);
    if (!timeDialog)
        co_return std::nullopt;
    const QTime time = timeDialog->selectedTime();
    timeDialog->deleteLater();
    if (timeCode != QDialog::Accepted)
        co_return std::nullopt;
    co_return tenant_dates::toUtc(date, time, zone);
}

QCoro::Task<std::optional<TenantDateRange>> showTenantDateRangePicker(QWidget *context,
                                                                      std::optional<TenantDateRange> initial)
{
    const QTimeZone zone = AppDateFormat::instance().activeLocation();
    const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(zone).date();
    const tenant_dates::RangeProposal proposal = tenant_dates::proposeRange(today, initial);
    QPointer<DateRangePickerDialog> dialog =
        new DateRangePickerDialog(proposal.first, proposal.last, proposal.range, context);
    dialog->open();
    const int code = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog)
        co_return std::nullopt;
    const TenantDateRange range = dialog->selectedRange();
    dialog->deleteLater();
    if (code != QDialog::Accepted)
        co_return std::nullopt;
    co_return range;
}

} // namespace vando
