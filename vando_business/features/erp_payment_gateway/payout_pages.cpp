#include "vando_business/features/erp_payment_gateway/payout_pages.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_payment_gateway/payment_gateway_toolkit.h"
#include "vando_business/features/erp_payment_gateway/payout_record.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/async/page_action.h"
#include "vando_core/src/money/money.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vando::gateway {

namespace payout_text {
const Tr3 payouts{"Payouts", "Versements", "Malipo ya nje"};
const Tr3 gateway{"Payment Gateway", "Paiement Passerelle", "Malipo Njia"};
const Tr3 batchPayout{"Batch payout", "Versement par lot", "Malipo ya kundi"};
const Tr3 batchHistory{"Batch history", "Historique des lots", "Historia ya makundi"};
const Tr3 formTitle{"Send Payment (Payout)", "Envoyer paiement (versement)", "Tuma Malipo (Payout)"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 pending{"Payout saved; provider confirmation is still pending.",
                  "Versement enregistré ; la confirmation du prestataire est toujours en attente.",
                  "Malipo yamehifadhiwa; uthibitisho wa mtoa huduma bado unasubiriwa."};
const Tr3 detailTitle{"Payout Detail", "Détail versement", "Maelezo ya Malipo"};
const Tr3 detail{"Detail", "Détail", "Maelezo"};
const Tr3 checkStatus{"Check Status", "Vérifier l'état", "Angalia Hali"};
const Tr3 refreshed{"Payout status refreshed.", "Statut du versement actualisé.", "Hali ya malipo yanayotumwa imesasishwa."};
const Tr3 statusPrefix{"Payout status: ", "Statut du versement : ", "Hali ya malipo yanayotumwa: "};
const Tr3 amount{"Amount", "Montant", "Kiasi"};
const Tr3 currency{"Currency", "Devise", "Sarafu"};
const Tr3 reference{"Reference", "Référence", "Kumbukumbu"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 amountPositive{"Amount must be greater than zero", "Le montant doit être supérieur à zéro", "Kiasi lazima kiwe zaidi ya sifuri"};
const Tr3 invalidAmount{"Invalid amount", "Montant invalide", "Kiasi si halali"};
const Tr3 tooManyDecimals{"%1 amounts take at most %2 decimals", "Les montants en %1 ont au plus %2 décimales",
                          "Kiasi cha %1 kina desimali zisizozidi %2"};
} // namespace payout_text

namespace {

namespace pt = payout_text;

QString payoutPageText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

// The typed amount as the currency holds it, or why it is not one.
std::optional<Money> payoutAmount(const Json &payload, QString *problemText)
{
    const QString currency = payoutPageText(payload, "currency");
    const int decimals = currencyDecimals(currency);
    MoneyProblem problem = MoneyProblem::none;
    const std::optional<Money> amount = Money::parse(payoutPageText(payload, "amount"), decimals, &problem);
    if (problemText) {
        if (problem == MoneyProblem::tooManyDecimals)
            *problemText = pt::tooManyDecimals.text().arg(currency).arg(decimals);
        else if (!amount)
            *problemText = pt::invalidAmount.text();
        else if (!amount->isPositive())
            *problemText = pt::amountPositive.text();
    }
    return amount;
}

// The form's values as the payout request body: the server's key order, the amount with the
// currency's decimals and the reference as the idempotency key; anything else the form adds
// follows.
std::optional<Json> payoutFormBody(Json payload)
{
    const std::optional<Money> amount = payoutAmount(payload, nullptr);
    if (!amount)
        return std::nullopt; // the validator refuses it with its reason
    PayoutRequest request{.providerConnectionId = payoutPageText(payload, "provider_connection_id"),
                          .amount = *amount,
                          .currency = payoutPageText(payload, "currency"),
                          .destinationType = payoutPageText(payload, "destination_type"),
                          .destinationReference = payoutPageText(payload, "destination_reference"),
                          .reference = payoutPageText(payload, "reference"),
                          .notes = payoutPageText(payload, "notes")};
    Json body = payoutRequestBody(request);
    for (auto it = payload.begin(); it != payload.end(); ++it)
        if (!body.contains(it.key()))
            body[it.key()] = it.value();
    return body;
}

QCoro::Task<std::optional<QString>> payoutFormVerdict(Json payload)
{
    QString problem;
    payoutAmount(payload, &problem);
    const std::optional<QString> verdict = problem.isEmpty() ? std::nullopt : std::optional<QString>(problem);
    co_return verdict;
}

QPushButton *payoutHeaderButton(const Tr3 &label, const QString &icon, const QString &name, const QString &route, QWidget *parent)
{
    auto *button = new QPushButton(label.text(), parent);
    button->setObjectName(name);
    VandoTheme::setStyleProperty(button, "vandoVariant", QStringLiteral("outlined"));
    button->setIcon(VandoIcons::icon(icon, VandoTheme::current().palette.primaryText, 18));
    QObject::connect(button, &QPushButton::clicked, button, [route] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->push(route);
    });
    return button;
}

void payoutSnack(QWidget *view, const QString &message)
{
    VandoSnackHost *host = VandoSnackHost::of(view);
    if (!host)
        host = VandoSnackHost::appHost();
    if (host)
        host->showMessage(SnackTone::info, message);
}

QString payoutCheckMessage(const Json &answer)
{
    if (answer.is_object())
        if (const Json *message = json::find(answer, "message"); message && !message->is_null())
            return json::textForm(*message).value_or(QString());
    if (const Json *data = json::find(answer, "data"); data && data->is_object()) {
        const Json *status = json::find(*data, "status");
        if (status && !status->is_null())
            return pt::statusPrefix.text() + json::textForm(*status).value_or(QString());
    }
    return pt::refreshed.text();
}

} // namespace

QList<ErpField> _payoutFields()
{
    QList<ErpOption> currencies;
    for (const char *code : {"KES", "USD", "EUR", "GBP", "TZS", "UGX", "NGN"})
        currencies.append({.label = {code, code, code}, .value = QString::fromLatin1(code)});
    return {
        {.key = "provider_connection_id", .label = {"Payment channel", "Canal de paiement", "Njia ya malipo"},
         .type = ErpFieldType::apiDropdown, .required = true, .optionsModule = "payment-gateway",
         .optionsResource = "provider-connections", .optionLabelKey = "name", .optionValueKey = "id",
         .optionFilters = {{QStringLiteral("supports_disbursement"), QStringLiteral("true")}}},
        {.key = "amount", .label = pt::amount, .type = ErpFieldType::number, .required = true},
        {.key = "currency", .label = pt::currency, .type = ErpFieldType::staticDropdown, .required = true, .options = currencies},
        {.key = "destination_reference", .label = {"Recipient Account / Phone", "Compte / téléphone du bénéficiaire", "Akaunti / Simu ya Mpokeaji"},
         .required = true,
         .helpText = Tr3{"Stripe uses a ba_ or card_ ID; Flutterwave uses code:account; PayPal uses the selected receiver type.",
                         "Stripe utilise un identifiant ba_ ou card_ ; Flutterwave utilise code:compte ; PayPal utilise le type de bénéficiaire choisi.",
                         "Stripe hutumia kitambulisho cha ba_ au card_; Flutterwave hutumia msimbo:akaunti; PayPal hutumia aina ya mpokeaji iliyochaguliwa."}},
        {.key = "reference", .label = {"Payout Reference", "Référence du versement", "Kumbukumbu ya Malipo"}, .required = true,
         .helpText = Tr3{"Unique reference; keep it unchanged if retrying this payout.",
                         "Référence unique ; gardez-la inchangée si vous relancez ce versement.",
                         "Kumbukumbu ya kipekee; usiibadilishe ukijaribu tena malipo haya."}},
        {.key = "destination_type", .label = {"Destination Type", "Type de destination", "Aina ya Mahali pa Kupokea"},
         .type = ErpFieldType::staticDropdown, .required = true,
         .options = {
             {.label = {"Mobile Money", "Mobile Money", "Pesa kwa Simu"}, .value = "mobile"},
             {.label = {"Email", "E-mail", "Barua pepe"}, .value = "email"},
             {.label = {"Phone", "Téléphone", "Simu"}, .value = "phone"},
             {.label = {"PayPal ID", "Identifiant PayPal", "Kitambulisho cha PayPal"}, .value = "paypal_id"},
             {.label = {"Bank Account", "Compte bancaire", "Akaunti ya Benki"}, .value = "bank"},
         }},
        {.key = "notes", .label = {"Notes", "Notes", "Maelezo"}, .type = ErpFieldType::multiline, .maxLines = 2},
    };
}

ErpListConfig PayoutsListPage::config()
{
    return {
        .module = "payment-gateway",
        .resource = "payouts",
        .title = pt::payouts,
        .breadcrumbs = {pt::gateway, pt::payouts},
        .columns = {
            {.label = pt::reference, .key = "reference"},
            {.label = pt::amount, .key = "amount"},
            {.label = pt::currency, .key = "currency"},
            {.label = {"Type", "Type", "Aina"}, .key = "destination_type"},
            {.label = {"Recipient", "Bénéficiaire", "Mpokeaji"}, .key = "destination_reference"},
            {.label = pt::status, .key = "status"},
            {.label = {"Date", "Date", "Tarehe"}, .key = "created_at"},
        },
        .addRoute = "/payment-gateway/payouts/add",
        .recordRoute = "/payment-gateway/payouts",
        .headerActions = [](QWidget *parent) -> QList<QWidget *> {
            return {payoutHeaderButton(pt::batchPayout, QStringLiteral("playlist_add"), QStringLiteral("payoutsBatch"),
                                       QStringLiteral("/payment-gateway/payouts/batch"), parent),
                    payoutHeaderButton(pt::batchHistory, QStringLiteral("history"), QStringLiteral("payoutsBatchHistory"),
                                       QStringLiteral("/payment-gateway/payouts/batches"), parent)};
        },
        .showEdit = false,
    };
}

ErpFormConfig PayoutAddPage::config(const QString &reference)
{
    return {
        .module = "payment-gateway",
        .resource = "payouts",
        .title = pt::formTitle,
        .breadcrumbs = {pt::gateway, pt::payouts, pt::add},
        .fields = _payoutFields(),
        .returnTo = "/payment-gateway/payouts",
        .initialValues = {{QStringLiteral("reference"), reference}},
        .validator = payoutFormVerdict,
        .pendingApprovalMessage = pt::pending,
        .payloadTransformer = payoutFormBody,
    };
}

ErpDetailConfig PayoutDetailPage::config(const QString &id, int reloadCounter)
{
    QList<ErpField> fields = _payoutFields();
    fields.append({.key = "status", .label = pt::status});
    fields.append({.key = "processed_at", .label = {"Processed At", "Traité le", "Ilichakatwa"}});
    fields.append({.key = "created_at", .label = {"Created", "Créé", "Imeundwa"}});
    fields.append({.key = "updated_at", .label = {"Last Updated", "Dernière mise à jour", "Ilisasishwa Mwisho"}});
    return {
        .module = "payment-gateway",
        .resource = "payouts",
        .recordId = id,
        .title = pt::detailTitle,
        .breadcrumbs = {pt::gateway, pt::payouts, pt::detail},
        .fields = fields,
        .recordRoute = "/payment-gateway/payouts",
        .backRoute = "/payment-gateway/payouts",
        .showEdit = false,
        .identityKey = QString::number(reloadCounter),
    };
}

PayoutDetailPage::PayoutDetailPage(QString id, QWidget *parent) : QWidget(parent), m_id(std::move(id))
{
    setObjectName(QStringLiteral("payoutDetailPage"));
    m_check = new PageAction(this, PageAction::Mode::Exclusive);
    m_check->setShowsFailures(false);
    connect(m_check, &PageAction::failed, this, [this](const QString &message) {
        m_checking = false;
        render();
        payoutSnack(this, message);
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_detail = new ErpDetailPage(withActions(config(m_id, m_reloads)), this);
    column->addWidget(m_detail);
}

PayoutDetailPage::~PayoutDetailPage() = default;

ErpDetailConfig PayoutDetailPage::withActions(ErpDetailConfig cfg)
{
    QPointer<PayoutDetailPage> self(this);
    cfg.extraActions = [self](QWidget *parent) -> QList<QWidget *> {
        if (!self)
            return {};
        QStackedWidget *stack = checkStatusAction(parent, QStringLiteral("payout"), pt::checkStatus.text(), self->m_checking, [self] {
            if (self)
                self->_checkStatus();
        });
        self->m_action = stack;
        return {stack};
    };
    return cfg;
}

void PayoutDetailPage::_checkStatus()
{
    if (m_checking)
        return;
    m_checking = true;
    render();
    const QString path = payoutProcessPath(m_id);
    m_check->run([path] { return _post(path); },
                 [this](Json answer) {
                     m_checking = false;
                     ++m_reloads;
                     m_detail->setConfig(withActions(config(m_id, m_reloads)));
                     render();
                     payoutSnack(this, payoutCheckMessage(answer));
                 });
}

void PayoutDetailPage::render()
{
    if (auto *stack = qobject_cast<QStackedWidget *>(m_action.data()))
        stack->setCurrentIndex(m_checking ? 1 : 0);
}

} // namespace vando::gateway
