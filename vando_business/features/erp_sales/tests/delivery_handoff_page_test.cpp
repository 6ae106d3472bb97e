#include "delivery_fixture.h"

#include "vando_business/shared/pickers/phone_field.h"
#include "vando_l10n/src/locale_controller.h"

#include <QComboBox>
#include <QDate>
#include <QToolButton>

namespace vando::sales::deliverytest {
namespace {

QCoro::Task<> pushDelivery(AppRouter *router, std::shared_ptr<std::optional<QVariant>> result)
{
    const QString location = QStringLiteral("/sales/orders/so-1/delivery");
    const QVariant answer = co_await router->push(location);
    *result = answer;
}

class CreateDeliveryPageTest : public DeliveryPageTest {
protected:
    // Receiver and sender defaults are in, the pickup warehouse chosen, the destination typed.
    CreateDeliveryPage *ready(std::optional<Json> order = salesOrder())
    {
        CreateDeliveryPage *page = open(std::move(order));
        EXPECT_TRUE(waitUntil([&] { return !page->address().text().isEmpty(); }));
        return page;
    }
    void create(CreateDeliveryPage *page)
    {
        child<QPushButton>(page, "deliveryCalculateAndCreate")->click();
        ASSERT_TRUE(answerConfirmation(true));
    }
};

TEST_F(CreateDeliveryPageTest, AnOrderHandedOverIsUsedAndOneReachedByLinkIsFetched)
{
    const struct {
        const char *name;
        bool handedOver;
    } cases[] = {{"pushed with the order", true}, {"opened by its route", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.clearRequests();
        answer("GET", kOrderSo1, {FakeReply::json(200, {{"data", salesOrder()}})});
        CreateDeliveryPage *page = open(c.handedOver ? std::optional<Json>(salesOrder()) : std::nullopt);
        EXPECT_EQ(gw.count("GET", kOrderSo1), c.handedOver ? 0 : 1);
        EXPECT_EQ(json::text(page->order(), "order_number"), "SO-0001");
        EXPECT_TRUE(waitUntil([&] { return child<QLineEdit>(page, "deliveryRecipient")->text() == "Amina Traders"; }));
        EXPECT_EQ(page->address().text(), "Moi Avenue, Mombasa");
        EXPECT_EQ(child<QLineEdit>(page, "deliverySender")->text(), "Acme Ltd");
        EXPECT_EQ(json::text(*page->pickupWarehouse(), "id"), "w1");
        EXPECT_EQ(page->pickupLat().text(), "-1.3");
        EXPECT_EQ(page->fromAddress().text(), "Main yard");
        EXPECT_EQ(gw.requests("GET", kWarehouses).last().query.queryItemValue("limit"), "100");
        EXPECT_TRUE(child<QPushButton>(page, "deliveryCalculateAndCreate")->isEnabled());
        // Shown as "Calculate & create", not with the ampersand taken for a shortcut mark.
        EXPECT_EQ(child<QPushButton>(page, "deliveryCalculateAndCreate")->text(), "Calculate && create");
        delete page;
    }
}

TEST_F(CreateDeliveryPageTest, AnOrderThatCannotBeLoadedBlocksCreationUntilARetryLoadsIt)
{
    answer("GET", kOrderSo1, {FakeReply::json(500, {{"message", "down"}}), FakeReply::json(200, {{"data", salesOrder()}})});
    CreateDeliveryPage *page = open(std::nullopt);
    ASSERT_TRUE(page->isOrderLoadFailed());
    EXPECT_TRUE(shown(page, "deliveryOrderError"));
    EXPECT_FALSE(child<QPushButton>(page, "deliveryCalculateAndCreate")->isEnabled());

    child<QPushButton>(page, "deliveryOrderRetry")->click();
    ASSERT_TRUE(waitUntil([&] { return !page->order().empty() && !page->isLoadingWarehouse(); }));
    EXPECT_FALSE(shown(page, "deliveryOrderError"));
    EXPECT_TRUE(child<QPushButton>(page, "deliveryCalculateAndCreate")->isEnabled());
}

TEST_F(CreateDeliveryPageTest, ThePickupWarehouseFollowsTheOrderItemsAndTheDefaults)
{
    const auto items = [](std::initializer_list<const char *> ids) {
        Json list = Json::array();
        for (const char *id : ids)
            list.push_back(id ? Json{{"warehouse_id", id}, {"product_name", "Item"}} : Json{{"product_name", "Item"}});
        return list;
    };
    const Json ab = Json::array({warehouse("A", "Annex", false), warehouse("B", "Base", true)});
    const Json twoPlain = Json::array({warehouse("A", "Annex", false), warehouse("C", "Coast", false)});
    const struct {
        const char *name;
        Json items;
        Json rows;
        const char *chosen; // nullptr: none
        const char *notice; // nullptr: none
        bool selectorEnabled;
    } cases[] = {
        {"one id, padded and repeated", items({"A", " A "}), ab, "A", nullptr, true},
        {"two ids", items({"A", "B"}), ab, nullptr, "This order uses multiple warehouses. Create separate deliveries for each warehouse.", false},
        {"no ids: the default", items({nullptr}), ab, "B", nullptr, true},
        {"no ids: the only one", items({}), Json::array({warehouse("A", "Annex", false)}), "A", nullptr, true},
        {"no ids: two without a default", items({}), twoPlain, nullptr, "Select a pickup warehouse for this order.", true},
        {"an id the rows lack", items({"Z"}), ab, nullptr, "Select a pickup warehouse for this order.", true},
        {"no coordinates", items({"N"}), Json::array({warehouse("N", "North", false, std::nullopt)}), "N", "Configure coordinates for North in SCM.", true},
        {"no coordinates, no name", items({"N"}), Json::array({Json{{"id", "N"}}}), "N", "Configure coordinates for the pickup warehouse in SCM.", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answer("GET", kWarehouses, {FakeReply::json(200, {{"data", c.rows}})});
        Json order = salesOrder();
        order["items"] = c.items;
        CreateDeliveryPage *page = open(order);
        EXPECT_EQ(page->pickupWarehouse() ? json::text(*page->pickupWarehouse(), "id") : QString(), QString::fromLatin1(c.chosen ? c.chosen : ""));
        EXPECT_EQ(page->warehouseNotice().value_or(QString()), QString::fromLatin1(c.notice ? c.notice : ""));
        EXPECT_EQ(child<QComboBox>(page, "deliveryWarehouse")->isEnabled(), c.selectorEnabled);
        if (c.notice) {
            EXPECT_EQ(labelText(page, "deliveryWarehouseHelper"), QString::fromLatin1(c.notice));
        }
        delete page;
    }
    // A warehouse without coordinates keeps the pickup address that the sender defaults gave.
    answer("GET", kWarehouses, {FakeReply::json(200, {{"data", Json::array({warehouse("N", "North", false, std::nullopt)})}})});
    CreateDeliveryPage *page = open();
    EXPECT_EQ(page->fromAddress().text(), "1 Acme Road");
    EXPECT_TRUE(page->pickupLat().text().isEmpty());
}

TEST_F(CreateDeliveryPageTest, SenderDefaultsComeFromTheTenantProfileAndNameWhatIsMissing)
{
    const struct {
        const char *name;
        Json profile;
        const char *fromAddress;
        const char *notice;
    } cases[] = {
        {"city and country", {{"name", "Acme"}, {"phone", "+254700000001"}, {"email", "a@b.c"}, {"address", ""}, {"city", "Nairobi"}, {"country", "Kenya"}}, "Nairobi, Kenya", ""},
        {"country alone", {{"name", "Acme"}, {"phone", "+254700000001"}, {"email", "a@b.c"}, {"country", "Kenya"}}, "Kenya", ""},
        {"no phone or email", {{"name", "Acme"}}, "", "Complete tenant phone, email in Company Settings."},
    };
    // The warehouse writes the pickup address over the profile's; without one the profile's stands.
    answer("GET", kWarehouses, {FakeReply::json(200, {{"data", Json::array()}})});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answer("GET", kTenantProfile, {FakeReply::json(200, {{"data", c.profile}})});
        CreateDeliveryPage *page = open();
        EXPECT_EQ(page->fromAddress().text(), QString::fromLatin1(c.fromAddress));
        EXPECT_EQ(page->senderNotice().value_or(QString()), QString::fromLatin1(c.notice));
        EXPECT_EQ(shown(page, "deliverySenderNoticeRow"), *c.notice != 0);
        delete page;
    }
}

TEST_F(CreateDeliveryPageTest, MissingFieldsAndLocationsAreNamedBeforeAnyFeeRequest)
{
    answer("GET", kTenantProfile, {FakeReply::json(200, {{"data", Json::object()}})});
    Json order = salesOrder();
    order.erase("customer_id");
    CreateDeliveryPage *page = open(order);
    child<QPushButton>(page, "deliveryCalculateAndCreate")->click();
    EXPECT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), "Sender name, Sender phone, Sender email, Recipient name, Recipient phone, Receiver email, Destination address required.");

    type(page, "deliverySender", "Acme");
    type(page, "deliverySenderEmail", "ops@acme.test");
    type(page, "deliveryRecipient", "Amina");
    type(page, "deliveryRecipientEmail", "amina@example.test");
    page->address().setText("Moi Avenue");
    page->phone().setText("+254711000002");
    page->senderPhone().setText("+254700000001");
    const struct {
        const char *type;
        std::optional<QString> origin;
        const char *snack;
    } cases[] = {
        {"collect", std::nullopt, "Collection location is required."},
        {"hub_spoke", std::nullopt, "Origin location is required for hub-spoke orders."},
        {"hub_spoke", QStringLiteral("pp1"), "Destination location is required for hub-spoke orders."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.snack);
        snacks->dismiss();
        page->chooseFulfillmentType(QString::fromLatin1(c.type));
        page->chooseOriginPoint(c.origin);
        page->_calculateAndCreate();
        EXPECT_TRUE(waitUntil([&] { return snackText() == QString::fromLatin1(c.snack); })) << snackText().toStdString();
    }
    EXPECT_EQ(gw.count("POST", kCalculate), 0);
}

TEST_F(CreateDeliveryPageTest, TheDeliveryCarriesTheOrderAndTheFulfilmentChosen)
{
    CreateDeliveryPage *page = ready();
    page->chooseFulfillmentType(QStringLiteral("hub_spoke"));
    page->chooseOriginPoint(QStringLiteral("pp1"));
    page->chooseDestinationPoint(QStringLiteral("pp2"));
    page->setLastMileRequired(true);
    EXPECT_TRUE(shown(page, "deliveryOrigin"));
    EXPECT_EQ(labelText(page, "deliveryLastMileSubtitle"), "Rider delivers to customer address after arrival at destination office");
    EXPECT_EQ(child<QComboBox>(page, "deliveryDestinationPoint")->itemText(2), "Hub (hub)");
    // Back to direct: both points and the last-mile switch go.
    page->chooseFulfillmentType(QStringLiteral("direct"));
    EXPECT_FALSE(shown(page, "deliveryOrigin"));
    type(page, "deliveryLat", "north");
    type(page, "deliveryLng", "39.6682");
    create(page);
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kCustomerOrders) == 1; }));

    const Json body = bodies("POST", kCustomerOrders).first();
    std::vector<std::string> keys;
    for (auto it = body.begin(); it != body.end(); ++it)
        keys.push_back(it.key());
    const std::vector<std::string> expected{"order_source", "source_module", "source_id", "customer_name", "customer_phone", "customer_email",
                                            "sender_name", "sender_phone", "sender_email", "receiver_name", "receiver_phone", "receiver_email",
                                            "pickup_address", "delivery_address", "pickup_lat", "pickup_lng", "delivery_lat", "delivery_lng",
                                            "fee_config_id", "weight_kg", "zone", "packages", "length_cm", "width_cm", "height_cm", "status",
                                            "payment_status", "payment_method", "fulfillment_type", "notes", "items", "idempotency_key"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(body["source_id"], "so-1");
    EXPECT_EQ(body["receiver_name"], "Amina Traders");
    EXPECT_EQ(body["pickup_lat"], -1.3);
    EXPECT_TRUE(body["delivery_lat"].is_null());
    EXPECT_EQ(body["delivery_lng"], 39.6682);
    EXPECT_EQ(body["fee_config_id"], "f1");
    EXPECT_TRUE(body["weight_kg"].is_null());
    EXPECT_EQ(body["fulfillment_type"], "direct");
    EXPECT_EQ(body["items"], Json::array({Json{{"product_name", "Bolt"}, {"quantity", 2}, {"unit_price", 50}, {"subtotal", 100}}}));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(QString::fromStdString(body["notes"].get<std::string>()),
              "Sales order SO-0001 | Warehouse: Main | Scheduled: " + today + " | Delivery fee: KES 1,250 - base + 10 km");
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kFeeOntoSo1) == 1; }));
    EXPECT_EQ(bodies("POST", kFeeOntoSo1).first()["delivery_fee"], 1250);
}

TEST_F(CreateDeliveryPageTest, NotesAndItemsFollowWhatTheOrderHolds)
{
    Json order = salesOrder();
    order.erase("order_number");
    order["items"] = Json::array({"not a line"});
    answer("GET", kWarehouses, {FakeReply::json(200, {{"data", Json::array({Json{{"id", "w1"}, {"latitude", 1}, {"longitude", 2}}})}})});
    CreateDeliveryPage *page = ready(order);
    create(page);
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kCustomerOrders) == 1; }));
    const Json body = bodies("POST", kCustomerOrders).first();
    EXPECT_FALSE(body.contains("items"));
    const QString notes = QString::fromStdString(body["notes"].get<std::string>());
    EXPECT_TRUE(notes.startsWith("Sales order so-1 | Scheduled: ")) << notes.toStdString();
}

TEST_F(CreateDeliveryPageTest, OnceTheDeliveryExistsTheButtonOnlyWritesTheFeeAndStaysBusyUntilItEnds)
{
    answer("POST", kFeeOntoSo1, {FakeReply::json(500, {{"message", "Order is locked"}}).after(300), FakeReply::json(200, {{"data", {{"id", "so-1"}}}})});
    router->go(QStringLiteral("/sales/orders/so-1"));
    auto result = std::make_shared<std::optional<QVariant>>();
    pushDelivery(router, result);
    CreateDeliveryPage *page = ready();
    create(page);
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kCustomerOrders) == 1; }));
    // The creation is answered; the fee write is still running, so the page stays busy.
    EXPECT_TRUE(page->isBusy());
    EXPECT_FALSE(child<QPushButton>(page, "deliveryCalculateAndCreate")->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !page->isBusy(); }));
    EXPECT_TRUE(page->hasDelivery());
    EXPECT_EQ(page->deliveryId().value_or(QString()), "co-1");
    EXPECT_EQ(labelText(page, "deliveryFeeLine"), "Delivery created, but the Sales Order total could not be updated: Order is locked");
    EXPECT_EQ(child<QPushButton>(page, "deliveryCalculateAndCreate")->text(), "Retry order update");

    // Pressing again writes the fee with the same key, and creates nothing.
    child<QPushButton>(page, "deliveryCalculateAndCreate")->click();
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ(gw.count("POST", kCustomerOrders), 1);
    EXPECT_EQ(gw.count("POST", kCalculate), 1);
    const QList<Json> writes = bodies("POST", kFeeOntoSo1);
    ASSERT_EQ(writes.size(), 2);
    EXPECT_EQ(writes[0]["idempotency_key"], writes[1]["idempotency_key"]);
    EXPECT_EQ(**result, QVariant(true));
}

TEST_F(CreateDeliveryPageTest, BackAnswersTrueOnlyWhenADeliveryExists)
{
    const struct {
        const char *name;
        bool deliver;
    } cases[] = {{"nothing created", false}, {"created, fee not written", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        answer("POST", kFeeOntoSo1, {FakeReply::json(422, {{"message", "No"}})});
        router->go(QStringLiteral("/sales/orders/so-1"));
        auto result = std::make_shared<std::optional<QVariant>>();
        pushDelivery(router, result);
        CreateDeliveryPage *page = ready();
        if (c.deliver) {
            create(page);
            ASSERT_TRUE(waitUntil([&] { return page->hasDelivery() && !page->isBusy(); }));
        }
        child<QToolButton>(page, "deliveryBack")->click();
        ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
        EXPECT_EQ((*result)->toBool(), c.deliver);
        delete page;
    }
}

TEST_F(CreateDeliveryPageTest, AnOrderWithoutIdIsDeliveredAndSaysTheFeeCouldNotBeWritten)
{
    Json order = salesOrder();
    order.erase("id");
    CreateDeliveryPage *page = ready(order);
    create(page);
    ASSERT_TRUE(waitUntil([&] { return page->hasDelivery() && !page->isBusy(); }));
    EXPECT_EQ(labelText(page, "deliveryFeeLine"), "Delivery created, but the Sales Order total could not be updated: sales order id is missing");
    EXPECT_EQ(child<QPushButton>(page, "deliveryCalculateAndCreate")->text(), "Back to sales order");
    for (const RecordedRequest &request : gw.requests())
        EXPECT_FALSE(request.path.endsWith("/delivery-fee")) << request.path.toStdString();
}

TEST_F(CreateDeliveryPageTest, ARefusedCreationShowsTheServerMessageAndARetryCreates)
{
    answer("POST", kCustomerOrders, {FakeReply::json(422, {{"message", "Receiver phone is invalid"}}), FakeReply::json(201, {{"data", {{"id", "co-2"}}}})});
    router->go(QStringLiteral("/sales/orders"));
    CreateDeliveryPage *page = ready();
    create(page);
    ASSERT_TRUE(waitUntil([&] { return labelText(page, "deliveryFeeLine") == "Receiver phone is invalid"; }));
    EXPECT_FALSE(page->hasDelivery());
    EXPECT_TRUE(child<QPushButton>(page, "deliveryCalculateAndCreate")->isEnabled());
    // Nothing to pop: a success goes to the order's own page.
    create(page);
    ASSERT_TRUE(waitUntil([&] { return router->location() == "/sales/orders/so-1"; }));
    EXPECT_EQ(snackText(), "Delivery created in Logistics.");
}

} // namespace
} // namespace vando::sales::deliverytest

namespace vando::sales::deliverytest {
namespace {

TEST_F(DeliveryPageTest, TheFormFollowsTheLanguageAndKeepsWhatWasTyped)
{
    LocaleController locale;
    AppServices::put(&locale);
    CreateDeliveryPage *page = open();
    type(page, "deliveryScheduled", "2027-01-05");
    const struct {
        const char *tag;
        const char *recipient;
        const char *phone;
        const char *distance;
        const char *button;
    } cases[] = {
        {"fr", "Nom du destinataire *", "Téléphone du destinataire *", "Distance (km)", "Calculer et créer"},
        {"sw", "Jina la mpokeaji *", "Simu ya mpokeaji *", "Umbali (km)", "Kokotoa na uunde"},
        {"en", "Recipient name *", "Recipient phone *", "Distance (km)", "Calculate && create"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        test::runTask(locale.setLocale(QLatin1String(c.tag)));
        EXPECT_TRUE(waitUntil([&] { return labelText(page, "deliveryRecipientLabel") == QString::fromUtf8(c.recipient); }));
        EXPECT_TRUE(waitUntil([&] { return child<PhoneField>(page, "deliveryRecipientPhone")->config().label == QString::fromUtf8(c.phone); }));
        EXPECT_EQ(labelText(page, "deliveryDistanceLabel"), QString::fromUtf8(c.distance));
        EXPECT_EQ(child<QPushButton>(page, "deliveryCalculateAndCreate")->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(child<QLineEdit>(page, "deliveryScheduled")->text(), "2027-01-05");
    }
    AppServices::remove<LocaleController>();
}

} // namespace
} // namespace vando::sales::deliverytest

namespace vando::sales::deliverytest {
namespace {

TEST_F(DeliveryPageTest, TheRouteHandsTheOrderItCarriesToThePage)
{
    QVariantMap item{{QStringLiteral("warehouse_id"), QStringLiteral("w1")}, {QStringLiteral("quantity"), 2}};
    QVariantMap order{{QStringLiteral("id"), QStringLiteral("so-1")},
                      {QStringLiteral("order_number"), QStringLiteral("SO-0001")},
                      {QStringLiteral("items"), QVariantList{item}}};
    PageArgs args;
    args.set(QStringLiteral("id"), QStringLiteral("so-1"));
    args.set(QStringLiteral("order"), order);
    QWidget *built = PageRegistry::instance().create(QStringLiteral("sales/CreateDeliveryPage"), args, &host);
    auto *page = dynamic_cast<CreateDeliveryPage *>(built);
    ASSERT_TRUE(page);
    EXPECT_EQ(json::text(page->order(), "order_number"), "SO-0001");
    EXPECT_EQ(json::list(page->order(), "items").size(), 1u);
    delete built;
}

} // namespace
} // namespace vando::sales::deliverytest
