#include "vando_business/testing/running_app.h"
#include "test_support/src/run_task.h"

#include "vando_business/shared/documents/file_picker.h"
#include "vando_core/src/json/json.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QTest>

namespace vando::walkbatch {
namespace {

using testing::RunningApp;
using vando::test::waitUntil;

QWidget *batchRoadPage(RunningApp &app, const char *name)
{
    QWidget *found = nullptr;
    waitUntil([&] {
        QWidget *page = app.currentPage();
        if (!page)
            return false;
        found = page->objectName() == QLatin1String(name) ? page : page->findChild<QWidget *>(QLatin1String(name));
        return found != nullptr;
    });
    return found;
}

bool batchRoadClick(RunningApp &app, QWidget *root, const char *name)
{
    QAbstractButton *button = nullptr;
    const auto find = [&] {
        for (QAbstractButton *b : root->findChildren<QAbstractButton *>(QLatin1String(name)))
            if (b->isVisible() && b->isEnabled())
                button = b;
        return button != nullptr;
    };
    if (!waitUntil(find))
        return false;
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    return app.settle();
}

bool batchRoadConfirm(RunningApp &app)
{
    QDialog *dialog = nullptr;
    if (!waitUntil([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == QLatin1String("confirmDialog") && d->isVisible())
                    dialog = d;
            return dialog != nullptr;
        }))
        return false;
    return batchRoadClick(app, dialog, "confirmOk");
}

void batchRoadChoose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

QStringList batchRoadTexts(QWidget *root, const char *name)
{
    QStringList texts;
    for (QLabel *label : root->findChildren<QLabel *>(QLatin1String(name)))
        if (label->isVisible())
            texts << label->text();
    return texts;
}

QCoro::Task<std::optional<QList<PickedFile>>> batchRoadFile(QWidget *, FilePickRequest)
{
    PickedFile file;
    file.name = QStringLiteral("december_allowances.csv");
    file.bytes = QByteArray("reference,amount,destination_type,destination_reference,notes\r\n"
                            "ROAD-1,1500,mobile,254711000001,Driver allowance\r\n"
                            "ROAD-2,2500,mobile,254711000002,\r\n"
                            "ROAD-3,4000,Mobile,+254711000003,Overtime\r\n");
    file.size = file.bytes->size();
    const std::optional<QList<PickedFile>> files = QList<PickedFile>{file};
    co_return files;
}

// A three-row CSV file read on "Batch Payouts" for the M-Pesa channel in KES, submitted, and the
// stored batch found in "Payout Batch History": the batch road in the themed window.
TEST(PayoutBatchRoad, AThreeRowFileIsSubmittedAndItsBatchIsInTheHistory)
{
    RunningApp app;
    QString why;
    ASSERT_TRUE(app.start(&why)) << why.toStdString();
    ASSERT_TRUE(app.signIn(QStringLiteral("admin"), QStringLiteral("Admin#2024"), &why)) << why.toStdString();
    FilePicker::setPicker(batchRoadFile);

    {
        const testing::PageVisit visit = app.open(QStringLiteral("/payment-gateway/payouts/batch"));
        ASSERT_TRUE(visit.settled);
        EXPECT_TRUE(visit.warnings.isEmpty()) << visit.warnings.join(QLatin1Char('\n')).toStdString();
    }
    QWidget *page = batchRoadPage(app, "payoutBatchPage");
    ASSERT_TRUE(page);
    auto *channel = page->findChild<QComboBox *>(QStringLiteral("payoutBatchChannel"));
    ASSERT_TRUE(channel);
    ASSERT_TRUE(waitUntil([&] { return channel->findData(QStringLiteral("pc-mpesa")) >= 0; }));
    batchRoadChoose(channel, channel->findData(QStringLiteral("pc-mpesa")));
    auto *currency = page->findChild<QComboBox *>(QStringLiteral("payoutBatchCurrency"));
    batchRoadChoose(currency, currency->findText(QStringLiteral("KES")));

    ASSERT_TRUE(batchRoadClick(app, page, "payoutBatchChooseFile"));
    ASSERT_TRUE(waitUntil([&] { return batchRoadTexts(page, "payoutBatchRowTitle").size() == 3; }));
    EXPECT_TRUE(batchRoadTexts(page, "payoutBatchRowError").isEmpty()) << batchRoadTexts(page, "payoutBatchRowError").join('\n').toStdString();
    ASSERT_TRUE(batchRoadClick(app, page, "payoutBatchSubmit"));
    ASSERT_TRUE(batchRoadConfirm(app));
    ASSERT_TRUE(waitUntil([&] {
        const QStringList states = batchRoadTexts(page, "payoutBatchRowState");
        return states.size() == 3 && !states.contains(QStringLiteral("Ready")) && !states.contains(QStringLiteral("Sending"));
    }, 20000));
    EXPECT_FALSE(batchRoadTexts(page, "payoutBatchRowState").contains(QStringLiteral("Failed")));
    EXPECT_FALSE(batchRoadTexts(page, "payoutBatchRowState").contains(QStringLiteral("Outcome unknown")));

    // The batch as the server keeps it: its manifest and its three payouts.
    QString reference;
    const ApiResponse batches = app.apiGet(QStringLiteral("/payment-gateway/payout-batches"));
    for (const Json &batch : batches.list())
        if (json::textList(json::list(batch, "row_references")) == QStringList({"ROAD-1", "ROAD-2", "ROAD-3"}))
            reference = json::text(batch, "batch_reference");
    ASSERT_FALSE(reference.isEmpty());

    {
        const testing::PageVisit visit = app.open(QStringLiteral("/payment-gateway/payouts/batches"));
        ASSERT_TRUE(visit.settled);
    }
    QWidget *history = batchRoadPage(app, "payoutBatchHistoryPage");
    ASSERT_TRUE(history);
    ASSERT_TRUE(waitUntil([&] { return batchRoadTexts(history, "payoutBatchHistoryTitle").contains(reference); }));
    EXPECT_TRUE(batchRoadTexts(history, "payoutBatchHistoryCounts").contains(QStringLiteral("KES · 3/3 rows")));
    FilePicker::setPicker({});
}

} // namespace
} // namespace vando::walkbatch
