#include "vando_ui/src/kit/elided_label.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>

namespace vando {

ElidedLabel::ElidedLabel(const QString &text, int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_maxLines(qMax(1, maxLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

void ElidedLabel::setMaxLines(int lines)
{
    m_maxLines = qMax(1, lines);
    updateGeometry();
    update();
}

ElidedLabel::Layout ElidedLabel::layoutFor(int width) const
{
    Layout result;
    if (m_text.isEmpty() || width <= 0)
        return result;
    const QFontMetrics fm(font());
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (result.lines.size() + 1 == m_maxLines) {
            const QString rest = m_text.mid(line.textStart());
            const QString flat = QString(rest).replace(QLatin1Char('\n'), QLatin1Char(' '));
            const bool more = layout.createLine().isValid();
            if (more || fm.horizontalAdvance(flat) > width || rest.contains(QLatin1Char('\n'))) {
                result.lines << fm.elidedText(flat, Qt::ElideRight, width);
                result.elided = true;
            } else {
                result.lines << rest;
            }
            break;
        }
        result.lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return result;
}

QStringList ElidedLabel::visibleLines() const
{
    return layoutFor(width()).lines;
}

bool ElidedLabel::isElided() const
{
    return layoutFor(width()).elided;
}

int ElidedLabel::heightForWidth(int width) const
{
    const int lines = qMax(1, int(layoutFor(width).lines.size()));
    return lines * QFontMetrics(font()).lineSpacing();
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    const int width = fm.horizontalAdvance(QString(m_text).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return QSize(qMin(width, 400), heightForWidth(qMin(width, 400)));
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(fm.horizontalAdvance(QStringLiteral("…")) * 2, fm.lineSpacing());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    const QFontMetrics fm(font());
    int y = 0;
    const Layout layout = layoutFor(width());
    for (const QString &line : layout.lines) {
        p.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}

void ElidedLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace vando
