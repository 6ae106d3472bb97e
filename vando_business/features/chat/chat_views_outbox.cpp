#include "vando_business/features/chat/chat_views_outbox.h"

#include "vando_business/features/chat/chat_views_conversations.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::chat {

ChatOutboxStrip::ChatOutboxStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chatOutbox"));
    setAutoFillBackground(true);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(12, 6, 6, 6);
    col->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("chatOutboxTitle"));
    m_title->setFont(VandoFonts::font(12, 600));
    col->addWidget(m_title);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    col->addLayout(m_rows);
    hide();
    retranslate();
}

void ChatOutboxStrip::setItems(const QList<Item> &items)
{
    const auto sameRows = [&] {
        if (items.size() != m_items.size())
            return false;
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].localId != m_items[i].localId || items[i].conversationName != m_items[i].conversationName
                || items[i].canOpen != m_items[i].canOpen)
                return false;
        return true;
    };
    if (sameRows())
        return;
    m_items = items;
    // A row's own button may be what asked for the change: its row goes once the click is over.
    for (const Row &row : std::as_const(m_rowWidgets)) {
        row.widget->hide();
        row.widget->deleteLater();
    }
    m_rowWidgets.clear();
    for (const Item &item : items) {
        auto *widget = new QWidget(this);
        widget->setObjectName(QStringLiteral("chatOutboxRow"));
        auto *line = new QHBoxLayout(widget);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        auto *open = new QToolButton(widget);
        open->setObjectName(QStringLiteral("chatOutboxOpen"));
        open->setAutoRaise(true);
        open->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        open->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        open->setEnabled(item.canOpen);
        open->setCursor(item.canOpen ? Qt::PointingHandCursor : Qt::ArrowCursor);
        auto *remove = new QToolButton(widget);
        remove->setObjectName(QStringLiteral("chatOutboxRemove"));
        remove->setAutoRaise(true);
        remove->setCursor(Qt::PointingHandCursor);
        line->addWidget(open, 1);
        line->addWidget(remove);
        const QString conversationId = item.conversationId;
        const QString localId = item.localId;
        connect(open, &QToolButton::clicked, this, [this, conversationId] { Q_EMIT openRequested(conversationId); });
        connect(remove, &QToolButton::clicked, this, [this, localId] { Q_EMIT removeRequested(localId); });
        m_rows->addWidget(widget);
        m_rowWidgets.append({widget, open, remove, item.conversationName + QStringLiteral(": ") + item.content});
    }
    setVisible(!items.isEmpty());
    paintColours();
    retranslate();
}

QStringList ChatOutboxStrip::rowTexts() const
{
    QStringList out;
    for (const Row &row : m_rowWidgets)
        out.append(row.text);
    return out;
}

void ChatOutboxStrip::setDark(bool dark)
{
    m_dark = dark;
    paintColours();
}

void ChatOutboxStrip::paintColours()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, chatSurface(m_dark));
    pal.setColor(QPalette::WindowText, chatTextColor(m_dark));
    pal.setColor(QPalette::ButtonText, chatTextColor(m_dark));
    setPalette(pal);
    QPalette muted = m_title->palette();
    muted.setColor(QPalette::WindowText, chatMutedColor(m_dark));
    m_title->setPalette(muted);
    for (const Row &row : std::as_const(m_rowWidgets)) {
        row.open->setIcon(VandoIcons::icon(QStringLiteral("schedule"), chatMutedColor(m_dark), 16));
        row.remove->setIcon(VandoIcons::icon(QStringLiteral("close"), chatMutedColor(m_dark), 16));
    }
}

void ChatOutboxStrip::retranslate()
{
    m_title->setText(tr3("Waiting to send", "En attente d'envoi", "Inasubiri kutumwa"));
    for (const Row &row : std::as_const(m_rowWidgets))
        row.remove->setToolTip(tr3("Remove", "Retirer", "Ondoa"));
    elide();
}

void ChatOutboxStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    elide();
}

void ChatOutboxStrip::elide()
{
    for (const Row &row : std::as_const(m_rowWidgets)) {
        // The icon, its gap and the button's margins take about 40 pixels of the row.
        const int room = qMax(40, row.open->width() - 40);
        QString shown = row.open->fontMetrics().elidedText(QString(row.text).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                                          Qt::ElideRight, room);
        // A tool button reads "&" as a shortcut mark; the user's text shows as typed.
        row.open->setText(shown.replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
}

} // namespace vando::chat
