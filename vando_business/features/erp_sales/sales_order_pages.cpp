#include "vando_business/features/erp_sales/sales_order_pages.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_sales/sales_lines.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_ui/src/kit/number_format.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace vando::sales {

namespace {

namespace ot {
const Tr3 title{"Sales Orders", "Commandes de Ventes", "Maagizo ya Mauzo"};
const Tr3 cancelledTitle{"Cancelled Orders", "Commandes annulées", "Maagizo yaliyoghairiwa"};
const Tr3 sales{"Sales", "Ventes", "Mauzo"};
const Tr3 orders{"Orders", "Commandes", "Maagizo"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 formTitle{"Add Sales Order", "Ajouter une commande client", "Ongeza Agizo la Mauzo"};
const Tr3 pending{"Pending", "En attente", "Inasubiri"};
const Tr3 confirmed{"Confirmed", "Confirmé", "Imethibitishwa"};
const Tr3 delivered{"Delivered", "Livre", "Imewasilishwa"};
const Tr3 completed{"Completed", "Terminé", "Imekamilika"};
const Tr3 cancelled{"Cancelled", "Annulé", "Imesitishwa"};
const Tr3 paid{"Paid: KSh ", "Payé : KSh ", "Imelipwa: KSh "};
const Tr3 outstanding{"Outstanding: KSh ", "Solde dû : KSh ", "Kiasi kilichobaki: KSh "};
const Tr3 viewDelivery{"View delivery", "Voir la livraison", "Angalia uwasilishaji"};
const Tr3 createDelivery{"Create delivery", "Créer une livraison", "Unda uwasilishaji"};
const Tr3 generateInvoice{"Generate invoice", "Générer la facture", "Tengeneza ankara"};
const Tr3 recordPayment{"Record payment", "Enregistrer le paiement", "Rekodi malipo"};
const Tr3 invoiceDone{"Invoice generated successfully.", "Facture générée avec succès.", "Ankara imezalishwa kwa mafanikio."};
const Tr3 deliveryDone{"Delivery created in Logistics.", "Livraison créée dans la logistique.",
                       "Uwasilishaji umeundwa kwenye Usafirishaji."};
const Tr3 missingProduct{"Every order line needs an SCM product.", "Chaque ligne de commande doit avoir un produit SCM.",
                         "Kila mstari wa agizo unahitaji bidhaa ya SCM."};
const Tr3 heading{"Products and services", "Produits et services", "Bidhaa na huduma"};
const Tr3 noLines{"No product lines on this order.", "Aucune ligne de produit dans cette commande.",
                  "Hakuna vipengele vya bidhaa kwenye agizo hili."};
const Tr3 product{"Product", "Produit", "Bidhaa"};
const Tr3 qty{"Qty: ", "Qté : ", "Kiasi: "};
const Tr3 unit{"Unit: ", "Unité : ", "Kipimo: "};
const Tr3 total{"Total: ", "Total : ", "Jumla: "};
const Tr3 subtotal{"Items subtotal: ", "Sous-total des articles : ", "Jumla ndogo ya bidhaa: "};
const Tr3 fee{"Delivery fee: ", "Frais de livraison : ", "Ada ya uwasilishaji: "};
const Tr3 orderTotal{"Order total: ", "Total de la commande : ", "Jumla ya agizo: "};
const Tr3 colNumber{"Order Number", "Numéro de commande", "Nambari ya Agizo"};
const Tr3 customer{"Customer", "Client", "Mteja"};
const Tr3 source{"Source", "Source", "Chanzo"};
const Tr3 orderDate{"Order Date", "Date de Commande", "Tarehe ya Agizo"};
const Tr3 deliveryDate{"Delivery Date", "Date de Livraison", "Tarehe ya Utoaji"};
const Tr3 expected{"Expected Delivery", "Livraison Prévue", "Utoaji Unaotarajiwa"};
const Tr3 colTotal{"Total", "Total", "Jumla"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 feeField{"Delivery Fee", "Frais de livraison", "Ada ya Utoaji"};
const Tr3 notes{"Notes", "Notes", "Maelezo"};
} // namespace ot

QString orderText(const Json &record, const char *key)
{
    const Json *value = json::find(record, key);
    if (!value || value->is_null())
        return {};
    return json::textForm(*value).value_or(QString());
}

std::optional<QString> orderOptText(const Json &record, const char *key)
{
    const Json *value = json::find(record, key);
    if (!value || value->is_null())
        return std::nullopt;
    return json::textForm(*value);
}

QList<Json> orderObjects(const Json &list)
{
    QList<Json> out;
    if (!list.is_array())
        return out;
    for (const Json &entry : list)
        if (entry.is_object())
            out.append(entry);
    return out;
}

Money orderMoney(const Json &record, const char *key, int decimals)
{
    return Money::fromJson(json::find(record, key), decimals).value_or(Money(decimals));
}

QString orderAmount(const Money &amount)
{
    return formatThousands(amount.toDouble());
}

// A lost connection is raised to the loader, which then leaves the page as it was.
QCoro::Task<std::optional<ApiResponse>> orderGet(QString path, QueryParams query)
{
    QCoro::Task<ApiResponse> request = ApiClient::instance().get(std::move(path), std::move(query));
    ApiResponse answer = co_await std::move(request);
    co_return answer;
}

QCoro::Task<std::optional<Json>> orderRecord(QString module, QString resource, QString id)
{
    const ErpService service(module, resource);
    QCoro::Task<std::optional<Json>> request = service.getById(std::move(id));
    std::optional<Json> record = co_await std::move(request);
    co_return record;
}


// The invoice line of an order line. The quantity goes as the order holds it: an invoice of
// 2.5 units is not an invoice of 2.
Json orderInvoiceLine(const Json &line, int decimals)
{
    Json out = Json::object();
    const QString name = orderText(line, "product_name");
    out["description"] = name.isEmpty() ? QStringLiteral("Order item") : name;
    const Json *quantity = json::find(line, "quantity");
    if (quantity && quantity->is_number())
        out["quantity"] = *quantity;
    else if (const std::optional<Decimal> read = quantity ? Decimal::parse(orderText(line, "quantity"), 6) : std::nullopt)
        out["quantity"] = read->toJson();
    else
        out["quantity"] = 1;
    out["unit_price"] = orderMoney(line, "unit_price", decimals).toJson();
    return out;
}

} // namespace

// What one run of the order page's loader found.
struct OrderFindings {
    Json order;
    QList<Json> lines;
    bool invoiceFound = false;
    Json invoice = Json::object();
    QList<Json> deliveries;
    Json summary;
};

// ---- notes

QString _withoutUUIDs(const QString &text)
{
    static const QRegularExpression uuid(QStringLiteral(
        "\\b[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[1-5][0-9a-fA-F]{3}-[89abAB][0-9a-fA-F]{3}-[0-9a-fA-F]{12}\\b"));
    static const QRegularExpression blanks(QStringLiteral("\\s{2,}"));
    static const QRegularExpression beforeMark(QStringLiteral("\\s+([|,])"));
    QString out = text;
    out.remove(uuid);
    out.replace(blanks, QStringLiteral(" "));
    out.replace(beforeMark, QStringLiteral("\\1"));
    return out.trimmed();
}

// ---- lines of the order page

SalesOrderItemsDetail::SalesOrderItemsDetail(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("salesOrderItemsDetail"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    rebuild();
}

void SalesOrderItemsDetail::setContent(QList<Json> lines, const Json &deliveryFee, QHash<QString, QString> productNames)
{
    m_lines = std::move(lines);
    m_fee = deliveryFee;
    m_names = std::move(productNames);
    rebuild();
}

void SalesOrderItemsDetail::rebuild()
{
    if (!startSalesItems(m_column, QStringLiteral("orderItems"), ot::heading, ot::noLines, !m_lines.isEmpty()))
        return;
    const int decimals = salesDecimals();
    Money sum(decimals);
    for (const Json &line : std::as_const(m_lines)) {
        auto *entry = new QWidget;
        entry->setObjectName(QStringLiteral("orderItemsEntry"));
        auto *row = new QHBoxLayout(entry);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        QString name = m_names.value(orderText(line, "product_id").trimmed());
        if (name.isEmpty())
            name = orderText(line, "product_name");
        if (name.isEmpty())
            name = ot::product.text();
        QLabel *nameLabel = salesItemsLabel(name, "orderItemsName");
        nameLabel->setWordWrap(true);
        row->addWidget(nameLabel, 1);
        const std::optional<QString> quantity = orderOptText(line, "quantity");
        row->addWidget(salesItemsLabel(ot::qty.text() + quantity.value_or(QStringLiteral("0")), "orderItemsQty"));
        row->addWidget(salesItemsLabel(ot::unit.text() + orderAmount(orderMoney(line, "unit_price", decimals)), "orderItemsUnit"));
        const Money lineTotal = quoteItemsTotal({line}, decimals);
        sum += lineTotal;
        row->addWidget(salesItemsLabel(ot::total.text() + orderAmount(lineTotal), "orderItemsLineTotal"));
        m_column->addWidget(entry);
    }
    auto *divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    m_column->addWidget(divider);
    const auto right = [&](QLabel *l) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_column->addWidget(l);
    };
    right(salesItemsLabel(ot::subtotal.text() + orderAmount(sum), "orderItemsSubtotal", true));
    const Money fee = Money::fromJson(m_fee, decimals).value_or(Money(decimals));
    const Money feeShown = fee.isPositive() ? fee : Money(decimals);
    if (fee.isPositive())
        right(salesItemsLabel(ot::fee.text() + orderAmount(fee), "orderItemsFee"));
    right(salesItemsLabel(ot::orderTotal.text() + orderAmount(sum + feeShown), "orderItemsOrderTotal", true));
}

void SalesOrderItemsDetail::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        QTimer::singleShot(0, this, [this] { rebuild(); });
}

// ---- list

ErpListConfig SalesOrdersListPage::config(bool cancelledOnly, std::shared_ptr<const CustomerLabels> labels)
{
    ErpListConfig config{
        .module = "sales",
        .resource = "sales-orders",
        .title = cancelledOnly ? ot::cancelledTitle : ot::title,
        .breadcrumbs = {ot::sales, cancelledOnly ? ot::cancelledTitle : ot::orders},
        .columns = {{.label = ot::colNumber, .key = "order_number"},
                    salesCustomerColumn(labels),
                    {.label = ot::source, .key = "source"},
                    {.label = ot::orderDate, .key = "order_date"},
                    {.label = ot::deliveryDate, .key = "delivery_date"},
                    {.label = ot::colTotal, .key = "total_amount"},
                    {.label = ot::status, .key = "status"}},
        .addRoute = "/sales/orders/add",
        .recordRoute = "/sales/orders",
        .showEdit = false,
    };
    if (cancelledOnly)
        config.extraQuery = QueryParams{{QStringLiteral("status"), QStringLiteral("cancelled")}};
    return config;
}

SalesOrdersListPage::SalesOrdersListPage(bool cancelledOnly, QWidget *parent)
    : QWidget(parent), m_labels(std::make_shared<CustomerLabels>())
{
    setObjectName(QStringLiteral("salesOrdersListPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_list = new ErpListPage(config(cancelledOnly, m_labels), this);
    column->addWidget(m_list);
    _loadCustomerNames();
}

QCoro::Task<> SalesOrdersListPage::_loadCustomerNames()
{
    return fillCustomerLabels(m_labels, m_list);
}

// ---- add form

namespace {

QCoro::Task<std::optional<QString>> orderVerdict(std::optional<QString> verdict)
{
    co_return verdict;
}

QList<ErpField> orderCustomerField()
{
    return {{.key = "customer_id", .label = ot::customer, .type = ErpFieldType::apiDropdown, .required = true,
             .optionsModule = "crm", .optionsResource = "customers", .optionLabelKey = "display_name",
             .optionValueKey = "id", .optionLabelTemplate = "{display_name} ({customer_type_label})"}};
}

} // namespace

SalesOrderAddPage::SalesOrderAddPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("salesOrderAddPage"));
    const std::shared_ptr<State> state = m_state;
    QList<ErpField> fields = orderCustomerField();
    fields.append({.key = "order_date", .label = ot::orderDate, .type = ErpFieldType::date, .required = true});
    fields.append({.key = "delivery_date", .label = ot::expected, .type = ErpFieldType::date});
    fields.append({.key = "notes", .label = ot::notes, .type = ErpFieldType::multiline, .maxLines = 3});
    ErpFormConfig config{
        .module = "sales",
        .resource = "sales-orders",
        .title = ot::formTitle,
        .breadcrumbs = {ot::sales, ot::orders, ot::add},
        .fields = fields,
        .returnTo = "/sales/orders",
        .initialValues = {{QStringLiteral("order_date"), QDateTime::currentDateTime().toString(Qt::ISODate).left(10)}},
    };
    config.payloadTransformer = [state](Json payload) -> std::optional<Json> {
        Json items = Json::array();
        for (const Json &line : std::as_const(state->items))
            items.push_back(line);
        payload["items"] = std::move(items);
        payload["total_amount"] = quoteItemsTotal(state->items, salesDecimals()).toJson();
        return payload;
    };
    config.validator = [state](Json) -> QCoro::Task<std::optional<QString>> {
        return orderVerdict(_validateLines(state->items, ot::missingProduct, state->editor.data()));
    };
    config.footer = [state](QWidget *parent) -> QWidget * {
        auto *editor = new QuoteLinesEditor({}, [state](QList<Json> records) { state->items = std::move(records); },
                                            salesDecimals(), parent);
        state->editor = editor;
        return editor;
    };
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_form = new ErpFormPage(std::move(config), this);
    column->addWidget(m_form);
}

// ---- order page

SalesOrderDetailPage::SalesOrderDetailPage(QString id, QWidget *parent)
    : QWidget(parent), m_id(std::move(id)), m_paid(salesDecimals()), m_outstanding(salesDecimals())
{
    setObjectName(QStringLiteral("salesOrderDetailPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_detail = new ErpDetailPage(detailConfig(), this);
    column->addWidget(m_detail);
    _loadItems();
}

ErpDetailConfig SalesOrderDetailPage::detailConfig()
{
    QPointer<SalesOrderDetailPage> self(this);
    QList<ErpField> fields = orderCustomerField();
    fields.first().required = false;
    fields.append({.key = "order_number", .label = ot::colNumber});
    fields.append({.key = "order_date", .label = ot::orderDate, .type = ErpFieldType::date});
    fields.append({.key = "status", .label = ot::status, .type = ErpFieldType::staticDropdown,
                   .options = {{ot::pending, "pending"}, {ot::confirmed, "confirmed"}, {ot::delivered, "delivered"},
                               {ot::completed, "completed"}, {ot::cancelled, "cancelled"}}});
    fields.append({.key = "total_amount", .label = ot::colTotal, .type = ErpFieldType::currency});
    fields.append({.key = "delivery_fee", .label = ot::feeField, .type = ErpFieldType::currency});
    fields.append({.key = "source", .label = ot::source});
    fields.append({.key = "notes", .label = ot::notes, .type = ErpFieldType::multiline, .maxLines = 3});
    ErpDetailConfig config{
        .module = "sales",
        .resource = "sales-orders",
        .recordId = m_id,
        .title = ot::title,
        .breadcrumbs = {ot::sales, ot::orders},
        .fields = fields,
        .recordRoute = "/sales/orders",
        .backRoute = "/sales/orders",
        .showEdit = false,
        .identityKey = QString::number(m_reloads),
    };
    config.recordTransform = [](Json record) {
        if (const Json *notes = json::find(record, "notes"); notes && notes->is_string())
            record["notes"] = _withoutUUIDs(orderText(record, "notes"));
        return record;
    };
    config.extraSections = {
        [self](QWidget *parent) -> QWidget * {
            auto *card = new QWidget(parent);
            card->setObjectName(QStringLiteral("salesOrderPayments"));
            auto *row = new QHBoxLayout(card);
            row->setContentsMargins(0, 0, 0, 0);
            auto *paidLabel = new QLabel(card);
            paidLabel->setObjectName(QStringLiteral("salesOrderPaid"));
            paidLabel->setTextFormat(Qt::PlainText);
            auto *outstandingLabel = new QLabel(card);
            outstandingLabel->setObjectName(QStringLiteral("salesOrderOutstanding"));
            outstandingLabel->setTextFormat(Qt::PlainText);
            QFont semi = outstandingLabel->font();
            semi.setWeight(QFont::DemiBold);
            outstandingLabel->setFont(semi);
            row->addWidget(paidLabel);
            row->addStretch(1);
            row->addWidget(outstandingLabel);
            card->hide();
            if (self) {
                self->m_paymentsCard = card;
                self->m_paidLabel = paidLabel;
                self->m_outstandingLabel = outstandingLabel;
                VandoTheme::follow(card, [self] {
                    if (self)
                        self->renderPayments();
                });
            }
            return card;
        },
        [self](QWidget *parent) -> QWidget * {
            auto *view = new SalesOrderItemsDetail(parent);
            if (self)
                self->m_itemsView = view;
            return view;
        },
    };
    config.extraActions = [self](QWidget *parent) -> QList<QWidget *> {
        if (!self)
            return {};
        QList<QWidget *> actions;
        const bool loaded = self->m_order.has_value();
        if (self->m_hasDelivery && self->m_deliveryId) {
            actions.append(salesHeaderButton(parent, QStringLiteral("salesOrderViewDelivery"), QStringLiteral("local_shipping"),
                                             ot::viewDelivery.text(), false, false, true, [self] {
                                                 if (!self || !self->m_deliveryId)
                                                     return;
                                                 if (AppRouter *router = AppServices::find<AppRouter>())
                                                     router->push(QStringLiteral("/logistics/customer-orders/")
                                                                  + encodePathSegment(*self->m_deliveryId));
                                             }));
        } else if (!self->m_hasDelivery) {
            actions.append(salesHeaderButton(parent, QStringLiteral("salesOrderCreateDelivery"), QStringLiteral("local_shipping"),
                                             ot::createDelivery.text(), true, false, loaded, [self] {
                                                 if (self)
                                                     self->_createDelivery();
                                             }));
        }
        if (!self->m_hasInvoice)
            actions.append(salesHeaderButton(parent, QStringLiteral("salesOrderGenerateInvoice"), QStringLiteral("receipt"),
                                             ot::generateInvoice.text(), false, self->m_invoicing, loaded, [self] {
                                                 if (self)
                                                     self->_generateInvoice();
                                             }));
        if (self->m_hasInvoice && self->m_invoiceId && !self->m_invoiceId->isEmpty() && self->m_outstanding.isPositive())
            actions.append(salesHeaderButton(parent, QStringLiteral("salesOrderRecordPayment"), QStringLiteral("payments"),
                                             ot::recordPayment.text(), true, false, true, [self] {
                                                 if (self)
                                                     self->_recordPayment();
                                             }));
        return actions;
    };
    return config;
}

void SalesOrderDetailPage::refresh()
{
    m_detail->setConfig(detailConfig());
    renderPayments();
    if (m_itemsView) {
        const Json *fee = m_order ? json::find(*m_order, "delivery_fee") : nullptr;
        m_itemsView->setContent(m_lines, fee ? *fee : Json(), m_productNames);
    }
}

void SalesOrderDetailPage::renderPayments()
{
    if (!m_paymentsCard)
        return;
    m_paymentsCard->setVisible(m_hasInvoice);
    m_paidLabel->setText(ot::paid.text() + orderAmount(m_paid));
    m_outstandingLabel->setText(ot::outstanding.text() + orderAmount(m_outstanding));
    const QColor ink = m_outstanding.isPositive() ? erptone::text() : erptone::on(QColor(0x2e, 0x7d, 0x32));
    m_outstandingLabel->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::css(ink)));
}

QCoro::Task<> SalesOrderDetailPage::_loadItems()
{
    QPointer<SalesOrderDetailPage> self(this);
    QCoro::Task<std::optional<OrderFindings>> finding = findOrder(m_id, &m_productNames, self);
    std::optional<OrderFindings> found;
    try {
        found = co_await std::move(finding);
    } catch (const ConnectionFailure &) {
        // A lost connection ends the load quietly; the page stays as it was.
    }
    if (!self || !found)
        co_return;
    applyFindings(*found);
}

QCoro::Task<std::optional<OrderFindings>> SalesOrderDetailPage::findOrder(QString id, QHash<QString, QString> *names,
                                                                          QPointer<SalesOrderDetailPage> self)
{
    const QString segment = encodePathSegment(id);
    OrderFindings found;

    QCoro::Task<std::optional<Json>> orderRequest = orderRecord(QStringLiteral("sales"), QStringLiteral("sales-orders"), id);
    std::optional<Json> order = co_await std::move(orderRequest);
    const Json *storedItems = order && order->is_object() ? json::find(*order, "items") : nullptr;
    if (!self || !storedItems || !storedItems->is_array())
        co_return std::nullopt;
    found.order = *order;
    const Json &items = json::list(found.order, "items");
    found.lines = orderObjects(items);

    QStringList productIds;
    for (const Json &line : std::as_const(found.lines)) {
        const QString pid = orderText(line, "product_id").trimmed();
        if (!pid.isEmpty() && !productIds.contains(pid))
            productIds.append(pid);
    }
    for (const QString &pid : std::as_const(productIds)) {
        QCoro::Task<std::optional<Json>> productRequest = orderRecord(QStringLiteral("scm"), QStringLiteral("products"), pid);
        std::optional<Json> product = co_await std::move(productRequest);
        if (!self)
            co_return std::nullopt;
        if (product && product->is_object()) {
            const QString name = orderText(*product, "name").trimmed();
            if (!name.isEmpty())
                names->insert(pid, name);
        }
    }

    QCoro::Task<std::optional<ApiResponse>> invoiceRequest =
        orderGet(QStringLiteral("/accounting/invoices/source/sales/") + segment, {});
    std::optional<ApiResponse> invoice = co_await std::move(invoiceRequest);
    if (invoice && invoice->isSuccess()) {
        found.invoiceFound = true;
        if (invoice->body().is_object())
            found.invoice = invoice->body();
    }

    QCoro::Task<std::optional<ApiResponse>> summaryRequest =
        orderGet(QStringLiteral("/sales/sales-orders/") + segment + QStringLiteral("/reconciliation"), {});
    std::optional<ApiResponse> reconciliation = co_await std::move(summaryRequest);
    if (reconciliation && reconciliation->isSuccess() && reconciliation->body().is_object())
        found.summary = json::object(reconciliation->body(), "summary");

    QCoro::Task<std::optional<ApiResponse>> deliveriesRequest =
        orderGet(QStringLiteral("/logistics/customer-orders"),
                 {{QStringLiteral("source_module"), QStringLiteral("sales")}, {QStringLiteral("source_id"), id}});
    std::optional<ApiResponse> deliveries = co_await std::move(deliveriesRequest);
    if (deliveries && deliveries->isSuccess())
        found.deliveries = orderObjects(deliveries->list());

    if ((found.deliveries.isEmpty() || !found.invoiceFound) && orderText(found.order, "source") == QStringLiteral("ecommerce")) {
        const ErpService checkouts(QStringLiteral("ecommerce"), QStringLiteral("checkouts"));
        QCoro::Task<QList<Json>> checkoutRequest = checkouts.list({{QStringLiteral("sales_order_id"), id}});
        const QList<Json> checkoutRows = co_await std::move(checkoutRequest);
        for (const Json &checkout : std::as_const(checkoutRows)) {
            const QString checkoutId = orderText(checkout, "id");
            if (checkoutId.isEmpty())
                continue;
            if (found.deliveries.isEmpty()) {
                QCoro::Task<std::optional<ApiResponse>> shopDeliveries =
                    orderGet(QStringLiteral("/logistics/customer-orders"),
                             {{QStringLiteral("order_source"), QStringLiteral("ecommerce")},
                              {QStringLiteral("ecommerce_checkout_id"), checkoutId}});
                std::optional<ApiResponse> answer = co_await std::move(shopDeliveries);
                if (answer && answer->isSuccess() && !orderObjects(answer->list()).isEmpty())
                    found.deliveries = orderObjects(answer->list());
            }
            if (!found.invoiceFound) {
                QCoro::Task<std::optional<ApiResponse>> shopInvoice =
                    orderGet(QStringLiteral("/accounting/invoices/source/ecommerce/") + encodePathSegment(checkoutId), {});
                std::optional<ApiResponse> answer = co_await std::move(shopInvoice);
                if (answer && answer->isSuccess() && answer->body().is_object()) {
                    found.invoice = answer->body();
                    found.invoiceFound = true;
                }
            }
            if (!found.deliveries.isEmpty() && found.invoiceFound)
                break;
        }
    }
    co_return found;
}

void SalesOrderDetailPage::applyFindings(const OrderFindings &found)
{
    const int decimals = salesDecimals();
    const Json &summary = found.summary;
    const Money orderTotal = orderMoney(found.order, "total_amount", decimals);
    const Json *invoiceTotal = json::find(found.invoice, "total_amount");
    const Money total = invoiceTotal && !invoiceTotal->is_null() ? orderMoney(found.invoice, "total_amount", decimals) : orderTotal;
    Money outstanding = orderTotal;
    const Json *due = json::find(found.invoice, "amount_due");
    const Json *balance = summary.is_object() ? json::find(summary, "outstanding_balance") : nullptr;
    if (due && !due->is_null())
        outstanding = orderMoney(found.invoice, "amount_due", decimals);
    else if (balance && !balance->is_null())
        outstanding = orderMoney(summary, "outstanding_balance", decimals);
    Money paid = total - outstanding;
    if (paid > total)
        paid = total;
    if (paid.isNegative())
        paid = Money(decimals);

    m_order = found.order;
    m_hasInvoice = found.invoiceFound;
    m_invoiceId = orderOptText(found.invoice, "id");
    m_hasDelivery = !found.deliveries.isEmpty();
    m_deliveryId = m_hasDelivery ? orderOptText(found.deliveries.first(), "id") : std::nullopt;
    m_outstanding = outstanding;
    m_paid = paid;
    m_lines = found.lines;
    refresh();
}

void SalesOrderDetailPage::_generateInvoice()
{
    if (!m_order || m_invoicing)
        return;
    m_invoicing = true;
    refresh();
    runInvoice();
}

QCoro::Task<> SalesOrderDetailPage::runInvoice()
{
    QPointer<SalesOrderDetailPage> self(this);
    const Json order = *m_order;
    const int decimals = salesDecimals();
    Json lines = Json::array();
    const Json &items = json::list(order, "items");
    for (const Json &line : items)
        if (line.is_object())
            lines.push_back(orderInvoiceLine(line, decimals));
    const Money fee = orderMoney(order, "delivery_fee", decimals);
    if (fee.isPositive())
        lines.push_back(Json{{"description", "Delivery fee"}, {"quantity", 1}, {"unit_price", fee.toJson()}});
    Json body = Json::object();
    body["source_module"] = "sales";
    const auto copied = [&order](const char *key, Json fallback) {
        const Json *value = json::find(order, key);
        return value ? *value : fallback;
    };
    body["source_id"] = copied("id", Json(m_id));
    body["order_number"] = copied("order_number", Json());
    body["customer_id"] = copied("customer_id", Json());
    body["total_amount"] = orderMoney(order, "total_amount", decimals).toJson();
    body["notes"] = QString(QStringLiteral("Generated from Sales Order ") + orderText(order, "order_number"));
    body["lines"] = std::move(lines);

    std::optional<ApiResponse> answered;
    try {
        QCoro::Task<ApiResponse> request = ApiClient::instance().post(QStringLiteral("/accounting/invoices/from-order"), std::move(body));
        answered = co_await std::move(request);
    } catch (const ConnectionFailure &) {
    }
    if (!self)
        co_return;
    m_invoicing = false;
    if (!answered) {
        refresh();
        VandoSnack::show(this, SnackTone::error, ConnectionFailure::sentence());
        co_return;
    }
    if (!answered->isSuccess()) {
        refresh();
        VandoSnack::show(this, SnackTone::error, answered->message());
        co_return;
    }
    m_hasInvoice = true;
    if (answered->body().is_object())
        m_invoiceId = orderOptText(answered->body(), "id");
    refresh();
    VandoSnack::show(this, SnackTone::success, ot::invoiceDone.text());
}

void SalesOrderDetailPage::_recordPayment()
{
    if (!m_invoiceId || m_invoiceId->isEmpty())
        return;
    runPayment();
}

QCoro::Task<bool> SalesOrderDetailPage::openThenReload(QString location, QVariant extra)
{
    QPointer<SalesOrderDetailPage> self(this);
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        co_return false;
    QCoro::Task<QVariant> pushed = router->push(location, extra);
    const QVariant answer = co_await std::move(pushed);
    if (!self || !answer.toBool())
        co_return false;
    QCoro::Task<> reload = _loadItems();
    co_await std::move(reload);
    if (!self)
        co_return false;
    ++m_reloads;
    refresh();
    co_return true;
}

QCoro::Task<> SalesOrderDetailPage::runPayment()
{
    QString location = QStringLiteral("/accounting/payments/add?invoice_id=")
        + QString::fromLatin1(QUrl::toPercentEncoding(*m_invoiceId));
    QCoro::Task<bool> opened = openThenReload(std::move(location), QVariant());
    co_await std::move(opened);
}

void SalesOrderDetailPage::_createDelivery()
{
    if (!m_order)
        return;
    runDelivery();
}

QCoro::Task<> SalesOrderDetailPage::runDelivery()
{
    if (!m_order)
        co_return;
    const QVariantMap order = QJsonDocument::fromJson(json::dump(*m_order)).object().toVariantMap();
    QString location = QStringLiteral("/sales/orders/") + encodePathSegment(m_id) + QStringLiteral("/delivery");
    QCoro::Task<bool> opened = openThenReload(std::move(location), order);
    const bool reloaded = co_await std::move(opened);
    if (reloaded)
        VandoSnack::show(this, SnackTone::info, ot::deliveryDone.text());
}

void SalesOrderDetailPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        QTimer::singleShot(0, this, [self = QPointer<SalesOrderDetailPage>(this)] {
            if (self)
                self->refresh();
        });
}

// ---- registration

void registerQuoteAndOrderPages(PageRegistry &registry)
{
    const auto add = [&registry](const char *page, PageFactory factory) {
        registry.add(QStringLiteral("sales/") + QLatin1String(page), std::move(factory));
    };
    add("QuotesListPage", [](const PageArgs &, QWidget *parent) -> QWidget * { return new QuotesListPage(parent); });
    add("QuoteAddPage", [](const PageArgs &, QWidget *parent) -> QWidget * { return new QuoteFormPage(std::nullopt, parent); });
    add("QuoteEditPage", [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new QuoteFormPage(args.textOr(QStringLiteral("id")), parent);
    });
    add("QuoteDetailPage", [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new QuoteDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
    add("SalesOrdersListPage", [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new SalesOrdersListPage(args.flag(QStringLiteral("cancelledOnly")), parent);
    });
    add("SalesOrderAddPage", [](const PageArgs &, QWidget *parent) -> QWidget * { return new SalesOrderAddPage(parent); });
    add("SalesOrderDetailPage", [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new SalesOrderDetailPage(args.textOr(QStringLiteral("id")), parent);
    });
}

} // namespace vando::sales
