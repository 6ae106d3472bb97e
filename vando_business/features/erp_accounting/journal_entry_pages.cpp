#include "vando_business/features/erp_accounting/journal_entry_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/features/erp_accounting/journal_entry_detail_page.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>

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
const Tr3 lines{"Lines of the entry", "Lignes de l'écriture", "Mistari ya ingizo"};
const Tr3 debit{"Debit", "Débit", "Debiti"};
const Tr3 credit{"Credit", "Crédit", "Mkopo"};
const Tr3 balanced{"Balanced: debits equal credits.", "Équilibrée : débits égaux aux crédits.", "Imesawazishwa: debiti ni sawa na krediti."};
} // namespace journal_text

namespace {

QCoro::Task<std::optional<QString>> journalEntryBalanceCheck(Json payload)
{
    co_return journalEntryBalanceProblem(payload);
}

// The two lines the entry will post, under the fields: the one amount on the debit account and
// on the credit account, and whether the entry balances as typed.
class JournalEntryLinesPreview : public QWidget {
public:
    explicit JournalEntryLinesPreview(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("journalEntryLinesPreview"));
        auto *grid = new QGridLayout(this);
        grid->setContentsMargins(0, 8, 0, 0);
        grid->setHorizontalSpacing(16);
        m_title = new QLabel(this);
        VandoTheme::setTextRole(m_title, VandoTextRole::titleMedium);
        grid->addWidget(m_title, 0, 0, 1, 3);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column) {
                auto *cell = new QLabel(this);
                cell->setObjectName(QStringLiteral("journalEntryLine%1%2").arg(row).arg(column));
                if (column == 2)
                    cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grid->addWidget(cell, row + 1, column);
                m_cells[row][column] = cell;
            }
        grid->setColumnStretch(1, 1);
        m_verdict = new QLabel(this);
        m_verdict->setObjectName(QStringLiteral("journalEntryBalance"));
        m_verdict->setWordWrap(true);
        grid->addWidget(m_verdict, 3, 0, 1, 3);
        // The form is still being built: its values exist from the next turn on.
        QTimer::singleShot(0, this, [this] { attach(); });
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            refresh();
        QWidget::changeEvent(event);
    }

private:
    void attach()
    {
        QWidget *ancestor = parentWidget();
        while (ancestor && !qobject_cast<ErpFormPage *>(ancestor))
            ancestor = ancestor->parentWidget();
        m_form = qobject_cast<ErpFormPage *>(ancestor);
        if (!m_form)
            return;
        connect(m_form, &ErpFormPage::rendered, this, [this] { refresh(); });
        if (TextController *amount = m_form->textController(QStringLiteral("amount")))
            connect(amount, &TextController::textChanged, this, [this] { refresh(); });
        refresh();
    }

    QString accountLabel(const QString &key) const
    {
        const std::optional<QString> chosen = m_form->selection(key);
        if (!chosen || chosen->isEmpty())
            return QStringLiteral("—");
        for (const ErpChoice &choice : m_form->apiOptions(key))
            if (choice.value == *chosen)
                return choice.label;
        return *chosen;
    }

    void refresh()
    {
        m_title->setText(journal_text::lines.text());
        if (!m_form)
            return;
        const Json payload = m_form->buildPayload();
        const std::optional<Money> value = accountingAmount(payload, "amount", accountingDecimals());
        const QString shown = value ? value->grouped() : QStringLiteral("—");
        const QString texts[2][3] = {{journal_text::debit.text(), accountLabel(QStringLiteral("debit_account_id")), shown},
                                     {journal_text::credit.text(), accountLabel(QStringLiteral("credit_account_id")), shown}};
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                m_cells[row][column]->setText(texts[row][column]);
        const std::optional<QString> problem = value ? journalEntryBalanceProblem(payload) : std::nullopt;
        m_verdict->setVisible(value.has_value());
        m_verdict->setText(problem.value_or(journal_text::balanced.text()));
        m_verdict->setStyleSheet(QStringLiteral("color: %1;").arg((problem ? erptone::error() : erptone::on(QColor(0xFF388E3C))).name()));
    }

    QPointer<ErpFormPage> m_form;
    QLabel *m_title = nullptr;
    QLabel *m_cells[2][3] = {};
    QLabel *m_verdict = nullptr;
};

} // namespace

std::optional<QString> journalEntryBalanceProblem(const Json &payload)
{
    // The one amount is posted once to each side; zero or less would post nothing or swap the
    // sides behind the user's back. It is an amount of the tenant's currency, to its last cent.
    if (const Json *amount = json::find(payload, "amount"); amount && !amount->is_null()) {
        const int decimals = accountingDecimals();
        if (std::optional<QString> problem = accountingAmountsProblem(payload, {{"amount", journal_text::amount}}, decimals))
            return problem;
        const std::optional<Money> value = Money::fromJson(*amount, decimals);
        if (!value || !value->isPositive())
            return journal_text::noAmount.text();
    }
    const QString debit = json::text(payload, "debit_account_id").trimmed();
    const QString credit = json::text(payload, "credit_account_id").trimmed();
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
        .footer = [](QWidget *parent) -> QWidget * { return new JournalEntryLinesPreview(parent); },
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
    registry.add(QStringLiteral("accounting/JournalEntryDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new JournalEntryDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
}

} // namespace vando::accounting
