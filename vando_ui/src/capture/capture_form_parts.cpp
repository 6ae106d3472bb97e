#include "vando_ui/src/capture/capture_form_parts.h"

#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/capture/capture_status.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>

namespace vando {

QString _numText(std::optional<double> value)
{
    if (!value || !std::isfinite(*value))
        return {};
    const double v = *value;
    if (std::trunc(v) == v && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> _parse(const QString &text)
{
    QString cleaned = text.trimmed();
    cleaned.remove(u',');
    if (cleaned.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double number = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

namespace {

QString captureCss(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

} // namespace

CaptureFieldBox::CaptureFieldBox(const QString &key, Kind kind, QWidget *parent)
    : QWidget(parent), m_key(key), m_kind(kind), m_label(new QLabel(this)), m_message(new QLabel(this))
{
    setObjectName(QStringLiteral("captureFieldBox_") + key);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    VandoTheme::setTextRole(m_label, VandoTextRole::bodySmall);
    column->addWidget(m_label);

    QWidget *editor = nullptr;
    switch (kind) {
    case Kind::multiLine:
        m_multi = new QPlainTextEdit(this);
        m_multi->setTabChangesFocus(true);
        // Two lines high.
        m_multi->setFixedHeight(m_multi->fontMetrics().lineSpacing() * 2 + 24);
        editor = m_multi;
        break;
    case Kind::choice:
        m_combo = new QComboBox(this);
        m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_combo->setMinimumContentsLength(6);
        editor = m_combo;
        break;
    default:
        m_line = new QLineEdit(this);
        editor = m_line;
        break;
    }
    editor->setObjectName(QStringLiteral("captureField_") + key);
    column->addWidget(editor);

    if (kind == Kind::number) {
        // The desktop form of a decimal keyboard without a sign.
        m_line->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9.,\\s]*")), m_line));
    } else if (kind == Kind::date) {
        m_line->setReadOnly(true);
        m_line->setCursor(Qt::PointingHandCursor);
        QAction *calendar = m_line->addAction(
            VandoIcons::icon(QStringLiteral("calendar_today"), VandoTheme::current().palette.textSecondary, 18),
            QLineEdit::TrailingPosition);
        calendar->setObjectName(QStringLiteral("capturePickDate_") + key);
        connect(calendar, &QAction::triggered, this, [this] {
            if (m_editable)
                Q_EMIT pickRequested();
        });
        m_line->installEventFilter(this);
    }

    m_message->setWordWrap(true);
    m_message->setObjectName(QStringLiteral("captureFieldMessage_") + key);
    m_message->setMaximumHeight(m_message->fontMetrics().lineSpacing() * 3 + 2);
    m_message->hide();
    column->addWidget(m_message);
}

void CaptureFieldBox::setLabel(const QString &label)
{
    m_label->setText(label);
    if (m_combo)
        m_combo->setAccessibleName(label);
    else if (m_line)
        m_line->setAccessibleName(label);
    else if (m_multi)
        m_multi->setAccessibleName(label);
}

QString CaptureFieldBox::labelText() const
{
    return m_label->text();
}

void CaptureFieldBox::setHint(const QString &hint)
{
    if (m_line)
        m_line->setPlaceholderText(hint);
    else if (m_multi)
        m_multi->setPlaceholderText(hint);
    else if (m_combo)
        m_combo->setPlaceholderText(hint);
}

QString CaptureFieldBox::text() const
{
    if (m_line)
        return m_line->text();
    if (m_multi)
        return m_multi->toPlainText();
    return m_combo->currentData().toString();
}

void CaptureFieldBox::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else if (m_multi)
        m_multi->setPlainText(text);
}

void CaptureFieldBox::setMessage(const std::optional<QString> &message, bool isError,
                                 const QColor &color)
{
    m_messageIsError = message && isError;
    if (!message) {
        m_message->clear();
        m_message->hide();
        return;
    }
    const VandoPalette &palette = VandoTheme::current().palette;
    // Readable on the card and on the page behind it, whichever the box stands on.
    const QColor tone = color.isValid() ? color : (isError ? captureColors::red : captureColors::orange);
    const QColor shown = VandoTheme::readableOn(VandoTheme::readableOn(tone, palette.scaffoldBackground), palette.card);
    m_message->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(captureCss(shown)));
    m_message->setText(*message);
    m_message->show();
}

std::optional<QString> CaptureFieldBox::message() const
{
    if (m_message->isHidden() && m_message->text().isEmpty())
        return std::nullopt;
    return m_message->text();
}

void CaptureFieldBox::setEditable(bool editable)
{
    m_editable = editable;
    if (m_kind == Kind::date)
        m_line->setCursor(editable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    else if (m_line)
        m_line->setReadOnly(!editable);
    if (m_multi)
        m_multi->setReadOnly(!editable);
    if (m_combo)
        m_combo->setEnabled(editable);
}

bool CaptureFieldBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_line && m_kind == Kind::date && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && m_editable) {
        Q_EMIT pickRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

CaptureFieldRow::CaptureFieldRow(QWidget *parent)
    : QWidget(parent), m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
}

void CaptureFieldRow::addField(QWidget *field, int stretch)
{
    m_layout->addWidget(field, stretch, Qt::AlignTop);
}

bool CaptureFieldRow::isSideBySide() const
{
    return m_layout->direction() == QBoxLayout::LeftToRight;
}

void CaptureFieldRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(width());
}

void CaptureFieldRow::arrange(int width)
{
    const auto direction = width >= kSideBySideMinWidth ? QBoxLayout::LeftToRight
                                                        : QBoxLayout::TopToBottom;
    if (m_layout->direction() != direction)
        m_layout->setDirection(direction);
}

const QList<std::optional<double>> &CaptureLineEditor::vatChoices()
{
    static const QList<std::optional<double>> choices{std::nullopt, 16.0, 8.0, 0.0};
    return choices;
}

CaptureLineEditor::CaptureLineEditor(const CaptureLine &line, QWidget *parent)
    : QFrame(parent), m_vatRate(line.vat_rate)
{
    setProperty("captureLineBox", true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(8);

    auto *first = new QHBoxLayout;
    first->setSpacing(8);
    m_descriptionBox = new CaptureFieldBox(QStringLiteral("line_description"), CaptureFieldBox::Kind::text, this);
    m_description = m_descriptionBox->lineEdit();
    m_description->setText(line.description);
    first->addWidget(m_descriptionBox, 1);
    m_remove = new QToolButton(this);
    m_remove->setAutoRaise(true);
    m_remove->setIcon(VandoIcons::icon(QStringLiteral("close"), VandoTheme::current().palette.textSecondary, 20));
    connect(m_remove, &QToolButton::clicked, this, [this] { Q_EMIT removeRequested(this); });
    first->addWidget(m_remove, 0, Qt::AlignBottom);
    column->addLayout(first);

    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    const auto numberBox = [this, second](const QString &key, std::optional<double> value) {
        auto *box = new CaptureFieldBox(key, CaptureFieldBox::Kind::number, this);
        box->setText(_numText(value));
        second->addWidget(box, 1, Qt::AlignTop);
        return box;
    };
    m_quantityBox = numberBox(QStringLiteral("line_quantity"), line.quantity);
    m_unitPriceBox = numberBox(QStringLiteral("line_unit_price"), line.unit_price);
    m_amountBox = numberBox(QStringLiteral("line_amount"), line.amount);
    m_quantity = m_quantityBox->lineEdit();
    m_unitPrice = m_unitPriceBox->lineEdit();
    m_amount = m_amountBox->lineEdit();
    m_vatBox = new CaptureFieldBox(QStringLiteral("line_vat"), CaptureFieldBox::Kind::choice, this);
    m_vat = m_vatBox->comboBox();
    for (const std::optional<double> &rate : vatChoices())
        m_vat->addItem(rate ? QStringLiteral("%1%").arg(_numText(rate)) : QStringLiteral("—"));
    connect(m_vat, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < vatChoices().size())
            m_vatRate = vatChoices().at(index);
    });
    second->addWidget(m_vatBox, 1, Qt::AlignTop);
    column->addLayout(second);

    showVatRate();
    retranslate();
}

void CaptureLineEditor::showVatRate()
{
    // A rate the form does not offer shows no choice and is kept as it came.
    const qsizetype index = vatChoices().indexOf(m_vatRate);
    m_vat->setCurrentIndex(int(index));
}

CaptureLine CaptureLineEditor::toLine() const
{
    return {
        .description = m_description->text().trimmed(),
        .quantity = _parse(m_quantity->text()),
        .unit_price = _parse(m_unitPrice->text()),
        .amount = _parse(m_amount->text()),
        .vat_rate = m_vatRate,
    };
}

void CaptureLineEditor::setIndex(int index)
{
    const QString prefix = QStringLiteral("captureLine%1").arg(index);
    setObjectName(prefix);
    m_description->setObjectName(prefix + QStringLiteral("Description"));
    m_quantity->setObjectName(prefix + QStringLiteral("Quantity"));
    m_unitPrice->setObjectName(prefix + QStringLiteral("UnitPrice"));
    m_amount->setObjectName(prefix + QStringLiteral("Amount"));
    m_vat->setObjectName(prefix + QStringLiteral("Vat"));
    m_remove->setObjectName(prefix + QStringLiteral("Remove"));
}

void CaptureLineEditor::setEditable(bool editable)
{
    for (CaptureFieldBox *box : {m_descriptionBox, m_quantityBox, m_unitPriceBox, m_amountBox, m_vatBox})
        box->setEditable(editable);
    m_remove->setEnabled(editable);
}

void CaptureLineEditor::retranslate()
{
    m_descriptionBox->setLabel(tr3("Description", "Description", "Maelezo"));
    m_quantityBox->setLabel(tr3("Qty", "Qté", "Idadi"));
    m_unitPriceBox->setLabel(tr3("Unit price", "Prix unitaire", "Bei kwa kipimo"));
    m_amountBox->setLabel(tr3("Amount", "Montant", "Kiasi"));
    m_vatBox->setLabel(tr3("VAT", "TVA", "VAT"));
    m_remove->setToolTip(tr3("Remove line", "Supprimer la ligne", "Ondoa mstari"));
}

CaptureImagePreview::CaptureImagePreview(const QPixmap &image, QWidget *parent)
    : QWidget(parent), m_image(image)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int CaptureImagePreview::heightForWidth(int width) const
{
    if (m_image.isNull() || m_image.width() == 0)
        return 0;
    return int(std::ceil(qreal(width) * m_image.height() / m_image.width()));
}

QSize CaptureImagePreview::sizeHint() const
{
    return {320, heightForWidth(320)};
}

void CaptureImagePreview::setZoom(qreal zoom, QPointF anchor)
{
    const qreal next = std::clamp(zoom, 1.0, kMaxZoom);
    // Keep the image point under the anchor where it is.
    const QPointF imagePoint = (anchor - m_offset) / m_zoom;
    m_zoom = next;
    m_offset = anchor - imagePoint * m_zoom;
    clampOffset();
    update();
}

void CaptureImagePreview::clampOffset()
{
    const QSizeF scaled = QSizeF(size()) * m_zoom;
    m_offset.setX(std::clamp(m_offset.x(), width() - scaled.width(), 0.0));
    m_offset.setY(std::clamp(m_offset.y(), height() - scaled.height(), 0.0));
}

void CaptureImagePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    painter.setClipPath(clip);
    painter.drawPixmap(QRectF(m_offset, QSizeF(size()) * m_zoom), m_image, QRectF(m_image.rect()));
}

void CaptureImagePreview::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore(); // the page scrolls
        return;
    }
    const qreal steps = event->angleDelta().y() / 120.0;
    setZoom(m_zoom * std::pow(1.25, steps), event->position());
    event->accept();
}

void CaptureImagePreview::mousePressEvent(QMouseEvent *event)
{
    m_dragFrom = event->position();
}

void CaptureImagePreview::mouseMoveEvent(QMouseEvent *event)
{
    if (m_zoom <= 1.0 || !(event->buttons() & Qt::LeftButton))
        return;
    m_offset += event->position() - m_dragFrom;
    m_dragFrom = event->position();
    clampOffset();
    update();
}

void CaptureImagePreview::mouseDoubleClickEvent(QMouseEvent *)
{
    m_zoom = 1.0;
    m_offset = {};
    update();
}

} // namespace vando
