#include "vando_business/features/erp_scm/supplier_payment_add_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/shared/custom_fields/custom_fields_section.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/payment/gateway_payment_dialog.h"
#include "vando_business/shared/payment/provider_connection.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/refusal.h"
#include "vando_core/src/money/money.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/thousands_separator_input_formatter.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDate>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vando::scm {

namespace {

const QStringList kSpaSettled{"completed", "paid", "succeeded", "success", "captured", "settled"};

// The balance as the money helper writes it: two decimals, grouped, no currency.
QString spaMoney(double value)
{
    const std::optional<Money> money = Money::fromJson(Json(value), 2);
    return money ? money->grouped(Money::Decimals::always) : QStringLiteral("0.00");
}

QCoro::Task<GatewayPaymentResult> spaSubmit(Json purchaseOrderId, GatewayPaymentRequest request)
{
    const bool manual = request.mode == GatewayPaymentMode::manual;
    // Sent with the shilling's two decimals, never as the binary fraction the dialog holds.
    const std::optional<Money> amount = Money::fromJson(Json(request.amount), currencyDecimals(QStringLiteral("KES")));
    Json body{{"purchase_order_id", purchaseOrderId},
              {"amount", amount ? amount->toJson() : Json(request.amount)},
              {"payment_date", QDate::currentDate().toString(Qt::ISODate)},
              {"method", request.method ? Json(*request.method) : Json()},
              {"status", manual ? "Completed" : "Pending"},
              {"reference", request.reference ? Json(*request.reference) : Json()},
              {"idempotency_key", request.idempotencyKey},
              {"source", manual ? "manual" : "gateway"},
              {"provider_connection_id", request.providerConnectionId ? Json(*request.providerConnectionId) : Json()},
              {"beneficiary_reference", request.beneficiaryAccount ? Json(*request.beneficiaryAccount) : Json()}};
    const QString path = QStringLiteral("/scm/payments");
    ApiResponse answer = co_await ApiClient::instance().post(path, body);
    if (answer.statusCode() == 202)
        co_return GatewayPaymentResult{.status = QStringLiteral("approval_pending"), .message = answer.message()};
    if (answer.isSuccess() && answer.body().is_object()) {
        const Json &data = answer.body();
        GatewayPaymentResult result{.status = json::text(data, "status", QStringLiteral("Pending"))};
        result.id = json::optText(data, "id");
        result.reference = json::text(data, "reference");
        result.checkoutUrl = json::text(data, "checkout_url");
        co_return result;
    }
    throw Refusal(answer.message());
}

QCoro::Task<std::optional<GatewayPaymentResult>> spaCheck(QString id)
{
    const QString path = QStringLiteral("/scm/payments/") + encodePathSegment(id) + QStringLiteral("/check-status");
    Json body = Json::object();
    ApiResponse answer = co_await ApiClient::instance().post(path, body);
    if (!answer.isSuccess() || !answer.body().is_object())
        co_return std::nullopt;
    const Json &data = answer.body();
    GatewayPaymentResult result{.status = json::text(data, "status", QStringLiteral("Pending")), .id = id};
    result.reference = json::text(data, "provider_reference");
    result.checkoutUrl = json::text(data, "checkout_url");
    co_return result;
}

QList<Json> spaObjects(const ApiResponse &answer)
{
    QList<Json> rows;
    if (!answer.isSuccess())
        return rows;
    const Json &list = answer.list();
    for (const Json &item : list)
        if (item.is_object())
            rows.append(item);
    return rows;
}

struct SpaLoaded {
    QList<Json> purchaseOrders;
    QList<Json> suppliers;
    std::optional<QString> error;
};

QCoro::Task<SpaLoaded> spaLoad()
{
    SpaLoaded out;
    try {
        const QString poPath = QStringLiteral("/scm/purchase-orders");
        const QString supPath = QStringLiteral("/scm/suppliers");
        QueryParams limit{{QStringLiteral("limit"), QStringLiteral("1000")}};
        QCoro::Task<ApiResponse> first = ApiClient::instance().get(poPath, limit);
        QCoro::Task<ApiResponse> second = ApiClient::instance().get(supPath, limit);
        ApiResponse pos = co_await std::move(first);
        ApiResponse sups = co_await std::move(second);
        out.purchaseOrders = spaObjects(pos);
        out.suppliers = spaObjects(sups);
        if (!pos.isSuccess())
            out.error = pos.message();
    } catch (const std::exception &failure) {
        out.error = QString::fromStdString(failure.what());
    }
    co_return out;
}

QCoro::Task<QList<Json>> spaConnections()
{
    QList<Json> rows;
    try {
        const QString path = QStringLiteral("/payment-gateway/provider-connections");
        ApiResponse answer = co_await ApiClient::instance().get(path);
        rows = spaObjects(answer);
    } catch (...) {
        // Without channels the dialog still records a manual payment.
    }
    co_return rows;
}

QCoro::Task<> spaPay(QPointer<SupplierPaymentAddPage> page, double amount, QPointer<CustomFieldsSection> customFields)
{
    QList<Json> connections = co_await spaConnections();
    if (!page)
        co_return;
    GatewayPaymentDialogConfig config = page->dialogConfig(amount, connections);
    std::optional<GatewayPaymentResult> result = co_await GatewayPaymentDialog::ask(page, std::move(config));
    if (!page)
        co_return;
    if (result && result->status != QLatin1String("approval_pending") && !(result->id && !result->id->isEmpty())
        && !kSpaSettled.contains(result->status.toLower()))
        page->setProperty("payError", result->message.value_or(result->status));
    Q_EMIT page->paymentFinished();
    if (!result)
        co_return;
    AppRouter *router = AppServices::find<AppRouter>();
    if (result->status == QLatin1String("approval_pending")) {
        const std::optional<QString> noRecord;
        const std::optional<Json> noBody;
        co_await saveCustomFieldsFor(customFields, noRecord, noBody, true);
        if (router)
            router->go(QStringLiteral("/approvals?tab=submissions"));
        co_return;
    }
    if (result->id && !result->id->isEmpty()) {
        const QString id = *result->id;
        const std::optional<QString> record = id;
        const std::optional<Json> noBody;
        co_await saveCustomFieldsFor(customFields, record, noBody);
        if (page && router)
            router->go(QStringLiteral("/scm/payments/") + encodePathSegment(id));
    }
}

} // namespace

QString _purchaseOrderLabel(const Json &purchaseOrder)
{
    QStringList parts;
    for (const char *key : {"po_number", "supplier_name"}) {
        const QString text = json::text(purchaseOrder, key).trimmed();
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QStringLiteral(" · "));
}

double _number(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    const std::optional<QString> text = json::textForm(value);
    if (!text)
        return 0;
    bool ok = false;
    const double parsed = text->trimmed().toDouble(&ok);
    return ok ? parsed : 0;
}

SupplierPaymentAddPage::SupplierPaymentAddPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("supplierPaymentAddPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 16, 24, 24);
    auto *cancel = new QPushButton(Tr3{"Cancel", "Annuler", "Ghairi"}.text(), content);
    cancel->setObjectName(QStringLiteral("paymentAddCancel"));
    VandoTheme::setStyleProperty(cancel, "vandoVariant", QStringLiteral("outlined"));
    connect(cancel, &QPushButton::clicked, this, [] {
        if (AppRouter *router = AppServices::find<AppRouter>())
            router->go(QStringLiteral("/scm/payments"));
    });
    layout->addWidget(buildPageHeader(Tr3{"Record Supplier Payment", "Enregistrer paiement fournisseur", "Rekodi Malipo ya Muuzaji"}.text(),
                                      {.actions = {cancel},
                                       .breadcrumbs = QStringList{QStringLiteral("SCM"), Tr3{"Payments", "Paiements", "Malipo"}.text(),
                                                                  Tr3{"Record", "Enregistrer", "Rekodi"}.text()}},
                                      content));
    auto *card = new QFrame(content);
    card->setFrameShape(QFrame::StyledPanel);
    auto *cardLayout = new QVBoxLayout(card);
    m_spinner = new VandoSpinner(32, 3, card);
    cardLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_form = new QWidget(card);
    auto *form = new QVBoxLayout(m_form);
    form->setContentsMargins(0, 0, 0, 0);
    auto *poLabel = new QLabel(Tr3{"Purchase Order *", "Bon de commande *", "Agizo la ununuzi *"}.text(), m_form);
    poLabel->setTextFormat(Qt::PlainText);
    form->addWidget(poLabel);
    m_search = new QLineEdit(m_form);
    m_search->setObjectName(QStringLiteral("purchaseOrderSearch"));
    m_search->setPlaceholderText(Tr3{"Search PO or supplier", "Rechercher un bon de commande ou un fournisseur", "Tafuta agizo la ununuzi au msambazaji"}.text());
    m_search->addAction(VandoIcons::icon(QStringLiteral("search"), erptone::hint(), 18), QLineEdit::LeadingPosition);
    form->addWidget(m_search);
    m_list = new QListWidget(m_form);
    m_list->setObjectName(QStringLiteral("purchaseOrderOptions"));
    m_list->setMaximumHeight(220);
    m_list->hide();
    form->addWidget(m_list);
    m_balance = new QLabel(m_form);
    m_balance->setObjectName(QStringLiteral("purchaseOrderBalance"));
    m_balance->setTextFormat(Qt::PlainText);
    form->addWidget(m_balance);
    auto *amountLabel = new QLabel(Tr3{"Amount (KES)", "Montant (KES)", "Kiasi (KES)"}.text(), m_form);
    form->addWidget(amountLabel);
    m_amount = new QLineEdit(m_form);
    m_amount->setObjectName(QStringLiteral("paymentAmount"));
    ThousandsSeparatorInputFormatter::attach(m_amount);
    form->addWidget(m_amount);
    m_customFields = new CustomFieldsSection({.module = QStringLiteral("scm"), .resource = QStringLiteral("payments"), .validating = true}, m_form);
    form->addWidget(m_customFields);
    m_errorLabel = new QLabel(m_form);
    m_errorLabel->setObjectName(QStringLiteral("paymentError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    form->addWidget(m_errorLabel);
    m_pay = new QPushButton(Tr3{"Make payment", "Effectuer un paiement", "Fanya malipo"}.text(), m_form);
    m_pay->setObjectName(QStringLiteral("makePayment"));
    form->addWidget(m_pay);
    cardLayout->addWidget(m_form);
    layout->addWidget(card);
    layout->addStretch(1);
    scroll->setWidget(content);

    connect(m_search, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_selected && text != _purchaseOrderLabel(*m_selected)) {
            m_selected.reset();
            m_amount->clear();
        }
        showOptions();
        refresh();
    });
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const int row = item->data(Qt::UserRole).toInt();
        if (row >= 0 && row < m_purchaseOrders.size())
            _selectPurchaseOrder(m_purchaseOrders[row]);
    });
    connect(m_list, &QListWidget::itemClicked, m_list, &QListWidget::itemActivated);
    connect(m_pay, &QPushButton::clicked, this, [this] { _openPaymentDialog(); });
    connect(this, &SupplierPaymentAddPage::paymentFinished, this, [this] {
        m_busy = false;
        const QVariant failure = property("payError");
        if (failure.isValid()) {
            m_error = failure.toString();
            setProperty("payError", QVariant());
        }
        refresh();
    });
    VandoTheme::follow(this, [this] {
        m_errorLabel->setStyleSheet(QStringLiteral("QLabel{color:%1;}").arg(erptone::css(erptone::error())));
        m_balance->setStyleSheet(QStringLiteral("QLabel{color:%1;}").arg(erptone::css(erptone::hint())));
    });
    refresh();
    _load();
}

void SupplierPaymentAddPage::_load()
{
    QPointer<SupplierPaymentAddPage> self(this);
    QCoro::Task<SpaLoaded> task = spaLoad();
    QCoro::connect(std::move(task), this, [self](SpaLoaded loaded) {
        if (!self)
            return;
        self->m_purchaseOrders = std::move(loaded.purchaseOrders);
        self->m_suppliers = std::move(loaded.suppliers);
        self->m_error = loaded.error;
        self->m_loading = false;
        self->showOptions();
        self->refresh();
        Q_EMIT self->loadFinished();
    });
}

QList<Json> SupplierPaymentAddPage::options(const QString &text) const
{
    const QString query = text.trimmed().toLower();
    QList<Json> out;
    for (const Json &po : m_purchaseOrders) {
        if (out.size() >= kMaxOptions)
            break;
        if (query.isEmpty() || _purchaseOrderLabel(po).toLower().contains(query))
            out.append(po);
    }
    return out;
}

void SupplierPaymentAddPage::showOptions()
{
    m_list->clear();
    if (m_selected) {
        m_list->hide();
        return;
    }
    const QString query = m_search->text().trimmed().toLower();
    int shown = 0;
    for (int i = 0; i < m_purchaseOrders.size() && shown < kMaxOptions; ++i) {
        const Json &po = m_purchaseOrders[i];
        if (!query.isEmpty() && !_purchaseOrderLabel(po).toLower().contains(query))
            continue;
        const Json *balance = json::find(po, "balance_due");
        auto *item = new QListWidgetItem(_purchaseOrderLabel(po) + QLatin1Char('\n') + Tr3{"Balance: ", "Solde : ", "Salio: "}.text()
                                         + spaMoney(balance ? _number(*balance) : 0));
        item->setData(Qt::UserRole, i);
        m_list->addItem(item);
        ++shown;
    }
    m_list->setVisible(shown > 0);
}

void SupplierPaymentAddPage::_selectPurchaseOrder(const Json &purchaseOrder)
{
    m_selected = purchaseOrder;
    const Json *balance = json::find(purchaseOrder, "balance_due");
    m_amount->setText(QString::number(balance ? _number(*balance) : 0.0, 'f', 2));
    m_error.reset();
    m_search->setText(_purchaseOrderLabel(purchaseOrder));
    m_list->hide();
    refresh();
}

std::optional<QString> SupplierPaymentAddPage::_beneficiaryPhone() const
{
    if (!m_selected)
        return std::nullopt;
    const QString supplierId = json::text(*m_selected, "supplier_id");
    if (supplierId.isEmpty())
        return std::nullopt;
    for (const Json &supplier : m_suppliers)
        if (json::text(supplier, "id") == supplierId) {
            const QString phone = json::text(supplier, "phone").trimmed();
            if (phone.isEmpty())
                return std::nullopt;
            return phone;
        }
    return std::nullopt;
}

std::optional<double> SupplierPaymentAddPage::checkedAmount()
{
    if (m_customFields && !m_customFields->validate())
        return std::nullopt;
    QString text = m_amount->text();
    text.remove(QLatin1Char(','));
    const double amount = _number(Json(text.toStdString()));
    const Json *balance = m_selected ? json::find(*m_selected, "balance_due") : nullptr;
    if (amount <= 0) {
        m_error = Tr3{"Enter an amount greater than zero.", "Saisissez un montant supérieur à zéro.", "Weka kiasi kikubwa kuliko sifuri."}.text();
    } else if (amount > (balance ? _number(*balance) : 0.0) + 0.005) {
        m_error = Tr3{"Amount exceeds the remaining PO balance.", "Le montant dépasse le solde restant du bon de commande.",
                      "Kiasi kinazidi salio lililobaki la agizo la ununuzi."}.text();
    } else {
        return amount;
    }
    refresh();
    return std::nullopt;
}

GatewayPaymentDialogConfig SupplierPaymentAddPage::dialogConfig(double amount, QList<Json> connections) const
{
    GatewayPaymentDialogConfig config;
    config.direction = GatewayPaymentDirection::payout;
    config.amount = amount;
    config.currency = QStringLiteral("KES");
    for (const Json &record : connections) {
        const ProviderConnection connection = ProviderConnection::fromJson(record);
        if (connection.id.isEmpty())
            continue;
        GatewayPaymentChannel channel = connection.channel(Tr3{"Payment channel", "Canal de paiement", "Chaneli ya malipo"}.text());
        channel.provider = !connection.providerCode.isEmpty() ? connection.providerCode : connection.provider;
        config.channels.append(channel);
    }
    config.allowAutomatic = !config.channels.isEmpty();
    config.beneficiaryName = m_selected ? json::text(*m_selected, "supplier_name") : QString();
    config.beneficiaryAccount = _beneficiaryPhone().value_or(QString());
    const Json poId = m_selected ? (json::find(*m_selected, "id") ? *json::find(*m_selected, "id") : Json()) : Json();
    config.onSubmit = [poId](GatewayPaymentRequest request) { return spaSubmit(poId, std::move(request)); };
    config.onCheckStatus = [](QString id) { return spaCheck(std::move(id)); };
    return config;
}

void SupplierPaymentAddPage::_openPaymentDialog()
{
    if (m_busy || !m_selected)
        return;
    const std::optional<double> amount = checkedAmount();
    if (!amount)
        return;
    m_busy = true;
    m_error.reset();
    refresh();
    spaPay(QPointer<SupplierPaymentAddPage>(this), *amount, m_customFields);
}

void SupplierPaymentAddPage::refresh()
{
    m_spinner->setVisible(m_loading);
    m_form->setVisible(!m_loading);
    m_balance->setVisible(m_selected.has_value());
    if (m_selected) {
        const Json *balance = json::find(*m_selected, "balance_due");
        m_balance->setText(Tr3{"Balance: ", "Solde : ", "Salio: "}.text() + spaMoney(balance ? _number(*balance) : 0));
    }
    m_errorLabel->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_pay->setEnabled(!m_busy && m_selected.has_value());
    m_pay->setText(m_busy ? QStringLiteral("…") : Tr3{"Make payment", "Effectuer un paiement", "Fanya malipo"}.text());
}

} // namespace vando::scm
