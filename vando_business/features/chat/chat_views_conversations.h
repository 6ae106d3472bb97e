#pragma once

#include "vando_core/src/json/json.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QListView>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

namespace vando::chat {

// The rows of the conversation panel: the state's conversations, filtered by the search text
// (the conversation's name in lower case contains the filter in lower case), in list order.
class ChatConversationListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, PreviewRole, TimeRole, UnreadRole, GroupRole, SelectedRole, IdRole };

    explicit ChatConversationListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setConversations(const QList<Json> &conversations, const QString &filter, const std::optional<Json> &selected);
    const Json &conversation(int row) const { return m_rows.at(row); }
    // Tests fix the clock of the row times.
    void setNow(std::function<QDateTime()> now);

private:
    QList<Json> m_rows;
    std::optional<Json> m_selectedId; // the open conversation's "id" value as sent
    std::function<QDateTime()> m_now;
};

// Paints one conversation row: avatar, name and time, preview and unread badge.
class ChatConversationDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setDark(bool dark) { m_dark = dark; }

private:
    bool m_dark = false;
};

// The panel's header: "Chats", the disconnected mark, the new-chat button and the search field.
class ChatConvHeader : public QWidget {
    Q_OBJECT
public:
    explicit ChatConvHeader(QWidget *parent = nullptr);
    void setConnected(bool connected);
    void setDark(bool dark);
    void setFilterText(const QString &text);
    void retranslate();
    QLineEdit *searchField() const { return m_search; }

Q_SIGNALS:
    void newChatRequested();
    void filterChanged(const QString &text);

private:
    QLabel *m_title;
    QLabel *m_offline;
    QToolButton *m_newChat;
    QLineEdit *m_search;
};

// The bar above the open conversation: back arrow (narrow layout), avatar, title, the group line
// and the refresh button.
class ChatConvTopBar : public QWidget {
    Q_OBJECT
public:
    explicit ChatConvTopBar(QWidget *parent = nullptr);
    void setConversation(const Json &conversation);
    void setNarrow(bool narrow);
    void setDark(bool dark);
    void retranslate();
    QString title() const;

Q_SIGNALS:
    void backRequested();
    void refreshRequested();
    void groupInfoRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Json m_conversation;
    QToolButton *m_back;
    QLabel *m_avatar;
    QLabel *m_title;
    QLabel *m_subtitle;
    QToolButton *m_refresh;
};

// Shown while no conversation is open.
class ChatEmptyState : public QWidget {
    Q_OBJECT
public:
    explicit ChatEmptyState(QWidget *parent = nullptr);
    void setDark(bool dark);
    void retranslate();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_icon;
    QLabel *m_line1;
    QLabel *m_line2;
    bool m_dark = false;
};

// The wallpaper behind the messages and the placeholder.
QColor chatWallpaper(bool dark);
// Panels and bars.
QColor chatSurface(bool dark);
QColor chatTextColor(bool dark);
QColor chatMutedColor(bool dark);

} // namespace vando::chat
