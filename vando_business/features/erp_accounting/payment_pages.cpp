#include "vando_business/features/erp_accounting/payment_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_accounting/accounting_detail_widgets.h"
#include "vando_business/features/erp_accounting/accounting_values.h"
#include "vando_business/features/erp_accounting/automated_payment_form.h"
#include "vando_business/features/erp_accounting/payment_detail_page.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/payment/gateway_payment_dialog.h"
#include "vando_business/shared/payment/provider_connection.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/money/money.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace vando::accounting {

namespace payment_pages_text {
const Tr3 addPayment{"Add Payment", "Ajouter un paiement", "Ongeza Malipo"};
const Tr3 accounting{"Accounting", "Comptabilité", "Uhasibu"};
const Tr3 payments{"Payments", "Paiements", "Malipo"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 recordPayment{"Record Payment", "Enregistrer Paiement", "Rekodi Malipo"};
const Tr3 automated{"Automated", "Automatisé", "Kiotomatiki"};
const Tr3 existingPayment{"Existing Payment", "Paiement existant", "Malipo Yaliyopo"};
const Tr3 paymentMode{"Payment mode", "Mode de paiement", "Njia ya malipo"};
const Tr3 manualItem{"Manual payment", "Paiement manuel", "Malipo ya mkono"};
const Tr3 automatedItem{"Automated payment", "Paiement automatique", "Malipo ya kiotomatiki"};
const Tr3 existingItem{"Existing payment", "Paiement existant", "Malipo yaliyopo"};
const Tr3 switchToNew{"Switch to New Payment", "Passer au nouveau paiement", "Badili hadi Malipo Mapya"};
const Tr3 payment{"Payment", "Paiement", "Malipo"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 linkPayment{"Link Payment", "Lier le paiement", "Unganisha Malipo"};
const Tr3 linked{"Payment linked to invoice", "Paiement lié à la facture", "Malipo yaliyounganishwa na ankara"};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
// Shown in English in every language.
const QString linkTitle = QStringLiteral("Link an existing payment to this invoice");
const QString linkExplanation = QStringLiteral(
    "Pick a previously recorded payment (e.g. a bank receipt that was not yet attached to an invoice) and link it to the current "
    "invoice. The invoice status will be re-derived from the linked payments. Only unlinked payments are listed here.");
const QString noUnlinked = QStringLiteral("No unlinked payments available.");
const QString noUnlinkedText = QStringLiteral(
    "There are no previously recorded payments that are not already attached to another invoice. Switch to \"New Payment\" to "
    "record one.");
const QString channelFallback = QStringLiteral("Payment channel");
} // namespace payment_pages_text

namespace {

namespace ppt = payment_pages_text;

QString paymentPagesText(const Json &object, std::string_view key)
{
    const Json *value = json::find(object, key);
    return value ? json::textForm(*value).value_or(QString()) : QString();
}

QLabel *paymentPagesLabel(const QString &text, QWidget *parent, const QString &name, const QString &style = {})
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!style.isEmpty())
        label->setStyleSheet(style);
    return label;
}

QCoro::Task<std::optional<GatewayPaymentResult>> paymentPagesNoResult()
{
    co_return std::nullopt;
}

// The message of a failed payment request, raised so the payment form shows it.
struct PaymentRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

ErpListConfig AccountingPaymentsListPage::config()
{
    return {
        .module = "accounting",
        .resource = "payments",
        .title = ppt::payments,
        .breadcrumbs = {ppt::accounting, ppt::payments},
        .columns = {
            {.label = {"Invoice #", "N° de facture", "Nambari ya Ankara"}, .key = "invoice_number"},
            {.label = {"Amount", "Montant", "Kiasi"}, .key = "amount"},
            {.label = {"Method", "Méthode", "Njia"}, .key = "method"},
            {.label = {"Status", "Statut", "Hali"}, .key = "status"},
            {.label = {"Date", "Date", "Tarehe"}, .key = "payment_date"},
        },
        .addRoute = "/accounting/payments/add",
        .recordRoute = "/accounting/payments",
        // Payments are never edited once recorded: there is no edit page to open.
        .showEdit = false,
        .showDelete = true,
        .showImport = false,
    };
}

ErpFormConfig AccountingPaymentAddPage::newPaymentConfig(QVariantMap initialValues)
{
    const Tr3 amountLabel{"Amount (outstanding balance)", "Montant (solde restant)", "Kiasi (salio linalosalia)"};
    return {
        .module = "accounting",
        .resource = "payments",
        .title = ppt::addPayment,
        .breadcrumbs = {ppt::accounting, ppt::payments, ppt::add},
        .fields = {
            {.key = "invoice_id", .label = {"Invoice", "Facture", "Ankara"}, .type = ErpFieldType::apiDropdown,
             .optionsModule = "accounting", .optionsResource = "invoices", .optionValueKey = "id",
             .optionLabelTemplate = QStringLiteral("{invoice_number} — Balance: ") + _withCurrency(QStringLiteral("{amount_due}")),
             .autofillMap = {{"amount", "{amount_due}"}}},
            {.key = "amount", .label = amountLabel, .type = ErpFieldType::number, .required = true,
             .helpText = Tr3{"Defaults to the invoice balance — edit for partial payments",
                             "Defaults to the invoice balance — edit for partial payments",
                             "Defaults to the invoice balance — edit for partial payments"}},
            {.key = "payment_method", .label = {"Payment Method", "Mode de paiement", "Njia ya malipo"}, .type = ErpFieldType::staticDropdown,
             .options = {
                 {.label = {"Cash", "Espèces", "Fedha Taslimu"}, .value = "cash"},
                 {.label = {"Bank Transfer", "Virement bancaire", "Uhamisho wa benki"}, .value = "bank_transfer"},
                 {.label = {"Card", "Carte", "Kadi"}, .value = "card"},
                 {.label = {"Cheque", "Chèque", "Hundi"}, .value = "cheque"},
                 {.label = {"Mobile Money", "Mobile Money", "Fedha za Simu"}, .value = "mobile_money"},
             }},
            {.key = "bank_account_id", .label = {"Bank Account", "Compte bancaire", "Akaunti ya Benki"}, .type = ErpFieldType::apiDropdown,
             .optionsModule = "accounting", .optionsResource = "bank-accounts", .optionLabelKey = "account_name", .optionValueKey = "id"},
            {.key = "payment_date", .label = {"Payment Date", "Date de Paiement", "Tarehe ya Malipo"}, .type = ErpFieldType::date, .required = true},
            {.key = "notes", .label = {"Notes", "Notes", "Maelezo"}, .type = ErpFieldType::multiline, .maxLines = 3},
        },
        .returnTo = "/accounting/payments",
        .initialValues = std::move(initialValues),
        .attachPendingDocs = false,
        // The amount goes out as an amount of the tenant's currency, never rounded behind the user's back.
        .validator = accountingAmountsValidator({{"amount", amountLabel}}),
        .showHeader = false,
        .showCustomFields = true,
    };
}

AccountingPaymentAddPage::AccountingPaymentAddPage(std::optional<QString> invoiceId, QWidget *parent)
    : QWidget(parent), m_invoiceId(invoiceId.value_or(QString()))
{
    setObjectName(QStringLiteral("accountingPaymentAddPage"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_currency = tenantCurrencyCode();
    start();
    // The selector and the picker set theme colours in code: they are drawn again for another theme.
    VandoTheme::onChange(this, [this] {
        if (m_content)
            render();
    });
}

QString AccountingPaymentAddPage::_today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

QString AccountingPaymentAddPage::_paymentLabel(const Json &payment)
{
    QStringList parts;
    const QString reference = paymentPagesText(payment, "reference").trimmed();
    if (!reference.isEmpty())
        parts << reference;
    // The payment's own currency, else the tenant's; the amount in its minor units, grouped.
    const QString currency = accountingCurrency(payment);
    const Money amount = accountingAmountOrZero(payment, "amount", currencyDecimals(currency));
    parts << (currency.isEmpty() ? amount.grouped() : currency + QLatin1Char(' ') + amount.grouped());
    const QString method = paymentPagesText(payment, "method");
    if (!method.isEmpty())
        parts << method;
    const QString date = paymentPagesText(payment, "payment_date").section(QLatin1Char('T'), 0, 0);
    if (!date.isEmpty())
        parts << date;
    return parts.join(QStringLiteral(" • "));
}

void AccountingPaymentAddPage::start()
{
    if (!m_invoiceId.isEmpty()) {
        m_invoiceLoading = true;
        render();
        _loadInvoice();
        return;
    }
    m_initialValues = QVariantMap{{QStringLiteral("payment_date"), _today()}};
    render();
    seedCurrency();
}

QCoro::Task<> AccountingPaymentAddPage::seedCurrency()
{
    // The tenant's currency may not be known yet: the amounts drawn later need it.
    QPointer<AccountingPaymentAddPage> self(this);
    const QString code = co_await loadTenantCurrencyCode();
    if (self && self->m_currency.isEmpty() && !code.isEmpty())
        self->m_currency = code;
}

QCoro::Task<> AccountingPaymentAddPage::_loadInvoice()
{
    QPointer<AccountingPaymentAddPage> self(this);
    const QString id = m_invoiceId;
    std::optional<Json> invoice;
    bool failed = false;
    try {
        co_await loadTenantCurrencyCode();
        if (isAddressableSegment(id)) {
            const ErpService invoices(QStringLiteral("accounting"), QStringLiteral("invoices"));
            invoice = co_await invoices.getById(id);
        }
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    QVariantMap values{{QStringLiteral("invoice_id"), id}, {QStringLiteral("payment_date"), _today()}};
    if (!failed && invoice && invoice->is_object()) {
        const Json *due = json::find(*invoice, "amount_due");
        if (!due || due->is_null())
            due = json::find(*invoice, "total_amount");
        if (due && !due->is_null())
            values.insert(QStringLiteral("amount"), json::textForm(*due).value_or(QString()));
        if (const Json *customer = json::find(*invoice, "customer_id"); customer && !customer->is_null())
            values.insert(QStringLiteral("customer_id"), json::textForm(*customer).value_or(QString()));
        // The invoice's own currency, else the tenant's.
        m_currency = accountingCurrency(*invoice);
    } else {
        m_currency = tenantCurrencyCode();
    }
    m_initialValues = values;
    m_invoiceLoading = false;
    render();
    Q_EMIT invoiceLoaded();
}

QStringList AccountingPaymentAddPage::offeredModes() const
{
    QStringList modes{QStringLiteral("new"), QStringLiteral("automated")};
    if (!m_invoiceId.isEmpty())
        modes << QStringLiteral("existing");
    return modes;
}

bool AccountingPaymentAddPage::showsSegments() const
{
    return width() >= kNarrowWidth;
}

void AccountingPaymentAddPage::chooseMode(const QString &mode)
{
    if (mode.isEmpty() || !offeredModes().contains(mode))
        return;
    m_mode = mode;
    if (mode == QLatin1String("existing"))
        _loadExistingPayments();
    // The selector is rebuilt with the body; the change lands after its signal has returned.
    QTimer::singleShot(0, this, [this] { render(); });
}

void AccountingPaymentAddPage::choosePayment(const QString &id)
{
    m_chosenPaymentId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    m_linkError.reset();
    renderBody();
}

QCoro::Task<> AccountingPaymentAddPage::_loadExistingPayments()
{
    if (m_unlinked || m_unlinkedLoading)
        co_return;
    QPointer<AccountingPaymentAddPage> self(this);
    m_unlinkedLoading = true;
    renderBody();
    QList<Json> rows;
    try {
        const ErpService payments(QStringLiteral("accounting"), QStringLiteral("payments"));
        QueryParams query{{QStringLiteral("unlinked"), QStringLiteral("true")}};
        rows = co_await payments.list(std::move(query));
    } catch (...) {
        rows.clear();
    }
    if (!self)
        co_return;
    m_unlinked = rows;
    m_unlinkedLoading = false;
    renderBody();
    Q_EMIT unlinkedLoaded();
}

QCoro::Task<> AccountingPaymentAddPage::_linkExistingPayment()
{
    if (!m_chosenPaymentId || m_invoiceId.isEmpty() || m_linking)
        co_return;
    if (!isAddressableSegment(*m_chosenPaymentId))
        co_return;
    QPointer<AccountingPaymentAddPage> self(this);
    m_linking = true;
    m_linkError.reset();
    renderBody();
    const QString path = pathWithId(QStringLiteral("/accounting/payments"), *m_chosenPaymentId) + QStringLiteral("/link-invoice");
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        Json body{{"invoice_id", m_invoiceId}};
        answer = co_await ApiClient::instance().patch(path, std::move(body));
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (!self)
        co_return;
    if (answer && answer->isSuccess()) {
        VandoSnack::success(this, ppt::linked.text());
        Q_EMIT linkFinished();
        leave(true);
        co_return;
    }
    m_linkError = failure ? *failure : answer->message();
    m_linking = false;
    renderBody();
    Q_EMIT linkFinished();
}

QCoro::Task<> AccountingPaymentAddPage::_loadSharedPaymentChannels()
{
    QPointer<AccountingPaymentAddPage> self(this);
    std::optional<QList<GatewayPaymentChannel>> channels;
    std::optional<QString> failure;
    try {
        const QList<ProviderConnection> connections = co_await fetchProviderConnections();
        QList<GatewayPaymentChannel> list;
        for (const ProviderConnection &c : connections)
            if (!c.id.isEmpty())
                list.append(c.channel(ppt::channelFallback));
        channels = list;
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (!self)
        co_return;
    m_channels = channels;
    m_channelsError = failure;
    if (m_mode == QLatin1String("new"))
        renderBody();
    Q_EMIT channelsLoaded();
}

QCoro::Task<GatewayPaymentResult> AccountingPaymentAddPage::submitInvoicePayment(GatewayPaymentRequest request)
{
    const int decimals = currencyDecimals(m_currency);
    const Money amount = Money::fromJson(Json(request.amount), decimals).value_or(Money(decimals));
    Json body = Json::object();
    body["invoice_id"] = m_invoiceId;
    body["amount"] = amount.toJson();
    QString path;
    if (request.mode == GatewayPaymentMode::manual) {
        path = QStringLiteral("/accounting/payments");
        body["payment_method"] = request.method.value_or(QString());
        body["reference"] = request.reference.value_or(QString());
        body["payment_date"] = _today();
    } else {
        path = QStringLiteral("/accounting/payments/initiate-gateway");
        body["currency"] = request.currency.value_or(QString());
        body["provider_connection_id"] = request.providerConnectionId.value_or(QString());
        body["payment_method"] = request.method.value_or(QString());
        body["payer_email"] = request.payerEmail.value_or(QString());
        body["payer_phone"] = request.payerPhone.value_or(QString());
    }
    // The dialog keeps one key for its life: a press again after a lost answer is the same payment.
    body["idempotency_key"] = request.idempotencyKey;
    const ApiResponse answer = co_await ApiClient::instance().post(path, std::move(body));
    if (request.mode == GatewayPaymentMode::manual) {
        if (!answer.isSuccess())
            throw PaymentRefused(answer.message().toStdString());
        co_return GatewayPaymentResult{.status = QStringLiteral("completed")};
    }
    if (!answer.isSuccess() || !answer.body().is_object())
        throw PaymentRefused(answer.message().toStdString());
    const Json &data = answer.body();
    GatewayPaymentResult result;
    result.status = json::has(data, "status") ? paymentPagesText(data, "status") : QStringLiteral("pending");
    result.id = paymentPagesText(data, "id");
    if (json::has(data, "checkout_url"))
        result.checkoutUrl = paymentPagesText(data, "checkout_url");
    co_return result;
}

QCoro::Task<std::optional<GatewayPaymentResult>> AccountingPaymentAddPage::checkInvoicePayment(QString paymentId)
{
    if (!isAddressableSegment(paymentId))
        co_return std::nullopt;
    const QString path = pathWithId(QStringLiteral("/accounting/payments"), paymentId);
    const ApiResponse answer = co_await ApiClient::instance().get(path);
    if (!answer.isSuccess() || !answer.body().is_object())
        co_return std::nullopt;
    const Json &data = answer.body();
    GatewayPaymentResult result;
    result.status = json::has(data, "status") ? paymentPagesText(data, "status") : QStringLiteral("pending");
    result.id = paymentId;
    if (json::has(data, "checkout_url"))
        result.checkoutUrl = paymentPagesText(data, "checkout_url");
    co_return result;
}

void AccountingPaymentAddPage::leave(bool recorded)
{
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        return;
    if (router->canPop()) {
        router->pop(recorded);
        return;
    }
    if (!m_invoiceId.isEmpty() && isAddressableSegment(m_invoiceId))
        router->go(pathWithId(QStringLiteral("/accounting/invoices"), m_invoiceId));
    else
        router->go(QStringLiteral("/accounting/payments"));
}

void AccountingPaymentAddPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_content) {
        // The forms keep what was typed and re-render their own texts; the header, the selector
        // and the picker are drawn again.
        render();
    }
}

void AccountingPaymentAddPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool narrow = width() < kNarrowWidth;
    if (narrow != m_narrow) {
        m_narrow = narrow;
        if (m_content && m_toggle) {
            QWidget *toggle = _modeToggle(m_content);
            m_content->layout()->replaceWidget(m_toggle, toggle);
            m_toggle->hide();
            m_toggle->setParent(nullptr);
            m_toggle->deleteLater();
            m_toggle = toggle;
        }
    }
}

QWidget *AccountingPaymentAddPage::scrolling(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *holder = new QWidget;
    auto *v = new QVBoxLayout(holder);
    v->setContentsMargins(20, 0, 20, 20);
    content->setParent(holder);
    v->addWidget(content);
    v->addStretch(1);
    scroll->setWidget(holder);
    return scroll;
}

void AccountingPaymentAddPage::render()
{
    m_narrow = width() < kNarrowWidth;
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("paymentAddContent"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    const bool keepBody = m_body && m_bodyMode == m_mode && m_mode != QLatin1String("existing") && !m_invoiceLoading;
    if (m_invoiceLoading) {
        auto *spinner = new VandoSpinner(36, 4, content);
        spinner->setObjectName(QStringLiteral("paymentAddLoading"));
        v->addSpacing(48);
        v->addWidget(spinner, 0, Qt::AlignHCenter);
        v->addStretch(1);
    } else {
        auto *headerHolder = new QWidget(content);
        auto *hv = new QVBoxLayout(headerHolder);
        hv->setContentsMargins(24, 20, 24, 0);
        hv->addWidget(buildPageHeader(ppt::addPayment.text(),
                                      {.breadcrumbs = QStringList{ppt::accounting.text(), ppt::payments.text(), ppt::add.text()}},
                                      headerHolder));
        v->addWidget(headerHolder);
        v->addSpacing(8);
        m_toggle = _modeToggle(content);
        v->addWidget(m_toggle);
        v->addSpacing(12);
        auto *bodyHost = new QWidget(content);
        bodyHost->setObjectName(QStringLiteral("paymentAddBody"));
        m_bodyLayout = new QVBoxLayout(bodyHost);
        m_bodyLayout->setContentsMargins(0, 0, 0, 0);
        v->addWidget(bodyHost, 1);
        if (keepBody) {
            m_body->setParent(bodyHost);
            m_bodyLayout->addWidget(m_body);
            m_body->show();
        }
    }
    if (m_content) {
        m_column->removeWidget(m_content);
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = content;
    m_column->addWidget(content);
    if (!m_invoiceLoading && !keepBody) {
        m_body.clear();
        renderBody();
    }
}

void AccountingPaymentAddPage::renderBody()
{
    if (!m_bodyLayout || m_invoiceLoading)
        return;
    QWidget *host = m_bodyLayout->parentWidget();
    QWidget *body = nullptr;
    if (m_mode == QLatin1String("automated")) {
        const std::optional<QString> invoice = m_invoiceId.isEmpty() ? std::nullopt : std::optional<QString>(m_invoiceId);
        const auto value = [this](const char *key) -> std::optional<QString> {
            if (!m_initialValues || !m_initialValues->contains(QLatin1String(key)))
                return std::nullopt;
            return m_initialValues->value(QLatin1String(key)).toString();
        };
        // A new collection gets a new form each time the mode is entered.
        if (m_bodyMode == m_mode && m_body)
            return;
        body = scrolling(new AccountingAutomatedPaymentForm(invoice, value("amount"), value("customer_id")), host);
    } else if (m_mode == QLatin1String("existing")) {
        body = scrolling(_existingPicker(nullptr), host);
    } else if (!m_invoiceId.isEmpty()) {
        if (m_bodyMode == m_mode && m_body && m_body->objectName() == QLatin1String("paymentInvoiceForm"))
            return;
        body = _sharedInvoicePaymentForm(host);
    } else {
        if (m_bodyMode == m_mode && m_body)
            return;
        body = _newPaymentForm(host);
    }
    if (m_body) {
        m_bodyLayout->removeWidget(m_body);
        m_body->hide();
        m_body->setParent(nullptr);
        m_body->deleteLater();
    }
    m_body = body;
    m_bodyMode = m_mode;
    m_bodyLayout->addWidget(body);
}

QWidget *AccountingPaymentAddPage::_modeToggle(QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("paymentModeToggle"));
    const VandoPalette &palette = VandoTheme::current().palette;
    card->setStyleSheet(QStringLiteral("QFrame#paymentModeToggle { border: 1px solid %1; border-radius: 10px; background: %2; }")
                            .arg(palette.border.name(), palette.card.name()));
    auto *outer = new QWidget(parent);
    auto *ov = new QHBoxLayout(outer);
    const int side = m_narrow ? 6 : 20;
    ov->setContentsMargins(side, 0, side, 0);
    ov->addWidget(card);
    auto *h = new QHBoxLayout(card);
    h->setContentsMargins(16, 16, 16, 16);
    struct Mode {
        QString value;
        Tr3 segment;
        Tr3 item;
        QString icon;
    };
    QList<Mode> modes{{QStringLiteral("new"), ppt::recordPayment, ppt::manualItem, QStringLiteral("add")},
                      {QStringLiteral("automated"), ppt::automated, ppt::automatedItem, QStringLiteral("bolt")}};
    if (!m_invoiceId.isEmpty())
        modes.append({QStringLiteral("existing"), ppt::existingPayment, ppt::existingItem, QStringLiteral("link")});
    if (!m_narrow) {
        auto *segments = new QWidget(card);
        segments->setObjectName(QStringLiteral("paymentAddModeSegments"));
        auto *sh = new QHBoxLayout(segments);
        sh->setContentsMargins(0, 0, 0, 0);
        sh->setSpacing(0);
        for (const Mode &m : modes) {
            auto *b = new QToolButton(segments);
            b->setObjectName(QStringLiteral("paymentAddMode_") + m.value);
            b->setText(m.segment.text());
            b->setCheckable(true);
            b->setChecked(m.value == m_mode);
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            const bool on = m.value == m_mode;
            const QColor ink = on ? palette.onPrimaryContainer : palette.textMain;
            b->setIcon(VandoIcons::icon(m.icon, ink, 18));
            b->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; padding: 6px 14px; background: %2; color: %3; }")
                                 .arg(palette.border.name(), on ? palette.primaryContainer.name() : palette.card.name(), ink.name()));
            b->setCursor(Qt::PointingHandCursor);
            const QString value = m.value;
            connect(b, &QToolButton::clicked, this, [this, value] { chooseMode(value); });
            sh->addWidget(b);
        }
        h->addWidget(segments);
        h->addStretch(1);
    } else {
        auto *v = new QVBoxLayout;
        v->addWidget(paymentPagesLabel(ppt::paymentMode.text(), card, QStringLiteral("paymentModeCaption"),
                                       QStringLiteral("font-size: 12px; color: %1;").arg(erptone::hint().name())));
        auto *combo = new QComboBox(card);
        combo->setObjectName(QStringLiteral("paymentAddModeCombo"));
        for (const Mode &m : modes)
            combo->addItem(m.item.text(), m.value);
        combo->setCurrentIndex(combo->findData(m_mode));
        connect(combo, &QComboBox::activated, this, [this, combo](int index) { chooseMode(combo->itemData(index).toString()); });
        v->addWidget(combo);
        h->addLayout(v, 1);
    }
    return outer;
}

QWidget *AccountingPaymentAddPage::_newPaymentForm(QWidget *parent)
{
    ErpFormConfig config = newPaymentConfig(m_initialValues.value_or(QVariantMap()));
    QPointer<AccountingPaymentAddPage> self(this);
    config.onSaved = [self](const QString &) {
        if (self)
            self->leave(true);
    };
    auto *form = new ErpFormPage(std::move(config), parent);
    form->setObjectName(QStringLiteral("paymentNewForm"));
    // Giving up answers false to the page that opened this one.
    if (auto *cancel = form->findChild<QPushButton *>(QStringLiteral("erpFormCancel"))) {
        disconnect(cancel, &QPushButton::clicked, form, nullptr);
        connect(cancel, &QPushButton::clicked, this, [this] { leave(false); });
    }
    return form;
}

QWidget *AccountingPaymentAddPage::_sharedInvoicePaymentForm(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *v = new QVBoxLayout(holder);
    v->setContentsMargins(20, 0, 20, 12);
    if (!m_channels && !m_channelsError) {
        holder->setObjectName(QStringLiteral("paymentInvoiceFormLoading"));
        auto *spinner = new VandoSpinner(36, 4, holder);
        spinner->setObjectName(QStringLiteral("paymentChannelsLoading"));
        v->addStretch(1);
        v->addWidget(spinner, 0, Qt::AlignCenter);
        v->addStretch(1);
        _loadSharedPaymentChannels();
        return holder;
    }
    if (!m_channels) {
        // The connections could not be fetched: say so, with a way to try again.
        holder->setObjectName(QStringLiteral("paymentInvoiceFormFailed"));
        v->addStretch(1);
        v->addWidget(paymentPagesLabel(m_channelsError.value_or(QString()), holder, QStringLiteral("paymentChannelsError"),
                                       QStringLiteral("color: %1;").arg(erptone::error().name())),
                     0, Qt::AlignCenter);
        auto *retry = new QPushButton(ppt::retry.text(), holder);
        retry->setObjectName(QStringLiteral("paymentChannelsRetry"));
        connect(retry, &QPushButton::clicked, this, [this] {
            m_channelsError.reset();
            m_body.clear();
            QTimer::singleShot(0, this, [this] { render(); });
        });
        v->addWidget(retry, 0, Qt::AlignCenter);
        v->addStretch(1);
        return holder;
    }
    holder->setObjectName(QStringLiteral("paymentInvoiceForm"));
    QPointer<AccountingPaymentAddPage> self(this);
    GatewayPaymentDialogConfig config;
    config.direction = GatewayPaymentDirection::receive;
    config.amount = m_initialValues ? m_initialValues->value(QStringLiteral("amount")).toString().toDouble() : 0;
    config.currency = m_currency;
    config.channels = *m_channels;
    config.allowAutomatic = true;
    config.onSubmit = [self](GatewayPaymentRequest request) -> QCoro::Task<GatewayPaymentResult> {
        if (!self)
            throw PaymentRefused("Unknown error");
        return self->submitInvoicePayment(std::move(request));
    };
    config.onCheckStatus = [self](QString id) -> QCoro::Task<std::optional<GatewayPaymentResult>> {
        if (!self)
            return paymentPagesNoResult();
        return self->checkInvoicePayment(std::move(id));
    };
    auto *dialog = new GatewayPaymentDialog(std::move(config), holder);
    // Shown in place as the page's body, not as a window of its own.
    dialog->setWindowFlags(Qt::Widget);
    dialog->setModal(false);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        const bool recorded = dialog->answer().has_value() && !dialog->answer()->isFailure();
        QTimer::singleShot(0, this, [this, recorded] { leave(recorded); });
    });
    // The dialog's form column is 420 wide with room for its scroll bar; as a body it takes the
    // page's height.
    dialog->setMinimumWidth(440);
    v->addWidget(dialog, 1, Qt::AlignHCenter);
    // Each build of the form fetches the connections afresh.
    m_channels.reset();
    return holder;
}

QWidget *AccountingPaymentAddPage::_existingPicker(QWidget *parent)
{
    QVBoxLayout *v = nullptr;
    QFrame *card = accountingCard(QString(), parent, &v);
    card->setObjectName(QStringLiteral("paymentExistingPicker"));
    v->setSpacing(8);
    v->addWidget(paymentPagesLabel(ppt::linkTitle, card, QStringLiteral("paymentExistingTitle"), QStringLiteral("font-weight: 700; font-size: 15px;")));
    v->addWidget(paymentPagesLabel(ppt::linkExplanation, card, QStringLiteral("paymentExistingExplanation"),
                                   QStringLiteral("color: %1;").arg(erptone::hint().name())));
    if (m_unlinkedLoading) {
        auto *spinner = new VandoSpinner(28, 3, card);
        spinner->setObjectName(QStringLiteral("paymentUnlinkedLoading"));
        v->addSpacing(24);
        v->addWidget(spinner, 0, Qt::AlignHCenter);
        v->addSpacing(24);
        return card;
    }
    const VandoPalette &palette = VandoTheme::current().palette;
    if (!m_unlinked || m_unlinked->isEmpty()) {
        v->addWidget(paymentPagesLabel(ppt::noUnlinked, card, QStringLiteral("paymentNoUnlinked"), QStringLiteral("font-weight: 600;")));
        v->addWidget(paymentPagesLabel(ppt::noUnlinkedText, card, QStringLiteral("paymentNoUnlinkedText")));
        QPushButton *toNew = accountingButton(ppt::switchToNew.text(), palette.primary, true, card, QStringLiteral("add"));
        toNew->setObjectName(QStringLiteral("paymentSwitchToNew"));
        connect(toNew, &QPushButton::clicked, this, [this] { chooseMode(QStringLiteral("new")); });
        v->addWidget(toNew, 0, m_narrow ? Qt::Alignment() : Qt::AlignLeft);
        return card;
    }
    v->addWidget(paymentPagesLabel(ppt::payment.text(), card, QStringLiteral("paymentChoiceCaption"),
                                   QStringLiteral("font-size: 12px; color: %1;").arg(erptone::hint().name())));
    auto *combo = new QComboBox(card);
    combo->setObjectName(QStringLiteral("paymentChoice"));
    for (const Json &payment : *m_unlinked)
        combo->addItem(_paymentLabel(payment), paymentPagesText(payment, "id"));
    combo->setCurrentIndex(m_chosenPaymentId ? combo->findData(*m_chosenPaymentId) : -1);
    connect(combo, &QComboBox::activated, this, [this, combo](int index) {
        const QString id = combo->itemData(index).toString();
        QTimer::singleShot(0, this, [this, id] { choosePayment(id); });
    });
    v->addWidget(combo);
    if (m_linkError)
        v->addWidget(paymentPagesLabel(*m_linkError, card, QStringLiteral("paymentLinkError"), QStringLiteral("color: %1;").arg(erptone::error().name())));
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancel = new QPushButton(ppt::cancel.text(), card);
    cancel->setObjectName(QStringLiteral("paymentLinkCancel"));
    cancel->setFlat(true);
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1; padding: 7px 12px; }").arg(palette.primaryText.name()));
    cancel->setEnabled(!m_linking);
    connect(cancel, &QPushButton::clicked, this, [this] { leave(false); });
    actions->addWidget(cancel);
    QPushButton *link = accountingButton(ppt::linkPayment.text(), palette.primary, true, card, m_linking ? QString() : QStringLiteral("link"));
    link->setObjectName(QStringLiteral("paymentLinkButton"));
    link->setEnabled(m_chosenPaymentId.has_value() && !m_linking);
    if (m_linking) {
        auto *spinner = new VandoSpinner(16, 2, link);
        spinner->move(8, 8);
    }
    connect(link, &QPushButton::clicked, this, [this] { _linkExistingPayment(); });
    actions->addWidget(link);
    v->addLayout(actions);
    return card;
}

void registerPaymentPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("accounting/AccountingPaymentsListPage"), [](const PageArgs &, QWidget *parent) -> QWidget * {
        return new ErpListPage(AccountingPaymentsListPage::config(), parent);
    });
    registry.add(QStringLiteral("accounting/AccountingPaymentAddPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new AccountingPaymentAddPage(args.text(QStringLiteral("invoice_id")), parent);
    });
    registry.add(QStringLiteral("accounting/AccountingPaymentDetailPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new AccountingPaymentDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
}

} // namespace vando::accounting
