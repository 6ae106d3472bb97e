#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_business/testing/business_page_test.h"
#include "vando_business/features/erp_crm/record_profile_pages.h"
#include "vando_l10n/src/locale_controller.h"

#include <QBoxLayout>

#include <QPushButton>
#include <QToolButton>

namespace vando::crm {
namespace {

using accounting::invtest::InvoiceTest;
using test::FakeReply;
using test::pumpEvents;
using test::shownLabels;
using test::waitUntil;

Json rpJson(const char *text)
{
    return *json::parse(QByteArrayView(text));
}

QStringList rpChipLabels(const CrmProfileView &view)
{
    QStringList out;
    for (const CrmProfileChip &chip : view.chips)
        out << chip.label;
    return out;
}

QStringList rpMetricLabels(const CrmProfileView &view)
{
    QStringList out;
    for (const CrmMetric &metric : view.metrics)
        out << metric.label + "=" + metric.value;
    return out;
}

QStringList rpLinks(const CrmProfileView &view)
{
    QStringList out;
    for (const CrmDetailRow &row : view.details)
        if (row.location)
            out << row.label + ">" + *row.location;
    return out;
}

TEST(CrmRecordProfiles, LeadsConvertOnlyWhileNothingSaysTheyWere)
{
    const struct {
        const char *record;
        const char *title;
        const char *initial;
        bool canConvert;
        const char *links;
    } cases[] = {
        {R"({"person": {"full_name": "maria njeri", "email_primary": "m@x.co"}, "status": "New"})", "maria njeri", "M", true, ""},
        {R"({"person": {"display_name": "  amani"}, "status": "Converted"})", "  amani", "A", false, ""},
        {R"({"status": "Qualified", "last_converted_contact_id": "k9"})", "— No linked person —", "—", false, ""},
        {R"({"converted_at": "2024-01-01T00:00:00Z"})", "— No linked person —", "—", false, ""},
        {R"({"converted_contact_id": "k/2"})", "— No linked person —", "—", false, "Converted Contact>/crm/contacts/k%2F2"},
        {R"({"person": "p1", "converted_at": ""})", "— No linked person —", "—", true, ""},
    };
    for (const auto &c : cases) {
        const CrmProfileView view = leadProfileView(rpJson(c.record), QStringLiteral("l/1"));
        EXPECT_EQ(view.title, QString::fromUtf8(c.title)) << c.record;
        EXPECT_EQ(view.initial, QString::fromUtf8(c.initial)) << c.record;
        EXPECT_EQ(view.convert.has_value(), c.canConvert) << c.record;
        EXPECT_EQ(rpLinks(view).join(','), QString::fromUtf8(c.links)) << c.record;
        EXPECT_EQ(view.metrics.size(), 3) << c.record;
    }
    const CrmProfileView lead = leadProfileView(rpJson(R"({"person": {"full_name": "Ann", "email_primary": "a@x.co"}, "status": "New",
                                                         "company": "Duka", "source": "Expo"})"),
                                                QStringLiteral("l/1"));
    EXPECT_EQ(rpChipLabels(lead), (QStringList{"New", "Duka", "a@x.co", "Expo"}));
    EXPECT_EQ(lead.chips[0].tone, crmtone::sky);
    ASSERT_TRUE(lead.convert);
    EXPECT_EQ(lead.convert->path, "/crm/leads/l%2F1/convert");
    EXPECT_EQ(lead.convert->idKey, "contact_id");
    EXPECT_EQ(lead.convert->targetListRoute, "/crm/contacts");
}

TEST(CrmRecordProfiles, ContactsAndOpportunities)
{
    const struct {
        const char *record;
        const char *metrics;
        const char *chips;
        bool canConvert;
        const char *links;
    } contacts[] = {
        {R"({"person": {"full_name": "Juma"}, "source": "Web", "customer_id": "c1", "lead_id": "l1"})",
         "Source=Web|Next Follow-up=—|Status=Customer", "Customer", false, "Origin Lead>/crm/leads/l1|Customer>/crm/customers/c1"},
        {R"({"last_converted_customer_id": "c2", "position": "Buyer"})", "Next Follow-up=—|Status=Customer", "Buyer|Customer", false, ""},
        {R"({"next_follow_up_at": "soon", "source": ""})", "Next Follow-up=soon|Status=Active", "", true, ""},
    };
    for (const auto &c : contacts) {
        const CrmProfileView view = contactProfileView(rpJson(c.record), QStringLiteral("k1"));
        EXPECT_EQ(rpMetricLabels(view).join('|'), QString::fromUtf8(c.metrics)) << c.record;
        EXPECT_EQ(rpChipLabels(view).join('|'), QString::fromUtf8(c.chips)) << c.record;
        EXPECT_EQ(view.convert.has_value(), c.canConvert) << c.record;
        EXPECT_EQ(rpLinks(view).join('|'), QString::fromUtf8(c.links)) << c.record;
    }
    const struct {
        const char *record;
        const char *title;
        const char *chips;
        const char *value;
    } opportunities[] = {
        {R"({"title": "Fit-out", "stage": "Proposal", "value": 1234.5})", "Fit-out", "Proposal|1,234.50", "1,234.50"},
        {R"({"title": "", "value": 1500, "expected_close": ""})", "— Untitled opportunity —", "1,500", "1,500"},
        {R"({"expected_close": "not a date"})", "— Untitled opportunity —", "0|Close not a date", "0"},
    };
    for (const auto &c : opportunities) {
        const CrmProfileView view = opportunityProfileView(rpJson(c.record), QStringLiteral("o1"));
        EXPECT_EQ(view.title, QString::fromUtf8(c.title)) << c.record;
        EXPECT_EQ(rpChipLabels(view).join('|'), QString::fromUtf8(c.chips)) << c.record;
        ASSERT_EQ(view.metrics.size(), 4);
        EXPECT_EQ(view.metrics[0].value, QString::fromUtf8(c.value)) << c.record;
        EXPECT_FALSE(view.convert);
    }
    const std::pair<const char *, QColor> stages[] = {{"Prospecting", crmtone::sky}, {"Negotiation", crmtone::amber},
                                                      {"Closed Lost", crmtone::red}, {"closed lost", crmtone::grey}};
    for (const auto &[stage, tone] : stages)
        EXPECT_EQ(crmStageTone(stage), tone) << stage;
    const std::pair<int, int> columns[] = {{901, 4}, {900, 3}, {601, 3}, {600, 2}, {421, 2}, {420, 1}};
    for (const auto &[width, count] : columns)
        EXPECT_EQ(crmProfileMetricColumns(width), count) << width;
    EXPECT_EQ(crmProfileDateTime(Json::object(), "x"), "—");
    EXPECT_EQ(crmProfileDateTime(Json{{"x", ""}}, "x"), "—");
    EXPECT_EQ(crmProfileDateTime(Json{{"x", "garbled"}}, "x"), "garbled");
    EXPECT_NE(crmProfileDateTime(Json{{"x", "2024-05-01T10:00:00Z"}}, "x"), "2024-05-01T10:00:00Z");
}

class RecordProfileTest : public InvoiceTest {
protected:
    CrmEntityProfilePage *open(CrmProfileKind kind, const QString &recordPath, const FakeReply &record, const FakeReply &activities)
    {
        gw.on("GET", recordPath, record);
        gw.on("GET", "/api/v1/crm/activities/*", activities);
        auto *page = show<CrmEntityProfilePage>(std::move(kind), QStringLiteral("l/1"));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading() && !page->activitiesLoading(); }));
        return page;
    }
};

TEST_F(RecordProfileTest, ALeadLoadsItsRecordThenItsActivities)
{
    CrmEntityProfilePage *page = open(
        crmLeadProfileKind(), "/api/v1/crm/leads/l%2F1",
        FakeReply::json(200, {{"data", {{"person", {{"full_name", test::kHostileText}}}, {"status", "New"}, {"follow_up_notes", test::kHostileText}}}}),
        FakeReply::json(200, {{"data", {{{"type", "call"}, {"notes", "Rang twice"}, {"created_by", "Grace"}, {"created_at", "bad"}},
                                        {{"notes", test::kHostileText}},
                                        {{"type", "sms"}}}}}));
    ASSERT_TRUE(page->record());
    EXPECT_EQ(gw.count("GET", "/api/v1/crm/activities/lead/l%2F1"), 1);
    ASSERT_TRUE(waitUntil([&] { return shownLabels(page, "crmActivityTitle").size() == 3; }));
    EXPECT_EQ(shownLabels(page, "crmActivityTitle"), (QStringList{"Call", "Note", "sms"}));
    EXPECT_EQ(shownLabels(page, "crmActivityMeta"), (QStringList{"bad · by Grace", "—", "—"}));
    QStringList icons;
    for (QLabel *icon : page->findChildren<QLabel *>())
        if (icon->property("iconName").isValid())
            icons << icon->property("iconName").toString();
    EXPECT_EQ(icons, (QStringList{"call", "notes", "notes"}));
    EXPECT_EQ(test::labelsRenderingMarkup(page), QStringList{});
    EXPECT_TRUE(page->findChild<QPushButton *>("crmProfileConvert"));

    page->findChild<QToolButton *>("crmProfileEdit")->click();
    EXPECT_EQ(router->location(), "/crm/leads/l%2F1/edit");
}

TEST_F(RecordProfileTest, FailuresStayWhereTheyHappened)
{
    const struct {
        const char *name;
        FakeReply record;
        FakeReply activities;
        const char *recordError;   // empty: the profile shows
        const char *activityText;  // the activities card's line
    } cases[] = {
        {"record refused with an object", FakeReply::json(404, {{"message", "Not found"}}), FakeReply::json(200, Json::array()), "",
         "No interactions logged yet"},
        {"record not an object", FakeReply::json(200, {{"data", Json::array()}}), FakeReply::json(200, Json::array()),
         "Failed: Unexpected response", ""},
        {"no connection", FakeReply::dropped(), FakeReply::json(200, Json::array()),
         "Failed: We couldn't connect to the server. Check your connection and try again.", ""},
        {"activities fail", FakeReply::json(200, {{"data", {{"title", "Deal"}}}}), FakeReply::dropped(), "",
         "Failed: We couldn't connect to the server. Check your connection and try again."},
        {"activities not a list", FakeReply::json(200, {{"data", {{"title", "Deal"}}}}), FakeReply::json(200, {{"data", {{"type", "call"}}}}), "",
         "No interactions logged yet"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        CrmEntityProfilePage *page = open(crmOpportunityProfileKind(), "/api/v1/crm/opportunities/l%2F1", c.record, c.activities);
        if (*c.recordError) {
            EXPECT_EQ(shownLabels(page, "crmProfileError"), QStringList{QString::fromUtf8(c.recordError)});
        } else {
            EXPECT_TRUE(shownLabels(page, "crmProfileError").isEmpty());
            QStringList line = shownLabels(page, "crmActivitiesError") + shownLabels(page, "crmActivitiesEmpty");
            ASSERT_TRUE(waitUntil([&] {
                line = shownLabels(page, "crmActivitiesError") + shownLabels(page, "crmActivitiesEmpty");
                return line.size() == 1;
            }));
            EXPECT_EQ(line, QStringList{QString::fromUtf8(c.activityText)});
        }
        delete page;
    }
}

} // namespace
} // namespace vando::crm

namespace vando::crm {
namespace {

TEST_F(RecordProfileTest, HeaderAndDetailsStackBelowAWindow560Wide)
{
    CrmEntityProfilePage *page = open(crmContactProfileKind(), "/api/v1/crm/contacts/l%2F1",
                                      FakeReply::json(200, {{"data", {{"notes", "Prefers e-mail"}, {"lead_id", "l9"}}}}),
                                      FakeReply::json(200, Json::array()));
    auto *card = page->findChild<CrmHeaderCard *>();
    ASSERT_TRUE(card);
    const struct {
        int width;
        bool wide;
    } cases[] = {{560, true}, {559, false}, {900, true}};
    for (const auto &c : cases) {
        host.resize(c.width, 800);
        page->resize(c.width, 800);
        ASSERT_TRUE(waitUntil([&] { return card->isWide() == c.wide; })) << c.width;
        auto *detail = page->findChild<QWidget *>("crmDetailRow");
        ASSERT_TRUE(detail);
        EXPECT_EQ(static_cast<QBoxLayout *>(detail->layout())->direction(), c.wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom)
            << c.width;
    }
    auto *link = page->findChild<QPushButton *>("crmDetailLink");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text(), "Open lead");
    link->click();
    EXPECT_EQ(router->location(), "/crm/leads/l9");
    page->findChild<QPushButton *>("crmProfileLog")->click();
    EXPECT_EQ(router->location(), "/crm/interactions/add?entity_type=contact&entity_id=l%2F1");
}

TEST_F(RecordProfileTest, ProfilesSpeakTheActiveLanguage)
{
    LocaleController locale;
    AppServices::put(&locale);
    const struct {
        const char *tag;
        const char *convert;
        const char *activities;
        const char *call;
        const char *failed;
    } cases[] = {
        {"fr", "Convertir", "Activités", "Appeler", "Échec : Réponse inattendue"},
        {"sw", "Badilisha", "Shughuli", "Piga Simu", "Imeshindwa: Jibu lisilotarajiwa"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        test::runTask(locale.setLocale(QLatin1String(c.tag)));
        gw.reset();
        CrmEntityProfilePage *page = open(crmLeadProfileKind(), "/api/v1/crm/leads/l%2F1", FakeReply::json(200, {{"data", {{"status", "New"}}}}),
                                          FakeReply::json(200, {{"data", {{{"type", "call"}}}}}));
        ASSERT_TRUE(waitUntil([&] { return !shownLabels(page, "crmActivityTitle").isEmpty(); }));
        EXPECT_EQ(page->findChild<QPushButton *>("crmProfileConvert")->text(), QString::fromUtf8(c.convert));
        EXPECT_TRUE(shownLabels(page, "").contains(QString::fromUtf8(c.activities)));
        EXPECT_EQ(shownLabels(page, "crmActivityTitle"), QStringList{QString::fromUtf8(c.call)});
        delete page;
        gw.reset();
        CrmEntityProfilePage *broken = open(crmLeadProfileKind(), "/api/v1/crm/leads/l%2F1", FakeReply::json(200, {{"data", "x"}}),
                                            FakeReply::json(200, Json::array()));
        EXPECT_EQ(shownLabels(broken, "crmProfileError"), QStringList{QString::fromUtf8(c.failed)});
        delete broken;
    }
    test::runTask(locale.setLocale(QStringLiteral("en")));
    AppServices::remove<LocaleController>();
}

} // namespace
} // namespace vando::crm

namespace vando::crm {
namespace {

TEST_F(RecordProfileTest, ConvertGoesThroughTheSharedConfirmation)
{
    const struct {
        CrmProfileKind (*kind)();
        const char *recordPath;
        const char *convertPath;
        const char *answer;
        const char *newId;
        const char *location;
    } cases[] = {
        {crmLeadProfileKind, "/api/v1/crm/leads/l%2F1", "/api/v1/crm/leads/l%2F1/convert", "contact_id", "k7", "/crm/contacts/k7"},
        {crmContactProfileKind, "/api/v1/crm/contacts/l%2F1", "/api/v1/crm/contacts/l%2F1/convert", "customer_id", "c7", "/crm/customers/c7"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.convertPath);
        gw.reset();
        gw.on("POST", c.convertPath, FakeReply::json(201, {{"data", {{c.answer, c.newId}}}}));
        CrmEntityProfilePage *page = open(c.kind(), c.recordPath, FakeReply::json(200, {{"data", {{"status", "New"}}}}),
                                          FakeReply::json(200, Json::array()));
        auto *convert = page->findChild<QPushButton *>("crmProfileConvert");
        ASSERT_TRUE(convert);
        convert->click();
        QDialog *dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = visibleDialog("crmConvertDialog")) != nullptr; }));
        EXPECT_EQ(gw.count("POST", c.convertPath), 0);
        dialog->findChild<QPushButton *>("crmConvertConfirm")->click();
        ASSERT_TRUE(waitUntil([&] { return router->location() == QString::fromLatin1(c.location); })) << router->location().toStdString();
        const auto sent = gw.requests("POST", c.convertPath);
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].json()["keep_active"], false);
        delete page;
    }
}

} // namespace
} // namespace vando::crm
