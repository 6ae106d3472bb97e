#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_business/features/erp_crm/crm_dashboard_panels.h"
#include "vando_business/features/erp_crm/crm_profile_parts.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_ui/src/kit/elided_label.h"

#include <QPushButton>
#include <QToolButton>

namespace vando::crm {
namespace {

using accounting::invtest::InvoiceTest;
using test::FakeReply;
using test::pumpEvents;
using test::runTask;
using test::waitUntil;

TEST(CrmPanelRules, DueLabelsTonesAndRoutes)
{
    const struct {
        qint64 hours;
        const char *label;
        QColor tone;
    } due[] = {
        {-5, "Upcoming", crmtone::sky}, {0, "Upcoming", crmtone::sky},      {1, "Overdue 1h", crmtone::yellow}, {23, "Overdue 23h", crmtone::yellow},
        {24, "Overdue 1d", crmtone::red}, {47, "Overdue 1d", crmtone::red}, {48, "Overdue 2d", crmtone::red},
    };
    for (const auto &c : due) {
        EXPECT_EQ(crmFormatDue(c.hours), c.label) << c.hours;
        EXPECT_EQ(crmDueTone(c.hours), c.tone) << c.hours;
    }
    const struct {
        const char *type;
        const char *id;
        const char *route;
    } routes[] = {
        {"lead", "l1", "/crm/leads/l1"},
        {"contact", "k 1", "/crm/contacts/k%201"},
        {"opportunity", "o/1", "/crm/opportunities/o%2F1"},
        {"Lead", "l1", "/crm/dashboard"},
        {"", "", "/crm/dashboard"},
    };
    for (const auto &c : routes)
        EXPECT_EQ(crmTaskRoute(c.type, c.id), c.route) << c.type;
}

TEST(CrmPanelRules, RowsComeFromAListOrTheDataOfAnObject)
{
    const struct {
        const char *payload;
        int rows; // -1: not a list
    } cases[] = {
        {R"([{"id": 1}, {"id": 2}])", 2},  {R"({"data": [{"id": 1}]})", 1}, {R"({"message": "Forbidden"})", 0},
        {R"({"data": null})", 0},          {R"({"data": {"id": 1}})", -1},  {R"("text")", -1},
        {R"(42)", -1},
    };
    for (const auto &c : cases) {
        const std::optional<QList<Json>> rows = crmPanelRows(*json::parse(QByteArrayView(c.payload)));
        EXPECT_EQ(rows ? int(rows->size()) : -1, c.rows) << c.payload;
    }
}

class CrmPanelTest : public InvoiceTest {
protected:
    static QStringList shown(QWidget *root, const QString &name)
    {
        QStringList out;
        for (ElidedLabel *label : root->findChildren<ElidedLabel *>(name))
            out << label->text();
        return out;
    }
    static QString message(QWidget *panel)
    {
        // Labels of an earlier state are hidden until they go.
        for (QLabel *label : panel->findChildren<QLabel *>(panel->objectName() + ".message"))
            if (!label->isHidden())
                return label->text();
        return QString();
    }
};

TEST_F(CrmPanelTest, TasksAskTheirWindowShowTheirRowsAndOpenTheRecord)
{
    gw.on("GET", "/api/v1/crm/tasks/due",
          FakeReply::json(200, {{"data", {{{"entity_type", "lead"}, {"entity_id", "l/1"}, {"title", "Call back"}, {"overdue_hours", 30}, {"notes", "Pricing"}},
                                          {{"entity_type", "sms"}, {"title", "Text"}, {"overdue_hours", 5}},
                                          {{"overdue_hours", 0}}}}}));
    auto *panel = show<MyTasksWidget>(QStringLiteral("24h"), 8);
    ASSERT_TRUE(waitUntil([&] { return !panel->isLoading(); }));
    const auto asked = gw.requests("GET", "/api/v1/crm/tasks/due");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].query.queryItemValue("window"), "24h");
    EXPECT_EQ(asked[0].query.queryItemValue("limit"), "8");
    ASSERT_TRUE(waitUntil([&] { return shown(panel, "crmPanelTitle").size() == 3; }));
    EXPECT_EQ(shown(panel, "crmPanelTitle"), (QStringList{"Call back", "Text", "—"}));
    EXPECT_EQ(shown(panel, "crmPanelSubtitle"), (QStringList{"Lead · Pricing", "sms · ", " · "}));
    QStringList badges, icons;
    for (QLabel *badge : panel->findChildren<QLabel *>("crmPanelBadge"))
        badges << badge->text();
    for (QLabel *icon : panel->findChildren<QLabel *>("crmPanelIcon"))
        icons << icon->property("iconName").toString();
    EXPECT_EQ(badges, (QStringList{"Overdue 1d", "Overdue 5h", "Upcoming"}));
    EXPECT_EQ(icons, (QStringList{"person_search", "task_alt", "task_alt"}));
    const auto rows = panel->findChildren<QPushButton *>("crmPanelRow");
    ASSERT_EQ(rows.size(), 3);
    rows[0]->click();
    EXPECT_EQ(router->location(), "/crm/leads/l%2F1");
    rows[1]->click();
    EXPECT_EQ(router->location(), "/crm/dashboard");
}

TEST_F(CrmPanelTest, FailuresKeepTheRowsAndRefreshAsksAgain)
{
    gw.on("GET", "/api/v1/crm/tasks/stale-leads",
          FakeReply::json(200, {{{"id", "l1"}, {"name", "Baraka"}, {"days_since_touch", 21}, {"status", "New"}, {"email", "b@x.co"}}}));
    auto *panel = show<StaleLeadsWidget>(14, 6);
    ASSERT_TRUE(waitUntil([&] { return !panel->isLoading(); }));
    EXPECT_EQ(panel->findChild<QLabel *>("crmStaleLeads.title")->text(), "Stale Leads (14+ days)");
    const auto asked = gw.requests("GET", "/api/v1/crm/tasks/stale-leads");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].query.queryItemValue("days"), "14");
    EXPECT_EQ(asked[0].query.queryItemValue("limit"), "6");
    ASSERT_TRUE(waitUntil([&] { return shown(panel, "crmPanelSubtitle") == QStringList{"New · b@x.co"}; }));
    EXPECT_EQ(panel->findChild<QLabel *>("crmPanelBadge")->text(), "21d");

    // Each answer follows the one before; a failure keeps the rows it had.
    const struct {
        const char *name;
        FakeReply reply;
        const char *message;
        int rows;
    } cases[] = {
        {"not a list", FakeReply::json(200, {{"data", "l1"}}), "Failed to load: Unexpected response", 1},
        {"refused without data", FakeReply::json(500, {{"message", "Database unavailable"}}),
         "No stale leads — every lead has had recent activity.", 0},
        {"no connection", FakeReply::dropped(), "Failed to load: We couldn't connect to the server. Check your connection and try again.", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int before = gw.count("GET", "/api/v1/crm/tasks/stale-leads");
        FakeReply reply = c.reply;
        if (QByteArray(c.name) != "no connection")
            reply.after(100);
        setGatewayHandler([reply](const test::RecordedRequest &r) -> std::optional<FakeReply> {
            if (r.path == QLatin1String("/api/v1/crm/tasks/stale-leads"))
                return reply;
            return std::nullopt;
        });
        panel->refreshButton()->click();
        EXPECT_TRUE(panel->isLoading());
        EXPECT_FALSE(panel->refreshButton()->isEnabled());
        // A second refresh while one runs starts nothing.
        panel->_load();
        ASSERT_TRUE(waitUntil([&] { return !panel->isLoading(); }));
        EXPECT_EQ(message(panel), QString::fromUtf8(c.message));
        EXPECT_EQ(panel->rows().size(), c.rows);
        EXPECT_TRUE(panel->refreshButton()->isEnabled());
        if (c.rows == 0 && QByteArray(c.name) != "no connection")
            EXPECT_EQ(gw.count("GET", "/api/v1/crm/tasks/stale-leads"), before + 1);
    }
}

TEST_F(CrmPanelTest, PanelsSpeakTheActiveLanguage)
{
    LocaleController locale;
    AppServices::put(&locale);
    gw.on("GET", "/api/v1/crm/tasks/due", FakeReply::json(200, {{"data", {{{"entity_type", "opportunity"}, {"overdue_hours", 50}}}}}));
    gw.on("GET", "/api/v1/crm/tasks/stale-leads", FakeReply::json(200, {{"data", {{{"days_since_touch", 15}}}}}));
    const struct {
        const char *tag;
        const char *tasksTitle;
        const char *staleTitle;
        const char *subtitle;
        const char *due;
        const char *stale;
    } cases[] = {
        {"fr", "Mes tâches", "Prospects inactifs (14+ jours)", "Opportunité · ", "En retard de 2 j", "15 j"},
        {"sw", "Kazi Zangu", "Wateja watarajiwa wasiofuatiliwa (siku 14+)", "Fursa · ", "Imechelewa siku 2", "Siku 15"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        runTask(locale.setLocale(QLatin1String(c.tag)));
        auto *tasks = show<MyTasksWidget>(QStringLiteral("24h"), 8);
        auto *stale = show<StaleLeadsWidget>(14, 6);
        ASSERT_TRUE(waitUntil([&] { return !tasks->isLoading() && !stale->isLoading(); }));
        EXPECT_EQ(tasks->findChild<QLabel *>("crmDueTasks.title")->text(), QString::fromUtf8(c.tasksTitle));
        EXPECT_EQ(stale->findChild<QLabel *>("crmStaleLeads.title")->text(), QString::fromUtf8(c.staleTitle));
        EXPECT_EQ(shown(tasks, "crmPanelSubtitle"), QStringList{QString::fromUtf8(c.subtitle)});
        EXPECT_EQ(tasks->findChild<QLabel *>("crmPanelBadge")->text(), QString::fromUtf8(c.due));
        EXPECT_EQ(stale->findChild<QLabel *>("crmPanelBadge")->text(), QString::fromUtf8(c.stale));
        delete tasks;
        delete stale;
    }
    runTask(locale.setLocale(QStringLiteral("en")));
    AppServices::remove<LocaleController>();
}

} // namespace
} // namespace vando::crm
