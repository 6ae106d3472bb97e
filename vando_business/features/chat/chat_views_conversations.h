#pragma once

#include "vando_core/src/json/json.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QListView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVariantAnimation>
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
    enum Role { NameRole = Qt::UserRole + 1, PreviewRole, TimeRole, UnreadRole, GroupRole, SelectedRole, IdRole, KeyRole };

    explicit ChatConversationListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setConversations(const QList<Json> &conversations, const QString &filter, const std::optional<Json> &selected);
    const Json &conversation(int row) const { return m_rows.at(row); }
    // Tests fix the clock of the row times.
    void setNow(std::function<QDateTime()> now);
    // A row's key: its "id" value exactly as sent (so 7 and "7" stay apart); "" without an id.
    static QString keyOf(const Json &row);
    // The shown row of a key; -1 when it is filtered out or gone.
    int rowOfKey(const QString &key) const { return m_rowOfKey.value(key, -1); }
    QString selectedKey() const { return m_selectedKey; }

Q_SIGNALS:
    // The open conversation changed: the key of the one left and of the one opened ("" for none).
    void selectionMoved(const QString &from, const QString &to);

private:
    QList<Json> m_rows;
    QHash<QString, int> m_rowOfKey;
    std::optional<Json> m_selectedId; // the open conversation's "id" value as sent
    QString m_selectedKey;
    std::function<QDateTime()> m_now;
};

// Paints one conversation row: avatar, name and time, preview and unread badge. The open
// conversation's highlight fades in over 120 ms and the one left fades out: one animation per
// fading row, each repainting its own row only.
class ChatConversationDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setDark(bool dark) { m_dark = dark; }
    // Follows the selection of the view's model (a ChatConversationListModel).
    void attach(QListView *view);
    // How far a row's highlight is shown, 0 to 1.
    qreal highlightLevel(const QModelIndex &index) const;
    bool isFading() const { return !m_fades.isEmpty(); }
    static QColor highlightColor(bool dark);

    static constexpr int kFadeMs = 120;

private:
    void fade(const QString &key, qreal to);
    void repaintKey(const QString &key);

    bool m_dark = false;
    QPointer<QListView> m_view;
    QHash<QString, QVariantAnimation *> m_fades;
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
