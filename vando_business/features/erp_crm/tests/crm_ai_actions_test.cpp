#include "vando_business/features/erp_accounting/tests/invoice_test_support.h"
#include "vando_business/features/erp_crm/crm_ai_actions.h"
#include "vando_l10n/src/locale_controller.h"
#include "vando_ui/src/kit/elided_label.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace vando::crm {
namespace {

using accounting::invtest::InvoiceTest;
using test::FakeReply;
using test::pumpEvents;
using test::runTask;
using test::waitUntil;

TEST(CrmAiPaths, TypeAndIdAreOneEncodedSegmentEach)
{
    const struct {
        const char *action;
        const char *type;
        const char *id;
        const char *path;
    } cases[] = {
        {"summarize", "lead", "L-7", "/crm/ai/summarize/lead/L-7"},
        {"draft-followup", "customer", "c1", "/crm/ai/draft-followup/customer/c1"},
        {"draft-followup", "contact", "a/b?c", "/crm/ai/draft-followup/contact/a%2Fb%3Fc"},
        {"anything", "opportunity", "o 1#2", "/crm/ai/draft-followup/opportunity/o%201%232"},
        {"summarize", "../auth", "x", "/crm/ai/summarize/..%2Fauth/x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(crmAiPath(c.action, c.type, c.id), QString::fromUtf8(c.path)) << c.id;
}

TEST(CrmAiPaths, CopiedTextsKeepTheirSeparatorsWhenPartsAreMissing)
{
    EXPECT_EQ(crmAiSummaryCopyText(Json{{"summary", "Warm lead"}, {"next_action", "Call Monday"}}), "Warm lead\n\nNext: Call Monday");
    EXPECT_EQ(crmAiSummaryCopyText(Json{{"summary", "Warm lead"}}), "Warm lead\n\nNext: ");
    EXPECT_EQ(crmAiSummaryCopyText(Json{{"summary", nullptr}, {"next_action", nullptr}}), "\n\nNext: ");
    EXPECT_EQ(crmAiDraftCopyText(Json{{"subject", "Hello"}, {"body", "Dear Amina"}}), "Subject: Hello\n\nDear Amina");
    EXPECT_EQ(crmAiDraftCopyText(Json::object()), "Subject: \n\n");
}

class CrmAiSheetTest : public InvoiceTest {
protected:
    CrmAiResultSheet *press(CrmAiButtons *buttons, QPushButton *button)
    {
        CrmAiResultSheet *opened = nullptr;
        QObject::connect(buttons, &CrmAiButtons::sheetOpened, buttons, [&opened](CrmAiResultSheet *sheet) { opened = sheet; });
        button->click();
        EXPECT_TRUE(opened);
        return opened;
    }
    CrmAiResultSheet *openSummary(const QString &type, const QString &id)
    {
        auto *buttons = show<CrmAiButtons>(type, id);
        CrmAiResultSheet *sheet = press(buttons, buttons->summarizeButton());
        EXPECT_TRUE(waitUntil([&] { return !sheet->isLoading(); }));
        return sheet;
    }
    int aiRequests() const
    {
        int n = 0;
        for (const auto &r : gw.requests())
            if (r.path.startsWith(QLatin1String("/api/v1/crm/")))
                ++n;
        return n;
    }
    static QStringList texts(QWidget *root, const QString &name)
    {
        QStringList out;
        // Views of an earlier state are hidden until they go.
        const auto shown = [root](const QWidget *w) { return !w->isHidden() && !w->parentWidget()->isHidden() && w->isVisibleTo(root); };
        for (QLabel *label : root->findChildren<QLabel *>(name))
            if (shown(label))
                out << label->text();
        for (ElidedLabel *label : root->findChildren<ElidedLabel *>(name))
            if (shown(label))
                out << label->text();
        return out;
    }
};

TEST_F(CrmAiSheetTest, SummaryShowsItsPartsAndCopiesThemWithoutAskingAnythingElse)
{
    gw.on("GET", "/api/v1/crm/ai/summarize/lead/L-7",
          FakeReply::json(200, {{"data", {{"data", {{"summary", "Warm lead from the expo"}, {"highlights", {"Budget approved", 42}}, {"engine", "vando-llm"}}}}}}));
    CrmAiResultSheet *sheet = openSummary("lead", "L-7");
    ASSERT_FALSE(sheet->errorText()) << sheet->errorText()->toStdString();
    EXPECT_EQ(aiRequests(), 1);
    ASSERT_TRUE(waitUntil([&] { return texts(sheet, "crmAiSummary") == QStringList{"Warm lead from the expo"}; }));
    EXPECT_EQ(texts(sheet, "crmAiHighlight"), (QStringList{"• Budget approved", "• 42"}));
    EXPECT_EQ(sheet->findChild<QFrame *>("crmAiNextAction"), nullptr);
    EXPECT_EQ(texts(sheet, "crmAiEngine"), QStringList{"engine: vando-llm"});
    EXPECT_EQ(texts(sheet, "crmAiTitle"), QStringList{"AI Summary"});

    auto *copy = sheet->findChild<QPushButton *>("crmAiCopy");
    ASSERT_TRUE(copy);
    copy->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Warm lead from the expo\n\nNext: ");
    ASSERT_TRUE(waitUntil([&] { return snacks->current() && snacks->current()->message() == "Copied to clipboard"; }));
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(aiRequests(), 1);
}

TEST_F(CrmAiSheetTest, DraftShowsReadOnlyFieldsAndCopiesSubjectAndBody)
{
    gw.on("GET", "/api/v1/crm/ai/draft-followup/customer/c%2F9",
          FakeReply::json(200, {{"data", {{"subject", "Your quote"}, {"body", "Dear Amina,\nHere it is."}, {"next_action", "ignored"}}}}));
    auto *buttons = show<CrmAiButtons>(QStringLiteral("customer"), QStringLiteral("c/9"));
    CrmAiResultSheet *sheet = press(buttons, buttons->draftButton());
    ASSERT_TRUE(waitUntil([&] { return !sheet->isLoading(); }));
    ASSERT_TRUE(waitUntil([&] { return sheet->findChild<QLineEdit *>("crmAiSubject") != nullptr; }));
    auto *subject = sheet->findChild<QLineEdit *>("crmAiSubject");
    auto *body = sheet->findChild<QPlainTextEdit *>("crmAiBody");
    ASSERT_TRUE(body);
    EXPECT_EQ(subject->text(), "Your quote");
    EXPECT_TRUE(subject->isReadOnly());
    EXPECT_EQ(body->toPlainText(), "Dear Amina,\nHere it is.");
    EXPECT_TRUE(body->isReadOnly());
    EXPECT_GE(body->minimumHeight(), body->fontMetrics().lineSpacing() * 10);
    EXPECT_EQ(texts(sheet, "crmAiEngine"), QStringList{});
    EXPECT_EQ(texts(sheet, "crmAiTitle"), QStringList{"Suggested Follow-up Email"});
    sheet->findChild<QPushButton *>("crmAiCopy")->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Subject: Your quote\n\nDear Amina,\nHere it is.");
}

TEST_F(CrmAiSheetTest, AnswersAreReadByTheirShapeNotTheirStatus)
{
    const struct {
        const char *name;
        FakeReply reply;
        const char *error; // empty: shown as a result
    } cases[] = {
        {"list", FakeReply::json(200, {{"data", Json::array({1, 2})}}), "Failed: Unexpected AI response shape"},
        {"text", FakeReply::json(200, {{"data", "plain words"}}), "Failed: Unexpected AI response shape"},
        {"no connection", FakeReply::dropped(), "Failed: We couldn't connect to the server. Check your connection and try again."},
        {"refused with an object", FakeReply::json(500, {{"message", "AI is switched off"}}), ""},
        {"not JSON", FakeReply::text(502, "Bad gateway"), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gw.reset();
        gw.on("GET", "/api/v1/crm/ai/summarize/opportunity/o1", c.reply);
        CrmAiResultSheet *sheet = openSummary("opportunity", "o1");
        if (*c.error) {
            ASSERT_TRUE(waitUntil([&] { return texts(sheet, "crmAiError") == QStringList{QString::fromUtf8(c.error)}; }))
                << texts(sheet, "crmAiError").join('|').toStdString();
            EXPECT_EQ(sheet->findChild<QPushButton *>("crmAiCopy"), nullptr);
        } else {
            ASSERT_TRUE(waitUntil([&] { return sheet->findChild<QPushButton *>("crmAiCopy") != nullptr; }));
            EXPECT_EQ(texts(sheet, "crmAiSummary"), QStringList{""});
            EXPECT_TRUE(texts(sheet, "crmAiError").isEmpty());
        }
        sheet->reject();
    }
}

TEST_F(CrmAiSheetTest, ServerTextStaysPlainAndAnswerAfterCloseIsDropped)
{
    gw.on("GET", "/api/v1/crm/ai/summarize/lead/l1",
          FakeReply::json(200, {{"summary", test::kHostileText}, {"highlights", {test::kHostileText}}, {"next_action", test::kHostileText},
                                {"engine", test::kHostileText}}));
    CrmAiResultSheet *sheet = openSummary("lead", "l1");
    ASSERT_TRUE(waitUntil([&] { return sheet->findChild<QFrame *>("crmAiNextAction") != nullptr; }));
    EXPECT_EQ(test::labelsRenderingMarkup(sheet), QStringList{});

    // Each press opens its own sheet; one closed before its answer shows nothing and asks nothing
    // more.
    gw.on("GET", "/api/v1/crm/ai/draft-followup/lead/l1", FakeReply::json(200, {{"subject", "late"}}).after(300));
    auto *buttons = show<CrmAiButtons>(QStringLiteral("lead"), QStringLiteral("l1"));
    CrmAiResultSheet *late = press(buttons, buttons->draftButton());
    QPointer<CrmAiResultSheet> guard(late);
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", "/api/v1/crm/ai/draft-followup/lead/l1") == 1; }));
    late->findChild<QToolButton *>("crmAiClose")->click();
    ASSERT_TRUE(waitUntil([&] { return guard.isNull(); }));
    pumpEvents(500);
    EXPECT_EQ(gw.count("GET", "/api/v1/crm/ai/draft-followup/lead/l1"), 1);
    EXPECT_EQ(gw.count("GET", "/api/v1/crm/ai/summarize/lead/l1"), 1);
}

TEST_F(CrmAiSheetTest, ButtonsAndSheetSpeakTheActiveLanguage)
{
    LocaleController locale;
    AppServices::put(&locale);
    gw.on("GET", "/api/v1/crm/ai/summarize/lead/l1", FakeReply::json(200, {{"summary", "S"}, {"next_action", "N"}}));
    auto *buttons = show<CrmAiButtons>(QStringLiteral("lead"), QStringLiteral("l1"));
    const struct {
        const char *tag;
        const char *summarize;
        const char *draft;
        const char *title;
        const char *copied;
    } cases[] = {
        {"fr", "Résumer", "Rédiger un suivi", "Résumé IA", "S\n\nÉtape suivante : N"},
        {"sw", "Fanya Muhtasari", "Rasimu ya Ufuatiliaji", "Muhtasari wa AI", "S\n\nHatua inayofuata: N"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        runTask(locale.setLocale(QLatin1String(c.tag)));
        ASSERT_TRUE(waitUntil([&] { return buttons->summarizeButton()->text() == QString::fromUtf8(c.summarize); }));
        EXPECT_EQ(buttons->draftButton()->text(), QString::fromUtf8(c.draft));
        CrmAiResultSheet *sheet = press(buttons, buttons->summarizeButton());
        ASSERT_TRUE(waitUntil([&] { return sheet->findChild<QPushButton *>("crmAiCopy") != nullptr; }));
        EXPECT_EQ(texts(sheet, "crmAiTitle"), QStringList{QString::fromUtf8(c.title)});
        sheet->copyResult();
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(c.copied));
        sheet->reject();
    }
    runTask(locale.setLocale(QStringLiteral("en")));
    AppServices::remove<LocaleController>();
}

} // namespace
} // namespace vando::crm
