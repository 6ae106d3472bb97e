#include "vando_business/features/auth/tests/auth_page_fixture.h"

#include "vando_auth/src/pages/tenant_select_page.h"
#include "vando_business/features/auth/login_page.h"
#include "vando_business/features/auth/mfa_page.h"
#include "vando_business/features/auth/server_connection_page.h"
#include "vando_business/features/auth/tenant_select_page.h"
#include "vando_ui/src/theme/vando_theme.h"


namespace vando::auth::test {
namespace {

// The pages of the way in, laid out at the sizes their pictures show (app_walk_tests takes those
// in the running window): every form control must have a usable height (a squeezed column hides
// the buttons under the fields).
class AuthPagesLaidOut : public AuthPageTest {
protected:
    void layOut(QWidget *page, const QSize &size, const QString &name)
    {
        page->resize(size);
        page->show();
        pumpEvents(50);
        for (QWidget *w : page->findChildren<QWidget *>()) {
            // The icons inside a field are the field's own small buttons.
            if (!w->isVisible() || qobject_cast<QLineEdit *>(w->parentWidget())
                || !(qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)))
                continue;
            EXPECT_GE(w->height(), 20) << name.toStdString() << " " << w->objectName().toStdString();
        }
    }
};

TEST_F(AuthPagesLaidOut, EveryControlKeepsAUsableHeight)
{
    VandoTheme::apply(VandoTheme::light());
    {
        ServerConnectionPage page([] {});
        layOut(&page, {900, 720}, QStringLiteral("connect"));
    }
    {
        LoginPage narrow;
        layOut(&narrow, {560, 820}, QStringLiteral("sign_in_narrow"));
        LoginPage wide;
        layOut(&wide, {1280, 800}, QStringLiteral("sign_in_wide"));
        EXPECT_TRUE(wide.pageLayout()->isBrandPanelShown());
    }
    {
        gw.on("POST", "/api/v1/auth/user/login",
              FakeReply::json(202, {{"mfa_token", "m1"}, {"allowed_methods", {"totp"}}}));
        runTask(auth->login("secure.admin", "pw"));
        MfaPage page;
        layOut(&page, {700, 640}, QStringLiteral("verification_code"));
    }
    {
        nlohmann::ordered_json memberships = nlohmann::ordered_json::array();
        memberships.push_back({{"tenant_id", "acme"}, {"name", "Acme Trading Ltd"}, {"slug", "acme"}});
        memberships.push_back({{"tenant_id", "kilima"}, {"name", "Kilima Farms"}, {"slug", "kilima"}});
        gw.on("POST", "/api/v1/auth/user/login",
              FakeReply::json(409, {{"tenant_selection_required", true}, {"tenant_memberships", memberships}}));
        runTask(auth->login("multi.manager", "pw"));
        std::unique_ptr<QWidget> page(TenantSelectPage::create());
        layOut(page.get(), {900, 640}, QStringLiteral("organisation_chooser"));
    }
}

} // namespace
} // namespace vando::auth::test
