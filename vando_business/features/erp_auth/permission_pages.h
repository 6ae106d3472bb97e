#pragma once

#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/json/json.h"

#include <QWidget>
#include <QCoro/QCoroTask>

#include <optional>

class QVBoxLayout;

namespace vando::authpages {

// The catalogue of grantable rights: read only, no add, edit, delete or import.
ErpListConfig permissionsListConfig();

// The permission record inside a detail answer: the object under "permission", else under
// "data", else the body itself; an empty object when the body is not an object.
Json permissionRecord(const Json &body);

// One permission of the catalogue; permissions are granted on the role's page.
class PermissionDetailPage : public QWidget {
    Q_OBJECT
public:
    explicit PermissionDetailPage(QString id, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    std::optional<QString> loadError() const { return m_loadError; }
    const Json &permission() const { return m_permission; }
    QString title() const;

    QCoro::Task<> load();

Q_SIGNALS:
    void loadFinished();

protected:
    void changeEvent(QEvent *event) override;

private:
    void render();

    QString m_id;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    Json m_permission = Json::object();
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    // The theme the page was drawn in: a change of theme draws it again.
    bool m_builtDark = false;
};

} // namespace vando::authpages
