#include "vando_business/features/erp_accounting/tests/ledger_test_fixture.h"

#include "vando_business/features/erp_accounting/asset_pages.h"
#include "vando_business/shared/eam/eam_lifecycle_panel.h"
#include "vando_business/shared/erp/erp_detail_page.h"
#include "vando_business/shared/erp/erp_form_page.h"
#include "vando_business/shared/pickers/text_controller.h"

#include <QPushButton>

namespace vando::accounting::ledgertest {
namespace {

using vando::test::FakeReply;
using vando::test::pumpEvents;
using vando::test::waitUntil;

constexpr const char *kAssetPath = "/api/v1/accounting/assets/a%2F1";
constexpr const char *kRegisterPath = "/api/v1/accounting/assets/a%2F1/register-eam";

class AssetPagesTest : public LedgerPageTest {
protected:
    AccountingAssetEamAction *openSection()
    {
        section = show(new AccountingAssetEamAction(QStringLiteral("a/1"), window.get()));
        return section;
    }
    QPushButton *registerButton() const { return child<QPushButton>(QStringLiteral("assetRegisterEam")); }

    AccountingAssetEamAction *section = nullptr;
};

TEST_F(AssetPagesTest, TheLinkCheckReadsTheLinkWhateverTheStatus)
{
    const struct {
        const char *name;
        FakeReply reply;
        std::optional<QString> linked;
    } cases[] = {
        {"linked at the top", FakeReply::json(200, {{"id", "a/1"}, {"eam_asset_id", "eam-5"}}), QString("eam-5")},
        {"linked under data", FakeReply::json(200, {{"data", {{"id", "a/1"}, {"eam_asset_id", "eam-6"}}}}), QString("eam-6")},
        {"a number is its text", FakeReply::json(200, {{"data", {{"eam_asset_id", 42}}}}), QString("42")},
        {"an error answer that still names a link", FakeReply::json(500, {{"eam_asset_id", "eam-7"}}), QString("eam-7")},
        {"not linked", FakeReply::json(200, {{"data", {{"id", "a/1"}, {"eam_asset_id", nullptr}}}}), std::nullopt},
        {"an empty link", FakeReply::json(200, {{"data", {{"eam_asset_id", ""}}}}), std::nullopt},
        {"not found", FakeReply::json(404, {{"message", "Asset not found"}}), std::nullopt},
        {"no connection", FakeReply::dropped(), std::nullopt},
    };
    gw.on("GET", "/api/v1/eam/*", FakeReply::json(200, {{"data", Json::object()}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.on("GET", kAssetPath, c.reply);
        openSection();
        ASSERT_TRUE(waitUntil([&] { return !section->isLoading(); }));
        pumpEvents(5);
        EXPECT_EQ(section->linkedId(), c.linked);
        EXPECT_EQ(registerButton()->isHidden(), c.linked.has_value());
        auto *panel = section->findChild<EamLifecyclePanel *>();
        EXPECT_EQ(panel != nullptr && !panel->isHidden(), c.linked.has_value());
        delete section;
    }
}

TEST_F(AssetPagesTest, RegistrationLinksTheAssetOrSaysWhyNot)
{
    const struct {
        const char *name;
        FakeReply reply;
        std::optional<QString> linked;
        const char *snack;
    } cases[] = {
        {"link at the top", FakeReply::json(200, {{"eam_asset_id", "eam-9"}}), QString("eam-9"), ""},
        {"link under data", FakeReply::json(200, {{"data", {{"eam_asset_id", 77}}}}), QString("77"), ""},
        {"created", FakeReply::json(201, {{"data", {{"eam_asset_id", "eam-10"}}}}), QString("eam-10"), ""},
        {"no link in a success", FakeReply::json(200, {{"message", "done"}}), std::nullopt, "EAM did not return an asset link."},
        {"refused", FakeReply::json(422, {{"message", "Asset already registered"}}), std::nullopt, "Asset already registered"},
        {"no connection", FakeReply::dropped(), std::nullopt, "We couldn't connect to the server. Check your connection and try again."},
    };
    gw.on("GET", "/api/v1/eam/*", FakeReply::json(200, {{"data", Json::object()}}));
    gw.on("GET", kAssetPath, FakeReply::json(200, {{"data", {{"id", "a/1"}, {"name", "Forklift"}}}}));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host->dismiss();
        gw.on("POST", kRegisterPath, c.reply);
        openSection();
        ASSERT_TRUE(waitUntil([&] { return !section->isLoading(); }));
        const int before = gw.count("POST", kRegisterPath);
        registerButton()->click();
        ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kRegisterPath) > before && !section->isRegistering(); }));
        pumpEvents(5);
        EXPECT_EQ(gw.requests("POST", kRegisterPath).last().json(), Json::object());
        EXPECT_EQ(section->linkedId(), c.linked);
        EXPECT_EQ(registerButton()->isHidden(), c.linked.has_value());
        EXPECT_EQ(snackText(), QString::fromUtf8(c.snack));
        if (!c.linked) {
            EXPECT_TRUE(registerButton()->isEnabled());
        }
        delete section;
    }
}

TEST_F(AssetPagesTest, TheButtonWaitsWhileARegistrationRuns)
{
    gw.on("GET", kAssetPath, FakeReply::json(200, {{"data", {{"id", "a/1"}}}}));
    gw.on("POST", kRegisterPath, FakeReply::hanging());
    openSection();
    ASSERT_TRUE(waitUntil([&] { return !section->isLoading(); }));
    registerButton()->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", kRegisterPath) == 1; }));
    EXPECT_TRUE(section->isRegistering());
    EXPECT_FALSE(registerButton()->isEnabled());
    EXPECT_EQ(registerButton()->text(), "Registering...");
    section->registerAsset();
    registerButton()->click();
    pumpEvents(50);
    EXPECT_EQ(gw.count("POST", kRegisterPath), 1);
}

TEST_F(AssetPagesTest, ValuesShowWithThousandsOnTheDetailAndTheEditForm)
{
    gw.on("GET", kAssetPath,
          FakeReply::json(200, {{"data",
                                 {{"id", "a/1"}, {"name", "Delivery truck"}, {"category", "vehicle"}, {"purchase_price", 1000000},
                                  {"current_value", 1000000}, {"acquisition_date", "2025-03-01T00:00:00Z"}, {"eam_asset_id", "eam-1"}}}}));
    gw.on("GET", "/api/v1/eam/*", FakeReply::json(200, {{"data", Json::object()}}));
    auto *detail = show(new ErpDetailPage(assetDetailConfig(QStringLiteral("a/1")), window.get()));
    ASSERT_TRUE(waitUntil([&] { return !detail->isLoading(); }));
    pumpEvents(10);
    EXPECT_TRUE(detail->tileText("current_value").contains("1,000,000")) << detail->tileText("current_value").toStdString();
    EXPECT_TRUE(detail->tileText("purchase_price").contains("1,000,000")) << detail->tileText("purchase_price").toStdString();
    EXPECT_EQ(detail->tileText("category"), "Vehicle");
    // The section found the link in the same record and shows the lifecycle card, not the button.
    ASSERT_TRUE(waitUntil([&] { return detail->findChild<EamLifecyclePanel *>() != nullptr; }));
    EXPECT_TRUE(detail->findChild<QPushButton *>(QStringLiteral("assetRegisterEam"))->isHidden());
    delete detail;

    gw.on("PUT", kAssetPath, FakeReply::json(200, {{"data", {{"id", "a/1"}}}}));
    auto *form = show(new ErpFormPage(assetFormConfig(QStringLiteral("a/1")), window.get()));
    ASSERT_TRUE(waitUntil([&] { return !form->isLoadingRecord(); }));
    EXPECT_EQ(form->text("current_value"), "1,000,000");
    EXPECT_EQ(form->text("purchase_price"), "1,000,000");
    form->editText("current_value", "950,000");
    vando::test::runTask(form->submitAndWait());
    ASSERT_EQ(gw.count("PUT", kAssetPath), 1);
    const Json sent = gw.requests("PUT", kAssetPath).first().json();
    EXPECT_EQ(sent.value("current_value", 0), 950000);
    EXPECT_EQ(sent.value("name", ""), "Delivery truck");
}

} // namespace
} // namespace vando::accounting::ledgertest
