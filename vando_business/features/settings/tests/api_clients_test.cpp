#include "vando_business/features/settings/tests/settings_fixture.h"

#include "vando_business/features/settings/api_clients_settings_page.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>

namespace vando::settings::settingstest {

using test::FakeReply;
using test::waitUntil;

namespace {
// The picker draws its list anew a turn after each tick; its Apply button then counts the choice.
bool applyReads(QDialog *picker, const char *text)
{
    return picker->findChild<QPushButton *>("scopeApply")->text() == QLatin1String(text);
}

QDialog *clientsDialog(const char *name)
{
    QDialog *found = nullptr;
    waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == name && d->isVisible())
                found = d;
        return found != nullptr;
    });
    return found;
}
} // namespace

TEST_F(SettingsPageTest, ApiClientTokensAndScopeGroups)
{
    static const QRegularExpression urlSafe(QStringLiteral("^[A-Za-z0-9_-]+$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString secret = ApiClientsSettingsPage::randomToken(32);
        EXPECT_EQ(secret.size(), 43);
        EXPECT_TRUE(urlSafe.match(secret).hasMatch()) << secret.toStdString();
        seen.insert(secret);
        EXPECT_EQ(ApiClientsSettingsPage::randomToken(12).size(), 16);
    }
    EXPECT_EQ(seen.size(), 50);

    const auto groups = ApiClientsSettingsPage::filteredGroups({"crm.read", "admin.crm_sync", "admin.users", "plain", ".hidden", "Zed.x"},
                                                              {"gone.scope"}, "  CRM ");
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].first, "admin");
    EXPECT_EQ(groups[0].second, QStringList{"admin.crm_sync"});
    EXPECT_EQ(groups[1].first, "crm");
    const auto all = ApiClientsSettingsPage::filteredGroups({"crm.read", "plain", ".hidden", "Zed.x"}, {"gone.scope"}, "");
    QStringList names;
    for (const auto &g : all)
        names.append(g.first);
    EXPECT_EQ(names, (QStringList{"Other", "Zed", "crm", "gone"}));
    EXPECT_EQ(all[0].second, (QStringList{".hidden", "plain"}));
    EXPECT_EQ(ApiClientsSettingsPage::titleCase("payment_gateway"), "Payment Gateway");
    EXPECT_EQ(ApiClientsSettingsPage::titleCase("hr"), "Hr");
}

TEST_F(SettingsPageTest, ApiClientsLoadFailuresAndDelete)
{
    gw.on("GET", "/api/v1/clients", FakeReply::json(403, {{"message", "Nope"}}));
    gw.on("GET", "/api/v1/clients",
          FakeReply::json(200, Json::array({{{"id", "c1"}, {"client_id", "erp_x"}, {"scopes", Json::array()}},
                                            {{"id", "c2"}, {"name", "Sync"}, {"scopes", {"crm.read"}}, {"require_user_token", true}}})));
    gw.on("GET", "/api/v1/clients/scopes", FakeReply::json(200, Json::array({"crm.read", 3})));
    gw.on("GET", "/api/v1/clients/scopes", FakeReply::json(200, Json::array({"crm.read", 3})));
    gw.on("GET", "/api/v1/clients/scopes", FakeReply::json(200, Json::array({"crm.read"})));
    gw.on("DELETE", "/api/v1/clients/c1", FakeReply::json(200, Json::object()));
    open(&ApiClientsSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return widget<QFrame>("errorBanner")->isVisible(); }));
    EXPECT_EQ(widget<QLabel>("errorText")->text(), "Could not load API clients: Nope");
    EXPECT_FALSE(widget<QPushButton>("createClient")->isEnabled());

    widget<QPushButton>("retryButton")->click();
    ASSERT_TRUE(waitUntil([&] { return widget<QLabel>("errorText")->text() == "The API scope catalog is invalid"; }));
    widget<QPushButton>("retryButton")->click();
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("clientRow").size() == 2; }));
    const QList<QFrame *> rows = page->findChildren<QFrame *>("clientRow");
    EXPECT_EQ(rows[0]->findChild<QLabel *>("clientName")->text(), "Unnamed client");
    EXPECT_EQ(rows[0]->findChild<QLabel *>("clientScopes"), nullptr);
    EXPECT_EQ(rows[0]->findChild<QLabel *>("clientRule")->text(), "Service token only");
    EXPECT_EQ(rows[1]->findChild<QLabel *>("clientScopes")->text(), "Scopes: crm.read");
    EXPECT_EQ(rows[1]->findChild<QLabel *>("clientRule")->text(), "Requires a user token");
    EXPECT_TRUE(widget<QPushButton>("createClient")->isEnabled());

    rows[0]->findChild<QToolButton *>("deleteClient")->click();
    QDialog *confirm = clientsDialog("confirmDialog");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->findChild<QLabel *>("confirmText")->text(), "Integrations using erp_x will no longer be able to authenticate.");
    confirm->findChild<QPushButton *>("confirmOk")->click();
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("clientRow").size() == 1; }));
    EXPECT_EQ(lastSnack(), "API client deleted");
}

TEST_F(SettingsPageTest, ApiClientCreateShowsTheSecretOnceBeforeTheReload)
{
    gw.on("GET", "/api/v1/clients", FakeReply::json(200, Json::array()));
    // The reload after the create answers slowly: the secret must not wait for it.
    gw.on("GET", "/api/v1/clients", FakeReply::json(200, Json::array({{{"id", "n1"}, {"name", "Sync"}}})).after(3000));
    gw.on("GET", "/api/v1/clients/scopes", FakeReply::json(200, Json::array({"crm.write", "crm.read"})));
    gw.on("POST", "/api/v1/clients", FakeReply::json(201, {{"id", "n1"}}));
    open(&ApiClientsSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return widget<QPushButton>("createClient")->isEnabled(); }));
    widget<QPushButton>("createClient")->click();
    QDialog *dialog = clientsDialog("apiClientDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->findChild<QCheckBox *>("rotateSecret")->isVisibleTo(dialog));
    EXPECT_TRUE(dialog->findChild<QCheckBox *>("requireUserToken")->isChecked());
    dialog->findChild<QLineEdit *>("clientName")->setText("   ");
    dialog->findChild<QPushButton *>("clientSubmit")->click();
    EXPECT_TRUE(dialog->findChild<QLabel *>("nameError")->isVisibleTo(dialog));
    dialog->findChild<QLineEdit *>("clientName")->setText("  Sync  ");
    dialog->findChild<QPushButton *>("clientSubmit")->click();
    EXPECT_EQ(dialog->findChild<QLabel *>("scopeSummary")->text(), "Select at least one permission.");

    dialog->findChild<QPushButton *>("chooseScopes")->click();
    QDialog *picker = clientsDialog("scopeSelectionDialog");
    ASSERT_NE(picker, nullptr);
    picker->findChild<QLineEdit *>("scopeSearch")->setText("CRM");
    picker->findChild<QCheckBox *>("scope_crm.write")->click();
    ASSERT_TRUE(waitUntil([&] { return applyReads(picker, "Apply (1)"); }));
    picker->findChild<QCheckBox *>("scope_crm.read")->click();
    ASSERT_TRUE(waitUntil([&] { return applyReads(picker, "Apply (2)"); }));
    EXPECT_EQ(picker->findChild<QPushButton *>("scopeApply")->text(), "Apply (2)");
    picker->findChild<QPushButton *>("scopeApply")->click();
    ASSERT_TRUE(waitUntil([&] { return dialog->findChild<QPushButton *>("chooseScopes")->text() == "Choose scopes (2)"; }));
    dialog->findChild<QPushButton *>("clientSubmit")->click();

    QDialog *credentials = clientsDialog("credentialsDialog");
    ASSERT_NE(credentials, nullptr);
    EXPECT_EQ(page->findChildren<QFrame *>("clientRow").size(), 0);
    const Json sent = gw.requests("POST", "/api/v1/clients").last().json();
    const QString clientId = QString::fromStdString(sent["client_id"].get<std::string>());
    const QString secret = QString::fromStdString(sent["client_secret"].get<std::string>());
    EXPECT_TRUE(clientId.startsWith("erp_"));
    EXPECT_EQ(clientId.size(), 20);
    EXPECT_EQ(secret.size(), 43);
    EXPECT_EQ(sent["name"], "Sync");
    EXPECT_EQ(sent["scopes"].dump(), R"(["crm.read","crm.write"])");
    EXPECT_EQ(credentials->findChild<QLabel *>("credentialSecret")->text(), secret);
    credentials->findChild<QToolButton *>("copy_credentialSecret")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), secret);

    // Closing the page while the list reloads leaves the credentials on screen.
    delete page;
    page = nullptr;
    EXPECT_TRUE(credentials->isVisible());
    credentials->findChild<QPushButton *>("credentialsDone")->click();
}

TEST_F(SettingsPageTest, ApiClientEditRotatesOrUpdates)
{
    gw.on("GET", "/api/v1/clients",
          FakeReply::json(200, Json::array({{{"id", "c 1"}, {"client_id", "erp_abc"}, {"name", "Sync"},
                                             {"scopes", {"crm.read", 7, "gone.x"}}, {"require_user_token", false}}})));
    gw.on("GET", "/api/v1/clients/scopes", FakeReply::json(200, Json::array({"crm.read"})));
    gw.on("PUT", "/api/v1/clients/c%201", FakeReply::json(200, Json::object()));
    open(&ApiClientsSettingsPage::create);
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QFrame *>("clientRow").size() == 1; }));
    page->findChild<QToolButton *>("editClient")->click();
    QDialog *dialog = clientsDialog("apiClientDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->findChild<QCheckBox *>("requireUserToken")->isChecked());
    EXPECT_EQ(dialog->findChild<QPushButton *>("chooseScopes")->text(), "Choose scopes (2)");
    dialog->findChild<QPushButton *>("clientSubmit")->click();
    EXPECT_EQ(dialog->findChild<QLabel *>("scopeSummary")->text(), "Remove scopes that are no longer available.");

    dialog->findChild<QPushButton *>("chooseScopes")->click();
    QDialog *picker = clientsDialog("scopeSelectionDialog");
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->findChild<QLabel *>("staleWarning")->isVisibleTo(picker));
    picker->findChild<QPushButton *>("scopeCancel")->click();
    test::pumpEvents(10);
    EXPECT_EQ(dialog->findChild<QPushButton *>("chooseScopes")->text(), "Choose scopes (2)");
    dialog->findChild<QPushButton *>("chooseScopes")->click();
    picker = clientsDialog("scopeSelectionDialog");
    picker->findChild<QLineEdit *>("scopeSearch")->setText("gone");
    picker->findChild<QCheckBox *>("scope_gone.x")->click();
    ASSERT_TRUE(waitUntil([&] { return applyReads(picker, "Apply (1)"); }));
    picker->findChild<QPushButton *>("scopeApply")->click();
    ASSERT_TRUE(waitUntil([&] { return dialog->findChild<QPushButton *>("chooseScopes")->text() == "Choose scopes (1)"; }));

    dialog->findChild<QPushButton *>("clientSubmit")->click();
    ASSERT_TRUE(waitUntil([&] { return lastSnack() == "API client updated"; }));
    Json sent = gw.requests("PUT", "/api/v1/clients/c%201").last().json();
    EXPECT_EQ(sent.dump(), R"({"client_id":"erp_abc","name":"Sync","scopes":["crm.read"],"require_user_token":false})");

    ASSERT_TRUE(waitUntil([&] { return page->findChild<QToolButton *>("editClient") && page->findChild<QToolButton *>("editClient")->isEnabled(); }));
    page->findChild<QToolButton *>("editClient")->click();
    dialog = clientsDialog("apiClientDialog");
    dialog->findChild<QCheckBox *>("rotateSecret")->click();
    dialog->findChild<QPushButton *>("chooseScopes")->click();
    picker = clientsDialog("scopeSelectionDialog");
    picker->findChild<QLineEdit *>("scopeSearch")->setText("gone");
    picker->findChild<QCheckBox *>("scope_gone.x")->click();
    ASSERT_TRUE(waitUntil([&] { return applyReads(picker, "Apply (1)"); }));
    picker->findChild<QPushButton *>("scopeApply")->click();
    // The chosen scopes reach the client's dialog once the picker's close has been handled.
    ASSERT_TRUE(waitUntil([&] { return dialog->findChild<QPushButton *>("chooseScopes")->text() == "Choose scopes (1)"; }));
    dialog->findChild<QPushButton *>("clientSubmit")->click();
    QDialog *credentials = clientsDialog("credentialsDialog");
    ASSERT_NE(credentials, nullptr);
    sent = gw.requests("PUT", "/api/v1/clients/c%201").last().json();
    EXPECT_EQ(sent["client_id"], "erp_abc");
    EXPECT_EQ(credentials->findChild<QLabel *>("credentialSecret")->text().toStdString(), sent["client_secret"].get<std::string>());
    credentials->findChild<QPushButton *>("credentialsDone")->click();
}

} // namespace vando::settings::settingstest
