#pragma once

#include "vando_core/src/json/json.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vando {
class ErpListPage;
class PageRegistry;
struct ErpDetailConfig;
struct ErpFormConfig;
struct ErpListConfig;
} // namespace vando

namespace vando::accounting {

// Vendors "/accounting/vendors": the list, the create form that links a party, and the edit form
// that both the record route and its edit route open.
class VendorsListPage {
public:
    static ErpListConfig config();
};
class VendorAddPage {
public:
    static ErpFormConfig config();
};
class VendorDetailPage {
public:
    static ErpFormConfig config(const QString &id);
};
// The add form's party choice as the server takes it: "party_type" and "party_id" in place of the
// form's own selection keys.
Json vendorPartyMapping(Json payload);

// Vendor bills "/accounting/vendor-bills": the list and the read-only detail with its lines.
class VendorBillsListPage {
public:
    static ErpListConfig config();
};
class VendorBillDetailPage {
public:
    static ErpDetailConfig config(const QString &id);
};

// Vendor payments "/accounting/vendor-payments": the list (no edit, no delete) and the form that
// records one payment of a bill.
class VendorPaymentsListPage {
public:
    static ErpListConfig config();
};
class VendorPaymentAddPage {
public:
    static ErpFormConfig config();
};

// Bank accounts "/accounting/bank-accounts": the list with its Active/All filter and one form for
// adding (no id) and editing.
class BankAccountsListPage : public QWidget {
public:
    explicit BankAccountsListPage(QWidget *parent = nullptr);

    static ErpListConfig config(bool includeInactive, std::function<void(bool)> onFilter = {});

    bool includesInactive() const { return _includeInactive; }
    // What the chips do: Active (false) or All (true); choosing the chosen one changes nothing.
    void chooseFilter(bool includeInactive);
    ErpListPage *list() const { return m_list; }

private:
    bool _includeInactive = false;
    ErpListPage *m_list = nullptr;
};
ErpFormConfig bankAccountFormConfig(std::optional<QString> id);

// Every page of vendors, vendor bills, vendor payments and bank accounts under the route table's
// keys ("accounting/VendorsListPage", ...).
void registerPayablesPages(PageRegistry &registry);

} // namespace vando::accounting
