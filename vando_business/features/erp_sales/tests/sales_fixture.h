#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/router/app_router.h"
#include "vando_business/core/router/sign_in_snapshot.h"
#include "vando_business/shared/erp/erp_form_sections.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"
#include "test_support/src/fake_gateway.h"
#include "test_support/src/run_task.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace vando::sales {

// A signed-in administrator over the scripted gateway, in a window that shows snack bars, with
// the products and warehouses the line editor offers.
class SalesPageTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        SignInSnapshot state;
        state.isServerConfigured = true;
        state.isLoggedIn = true;
        state.activeRole = QStringLiteral("admin");
        signIn = std::make_unique<StaticSignInSource>(state);
        router = buildAppRouter(signIn.get(), &routerOwner);
        host.resize(1100, 900);
        snacks = VandoSnackHost::install(&host);
        ErpFormSections::setCustomFieldsFactory([](const ErpCustomFieldsSectionArgs &, QWidget *parent) {
            ErpCustomFieldsSectionHandle handle;
            handle.widget = new QWidget(parent);
            return handle;
        });
        gw.on("GET", "/api/v1/scm/products",
              test::FakeReply::json(200, {{"data", Json::array({{{"id", "p-goods"}, {"name", "Cement"}, {"product_type", "goods"}, {"price", 1500}},
                                                                {{"id", "p-svc"}, {"name", "Install"}, {"product_type", "service"}}})}}));
        gw.on("GET", "/api/v1/scm/warehouses", test::FakeReply::json(200, {{"data", Json::array({{{"id", "w1"}, {"name", "Main"}}})}}));
        gw.on("GET", "/api/v1/crm/customers",
              test::FakeReply::json(200, {{"data", Json::array({{{"id", "c1"}, {"display_name", "Acme Ltd"}, {"customer_type_label", "Company"}},
                                                                {{"id", 2}, {"guest_name", " Walk In "}},
                                                                {{"id", "c3"}}})}}));
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                d->reject();
        test::pumpEvents(20);
        ErpFormSections::setCustomFieldsFactory({});
        AppServices::clear();
        CoreTest::TearDown();
    }
    template <typename P>
    P *show(P *page)
    {
        page->resize(1100, 900);
        host.show();
        page->show();
        return page;
    }
    template <typename T = QWidget>
    static T *find(QWidget *root, const QString &name)
    {
        T *widget = root->findChild<T *>(name);
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    static bool isShown(QWidget *root, const QString &name)
    {
        QWidget *widget = root->findChild<QWidget *>(name);
        return widget && !widget->isHidden();
    }
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    QString snackText() const { return snacks && snacks->current() ? snacks->current()->message() : QString(); }

    test::FakeGateway gw;
    QObject routerOwner;
    std::unique_ptr<StaticSignInSource> signIn;
    AppRouter *router = nullptr;
    QWidget host;
    VandoSnackHost *snacks = nullptr;
};

} // namespace vando::sales
