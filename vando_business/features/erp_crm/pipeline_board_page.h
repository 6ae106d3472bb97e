#pragma once

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/json/json.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QMimeData;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;

namespace vando::crm {

class OpportunitiesKanbanPage;

// One stage's column: takes a dragged deal of another stage, highlighted while it hovers.
class KanbanColumn : public QFrame {
    Q_OBJECT
public:
    KanbanColumn(QString stage, OpportunitiesKanbanPage *board, QWidget *parent = nullptr);
    QString stage() const { return m_stage; }
    bool isHighlighted() const { return m_highlighted; }
    QWidget *cardArea() const { return m_cardArea; }
    void restyle();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::optional<QString> acceptedId(const QMimeData *mime) const;
    void setHighlighted(bool on);

    QString m_stage;
    OpportunitiesKanbanPage *m_board;
    bool m_highlighted = false;
    QWidget *m_cardArea = nullptr;
};

// The open opportunities as cards in one column per open stage, with each column's count and
// total; dragging a card to another column changes the deal's stage at once and puts it back
// when the server refuses.
class OpportunitiesKanbanPage : public QWidget {
    Q_OBJECT
public:
    // The drag's payload type: the deal's id and its stage as JSON.
    static inline const QString kMimeType = QStringLiteral("application/x-vando-crm-opportunity");
    static const QStringList &stages();

    explicit OpportunitiesKanbanPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> error() const { return m_error; }
    const QList<Json> &column(const QString &stage) const;
    // The sum of a column's values, in minor units of the tenant currency, shown grouped.
    QString _stageTotal(const QString &stage) const;
    // The deal on the board with that id, if any.
    const Json *card(const QString &id) const;
    // The payload a dragged card carries.
    static QMimeData *mimeFor(const Json &card);

    QCoro::Task<> _load();
    QCoro::Task<> _moveTo(QString stage, QString id);

Q_SIGNALS:
    void loadFinished();
    void moveFinished();

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class KanbanColumn;
    void build();
    void render();
    void renderColumns();
    void retranslate();
    void startDrag(QWidget *cardWidget, const QString &id);
    void removeCard(const QString &stage, const QString &id);
    QWidget *_buildCard(const Json &card, QWidget *parent);
    void _buildColumn(KanbanColumn *column);

    QHash<QString, QList<Json>> m_columns;
    bool m_loading = true;
    std::optional<QString> m_error;
    bool m_dragging = false;
    bool m_loadRunning = false;
    int m_decimals = 2;

    QLabel *m_hint = nullptr;
    QToolButton *m_refresh = nullptr;
    QPushButton *m_new = nullptr;
    QWidget *m_toolRow = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_errorLabel = nullptr;
    QList<KanbanColumn *> m_columnViews;
    QList<std::function<void()>> m_texts;
};

} // namespace vando::crm
