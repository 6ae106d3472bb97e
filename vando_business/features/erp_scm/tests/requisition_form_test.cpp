#include "catalog_fixture.h"

#include "vando_business/features/erp_scm/requisition_pages.h"
#include "vando_business/features/erp_scm/scm_pickers.h"
#include "vando_auth/src/auth_controller.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>

namespace vando::scm::cattest {
namespace {

const QString kScmReq = QStringLiteral("/api/v1/scm/requisitions");
const QString kScmReqItems = QStringLiteral("/api/v1/scm/requisition-items");

class RequisitionFormTest : public CatalogTest {
protected:
    void SetUp() override
    {
        CatalogTest::SetUp();
        AppServices::put<VandoAuthController>(&auth);
        gw.on("GET", "/api/v1/scm/products",
              FakeReply::json(200, {{"data", Json::array({{{"id", "p1"}, {"name", "Tea"}, {"sku", "T1"}},
                                                          {{"id", "p2"}, {"name", "Sugar"}, {"sku", "S1"}},
                                                          {{"id", "p3"}, {"name", "Milk"}, {"sku", "M1"}}})}}));
        gw.on("GET", "/api/v1/hrm/org-units", FakeReply::json(200, {{"data", Json::array({{{"name", "Stores"}}, {{"name", "Kitchen"}}})}}));
    }
    // Nobody signed in: the controller names the user "User".
    VandoAuthController auth;

    void storeRequisition(Json record, Json items)
    {
        gw.on("GET", kScmReq + "/r1", FakeReply::json(200, {{"data", std::move(record)}}));
        gw.on("GET", kScmReqItems, FakeReply::json(200, {{"data", std::move(items)}}));
    }
    RequisitionFormPage *open(std::optional<QString> id)
    {
        router->go("/scm/dashboard");
        auto *page = show<RequisitionFormPage>(std::move(id));
        EXPECT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        return page;
    }
    template <typename T>
    T *shown(QWidget *root, const QString &name)
    {
        for (T *w : root->findChildren<T *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Picks the product with this id in the row's picker, as a user choosing it from the list.
    void pick(RequisitionFormPage *page, int row, const QString &productId)
    {
        RequisitionProductPicker *picker = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (picker = shown<RequisitionProductPicker>(page, QStringLiteral("requisitionProduct_%1").arg(row))); }));
        const QList<Json> options = picker->options();
        for (int i = 0; i < options.size(); ++i)
            if (json::text(options[i], "id") == productId) {
                picker->chooseOption(i);
                return;
            }
        FAIL() << "no option " << productId.toStdString();
    }
    void typeQuantity(RequisitionFormPage *page, int row, const QString &text)
    {
        QLineEdit *qty = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (qty = shown<QLineEdit>(page, QStringLiteral("requisitionQty_%1").arg(row))); }));
        qty->selectAll();
        QTest::keyClick(qty, Qt::Key_Backspace);
        QTest::keyClicks(qty, text);
    }
};

const Json kScmReqStored{{"id", "r1"}, {"requisition_number", "REQ-2001"}, {"requested_by", "Amina"}, {"department", "Stores"},
                         {"purpose", "Restock"}, {"status", "pending"}};

TEST_F(RequisitionFormTest, SavingAnExistingRequisitionKeepsUpdatesAddsAndDeletesItsItems)
{
    storeRequisition(kScmReqStored, Json::array({{{"id", "i1"}, {"product_id", "p1"}, {"quantity_requested", "3"}, {"remarks", "urgent"}},
                                                 {{"id", "i2"}, {"product_id", "p2"}, {"quantity_requested", 1}}}));
    gw.on("PUT", kScmReq + "/r1", FakeReply::json(200, {{"data", kScmReqStored}}));
    gw.on("PUT", kScmReqItems + "/i1", FakeReply::json(200, {{"data", {{"id", "i1"}}}}));
    gw.on("POST", kScmReqItems, FakeReply::json(201, {{"data", {{"id", "i3"}}}}));
    gw.on("DELETE", kScmReqItems + "/i2", FakeReply::json(200, Json::object()));
    RequisitionFormPage *page = open(QStringLiteral("r1"));
    ASSERT_EQ(page->rows().size(), 2);
    EXPECT_EQ(page->rows()[0].quantity, 3);
    EXPECT_EQ(page->department().value_or(QString()), "Stores");
    page->_removeItem(1);
    typeQuantity(page, 0, "2.5");
    page->_addItem();
    pick(page, 1, "p3");
    runTask(page->_save());
    EXPECT_FALSE(page->errorText().has_value()) << page->errorText().value_or(QString()).toStdString();
    ASSERT_EQ(gw.requests("PUT", kScmReqItems + "/i1").size(), 1);
    EXPECT_EQ(gw.requests("PUT", kScmReqItems + "/i1").first().json(),
              (Json{{"requisition_id", "r1"}, {"product_id", "p1"}, {"quantity_requested", 2.5}, {"remarks", "urgent"}}));
    ASSERT_EQ(gw.requests("POST", kScmReqItems).size(), 1);
    EXPECT_EQ(gw.requests("POST", kScmReqItems).first().json()["product_id"], "p3");
    EXPECT_EQ(gw.count("DELETE", kScmReqItems + "/i2"), 1);
    EXPECT_EQ(gw.requests("PUT", kScmReq + "/r1").first().json(),
              (Json{{"requisition_number", "REQ-2001"}, {"requested_by", "Amina"}, {"department", "Stores"}, {"purpose", "Restock"},
                    {"status", "pending"}}));
    EXPECT_TRUE(waitUntil([&] { return router->location() == "/scm/requisitions"; }));
}

TEST_F(RequisitionFormTest, AnItemFailureIsNamedAndARetryDoesNotRepeatWhatWasSaved)
{
    gw.on("POST", kScmReq, FakeReply::json(201, {{"data", {{"id", "r9"}}}}));
    int posts = 0;
    gw.setHandler([&posts](const RecordedRequest &r) -> std::optional<FakeReply> {
        if (r.method == "POST" && r.path == kScmReqItems) {
            ++posts;
            if (posts == 2)
                return FakeReply::json(500, {{"message", "stock service down"}});
            return FakeReply::json(201, {{"data", {{"id", QStringLiteral("n%1").arg(posts).toStdString()}}}});
        }
        return std::nullopt;
    });
    gw.on("PUT", kScmReq + "/r9", FakeReply::json(200, {{"data", {{"id", "r9"}}}}));
    gw.on("PUT", kScmReqItems + "/n1", FakeReply::json(200, {{"data", {{"id", "n1"}}}}));
    RequisitionFormPage *page = open(std::nullopt);
    page->setRequestedBy(QStringLiteral("Amina"));
    page->_addItem();
    pick(page, 0, "p1");
    page->_addItem();
    pick(page, 1, "p2");
    runTask(page->_save());
    EXPECT_EQ(page->errorText().value_or(QString()), "Item 2 was not saved: stock service down");
    EXPECT_FALSE(page->isSaving());
    pumpEvents(50);
    EXPECT_EQ(router->location(), "/scm/dashboard");
    QLabel *error = shown<QLabel>(page, "requisitionError");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->textFormat(), Qt::PlainText);

    // The retry updates the requisition made and its first item, and adds only the missing one.
    runTask(page->_save());
    EXPECT_FALSE(page->errorText().has_value());
    EXPECT_EQ(gw.count("POST", kScmReq), 1);
    EXPECT_EQ(gw.count("PUT", kScmReq + "/r9"), 1);
    EXPECT_EQ(gw.count("PUT", kScmReqItems + "/n1"), 1);
    EXPECT_EQ(posts, 3);
    EXPECT_TRUE(waitUntil([&] { return router->location() == "/scm/requisitions"; }));
}

TEST_F(RequisitionFormTest, AFailedLoadNeverSavesUntilARetryLoads)
{
    const struct {
        const char *name;
        FakeReply record;
        FakeReply items;
    } cases[] = {
        {"record refused", FakeReply::json(500, {{"message", "db down"}}), FakeReply::json(200, {{"data", Json::array()}})},
        {"items refused", FakeReply::json(200, {{"data", kScmReqStored}}), FakeReply::json(500, {{"message", "db down"}})},
        {"connection lost", FakeReply::dropped(), FakeReply::json(200, {{"data", Json::array()}})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.clearRequests();
        gw.on("GET", kScmReq + "/r1", c.record);
        gw.on("GET", kScmReqItems, c.items);
        RequisitionFormPage *page = open(QStringLiteral("r1"));
        EXPECT_FALSE(page->hasLoaded());
        EXPECT_TRUE(page->errorText().has_value());
        QPushButton *save = shown<QPushButton>(page, "requisitionSave");
        ASSERT_TRUE(save);
        EXPECT_FALSE(save->isEnabled());
        runTask(page->_save());
        EXPECT_EQ(gw.count("PUT", kScmReq + "/r1"), 0);
        EXPECT_EQ(gw.count("DELETE", kScmReqItems + "/i1"), 0);

        storeRequisition(kScmReqStored, Json::array({{{"id", "i1"}, {"product_id", "p1"}}}));
        QPushButton *retry = shown<QPushButton>(page, "requisitionRetry");
        ASSERT_TRUE(retry);
        retry->click();
        ASSERT_TRUE(waitUntil([page] { return page->hasLoaded() && !page->isLoading(); }));
        EXPECT_EQ(page->requisitionNumber(), "REQ-2001");
        EXPECT_TRUE(waitUntil([&] { return shown<QPushButton>(page, "requisitionSave") && shown<QPushButton>(page, "requisitionSave")->isEnabled(); }));
        delete page;
    }
}

TEST_F(RequisitionFormTest, BadQuantitiesAndMissingProductsStopTheSave)
{
    const struct {
        const char *typed;
        bool invalid;
    } quantities[] = {{"0", true}, {"-1", true}, {"", true}, {"abc", true}, {"2.5", false}};
    gw.on("POST", kScmReq, FakeReply::json(422, {{"message", "Number taken"}}));
    RequisitionFormPage *page = open(std::nullopt);
    EXPECT_TRUE(QRegularExpression("^REQ-[1-9][0-9]{3}$").match(page->requisitionNumber()).hasMatch()) << page->requisitionNumber().toStdString();
    EXPECT_FALSE(shown<QPushButton>(page, "requisitionApprove"));
    EXPECT_EQ(page->requestedBy(), "User");
    page->setRequestedBy(QStringLiteral("   "));
    runTask(page->_save());
    QLabel *requiredLabel = shown<QLabel>(page, "requisitionRequestedByError");
    ASSERT_TRUE(requiredLabel);
    EXPECT_EQ(requiredLabel->text(), "Required");
    EXPECT_EQ(gw.count("POST", kScmReq), 0);
    page->setRequestedBy(QStringLiteral("Amina"));
    runTask(page->_save());
    EXPECT_EQ(page->errorText().value_or(QString()), "Please add at least one product item.");
    page->_addItem();
    pick(page, 0, "p1");
    for (const auto &q : quantities) {
        SCOPED_TRACE(q.typed);
        typeQuantity(page, 0, QLatin1String(q.typed));
        runTask(page->_save());
        QLabel *error = shown<QLabel>(page, "requisitionQtyError_0");
        EXPECT_EQ(error && error->text() == "Invalid", q.invalid);
    }
    // A refused save names the server's reason and keeps everything typed.
    EXPECT_EQ(gw.count("POST", kScmReq), 1);
    EXPECT_EQ(gw.requests("POST", kScmReq).first().json()["department"], "");
    EXPECT_EQ(page->errorText().value_or(QString()), "Number taken");
    EXPECT_EQ(page->rows().size(), 1);
    EXPECT_EQ(page->rows()[0].quantity, 2.5);

    // A stored row whose product is an empty text passes the picker and is stopped here.
    storeRequisition(kScmReqStored, Json::array({{{"id", "i1"}, {"product_id", ""}, {"quantity_requested", "x"}}}));
    RequisitionFormPage *stored = open(QStringLiteral("r1"));
    EXPECT_EQ(stored->rows()[0].quantity, 1);
    runTask(stored->_save());
    EXPECT_EQ(stored->errorText().value_or(QString()), "All items must have a product selected.");
    EXPECT_EQ(gw.count("PUT", kScmReq + "/r1"), 0);
}

TEST_F(RequisitionFormTest, ApproveAndRejectAskForNotesAndShowTheDecision)
{
    const struct {
        const char *name;
        Json status;
        bool offered;
        const char *badge;
    } offers[] = {{"pending", "Pending", true, "Pending"}, {"cancelled", "cancelled", false, "Pending"}, {"approved", "approved", false, "Approved"}};
    for (const auto &o : offers) {
        SCOPED_TRACE(o.name);
        Json record = kScmReqStored;
        record["status"] = o.status;
        storeRequisition(record, Json::array());
        RequisitionFormPage *page = open(QStringLiteral("r1"));
        EXPECT_EQ(shown<QPushButton>(page, "requisitionApprove") != nullptr, o.offered);
        EXPECT_EQ(shown<QPushButton>(page, "requisitionReject") != nullptr, o.offered);
        QLabel *badge = shown<QLabel>(page, "requisitionStatusText");
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->text(), o.badge);
        delete page;
    }
    storeRequisition(kScmReqStored, Json::array());
    const struct {
        const char *name;
        bool approve;
        bool accept;
        FakeReply reply;
        const char *status;
        const char *byLabel;
    } cases[] = {
        {"closed", true, false, FakeReply::json(200, Json::object()), "pending", nullptr},
        {"refused", true, true, FakeReply::json(403, {{"message", "Not an approver"}}), "pending", nullptr},
        {"approved", true, true, FakeReply::json(200, Json::object()), "approved", "Approved By"},
        {"rejected", false, true, FakeReply::json(200, Json::object()), "rejected", "Rejected By"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.clearRequests();
        const QString action = kScmReq + (c.approve ? "/r1/approve" : "/r1/reject");
        // Scripted replies of one route answer in turn: only a sent decision gets one.
        if (c.accept)
            gw.on("POST", action, c.reply);
        RequisitionFormPage *page = open(QStringLiteral("r1"));
        QPushButton *button = shown<QPushButton>(page, c.approve ? "requisitionApprove" : "requisitionReject");
        ASSERT_TRUE(button);
        button->click();
        QDialog *dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible() && d->objectName() == RequisitionFormPage::kDecisionDialogName)
                    dialog = d;
            return dialog != nullptr;
        }));
        if (c.accept)
            dialog->findChild<QPushButton *>("requisitionDecisionConfirm")->click();
        else
            dialog->reject();
        if (!c.accept) {
            pumpEvents(50);
            EXPECT_EQ(gw.count("POST", action), 0);
        } else {
            ASSERT_TRUE(waitUntil([&] { return gw.count("POST", action) == 1 && !page->isApproving() && !page->isRejecting(); }));
            EXPECT_EQ(gw.requests("POST", action).first().json()["notes"], "");
        }
        EXPECT_EQ(page->status(), c.status);
        if (c.byLabel) {
            EXPECT_TRUE(waitUntil([&] { return shown<QLineEdit>(page, "requisitionApprovedOn") != nullptr; }));
            EXPECT_EQ(shown<QLineEdit>(page, "requisitionApprovedOn")->text(), QDate::currentDate().toString(Qt::ISODate));
            EXPECT_FALSE(shown<QWidget>(page, "requisitionApprovalNotes"));
            EXPECT_FALSE(shown<QPushButton>(page, "requisitionApprove"));
        } else if (c.accept) {
            EXPECT_EQ(page->errorText().value_or(QString()), "Not an approver");
            EXPECT_TRUE(waitUntil([&] { return shown<QPushButton>(page, "requisitionApprove") && shown<QPushButton>(page, "requisitionApprove")->isEnabled(); }));
        }
        delete page;
    }
}

TEST_F(RequisitionFormTest, TheListOpensNewestFirstWithEveryRowAction)
{
    const ErpListConfig config = RequisitionsListPage::config();
    EXPECT_EQ(config.initialSort.value_or(QString()), "created_desc");
    EXPECT_FALSE(config.showImport);
    gw.on("GET", kScmReq, FakeReply::json(200, {{"data", Json::array({{{"id", "r1"}, {"status", "rejected"}}})}}));
    auto *list = show<ErpListPage>(config);
    ASSERT_TRUE(waitUntil([list] { return !list->isLoading() && list->allRowCount() == 1; }));
    EXPECT_EQ(gw.requests("GET", kScmReq).first().query.queryItemValue("sort"), "created_desc");
    EXPECT_EQ(list->rowActions(0), (QStringList{"view", "edit", "delete"}));
}

TEST_F(RequisitionFormTest, ANarrowWindowStacksEachItemRowAndKeepsWhatWasTyped)
{
    RequisitionFormPage *page = open(std::nullopt);
    page->_addItem();
    const auto top = [this, page](const QString &name) {
        QWidget *w = shown<QWidget>(page, name);
        return w ? w->mapTo(page, QPoint(0, 0)).y() : -1;
    };
    ASSERT_TRUE(waitUntil([&] { return top("requisitionQty_0") > 0; }));
    QLineEdit *remarks = shown<QLineEdit>(page, "requisitionRemarks_0");
    ASSERT_TRUE(remarks);
    remarks->setText(QStringLiteral("urgent"));
    Q_EMIT remarks->textEdited(QStringLiteral("urgent"));
    EXPECT_EQ(top("requisitionQty_0"), top("requisitionRemarks_0")) << "wide: one line";

    page->resize(480, 800);
    ASSERT_TRUE(waitUntil([&] { return top("requisitionRemarks_0") > top("requisitionQty_0") + 10; }));
    EXPECT_GT(top("requisitionQty_0"), top("requisitionProduct_0"));
    EXPECT_EQ(shown<QLineEdit>(page, "requisitionRemarks_0")->text(), QStringLiteral("urgent"));
}

} // namespace
} // namespace vando::scm::cattest
