#include "vando_business/features/chat/chat_views_conversations.h"

#include "vando_business/features/chat/chat_records.h"
#include "vando_business/features/chat/chat_views_common.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_fonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace vando::chat {

QColor chatWallpaper(bool dark) { return dark ? QColor(0x0D1418) : QColor(0xE5DDD5); }
QColor chatSurface(bool dark) { return dark ? QColor(0x111B21) : QColor(Qt::white); }
QColor chatTextColor(bool dark) { return dark ? QColor(0xE9EDEF) : QColor(0x111B21); }
QColor chatMutedColor(bool dark) { return dark ? QColor(0x8696A0) : QColor(0x667781); }

namespace {

const QColor kChatUnreadGreen(0x25D366);
const QColor kChatGroupAvatar(0x455A64);

QToolButton *chatIconButton(const QString &name, const QString &icon, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIconSize(QSize(22, 22));
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("chatIcon", icon);
    return b;
}

void chatSetIcon(QToolButton *b, bool dark)
{
    b->setIcon(VandoIcons::icon(b->property("chatIcon").toString(), chatMutedColor(dark), 22));
}

QString chatRowTime(const Json &row, const QDateTime &now)
{
    const Json *last = json::find(row, "last_message_at");
    if (last && !last->is_null())
        return _fmtConvTime(json::textForm(*last).value_or(QString()), now);
    const Json *created = json::find(row, "created_at");
    if (created && !created->is_null())
        return _fmtConvTime(json::textForm(*created).value_or(QString()), now);
    return _fmtConvTime(QString(), now);
}

QPixmap chatAvatarPixmap(const QColor &color, const QString &icon, int size)
{
    const qreal dpr = 2.0;
    QPixmap px(int(size * dpr), int(size * dpr));
    px.setDevicePixelRatio(dpr);
    px.fill(Qt::transparent);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(0, 0, size, size));
    VandoIcons::paint(&p, QRectF(0, 0, size, size), icon, Qt::white, size / 2 + 2);
    return px;
}

} // namespace

// ---------------------------------------------------------------------------------------------

ChatConversationListModel::ChatConversationListModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_now([] { return QDateTime::currentDateTime(); })
{
}

int ChatConversationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

void ChatConversationListModel::setNow(std::function<QDateTime()> now)
{
    m_now = std::move(now);
}

void ChatConversationListModel::setConversations(const QList<Json> &conversations, const QString &filter,
                                                 const std::optional<Json> &selected)
{
    beginResetModel();
    m_rows.clear();
    const QString needle = filter.toLower();
    for (const Json &c : conversations) {
        if (!needle.isEmpty() && !_conversationName(c).toLower().contains(needle))
            continue;
        m_rows.append(c);
    }
    m_rowOfKey.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        m_rowOfKey.insert(keyOf(m_rows.at(i)), i);
    m_selectedId.reset();
    if (selected) {
        if (const Json *id = json::find(*selected, "id"))
            m_selectedId = *id;
    }
    endResetModel();
    const QString key = selected ? keyOf(*selected) : QString();
    if (key != m_selectedKey) {
        const QString from = m_selectedKey;
        m_selectedKey = key;
        Q_EMIT selectionMoved(from, key);
    }
}

QString ChatConversationListModel::keyOf(const Json &row)
{
    const Json *id = json::find(row, "id");
    return id && !id->is_null() ? QString::fromStdString(id->dump()) : QString();
}

QVariant ChatConversationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Json &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return _conversationName(row, chatNameFallback());
    case PreviewRole: {
        const Json *last = json::find(row, "last_message");
        return last ? json::textForm(*last).value_or(QString()) : QString();
    }
    case TimeRole:
        return chatRowTime(row, m_now());
    case UnreadRole:
        return unreadCount(row);
    case GroupRole:
        return isGroupConversation(row);
    case SelectedRole: {
        // The JSON values are compared as they are (an id 7 is not the text "7").
        const Json *id = json::find(row, "id");
        return m_selectedId && id && *id == *m_selectedId;
    }
    case IdRole:
        return conversationId(row);
    case KeyRole:
        return keyOf(row);
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------

QSize ChatConversationDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), 68};
}

void ChatConversationDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const bool hover = option.state & QStyle::State_MouseOver;
    const qint64 unread = index.data(ChatConversationListModel::UnreadRole).toLongLong();
    const bool group = index.data(ChatConversationListModel::GroupRole).toBool();
    const QString name = index.data(ChatConversationListModel::NameRole).toString();
    const QString preview = index.data(ChatConversationListModel::PreviewRole).toString();
    const QString time = index.data(ChatConversationListModel::TimeRole).toString();

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const qreal level = highlightLevel(index);
    if (hover && level < 1)
        p->fillRect(r, m_dark ? QColor(0x202C33) : QColor(0xF5F6F6));
    if (level > 0) {
        QColor highlight = highlightColor(m_dark);
        highlight.setAlphaF(float(level));
        p->fillRect(r, highlight);
    }

    const QRect avatar(r.left() + 12, r.top() + (r.height() - 44) / 2, 44, 44);
    p->setPen(Qt::NoPen);
    p->setBrush(group ? kChatGroupAvatar : senderColor(name));
    p->drawEllipse(avatar);
    VandoIcons::paint(p, avatar, group ? QStringLiteral("group") : QStringLiteral("person"), Qt::white, 24);

    const int left = avatar.right() + 12;
    const int right = r.right() - 12;
    const QFont nameFont = VandoFonts::font(15, unread > 0 ? 700 : 500);
    const QFont timeFont = VandoFonts::font(12);
    const QFont previewFont = VandoFonts::font(13, unread > 0 ? 500 : 400);
    const QFontMetrics tm(timeFont);
    const int timeW = tm.horizontalAdvance(time);
    const QRect line1(left, r.top() + 12, right - left, 22);
    const QRect line2(left, r.top() + 36, right - left, 20);

    p->setFont(timeFont);
    p->setPen(unread > 0 ? kChatUnreadGreen : chatMutedColor(m_dark));
    p->drawText(line1, Qt::AlignRight | Qt::AlignVCenter, time);
    p->setFont(nameFont);
    p->setPen(chatTextColor(m_dark));
    const QRect nameR = line1.adjusted(0, 0, -(timeW + 8), 0);
    p->drawText(nameR, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(nameFont).elidedText(name, Qt::ElideRight, nameR.width()));

    int previewRight = line2.right();
    if (unread > 0) {
        const QString count = QString::number(unread);
        const QFont badgeFont = VandoFonts::font(11, 700);
        const int w = std::max(20, QFontMetrics(badgeFont).horizontalAdvance(count) + 10);
        const QRect badge(line2.right() - w + 1, line2.top(), w, 20);
        p->setPen(Qt::NoPen);
        p->setBrush(kChatUnreadGreen);
        p->drawRoundedRect(badge, 10, 10);
        p->setPen(Qt::white);
        p->setFont(badgeFont);
        p->drawText(badge, Qt::AlignCenter, count);
        previewRight = badge.left() - 8;
    }
    p->setFont(previewFont);
    p->setPen(chatMutedColor(m_dark));
    const QRect prevR(line2.left(), line2.top(), previewRight - line2.left(), line2.height());
    p->drawText(prevR, Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(previewFont).elidedText(QString(preview).replace(QLatin1Char('\n'), QLatin1Char(' ')),
                                                     Qt::ElideRight, prevR.width()));
    p->restore();
}

QColor ChatConversationDelegate::highlightColor(bool dark)
{
    return dark ? QColor(0x2A3942) : QColor(0xD9FDD3);
}

void ChatConversationDelegate::attach(QListView *view)
{
    m_view = view;
    auto *model = qobject_cast<ChatConversationListModel *>(view->model());
    if (!model)
        return;
    connect(model, &ChatConversationListModel::selectionMoved, this, [this](const QString &from, const QString &to) {
        if (!from.isEmpty())
            fade(from, 0);
        if (!to.isEmpty())
            fade(to, 1);
    });
}

qreal ChatConversationDelegate::highlightLevel(const QModelIndex &index) const
{
    const QString key = index.data(ChatConversationListModel::KeyRole).toString();
    if (const QVariantAnimation *running = m_fades.value(key))
        return running->currentValue().toReal();
    return index.data(ChatConversationListModel::SelectedRole).toBool() ? 1.0 : 0.0;
}

void ChatConversationDelegate::fade(const QString &key, qreal to)
{
    // A fade already running for the row turns round from where it stands.
    qreal from = 1.0 - to;
    if (QVariantAnimation *running = m_fades.take(key)) {
        from = running->currentValue().toReal();
        running->stop();
        running->deleteLater();
    }
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(kFadeMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    m_fades.insert(key, animation);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, key] { repaintKey(key); });
    connect(animation, &QVariantAnimation::finished, this, [this, key, animation] {
        if (m_fades.value(key) == animation)
            m_fades.remove(key);
        animation->deleteLater();
        repaintKey(key);
    });
    animation->start();
}

void ChatConversationDelegate::repaintKey(const QString &key)
{
    if (!m_view)
        return;
    const auto *model = qobject_cast<const ChatConversationListModel *>(m_view->model());
    const int row = model ? model->rowOfKey(key) : -1;
    if (row >= 0)
        m_view->viewport()->update(m_view->visualRect(model->index(row)));
}

// ---------------------------------------------------------------------------------------------

ChatConvHeader::ChatConvHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chatConvHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 8, 8);
    column->setSpacing(8);
    auto *bar = new QHBoxLayout;
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("chatPanelTitle"));
    m_title->setFont(VandoFonts::font(18, 700));
    m_offline = new QLabel(this);
    m_offline->setObjectName(QStringLiteral("chatDisconnected"));
    m_offline->setPixmap(VandoIcons::pixmap(QStringLiteral("wifi_off"), 20, QColor(0xFF9800)));
    m_newChat = chatIconButton(QStringLiteral("chatNewChat"), QStringLiteral("edit"), this);
    bar->addWidget(m_title);
    bar->addStretch(1);
    bar->addWidget(m_offline);
    bar->addWidget(m_newChat);
    column->addLayout(bar);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("chatConvSearch"));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(VandoIcons::icon(QStringLiteral("search"), QColor(0x8696A0), 18), QLineEdit::LeadingPosition);
    column->addWidget(m_search);
    connect(m_newChat, &QToolButton::clicked, this, &ChatConvHeader::newChatRequested);
    connect(m_search, &QLineEdit::textChanged, this, &ChatConvHeader::filterChanged);
    setDark(false);
    retranslate();
}

void ChatConvHeader::setConnected(bool connected)
{
    m_offline->setVisible(!connected);
}

void ChatConvHeader::setDark(bool dark)
{
    chatSetIcon(m_newChat, dark);
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::WindowText, chatTextColor(dark));
    m_title->setPalette(pal);
}

void ChatConvHeader::setFilterText(const QString &text)
{
    if (m_search->text() != text)
        m_search->setText(text);
}

void ChatConvHeader::retranslate()
{
    m_title->setText(tr3("Chats", "Discussions", "Mazungumzo"));
    m_offline->setToolTip(tr3("Disconnected", "Déconnecté", "Umesitishwa"));
    m_newChat->setToolTip(tr3("New chat", "Nouvelle discussion", "Mazungumzo mapya"));
    m_search->setPlaceholderText(tr3("Search or start new chat", "Rechercher ou démarrer une discussion",
                                     "Tafuta au anza mazungumzo mapya"));
}

// ---------------------------------------------------------------------------------------------

ChatConvTopBar::ChatConvTopBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chatTopBar"));
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 8, 6);
    row->setSpacing(10);
    m_back = chatIconButton(QStringLiteral("chatBack"), QStringLiteral("arrow_back"), this);
    m_avatar = new QLabel(this);
    m_avatar->setObjectName(QStringLiteral("chatTopAvatar"));
    m_avatar->setFixedSize(40, 40);
    auto *titles = new QWidget(this);
    titles->setObjectName(QStringLiteral("chatTopTitles"));
    auto *col = new QVBoxLayout(titles);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    m_title = new QLabel(titles);
    m_title->setObjectName(QStringLiteral("chatTopTitle"));
    m_title->setFont(VandoFonts::font(16, 600));
    m_subtitle = new QLabel(titles);
    m_subtitle->setObjectName(QStringLiteral("chatTopSubtitle"));
    m_subtitle->setFont(VandoFonts::font(12));
    col->addWidget(m_title);
    col->addWidget(m_subtitle);
    m_refresh = chatIconButton(QStringLiteral("chatRefresh"), QStringLiteral("refresh"), this);
    row->addWidget(m_back);
    row->addWidget(m_avatar);
    row->addWidget(titles, 1);
    row->addWidget(m_refresh);
    m_avatar->installEventFilter(this);
    titles->installEventFilter(this);
    m_title->installEventFilter(this);
    m_subtitle->installEventFilter(this);
    connect(m_back, &QToolButton::clicked, this, &ChatConvTopBar::backRequested);
    connect(m_refresh, &QToolButton::clicked, this, &ChatConvTopBar::refreshRequested);
    m_back->hide();
    setDark(false);
    retranslate();
}

bool ChatConvTopBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && isGroupConversation(m_conversation)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            Q_EMIT groupInfoRequested();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChatConvTopBar::setConversation(const Json &conversation)
{
    m_conversation = conversation;
    retranslate();
}

void ChatConvTopBar::setNarrow(bool narrow)
{
    m_back->setVisible(narrow);
}

void ChatConvTopBar::setDark(bool dark)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, dark ? QColor(0x202C33) : QColor(0xF0F2F5));
    pal.setColor(QPalette::WindowText, chatTextColor(dark));
    setPalette(pal);
    QPalette sub = m_subtitle->palette();
    sub.setColor(QPalette::WindowText, chatMutedColor(dark));
    m_subtitle->setPalette(sub);
    chatSetIcon(m_back, dark);
    chatSetIcon(m_refresh, dark);
}

QString ChatConvTopBar::title() const
{
    return m_title->text();
}

void ChatConvTopBar::retranslate()
{
    const bool group = isGroupConversation(m_conversation);
    const QString title = topBarTitle(m_conversation, chatNameFallback());
    m_title->setText(title);
    m_subtitle->setText(tr3("Tap for group info", "Touchez pour les infos du groupe", "Gusa kwa taarifa za kikundi"));
    m_subtitle->setVisible(group);
    m_avatar->setPixmap(chatAvatarPixmap(group ? kChatGroupAvatar : senderColor(title),
                                         group ? QStringLiteral("group") : QStringLiteral("person"), 40));
    const Qt::CursorShape cursor = group ? Qt::PointingHandCursor : Qt::ArrowCursor;
    m_avatar->setCursor(cursor);
    m_title->setCursor(cursor);
    m_refresh->setToolTip(tr3("Refresh", "Actualiser", "Onyesha upya"));
}

// ---------------------------------------------------------------------------------------------

ChatEmptyState::ChatEmptyState(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("chatEmptyState"));
    auto *col = new QVBoxLayout(this);
    col->addStretch(1);
    m_icon = new QLabel(this);
    m_icon->setAlignment(Qt::AlignCenter);
    m_line1 = new QLabel(this);
    m_line1->setObjectName(QStringLiteral("chatEmptyLine1"));
    m_line1->setAlignment(Qt::AlignCenter);
    m_line1->setFont(VandoFonts::font(18, 500));
    m_line2 = new QLabel(this);
    m_line2->setObjectName(QStringLiteral("chatEmptyLine2"));
    m_line2->setAlignment(Qt::AlignCenter);
    m_line2->setFont(VandoFonts::font(13));
    col->addWidget(m_icon);
    col->addWidget(m_line1);
    col->addWidget(m_line2);
    col->addStretch(1);
    setDark(false);
    retranslate();
}

void ChatEmptyState::setDark(bool dark)
{
    m_dark = dark;
    m_icon->setPixmap(VandoIcons::pixmap(QStringLiteral("chat"), 80, chatMutedColor(dark)));
    for (QLabel *l : {m_line1, m_line2}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, chatMutedColor(dark));
        l->setPalette(pal);
    }
    update();
}

void ChatEmptyState::retranslate()
{
    m_line1->setText(tr3("Select a conversation", "Sélectionnez une conversation", "Chagua mazungumzo"));
    m_line2->setText(tr3("or start a new one", "ou commencez-en une nouvelle", "au anza mapya"));
}

void ChatEmptyState::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), chatWallpaper(m_dark));
}

} // namespace vando::chat
