#include "vando_ui/src/capture/capture_status.h"

#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace vando {

std::pair<QString, QColor> captureStatusStyle(const QString &status)
{
    if (status == u"processing")
        return {tr3("Reading…", "Lecture…", "Inasoma…"), captureColors::blue};
    if (status == u"review")
        return {tr3("To review", "À vérifier", "Ya kukaguliwa"), captureColors::orange};
    if (status == u"confirmed")
        return {tr3("Confirmed", "Confirmé", "Imethibitishwa"), captureColors::green};
    if (status == u"failed")
        return {tr3("Failed", "Échoué", "Imeshindwa"), captureColors::red};
    if (status == u"discarded")
        return {tr3("Discarded", "Abandonné", "Imetupwa"), captureColors::grey};
    return {status, captureColors::grey};
}

QString formatCaptureMoney(std::optional<double> amount, const QString &currency)
{
    if (!amount || !std::isfinite(*amount))
        return QStringLiteral("—");
    const QString fixed = QString::number(*amount, 'f', 2);
    const qsizetype dot = fixed.indexOf(u'.');
    QString integer = fixed.left(dot);
    const QString decimals = fixed.mid(dot + 1);
    const bool negative = integer.startsWith(u'-');
    if (negative)
        integer.remove(0, 1);
    for (qsizetype i = integer.size() - 3; i > 0; i -= 3)
        integer.insert(i, u',');
    QString out;
    if (!currency.isEmpty())
        out = currency + u' ';
    if (negative)
        out += u'-';
    return out + integer + u'.' + decimals;
}

CaptureStatusChip::CaptureStatusChip(const QString &status, QWidget *parent)
    : QWidget(parent), m_spinner(new VandoSpinner(10, 1.5, this)), m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("captureStatusChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(6);
    row->addWidget(m_spinner);
    row->addWidget(m_label);
    setStatus(status);
    VandoTheme::onChange(this, [this] { render(); });
}

void CaptureStatusChip::setStatus(const QString &status)
{
    m_status = status;
    render();
}

QString CaptureStatusChip::label() const
{
    return m_label->text();
}

void CaptureStatusChip::render()
{
    const auto [label, color] = captureStatusStyle(m_status);
    m_color = color;
    m_label->setText(label);
    // The status colour made readable on the chip's tint, in either theme.
    const QColor ink = VandoTheme::chipColors(color).text;
    m_label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;")
                               .arg(ink.name()));
    m_spinner->setColor(ink);
    m_spinner->setVisible(m_status == u"processing");
    update();
}

void CaptureStatusChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = VandoTheme::chipColors(m_color).fill;
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), 12, 12);
}

void CaptureStatusChip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        render();
    QWidget::changeEvent(event);
}

} // namespace vando
