#pragma once

#include "vando_business/features/chat/chat_records.h"

#include <QAbstractListModel>
#include <QCache>
#include <QDate>
#include <QHash>
#include <QListView>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>

#include <functional>
#include <optional>

namespace vando::chat {

struct ChatPendingMessage;

// Remote chat images, fetched once per address through the image loader (http/https only, the
// session headers only for the gateway) and kept for the run. Every list of the application
// shares it, so an image seen in one conversation shows at once in another.
class ChatImageCache : public QObject {
    Q_OBJECT
public:
    enum class State { Missing, Loading, Failed, Ready };
    struct Entry {
        State state = State::Missing;
        QPixmap pixmap;
    };

    static ChatImageCache &instance();

    // The entry of an address; starts the fetch the first time it is asked for.
    Entry request(const QString &url);
    Entry peek(const QString &url) const;
    void clear();
    // Images held now (tests and diagnostics).
    int size() const { return int(m_entries.size()); }

Q_SIGNALS:
    void changed(const QString &url);

private:
    ChatImageCache() = default;
    void finish(const QString &url, const QByteArray *bytes);

    QHash<QString, Entry> m_entries;
    QStringList m_order; // oldest first, to bound the cache
};

// Where everything of one row goes, in the row's own coordinates.
struct ChatBubbleGeometry {
    int height = 0;
    bool pill = false;
    bool system = false;
    bool own = false;
    bool showSender = false; // avatar and name of other people in a group
    bool hasQuote = false;
    QRect pillRect, noteRect, avatarRect, moreRect, nameRect, bubbleRect, quoteRect, bodyRect,
        timeRect, chipRect, downloadRect, removeRect, tileRect, fileTextRect;
    QString pillText;
    QString noteText;
    // The body's lines as laid out (start, length); empty when the text engine wraps it.
    QList<QPair<int, int>> bodyLines;
    // What the geometry was computed for.
    int width = 0;
    int windowWidth = 0;
    quint32 revision = 0;
    int imageState = 0;
    QSize imageSize;
};

// One row of the message list: a message of the open conversation, or a message the user sent
// that the server has not echoed yet (shown after the others, marked as waiting).
struct ChatListItem {
    ChatMessage message;
    bool pending = false;
    QString pendingLocalId;
    bool pendingWritten = false; // written to the connection, no echo yet
    // Read once when the row is set, so painting and layout never parse times.
    QDate day;
    QString time;
    quint32 revision = 0;
    // The layout last computed for the row (the delegate checks what it was computed for).
    mutable std::optional<ChatBubbleGeometry> geometry;
    mutable quint32 geometryEpoch = 0;
};

// The open conversation's messages for the list view: own copies of the state's messages, kept
// in step by sync() with row-level changes (append, change, removal) so that a live frame in a
// long conversation neither resets the view nor loses the scroll position.
class ChatMessageListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ChatMessageListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // Brings the rows in line with the state's lists.
    void sync(const QList<ChatMessage> &messages, const QList<ChatPendingMessage> &pending);
    void setIdentity(const QString &myUserId, const QString &myUsername);
    void setGroup(bool group);

    const ChatListItem &item(int row) const { return m_items.at(row); }
    bool isMe(const ChatMessage &message) const;
    bool isGroup() const { return m_group; }
    // A date pill goes before the first row and wherever the local day changes (also when either
    // time does not read).
    bool showsDatePill(int row) const;
    // The replied-to message among the loaded ones; nullptr when none.
    const ChatMessage *quoted(int row) const;
    int rowOf(const QString &messageId) const;
    // The image address of a row ("" for other types).
    static QString imageUrl(const ChatMessage &message);

private:
    ChatListItem makeItem(const ChatMessage &message) const;
    void rebuildIndex();
    void onImageChanged(const QString &url);

    QList<ChatListItem> m_items;
    int m_messageCount = 0; // rows before the pending ones
    QHash<QString, int> m_firstRow;
    QString m_myUserId;
    QString m_myUsername;
    bool m_group = false;
    quint32 m_revision = 0;
};

// Paints the bubbles, date pills, system notes, quotes, images, file cards and chips. Layout is
// computed once per row and width and cached, so scrolling only paints.
class ChatBubbleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ChatBubbleDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    void setWindowWidth(int width);
    void setDark(bool dark);
    bool isDark() const { return m_dark; }
    // Every row's layout is computed again on its next use (language, fonts, theme).
    void clearCache() { ++m_epoch; }
    const ChatBubbleGeometry &geometry(const QModelIndex &index, int width) const;
    // Told of every loading image it paints a spinner for (by message id).
    void setLoadingImageSink(std::function<void(const QString &messageId)> sink) { m_loadingSink = std::move(sink); }
    // Where the loading spinners stand in their turn, in degrees: one turn a second, the same for
    // every spinner.
    static int spinnerAngle();

private:
    ChatBubbleGeometry compute(const ChatMessageListModel &model, int row, int width) const;

    std::function<void(const QString &)> m_loadingSink;
    int m_windowWidth = 1000;
    bool m_dark = false;
    quint32 m_epoch = 1;
};

// The list of the open conversation: one view over the model, no widget per message. Clicks on a
// bubble's parts come out as signals; the actions menu opens from the "more" button, a right
// click or a long press anywhere on the row.
class ChatMessageListView : public QListView {
    Q_OBJECT
public:
    explicit ChatMessageListView(QWidget *parent = nullptr);

    ChatMessageListModel *messageModel() const { return m_model; }
    ChatBubbleDelegate *bubbleDelegate() const { return m_delegate; }
    // Moves to the last row: at once, or over 200 ms easing out.
    void scrollToEnd(bool jump);
    // The row's rectangle in window coordinates (the share sheet's anchor).
    QRect rowRectInWindow(int row) const;
    // The parts of a row in viewport coordinates, for tests and hit-testing.
    QRect partRect(int row, QRect ChatBubbleGeometry::*part) const;
    // The spinners of images still loading turn on one timer for the list, which repaints only
    // their areas, only while such a row is on screen.
    bool spinnersTurning() const { return m_spinTimer.isActive(); }
    QStringList spinningMessages() const { return m_spinning.values(); }
    static constexpr int kSpinnerTickMs = 33;

Q_SIGNALS:
    void actionsRequested(int row);
    void reactRequested(int row);
    void downloadRequested(int row);
    void removePendingRequested(const QString &localId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void noteLoadingImage(const QString &messageId);
    void turnSpinners();

    ChatMessageListModel *m_model;
    ChatBubbleDelegate *m_delegate;
    QSet<QString> m_spinning; // messages whose loading image was painted on screen
    QTimer m_spinTimer;
    QTimer m_longPress;
    QPoint m_pressAt;
    int m_pressRow = -1;
};

} // namespace vando::chat
