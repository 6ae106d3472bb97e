#include "party_test_support.h"

#include "sandbox/src/sandbox_server.h"
#include "vando_business/core/providers/auth_controller.h"
#include "vando_business/features/erp_approvals/approvals_page.h"
#include "vando_business/features/erp_party/committee_detail_page.h"
#include "vando_business/features/erp_party/party_dialogs.h"
#include "vando_business/features/erp_party/persons_pages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSettings>

namespace vando::party::ptest {
namespace {

// The party register and the maker-checker flow against the local back end.
class PartySandboxTest : public PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        ASSERT_NE(server.listen(), 0) << server.errorString().toStdString();
        QSettings().clear();
        VandoCore::resetForTests();
        initializeWith(server.origin());
    }
    sandbox::SandboxServer server;
};

TEST_F(PartySandboxTest, APersonCreatedThroughItsFormGetsAContactPointAndIsFoundInTheList)
{
    AuthController auth;
    ASSERT_EQ(runTask(auth.login("admin", "Admin#2024")), std::nullopt);

    auto *form = show<PersonFormPage>(std::nullopt);
    child<QLineEdit>(form, "person_first_name")->setText("Grace");
    child<QLineEdit>(form, "person_last_name")->setText("Wanjiru");
    child<QLineEdit>(form, "person_email")->setText("grace.wanjiru@example.com");
    runTask(form->submit());

    auto *list = show<PartyListPage>(personsListConfig());
    ASSERT_TRUE(waitUntil([list] { return !list->isLoading(); }));
    child<QLineEdit>(list, "personsSearch")->setText("Wanjiru");
    ASSERT_TRUE(waitUntil([list] { return !list->isLoading() && list->rows().size() == 1 && partyapi::personName(list->rows()[0]) == "Grace Wanjiru"; }));
    const QString id = partyapi::rowId(list->rows()[0]);
    EXPECT_EQ(partyapi::textOf(list->rows()[0], "email_primary"), "grace.wanjiru@example.com");

    auto *detail = show<PartyDetailPage>(id, PartyDetailPage::Kind::Person);
    ASSERT_TRUE(waitUntil([detail] { return !detail->isLoading(); }));
    ASSERT_EQ(detail->errorText(), std::nullopt);
    _showAddContactPointDialog(detail, id, &ApiClient::instance(), [detail] { detail->reload(); });
    QDialog *dialog = openDialog("contactPointDialog");
    ASSERT_TRUE(dialog);
    dialog->findChild<QLineEdit *>("contactPoint_value")->setText("+254712000111");
    auto *kind = dialog->findChild<QComboBox *>("contactPoint_kind");
    kind->setCurrentIndex(kind->findData("phone_mobile"));
    Q_EMIT kind->activated(kind->currentIndex());
    dialog->findChild<QPushButton *>("contactPointSave")->click();
    ASSERT_TRUE(waitUntil([detail] { return detail->data() && json::list(*detail->data(), "contact_points").size() == 2; }));

    child<QLineEdit>(list, "personsSearch")->setText("+254712000111");
    ASSERT_TRUE(waitUntil([list] { return !list->isLoading() && list->rows().size() == 1; }));
    EXPECT_EQ(partyapi::rowId(list->rows()[0]), id);
    runTask(auth.logout());
}

TEST_F(PartySandboxTest, AProtectedWriteWaitsAndIsCarriedOutWhenASecondUserApproves)
{
    AuthController maker;
    ASSERT_EQ(runTask(maker.login("admin", "Admin#2024")), std::nullopt);
    const ApiResponse rule = runTask(ApiClient::instance().post(
        "/compliance/mc-rules", Json{{"module", "party"}, {"resource", "organizations"}, {"action", "CREATE"}, {"checker_role", "checker"},
                                     {"expiry_hours", 48}, {"enabled", true}, {"allow_self_approval", false}}));
    ASSERT_TRUE(rule.isSuccess()) << rule.message().toStdString();
    const ApiResponse held = runTask(ApiClient::instance().post("/party/organizations", Json{{"legal_name", "Mavuno Growers Ltd"}}));
    ASSERT_EQ(held.statusCode(), 202);
    const QString approvalId = json::text(held.data(), "approval_id");
    ASSERT_FALSE(approvalId.isEmpty());
    const QueryParams search{{"q", "Mavuno Growers"}};
    EXPECT_TRUE(runTask(ApiClient::instance().get("/party/organizations", search)).list().empty());

    // The maker cannot approve their own change.
    const ApiResponse own = runTask(ApiClient::instance().post("/compliance/approvals/" + approvalId + "/approve", Json{{"notes", ""}}));
    EXPECT_EQ(own.statusCode(), 403);
    runTask(maker.logout());

    AuthController checker;
    ASSERT_EQ(runTask(checker.login("secure.admin", "Secure#2024")), std::nullopt);
    if (checker.mfaRequired()) {
        ASSERT_EQ(runTask(checker.verifyMfa("246810")), std::nullopt);
    }
    auto *page = show<approvals::ApprovalsPage>(0);
    ASSERT_TRUE(waitUntil([page] { return !page->isQueueLoading(); }));
    ASSERT_EQ(page->queue().size(), 1) << (page->queueError() ? page->queueError()->toStdString() : std::string());
    EXPECT_EQ(page->pendingCount(), 1);

    bool changed = false;
    auto *sheet = new approvals::ApprovalDetailSheet(page->queue().first(), [&] { changed = true; }, false, true, &host);
    runTask(sheet->decide(true, "  looks right "));
    EXPECT_TRUE(changed);
    const auto created = runTask(ApiClient::instance().get("/party/organizations", search)).list();
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(json::text(created[0], "legal_name"), "Mavuno Growers Ltd");

    runTask(page->loadInbox());
    EXPECT_EQ(page->pendingCount(), 0);
    page->setStatusFilter("APPROVED");
    ASSERT_TRUE(waitUntil([page] { return !page->isQueueLoading() && !page->queue().isEmpty(); }));
    ASSERT_EQ(page->queue().size(), 1);
    EXPECT_EQ(json::text(page->queue().first(), "checker_notes"), "looks right");
    runTask(checker.logout());
}

TEST_F(PartySandboxTest, ACommitteeGainsAMemberFromTheRegister)
{
    AuthController auth;
    ASSERT_EQ(runTask(auth.login("admin", "Admin#2024")), std::nullopt);
    const ApiResponse person = runTask(ApiClient::instance().post("/party/persons", Json{{"first_name", "Amina"}, {"last_name", "Hassan"}}));
    const ApiResponse committee = runTask(ApiClient::instance().post("/party/committees", Json{{"name", "Audit"}, {"committee_type", "board_committee"}}));
    ASSERT_TRUE(person.isSuccess() && committee.isSuccess());
    const QString committeeId = json::text(committee.body(), "party_id");
    auto *page = show<CommitteeDetailPage>(committeeId);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    runTask(page->sendMember(Json{{"member_party_id", json::text(person.body(), "party_id")}, {"member_role", "chair"}, {"status", "active"}}, std::nullopt));
    ASSERT_TRUE(page->data());
    const Json &members = json::list(*page->data(), "members");
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(json::text(members[0], "member_display_name"), "Amina Hassan");
    runTask(auth.logout());
}

} // namespace
} // namespace vando::party::ptest
