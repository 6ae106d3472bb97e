#pragma once

#include "vando_business/testing/business_page_test.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace vando::sales {

// The business page fixture with the products, warehouses and customers the line editor and the
// customer picker offer.
class SalesPageTest : public test::BusinessPageTest {
protected:
    SalesPageTest() : BusinessPageTest(QSize(1100, 900)) {}
    void SetUp() override
    {
        BusinessPageTest::SetUp();
        useBlankCustomFieldsSection();
        gw.on("GET", "/api/v1/scm/products",
              test::FakeReply::json(200, {{"data", Json::array({{{"id", "p-goods"}, {"name", "Cement"}, {"product_type", "goods"}, {"price", 1500}},
                                                                {{"id", "p-svc"}, {"name", "Install"}, {"product_type", "service"}}})}}));
        gw.on("GET", "/api/v1/scm/warehouses", test::FakeReply::json(200, {{"data", Json::array({{{"id", "w1"}, {"name", "Main"}}})}}));
        gw.on("GET", "/api/v1/crm/customers",
              test::FakeReply::json(200, {{"data", Json::array({{{"id", "c1"}, {"display_name", "Acme Ltd"}, {"customer_type_label", "Company"}},
                                                                {{"id", 2}, {"guest_name", " Walk In "}},
                                                                {{"id", "c3"}}})}}));
    }
    template <typename P>
    P *show(P *page)
    {
        return showPage(page);
    }
    template <typename T = QWidget>
    static T *find(QWidget *root, const QString &name)
    {
        return child<T>(root, name);
    }
    static void typeInto(QLineEdit *edit, const QString &text)
    {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
};

} // namespace vando::sales
