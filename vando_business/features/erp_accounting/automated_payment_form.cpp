#include "vando_business/features/erp_accounting/automated_payment_form.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_accounting/accounting_detail_widgets.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/checkout_launcher.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

namespace vando::accounting {

namespace automated_payment_text {
const Tr3 title{"Automated payment", "Paiement automatique", "Malipo ya kiotomatiki"};
const Tr3 intro{"Select a configured payment channel and send the payment request. The receipt starts as \"pending\" and flips to "
                "\"paid\" once the provider confirms the transaction.",
                "Sélectionnez un canal de paiement configuré et envoyez la demande de paiement. Le reçu commence avec le statut « en "
                "attente » et passe à « payé » dès que le fournisseur confirme la transaction.",
                "Chagua njia ya malipo iliyosanidiwa na utume ombi la malipo. Risiti huanza ikiwa \"inasubiri\" na hubadilika kuwa "
                "\"imelipwa\" mara mtoa huduma anapothibitisha muamala."};
const Tr3 channel{"Payment channel *", "Canal de paiement *", "Njia ya malipo *"};
const Tr3 method{"Payment method *", "Mode de paiement *", "Njia ya malipo *"};
const Tr3 invoice{"Invoice (optional)", "Facture (optionnel)", "Ankara (hiari)"};
const Tr3 invoiceHelp{"Leave blank to record the receipt as customer credit.", "Laisser vide pour enregistrer comme crédit client.",
                      "Acha wazi kurekodi risiti kama krediti ya mteja."};
const Tr3 noInvoice{"— No invoice —", "— Aucune facture —", "— Hakuna ankara —"};
const Tr3 due{"due ", "dû ", "inadaiwa "};
const Tr3 amount{"Amount *", "Montant *", "Kiasi *"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 send{"Send Payment Request", "Envoyer la demande de paiement", "Tuma Ombi la Malipo"};
const Tr3 defaultWord{"default", "par défaut", "chaguo-msingi"};
const Tr3 pickChannel{"Please pick a payment channel.", "Veuillez choisir un canal de paiement.", "Tafadhali chagua njia ya malipo."};
const Tr3 amountPositive{"Amount must be greater than zero.", "Le montant doit être supérieur à zéro.", "Kiasi lazima kiwe zaidi ya sifuri."};
const Tr3 requiredForChannel{" is required for this channel.", " est requis pour ce canal.", " inahitajika kwa njia hii."};
const Tr3 notInitiated{"Payment could not be initiated.", "Le paiement n'a pas pu être initié.", "Malipo hayakuweza kuanzishwa."};
const Tr3 noChannels{"No payment channels configured", "Aucun canal de paiement configuré", "Hakuna njia za malipo zilizosanidiwa"};
const Tr3 noChannelsText{"You have not yet registered any provider connections in Payment Gateway → Channels. Automated payments require at "
                         "least one active channel (Stripe, M-Pesa, Flutterwave, …).",
                         "Vous n'avez encore enregistré aucune connexion de fournisseur dans Passerelle de paiement → Canaux. Les paiements "
                         "automatisés nécessitent au moins un canal actif (Stripe, M-Pesa, Flutterwave, …).",
                         "Bado hujasajili muunganisho wowote wa mtoa huduma katika Lango la Malipo → Njia. Malipo ya kiotomatiki yanahitaji "
                         "angalau njia moja inayotumika (Stripe, M-Pesa, Flutterwave, …)."};
const Tr3 configure{"Configure Payment Channels", "Configurer les canaux de paiement", "Sanidi Njia za Malipo"};
const Tr3 configureShort{"Configure channels", "Configurer les canaux", "Sanidi njia"};
const Tr3 awaiting{"Awaiting payment confirmation…", "En attente de la confirmation du paiement…", "Inasubiri uthibitisho wa malipo…"};
const Tr3 pendingText{"The payment request has been sent to the provider. For M-Pesa STK Push the customer will approve on their phone; for "
                      "hosted checkouts the browser tab that just opened will finish the payment. This page will update automatically when "
                      "the provider confirms.",
                      "La demande de paiement a été envoyée au fournisseur. Pour M-Pesa STK Push, le client validera sur son téléphone ; pour "
                      "les pages de paiement hébergées, l'onglet qui vient de s'ouvrir finalisera le paiement. Cette page se mettra à jour "
                      "automatiquement dès que le fournisseur confirmera.",
                      "Ombi la malipo limetumwa kwa mtoa huduma. Kwa M-Pesa STK Push mteja ataidhinisha kwenye simu yake; kwa kurasa za "
                      "malipo zilizopangishwa, kichupo cha kivinjari kilichofunguka sasa hivi kitakamilisha malipo. Ukurasa huu "
                      "utasasishwa kiotomatiki mtoa huduma atakapothibitisha."};
const Tr3 checking{"Checking for confirmation", "Vérification de la confirmation", "Inakagua uthibitisho"};
const Tr3 confirmed{"Payment confirmed", "Paiement confirmé", "Malipo yamethibitishwa"};
const Tr3 paymentPrefix{"Payment ", "Paiement ", "Malipo "};
const Tr3 confirmedText{"The provider confirmed the transaction. The invoice has been updated and the receipt is now available in the AR "
                        "ledger.",
                        "Le fournisseur a confirmé la transaction. La facture a été mise à jour et le reçu est désormais disponible dans le "
                        "grand livre clients.",
                        "Mtoa huduma amethibitisha muamala. Ankara imesasishwa na risiti sasa inapatikana kwenye leja ya wadaiwa (AR)."};
const Tr3 rejectedText{"The provider rejected or the customer cancelled the payment. The pending receipt row remains for audit; you can "
                       "retry with a fresh request.",
                       "Le fournisseur a refusé ou le client a annulé le paiement. La ligne de reçu en attente est conservée pour l'audit ; "
                       "vous pouvez réessayer avec une nouvelle demande.",
                       "Mtoa huduma amekataa au mteja ameghairi malipo. Safu ya risiti inayosubiri inabaki kwa ukaguzi; unaweza kujaribu "
                       "tena kwa ombi jipya."};
const Tr3 askNow{"Ask provider now", "Demander au fournisseur maintenant", "Uliza mtoa huduma sasa"};
const Tr3 back{"Back", "Retour", "Rudi"};
const Tr3 openPayment{"Open payment", "Ouvrir le paiement", "Fungua malipo"};
const Tr3 gatewaySays{"Gateway says: ", "Réponse de la passerelle : ", "Lango la malipo linasema: "};

struct MethodLabel {
    const char *english;
    Tr3 text;
};
const MethodLabel methodLabels[] = {
    {"M-Pesa Till (Buy Goods)", {"M-Pesa Till (Buy Goods)", "M-Pesa Till (Buy Goods)", "M-Pesa Till (Lipa kwa Till)"}},
    {"Card (Stripe Checkout)", {"Card (Stripe Checkout)", "Carte (Stripe Checkout)", "Kadi (Stripe Checkout)"}},
    {"Card / Mobile (Flutterwave)", {"Card / Mobile (Flutterwave)", "Carte / Mobile (Flutterwave)", "Kadi / Simu (Flutterwave)"}},
    {"Card / Mobile (PesaPal)", {"Card / Mobile (PesaPal)", "Carte / Mobile (PesaPal)", "Kadi / Simu (PesaPal)"}},
    {"Bank Transfer", {"Bank Transfer", "Virement bancaire", "Uhamisho wa Benki"}},
};
} // namespace automated_payment_text

namespace {

namespace apt = automated_payment_text;

const QColor kAutoOrange(0xFFEF6C00);
const QColor kAutoGreen(0xFF2E7D32);
const QColor kAutoRed(0xFFD32F2F);

bool autoPaymentIsMpesa(const QString &code)
{
    return mpesaSupportsTargetPicker(code);
}

bool autoPaymentStatusIsSuccess(const QString &status)
{
    return GatewayPaymentResult{.status = status.trimmed()}.isSuccess();
}

bool autoPaymentStatusIsFailure(const QString &status)
{
    return GatewayPaymentResult{.status = status.trimmed()}.isFailure();
}

bool autoPaymentStatusPolls(const QString &status)
{
    return !autoPaymentStatusIsSuccess(status) && !autoPaymentStatusIsFailure(status);
}

QString autoPaymentText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

// The invoice's open amount in its own currency: "amount_due" (else "total_amount") less "amount_paid".
Money autoPaymentDue(const Json &invoice)
{
    const int decimals = accountingDecimals(invoice);
    const Money owed = accountingAmount(invoice, "amount_due", decimals).value_or(accountingAmountOrZero(invoice, "total_amount", decimals));
    return owed - accountingAmountOrZero(invoice, "amount_paid", decimals);
}

// What the invoice asks to be paid: "amount_due", else "total_amount".
Money autoPaymentInvoiceAmount(const Json &invoice)
{
    const int decimals = accountingDecimals(invoice);
    return accountingAmount(invoice, "amount_due", decimals).value_or(accountingAmountOrZero(invoice, "total_amount", decimals));
}

QLabel *autoPaymentLabel(const QString &text, QWidget *parent, const QString &name, const QString &style = {})
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

QString autoPaymentNewKey()
{
    return QStringLiteral("collect-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

AccountingAutomatedPaymentForm::AccountingAutomatedPaymentForm(std::optional<QString> invoiceId, std::optional<QString> amount,
                                                               std::optional<QString> customerId, QWidget *parent)
    : QWidget(parent), m_configuredInvoiceId(std::move(invoiceId)), m_configuredAmount(std::move(amount)),
      m_customerId(std::move(customerId))
{
    setObjectName(QStringLiteral("automatedPaymentForm"));
    m_amount = new TextController(m_configuredAmount.value_or(QString()), this);
    m_payer = new TextController(this);
    m_notes = new TextController(this);
    m_pollTimer.setInterval(kPollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, &AccountingAutomatedPaymentForm::onPollTick);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    render();
    VandoTheme::onChange(this, [this] { render(); });
    _seedTenantCurrency();
    _loadReferences();
}

AccountingAutomatedPaymentForm::~AccountingAutomatedPaymentForm()
{
    m_pollTimer.stop();
}

QList<AccountingAutomatedPaymentForm::MethodOption> AccountingAutomatedPaymentForm::_methodOptions(const QString &providerCode)
{
    const QString code = providerCode.trimmed().toLower();
    if (code.isEmpty())
        return {};
    if (code == QLatin1String("mpesa"))
        return {{QStringLiteral("M-Pesa STK Push"), QStringLiteral("mpesa")}, {QStringLiteral("M-Pesa Till (Buy Goods)"), QStringLiteral("mpesa_till")}};
    if (code == QLatin1String("stripe"))
        return {{QStringLiteral("Card (Stripe Checkout)"), QStringLiteral("card")}};
    if (code == QLatin1String("paypal"))
        return {{QStringLiteral("PayPal"), QStringLiteral("paypal")}};
    if (code == QLatin1String("flutterwave"))
        return {{QStringLiteral("Card / Mobile (Flutterwave)"), QStringLiteral("card")}};
    if (code == QLatin1String("pesapal"))
        return {{QStringLiteral("Card / Mobile (PesaPal)"), QStringLiteral("card")}};
    if (code == QLatin1String("bank_transfer"))
        return {{QStringLiteral("Bank Transfer"), QStringLiteral("bank_transfer")}};
    return {{code.toUpper(), code}};
}

QString AccountingAutomatedPaymentForm::_methodLabel(const QString &label)
{
    for (const apt::MethodLabel &m : apt::methodLabels)
        if (label == QLatin1String(m.english))
            return m.text.text();
    return label;
}

QString AccountingAutomatedPaymentForm::_channelLabel(const ProviderConnection &c)
{
    QStringList parts;
    if (!c.name.trimmed().isEmpty())
        parts << c.name.trimmed();
    if (!c.providerCode.trimmed().isEmpty())
        parts << c.providerCode.trimmed();
    if (!c.environment.trimmed().isEmpty())
        parts << QStringLiteral("(") + c.environment.trimmed() + QStringLiteral(")");
    if (c.isDefault)
        parts << QStringLiteral("• ") + apt::defaultWord.text();
    if (!parts.isEmpty())
        return parts.join(QStringLiteral(" · "));
    return c.id.isEmpty() ? QStringLiteral("—") : c.id;
}

QString AccountingAutomatedPaymentForm::_normalizePhoneForGateway(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    QString digits;
    for (const QChar c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    if (digits.startsWith(QLatin1String("00")))
        digits.remove(0, 2);
    return digits;
}

const ProviderConnection *AccountingAutomatedPaymentForm::selectedConnection() const
{
    if (!m_connectionId)
        return nullptr;
    for (const ProviderConnection &c : m_connections)
        if (c.id == *m_connectionId)
            return &c;
    return nullptr;
}

const Json *AccountingAutomatedPaymentForm::invoiceById(const QString &id) const
{
    for (const Json &invoice : m_openInvoices)
        if (autoPaymentText(invoice, "id") == id)
            return &invoice;
    return nullptr;
}

QList<AccountingAutomatedPaymentForm::MethodOption> AccountingAutomatedPaymentForm::methodOptions() const
{
    const ProviderConnection *c = selectedConnection();
    return c ? _methodOptions(c->providerCode) : QList<MethodOption>();
}

QString AccountingAutomatedPaymentForm::_defaultMethodForConnection(const std::optional<QString> &id) const
{
    if (!id)
        return QStringLiteral("mpesa");
    QString code;
    for (const ProviderConnection &c : m_connections)
        if (c.id == *id) {
            code = c.code();
            break;
        }
    const QList<MethodOption> options = _methodOptions(code);
    if (!options.isEmpty())
        return options.first().value;
    return code.isEmpty() ? QStringLiteral("card") : code;
}

QString AccountingAutomatedPaymentForm::_selectedMpesaShortCode() const
{
    const ProviderConnection *c = selectedConnection();
    return c ? c->mpesaShortCode() : QString();
}

QString AccountingAutomatedPaymentForm::_paybillAccountReference() const
{
    if (m_invoiceId)
        if (const Json *invoice = invoiceById(*m_invoiceId)) {
            const QString number = autoPaymentText(*invoice, "invoice_number").trimmed();
            if (!number.isEmpty())
                return number;
        }
    const QString customer = m_customerId.value_or(QString()).remove(QLatin1Char('-')).toUpper();
    if (!customer.isEmpty())
        return QStringLiteral("AR") + customer.right(6);
    return m_fallbackReference;
}

QString AccountingAutomatedPaymentForm::amountText() const
{
    return m_amount->text();
}

QString AccountingAutomatedPaymentForm::payerText() const
{
    return m_payer->text();
}

void AccountingAutomatedPaymentForm::setAmountText(const QString &text)
{
    m_amount->setText(text);
}

void AccountingAutomatedPaymentForm::setPayerText(const QString &text)
{
    m_payer->setText(text);
}

void AccountingAutomatedPaymentForm::setNotesText(const QString &text)
{
    m_notes->setText(text);
}

QCoro::Task<> AccountingAutomatedPaymentForm::_seedTenantCurrency()
{
    QPointer<AccountingAutomatedPaymentForm> self(this);
    QString code;
    try {
        const QString fallback = QStringLiteral("USD");
        QCoro::Task<QString> lookup = TenantProfileCache::currency(fallback);
        code = co_await std::move(lookup);
    } catch (...) {
        co_return;
    }
    // An invoice's own currency, once applied, outranks the tenant's.
    if (!self || self->m_currencyFromInvoice)
        co_return;
    self->m_currency = code;
    self->render();
}

QCoro::Task<> AccountingAutomatedPaymentForm::_loadReferences()
{
    QPointer<AccountingAutomatedPaymentForm> self(this);
    QList<ProviderConnection> connections;
    QList<Json> invoices;
    std::optional<Json> configured;
    bool failed = false;
    // The three requests run together; each is awaited on its own, so that one failing never
    // leaves another running against a service that has gone.
    const ErpService service(QStringLiteral("accounting"), QStringLiteral("invoices"));
    QCoro::Task<QList<ProviderConnection>> connectionsTask = fetchProviderConnections();
    QCoro::Task<QList<Json>> invoicesTask = service.list();
    const QString configuredId = m_configuredInvoiceId.value_or(QString());
    if (!configuredId.isEmpty() && isAddressableSegment(configuredId)) {
        QCoro::Task<std::optional<Json>> invoiceTask = service.getById(configuredId);
        try {
            configured = co_await std::move(invoiceTask);
        } catch (...) {
            failed = true;
        }
    }
    try {
        connections = co_await std::move(connectionsTask);
    } catch (...) {
        failed = true;
    }
    try {
        invoices = co_await std::move(invoicesTask);
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        connections.clear();
        invoices.clear();
        configured.reset();
    }
    self->applyReferences(std::move(connections), std::move(invoices), std::move(configured));
}

void AccountingAutomatedPaymentForm::applyReferences(QList<ProviderConnection> connections, QList<Json> invoices,
                                                     std::optional<Json> configured)
{
    m_connections.clear();
    for (ProviderConnection &c : connections)
        if (c.isActive())
            m_connections.append(std::move(c));
    m_openInvoices.clear();
    for (Json &invoice : invoices) {
        if (!invoice.is_object())
            continue;
        const int decimals = accountingDecimals(invoice);
        const Money open = accountingAmountOrZero(invoice, "total_amount", decimals) - accountingAmountOrZero(invoice, "amount_paid", decimals);
        if (open.isPositive())
            m_openInvoices.append(std::move(invoice));
    }
    if (configured && configured->is_object() && autoPaymentInvoiceAmount(*configured).isPositive()) {
        const QString id = autoPaymentText(*configured, "id");
        if (!invoiceById(id))
            m_openInvoices.prepend(*configured);
    }
    m_loading = false;
    if (!m_connections.isEmpty() && !m_connectionId) {
        const ProviderConnection *chosen = &m_connections.first();
        for (const ProviderConnection &c : m_connections)
            if (c.isDefault) {
                chosen = &c;
                break;
            }
        m_connectionId = chosen->id;
        m_method = _defaultMethodForConnection(m_connectionId);
    }
    const QString configuredId = m_configuredInvoiceId.value_or(QString());
    if (!configuredId.isEmpty())
        if (const Json *invoice = invoiceById(configuredId)) {
            if (m_configuredAmount.value_or(QString()).isEmpty())
                m_amount->setText(autoPaymentInvoiceAmount(*invoice).toPlainText());
            if (!m_customerId) {
                const QString customer = autoPaymentText(*invoice, "customer_id");
                if (!customer.isEmpty())
                    m_customerId = customer;
            }
            // The invoice's own currency; one without keeps the tenant's (never a fixed code).
            const QString own = accountingCurrency(*invoice);
            if (json::has(*invoice, "currency") && !own.isEmpty()) {
                m_currency = own;
                m_currencyFromInvoice = true;
            }
            m_invoiceId = configuredId;
        }
    render();
    Q_EMIT loadFinished();
}

void AccountingAutomatedPaymentForm::applyInvoice(const Json &invoice, bool keepCurrencyWhenMissing)
{
    m_amount->setText(autoPaymentInvoiceAmount(invoice).toPlainText());
    const QString customer = autoPaymentText(invoice, "customer_id");
    m_customerId = customer.isEmpty() ? std::nullopt : std::optional<QString>(customer);
    const std::optional<QString> own = json::optText(invoice, "currency");
    if (own && own->trimmed().size() == 3) {
        m_currency = own->trimmed().toUpper();
        m_currencyFromInvoice = true;
    } else if (!keepCurrencyWhenMissing) {
        m_currency = tenantCurrencyCode().isEmpty() ? m_currency : tenantCurrencyCode();
    }
}

void AccountingAutomatedPaymentForm::selectConnection(const QString &id)
{
    m_connectionId = id;
    m_method = _defaultMethodForConnection(m_connectionId);
    render();
}

void AccountingAutomatedPaymentForm::selectMethod(const QString &value)
{
    m_method = value;
    render();
}

void AccountingAutomatedPaymentForm::selectInvoice(const std::optional<QString> &id)
{
    m_invoiceId = id && !id->isEmpty() ? id : std::nullopt;
    if (m_invoiceId)
        if (const Json *invoice = invoiceById(*m_invoiceId))
            applyInvoice(*invoice, true);
    render();
}

void AccountingAutomatedPaymentForm::setTarget(MpesaTarget target)
{
    m_target = target;
    m_payer->clear();
    render();
}

QCoro::Task<> AccountingAutomatedPaymentForm::_submit()
{
    if (m_busy || m_paymentId)
        co_return;
    const ProviderConnection *connection = selectedConnection();
    if (!connection) {
        m_error = apt::pickChannel.text();
        render();
        co_return;
    }
    const QString code = connection->code();
    const bool mpesa = autoPaymentIsMpesa(code);
    MoneyProblem problem = MoneyProblem::none;
    const int decimals = currencyDecimals(m_currency);
    const std::optional<Money> amount = Money::parse(m_amount->text().trimmed(), decimals, &problem);
    if (!amount || !amount->isPositive()) {
        // More decimals than the currency keeps is said as such; anything else is not an amount above zero.
        m_error = problem == MoneyProblem::tooManyDecimals || problem == MoneyProblem::tooLarge
                      ? accountingFigureProblem(QStringLiteral("Amount"), m_amount->text(), problem, decimals)
                      : apt::amountPositive.text();
        render();
        co_return;
    }
    QString payer;
    if (const std::optional<PayerRefSpec> spec = payerRefSpecFor(m_target, code)) {
        payer = m_payer->text().trimmed();
        if (mpesa)
            payer = _normalizePhoneForGateway(payer);
        if (spec->required && payer.isEmpty()) {
            m_error = spec->label + apt::requiredForChannel.text();
            render();
            co_return;
        }
        if (!payer.isEmpty() && spec->validator)
            if (const std::optional<QString> message = spec->validator(payer)) {
                m_error = *message;
                render();
                co_return;
            }
    }
    m_busy = true;
    m_error.reset();
    render();

    Json body = Json::object();
    body["provider_connection_id"] = connection->id;
    body["context"] = "accounting";
    body["payment_method"] = m_method;
    body["amount"] = amount->toJson();
    body["currency"] = m_currency;
    if (m_invoiceId && !m_invoiceId->isEmpty())
        body["invoice_id"] = *m_invoiceId;
    if (m_customerId && !m_customerId->isEmpty())
        body["customer_id"] = *m_customerId;
    if (!payer.isEmpty())
        body[mpesa ? "payer_phone" : "payer_email"] = payer;
    const QString notes = m_notes->text().trimmed();
    if (!notes.isEmpty())
        body["notes"] = notes;
    const QString returnUrl = ApiClient::instance().paymentReturnUrl();
    if (!returnUrl.isEmpty())
        body["browser_return_url"] = returnUrl;
    if (mpesa) {
        body["payer_method"] = m_target == MpesaTarget::phone ? "phone" : m_target == MpesaTarget::till ? "till" : "paybill";
        if (m_target == MpesaTarget::paybill) {
            if (m_fallbackReference.isEmpty())
                m_fallbackReference = QStringLiteral("AR") + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000000);
            const QString reference = _paybillAccountReference();
            if (!reference.isEmpty())
                body["payer_account_reference"] = reference;
        }
    }
    // One key per filled form: the same inputs sent again (after a lost answer) are the same
    // collection to the server, never a second prompt on the payer's phone.
    if (m_idempotencyKey.isEmpty() || body != m_keyedBody) {
        m_idempotencyKey = autoPaymentNewKey();
        m_keyedBody = body;
    }
    body["idempotency_key"] = m_idempotencyKey;

    QPointer<AccountingAutomatedPaymentForm> self(this);
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        const QString path = QStringLiteral("/accounting/payments/initiate-gateway");
        answer = co_await ApiClient::instance().post(path, std::move(body));
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (!self)
        co_return;
    m_busy = false;
    if (failure) {
        m_error = *failure;
    } else if (!answer->isSuccess()) {
        const QString message = answer->message();
        m_error = message.isEmpty() ? apt::notInitiated.text() : message;
    } else {
        const Json &data = answer->body().is_object() ? answer->body() : json::emptyObject();
        const Json &gateway = json::object(answer->data(), "gateway");
        m_paymentId = autoPaymentText(data, "id");
        const QString link = json::has(gateway, "checkout_url") ? autoPaymentText(gateway, "checkout_url") : autoPaymentText(data, "checkout_url");
        m_checkoutUrl = link.isEmpty() ? std::nullopt : std::optional<QString>(link);
        m_status = json::has(data, "status")              ? autoPaymentText(data, "status")
                   : json::has(gateway, "intent_status") ? autoPaymentText(gateway, "intent_status")
                                                          : QStringLiteral("pending");
        render();
        if (m_checkoutUrl && QUrl(*m_checkoutUrl).isValid())
            openCheckoutUrl(*m_checkoutUrl);
        _startStatusPolling();
        Q_EMIT statusChanged(m_status);
    }
    render();
    Q_EMIT submitFinished();
}

void AccountingAutomatedPaymentForm::_startStatusPolling()
{
    m_pollTimer.stop();
    if (!m_paymentId || !autoPaymentStatusPolls(m_status))
        return;
    m_pollSeconds = 0;
    m_pollTimer.start();
}

void AccountingAutomatedPaymentForm::onPollTick()
{
    m_pollSeconds += kPollStepSeconds;
    if (m_pollSeconds >= kPollLimitSeconds || !m_paymentId) {
        m_pollTimer.stop();
        return;
    }
    ++m_pollTicks;
    render();
    ++m_pollsInFlight;
    pollOnce(*m_paymentId, m_pollTicks % 3 == 0);
}

QCoro::Task<> AccountingAutomatedPaymentForm::pollOnce(QString paymentId, bool askProvider)
{
    QPointer<AccountingAutomatedPaymentForm> self(this);
    std::optional<ApiResponse> answer;
    if (isAddressableSegment(paymentId)) {
        const QString path = pathWithId(QStringLiteral("/accounting/payments"), paymentId);
        try {
            if (askProvider) {
                const QString refresh = path + QStringLiteral("/refresh-gateway-status");
                Json empty = Json::object();
                answer = co_await ApiClient::instance().post(refresh, std::move(empty));
            } else {
                answer = co_await ApiClient::instance().get(path);
            }
        } catch (...) {
            // The next tick tries again.
            answer.reset();
        }
    }
    if (!self)
        co_return;
    --m_pollsInFlight;
    if (answer && answer->isSuccess())
        applyPolledStatus(answer->body());
    if (m_pollsInFlight == 0 && !m_pollTimer.isActive())
        Q_EMIT pollingEnded();
}

void AccountingAutomatedPaymentForm::applyPolledStatus(const Json &body)
{
    const Json &data = body.is_object() ? body : json::emptyObject();
    const QString status = (json::has(data, "status") ? autoPaymentText(data, "status") : QStringLiteral("pending")).trimmed().toLower();
    if (status == m_status)
        return;
    m_status = status;
    if (!autoPaymentStatusPolls(status))
        m_pollTimer.stop();
    render();
    Q_EMIT statusChanged(m_status);
}

QCoro::Task<> AccountingAutomatedPaymentForm::_pokeGateway()
{
    if (!m_paymentId || m_busy || !isAddressableSegment(*m_paymentId))
        co_return;
    QPointer<AccountingAutomatedPaymentForm> self(this);
    m_busy = true;
    render();
    const QString path = pathWithId(QStringLiteral("/accounting/payments"), *m_paymentId) + QStringLiteral("/refresh-gateway-status");
    std::optional<ApiResponse> answer;
    try {
        Json empty = Json::object();
        answer = co_await ApiClient::instance().post(path, std::move(empty));
    } catch (...) {
        answer.reset();
    }
    if (!self)
        co_return;
    m_busy = false;
    if (answer && answer->isSuccess()) {
        const Json &data = answer->body().is_object() ? answer->body() : json::emptyObject();
        if (json::has(data, "status"))
            m_status = autoPaymentText(data, "status");
        const QString queried = autoPaymentText(json::object(answer->data(), "gateway"), "queried_status");
        if (!queried.isEmpty())
            VandoSnack::info(this, apt::gatewaySays.text() + queried);
    }
    render();
    Q_EMIT pokeFinished();
}

void AccountingAutomatedPaymentForm::go(const QString &location)
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(location);
}

void AccountingAutomatedPaymentForm::leave()
{
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        return;
    if (router->canPop())
        router->pop(false);
    else
        router->go(QStringLiteral("/accounting/payments"));
}

void AccountingAutomatedPaymentForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        render();
}

void AccountingAutomatedPaymentForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool narrow = width() < 480;
    if (narrow != m_narrow) {
        m_narrow = narrow;
        if (!m_loading && m_connections.isEmpty())
            render();
    }
}

void AccountingAutomatedPaymentForm::render()
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("automatedPaymentBody"));
    auto *v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    if (m_loading) {
        auto *spinner = new VandoSpinner(36, 4, body);
        spinner->setObjectName(QStringLiteral("automatedPaymentLoading"));
        v->addSpacing(24);
        v->addWidget(spinner, 0, Qt::AlignCenter);
        v->addSpacing(24);
    } else if (m_connections.isEmpty()) {
        v->addWidget(buildNoChannels(body));
    } else if (!m_paymentId) {
        v->addWidget(buildFormCard(body));
    } else {
        v->addWidget(buildPendingCard(body));
    }
    v->addStretch(1);
    if (m_body) {
        m_column->removeWidget(m_body);
        m_body->hide();
        // Out of the tree at once: nothing looks the old controls up while they wait to go.
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = body;
    m_column->addWidget(body);
}

QWidget *AccountingAutomatedPaymentForm::buildNoChannels(QWidget *parent)
{
    QVBoxLayout *v = nullptr;
    QFrame *card = accountingCard(QString(), parent, &v);
    card->setObjectName(QStringLiteral("automatedNoChannels"));
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(card);
    icon->setPixmap(VandoIcons::pixmap(QStringLiteral("warning_amber"), 28, erptone::on(kAutoOrange)));
    head->addWidget(icon);
    head->addWidget(autoPaymentLabel(apt::noChannels.text(), card, QStringLiteral("automatedNoChannelsTitle"),
                                     QStringLiteral("font-weight: 700; font-size: 15px;")),
                    1);
    v->addLayout(head);
    v->addWidget(autoPaymentLabel(apt::noChannelsText.text(), card, QStringLiteral("automatedNoChannelsText"),
                                  QStringLiteral("color: %1;").arg(erptone::hint().name())));
    QPushButton *configure = accountingButton(width() < 480 ? apt::configureShort.text() : apt::configure.text(),
                                              VandoTheme::current().palette.primary, true, card, QStringLiteral("settings"));
    configure->setObjectName(QStringLiteral("automatedConfigureChannels"));
    connect(configure, &QPushButton::clicked, this, [this] { go(QStringLiteral("/payment-gateway/channels")); });
    v->addWidget(configure, 0, Qt::AlignLeft);
    return card;
}

QWidget *AccountingAutomatedPaymentForm::buildFormCard(QWidget *parent)
{
    const VandoPalette &palette = VandoTheme::current().palette;
    QVBoxLayout *v = nullptr;
    QFrame *card = accountingCard(QString(), parent, &v);
    card->setObjectName(QStringLiteral("automatedFormCard"));
    v->setSpacing(8);
    const QString captionStyle = QStringLiteral("font-size: 12px; color: %1;").arg(erptone::hint().name());
    const auto caption = [&](const QString &text) { v->addWidget(autoPaymentLabel(text, card, QStringLiteral("automatedCaption"), captionStyle)); };

    auto *head = new QHBoxLayout;
    auto *bolt = new QLabel(card);
    bolt->setPixmap(VandoIcons::pixmap(QStringLiteral("bolt"), 22, palette.primaryText));
    head->addWidget(bolt);
    head->addWidget(autoPaymentLabel(apt::title.text(), card, QStringLiteral("automatedTitle"), QStringLiteral("font-weight: 700; font-size: 16px;")), 1);
    v->addLayout(head);
    v->addWidget(autoPaymentLabel(apt::intro.text(), card, QStringLiteral("automatedIntro"), QStringLiteral("color: %1;").arg(erptone::hint().name())));

    if (m_error) {
        auto *box = new QFrame(card);
        box->setObjectName(QStringLiteral("automatedErrorBox"));
        box->setStyleSheet(QStringLiteral("QFrame#automatedErrorBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
                               .arg(erptone::tintOnCard(kAutoRed, 28).name(), erptone::on(kAutoRed).name()));
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(10, 8, 10, 8);
        auto *icon = new QLabel(box);
        icon->setPixmap(VandoIcons::pixmap(QStringLiteral("error_outline"), 18, erptone::on(kAutoRed, erptone::tintOnCard(kAutoRed, 28))));
        h->addWidget(icon, 0, Qt::AlignTop);
        h->addWidget(autoPaymentLabel(*m_error, box, QStringLiteral("automatedError"),
                                      QStringLiteral("color: %1; border: none; background: transparent;")
                                          .arg(erptone::on(kAutoRed, erptone::tintOnCard(kAutoRed, 28)).name())),
                     1);
        v->addWidget(box);
    }

    caption(apt::channel.text());
    auto *channels = new QComboBox(card);
    channels->setObjectName(QStringLiteral("automatedChannel"));
    for (const ProviderConnection &c : m_connections)
        channels->addItem(_channelLabel(c), c.id);
    channels->setCurrentIndex(m_connectionId ? channels->findData(*m_connectionId) : -1);
    connect(channels, &QComboBox::activated, this, [this, channels](int index) { selectConnection(channels->itemData(index).toString()); });
    v->addWidget(channels);

    const QList<MethodOption> options = methodOptions();
    if (options.size() > 1) {
        caption(apt::method.text());
        auto *methods = new QComboBox(card);
        methods->setObjectName(QStringLiteral("automatedMethod"));
        int current = 0;
        for (int i = 0; i < options.size(); ++i) {
            methods->addItem(_methodLabel(options[i].label), options[i].value);
            if (options[i].value == m_method)
                current = i;
        }
        methods->setCurrentIndex(current);
        connect(methods, &QComboBox::activated, this, [this, methods](int index) { selectMethod(methods->itemData(index).toString()); });
        v->addWidget(methods);
    }

    caption(apt::invoice.text());
    auto *invoices = new QComboBox(card);
    invoices->setObjectName(QStringLiteral("automatedInvoice"));
    invoices->addItem(apt::noInvoice.text(), QString());
    for (const Json &invoice : m_openInvoices) {
        const QString id = autoPaymentText(invoice, "id");
        const QString number = json::has(invoice, "invoice_number") ? autoPaymentText(invoice, "invoice_number") : id;
        const QString currency = accountingCurrency(invoice);
        const QString due = (currency.isEmpty() ? QString() : currency + QLatin1Char(' ')) + autoPaymentDue(invoice).grouped();
        invoices->addItem(number + QStringLiteral(" — ") + apt::due.text() + due, id);
    }
    invoices->setCurrentIndex(m_invoiceId ? std::max(0, invoices->findData(*m_invoiceId)) : 0);
    connect(invoices, &QComboBox::activated, this, [this, invoices](int index) {
        const QString id = invoices->itemData(index).toString();
        selectInvoice(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    v->addWidget(invoices);
    v->addWidget(autoPaymentLabel(apt::invoiceHelp.text(), card, QStringLiteral("automatedInvoiceHelp"), captionStyle));

    caption(apt::amount.text());
    auto *amountRow = new QHBoxLayout;
    auto *amount = new QLineEdit(m_amount->text(), card);
    amount->setObjectName(QStringLiteral("automatedAmount"));
    amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), amount));
    connect(amount, &QLineEdit::textEdited, m_amount, &TextController::setText);
    amountRow->addWidget(amount, 1);
    amountRow->addWidget(autoPaymentLabel(m_currency, card, QStringLiteral("automatedCurrency"), QStringLiteral("font-weight: 600;")));
    v->addLayout(amountRow);

    if (QWidget *payer = buildPayerBlock(card))
        v->addWidget(payer);

    caption(apt::notes.text());
    auto *notes = new QPlainTextEdit(m_notes->text(), card);
    notes->setObjectName(QStringLiteral("automatedNotes"));
    notes->setFixedHeight(notes->fontMetrics().lineSpacing() * 2 + 18);
    connect(notes, &QPlainTextEdit::textChanged, m_notes, [this, notes] { m_notes->setText(notes->toPlainText()); });
    v->addWidget(notes);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancel = new QPushButton(apt::cancel.text(), card);
    cancel->setObjectName(QStringLiteral("automatedCancel"));
    cancel->setFlat(true);
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; padding: 7px 12px; }").arg(palette.primaryText.name()));
    cancel->setEnabled(!m_busy);
    connect(cancel, &QPushButton::clicked, this, [this] { leave(); });
    actions->addWidget(cancel);
    QPushButton *send = accountingButton(apt::send.text(), palette.primary, true, card, m_busy ? QString() : QStringLiteral("send"));
    send->setObjectName(QStringLiteral("automatedSend"));
    send->setEnabled(!m_busy);
    if (m_busy) {
        auto *spinner = new VandoSpinner(14, 2, send);
        spinner->setObjectName(QStringLiteral("automatedSendSpinner"));
        spinner->move(8, 9);
    }
    connect(send, &QPushButton::clicked, this, [this] { _submit(); });
    actions->addWidget(send);
    v->addLayout(actions);
    return card;
}

QWidget *AccountingAutomatedPaymentForm::buildPayerBlock(QWidget *parent)
{
    const ProviderConnection *connection = selectedConnection();
    const QString code = connection ? connection->code() : QString();
    const bool mpesa = autoPaymentIsMpesa(code);
    const std::optional<PayerRefSpec> spec = payerRefSpecFor(m_target, code);
    if (!mpesa && !spec)
        return nullptr;
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("automatedPayerBlock"));
    auto *v = new QVBoxLayout(block);
    v->setContentsMargins(0, 4, 0, 4);
    v->setSpacing(6);
    if (mpesa) {
        auto *picker = new MpesaTargetPicker(m_target, [this](MpesaTarget target) {
            // The picker is rebuilt with the form: the change lands after its signal has returned.
            QTimer::singleShot(0, this, [this, target] { setTarget(target); });
        }, block);
        picker->setObjectName(QStringLiteral("automatedTargetPicker"));
        v->addWidget(picker);
    }
    if (spec && mpesa) {
        v->addWidget(autoPaymentLabel(spec->label + (spec->required ? QStringLiteral(" *") : QString()), block,
                                      QStringLiteral("automatedPayerCaption"),
                                      QStringLiteral("font-size: 12px; color: %1;").arg(erptone::hint().name())));
        auto *phone = new PhoneField({.controller = m_payer, .label = QString(), .helpText = spec->helpText, .required = spec->required}, block);
        phone->setObjectName(QStringLiteral("automatedPayerPhone"));
        v->addWidget(phone);
    } else if (spec) {
        auto *field = new GatewayPayerField(*spec, m_payer, nullptr, block);
        field->setObjectName(QStringLiteral("automatedPayerField"));
        v->addWidget(field);
    } else {
        const std::optional<QString> reference =
            m_target == MpesaTarget::paybill ? std::optional<QString>(_paybillAccountReference()) : std::nullopt;
        auto *instructions = new MpesaCollectInstructions(_selectedMpesaShortCode(), reference, m_target, block);
        instructions->setObjectName(QStringLiteral("automatedInstructions"));
        v->addWidget(instructions);
    }
    return block;
}

QWidget *AccountingAutomatedPaymentForm::buildPendingCard(QWidget *parent)
{
    const VandoPalette &palette = VandoTheme::current().palette;
    QVBoxLayout *v = nullptr;
    QFrame *card = accountingCard(QString(), parent, &v);
    card->setObjectName(QStringLiteral("automatedPendingCard"));
    v->setSpacing(10);
    const bool success = autoPaymentStatusIsSuccess(m_status);
    const bool failure = autoPaymentStatusIsFailure(m_status);
    card->setProperty("outcome", success ? QStringLiteral("success") : failure ? QStringLiteral("failure") : QStringLiteral("pending"));
    const QColor tone = erptone::on(success ? kAutoGreen : failure ? kAutoRed : kAutoOrange);
    auto *head = new QHBoxLayout;
    auto *icon = new QLabel(card);
    icon->setPixmap(VandoIcons::pixmap(success ? QStringLiteral("check_circle") : failure ? QStringLiteral("cancel") : QStringLiteral("hourglass_top"), 28, tone));
    head->addWidget(icon);
    const QString title = success ? apt::confirmed.text() : failure ? apt::paymentPrefix.text() + m_status : apt::awaiting.text();
    head->addWidget(autoPaymentLabel(title, card, QStringLiteral("automatedPendingTitle"),
                                     QStringLiteral("font-weight: 700; font-size: 16px; color: %1;").arg(tone.name())),
                    1);
    v->addLayout(head);
    v->addWidget(autoPaymentLabel(success ? apt::confirmedText.text() : failure ? apt::rejectedText.text() : apt::pendingText.text(), card,
                                  QStringLiteral("automatedPendingText")));
    if (!success && !failure) {
        auto *row = new QHBoxLayout;
        auto *spinner = new VandoSpinner(14, 2, card);
        row->addWidget(spinner);
        row->addWidget(autoPaymentLabel(apt::checking.text() + QString((m_pollTicks % 3) + 1, QLatin1Char('.')), card,
                                        QStringLiteral("automatedChecking"), QStringLiteral("color: %1;").arg(erptone::hint().name())),
                       1);
        v->addLayout(row);
    }
    if (m_checkoutUrl && !m_checkoutUrl->isEmpty()) {
        auto *row = new QHBoxLayout;
        auto *link = new QLabel(card);
        link->setPixmap(VandoIcons::pixmap(QStringLiteral("link"), 18, erptone::hint()));
        row->addWidget(link);
        QLabel *url = autoPaymentLabel(*m_checkoutUrl, card, QStringLiteral("automatedCheckoutUrl"));
        url->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(url, 1);
        v->addLayout(row);
    }
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    if (!success && !failure) {
        QPushButton *ask = accountingButton(apt::askNow.text(), palette.primary, false, card, m_busy ? QString() : QStringLiteral("refresh"));
        ask->setObjectName(QStringLiteral("automatedAskProvider"));
        ask->setEnabled(!m_busy);
        connect(ask, &QPushButton::clicked, this, [this] { _pokeGateway(); });
        actions->addWidget(ask);
    }
    const QString backId = m_invoiceId.value_or(m_configuredInvoiceId.value_or(QString())).trimmed();
    if (success && !backId.isEmpty()) {
        QPushButton *backButton = accountingButton(apt::back.text(), palette.primary, false, card, QStringLiteral("arrow_back"));
        backButton->setObjectName(QStringLiteral("automatedBack"));
        connect(backButton, &QPushButton::clicked, this, [this, backId] { go(pathWithId(QStringLiteral("/accounting/invoices"), backId)); });
        actions->addWidget(backButton);
    }
    QPushButton *open = accountingButton(apt::openPayment.text(), palette.primary, true, card, QStringLiteral("open_in_new"));
    open->setObjectName(QStringLiteral("automatedOpenPayment"));
    connect(open, &QPushButton::clicked, this, [this] {
        if (m_paymentId && isAddressableSegment(*m_paymentId))
            go(pathWithId(QStringLiteral("/accounting/payments"), *m_paymentId));
    });
    actions->addWidget(open);
    v->addLayout(actions);
    return card;
}

} // namespace vando::accounting
