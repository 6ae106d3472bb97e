#include "accounting_statements_fixture.h"

#include "vando_business/features/erp_accounting/cost_center_activity_panel.h"
#include "vando_business/features/erp_accounting/cost_center_pages.h"
#include "vando_business/core/utils/date_format.h"
#include "vando_business/features/erp_accounting/tax_detail_pages.h"
#include "vando_business/features/erp_accounting/tax_pages.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_ui/src/kit/elided_label.h"

#include <QFrame>

namespace vando::accounting::reporttest {
namespace {

constexpr const char *kRatePath = "/api/v1/accounting/tax-rates/tr%2F1";

Json taxRate(Json overrides = Json::object())
{
    Json rate{{"id", "tr/1"},        {"name", "VAT Standard"},       {"code", "VAT16"},  {"tax_type", "vat"},
              {"rate", 0.16},        {"coa_account_name", "Output VAT"}, {"coa_account_code", "2200"},
              {"is_active", true},   {"created_at", "2024-01-05T08:00:00Z"}, {"updated_at", "2024"}};
    rate.update(overrides);
    return rate;
}

class TaxDetailTest : public AccountingReportTest {
protected:
    void SetUp() override
    {
        AccountingReportTest::SetUp();
        registerTaxPages(PageRegistry::instance());
    }
    TaxDetailScaffold *open(const QString &id, TaxDetailSpec spec)
    {
        page = show<TaxDetailScaffold>(id, std::move(spec));
        return page;
    }
    TaxDetailScaffold *openRate(Json record)
    {
        gw.on("GET", kRatePath, FakeReply::json(200, {{"data", record}}));
        open(QStringLiteral("tr/1"), TaxRateDetailPage::spec());
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    QString subtitle() const
    {
        auto *line = page->findChild<ElidedLabel *>(QStringLiteral("taxStatusSubtitle"));
        return line ? line->text() : QString();
    }
    bool visible(const char *name) const
    {
        auto *w = page->findChild<QWidget *>(QLatin1String(name));
        return w && w->isVisible();
    }
    QDialog *deleteDialog() { return openDialog(QLatin1String(TaxDetailScaffold::kDeleteDialogName)); }

    TaxDetailScaffold *page = nullptr;
};

TEST(TaxDetailFormat, PercentagesOfDecimalFractions)
{
    const struct {
        Json value;
        const char *expected;
    } cases[] = {
        {0.16, "16 %"},          {0.075, "7.50 %"},   {"16", "1600 %"},  {0.07, "7 %"}, {Json(), "—"}, {"abc", "abc"},
        {0, "0 %"},              {"0.16", "16 %"},    {0.12345, "12.35 %"}, {-0.005, "-0.50 %"}, {1, "100 %"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(_pct(c.value), QString::fromUtf8(c.expected)) << c.value.dump();
}

TEST(TaxDetailFormat, MoneyCarriesTheGivenCurrencyWithTheSignFirst)
{
    const struct {
        Json value;
        const char *currency;
        const char *expected;
    } cases[] = {
        {1234.5, "KES", "KES 1,234.50"}, {-200, "KES", "-KES 200"}, {"abc", "KES", "abc"}, {Json(), "KES", "—"},
        {-1500, "UGX", "-UGX 1,500"},    {"1,600", "USD", "USD 1,600"}, {0.1, "", "0.10"},  {-0.001, "KES", "KES 0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(_money(c.value, QString::fromLatin1(c.currency)), QString::fromUtf8(c.expected)) << c.value.dump();
}

TEST(TaxDetailFormat, AccountLabelsAndHumanTypes)
{
    EXPECT_EQ(_accountLabel(" VAT Output ", "", 7), "VAT Output");
    EXPECT_EQ(_accountLabel("Output VAT", "2200", 7), "2200 · Output VAT");
    EXPECT_EQ(_accountLabel(Json(), " 2200 ", Json()), "2200");
    EXPECT_EQ(_accountLabel(Json(), Json(), 42), "42");
    EXPECT_EQ(_accountLabel(Json(), Json(), Json()), "—");
    const TaxLabelMap labels{{"vat", {"VAT", "TVA", "VAT"}}};
    EXPECT_EQ(_humanType("vat", labels), "VAT");
    EXPECT_EQ(_humanType("VAT", labels), "VAT"); // no hit: the code itself
    EXPECT_EQ(_humanType("sales", labels), "sales");
    EXPECT_EQ(_humanType(Json(), labels), "—");
}

TEST(TaxDetailFormat, ServerErrorTexts)
{
    const struct {
        Json data;
        std::optional<QString> expected;
    } cases[] = {
        {Json{{"message", "In use"}, {"data", {{"rates", 2}}}}, QStringLiteral("In use (rates: 2)")},
        {Json{{"error", "Locked"}}, QStringLiteral("Locked")},
        {Json{{"message", Json()}, {"error", "Locked"}}, QStringLiteral("Locked")},
        {Json{{"data", {{"a", "x"}, {"b", 1}}}}, QStringLiteral("a: x, b: 1")},
        {Json{{"message", "Nope"}, {"data", Json::object()}}, QStringLiteral("Nope")},
        {Json{{"message", ""}}, std::nullopt},
        {Json::array({1}), std::nullopt},
        {Json("text"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TaxDetailScaffold::_serverError(c.data), c.expected) << c.data.dump();
}

TEST_F(TaxDetailTest, ARateShowsItsValuesBannerAndAuditWithTheIdEncoded)
{
    openRate(taxRate());
    ASSERT_TRUE(page->data().has_value());
    EXPECT_EQ(gw.count("GET", kRatePath), 1);
    EXPECT_EQ(page->tileText("Type"), "VAT");
    EXPECT_EQ(page->tileText("Rate"), "16 %");
    EXPECT_EQ(page->tileText("GL Account"), "2200 · Output VAT");
    EXPECT_EQ(page->tileText("Description"), "—");
    EXPECT_EQ(page->tileText("Created"), "2024-01-05");
    EXPECT_EQ(page->tileText("Last Updated"), "2024");
    EXPECT_EQ(subtitle(), "VAT Standard • VAT");
    EXPECT_EQ(labelText(page, "taxStatusWord"), "ACTIVE");
    // The rate is the one emphasised value of its section.
    for (QWidget *tile : page->findChildren<QWidget *>("taxTile")) {
        auto *value = tile->findChild<QLabel *>("taxTileValue");
        EXPECT_EQ(value->font().bold(), tile->property("tileLabel").toString() == "Rate") << tile->property("tileLabel").toString().toStdString();
    }
    EXPECT_TRUE(visible("taxDetailEdit"));
    EXPECT_TRUE(visible("taxDetailDelete"));
    EXPECT_TRUE(page->findChild<QWidget *>("taxDetailCustomFields"));
}

TEST_F(TaxDetailTest, TheTypeAndItsSubtitleFollowTheLanguage)
{
    for (const char *taxType : {"withholding", "sales"}) {
        openRate(taxRate({{"tax_type", taxType}}));
        const bool known = taxType == std::string("withholding");
        EXPECT_EQ(page->tileText("Type"), known ? "Withholding" : "sales");
        EXPECT_EQ(subtitle(), known ? "VAT Standard • Withholding Tax" : "VAT Standard • sales");
        delete page;
    }
    LocaleController locale;
    AppServices::put(&locale);
    openRate(taxRate());
    EXPECT_EQ(page->tileText("Type"), "VAT");
    // The open page relabels itself when the language changes.
    const struct {
        const char *tag;
        const char *typeLabel;
        const char *type;
        const char *word;
    } cases[] = {{"fr", "Type", "TVA", "ACTIF"}, {"sw", "Aina", "VAT", "HAI"}, {"en", "Type", "VAT", "ACTIVE"}};
    for (const auto &c : cases) {
        runTask(locale.setLocale(QString::fromLatin1(c.tag)));
        ASSERT_TRUE(waitUntil([&] { return labelText(page, "taxStatusWord") == QString::fromUtf8(c.word); })) << c.tag;
        EXPECT_EQ(page->tileText(QString::fromUtf8(c.typeLabel)), QString::fromUtf8(c.type)) << c.tag;
        EXPECT_EQ(subtitle(), QStringLiteral("VAT Standard • ") + QString::fromUtf8(c.type)) << c.tag;
    }
}

TEST_F(TaxDetailTest, OnlyTheBooleanTrueIsActive)
{
    const struct {
        Json isActive;
        const char *word;
    } cases[] = {{true, "ACTIVE"}, {false, "INACTIVE"}, {1, "INACTIVE"}, {"true", "INACTIVE"}, {Json(), "INACTIVE"}};
    for (const auto &c : cases) {
        Json record = taxRate();
        if (c.isActive.is_null())
            record.erase("is_active");
        else
            record["is_active"] = c.isActive;
        openRate(record);
        EXPECT_EQ(labelText(page, "taxStatusWord"), c.word) << c.isActive.dump();
        delete page;
    }
}

TEST_F(TaxDetailTest, ServerTextIsShownAsPlainText)
{
    openRate(taxRate({{"name", "<b>Bold</b>"}, {"description", "<img src=x>"}}));
    EXPECT_EQ(page->tileText("Name"), "<b>Bold</b>");
    for (QLabel *label : page->findChildren<QLabel *>("taxTileValue"))
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    EXPECT_EQ(subtitle(), "<b>Bold</b> • VAT");
}

TEST_F(TaxDetailTest, AFailedLoadShowsTheReasonWithRetryAndOnlyBack)
{
    const struct {
        const char *name;
        FakeReply reply;
        const char *error;
    } cases[] = {
        {"missing", FakeReply::json(404, {{"message", "Not found"}}), "Tax Rate not found."},
        {"refused", FakeReply::json(403, {{"message", "Forbidden"}}), "Tax Rate not found."},
        {"no connection", FakeReply::dropped(), "We couldn't connect to the server. Check your connection and try again."},
    };
    for (const auto &c : cases) {
        gw.on("GET", kRatePath, c.reply);
        open(QStringLiteral("tr/1"), TaxRateDetailPage::spec());
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading(); })) << c.name;
        EXPECT_EQ(page->errorText().value_or(QString()), QString::fromUtf8(c.error)) << c.name;
        EXPECT_TRUE(visible("taxDetailBack")) << c.name;
        EXPECT_FALSE(visible("taxDetailEdit")) << c.name;
        EXPECT_FALSE(visible("taxDetailDelete")) << c.name;
        EXPECT_TRUE(visible("taxDetailRetry")) << c.name;
        delete page;
    }
    // Retry loads again and shows the record once it comes.
    gw.on("GET", kRatePath, FakeReply::json(500, {{"message", "Down"}}));
    open(QStringLiteral("tr/1"), TaxRateDetailPage::spec());
    ASSERT_TRUE(waitUntil([&] { return page->errorText().has_value(); }));
    gw.on("GET", kRatePath, FakeReply::json(200, {{"data", taxRate()}}));
    child<QPushButton>(page, "taxDetailRetry")->click();
    ASSERT_TRUE(waitUntil([&] { return page->data().has_value() && !page->isLoading(); }));
    EXPECT_FALSE(page->errorText());
    EXPECT_TRUE(visible("taxDetailDelete"));
}

TEST_F(TaxDetailTest, DeleteAsksFirstAndSendsTheEncodedId)
{
    openRate(taxRate());
    gw.on("DELETE", kRatePath, FakeReply::json(200, {{"message", "ok"}}));
    // Cancel (or closing the question) sends nothing.
    child<QPushButton>(page, "taxDetailDelete")->click();
    QDialog *dialog = deleteDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(labelText(dialog, "taxDetailDeleteQuestion"), "Delete this tax rate?");
    dialog->reject();
    pumpEvents(50);
    EXPECT_EQ(gw.count("DELETE", kRatePath), 0);
    EXPECT_FALSE(page->isDeleting());

    child<QPushButton>(page, "taxDetailDelete")->click();
    dialog = deleteDialog();
    ASSERT_TRUE(dialog);
    child<QPushButton>(dialog, "taxDetailDeleteConfirm")->click();
    ASSERT_TRUE(waitUntil([&] { return currentLocation() == "/accounting/tax-rates"; })) << currentLocation().toStdString();
    EXPECT_EQ(gw.count("DELETE", kRatePath), 1);
    EXPECT_EQ(snackText(), "Tax Rate deleted.");
}

TEST_F(TaxDetailTest, ARefusedDeleteStaysWithTheServersReason)
{
    const struct {
        FakeReply reply;
        const char *snack;
    } cases[] = {
        {FakeReply::json(409, {{"message", "In use"}, {"data", {{"rates", 2}}}}), "In use (rates: 2)"},
        {FakeReply::json(400, {{"error", "Locked"}}), "Locked"},
        {FakeReply::rawJson(500, "[1,2]"), "Failed to delete"},
        {FakeReply::empty(500), "Failed to delete"},
    };
    for (const auto &c : cases) {
        openRate(taxRate());
        const QString before = currentLocation();
        gw.on("DELETE", kRatePath, c.reply);
        child<QPushButton>(page, "taxDetailDelete")->click();
        QDialog *dialog = deleteDialog();
        ASSERT_TRUE(dialog);
        child<QPushButton>(dialog, "taxDetailDeleteConfirm")->click();
        ASSERT_TRUE(waitUntil([&] { return snackText() == QString::fromUtf8(c.snack); })) << c.snack << " got " << snackText().toStdString();
        EXPECT_FALSE(page->isDeleting());
        EXPECT_TRUE(child<QPushButton>(page, "taxDetailDelete")->isEnabled());
        EXPECT_TRUE(child<QPushButton>(page, "taxDetailEdit")->isEnabled());
        EXPECT_EQ(currentLocation(), before);
        delete page;
    }
}

TEST_F(TaxDetailTest, ADeleteWithTheConnectionDownSaysSoAndStays)
{
    openRate(taxRate());
    gw.on("DELETE", kRatePath, FakeReply::dropped());
    child<QPushButton>(page, "taxDetailDelete")->click();
    QDialog *dialog = deleteDialog();
    ASSERT_TRUE(dialog);
    child<QPushButton>(dialog, "taxDetailDeleteConfirm")->click();
    ASSERT_TRUE(waitUntil([&] { return snackText() == "We couldn't connect to the server. Check your connection and try again."; }))
        << snackText().toStdString();
    EXPECT_FALSE(page->isDeleting());
    EXPECT_TRUE(child<QPushButton>(page, "taxDetailDelete")->isEnabled());
    EXPECT_TRUE(page->data().has_value());
}

TEST_F(TaxDetailTest, ARefusedDeleteCanBeTriedAgain)
{
    openRate(taxRate());
    gw.on("DELETE", kRatePath, FakeReply::json(409, {{"message", "In use"}}));
    for (int attempt = 1; attempt <= 3; ++attempt) {
        child<QPushButton>(page, "taxDetailDelete")->click();
        QDialog *dialog = deleteDialog();
        ASSERT_TRUE(dialog) << attempt;
        child<QPushButton>(dialog, "taxDetailDeleteConfirm")->click();
        ASSERT_TRUE(waitUntil([&] { return gw.count("DELETE", kRatePath) == attempt && !page->isDeleting(); })) << attempt;
    }
}

TEST_F(TaxDetailTest, EditAndBackGoToTheirRoutes)
{
    openRate(taxRate());
    child<QPushButton>(page, "taxDetailEdit")->click();
    ASSERT_TRUE(waitUntil([&] { return currentLocation() == "/accounting/tax-rates/tr%2F1/edit"; })) << currentLocation().toStdString();
    openRate(taxRate());
    child<QPushButton>(page, "taxDetailBack")->click();
    ASSERT_TRUE(waitUntil([&] { return currentLocation() == "/accounting/tax-rates"; })) << currentLocation().toStdString();
}

TEST_F(TaxDetailTest, ReturnAmountsCarryTheRecordsCurrencyElseTheTenants)
{
    const struct {
        const char *currency; // none: the tenant's (UGX here)
        const char *netTaxDue;
    } cases[] = {{nullptr, "-UGX 1,500"}, {"USD", "-USD 1,500"}, {"usd", "-USD 1,500"}};
    for (const auto &c : cases) {
        Json record{{"id", "r1"}, {"return_type", "VAT3"}, {"status", "filed"}, {"period_start", "2024-01-01"}, {"total_tax", -1500},
                    {"total_taxable", 10000}, {"filing_ref", "KRA-1"}};
        if (c.currency)
            record["currency"] = c.currency;
        gw.on("GET", "/api/v1/accounting/tax-returns/r1", FakeReply::json(200, {{"data", record}}));
        open(QStringLiteral("r1"), TaxReturnDetailPage::spec());
        ASSERT_TRUE(waitUntil([&] { return page->data().has_value(); }));
        EXPECT_EQ(page->tileText("Net Tax Due"), QString::fromUtf8(c.netTaxDue));
        EXPECT_FALSE(page->findChild<QWidget *>("taxStatusBanner"));
        EXPECT_EQ(page->tileText("Status"), "Filed");
        EXPECT_EQ(page->tileText("Amount Paid"), "—");
        EXPECT_EQ(page->tileText("Period Start"), formatDate(DateValue(QStringLiteral("2024-01-01"))));
        EXPECT_NE(page->tileText("Period Start"), "");
        delete page;
    }
}

TEST_F(TaxDetailTest, SubtitlesAndTilesOfTheOtherRecords)
{
    const struct {
        const char *name;
        TaxDetailSpec (*spec)();
        const char *resource;
        Json record;
        const char *subtitle; // nullptr: no banner
        QList<std::pair<QString, QString>> tiles;
    } cases[] = {
        {"rule without priority", &TaxRuleDetailPage::spec, "tax-rules",
         Json{{"name", "Exports"}, {"transaction_type", "purchase"}, {"tax_rate_id", "tr9"}, {"effective_from", "2025-07-01T00:00:00Z"},
              {"from_jurisdiction_name", "Kenya"}, {"to_jurisdiction_id", "j2"}},
         "Exports • priority 100",
         {{"Priority", "—"}, {"Applies To", "Purchases"}, {"Tax Rate", "tr9"}, {"Effective From", "2025-07-01T00:00:00Z"},
          {"From Jurisdiction", "Kenya"}, {"To Jurisdiction", "j2"}, {"Product Category", "—"}}},
        {"jurisdiction without level", &TaxJurisdictionDetailPage::spec, "tax-jurisdictions",
         Json{{"code", "KE-NBO"}, {"name", "Nairobi"}, {"parent_id", "j1"}, {"parent_name", "Kenya"}},
         "KE-NBO • Nairobi (?)",
         {{"Level", "—"}, {"Parent", "j1"}, {"Authority", "—"}}},
        {"jurisdiction with level", &TaxJurisdictionDetailPage::spec, "tax-jurisdictions",
         Json{{"code", "KE"}, {"name", "Kenya"}, {"level", "county"}, {"authority_name", "KRA"}},
         "KE • Kenya (county)",
         {{"Level", "County"}, {"Authority", "KRA"}}},
        {"authority without country", &TaxAuthorityDetailPage::spec, "tax-authorities", Json{{"code", "KRA"}, {"name", "Revenue"}},
         "KRA • Revenue (?)", {{"Country", "—"}, {"Filing URL", "—"}}},
        {"category", &TaxCategoryDetailPage::spec, "tax-categories", Json{{"kind", "partner"}, {"code", "EX"}, {"name", "Exempt"}},
         "partner / EX • Exempt", {{"Kind", "Partner"}}},
        {"certificate", &WithholdingCertificateDetailPage::spec, "withholding-certificates",
         Json{{"certificate_no", "WHT-1"}, {"status", "sent"}, {"bill_id", 42}, {"gross_amount", 11600}, {"wht_amount", 580},
              {"issue_date", "2025-02-03T00:00:00Z"}, {"currency", "KES"}},
         nullptr,
         {{"Vendor Bill", "42"}, {"Status", "Sent to Vendor"}, {"Gross", "KES 11,600"}, {"WHT", "KES 580"}, {"Net", "—"},
          {"Issue Date", "2025-02-03T00:00:00Z"}}},
    };
    for (const auto &c : cases) {
        gw.on("GET", QStringLiteral("/api/v1/accounting/%1/x1").arg(QLatin1String(c.resource)), FakeReply::json(200, {{"data", c.record}}));
        open(QStringLiteral("x1"), c.spec());
        ASSERT_TRUE(waitUntil([&] { return page->data().has_value(); })) << c.name;
        if (c.subtitle)
            EXPECT_EQ(subtitle(), QString::fromUtf8(c.subtitle)) << c.name;
        else
            EXPECT_FALSE(page->findChild<QWidget *>("taxStatusBanner")) << c.name;
        for (const auto &[label, text] : c.tiles)
            EXPECT_EQ(page->tileText(label), text) << c.name << " " << label.toStdString();
        delete page;
    }
}

TEST_F(TaxDetailTest, ARowStacksItsTilesBelowSixHundredPixels)
{
    QWidget frame;
    auto *row = new TaxTileRow({{"A", Json("1")}, {"B", Json("2")}}, &frame);
    frame.show();
    row->resize(599, 100);
    EXPECT_FALSE(row->isSideBySide());
    row->resize(600, 100);
    EXPECT_TRUE(row->isSideBySide());
    row->resize(599, 100);
    EXPECT_FALSE(row->isSideBySide());
}

TEST_F(TaxDetailTest, TheCostCentreKeepsItsActivityPanelBelowTheAudit)
{
    const struct {
        Json module;
        const char *subtitle;
        const char *tile;
    } cases[] = {{"hrm", "CC-1 · Main • hrm", "HRM"}, {"", "CC-1 · Main", "—"}, {Json(), "CC-1 · Main", "—"}};
    gw.on("GET", "/api/v1/accounting/cost-centers/cc%2F1/activity*", FakeReply::json(200, {{"data", {{"revenue", {{"total", 0}}}}}}));
    for (const auto &c : cases) {
        Json record{{"id", "cc/1"}, {"code", "CC-1"}, {"name", "Main"}, {"is_active", true}, {"parent_name", "Head"}, {"parent_code", "CC-0"}};
        if (!c.module.is_null())
            record["module"] = c.module;
        gw.on("GET", "/api/v1/accounting/cost-centers/cc%2F1", FakeReply::json(200, {{"data", record}}));
        open(QStringLiteral("cc/1"), CostCenterDetailPage::spec(QStringLiteral("cc/1")));
        ASSERT_TRUE(waitUntil([&] { return page->data().has_value(); }));
        EXPECT_EQ(subtitle(), QString::fromUtf8(c.subtitle));
        EXPECT_EQ(page->tileText("Module"), QString::fromUtf8(c.tile));
        EXPECT_EQ(page->tileText("Parent Cost Center"), "CC-0 · Head");
        auto *panel = static_cast<CostCenterActivityPanel *>(page->extraView());
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->costCenterId(), "cc/1");
        ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/accounting/cost-centers/cc%2F1/activity*") > 0; }));
        delete page;
    }
}

} // namespace
} // namespace vando::accounting::reporttest
