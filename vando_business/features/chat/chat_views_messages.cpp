#include "vando_business/features/chat/chat_views_messages.h"

#include "vando_business/features/chat/chat_api.h"
#include "vando_business/features/chat/chat_page_state.h"
#include "vando_business/features/chat/chat_views_common.h"
#include "vando_business/shared/media/image_loader.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/theme/vando_fonts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace vando::chat {

namespace {

constexpr int kChatImageWidth = 240;
constexpr int kChatMaxImages = 200;
constexpr int kChatSideMargin = 8;
constexpr int kChatAvatar = 28;
constexpr int kChatMore = 28;
constexpr int kChatTailMargin = 4;
constexpr int kChatPad = 8;
constexpr int kChatPadV = 6;

// Fonts and metrics are made once: building them per row cost more than the rest of the layout.
struct ChatFontSet {
    QFont body = VandoFonts::font(14);
    QFont small = VandoFonts::font(11);
    QFont name = VandoFonts::font(12, 700);
    QFontMetrics bodyFm{body};
    QFontMetrics smallFm{small};
    QFontMetrics nameFm{name};
};

const ChatFontSet &chatFonts()
{
    static const ChatFontSet fonts;
    return fonts;
}

const QFont &chatBodyFont() { return chatFonts().body; }
const QFont &chatSmallFont() { return chatFonts().small; }
const QFont &chatNameFont() { return chatFonts().name; }

// Row times ("09:05"), sender names and reaction chips repeat through a conversation: their
// widths are measured once.
int chatCachedAdvance(const QFontMetrics &fm, QHash<QString, int> &widths, const QString &text)
{
    auto it = widths.constFind(text);
    if (it != widths.constEnd())
        return *it;
    const int w = fm.horizontalAdvance(text);
    if (widths.size() < 4096)
        widths.insert(text, w);
    return w;
}

int chatSmallAdvance(const QString &text)
{
    static QHash<QString, int> widths;
    return chatCachedAdvance(chatFonts().smallFm, widths, text);
}

int chatNameAdvance(const QString &text)
{
    static QHash<QString, int> widths;
    return chatCachedAdvance(chatFonts().nameFm, widths, text);
}

struct ChatBubbleColors {
    QColor text, muted, own, other, quoteFill, chip, chipText;
};

ChatBubbleColors chatColors(bool dark)
{
    if (dark)
        return {QColor(0xE9EDEF), QColor(0x8696A0), QColor(0x025144), QColor(0x1E2A35), QColor(0, 0, 0, 40),
                QColor(0x1E2A35), QColor(0xE9EDEF)};
    return {QColor(0x111B21), QColor(0x667781), QColor(0xDCF8C6), QColor(Qt::white), QColor(0, 0, 0, 14),
            QColor(Qt::white), QColor(0x111B21)};
}


bool chatIsFileType(const QString &type)
{
    return type == QLatin1String("file") || type == QLatin1String("audio") || type == QLatin1String("video");
}

// The size of a text wrapped to a width, at most maxLines lines (0: no limit). Most messages are
// one short line: that path costs one advance, not a text layout.
QSize chatTextSize(const QFontMetrics &fm, const QString &text, int width, int maxLines = 0)
{
    // Two pixels of slack: a rectangle exactly as wide as the text's advance makes drawText wrap
    // its last word.
    if (text.isEmpty())
        return {0, fm.height()};
    if (!text.contains(QLatin1Char('\n'))) {
        const int advance = fm.horizontalAdvance(text) + 2;
        if (advance <= width)
            return {advance, fm.height()};
    }
    QRect r = fm.boundingRect(QRect(0, 0, width - 2, 1 << 20), Qt::TextWordWrap, text);
    int h = r.height();
    if (maxLines > 0)
        h = std::min(h, maxLines * fm.lineSpacing());
    return {std::min(r.width() + 2, width), std::max(h, fm.height())};
}

// Body texts are laid out here rather than by the text engine: shaping every message of a long
// conversation to learn its height cost tens of microseconds a row. For the Latin scripts the
// width of a text is the sum of its characters' advances (kerning only narrows it, and two pixels
// of slack cover the rest); the lines found here are also the lines painted, so layout and paint
// never disagree. Texts with other characters take the text engine's way.
struct ChatBodyLayout {
    QSize size;
    QList<QPair<int, int>> lines; // start and length of each painted line; empty: the engine wraps
};

bool chatIsSimpleText(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u != u'\n' && (u < 0x20 || u > 0x24F))
            return false;
    }
    return true;
}

// Advances in fractions of a pixel: rounding each character's advance loses up to half a pixel
// per character, and a long line would then be wider than measured.
qreal chatBodyAdvance(char16_t u)
{
    static qreal table[0x250];
    static bool filled = false;
    if (!filled) {
        const QFontMetricsF fm(chatFonts().body);
        for (int i = 0; i < 0x250; ++i)
            table[i] = fm.horizontalAdvance(QChar(char16_t(i)));
        filled = true;
    }
    return u < 0x250 ? table[u] : 0;
}

ChatBodyLayout chatLayoutBody(const QString &text, int width)
{
    const QFontMetrics &fm = chatFonts().bodyFm;
    ChatBodyLayout out;
    if (text.isEmpty()) {
        out.size = {0, fm.height()};
        return out;
    }
    if (!chatIsSimpleText(text)) {
        // Short texts in other scripts and emoji-only messages repeat: measured once per width.
        static QHash<QPair<QString, int>, QSize> measured;
        const bool cacheable = text.size() <= 64;
        if (cacheable) {
            auto it = measured.constFind({text, width});
            if (it != measured.constEnd()) {
                out.size = *it;
                return out;
            }
        }
        QRect r = fm.boundingRect(QRect(0, 0, width - 2, 1 << 20), Qt::TextWordWrap, text);
        out.size = {std::min(r.width() + 2, width), std::max(r.height(), fm.height())};
        if (cacheable) {
            if (measured.size() > 8192)
                measured.clear();
            measured.insert({text, width}, out.size);
        }
        return out;
    }
    const qreal limit = width - 2;
    qreal widest = 0;
    const qsizetype n = text.size();
    qsizetype lineStart = 0;
    qreal lineWidth = 0;      // up to the last character placed
    qsizetype lastBreak = -1; // index of the last space on the line
    qreal widthAtBreak = 0;
    const auto endLine = [&](qsizetype end, qreal w) {
        // Trailing spaces are not painted and take no width.
        qsizetype e = end;
        while (e > lineStart && text.at(e - 1) == QLatin1Char(' ')) {
            w -= chatBodyAdvance(u' ');
            --e;
        }
        out.lines.append({int(lineStart), int(e - lineStart)});
        widest = std::max(widest, w);
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == u'\n') {
            endLine(i, lineWidth);
            lineStart = i + 1;
            lineWidth = 0;
            lastBreak = -1;
            continue;
        }
        const qreal a = chatBodyAdvance(u);
        if (lineWidth + a > limit && i > lineStart && u != u' ') {
            if (lastBreak >= lineStart) {
                endLine(lastBreak, widthAtBreak);
                lineStart = lastBreak + 1;
                lineWidth = 0;
                for (qsizetype k = lineStart; k < i; ++k)
                    lineWidth += chatBodyAdvance(text.at(k).unicode());
            } else {
                // One word wider than the line: it breaks where it must.
                endLine(i, lineWidth);
                lineStart = i;
                lineWidth = 0;
            }
            lastBreak = -1;
        }
        if (u == u' ') {
            lastBreak = i;
            widthAtBreak = lineWidth;
        }
        lineWidth += a;
    }
    endLine(n, lineWidth);
    out.size = {std::min(int(std::ceil(widest)) + 2, width), int(out.lines.size()) * fm.lineSpacing()};
    if (out.lines.size() == 1)
        out.size.setHeight(fm.height());
    return out;
}

// The server's usual time form "2026-01-02T03:04:05[.fff](Z|+03:00)", read without the general
// parser: opening a long conversation reads every message's time. Anything else goes the
// general way.
bool chatFastLocalTime(const QString &text, QDate &day, QString &time)
{
    const qsizetype n = text.size();
    if (n < 19 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-') || text.at(10) != QLatin1Char('T') ||
        text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':'))
        return false;
    const auto num = [&text](qsizetype at, int digits, bool &ok) {
        int v = 0;
        for (int k = 0; k < digits; ++k) {
            const char16_t c = text.at(at + k).unicode();
            if (c < u'0' || c > u'9') {
                ok = false;
                return 0;
            }
            v = v * 10 + (c - u'0');
        }
        return v;
    };
    bool ok = true;
    const int year = num(0, 4, ok), month = num(5, 2, ok), dayOfMonth = num(8, 2, ok);
    const int hour = num(11, 2, ok), minute = num(14, 2, ok), second = num(17, 2, ok);
    if (!ok)
        return false;
    qsizetype i = 19;
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (i < n && text.at(i).isDigit())
            ++i;
    }
    int offsetSecs = 0;
    if (i < n && (text.at(i) == QLatin1Char('Z') || text.at(i) == QLatin1Char('z'))) {
        ++i;
    } else if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        const int sign = text.at(i) == QLatin1Char('-') ? -1 : 1;
        if (i + 3 > n)
            return false;
        const int oh = num(i + 1, 2, ok);
        i += 3;
        int om = 0;
        if (i < n && text.at(i) == QLatin1Char(':'))
            ++i;
        if (i + 2 <= n) {
            om = num(i, 2, ok);
            i += 2;
        }
        if (!ok)
            return false;
        offsetSecs = sign * (oh * 3600 + om * 60);
    } else {
        return false; // no zone: local time, the general parser's case
    }
    const QDate date(year, month, dayOfMonth);
    if (i != n || !date.isValid() || hour > 23 || minute > 59 || second > 60)
        return false;
    const qint64 utc = (date.toJulianDay() - 2440588) * 86400 + hour * 3600 + minute * 60 + second - offsetSecs;
    // The local offset, looked up once per hour of the conversation.
    static QHash<qint64, int> offsets;
    const qint64 bucket = utc >= 0 ? utc / 3600 : (utc - 3599) / 3600;
    auto it = offsets.constFind(bucket);
    int local = 0;
    if (it != offsets.constEnd()) {
        local = *it;
    } else {
        local = QDateTime::fromSecsSinceEpoch(bucket * 3600, Qt::UTC).toLocalTime().offsetFromUtc();
        if (offsets.size() > 100000)
            offsets.clear();
        offsets.insert(bucket, local);
    }
    const qint64 t = utc + local;
    const qint64 days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    const int secs = int(t - days * 86400);
    day = QDate::fromJulianDay(days + 2440588);
    time = QStringLiteral("%1:%2").arg(secs / 3600, 2, 10, QLatin1Char('0')).arg((secs / 60) % 60, 2, 10, QLatin1Char('0'));
    return true;
}

QString chatPendingLabel(bool written)
{
    return written ? tr3("Sending…", "Envoi…", "Inatuma…")
                   : tr3("Waiting for connection", "En attente de connexion", "Inasubiri muunganisho");
}

QString chatQuoteText(const ChatMessage &q)
{
    if (q.messageType == QLatin1String("text"))
        return q.content;
    return q.fileName.isEmpty() ? q.content : q.fileName;
}

QString chatSystemText(const ChatMessageListModel &model, const ChatMessage &m)
{
    const QString actor = model.isMe(m) ? tr3("You", "Vous", "Wewe") : m.senderName;
    return QString(actor + QLatin1Char(' ') + m.content).trimmed();
}

QString chatInitial(const QString &name)
{
    return name.isEmpty() ? QStringLiteral("?") : name.left(1).toUpper();
}

QString chatReactionText(qint64 count)
{
    return QStringLiteral("😊 ") + QString::number(count);
}

QString chatEditedText()
{
    return tr3("edited", "modifié", "imehaririwa");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Image cache

ChatImageCache &ChatImageCache::instance()
{
    static auto *cache = new ChatImageCache;
    return *cache;
}

ChatImageCache::Entry ChatImageCache::peek(const QString &url) const
{
    return m_entries.value(url);
}

ChatImageCache::Entry ChatImageCache::request(const QString &url)
{
    auto it = m_entries.find(url);
    if (it != m_entries.end())
        return *it;
    Entry loading{State::Loading, {}};
    m_entries.insert(url, loading);
    m_order.append(url);
    while (m_order.size() > kChatMaxImages) {
        const QString oldest = m_order.takeFirst();
        if (m_entries.value(oldest).state != State::Loading)
            m_entries.remove(oldest);
    }
    QPointer<ChatImageCache> self(this);
    auto run = [](QPointer<ChatImageCache> cache, QString address) -> QCoro::Task<> {
        const std::optional<QByteArray> bytes = co_await ImageLoader::fetch(address);
        if (cache)
            cache->finish(address, bytes ? &*bytes : nullptr);
    };
    run(self, url);
    return loading;
}

void ChatImageCache::finish(const QString &url, const QByteArray *bytes)
{
    Entry entry{State::Failed, {}};
    if (bytes) {
        QImage image;
        if (image.loadFromData(*bytes)) {
            // Kept at twice the shown width: sharp on high-density screens, small in memory.
            if (image.width() > 2 * kChatImageWidth)
                image = image.scaledToWidth(2 * kChatImageWidth, Qt::SmoothTransformation);
            entry = {State::Ready, QPixmap::fromImage(image)};
        }
    }
    m_entries.insert(url, entry);
    Q_EMIT changed(url);
}

void ChatImageCache::clear()
{
    m_entries.clear();
    m_order.clear();
}

// ---------------------------------------------------------------------------------------------
// Model

ChatMessageListModel::ChatMessageListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    connect(&ChatImageCache::instance(), &ChatImageCache::changed, this, &ChatMessageListModel::onImageChanged);
}

int ChatMessageListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ChatMessageListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const ChatListItem &it = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return it.message.content;
    case Qt::UserRole:
        return it.pending ? it.pendingLocalId : it.message.id;
    default:
        return {};
    }
}

bool ChatMessageListModel::isMe(const ChatMessage &m) const
{
    return isOwnMessage(m, m_myUserId, m_myUsername);
}

void ChatMessageListModel::setIdentity(const QString &myUserId, const QString &myUsername)
{
    if (myUserId == m_myUserId && myUsername == m_myUsername)
        return;
    beginResetModel();
    m_myUserId = myUserId;
    m_myUsername = myUsername;
    ++m_revision;
    for (ChatListItem &it : m_items)
        it.revision = m_revision;
    endResetModel();
}

void ChatMessageListModel::setGroup(bool group)
{
    if (group == m_group)
        return;
    beginResetModel();
    m_group = group;
    ++m_revision;
    for (ChatListItem &it : m_items)
        it.revision = m_revision;
    endResetModel();
}

ChatListItem ChatMessageListModel::makeItem(const ChatMessage &message) const
{
    ChatListItem item;
    item.message = message;
    if (!chatFastLocalTime(message.createdAt, item.day, item.time)) {
        const QDateTime at = parseChatTime(message.createdAt);
        if (at.isValid()) {
            item.day = at.date();
            item.time = at.toString(QStringLiteral("HH:mm"));
        }
    }
    item.revision = m_revision;
    return item;
}

void ChatMessageListModel::sync(const QList<ChatMessage> &messages, const QList<ChatPendingMessage> &pending)
{
    const int oldCount = m_messageCount;
    const int newCount = int(messages.size());
    bool structural = false;
    bool reindex = false;

    // Messages: the common live changes (appends, edits, reactions, one removal) become row
    // changes; anything else (another conversation) a reset.
    const int common = std::min(oldCount, newCount);
    int samePrefix = 0;
    while (samePrefix < common && m_items.at(samePrefix).message.id == messages.at(samePrefix).id)
        ++samePrefix;

    if (samePrefix == common && newCount >= oldCount) {
        for (int i = 0; i < common; ++i) {
            if (!(m_items.at(i).message == messages.at(i))) {
                m_items[i] = makeItem(messages.at(i));
                m_items[i].revision = ++m_revision;
                const QModelIndex at = index(i);
                Q_EMIT dataChanged(at, at);
                structural = true; // a changed text may change the row's height
            }
        }
        if (newCount > oldCount) {
            beginInsertRows({}, oldCount, newCount - 1);
            for (int i = oldCount; i < newCount; ++i) {
                m_items.insert(i, makeItem(messages.at(i)));
                // Appended rows come after every row indexed so far: the first row of an id stays.
                m_firstRow.insert(messages.at(i).id, m_firstRow.value(messages.at(i).id, i));
            }
            m_messageCount = newCount;
            endInsertRows();
        }
    } else if (newCount < oldCount && samePrefix < newCount + 1) {
        // Removals: walk both lists and drop the rows whose ids are gone.
        int i = 0;
        int j = 0;
        bool matches = true;
        QList<int> removed;
        while (i < oldCount) {
            if (j < newCount && m_items.at(i).message.id == messages.at(j).id) {
                ++i;
                ++j;
            } else {
                removed.append(i);
                ++i;
            }
        }
        matches = j == newCount && removed.size() == oldCount - newCount;
        if (!matches) {
            beginResetModel();
            m_items.erase(m_items.begin(), m_items.begin() + oldCount);
            for (int k = 0; k < newCount; ++k)
                m_items.insert(k, makeItem(messages.at(k)));
            m_messageCount = newCount;
            endResetModel();
            reindex = true;
        } else {
            reindex = true;
            for (int k = int(removed.size()) - 1; k >= 0; --k) {
                beginRemoveRows({}, removed.at(k), removed.at(k));
                m_items.removeAt(removed.at(k));
                --m_messageCount;
                endRemoveRows();
            }
            for (int k = 0; k < newCount; ++k) {
                if (!(m_items.at(k).message == messages.at(k))) {
                    m_items[k] = makeItem(messages.at(k));
                    m_items[k].revision = ++m_revision;
                }
            }
            structural = true; // pills and quotes of the neighbours may change
        }
    } else {
        beginResetModel();
        m_items.erase(m_items.begin(), m_items.begin() + oldCount);
        QList<ChatListItem> fresh;
        fresh.reserve(newCount + m_items.size());
        for (const ChatMessage &m : messages)
            fresh.append(makeItem(m));
        fresh.append(m_items); // pending rows stay after the messages
        m_items = std::move(fresh);
        m_messageCount = newCount;
        endResetModel();
        reindex = true;
    }

    // Pending rows: few, replaced as a block.
    const int pendingOld = int(m_items.size()) - m_messageCount;
    QList<ChatListItem> pendingItems;
    for (const ChatPendingMessage &p : pending) {
        ChatListItem item;
        item.pending = true;
        item.pendingLocalId = p.localId;
        item.pendingWritten = p.state == ChatPendingMessage::State::Sent;
        item.message.id = p.localId;
        item.message.senderId = m_myUserId;
        item.message.senderName = m_myUsername;
        item.message.content = p.content;
        item.message.replyToId = p.replyToId;
        item.revision = m_revision;
        pendingItems.append(item);
    }
    bool pendingSame = pendingOld == pendingItems.size();
    for (int k = 0; pendingSame && k < pendingOld; ++k) {
        const ChatListItem &a = m_items.at(m_messageCount + k);
        const ChatListItem &b = pendingItems.at(k);
        pendingSame = a.pendingLocalId == b.pendingLocalId && a.message.content == b.message.content &&
                      a.pendingWritten == b.pendingWritten;
    }
    if (!pendingSame) {
        if (pendingOld > 0) {
            beginRemoveRows({}, m_messageCount, m_messageCount + pendingOld - 1);
            m_items.erase(m_items.begin() + m_messageCount, m_items.end());
            endRemoveRows();
        }
        if (!pendingItems.isEmpty()) {
            beginInsertRows({}, m_messageCount, m_messageCount + int(pendingItems.size()) - 1);
            m_items.append(pendingItems);
            endInsertRows();
        }
    }
    if (reindex)
        rebuildIndex();
    if (structural) {
        Q_EMIT layoutAboutToBeChanged();
        Q_EMIT layoutChanged();
    }
}

void ChatMessageListModel::rebuildIndex()
{
    m_firstRow.clear();
    m_firstRow.reserve(m_messageCount);
    // The first message with an id wins: walking backwards, earlier rows overwrite later ones.
    for (int i = m_messageCount - 1; i >= 0; --i)
        m_firstRow[m_items.at(i).message.id] = i;
}

bool ChatMessageListModel::showsDatePill(int row) const
{
    if (row <= 0)
        return true;
    const ChatListItem &a = m_items.at(row - 1);
    const ChatListItem &b = m_items.at(row);
    if (b.pending)
        return false;
    return !(a.day.isValid() && b.day.isValid() && a.day == b.day);
}

const ChatMessage *ChatMessageListModel::quoted(int row) const
{
    const QString &replyTo = m_items.at(row).message.replyToId;
    if (replyTo.isEmpty())
        return nullptr;
    const auto it = m_firstRow.constFind(replyTo);
    return it == m_firstRow.constEnd() ? nullptr : &m_items.at(*it).message;
}

int ChatMessageListModel::rowOf(const QString &messageId) const
{
    return m_firstRow.value(messageId, -1);
}

QString ChatMessageListModel::imageUrl(const ChatMessage &message)
{
    if (message.messageType != QLatin1String("image") || message.fileUrl.isEmpty())
        return {};
    return ChatApi::absoluteFileUrl(message.fileUrl);
}

void ChatMessageListModel::onImageChanged(const QString &url)
{
    bool any = false;
    for (int i = 0; i < m_messageCount; ++i) {
        if (m_items.at(i).message.messageType == QLatin1String("image") && imageUrl(m_items.at(i).message) == url) {
            m_items[i].revision = ++m_revision;
            any = true;
        }
    }
    if (any) {
        Q_EMIT layoutAboutToBeChanged();
        Q_EMIT layoutChanged();
    }
}

// ---------------------------------------------------------------------------------------------
// Delegate

ChatBubbleDelegate::ChatBubbleDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

int ChatBubbleDelegate::spinnerAngle()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return int((clock.elapsed() * 360 / 1000) % 360);
}

void ChatBubbleDelegate::setWindowWidth(int width)
{
    if (width == m_windowWidth)
        return;
    m_windowWidth = width;
    ++m_epoch;
}

void ChatBubbleDelegate::setDark(bool dark)
{
    m_dark = dark;
}

const ChatBubbleGeometry &ChatBubbleDelegate::geometry(const QModelIndex &index, int width) const
{
    const auto *model = static_cast<const ChatMessageListModel *>(index.model());
    const int row = index.row();
    const ChatListItem &item = model->item(row);
    const bool pill = model->showsDatePill(row);
    const bool quote = model->quoted(row) != nullptr;
    int imageState = 0;
    QSize imageSize;
    const QString url = ChatMessageListModel::imageUrl(item.message);
    if (!url.isEmpty()) {
        const ChatImageCache::Entry e = ChatImageCache::instance().peek(url);
        imageState = int(e.state);
        imageSize = e.pixmap.size();
    }
    const std::optional<ChatBubbleGeometry> &cached = item.geometry;
    if (cached && item.geometryEpoch == m_epoch && cached->width == width && cached->revision == item.revision &&
        cached->pill == pill && cached->hasQuote == quote && cached->imageState == imageState && cached->imageSize == imageSize)
        return *cached;
    ChatBubbleGeometry g = compute(*model, row, width);
    g.imageState = imageState;
    g.imageSize = imageSize;
    item.geometry = std::move(g);
    item.geometryEpoch = m_epoch;
    return *item.geometry;
}

ChatBubbleGeometry ChatBubbleDelegate::compute(const ChatMessageListModel &model, int row, int width) const
{
    const ChatListItem &item = model.item(row);
    const ChatMessage &m = item.message;
    ChatBubbleGeometry g;
    g.width = width;
    g.windowWidth = m_windowWidth;
    g.revision = item.revision;
    g.pill = model.showsDatePill(row);
    const QFontMetrics &small = chatFonts().smallFm;
    const QFontMetrics &body = chatFonts().bodyFm;
    const QFontMetrics &name = chatFonts().nameFm;

    int y = 2;
    if (g.pill) {
        g.pillText = item.day.isValid() ? datePillLabel(m.createdAt) : QString();
        const int w = std::max(small.horizontalAdvance(g.pillText) + 20, 40);
        g.pillRect = QRect((width - w) / 2, y + 6, w, small.height() + 8);
        y = g.pillRect.bottom() + 7;
    }

    if (m.messageType == QLatin1String("system") && !item.pending) {
        g.system = true;
        g.noteText = chatSystemText(model, m);
        const int maxW = std::max(80, int(width * 0.8));
        const QSize t = chatTextSize(small, g.noteText, maxW - 24);
        const int w = std::max(t.width() + 24, 24);
        g.noteRect = QRect((width - w) / 2, y + 4, w, t.height() + 10);
        g.bodyRect = g.noteRect.adjusted(12, 5, -12, -5);
        g.height = g.noteRect.bottom() + 6;
        return g;
    }

    g.own = item.pending || model.isMe(m);
    g.showSender = !g.own && model.isGroup();
    const int maxBubble = std::max(140, int(m_windowWidth * 0.45));
    const int maxInner = std::max(60, std::min(maxBubble, width - 2 * kChatSideMargin - kChatAvatar - kChatMore - 16) - 2 * kChatPad);

    // The parts inside the bubble, measured from its inner top-left corner.
    int inner = 0;
    int innerW = 0;
    const ChatMessage *q = model.quoted(row);
    QSize quoteSize;
    if (q) {
        g.hasQuote = true;
        const QSize qt = chatTextSize(small, chatQuoteText(*q), maxInner - 13, 2);
        const int qw = std::min(maxInner, std::max(chatNameAdvance(q->senderName), qt.width()) + 13);
        quoteSize = QSize(qw, 6 + name.height() + 2 + qt.height() + 6);
        inner += quoteSize.height() + 4;
        innerW = std::max(innerW, qw);
    }

    QString timeText = item.pending ? chatPendingLabel(item.pendingWritten) : item.time;
    if (m.isEdited && !item.pending)
        timeText += (timeText.isEmpty() ? QString() : QStringLiteral("  ")) + chatEditedText();
    const int timeW = chatSmallAdvance(timeText) + (g.own ? 20 : 0);
    const int timeH = std::max(small.height(), 16);

    QSize bodySize;
    const QString type = m.messageType;
    const bool image = type == QLatin1String("image") && !item.pending;
    const bool file = chatIsFileType(type) && !item.pending;
    if (image) {
        const ChatImageCache::Entry e = ChatImageCache::instance().peek(ChatMessageListModel::imageUrl(m));
        const int w = std::min(kChatImageWidth, maxInner);
        int h = 180;
        if (e.state == ChatImageCache::State::Failed || ChatMessageListModel::imageUrl(m).isEmpty())
            h = 120;
        else if (e.state == ChatImageCache::State::Ready && !e.pixmap.isNull() && e.pixmap.width() > 0)
            h = std::clamp(int(double(w) * e.pixmap.height() / e.pixmap.width()), 60, 360);
        bodySize = QSize(w, h);
        innerW = std::max(innerW, w);
        g.bodyRect = QRect(0, inner, w, h);
        inner += h;
        g.timeRect = QRect(0, 0, timeW + 12, timeH + 4); // placed over the image below
    } else if (file) {
        const QString label = m.fileName.isEmpty() ? m.content : m.fileName;
        const int cardW = std::min(maxInner, 260);
        const int textW = cardW - 40 - 8 - 8 - 24;
        const QSize nt = chatTextSize(body, label, textW, 2);
        const int textH = nt.height() + (m.fileSize > 0 ? small.height() + 2 : 0);
        const int cardH = std::max(40, textH);
        g.bodyRect = QRect(0, inner, cardW, cardH);
        g.tileRect = QRect(0, inner + (cardH - 40) / 2, 40, 40);
        g.fileTextRect = QRect(48, inner + (cardH - textH) / 2, textW, textH);
        g.downloadRect = QRect(cardW - 24, inner + (cardH - 24) / 2, 24, 24);
        innerW = std::max(innerW, cardW);
        inner += cardH + 2;
        g.timeRect = QRect(0, inner, timeW, timeH);
        inner += timeH;
    } else {
        ChatBodyLayout text = chatLayoutBody(m.content, maxInner);
        bodySize = text.size;
        g.bodyLines = std::move(text.lines);
        g.bodyRect = QRect(0, inner, bodySize.width(), bodySize.height());
        innerW = std::max(innerW, bodySize.width());
        inner += bodySize.height() + 2;
        const int removeW = item.pending ? 22 : 0;
        g.timeRect = QRect(0, inner, timeW + removeW, timeH);
        innerW = std::max(innerW, timeW + removeW);
        inner += timeH;
    }

    const int bubbleW = innerW + 2 * kChatPad;
    const int bubbleH = inner + 2 * kChatPadV;
    const int nameH = (g.showSender && !m.senderName.isEmpty()) ? name.height() + 2 : 0;
    const int chipH = (m.reactionCount > 0 && !item.pending) ? small.height() + 10 : 0;
    const int chipW = chipH ? chatSmallAdvance(chatReactionText(m.reactionCount)) + 16 : 0;
    const int nameW = nameH ? std::min(chatNameAdvance(m.senderName) + 2, maxBubble) : 0;
    const int columnW = std::max({bubbleW + kChatTailMargin, nameW, chipW});
    const int columnH = nameH + bubbleH + (chipH ? chipH + 4 : 0);
    const int top = y + 2;
    const int bottom = top + columnH;

    int colLeft = 0;
    if (g.own) {
        const int colRight = width - kChatSideMargin;
        colLeft = colRight - columnW;
        g.bubbleRect = QRect(colRight - kChatTailMargin - bubbleW, top + nameH, bubbleW, bubbleH);
        g.moreRect = QRect(colLeft - kChatMore - 2, bottom - kChatMore, kChatMore, kChatMore);
        if (chipH)
            g.chipRect = QRect(colRight - chipW, g.bubbleRect.bottom() + 5, chipW, chipH);
    } else {
        int x = kChatSideMargin;
        if (g.showSender) {
            g.avatarRect = QRect(x, bottom - kChatAvatar, kChatAvatar, kChatAvatar);
            x += kChatAvatar + 4;
        }
        g.moreRect = QRect(x, bottom - kChatMore, kChatMore, kChatMore);
        x += kChatMore + 2;
        colLeft = x;
        if (nameH)
            g.nameRect = QRect(colLeft + kChatTailMargin, top, nameW, name.height());
        g.bubbleRect = QRect(colLeft + kChatTailMargin, top + nameH, bubbleW, bubbleH);
        if (chipH)
            g.chipRect = QRect(colLeft + kChatTailMargin, g.bubbleRect.bottom() + 5, chipW, chipH);
    }

    // Inner parts to row coordinates.
    const QPoint origin = g.bubbleRect.topLeft() + QPoint(kChatPad, kChatPadV);
    if (q)
        g.quoteRect = QRect(origin, QSize(innerW, quoteSize.height()));
    g.bodyRect.translate(origin);
    if (!g.tileRect.isNull())
        g.tileRect.translate(origin);
    if (!g.fileTextRect.isNull())
        g.fileTextRect.translate(origin);
    if (!g.downloadRect.isNull()) {
        g.downloadRect.translate(origin);
        g.downloadRect.moveRight(origin.x() + innerW - 1);
        g.bodyRect.setWidth(innerW);
    }
    if (image) {
        g.timeRect.moveBottomRight(g.bodyRect.bottomRight() - QPoint(6, 6));
    } else {
        g.timeRect.translate(origin);
        g.timeRect.moveRight(origin.x() + innerW - 1);
    }
    if (item.pending)
        g.removeRect = QRect(g.timeRect.right() - 17, g.timeRect.top() - 1, 18, 18);
    g.height = bottom + 3;
    return g;
}

QSize ChatBubbleDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int width = std::max(200, option.rect.width() > 0 ? option.rect.width() : 600);
    const ChatBubbleGeometry &g = geometry(index, width);
    return {width, g.height};
}

namespace {

QPainterPath chatBubblePath(const QRectF &r, bool own)
{
    // Square on the tail's bottom corner, round elsewhere.
    const qreal rad = 8;
    QPainterPath p;
    p.moveTo(r.left() + rad, r.top());
    p.lineTo(r.right() - rad, r.top());
    p.quadTo(r.right(), r.top(), r.right(), r.top() + rad);
    if (own) {
        p.lineTo(r.right(), r.bottom());
        p.lineTo(r.left() + rad, r.bottom());
        p.quadTo(r.left(), r.bottom(), r.left(), r.bottom() - rad);
    } else {
        p.lineTo(r.right(), r.bottom() - rad);
        p.quadTo(r.right(), r.bottom(), r.right() - rad, r.bottom());
        p.lineTo(r.left(), r.bottom());
    }
    p.lineTo(r.left(), r.top() + rad);
    p.quadTo(r.left(), r.top(), r.left() + rad, r.top());
    p.closeSubpath();
    return p;
}

// The 8 by 12 triangle under the bubble's bottom outer corner, half of it beyond the box.
QPolygonF chatTail(const QRectF &bubble, bool own)
{
    const qreal w = 8;
    const qreal h = 12;
    if (own) {
        const QPointF o(bubble.right() - w / 2, bubble.bottom() - h);
        return QPolygonF({o, o + QPointF(w, h), o + QPointF(0, h)});
    }
    const QPointF o(bubble.left() - w / 2, bubble.bottom() - h);
    return QPolygonF({o + QPointF(w, 0), o + QPointF(0, h), o + QPointF(w, h)});
}

} // namespace

void ChatBubbleDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const ChatMessageListModel *>(index.model());
    const ChatListItem &item = model->item(index.row());
    const ChatMessage &m = item.message;
    const ChatBubbleGeometry &g = geometry(index, option.rect.width());
    const ChatBubbleColors c = chatColors(m_dark);

    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->translate(option.rect.topLeft());
    p->setClipRect(QRect(0, 0, option.rect.width(), option.rect.height()));

    const QFont &smallFont = chatSmallFont();
    if (g.pill) {
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0xDCF4FA));
        p->drawRoundedRect(g.pillRect, 8, 8);
        p->setPen(QColor(0x54656F));
        p->setFont(smallFont);
        p->drawText(g.pillRect, Qt::AlignCenter, g.pillText);
    }
    if (g.system) {
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0xFFF3C4));
        p->drawRoundedRect(g.noteRect, 8, 8);
        p->setPen(QColor(0x54656F));
        p->setFont(smallFont);
        p->drawText(g.bodyRect, Qt::AlignCenter | Qt::TextWordWrap, g.noteText);
        p->restore();
        return;
    }

    if (item.pending)
        p->setOpacity(0.75);

    if (g.showSender) {
        const QColor col = senderColor(m.senderName);
        p->setPen(Qt::NoPen);
        p->setBrush(col);
        p->drawEllipse(g.avatarRect);
        p->setPen(Qt::white);
        p->setFont(VandoFonts::font(12, 700));
        p->drawText(g.avatarRect, Qt::AlignCenter, chatInitial(m.senderName));
        if (!g.nameRect.isNull()) {
            p->setFont(chatNameFont());
            p->setPen(col);
            p->drawText(g.nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                        QFontMetrics(chatNameFont()).elidedText(m.senderName, Qt::ElideRight, g.nameRect.width()));
        }
    }
    if (!item.pending)
        VandoIcons::paint(p, g.moreRect, QStringLiteral("more_vert"), c.muted, 18);

    // Bubble, soft shadow and tail.
    const QColor fill = g.own ? c.own : c.other;
    const QPainterPath path = chatBubblePath(QRectF(g.bubbleRect), g.own);
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0, 0, 0, m_dark ? 60 : 22));
    p->drawPath(path.translated(0, 1));
    p->setBrush(fill);
    p->drawPolygon(chatTail(QRectF(g.bubbleRect), g.own));
    p->drawPath(path);

    if (const ChatMessage *q = model->quoted(index.row())) {
        const QColor qc = senderColor(q->senderName);
        p->setBrush(c.quoteFill);
        p->drawRoundedRect(g.quoteRect, 6, 6);
        p->setBrush(qc);
        p->drawRect(QRect(g.quoteRect.left(), g.quoteRect.top(), 3, g.quoteRect.height()));
        const QFontMetrics nf(chatNameFont());
        const QRect nameR(g.quoteRect.left() + 9, g.quoteRect.top() + 6, g.quoteRect.width() - 13, nf.height());
        p->setFont(chatNameFont());
        p->setPen(qc);
        p->drawText(nameR, Qt::AlignLeft | Qt::AlignVCenter, nf.elidedText(q->senderName, Qt::ElideRight, nameR.width()));
        p->setFont(smallFont);
        p->setPen(c.text);
        const QFontMetrics sf(smallFont);
        const QRect textR(nameR.left(), nameR.bottom() + 3, nameR.width(), g.quoteRect.bottom() - nameR.bottom() - 8);
        QString quote = chatQuoteText(*q);
        if (sf.boundingRect(QRect(0, 0, textR.width(), 1 << 20), Qt::TextWordWrap, quote).height() > 2 * sf.lineSpacing()) {
            // Two lines, the second cut with an ellipsis.
            while (quote.size() > 1 &&
                   sf.boundingRect(QRect(0, 0, textR.width(), 1 << 20), Qt::TextWordWrap, quote + QStringLiteral("…")).height() >
                       2 * sf.lineSpacing())
                quote.chop(std::max<qsizetype>(1, quote.size() / 8));
            quote += QStringLiteral("…");
        }
        p->drawText(textR, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, quote);
    }

    const bool image = m.messageType == QLatin1String("image") && !item.pending;
    const bool file = chatIsFileType(m.messageType) && !item.pending;
    const QString timeText = [&] {
        QString t = item.pending ? chatPendingLabel(item.pendingWritten) : item.time;
        if (m.isEdited && !item.pending)
            t += (t.isEmpty() ? QString() : QStringLiteral("  ")) + chatEditedText();
        return t;
    }();
    if (image) {
        const QString url = ChatMessageListModel::imageUrl(m);
        const ChatImageCache::Entry e = url.isEmpty() ? ChatImageCache::Entry{ChatImageCache::State::Failed, {}}
                                                      : ChatImageCache::instance().request(url);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(g.bodyRect), 8, 8);
        if (e.state == ChatImageCache::State::Ready) {
            p->save();
            p->setClipPath(clip, Qt::IntersectClip);
            const QPixmap &px = e.pixmap;
            // Cover: fill the box, cut the overflow.
            const QSizeF scaled = QSizeF(px.size()).scaled(QSizeF(g.bodyRect.size()), Qt::KeepAspectRatioByExpanding);
            const QRectF target(QPointF(g.bodyRect.center()) - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
            p->setRenderHint(QPainter::SmoothPixmapTransform);
            p->drawPixmap(target, px, QRectF(px.rect()));
            p->restore();
        } else {
            p->setBrush(QColor(0, 0, 0, m_dark ? 50 : 18));
            p->drawPath(clip);
            if (e.state == ChatImageCache::State::Failed) {
                VandoIcons::paint(p, g.bodyRect, QStringLiteral("broken_image"), c.muted, 40);
            } else {
                p->setPen(QPen(c.muted, 3, Qt::SolidLine, Qt::RoundCap));
                p->setBrush(Qt::NoBrush);
                p->drawArc(QRect(g.bodyRect.center() - QPoint(12, 12), QSize(24, 24)), (90 - spinnerAngle()) * 16, 270 * 16);
                if (m_loadingSink)
                    m_loadingSink(m.id);
            }
        }
        p->setPen(Qt::NoPen);
        p->setBrush(QColor(0, 0, 0, 110));
        p->drawRoundedRect(g.timeRect, 8, 8);
        p->setPen(Qt::white);
        p->setFont(smallFont);
        QRect tr = g.timeRect.adjusted(6, 0, -6, 0);
        if (g.own) {
            VandoIcons::paint(p, QRect(tr.right() - 15, tr.top(), 16, tr.height()), QStringLiteral("done_all"), QColor(0x53BDEB), 14);
            tr.setRight(tr.right() - 20);
        }
        p->drawText(tr, Qt::AlignRight | Qt::AlignVCenter, timeText);
    } else {
        if (file) {
            p->setPen(Qt::NoPen);
            p->setBrush(g.own ? QColor(0x25D366) : QColor(0x5F63F2));
            p->drawRoundedRect(g.tileRect, 8, 8);
            VandoIcons::paint(p, g.tileRect, fileIconName(m.fileName), Qt::white, 22);
            const QString label = m.fileName.isEmpty() ? m.content : m.fileName;
            const QFontMetrics bf(chatBodyFont());
            QRect nameR = g.fileTextRect;
            if (m.fileSize > 0)
                nameR.setBottom(nameR.bottom() - QFontMetrics(smallFont).height() - 2);
            p->setFont(chatBodyFont());
            p->setPen(c.text);
            QString shown = label;
            if (bf.boundingRect(QRect(0, 0, nameR.width(), 1 << 20), Qt::TextWordWrap, shown).height() > 2 * bf.lineSpacing())
                shown = bf.elidedText(label, Qt::ElideMiddle, 2 * nameR.width() - bf.averageCharWidth() * 2);
            p->drawText(nameR, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
            if (m.fileSize > 0) {
                p->setFont(smallFont);
                p->setPen(c.muted);
                p->drawText(QRect(nameR.left(), nameR.bottom() + 2, nameR.width(), QFontMetrics(smallFont).height()),
                            Qt::AlignLeft | Qt::AlignVCenter, _fmtSize(m.fileSize));
            }
            VandoIcons::paint(p, g.downloadRect, QStringLiteral("file_download"), c.muted, 22);
        } else {
            p->setFont(chatBodyFont());
            p->setPen(c.text);
            if (g.bodyLines.isEmpty()) {
                p->drawText(g.bodyRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m.content);
            } else {
                const QFontMetrics &fm = chatFonts().bodyFm;
                int y = g.bodyRect.top() + fm.ascent();
                for (const auto &[start, length] : g.bodyLines) {
                    p->drawText(QPoint(g.bodyRect.left(), y), m.content.mid(start, length));
                    y += fm.lineSpacing();
                }
            }
        }
        p->setFont(smallFont);
        p->setPen(c.muted);
        QRect tr = g.timeRect;
        if (item.pending) {
            VandoIcons::paint(p, g.removeRect, QStringLiteral("close"), c.muted, 16);
            tr.setRight(g.removeRect.left() - 4);
        } else if (g.own) {
            VandoIcons::paint(p, QRect(tr.right() - 15, tr.top(), 16, tr.height()), QStringLiteral("done_all"), QColor(0x53BDEB), 14);
            tr.setRight(tr.right() - 20);
        }
        p->drawText(tr, Qt::AlignRight | Qt::AlignVCenter, timeText);
    }

    if (!g.chipRect.isNull()) {
        p->setPen(QPen(QColor(0, 0, 0, 20), 1));
        p->setBrush(c.chip);
        p->drawRoundedRect(g.chipRect, g.chipRect.height() / 2.0, g.chipRect.height() / 2.0);
        p->setPen(c.chipText);
        p->setFont(smallFont);
        p->drawText(g.chipRect, Qt::AlignCenter, chatReactionText(m.reactionCount));
    }
    p->restore();
}

bool ChatBubbleDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        const ChatBubbleGeometry &g = geometry(index, option.rect.width());
        const QPoint at = event->pos() - option.rect.topLeft();
        const auto *model = static_cast<const ChatMessageListModel *>(index.model());
        if (!model->item(index.row()).pending && g.moreRect.contains(at)) {
            QToolTip::showText(event->globalPos(), tr3("Message actions", "Actions du message", "Vitendo vya ujumbe"), view);
            return true;
        }
    }
    QToolTip::hideText();
    return true;
}

// ---------------------------------------------------------------------------------------------
// View

ChatMessageListView::ChatMessageListView(QWidget *parent)
    : QListView(parent)
    , m_model(new ChatMessageListModel(this))
    , m_delegate(new ChatBubbleDelegate(this))
{
    setObjectName(QStringLiteral("chatMessageList"));
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(false);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setSingleStep(24);
    m_spinTimer.setInterval(kSpinnerTickMs);
    connect(&m_spinTimer, &QTimer::timeout, this, &ChatMessageListView::turnSpinners);
    m_delegate->setLoadingImageSink([this](const QString &messageId) { noteLoadingImage(messageId); });
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(500);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        if (m_pressRow >= 0 && m_pressRow < m_model->rowCount() && !m_model->item(m_pressRow).pending) {
            const int row = m_pressRow;
            m_pressRow = -1;
            Q_EMIT actionsRequested(row);
        }
    });
}

void ChatMessageListView::resizeEvent(QResizeEvent *event)
{
    // A reader at the end stays at the end when banners or the typing bar take some height.
    QScrollBar *bar = verticalScrollBar();
    const bool atEnd = bar->value() >= bar->maximum();
    m_delegate->setWindowWidth(window() ? window()->width() : width());
    QListView::resizeEvent(event);
    if (atEnd && m_model->rowCount() > 0)
        QTimer::singleShot(0, this, [this] { scrollToBottom(); });
}

void ChatMessageListView::scrollToEnd(bool jump)
{
    QScrollBar *bar = verticalScrollBar();
    if (jump) {
        scrollToBottom();
        return;
    }
    // The layout of rows added just now is pending: take the final extent after it.
    doItemsLayout();
    auto *anim = new QPropertyAnimation(bar, "value", this);
    anim->setDuration(200);
    anim->setEasingCurve(QEasingCurve::OutCubic);
    anim->setStartValue(bar->value());
    anim->setEndValue(bar->maximum());
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void ChatMessageListView::noteLoadingImage(const QString &messageId)
{
    m_spinning.insert(messageId);
    if (!m_spinTimer.isActive())
        m_spinTimer.start();
}

void ChatMessageListView::turnSpinners()
{
    // A row leaves the set once its image has come (or failed) or it is off screen; painting it
    // again on screen while it still loads brings it back.
    const QRect visible = viewport()->rect();
    for (auto it = m_spinning.begin(); it != m_spinning.end();) {
        bool keep = false;
        const int row = isVisible() ? m_model->rowOf(*it) : -1;
        if (row >= 0) {
            const QString url = ChatMessageListModel::imageUrl(m_model->item(row).message);
            if (!url.isEmpty() && ChatImageCache::instance().peek(url).state == ChatImageCache::State::Loading) {
                const QRect area = partRect(row, &ChatBubbleGeometry::bodyRect);
                if (area.intersects(visible)) {
                    viewport()->update(area);
                    keep = true;
                }
            }
        }
        it = keep ? std::next(it) : m_spinning.erase(it);
    }
    if (m_spinning.isEmpty())
        m_spinTimer.stop();
}

QRect ChatMessageListView::rowRectInWindow(int row) const
{
    const QRect r = visualRect(m_model->index(row));
    return QRect(viewport()->mapTo(window(), r.topLeft()), r.size());
}

QRect ChatMessageListView::partRect(int row, QRect ChatBubbleGeometry::*part) const
{
    const QModelIndex index = m_model->index(row);
    const QRect r = visualRect(index);
    const ChatBubbleGeometry &g = m_delegate->geometry(index, r.width());
    const QRect p = g.*part;
    return p.isNull() ? QRect() : p.translated(r.topLeft());
}

void ChatMessageListView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressRow = index.isValid() ? index.row() : -1;
    m_pressAt = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_pressRow >= 0)
        m_longPress.start();
    QListView::mousePressEvent(event);
}

void ChatMessageListView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_longPress.isActive() && (event->position().toPoint() - m_pressAt).manhattanLength() > QApplication::startDragDistance())
        m_longPress.stop();
    QListView::mouseMoveEvent(event);
}

void ChatMessageListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Rows are not edited or activated; a double click is two clicks.
    event->accept();
}

void ChatMessageListView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasShort = m_longPress.isActive();
    m_longPress.stop();
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !wasShort || m_pressRow < 0)
        return;
    const int row = m_pressRow;
    m_pressRow = -1;
    const QModelIndex index = m_model->index(row);
    const QRect r = visualRect(index);
    if (!r.contains(event->position().toPoint()))
        return;
    const ChatBubbleGeometry &g = m_delegate->geometry(index, r.width());
    const QPoint at = event->position().toPoint() - r.topLeft();
    const ChatListItem &item = m_model->item(row);
    if (item.pending) {
        if (g.removeRect.contains(at))
            Q_EMIT removePendingRequested(item.pendingLocalId);
        return;
    }
    if (g.system)
        return;
    if (g.moreRect.contains(at))
        Q_EMIT actionsRequested(row);
    else if (!g.chipRect.isNull() && g.chipRect.contains(at))
        Q_EMIT reactRequested(row);
    else if (!g.downloadRect.isNull() && g.downloadRect.contains(at))
        Q_EMIT downloadRequested(row);
}

void ChatMessageListView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    const ChatListItem &item = m_model->item(index.row());
    if (item.pending || (item.message.messageType == QLatin1String("system")))
        return;
    event->accept();
    Q_EMIT actionsRequested(index.row());
}

} // namespace vando::chat
