#pragma once

#include "vando_business/shared/custom_fields/custom_field_def.h"

#include <QFrame>
#include <QCoro/QCoroTask>

class QGridLayout;
class QVBoxLayout;

namespace vando {

// The "Additional fields" card at the foot of a record's detail page: one label and value per
// definition. It takes no space when the entity type has no definitions or the values cannot be
// read.
class CustomFieldsDetailCard : public QFrame {
    Q_OBJECT
public:
    CustomFieldsDetailCard(QString module, QString resource, QString recordId, QWidget *parent = nullptr);

    // Shows another record; answers for the previous one are dropped.
    void setRecord(QString module, QString resource, QString recordId);

    const QList<CustomFieldDef> &definitions() const { return m_definitions; }
    const Json &values() const { return m_values; }

Q_SIGNALS:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> load();
    void render();
    void arrange();

    QString m_module;
    QString m_resource;
    QString m_recordId;
    QList<CustomFieldDef> m_definitions;
    Json m_values = Json::object();
    QVBoxLayout *m_layout = nullptr;
    QGridLayout *m_grid = nullptr;
    QList<QPair<QWidget *, bool>> m_tiles;
    bool m_twoColumns = false;
};

// The one-line summaries of custom values under the rows of a hand-made list page.
class CustomFieldListValues {
public:
    // For the party lists: the entity type of module "party" and the given resource.
    explicit CustomFieldListValues(QString resource);

    const QString &entityType() const { return m_entityType; }
    const QList<CustomFieldDef> &listDefinitions() const { return m_listDefinitions; }

    // True when new values were fetched (the host then redraws).
    QCoro::Task<bool> load(QStringList recordIds);
    // "Label: value · Label: value" of the list-visible values; absent when there is none.
    std::optional<QString> summary(const QString &recordId) const;
    void clear() { m_valuesByRecord.clear(); }

private:
    QString m_entityType;
    QList<CustomFieldDef> m_listDefinitions;
    QHash<QString, Json> m_valuesByRecord;
};

} // namespace vando
