#include "vando_business/shared/pickers/floating_list.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QListWidget>
#include <QVBoxLayout>

namespace vando {

FloatingList::FloatingList(QWidget *anchor) : QFrame(anchor->window()), m_anchor(anchor)
{
    setObjectName(QStringLiteral("floatingList"));
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("#floatingList { background: palette(base); border-radius: 8px;"
                                 " border: 1px solid rgba(0,0,0,0.08); }"));
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 3);
    shadow->setColor(QColor(0, 0, 0, 60));
    setGraphicsEffect(shadow);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("floatingListItems"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid rgba(0,0,0,0.08); }"));
    layout->addWidget(m_list);
    // The list lives in the window, not in the field: it goes when its field goes.
    connect(anchor, &QObject::destroyed, this, &QObject::deleteLater);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        Q_EMIT activated(m_list->row(item));
    });
    hide();
}

void FloatingList::open(int maxHeight, bool upwards, int gap)
{
    m_maxHeight = maxHeight;
    m_upwards = upwards;
    m_gap = gap;
    // A field made before it was placed (a sheet builds its inputs first) handed over the window
    // it had then, perhaps itself: the list would float clipped inside the field.
    if (m_anchor && parentWidget() != m_anchor->window())
        setParent(m_anchor->window());
    for (QWidget *w = m_anchor; w; w = w->parentWidget())
        w->installEventFilter(this);
    place();
    show();
    raise();
}

void FloatingList::close()
{
    hide();
}

void FloatingList::place()
{
    if (!m_anchor)
        return;
    int rows = 8; // margins
    for (int i = 0; i < m_list->count(); ++i)
        if (!m_list->item(i)->isHidden())
            rows += m_list->sizeHintForRow(i) + 1;
    if (m_list->count() == 0)
        rows += m_list->sizeHint().height() / 4;
    const int height = std::max(0, std::min(rows, m_maxHeight));
    QWidget *top = parentWidget();
    const QPoint anchorTop = m_anchor->mapTo(top, QPoint(0, 0));
    const int y = m_upwards ? anchorTop.y() - m_gap - height : anchorTop.y() + m_anchor->height() + m_gap;
    setGeometry(anchorTop.x(), y, m_anchor->width(), height);
}

bool FloatingList::handleKey(int key)
{
    if (!isOpen() || m_list->count() == 0)
        return false;
    int row = m_list->currentRow();
    if (key == Qt::Key_Down) {
        m_list->setCurrentRow(std::min(row + 1, m_list->count() - 1));
        return true;
    }
    if (key == Qt::Key_Up) {
        m_list->setCurrentRow(std::max(row - 1, 0));
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && row >= 0) {
        Q_EMIT activated(row);
        return true;
    }
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

bool FloatingList::eventFilter(QObject *watched, QEvent *event)
{
    if (isVisible() && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place();
    return QFrame::eventFilter(watched, event);
}

} // namespace vando
