#pragma once

#include "vando_business/shared/custom_fields/custom_field_def.h"

#include <QDialog>
#include <QHash>
#include <QStringList>
#include <QCoro/QCoroTask>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace vando::settings {

// The field types the editor offers, in order, with their labels.
class CustomFieldType {
public:
    static const QStringList &all();
    static QString label(const QString &type);
    static bool hasOptions(const QString &type);
};

// "crm.customers" reads "CRM · Customers"; "pm.projects/_/tasks" reads "PM · Projects › Tasks".
QString entityLabel(const QString &entityType);
// The key proposed for a label: lower-case ASCII letters, digits and "_", starting with a letter.
QString keyFromLabel(const QString &label);

struct FieldEditorConfig {
    std::optional<CustomFieldDef> existing;
    std::optional<QString> entityType;
    QStringList suggestedEntityTypes;
    int nextPosition = 0;
};

// Creates or edits one custom field definition; closes accepted once the server took it.
class CustomFieldEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit CustomFieldEditorDialog(FieldEditorConfig config, QWidget *parent = nullptr);

    bool isEdit() const { return m_config.existing.has_value(); }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &errorText() const { return m_error; }
    // The definition body in its key order, from the inputs as they stand.
    Json body() const;
    // Validates and sends; the dialog closes accepted on success.
    QCoro::Task<> save();
    // Messages under the inputs from the last validation, by input name.
    const QHash<QString, QString> &fieldErrors() const { return m_fieldErrors; }

Q_SIGNALS:
    void saveFinished();

private:
    bool validate();
    void renderErrors();
    void updateSuggestions();
    void updateOptionsVisibility();

    FieldEditorConfig m_config;
    bool m_saving = false;
    bool m_keyEdited = false;
    bool m_settingKey = false;
    std::optional<QString> m_error;
    QHash<QString, QString> m_fieldErrors;
    QLabel *m_errorLabel = nullptr;
    QLineEdit *m_entity = nullptr;
    QListWidget *m_suggestions = nullptr;
    QLineEdit *m_label = nullptr;
    QLineEdit *m_key = nullptr;
    QComboBox *m_type = nullptr;
    QWidget *m_optionsBox = nullptr;
    QPlainTextEdit *m_options = nullptr;
    QLineEdit *m_help = nullptr;
    QLineEdit *m_order = nullptr;
    QCheckBox *m_required = nullptr;
    QCheckBox *m_showInList = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_saveButton = nullptr;
    QHash<QString, QLabel *> m_errorLabels;
};

} // namespace vando::settings
