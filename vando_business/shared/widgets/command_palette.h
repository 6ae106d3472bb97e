#pragma once

#include "vando_business/shared/widgets/navigation_tree.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QCoro/QCoroTask>

#include <functional>

class QKeyEvent;
class QLineEdit;
class QListWidget;
class QLabel;

namespace vando {

// True for the first press of K (not a repeat, not a release) with Control or Meta held.
bool isCommandPaletteShortcut(const QKeyEvent *event);

// The commands that match the query, best first (all of them: the dialog shows the first 50).
QList<nav::NavCommand> rankCommands(const QList<nav::NavCommand> &commands, const QString &query,
                                    const QStringList &recentRoutes);
bool looksLikeQuestion(const QString &text);

// The routes last opened through the palette, most recent first.
QStringList loadRecentPaletteRoutes();
void saveRecentPaletteRoute(const QString &route, const QStringList &previous);
inline constexpr const char *kRecentPaletteRoutesKey = "command_palette.recent_routes";

// Hands a typed question to the data-question dialog and completes when that dialog closes (the
// palette counts as open until then); the palette offers its ask row only while one is installed
// and the user may ask.
using DataQuestionOpener = std::function<QCoro::Task<>(QWidget *context, QString question)>;
void setDataQuestionOpener(DataQuestionOpener opener);
bool canAskDataQuestions();

// The palette itself: a card over the dimmed window with the query field and the ranked rows.
class CommandPaletteDialog : public QFrame {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;
    static constexpr int kMaxResults = 50;

    struct Config {
        QList<nav::NavCommand> commands;
        QStringList recentRoutes;
        bool canAsk = false;
    };

    CommandPaletteDialog(Config config, QWidget *window);

    const QList<nav::NavCommand> &results() const { return m_results; }
    int selected() const { return m_selected; }
    int askIndex() const;
    int rowCount() const;
    QLineEdit *queryField() const { return m_query; }
    QListWidget *list() const { return m_list; }

    void setQuery(const QString &text);
    void move(int step);
    void open(int row);
    void dismiss();

Q_SIGNALS:
    // A route text, a question (PaletteQuestion) or nothing (dismissed).
    void closed(const QVariant &result);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onChanged();
    void renderRows();
    void placeCard();
    void finish(const QVariant &result);

    Config m_config;
    QPointer<QWidget> m_window;
    QList<nav::NavCommand> m_results;
    int m_selected = 0;
    bool m_done = false;
    QFrame *m_card = nullptr;
    QLineEdit *m_query = nullptr;
    QListWidget *m_list = nullptr;
    QLabel *m_empty = nullptr;
};

struct PaletteQuestion {
    QString question;
};

// Opens the palette over the context's window, once: a second call while it is open does nothing.
// The chosen page is opened (and remembered); a question goes to the data-question dialog.
void showCommandPalette(QWidget *context);
bool isCommandPaletteOpen();

} // namespace vando

Q_DECLARE_METATYPE(vando::PaletteQuestion)
