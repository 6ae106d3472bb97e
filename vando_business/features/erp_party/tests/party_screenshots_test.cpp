#include "party_test_support.h"

#include "vando_business/features/erp_party/persons_pages.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDir>
#include <QTabBar>

namespace vando::party::ptest {
namespace {

// Renders the pages into PNGs for review when VANDO_SCREENSHOTS names a folder, in the light
// theme and, with "_dark" after the name, the dark one; skipped otherwise.
class PartyScreenshots : public PartyTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("VANDO_SCREENSHOTS");
        if (folder.isEmpty())
            GTEST_SKIP() << "VANDO_SCREENSHOTS not set";
        QDir().mkpath(folder);
        PartyTest::SetUp();
        VandoTheme::apply(GetParam() ? VandoTheme::dark() : VandoTheme::light());
    }
    void TearDown() override
    {
        if (!folder.isEmpty())
            VandoTheme::apply(VandoTheme::light());
        PartyTest::TearDown();
    }
    void save(QWidget *widget, const QString &name)
    {
        pumpEvents(200);
        EXPECT_TRUE(widget->grab().save(folder + "/" + name + (GetParam() ? "_dark" : "") + ".png"));
    }
    QString folder;
};

TEST_P(PartyScreenshots, PersonsListAndDetail)
{
    gw.on("GET", "/api/v1/party/persons",
          FakeReply::json(200, {{"data",
                                 {{{"party_id", "p1"}, {"full_name", "Grace Wanjiru"}, {"email_primary", "grace@example.com"}, {"phone_primary", "+254712345678"}, {"status", "active"}},
                                  {{"party_id", "p2"}, {"full_name", "Otieno Ouma"}, {"phone_primary", "+254722000111"}, {"status", "inactive"}},
                                  {{"party_id", "p3"}, {"full_name", "Amina Hassan"}, {"email_primary", "amina@example.com"}, {"status", "active"}},
                                  {{"party_id", "p4"}, {"full_name", "Jean Mukamana"}, {"email_primary", "jean@example.rw"}, {"status", "merged"}}}}}));
    auto *list = show<PartyListPage>(personsListConfig());
    list->resize(1000, 640);
    ASSERT_TRUE(waitUntil([list] { return !list->isLoading(); }));
    save(list, "persons_list");

    gw.on("GET", "/api/v1/party/persons/p1",
          FakeReply::json(200, {{"data",
                                 {{"person", {{"party_id", "p1"}, {"full_name", "Grace Wanjiru"}, {"first_name", "Grace"}, {"last_name", "Wanjiru"},
                                              {"gender", "female"}, {"date_of_birth", "1988-04-12"}, {"nationality", "Kenya"}, {"status", "active"},
                                              {"notes", "Prefers e-mail."}}},
                                  {"contact_points", {{{"id", "c1"}, {"kind", "email"}, {"value", "grace@example.com"}, {"usage", "work"}, {"is_primary", true}},
                                                      {{"id", "c2"}, {"kind", "phone_mobile"}, {"value", "+254712345678"}, {"usage", "personal"}}}},
                                  {"addresses", {{{"id", "a1"}, {"usage", "home"}, {"line1", "12 Ngong Road"}, {"city", "Nairobi"}, {"country_code", "KE"}}}},
                                  {"roles", {{{"kind", "auth_user"}, {"service_name", "auth"}, {"role_ref_id", "usr-9"}, {"status", "active"}}}},
                                  {"tags", {{{"id", "t1"}, {"tag", "vip"}}}},
                                  {"kyc", nullptr}}}}));
    auto *detail = show<PartyDetailPage>(QString("p1"), PartyDetailPage::Kind::Person);
    detail->resize(1000, 700);
    ASSERT_TRUE(waitUntil([detail] { return !detail->isLoading(); }));
    save(detail, "person_detail_details");
    detail->setCurrentTab(1);
    save(detail, "person_detail_contacts");
}

INSTANTIATE_TEST_SUITE_P(Themes, PartyScreenshots, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "dark" : "light"; });

} // namespace
} // namespace vando::party::ptest
