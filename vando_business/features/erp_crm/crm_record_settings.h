#pragma once

#include "vando_core/src/json/json.h"
#include "vando_l10n/src/tr3.h"

#include <QList>
#include <QString>

#include <optional>

namespace vando {
struct ErpCell;
struct ErpField;
struct ErpFormConfig;
struct ErpListConfig;
} // namespace vando

namespace vando::crm {

// What every CRM record kind shares: module "crm", its list at "/crm/<resource>", the add form
// at the list route plus "/add", the record at "/:id", the edit form at "/:id/edit", and the
// breadcrumbs "CRM", the plural title, then "Add", "Edit" or "View".
extern const Tr3 kCrmCrumb;
extern const Tr3 kCrmAddCrumb;
extern const Tr3 kCrmEditCrumb;
extern const Tr3 kCrmViewCrumb;

// "/crm/<resource>".
QString crmListRoute(const QString &resource);

// A list page of one CRM resource: add form pushed (the list reloads when it returns), View and
// Edit open the record's routes, Edit and Delete on each row, nothing else in the header.
ErpListConfig crmListConfig(const QString &resource, const Tr3 &plural, const Tr3 &subtitle);

// A form of one CRM resource: POST to the resource when `recordId` is absent, else the record
// loaded from and saved with PUT to "/crm/<resource>/<id>"; back to the list afterwards.
ErpFormConfig crmFormConfig(const QString &resource, const Tr3 &plural, const Tr3 &title, const Tr3 &subtitle,
                            QList<ErpField> fields, std::optional<QString> recordId);

// The cell of a field with fixed choices: "—" for no value, the choice's label in the active
// language when the stored text equals a choice's value exactly, else the stored text.
ErpCell _optionCell(const QList<ErpField> &fields, const QString &key, const Json &value);

// A cell the page draws itself: one line, cut with an ellipsis.
ErpCell crmTextCell(const QString &text);

} // namespace vando::crm
