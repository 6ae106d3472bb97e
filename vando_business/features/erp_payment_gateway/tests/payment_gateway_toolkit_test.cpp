#include "vando_core/tests/core_fixture.h"

#include "vando_business/features/erp_payment_gateway/payment_gateway_toolkit.h"
#include "vando_business/shared/payment/provider_connection.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/errors/refusal.h"

#include <gtest/gtest.h>

namespace vando::gateway {
namespace {

using test::FakeGateway;
using test::FakeReply;
using test::runTask;

class GatewayToolkitTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
    }

    // What the helper gave back, or the sentence of what it raised.
    template <typename Call>
    std::pair<Json, QString> attempt(Call call)
    {
        try {
            return {runTask(call()), QString()};
        } catch (const Refusal &refusal) {
            return {Json(), refusal.text()};
        }
    }

    FakeGateway gw;
};

TEST_F(GatewayToolkitTest, ReadsUnwrapDataAndRefusalsCarryTheirFixedSentence)
{
    const QString path = QStringLiteral("/api/v1/payment-gateway/provider-connections");
    struct Case {
        const char *name;
        FakeReply reply;
        Json value;
        QString failure;
    };
    const Json rows = Json::array({Json{{"id", 1}}});
    const QList<Case> cases{
        {"bare array", FakeReply::json(200, rows), rows, {}},
        {"data member", FakeReply::json(200, {{"data", rows}}), rows, {}},
        {"null data keeps the object", FakeReply::json(200, {{"data", nullptr}, {"total", 0}}),
         Json{{"data", nullptr}, {"total", 0}}, {}},
        {"empty body", FakeReply::empty(200), Json::object(), {}},
        {"message is dropped", FakeReply::json(404, {{"message", "gone"}}), Json(), "Request failed 404"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("GET", path, c.reply);
        const auto [value, failure] = attempt([] { return _get(QStringLiteral("payment-gateway/provider-connections")); });
        EXPECT_EQ(failure, c.failure);
        if (c.failure.isEmpty()) {
            EXPECT_EQ(value, c.value);
        }
    }
    EXPECT_EQ(listOf(Json{{"data", nullptr}}), Json::array());
}

TEST_F(GatewayToolkitTest, WritesPassSuccessThroughAndRefuseWithTheServersMessage)
{
    const QString path = QStringLiteral("/api/v1/payment-gateway/provider-connections/7/test");
    struct Case {
        const char *name;
        FakeReply reply;
        QString failure;
    };
    const QList<Case> cases{
        {"success with a refusal inside counts as success", FakeReply::json(200, {{"data", {{"ok", false}}}, {"error", "x"}}), {}},
        {"422 message", FakeReply::json(422, {{"message", "Bad shortcode"}}), "Bad shortcode"},
        {"500 error only", FakeReply::json(500, {{"error", "boom"}}), "Request failed"},
        {"502 plain text", FakeReply::text(502, "Bad Gateway"), "Bad Gateway"},
        {"null message", FakeReply::json(400, {{"message", nullptr}}), "Request failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("POST", path, c.reply);
        const auto [value, failure] = attempt([] { return _post(QStringLiteral("payment-gateway/provider-connections/7/test")); });
        EXPECT_EQ(failure, c.failure);
        if (c.failure.isEmpty()) {
            EXPECT_EQ(value, (Json{{"data", {{"ok", false}}}, {"error", "x"}})); // untouched: no unwrapping
        }
    }
    EXPECT_EQ(gw.last()->json(), Json::object());

    gw.on("PUT", "/api/v1/payment-gateway/provider-connections/7", FakeReply::json(409, {{"message", "Name taken"}}));
    EXPECT_EQ(attempt([] { return _put(QStringLiteral("payment-gateway/provider-connections/7"), Json{{"name", "A"}}); }).second,
              QStringLiteral("Name taken"));
}

TEST_F(GatewayToolkitTest, DeleteRefusalNamesTheStatusAndTransportFailuresPassThrough)
{
    gw.on("DELETE", "/api/v1/payment-gateway/channel-bindings/3", FakeReply::empty(204));
    EXPECT_NO_THROW(runTask(_apiDelete(QStringLiteral("payment-gateway/channel-bindings/3"))));
    gw.on("DELETE", "/api/v1/payment-gateway/channel-bindings/4", FakeReply::json(409, {{"message", "in use"}}));
    try {
        runTask(_apiDelete(QStringLiteral("payment-gateway/channel-bindings/4")));
        ADD_FAILURE() << "a refused delete must raise";
    } catch (const Refusal &refusal) {
        EXPECT_EQ(refusal.text(), QStringLiteral("Delete failed 409"));
    }
    gw.on("GET", "/api/v1/payment-gateway/providers", FakeReply::dropped());
    EXPECT_THROW(runTask(_get(QStringLiteral("payment-gateway/providers"))), ConnectionFailure);
}

TEST(GatewayVisuals, EachProviderHasOneIconAndColourWhateverItsCase)
{
    struct Case {
        const char *code;
        const char *icon;
        QRgb colour;
    };
    const QList<Case> cases{
        {"mpesa", "phone_android", 0xFF00A651},       {"MPESA", "phone_android", 0xFF00A651},
        {"stripe", "credit_card", 0xFF635BFF},        {"paypal", "account_balance_wallet", 0xFF003087},
        {"flutterwave", "flash_on", 0xFFF5A623},      {"pesapal", "payment", 0xFF1E88E5},
        {"bank-transfer", "account_balance", 0xFF546E7A}, {"skrill", "monetization_on", 0xFF862165},
        {"vando-managed", "verified", 0xFF5F63F2},    {"airtel-money", "hub", 0xFF5F63F2},
        {"", "hub", 0xFF5F63F2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(_providerIcon(QString::fromLatin1(c.code)), QString::fromLatin1(c.icon));
        EXPECT_EQ(_providerColor(QString::fromLatin1(c.code)).rgba(), c.colour);
    }
}

TEST(ProviderConnectionRecord, AbsentValuesTakeTheirDefaultsAndOnlyTheBooleanTrueCounts)
{
    const ProviderConnection bare = ProviderConnection::fromJson(Json{{"id", 12}, {"provider_code", "MPesa"}});
    EXPECT_EQ(bare.id, QStringLiteral("12"));
    EXPECT_EQ(bare.statusOrDefault(), QStringLiteral("active"));
    EXPECT_EQ(bare.environmentOrDefault(), QStringLiteral("sandbox"));
    EXPECT_EQ(bare.pickerLabel(), QStringLiteral("MPesa"));
    EXPECT_TRUE(bare.isMpesa());
    EXPECT_FALSE(bare.c2bRegistered());

    const ProviderConnection texts = ProviderConnection::fromJson(
        Json{{"is_default", "true"}, {"supports_disbursement", "true"}, {"supports_collections", true},
             {"c2b_registered_at", "2026-01-02T10:00:00Z"}, {"c2b_confirmation_url", "  https://x/confirm "},
             {"credential_config", {{"b2c_initiator_name", "apiop"}, {"consumer_secret", "s3cret"}}}});
    EXPECT_FALSE(texts.isDefault);
    EXPECT_FALSE(texts.supportsDisbursement);
    EXPECT_TRUE(texts.supportsCollections);
    EXPECT_TRUE(texts.c2bRegistered());
    EXPECT_EQ(texts.c2bConfirmationUrl, QStringLiteral("https://x/confirm"));
    EXPECT_EQ(texts.b2cInitiatorName(), QStringLiteral("apiop"));
}

} // namespace
} // namespace vando::gateway
