#pragma once

#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/json/json.h"

#include <QString>
#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QWidget;

namespace vando {
class ApiResponse;
}

namespace vando::notifications {

// Navigation of the messaging pages. Tests install a recorder in place of the router; with the
// recorder a push answers at once.
struct NotifNavigation {
    std::function<void(const QString &)> go;
    std::function<void(const QString &)> push;
};
void setNotifNavigationForTests(std::optional<NotifNavigation> navigation);
void notifGo(const QString &location);
// Pushes the location and completes when the pushed page pops.
QCoro::Task<> notifPush(QString location);
void notifBack(const QString &fallback);

// base + "/" + the id as one encoded segment; throws (so that no request goes out) for an id
// that cannot stay one segment.
QString notifPath(const QString &base, const QString &id, const QString &suffix = {});
// The in-app location base + "/" + id, with the id as one encoded segment.
QString notifRoute(const QString &base, const QString &id, const QString &suffix = {});

// The answer's message, else the fallback when that is empty.
QString notifMessage(const ApiResponse &response, const QString &fallback);
// The success text of an action: the answer's "message" (or "error") when it carries one.
QString notifSuccessText(const ApiResponse &response, const QString &fallback);

// A red box for load failures, with its text kept plain.
QLabel *notifErrorLabel(QWidget *parent, const QString &objectName = QStringLiteral("errorText"));

// The records of a list answer that are objects.
QList<Json> notifRows(const Json &list);

// A round avatar of that size: the icon when one is named, else the name's first character in
// upper case ("?" for an empty name).
QLabel *notifAvatar(QWidget *parent, int size, const QString &name, const QString &icon = {});
QString notifInitial(const QString &name);

// The loader of a messaging list: GET the path as it is; the rows of a 2xx answer, else it throws
// with the answer's message (or the transport failure).
std::function<QCoro::Task<QList<Json>>(QueryParams)> notifListLoader(QString path);

// A list cell for a stored flag: "Yes" in green only for the boolean true, else "No" in grey.
ErpCell notifFlagCell(const Json &value, const Json &row);

// "—" for an absent or empty value.
QString notifCell(const Json &row, std::string_view key);

} // namespace vando::notifications
