#pragma once

#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace vando {
struct ErpCell;
struct ErpField;
struct ErpFormConfig;
struct ErpListConfig;
class PageRegistry;
} // namespace vando

namespace vando::scm {

// The e-mail or phone a supplier row shows: its own value, else the primary one of the linked
// organisation (or, without one, person), else "—".
ErpCell _supplierContactCell(const Json &value, const Json &row, const QString &contactKey);

QList<ErpField> _kSupplierFields();

// Where the add form goes once the new supplier exists: its detail page, carrying the project
// link on when the form was opened from a project.
QString supplierCreatedTarget(const QString &id, const std::optional<QString> &organizationId,
                              const std::optional<QString> &returnTo);

struct SuppliersListPage {
    static ErpListConfig config();
};
struct SupplierAddPage {
    static ErpFormConfig config(std::optional<QString> organizationId = {}, std::optional<QString> returnTo = {});
};
struct SupplierEditPage {
    static ErpFormConfig config(const QString &id);
};

void registerSupplierPages(PageRegistry &registry);

} // namespace vando::scm
