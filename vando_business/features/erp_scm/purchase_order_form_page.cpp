#include "vando_business/features/erp_scm/purchase_order_form_page.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_scm/scm_numbers.h"
#include "vando_business/features/erp_scm/scm_pickers.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QCoro/QCoroSignal>

#include <cmath>

namespace vando::scm {

namespace po_text {
const Tr3 createTitle{"Create Purchase Order", "Créer un bon de commande", "Unda Agizo la Ununuzi"};
const Tr3 editTitle{"Edit Purchase Order", "Modifier le bon de commande", "Hariri Agizo la Ununuzi"};
const Tr3 orders{"Purchase Orders", "Commandes d'Achat", "Maagizo ya Ununuzi"};
const Tr3 add{"Add", "Ajouter", "Ongeza"};
const Tr3 edit{"Edit", "Modifier", "Hariri"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 save{"Save", "Enregistrer", "Hifadhi"};
const Tr3 details{"Purchase Order Details", "Détails du bon de commande", "Maelezo ya Agizo la Ununuzi"};
const Tr3 number{"PO #", "N° BC", "PO #"};
const Tr3 numberHint{"Auto-generated if left blank", "Auto-généré si vide", "Imetengenezwa kiotomatiki ikiachwa wazi"};
const Tr3 supplier{"Supplier *", "Fournisseur *", "Muuzaji *"};
const Tr3 status{"Status", "Statut", "Hali"};
const Tr3 orderDate{"Order Date *", "Date de commande *", "Tarehe ya Agizo *"};
const Tr3 delivery{"Expected Delivery", "Livraison Prévue", "Utoaji Unaotarajiwa"};
const Tr3 freightCost{"Freight Cost", "Coût de fret", "Gharama ya Usafirishaji"};
const Tr3 dutyCost{"Duty Cost", "Coût de douane", "Gharama ya Ushuru"};
const Tr3 otherCharges{"Other Charges", "Autres frais", "Ada Nyingine"};
const Tr3 lineItems{"Line Items", "Articles de ligne", "Vipengele vya Mstari"};
const Tr3 addItem{"Add Item", "Ajouter un article", "Ongeza Kipengele"};
const Tr3 noItems{"No items yet. Click \"Add Item\" to add products.",
                  "Aucun article pour le moment. Cliquez sur « Ajouter un article » pour ajouter des produits.",
                  "Bado hakuna vipengee. Bofya \"Add Item\" kuongeza bidhaa."};
const Tr3 qty{"Qty *", "Qté *", "Kiasi *"};
const Tr3 unitPrice{"Unit Price", "Prix Unitaire", "Bei ya Kitengo"};
const Tr3 lineTotal{"Line Total", "Total Ligne", "Jumla ya Mstari"};
const Tr3 remove{"Remove", "Supprimer", "Ondoa"};
const Tr3 subtotal{"Items subtotal", "Sous-total des articles", "Jumla ndogo ya bidhaa"};
const Tr3 freight{"Freight", "Fret", "Usafirishaji"};
const Tr3 duty{"Duty", "Droits de douane", "Ushuru"};
const Tr3 other{"Other charges", "Autres frais", "Gharama nyingine"};
const Tr3 grand{"Grand total", "Total général", "Jumla Kuu"};
const Tr3 serverNote{"Server recomputes total_amount from items on save.",
                     "Le serveur recalcule total_amount à partir des articles à l'enregistrement.",
                     "Seva hukokotoa upya total_amount kutoka kwa vipengee wakati wa kuhifadhi."};
const Tr3 required{"Required", "Requis", "Inahitajika"};
const Tr3 invalid{"Invalid", "Invalide", "Batili"};
const Tr3 pickSupplier{"Please pick a supplier.", "Veuillez choisir un fournisseur.", "Tafadhali chagua msambazaji."};
const Tr3 oneLine{"Add at least one line item.", "Ajoutez au moins une ligne.", "Ongeza angalau kipengee kimoja."};
const Tr3 needsProduct{"Every item needs a product.", "Chaque article doit avoir un produit.", "Kila kipengee kinahitaji bidhaa."};
const Tr3 positive{"Every item needs a positive qty and non-negative price.",
                   "Chaque article doit avoir une quantité positive et un prix non négatif.",
                   "Kila kipengee kinahitaji kiasi chanya na bei isiyo hasi."};
const Tr3 created{"Purchase order created.", "Bon de commande créé.", "Agizo la ununuzi limeundwa."};
const Tr3 updated{"Purchase order updated.", "Bon de commande mis à jour.", "Agizo la ununuzi limesasishwa."};
const Tr3 receive{"Receive goods", "Réceptionner les marchandises", "Pokea bidhaa"};
const Tr3 cancelOrder{"Cancel purchase order", "Annuler la commande d'achat", "Ghairi agizo la ununuzi"};
const Tr3 received{"Goods received into stock.", "Marchandises réceptionnées en stock.", "Bidhaa zimepokelewa ghalani."};
const Tr3 cancelled{"Purchase order cancelled.", "Commande d'achat annulée.", "Agizo la ununuzi limeghairiwa."};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
const Tr3 notFound{"Purchase order not found.", "Bon de commande introuvable.", "Agizo la ununuzi halikupatikana."};
} // namespace po_text

namespace pot = po_text;

namespace {

const QString kPoBase = QStringLiteral("/scm/purchase-orders");

struct PoStatus {
    const char *value;
    Tr3 label;
};

const PoStatus kPoStatuses[] = {
    {"draft", {"Draft", "Brouillon", "Rasimu"}},
    {"pending", {"Pending", "En attente", "Inasubiri"}},
    {"sent", {"Sent", "Envoyé", "Imetumwa"}},
    {"confirmed", {"Confirmed", "Confirmé", "Imethibitishwa"}},
    {"shipped", {"Shipped", "Expédié", "Imesafirishwa"}},
    {"partial", {"Partial", "Partiel", "Sehemu"}},
    {"received", {"Received", "Reçu", "Imepokelewa"}},
    {"cancelled", {"Cancelled", "Annulé", "Imeghairiwa"}},
    {"rejected", {"Rejected", "Rejeté", "Imekataliwa"}},
};

QString poText(const Json &record, const char *key)
{
    const Json *value = json::find(record, key);
    if (!value || value->is_null())
        return {};
    return json::textForm(*value).value_or(QString());
}

// The shortest text that reads back as the same double, always with a decimal part.
QString poDoubleText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// An empty charge is no charge; anything else must read as a number.
std::optional<double> poCharge(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0.0;
    return readGroupedAmount(text);
}

std::optional<qint64> poCents(std::optional<double> value)
{
    if (!value || !std::isfinite(*value * 100))
        return std::nullopt;
    return std::llround(*value * 100);
}

// Amounts go out at the currency's two decimals, as they are summed.
double poRounded(double value)
{
    return std::round(value * 100) / 100;
}

QString poMoneyText(std::optional<qint64> cents)
{
    return cents ? NumberFormatHelper::money(double(*cents) / 100) : pot::invalid.text();
}

QString poDateOnly(const Json &record, const char *key)
{
    const QString text = poText(record, key);
    return text.size() >= 10 ? text.left(10) : QString();
}

QDate poDate(const QString &text)
{
    return text.size() >= 10 ? QDate::fromString(text.left(10), Qt::ISODate) : QDate();
}

void poSnack(QWidget *view, const QString &message, SnackTone tone = SnackTone::info)
{
    VandoSnackHost *host = VandoSnackHost::appHost();
    if (!host)
        host = VandoSnackHost::of(view);
    if (host)
        host->showBar({.tone = tone, .message = message});
}

void poGo(const QString &location)
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        router->go(location);
}

QCoro::Task<std::optional<ApiResponse>> poMaybeGet(std::optional<QString> path, QueryParams query)
{
    if (!path)
        co_return std::nullopt;
    QCoro::Task<ApiResponse> request = ApiClient::instance().get(*path, std::move(query));
    ApiResponse answer = co_await std::move(request);
    co_return answer;
}

QList<Json> poObjects(const ApiResponse &answer)
{
    QList<Json> out;
    if (!answer.isSuccess() || !answer.list().is_array())
        return out;
    for (const Json &row : answer.list())
        if (row.is_object())
            out.append(row);
    return out;
}

QPushButton *poButton(QWidget *parent, const QString &name, bool filled, const QString &icon = {})
{
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setCursor(Qt::PointingHandCursor);
    VandoTheme::follow(button, [button, filled, icon] {
        const VandoPalette &palette = VandoTheme::current().palette;
        const QColor ink = filled ? erptone::onFilled() : erptone::on(palette.primary);
        if (filled)
            button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 6px; padding: 7px 14px; }"
                                                 "QPushButton:disabled { background: %3; color: %4; }")
                                      .arg(palette.primary.name(), ink.name(), erptone::border().name(), erptone::hint().name()));
        else
            button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; border-radius: 6px; padding: 6px 13px; }"
                                                 "QPushButton:disabled { color: %2; border-color: %3; }")
                                      .arg(ink.name(), erptone::hint().name(), erptone::border().name()));
        if (!icon.isEmpty())
            button->setIcon(VandoIcons::icon(icon, ink, 18));
    });
    return button;
}

QFrame *poCard(QWidget *parent, const QString &name, QVBoxLayout **layout)
{
    auto *card = new QFrame(parent);
    card->setObjectName(name);
    VandoTheme::follow(card, [card, name] {
        const VandoPalette &palette = VandoTheme::current().palette;
        card->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid %2; border-radius: 10px; background: %3; }")
                                .arg(name, palette.border.name(), palette.card.name()));
    });
    *layout = new QVBoxLayout(card);
    (*layout)->setContentsMargins(16, 14, 16, 14);
    (*layout)->setSpacing(10);
    return card;
}

QLabel *poCaption(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    return label;
}

QLabel *poErrorLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    VandoTheme::follow(label, [label] { label->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::error().name())); });
    label->hide();
    return label;
}

} // namespace

// ---------------------------------------------------------------------------------------------

std::optional<double> POItem::qty() const
{
    return readGroupedAmount(quantity);
}

std::optional<double> POItem::price() const
{
    return readGroupedAmount(unitPrice);
}

std::optional<qint64> POItem::totalCents() const
{
    const auto q = qty();
    const auto p = price();
    if (!q || !p)
        return std::nullopt;
    return poCents(*q * *p);
}

bool PurchaseOrderRules::isLocked(bool editing, const QString &status)
{
    const QString s = status.toLower();
    return editing && s != QLatin1String("draft") && s != QLatin1String("pending");
}

bool PurchaseOrderRules::offersActions(bool editing, const QString &status)
{
    static const QStringList open{QStringLiteral("pending"), QStringLiteral("sent"), QStringLiteral("confirmed"),
                                  QStringLiteral("shipped")};
    return editing && open.contains(status.toLower());
}

PurchaseOrderFormPage::PurchaseOrderFormPage(std::optional<QString> id, QWidget *parent)
    : QWidget(parent), m_id(std::move(id)), m_orderDate(QDate::currentDate().toString(Qt::ISODate))
{
    setObjectName(QStringLiteral("purchaseOrderFormPage"));
    buildUi();
    render();
    load();
}

PurchaseOrderFormPage::~PurchaseOrderFormPage() = default;

bool PurchaseOrderFormPage::isLocked() const
{
    return PurchaseOrderRules::isLocked(isEdit(), m_status);
}

std::optional<qint64> PurchaseOrderFormPage::itemsSubtotalCents() const
{
    qint64 sum = 0;
    for (const POItem &item : m_items) {
        const auto cents = item.totalCents();
        if (!cents)
            return std::nullopt;
        sum += *cents;
    }
    return sum;
}

std::optional<qint64> PurchaseOrderFormPage::grandTotalCents() const
{
    auto sum = itemsSubtotalCents();
    for (QLineEdit *charge : {m_freight, m_duty, m_other}) {
        const auto cents = poCents(poCharge(charge->text()));
        if (!sum || !cents)
            return std::nullopt;
        *sum += *cents;
    }
    return sum;
}

Json PurchaseOrderFormPage::buildSaveBody() const
{
    Json body = Json::object();
    body["po_number"] = m_number->text().trimmed();
    body["supplier_id"] = m_supplierId.value_or(QString());
    body["status"] = m_status;
    body["order_date"] = m_orderDate;
    body["delivery_date"] = m_deliveryDate ? Json(*m_deliveryDate) : Json();
    body["freight_cost"] = poRounded(poCharge(m_freight->text()).value_or(0));
    body["duty_cost"] = poRounded(poCharge(m_duty->text()).value_or(0));
    body["other_charges"] = poRounded(poCharge(m_other->text()).value_or(0));
    Json items = Json::array();
    for (const POItem &item : m_items) {
        Json line = Json::object();
        if (item.id && !item.id->isEmpty())
            line["id"] = *item.id;
        line["product_id"] = item.productId.value_or(QString());
        line["quantity"] = item.qty().value_or(0);
        line["unit_price"] = poRounded(item.price().value_or(0));
        items.push_back(std::move(line));
    }
    body["items"] = std::move(items);
    return body;
}

// ---- loading

QCoro::Task<> PurchaseOrderFormPage::load()
{
    QPointer<PurchaseOrderFormPage> self(this);
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    setError(std::nullopt);
    render();
    std::optional<ApiResponse> suppliers, products, order, lines;
    std::optional<QString> failure;
    const std::optional<QString> id = m_id;
    try {
        if (id && !isAddressableSegment(*id)) {
            failure = pot::notFound.text();
        } else {
            const std::optional<QString> orderPath = id ? std::optional(pathWithId(kPoBase, *id)) : std::nullopt;
            const std::optional<QString> linesPath = id ? std::optional(QStringLiteral("/scm/purchase-order-items")) : std::nullopt;
            // All four are under way before the first answer is awaited.
            QCoro::Task<ApiResponse> suppliersTask =
                ApiClient::instance().get(QStringLiteral("/scm/suppliers"), {{QStringLiteral("limit"), QStringLiteral("1000")}});
            QCoro::Task<ApiResponse> productsTask = ApiClient::instance().get(
                QStringLiteral("/scm/products"),
                {{QStringLiteral("limit"), QStringLiteral("1000")}, {QStringLiteral("can_be_purchased"), QStringLiteral("true")}});
            QCoro::Task<std::optional<ApiResponse>> orderTask = poMaybeGet(orderPath, {});
            QCoro::Task<std::optional<ApiResponse>> linesTask = poMaybeGet(
                linesPath, {{QStringLiteral("purchase_order_id"), id.value_or(QString())}, {QStringLiteral("limit"), QStringLiteral("1000")}});
            suppliers = co_await std::move(suppliersTask);
            products = co_await std::move(productsTask);
            order = co_await std::move(orderTask);
            lines = co_await std::move(linesTask);
        }
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (!self || generation != m_loadGeneration)
        co_return;

    if (suppliers) {
        QList<Json> unique;
        QStringList seen;
        for (Json row : poObjects(*suppliers)) {
            const QString sid = poText(row, "id").trimmed();
            if (sid.isEmpty() || seen.contains(sid))
                continue;
            seen.append(sid);
            row["id"] = sid;
            unique.append(std::move(row));
        }
        m_suppliers = std::move(unique);
    }
    if (products)
        m_products = poObjects(*products);
    if (isEdit() && !failure) {
        if (order && order->isSuccess() && order->body().is_object()) {
            applyOrder(order->body());
        } else {
            failure = order && !order->isSuccess() && !order->message().isEmpty() ? order->message() : pot::notFound.text();
        }
    }
    if (lines && lines->isSuccess() && !failure) {
        m_items.clear();
        for (const Json &row : poObjects(*lines)) {
            POItem item;
            if (const QString lid = poText(row, "id"); !lid.isEmpty())
                item.id = lid;
            if (const QString pid = poText(row, "product_id"); !pid.isEmpty())
                item.productId = pid;
            const Json *q = json::find(row, "quantity");
            const Json *p = json::find(row, "unit_price");
            const bool qReads = q && (q->is_number() || (q->is_string() && readGroupedAmount(q->get<QString>())));
            const bool pReads = p && (p->is_number() || (p->is_string() && readGroupedAmount(p->get<QString>())));
            item.quantity = poDoubleText(qReads ? toDouble(*q) : 1.0);
            item.unitPrice = poDoubleText(pReads ? toDouble(*p) : 0.0);
            m_items.append(item);
        }
    }
    // An order that did not load must not be saved over: Save waits for a load that succeeds.
    m_loadFailed = failure.has_value();
    m_loading = false;
    setError(failure);
    renderChoices();
    renderLines();
    // The custom fields go read-only with a locked order.
    if (m_customFields.widget && isLocked()) {
        QWidget *old = m_customFields.widget;
        auto *layout = qobject_cast<QVBoxLayout *>(old->parentWidget()->layout());
        m_customFields = ErpFormSections::customFieldsFactory()(
            {.module = QStringLiteral("scm"), .resource = QStringLiteral("purchase-orders"), .recordId = m_id, .readOnly = true},
            old->parentWidget());
        if (layout && m_customFields.widget)
            layout->replaceWidget(old, m_customFields.widget);
        old->deleteLater();
    }
    render();
    Q_EMIT loadFinished();
}

void PurchaseOrderFormPage::applyOrder(const Json &record)
{
    m_number->setText(poText(record, "po_number"));
    const QString sid = poText(record, "supplier_id").trimmed();
    m_supplierId = sid.isEmpty() ? std::nullopt : std::optional(sid);
    if (m_supplierId) {
        bool known = false;
        for (const Json &s : std::as_const(m_suppliers))
            known = known || poText(s, "id") == sid;
        if (!known) {
            QString name = poText(record, "supplier_name").trimmed();
            if (name.isEmpty())
                name = QStringLiteral("Unavailable supplier (") + sid + QStringLiteral(")");
            m_suppliers.prepend(Json{{"id", sid}, {"display_name", name}});
        }
    }
    const QString status = poText(record, "status");
    m_status = status.isEmpty() ? QStringLiteral("draft") : status;
    if (const QString d = poDateOnly(record, "order_date"); !d.isEmpty())
        m_orderDate = d;
    if (const QString d = poDateOnly(record, "delivery_date"); !d.isEmpty())
        m_deliveryDate = d;
    m_freight->setText(poDoubleText(toDouble(json::find(record, "freight_cost") ? record["freight_cost"] : Json())));
    m_duty->setText(poDoubleText(toDouble(json::find(record, "duty_cost") ? record["duty_cost"] : Json())));
    m_other->setText(poDoubleText(toDouble(json::find(record, "other_charges") ? record["other_charges"] : Json())));
}

// ---- what the controls do

void PurchaseOrderFormPage::chooseSupplier(std::optional<QString> id)
{
    m_supplierId = std::move(id);
    render();
}

void PurchaseOrderFormPage::chooseStatus(const QString &status)
{
    m_status = status;
    render();
}

void PurchaseOrderFormPage::pickOrderDate(const QString &date)
{
    m_orderDate = date;
    // Compared as texts: both are "YYYY-MM-DD".
    if (m_deliveryDate && *m_deliveryDate < m_orderDate)
        m_deliveryDate = m_orderDate;
    render();
}

void PurchaseOrderFormPage::pickDeliveryDate(const QString &date)
{
    m_deliveryDate = date;
    render();
}

void PurchaseOrderFormPage::addItem()
{
    m_items.append(POItem{});
    renderLines();
    render();
}

void PurchaseOrderFormPage::removeItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_items.removeAt(index);
    renderLines();
    render();
}

void PurchaseOrderFormPage::pickProduct(int index, std::optional<QString> productId)
{
    if (index < 0 || index >= m_items.size())
        return;
    POItem &item = m_items[index];
    item.productId = productId;
    if (productId && item.price() == 0.0) {
        for (const Json &product : std::as_const(m_products)) {
            if (poText(product, "id") != *productId)
                continue;
            const double buy = toDouble(json::find(product, "buy_price") ? product["buy_price"] : Json());
            if (buy > 0) {
                item.unitPrice = poDoubleText(buy);
                if (index < m_linePrices.size())
                    m_linePrices[index]->setText(item.unitPrice);
            }
            break;
        }
    }
    if (index < m_pickers.size())
        m_pickers[index]->setSelectedId(productId);
    render();
}

bool PurchaseOrderFormPage::validateFields()
{
    m_fieldChecks = true;
    bool ok = true;
    for (ProductPickerField *picker : std::as_const(m_pickers))
        ok = picker->validate() == std::nullopt && ok;
    render();
    for (const QString &key : m_fieldErrors.keys())
        ok = !fieldCheck(key) && ok;
    return ok;
}

QCoro::Task<> PurchaseOrderFormPage::save()
{
    // Until the order has loaded there is nothing right to save over it.
    if (m_saving || m_loading || m_loadFailed || isLocked())
        co_return;
    QPointer<PurchaseOrderFormPage> self(this);
    if (!validateFields()) {
        Q_EMIT saveFinished();
        co_return;
    }
    std::optional<QString> refusal;
    if (!m_supplierId || m_supplierId->isEmpty())
        refusal = pot::pickSupplier.text();
    else if (m_items.isEmpty())
        refusal = pot::oneLine.text();
    else {
        for (const POItem &item : std::as_const(m_items))
            if (!refusal && (!item.productId || item.productId->isEmpty()))
                refusal = pot::needsProduct.text();
        for (const POItem &item : std::as_const(m_items))
            if (!refusal && (item.qty().value_or(0) <= 0 || item.price().value_or(0) < 0))
                refusal = pot::positive.text();
    }
    if (refusal) {
        setError(refusal);
        render();
        Q_EMIT saveFinished();
        co_return;
    }
    m_saving = true;
    setError(std::nullopt);
    render();
    const bool editing = isEdit();
    const std::optional<QString> id = m_id;
    Json body = buildSaveBody();
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        const QString path = editing ? pathWithId(kPoBase, *id) : kPoBase;
        QCoro::Task<ApiResponse> request =
            editing ? ApiClient::instance().put(path, std::move(body)) : ApiClient::instance().post(path, std::move(body));
        answer = co_await std::move(request);
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (!self)
        co_return;
    if (failure || !answer->isSuccess()) {
        // A refused save keeps everything typed.
        m_saving = false;
        setError(failure ? *failure : answer->message());
        render();
        Q_EMIT saveFinished();
        co_return;
    }
    if (answer->statusCode() == 202) {
        QString approvalId;
        if (answer->data().is_object())
            approvalId = json::text(answer->data(), "approval_id");
        showErpPendingApproval(this, approvalId);
        if (m_customFields.saveFor)
            m_customFields.saveFor(id, answer->body(), true);
        m_saving = false;
        Q_EMIT saveFinished();
        poGo(kPoBase);
        co_return;
    }
    if (m_customFields.saveFor) {
        try {
            QCoro::Task<> saving = m_customFields.saveFor(id, answer->body(), false);
            co_await std::move(saving);
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    m_saving = false;
    poSnack(this, (editing ? pot::updated : pot::created).text(), SnackTone::success);
    Q_EMIT saveFinished();
    poGo(kPoBase);
}

QCoro::Task<bool> PurchaseOrderFormPage::confirmCancel()
{
    if (m_confirm)
        co_return m_confirm();
    QPointer<PurchaseOrderFormPage> self(this);
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("poCancelDialog"));
    dialog->setWindowTitle(pot::cancelOrder.text());
    auto *column = new QVBoxLayout(dialog);
    auto *title = new QLabel(pot::cancelOrder.text(), dialog);
    title->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 16px;"));
    column->addWidget(title);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *no = buttons->addButton(pot::cancel.text(), QDialogButtonBox::RejectRole);
    no->setObjectName(QStringLiteral("poCancelDialogNo"));
    QPushButton *yes = buttons->addButton(pot::cancelOrder.text(), QDialogButtonBox::AcceptRole);
    yes->setObjectName(QStringLiteral("poCancelDialogYes"));
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    dialog->deleteLater();
    co_return self && result == QDialog::Accepted;
}

QCoro::Task<> PurchaseOrderFormPage::transition(QString action)
{
    if (!m_id || m_acting || !isAddressableSegment(*m_id))
        co_return;
    QPointer<PurchaseOrderFormPage> self(this);
    const bool cancelling = action == QLatin1String("cancel");
    if (cancelling) {
        const bool confirmed = co_await confirmCancel();
        if (!confirmed || !self)
            co_return;
    }
    m_acting = true;
    render();
    const QString path = pathWithId(kPoBase, *m_id) + QLatin1Char('/') + action;
    std::optional<ApiResponse> answer;
    std::optional<QString> failure;
    try {
        QCoro::Task<ApiResponse> request = ApiClient::instance().post(path, Json::object());
        answer = co_await std::move(request);
    } catch (const std::exception &error) {
        failure = userFacingConnectionError(error);
    } catch (...) {
        failure = ConnectionFailure::sentence();
    }
    if (!self)
        co_return;
    m_acting = false;
    render();
    if (failure) {
        poSnack(this, *failure, SnackTone::error);
        Q_EMIT actionFinished();
        co_return;
    }
    const int code = answer->statusCode();
    const bool done = answer->isSuccess() && code != 202;
    poSnack(this, done ? (cancelling ? pot::cancelled : pot::received).text() : answer->message());
    if (answer->isSuccess()) {
        QCoro::Task<> reloading = load();
        co_await std::move(reloading);
    }
    if (self)
        Q_EMIT actionFinished();
}

QCoro::Task<> PurchaseOrderFormPage::pickDate(bool order)
{
    QPointer<PurchaseOrderFormPage> self(this);
    const QDate first = !order && poDate(m_orderDate).isValid() ? poDate(m_orderDate) : QDate(2000, 1, 1);
    const QDate last = order ? QDate::currentDate() : QDate(2100, 1, 1);
    QDate start = poDate(order ? m_orderDate : m_deliveryDate.value_or(QString()));
    if (!start.isValid())
        start = QDate::currentDate();
    start = std::clamp(start, first, std::max(first, last));
    auto *dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("poDatePicker"));
    auto *column = new QVBoxLayout(dialog);
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("poCalendar"));
    calendar->setMinimumDate(first);
    calendar->setMaximumDate(std::max(first, last));
    calendar->setSelectedDate(start);
    column->addWidget(calendar);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    dialog->open();
    const int result = co_await qCoro(dialog, &QDialog::finished);
    const QString picked = calendar->selectedDate().toString(Qt::ISODate);
    dialog->deleteLater();
    if (!self || result != QDialog::Accepted)
        co_return;
    if (order)
        pickOrderDate(picked);
    else
        pickDeliveryDate(picked);
}

// ---- views

void PurchaseOrderFormPage::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("poForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(14);
    const auto tr = [this](std::function<void()> apply) {
        apply();
        m_texts.append(std::move(apply));
    };
    const bool editing = isEdit();

    // 1. Header: the status actions, Cancel, Save.
    m_receive = poButton(form, QStringLiteral("poReceive"), true, QStringLiteral("inventory_2"));
    tr([this] { m_receive->setText(pot::receive.text()); });
    connect(m_receive, &QPushButton::clicked, this, [this] { transition(QStringLiteral("receive")); });
    m_cancelOrder = poButton(form, QStringLiteral("poCancelOrder"), false);
    tr([this] { m_cancelOrder->setText(pot::cancelOrder.text()); });
    connect(m_cancelOrder, &QPushButton::clicked, this, [this] { transition(QStringLiteral("cancel")); });
    m_cancel = poButton(form, QStringLiteral("poCancel"), false);
    tr([this] { m_cancel->setText(pot::cancel.text()); });
    connect(m_cancel, &QPushButton::clicked, this, [] { poGo(kPoBase); });
    m_save = poButton(form, QStringLiteral("poSave"), true, QStringLiteral("save"));
    tr([this] { m_save->setText(pot::save.text()); });
    m_saveSpinner = new VandoSpinner(16, 2, m_save);
    m_saveSpinner->setColor(Qt::white);
    m_saveSpinner->move(10, 8);
    m_saveSpinner->hide();
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    m_header = buildPageHeader(QString(), {.actions = {m_receive, m_cancelOrder, m_cancel, m_save}}, form);
    tr([this, editing] {
        m_header->setTitle((editing ? pot::editTitle : pot::createTitle).text());
        m_header->setBreadcrumbs(QStringList{QStringLiteral("SCM"), pot::orders.text(), (editing ? pot::edit : pot::add).text()});
    });
    column->addWidget(m_header);

    // 2. Locked notice, the same text in every language.
    m_lockNotice = new QFrame(form);
    m_lockNotice->setObjectName(QStringLiteral("poLockNotice"));
    auto *lockRow = new QHBoxLayout(m_lockNotice);
    lockRow->setContentsMargins(12, 10, 12, 10);
    auto *lockIcon = new QLabel(m_lockNotice);
    lockRow->addWidget(lockIcon, 0, Qt::AlignTop);
    m_lockText = new QLabel(m_lockNotice);
    m_lockText->setObjectName(QStringLiteral("poLockText"));
    m_lockText->setTextFormat(Qt::PlainText);
    m_lockText->setWordWrap(true);
    lockRow->addWidget(m_lockText, 1);
    VandoTheme::follow(m_lockNotice, [this, lockIcon] {
        const QColor orange(0xEF, 0x6C, 0x00);
        const QColor ink = erptone::on(orange);
        m_lockNotice->setStyleSheet(QStringLiteral("QFrame#poLockNotice { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                        .arg(erptone::tintOnCard(orange, 30).name(), orange.name()));
        m_lockText->setStyleSheet(QStringLiteral("color: %1;").arg(ink.name()));
        lockIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("lock"), 18, ink));
    });
    column->addWidget(m_lockNotice);

    // 3. Error box, with Retry after a failed load.
    m_errorBox = new QFrame(form);
    m_errorBox->setObjectName(QStringLiteral("poErrorBox"));
    auto *errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(12, 10, 12, 10);
    m_errorLabel = new QLabel(m_errorBox);
    m_errorLabel->setObjectName(QStringLiteral("poError"));
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    errorRow->addWidget(m_errorLabel, 1);
    m_retry = poButton(m_errorBox, QStringLiteral("poRetry"), false, QStringLiteral("refresh"));
    tr([this] { m_retry->setText(pot::retry.text()); });
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (!m_loading)
            load();
    });
    errorRow->addWidget(m_retry, 0, Qt::AlignTop);
    VandoTheme::follow(m_errorBox, [this] {
        const QColor red = erptone::error();
        m_errorBox->setStyleSheet(QStringLiteral("QFrame#poErrorBox { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                      .arg(erptone::tintOnCard(red, 30).name(), red.name()));
        m_errorLabel->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::on(red).name()));
    });
    column->addWidget(m_errorBox);

    // 4. Loading ring.
    m_loadingRing = new VandoSpinner(28, 3, form);
    m_loadingRing->setObjectName(QStringLiteral("poLoading"));
    column->addWidget(m_loadingRing, 0, Qt::AlignHCenter);

    m_body = new QWidget(form);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(14);
    column->addWidget(m_body);

    // 5. Details card.
    QVBoxLayout *detailsLayout = nullptr;
    QFrame *details = poCard(m_body, QStringLiteral("poDetailsCard"), &detailsLayout);
    auto *detailsTitle = poCaption(details);
    detailsTitle->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    tr([detailsTitle] { detailsTitle->setText(pot::details.text()); });
    detailsLayout->addWidget(detailsTitle);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);
    detailsLayout->addLayout(grid);
    const auto fieldAt = [&](int row, int col, const Tr3 &label, QWidget *input, const QString &errorKey) {
        auto *caption = poCaption(details);
        tr([caption, label] { caption->setText(label.text()); });
        auto *cell = new QWidget(details);
        auto *v = new QVBoxLayout(cell);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        v->addWidget(caption);
        v->addWidget(input);
        if (!errorKey.isEmpty()) {
            QLabel *error = poErrorLabel(cell, QStringLiteral("poFieldError_") + errorKey);
            m_fieldErrors.insert(errorKey, error);
            v->addWidget(error);
        }
        v->addStretch(1);
        m_detailCells.append({cell, QPoint(col, row)});
    };
    m_number = new QLineEdit(details);
    m_number->setObjectName(QStringLiteral("poNumber"));
    tr([this] { m_number->setPlaceholderText(pot::numberHint.text()); });
    fieldAt(0, 0, pot::number, m_number, {});
    m_supplier = new QComboBox(details);
    m_supplier->setObjectName(QStringLiteral("poSupplier"));
    connect(m_supplier, &QComboBox::activated, this, [this](int index) {
        const QString id = m_supplier->itemData(index).toString();
        chooseSupplier(id.isEmpty() ? std::nullopt : std::optional(id));
    });
    fieldAt(0, 1, pot::supplier, m_supplier, QStringLiteral("supplier"));
    m_statusBox = new QComboBox(details);
    m_statusBox->setObjectName(QStringLiteral("poStatus"));
    connect(m_statusBox, &QComboBox::activated, this, [this](int index) { chooseStatus(m_statusBox->itemData(index).toString()); });
    fieldAt(1, 0, pot::status, m_statusBox, {});
    const auto dateInput = [&](const QString &name, bool order) {
        auto *box = new QWidget(details);
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        auto *edit = new QLineEdit(box);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        h->addWidget(edit, 1);
        auto *button = new QToolButton(box);
        button->setObjectName(name + QStringLiteral("Pick"));
        button->setAutoRaise(true);
        VandoTheme::follow(button, [button] { button->setIcon(VandoIcons::icon(QStringLiteral("calendar_today"), erptone::text(), 18)); });
        connect(button, &QToolButton::clicked, this, [this, order] { pickDate(order); });
        h->addWidget(button);
        return std::pair{box, edit};
    };
    auto [orderBox, orderEdit] = dateInput(QStringLiteral("poOrderDate"), true);
    m_orderDateEdit = orderEdit;
    fieldAt(1, 1, pot::orderDate, orderBox, QStringLiteral("order_date"));
    auto [deliveryBox, deliveryEdit] = dateInput(QStringLiteral("poDeliveryDate"), false);
    m_deliveryDateEdit = deliveryEdit;
    fieldAt(1, 2, pot::delivery, deliveryBox, {});
    const auto chargeInput = [&](const QString &name) {
        auto *edit = new QLineEdit(QStringLiteral("0.0"), details);
        edit->setObjectName(name);
        connect(edit, &QLineEdit::textEdited, this, [this] { render(); });
        return edit;
    };
    m_freight = chargeInput(QStringLiteral("poFreight"));
    fieldAt(2, 0, pot::freightCost, m_freight, QStringLiteral("freight"));
    m_duty = chargeInput(QStringLiteral("poDuty"));
    fieldAt(2, 1, pot::dutyCost, m_duty, QStringLiteral("duty"));
    m_other = chargeInput(QStringLiteral("poOther"));
    fieldAt(2, 2, pot::otherCharges, m_other, QStringLiteral("other"));
    m_detailsGrid = grid;
    arrangeDetails();
    body->addWidget(details);

    // 6. Line items heading.
    auto *linesHead = new QHBoxLayout;
    auto *linesTitle = poCaption(m_body);
    linesTitle->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
    tr([linesTitle] { linesTitle->setText(pot::lineItems.text()); });
    linesHead->addWidget(linesTitle, 1);
    auto *addButton = poButton(m_body, QStringLiteral("poAddItem"), false, QStringLiteral("add"));
    tr([addButton] { addButton->setText(pot::addItem.text()); });
    connect(addButton, &QPushButton::clicked, this, [this] { addItem(); });
    linesHead->addWidget(addButton);
    body->addLayout(linesHead);

    // 7. Lines.
    m_linesBox = new QWidget(m_body);
    m_linesBox->setObjectName(QStringLiteral("poLines"));
    m_linesLayout = new QVBoxLayout(m_linesBox);
    m_linesLayout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_linesBox);

    // 8. Totals.
    QVBoxLayout *totalsLayout = nullptr;
    QFrame *totals = poCard(m_body, QStringLiteral("poTotalsCard"), &totalsLayout);
    totals->setMinimumWidth(300);
    const auto totalRow = [&](const Tr3 &label, const QString &name, bool bold) {
        auto *row = new QHBoxLayout;
        auto *caption = new QLabel(totals);
        tr([caption, label] { caption->setText(label.text()); });
        auto *value = new QLabel(totals);
        value->setObjectName(name);
        value->setTextFormat(Qt::PlainText);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(120);
        const QString style = bold ? QStringLiteral("font-size: 15px; font-weight: 700;") : QStringLiteral("font-size: 13px; font-weight: 500;");
        caption->setStyleSheet(style);
        value->setStyleSheet(style);
        row->addWidget(caption, 1);
        row->addWidget(value);
        totalsLayout->addLayout(row);
        return value;
    };
    m_subtotal = totalRow(pot::subtotal, QStringLiteral("poSubtotal"), false);
    m_freightTotal = totalRow(pot::freight, QStringLiteral("poFreightTotal"), false);
    m_dutyTotal = totalRow(pot::duty, QStringLiteral("poDutyTotal"), false);
    m_otherTotal = totalRow(pot::other, QStringLiteral("poOtherTotal"), false);
    auto *divider = new QFrame(totals);
    divider->setFrameShape(QFrame::HLine);
    totalsLayout->addWidget(divider);
    m_grandTotal = totalRow(pot::grand, QStringLiteral("poGrandTotal"), true);
    auto *note = new QLabel(totals);
    VandoTheme::follow(note, [note] { note->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(erptone::hint().name())); });
    tr([note] { note->setText(pot::serverNote.text()); });
    totalsLayout->addWidget(note);
    m_totalsCard = totals;
    m_totalsRow = new QHBoxLayout;
    m_totalsRow->addStretch(1);
    m_totalsRow->addWidget(totals);
    body->addLayout(m_totalsRow);

    // 9. Custom fields, shown while loading too.
    m_customFields = ErpFormSections::customFieldsFactory()(
        {.module = QStringLiteral("scm"), .resource = QStringLiteral("purchase-orders"), .recordId = m_id, .readOnly = false}, form);
    if (m_customFields.widget)
        column->addWidget(m_customFields.widget);
    column->addStretch(1);
    scroll->setWidget(form);
    renderChoices();
    renderLines();
}

void PurchaseOrderFormPage::renderChoices()
{
    m_supplier->blockSignals(true);
    m_supplier->clear();
    m_supplier->addItem(QString(), QString());
    for (const Json &s : std::as_const(m_suppliers)) {
        QString label = poText(s, "display_name");
        if (label.isEmpty())
            label = poText(s, "id");
        m_supplier->addItem(label, poText(s, "id"));
    }
    m_supplier->blockSignals(false);
    m_statusBox->blockSignals(true);
    m_statusBox->clear();
    bool known = false;
    for (const PoStatus &s : kPoStatuses) {
        m_statusBox->addItem(s.label.text(), QString::fromLatin1(s.value));
        known = known || m_status == QLatin1String(s.value);
    }
    if (!known)
        m_statusBox->addItem(m_status, m_status);
    m_statusBox->blockSignals(false);
}

void PurchaseOrderFormPage::renderLines()
{
    while (QLayoutItem *item = m_linesLayout->takeAt(0)) {
        // Gone at once, so that nothing finds the old row's inputs; no row calls this from
        // inside itself (removal waits for its click to end).
        if (QWidget *w = item->widget())
            delete w;
        delete item;
    }
    m_lineTotals.clear();
    m_linePrices.clear();
    m_lineQtys.clear();
    m_pickers.clear();
    for (auto it = m_fieldErrors.begin(); it != m_fieldErrors.end();) {
        if (it.key().startsWith(QLatin1String("qty")) || it.key().startsWith(QLatin1String("price")))
            it = m_fieldErrors.erase(it);
        else
            ++it;
    }
    if (m_items.isEmpty()) {
        auto *empty = new QLabel(pot::noItems.text(), m_linesBox);
        empty->setObjectName(QStringLiteral("poNoItems"));
        empty->setTextFormat(Qt::PlainText);
        empty->setAlignment(Qt::AlignCenter);
        VandoTheme::follow(empty, [empty] {
            empty->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 20px;")
                                     .arg(erptone::hint().name(), VandoTheme::current().palette.chipBackground.name()));
        });
        m_linesLayout->addWidget(empty);
        return;
    }
    QVBoxLayout *cardLayout = nullptr;
    QFrame *card = poCard(m_linesBox, QStringLiteral("poLinesCard"), &cardLayout);
    for (int i = 0; i < m_items.size(); ++i) {
        const POItem &item = m_items.at(i);
        if (i > 0) {
            auto *rule = new QFrame(card);
            rule->setFrameShape(QFrame::HLine);
            cardLayout->addWidget(rule);
        }
        auto *row = new QWidget(card);
        row->setObjectName(QStringLiteral("poLine_%1").arg(i));
        // Wide: one line. Narrow: the picker, then quantity and price, then total and remove.
        auto *h = new QHBoxLayout;
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(10);
        auto *stack = new QVBoxLayout(row);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(8);
        auto *second = new QHBoxLayout;
        second->setSpacing(10);
        auto *third = new QHBoxLayout;
        third->setSpacing(10);
        const auto place = [&](QWidget *w, int stretch, Qt::Alignment align, QHBoxLayout *narrowLine) {
            if (!m_narrow)
                h->addWidget(w, stretch, align);
            else if (narrowLine)
                narrowLine->addWidget(w, narrowLine == second ? 1 : 0, align);
            else
                stack->addWidget(w);
        };
        auto *picker = new ProductPickerField(m_products, item.productId,
                                              [this, i](std::optional<QString> id) { pickProduct(i, std::move(id)); }, row);
        picker->setObjectName(QStringLiteral("poProduct_%1").arg(i));
        m_pickers.append(picker);
        place(picker, 1, Qt::AlignTop, nullptr);
        const auto numberCell = [&](const Tr3 &label, const QString &name, const QString &text, int width, const QString &errorKey) {
            auto *cell = new QWidget(row);
            if (!m_narrow)
                cell->setFixedWidth(width);
            auto *v = new QVBoxLayout(cell);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(4);
            auto *caption = poCaption(cell);
            caption->setText(label.text());
            v->addWidget(caption);
            auto *edit = new QLineEdit(text, cell);
            edit->setObjectName(name);
            v->addWidget(edit);
            QLabel *error = poErrorLabel(cell, QStringLiteral("poFieldError_") + errorKey);
            m_fieldErrors.insert(errorKey, error);
            v->addWidget(error);
            v->addStretch(1);
            place(cell, 0, Qt::AlignTop, second);
            return edit;
        };
        QLineEdit *qtyEdit = numberCell(pot::qty, QStringLiteral("poQty_%1").arg(i), item.quantity, 90, QStringLiteral("qty%1").arg(i));
        connect(qtyEdit, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            if (i < m_items.size())
                m_items[i].quantity = text;
            render();
        });
        m_lineQtys.append(qtyEdit);
        QLineEdit *priceEdit = numberCell(pot::unitPrice, QStringLiteral("poPrice_%1").arg(i), item.unitPrice, 120, QStringLiteral("price%1").arg(i));
        connect(priceEdit, &QLineEdit::textEdited, this, [this, i](const QString &text) {
            if (i < m_items.size())
                m_items[i].unitPrice = text;
            render();
        });
        m_linePrices.append(priceEdit);
        auto *totalCell = new QWidget(row);
        totalCell->setFixedWidth(110);
        auto *tv = new QVBoxLayout(totalCell);
        tv->setContentsMargins(0, 0, 0, 0);
        tv->setSpacing(4);
        auto *totalCaption = poCaption(totalCell);
        totalCaption->setText(pot::lineTotal.text());
        tv->addWidget(totalCaption);
        auto *total = new QLabel(totalCell);
        total->setObjectName(QStringLiteral("poLineTotal_%1").arg(i));
        total->setTextFormat(Qt::PlainText);
        total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        VandoTheme::follow(total, [total] {
            total->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 4px; padding: 5px 6px;").arg(erptone::border().name()));
        });
        // As tall as the inputs beside it, so that the row's boxes line up.
        total->setFixedHeight(priceEdit->sizeHint().height());
        tv->addWidget(total);
        tv->addStretch(1);
        if (m_narrow)
            third->addStretch(1);
        place(totalCell, 0, Qt::AlignTop, third);
        m_lineTotals.append(total);
        auto *removeButton = new QToolButton(row);
        removeButton->setObjectName(QStringLiteral("poRemove_%1").arg(i));
        removeButton->setAutoRaise(true);
        removeButton->setToolTip(pot::remove.text());
        VandoTheme::follow(removeButton, [removeButton] { removeButton->setIcon(VandoIcons::icon(QStringLiteral("delete"), erptone::error(), 20)); });
        connect(removeButton, &QToolButton::clicked, this, [this, i] {
            // The row goes with its button: remove it once the click has finished.
            QMetaObject::invokeMethod(this, [this, i] { removeItem(i); }, Qt::QueuedConnection);
        });
        place(removeButton, 0, Qt::AlignVCenter, third);
        if (m_narrow) {
            stack->addLayout(second);
            stack->addLayout(third);
            delete h;
        } else {
            stack->addLayout(h);
            delete second;
            delete third;
        }
        cardLayout->addWidget(row);
    }
    m_linesLayout->addWidget(card);
}

void PurchaseOrderFormPage::renderTotals()
{
    for (int i = 0; i < m_lineTotals.size() && i < m_items.size(); ++i)
        m_lineTotals[i]->setText(poMoneyText(m_items.at(i).totalCents()));
    m_subtotal->setText(poMoneyText(itemsSubtotalCents()));
    m_freightTotal->setText(poMoneyText(poCents(poCharge(m_freight->text()))));
    m_dutyTotal->setText(poMoneyText(poCents(poCharge(m_duty->text()))));
    m_otherTotal->setText(poMoneyText(poCents(poCharge(m_other->text()))));
    m_grandTotal->setText(poMoneyText(grandTotalCents()));
}

std::optional<QString> PurchaseOrderFormPage::fieldCheck(const QString &key) const
{
    if (key == QLatin1String("supplier"))
        return m_supplierId && !m_supplierId->isEmpty() ? std::nullopt : std::optional(pot::required.text());
    if (key == QLatin1String("order_date"))
        return m_orderDate.isEmpty() ? std::optional(pot::required.text()) : std::nullopt;
    const auto readsAs = [](std::optional<double> v) { return v.has_value(); };
    if (key == QLatin1String("freight"))
        return readsAs(poCharge(m_freight->text())) ? std::nullopt : std::optional(pot::invalid.text());
    if (key == QLatin1String("duty"))
        return readsAs(poCharge(m_duty->text())) ? std::nullopt : std::optional(pot::invalid.text());
    if (key == QLatin1String("other"))
        return readsAs(poCharge(m_other->text())) ? std::nullopt : std::optional(pot::invalid.text());
    if (key.startsWith(QLatin1String("qty"))) {
        const int i = key.mid(3).toInt();
        return i < m_items.size() && m_items.at(i).qty().value_or(0) > 0 ? std::nullopt : std::optional(pot::invalid.text());
    }
    if (key.startsWith(QLatin1String("price"))) {
        const int i = key.mid(5).toInt();
        return i < m_items.size() && m_items.at(i).price() ? std::nullopt : std::optional(pot::invalid.text());
    }
    return std::nullopt;
}

void PurchaseOrderFormPage::render()
{
    const bool locked = isLocked();
    const bool actions = PurchaseOrderRules::offersActions(isEdit(), m_status) && !m_loading && !m_loadFailed;
    m_receive->setVisible(actions);
    m_cancelOrder->setVisible(actions);
    m_receive->setEnabled(!m_acting);
    m_cancelOrder->setEnabled(!m_acting);
    m_save->setEnabled(!m_saving && !locked && !m_loading && !m_loadFailed);
    m_saveSpinner->setVisible(m_saving);
    m_lockNotice->setVisible(locked && !m_loading);
    m_lockText->setText(QStringLiteral("This purchase order is '") + m_status
                        + QStringLiteral("' and can no longer be edited. Cancel it and issue a new PO if the terms need to change."));
    m_errorBox->setVisible(m_error.has_value());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_retry->setVisible(m_loadFailed && !m_loading);
    m_loadingRing->setVisible(m_loading);
    m_body->setVisible(!m_loading);

    const int supplierIndex = m_supplier->findData(m_supplierId.value_or(QString()));
    m_supplier->setCurrentIndex(supplierIndex < 0 ? 0 : supplierIndex);
    int statusIndex = m_statusBox->findData(m_status);
    if (statusIndex < 0) {
        renderChoices();
        statusIndex = m_statusBox->findData(m_status);
    }
    m_statusBox->setCurrentIndex(statusIndex);
    m_orderDateEdit->setText(m_orderDate);
    m_deliveryDateEdit->setText(m_deliveryDate.value_or(QString()));
    renderTotals();

    // The checks show from the first save on, and follow the entries after that.
    for (auto it = m_fieldErrors.cbegin(); it != m_fieldErrors.cend(); ++it) {
        const auto message = m_fieldChecks ? fieldCheck(it.key()) : std::nullopt;
        it.value()->setText(message.value_or(QString()));
        it.value()->setVisible(message.has_value());
    }
}

void PurchaseOrderFormPage::setError(std::optional<QString> error)
{
    m_error = std::move(error);
}

void PurchaseOrderFormPage::retranslate()
{
    for (const auto &apply : std::as_const(m_texts))
        apply();
    renderChoices();
    // The lines hold their own captions: rebuilt on the next turn, outside the language change.
    QMetaObject::invokeMethod(this, [this] { renderLines(); render(); }, Qt::QueuedConnection);
    render();
}

void PurchaseOrderFormPage::arrangeDetails()
{
    for (const auto &[cell, at] : std::as_const(m_detailCells))
        m_detailsGrid->removeWidget(cell);
    int next = 0;
    for (const auto &[cell, at] : std::as_const(m_detailCells)) {
        if (m_narrow)
            m_detailsGrid->addWidget(cell, next++, 0);
        else
            m_detailsGrid->addWidget(cell, at.y(), at.x());
    }
    for (int c = 0; c < 3; ++c)
        m_detailsGrid->setColumnStretch(c, m_narrow && c > 0 ? 0 : 1);
    if (m_totalsRow) {
        m_totalsRow->setStretch(0, m_narrow ? 0 : 1);
        m_totalsRow->setStretch(1, m_narrow ? 1 : 0);
    }
}

void PurchaseOrderFormPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool narrow = width() < 600;
    if (narrow == m_narrow || !m_detailsGrid)
        return;
    m_narrow = narrow;
    // Rearranged on the next turn: the lines are rebuilt, which must not happen inside the
    // resize that the layout is still delivering.
    QMetaObject::invokeMethod(this, [this] {
        arrangeDetails();
        renderLines();
        render();
    }, Qt::QueuedConnection);
}

void PurchaseOrderFormPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_save)
        retranslate();
}

} // namespace vando::scm
