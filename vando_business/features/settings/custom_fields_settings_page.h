#pragma once

#include "vando_business/shared/custom_fields/custom_field_def.h"

#include <QList>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace vando {
class PageRegistry;
}

namespace vando::settings {

// Every custom field definition of the tenant, grouped by entity type, with add, edit and
// delete. On the route it may focus one entity type; as a dialog it shows only that one.
class CustomFieldsSettingsPage : public QWidget {
    Q_OBJECT
public:
    CustomFieldsSettingsPage(std::optional<QString> entityType, bool asDialog, QWidget *parent = nullptr);

    // Opens the page for one entity type in a 900 by 640 dialog; completes when it closes.
    static QCoro::Task<> showForEntity(QWidget *parent, QString entityType);

    QCoro::Task<> reload();
    QStringList entityTypes() const;
    // One more than the highest position of the entity type's fields, 0 when it has none.
    int nextPosition(const QString &entityType) const;
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const QList<CustomFieldDef> &definitions() const { return m_definitions; }
    // The grey line of a definition's row: type · key · "List column" · options.
    static QString rowSubtitle(const CustomFieldDef &def);

Q_SIGNALS:
    void loadFinished();
    void closeRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    QCoro::Task<> load();
    QCoro::Task<> openEditor(std::optional<QString> entityType, std::optional<CustomFieldDef> existing);
    QCoro::Task<> remove(CustomFieldDef def);
    void render();
    QWidget *buildGroup(const QString &entityType);

    std::optional<QString> m_entityType;
    bool m_asDialog;
    // The theme the content was built in: a change of theme builds it again.
    bool m_builtDark = false;
    bool m_loading = true;
    std::optional<QString> m_error;
    QList<CustomFieldDef> m_definitions;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};

// Registers the route's page and lets record forms open the field settings.
void registerCustomFieldsSettingsPage(PageRegistry &registry);

} // namespace vando::settings
