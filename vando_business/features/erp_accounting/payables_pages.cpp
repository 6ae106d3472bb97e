#include "vando_business/features/erp_accounting/payables_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/features/erp_accounting/bank_account_detail_page.h"
#include "vando_business/features/erp_accounting/vendor_bill_form_page.h"
#include "vando_business/features/erp_accounting/vendor_bill_lines_panel.h"
#include "vando_business/features/erp_accounting/vendor_payment_detail_page.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

#include <memory>

namespace vando::accounting {

namespace {

const Tr3 kPayAccounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 kPayAdd{"Add", "Ajouter", "Ongeza"};
const Tr3 kPayEdit{"Edit", "Modifier", "Hariri"};
const Tr3 kPayDetail{"Detail", "Détail", "Maelezo"};
const Tr3 kPayCurrency{"Currency", "Devise", "Sarafu"};
const Tr3 kPayNotes{"Notes", "Notes", "Maelezo"};
const Tr3 kPayReference{"Reference", "Référence", "Kumbukumbu"};
const Tr3 kPayStatus{"Status", "Statut", "Hali"};
const Tr3 kPayVendor{"Vendor", "Fournisseur", "Muuzaji"};
const Tr3 kPayBankName{"Bank Name", "Nom de la Banque", "Jina la Benki"};
const Tr3 kPayAccountNumber{"Account Number", "Numéro de Compte", "Nambari ya Akaunti"};
const Tr3 kPayTerms{"Payment Terms (days)", "Conditions de Paiement (jours)", "Masharti ya Malipo (siku)"};
const Tr3 kPayVendorType{"Vendor Type", "Type de Fournisseur", "Aina ya Muuzaji"};

const Tr3 kVendorsTitle{"Vendors", "Fournisseurs", "Wauzaji"};
const Tr3 kVendorName{"Vendor Name", "Nom du Fournisseur", "Jina la Muuzaji"};
const Tr3 kBillsTitle{"Vendor Bills", "Fournisseur Factures", "Muuzaji Bili"};
const Tr3 kBillNumber{"Bill Number", "Numéro de Facture", "Nambari ya Ankara"};
const Tr3 kBillDate{"Bill Date", "Date de Facturation", "Tarehe ya Ankara"};
const Tr3 kDueDate{"Due Date", "Date d'échéance", "Tarehe ya mwisho"};
const Tr3 kTotalAmount{"Total Amount", "Montant total", "Kiasi Jumla"};
const Tr3 kAmountDue{"Amount Due", "Montant Dû", "Kiasi Kinachodaiwa"};
const Tr3 kPaymentsTitle{"Vendor Payments", "Fournisseur Paiements", "Muuzaji Malipo"};
const Tr3 kAmountPaid{"Amount Paid", "Montant Payé", "Kiasi Kilicholipwa"};
const Tr3 kBankAccountsTitle{"Bank Accounts", "Banque Comptes", "Benki Akaunti"};
const Tr3 kAccountName{"Account Name", "Nom du compte", "Jina la Akaunti"};

const QString kPayLookups = QStringLiteral("lookups");

QList<ErpOption> vendorTypeOptions()
{
    return {
        {.label = {"Supplier", "Fournisseur", "Msambazaji"}, .value = "supplier"},
        {.label = {"Service Provider", "Prestataire", "Mtoa Huduma"}, .value = "service"},
        {.label = {"Contractor", "Entrepreneur", "Mkandarasi"}, .value = "contractor"},
        {.label = {"Utility", "Service public", "Huduma ya msingi"}, .value = "utility"},
        {.label = {"Government", "Gouvernement", "Serikali"}, .value = "government"},
    };
}

ErpField payablesCurrencyField()
{
    return {.key = "currency", .label = kPayCurrency, .type = ErpFieldType::apiDropdown, .required = true, .optionsModule = kPayLookups,
            .optionsResource = "currencies", .optionValueKey = "code", .optionLabelTemplate = "{name} ({code})"};
}

// A retry of a payment that failed without an answer must not pay twice: the same body sent again
// from the same form carries the same key, and a changed body a new one.
std::function<std::optional<Json>(Json)> payablesIdempotentPayload()
{
    auto keys = std::make_shared<QHash<QString, QString>>();
    return [keys](Json payload) -> std::optional<Json> {
        if (!payload.is_object())
            return payload;
        payload.erase("idempotency_key");
        const QString fingerprint = QString::fromStdString(payload.dump());
        QString key = keys->value(fingerprint);
        if (key.isEmpty()) {
            key = QUuid::createUuid().toString(QUuid::WithoutBraces);
            keys->insert(fingerprint, key);
        }
        payload["idempotency_key"] = key;
        return payload;
    };
}

} // namespace

// ---- vendors ------------------------------------------------------------------------------

Json vendorPartyMapping(Json payload)
{
    if (!payload.is_object())
        return payload;
    QString type = QStringLiteral("organization");
    if (const Json *chosen = json::find(payload, "party_selection_type"); chosen && !chosen->is_null())
        type = json::textForm(*chosen).value_or(type);
    const Json organization = payload.contains("organization_party_id") ? payload["organization_party_id"] : Json();
    const Json person = payload.contains("person_party_id") ? payload["person_party_id"] : Json();
    payload.erase("party_selection_type");
    payload.erase("organization_party_id");
    payload.erase("person_party_id");
    payload["party_type"] = type;
    payload["party_id"] = type == QLatin1String("person") ? person : organization;
    return payload;
}

ErpListConfig VendorsListPage::config()
{
    return {
        .module = "accounting",
        .resource = "vendors",
        .title = kVendorsTitle,
        .breadcrumbs = {kPayAccounting, kVendorsTitle},
        .columns = {
            {.label = kVendorName, .key = "name"},
            {.label = {"Type", "Type", "Aina"}, .key = "vendor_type"},
            {.label = kPayTerms, .key = "payment_terms"},
        },
        .addRoute = "/accounting/vendors/add",
        .recordRoute = "/accounting/vendors",
        .showEdit = true,
        .showDelete = true,
        .showImport = false,
    };
}

ErpFormConfig VendorAddPage::config()
{
    return {
        .module = "accounting",
        .resource = "vendors",
        .title = {"Add Vendor", "Ajouter Fournisseur", "Ongeza Muuzaji"},
        .breadcrumbs = {kPayAccounting, kVendorsTitle, kPayAdd},
        .fields = {
            {.key = "party_selection_type", .label = {"Party Type", "Party Type", "Party Type"}, .type = ErpFieldType::staticDropdown,
             .required = true,
             .options = {{.label = {"Organization", "Organisation", "Shirika"}, .value = "organization"},
                         {.label = {"Person", "Personne", "Mtu"}, .value = "person"}}},
            {.key = "organization_party_id", .label = {"Select Organization", "Select Organization", "Select Organization"},
             .type = ErpFieldType::partyOrgPicker, .required = true,
             .visibleWhen = ErpFieldRule{.key = "party_selection_type", .value = "organization"}},
            {.key = "person_party_id", .label = {"Select Person", "Select Person", "Select Person"}, .type = ErpFieldType::partyPersonPicker,
             .required = true, .visibleWhen = ErpFieldRule{.key = "party_selection_type", .value = "person"}},
            {.key = "vendor_type", .label = kPayVendorType, .type = ErpFieldType::staticDropdown, .options = vendorTypeOptions()},
            {.key = "bank_name", .label = kPayBankName},
            {.key = "bank_account", .label = {"Bank Account Number", "Numéro de Compte Bancaire", "Nambari ya Akaunti ya Benki"}},
            {.key = "payment_terms", .label = kPayTerms, .type = ErpFieldType::number},
            payablesCurrencyField(),
        },
        .returnTo = "/accounting/vendors",
        .initialValues = {{QStringLiteral("party_selection_type"), QStringLiteral("organization")}},
        .payloadTransformer = [](Json payload) -> std::optional<Json> { return vendorPartyMapping(std::move(payload)); },
        .showCustomFields = true,
    };
}

ErpFormConfig VendorDetailPage::config(const QString &id)
{
    return {
        .module = "accounting",
        .resource = "vendors",
        .title = {"Vendor Details", "Détails du fournisseur", "Maelezo ya Muuzaji"},
        .breadcrumbs = {kPayAccounting, kVendorsTitle, kPayDetail},
        .fields = {
            {.key = "name", .label = kVendorName},
            {.key = "vendor_type", .label = kPayVendorType, .type = ErpFieldType::staticDropdown, .options = vendorTypeOptions()},
            {.key = "bank_name", .label = {"Bank", "Banque", "Benki"}},
            {.key = "bank_account", .label = kPayAccountNumber},
            {.key = "payment_terms", .label = kPayTerms},
            payablesCurrencyField(),
        },
        .recordId = id,
        .returnTo = "/accounting/vendors",
        .showCustomFields = true,
    };
}

// ---- vendor bills -------------------------------------------------------------------------

ErpListConfig VendorBillsListPage::config()
{
    return {
        .module = "accounting",
        .resource = "vendor-bills",
        .title = kBillsTitle,
        .breadcrumbs = {kPayAccounting, kBillsTitle},
        .columns = {
            {.label = kBillNumber, .key = "bill_number"},
            {.label = kPayVendor, .key = "vendor_name"},
            {.label = kBillDate, .key = "bill_date"},
            {.label = kDueDate, .key = "due_date"},
            {.label = kTotalAmount, .key = "total_amount"},
            {.label = kAmountDue, .key = "amount_due"},
            {.label = kPayCurrency, .key = "currency"},
            {.label = kPayStatus, .key = "status"},
        },
        .addRoute = "/accounting/vendor-bills/add",
        .recordRoute = "/accounting/vendor-bills",
        .showEdit = true,
        .showDelete = true,
        .showImport = false,
    };
}

ErpDetailConfig VendorBillDetailPage::config(const QString &id)
{
    return {
        .module = "accounting",
        .resource = "vendor-bills",
        .recordId = id,
        .title = {"Vendor Bill", "Facture Fournisseur", "Ankara ya Muuzaji"},
        .breadcrumbs = {kPayAccounting, kBillsTitle, kPayDetail},
        .fields = {
            {.key = "vendor_id", .label = kPayVendor, .type = ErpFieldType::apiDropdown, .optionsModule = "accounting",
             .optionsResource = "vendors", .optionLabelKey = "name", .optionValueKey = "id"},
            {.key = "bill_number", .label = kBillNumber},
            {.key = "reference", .label = kPayReference},
            {.key = "bill_date", .label = kBillDate, .type = ErpFieldType::date},
            {.key = "due_date", .label = kDueDate, .type = ErpFieldType::date},
            {.key = "currency", .label = kPayCurrency},
            {.key = "subtotal", .label = {"Subtotal", "Sous-total", "Jumla ndogo"}, .type = ErpFieldType::number},
            {.key = "tax_amount", .label = {"Tax Amount", "Montant de la Taxe", "Kiasi cha Kodi"}, .type = ErpFieldType::number},
            {.key = "total_amount", .label = kTotalAmount, .type = ErpFieldType::number},
            {.key = "amount_paid", .label = kAmountPaid, .type = ErpFieldType::number},
            {.key = "amount_due", .label = kAmountDue, .type = ErpFieldType::number},
            {.key = "status", .label = kPayStatus},
            {.key = "notes", .label = kPayNotes, .type = ErpFieldType::multiline, .maxLines = 3},
        },
        .recordRoute = "/accounting/vendor-bills",
        .backRoute = "/accounting/vendor-bills",
        .extraSections = {[id](QWidget *parent) -> QWidget * { return new VendorBillLinesPanel(id, parent); }},
        .showEdit = true,
        .showCustomFields = true,
    };
}

// ---- vendor payments ----------------------------------------------------------------------

ErpListConfig VendorPaymentsListPage::config()
{
    return {
        .module = "accounting",
        .resource = "vendor-payments",
        .title = kPaymentsTitle,
        .breadcrumbs = {kPayAccounting, kPaymentsTitle},
        .columns = {
            {.label = {"Date", "Date", "Tarehe"}, .key = "payment_date"},
            {.label = kPayVendor, .key = "vendor_name"},
            {.label = {"Amount", "Montant", "Kiasi"}, .key = "amount"},
            {.label = {"Method", "Méthode", "Njia"}, .key = "method"},
            {.label = kPayReference, .key = "reference"},
            {.label = kPayStatus, .key = "status"},
        },
        .addRoute = "/accounting/vendor-payments/add",
        .recordRoute = "/accounting/vendor-payments",
        // A payment is never edited or deleted from here: only voided, which keeps it in the ledger.
        .showEdit = false,
        .showDelete = false,
        .showImport = false,
    };
}

ErpFormConfig VendorPaymentAddPage::config()
{
    // The balance reads in the bill's own currency, never a fixed one.
    const QString billLabel = QStringLiteral("{bill_number} — Balance: {currency} {amount_due}");
    const Tr3 amountPaid = kAmountPaid;
    return {
        .module = "accounting",
        .resource = "vendor-payments",
        .title = {"Record Vendor Payment", "Enregistrer un paiement fournisseur", "Rekodi Malipo ya Muuzaji"},
        .breadcrumbs = {kPayAccounting, kPaymentsTitle, kPayAdd},
        .fields = {
            {.key = "vendor_bill_id", .label = {"Vendor Bill", "Facture Fournisseur", "Ankara ya Muuzaji"}, .type = ErpFieldType::apiDropdown,
             .required = true, .optionsModule = "accounting", .optionsResource = "vendor-bills", .optionValueKey = "id",
             .optionLabelTemplate = billLabel, .autofillMap = {{"amount", "{amount_due}"}, {"amount_due", "{amount_due}"}}},
            {.key = "amount", .label = amountPaid, .type = ErpFieldType::number, .required = true,
             .helpText = Tr3{"Defaults to the bill balance — edit for partial payments", "Defaults to the bill balance — edit for partial payments",
                             "Defaults to the bill balance — edit for partial payments"}},
            {.key = "amount_due", .label = kAmountDue, .type = ErpFieldType::number,
             .helpText = Tr3{"Outstanding balance on the selected bill (read-only)", "Outstanding balance on the selected bill (read-only)",
                             "Outstanding balance on the selected bill (read-only)"},
             .lockedWhen = ErpFieldRule{.key = "vendor_bill_id", .value = "*"}},
            {.key = "payment_date", .label = {"Payment Date", "Date de Paiement", "Tarehe ya Malipo"}, .type = ErpFieldType::date,
             .required = true},
            {.key = "payment_method", .label = {"Payment Method", "Mode de paiement", "Njia ya malipo"}, .type = ErpFieldType::staticDropdown,
             .options = {{.label = {"Bank Transfer", "Virement bancaire", "Uhamisho wa benki"}, .value = "bank_transfer"},
                         {.label = {"Cheque", "Chèque", "Hundi"}, .value = "cheque"},
                         {.label = {"Cash", "Espèces", "Fedha Taslimu"}, .value = "cash"},
                         {.label = {"Mobile Money", "Mobile Money", "Fedha za Simu"}, .value = "mobile_money"}}},
            {.key = "reference", .label = {"Reference / Cheque / Txn No.", "Réf. / Chèque / N° trans.", "Rejea / Cheki / Nambari ya Miamala"},
             .visibleWhen = ErpFieldRule{.key = "payment_method", .value = "bank_transfer|cheque|mobile_money"}},
            {.key = "bank_account_id",
             .label = {"Paid From (Bank Account)", "Payé depuis (compte bancaire)", "Kimelipwa Kutoka (Akaunti ya Benki)"},
             .type = ErpFieldType::apiDropdown, .optionsModule = "accounting", .optionsResource = "bank-accounts",
             .optionLabelKey = "account_name", .optionValueKey = "id",
             .visibleWhen = ErpFieldRule{.key = "payment_method", .value = "bank_transfer|cheque"}},
            {.key = "notes", .label = kPayNotes, .type = ErpFieldType::multiline, .maxLines = 2},
        },
        .returnTo = "/accounting/vendor-payments",
        // "1,000" is an amount and "1,0" is not: refused with a message, never sent as a number it is not.
        .validator = accountingAmountsValidator({{"amount", amountPaid}, {"amount_due", kAmountDue}}),
        .payloadTransformer = payablesIdempotentPayload(),
        .showCustomFields = true,
    };
}

// ---- bank accounts ------------------------------------------------------------------------

ErpListConfig BankAccountsListPage::config(bool includeInactive, std::function<void(bool)> onFilter)
{
    QList<ErpColumn> columns{
        {.label = kAccountName, .key = "account_name"},
        {.label = {"Bank", "Banque", "Benki"}, .key = "bank_name"},
        {.label = kPayAccountNumber, .key = "account_number"},
        {.label = kPayCurrency, .key = "currency"},
        {.label = {"Balance", "Solde", "Salio"}, .key = "current_balance"},
    };
    if (includeInactive)
        columns.append({.label = kPayStatus, .key = "is_active", .cellBuilder = [](const Json &value, const Json &) {
                            const bool active = value.is_boolean() && value.get<bool>();
                            const VandoTheme::ChipColors chip = VandoTheme::chipColors(active ? QColor(0xFF2E7D32) : QColor(0xFF616161));
                            return ErpCell{.text = active ? Tr3{"Active", "Actif", "Hai"}.text() : Tr3{"Inactive", "Inactif", "Haitumiki"}.text(),
                                           .foreground = chip.text,
                                           .badge = chip.fill};
                        }});
    std::optional<QueryParams> query;
    if (includeInactive)
        query = QueryParams{{QStringLiteral("include_inactive"), QStringLiteral("true")}};
    return {
        .module = "accounting",
        .resource = "bank-accounts",
        .title = kBankAccountsTitle,
        .breadcrumbs = {kPayAccounting, kBankAccountsTitle},
        .columns = columns,
        .addRoute = "/accounting/bank-accounts/add",
        .recordRoute = "/accounting/bank-accounts",
        .topContent = [includeInactive, onFilter](QWidget *parent) -> QWidget * {
            auto *row = new QWidget(parent);
            row->setObjectName(QStringLiteral("bankAccountsFilter"));
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(8);
            auto *label = new QLabel(Tr3{"Show:", "Afficher :", "Onyesha:"}.text(), row);
            label->setStyleSheet(QStringLiteral("font-weight: 600;"));
            h->addWidget(label);
            const auto chip = [&](const char *name, const Tr3 &text, bool all) {
                auto *button = new QPushButton(text.text(), row);
                button->setObjectName(QLatin1String(name));
                VandoTheme::setStyleProperty(button, "vandoChip", true);
                button->setCheckable(true);
                button->setChecked(includeInactive == all);
                button->setCursor(Qt::PointingHandCursor);
                QObject::connect(button, &QPushButton::clicked, row, [button, all, includeInactive, onFilter] {
                    // The chosen chip stays chosen; the list changes only through the other one.
                    button->setChecked(includeInactive == all);
                    if (onFilter && all != includeInactive)
                        onFilter(all);
                });
                h->addWidget(button);
            };
            chip("bankAccountsFilterActive", {"Active", "Actif", "Hai"}, false);
            chip("bankAccountsFilterAll", {"All", "Tout", "Zote"}, true);
            h->addStretch(1);
            return row;
        },
        .extraQuery = query,
        .showEdit = true,
        .showDelete = true,
        // Deleting deactivates: an account already inactive has nothing left to delete.
        .canDelete = [](const Json &row) -> std::optional<bool> {
            const Json *active = json::find(row, "is_active");
            return !(active && active->is_boolean() && !active->get<bool>());
        },
        .showImport = true,
    };
}

BankAccountsListPage::BankAccountsListPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("bankAccountsListPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QPointer<BankAccountsListPage> self(this);
    m_list = new ErpListPage(config(false, [self](bool all) {
                                 if (self)
                                     self->chooseFilter(all);
                             }),
                             this);
    layout->addWidget(m_list);
}

void BankAccountsListPage::chooseFilter(bool includeInactive)
{
    if (includeInactive == _includeInactive)
        return;
    _includeInactive = includeInactive;
    QPointer<BankAccountsListPage> self(this);
    // A new extra query: the list loads again with or without the inactive accounts.
    m_list->setConfig(config(_includeInactive, [self](bool all) {
        if (self)
            self->chooseFilter(all);
    }));
}

ErpFormConfig bankAccountFormConfig(std::optional<QString> id)
{
    const bool editing = id.has_value();
    return {
        .module = "accounting",
        .resource = "bank-accounts",
        .title = editing ? Tr3{"Edit Bank Account", "Modifier le compte bancaire", "Hariri akaunti ya benki"}
                         : Tr3{"Add Bank Account", "Ajouter Banque Compte", "Ongeza Benki Akaunti"},
        .breadcrumbs = {kPayAccounting, kBankAccountsTitle, editing ? kPayEdit : kPayAdd},
        .fields = {
            {.key = "account_name", .label = kAccountName, .required = true},
            {.key = "bank_name", .label = kPayBankName, .required = true},
            {.key = "account_number", .label = kPayAccountNumber, .required = true},
            {.key = "branch", .label = {"Branch", "Succursale", "Tawi"}},
            payablesCurrencyField(),
            {.key = "account_type", .label = {"Account Type", "Type de Compte", "Aina ya Akaunti"}, .type = ErpFieldType::staticDropdown,
             .required = true,
             .options = {{.label = {"Current", "Current", "Current"}, .value = "current"},
                         {.label = {"Savings", "Épargne", "Akiba"}, .value = "savings"},
                         {.label = {"Fixed Deposit", "Fixed Deposit", "Fixed Deposit"}, .value = "fixed_deposit"},
                         {.label = {"Mobile Money", "Mobile Money", "Fedha za Simu"}, .value = "mobile_money"}}},
            {.key = "opening_balance", .label = {"Opening Balance", "Solde d'ouverture", "Salio la Ufunguzi"}, .type = ErpFieldType::number},
            {.key = "coa_account_id", .label = {"GL Account", "Compte Grand Livre", "Akaunti ya GL"}, .type = ErpFieldType::apiDropdown,
             .optionsModule = "accounting", .optionsResource = "accounts", .optionLabelKey = "name", .optionValueKey = "id"},
            {.key = "notes", .label = kPayNotes, .type = ErpFieldType::multiline, .maxLines = 3},
        },
        .recordId = id,
        .returnTo = "/accounting/bank-accounts",
        .validator = accountingAmountsValidator({{"opening_balance", {"Opening Balance", "Solde d'ouverture", "Salio la Ufunguzi"}}}),
        .showCustomFields = true,
    };
}

// ---- routes -------------------------------------------------------------------------------

void registerPayablesPages(PageRegistry &registry)
{
    const auto id = [](const PageArgs &args) { return args.textOr(QStringLiteral("id")); };
    registry.add(QStringLiteral("accounting/VendorsListPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpListPage(VendorsListPage::config(), parent); });
    registry.add(QStringLiteral("accounting/VendorAddPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpFormPage(VendorAddPage::config(), parent); });
    registry.add(QStringLiteral("accounting/VendorDetailPage"), [id](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(VendorDetailPage::config(id(args)), parent);
    });

    registry.add(QStringLiteral("accounting/VendorBillsListPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpListPage(VendorBillsListPage::config(), parent); });
    registry.add(QStringLiteral("accounting/VendorBillDetailPage"), [id](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpDetailPage(VendorBillDetailPage::config(id(args)), parent);
    });
    registry.add(QStringLiteral("accounting/VendorBillAddPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new VendorBillFormPage(std::nullopt, parent); });
    registry.add(QStringLiteral("accounting/VendorBillEditPage"), [id](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new VendorBillFormPage(id(args), parent);
    });

    registry.add(QStringLiteral("accounting/VendorPaymentsListPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpListPage(VendorPaymentsListPage::config(), parent); });
    registry.add(QStringLiteral("accounting/VendorPaymentAddPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpFormPage(VendorPaymentAddPage::config(), parent); });
    registry.add(QStringLiteral("accounting/VendorPaymentDetailPage"), [id](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new VendorPaymentDetailPage(id(args), parent);
    });

    registry.add(QStringLiteral("accounting/BankAccountsListPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new BankAccountsListPage(parent); });
    registry.add(QStringLiteral("accounting/BankAccountAddPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpFormPage(bankAccountFormConfig(std::nullopt), parent); });
    registry.add(QStringLiteral("accounting/BankAccountDetailPage"), [id](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new BankAccountDetailPage(id(args), parent);
    });
    registry.add(QStringLiteral("accounting/BankAccountEditPage"), [id](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(bankAccountFormConfig(id(args)), parent);
    });
}

} // namespace vando::accounting
