#pragma once

#include "vando_core/src/json/json.h"

#include <QDialog>
#include <QList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vando {
class ApiClient;
}

namespace vando::approvals {

// The platform's default policy for protected operations without a rule.
struct McDefaults {
    bool enabled = false;
    QString checkerRole = QStringLiteral("checker");
    int expiryHours = 48;
};

// "module|resource|ACTION", empty when a part is missing.
QString ruleKey(const Json &map);
// The catalogue's operations, in its order; throws std::runtime_error when a list is not a list.
QList<Json> flattenCatalogRules(const Json &modules);
// Every catalogue operation with its saved rule or the defaults, plus saved rules the catalogue
// lacks, sorted by module, resource and action.
QList<Json> rebuildDisplayRules(const QList<Json> &rules, const QList<Json> &operations, const McDefaults &defaults);
// True when a row changes nothing against the defaults.
bool matchesDefaults(const Json &row, const McDefaults &defaults);

class MCRulesPage : public QWidget {
    Q_OBJECT
public:
    explicit MCRulesPage(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> errorText() const { return m_error; }
    const QList<Json> &rows() const { return m_rows; }
    const McDefaults &defaults() const { return m_defaults; }
    QCoro::Task<> load();
    QCoro::Task<> openAddEdit(std::optional<Json> row);
    void openHowItWorks();

Q_SIGNALS:
    void loadFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    QWidget *rulesTable(QWidget *parent);

    ApiClient *m_api;
    QList<Json> m_rules;
    QList<Json> m_operations;
    QList<Json> m_rows;
    bool m_loading = true;
    std::optional<QString> m_error;
    // The theme the page was drawn in: a change of theme draws it again.
    bool m_builtDark = false;
    McDefaults m_defaults;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
};

class MCRuleDialog : public QDialog {
    Q_OBJECT
public:
    MCRuleDialog(std::optional<Json> row, std::function<void()> onSaved, QWidget *parent = nullptr);

    bool isCatalogLoading() const { return m_catalogLoading; }
    bool isSaving() const { return m_saving; }
    QStringList roleOptions() const;
    std::optional<QString> module() const { return m_module; }
    std::optional<QString> resource() const { return m_resource; }
    std::optional<QString> action() const { return m_action; }
    void chooseModule(const std::optional<QString> &code);
    void chooseResource(const std::optional<QString> &code);
    void chooseAction(const std::optional<QString> &action);
    void chooseThresholdField(const std::optional<QString> &field);
    void chooseRole(const QString &role);
    QCoro::Task<> save();
    void done(int result) override;

Q_SIGNALS:
    void catalogLoaded();
    void saveFinished();

private:
    QCoro::Task<> loadCatalog();
    void render();
    Json selectedModule() const;
    QList<Json> resourcesForModule() const;
    std::optional<Json> selectedResource() const;
    QStringList actionsForResource() const;
    QStringList numericFieldsForResource() const;
    void snack(int tone, const QString &text);

    ApiClient *m_api;
    bool m_editing;
    std::function<void()> m_onSaved;
    QString m_checkerRole;
    QString m_expiry;
    QString m_threshold;
    std::optional<QString> m_module;
    std::optional<QString> m_resource;
    std::optional<QString> m_action;
    std::optional<QString> m_thresholdField;
    bool m_enabled = true;
    bool m_selfApproval = false;
    bool m_saving = false;
    bool m_closed = false;
    bool m_catalogLoading = true;
    std::optional<QString> m_catalogError;
    QList<Json> m_modules;
    QStringList m_suggestedRoles{"checker", "manager", "finance_manager", "compliance_officer", "director"};
    QStringList m_tenantRoles;
    QMap<QString, QString> m_fieldErrors;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace vando::approvals
