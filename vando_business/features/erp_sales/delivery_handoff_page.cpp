#include "vando_business/features/erp_sales/delivery_handoff_page.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/core/router/app_router.h"
#include "vando_business/features/erp_sales/delivery_destination.h"
#include "vando_business/features/erp_sales/delivery_fee.h"
#include "vando_business/features/erp_sales/sales_lines.h"
#include "vando_business/shared/documents/confirm_dialog.h"
#include "vando_business/shared/erp/erp_form_values.h"
#include "vando_business/shared/erp/erp_theme.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_business/shared/widgets/page_header.h"
#include "vando_core/src/api/api_client.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_core/src/services/erp_service.h"
#include "vando_core/src/tenant/tenant_profile_cache.h"
#include "vando_l10n/src/tr3.h"
#include "vando_ui/src/kit/page_header.h"
#include "vando_ui/src/kit/vando_icons.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "vando_ui/src/kit/vando_spinner.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace vando::sales {

namespace handoff_text {
const Tr3 title{"Create delivery", "Créer une livraison", "Unda uwasilishaji"};
const Tr3 sales{"Sales", "Ventes", "Mauzo"};
const Tr3 orders{"Orders", "Commandes", "Maagizo"};
const Tr3 backToOrder{"Back to sales order", "Retour à la commande de vente", "Rudi kwenye agizo la mauzo"};
const Tr3 recipientName{"Recipient name *", "Nom du destinataire *", "Jina la mpokeaji *"};
const Tr3 recipientPhone{"Recipient phone *", "Téléphone du destinataire *", "Simu ya mpokeaji *"};
const Tr3 receiverEmail{"Receiver email *", "E-mail du destinataire *", "Barua pepe ya mpokeaji *"};
const Tr3 senderName{"Sender name *", "Nom de l'expéditeur *", "Jina la mtumaji *"};
const Tr3 senderPhone{"Sender phone *", "Téléphone de l'expéditeur *", "Simu ya mtumaji *"};
const Tr3 senderEmail{"Sender email *", "E-mail de l'expéditeur *", "Barua pepe ya mtumaji *"};
const Tr3 openCompanySettings{"Open Company Settings", "Ouvrir les paramètres de l'entreprise", "Fungua mipangilio ya kampuni"};
const Tr3 pickupWarehouse{"Pickup warehouse *", "Entrepôt d'enlèvement *", "Ghala la kuchukua *"};
const Tr3 openScmWarehouses{"Open SCM warehouses", "Ouvrir les entrepôts SCM", "Fungua maghala ya SCM"};
const Tr3 destinationAddress{"Destination address *", "Adresse de destination *", "Anwani ya mwisho wa safari *"};
const Tr3 scheduledDate{"Scheduled date (YYYY-MM-DD)", "Date prévue (AAAA-MM-JJ)", "Tarehe iliyopangwa (YYYY-MM-DD)"};
const Tr3 fulfillmentType{"Fulfillment Type", "Type d'exécution", "Aina ya Utimizaji"};
const Tr3 direct{"Direct delivery", "Livraison directe", "Utoaji wa moja kwa moja"};
const Tr3 collect{"Customer collects at location", "Le client collecte sur place", "Mteja hukusanya mahali"};
const Tr3 hubSpoke{"Hub-to-hub / last-mile", "De plateforme à plateforme / dernier kilomètre", "Kitovu hadi kitovu / hatua ya mwisho"};
const Tr3 originLocation{"Origin Location *", "Lieu de départ *", "Eneo la kuanzia *"};
const Tr3 collectionLocation{"Collection Location *", "Lieu de collecte *", "Eneo la ukusanyaji *"};
const Tr3 destinationLocation{"Destination Location *", "Lieu de destination *", "Eneo la marudio *"};
const Tr3 none{"None", "Aucun", "Hakuna"};
const Tr3 lastMile{"Last-mile delivery", "Livraison du dernier kilomètre", "Utoaji wa maili ya mwisho"};
const Tr3 lastMileOn{"Rider delivers to customer address after arrival at destination office",
                     "Le livreur remet à l’adresse du client après arrivée au bureau de destination",
                     "Mpanda farasi hupeleka kwa anwani ya mteja baada ya kufika ofisi ya marudio"};
const Tr3 lastMileOff{"Customer picks up at destination office (default)", "Le client récupère au bureau de destination (par défaut)",
                      "Mteja huchukua katika ofisi ya marudio (chaguomsingi)"};
const Tr3 calculateAndCreate{"Calculate & create", "Calculer et créer", "Kokotoa na uunde"};
// Once logistics holds the delivery, the button only finishes the order's side of it.
const Tr3 retryOrderUpdate{"Retry order update", "Réessayer la mise à jour de la commande", "Jaribu tena kusasisha agizo"};
const Tr3 confirmDelivery{"Confirm delivery", "Confirmer la livraison", "Thibitisha uwasilishaji"};
const Tr3 confirmBefore{"Create this delivery with a fee of ", "Créer cette livraison avec des frais de ", "Unda uwasilishaji huu kwa ada ya "};
const Tr3 confirmAfter{"?", " ?", "?"};
const Tr3 cancel{"Cancel", "Annuler", "Ghairi"};
const Tr3 create{"Create", "Créer", "Unda"};
const Tr3 requiredSuffix{" required.", " obligatoire(s).", " inahitajika."};
const Tr3 senderNameShort{"Sender name", "Nom de l'expéditeur", "Jina la mtumaji"};
const Tr3 senderPhoneShort{"Sender phone", "Téléphone de l'expéditeur", "Simu ya mtumaji"};
const Tr3 senderEmailShort{"Sender email", "E-mail de l'expéditeur", "Barua pepe ya mtumaji"};
const Tr3 recipientNameShort{"Recipient name", "Nom du destinataire", "Jina la mpokeaji"};
const Tr3 recipientPhoneShort{"Recipient phone", "Téléphone du destinataire", "Simu ya mpokeaji"};
const Tr3 receiverEmailShort{"Receiver email", "E-mail du destinataire", "Barua pepe ya mpokeaji"};
const Tr3 destinationAddressShort{"Destination address", "Adresse de destination", "Anwani ya mwisho wa safari"};
const Tr3 originRequired{"Origin location is required for hub-spoke orders.", "Un lieu d'origine est requis pour les commandes en étoile.",
                         "Eneo la kuanzia linahitajika kwa maagizo ya mfumo wa kitovu."};
const Tr3 collectionRequired{"Collection location is required.", "Le lieu de retrait est obligatoire.", "Mahali pa kuchukulia panahitajika."};
const Tr3 destinationRequired{"Destination location is required for hub-spoke orders.",
                              "Le lieu de destination est obligatoire pour les commandes hub-spoke.",
                              "Mahali pa mwisho panahitajika kwa maagizo ya hub-spoke."};
const Tr3 created{"Delivery created in Logistics.", "Livraison créée dans la logistique.", "Uwasilishaji umeundwa kwenye Usafirishaji."};
const Tr3 partlyCreated{"Delivery created, but the Sales Order total could not be updated: ",
                        "Livraison créée, mais le total de la commande client n'a pas pu être mis à jour : ",
                        "Uwasilishaji umeundwa, lakini jumla ya Agizo la Mauzo haikuweza kusasishwa: "};
const Tr3 orderIdMissing{"sales order id is missing", "l'identifiant de la commande client est manquant", "kitambulisho cha agizo la mauzo hakipo"};
const Tr3 senderNoticeBefore{"Complete tenant ", "Complétez les champs ", "Kamilisha "};
const Tr3 senderNoticeAfter{" in Company Settings.", " du locataire dans les paramètres de l'entreprise.", " ya mpangaji katika Mipangilio ya Kampuni."};
const Tr3 wordName{"name", "nom", "jina"};
const Tr3 wordPhone{"phone", "téléphone", "simu"};
const Tr3 wordEmail{"email", "e-mail", "barua pepe"};
const Tr3 selectWarehouse{"Select a pickup warehouse for this order.", "Sélectionnez un entrepôt d'enlèvement pour cette commande.",
                          "Chagua ghala la kuchukulia kwa agizo hili."};
const Tr3 multipleWarehouses{"This order uses multiple warehouses. Create separate deliveries for each warehouse.",
                             "Cette commande utilise plusieurs entrepôts. Créez des livraisons distinctes pour chaque entrepôt.",
                             "Agizo hili linatumia maghala mengi. Unda uwasilishaji tofauti kwa kila ghala."};
const Tr3 coordinatesBefore{"Configure coordinates for ", "Configurez les coordonnées de ", "Weka viwianishi vya "};
const Tr3 coordinatesAfter{" in SCM.", " dans SCM.", " katika SCM."};
const Tr3 thePickupWarehouse{"the pickup warehouse", "l'entrepôt d'enlèvement", "ghala la kuchukulia"};
// The order is what the delivery is made from; without it nothing may be created.
const Tr3 orderNotLoaded{"The sales order could not be loaded.", "La commande de vente n'a pas pu être chargée.", "Agizo la mauzo halikuweza kupakiwa."};
const Tr3 retry{"Retry", "Réessayer", "Jaribu tena"};
} // namespace handoff_text

namespace {

namespace ht = handoff_text;

const QString kDefaultSuffix = QStringLiteral(" (Default)");

QString handoffText(const Json &object, std::string_view key) { return json::optText(object, key).value_or(QString()).trimmed(); }

QLabel *handoffLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit *handoffEdit(const QString &name, QWidget *parent, const QString &text = {})
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setText(text);
    return edit;
}

QProgressBar *handoffProgress(const QString &name, QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(name);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    return bar;
}

// A label over its field, as one block that hides with it.
QWidget *handoffLabelled(QLabel *label, QWidget *field, QWidget *parent)
{
    auto *block = new QWidget(parent);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    label->setParent(block);
    field->setParent(block);
    column->addWidget(label);
    column->addWidget(field);
    return block;
}

// Where the widgets of one party to the delivery are kept.
struct HandoffContact {
    QLabel *&nameLabel;
    QLineEdit *&name;
    PhoneField *&phoneField;
    QLabel *&emailLabel;
    QLineEdit *&email;
};

// The recipient and the sender are asked for the same three things, under object names that differ
// only by their prefix.
void addHandoffContact(QVBoxLayout *form, QWidget *body, const QString &prefix, TextController &phone,
                       const QString &phoneLabel, const HandoffContact &made)
{
    made.nameLabel = handoffLabel(prefix + QStringLiteral("Label"), body);
    made.name = handoffEdit(prefix, body);
    form->addWidget(handoffLabelled(made.nameLabel, made.name, body));
    made.phoneField = new PhoneField({.controller = &phone, .label = phoneLabel}, body);
    made.phoneField->setObjectName(prefix + QStringLiteral("Phone"));
    form->addWidget(made.phoneField);
    made.emailLabel = handoffLabel(prefix + QStringLiteral("EmailLabel"), body);
    made.email = handoffEdit(prefix + QStringLiteral("Email"), body);
    made.email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    form->addWidget(handoffLabelled(made.emailLabel, made.email, body));
}

QCoro::Task<ApiResponse> handoffGet(QString path, QueryParams query)
{
    co_return co_await ApiClient::instance().get(std::move(path), std::move(query));
}

QCoro::Task<ApiResponse> handoffPost(QString path, Json body)
{
    co_return co_await ApiClient::instance().post(std::move(path), std::move(body));
}

QCoro::Task<std::optional<Json>> handoffRecord(QString module, QString resource, QString id)
{
    const ErpService service(std::move(module), std::move(resource));
    co_return co_await service.getById(std::move(id));
}

QCoro::Task<QList<Json>> handoffWarehouses()
{
    const ErpService service(QStringLiteral("scm"), QStringLiteral("warehouses"));
    QueryParams query{{QStringLiteral("limit"), QStringLiteral("100")}};
    co_return co_await service.list(std::move(query));
}

QCoro::Task<Json> handoffCachedProfile() { co_return co_await TenantProfileCache::get(); }

QString handoffPointLabel(const Json &point)
{
    QString where = handoffText(point, "city");
    if (where.isEmpty())
        where = handoffText(point, "type");
    return json::text(point, "name") + QStringLiteral(" (") + where + QLatin1Char(')');
}

QCoro::Task<> handoffPush(QString location)
{
    if (AppRouter *router = AppServices::find<AppRouter>())
        co_await router->push(std::move(location));
}

// The location service's failures end here: the spinner has stopped and the destination stays
// as it was.
QCoro::Task<> handoffLocate(QPointer<CreateDeliveryPage> page)
{
    try {
        if (page)
            co_await page->_useCurrentDestination();
    } catch (...) {
        co_return;
    }
}

} // namespace

CreateDeliveryPage::CreateDeliveryPage(std::optional<Json> initialOrder, std::optional<QString> orderId, QWidget *parent)
    : QWidget(parent), m_initialOrder(std::move(initialOrder)), m_orderId(std::move(orderId))
{
    m_order = m_initialOrder && m_initialOrder->is_object() ? *m_initialOrder : Json::object();
    m_createKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_feeKey = QUuid::createUuid().toString(QUuid::WithoutBraces);
    buildUi();
}

CreateDeliveryPage::~CreateDeliveryPage() = default;

void CreateDeliveryPage::buildUi()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("deliveryScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *canvas = new QWidget(scroll);
    scroll->setWidget(canvas);
    auto *centre = new QHBoxLayout(canvas);
    centre->setContentsMargins(16, 16, 16, 24);
    auto *body = new QWidget(canvas);
    body->setMaximumWidth(760);
    centre->addStretch(1);
    centre->addWidget(body, 100);
    centre->addStretch(1);
    auto *form = new QVBoxLayout(body);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);

    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("deliveryBack"));
    VandoTheme::follow(m_back, [button = m_back] { button->setIcon(VandoIcons::icon(QStringLiteral("arrow_back"), VandoTheme::current().palette.primaryText, 20)); });
    connect(m_back, &QToolButton::clicked, this, [this] { goBack(); });
    m_header = buildPageHeader(ht::title.text(), {.actions = {m_back}, .breadcrumbs = QStringList{ht::sales.text(), ht::orders.text(), ht::title.text()}}, body);
    form->addWidget(m_header);

    m_feeConfigProgress = handoffProgress(QStringLiteral("deliveryFeeConfigLoading"), body);
    form->addWidget(m_feeConfigProgress);
    m_methodLine = handoffLabel(QStringLiteral("deliveryPricingMethod"), body);
    VandoTheme::follow(m_methodLine, [label = m_methodLine] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name())); });
    form->addWidget(m_methodLine);

    m_orderErrorRow = new QWidget(body);
    auto *errorRow = new QHBoxLayout(m_orderErrorRow);
    errorRow->setContentsMargins(0, 0, 0, 0);
    m_orderError = handoffLabel(QStringLiteral("deliveryOrderError"), m_orderErrorRow);
    m_orderError->setWordWrap(true);
    VandoTheme::follow(m_orderError, [label = m_orderError] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::error().name())); });
    errorRow->addWidget(m_orderError, 1);
    m_orderRetry = new QPushButton(m_orderErrorRow);
    m_orderRetry->setObjectName(QStringLiteral("deliveryOrderRetry"));
    connect(m_orderRetry, &QPushButton::clicked, this, [this] { _loadOrder(); });
    errorRow->addWidget(m_orderRetry);
    form->addWidget(m_orderErrorRow);

    addHandoffContact(form, body, QStringLiteral("deliveryRecipient"), m_phone, ht::recipientPhone.text(),
                      {m_recipientLabel, m_recipient, m_phoneField, m_recipientEmailLabel, m_recipientEmail});

    m_senderProgress = handoffProgress(QStringLiteral("deliverySenderLoading"), body);
    form->addWidget(m_senderProgress);
    m_senderNoticeRow = new QWidget(body);
    m_senderNoticeRow->setObjectName(QStringLiteral("deliverySenderNoticeRow"));
    auto *noticeRow = new QHBoxLayout(m_senderNoticeRow);
    noticeRow->setContentsMargins(0, 0, 0, 0);
    auto *warning = new QLabel(m_senderNoticeRow);
    noticeRow->addWidget(warning);
    m_senderNoticeLabel = handoffLabel(QStringLiteral("deliverySenderNotice"), m_senderNoticeRow);
    m_senderNoticeLabel->setWordWrap(true);
    noticeRow->addWidget(m_senderNoticeLabel, 1);
    m_companySettings = new QToolButton(m_senderNoticeRow);
    m_companySettings->setObjectName(QStringLiteral("deliveryOpenCompanySettings"));
    connect(m_companySettings, &QToolButton::clicked, this, [] { handoffPush(QStringLiteral("/auth/company-settings")); });
    noticeRow->addWidget(m_companySettings);
    VandoTheme::follow(m_senderNoticeRow, [warning, label = m_senderNoticeLabel, button = m_companySettings] {
        const QColor amber = erptone::on(QColor(0xFFB26A00));
        warning->setPixmap(VandoIcons::pixmap(QStringLiteral("warning_amber"), 18, amber));
        label->setStyleSheet(QStringLiteral("color: %1;").arg(amber.name()));
        button->setIcon(VandoIcons::icon(QStringLiteral("settings"), VandoTheme::current().palette.primaryText, 20));
    });
    form->addWidget(m_senderNoticeRow);

    addHandoffContact(form, body, QStringLiteral("deliverySender"), m_senderPhone, ht::senderPhone.text(),
                      {m_senderLabel, m_sender, m_senderPhoneField, m_senderEmailLabel, m_senderEmail});

    m_warehouseProgress = handoffProgress(QStringLiteral("deliveryWarehouseLoading"), body);
    form->addWidget(m_warehouseProgress);
    m_warehouseCard = new QFrame(body);
    m_warehouseCard->setObjectName(QStringLiteral("deliveryWarehouseCard"));
    auto *cardRow = new QHBoxLayout(m_warehouseCard);
    cardRow->setContentsMargins(12, 10, 12, 10);
    auto *warehouseIcon = new QLabel(m_warehouseCard);
    cardRow->addWidget(warehouseIcon, 0, Qt::AlignTop);
    auto *warehouseColumn = new QVBoxLayout;
    m_warehouseLabel = handoffLabel(QStringLiteral("deliveryWarehouseLabel"), m_warehouseCard);
    warehouseColumn->addWidget(m_warehouseLabel);
    m_warehouseBox = new QComboBox(m_warehouseCard);
    m_warehouseBox->setObjectName(QStringLiteral("deliveryWarehouse"));
    m_warehouseBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_warehouseBox->setMinimumContentsLength(12);
    connect(m_warehouseBox, &QComboBox::activated, this, [this](int index) { choosePickupWarehouse(m_warehouseBox->itemData(index).toString()); });
    warehouseColumn->addWidget(m_warehouseBox);
    m_warehouseHelper = handoffLabel(QStringLiteral("deliveryWarehouseHelper"), m_warehouseCard);
    m_warehouseHelper->setWordWrap(true);
    warehouseColumn->addWidget(m_warehouseHelper);
    cardRow->addLayout(warehouseColumn, 1);
    m_scmWarehouses = new QToolButton(m_warehouseCard);
    m_scmWarehouses->setObjectName(QStringLiteral("deliveryOpenScmWarehouses"));
    connect(m_scmWarehouses, &QToolButton::clicked, this, [] { handoffPush(QStringLiteral("/scm/warehouses")); });
    cardRow->addWidget(m_scmWarehouses, 0, Qt::AlignTop);
    VandoTheme::follow(m_warehouseCard, [card = m_warehouseCard, warehouseIcon, helper = m_warehouseHelper, button = m_scmWarehouses] {
        const VandoPalette &p = VandoTheme::current().palette;
        card->setStyleSheet(QStringLiteral("QFrame#deliveryWarehouseCard { background: %1; border: 1px solid %2; border-radius: 8px; }")
                                .arg(p.card.name(), p.border.name()));
        warehouseIcon->setPixmap(VandoIcons::pixmap(QStringLiteral("warehouse"), 22, p.primaryText));
        helper->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name()));
        button->setIcon(VandoIcons::icon(QStringLiteral("open_in_new"), p.primaryText, 20));
    });
    form->addWidget(m_warehouseCard);

    m_addressField = new SalesAddressField(
        {.controller = &m_address,
         .label = ht::destinationAddress.text(),
         .onPlaceSelected = [this](QString placeId) { _geocodeDestination(std::move(placeId)); },
         .onUseCurrentLocation = [this] { handoffLocate(this); },
         .onPickOnMap = [this] { _pickDestination(); }},
        body);
    m_addressField->setObjectName(QStringLiteral("deliveryAddress"));
    form->addWidget(m_addressField);

    m_scheduledLabel = handoffLabel(QStringLiteral("deliveryScheduledLabel"), body);
    m_scheduled = handoffEdit(QStringLiteral("deliveryScheduled"), body, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    form->addWidget(handoffLabelled(m_scheduledLabel, m_scheduled, body));

    m_fulfillmentLabel = handoffLabel(QStringLiteral("deliveryFulfillmentLabel"), body);
    m_fulfillmentBox = new QComboBox(body);
    m_fulfillmentBox->setObjectName(QStringLiteral("deliveryFulfillment"));
    for (const char *value : {"direct", "collect", "hub_spoke"})
        m_fulfillmentBox->addItem(QString(), QString::fromLatin1(value));
    connect(m_fulfillmentBox, &QComboBox::activated, this, [this](int index) { chooseFulfillmentType(m_fulfillmentBox->itemData(index).toString()); });
    form->addWidget(handoffLabelled(m_fulfillmentLabel, m_fulfillmentBox, body));

    m_originLabel = handoffLabel(QStringLiteral("deliveryOriginLabel"), body);
    form->addWidget(m_originLabel);
    m_originProgress = handoffProgress(QStringLiteral("deliveryOriginLoading"), body);
    form->addWidget(m_originProgress);
    m_originBox = new QComboBox(body);
    m_originBox->setObjectName(QStringLiteral("deliveryOrigin"));
    connect(m_originBox, &QComboBox::activated, this, [this](int index) {
        const QString id = m_originBox->itemData(index).toString();
        chooseOriginPoint(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    form->addWidget(m_originBox);
    m_lastMile = new QCheckBox(body);
    m_lastMile->setObjectName(QStringLiteral("deliveryLastMile"));
    connect(m_lastMile, &QCheckBox::toggled, this, [this](bool on) { setLastMileRequired(on); });
    form->addWidget(m_lastMile);
    m_lastMileSubtitle = handoffLabel(QStringLiteral("deliveryLastMileSubtitle"), body);
    m_lastMileSubtitle->setWordWrap(true);
    VandoTheme::follow(m_lastMileSubtitle, [label = m_lastMileSubtitle] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name())); });
    form->addWidget(m_lastMileSubtitle);

    m_destLabel = handoffLabel(QStringLiteral("deliveryDestinationPointLabel"), body);
    form->addWidget(m_destLabel);
    m_destProgress = handoffProgress(QStringLiteral("deliveryDestinationPointLoading"), body);
    form->addWidget(m_destProgress);
    m_destBox = new QComboBox(body);
    m_destBox->setObjectName(QStringLiteral("deliveryDestinationPoint"));
    connect(m_destBox, &QComboBox::activated, this, [this](int index) {
        const QString id = m_destBox->itemData(index).toString();
        chooseDestinationPoint(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
    });
    form->addWidget(m_destBox);

    m_coordinatesCaption = handoffLabel(QStringLiteral("deliveryCoordinatesCaption"), body);
    m_coordinatesCaption->setWordWrap(true);
    VandoTheme::follow(m_coordinatesCaption, [label = m_coordinatesCaption] { label->setStyleSheet(QStringLiteral("color: %1;").arg(erptone::hint().name())); });
    form->addWidget(m_coordinatesCaption);
    m_coordinatesRow = new QWidget(body);
    auto *coordinates = new QHBoxLayout(m_coordinatesRow);
    coordinates->setContentsMargins(0, 0, 0, 0);
    m_deliveryLatLabel = handoffLabel(QStringLiteral("deliveryLatLabel"), m_coordinatesRow);
    m_deliveryLat = handoffEdit(QStringLiteral("deliveryLat"), m_coordinatesRow);
    m_deliveryLngLabel = handoffLabel(QStringLiteral("deliveryLngLabel"), m_coordinatesRow);
    m_deliveryLng = handoffEdit(QStringLiteral("deliveryLng"), m_coordinatesRow);
    coordinates->addWidget(handoffLabelled(m_deliveryLatLabel, m_deliveryLat, m_coordinatesRow), 1);
    coordinates->addWidget(handoffLabelled(m_deliveryLngLabel, m_deliveryLng, m_coordinatesRow), 1);
    form->addWidget(m_coordinatesRow);

    auto *measureRow = new QHBoxLayout;
    m_weightLabel = handoffLabel(QStringLiteral("deliveryWeightLabel"), body);
    m_weight = handoffEdit(QStringLiteral("deliveryWeight"), body, QStringLiteral("0"));
    m_weightBox = handoffLabelled(m_weightLabel, m_weight, body);
    measureRow->addWidget(m_weightBox, 1);
    m_distanceLabel = handoffLabel(QStringLiteral("deliveryDistanceLabel"), body);
    m_distance = handoffEdit(QStringLiteral("deliveryDistance"), body, QStringLiteral("0"));
    auto *distanceEnd = new QHBoxLayout(m_distance);
    distanceEnd->setContentsMargins(0, 0, 8, 0);
    distanceEnd->addStretch(1);
    m_distanceSpinner = new VandoSpinner(14, 2, m_distance);
    m_distanceSpinner->setObjectName(QStringLiteral("deliveryMeasuring"));
    distanceEnd->addWidget(m_distanceSpinner);
    m_distanceBox = handoffLabelled(m_distanceLabel, m_distance, body);
    measureRow->addWidget(m_distanceBox, 1);
    form->addLayout(measureRow);

    m_zoneLabel = handoffLabel(QStringLiteral("deliveryZoneLabel"), body);
    m_zone = handoffEdit(QStringLiteral("deliveryZone"), body);
    form->addWidget(handoffLabelled(m_zoneLabel, m_zone, body));
    m_packagesLabel = handoffLabel(QStringLiteral("deliveryPackagesLabel"), body);
    m_packages = handoffEdit(QStringLiteral("deliveryPackages"), body, QStringLiteral("1"));
    form->addWidget(handoffLabelled(m_packagesLabel, m_packages, body));
    m_dimensionsRow = new QWidget(body);
    auto *dimensions = new QHBoxLayout(m_dimensionsRow);
    dimensions->setContentsMargins(0, 0, 0, 0);
    m_lengthLabel = handoffLabel(QStringLiteral("deliveryLengthLabel"), m_dimensionsRow);
    m_length = handoffEdit(QStringLiteral("deliveryLength"), m_dimensionsRow, QStringLiteral("0"));
    m_widthLabel = handoffLabel(QStringLiteral("deliveryWidthLabel"), m_dimensionsRow);
    m_width = handoffEdit(QStringLiteral("deliveryWidth"), m_dimensionsRow, QStringLiteral("0"));
    m_heightLabel = handoffLabel(QStringLiteral("deliveryHeightLabel"), m_dimensionsRow);
    m_height = handoffEdit(QStringLiteral("deliveryHeight"), m_dimensionsRow, QStringLiteral("0"));
    dimensions->addWidget(handoffLabelled(m_lengthLabel, m_length, m_dimensionsRow), 1);
    dimensions->addWidget(handoffLabelled(m_widthLabel, m_width, m_dimensionsRow), 1);
    dimensions->addWidget(handoffLabelled(m_heightLabel, m_height, m_dimensionsRow), 1);
    form->addWidget(m_dimensionsRow);
    for (QLineEdit *number : {m_deliveryLat, m_deliveryLng, m_weight, m_distance, m_packages, m_length, m_width, m_height})
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    m_feeLineLabel = handoffLabel(QStringLiteral("deliveryFeeLine"), body);
    m_feeLineLabel->setWordWrap(true);
    QFont semiBold = m_feeLineLabel->font();
    semiBold.setWeight(QFont::DemiBold);
    m_feeLineLabel->setFont(semiBold);
    VandoTheme::onChange(m_feeLineLabel, [this] { render(); });
    form->addWidget(m_feeLineLabel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_submit = new QPushButton(body);
    m_submit->setObjectName(QStringLiteral("deliveryCalculateAndCreate"));
    VandoTheme::follow(m_submit, [button = m_submit] { button->setIcon(VandoIcons::icon(QStringLiteral("calculate"), erptone::onFilled(), 18)); });
    connect(m_submit, &QPushButton::clicked, this, [this] { _calculateAndCreate(); });
    auto *submitStack = new QHBoxLayout(m_submit);
    submitStack->setContentsMargins(0, 0, 0, 0);
    m_submitSpinner = new VandoSpinner(16, 2, m_submit);
    submitStack->addWidget(m_submitSpinner, 0, Qt::AlignCenter);
    buttons->addWidget(m_submit);
    form->addLayout(buttons);
    form->addStretch(1);

    retranslate();
    render();
}

void CreateDeliveryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    start();
}

void CreateDeliveryPage::start()
{
    _loadFeeConfig();
    _loadSenderDefaults();
    _loadPickupPoints();
    if (m_order.empty() && m_orderId)
        _loadOrder();
    else
        _loadOrderDefaults();
}

void CreateDeliveryPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && m_header) {
        retranslate();
        render();
    }
}

void CreateDeliveryPage::retranslate()
{
    m_header->setTitle(ht::title.text());
    m_header->setBreadcrumbs(QStringList{ht::sales.text(), ht::orders.text(), ht::title.text()});
    m_back->setToolTip(ht::backToOrder.text());
    m_back->setAccessibleName(ht::backToOrder.text());
    m_orderError->setText(ht::orderNotLoaded.text());
    m_orderRetry->setText(ht::retry.text());
    m_recipientLabel->setText(ht::recipientName.text());
    m_recipientEmailLabel->setText(ht::receiverEmail.text());
    m_senderLabel->setText(ht::senderName.text());
    m_senderEmailLabel->setText(ht::senderEmail.text());
    // The phone fields rebuild themselves for a new label; not inside the language change.
    QTimer::singleShot(0, this, [this] {
        for (auto [field, label] : {std::pair{m_phoneField, &ht::recipientPhone}, std::pair{m_senderPhoneField, &ht::senderPhone}}) {
            PhoneFieldConfig config = field->config();
            if (config.label != label->text()) {
                config.label = label->text();
                field->setConfig(config);
            }
        }
    });
    m_companySettings->setToolTip(ht::openCompanySettings.text());
    m_companySettings->setAccessibleName(ht::openCompanySettings.text());
    m_warehouseLabel->setText(ht::pickupWarehouse.text());
    m_scmWarehouses->setToolTip(ht::openScmWarehouses.text());
    m_scmWarehouses->setAccessibleName(ht::openScmWarehouses.text());
    m_addressField->setLabel(ht::destinationAddress.text());
    m_scheduledLabel->setText(ht::scheduledDate.text());
    m_fulfillmentLabel->setText(ht::fulfillmentType.text());
    m_fulfillmentBox->setItemText(0, ht::direct.text());
    m_fulfillmentBox->setItemText(1, ht::collect.text());
    m_fulfillmentBox->setItemText(2, ht::hubSpoke.text());
    m_originLabel->setText(ht::originLocation.text());
    m_lastMile->setText(ht::lastMile.text());
    fillPointSelectors();
    retranslateFee();
}

void CreateDeliveryPage::fillWarehouses()
{
    const QSignalBlocker block(m_warehouseBox);
    m_warehouseBox->clear();
    for (const Json &warehouse : std::as_const(m_warehouses)) {
        QString label = json::text(warehouse, "name");
        if (json::boolean(warehouse, "is_default").value_or(false))
            label += kDefaultSuffix;
        m_warehouseBox->addItem(label, json::text(warehouse, "id"));
    }
    m_shownWarehouseId = m_pickupWarehouse ? json::optText(*m_pickupWarehouse, "id") : std::nullopt;
    m_warehouseBox->setCurrentIndex(m_shownWarehouseId ? m_warehouseBox->findData(*m_shownWarehouseId) : -1);
}

void CreateDeliveryPage::fillPointSelectors()
{
    for (auto [box, chosen] : {std::pair{m_originBox, &m_originPickupPointId}, std::pair{m_destBox, &m_destPickupPointId}}) {
        const QSignalBlocker block(box);
        box->clear();
        box->addItem(ht::none.text(), QString());
        for (const Json &point : std::as_const(m_pickupPoints))
            box->addItem(handoffPointLabel(point), json::text(point, "id"));
        const int index = *chosen ? box->findData(**chosen) : 0;
        box->setCurrentIndex(index < 0 ? 0 : index);
    }
}

void CreateDeliveryPage::render()
{
    if (!m_submit)
        return;
    m_feeConfigProgress->setVisible(m_loadingFeeConfig);
    m_methodLine->setVisible(m_feeConfig.has_value());
    m_orderErrorRow->setVisible(m_orderLoadFailed);

    m_senderProgress->setVisible(m_loadingSender);
    m_senderNoticeRow->setVisible(!m_loadingSender && m_senderNotice.has_value());
    m_senderNoticeLabel->setText(m_senderNotice.value_or(QString()));

    m_warehouseProgress->setVisible(m_loadingWarehouse);
    m_warehouseCard->setVisible(!m_loadingWarehouse);
    const std::optional<QString> pickupId = m_pickupWarehouse ? json::optText(*m_pickupWarehouse, "id") : std::nullopt;
    if (pickupId != m_shownWarehouseId || m_warehouseBox->count() != m_warehouses.size())
        fillWarehouses();
    m_warehouseBox->setEnabled(!m_multipleWarehouses);
    QString helper = m_warehouseNotice.value_or(QString());
    if (!m_warehouseNotice && m_pickupWarehouse)
        helper = handoffText(*m_pickupWarehouse, "location");
    m_warehouseHelper->setText(helper);
    m_warehouseHelper->setVisible(!helper.isEmpty());

    m_addressField->setLocating(m_locating);

    const bool hubSpoke = m_fulfillmentType == QLatin1String("hub_spoke");
    const bool needsPoint = hubSpoke || m_fulfillmentType == QLatin1String("collect");
    m_fulfillmentBox->setCurrentIndex(m_fulfillmentBox->findData(m_fulfillmentType));
    m_originLabel->setVisible(hubSpoke);
    m_originProgress->setVisible(hubSpoke && m_loadingPickupPoints);
    m_originBox->setVisible(hubSpoke && !m_loadingPickupPoints);
    m_lastMile->setVisible(hubSpoke);
    {
        const QSignalBlocker block(m_lastMile);
        m_lastMile->setChecked(m_lastMileRequired);
    }
    m_lastMileSubtitle->setVisible(hubSpoke);
    m_lastMileSubtitle->setText(m_lastMileRequired ? ht::lastMileOn.text() : ht::lastMileOff.text());
    m_destLabel->setVisible(needsPoint);
    m_destLabel->setText(hubSpoke ? ht::destinationLocation.text() : ht::collectionLocation.text());
    m_destProgress->setVisible(needsPoint && m_loadingPickupPoints);
    m_destBox->setVisible(needsPoint && !m_loadingPickupPoints);
    for (auto [box, chosen] : {std::pair{m_originBox, &m_originPickupPointId}, std::pair{m_destBox, &m_destPickupPointId}}) {
        const QSignalBlocker block(box);
        const int index = *chosen ? box->findData(**chosen) : 0;
        box->setCurrentIndex(index < 0 ? 0 : index);
    }

    renderFee();

    const bool busy = isBusy();
    m_back->setEnabled(!busy);
    m_submit->setEnabled(!busy && !m_order.empty());
    QString submitText = ht::calculateAndCreate.text();
    if (m_deliveryCreated)
        submitText = orderIdText().isEmpty() ? ht::backToOrder.text() : ht::retryOrderUpdate.text();
    // "&" would mark a shortcut on a button; the label shows it as written.
    m_submit->setText(busy ? QString() : QString(submitText).replace(QLatin1Char('&'), QStringLiteral("&&")));
    m_submitSpinner->setVisible(busy);
}

QString CreateDeliveryPage::orderIdText() const { return handoffText(m_order, "id"); }

QCoro::Task<> CreateDeliveryPage::_loadOrder()
{
    QPointer<CreateDeliveryPage> self(this);
    m_orderLoadFailed = false;
    render();
    std::optional<Json> record;
    std::exception_ptr failure;
    try {
        const QString module = QStringLiteral("sales");
        const QString resource = QStringLiteral("sales-orders");
        const QString id = m_orderId.value_or(QString());
        record = co_await handoffRecord(module, resource, id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showFailure(failure);
    if (!record || !record->is_object()) {
        m_orderLoadFailed = true;
        render();
        co_return;
    }
    m_order = *record;
    render();
    co_await _loadOrderDefaults();
}

QCoro::Task<> CreateDeliveryPage::_loadOrderDefaults()
{
    auto receiver = _loadReceiverDefaults();
    auto warehouse = _loadPickupWarehouse();
    co_await receiver;
    co_await warehouse;
}

QCoro::Task<> CreateDeliveryPage::_loadReceiverDefaults()
{
    QPointer<CreateDeliveryPage> self(this);
    const QString customerId = handoffText(m_order, "customer_id");
    if (customerId.isEmpty())
        co_return;
    std::optional<Json> customer;
    try {
        const QString module = QStringLiteral("crm");
        const QString resource = QStringLiteral("customers");
        customer = co_await handoffRecord(module, resource, customerId);
    } catch (...) {
        // The receiver fields keep what they hold; the user types them.
        customer.reset();
    }
    if (!self || !customer || !customer->is_object())
        co_return;
    const auto fill = [](auto setText, const QString &current, const QString &value) {
        if (current.trimmed().isEmpty())
            setText(value);
    };
    fill([this](const QString &t) { m_recipient->setText(t); }, m_recipient->text(), customerDisplayName(*customer).value_or(QString()).trimmed());
    fill([this](const QString &t) { m_phone.setText(t); }, m_phone.text(), handoffText(*customer, "phone"));
    fill([this](const QString &t) { m_recipientEmail->setText(t); }, m_recipientEmail->text(), handoffText(*customer, "email"));
    fill([this](const QString &t) { m_address.setText(t); }, m_address.text(), handoffText(*customer, "address"));
    render();
}

QCoro::Task<> CreateDeliveryPage::_loadSenderDefaults()
{
    QPointer<CreateDeliveryPage> self(this);
    Json profile = Json::object();
    try {
        const QString path = QStringLiteral("/auth/tenant-profile");
        const QueryParams noQuery;
        const ApiResponse answer = co_await handoffGet(path, noQuery);
        const Json &body = answer.isSuccess() ? answer.data() : json::emptyObject();
        if (body.is_object()) {
            const Json &data = json::object(body, "data");
            profile = json::find(body, "data") && json::find(body, "data")->is_object() ? data : body;
        }
    } catch (...) {
        // The cached profile below stands in for a failed request.
        profile = Json::object();
    }
    if (!self)
        co_return;
    if (!profile.is_object() || profile.empty()) {
        try {
            profile = co_await handoffCachedProfile();
        } catch (...) {
            profile = Json::object();
        }
        if (!self)
            co_return;
    }
    const auto fillEdit = [](QLineEdit *edit, const QString &value) {
        if (edit->text().trimmed().isEmpty())
            edit->setText(value);
    };
    fillEdit(m_sender, handoffText(profile, "name"));
    if (m_senderPhone.text().trimmed().isEmpty())
        m_senderPhone.setText(handoffText(profile, "phone"));
    fillEdit(m_senderEmail, handoffText(profile, "email"));
    if (m_fromAddress.text().trimmed().isEmpty()) {
        QString from = handoffText(profile, "address");
        if (from.isEmpty()) {
            QStringList parts;
            for (const char *key : {"city", "country"})
                if (const QString part = handoffText(profile, key); !part.isEmpty())
                    parts.append(part);
            from = parts.join(QStringLiteral(", "));
        }
        m_fromAddress.setText(from);
    }
    QStringList missing;
    if (m_sender->text().trimmed().isEmpty())
        missing.append(ht::wordName.text());
    if (m_senderPhone.text().trimmed().isEmpty())
        missing.append(ht::wordPhone.text());
    if (m_senderEmail->text().trimmed().isEmpty())
        missing.append(ht::wordEmail.text());
    m_loadingSender = false;
    m_senderNotice = missing.isEmpty() ? std::nullopt
                                       : std::optional<QString>(ht::senderNoticeBefore.text() + missing.join(QStringLiteral(", ")) + ht::senderNoticeAfter.text());
    render();
}

QCoro::Task<> CreateDeliveryPage::_loadPickupWarehouse()
{
    QPointer<CreateDeliveryPage> self(this);
    QList<Json> rows;
    std::exception_ptr failure;
    try {
        rows = co_await handoffWarehouses();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showFailure(failure);
    m_warehouses.clear();
    for (const Json &row : std::as_const(rows))
        if (row.is_object())
            m_warehouses.append(row);

    QStringList ids;
    const Json &items = json::list(m_order, "items");
    for (const Json &item : items) {
        if (!item.is_object())
            continue;
        const QString id = handoffText(item, "warehouse_id");
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    std::optional<Json> chosen;
    if (ids.size() > 1) {
        m_multipleWarehouses = true;
        m_loadingWarehouse = false;
        m_warehouseNotice = ht::multipleWarehouses.text();
        render();
        co_return;
    }
    if (ids.size() == 1) {
        for (const Json &row : std::as_const(m_warehouses))
            if (handoffText(row, "id") == ids.first()) {
                chosen = row;
                break;
            }
    } else {
        for (const Json &row : std::as_const(m_warehouses))
            if (json::boolean(row, "is_default").value_or(false)) {
                chosen = row;
                break;
            }
        if (!chosen && m_warehouses.size() == 1)
            chosen = m_warehouses.first();
    }
    if (chosen) {
        _applyPickupWarehouse(*chosen);
        co_return;
    }
    m_loadingWarehouse = false;
    m_warehouseNotice = ht::selectWarehouse.text();
    render();
}

void CreateDeliveryPage::choosePickupWarehouse(const QString &id)
{
    for (const Json &row : std::as_const(m_warehouses))
        if (handoffText(row, "id") == id) {
            const Json chosen = row;
            _applyPickupWarehouse(chosen);
            return;
        }
}

void CreateDeliveryPage::_applyPickupWarehouse(const Json &warehouse)
{
    const Json *lat = json::find(warehouse, "latitude");
    const Json *lng = json::find(warehouse, "longitude");
    const std::optional<QString> latText = lat ? json::textForm(*lat) : std::nullopt;
    const std::optional<QString> lngText = lng ? json::textForm(*lng) : std::nullopt;
    m_pickupWarehouse = warehouse;
    m_loadingWarehouse = false;
    if (!latText || !lngText) {
        QString name = handoffText(warehouse, "name");
        if (name.isEmpty())
            name = ht::thePickupWarehouse.text();
        m_warehouseNotice = ht::coordinatesBefore.text() + name + ht::coordinatesAfter.text();
    } else {
        m_fromAddress.setText(handoffText(warehouse, "location"));
        m_pickupLat.setText(*latText);
        m_pickupLng.setText(*lngText);
        m_warehouseNotice.reset();
    }
    render();
}

QCoro::Task<> CreateDeliveryPage::_loadPickupPoints()
{
    QPointer<CreateDeliveryPage> self(this);
    QList<Json> points;
    try {
        const QString path = QStringLiteral("/logistics/pickup-points/");
        const QueryParams noQuery;
        const ApiResponse answer = co_await handoffGet(path, noQuery);
        const Json &rows = answer.list();
        for (const Json &row : rows)
            if (row.is_object())
                points.append(row);
    } catch (...) {
        // Without pickup points only "None" is offered, and the collect and hub types stop at
        // their checks.
        points.clear();
    }
    if (!self)
        co_return;
    m_pickupPoints = points;
    m_loadingPickupPoints = false;
    fillPointSelectors();
    render();
}

void CreateDeliveryPage::chooseFulfillmentType(const QString &type)
{
    m_fulfillmentType = type.isEmpty() ? QStringLiteral("direct") : type;
    m_originPickupPointId.reset();
    m_destPickupPointId.reset();
    if (m_fulfillmentType != QLatin1String("hub_spoke"))
        m_lastMileRequired = false;
    render();
}

void CreateDeliveryPage::chooseOriginPoint(std::optional<QString> id)
{
    m_originPickupPointId = std::move(id);
    render();
}

void CreateDeliveryPage::chooseDestinationPoint(std::optional<QString> id)
{
    m_destPickupPointId = std::move(id);
    render();
}

void CreateDeliveryPage::setLastMileRequired(bool required)
{
    m_lastMileRequired = required;
    render();
}

QString CreateDeliveryPage::notesText() const
{
    QStringList parts;
    QString number = handoffText(m_order, "order_number");
    if (number.isEmpty())
        number = orderIdText();
    parts.append(QStringLiteral("Sales order ") + number);
    const QString warehouseName = m_pickupWarehouse ? handoffText(*m_pickupWarehouse, "name") : QString();
    if (!warehouseName.isEmpty())
        parts.append(QStringLiteral("Warehouse: ") + warehouseName);
    parts.append(QStringLiteral("Scheduled: ") + m_scheduled->text().trimmed());
    parts.append(QStringLiteral("Delivery fee: ") + m_feeLine);
    return parts.join(QStringLiteral(" | "));
}

Json CreateDeliveryPage::creationBody() const
{
    const DeliveryFeeInputs inputs = currentFeeInputs();
    const QString method = _feeMethod(m_feeConfig);
    Json body = Json::object();
    body["order_source"] = "sales";
    body["source_module"] = "sales";
    const Json *sourceId = json::find(m_order, "id");
    body["source_id"] = sourceId ? *sourceId : Json(nullptr);
    const QString recipient = m_recipient->text().trimmed();
    const QString phone = m_phone.text().trimmed();
    const QString email = m_recipientEmail->text().trimmed();
    body["customer_name"] = recipient;
    body["customer_phone"] = phone;
    body["customer_email"] = email;
    body["sender_name"] = m_sender->text().trimmed();
    body["sender_phone"] = m_senderPhone.text().trimmed();
    body["sender_email"] = m_senderEmail->text().trimmed();
    body["receiver_name"] = recipient;
    body["receiver_phone"] = phone;
    body["receiver_email"] = email;
    body["pickup_address"] = m_fromAddress.text().trimmed();
    body["delivery_address"] = m_address.text().trimmed();
    body["pickup_lat"] = deliveryCoordinate(inputs.pickupLat);
    body["pickup_lng"] = deliveryCoordinate(inputs.pickupLng);
    body["delivery_lat"] = deliveryCoordinate(inputs.deliveryLat);
    body["delivery_lng"] = deliveryCoordinate(inputs.deliveryLng);
    const Json *configId = m_feeConfig ? json::find(*m_feeConfig, "id") : nullptr;
    body["fee_config_id"] = configId ? *configId : Json(nullptr);
    putDeliveryFeeInputs(body, method, inputs);
    body["status"] = "pending";
    body["payment_status"] = "paid";
    body["payment_method"] = "invoice";
    body["fulfillment_type"] = m_fulfillmentType;
    if (m_fulfillmentType == QLatin1String("hub_spoke"))
        body["last_mile_required"] = m_lastMileRequired;
    if (m_originPickupPointId)
        body["origin_pickup_point_id"] = *m_originPickupPointId;
    if (m_destPickupPointId)
        body["dest_pickup_point_id"] = *m_destPickupPointId;
    body["notes"] = notesText();
    Json items = Json::array();
    const Json &orderItems = json::list(m_order, "items");
    for (const Json &item : orderItems) {
        if (!item.is_object())
            continue;
        const Json *quantity = json::find(item, "quantity");
        const Json *unitPrice = json::find(item, "unit_price");
        const Json *total = json::find(item, "total");
        items.push_back(Json{{"product_name", json::text(item, "product_name")},
                             {"quantity", quantity ? *quantity : Json(nullptr)},
                             {"unit_price", unitPrice ? *unitPrice : Json(nullptr)},
                             {"subtotal", total ? *total : Json(nullptr)}});
    }
    if (!items.empty())
        body["items"] = items;
    body["idempotency_key"] = m_createKey;
    return body;
}

QCoro::Task<> CreateDeliveryPage::_calculateAndCreate()
{
    QPointer<CreateDeliveryPage> self(this);
    if (isBusy() || m_order.empty())
        co_return;
    if (m_deliveryCreated) {
        // The delivery exists: only the order's side is left to do.
        if (orderIdText().isEmpty())
            _returnToOrder(true);
        else
            co_await writeFeeOntoOrder();
        co_return;
    }
    const struct {
        QString text;
        const Tr3 &label;
    } required[] = {
        {m_sender->text(), ht::senderNameShort},
        {m_senderPhone.text(), ht::senderPhoneShort},
        {m_senderEmail->text(), ht::senderEmailShort},
        {m_recipient->text(), ht::recipientNameShort},
        {m_phone.text(), ht::recipientPhoneShort},
        {m_recipientEmail->text(), ht::receiverEmailShort},
        {m_address.text(), ht::destinationAddressShort},
    };
    QStringList missing;
    for (const auto &field : required)
        if (field.text.trimmed().isEmpty())
            missing.append(field.label.text());
    if (!missing.isEmpty()) {
        VandoSnack::info(this, missing.join(QStringLiteral(", ")) + ht::requiredSuffix.text());
        co_return;
    }
    const bool hubSpoke = m_fulfillmentType == QLatin1String("hub_spoke");
    if (hubSpoke && !m_originPickupPointId) {
        VandoSnack::info(this, ht::originRequired.text());
        co_return;
    }
    if ((hubSpoke || m_fulfillmentType == QLatin1String("collect")) && !m_destPickupPointId) {
        VandoSnack::info(this, hubSpoke ? ht::destinationRequired.text() : ht::collectionRequired.text());
        co_return;
    }
    const bool priced = co_await _calculateFee();
    if (!self || !priced)
        co_return;
    const QString question = ht::confirmBefore.text() + m_feeLine + ht::confirmAfter.text();
    const QString confirmTitle = ht::confirmDelivery.text();
    const QString cancelText = ht::cancel.text();
    const QString createText = ht::create.text();
    const bool confirmed = co_await askConfirmation(this, confirmTitle, question, cancelText, createText, false);
    if (!self || !confirmed || isBusy() || m_deliveryCreated)
        co_return;

    m_creating = true;
    render();
    const Json body = creationBody();
    std::optional<ApiResponse> answer;
    std::exception_ptr failure;
    try {
        const QString path = QStringLiteral("/logistics/customer-orders");
        answer = co_await handoffPost(path, body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure || !answer->isSuccess()) {
        m_creating = false;
        m_feeMessage = failure ? userFacingConnectionError(failure) : answer->message();
        m_feeLineIsQuote = false;
        render();
        co_return;
    }
    m_deliveryCreated = true;
    const Json &created = answer->body();
    m_deliveryId = created.is_object() ? json::optText(created, "id") : std::nullopt;
    co_await writeFeeOntoOrder();
}

QCoro::Task<> CreateDeliveryPage::writeFeeOntoOrder()
{
    QPointer<CreateDeliveryPage> self(this);
    const QString orderId = orderIdText();
    if (orderId.isEmpty() || !isAddressableSegment(orderId)) {
        m_creating = false;
        m_feeMessage = ht::partlyCreated.text() + ht::orderIdMissing.text();
        m_feeLineIsQuote = false;
        render();
        co_return;
    }
    m_creating = true;
    render();
    Json body = Json::object();
    body["delivery_fee"] = m_fee ? m_fee->toJson() : Json(0);
    body["idempotency_key"] = m_feeKey;
    std::optional<ApiResponse> answer;
    std::exception_ptr failure;
    try {
        const QString path = pathWithId(QStringLiteral("/sales/sales-orders"), orderId) + QStringLiteral("/delivery-fee");
        answer = co_await handoffPost(path, body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    m_creating = false;
    if (!failure && answer->isSuccess()) {
        render();
        VandoSnack::info(this, ht::created.text());
        _returnToOrder(true);
        co_return;
    }
    m_feeMessage = ht::partlyCreated.text() + (failure ? userFacingConnectionError(failure) : answer->message());
    m_feeLineIsQuote = false;
    render();
}

void CreateDeliveryPage::goBack()
{
    if (isBusy())
        return;
    // The order page reads true as "a delivery was made" and announces it.
    _returnToOrder(m_deliveryCreated);
}

void CreateDeliveryPage::_returnToOrder(bool result)
{
    AppRouter *router = AppServices::find<AppRouter>();
    if (!router)
        return;
    QString id = orderIdText();
    if (id.isEmpty())
        id = m_orderId.value_or(QString()).trimmed();
    const QString location = id.isEmpty() ? QStringLiteral("/sales/orders") : QStringLiteral("/sales/orders/") + encodePathSegment(id);
    // The page is taken down by the navigation; leave the handler that asked for it first.
    QTimer::singleShot(0, router, [router = QPointer<AppRouter>(router), result, location] {
        if (!router)
            return;
        if (router->canPop())
            router->pop(QVariant(result));
        else
            router->go(location);
    });
}

void CreateDeliveryPage::showFailure(std::exception_ptr failure) { VandoSnack::error(this, userFacingConnectionError(failure)); }

void registerDeliveryPages(PageRegistry &registry)
{
    registry.add(QStringLiteral("sales/CreateDeliveryPage"), [](const PageArgs &args, QWidget *parent) -> QWidget * {
        std::optional<Json> initial;
        if (const std::optional<QVariantMap> order = args.map(QStringLiteral("order")))
            initial = erp_values::fromVariant(QVariant(*order));
        return new CreateDeliveryPage(std::move(initial), args.text(QStringLiteral("id")), parent);
    });
}

} // namespace vando::sales
