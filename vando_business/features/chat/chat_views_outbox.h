#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace vando::chat {

// The messages waiting to be sent in conversations other than the open one (the open one shows
// its own in the message list): each names its conversation, opens it on a click and can be
// removed. Hidden while there are none.
class ChatOutboxStrip : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString localId;
        QString conversationId;
        QString conversationName;
        QString content;
        bool canOpen = true; // false: the conversation is not in the list
    };

    explicit ChatOutboxStrip(QWidget *parent = nullptr);
    void setItems(const QList<Item> &items);
    void setDark(bool dark);
    void retranslate();
    // The row texts as shown before eliding, for tests.
    QStringList rowTexts() const;

Q_SIGNALS:
    void openRequested(const QString &conversationId);
    void removeRequested(const QString &localId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Row {
        QWidget *widget;
        QToolButton *open;
        QToolButton *remove;
        QString text;
    };
    void elide();
    void paintColours();

    QLabel *m_title;
    QVBoxLayout *m_rows;
    QList<Row> m_rowWidgets;
    QList<Item> m_items;
    bool m_dark = false;
};

} // namespace vando::chat
