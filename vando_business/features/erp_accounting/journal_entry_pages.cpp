#include "vando_business/features/erp_accounting/journal_entry_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_l10n/src/tr3.h"

namespace vando::accounting {

namespace journal_text {
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 entries{"Journal Entries", "Entrées de Journal", "Ingizo za Jarida"};
const Tr3 reference{"Reference", "Référence", "Kumbukumbu"};
const Tr3 date{"Date", "Date", "Tarehe"};
const Tr3 amount{"Amount", "Montant", "Kiasi"};
const Tr3 sameAccount{"The debit and credit accounts must be different.", "Les comptes débité et crédité doivent être différents.",
                      "Akaunti ya debiti na ya krediti lazima ziwe tofauti."};
const Tr3 noAmount{"The amount must be greater than zero.", "Le montant doit être supérieur à zéro.", "Kiasi lazima kiwe zaidi ya sifuri."};
} // namespace journal_text

namespace {

QString journalTextOf(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()).trimmed() : QString();
}

QCoro::Task<std::optional<QString>> journalEntryBalanceCheck(Json payload)
{
    co_return journalEntryBalanceProblem(payload);
}

} // namespace

std::optional<QString> journalEntryBalanceProblem(const Json &payload)
{
    // The one amount is posted once to each side; zero or less would post nothing or swap the
    // sides behind the user's back.
    if (const Json *amount = json::find(payload, "amount"); amount && !amount->is_null()) {
        const std::optional<double> value = json::numberOf(*amount);
        if (!value || !(*value > 0))
            return journal_text::noAmount.text();
    }
    const QString debit = journalTextOf(payload, "debit_account_id");
    const QString credit = journalTextOf(payload, "credit_account_id");
    if (!debit.isEmpty() && debit == credit)
        return journal_text::sameAccount.text();
    return std::nullopt;
}

ErpListConfig journalEntriesListConfig()
{
    return {
        .module = "accounting",
        .resource = "journal-entries",
        .title = journal_text::entries,
        .breadcrumbs = {journal_text::accounting, journal_text::entries},
        .columns = {{.label = journal_text::reference, .key = "reference"},
                    {.label = journal_text::date, .key = "entry_date"},
                    {.label = journal_text::amount, .key = "total_amount"}},
        .addRoute = "/accounting/journal-entries/add",
        .recordRoute = "/accounting/journal-entries",
        // Entries have no edit form: a row Edit would lead nowhere.
        .showEdit = false,
        .showDelete = true,
        .showImport = false,
    };
}

ErpFormConfig journalEntryAddConfig(QVariantMap initialValues)
{
    return {
        .module = "accounting",
        .resource = "journal-entries",
        .title = {"Add Journal Entry", "Ajouter une écriture", "Ongeza Ingizo la Jarida"},
        .breadcrumbs = {journal_text::accounting, journal_text::entries, {"Add", "Ajouter", "Ongeza"}},
        .fields = {{.key = "reference", .label = journal_text::reference},
                   {.key = "entry_date", .label = journal_text::date, .type = ErpFieldType::date, .required = true},
                   {.key = "debit_account_id",
                    .label = {"Debit Account", "Compte débité", "Akaunti ya Debiti"},
                    .type = ErpFieldType::apiDropdown,
                    .optionsModule = "accounting",
                    .optionsResource = "accounts",
                    .optionLabelKey = "name",
                    .optionValueKey = "id"},
                   {.key = "credit_account_id",
                    .label = {"Credit Account", "Compte crédité", "Akaunti ya Krediti"},
                    .type = ErpFieldType::apiDropdown,
                    .optionsModule = "accounting",
                    .optionsResource = "accounts",
                    .optionLabelKey = "name",
                    .optionValueKey = "id"},
                   {.key = "amount", .label = journal_text::amount, .type = ErpFieldType::number, .required = true},
                   {.key = "cost_center_id",
                    .label = {"Cost Center (optional)", "Centre de Coût (optionnel)", "Kituo cha Gharama (hiari)"},
                    .type = ErpFieldType::apiDropdown,
                    .optionsModule = "accounting",
                    .optionsResource = "cost-centers",
                    .optionLabelKey = "name",
                    .optionValueKey = "id",
                    .optionLabelTemplate = "{code} · {name}"},
                   {.key = "description", .label = {"Description", "Description", "Maelezo"}, .type = ErpFieldType::multiline, .required = true, .maxLines = 3}},
        .returnTo = "/accounting/journal-entries",
        .initialValues = std::move(initialValues),
        .usePatch = false,
        .attachPendingDocs = false,
        .validator = journalEntryBalanceCheck,
        .showHeader = true,
        .showCustomFields = true,
    };
}

void registerJournalEntryPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("accounting/JournalEntriesListPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpListPage(journalEntriesListConfig(), parent); });
    registry.add(QStringLiteral("accounting/JournalEntryAddPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(journalEntryAddConfig(args.map(QStringLiteral("initialValues")).value_or(QVariantMap())), parent);
    });
}

} // namespace vando::accounting
