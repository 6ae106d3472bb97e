#pragma once

#include "vando_business/testing/business_page_test.h"

#include "vando_business/core/pages/page_registry.h"
#include "vando_business/features/erp_sales/delivery_destination.h"
#include "vando_business/features/erp_sales/delivery_handoff_page.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>

namespace vando::sales::deliverytest {

using test::FakeGateway;
using test::FakeReply;
using test::RecordedRequest;
using test::pumpEvents;
using test::waitUntil;

inline const QString kSettings = QStringLiteral("/api/v1/logistics/settings");
inline const QString kFeeConfigs = QStringLiteral("/api/v1/logistics/delivery-fees");
inline const QString kCalculate = QStringLiteral("/api/v1/logistics/delivery-fees/calculate");
inline const QString kCustomerOrders = QStringLiteral("/api/v1/logistics/customer-orders");
inline const QString kPickupPoints = QStringLiteral("/api/v1/logistics/pickup-points/");
inline const QString kTenantProfile = QStringLiteral("/api/v1/auth/tenant-profile");
inline const QString kWarehouses = QStringLiteral("/api/v1/scm/warehouses");
inline const QString kOrderSo1 = QStringLiteral("/api/v1/sales/sales-orders/so-1");
inline const QString kFeeOntoSo1 = QStringLiteral("/api/v1/sales/sales-orders/so-1/delivery-fee");
inline const QString kCustomerC1 = QStringLiteral("/api/v1/crm/customers/c1");
inline const QString kAutocomplete = QStringLiteral("/api/v1/maps/autocomplete");
inline const QString kGeocode = QStringLiteral("/api/v1/maps/geocode");
inline const QString kReverseGeocode = QStringLiteral("/api/v1/maps/reverse-geocode");
inline const QString kDirections = QStringLiteral("/api/v1/maps/directions");

inline Json feeConfig(const char *method) { return Json{{"id", "f1"}, {"method", method}, {"channel", "sales"}}; }

// An order of one warehouse for customer c1.
inline Json salesOrder()
{
    return Json{{"id", "so-1"},
                {"order_number", "SO-0001"},
                {"customer_id", "c1"},
                {"items", Json::array({Json{{"warehouse_id", "w1"}, {"product_name", "Bolt"}, {"quantity", 2}, {"unit_price", 50}, {"total", 100}}})}};
}

inline Json warehouse(const char *id, const char *name, bool isDefault, std::optional<double> lat = -1.3, std::optional<double> lng = 36.8)
{
    Json row{{"id", id}, {"name", name}, {"is_default", isDefault}, {"location", std::string(name) + " yard"}};
    if (lat)
        row["latitude"] = *lat;
    if (lng)
        row["longitude"] = *lng;
    return row;
}

// A signed-in administrator's router over the scripted gateway, with the delivery page registered
// and every load it makes answered (a per_km configuration, one warehouse w1 with coordinates, a
// complete tenant profile, customer c1 and two pickup points).
class DeliveryPageTest : public test::BusinessPageTest {
protected:
    DeliveryPageTest() : BusinessPageTest(QSize(1100, 900)) {}
    void SetUp() override
    {
        BusinessPageTest::SetUp();
        registerDeliveryPages(PageRegistry::instance());
        gw.setHandler([this](const RecordedRequest &request) -> std::optional<FakeReply> {
            auto it = scripted.find(QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path);
            if (it == scripted.end() || it->replies.isEmpty())
                return std::nullopt;
            const int index = std::min<int>(it->used++, int(it->replies.size()) - 1);
            return it->replies.at(index);
        });
        useFeeConfig("per_km");
        answer("GET", kTenantProfile, {FakeReply::json(200, {{"data", {{"name", "Acme Ltd"}, {"phone", "+254700000001"}, {"email", "ops@acme.test"}, {"address", "1 Acme Road"}}}})});
        answer("GET", kWarehouses, {FakeReply::json(200, {{"data", Json::array({warehouse("w1", "Main", true)})}})});
        answer("GET", kPickupPoints, {FakeReply::json(200, {{"data", Json::array({Json{{"id", "pp1"}, {"name", "Westlands"}, {"city", "Nairobi"}},
                                                          Json{{"id", "pp2"}, {"name", "Hub"}, {"type", "hub"}}})}})});
        answer("GET", kCustomerC1, {FakeReply::json(200, {{"data", {{"id", "c1"}, {"display_name", "Amina Traders"}, {"phone", "+254711000002"}, {"email", "amina@example.test"},
                                              {"address", "Moi Avenue, Mombasa"}}}})});
        answer("POST", kCalculate, {FakeReply::json(200, {{"data", {{"fee", 1250}, {"currency", "KES"}, {"breakdown", "base + 10 km"}}}})});
        answer("POST", kCustomerOrders, {FakeReply::json(201, {{"data", {{"id", "co-1"}}}})});
        answer("POST", kFeeOntoSo1, {FakeReply::json(200, {{"data", {{"id", "so-1"}}}})});
    }
    // The gateway, in the base, outlives the script its handler reads.
    ~DeliveryPageTest() override { gw.setHandler({}); }
    // Replaces what the route answers: each reply once, in order, the last one from then on.
    void answer(const QByteArray &method, const QString &path, QList<FakeReply> replies)
    {
        scripted[QString::fromLatin1(method) + QLatin1Char(' ') + path] = {std::move(replies), 0};
    }
    void useFeeConfig(const char *method)
    {
        answer("GET", kSettings, {FakeReply::json(200, {{"data", {{"active_fee_config_id", "f1"}}}})});
        answer("GET", kFeeConfigs, {FakeReply::json(200, {{"data", Json::array({Json{{"id", "f0"}, {"method", "flat"}}, feeConfig(method)})}})});
    }
    // The page as the order page pushes it (with the order) or as a link opens it (without).
    CreateDeliveryPage *open(std::optional<Json> order = salesOrder(), std::optional<QString> id = QStringLiteral("so-1"))
    {
        auto *page = show<CreateDeliveryPage>(std::move(order), std::move(id));
        EXPECT_TRUE(waitUntil([&] {
            return !page->isLoadingFeeConfig() && !page->isLoadingSender() && !page->isLoadingPickupPoints() &&
                   (page->isOrderLoadFailed() || !page->isLoadingWarehouse());
        }));
        return page;
    }
    static bool shown(QWidget *root, const QString &name)
    {
        auto *widget = root->findChild<QWidget *>(name);
        return widget && widget->isVisible();
    }
    static void type(QWidget *root, const QString &name, const QString &text) { child<QLineEdit>(root, name)->setText(text); }
    // Answers the confirmation dialog that the creation opens.
    static bool answerConfirmation(bool create)
    {
        QPushButton *button = nullptr;
        const bool appeared = waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    if (auto *b = w->findChild<QPushButton *>(create ? QStringLiteral("confirmOk") : QStringLiteral("confirmCancel")))
                        button = b;
            return button != nullptr;
        });
        if (appeared)
            button->click();
        return appeared;
    }
    QList<Json> bodies(const QByteArray &method, const QString &path) const
    {
        QList<Json> out;
        for (const RecordedRequest &request : gw.requests(method, path))
            out.append(request.json());
        return out;
    }

    struct Scripted {
        QList<FakeReply> replies;
        int used = 0;
    };
    QHash<QString, Scripted> scripted;
};

} // namespace vando::sales::deliverytest
