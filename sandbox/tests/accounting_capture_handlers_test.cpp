#include "sandbox/src/sandbox_server.h"
#include "sandbox/tests/sandbox_test_client.h"

#include <gtest/gtest.h>

namespace sandbox_accounting_capture_tests {

using Json = nlohmann::ordered_json;
using CapReply = vando::sandbox::SandboxCallReply;

// A clock the test moves: an upload is read for two seconds.
class AccountingCaptureHandlersTest : public vando::sandbox::SandboxAdminTest {
protected:
    void configure(vando::sandbox::SandboxOptions &options) override
    {
        options.clock = [this] { return m_now; };
    }
    QString upload(const char *kind)
    {
        const CapReply created = call("POST", "/accounting/document-captures",
                                      Json{{"kind", kind}, {"files", Json::array({Json{{"filename", "a.jpg"}, {"mime_type", "image/jpeg"}, {"data_base64", "eA=="}}})}});
        EXPECT_EQ(created.status, 201);
        EXPECT_EQ(created.body["data"]["status"], "processing");
        return QString::fromStdString(created.body["data"].value("id", std::string()));
    }
    std::string statusOf(const QString &id) { return call("GET", "/accounting/document-captures/" + id).body["data"].value("status", std::string()); }
    QDateTime m_now = QDateTime(QDate(2026, 12, 17), QTime(9, 0), Qt::UTC);
};

TEST_F(AccountingCaptureHandlersTest, AnUploadIsReadThenConfirmedIntoADraftBill)
{
    const QString id = upload("bill");
    EXPECT_EQ(statusOf(id), "processing");
    EXPECT_EQ(call("GET", "/accounting/document-captures?status=processing").body["data"].size(), 1u);
    m_now = m_now.addSecs(3);
    EXPECT_EQ(statusOf(id), "review");
    const QString path = "/accounting/document-captures/" + id;
    EXPECT_EQ(call("PUT", path, {{"fields", {{"supplier_name", "Jumbo"}, {"total", 5000}}}, {"vendor_id", "v1"}}).status, 200);
    // A bill needs its vendor.
    EXPECT_EQ(call("POST", path + "/confirm", {{"fields", {{"total", 5000}}}}).status, 422);
    const CapReply confirmed = call("POST", path + "/confirm", {{"fields", {{"total", 5000}, {"currency", "KES"}}}, {"vendor_id", "v1"}});
    ASSERT_EQ(confirmed.status, 200);
    EXPECT_EQ(confirmed.body["data"]["status"], "confirmed");
    EXPECT_EQ(confirmed.body["data"]["result_type"], "vendor_bill");
    const QString bill = QString::fromStdString(confirmed.body["data"]["result_id"].get<std::string>());
    const Json created = call("GET", "/accounting/vendor-bills/" + bill).body["data"];
    EXPECT_EQ(created["status"], "draft");
    EXPECT_EQ(created["vendor_id"], "v1");
    EXPECT_EQ(call("POST", path + "/confirm", Json::object()).status, 409);
}

TEST_F(AccountingCaptureHandlersTest, AFailedCaptureIsReadAgainAndAReceiptBecomesAClaim)
{
    const QString path = "/accounting/document-captures/cap-3003";
    EXPECT_EQ(statusOf("cap-3003"), "failed");
    ASSERT_EQ(call("POST", path + "/retry", Json::object()).status, 200);
    EXPECT_EQ(statusOf("cap-3003"), "processing");
    EXPECT_EQ(call("POST", path + "/retry", Json::object()).status, 409);
    m_now = m_now.addSecs(3);
    EXPECT_EQ(statusOf("cap-3003"), "review");

    const CapReply claim = call("POST", "/accounting/document-captures/cap-3002/confirm", {{"fields", {{"total", 1810}}}});
    ASSERT_EQ(claim.status, 200);
    EXPECT_EQ(claim.body["data"]["result_type"], "expense_claim");
}

TEST_F(AccountingCaptureHandlersTest, UploadsAreRefusedWithoutKindOrContent)
{
    const Json file{{"filename", "a.jpg"}, {"mime_type", "image/jpeg"}, {"data_base64", "eA=="}};
    const struct {
        Json body;
    } cases[] = {
        {{{"kind", "other"}, {"files", {file}}}},
        {{{"kind", "bill"}, {"files", Json::array()}}},
        {{{"kind", "bill"}, {"files", {file, file, file, file, file, file}}}},
        {{{"kind", "bill"}, {"files", {{{"filename", "a.jpg"}}}}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(call("POST", "/accounting/document-captures", c.body).status, 422) << c.body.dump();
    // The inbox's default list holds what awaits review.
    EXPECT_EQ(call("GET", "/accounting/document-captures?status=review").body["data"].size(), 2u);
}

} // namespace sandbox_accounting_capture_tests
