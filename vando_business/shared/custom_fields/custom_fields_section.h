#pragma once

#include "vando_business/shared/custom_fields/custom_field_def.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace vando {

struct CustomFieldsSectionConfig {
    QString module;
    QString resource;
    std::optional<QString> recordId; // absent while the record is being created
    bool readOnly = false;
    // The section validates its own inputs on validate(); off when it sits inside a host form,
    // which then checks the inputs through validateInputs() together with its own fields.
    bool validating = false;
};

// The block a create or edit form places under its own fields for the record's custom fields.
// It saves nothing by itself: once the host has saved the record it calls saveCustomFieldsFor().
class CustomFieldsSection : public QWidget {
    Q_OBJECT
public:
    explicit CustomFieldsSection(CustomFieldsSectionConfig config, QWidget *parent = nullptr);
    ~CustomFieldsSection() override;

    const CustomFieldsSectionConfig &config() const { return m_config; }
    const QString &entityType() const { return m_entityType; }
    const QList<CustomFieldDef> &definitions() const { return m_definitions; }
    bool isLoaded() const { return m_loaded; }
    bool isForbidden() const { return m_forbidden; }
    bool valuesFailed() const { return m_valuesFailed; }

    // Sends the values for the record; nothing when there is nothing to send or it was kept,
    // else the reason it was not.
    QCoro::Task<std::optional<QString>> save(QString recordId);
    // True when validating is off; otherwise validateInputs().
    bool validate();
    // Checks every shown input and shows the messages under them; true when all pass.
    bool validateInputs();
    bool hasEnteredValues() const;
    // One member per definition, in order, as it would be saved.
    Json collect() const;

    // Loads definitions and values again; with preserveValues what was entered survives.
    QCoro::Task<bool> reload(bool preserveValues = false);

    // Opens the field settings of an entity type and completes when they close. Installed by the
    // settings feature; without it the section offers no way into the settings.
    using ManageFieldsOpener = std::function<QCoro::Task<>(QWidget *parent, QString entityType)>;
    static void setManageFieldsOpener(ManageFieldsOpener opener);

    // Administrators get the way into the field settings.
    static bool isAdmin();

Q_SIGNALS:
    void loadFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Input;
    QCoro::Task<bool> load(bool preserveValues);
    void startLoad(bool preserveValues);
    void rebuild();
    void arrange();
    QWidget *buildInput(const CustomFieldDef &def);
    std::optional<QString> checkInput(const CustomFieldDef &def) const;
    QCoro::Task<> manageFields();
    void retry();

    CustomFieldsSectionConfig m_config;
    QString m_entityType;
    QList<CustomFieldDef> m_definitions;
    bool m_loaded = false;
    bool m_valuesFailed = false;
    bool m_forbidden = false;
    QHash<QString, QString> m_texts;                  // text inputs by field key
    QHash<QString, std::optional<QString>> m_singles; // boolean / select
    QHash<QString, QStringList> m_multiples;          // multi_select, in order chosen
    QHash<QString, QString> m_errors;                 // validation messages by field key
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    QGridLayout *m_grid = nullptr;
    QList<QPair<QWidget *, bool>> m_fieldWidgets; // widget, takes the whole row
    bool m_twoColumns = false;
    quint64 m_loadGeneration = 0;
};

// After the host's own save succeeded: sends the section's values for the saved record, or warns
// (on the application's snack bar, 8 seconds) when they could not be kept. The record id is
// recordId, else the id found in the create answer's payload.
QCoro::Task<> saveCustomFieldsFor(QPointer<CustomFieldsSection> section, std::optional<QString> recordId,
                                  std::optional<Json> responseBody, bool pendingApproval = false);

} // namespace vando
