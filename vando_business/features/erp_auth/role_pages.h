#pragma once

#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_core/src/json/json.h"

#include <QList>
#include <QSet>
#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;

namespace vando::authpages {

ErpFormConfig roleFormConfig(std::optional<QString> id);

// Page size of the permission chip lists and the picker's option limit.
constexpr int kPermissionPage = 60;
constexpr int kPickerOptions = 50;
// The page shown for n matching entries: the stored page held within range.
int clampPage(int page, int count);
// Whether a permission's name or description holds the search text (ignoring case).
bool permissionMatches(const Json &permission, const QString &search);

// One role and the permissions granted to it, with grant and withdraw.
class RoleDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit RoleDetailPage(QString id, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isPermissionsLoading() const { return m_permissionsLoading; }
    std::optional<QString> loadError() const { return m_loadError; }
    std::optional<QString> permissionsError() const { return m_permissionsError; }
    const QList<Json> &granted() const { return m_granted; }
    QList<Json> filteredGranted() const;
    QList<Json> unassigned() const;
    QList<Json> pickerOptions(const QString &typed) const;
    int grantedPage() const { return m_grantedPage; }
    void setGrantedSearch(const QString &text);
    void setGrantedPage(int page);
    void choose(const std::optional<QString> &id);

    QCoro::Task<> load();
    QCoro::Task<> loadPermissions();
    QCoro::Task<> addPermission(std::optional<QString> permissionId = std::nullopt);
    QCoro::Task<> removePermission(QString permissionId);

Q_SIGNALS:
    void loadFinished();
    void permissionsLoaded();

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();
    void snack(bool ok, const QString &text);

    QString m_id;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    Json m_role = Json::object();
    QList<Json> m_granted;
    QSet<QString> m_grantedIds;
    QList<Json> m_all;
    bool m_permissionsLoading = true;
    std::optional<QString> m_permissionsError;
    std::optional<QString> m_chosenId;
    bool m_adding = false;
    int m_grantedPage = 0;
    QString m_grantedSearch;
    int m_unassignedPage = 0;
    QString m_unassignedSearch;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    // The theme the page was drawn in: a change of theme draws it again.
    bool m_builtDark = false;
};

} // namespace vando::authpages
