#include "vando_business/shared/pickers/opening_hours_field.h"

#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/tenant_date_pickers.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando {

namespace opening_hours_detail {

const QColor kPrimary(0x5F, 0x63, 0xF2);
const QTime kDefaultOpen(9, 0);
const QTime kDefaultClose(18, 0);

QString dayLabel(const QString &key)
{
    QString label = key;
    label[0] = label[0].toUpper();
    return label;
}

} // namespace opening_hours_detail

using namespace opening_hours_detail;

const QStringList &OpeningHoursField::dayKeys()
{
    static const QStringList keys = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
    return keys;
}

OpeningHoursField::OpeningHoursField(OpeningHoursConfig config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config))
{
    setObjectName(QStringLiteral("openingHoursField"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(6);
    m_label = new QLabel;
    m_label->setStyleSheet(QStringLiteral("font-size: 12px; font-weight: 500;"));
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("openingHoursBox"));
    box->setStyleSheet(QStringLiteral("#openingHoursBox { border: 1px solid #D0D0D0; border-radius: 8px; }"));
    m_rows = new QVBoxLayout(box);
    m_rows->setContentsMargins(8, 4, 8, 4);
    m_rows->setSpacing(0);
    m_actions = new QWidget;
    m_help = new QLabel;
    m_help->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name()));
    m_help->setWordWrap(true);
    outer->addWidget(m_label);
    outer->addWidget(box);
    outer->addWidget(m_actions);
    outer->addWidget(m_help);
    auto *actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    auto *copy = new QPushButton;
    copy->setObjectName(QStringLiteral("copyMonday"));
    copy->setIcon(VandoIcons::icon(QStringLiteral("content_copy"), kPrimary, 16));
    auto *weekend = new QPushButton;
    weekend->setObjectName(QStringLiteral("weekendClosed"));
    weekend->setIcon(VandoIcons::icon(QStringLiteral("weekend"), kPrimary, 16));
    actions->addWidget(copy);
    actions->addWidget(weekend);
    actions->addStretch();
    connect(copy, &QPushButton::clicked, this, &OpeningHoursField::_copyMondayToWeekdays);
    connect(weekend, &QPushButton::clicked, this, &OpeningHoursField::_closeWeekend);
    _hydrate();
    render();
}

void OpeningHoursField::setConfig(OpeningHoursConfig config)
{
    const bool rehydrate = config.value != m_config.value;
    m_config = std::move(config);
    if (rehydrate)
        _hydrate();
    render();
}

QString OpeningHoursField::_formatTime(QTime time)
{
    return QStringLiteral("%1:%2").arg(time.hour(), 2, 10, QLatin1Char('0')).arg(time.minute(), 2, 10, QLatin1Char('0'));
}

std::optional<QTime> OpeningHoursField::_parseTime(const Json &value)
{
    if (!value.is_string())
        return std::nullopt;
    const QString text = json::toQString(value.get_ref<const std::string &>()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2)
        return std::nullopt;
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = parts[0].toInt(&hourOk);
    const int minute = parts[1].toInt(&minuteOk);
    if (!hourOk || !minuteOk || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    return QTime(hour, minute);
}

void OpeningHoursField::_hydrate()
{
    m_open.clear();
    m_close.clear();
    for (const QString &day : dayKeys()) {
        std::optional<QTime> open;
        std::optional<QTime> close;
        if (m_config.value) {
            const Json *entry = json::find(*m_config.value, day.toStdString());
            if (entry && entry->is_object()) {
                if (const Json *o = json::find(*entry, "open"))
                    open = _parseTime(*o);
                if (const Json *c = json::find(*entry, "close"))
                    close = _parseTime(*c);
            }
        }
        m_open[day] = open;
        m_close[day] = close;
        if (open)
            m_rememberedOpen[day] = *open;
        if (close)
            m_rememberedClose[day] = *close;
    }
}

bool OpeningHoursField::isOpen(const QString &day) const
{
    return m_open.value(day).has_value() && m_close.value(day).has_value();
}

Json OpeningHoursField::_toPayload() const
{
    Json week = Json::object();
    for (const QString &day : dayKeys()) {
        if (isOpen(day))
            week[day.toStdString()] = {{"open", _formatTime(*m_open.value(day))}, {"close", _formatTime(*m_close.value(day))}};
        else
            week[day.toStdString()] = nullptr;
    }
    return week;
}

void OpeningHoursField::_emit()
{
    render();
    if (m_config.onChanged)
        m_config.onChanged(_toPayload());
}

void OpeningHoursField::_setClosed(const QString &day, bool closed)
{
    if (m_config.readOnly)
        return;
    if (closed) {
        if (m_open.value(day))
            m_rememberedOpen[day] = *m_open.value(day);
        if (m_close.value(day))
            m_rememberedClose[day] = *m_close.value(day);
        m_open[day] = std::nullopt;
        m_close[day] = std::nullopt;
    } else {
        m_open[day] = m_rememberedOpen.value(day, kDefaultOpen);
        m_close[day] = m_rememberedClose.value(day, kDefaultClose);
    }
    _emit();
}

void OpeningHoursField::_applyPickedTime(const QString &day, bool opening, std::optional<QTime> picked)
{
    if (m_config.readOnly || !picked)
        return;
    auto &mine = opening ? m_open : m_close;
    auto &remembered = opening ? m_rememberedOpen : m_rememberedClose;
    auto &other = opening ? m_close : m_open;
    auto &otherRemembered = opening ? m_rememberedClose : m_rememberedOpen;
    mine[day] = *picked;
    remembered[day] = *picked;
    if (!other.value(day))
        other[day] = otherRemembered.value(day, opening ? kDefaultClose : kDefaultOpen);
    _emit();
}

void OpeningHoursField::_pickTime(const QString &day, bool opening)
{
    if (m_config.readOnly)
        return;
    const QTime start = opening ? m_open.value(day).value_or(m_rememberedOpen.value(day, kDefaultOpen))
                                : m_close.value(day).value_or(m_rememberedClose.value(day, kDefaultClose));
    auto *dialog = new TimePickerDialog(start, opening ? QStringLiteral("Open time") : QStringLiteral("Close time"), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, day, opening] {
        _applyPickedTime(day, opening, dialog->selectedTime());
    });
    dialog->open();
}

void OpeningHoursField::_copyMondayToWeekdays()
{
    if (m_config.readOnly)
        return;
    const auto open = m_open.value(QStringLiteral("mon"));
    const auto close = m_close.value(QStringLiteral("mon"));
    for (const QString &day : {QStringLiteral("tue"), QStringLiteral("wed"), QStringLiteral("thu"), QStringLiteral("fri")}) {
        m_open[day] = open;
        m_close[day] = close;
        if (open)
            m_rememberedOpen[day] = *open;
        if (close)
            m_rememberedClose[day] = *close;
    }
    _emit();
}

void OpeningHoursField::_closeWeekend()
{
    if (m_config.readOnly)
        return;
    for (const QString &day : {QStringLiteral("sat"), QStringLiteral("sun")}) {
        if (m_open.value(day))
            m_rememberedOpen[day] = *m_open.value(day);
        if (m_close.value(day))
            m_rememberedClose[day] = *m_close.value(day);
        m_open[day] = std::nullopt;
        m_close[day] = std::nullopt;
    }
    _emit();
}

void OpeningHoursField::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange && m_label)
        render();
    QWidget::changeEvent(event);
}

void OpeningHoursField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const qreal scale = std::max<qreal>(1.0, fontInfo().pixelSize() / 13.0);
    if (int(width() >= 320 * scale) != m_layoutWidthClass)
        render();
}

void OpeningHoursField::render()
{
    m_label->setText(m_config.label);
    m_actions->setVisible(!m_config.readOnly);
    if (auto *copy = m_actions->findChild<QPushButton *>(QStringLiteral("copyMonday")))
        copy->setText(tr3(QStringLiteral("Copy Mon to Tue–Fri"), QStringLiteral("Copier lundi vers mar.–ven."),
                          QStringLiteral("Nakili Jumatatu hadi Jumanne–Ijumaa")));
    if (auto *weekend = m_actions->findChild<QPushButton *>(QStringLiteral("weekendClosed")))
        weekend->setText(tr3(QStringLiteral("Weekend closed"), QStringLiteral("Fermé le week-end"),
                             QStringLiteral("Wikendi imefungwa")));
    m_help->setVisible(m_config.helpText && !m_config.helpText->isEmpty());
    m_help->setText(m_config.helpText.value_or(QString()));

    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    const qreal scale = std::max<qreal>(1.0, fontInfo().pixelSize() / 13.0);
    const bool wide = width() >= 320 * scale;
    m_layoutWidthClass = wide ? 1 : 0;
    for (int i = 0; i < dayKeys().size(); ++i) {
        const QString day = dayKeys().at(i);
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("day_") + day);
        auto *grid = new QVBoxLayout(row);
        grid->setContentsMargins(0, 4, 0, 4);
        auto *label = new QLabel(dayLabel(day));
        label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        label->setFixedWidth(int(40 * scale));
        auto *times = new QWidget;
        auto *timesLayout = new QHBoxLayout(times);
        timesLayout->setContentsMargins(0, 0, 0, 0);
        if (isOpen(day)) {
            for (bool opening : {true, false}) {
                auto *chip = new QToolButton;
                chip->setObjectName(QStringLiteral("%1_%2").arg(day, opening ? QStringLiteral("open") : QStringLiteral("close")));
                chip->setText(_formatTime(*(opening ? m_open : m_close).value(day)));
                chip->setEnabled(!m_config.readOnly);
                chip->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #D0D0D0; border-radius: 12px;"
                                                   " padding: 2px 8px; font-family: monospace; }"));
                connect(chip, &QToolButton::clicked, this, [this, day, opening] { _pickTime(day, opening); });
                timesLayout->addWidget(chip);
                if (opening)
                    timesLayout->addWidget(new QLabel(QStringLiteral("→")));
            }
        } else {
            auto *closed = new QLabel(tr3(QStringLiteral("Closed"), QStringLiteral("Fermé"), QStringLiteral("Imefungwa")));
            closed->setObjectName(day + QStringLiteral("_closed"));
            closed->setStyleSheet(QStringLiteral("color: %1; font-style: italic;").arg(erptone::hint().name()));
            timesLayout->addWidget(closed);
        }
        timesLayout->addStretch();
        auto *toggle = new QCheckBox;
        toggle->setObjectName(day + QStringLiteral("_switch"));
        toggle->setChecked(isOpen(day));
        toggle->setEnabled(!m_config.readOnly);
        toggle->setStyleSheet(QStringLiteral("QCheckBox::indicator:checked { background: #5F63F2; border-radius: 3px; }"));
        connect(toggle, &QCheckBox::toggled, this, [this, day](bool on) {
            QMetaObject::invokeMethod(this, [this, day, on] { _setClosed(day, !on); }, Qt::QueuedConnection);
        });
        if (wide) {
            auto *line = new QHBoxLayout;
            line->addWidget(label);
            line->addWidget(times, 1);
            line->addWidget(toggle);
            grid->addLayout(line);
        } else {
            auto *first = new QHBoxLayout;
            first->addWidget(label);
            first->addStretch();
            first->addWidget(toggle);
            grid->addLayout(first);
            grid->addWidget(times);
        }
        m_rows->addWidget(row);
        if (i + 1 < dayKeys().size()) {
            auto *divider = new QFrame;
            divider->setFixedHeight(1);
            divider->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
            m_rows->addWidget(divider);
        }
    }
}

} // namespace vando
