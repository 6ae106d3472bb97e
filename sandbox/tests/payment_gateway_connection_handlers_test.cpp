#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sandbox_gateway_connection_tests {

using Json = nlohmann::ordered_json;
using GwcReply = vando::sandbox::SandboxCallReply;

// The demo workspace holds pc-mpesa (M-Pesa, default), pc-stripe and pc-paypal (inactive).
class PaymentGatewayConnectionHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    Json connection(const QString &id) { return call("GET", "/payment-gateway/provider-connections/" + id).body["data"]; }
    QString create(const Json &body, int expected = 201)
    {
        const GwcReply reply = call("POST", "/payment-gateway/provider-connections", body);
        EXPECT_EQ(reply.status, expected) << reply.body.dump();
        return QString::fromStdString(reply.body["data"].value("id", std::string()));
    }
};

TEST_F(PaymentGatewayConnectionHandlersTest, TheCatalogueDescribesEachProviderAndItsCredentials)
{
    const Json rows = call("GET", "/payment-gateway/providers").body["data"];
    QStringList codes;
    for (const Json &row : rows)
        codes << QString::fromStdString(row["code"].get<std::string>());
    EXPECT_EQ(codes, QStringList({"mpesa", "stripe", "paypal", "flutterwave", "pesapal", "bank-transfer", "vando-managed"}));
    EXPECT_EQ(rows[0]["supports_disbursement"], true);
    EXPECT_EQ(rows[0]["credential_fields"][1]["type"], "password");
    EXPECT_FALSE(rows[6].contains("credential_fields"));
}

TEST_F(PaymentGatewayConnectionHandlersTest, ConnectionsCarryCapabilitiesAndNeverTheirSecrets)
{
    const QString id = create({{"name", "M-PESA Business"},
                               {"provider_code", "mpesa"},
                               {"environment", "live"},
                               {"is_default", true},
                               {"credential_config",
                                {{"consumer_key", "ck"}, {"consumer_secret", "cs"}, {"business_shortcode", "600111"}, {"passkey", "pk"}}}});
    const Json created = connection(id);
    EXPECT_EQ(created["environment"], "production");
    EXPECT_EQ(created["supports_disbursement"], true);
    EXPECT_EQ(created["credential_config"], Json({{"consumer_key", "ck"}, {"business_shortcode", "600111"}}));
    // The new default takes the flag from the demo one of the same provider.
    EXPECT_EQ(connection("pc-mpesa")["is_default"], false);

    const struct {
        const char *filter;
        size_t count;
    } cases[] = {{"", 4}, {"?supports_disbursement=true", 3}, {"?supports_disbursement=false", 1}};
    for (const auto &c : cases)
        EXPECT_EQ(call("GET", QStringLiteral("/payment-gateway/provider-connections") + c.filter).body["data"].size(), c.count) << c.filter;

    // A change keeps the credentials it does not name.
    EXPECT_EQ(call("PUT", "/payment-gateway/provider-connections/" + id,
                   {{"name", "Paybill"}, {"status", "inactive"}, {"credential_config", {{"initiator_name", "api-op"}}}})
                  .status,
              200);
    const Json changed = connection(id);
    EXPECT_EQ(changed["name"], "Paybill");
    EXPECT_EQ(changed["credential_config"]["business_shortcode"], "600111");
    EXPECT_EQ(changed["credential_config"]["initiator_name"], "api-op");
}

TEST_F(PaymentGatewayConnectionHandlersTest, CreationRefusesWhatTheProviderNeeds)
{
    const struct {
        Json body;
        const char *message;
    } cases[] = {
        {{{"name", " "}, {"provider_code", "stripe"}}, "name is required"},
        {{{"name", "X"}, {"provider_code", "skrill"}}, "Unknown payment provider"},
        {{{"name", "X"}, {"provider_code", "stripe"}, {"credential_config", {{"publishable_key", "pk"}}}}, "Secret Key is required"},
    };
    for (const auto &c : cases) {
        const GwcReply reply = call("POST", "/payment-gateway/provider-connections", c.body);
        EXPECT_EQ(reply.status, 422) << c.body.dump();
        EXPECT_EQ(reply.body["message"], c.message);
    }
    create({{"name", "Vando"}, {"provider_code", "vando-managed"}, {"environment", "live"}, {"credential_config", Json::object()}});
}

TEST_F(PaymentGatewayConnectionHandlersTest, TestAndC2BRegistrationAnswerByConnection)
{
    const struct {
        const char *path;
        int status;
    } cases[] = {
        {"/payment-gateway/provider-connections/pc-mpesa/test", 200},
        {"/payment-gateway/provider-connections/pc-paypal/test", 422},
        {"/payment-gateway/provider-connections/nope/test", 404},
        {"/payment-gateway/provider-connections/pc-stripe/register-c2b", 422},
        {"/payment-gateway/provider-connections/pc-mpesa/register-c2b", 200},
    };
    for (const auto &c : cases)
        EXPECT_EQ(call("POST", c.path, Json::object()).status, c.status) << c.path;
    const Json mpesa = connection("pc-mpesa");
    EXPECT_FALSE(mpesa.value("c2b_registered_at", std::string()).empty());
    EXPECT_EQ(mpesa["c2b_confirmation_url"], "https://sandbox.vando.invalid/api/v1/payment-gateway/c2b/pc-mpesa/confirmation");
}

TEST_F(PaymentGatewayConnectionHandlersTest, OneBindingPerContextAndMethod)
{
    const QString bindings = QStringLiteral("/payment-gateway/channel-bindings");
    EXPECT_EQ(call("POST", bindings, {{"context", "pos"}, {"payment_method", "mpesa"}, {"provider_connection_id", "pc-mpesa"}}).status, 201);
    EXPECT_EQ(call("POST", bindings, {{"context", "ecommerce"}, {"payment_method", "card"}, {"provider_connection_id", "pc-stripe"}}).status, 201);
    // Binding the pair again replaces it.
    EXPECT_EQ(call("POST", bindings, {{"context", "pos"}, {"payment_method", "mpesa"}, {"provider_connection_id", "pc-stripe"}}).status, 200);
    EXPECT_EQ(call("POST", bindings, {{"context", "pos"}, {"payment_method", "card"}, {"provider_connection_id", "gone"}}).status, 422);
    const Json pos = call("GET", bindings + "?context=pos").body["data"];
    ASSERT_EQ(pos.size(), 1u);
    EXPECT_EQ(pos[0]["provider_connection_id"], "pc-stripe");
    EXPECT_EQ(pos[0]["provider_code"], "stripe");
    EXPECT_EQ(call("DELETE", bindings + "/" + QString::fromStdString(pos[0]["id"].get<std::string>())).status, 200);
    EXPECT_EQ(call("GET", bindings + "?context=pos").body["data"].size(), 0u);
    EXPECT_EQ(call("GET", bindings).body["data"].size(), 1u);
}

TEST_F(PaymentGatewayConnectionHandlersTest, ReportsSumPaymentsInCents)
{
    // The demo workspace holds payment requests of its own; what this test adds is counted on top.
    const auto cents = [](const Json &value) { return value.is_number() ? std::llround(value.get<double>() * 100) : 0LL; };
    const auto entryOf = [](const Json &rows, const char *key, const char *name) {
        for (const Json &row : rows)
            if (row.value(key, std::string()) == name)
                return row;
        return Json::object();
    };
    const Json before = call("GET", "/payment-gateway/reports/summary").body["data"];
    const Json providersBefore = call("GET", "/payment-gateway/reports/volume-by-provider").body["data"];
    const Json statusesBefore = call("GET", "/payment-gateway/reports/payments-by-status").body["data"];
    for (const double amount : {0.1, 0.2, 100.0})
        EXPECT_EQ(call("POST", "/payment-gateway/payment-intents", {{"amount", amount}, {"currency", "KES"}, {"method", "mpesa"},
                                                                    {"provider_connection_id", "pc-mpesa"}})
                      .status,
                  201);
    const Json summary = call("GET", "/payment-gateway/reports/summary").body["data"];
    EXPECT_EQ(summary["active_connections"], 2);
    EXPECT_EQ(summary["total_payments"].get<int>() - before.value("total_payments", 0), 3);
    EXPECT_EQ(summary["pending_payments"].get<int>() - before.value("pending_payments", 0), 3);
    // Summed in cents: 0.1 + 0.2 adds exactly 30 cents, and the total is the cents over 100.
    EXPECT_EQ(summary["mtd_volume"], Json((cents(before["mtd_volume"]) + 10030) / 100.0));
    const Json mpesa = entryOf(call("GET", "/payment-gateway/reports/volume-by-provider").body["data"], "provider", "mpesa");
    EXPECT_EQ(mpesa["volume"], Json((cents(entryOf(providersBefore, "provider", "mpesa")["volume"]) + 10030) / 100.0));
    const Json pending = entryOf(call("GET", "/payment-gateway/reports/payments-by-status").body["data"], "status", "pending");
    EXPECT_EQ(pending["count"].get<int>() - entryOf(statusesBefore, "status", "pending").value("count", 0), 3);
    EXPECT_EQ(call("GET", "/payment-gateway/reports/monthly").body["data"].size(), 6u);
    const GwcReply csv = call("GET", "/payment-gateway/reports/export?type=payments&format=csv");
    EXPECT_EQ(csv.status, 200);
    EXPECT_EQ(call("GET", "/payment-gateway/reports/export?type=refunds&format=csv").status, 400);
}

} // namespace sandbox_gateway_connection_tests
