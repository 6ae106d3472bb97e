#include "vando_business/features/erp_crm/tests/crm_fixture.h"

#include "vando_business/features/erp_crm/crm_conversion.h"
#include "vando_business/shared/erp/erp_field.h"
#include "vando_business/shared/erp/erp_form_page.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace vando::crm::crmtest {
namespace {

class CrmConversionTest : public CrmTest {
protected:
    // The lead's conversion as the lead profile starts it.
    void convertLead(QWidget *context, const QString &id)
    {
        confirmAndConvertCrmRecord(context, crmConvertPath(QStringLiteral("leads"), id), QStringLiteral("Convert to Contact"),
                                   QStringLiteral("Lead converted to contact"), QStringLiteral("/crm/contacts"),
                                   QStringLiteral("Contact"), QStringLiteral("contact_id"), QStringLiteral("leads"));
    }
    QDialog *dialog() { return openDialog(QStringLiteral("crmConvertDialog")); }
    void answer(bool convert, bool keep = false)
    {
        QDialog *d = dialog();
        ASSERT_TRUE(d);
        if (keep)
            d->findChild<QCheckBox *>(QStringLiteral("crmConvertKeepActive"))->setChecked(true);
        d->findChild<QPushButton *>(convert ? QStringLiteral("crmConvertConfirm") : QStringLiteral("crmConvertCancel"))->click();
    }
    QWidget *context()
    {
        auto *view = new QWidget(&host);
        view->show();
        host.show();
        return view;
    }
};

TEST_F(CrmConversionTest, TheConfirmationAsksInTheLanguageAndItsNoteFollowsTheBox)
{
    useLanguage("fr");
    QWidget *view = context();
    convertLead(view, QStringLiteral("l1"));
    QDialog *d = dialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->findChild<QLabel *>(QStringLiteral("crmConvertQuestion"))->text(), "Voulez-vous vraiment convert to contact ?");
    auto *keep = d->findChild<QCheckBox *>(QStringLiteral("crmConvertKeepActive"));
    EXPECT_EQ(keep->text(), "Keep this lead in the active list");
    EXPECT_FALSE(keep->isChecked());
    auto *note = d->findChild<QLabel *>(QStringLiteral("crmConvertNote"));
    EXPECT_EQ(note->text(), "This record will be marked as converted and hidden from the active list.");
    keep->setChecked(true);
    EXPECT_EQ(note->text(), "A new contact will be created, but this record stays visible and can be converted again.");
    EXPECT_EQ(d->findChild<QPushButton *>(QStringLiteral("crmConvertConfirm"))->text(), "Convertir");
    EXPECT_EQ(d->findChild<QPushButton *>(QStringLiteral("crmConvertCancel"))->text(), "Annuler");
    d->reject();
}

TEST_F(CrmConversionTest, CancellingOrClosingTheConfirmationSendsNothing)
{
    QWidget *view = context();
    for (bool viaCancel : {true, false}) {
        SCOPED_TRACE(viaCancel ? "cancel" : "closed");
        convertLead(view, QStringLiteral("l1"));
        if (viaCancel)
            answer(false);
        else
            dialog()->reject();
        EXPECT_TRUE(waitUntil([&] { return !dialogOpen(QStringLiteral("crmConvertDialog")); }));
    }
    pumpEvents(30);
    EXPECT_EQ(gw.count("POST", "/api/v1/crm/leads/l1/convert"), 0);
}

TEST_F(CrmConversionTest, TheAnswerDecidesTheMessageAndWhereTheUserGoes)
{
    const struct {
        const char *name;
        bool keep;
        FakeReply reply;
        const char *snack;
        const char *location; // "" when the user stays
    } cases[] = {
        {"converted", false, FakeReply::json(201, {{"data", {{"contact_id", "con-9"}}}}), "Lead converted to contact", "/crm/contacts/con-9"},
        {"kept", true, FakeReply::json(201, {{"data", {{"contact_id", "con-8"}}}}), "Lead converted to contact (kept active)",
         "/crm/contacts/con-8"},
        {"number id", false, FakeReply::json(200, {{"data", {{"contact_id", 77}}}}), "Lead converted to contact", "/crm/contacts/77"},
        {"no id", false, FakeReply::json(201, {{"data", {{"id", "x"}}}}), "Lead converted to contact", "/crm/contacts"},
        {"not an object", false, FakeReply::json(201, {{"data", Json::array({1})}}), "Lead converted to contact", "/crm/contacts"},
        {"refused", false, FakeReply::json(409, {{"message", "Lead is already converted"}}), "Lead is already converted", ""},
        {"dropped", false, FakeReply::dropped(), "We couldn't connect to the server. Check your connection and try again.", ""},
    };
    int sent = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        router->go(QStringLiteral("/crm/leads"));
        ASSERT_TRUE(waitUntil([&] { return router->location() == "/crm/leads"; }));
        gw.on("POST", "/api/v1/crm/leads/l%2F1/convert", c.reply);
        QWidget *view = context();
        convertLead(view, QStringLiteral("l/1"));
        answer(true, c.keep);
        ++sent;
        ASSERT_TRUE(waitUntil([&] { return gw.count("POST", "/api/v1/crm/leads/l%2F1/convert") == sent; }));
        EXPECT_EQ(gw.requests("POST", "/api/v1/crm/leads/l%2F1/convert").last().json(), (Json{{"keep_active", c.keep}}));
        EXPECT_TRUE(waitForSnack(QString::fromUtf8(c.snack))) << snackText().toStdString();
        if (*c.location)
            EXPECT_TRUE(waitUntil([&] { return router->location() == QLatin1String(c.location); })) << router->location().toStdString();
        else
            EXPECT_EQ(router->location(), "/crm/leads");
        snacks->dismiss();
        delete view;
    }
}

TEST_F(CrmConversionTest, AnAnswerForAViewThatHasGoneIsDropped)
{
    gw.on("POST", "/api/v1/crm/leads/l1/convert", FakeReply::hanging());
    QWidget *view = context();
    convertLead(view, QStringLiteral("l1"));
    answer(true);
    ASSERT_TRUE(waitUntil([&] { return gw.count("POST", "/api/v1/crm/leads/l1/convert") == 1; }));
    delete view;
    pumpEvents(30);
    EXPECT_EQ(snackText(), "");
}

// ---- the edit page ----

ConvertablePageConfig crmTestConfig(bool contact, const QString &id)
{
    ConvertablePageConfig config{
        .resource = contact ? QStringLiteral("contacts") : QStringLiteral("leads"),
        .title = {"Edit"},
        .fields = {{.key = "company", .label = {"Company"}}},
        .returnTo = contact ? QStringLiteral("/crm/contacts") : QStringLiteral("/crm/leads"),
        .recordId = id,
        .convertLabel = contact ? QStringLiteral("Convert to Customer") : QStringLiteral("Convert to Contact"),
        .convertPath = crmConvertPath(contact ? QStringLiteral("contacts") : QStringLiteral("leads"), id),
        .targetRoute = contact ? QStringLiteral("/crm/customers") : QStringLiteral("/crm/contacts"),
        .newIdKey = contact ? QStringLiteral("customer_id") : QStringLiteral("contact_id"),
        .convertedIdKey = contact ? QStringLiteral("customer_id") : QStringLiteral("converted_contact_id"),
        .targetLabel = contact ? Tr3{"Customer", "Client", "Mteja"} : Tr3{"Contact"},
        .lastConvertedIdKey = contact ? QStringLiteral("last_converted_customer_id") : QStringLiteral("last_converted_contact_id"),
        .lastConvertedAtKey = QStringLiteral("last_converted_at"),
    };
    if (!contact)
        config.blockedStatuses = QStringList{QStringLiteral("Converted")};
    else {
        config.originIdKey = QStringLiteral("lead_id");
        config.originLabel = Tr3{"Lead", "Prospect", "Mwelekeo"};
        config.originRoute = QStringLiteral("/crm/leads");
    }
    return config;
}

class CrmConvertablePageTest : public CrmTest {
protected:
    ConvertablePage *open(bool contact, const Json &record, int status = 200)
    {
        const QString path = contact ? QStringLiteral("/api/v1/crm/contacts/r1") : QStringLiteral("/api/v1/crm/leads/r1");
        gw.on("GET", path, FakeReply::json(status, status == 200 ? Json{{"data", record}} : Json{{"message", "down"}}));
        auto *page = place(new ConvertablePage(crmTestConfig(contact, QStringLiteral("r1"))));
        EXPECT_TRUE(waitUntil([&] { return page->statusLoaded() && !page->form()->isLoadingRecord(); }));
        return page;
    }
    static QString cardText(QWidget *page, const char *card, const char *label)
    {
        QWidget *c = shown(page, QLatin1String(card));
        QLabel *l = c ? c->findChild<QLabel *>(QLatin1String(label)) : nullptr;
        return l ? l->text() : QString();
    }
};

TEST_F(CrmConvertablePageTest, TheRecordsHistoryDecidesTheCardsAndWhetherTheFormTakesInput)
{
    const struct {
        const char *name;
        bool contact;
        const char *record;
        bool converted;
        bool viewButton;
        const char *previousText; // "" when no previous-conversion card
        bool origin;
    } cases[] = {
        {"status converted, no id", false, R"({"status":"Converted","converted_contact_id":""})", true, false, "", false},
        {"lower-case status", false, R"({"status":"converted"})", false, false, "", false},
        {"converted and kept before", false, R"({"converted_contact_id":"c1","last_converted_contact_id":"c0"})", true, true, "", false},
        {"kept, no date", false, R"({"last_converted_contact_id":"c5"})", false, false,
         "This record stayed active after a previous conversion.", false},
        {"kept, with time", false, R"({"last_converted_contact_id":"c5","last_converted_at":"2025-03-04T10:15:00Z"})", false, false,
         "Last conversion on 2025-03-04. This record stayed active after conversion.", false},
        {"kept, short date", false, R"({"last_converted_contact_id":"c5","last_converted_at":"2025-3"})", false, false,
         "Last conversion on 2025-3. This record stayed active after conversion.", false},
        {"lead with a lead id", false, R"({"lead_id":"l9"})", false, false, "", false},
        {"contact by status", true, R"({"status":"Converted"})", false, false, "", false},
        {"converted contact from a lead", true, R"({"customer_id":"cu1","lead_id":"l1"})", true, true, "", true},
        {"contact from a lead", true, R"({"lead_id":"l1"})", false, false, "", true},
        {"contact, number customer", true, R"({"customer_id":12})", true, true, "", false},
        {"contact of its own", true, R"({"lead_id":""})", false, false, "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ConvertablePage *page = open(c.contact, crmJson(c.record));
        EXPECT_EQ(page->state()._blocked, c.converted);
        EXPECT_EQ(shown(page, ConvertablePage::kConvertedCard) != nullptr, c.converted);
        if (c.converted) {
            EXPECT_EQ(cardText(page, ConvertablePage::kConvertedCard, "crmCardTitle"),
                      c.contact ? "Converted to Customer" : "Converted to Contact");
            QWidget *card = shown(page, ConvertablePage::kConvertedCard);
            EXPECT_EQ(shown<QPushButton>(card, "crmCardButton") != nullptr, c.viewButton);
        }
        EXPECT_EQ(cardText(page, ConvertablePage::kPreviousCard, "crmCardText"), QString::fromLatin1(c.previousText));
        EXPECT_EQ(shown(page, ConvertablePage::kOriginCard) != nullptr, c.origin);
        EXPECT_EQ(page->form()->isEnabled(), !c.converted);
        delete page;
    }
}

TEST_F(CrmConvertablePageTest, AConvertedRecordsFormRefusesTheKeyboardAndNeverSaves)
{
    gw.on("GET", "/api/v1/crm/leads/r1", FakeReply::json(200, {{"data", {{"id", "r1"}, {"company", "Acme"}, {"status", "Converted"}}}}));
    gw.on("PUT", "/api/v1/crm/leads/r1", FakeReply::json(200, {{"data", {{"id", "r1"}}}}));
    auto *page = place(new ConvertablePage(crmTestConfig(false, QStringLiteral("r1"))));
    ASSERT_TRUE(waitUntil([&] { return page->statusLoaded() && !page->form()->isLoadingRecord(); }));
    auto *company = shown<QLineEdit>(page, "company");
    ASSERT_TRUE(company);
    EXPECT_EQ(company->text(), "Acme");
    company->setFocus();
    QTest::keyClicks(company, "Corp");
    QTest::keyClick(company, Qt::Key_Backspace);
    QTest::keyClick(company, Qt::Key_Return);
    EXPECT_EQ(company->text(), "Acme");
    EXPECT_EQ(page->form()->text("company"), "Acme");
    QPushButton *save = shown<QPushButton>(page, "erpFormSubmit");
    ASSERT_TRUE(save);
    QTest::mouseClick(save, Qt::LeftButton);
    pumpEvents(30);
    EXPECT_EQ(gw.count("PUT", "/api/v1/crm/leads/r1"), 0);
}

TEST_F(CrmConvertablePageTest, AFailedHistoryLoadLeavesAnEditableFormWithoutCards)
{
    ConvertablePage *page = open(false, Json::object(), 500);
    EXPECT_FALSE(page->state()._record.has_value());
    EXPECT_TRUE(page->form()->isEnabled());
    for (const char *card : {ConvertablePage::kConvertedCard, ConvertablePage::kPreviousCard, ConvertablePage::kOriginCard})
        EXPECT_FALSE(shown(page, QLatin1String(card))) << card;
}

TEST_F(CrmConvertablePageTest, TheCardButtonsOpenTheLinkedRecords)
{
    const struct {
        const char *record;
        const char *card;
        const char *location;
        const char *buttonText;
    } cases[] = {
        {R"({"customer_id":"cu/1"})", ConvertablePage::kConvertedCard, "/crm/customers/cu%2F1", "View Customer"},
        {R"({"last_converted_customer_id":"cu2"})", ConvertablePage::kPreviousCard, "/crm/customers/cu2", "View Customer"},
        {R"({"lead_id":"l7"})", ConvertablePage::kOriginCard, "/crm/leads/l7", "View Lead"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.card);
        ConvertablePage *page = open(true, crmJson(c.record));
        QWidget *card = shown(page, QLatin1String(c.card));
        ASSERT_TRUE(card);
        QPushButton *button = shown<QPushButton>(card, "crmCardButton");
        ASSERT_TRUE(button);
        EXPECT_EQ(button->text(), QLatin1String(c.buttonText));
        button->click();
        EXPECT_TRUE(waitUntil([&] { return router->location() == QLatin1String(c.location); })) << router->location().toStdString();
        delete page;
    }
}

TEST_F(CrmConvertablePageTest, TheCardsFollowTheLanguage)
{
    ConvertablePage *page = open(true, crmJson(R"({"customer_id":"cu1","lead_id":"l1"})"));
    useLanguage("sw");
    EXPECT_TRUE(waitUntil([&] {
        QWidget *card = shown(page, ConvertablePage::kOriginCard);
        QPushButton *button = card ? shown<QPushButton>(card, "crmCardButton") : nullptr;
        return button && button->text() == "Angalia Mwelekeo";
    }));
    EXPECT_EQ(cardText(page, ConvertablePage::kConvertedCard, "crmCardTitle"), "Converted to Mteja");
}

} // namespace
} // namespace vando::crm::crmtest
