#include "vando_business/features/erp_accounting/accounting_detail_widgets.h"
#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"

#include <QPushButton>

namespace vando::accounting::invtest {
namespace {

class AccountingDetailWidgetsTest : public InvoiceTest {};

TEST_F(AccountingDetailWidgetsTest, StatusPillMatchesTheLowerCasedTrimmedStatus)
{
    const struct {
        const char *status;
        const char *label;
        QRgb color;
    } cases[] = {
        {"paid", "Paid", 0xFF43A047},          {" PAID ", "Paid", 0xFF43A047},
        {"void", "Void", 0xFF757575},          {"Voided", "Void", 0xFF757575},
        {"cancelled", "Void", 0xFF757575},     {"canceled", "Void", 0xFF757575},
        {"credited", "Credited", 0xFF8E24AA},  {"partially_paid", "Partially Paid", 0xFFF57C00},
        {"partially paid", "Partially Paid", 0xFFF57C00}, {"overdue", "Overdue", 0xFFE53935},
        {"sent", "Sent", 0xFF1E88E5},          {"issued", "Sent", 0xFF1E88E5},
        {"open", "Sent", 0xFF1E88E5},          {"draft", "Draft", 0xFF607D8B},
        {"Pending", "Draft", 0xFF607D8B},      {"", "Draft", 0xFF607D8B},
        {"   ", "Draft", 0xFF607D8B},
        // An unknown status keeps its own spelling.
        {"Approved", "Approved", 0xFF5F63F2},
    };
    for (const auto &c : cases) {
        const StatusPill::Look look = StatusPill::lookFor(QString::fromUtf8(c.status));
        EXPECT_EQ(look.label, QString::fromUtf8(c.label)) << c.status;
        EXPECT_EQ(look.color.rgba(), c.color) << c.status;
    }
}

TEST_F(AccountingDetailWidgetsTest, AmountsCarryTheTenantCurrencyOnlyWhenItIsAThreeLetterCode)
{
    const struct {
        const char *profileCurrency;
        const char *expected;
    } cases[] = {
        {"KES", "KES 1,250.50"},
        {" tzs ", "TZS 1,250.50"},
        {"KSHS", "1,250.50"},
        {"", "1,250.50"},
    };
    for (const auto &c : cases) {
        setCurrency(QString::fromUtf8(c.profileCurrency));
        loadCurrency();
        EXPECT_EQ(_withCurrency(QStringLiteral("1,250.50")), QString::fromUtf8(c.expected)) << c.profileCurrency;
    }
    // Before the profile is loaded nothing is known, so nothing is assumed.
    TenantProfileCache::reset();
    EXPECT_EQ(_withCurrency(QStringLiteral("10")), QStringLiteral("10"));
}

TEST_F(AccountingDetailWidgetsTest, LinesShowValuesAsSentAndSkipEntriesThatAreNotMaps)
{
    const Json lines = Json::parse(R"([
        {"description": "Consulting", "quantity": 2.5, "unit_price": "1,000", "total": 2500.0},
        "not a line",
        {"description": "No quantity"},
        42
    ])");
    const QList<QStringList> cells = LinesTable::cellsOf(lines);
    ASSERT_EQ(cells.size(), 2);
    EXPECT_EQ(cells[0], (QStringList{"Consulting", "2.5", "1,000", "2500.0"}));
    EXPECT_EQ(cells[1], (QStringList{"No quantity", "0", "0", "0"}));
    EXPECT_TRUE(LinesTable::cellsOf(Json::object()).isEmpty());

    LinesTable empty(Json::array(), QStringLiteral("No line items recorded for this invoice."));
    auto *text = empty.findChild<QLabel *>(QStringLiteral("linesTableEmpty"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("No line items recorded for this invoice."));
    EXPECT_FALSE(empty.findChild<QLabel *>(QStringLiteral("linesTableHeading")));
}

TEST_F(AccountingDetailWidgetsTest, CreditNoteActionsFollowTheStateAndHoldStillWhileBusy)
{
    const struct {
        bool draft, voidable, voided;
        QStringList shown;
    } cases[] = {
        {true, false, false, {CreditNoteActions::kEdit, CreditNoteActions::kDeleteDraft, CreditNoteActions::kBackToList}},
        {false, true, false, {CreditNoteActions::kVoid, CreditNoteActions::kBackToList}},
        {false, false, true, {CreditNoteActions::kVoidedBadge, CreditNoteActions::kBackToList}},
        {false, false, false, {CreditNoteActions::kBackToList}},
    };
    const QStringList all{CreditNoteActions::kEdit, CreditNoteActions::kVoid, CreditNoteActions::kDeleteDraft,
                          CreditNoteActions::kVoidedBadge, CreditNoteActions::kBackToList};
    for (const auto &c : cases) {
        CreditNoteActions actions({.isDraft = c.draft, .isVoidable = c.voidable, .isVoided = c.voided});
        for (const QString &name : all)
            EXPECT_EQ(actions.findChild<QWidget *>(name) != nullptr, c.shown.contains(name)) << name.toStdString();
    }

    QStringList calls;
    CreditNoteActions actions({.isDraft = true, .isVoidable = true, .busy = true,
                               .onEdit = [&] { calls << "edit"; }, .onVoid = [&] { calls << "void"; },
                               .onDeleteDraft = [&] { calls << "delete"; }, .onBackToList = [&] { calls << "back"; }});
    for (const char *name : {CreditNoteActions::kEdit, CreditNoteActions::kVoid, CreditNoteActions::kDeleteDraft}) {
        auto *button = actions.findChild<QPushButton *>(name);
        ASSERT_TRUE(button) << name;
        EXPECT_FALSE(button->isEnabled()) << name;
        button->click();
    }
    actions.findChild<QPushButton *>(CreditNoteActions::kBackToList)->click();
    EXPECT_EQ(calls, QStringList{"back"});

    actions.setBusy(false);
    pumpEvents();
    for (const char *name : {CreditNoteActions::kEdit, CreditNoteActions::kVoid, CreditNoteActions::kDeleteDraft})
        for (QPushButton *button : actions.findChildren<QPushButton *>(name))
            if (button->isEnabled())
                button->click();
    EXPECT_EQ(calls, (QStringList{"back", "edit", "void", "delete"}));
}

} // namespace
} // namespace vando::accounting::invtest
