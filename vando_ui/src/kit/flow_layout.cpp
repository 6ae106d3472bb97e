#include "vando_ui/src/kit/flow_layout.h"

#include <QWidget>

namespace vando {

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_hSpace(horizontalSpacing)
    , m_vSpace(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::setHorizontalSpacing(int spacing)
{
    m_hSpace = spacing;
    invalidate();
}

void FlowLayout::setVerticalSpacing(int spacing)
{
    m_vSpace = spacing;
    invalidate();
}

void FlowLayout::setRowAlignment(Qt::Alignment alignment)
{
    m_rowAlignment = alignment & Qt::AlignHorizontal_Mask;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

int FlowLayout::rowCount(int width) const
{
    int rows = 0;
    doLayout(QRect(0, 0, width, 0), true, &rows);
    return rows;
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize FlowLayout::sizeHint() const
{
    // The preferred size is everything on one row.
    int width = 0;
    int height = 0;
    int visible = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = qMax(height, hint.height());
        ++visible;
    }
    if (visible > 1)
        width += (visible - 1) * m_hSpace;
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

int FlowLayout::doLayout(const QRect &rect, bool testOnly, int *rows) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const int availableWidth = qMax(0, area.width());

    struct Placed {
        QLayoutItem *item;
        QSize size;
    };
    QList<QList<Placed>> lines;
    QList<int> lineWidths;
    int lineWidth = 0;
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        size.setWidth(qMin(size.width(), qMax(availableWidth, item->minimumSize().width())));
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        const int needed = lines.isEmpty() || lines.last().isEmpty()
            ? size.width()
            : lineWidth + m_hSpace + size.width();
        if (lines.isEmpty() || (needed > availableWidth && !lines.last().isEmpty())) {
            if (!lines.isEmpty())
                lineWidths.append(lineWidth);
            lines.append(QList<Placed>());
            lineWidth = size.width();
        } else {
            lineWidth = needed;
        }
        lines.last().append(Placed{item, size});
    }
    if (!lines.isEmpty())
        lineWidths.append(lineWidth);
    if (rows)
        *rows = int(lines.size());

    int y = area.y();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        int lineHeight = 0;
        for (const Placed &placed : lines[i])
            lineHeight = qMax(lineHeight, placed.size.height());
        if (!testOnly) {
            int x = area.x();
            if (m_rowAlignment & Qt::AlignRight)
                x = area.x() + qMax(0, availableWidth - lineWidths[i]);
            else if (m_rowAlignment & Qt::AlignHCenter)
                x = area.x() + qMax(0, availableWidth - lineWidths[i]) / 2;
            for (const Placed &placed : lines[i]) {
                // Items of one row share its top edge, like a wrapping row of buttons.
                placed.item->setGeometry(QRect(QPoint(x, y), placed.size));
                x += placed.size.width() + m_hSpace;
            }
        }
        y += lineHeight;
        if (i + 1 < lines.size())
            y += m_vSpace;
    }
    return y - rect.y() + m.bottom();
}

} // namespace vando
