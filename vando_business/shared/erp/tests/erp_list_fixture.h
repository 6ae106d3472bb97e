#pragma once

#include "vando_core/tests/core_fixture.h"

#include "vando_business/core/services/app_date_format.h"
#include "vando_business/shared/custom_fields/custom_fields_api.h"
#include "vando_business/shared/erp/erp_list_page.h"
#include "vando_core/src/services/app_services.h"
#include "vando_ui/src/kit/vando_snack.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QPushButton>

#include <memory>

namespace vando::test {

// Rows "r1".."rN" with a name, a status and an amount, as a list answer body.
inline Json erpListRows(int count)
{
    Json rows = Json::array();
    for (int i = 1; i <= count; ++i)
        rows.push_back({{"id", "r" + std::to_string(i)}, {"name", "Item " + std::to_string(i)},
                        {"status", i % 2 ? "in_stock" : "sold_out"}, {"amount", i * 100}});
    return rows;
}

// A list page in a window with a snack-bar host, talking to a fake gateway.
class ErpListTest : public CoreTest {
public:
    static ErpListConfig basicConfig();

protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::clear();
        AppDateFormat::instance().resetForTests();
        CustomFieldsApi::resetForTests();
    }

    void TearDown() override
    {
        window.reset();
        CustomFieldsApi::resetForTests();
        AppDateFormat::instance().resetForTests();
        AppServices::clear();
        CoreTest::TearDown();
    }

    static ErpListConfig basicConfigImpl()
    {
        return {
            .module = "scm",
            .resource = "items",
            .title = {"Items", "Articles", "Bidhaa"},
            .columns = {{.label = {"NAME", "NOM", "JINA"}, .key = "name"},
                        {.label = {"STATUS", "STATUT", "HALI"}, .key = "status"},
                        {.label = {"AMOUNT", "MONTANT", "KIASI"}, .key = "amount"}},
            .recordRoute = "/scm/items",
        };
    }

    ErpListPage *open(ErpListConfig config, int width = 1000)
    {
        window = std::make_unique<QWidget>();
        window->resize(width, 1400);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        page = new ErpListPage(std::move(config), window.get());
        layout->addWidget(page);
        host = VandoSnackHost::install(window.get());
        window->show();
        pumpEvents(10);
        return page;
    }

    void waitLoaded()
    {
        ASSERT_TRUE(waitUntil([&] { return !page->isLoading() && page->customValuesReady(); }));
        pumpEvents(5);
    }

    // The delete confirmation when it is open.
    static QDialog *deleteDialog()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(ErpListPage::kDeleteDialogName) && w->isVisible())
                return static_cast<QDialog *>(w);
        return nullptr;
    }

    // Waits for the confirmation and presses one of its buttons.
    static void answerDelete(bool confirm)
    {
        ASSERT_TRUE(waitUntil([] { return deleteDialog() != nullptr; }));
        auto *button = deleteDialog()->findChild<QPushButton *>(
            confirm ? QStringLiteral("erpListDeleteConfirm") : QStringLiteral("erpListDeleteCancel"));
        ASSERT_NE(button, nullptr);
        button->click();
    }

    QString snackText() const
    {
        return host && host->current() ? host->current()->message() : QString();
    }

    template <typename T = QWidget>
    T *widget(const QString &name) const
    {
        return page->findChild<T *>(name);
    }

    FakeGateway gw;
    std::unique_ptr<QWidget> window;
    ErpListPage *page = nullptr;
    VandoSnackHost *host = nullptr;
};

inline ErpListConfig ErpListTest::basicConfig()
{
    return basicConfigImpl();
}

} // namespace vando::test
