#pragma once

#include "vando_business/features/chat/chat_records.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QCoro/QCoroTask>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vando {
class FlowLayout;
class VandoSpinner;
}

namespace vando::chat {

class ChatPageState;

// The chat's user search: every change of the text stops the pending search; a non-blank text
// searches 400 ms after the last change, a blank one clears the results without a request. Only
// the newest search may set the results, so a slow older answer never replaces a newer one.
class ChatUserSearch : public QObject {
    Q_OBJECT
public:
    using Search = std::function<QCoro::Task<QList<ChatUserEntry>>(QString text)>;
    ChatUserSearch(Search search, QObject *parent);

    void textChanged(const QString &text);
    void clear();
    // Ids never offered (members already chosen or in the group).
    void setExcluded(std::function<bool(const QString &id)> excluded);
    bool isSearching() const { return m_searching; }
    const QList<ChatUserEntry> &results() const { return m_results; }
    void setDelayMs(int ms) { m_timer.setInterval(ms); }

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> run(QString text, quint64 seq);

    Search m_search;
    QTimer m_timer;
    QString m_pendingText;
    quint64 m_seq = 0;
    bool m_searching = false;
    QList<ChatUserEntry> m_results;
    std::function<bool(const QString &)> m_excluded;
};

// The search the chat's dialogs use: C15 through the page's client.
ChatUserSearch::Search chatDirectorySearch(ChatPageState *state);

// "New Conversation": a direct message or a group chat.
class ChatNewConvChooser : public QDialog {
    Q_OBJECT
public:
    explicit ChatNewConvChooser(QWidget *parent);
    QString choice() const { return m_choice; }
    void choose(const QString &choice);

private:
    QString m_choice;
};

// A search field with its spinner or clear button, and the list of results.
class ChatUserSearchField : public QWidget {
    Q_OBJECT
public:
    ChatUserSearchField(const QString &label, const QString &icon, QWidget *parent);
    QLineEdit *edit() const { return m_edit; }
    void setSearching(bool searching);

Q_SIGNALS:
    void textEdited(const QString &text);

private:
    void updateEnd();

    QLineEdit *m_edit;
    VandoSpinner *m_spinner;
    QToolButton *m_clear;
    bool m_searching = false;
};

// A dialog that finds one user through the search and confirms them: the direct-message dialog
// and the add-member dialog. Picking a result puts its e-mail into the field without searching.
class ChatPickUserDialog : public QDialog {
    Q_OBJECT
public:
    struct Look {
        QString names;        // prefix of its parts' object names: names + "Dialog", "Results", ...
        QString title;
        QString confirmText;
        QString confirmName;  // suffix of the confirm button's object name
        int resultsHeight = 220;
        bool denseResults = false; // tighter result rows with smaller avatars
        bool saysNoUsers = true; // "No users found" after a search that found none
    };
    // Takes `search` over.
    ChatPickUserDialog(ChatUserSearch *search, const Look &look, QWidget *parent);
    ChatUserSearch *search() const { return m_search; }
    ChatUserSearchField *field() const { return m_field; }
    const std::optional<ChatUserEntry> &picked() const { return m_picked; }
    void pick(int resultRow);
    QPushButton *confirmButton() const { return m_confirm; }
    QListWidget *resultsList() const { return m_results; }
    QString pickedLine() const;
    bool showsNoUsers() const;

private:
    void refresh();

    ChatUserSearch *m_search;
    ChatUserSearchField *m_field;
    QListWidget *m_results;
    QLabel *m_noUsers = nullptr;
    QLabel *m_pickedLine;
    QPushButton *m_confirm;
    std::optional<ChatUserEntry> m_picked;
};

// "New Direct Message": search, pick one user, Start.
class ChatDirectDialog : public ChatPickUserDialog {
    Q_OBJECT
public:
    ChatDirectDialog(ChatUserSearch::Search search, QWidget *parent);
    QPushButton *startButton() const { return confirmButton(); }
};

// "Create Group": a name, members chosen through the search, Create (N).
class ChatGroupDialog : public QDialog {
    Q_OBJECT
public:
    ChatGroupDialog(ChatUserSearch::Search search, QWidget *parent);
    ChatUserSearch *search() const { return m_search; }
    ChatUserSearchField *field() const { return m_field; }
    QLineEdit *nameField() const { return m_name; }
    const QList<ChatUserEntry> &chosen() const { return m_chosen; }
    void addResult(int resultRow);
    void removeChosen(const QString &id);
    QPushButton *createButton() const { return m_create; }
    QStringList chipNames() const;

private:
    void refresh();

    ChatUserSearch *m_search;
    QLineEdit *m_name;
    QWidget *m_chips;
    FlowLayout *m_chipLayout;
    ChatUserSearchField *m_field;
    QListWidget *m_results;
    QPushButton *m_create;
    QList<ChatUserEntry> m_chosen;
};

// The row of a search result: avatar letter, the name and the e-mail below it.
QString chatUserInitial(const QString &displayName);

// The new-chat flow of the conversation panel.
QCoro::Task<> showNewConvDialog(QWidget *page, ChatPageState *state);
QCoro::Task<> directDialog(QWidget *page, ChatPageState *state);
QCoro::Task<> groupDialog(QWidget *page, ChatPageState *state);

// Tests shorten the 400 ms search delay of the dialogs opened from now on.
void setChatSearchDelayForTests(int ms);
int chatSearchDelay();

} // namespace vando::chat
