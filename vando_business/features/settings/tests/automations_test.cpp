#include "vando_business/features/settings/tests/settings_fixture.h"

#include "vando_business/features/settings/automations_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace vando::settings::settingstest {

using test::FakeReply;
using test::runTask;
using test::waitUntil;

namespace {
const QString kRules = QStringLiteral("/api/v1/automations");
const QString kCatalog = QStringLiteral("/api/v1/automations/catalog");

Json automationCatalogue()
{
    return Json{{"triggers", Json::array({{{"source", "Inventory"}, {"events", {"stock.low", "stock.adjusted"}}},
                                          {{"source", "Sales"}, {"events", {"invoice.created", "stock.sold"}}}})},
                {"operators", Json::array({{{"op", "eq"}}, {{"op", "gte"}}, {{"op", "exists"}}, {{"op", "in"}}})},
                {"actions", Json::array({{{"type", "in_app"}, {"recipient", "user"}, {"has_subject", true}},
                                         {{"type", "email"}, {"recipient", "email"}, {"has_subject", true}},
                                         {{"type", "sms"}, {"recipient", "phone"}, {"has_subject", false}},
                                         {{"type", "instant"}, {"recipient", "phone"}, {"has_subject", false}}})},
                {"limits", {{"max_conditions", 3}, {"max_actions", 2}}}};
}

QDialog *visibleDialog(const char *name)
{
    QDialog *found = nullptr;
    waitUntil([&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == name && d->isVisible())
                found = d;
        return found != nullptr;
    });
    return found;
}
} // namespace

TEST_F(SettingsPageTest, AutomationVocabularyAndPayload)
{
    const QList<Json> templates = AutomationsPage::templates();
    ASSERT_EQ(templates.size(), 3);
    EXPECT_EQ(templates[1]["conditions"][0]["value"], 100000);
    EXPECT_EQ(templates[2]["conditions"][0]["value"], 5);
    EXPECT_EQ(templates[0]["actions"][0]["to"], "admins");

    const auto entries = AutomationsPage::triggerEntries(automationCatalogue(), "payroll.run");
    QStringList shown;
    for (const auto &e : entries)
        shown.append(e.first);
    EXPECT_EQ(shown, (QStringList{"payroll.run", QString::fromUtf8("Inventory · stock.low"), QString::fromUtf8("Inventory · stock.adjusted"),
                                  QString::fromUtf8("Inventory · stock.* (any)"), QString::fromUtf8("Sales · invoice.created"),
                                  QString::fromUtf8("Sales · stock.sold"), QString::fromUtf8("Sales · invoice.* (any)")}));

    const struct {
        const char *op;
        const char *typed;
        const char *sent;
    } values[] = {
        {"eq", "007", R"({"field":"data.x","op":"eq","value":7})"},
        {"eq", " 5.5 ", R"({"field":"data.x","op":"eq","value":5.5})"},
        {"eq", "1,000", R"({"field":"data.x","op":"eq","value":"1,000"})"},
        {"eq", "", R"({"field":"data.x","op":"eq","value":""})"},
        {"eq", "0x1F", R"({"field":"data.x","op":"eq","value":31})"},
        {"eq", "NaN", R"({"field":"data.x","op":"eq","value":"NaN"})"},
        {"in", "a, b, c", R"({"field":"data.x","op":"in","value":"a, b, c"})"},
        {"exists", "ignored", R"({"field":"data.x","op":"exists"})"},
    };
    for (const auto &v : values)
        EXPECT_EQ(AutomationsPage::conditionJson(" data.x ", v.op, v.typed).dump(), v.sent) << v.typed;

    EXPECT_EQ(AutomationsPage::actionJson("email", " admins ", "", " Hi ", "c1").dump(),
              R"({"type":"email","to":"admins","message":"Hi"})");
    EXPECT_EQ(AutomationsPage::actionJson("instant", "admins", "S", "", "c1").dump(),
              R"({"type":"instant","to":"admins","subject":"S","message":"","provider":"c1"})");

    const QDateTime now = QDateTime::currentDateTime();
    const struct {
        qint64 secondsAgo;
        const char *text;
    } ages[] = {{30, "Just now"}, {-600, "Just now"}, {90, "1 minute ago"}, {59 * 60, "59 minutes ago"},
                {119 * 60, "1 hour ago"}, {47 * 3600, "1 day ago"}, {5 * 86400, "5 days ago"}};
    for (const auto &a : ages)
        EXPECT_EQ(AutomationsPage::relativeTime(Json(now.addSecs(-a.secondsAgo).toString(Qt::ISODate).toStdString()), now), a.text)
            << a.secondsAgo;
    EXPECT_EQ(AutomationsPage::relativeTime(Json("soon"), now), "");

    EXPECT_EQ(AutomationsPage::statsLine(Json::object()), "No runs in the last 24 hours");
    const Json busy{{"stats", {{"runs_24h", 3}, {"failed_24h", 1}, {"last_run_at", now.addSecs(-7200).toString(Qt::ISODate).toStdString()}}}};
    EXPECT_EQ(AutomationsPage::statsLine(busy, now), QString::fromUtf8("3 runs in 24h · 1 failed · last 2 hours ago"));
    EXPECT_EQ(AutomationsPage::actionLabel("webhook"), "webhook");
    EXPECT_EQ(AutomationsPage::runStatus("cancelled"), "cancelled");
}

TEST_F(SettingsPageTest, AutomationListFailuresAndCatalogue)
{
    gw.on("GET", kRules, FakeReply::json(403, Json::object()));
    gw.on("GET", kRules, FakeReply::json(200, {{"items", Json::array({{{"id", "r1"}, {"name", "Alpha"}, {"enabled", true}}, 3})}}));
    gw.on("GET", kCatalog, FakeReply::json(500, Json::object()));
    gw.on("GET", kCatalog, FakeReply::json(500, Json::object()));
    gw.on("GET", kCatalog, FakeReply::json(200, automationCatalogue()));
    open(&AutomationsPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QLabel *>("errorText") != nullptr; }));
    EXPECT_EQ(page->findChild<QLabel *>("errorText")->text(), "You need the automation.read permission to view automations.");
    EXPECT_FALSE(widget<QPushButton>("newAutomation")->isEnabled());

    page->findChild<QPushButton *>("retryButton")->click();
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("ruleCard").size() == 1; }));
    EXPECT_FALSE(widget<QPushButton>("newAutomation")->isEnabled());
    page->findChild<QPushButton *>("ruleOpen")->click();
    EXPECT_EQ(lastSnack(), "Automation catalog is still loading");

    widget<QToolButton>("refreshButton")->click();
    ASSERT_TRUE(waitUntil([&] { return widget<QPushButton>("newAutomation")->isEnabled(); }));
    EXPECT_EQ(gw.count("GET", kCatalog), 3);
    widget<QToolButton>("refreshButton")->click();
    // The catalogue would be asked for beside the list: once the list's answer is in, it is
    // known whether it was.
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kRules) == 4 && widget<QToolButton>("refreshButton")->isEnabled(); }));
    test::pumpEvents(20);
    EXPECT_EQ(gw.count("GET", kCatalog), 3);
}

TEST_F(SettingsPageTest, AutomationToggleAndDelete)
{
    gw.on("GET", kRules, FakeReply::json(200, Json::array({{{"id", "r/1"}, {"name", "Alpha"}, {"enabled", true}},
                                                           {{"id", "r2"}, {"name", "Beta"}}})));
    gw.on("GET", kCatalog, FakeReply::json(200, automationCatalogue()));
    gw.on("PUT", "/api/v1/automations/r%2F1/enabled", FakeReply::json(422, {{"message", "Rule is locked"}}));
    gw.on("DELETE", "/api/v1/automations/r2", FakeReply::json(200, Json::object()));
    open(&AutomationsPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("ruleCard").size() == 2; }));
    // "enabled" missing reads as off on the card.
    EXPECT_FALSE(page->findChildren<QFrame *>("ruleCard")[1]->findChild<QCheckBox *>("ruleEnabled")->isChecked());

    page->findChildren<QFrame *>("ruleCard")[0]->findChild<QCheckBox *>("ruleEnabled")->click();
    ASSERT_TRUE(waitUntil([&] { return lastSnack() == "Rule is locked"; }));
    EXPECT_TRUE(page->findChildren<QFrame *>("ruleCard")[0]->findChild<QCheckBox *>("ruleEnabled")->isChecked());
    EXPECT_EQ(gw.requests("PUT", "/api/v1/automations/r%2F1/enabled").last().json().dump(), R"({"enabled":false})");

    QAction *remove = page->findChildren<QFrame *>("ruleCard")[1]->findChild<QAction *>("menuDelete");
    remove->trigger();
    QDialog *confirm = visibleDialog("confirmDialog");
    ASSERT_NE(confirm, nullptr);
    confirm->findChild<QPushButton *>("confirmCancel")->click();
    test::pumpEvents(20);
    EXPECT_EQ(gw.count("DELETE", "/api/v1/automations/r2"), 0);
    page->findChildren<QFrame *>("ruleCard")[1]->findChild<QAction *>("menuDelete")->trigger();
    visibleDialog("confirmDialog")->findChild<QPushButton *>("confirmOk")->click();
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("ruleCard").size() == 1; }));
    EXPECT_EQ(lastSnack(), "Automation deleted");
}

TEST_F(SettingsPageTest, AutomationEditorTemplatesSaveAndPreview)
{
    gw.on("GET", kRules, FakeReply::json(200, Json::array()));
    gw.on("GET", kCatalog, FakeReply::json(200, automationCatalogue()));
    gw.on("GET", "/api/v1/notifications/instant-message-channels",
          FakeReply::json(200, Json::array({{{"id", "c1"}, {"name", "WA"}}, {{"id", "c2"}, {"is_active", false}}})));
    gw.on("GET", "/api/v1/automations/sample", FakeReply::json(200, {{"fields", Json::array({{{"path", "data.name"}, {"example", "Rice"}}})}}));
    gw.on("POST", "/api/v1/automations/preview", FakeReply::json(200, {{"source", "none"}, {"message", "No event yet"}}));
    gw.on("POST", kRules, FakeReply::json(422, {{"message", "Name is required"}}));
    gw.on("POST", kRules, FakeReply::json(201, {{"id", "new1"}, {"name", "Low stock alert"}, {"enabled", true}}));
    open(&AutomationsPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QFrame *>("emptyState") != nullptr; }));
    QPushButton *lowStock = nullptr;
    for (QPushButton *tile : page->findChildren<QPushButton *>("templateTile"))
        if (tile->property("template").toString() == "inventory")
            lowStock = tile;
    ASSERT_NE(lowStock, nullptr);
    lowStock->click();
    QDialog *editor = visibleDialog("ruleEditorDialog");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLabel *>("editorTitle")->text(), "New automation");
    EXPECT_EQ(editor->findChild<QComboBox *>("editorTrigger")->currentData().toString(), "stock.low");
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/automations/sample") == 1; }));
    EXPECT_EQ(gw.requests("GET", "/api/v1/automations/sample").last().query.queryItemValue("trigger"), "stock.low");

    // Actions: the limit of two, the remove buttons, the channel choice of instant messages.
    auto *add = editor->findChild<QPushButton *>("addAction");
    ASSERT_TRUE(waitUntil([&] { return editor->findChildren<QComboBox *>("actionType").size() == 1; }));
    EXPECT_FALSE(editor->findChild<QToolButton *>("removeAction")->isVisibleTo(editor));
    add->click();
    EXPECT_FALSE(add->isEnabled());
    EXPECT_EQ(editor->findChildren<QToolButton *>("removeAction")[0]->isVisibleTo(editor), true);
    QComboBox *secondType = editor->findChildren<QComboBox *>("actionType")[1];
    secondType->setCurrentIndex(secondType->findData("instant"));
    Q_EMIT secondType->activated(secondType->currentIndex());
    ASSERT_TRUE(waitUntil([&] { return editor->findChildren<QComboBox *>("actionChannel")[1]->isVisibleTo(editor); }));
    QComboBox *channel = editor->findChildren<QComboBox *>("actionChannel")[1];
    EXPECT_EQ(channel->count(), 2);
    channel->setCurrentIndex(1);
    Q_EMIT channel->activated(1);

    // Placeholder insertion replaces the selection and leaves the cursor after it.
    auto *message = editor->findChildren<QPlainTextEdit *>("actionMessage")[1];
    message->setPlainText("Hello world");
    QTextCursor cursor = message->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    message->setTextCursor(cursor);
    // The field menus offer the sample's fields, which come with their own answer.
    ASSERT_TRUE(waitUntil([&] { return editor->findChildren<QToolButton *>("fieldMenu").last()->isVisibleTo(editor); }));
    QMenu *menu = editor->findChildren<QToolButton *>("fieldMenu").last()->menu();
    Q_EMIT menu->aboutToShow();
    ASSERT_EQ(menu->actions().size(), 1);
    menu->actions()[0]->trigger();
    EXPECT_EQ(message->toPlainText(), "{{data.name}} world");
    EXPECT_EQ(message->textCursor().position(), 13);

    editor->findChild<QPushButton *>("editorTest")->click();
    ASSERT_TRUE(waitUntil([&] { return editor->findChild<QLabel *>("previewMessage") != nullptr; }));
    EXPECT_EQ(editor->findChild<QLabel *>("previewMessage")->text(), "No event yet");
    const Json tested = gw.requests("POST", "/api/v1/automations/preview").last().json();
    EXPECT_EQ(tested["rule"]["actions"][1]["provider"], "c1");
    EXPECT_EQ(tested["rule"]["conditions"].dump(), "[]");

    editor->findChild<QPushButton *>("editorSave")->click();
    ASSERT_TRUE(waitUntil([&] { return editor->findChild<QLabel *>("editorError")->text() == "Name is required"; }));
    EXPECT_TRUE(editor->findChild<QPushButton *>("editorSave")->isEnabled());
    editor->findChild<QPushButton *>("editorSave")->click();
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("ruleCard").size() == 1; }));
    EXPECT_EQ(lastSnack(), "Automation created");
    const Json sent = gw.requests("POST", kRules).last().json();
    EXPECT_FALSE(sent.contains("icon"));
    EXPECT_EQ(sent["trigger_event"], "stock.low");
}

TEST_F(SettingsPageTest, AutomationEditKeepsStatsAndRunsSheet)
{
    gw.on("GET", kRules, FakeReply::json(200, Json::array({{{"id", "r1"}, {"name", "Alpha"}, {"enabled", false},
                                                           {"trigger_event", "gone.event"},
                                                           {"actions", Json::array({{{"type", "email"}}})},
                                                           {"stats", {{"runs_24h", 2}}}}})));
    gw.on("GET", kCatalog, FakeReply::json(200, automationCatalogue()));
    gw.on("PUT", "/api/v1/automations/r1", FakeReply::json(200, {{"id", "r1"}, {"name", "Alpha 2"}, {"stats", {{"runs_24h", 0}}}}));
    gw.on("GET", "/api/v1/automations/r1/runs", FakeReply::json(200, Json::array()));
    gw.on("GET", "/api/v1/automations/r1/runs",
          FakeReply::json(200, Json::array({{{"status", "cancelled"}, {"event_type", "gone.event"}, {"attempt", 3},
                                             {"next_attempt_at", "2030-01-01T00:00:00Z"},
                                             {"created_at", QDateTime::currentDateTime().addSecs(-300).toString(Qt::ISODate).toStdString()},
                                             {"results", Json::array({{{"type", "email"}, {"ok", true}, {"delivered", {"ops", "finance"}}}})}}})));
    open(&AutomationsPage::create);
    ASSERT_TRUE(waitUntil([&] { return widget<QPushButton>("newAutomation")->isEnabled(); }));
    page->findChild<QPushButton *>("ruleOpen")->click();
    QDialog *editor = visibleDialog("ruleEditorDialog");
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findChild<QLabel *>("editorTitle")->text(), "Edit automation");
    EXPECT_FALSE(editor->findChild<QCheckBox *>("editorEnabled")->isChecked());
    EXPECT_EQ(editor->findChild<QComboBox *>("editorTrigger")->itemText(0), "gone.event");
    EXPECT_EQ(editor->findChild<QComboBox *>("editorTrigger")->currentIndex(), 0);
    EXPECT_EQ(editor->findChild<QLineEdit *>("actionTo")->text(), "");
    editor->findChild<QPushButton *>("editorSave")->click();
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QLabel *>("ruleName") && page->findChild<QLabel *>("ruleName")->text() == "Alpha 2"; }));
    EXPECT_EQ(lastSnack(), "Automation saved");
    EXPECT_EQ(page->findChild<QLabel *>("ruleStats")->text(), "2 runs in 24h");

    page->findChild<QAction *>("menuRuns")->trigger();
    QDialog *sheet = visibleDialog("runsSheet");
    ASSERT_NE(sheet, nullptr);
    auto *message = sheet->findChild<QLabel *>("runsMessage");
    ASSERT_TRUE(waitUntil([&] { return message->isVisible(); }));
    EXPECT_TRUE(message->text().startsWith("No runs yet."));
    sheet->findChild<QPushButton *>("showSkipped")->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->findChild<QLabel *>("runTitle") != nullptr; }));
    EXPECT_EQ(gw.requests("GET", "/api/v1/automations/r1/runs").last().query.queryItemValue("include_skipped"), "true");
    EXPECT_EQ(sheet->findChild<QLabel *>("runTitle")->text(), QString::fromUtf8("gone.event · cancelled"));
    EXPECT_EQ(sheet->findChild<QLabel *>("runSubtitle")->text(), QString::fromUtf8("5 minutes ago · attempt 3 · retrying soon"));
    EXPECT_EQ(sheet->findChild<QLabel *>("runResult")->text(), QString::fromUtf8("Email: Sent · to ops, finance"));
    sheet->close();
}

} // namespace vando::settings::settingstest
