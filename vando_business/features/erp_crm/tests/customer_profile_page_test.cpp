#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_business/testing/business_page_test.h"
#include "vando_business/features/erp_crm/crm_profile_parts.h"
#include "vando_business/features/erp_crm/customer_profile_page.h"
#include "vando_ui/src/kit/elided_label.h"

#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace vando::crm {
namespace {

using accounting::invtest::InvoiceTest;
using test::FakeReply;
using test::pumpEvents;
using test::shownLabels;
using test::waitUntil;

TEST(CustomerProfileRules, NameEmailAndPhoneFallBackByTheirOwnRules)
{
    const struct {
        const char *customer;
        const char *name;
        const char *email;
        const char *phone;
    } cases[] = {
        {R"({"person": {"full_name": null, "display_name": "Acme"}})", "Acme", "", ""},
        {R"({"person": {"full_name": "", "display_name": "Acme"}, "name": "Acme Ltd"})", "Acme Ltd", "", ""},
        {R"({"person": {"full_name": "  Wanjiru Kamau "}, "name": "W"})", "Wanjiru Kamau", "", ""},
        {R"({"person": "p1", "name": " Duka "})", "Duka", "", ""},
        {R"({"name": "   "})", "", "", ""},
        {R"({"person": {"email_primary": " a@x.co ", "phone_primary": "  "}, "email": "b@x.co", "phone": "+2547"})", "", "a@x.co", "+2547"},
        {R"({"person": {"email_primary": 5}, "email": " b@x.co"})", "", "b@x.co", ""},
    };
    for (const auto &c : cases) {
        const Json customer = *json::parse(QByteArrayView(c.customer));
        EXPECT_EQ(customerProfileName(customer), QString::fromUtf8(c.name)) << c.customer;
        EXPECT_EQ(customerProfileEmail(customer), QString::fromUtf8(c.email)) << c.customer;
        EXPECT_EQ(customerProfilePhone(customer), QString::fromUtf8(c.phone)) << c.customer;
    }
}

TEST(CustomerProfileRules, GridColumnsBadgeTonesAndDates)
{
    const std::pair<int, int> columns[] = {{1000, 4}, {701, 4}, {700, 2}, {421, 2}, {420, 1}, {0, 1}};
    for (const auto &[width, count] : columns)
        EXPECT_EQ(customerMetricColumns(width), count) << width;
    const std::pair<const char *, QColor> statuses[] = {{"Resolved", crmtone::green},  {"closed", crmtone::green},
                                                        {"In Progress", crmtone::sky}, {"in_progress", crmtone::sky},
                                                        {"ON_HOLD", crmtone::orange},  {"pending", crmtone::orange},
                                                        {"reopened", crmtone::teal},   {"", crmtone::teal}};
    for (const auto &[status, tone] : statuses)
        EXPECT_EQ(customerCaseStatusTone(QString::fromLatin1(status)), tone) << status;
    const std::pair<const char *, QColor> priorities[] = {{"Urgent", crmtone::red}, {"critical", crmtone::red}, {"HIGH", crmtone::red},
                                                          {"Medium", crmtone::orange}, {"low", crmtone::grey}};
    for (const auto &[priority, tone] : priorities)
        EXPECT_EQ(customerCasePriorityTone(QString::fromLatin1(priority)), tone) << priority;
    EXPECT_EQ(crmDatePart(Json("2024-05-01T10:00:00Z")), "2024-05-01");
    EXPECT_EQ(crmDatePart(Json("2024-05-01")), "2024-05-01");
    EXPECT_EQ(crmDatePart(Json()), "");
}

class CustomerProfileTest : public InvoiceTest {
protected:
    CustomerProfilePage *open(const FakeReply &profile, const QString &id = QStringLiteral("c/1"))
    {
        gw.on("GET", "/api/v1/crm/customers/c%2F1/profile", profile);
        auto *page = show<CustomerProfilePage>(id);
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static QStringList metricValues(QWidget *root)
    {
        QStringList out;
        for (QWidget *tile : root->findChildren<QWidget *>("crmMetric"))
            out << tile->property("metricValue").toString();
        return out;
    }
    int ticketRequests() const { return gw.count("GET", "/api/v1/service-desk/tickets"); }
};

const Json kCpProfile{
    {"customer", {{"person", {{"full_name", nullptr}, {"display_name", "Acme"}, {"email_primary", "hi@acme.co"}}}, {"segment", "Retail"}}},
    {"contacts", {{{"id", "k1"}, {"position", "Buyer"}, {"person", {{"full_name", "Amina"}, {"email_primary", "a@acme.co"}}}},
                  {{"id", "k2"}, {"person", {{"display_name", "Otieno"}, {"phone_primary", "+254700"}}}}}},
    {"opportunities", {{{"id", "o1"}, {"title", "Fit-out"}, {"stage", "Proposal"}, {"expected_close", "2025-03-05"}, {"value", 1500}},
                       {{"id", "o2"}}}},
    {"activities", {{{"type", "call"}, {"notes", "Asked for a quote"}, {"created_at", "2024-05-01T10:00:00Z"}}}},
    {"pipeline_value", 1234567.5},
    {"won_value", 2500},
};

TEST_F(CustomerProfileTest, OpensOnTheProfileAloneAndAsksForCasesOnlyOnTheirTab)
{
    CustomerProfilePage *page = open(FakeReply::json(200, {{"data", {{"data", kCpProfile}}}}));
    ASSERT_TRUE(page->profile()) << page->errorText().value_or("").toStdString();
    EXPECT_EQ(shownLabels(page, "crmProfileTitle"), QStringList{"Acme"});
    EXPECT_EQ(shownLabels(page, "crmAvatar"), QStringList{"A"});
    EXPECT_EQ(metricValues(page), (QStringList{"1,234,567.50", "2,500", "2", "2"}));
    QTabWidget *tabs = page->tabs();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(0), "Opportunities (2)");
    EXPECT_EQ(tabs->tabText(1), "Activities (1)");
    EXPECT_EQ(tabs->tabText(2), "Contacts (2)");
    EXPECT_EQ(tabs->tabText(3), "Cases");
    pumpEvents(100);
    EXPECT_EQ(ticketRequests(), 0);

    // Rows: the opportunity without stage or close date, and the contact without a phone.
    QStringList rowTitles;
    for (QWidget *row : page->findChildren<QWidget *>("crmRow"))
        rowTitles << row->property("rowTitle").toString();
    rowTitles.sort();
    EXPECT_EQ(rowTitles, (QStringList{"Amina", "Fit-out", "Otieno", "call", "—"}));
    QStringList subtitles;
    for (ElidedLabel *label : page->findChildren<ElidedLabel *>("crmRowSubtitle"))
        subtitles << label->text();
    subtitles.sort();
    EXPECT_EQ(subtitles, (QStringList{" · close: —", "Asked for a quote", "Buyer · a@acme.co", "Proposal · close: 2025-03-05"}));
    EXPECT_EQ(page->findChildren<QLabel *>("crmChevron").size(), 1);

    gw.on("GET", "/api/v1/service-desk/tickets",
          FakeReply::json(200, {{"data", {{{"id", "t1"}, {"title", "Broken till"}, {"status", "In Progress"}, {"priority", "high"},
                                           {"updated_at", "2024-05-01T10:00:00Z"}},
                                          {{"id", "t2"}, {"status", ""}}}}}));
    page->selectTab(3);
    ASSERT_TRUE(waitUntil([&] { return page->cases().has_value(); }));
    const auto asked = gw.requests("GET", "/api/v1/service-desk/tickets");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].query.queryItemValue("customer_id", QUrl::FullyDecoded), "c/1");
    EXPECT_EQ(asked[0].query.queryItemValue("page_size"), "50");
    EXPECT_EQ(tabs->tabText(3), "Cases (2)");
    ASSERT_TRUE(waitUntil([&] { return shownLabels(page, "caseStatus") == QStringList{"In Progress"}; }));
    EXPECT_EQ(shownLabels(page, "casePriority"), QStringList{"high"});
    EXPECT_EQ(shownLabels(page, "caseUpdated"), QStringList{"Updated 2024-05-01"});
    QStringList caseTitles;
    for (QWidget *row : page->findChildren<QWidget *>("crmRow"))
        if (row->property("rowTitle").toString().startsWith('#'))
            caseTitles << row->property("rowTitle").toString();
    EXPECT_EQ(caseTitles, (QStringList{"#—  Broken till", "#—  "}));

    // Going back and forth asks no more; a refresh keeps the tab and the cases.
    page->selectTab(0);
    page->selectTab(3);
    page->_load();
    ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && page->tabs(); }));
    EXPECT_EQ(page->currentTab(), 3);
    EXPECT_EQ(page->tabs()->currentIndex(), 3);
    EXPECT_EQ(page->tabs()->tabText(3), "Cases (2)");
    EXPECT_EQ(ticketRequests(), 1);
}

TEST_F(CustomerProfileTest, AProfileIsReadByItsShapeWhateverTheStatus)
{
    const struct {
        const char *name;
        FakeReply reply;
        const char *error; // empty: a profile is shown
    } cases[] = {
        {"no connection", FakeReply::dropped(), "Failed: We couldn't connect to the server. Check your connection and try again."},
        {"a list", FakeReply::json(200, {{"data", Json::array()}}), "Failed: Unexpected response"},
        {"refused with an object", FakeReply::json(404, {{"message", "Customer not found"}}), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        CustomerProfilePage *page = open(c.reply);
        if (*c.error) {
            ASSERT_TRUE(page->errorText());
            EXPECT_EQ(shownLabels(page, "customerProfileError"), QStringList{QString::fromUtf8(c.error)});
        } else {
            ASSERT_TRUE(page->profile());
            EXPECT_EQ(shownLabels(page, "crmProfileTitle"), QStringList{"—"});
            EXPECT_EQ(shownLabels(page, "crmAvatar"), QStringList{"?"});
            EXPECT_EQ(metricValues(page), (QStringList{"0", "0", "0", "0"}));
        }
        delete page;
    }
}

TEST_F(CustomerProfileTest, CasesFailureOffersRetryAndAnOddAnswerIsNoCases)
{
    CustomerProfilePage *page = open(FakeReply::json(200, {{"data", kCpProfile}}));
    gw.on("GET", "/api/v1/service-desk/tickets", FakeReply::dropped());
    page->selectTab(3);
    ASSERT_TRUE(waitUntil([&] { return page->casesError().has_value(); }));
    EXPECT_FALSE(page->cases());
    ASSERT_TRUE(waitUntil([&] { return !shownLabels(page, "customerCasesError").isEmpty(); }));
    EXPECT_EQ(shownLabels(page, "customerCasesError"),
              QStringList{"Failed to load cases: We couldn't connect to the server. Check your connection and try again."});
    EXPECT_EQ(page->tabs()->tabText(3), "Cases");
    const int failedAsks = ticketRequests();
    gw.on("GET", "/api/v1/service-desk/tickets", FakeReply::json(403, {{"message", "Forbidden"}}));
    auto *retry = page->findChild<QPushButton *>("customerCasesRetry");
    ASSERT_TRUE(retry);
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return page->cases().has_value(); }));
    EXPECT_TRUE(page->cases()->isEmpty());
    EXPECT_FALSE(page->casesError());
    ASSERT_TRUE(waitUntil([&] { return !shownLabels(page, "crmEmpty").filter("No support cases").isEmpty(); }));
    EXPECT_EQ(page->tabs()->tabText(3), "Cases (0)");
    EXPECT_EQ(ticketRequests(), failedAsks + 1);
}

TEST_F(CustomerProfileTest, ControlsGoToTheirRoutesAndServerTextStaysPlain)
{
    Json profile = kCpProfile;
    profile["customer"] = {{"name", test::kHostileText}, {"website", test::kHostileText}};
    profile["activities"] = {{{"type", test::kHostileText}, {"notes", test::kHostileText}}};
    CustomerProfilePage *page = open(FakeReply::json(200, profile));
    EXPECT_EQ(test::labelsRenderingMarkup(page), QStringList{});

    const struct {
        const char *button;
        const char *location;
    } cases[] = {
        {"customerEdit", "/crm/customers/c%2F1/edit"},
        {"customerOpenCase", "/service-desk/tickets/add?customer_id=c%2F1"},
    };
    for (const auto &c : cases) {
        auto *button = page->findChild<QToolButton *>(c.button);
        ASSERT_TRUE(button) << c.button;
        button->click();
        EXPECT_EQ(router->location(), QString::fromLatin1(c.location)) << c.button;
    }
}

} // namespace
} // namespace vando::crm
