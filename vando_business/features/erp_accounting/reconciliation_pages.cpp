#include "vando_business/features/erp_accounting/reconciliation_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/features/erp_accounting/bank_reconciliation_detail_page.h"
#include "vando_business/features/erp_accounting/document_capture_pages.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/money/money.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QLabel>

#include <cstdlib>

namespace vando::accounting {

namespace {

const Tr3 kReconAccountingCrumb{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 kReconListTitle{"Bank Reconciliations", "Rapprochements bancaires", "Upatanishi wa Benki"};
const Tr3 kReconCrumb{"Bank Reconciliation", "Banque Rapprochement", "Benki Ulinganishaji"};
const Tr3 kReconStatementBalance{"Statement Balance", "Solde du Relevé", "Salio la Taarifa"};
const Tr3 kReconBookBalance{"Book Balance", "Solde Comptable", "Salio la Vitabu"};
const Tr3 kReconClosingBalance{"Closing Balance per Statement", "Solde de clôture (relevé)", "Salio la Kufunga kwa Taarifa"};
const Tr3 kReconBookBalanceAuto{"Book Balance (auto-filled from bank account)", "Solde comptable (auto)",
                                "Salio la Kitabu (limejazwa kiotomatiki)"};

const QColor kReconGreen800(0xFF2E7D32);
const QColor kReconOrange900(0xFFE65100);
const QColor kReconGrey700(0xFF616161);
const QColor kReconBlue800(0xFF1565C0);

// Half a cent in ten-thousandths: the comparison is made in whole units, never in binary fractions.
constexpr qint64 kReconHalfCent = 50;

} // namespace

double reconAsNum(const Json *value)
{
    // Read as the money helper reads it first, so that the figure shown and the balanced test
    // agree on a grouped text such as "1,200.50".
    if (const std::optional<Money> amount = Money::fromJson(value, Money::kMaxDecimals))
        return amount->toDouble();
    return _toDouble(value);
}

bool reconIsBalanced(const Json *value)
{
    if (const std::optional<Money> amount = Money::fromJson(value, Money::kMaxDecimals))
        return std::llabs(amount->minorUnits()) < kReconHalfCent;
    // Unreadable counts as 0; a number past the money range is far from settled.
    return reconAsNum(value) == 0;
}

bool reconIsBalanced(const Money &difference)
{
    return std::llabs(difference.withDecimals(Money::kMaxDecimals).minorUnits()) < kReconHalfCent;
}

QString reconDifferenceText(const Json *value)
{
    return formatThousands(reconAsNum(value));
}

ReconStatusLook reconStatusLook(const std::optional<QString> &status)
{
    if (status == u"completed")
        return {QStringLiteral("Completed"), kReconGreen800};
    if (status == u"cancelled")
        return {QStringLiteral("Cancelled"), kReconGrey700};
    return {QStringLiteral("In Progress"), kReconBlue800};
}

QLabel *reconStatusChip(const std::optional<QString> &status, QWidget *parent)
{
    const ReconStatusLook look = reconStatusLook(status);
    auto *chip = new QLabel(look.label, parent);
    chip->setObjectName(QStringLiteral("reconStatusChip"));
    chip->setTextFormat(Qt::PlainText);
    chip->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    const QColor tone = look.tone;
    VandoTheme::follow(chip, [chip, tone] {
        const VandoTheme::ChipColors colours = VandoTheme::chipColors(tone);
        chip->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 10px; padding: 3px 10px;"
                                           " font-size: 12pt; font-weight: 600; }")
                                .arg(erptone::css(colours.fill), colours.text.name()));
    });
    return chip;
}

ErpCell reconStatusCell(const Json &value)
{
    std::optional<QString> status;
    if (!value.is_null())
        status = json::textForm(value);
    const ReconStatusLook look = reconStatusLook(status);
    return {.text = look.label, .badge = look.tone};
}

ErpCell reconDifferenceCell(const Json &value)
{
    const bool balanced = reconIsBalanced(&value);
    // Coloured bold figures rather than a pill: a pill as narrow as "0" leaves its text on the row.
    return {.text = reconDifferenceText(&value), .foreground = balanced ? kReconGreen800 : kReconOrange900, .bold = true};
}

ErpListConfig BankReconciliationsListPage::config()
{
    return {
        .module = "accounting",
        .resource = "bank-reconciliations",
        .title = kReconListTitle,
        .breadcrumbs = {kReconAccountingCrumb, kReconCrumb},
        .columns = {
            {.label = {"Statement Date", "Date du Relevé", "Tarehe ya Taarifa"}, .key = "reconciliation_date"},
            {.label = kReconStatementBalance, .key = "statement_balance"},
            {.label = kReconBookBalance, .key = "book_balance"},
            {.label = {"Difference", "Différence", "Tofauti"}, .key = "difference",
             .cellBuilder = [](const Json &value, const Json &) { return reconDifferenceCell(value); }},
            {.label = {"Status", "Statut", "Hali"}, .key = "status",
             .cellBuilder = [](const Json &value, const Json &) { return reconStatusCell(value); }},
        },
        .addRoute = "/accounting/bank-reconciliations/add",
        .recordRoute = "/accounting/bank-reconciliations",
        .showEdit = false,
        .showDelete = false,
        .showImport = false,
    };
}

ErpFormConfig BankReconciliationAddPage::config()
{
    return {
        .module = "accounting",
        .resource = "bank-reconciliations",
        .title = {"New Bank Reconciliation", "Nouveau rapprochement bancaire", "Upatanishi Mpya wa Benki"},
        .breadcrumbs = {kReconAccountingCrumb, kReconCrumb, {"New", "Nouveau", "Mpya"}},
        .fields = {
            {.key = "bank_account_id", .label = {"Bank Account", "Compte bancaire", "Akaunti ya Benki"},
             .type = ErpFieldType::apiDropdown, .required = true, .optionsModule = "accounting", .optionsResource = "bank-accounts",
             .optionLabelKey = "account_name", .optionValueKey = "id", .autofillMap = {{"book_balance", "{current_balance}"}}},
            {.key = "reconciliation_date", .label = {"Statement Date", "Date du Relevé", "Tarehe ya Taarifa"},
             .type = ErpFieldType::date, .required = true},
            {.key = "statement_balance", .label = kReconClosingBalance, .type = ErpFieldType::number, .required = true},
            {.key = "book_balance", .label = kReconBookBalanceAuto, .type = ErpFieldType::number},
            {.key = "notes", .label = {"Notes", "Notes", "Maelezo"}, .type = ErpFieldType::multiline, .maxLines = 3},
        },
        .returnTo = "/accounting/bank-reconciliations",
        // A balance that is not an amount ("12,50", too many decimals) is named rather than sent.
        .validator = accountingAmountsValidator({{"statement_balance", kReconClosingBalance},
                                                 {"book_balance", kReconBookBalanceAuto}}),
    };
}

void registerReconciliationPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("accounting/BankReconciliationsListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpListPage(BankReconciliationsListPage::config(), parent);
    });
    registry.add(QStringLiteral("accounting/BankReconciliationAddPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpFormPage(BankReconciliationAddPage::config(), parent);
    });
    registry.add(QStringLiteral("accounting/BankReconciliationDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new BankReconciliationDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
    registry.add(QStringLiteral("accounting/DocumentCapturesPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new DocumentCapturesPage(parent);
    });
    registry.add(QStringLiteral("accounting/DocumentCaptureReviewPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new DocumentCaptureReviewPage(args.textOr(QStringLiteral("id")), parent);
    });
}

} // namespace vando::accounting
