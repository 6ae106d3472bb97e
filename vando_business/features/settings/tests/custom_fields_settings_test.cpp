#include "vando_business/shared/documents/tests/documents_test_support.h"
#include "vando_core/tests/core_fixture.h"

#include "vando_business/features/settings/custom_field_editor_dialog.h"
#include "vando_business/features/settings/custom_fields_settings_page.h"
#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace vando::settings {

using doctest::pressInDialog;
using doctest::shown;
using test::FakeReply;
using test::runTask;
using test::waitUntil;

const QString kDefs = QStringLiteral("/api/v1/custom-fields");

class SettingsTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        CustomFieldsApi::resetForTests();
        host.resize(1000, 800);
        snacks = VandoSnackHost::install(&host);
    }
    void TearDown() override
    {
        CustomFieldsApi::resetForTests();
        AppServices::clear();
        CoreTest::TearDown();
    }
    static Json def(const char *id, const char *entity, const char *key, int order = 0, const char *type = "text")
    {
        return Json{{"id", id}, {"entity_type", entity}, {"field_key", key}, {"label", key}, {"field_type", type},
                    {"sort_order", order}};
    }
    CustomFieldEditorDialog *editor(FieldEditorConfig config)
    {
        auto *dialog = new CustomFieldEditorDialog(std::move(config), &host);
        dialog->show();
        return dialog;
    }
    test::FakeGateway gw;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

TEST_F(SettingsTest, KeysAndReadableEntityTypes)
{
    const struct {
        const char *label;
        const char *key;
    } keys[] = {
        {"Customer Tier", "customer_tier"}, {"  2nd Phone #", "f_2nd_phone"}, {"Numéro de TVA", "num_ro_de_tva"},
        {"Blood group (ABO)", "blood_group_abo"}, {"***", ""},
    };
    for (const auto &k : keys)
        EXPECT_EQ(keyFromLabel(QString::fromUtf8(k.label)), k.key) << k.label;
    EXPECT_EQ(keyFromLabel(QString(70, 'a')), QString(63, 'a'));

    const struct {
        const char *type;
        const char *label;
    } labels[] = {
        {"crm.customers", "CRM · Customers"}, {"hrm.leave-applications", "HRM · Leave Applications"},
        {"scm.purchase_orders", "SCM · Purchase Orders"}, {"pm.projects/_/tasks", "PM · Projects › Tasks"},
        {"plain", "plain"},
    };
    for (const auto &l : labels)
        EXPECT_EQ(entityLabel(l.type), QString::fromUtf8(l.label)) << l.type;
    EXPECT_EQ(CustomFieldType::label("geo"), "geo");
    EXPECT_EQ(CustomFieldType::label("boolean"), "Yes / No");
}

TEST_F(SettingsTest, EditorFollowsTheLabelUntilTheKeyIsTyped)
{
    auto *dialog = editor({.entityType = QStringLiteral("crm.customers"), .suggestedEntityTypes = {"crm.customers", "crm.contacts", "scm.customer-groups"}});
    auto *entity = dialog->findChild<QLineEdit *>("editorEntity");
    EXPECT_EQ(entity->text(), "crm.customers");
    EXPECT_TRUE(entity->isEnabled());
    dialog->findChild<QLineEdit *>("editorLabel")->setText("Customer Tier");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("editorKey")->text(), "customer_tier");
    dialog->findChild<QLineEdit *>("editorKey")->setText("tier");
    dialog->findChild<QLineEdit *>("editorLabel")->setText("Other");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("editorKey")->text(), "tier");

    entity->clear();
    QTest::keyClicks(entity, "cust");
    auto *suggestions = dialog->findChild<QListWidget *>("editorSuggestions");
    QStringList offered;
    for (int i = 0; i < suggestions->count(); ++i)
        offered.append(suggestions->item(i)->data(Qt::UserRole).toString());
    EXPECT_EQ(offered, (QStringList{"crm.customers", "scm.customer-groups"}));
}

TEST_F(SettingsTest, EditorValidationAndBody)
{
    const struct {
        const char *name;
        const char *entity;
        const char *label;
        const char *key;
        QStringList errors;
    } cases[] = {
        {"no dot", "crm", "L", "k", {"entity"}},
        {"upper case", "CRM.customers", "L", "k", {"entity"}},
        {"query", "crm.customers?x=1", "L", "k", {"entity"}},
        {"spaces label", "crm.customers", "   ", "k", {"label"}},
        {"bad key", "crm.customers", "L", "1abc", {"key"}},
        {"valid", "crm.customers", "L", "k", {}},
    };
    gw.on("POST", kDefs, FakeReply::json(201, Json::object()));
    for (const auto &c : cases) {
        auto *dialog = editor({});
        dialog->findChild<QLineEdit *>("editorEntity")->setText(c.entity);
        dialog->findChild<QLineEdit *>("editorLabel")->setText(c.label);
        dialog->findChild<QLineEdit *>("editorKey")->setText(c.key);
        runTask(dialog->save());
        QStringList errors = dialog->fieldErrors().keys();
        errors.sort();
        EXPECT_EQ(errors, c.errors) << c.name;
        delete dialog;
    }
    EXPECT_EQ(gw.count("POST", kDefs), 1);

    auto *dialog = editor({.entityType = QStringLiteral("crm.customers"), .nextPosition = 6});
    dialog->findChild<QLineEdit *>("editorLabel")->setText("Tier");
    auto *type = dialog->findChild<QComboBox *>("editorType");
    type->setCurrentIndex(type->findData("select"));
    dialog->findChild<QPlainTextEdit *>("editorOptions")->setPlainText("Gold\n\n  Silver  ");
    EXPECT_EQ(dialog->body()["options"], Json::array({"Gold", "Silver"}));
    EXPECT_EQ(dialog->body()["sort_order"], 6);
    dialog->findChild<QLineEdit *>("editorOrder")->setText(" 7 ");
    EXPECT_EQ(dialog->body()["sort_order"], 7);
    dialog->findChild<QLineEdit *>("editorOrder")->setText("abc");
    EXPECT_EQ(dialog->body()["sort_order"], 0);
    // Options hidden again are still sent; empty options block only the types that show them.
    type->setCurrentIndex(type->findData("text"));
    EXPECT_EQ(dialog->body()["options"], Json::array({"Gold", "Silver"}));
    std::vector<std::string> keys;
    const Json body = dialog->body();
    for (auto it = body.begin(); it != body.end(); ++it)
        keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"entity_type", "field_key", "label", "field_type", "options", "is_required",
                                              "show_in_list", "help_text", "sort_order"}));
}

TEST_F(SettingsTest, EditingAFieldWhoseStoredKeyBreaksTodaysRuleStillSaves)
{
    CustomFieldDef stored = CustomFieldDef::fromJson(
        Json{{"id", "d1"}, {"entity_type", "Legacy.Things"}, {"field_key", "Old-Key"}, {"label", "Old"}, {"field_type", "geo"},
             {"sort_order", 3}});
    auto *dialog = editor({.existing = stored});
    EXPECT_FALSE(dialog->findChild<QLineEdit *>("editorEntity")->isEnabled());
    EXPECT_FALSE(dialog->findChild<QLineEdit *>("editorKey")->isEnabled());
    EXPECT_FALSE(dialog->findChild<QComboBox *>("editorType")->isEnabled());
    dialog->findChild<QLineEdit *>("editorLabel")->setText("Renamed");
    EXPECT_EQ(dialog->findChild<QLineEdit *>("editorKey")->text(), "Old-Key");
    gw.on("PUT", kDefs + "/d1", FakeReply::json(200, Json::object()));
    runTask(dialog->save());
    EXPECT_TRUE(dialog->fieldErrors().isEmpty());
    ASSERT_EQ(gw.count("PUT", kDefs + "/d1"), 1);
    const Json body = gw.last()->json();
    EXPECT_EQ(body["entity_type"], "Legacy.Things");
    EXPECT_EQ(body["field_key"], "Old-Key");
    EXPECT_EQ(body["field_type"], "geo");
    EXPECT_EQ(body["sort_order"], 3);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(SettingsTest, ARefusedOrFailedSaveKeepsTheDialogOpenAndUsable)
{
    const struct {
        const char *name;
        FakeReply reply;
        QString error;
    } cases[] = {
        {"refused", FakeReply::json(409, {{"message", "Key already used"}}), "Key already used"},
        {"no connection", FakeReply::dropped(), ConnectionFailure::sentence()},
    };
    for (const auto &c : cases) {
        gw.reset();
        gw.on("POST", kDefs, c.reply);
        auto *dialog = editor({.entityType = QStringLiteral("crm.customers")});
        dialog->findChild<QLineEdit *>("editorLabel")->setText("Tier");
        runTask(dialog->save());
        EXPECT_FALSE(dialog->isSaving()) << c.name;
        EXPECT_EQ(dialog->errorText(), std::optional<QString>(c.error)) << c.name;
        EXPECT_TRUE(dialog->findChild<QPushButton *>("editorSave")->isEnabled()) << c.name;
        EXPECT_EQ(dialog->findChild<QLineEdit *>("editorLabel")->text(), "Tier") << c.name;
        delete dialog;
    }
}

TEST_F(SettingsTest, GroupsFollowTheFocusedEntityTypeThenTheRestInOrder)
{
    gw.on("GET", kDefs, FakeReply::json(200, {{"data", Json::array({def("1", "hrm.employees", "a"), def("2", "eam.assets", "b", 2),
                                                                     def("3", "eam.assets", "c", 5)})}}));
    auto *page = new CustomFieldsSettingsPage(QStringLiteral("crm.customers"), false, &host);
    host.show();
    page->show();
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    EXPECT_EQ(page->entityTypes(), (QStringList{"crm.customers", "eam.assets", "hrm.employees"}));
    // What a render adds to a shown page appears a turn later.
    ASSERT_TRUE(waitUntil([&] { return shown<QLabel>(&host, "cfNoFields") != nullptr; }));
    EXPECT_TRUE(shown<QLabel>(&host, "cfNoFields"));
    EXPECT_EQ(page->nextPosition("crm.customers"), 0);
    EXPECT_EQ(page->nextPosition("eam.assets"), 6);

    auto *dialog = new CustomFieldsSettingsPage(QStringLiteral("crm.customers"), true, &host);
    ASSERT_TRUE(waitUntil([dialog] { return !dialog->isLoading(); }));
    EXPECT_EQ(dialog->entityTypes(), (QStringList{"crm.customers"}));

    CustomFieldDef tier = CustomFieldDef::fromJson(Json{{"field_type", "select"}, {"field_key", "tier"}, {"show_in_list", true},
                                                        {"options", {"Gold", "Silver"}}});
    EXPECT_EQ(CustomFieldsSettingsPage::rowSubtitle(tier), "Dropdown · tier · List column · Gold, Silver");
}

TEST_F(SettingsTest, DeletingAsksAndAFailedLoadOffersRetry)
{
    gw.on("GET", kDefs, FakeReply::json(200, {{"data", Json::array({def("1", "crm.customers", "tier")})}}));
    auto *page = new CustomFieldsSettingsPage(std::nullopt, false, &host);
    host.show();
    page->show();
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));

    ASSERT_TRUE(waitUntil([&] { return shown<QToolButton>(&host, "cfDelete") != nullptr; }));
    shown<QToolButton>(&host, "cfDelete")->click();
    ASSERT_TRUE(pressInDialog("confirmDialog", "confirmCancel"));
    EXPECT_EQ(gw.count("DELETE", kDefs + "/1"), 0);

    gw.on("DELETE", kDefs + "/1", FakeReply::json(409, {{"message", "In use"}}));
    shown<QToolButton>(&host, "cfDelete")->click();
    ASSERT_TRUE(pressInDialog("confirmDialog", "confirmOk"));
    ASSERT_TRUE(waitUntil([this] { return snacks->current() != nullptr && snacks->current()->message() == "In use"; }));
    EXPECT_EQ(snacks->current()->message(), "In use");
    EXPECT_EQ(page->definitions().size(), 1);

    gw.on("GET", kDefs, FakeReply::json(500, {{"message", "down"}}));
    runTask(page->reload());
    EXPECT_EQ(page->errorText(), std::optional<QString>("Failed to load custom fields"));
    ASSERT_TRUE(waitUntil([&] { return shown<QWidget>(&host, "cfErrorCard") && shown<QPushButton>(&host, "cfRetryLoad"); }));
    EXPECT_TRUE(shown<QWidget>(&host, "cfErrorCard"));
    gw.on("GET", kDefs, FakeReply::json(200, {{"data", Json::array()}}));
    shown<QPushButton>(&host, "cfRetryLoad")->click();
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading() && !page->errorText(); }));
    ASSERT_TRUE(waitUntil([&] { return shown<QWidget>(&host, "cfEmptyCard") != nullptr; }));
    EXPECT_TRUE(shown<QWidget>(&host, "cfEmptyCard"));
}

} // namespace vando::settings
