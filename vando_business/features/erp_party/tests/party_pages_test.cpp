#include "party_test_support.h"

#include "vando_business/features/erp_party/import_from_auth_dialog.h"
#include "vando_business/features/erp_party/party_api.h"
#include "vando_business/features/erp_party/party_dialogs.h"
#include "vando_business/features/erp_party/party_widgets.h"
#include "vando_business/features/erp_party/persons_pages.h"
#include "vando_business/shared/pickers/text_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace vando::party::ptest {
namespace {

const QString kPersons = QStringLiteral("/api/v1/party/persons");

Json person(const char *id, const char *first, const char *last = "")
{
    return Json{{"party_id", id}, {"first_name", first}, {"last_name", last}, {"full_name", QString(QString::fromUtf8(first) + " " + last).trimmed()}};
}

Json rowsOf(int n, int from = 0)
{
    Json rows = Json::array();
    for (int i = 0; i < n; ++i)
        rows.push_back(person(QString::number(from + i).toUtf8().constData(), "P"));
    return rows;
}

// ------------------------------------------------------------------------------------------
// Records and paths

TEST(PartyApi, IdsGoIntoPathsAndRoutesAsOneSegment)
{
    const struct {
        const char *id;
        const char *path;
    } cases[] = {
        {"42", "/party/persons/42"},
        {"a/b", "/party/persons/a%2Fb"},
        {"x?y#z", "/party/persons/x%3Fy%23z"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(partyapi::recordPath("persons", c.id), std::optional<QString>(c.path)) << c.id;
        EXPECT_EQ(partyapi::route("persons", c.id), c.path) << c.id;
    }
    for (const char *bad : {"", ".", ".."}) {
        EXPECT_EQ(partyapi::recordPath("persons", bad), std::nullopt) << bad;
        EXPECT_EQ(partyapi::subRecordPath(bad, "tags"), std::nullopt) << bad;
    }
    EXPECT_EQ(partyapi::subRecordPath("p/1", "contact-points", QString("c/2")), std::optional<QString>("/party/parties/p%2F1/contact-points/c%2F2"));
    EXPECT_EQ(partyapi::subRecordPath("p1", "contact-points", QString("..")), std::nullopt);
}

TEST(PartyApi, ListShapesAndRowIds)
{
    const Json row{{"party_id", 42}};
    EXPECT_EQ(partyapi::rowId(row), "42");
    EXPECT_EQ(partyapi::rowId(Json{{"id", "p-7"}}), "p-7");
    EXPECT_EQ(partyapi::rowId(Json{{"id", "p-7"}}, false), "");
    const struct {
        Json payload;
        int rows;
    } cases[] = {
        {Json::array({row, 3, row}), 2},
        {Json{{"data", Json::array({row})}}, 1},
        {Json{{"items", Json::array({row})}}, 0},
        {Json{{"message", "x"}}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(partyapi::listRows(c.payload).size(), c.rows) << c.payload.dump();
    EXPECT_EQ(partyapi::createdPartyId(Json{{"party_id", 9}}), std::optional<QString>("9"));
    EXPECT_EQ(partyapi::createdPartyId(Json{{"party_id", nullptr}}), std::nullopt);
}

TEST(PartyApi, BackfillReadsReferenceEmailAndExactAccount)
{
    const Json detail{{"person", {{"external_ref", ""}}},
                      {"external_ref", "u-top"},
                      {"contact_points", {{{"kind", "email"}, {"value", "a@x.io"}}, {{"kind", "email"}, {"value", "b@x.io"}}}}};
    EXPECT_EQ(partyapi::externalRef(detail), "u-top");
    EXPECT_EQ(partyapi::personEmail(detail), "b@x.io"); // the last e-mail point when none is primary
    Json primary = detail;
    primary["contact_points"][0]["is_primary"] = true;
    EXPECT_EQ(partyapi::personEmail(primary), "a@x.io");
    const Json accounts = Json::array({{{"id", "u1"}, {"email", "ann.other@x.io"}}, {{"id", "u2"}, {"email", "A@X.io"}}});
    EXPECT_EQ(partyapi::accountIdForEmail(accounts, "a@x.io"), "u2");
    EXPECT_EQ(partyapi::accountIdForEmail(accounts, "zed@x.io"), "");
}

TEST(PartyApi, InitialContactPoints)
{
    EXPECT_TRUE(partyapi::initialContactPoints("", "").empty());
    const Json phoneOnly = partyapi::initialContactPoints("", "+254700");
    ASSERT_EQ(phoneOnly.size(), 1u);
    EXPECT_EQ(phoneOnly[0]["kind"], "phone_mobile");
    EXPECT_EQ(phoneOnly[0]["is_primary"], true);
    const Json both = partyapi::initialContactPoints("a@x.io", "+254700");
    EXPECT_EQ(both[0]["kind"], "email");
    EXPECT_EQ(both[0]["is_primary"], true);
    EXPECT_EQ(both[1]["is_primary"], false);
}

TEST(PartyTabs, RowTextsFollowTheRecords)
{
    EXPECT_EQ(partyapi::contactIcon("email"), "email");
    EXPECT_EQ(partyapi::contactIcon("phone_landline"), "phone");
    EXPECT_EQ(partyapi::contactIcon("url"), "language");
    EXPECT_EQ(partyapi::contactIcon("Email"), "contact_page");
    EXPECT_EQ(partyapi::statusColor("Active"), "#4CAF50");
    EXPECT_EQ(partyapi::statusColor("suspended"), "#9E9E9E");
    EXPECT_EQ(tabs::contactRow(Json{{"kind", "phone_mobile"}}, {}, {}).second, "phone_mobile · ");
    EXPECT_EQ(tabs::roleRow(Json{{"kind", "auth_user"}, {"service_name", "auth"}}).second, "auth · Ref: n/a");
    EXPECT_EQ(tabs::identificationLine(Json{{"kind", "passport"}, {"issuing_country", 5}, {"expiry_date", "2030-01-01"}}),
              "passport · Exp: 2030-01-01");
    EXPECT_EQ(tabs::taxProfileRow(Json{{"tax_type", "vat"}, {"registration_no", "P1"}, {"jurisdiction", "KE"}}, {}).second, "KE");
    EXPECT_EQ(tabs::addressLine(Json{{"line1", "1 Road"}, {"line2", ""}, {"city", "Nairobi"}, {"country_code", "KE"}}), "1 Road, Nairobi, KE");
}

// ------------------------------------------------------------------------------------------
// Persons list

TEST_F(PartyTest, PersonsListPagesAndAppends)
{
    gw.on("GET", kPersons, FakeReply::json(200, {{"data", {{"data", rowsOf(25)}}}}));
    auto *page = show<PartyListPage>(personsListConfig());
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    const RecordedRequest first = gw.requests("GET", kPersons).first();
    EXPECT_EQ(first.query.queryItemValue("page"), "1");
    EXPECT_EQ(first.query.queryItemValue("limit"), "25");
    EXPECT_FALSE(first.query.hasQueryItem("q"));
    EXPECT_EQ(page->rows().size(), 25);
    ASSERT_TRUE(child<QPushButton>(page, "personsLoadMore"));

    gw.reset();
    gw.on("GET", kPersons, FakeReply::json(200, rowsOf(24, 25)));
    child<QPushButton>(page, "personsLoadMore")->click();
    ASSERT_TRUE(waitUntil([page] { return page->rows().size() == 49 && !page->isLoading(); }));
    EXPECT_EQ(gw.requests("GET", kPersons).last().query.queryItemValue("page"), "2");
    EXPECT_FALSE(page->hasMore());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(page->findChild<QPushButton *>("personsLoadMore"));
}

TEST_F(PartyTest, PersonsListTilesShowNamesContactsAndIds)
{
    gw.on("GET", kPersons,
          FakeReply::json(200, Json::array({{{"party_id", "p1"}, {"full_name", nullptr}, {"first_name", "Ann"}, {"email_primary", ""}, {"phone_primary", "+254 7"}},
                                            {{"id", "p/2"}},
                                            {{"status", "active"}}})));
    auto *page = show<PartyListPage>(personsListConfig());
    ASSERT_TRUE(waitUntil([page] { return page->rows().size() == 3 && page->findChild<QWidget *>("personsTile_2"); }));
    QWidget *tile = child<QWidget>(page, "personsTile_0");
    EXPECT_EQ(tile->findChild<QLabel *>("tileTitle")->text(), "Ann");
    EXPECT_EQ(tile->findChild<QLabel *>("avatar")->text(), "A");
    EXPECT_EQ(tile->findChild<QLabel *>("tileSubtitle")->text(), "+254 7");
    QWidget *second = child<QWidget>(page, "personsTile_1");
    EXPECT_EQ(second->findChild<QLabel *>("tileTitle")->text(), "p/2");
    EXPECT_EQ(second->findChild<QLabel *>("avatar")->text(), "?");

    // A row opened by its fallback id lands on its own page, the id kept as one segment.
    QTest::mouseClick(second, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return router->location().startsWith("/party/persons/"); }));
    EXPECT_EQ(router->location(), "/party/persons/p%2F2");
    // A row without any id does nothing.
    const QString before = router->location();
    QTest::mouseClick(child<QWidget>(page, "personsTile_2"), Qt::LeftButton);
    pumpEvents(20);
    EXPECT_EQ(router->location(), before);
}

TEST_F(PartyTest, PersonsSearchWaitsAndSkipsUnchangedText)
{
    gw.on("GET", kPersons, FakeReply::json(200, Json::array()));
    auto *page = show<PartyListPage>(personsListConfig());
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    EXPECT_TRUE(page->findChild<QWidget *>("personsEmpty"));
    auto *search = child<QLineEdit>(page, "personsSearch");
    search->setText("x");
    search->setText("");
    pumpEvents(600);
    EXPECT_EQ(gw.count("GET", kPersons), 1);
    search->setText("  ann ");
    ASSERT_TRUE(waitUntil([this] { return gw.count("GET", kPersons) == 2; }));
    EXPECT_EQ(gw.requests("GET", kPersons).last().query.queryItemValue("q"), "ann");
    EXPECT_EQ(gw.requests("GET", kPersons).last().query.queryItemValue("page"), "1");
}

TEST_F(PartyTest, PersonsListKeepsRowsOnFailureAndDropsSupersededPages)
{
    gw.on("GET", kPersons, FakeReply::json(200, rowsOf(25)));
    auto *page = show<PartyListPage>(personsListConfig());
    ASSERT_TRUE(waitUntil([page] { return page->rows().size() == 25; }));

    gw.reset();
    gw.on("GET", kPersons, FakeReply::json(500, {{"message", "boom"}}));
    page->nextPage();
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    EXPECT_EQ(page->errorText(), std::optional<QString>("Failed to load persons"));
    EXPECT_EQ(page->rows().size(), 25);
    EXPECT_TRUE(page->findChild<QLabel *>("personsError"));

    // A "Load More" answer that arrives after a search reset must not land in the new list.
    gw.reset();
    gw.setHandler([](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.query.queryItemValue("page") == "3")
            return FakeReply::json(200, rowsOf(25, 100)).after(300);
        return FakeReply::json(200, rowsOf(2, 500));
    });
    page->nextPage();
    page->resetAndReload();
    ASSERT_TRUE(waitUntil([this] { return gw.count("GET", kPersons) == 2; }));
    ASSERT_TRUE(waitUntil([page] { return page->rows().size() == 2 && !page->isLoading(); }));
    pumpEvents(500); // time for the superseded page's late answer to come in
    EXPECT_EQ(page->rows().size(), 2);
    EXPECT_EQ(page->errorText(), std::nullopt);
}

TEST_F(PartyTest, CreatingFromTheListReloadsOnlyAfterASave)
{
    gw.on("GET", kPersons, FakeReply::json(200, rowsOf(3)));
    auto *page = show<PartyListPage>(personsListConfig());
    ASSERT_TRUE(waitUntil([page] { return page->rows().size() == 3; }));
    router->go("/party/persons");
    child<QPushButton>(page, "personsAdd")->click();
    ASSERT_TRUE(waitUntil([this] { return router->location() == "/party/persons/add"; }));
    router->pop();
    pumpEvents(50);
    EXPECT_EQ(gw.count("GET", kPersons), 1);
    child<QPushButton>(page, "personsAdd")->click();
    ASSERT_TRUE(waitUntil([this] { return router->location() == "/party/persons/add"; }));
    router->pop(true);
    ASSERT_TRUE(waitUntil([this] { return gw.count("GET", kPersons) == 2; }));
}

// ------------------------------------------------------------------------------------------
// Create and edit forms

TEST_F(PartyTest, CreateFormBodies)
{
    const struct {
        const char *first;
        const char *last;
        const char *email;
        const char *phone;
        QDate dob;
        Json expected;
    } cases[] = {
        {" Ann ", "Lee", "", "", {}, Json{{"first_name", "Ann"}, {"last_name", "Lee"}, {"gender", "unspecified"}, {"marital_status", "unspecified"}}},
        {"Ann", "Lee", "", "+254700000009", QDate(1987, 3, 5),
         Json{{"first_name", "Ann"}, {"last_name", "Lee"}, {"gender", "unspecified"}, {"marital_status", "unspecified"},
              {"date_of_birth", "1987-03-05"},
              {"contact_points", {{{"kind", "phone_mobile"}, {"value", "+254700000009"}, {"usage", "personal"}, {"is_primary", true}}}}}},
        {"Ann", "Lee", " ann@x.io ", "+254700000009", {},
         Json{{"first_name", "Ann"}, {"last_name", "Lee"}, {"gender", "unspecified"}, {"marital_status", "unspecified"},
              {"contact_points",
               {{{"kind", "email"}, {"value", "ann@x.io"}, {"usage", "work"}, {"is_primary", true}},
                {{"kind", "phone_mobile"}, {"value", "+254700000009"}, {"usage", "personal"}, {"is_primary", false}}}}}},
    };
    for (const auto &c : cases) {
        auto *page = show<PersonFormPage>(std::nullopt);
        child<QLineEdit>(page, "person_first_name")->setText(c.first);
        child<QLineEdit>(page, "person_last_name")->setText(c.last);
        child<QLineEdit>(page, "person_email")->setText(c.email);
        page->findChild<TextController *>()->setText(c.phone);
        if (c.dob.isValid())
            page->setDateOfBirth(c.dob);
        page->setNationality(std::nullopt);
        EXPECT_EQ(page->buildBody(), c.expected) << c.email << c.phone;
        delete page;
    }
}

TEST_F(PartyTest, CreateRefusesBlankNamesAndSubmitsOnce)
{
    auto *page = show<PersonFormPage>(std::nullopt);
    page->setNationality(std::nullopt);
    child<QLineEdit>(page, "person_first_name")->setText("   ");
    child<QLineEdit>(page, "person_last_name")->setText("Lee");
    runTask(page->submit());
    EXPECT_EQ(snackText(), "First name and last name are required");
    EXPECT_EQ(gw.count("POST", kPersons), 0);

    child<QLineEdit>(page, "person_first_name")->setText("Ann");
    gw.on("POST", kPersons, FakeReply::json(422, {{"message", "Duplicate person"}}).after(200));
    child<QPushButton>(page, "personSubmit")->click();
    ASSERT_TRUE(page->isSaving());
    EXPECT_FALSE(child<QPushButton>(page, "personSubmit")->isEnabled());
    page->submit();
    ASSERT_TRUE(waitUntil([&] { return !page->isSaving() && snackText() == "Error: Duplicate person"; }));
    EXPECT_EQ(gw.count("POST", kPersons), 1);
    EXPECT_EQ(snackText(), "Error: Duplicate person");
    EXPECT_EQ(child<QLineEdit>(page, "person_first_name")->text(), "Ann");
}

TEST_F(PartyTest, EditFormLoadsAndSendsItsRules)
{
    const QString path = QStringLiteral("/api/v1/party/persons/p%2F1");
    gw.on("GET", path,
          FakeReply::json(200, {{"data",
                                 {{"person",
                                   {{"first_name", "Ann"}, {"last_name", "Lee"}, {"suffix", "Jr"}, {"notes", "old"}, {"gender", "female"},
                                    {"date_of_birth", "not a date"}, {"nationality", "Kenya"}}}}}}));
    gw.on("PATCH", path, FakeReply::json(200, {{"data", {{"party_id", "p/1"}}}}));
    auto *page = show<PersonFormPage>(QString("p/1"));
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    EXPECT_EQ(child<QLineEdit>(page, "person_suffix")->text(), "Jr");
    EXPECT_EQ(page->dateOfBirth(), std::nullopt);
    EXPECT_EQ(child<QPushButton>(page, "person_date_of_birth")->text(), "Select date");
    child<QLineEdit>(page, "person_suffix")->clear();
    child<QPlainTextEdit>(page, "person_notes")->clear();
    runTask(page->submit());
    ASSERT_EQ(gw.count("PATCH", path), 1);
    const Json sent = gw.requests("PATCH", path).first().json();
    EXPECT_FALSE(sent.contains("suffix"));
    EXPECT_EQ(sent["notes"], "");
    EXPECT_EQ(sent["gender"], "female");
    EXPECT_EQ(sent["nationality"], "Kenya");
    EXPECT_EQ(router->location(), "/party/persons");
}

TEST_F(PartyTest, EditFormWithPersonAtTopLevelShowsAnEmptyFormAndAFailedLoadItsError)
{
    gw.on("GET", kPersons + "/p1", FakeReply::json(200, {{"first_name", "Ann"}}));
    auto *page = show<PersonFormPage>(QString("p1"));
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    EXPECT_EQ(child<QLineEdit>(page, "person_first_name")->text(), "");
    gw.on("GET", kPersons + "/p2", FakeReply::json(404, {{"message", "nope"}}));
    auto *missing = show<PersonFormPage>(QString("p2"));
    ASSERT_TRUE(waitUntil([missing] { return !missing->isLoading(); }));
    EXPECT_EQ(missing->loadError(), std::optional<QString>("Failed to load person"));
}

// ------------------------------------------------------------------------------------------
// Detail page

Json detail(Json roles = Json::array())
{
    return Json{{"data",
                 {{"person", {{"party_id", "p1"}, {"first_name", "Ann"}, {"status", "active"}}},
                  {"contact_points", {{{"id", "c/1"}, {"kind", "email"}, {"value", "ANN@x.io"}, {"usage", "work"}, {"is_primary", true}}}},
                  {"addresses", Json::array()},
                  {"roles", roles},
                  {"tags", {{{"id", "t1"}, {"tag", "vip"}}}},
                  {"kyc", nullptr}}}};
}

TEST_F(PartyTest, DetailShowsTheRecordAndBackfillsTheAccountLinkUntilARoleExists)
{
    gw.on("GET", kPersons + "/p1", FakeReply::json(200, detail()));
    gw.on("GET", "/api/v1/auth/users",
          FakeReply::json(200, {{"data", {{"users", {{{"id", "u-other"}, {"email", "ann.lee@x.io"}}, {{"id", "u-9"}, {"email", "ann@X.io"}}}}}}}));
    gw.on("POST", "/api/v1/party/parties/p1/roles", FakeReply::json(201, {{"data", {{"id", "r1"}}}}).after(100));
    auto *page = show<PartyDetailPage>(QString("p1"), PartyDetailPage::Kind::Person);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    EXPECT_EQ(page->displayName(), "Ann");
    EXPECT_EQ(child<QTabBar>(page, "personTabs")->count(), 8);
    EXPECT_EQ(child<QLabel>(page, "personPartyId")->text(), "Party ID: p1");
    EXPECT_EQ(child<QWidget>(page, "personContactCount")->findChild<QLabel *>("infoChipText")->text(), "1 contact");
    // Reloads while the repair runs must not start a second one beside it.
    page->reload();
    page->reload();
    ASSERT_TRUE(waitUntil([this] { return gw.count("POST", "/api/v1/party/parties/p1/roles") == 1 && gw.count("GET", kPersons + "/p1") >= 4; }));
    pumpEvents(150);
    EXPECT_EQ(gw.count("POST", "/api/v1/party/parties/p1/roles"), 1);
    EXPECT_EQ(page->backfillRuns(), 1);
    EXPECT_EQ(gw.requests("GET", "/api/v1/auth/users").first().query.queryItemValue("q", QUrl::FullyDecoded), "ANN@x.io");
    EXPECT_EQ(gw.requests("POST", "/api/v1/party/parties/p1/roles").first().json(),
              (Json{{"kind", "auth_user"}, {"service_name", "auth"}, {"role_ref_id", "u-9"}, {"status", "active"}}));

    // The record still lists no role (the link did not hold): the next load tries again.
    const int loads = gw.count("GET", kPersons + "/p1");
    page->reload();
    ASSERT_TRUE(waitUntil([this, loads] { return gw.count("POST", "/api/v1/party/parties/p1/roles") == 2 && gw.count("GET", kPersons + "/p1") >= loads + 2; }));
    EXPECT_EQ(page->backfillRuns(), 2);

    // Once a role exists, loads leave the person alone.
    gw.on("GET", kPersons + "/p1", FakeReply::json(200, detail(Json::array({{{"kind", "auth_user"}, {"role_ref_id", "u-9"}}}))));
    const int before = gw.count("GET", kPersons + "/p1");
    page->reload();
    ASSERT_TRUE(waitUntil([this, before] { return gw.count("GET", kPersons + "/p1") == before + 1; }));
    pumpEvents(150);
    EXPECT_EQ(page->backfillRuns(), 2);
    EXPECT_EQ(gw.count("POST", "/api/v1/party/parties/p1/roles"), 2);
}

TEST_F(PartyTest, DetailBackfillSkipsPersonsWithRolesOrWithoutAMatch)
{
    gw.on("GET", kPersons + "/p1", FakeReply::json(200, detail(Json::array({{{"kind", "supplier"}}}))));
    auto *withRoles = show<PartyDetailPage>(QString("p1"), PartyDetailPage::Kind::Person);
    ASSERT_TRUE(waitUntil([withRoles] { return !withRoles->isLoading(); }));
    pumpEvents(50);
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/users"), 0);

    gw.reset();
    gw.on("GET", kPersons + "/p2", FakeReply::json(200, detail()));
    gw.on("GET", "/api/v1/auth/users", FakeReply::json(200, Json::array({{{"id", "u1"}, {"email", "someone@x.io"}}})));
    auto *noMatch = show<PartyDetailPage>(QString("p2"), PartyDetailPage::Kind::Person);
    ASSERT_TRUE(waitUntil([noMatch] { return noMatch->backfillRuns() == 1; }));
    pumpEvents(100);
    EXPECT_EQ(gw.count("POST", "/api/v1/party/parties/p2/roles"), 0);
}

TEST_F(PartyTest, DetailNotFoundAndSubRecordDeletes)
{
    gw.on("GET", kPersons + "/gone", FakeReply::json(404, {{"message", "x"}}));
    auto *gone = show<PartyDetailPage>(QString("gone"), PartyDetailPage::Kind::Person);
    ASSERT_TRUE(waitUntil([gone] { return !gone->isLoading(); }));
    EXPECT_EQ(gone->errorText(), std::optional<QString>("Person not found"));

    gw.on("GET", kPersons + "/p1", FakeReply::json(200, detail(Json::array({{{"kind", "x"}}}))));
    auto *page = show<PartyDetailPage>(QString("p1"), PartyDetailPage::Kind::Person);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    const QString deletePath = QStringLiteral("/api/v1/party/parties/p1/contact-points/c%2F1");

    // Cancelling the question sends nothing.
    page->deleteSubRecord("contact-points", "c/1");
    ASSERT_TRUE(press("confirmDialog", "confirmCancel"));
    pumpEvents(20);
    EXPECT_EQ(gw.count("DELETE", deletePath), 0);

    gw.on("DELETE", deletePath, FakeReply::json(500, {{"message", "x"}}));
    page->deleteSubRecord("contact-points", "c/1");
    ASSERT_TRUE(press("confirmDialog", "confirmOk"));
    ASSERT_TRUE(waitUntil([this] { return snackText() == "Failed to remove contact point"; }));
    const int loads = gw.count("GET", kPersons + "/p1");

    gw.on("DELETE", "/api/v1/party/parties/p1/tags/t1", FakeReply::empty(204));
    page->deleteSubRecord("tags", "t1");
    ASSERT_TRUE(press("confirmDialog", "confirmOk"));
    ASSERT_TRUE(waitUntil([this, loads] { return gw.count("GET", kPersons + "/p1") == loads + 1; }));
}

// ------------------------------------------------------------------------------------------
// Sub-record dialogs

TEST(PartyDialogs, BodiesFollowEachRecordsRules)
{
    SubRecordValues v;
    const auto body = [](const SubRecordSpec &spec, SubRecordValues values) { return spec.body(values); };

    SubRecordSpec contact = dialogs::contactPoint("p1", Json{{"id", 5}, {"kind", "telex"}, {"usage", "weird"}, {"value", "x"}, {"is_primary", "true"}});
    EXPECT_EQ(contact.start.texts["kind"], "email");
    EXPECT_EQ(contact.start.texts["usage"], "work");
    EXPECT_FALSE(contact.start.flags["is_primary"]);
    EXPECT_EQ(contact.method, "PATCH");
    EXPECT_EQ(contact.path, std::optional<QString>("/party/parties/p1/contact-points/5"));

    SubRecordSpec id = dialogs::identification("p1", Json{{"id", "i1"}, {"kind", "voter"}, {"issue_date", "2020-01-02T10:00:00Z"}, {"expiry_date", "2030"}});
    EXPECT_EQ(id.start.texts["kind"], "voter");
    EXPECT_EQ(id.start.texts["issue_date"], "2020-01-02");
    v.texts = {{"kind", "passport"}, {"value", " A1 "}, {"issuing_country", "ke"}, {"issue_date", ""}, {"expiry_date", " "}};
    EXPECT_EQ(body(id, v), (Json{{"kind", "passport"}, {"value", "A1"}, {"is_primary", false}, {"issuing_country", "KE"}}));

    v.texts = {{"bank_name", "KCB"}, {"account_name", ""}, {"account_number", "1"}, {"branch_name", " "}, {"currency", "KES"}, {"account_type", "current"}};
    const Json bank = body(dialogs::bankAccount("p1", std::nullopt, "KES"), v);
    EXPECT_EQ(bank["account_name"], "");
    EXPECT_TRUE(bank["branch_name"].is_null());
    EXPECT_TRUE(bank["iban"].is_null());
    EXPECT_TRUE(bank["swift_bic"].is_null());
    EXPECT_EQ(dialogs::bankAccount("p1", std::nullopt, "USD").start.texts["currency"], "USD");

    const struct {
        const char *score;
        Json expected;
    } scores[] = {{"", Json{{"level", "basic"}, {"status", "pending"}}},
                  {"abc", Json{{"level", "basic"}, {"status", "pending"}, {"score", nullptr}}},
                  {"75.5", Json{{"level", "basic"}, {"status", "pending"}, {"score", 75.5}}}};
    for (const auto &s : scores) {
        v.texts = {{"level", "basic"}, {"status", "pending"}, {"score", s.score}};
        EXPECT_EQ(body(dialogs::kyc("p1", std::nullopt), v), s.expected) << s.score;
    }
    v.texts = {{"tax_type", "vat"}, {"registration_no", "P0"}, {"jurisdiction", " ke "}, {"vat_status", ""}};
    EXPECT_EQ(body(dialogs::taxProfile("p1"), v), (Json{{"tax_type", "vat"}, {"registration_no", "P0"}, {"jurisdiction", "ke"}, {"is_primary", false}}));
    v.texts = {{"consent_type", "marketing"}, {"channel", "sms"}};
    v.flags = {{"granted", false}};
    const Json consent = body(dialogs::consent("p1"), v);
    EXPECT_TRUE(consent.contains("revoked_at"));
    EXPECT_FALSE(consent.contains("granted_at"));
    EXPECT_EQ(dialogs::consentStamp(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6))), "2026-01-02T03:04:05.006");
}

TEST_F(PartyTest, DialogRefusesMissingValuesShowsServerMessagesAndSavesOnce)
{
    int reloads = 0;
    const QString path = QStringLiteral("/api/v1/party/parties/p1/contact-points");
    _showAddContactPointDialog(&host, "p1", &ApiClient::instance(), [&] { ++reloads; });
    QDialog *dialog = openDialog("contactPointDialog");
    ASSERT_TRUE(dialog);
    auto *value = dialog->findChild<QLineEdit *>("contactPoint_value");
    value->setText("   ");
    dialog->findChild<QPushButton *>("contactPointSave")->click();
    EXPECT_TRUE(waitUntil([dialog] { return dialog->findChild<QLabel *>("contactPointError")->text() == "Value is required"; }));
    pumpEvents(20); // nothing may be sent
    EXPECT_EQ(dialog->findChild<QLabel *>("contactPointError")->text(), "Value is required");
    EXPECT_EQ(gw.count("POST", path), 0);

    gw.on("POST", path, FakeReply::json(422, {{"message", "Already on file"}}));
    value->setText(" ann@x.io ");
    dialog->findChild<QPushButton *>("contactPointSave")->click();
    ASSERT_TRUE(waitUntil([dialog] { return dialog->findChild<QLabel *>("contactPointError")->text() == "Already on file"; }));
    EXPECT_EQ(value->text(), " ann@x.io ");

    gw.reset();
    gw.on("POST", path, FakeReply::json(201, {{"data", {{"id", "c1"}}}}).after(200));
    auto *save = dialog->findChild<QPushButton *>("contactPointSave");
    save->click();
    save->click();
    static_cast<SubRecordDialog *>(dialog)->save();
    ASSERT_TRUE(waitUntil([&] { return reloads == 1; }));
    EXPECT_EQ(gw.count("POST", path), 1);
    EXPECT_EQ(gw.requests("POST", path).first().json(), (Json{{"kind", "email"}, {"value", "ann@x.io"}, {"usage", "work"}, {"is_primary", false}}));
}

TEST_F(PartyTest, DialogClosedDuringItsSaveDoesNotReload)
{
    int reloads = 0;
    gw.on("POST", "/api/v1/party/parties/p1/tags", FakeReply::json(201, {{"data", {{"id", "t"}}}}).after(200));
    _showAddTagDialog(&host, "p1", &ApiClient::instance(), [&] { ++reloads; });
    QDialog *dialog = openDialog("tagDialog");
    ASSERT_TRUE(dialog);
    dialog->findChild<QLineEdit *>("tag_tag")->setText("vip");
    dialog->findChild<QPushButton *>("tagSave")->click();
    dialog->reject();
    ASSERT_TRUE(gw.waitForRequests(1));
    pumpEvents(400);
    EXPECT_EQ(reloads, 0);
}

// ------------------------------------------------------------------------------------------
// Import from user accounts

TEST_F(PartyTest, ImportLinksOnlyAPersonWithTheAccountsEmail)
{
    int imported = 0;
    ImportFromAuthDialog dialog([&] { ++imported; }, &host);
    const Json ann{{"id", "u1"}, {"first_name", "Ann"}, {"last_name", "Lee"}, {"email", "ann@x.io"}, {"phone_number", ""}};
    // The search's first row only mentions the address; the second row owns it.
    gw.on("GET", kPersons,
          FakeReply::json(200, {{"data",
                                 {{{"party_id", "p-other"}, {"full_name", "Bob"}, {"email_primary", "bob@x.io"}, {"notes", "ann@x.io"}},
                                  {{"party_id", "p-ann"}, {"full_name", "Ann Lee"}, {"email_primary", "ANN@x.io"}}}}}));
    gw.on("PUT", "/api/v1/auth/users/u1", FakeReply::json(200, {{"data", {}}}).after(100));
    gw.on("POST", "/api/v1/party/parties/p-ann/roles", FakeReply::json(201, {{"data", {}}}).after(100));
    runTask(dialog.importAccount(ann));
    EXPECT_EQ(dialog.successText(), std::optional<QString>("Linked to existing person: Ann Lee"));
    EXPECT_EQ(imported, 1);
    EXPECT_EQ(gw.requests("PUT", "/api/v1/auth/users/u1").first().json(), (Json{{"party_id", "p-ann"}}));
    EXPECT_EQ(gw.count("POST", kPersons), 0);
}

TEST_F(PartyTest, ImportCreatesWhenNoPersonOwnsTheEmailAndReportsAFailedLink)
{
    int imported = 0;
    ImportFromAuthDialog dialog([&] { ++imported; }, &host);
    gw.on("GET", kPersons, FakeReply::json(200, {{"data", {{{"party_id", "p-other"}, {"email_primary", "other@x.io"}}}}}));
    gw.on("POST", kPersons, FakeReply::json(201, {{"data", {{"person", {{"party_id", "p-new"}}}}}}));
    gw.on("PUT", "/api/v1/auth/users/u%2F2", FakeReply::json(500, {{"message", "Account store down"}}));
    const Json user{{"id", "u/2"}, {"first_name", ""}, {"last_name", ""}, {"username", "kim"}, {"email", "kim@x.io"}, {"phone_number", "+2547"}};
    runTask(dialog.importAccount(user));
    const Json sent = gw.requests("POST", kPersons).first().json();
    EXPECT_EQ(sent["first_name"], "");
    EXPECT_EQ(sent["external_ref"], "u/2");
    EXPECT_EQ(sent["contact_points"].size(), 2u);
    EXPECT_EQ(sent["roles"][0]["role_ref_id"], "u/2");
    EXPECT_EQ(dialog.errorText(), std::optional<QString>("Account store down"));
    EXPECT_EQ(imported, 0);

    gw.reset();
    gw.on("POST", kPersons, FakeReply::json(201, {{"data", {{"party_id", "p-new"}}}}));
    gw.on("PUT", "/api/v1/auth/users/u3", FakeReply::json(200, {{"data", {}}}));
    runTask(dialog.importAccount(Json{{"id", "u3"}, {"first_name", "Jo"}, {"last_name", "Ng"}}));
    EXPECT_EQ(gw.count("GET", kPersons), 0);
    EXPECT_FALSE(gw.requests("POST", kPersons).first().json().contains("contact_points"));
    EXPECT_EQ(dialog.successText(), std::optional<QString>("Created person record for: Jo Ng"));
    EXPECT_EQ(imported, 1);
}

TEST_F(PartyTest, ImportRetriedAfterAFailedLinkLinksThePersonItCreatedInsteadOfAnother)
{
    int imported = 0;
    ImportFromAuthDialog dialog([&] { ++imported; }, &host);
    gw.on("POST", kPersons, FakeReply::json(201, {{"data", {{"party_id", "p-new"}}}}));
    gw.on("PUT", "/api/v1/auth/users/u4", FakeReply::json(500, {{"message", "Account store down"}}));
    gw.on("PUT", "/api/v1/auth/users/u4", FakeReply::json(200, {{"data", {}}}));
    // No e-mail: nothing on the retry would find the person by address.
    const Json user{{"id", "u4"}, {"first_name", "Jo"}, {"last_name", "Ng"}, {"username", "jo"}, {"phone_number", "+254700"}};
    runTask(dialog.importAccount(user));
    EXPECT_EQ(dialog.errorText(), std::optional<QString>("Account store down"));
    runTask(dialog.importAccount(user));
    EXPECT_EQ(gw.count("POST", kPersons), 1);
    ASSERT_EQ(gw.count("PUT", "/api/v1/auth/users/u4"), 2);
    EXPECT_EQ(gw.requests("PUT", "/api/v1/auth/users/u4").last().json(), (Json{{"party_id", "p-new"}}));
    EXPECT_EQ(dialog.successText(), std::optional<QString>("Created person record for: Jo Ng"));
    EXPECT_EQ(imported, 1);
}

} // namespace
} // namespace vando::party::ptest

namespace vando::party::ptest {
namespace {

TEST(PartyLists, OrganisationAndCommitteeRows)
{
    const PartyListConfig orgs = organizationsListConfig();
    const PartyTileText org = orgs.tile(Json{{"legal_name", nullptr}, {"trading_name", "Mavuno"}, {"industry", "Agriculture"}, {"registration_no", ""}});
    EXPECT_EQ(org.title, "Mavuno");
    EXPECT_EQ(org.subtitle, "Agriculture");
    EXPECT_FALSE(orgs.fallBackToId);
    EXPECT_TRUE(orgs.opensOnTop);
    const PartyListConfig committees = committeesListConfig();
    const struct {
        Json row;
        const char *title;
        const char *subtitle;
    } cases[] = {
        {Json{{"name", "Audit"}, {"committee_type", "board_committee"}, {"code", "AUD"}}, "Audit", "Board Committee · AUD"},
        {Json{{"display_name", "Ops"}, {"committee_type", "Board_Committee"}}, "Ops", "Committee"},
        {Json::object(), "", "Committee"},
    };
    for (const auto &c : cases) {
        const PartyTileText t = committees.tile(c.row);
        EXPECT_EQ(t.title, c.title);
        EXPECT_EQ(t.subtitle, c.subtitle);
    }
}

TEST_F(PartyTest, OrganisationsOpenOnTopAndCommitteesReplaceTheList)
{
    gw.on("GET", "/api/v1/party/organizations", FakeReply::json(200, Json::array({{{"party_id", "o/1"}, {"legal_name", "Acme"}}, {{"id", "o2"}}})));
    gw.on("GET", "/api/v1/party/committees", FakeReply::json(200, Json::array({{{"id", "c1"}, {"name", "Audit"}}})));
    router->go("/party/organizations");
    auto *orgs = show<PartyListPage>(organizationsListConfig());
    ASSERT_TRUE(waitUntil([orgs] { return orgs->rows().size() == 2; }));
    const int depth = router->stack().size();
    QTest::mouseClick(child<QWidget>(orgs, "organizationsTile_0"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this, depth] { return router->stack().size() == depth + 1; }));
    EXPECT_EQ(router->location(), "/party/organizations/o%2F1");
    // An organisation row reads "party_id" only.
    router->pop();
    QTest::mouseClick(child<QWidget>(orgs, "organizationsTile_1"), Qt::LeftButton);
    pumpEvents(30);
    EXPECT_EQ(router->stack().size(), depth);

    auto *committees = show<PartyListPage>(committeesListConfig());
    ASSERT_TRUE(waitUntil([committees] { return committees->rows().size() == 1; }));
    QTest::mouseClick(child<QWidget>(committees, "committeesTile_0"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return router->location() == "/party/committees/c1"; }));
    EXPECT_EQ(router->stack().size(), 1);
}

} // namespace
} // namespace vando::party::ptest

namespace vando::party::ptest {
namespace {

TEST_F(PartyTest, OrganisationDetailShowsItsOwnRecordAndNoConsents)
{
    gw.on("GET", "/api/v1/party/organizations/o1",
          FakeReply::json(200, {{"data",
                                 {{"organization", {{"trading_name", "Mavuno"}, {"is_taxable", false}, {"annual_revenue", 5000}, {"employee_count", 12}}},
                                  {"roles", Json::array()},
                                  {"consents", {{{"consent_type", "marketing"}, {"channel", "sms"}, {"is_active", true}}}}}}}));
    auto *page = show<PartyDetailPage>(QString("o1"), PartyDetailPage::Kind::Organization);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    EXPECT_EQ(page->displayName(), "Mavuno");
    EXPECT_EQ(child<QLabel>(page, "partyTradingAs")->text(), "Trading as: Mavuno");
    EXPECT_EQ(child<QLabel>(page, "personPartyId")->text(), "Party ID: o1");
    QStringList values;
    for (auto *label : page->findChild<QWidget *>("detailsTab")->findChildren<QLabel *>("fieldValue"))
        values << label->text();
    EXPECT_TRUE(values.contains("No"));
    EXPECT_TRUE(values.contains("5000"));
    EXPECT_TRUE(values.contains("12"));
    EXPECT_FALSE(page->findChild<QPushButton *>("addConsent"));
    pumpEvents(50);
    EXPECT_EQ(gw.count("GET", "/api/v1/auth/users"), 0);

    gw.on("GET", "/api/v1/party/organizations/o2", FakeReply::json(404, {}));
    auto *missing = show<PartyDetailPage>(QString("o2"), PartyDetailPage::Kind::Organization);
    ASSERT_TRUE(waitUntil([missing] { return !missing->isLoading(); }));
    EXPECT_EQ(missing->errorText(), std::optional<QString>("Organization not found"));
}

} // namespace
} // namespace vando::party::ptest

#include "vando_business/features/erp_party/organization_form_page.h"

namespace vando::party::ptest {
namespace {

TEST(OrganizationForm, EmployeeCountsAreWholeNumbersInRange)
{
    const struct {
        const char *text;
        bool valid;
    } cases[] = {{"", true}, {" 1,250 ", true}, {"0", true}, {"2147483647", true}, {"2,147,483,648", false}, {"-1", false}, {"12.5", false}, {"ten", false}};
    for (const auto &c : cases)
        EXPECT_EQ(validEmployeeCount(c.text), c.valid) << c.text;
    EXPECT_EQ(industrySectors().size(), 21);
}

TEST_F(PartyTest, OrganizationFormBodiesForCreateAndEdit)
{
    auto *create = show<OrganizationFormPage>(std::nullopt);
    create->setText("legal_name", " Mavuno Ltd ");
    create->setText("trading_name", "  ");
    create->setText("employee_count", "1,250");
    create->setText("annual_revenue", "5,000.50");
    create->setText("incorporation_country", "");
    create->setIncorporationDate(QDate(1999, 7, 4));
    EXPECT_EQ(create->buildBody(), (Json{{"legal_name", "Mavuno Ltd"}, {"is_taxable", true}, {"incorporation_date", "1999-07-04"},
                                         {"employee_count", 1250}, {"annual_revenue", 5000.5}}));
    create->setText("employee_count", "12.5");
    runTask(create->submit());
    EXPECT_EQ(snackText(), "Enter a whole employee count between 0 and 2,147,483,647, or choose a range.");
    EXPECT_EQ(gw.count("POST", "/api/v1/party/organizations"), 0);

    gw.on("GET", "/api/v1/party/organizations/o%2F1",
          FakeReply::json(200, {{"data", {{"organization", {{"legal_name", "Acme"}, {"notes", "old"}, {"employee_count_range", "11-50"}, {"website", "x.io"}}}}}}));
    gw.on("GET", "/api/v1/lookups/currencies", FakeReply::json(200, {{"data", {{{"code", "KES"}}}}}));
    gw.on("PATCH", "/api/v1/party/organizations/o%2F1", FakeReply::json(200, {{"data", {}}}));
    auto *edit = show<OrganizationFormPage>(QString("o/1"));
    ASSERT_TRUE(waitUntil([edit] { return !edit->isLoading(); }));
    edit->setText("notes", "");
    edit->setText("website", "");
    edit->setRangeMode(true);
    runTask(edit->submit());
    ASSERT_EQ(gw.count("PATCH", "/api/v1/party/organizations/o%2F1"), 1);
    const Json sent = gw.requests("PATCH", "/api/v1/party/organizations/o%2F1").first().json();
    EXPECT_EQ(sent["notes"], "");
    EXPECT_EQ(sent["employee_count_range"], "");
    EXPECT_FALSE(sent.contains("website"));
    EXPECT_EQ(sent["legal_name"], "Acme");
}

} // namespace
} // namespace vando::party::ptest

#include "vando_business/features/erp_party/committee_form_page.h"

namespace vando::party::ptest {
namespace {

TEST_F(PartyTest, CommitteeFormSendsItsBodyAndRefusesABlankName)
{
    auto *create = show<CommitteeFormPage>(std::nullopt);
    create->setText("name", "   ");
    runTask(create->submit());
    EXPECT_EQ(snackText(), "Committee name is required");
    EXPECT_EQ(gw.count("POST", "/api/v1/party/committees"), 0);
    create->setText("name", " Audit ");
    create->setText("code", "");
    create->setType("");
    create->setDates(QDate(2025, 3, 7), std::nullopt);
    EXPECT_EQ(create->buildBody(), (Json{{"name", "Audit"}, {"committee_type", "committee"}, {"is_permanent", true}, {"start_date", "2025-03-07"}}));
    gw.on("POST", "/api/v1/party/committees", FakeReply::json(422, {{"message", "Code taken"}}));
    runTask(create->submit());
    EXPECT_EQ(snackText(), "Code taken");

    gw.on("GET", "/api/v1/party/committees/c%2F1",
          FakeReply::json(200, {{"data", {{"committee", {{"name", "Ops"}, {"is_permanent", "true"}, {"start_date", "not a date"}, {"committee_type", "working_group"}}}}}}));
    gw.on("PATCH", "/api/v1/party/committees/c%2F1", FakeReply::json(200, {{"data", {}}}));
    auto *edit = show<CommitteeFormPage>(QString("c/1"));
    ASSERT_TRUE(waitUntil([edit] { return edit->isLoaded(); }));
    EXPECT_EQ(edit->buildBody(), (Json{{"name", "Ops"}, {"committee_type", "working_group"}, {"is_permanent", false}}));
    runTask(edit->submit());
    EXPECT_EQ(gw.count("PATCH", "/api/v1/party/committees/c%2F1"), 1);
}

} // namespace
} // namespace vando::party::ptest

namespace vando::party::ptest {
namespace {

// Until its committee has loaded, the edit form holds defaults ("committee", permanent), which
// a save would write over the stored committee.
TEST_F(PartyTest, CommitteeEditSavesNothingBeforeItsCommitteeHasLoaded)
{
    gw.on("GET", "/api/v1/party/committees/c1",
          FakeReply::json(200, {{"data", {{"committee", {{"name", "Ops"}, {"is_permanent", false}, {"committee_type", "working_group"}}}}}})
              .after(200));
    gw.on("PATCH", "/api/v1/party/committees/c1", FakeReply::json(200, {{"data", {}}}));
    auto *edit = show<CommitteeFormPage>(QString("c1"));
    edit->setText("name", "Typed early");
    EXPECT_FALSE(child<QPushButton>(edit, "committeeSubmit")->isEnabled());
    runTask(edit->submit());
    EXPECT_EQ(gw.count("PATCH", "/api/v1/party/committees/c1"), 0);
    ASSERT_TRUE(waitUntil([edit] { return edit->isLoaded(); }));
    pumpEvents(10);
    QPushButton *save = nullptr;
    for (QPushButton *b : edit->findChildren<QPushButton *>("committeeSubmit"))
        if (b->isVisibleTo(edit))
            save = b;
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->isEnabled());
    runTask(edit->submit());
    ASSERT_EQ(gw.count("PATCH", "/api/v1/party/committees/c1"), 1);
    EXPECT_EQ(gw.requests("PATCH", "/api/v1/party/committees/c1").first().json()["committee_type"], "working_group");
}

} // namespace
} // namespace vando::party::ptest

#include "vando_business/features/erp_party/committee_detail_page.h"

namespace vando::party::ptest {
namespace {

TEST_F(PartyTest, CommitteeDetailShowsDefaultsAndSendsMemberBodies)
{
    gw.on("GET", "/api/v1/party/committees/c%2F1",
          FakeReply::json(200, {{"data", {{"members", {{{"id", "m/1"}, {"member_display_name", "Ann"}, {"member_role", "boss"}, {"status", "?"}, {"term_start", "2025-01-01"}}}}}}}));
    auto *page = show<CommitteeDetailPage>(QString("c/1"));
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    EXPECT_EQ(child<QLabel>(page, "committeePartyId")->text(), "Party ID: c/1");
    EXPECT_EQ(child<QWidget>(page, "committeeMemberCount")->findChild<QLabel *>("infoChipText")->text(), "1 Members");
    EXPECT_EQ(child<QLabel>(page, "memberSubtitle")->text(), "Member · Active · From 2025-01-01");
    EXPECT_EQ(page->findChild<QWidget *>("committeeSummary")->findChild<QLabel *>("statusChip")->text(), "active");

    gw.on("PATCH", "/api/v1/party/committees/c%2F1/members/m%2F1", FakeReply::json(500, {}));
    runTask(page->sendMember(Json{{"member_role", "chair"}, {"status", "active"}}, QString("m/1")));
    EXPECT_EQ(snackText(), "Failed to update member");

    // The dialog asks for a member before it answers, and an edit never sends the party.
    CommitteeMemberDialog adding(std::nullopt, &host);
    adding.trySave();
    EXPECT_EQ(adding.result(), std::nullopt);
    adding.chooseMember(QString("p9"), QString("Bob"));
    adding.setTerms(QDate(2025, 2, 3), std::nullopt);
    adding.trySave();
    EXPECT_EQ(adding.result(), std::optional<Json>(Json{{"member_party_id", "p9"}, {"member_role", "member"}, {"status", "active"}, {"term_start", "2025-02-03"}}));
    CommitteeMemberDialog editing(Json{{"member_party_id", "p1"}, {"member_party_type", "organization"}, {"member_role", "chair"}}, &host);
    editing.chooseMember(QString("p2"), QString("Other"));
    editing.trySave();
    EXPECT_EQ(editing.result(), std::optional<Json>(Json{{"member_role", "chair"}, {"status", "active"}}));
    CommitteeMemberDialog switching(Json{{"member_party_id", "p1"}}, &host);
    switching.setMemberType("organization");
    switching.trySave();
    EXPECT_EQ(switching.result(), std::nullopt);
}

} // namespace
} // namespace vando::party::ptest

#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_business/shared/pickers/currency_picker_field.h"
#include "vando_l10n/src/locale_controller.h"

namespace vando::party::ptest {
namespace {

// The tenant's one custom field of a party resource; values sent for it are accepted.
void scriptTierField(FakeGateway &gw, const std::string &entityType)
{
    gw.setHandler([entityType](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.method == "GET" && r.path == "/api/v1/custom-fields")
            return FakeReply::json(200, {{"data",
                                          {{{"id", "d1"}, {"entity_type", entityType}, {"field_key", "tier"}, {"label", "Tier"},
                                            {"field_type", "text"}, {"options", Json::array()}, {"is_required", false}}}}});
        if (r.method == "PUT" && r.path == "/api/v1/custom-fields/values")
            return FakeReply::json(200, {{"data", Json::object()}});
        return std::nullopt;
    });
}

TEST_F(PartyTest, CustomFieldValuesSurviveTheRebuildsOfTheOrganisationAndCommitteeForms)
{
    const struct {
        const char *entityType;
        const char *createPath;
        const char *createdId;
        std::function<QWidget *()> open;
        // Types the record's own required field and changes what rebuilds the form.
        std::function<void(QWidget *)> fillAndRebuild;
        std::function<QCoro::Task<>(QWidget *)> submit;
    } cases[] = {
        {"party.organizations", "/api/v1/party/organizations", "o9",
         [this]() -> QWidget * { return show<OrganizationFormPage>(std::nullopt); },
         [](QWidget *page) {
             auto *form = static_cast<OrganizationFormPage *>(page);
             form->setText("legal_name", "Mavuno Ltd");
             auto *industry = page->findChild<QComboBox *>("org_industry");
             Q_EMIT industry->activated(2);
             form->setRangeMode(true);
         },
         [](QWidget *page) { return static_cast<OrganizationFormPage *>(page)->submit(); }},
        {"party.committees", "/api/v1/party/committees", "c9",
         [this]() -> QWidget * { return show<CommitteeFormPage>(std::nullopt); },
         [](QWidget *page) {
             auto *form = static_cast<CommitteeFormPage *>(page);
             form->setText("name", "Audit");
             form->setPermanent(false);
             form->setDates(QDate(2025, 3, 7), std::nullopt);
         },
         [](QWidget *page) { return static_cast<CommitteeFormPage *>(page)->submit(); }},
    };
    for (const auto &c : cases) {
        CustomFieldsApi::resetForTests();
        gw.clearRequests();
        scriptTierField(gw, c.entityType);
        gw.on("POST", c.createPath, FakeReply::json(201, {{"data", {{"party_id", c.createdId}}}}));
        QWidget *page = c.open();
        QLineEdit *tier = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (tier = page->findChild<QLineEdit *>("cf_tier")) != nullptr; })) << c.entityType;
        tier->setText("gold");
        c.fillAndRebuild(page);
        pumpEvents(20);
        QLineEdit *shown = nullptr;
        for (QLineEdit *edit : page->findChildren<QLineEdit *>("cf_tier"))
            if (edit->isVisibleTo(page))
                shown = edit;
        ASSERT_TRUE(shown) << c.entityType;
        EXPECT_EQ(shown->text(), "gold") << c.entityType;
        runTask(c.submit(page));
        ASSERT_EQ(gw.count("PUT", "/api/v1/custom-fields/values"), 1) << c.entityType;
        EXPECT_EQ(gw.requests("PUT", "/api/v1/custom-fields/values").first().json(),
                  (Json{{"entity_type", c.entityType}, {"record_id", c.createdId}, {"values", {{"tier", "gold"}}}}))
            << c.entityType;
    }
    gw.setHandler({});
    CustomFieldsApi::resetForTests();
}

TEST_F(PartyTest, OrganisationEditDefaultsTheRevenueCurrencyToTheTenantsOnceBothAnswersAreIn)
{
    const struct {
        const char *name;
        Json record;
        Json currencies;
        Json profile;
        int recordDelay;
        int lookupDelay;
        std::optional<QString> expected;
    } cases[] = {
        {"no currency, lookups after the record", Json{{"legal_name", "Acme"}}, Json::array({{{"code", "KES"}}, {{"code", "USD"}}}),
         Json{{"currency", "KES"}}, 0, 150, QString("KES")},
        {"no currency, lookups before the record", Json{{"legal_name", "Acme"}}, Json::array({{{"code", "KES"}}}),
         Json{{"currency", "TZS"}}, 150, 0, QString("TZS")},
        {"the record's own currency stays", Json{{"legal_name", "Acme"}, {"revenue_currency", "USD"}}, Json::array({{{"code", "KES"}}}),
         Json{{"currency", "KES"}}, 0, 0, QString("USD")},
        {"no currency list, no default", Json{{"legal_name", "Acme"}}, Json::array(), Json{{"currency", "KES"}}, 0, 0, std::nullopt},
        {"a profile without a currency", Json{{"legal_name", "Acme"}}, Json::array({{{"code", "KES"}}}), Json{{"country", "KE"}}, 0, 0,
         std::nullopt},
    };
    for (const auto &c : cases) {
        gw.clearRequests();
        gw.setHandler([&c](const RecordedRequest &r) -> std::optional<FakeReply> {
            if (r.path == "/api/v1/party/organizations/o1")
                return FakeReply::json(200, {{"data", {{"organization", c.record}}}}).after(c.recordDelay);
            if (r.path == "/api/v1/lookups/currencies")
                return FakeReply::json(200, {{"data", c.currencies}}).after(c.lookupDelay);
            if (r.path == "/api/v1/auth/tenant-profile")
                return FakeReply::json(200, {{"data", c.profile}}).after(c.lookupDelay);
            return std::nullopt;
        });
        auto *edit = show<OrganizationFormPage>(QString("o1"));
        ASSERT_TRUE(waitUntil([&] {
            return !edit->isLoading() && gw.count("GET", "/api/v1/auth/tenant-profile") == 1 && gw.count("GET", "/api/v1/lookups/currencies") == 1;
        })) << c.name;
        pumpEvents(c.lookupDelay + 100);
        const Json body = edit->buildBody();
        EXPECT_EQ(body.contains("revenue_currency") ? std::optional<QString>(json::text(body, "revenue_currency")) : std::nullopt, c.expected)
            << c.name;
        EXPECT_EQ(child<CurrencyPickerField>(edit, "org_revenue_currency")->config().currency, c.expected.value_or(QString())) << c.name;
        delete edit;
    }
    gw.setHandler({});
}

TEST_F(PartyTest, OrganisationClassificationCodeSitsInAPartThatOpensWhenACodeIsStored)
{
    gw.on("GET", "/api/v1/party/organizations/o1", FakeReply::json(200, {{"data", {{"organization", {{"legal_name", "A"}, {"industry_code", "4752"}}}}}}));
    gw.on("GET", "/api/v1/party/organizations/o2", FakeReply::json(200, {{"data", {{"organization", {{"legal_name", "B"}}}}}}));
    gw.on("GET", "/api/v1/lookups/currencies", FakeReply::json(200, {{"data", Json::array()}}));
    const struct {
        const char *id;
        bool open;
    } cases[] = {{"o1", true}, {"o2", false}};
    for (const auto &c : cases) {
        auto *edit = show<OrganizationFormPage>(QString(c.id));
        ASSERT_TRUE(waitUntil([edit] { return !edit->isLoading(); }));
        // The loaded form is shown by its layout a turn after it is built: wait for the part to
        // stand as it will be seen.
        const auto codeShows = [edit] {
            auto *code = edit->findChild<QLineEdit *>(QStringLiteral("org_industry_code"));
            return code && code->isVisibleTo(edit);
        };
        ASSERT_TRUE(waitUntil([&] { return child<QWidget>(edit, "orgBack")->isVisibleTo(edit); })) << c.id;
        EXPECT_EQ(codeShows(), c.open) << c.id;
        auto *toggle = child<QToolButton>(edit, "orgClassificationToggle");
        ASSERT_TRUE(toggle);
        EXPECT_EQ(toggle->text(), "Industry classification (optional)");
        toggle->click();
        EXPECT_TRUE(waitUntil([&] { return codeShows() == !c.open; })) << c.id;
        delete edit;
    }
}

TEST_F(PartyTest, OrganisationMessagesInEveryLanguage)
{
    LocaleController locale;
    AppServices::put<LocaleController>(&locale);
    gw.on("POST", "/api/v1/party/organizations", FakeReply::json(422, {{"message", "Refused"}}));
    gw.on("GET", "/api/v1/party/organizations/o1",
          FakeReply::json(200, {{"data", {{"organization", {{"legal_name", "Mavuno Growers Ltd"}, {"trading_name", "Mavuno"}}}}}}));
    gw.on("GET", "/api/v1/lookups/currencies", FakeReply::json(200, {{"data", Json::array()}}));
    gw.on("PATCH", "/api/v1/party/organizations/o1", FakeReply::json(422, {{"message", "Refused"}}));
    const struct {
        const char *tag;
        const char *nameRequired;
        const char *createError;
        const char *editError;
        const char *tradingAs;
    } cases[] = {
        {"en", "Legal name is required", "Error: Refused", "Error: Refused", "Trading as: Mavuno"},
        {"fr", "Le nom légal est requis", "Erreur : Refused", "Erreur : Refused", "Nom commercial: Mavuno"},
        {"sw", "Jina la kisheria linahitajika", "Kosa: Refused", "Hitilafu: Refused", "Jina la biashara: Mavuno"},
    };
    for (const auto &c : cases) {
        runTask(locale.setLocale(c.tag));
        auto *create = show<OrganizationFormPage>(std::nullopt);
        runTask(create->submit());
        EXPECT_EQ(snackText(), QString::fromUtf8(c.nameRequired)) << c.tag;
        create->setText("legal_name", "Mavuno Growers Ltd");
        runTask(create->submit());
        EXPECT_EQ(snackText(), QString::fromUtf8(c.createError)) << c.tag;
        auto *edit = show<OrganizationFormPage>(QString("o1"));
        ASSERT_TRUE(waitUntil([edit] { return !edit->isLoading(); }));
        runTask(edit->submit());
        EXPECT_EQ(snackText(), QString::fromUtf8(c.editError)) << c.tag;
        auto *detail = show<PartyDetailPage>(QString("o1"), PartyDetailPage::Kind::Organization);
        ASSERT_TRUE(waitUntil([detail] { return !detail->isLoading(); }));
        EXPECT_EQ(child<QLabel>(detail, "partyTradingAs")->text(), QString::fromUtf8(c.tradingAs)) << c.tag;
        delete create;
        delete edit;
        delete detail;
    }
    runTask(locale.setLocale("en"));
    AppServices::remove<LocaleController>();
}

} // namespace
} // namespace vando::party::ptest

#include "test_support/src/hostile_text.h"

namespace vando::party::ptest {
namespace {

// Names, notes and sub-records come from the server as people typed them: every page shows them
// as typed, on every tab, and never renders their markup.
TEST_F(PartyTest, ServerTextShowsAsTypedOnEveryPartyPage)
{
    const Json h = test::kHostileText;
    const Json hostilePerson{{"data",
                              {{"person", {{"party_id", "p1"}, {"first_name", h}, {"last_name", h}, {"full_name", h}, {"notes", h}}},
                               {"contact_points", {{{"id", "c1"}, {"kind", "email"}, {"value", h}, {"usage", h}}}},
                               {"addresses", {{{"id", "a1"}, {"line1", h}, {"city", h}}}},
                               {"identifications", {{{"id", "i1"}, {"id_type", h}, {"id_number", h}}}},
                               {"roles", {{{"kind", "auth_user"}}}},
                               {"tags", {{{"id", "t1"}, {"tag", h}}}}}}};
    const Json hostileOrg{{"data",
                           {{"organization", {{"party_id", "o1"}, {"legal_name", h}, {"trading_name", h}, {"notes", h}, {"website", h}}},
                            {"roles", Json::array()}}}};
    const Json hostileCommittee{{"data",
                                 {{"committee", {{"party_id", "c1"}, {"name", h}, {"description", h}, {"notes", h}}},
                                  {"members", {{{"id", "m1"}, {"member_display_name", h}, {"member_role", "member"}}}}}}};
    const Json row{{"party_id", "r1"}, {"full_name", h}, {"legal_name", h}, {"name", h}, {"email_primary", h}};
    gw.on("GET", kPersons, FakeReply::json(200, Json::array({row})));
    gw.on("GET", "/api/v1/party/organizations", FakeReply::json(200, Json::array({row})));
    gw.on("GET", "/api/v1/party/committees", FakeReply::json(200, Json::array({row})));
    gw.on("GET", kPersons + "/p1", FakeReply::json(200, hostilePerson));
    gw.on("GET", "/api/v1/party/organizations/o1", FakeReply::json(200, hostileOrg));
    gw.on("GET", "/api/v1/party/committees/c1", FakeReply::json(200, hostileCommittee));

    const struct {
        const char *name;
        std::function<QWidget *()> open;
    } pages[] = {
        {"persons list", [this] { return show<PartyListPage>(personsListConfig()); }},
        {"organisations list", [this] { return show<PartyListPage>(organizationsListConfig()); }},
        {"committees list", [this] { return show<PartyListPage>(committeesListConfig()); }},
        {"person detail", [this] { return show<PartyDetailPage>(QString("p1"), PartyDetailPage::Kind::Person); }},
        {"organisation detail", [this] { return show<PartyDetailPage>(QString("o1"), PartyDetailPage::Kind::Organization); }},
        {"committee detail", [this] { return show<CommitteeDetailPage>(QString("c1")); }},
    };
    const auto showsHostileText = [](QWidget *page) {
        for (const QLabel *label : page->findChildren<QLabel *>())
            if (label->isVisible() && label->text().contains(test::kHostileText))
                return true;
        return false;
    };
    for (const auto &p : pages) {
        QWidget *page = p.open();
        ASSERT_TRUE(waitUntil([&] { return showsHostileText(page); })) << p.name;
        EXPECT_EQ(test::labelsRenderingMarkup(page).join(QLatin1Char('\n')).toStdString(), "") << p.name;
        if (auto *detail = qobject_cast<PartyDetailPage *>(page))
            for (int tab = 1; tab < child<QTabBar>(page, "personTabs")->count(); ++tab) {
                detail->setCurrentTab(tab);
                pumpEvents(10);
                EXPECT_EQ(test::labelsRenderingMarkup(page).join(QLatin1Char('\n')).toStdString(), "") << p.name << " tab " << tab;
            }
        delete page;
    }
}

} // namespace
} // namespace vando::party::ptest
