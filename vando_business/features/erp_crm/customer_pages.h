#pragma once

#include "vando_core/src/api/api_client.h"
#include "vando_core/src/json/json.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vando {
class ErpListPage;
class PageRegistry;
struct ErpCell;
struct ErpField;
struct ErpFormConfig;
struct ErpListConfig;
} // namespace vando

namespace vando::crm {

// The customer's fields, in the active language, made afresh on each call.
QList<ErpField> _customerFields();

// The Name cell of a customer row: "display_name", else the person's "full_name" (or its
// "display_name"), else the organisation's "display_name", else "—"; only null falls through.
// A row whose "is_guest_shadow" is the boolean true carries the "Guest" tag.
ErpCell crmCustomerNameCell(const Json &row);

// The customers list with its guest filter: "hide" (no query), "include" or "only".
class CrmCustomersListPage : public QWidget {
public:
    explicit CrmCustomersListPage(QWidget *parent = nullptr);

    static ErpListConfig config(const QString &guestMode, std::function<void(QString)> onMode);
    // The extra list query of a guest mode: none for "hide".
    static std::optional<QueryParams> _extraParams(const QString &guestMode);

    QString guestMode() const { return _guestMode; }
    void chooseGuestMode(const QString &mode);
    ErpListPage *list() const { return m_list; }

private:
    QString _guestMode = QStringLiteral("hide");
    ErpListPage *m_list = nullptr;
};

struct CrmCustomerAddPage {
    static ErpFormConfig config();
};
struct CrmCustomerEditPage {
    static ErpFormConfig config(const QString &id);
};

// Every CRM record page of this folder under the route table's keys.
void registerCrmRecordPages(PageRegistry &registry);

} // namespace vando::crm
