#include "vando_business/features/auth/tests/auth_page_fixture.h"

#include "vando_auth/src/pages/tenant_select_page.h"
#include "vando_business/features/auth/login_page.h"
#include "vando_business/features/auth/mfa_page.h"
#include "vando_business/features/auth/server_connection_page.h"
#include "vando_business/features/auth/tenant_select_page.h"
#include "vando_ui/src/theme/vando_theme.h"

#include <QDir>
#include <QImage>

namespace vando::auth::test {
namespace {

// Renders the pages of the way in. With VANDO_AUTH_SCREENSHOTS set to a folder the images are
// written there for a person to look at; either way every form control must be laid out with a
// usable height (a squeezed column hides the buttons under the fields).
class AuthScreenshots : public AuthPageTest {
protected:
    void shoot(QWidget *page, const QSize &size, const QString &name)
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
        const QString folder = qEnvironmentVariable("VANDO_AUTH_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            EXPECT_TRUE(page->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
        }
    }
};

TEST_F(AuthScreenshots, TheWayIn)
{
    VandoTheme::apply(VandoTheme::light());
    {
        ServerConnectionPage page([] {});
        shoot(&page, {900, 720}, QStringLiteral("connect"));
    }
    {
        LoginPage narrow;
        shoot(&narrow, {560, 820}, QStringLiteral("sign_in_narrow"));
        LoginPage wide;
        shoot(&wide, {1280, 800}, QStringLiteral("sign_in_wide"));
        EXPECT_TRUE(wide.pageLayout()->isBrandPanelShown());
    }
    {
        gw.on("POST", "/api/v1/auth/user/login",
              FakeReply::json(202, {{"mfa_token", "m1"}, {"allowed_methods", {"totp"}}}));
        runTask(auth->login("secure.admin", "pw"));
        MfaPage page;
        shoot(&page, {700, 640}, QStringLiteral("verification_code"));
    }
    {
        nlohmann::ordered_json memberships = nlohmann::ordered_json::array();
        memberships.push_back({{"tenant_id", "acme"}, {"name", "Acme Trading Ltd"}, {"slug", "acme"}});
        memberships.push_back({{"tenant_id", "kilima"}, {"name", "Kilima Farms"}, {"slug", "kilima"}});
        gw.on("POST", "/api/v1/auth/user/login",
              FakeReply::json(409, {{"tenant_selection_required", true}, {"tenant_memberships", memberships}}));
        runTask(auth->login("multi.manager", "pw"));
        std::unique_ptr<QWidget> page(TenantSelectPage::create());
        shoot(page.get(), {900, 640}, QStringLiteral("organisation_chooser"));
    }
}

} // namespace
} // namespace vando::auth::test
