#include "vando_business/features/erp_accounting/treasury_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/features/erp_accounting/treasury_cash_pages.h"
#include "vando_business/features/erp_accounting/treasury_detail_pages.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/money/money.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QUuid>

#include <memory>

namespace vando::accounting {

namespace {

const Tr3 kTrsAccounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 kTrsTreasury{"Treasury", "Trésorerie", "Hazina"};
const Tr3 kTrsIntercompany{"Intercompany", "Interentreprises", "Kati ya kampuni"};
const Tr3 kTrsAdd{"Add", "Ajouter", "Ongeza"};
const Tr3 kTrsEdit{"Edit", "Modifier", "Hariri"};
const Tr3 kTrsCcy{"CCY", "DEV", "SARAFU"};
const Tr3 kTrsStatus{"Status", "Statut", "Hali"};
const Tr3 kTrsCurrency{"Currency", "Devise", "Sarafu"};
const Tr3 kTrsAmount{"Amount", "Montant", "Kiasi"};
const Tr3 kTrsReference{"Reference", "Référence", "Marejeleo"};
const Tr3 kTrsNotes{"Notes", "Notes", "Maelezo ya ziada"};
const Tr3 kTrsDate{"Date", "Date", "Tarehe"};
const Tr3 kTrsFrom{"From", "De", "Kutoka"};
const Tr3 kTrsTo{"To", "À", "Kwenda"};
const Tr3 kTrsAsOf{"As of", "Au", "Hadi"};
const Tr3 kTrsCashForecast{"Cash Forecast", "Prévisions de trésorerie", "Makadirio ya fedha taslimu"};
const Tr3 kTrsLiquidity{"Liquidity", "Liquidité", "Ukwasi"};
const Tr3 kTrsSnapshots{"Snapshots", "Instantanés", "Picha za hali"};
const Tr3 kTrsLiquiditySnapshots{"Liquidity Snapshots", "Instantanés de liquidité", "Picha za hali ya ukwasi"};
const Tr3 kTrsBankTransfers{"Bank Transfers", "Virements bancaires", "Uhamisho wa benki"};
const Tr3 kTrsCounterparties{"Counterparties", "Contreparties", "Wahusika wenza"};
const Tr3 kTrsIcCounterparties{"IC Counterparties", "Contreparties interentreprises", "Wahusika wenza wa kampuni"};
const Tr3 kTrsTransactions{"Transactions", "Transactions", "Miamala"};
const Tr3 kTrsIcTransactions{"IC Transactions", "Transactions interentreprises", "Miamala kati ya kampuni"};
const Tr3 kTrsNettingRuns{"Netting Runs", "Cycles de compensation", "Awamu za kufidia"};
const Tr3 kTrsIcNettingRuns{"IC Netting Runs", "Cycles de compensation interentreprises", "Awamu za kufidia madeni kati ya kampuni"};
const Tr3 kTrsRefreshForecast{"Refresh forecast", "Actualiser la prévision", "Sasisha makadirio"};
const Tr3 kTrsForecastRefreshed{"Forecast refreshed", "Prévision actualisée", "Utabiri umesasishwa"};
const Tr3 kTrsRefreshFailed{"Refresh failed", "Échec de l'actualisation", "Kusasisha kumeshindwa"};

// "Refresh forecast": asks the server for fresh forecasts; the list keeps its rows until its own
// refresh reloads them. While the request runs a small ring stands in the icon's place.
class ForecastRefreshButton : public QPushButton {
public:
    explicit ForecastRefreshButton(QWidget *parent) : QPushButton(parent)
    {
        setObjectName(QStringLiteral("forecastRefresh"));
        setCursor(Qt::PointingHandCursor);
        VandoTheme::setStyleProperty(this, "vandoVariant", QStringLiteral("outlined"));
        m_action = new PageAction(this, PageAction::Mode::Exclusive);
        m_action->setShowsFailures(false);
        connect(m_action, &PageAction::failed, this, [this](const QString &message) { VandoSnack::error(this, message); });
        connect(m_action, &PageAction::busyChanged, this, [this](bool) { render(); });
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 0, 0, 0);
        m_ring = new VandoSpinner(16, 2, this);
        m_ring->setObjectName(QStringLiteral("forecastRefreshProgress"));
        m_ring->hide();
        row->addWidget(m_ring, 0, Qt::AlignVCenter);
        row->addStretch(1);
        connect(this, &QPushButton::clicked, this, [this] { refresh(); });
        render();
    }
    bool isRefreshing() const { return m_action->isBusy(); }
    void refresh()
    {
        m_action->run([] { return ApiClient::instance().post(QStringLiteral("/accounting/treasury/cash-forecast/refresh"), Json{{"horizon_days", 90}}); },
                      [this](ApiResponse response) {
                          VandoSnack::info(this, (response.isSuccess() ? kTrsForecastRefreshed : kTrsRefreshFailed).text());
                      });
    }

private:
    void render()
    {
        const bool busy = m_action->isBusy();
        setText(kTrsRefreshForecast.text());
        setEnabled(!busy);
        m_ring->setVisible(busy);
        QPixmap room(16, 16);
        room.fill(Qt::transparent);
        setIcon(busy ? QIcon(room) : VandoIcons::icon(QStringLiteral("refresh"), VandoTheme::current().palette.primaryText, 16));
    }

    PageAction *m_action = nullptr;
    VandoSpinner *m_ring = nullptr;
};

// Typed amounts must be amounts of the record's currency (else the tenant's): "1,200.50" is sent
// as 1200.5, and a figure with more decimals than the currency keeps is refused before sending.
QCoro::Task<std::optional<QString>> treasuryAmountsProblem(Json payload, QList<AccountingAmountField> fields)
{
    QString currency = json::text(payload, "currency").trimmed();
    if (currency.isEmpty())
        currency = co_await loadTenantCurrencyCode();
    co_return accountingAmountsProblem(payload, fields, currencyDecimals(currency));
}

std::function<QCoro::Task<std::optional<QString>>(Json)> treasuryAmountsValidator(QList<AccountingAmountField> fields)
{
    return [fields](Json payload) { return treasuryAmountsProblem(std::move(payload), fields); };
}

// A transfer moves money: a retry of the same form after a lost answer carries the same key, a
// changed transfer a new one.
std::function<std::optional<Json>(Json)> treasuryIdempotentPayload()
{
    auto keys = std::make_shared<QHash<QString, QString>>();
    return [keys](Json payload) -> std::optional<Json> {
        if (!payload.is_object())
            return payload;
        payload.erase("idempotency_key");
        const QString fingerprint = QString::fromUtf8(json::dump(payload));
        QString &key = (*keys)[fingerprint];
        if (key.isEmpty())
            key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        payload["idempotency_key"] = key;
        return payload;
    };
}

QList<ErpField> treasuryCounterpartyFields()
{
    return {
        {.key = "code", .label = {"Code", "Code", "Msimbo"}, .required = true},
        {.key = "name", .label = {"Name", "Nom", "Jina"}, .required = true},
        {.key = "currency", .label = kTrsCurrency, .required = true},
        {.key = "related_tenant_id", .label = {"Related Tenant ID (optional)", "ID du locataire lié (facultatif)", "Kitambulisho cha mpangaji husika (si lazima)"}},
        {.key = "is_active", .label = {"Active", "Actif", "Hai"}, .type = ErpFieldType::toggle},
        {.key = "notes", .label = kTrsNotes, .type = ErpFieldType::multiline, .maxLines = 2},
    };
}

QString treasuryId(const PageArgs &args)
{
    return args.textOr(QStringLiteral("id"));
}

} // namespace

ErpListConfig CashForecastListPage::config()
{
    return {
        .module = "accounting",
        .resource = "treasury/cash-forecast",
        .title = kTrsCashForecast,
        .breadcrumbs = {kTrsAccounting, kTrsTreasury, kTrsCashForecast},
        .columns = {
            {.label = kTrsAsOf, .key = "as_of_date"},
            {.label = kTrsCcy, .key = "currency"},
            {.label = {"Horizon (d)", "Horizon (j)", "Muda (siku)"}, .key = "horizon_days"},
            {.label = {"Opening", "Ouverture", "Mwanzo"}, .key = "opening_cash"},
            {.label = {"Inflow", "Entrées", "Mapato"}, .key = "total_inflow"},
            {.label = {"Outflow", "Sorties", "Matumizi"}, .key = "total_outflow"},
            {.label = {"Closing", "Clôture", "Mwisho"}, .key = "closing_cash"},
            {.label = kTrsStatus, .key = "status"},
        },
        .recordRoute = "/accounting/treasury/cash-forecast",
        .headerActions = [](QWidget *parent) -> QList<QWidget *> { return {new ForecastRefreshButton(parent)}; },
        .showEdit = false,
    };
}

ErpListConfig LiquiditySnapshotsListPage::config()
{
    return {
        .module = "accounting",
        .resource = "treasury/liquidity/snapshots",
        .title = kTrsLiquiditySnapshots,
        .breadcrumbs = {kTrsAccounting, kTrsTreasury, kTrsLiquidity, kTrsSnapshots},
        .columns = {
            {.label = kTrsAsOf, .key = "as_of_date"},
            {.label = kTrsCcy, .key = "reporting_currency"},
            {.label = {"Total Cash", "Trésorerie totale", "Jumla ya fedha"}, .key = "total_cash"},
            {.label = {"Available", "Disponible", "Inapatikana"}, .key = "total_available"},
            {.label = {"Pending", "En attente", "Inasubiri"}, .key = "total_pending"},
            {.label = {"Accounts", "Comptes", "Akaunti"}, .key = "account_count"},
        },
        .recordRoute = "/accounting/treasury/liquidity/snapshots",
        .showEdit = false,
    };
}

ErpListConfig BankTransfersListPage::config()
{
    return {
        .module = "accounting",
        .resource = "treasury/bank-transfers",
        .title = kTrsBankTransfers,
        .breadcrumbs = {kTrsAccounting, kTrsTreasury, kTrsBankTransfers},
        .columns = {
            {.label = kTrsDate, .key = "transfer_date"},
            {.label = kTrsReference, .key = "reference"},
            {.label = kTrsFrom, .key = "source_account_name"},
            {.label = kTrsTo, .key = "target_account_name"},
            {.label = kTrsAmount, .key = "amount"},
            {.label = kTrsCcy, .key = "currency"},
            {.label = kTrsStatus, .key = "status"},
        },
        .addRoute = "/accounting/treasury/bank-transfers/add",
        .recordRoute = "/accounting/treasury/bank-transfers",
        .showEdit = false,
    };
}

ErpFormConfig BankTransferAddPage::config()
{
    // The bank account record names itself by "account_name" (it has no "name").
    const auto account = [](const char *key, const Tr3 &label) {
        return ErpField{.key = key, .label = label, .type = ErpFieldType::apiDropdown, .required = true, .optionsModule = "accounting",
                        .optionsResource = "bank-accounts", .optionLabelKey = "account_name", .optionValueKey = "id"};
    };
    return {
        .module = "accounting",
        .resource = "treasury/bank-transfers",
        .title = {"New Bank Transfer", "Nouveau virement bancaire", "Uhamisho mpya wa benki"},
        .breadcrumbs = {kTrsAccounting, kTrsTreasury, kTrsBankTransfers, kTrsAdd},
        .fields = {
            {.key = "transfer_date", .label = {"Transfer Date", "Date du virement", "Tarehe ya uhamisho"}, .type = ErpFieldType::date, .required = true},
            account("source_bank_account_id", {"From Account", "Compte source", "Kutoka akaunti"}),
            account("target_bank_account_id", {"To Account", "Compte cible", "Kwenda akaunti"}),
            {.key = "amount", .label = kTrsAmount, .type = ErpFieldType::number, .required = true},
            {.key = "currency", .label = kTrsCurrency},
            {.key = "fx_rate", .label = {"FX Rate (cross-currency only)", "Taux de change (entre devises uniquement)", "Kiwango cha ubadilishaji (sarafu tofauti tu)"},
             .type = ErpFieldType::number, .exactDecimals = true},
            {.key = "target_amount", .label = {"Target Amount (overrides FX rate)", "Montant cible (remplace le taux de change)", "Kiasi kinacholengwa (hubatilisha kiwango)"},
             .type = ErpFieldType::number},
            {.key = "reference", .label = kTrsReference},
            {.key = "notes", .label = kTrsNotes, .type = ErpFieldType::multiline, .maxLines = 2},
        },
        .returnTo = "/accounting/treasury/bank-transfers",
        .validator = treasuryAmountsValidator({{"amount", kTrsAmount}, {"target_amount", {"Target Amount", "Montant cible", "Kiasi kinacholengwa"}}}),
        .payloadTransformer = treasuryIdempotentPayload(),
    };
}

ErpListConfig ICCounterpartiesListPage::config()
{
    return {
        .module = "accounting",
        .resource = "treasury/ic-counterparties",
        .title = kTrsIcCounterparties,
        .breadcrumbs = {kTrsAccounting, kTrsTreasury, kTrsIntercompany, kTrsCounterparties},
        .columns = {
            {.label = {"Code", "Code", "Msimbo"}, .key = "code"},
            {.label = {"Name", "Nom", "Jina"}, .key = "name"},
            {.label = kTrsCcy, .key = "currency"},
            {.label = {"Active", "Actif", "Hai"}, .key = "is_active"},
        },
        .addRoute = "/accounting/treasury/ic-counterparties/add",
        // A counterparty has an edit page and no page of its own: rows offer Edit, never View.
        .rowActionRoute = "/accounting/treasury/ic-counterparties/:id/edit",
        .rowActionLabel = kTrsEdit,
        .showEdit = false,
    };
}

ErpFormConfig ICCounterpartyAddPage::config()
{
    return {
        .module = "accounting",
        .resource = "treasury/ic-counterparties",
        .title = {"New IC Counterparty", "Nouvelle contrepartie interentreprises", "Mhusika mwenza mpya wa kampuni"},
        .breadcrumbs = {kTrsAccounting, kTrsTreasury, kTrsIntercompany, kTrsCounterparties, kTrsAdd},
        .fields = treasuryCounterpartyFields(),
        .returnTo = "/accounting/treasury/ic-counterparties",
    };
}

ErpFormConfig ICCounterpartyEditPage::config(const QString &id)
{
    ErpFormConfig cfg = ICCounterpartyAddPage::config();
    cfg.title = {"Edit IC Counterparty", "Modifier la contrepartie interentreprises", "Hariri mhusika mwenza wa kampuni"};
    cfg.breadcrumbs = {kTrsAccounting, kTrsTreasury, kTrsIntercompany, kTrsCounterparties, kTrsEdit};
    cfg.recordId = id;
    return cfg;
}

ErpListConfig ICTransactionsListPage::config()
{
    return {
        .module = "accounting",
        .resource = "treasury/ic-transactions",
        .title = kTrsIcTransactions,
        .breadcrumbs = {kTrsAccounting, kTrsTreasury, kTrsIntercompany, kTrsTransactions},
        .columns = {
            {.label = kTrsDate, .key = "txn_date"},
            {.label = {"Counterparty", "Contrepartie", "Mhusika mwenza"}, .key = "counterparty_name"},
            {.label = {"Direction", "Sens", "Mwelekeo"}, .key = "direction"},
            {.label = kTrsAmount, .key = "amount"},
            {.label = kTrsCcy, .key = "currency"},
            {.label = kTrsStatus, .key = "status"},
            {.label = kTrsReference, .key = "reference"},
        },
        .addRoute = "/accounting/treasury/ic-transactions/add",
    };
}

ErpFormConfig ICTransactionAddPage::config()
{
    return {
        .module = "accounting",
        .resource = "treasury/ic-transactions",
        .title = {"New IC Transaction", "Nouvelle transaction interentreprises", "Muamala mpya kati ya kampuni"},
        .breadcrumbs = {kTrsAccounting, kTrsTreasury, kTrsIntercompany, kTrsTransactions, kTrsAdd},
        .fields = {
            {.key = "counterparty_id", .label = {"Counterparty", "Contrepartie", "Mhusika mwenza"}, .type = ErpFieldType::apiDropdown, .required = true,
             .optionsModule = "accounting", .optionsResource = "treasury/ic-counterparties", .optionLabelKey = "name", .optionValueKey = "id"},
            {.key = "txn_date", .label = kTrsDate, .type = ErpFieldType::date, .required = true},
            {.key = "direction", .label = {"Direction", "Sens", "Mwelekeo"}, .type = ErpFieldType::staticDropdown, .required = true,
             .options = {
                 {.label = {"Receivable", "À recevoir", "Madai"}, .value = "receivable"},
                 {.label = {"Payable", "À payer", "Madeni"}, .value = "payable"},
             }},
            {.key = "amount", .label = kTrsAmount, .type = ErpFieldType::number, .required = true},
            {.key = "currency", .label = kTrsCurrency, .required = true},
            {.key = "reference", .label = kTrsReference},
            {.key = "description", .label = {"Description", "Description", "Maelezo"}, .type = ErpFieldType::multiline, .maxLines = 2},
        },
        .returnTo = "/accounting/treasury/ic-transactions",
        .validator = treasuryAmountsValidator({{"amount", kTrsAmount}}),
    };
}

ErpListConfig ICNettingRunsListPage::config()
{
    return {
        .module = "accounting",
        .resource = "treasury/ic-netting-runs",
        .title = kTrsIcNettingRuns,
        .breadcrumbs = {kTrsAccounting, kTrsTreasury, kTrsIntercompany, kTrsNettingRuns},
        .columns = {
            {.label = {"Run date", "Date du cycle", "Tarehe ya awamu"}, .key = "run_date"},
            {.label = kTrsFrom, .key = "period_start"},
            {.label = kTrsTo, .key = "period_end"},
            {.label = kTrsCcy, .key = "currency"},
            {.label = {"Net", "Net", "Halisi"}, .key = "total_net_settlement"},
            {.label = kTrsStatus, .key = "status"},
        },
        .addRoute = "/accounting/treasury/ic-netting-runs/add",
        .recordRoute = "/accounting/treasury/ic-netting-runs",
        .showEdit = false,
    };
}

ErpFormConfig ICNettingRunAddPage::config()
{
    return {
        .module = "accounting",
        .resource = "treasury/ic-netting-runs",
        .title = {"New IC Netting Run", "Nouveau cycle de compensation interentreprises", "Awamu mpya ya kufidia madeni kati ya kampuni"},
        .breadcrumbs = {kTrsAccounting, kTrsTreasury, kTrsIntercompany, kTrsNettingRuns, kTrsAdd},
        .fields = {
            {.key = "run_date", .label = {"Run Date", "Date du cycle", "Tarehe ya awamu"}, .type = ErpFieldType::date, .required = true},
            {.key = "period_start", .label = {"Period Start", "Début de période", "Mwanzo wa kipindi"}, .type = ErpFieldType::date, .required = true},
            {.key = "period_end", .label = {"Period End", "Fin de période", "Mwisho wa kipindi"}, .type = ErpFieldType::date, .required = true},
            {.key = "currency", .label = kTrsCurrency, .required = true},
            {.key = "notes", .label = kTrsNotes, .type = ErpFieldType::multiline, .maxLines = 2},
        },
        .returnTo = "/accounting/treasury/ic-netting-runs",
    };
}

void registerTreasuryPages(PageRegistry &registry)
{
    const auto list = [&registry](const char *key, ErpListConfig (*config)()) {
        registry.add(QStringLiteral("accounting/") + QLatin1String(key),
                     [config](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpListPage(config(), parent); });
    };
    const auto form = [&registry](const char *key, ErpFormConfig (*config)()) {
        registry.add(QStringLiteral("accounting/") + QLatin1String(key),
                     [config](const PageArgs &, QWidget *parent) -> QWidget * { return new ErpFormPage(config(), parent); });
    };
    const auto record = [&registry](const char *key, TreasuryRecordSpec (*spec)()) {
        registry.add(QStringLiteral("accounting/") + QLatin1String(key), [spec](const PageArgs &args, QWidget *parent) -> QWidget * {
            return new TreasuryRecordPage(treasuryId(args), spec(), parent);
        });
    };
    list("CashForecastListPage", &CashForecastListPage::config);
    record("CashForecastDetailPage", &CashForecastDetailPage::spec);
    registry.add(QStringLiteral("accounting/RecurringForecastTemplatesPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new RecurringForecastTemplatesPage(parent); });
    registry.add(QStringLiteral("accounting/RecurringForecastTemplateAddPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new RecurringForecastTemplateAddPage(parent); });
    registry.add(QStringLiteral("accounting/LiquidityPositionPage"),
                 [](const PageArgs &, QWidget *parent) -> QWidget * { return new LiquidityPositionPage(parent); });
    list("LiquiditySnapshotsListPage", &LiquiditySnapshotsListPage::config);
    record("LiquiditySnapshotDetailPage", &LiquiditySnapshotDetailPage::spec);
    list("BankTransfersListPage", &BankTransfersListPage::config);
    form("BankTransferAddPage", &BankTransferAddPage::config);
    record("BankTransferDetailPage", &BankTransferDetailPage::spec);
    list("ICCounterpartiesListPage", &ICCounterpartiesListPage::config);
    form("ICCounterpartyAddPage", &ICCounterpartyAddPage::config);
    registry.add(QStringLiteral("accounting/ICCounterpartyEditPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new ErpFormPage(ICCounterpartyEditPage::config(treasuryId(args)), parent);
    });
    list("ICTransactionsListPage", &ICTransactionsListPage::config);
    form("ICTransactionAddPage", &ICTransactionAddPage::config);
    list("ICNettingRunsListPage", &ICNettingRunsListPage::config);
    form("ICNettingRunAddPage", &ICNettingRunAddPage::config);
    record("ICNettingRunDetailPage", &ICNettingRunDetailPage::spec);
}

} // namespace vando::accounting
