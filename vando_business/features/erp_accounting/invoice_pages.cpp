#include "vando_business/features/erp_accounting/invoice_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_accounting/credit_note_pages.h"
#include "vando_business/features/erp_accounting/invoice_detail_page.h"
#include "vando_business/features/erp_accounting/invoice_form_page.h"
#include "vando_business/features/erp_accounting/invoice_template_settings_page.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"

namespace vando::accounting {

namespace {

bool invoiceIsStillDraft(const Json &row)
{
    const Json *value = json::find(row, "status");
    const QString status = value ? json::textForm(*value).value_or(QString()).toLower().trimmed() : QString();
    return status.isEmpty() || status == QLatin1String("draft") || status == QLatin1String("pending");
}

} // namespace

bool invoiceCanEdit(const Json &row)
{
    return invoiceIsStillDraft(row);
}

bool invoiceCanDelete(const Json &row)
{
    return invoiceIsStillDraft(row);
}

ErpListConfig AccountingInvoicesListPage::config()
{
    return {
        .module = "accounting",
        .resource = "invoices",
        .title = {"Invoices", "Factures", "Ankara"},
        .breadcrumbs = {{"Accounting", "Comptabilité", "Uhasibu"}, {"Invoices", "Factures", "Ankara"}},
        .columns = {
            {.label = {"Invoice #", "N° de facture", "Nambari ya Ankara"}, .key = "invoice_number"},
            {.label = {"Customer", "Client", "Mteja"}, .key = "customer_name"},
            {.label = {"Date", "Date", "Tarehe"}, .key = "invoice_date"},
            {.label = {"Due Date", "Date d'échéance", "Tarehe ya mwisho"}, .key = "due_date"},
            {.label = {"Total", "Total", "Jumla"}, .key = "total_amount"},
            {.label = {"Status", "Statut", "Hali"}, .key = "status"},
        },
        .addRoute = "/accounting/invoices/add",
        .recordRoute = "/accounting/invoices",
        .showEdit = true,
        .showDelete = true,
        .canEdit = [](const Json &row) -> std::optional<bool> { return invoiceCanEdit(row); },
        .canDelete = [](const Json &row) -> std::optional<bool> { return invoiceCanDelete(row); },
        .showImport = false,
    };
}

void registerInvoicePages(PageRegistry &registry)
{
    registry.add(QStringLiteral("accounting/AccountingInvoicesListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpListPage(AccountingInvoicesListPage::config(), parent);
    });
    registry.add(QStringLiteral("accounting/AccountingInvoiceAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new InvoiceFormPage(std::nullopt, parent);
    });
    registry.add(QStringLiteral("accounting/AccountingInvoiceEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new InvoiceFormPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("accounting/AccountingInvoiceDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new AccountingInvoiceDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("accounting/InvoiceTemplateSettingsPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new InvoiceTemplateSettingsPage(parent);
    });
    registry.add(QStringLiteral("accounting/CreditNotesListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpListPage(CreditNotesListPage::config(), parent);
    });
    registry.add(QStringLiteral("accounting/CreditNoteAddPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new CreditNoteAddPage(args.text(QStringLiteral("invoice_id")), parent);
    });
    registry.add(QStringLiteral("accounting/CreditNoteDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new CreditNoteDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("accounting/CreditNoteEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(CreditNoteEditPage::config(args.textOr(QStringLiteral("id"))), parent);
    });
}

} // namespace vando::accounting
