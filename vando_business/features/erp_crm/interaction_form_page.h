#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vando::crm {

// The CRM records an interaction is logged against: key, label and the resource that gives both
// the list path and the record's own route.
struct CrmEntityType {
    QString key;
    Tr3 label;
    QString resource;
};
const QList<CrmEntityType> &_entityTypes();
// The label of a record type; an unknown key shows as it is.
QString entityTypeLabel(const QString &key);

struct CrmInteractionType {
    QString key;
    QString icon;
    Tr3 label;
};
const QList<CrmInteractionType> &_interactionTypes();

// Logs a call, an e-mail, a meeting or a note against one lead, contact, customer or
// opportunity; the route may name the record to start on.
class InteractionAddPage : public QWidget {
    Q_OBJECT
public:
    InteractionAddPage(std::optional<QString> entityType, std::optional<QString> entityId, QWidget *parent = nullptr);

    QString entityType() const { return _entityType; }
    std::optional<QString> entityId() const { return _entityId; }
    std::optional<QString> pendingEntityId() const { return _pendingEntityId; }
    QString interactionType() const { return _interactionType; }
    const QList<Json> &entities() const { return _entities; }
    bool isLoadingEntities() const { return _loadingEntities; }
    bool isSaving() const { return _saving; }

    // First of: the row's "title", its person's "full_name" or "display_name", its "id",
    // "(unnamed)".
    static QString _entityLabel(const Json &row);

    void chooseEntityType(const QString &key);
    QCoro::Task<> _loadEntities();
    QCoro::Task<> _submit();

Q_SIGNALS:
    void entitiesLoaded();
    void submitFinished();

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void render();
    void retranslate();
    bool validate();
    QString entityLabelOfType() const;

    QString _entityType;
    QString _interactionType = QStringLiteral("call");
    std::optional<QString> _entityId;
    std::optional<QString> _pendingEntityId;
    QList<Json> _entities;
    bool _loadingEntities = false;
    bool _saving = false;
    quint64 m_loadGeneration = 0;

    QWidget *m_page = nullptr;
    QWidget *m_card = nullptr;
    QComboBox *m_typeBox = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_entityCaption = nullptr;
    QComboBox *m_entityBox = nullptr;
    QLabel *m_entityError = nullptr;
    QLabel *m_noRows = nullptr;
    QList<QToolButton *> m_chips;
    QPlainTextEdit *m_notes = nullptr;
    QLabel *m_notesError = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_save = nullptr;
    QList<std::function<void()>> m_texts;
};

} // namespace vando::crm
