#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_business/features/erp_scm/supplier_detail_page.h"
#include "vando_business/features/erp_scm/supplier_pages.h"
#include "vando_business/shared/erp/erp_form_config.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_business/shared/widgets/project_return_button.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace vando::scm {
namespace {

using accounting::invtest::InvoiceTest;
using test::FakeReply;
using test::RecordedRequest;
using test::pumpEvents;
using test::waitUntil;

TEST(SupplierCells, ContactCellFallsBackToThePartysPrimaryContact)
{
    const struct {
        Json value;
        Json row;
        const char *key;
        const char *shown;
    } cases[] = {
        {"a@x.co", Json{{"organization", {{"email_primary", "org@x.co"}}}}, "email", "a@x.co"},
        {"", Json{{"organization", {{"email_primary", "org@x.co"}}}}, "email", "org@x.co"},
        {"   ", Json{{"organization", {{"email_primary", " org@x.co "}}}}, "email", "org@x.co"},
        {nullptr, Json{{"organization", nullptr}, {"person", {{"phone_primary", "+254700"}}}}, "phone", "+254700"},
        // An organisation that is there but not an object: the person is not asked.
        {"", Json{{"organization", "po-1"}, {"person", {{"email_primary", "p@x.co"}}}}, "email", "—"},
        {"", Json{{"organization", {{"email_primary", "  "}}}}, "email", "—"},
        {"", Json::object(), "phone", "—"},
        {42, Json::object(), "phone", "42"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(_supplierContactCell(c.value, c.row, QString::fromLatin1(c.key)).text, QString::fromUtf8(c.shown)) << c.row.dump();
}

TEST(SupplierCells, ReturnTargetsStayInsideTheProjectsModule)
{
    const struct {
        std::optional<QString> returnTo;
        const char *target;
    } cases[] = {
        {QString("/pm/projects/p1?tab=team#x"), "/pm/projects/p1?tab=team#x"},
        {std::nullopt, "/pm/projects"},
        {QString(""), "/pm/projects"},
        {QString("https://evil.example/pm/x"), "/pm/projects"},
        {QString("//evil.example/pm/x"), "/pm/projects"},
        {QString("/scm/suppliers"), "/pm/projects"},
        {QString("/pm"), "/pm/projects"},
        {QString("/pm/../scm/suppliers"), "/pm/projects"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProjectReturnButton::target(c.returnTo), QString::fromUtf8(c.target)) << c.returnTo.value_or("<none>").toStdString();
}

TEST(SupplierCells, AfterACreateTheDetailPageCarriesTheProjectLink)
{
    EXPECT_EQ(supplierCreatedTarget("s/1", std::nullopt, QString("/pm/x")), "/scm/suppliers/s%2F1");
    EXPECT_EQ(supplierCreatedTarget("s1", QString(""), std::nullopt), "/scm/suppliers/s1");
    EXPECT_EQ(supplierCreatedTarget("s1", QString("po 1&x"), QString("/pm/p?tab=team")),
              "/scm/suppliers/s1?organization_id=po%201%26x&return_to=%2Fpm%2Fp%3Ftab%3Dteam");
    EXPECT_EQ(supplierCreatedTarget("s1", QString("po-1"), std::nullopt), "/scm/suppliers/s1?organization_id=po-1");
}

TEST(SupplierCells, AddFormFromAProjectStartsAsThatCompany)
{
    const ErpFormConfig plain = SupplierAddPage::config();
    EXPECT_EQ(plain.initialValues, (QVariantMap{{"payment_terms", "Net 30"}}));
    EXPECT_FALSE(plain.headerActions);
    EXPECT_TRUE(plain.onSaved);

    const ErpFormConfig linked = SupplierAddPage::config(QString("po-1001"), QString("/pm/projects/p1"));
    EXPECT_EQ(linked.initialValues.value("supplier_type"), "company");
    EXPECT_EQ(linked.initialValues.value("party_id"), "po-1001");
    ASSERT_TRUE(linked.headerActions);
    QWidget holder;
    const QList<QWidget *> actions = linked.headerActions(&holder);
    ASSERT_EQ(actions.size(), 1);
    EXPECT_TRUE(qobject_cast<ProjectReturnButton *>(actions.first()));

    const ErpFormConfig edit = SupplierEditPage::config("s1");
    EXPECT_EQ(edit.recordId, QString("s1"));
    EXPECT_FALSE(edit.onSaved);
    EXPECT_FALSE(edit.usePatch);
    // Only one party picker shows for a type, so only its value is sent.
    int pickers = 0;
    for (const ErpField &f : edit.fields)
        if (f.key == "party_id") {
            ++pickers;
            ASSERT_TRUE(f.visibleWhen);
        }
    EXPECT_EQ(pickers, 2);
}

class SupplierDetailTest : public InvoiceTest {
protected:
    void SetUp() override
    {
        InvoiceTest::SetUp();
        gw.on("GET", "/api/v1/custom-field-values*", FakeReply::json(200, {{"data", Json::array()}}));
    }
    SupplierDetailPage *open(const FakeReply &supplier, std::optional<QString> organizationId = {})
    {
        gw.on("GET", "/api/v1/scm/suppliers/s%2F1", supplier);
        auto *page = show<SupplierDetailPage>(QStringLiteral("s/1"), organizationId, std::optional<QString>());
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }));
        return page;
    }
    static FakeReply supplierOf(Json doc) { return FakeReply::json(200, {{"data", std::move(doc)}}); }
    int contactLoads() const { return gw.count("GET", "/api/v1/scm/suppliers/s%2F1/contacts"); }
};

TEST_F(SupplierDetailTest, TheSupplierTypeDecidesContactsOrOwnSignIn)
{
    gw.on("GET", "/api/v1/scm/suppliers/s%2F1/contacts",
          FakeReply::json(200, {{"data", Json::array({Json{{"id", "c1"}, {"first_name", "Njeri"}, {"last_name", ""}, {"is_primary", true}}, 7})}}));
    const struct {
        Json type;
        int contactRequests;
        bool contacts;
        bool ownSwitch;
    } cases[] = {
        {"company", 1, true, false},
        {"individual", 0, false, true},
        {"other", 0, false, false},
        {nullptr, 0, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type.dump());
        gw.clearRequests();
        SupplierDetailPage *page = open(supplierOf({{"id", "s/1"}, {"name", test::kHostileText.toStdString()}, {"email", test::kHostileText.toStdString()}, {"supplier_type", c.type}}));
        EXPECT_EQ(contactLoads(), c.contactRequests);
        EXPECT_EQ(page->findChildren<QWidget *>("contactCard").size(), c.contacts ? 1 : 0);
        EXPECT_EQ(page->findChild<QCheckBox *>("supplierLoginAccess") != nullptr, c.ownSwitch);
        EXPECT_TRUE(test::labelsRenderingMarkup(page).isEmpty());
        delete page;
    }
}

TEST_F(SupplierDetailTest, ABodyThatIsNotARecordShowsDashesAndAFailedLoadOnlyItsText)
{
    SupplierDetailPage *page = open(FakeReply::json(200, {{"data", Json::array()}}));
    EXPECT_FALSE(page->errorText());
    EXPECT_TRUE(page->findChild<QPushButton *>("editSupplier"));
    delete page;

    page = open(FakeReply::json(404, {{"message", "gone"}}));
    EXPECT_EQ(page->errorText(), QString("Failed to load supplier"));
    EXPECT_FALSE(page->findChild<QPushButton *>("editSupplier"));
    EXPECT_EQ(contactLoads(), 0);
}

TEST_F(SupplierDetailTest, SavingAContactNeedsAPersonAndAFailureKeepsTheEntries)
{
    gw.on("GET", "/api/v1/scm/suppliers/s%2F1/contacts", FakeReply::json(200, {{"data", Json::array()}}));
    SupplierDetailPage *page = open(supplierOf({{"id", "s/1"}, {"supplier_type", "company"}}), QString("po-1"));
    // Opened from a project: the form is open and no empty-list box shows.
    EXPECT_TRUE(page->contactFormOpen());
    EXPECT_FALSE(page->findChild<QWidget *>("noContacts"));
    EXPECT_TRUE(page->findChild<ProjectReturnButton *>());

    page->_saveContact();
    pumpEvents(30);
    EXPECT_EQ(gw.count("POST", "/api/v1/scm/suppliers/s%2F1/contacts"), 0);

    gw.on("POST", "/api/v1/scm/suppliers/s%2F1/contacts", FakeReply::json(500, {{"message", "no"}}));
    page->setChosenPerson(QString("pp-1"), QString("Njeri"));
    page->findChild<QLineEdit *>("contactJobTitle")->setText("  Buyer ");
    page->findChild<QPlainTextEdit *>("contactNotes")->setPlainText("n");
    page->_saveContact();
    ASSERT_TRUE(waitUntil([&] { return !page->isSavingContact() && gw.count("POST", "/api/v1/scm/suppliers/s%2F1/contacts") == 1; }));
    const Json sent = *json::parse(QByteArrayView(gw.requests("POST", "/api/v1/scm/suppliers/s%2F1/contacts").first().body));
    EXPECT_EQ(sent, (Json{{"party_id", "pp-1"}, {"job_title", "Buyer"}, {"department", ""}, {"notes", "n"}, {"is_primary", false}}));
    EXPECT_TRUE(page->contactFormOpen());
    EXPECT_EQ(page->findChild<QLineEdit *>("contactJobTitle")->text(), "  Buyer ");

    gw.on("POST", "/api/v1/scm/suppliers/s%2F1/contacts", FakeReply::json(201, {{"data", Json::object()}}));
    const int loads = contactLoads();
    page->_saveContact();
    ASSERT_TRUE(waitUntil([&] { return contactLoads() == loads + 1 && !page->isLoading(); }));
    EXPECT_FALSE(page->contactFormOpen());
    EXPECT_TRUE(page->findChild<QLineEdit *>("contactJobTitle")->text().isEmpty());
}

TEST_F(SupplierDetailTest, LoginAccessChangesOnlyWhenTheServerAgrees)
{
    gw.on("GET", "/api/v1/scm/suppliers/s%2F1/contacts",
          FakeReply::json(200, {{"data", Json::array({Json{{"id", "c/1"}, {"can_log_in", false}}})}}));
    SupplierDetailPage *page = open(supplierOf({{"id", "s/1"}, {"supplier_type", "company"}}));
    const char *path = "/api/v1/scm/suppliers/s%2F1/contacts/c%2F1/login-access";
    gw.on("PATCH", path, FakeReply::json(500, {{"message", "no"}}));
    page->findChild<QCheckBox *>("contactLoginAccess")->click();
    ASSERT_TRUE(waitUntil([&] { return gw.count("PATCH", path) == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !page->findChild<QCheckBox *>("contactLoginAccess")->isChecked(); }));
    EXPECT_EQ(*json::parse(QByteArrayView(gw.requests("PATCH", path).first().body)), (Json{{"can_log_in", true}}));

    gw.on("PATCH", path, FakeReply::json(200, {{"data", Json::object()}}));
    page->findChild<QCheckBox *>("contactLoginAccess")->click();
    ASSERT_TRUE(waitUntil([&] { return json::boolean(page->contacts().first(), "can_log_in") == true; }));
    EXPECT_EQ(contactLoads(), 1);
}

} // namespace
} // namespace vando::scm
