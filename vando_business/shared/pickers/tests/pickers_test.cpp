#include "vando_core/tests/core_fixture.h"

#include "vando_business/shared/pickers/country_picker_field.h"
#include "vando_business/shared/pickers/currency_picker_field.h"
#include "vando_business/shared/pickers/floating_list.h"
#include "vando_business/shared/pickers/party_picker_field.h"
#include "vando_business/shared/pickers/party_quick_create.h"
#include "vando_business/shared/pickers/phone_field.h"
#include "vando_business/shared/pickers/text_controller.h"
#include "vando_core/src/errors/connection_failure.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace vando::pickerstest {

using test::FakeGateway;
using test::FakeReply;
using test::runTask;
using test::waitUntil;

const QString kPersons = QStringLiteral("/api/v1/party/persons");

// Every case signed out against its own fake gateway, with a locale controller the cases switch.
class PickersTest : public test::CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        initializeWith(gw.origin());
        AppServices::put(&locale);
        window.resize(700, 700);
    }
    void TearDown() override
    {
        runTask(locale.setLocale("en"));
        AppServices::remove<LocaleController>();
        CoreTest::TearDown();
    }
    // The three languages in turn, ending in English.
    template <typename Check>
    void inEveryLanguage(Check check)
    {
        for (const char *tag : {"fr", "sw", "en"}) {
            runTask(locale.setLocale(tag));
            test::pumpEvents();
            check(QString::fromLatin1(tag));
        }
    }
    template <typename T = QWidget>
    static T *child(QObject *root, const char *name)
    {
        return root->findChild<T *>(QString::fromLatin1(name));
    }

    FakeGateway gw;
    LocaleController locale;
    QWidget window;
};

// ---- party pickers -----------------------------------------------------------------------------

TEST_F(PickersTest, PersonSearchIsDebouncedTrimmedAndSelectsTheChosenRow)
{
    gw.on("GET", kPersons,
          FakeReply::json(200, {{"data", {{{"party_id", "p1"}, {"first_name", "Ann"}, {"last_name", "Wambui"}},
                                          {{"id", "p2"}, {"full_name", "Annet Kirabo"}}}}}));
    QList<std::pair<std::optional<QString>, std::optional<QString>>> changes;
    auto *picker = new PartyPersonPickerField(
        {.label = "Contact person", .onChanged = [&](auto id, auto name) { changes.append({id, name}); }}, &window);
    picker->setDebounceMsForTests(20);
    window.show();
    auto *search = child<QLineEdit>(picker, "partyPickerSearch");
    QTest::keyClicks(search, "  an");
    QTest::keyClicks(search, "n ");
    ASSERT_TRUE(waitUntil([&] { return picker->results().size() == 2; }));
    const auto sent = gw.requests("GET", kPersons);
    ASSERT_EQ(sent.size(), 1) << "one request after the pause";
    EXPECT_EQ(sent[0].query.queryItemValue("q"), u"ann");
    EXPECT_EQ(sent[0].query.queryItemValue("limit"), u"10");
    EXPECT_FALSE(picker->isSearching());

    picker->selectRecord(picker->results().at(1));
    EXPECT_EQ(picker->selectedPartyId(), u"p2");
    EXPECT_EQ(child<QLabel>(picker, "partyPickerSelected")->text(), u"Annet Kirabo");
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes[0].first, u"p2");
    EXPECT_EQ(changes[0].second, u"Annet Kirabo");

    child<QToolButton>(picker, "partyPickerClear")->click();
    EXPECT_EQ(picker->selectedPartyId(), std::nullopt);
    EXPECT_EQ(changes.last().first, std::nullopt);
}

TEST_F(PickersTest, StaleSearchAnswersAndTransportFailuresLeaveNoSpinner)
{
    gw.setHandler([](const test::RecordedRequest &request) -> std::optional<FakeReply> {
        if (request.path != kPersons)
            return std::nullopt;
        const QString q = request.query.queryItemValue("q");
        if (q == u"drop")
            return FakeReply::dropped();
        FakeReply reply = FakeReply::json(200, {{"data", {{{"party_id", q.toStdString()}, {"full_name", q.toStdString()}}}}});
        return q == u"slow" ? reply.after(200) : reply;
    });
    auto *picker = new PartyPersonPickerField({.label = "Person"}, &window);
    picker->setDebounceMsForTests(5);
    window.show();
    auto *search = child<QLineEdit>(picker, "partyPickerSearch");
    QTest::keyClicks(search, "slow");
    ASSERT_TRUE(waitUntil([&] { return picker->isSearching(); }));
    search->clear();
    QTest::keyClicks(search, "fast");
    ASSERT_TRUE(waitUntil([&] { return picker->results().size() == 1 && picker->results()[0]["party_id"] == "fast"; }));
    // Time for the slow answer to come in after it, which must change nothing.
    test::pumpEvents(350);
    ASSERT_EQ(picker->results().size(), 1);
    EXPECT_EQ(picker->results()[0]["party_id"], "fast") << "the older answer came last and was dropped";

    search->clear();
    QTest::keyClicks(search, "drop");
    ASSERT_TRUE(waitUntil([&] { return gw.count("GET", kPersons) >= 3 && !picker->isSearching(); }));
    EXPECT_TRUE(picker->results().isEmpty());
}

TEST_F(PickersTest, InitialIdIsResolvedThroughAnEncodedPath)
{
    gw.on("GET", "/api/v1/party/persons/p%2F1%3Fx", FakeReply::json(200, {{"data", {{"first_name", "Juma"}, {"last_name", "Ali"}}}}));
    auto *picker = new PartyPersonPickerField({.label = "Person", .initialPartyId = QString("p/1?x")}, &window);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return !picker->isResolving(); }));
    EXPECT_EQ(gw.requests().size(), 1);
    EXPECT_EQ(gw.requests()[0].path, u"/api/v1/party/persons/p%2F1%3Fx");
    EXPECT_EQ(picker->displayName(), u"Juma Ali");
}

TEST_F(PickersTest, OrganisationPickHandsOverThePrimaryEmail)
{
    gw.on("GET", "/api/v1/party/organizations/o1",
          FakeReply::json(200, {{"data", {{"legal_name", "Mavuno Ltd"},
                                          {"contact_points", {{{"kind", "email"}, {"value", "info@mavuno.co"}, {"is_primary", true}}}}}}}));
    std::optional<Json> picked;
    auto *picker = new PartyOrgPickerField({.label = "Supplier", .onPicked = [&](Json r) { picked = r; }}, &window);
    window.show();
    picker->selectRecord({{"id", "o1"}, {"trading_name", "Mavuno"}});
    ASSERT_TRUE(waitUntil([&] { return picked.has_value(); }));
    EXPECT_EQ((*picked)["email_primary"], "info@mavuno.co");
    EXPECT_EQ(picker->displayName(), u"Mavuno");
}

TEST_F(PickersTest, RequiredPickersReportTheirLabelInEveryLanguage)
{
    auto *person = new PartyPersonPickerField({.label = "Customer", .required = true}, &window);
    auto *org = new PartyOrgPickerField({.label = "Supplier", .required = true}, &window);
    CountryPickerField country({.label = QString("Country"), .required = true});
    CurrencyPickerField currency({.label = "Currency", .required = true});
    TextController phoneText;
    PhoneField phone({.controller = &phoneText, .label = "Phone", .required = true, .defaultCountry = QString("KE")});
    window.show();
    inEveryLanguage([&](const QString &tag) {
        const QString required = tag == u"fr" ? " est requis" : tag == u"sw" ? " inahitajika" : " is required";
        const QString mandatory = tag == u"fr" ? " est obligatoire" : required;
        EXPECT_EQ(person->validate(), "Customer" + mandatory) << tag.toStdString();
        EXPECT_EQ(child<QLabel>(person, "partyPickerError")->text(), "Customer" + mandatory);
        EXPECT_EQ(org->validate(), "Supplier" + mandatory) << tag.toStdString();
        EXPECT_EQ(country.validate(), "Country" + required) << tag.toStdString();
        EXPECT_EQ(currency.validate(), "Currency" + required) << tag.toStdString();
        EXPECT_EQ(phone.validate(), "Phone" + required) << tag.toStdString();
    });
    person->selectRecord({{"party_id", "p1"}, {"full_name", "Ann"}});
    EXPECT_EQ(person->validate(), std::nullopt);
}

// ---- quick create ------------------------------------------------------------------------------

TEST_F(PickersTest, QuickCreatePersonChecksItsInputsInEveryLanguage)
{
    QuickCreatePersonSheet sheet(&window);
    sheet.show();
    sheet.setField("email", "not-an-email");
    inEveryLanguage([&](const QString &tag) {
        EXPECT_FALSE(sheet.validateForm()) << tag.toStdString();
        const QString required = tag == u"fr" ? "Requis" : tag == u"sw" ? "Inahitajika" : "Required";
        const QString badMail = tag == u"fr"   ? "Saisissez un e-mail valide"
                                : tag == u"sw" ? "Weka barua pepe halali"
                                               : "Enter a valid email";
        EXPECT_EQ(child<QLabel>(&sheet, "firstNameError")->text(), required) << tag.toStdString();
        EXPECT_TRUE(child<QLabel>(&sheet, "firstNameError")->isVisible());
        EXPECT_EQ(child<QLabel>(&sheet, "emailError")->text(), badMail) << tag.toStdString();
    });
    sheet.submit();
    test::pumpEvents(30);
    EXPECT_EQ(gw.count("POST", kPersons), 0) << "nothing is sent while the form is invalid";
}

TEST_F(PickersTest, QuickCreatePersonSendsTheRecordAndClosesWithTheCreatedParty)
{
    gw.on("POST", kPersons, FakeReply::dropped());
    gw.on("POST", kPersons, FakeReply::dropped());
    gw.on("POST", kPersons, FakeReply::json(201, {{"data", {{"party_id", "p9"}, {"full_name", "Grace Wanjiru"}}}}));
    QuickCreatePersonSheet sheet(&window);
    sheet.show();
    sheet.setField("firstName", "  Grace ");
    sheet.setField("lastName", "Wanjiru");
    sheet.setField("email", "grace@example.com");
    ASSERT_TRUE(sheet.validateForm());

    sheet.submit();
    ASSERT_TRUE(waitUntil([&] { return !sheet.isSaving(); }));
    EXPECT_EQ(sheet.errorText(), ConnectionFailure::sentence()) << "a transport failure is shown, not left spinning";
    EXPECT_EQ(child<QLineEdit>(&sheet, "firstName")->text(), u"  Grace ") << "what was typed stays";

    if (gw.count("POST", kPersons) == 1)
        gw.on("POST", kPersons, FakeReply::json(201, {{"data", {{"party_id", "p9"}, {"full_name", "Grace Wanjiru"}}}}));
    sheet.submit();
    ASSERT_TRUE(waitUntil([&] { return sheet.result().has_value(); }));
    const Json body = gw.requests("POST", kPersons).last().json();
    EXPECT_EQ(body["first_name"], "Grace");
    EXPECT_EQ(body["last_name"], "Wanjiru");
    EXPECT_EQ(body["contact_points"][0]["value"], "grace@example.com");
    EXPECT_EQ((*sheet.result())["party_id"], "p9");
}

TEST_F(PickersTest, QuickCreatePersonOffersAPersonFoundByTheDuplicateCheck)
{
    gw.on("POST", "/api/v1/party/persons/duplicate-check",
          FakeReply::json(200, {{"exists", true}, {"party_id", "p3"}, {"display_name", "Grace W."}}));
    QuickCreatePersonSheet sheet(&window);
    sheet.setDebounceMsForTests(10);
    sheet.show();
    QTest::keyClicks(child<QLineEdit>(&sheet, "email"), "grace@example.com");
    ASSERT_TRUE(waitUntil([&] { return sheet.hasFinding(QuickCreatePersonSheet::email); }));
    const auto checks = gw.requests("POST", "/api/v1/party/persons/duplicate-check");
    ASSERT_EQ(checks.size(), 1) << "one check after the pause";
    EXPECT_EQ(checks[0].json(), (Json{{"email", "grace@example.com"}}));
    sheet.useDefault(QuickCreatePersonSheet::email);
    ASSERT_TRUE(sheet.result());
    EXPECT_EQ(*sheet.result(), (Json{{"party_id", "p3"}, {"full_name", "Grace W."}}));
}

// ---- phone, country, currency ------------------------------------------------------------------

TEST_F(PickersTest, PhoneNumbersAreNormalisedToE164)
{
    struct Case {
        const char *input;
        const char *country;
        const char *e164;
    } cases[] = {
        {"0712 345 678", "KE", "+254712345678"},
        {"712345678", "KE", "+254712345678"},
        {"+254 712-345-678", "TZ", "+254712345678"},
        {"0772 123456", "UG", "+256772123456"},
        {"0754 123 456", "tz", "+255754123456"},
        {"0803 123 4567", "NG", "+2348031234567"},
        {"020 7946 0958", "GB", "+442079460958"},
        {"(202) 555-0143", "US", "+12025550143"},
        {"06 12 34 56 78", "FR", "+33612345678"},
        {"+44 20 7946 0958", "KE", "+442079460958"},
        {"   ", "KE", ""},
        {"no digits", "KE", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(normalizePhoneNumberE164(c.input, c.country), QString::fromLatin1(c.e164)) << c.input << " " << c.country;

    const auto split = splitE164("+255754123456");
    ASSERT_TRUE(split);
    EXPECT_EQ(split->iso, u"TZ");
    EXPECT_EQ(split->national, u"754123456");
}

TEST_F(PickersTest, PhoneFieldRefusesATooShortNumberInEveryLanguage)
{
    TextController number;
    PhoneField field({.controller = &number, .label = "Mobile", .defaultCountry = QString("KE")});
    field.show();
    ASSERT_TRUE(waitUntil([&] { return field.isSeeded(); }));
    field.typeNumber("0712345678");
    EXPECT_EQ(number.text(), u"+254712345678");
    EXPECT_EQ(field.validate(), std::nullopt);
    field.typeNumber("71");
    inEveryLanguage([&](const QString &tag) {
        const QString message = tag == u"fr"   ? "Saisissez un numéro de téléphone valide"
                                : tag == u"sw" ? "Weka nambari halali ya simu"
                                               : "Enter a valid phone number";
        EXPECT_EQ(field.validate(), message) << tag.toStdString();
    });
}

TEST_F(PickersTest, CountryPickerLoadsFiltersAndPicksACode)
{
    gw.on("GET", "/api/v1/lookups/countries",
          FakeReply::json(200, {{"data", {{{"code", "KE"}, {"name", "Kenya"}}, {{"code", "UG"}, {"name", "Uganda"}},
                                          {{"code", "TZ"}, {"name", "Tanzania"}}}}}));
    std::optional<QString> chosen;
    CountryPickerField field({.onChanged = [&](std::optional<QString> code) { chosen = code; }});
    field.show();
    ASSERT_TRUE(waitUntil([&] { return !field.isLoading(); }));
    ASSERT_EQ(field.countries().size(), 3);
    const auto found = field.matches("an");
    QStringList codes;
    for (const CountryEntry &entry : found)
        codes << entry.code;
    EXPECT_EQ(codes, (QStringList{"UG", "TZ"}));
    field.pick(found.first());
    EXPECT_EQ(chosen, u"UG");
}

// The quick-create person sheet makes its Nationality field before the field has a window.
TEST_F(PickersTest, TheMatchListOfAFieldMadeBeforeItWasPlacedOpensInItsWindow)
{
    gw.on("GET", "/api/v1/lookups/countries",
          FakeReply::json(200, {{"data", {{{"code", "KE"}, {"name", "Kenya"}}, {{"code", "UG"}, {"name", "Uganda"}}}}}));
    auto *field = new CountryPickerField({});
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(field);
    layout->addStretch(1);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return !field->isLoading() && field->countries().size() == 2; }));
    child<QToolButton>(field, "countryShowAll")->click();
    auto *list = window.findChild<FloatingList *>();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
    EXPECT_EQ(list->parentWidget(), &window);
    auto *frame = child(field, "countryBoxFrame");
    EXPECT_EQ(list->geometry().top(), frame->mapTo(&window, QPoint(0, frame->height())).y() + 4);
    EXPECT_GT(list->height(), frame->height());
    EXPECT_TRUE(window.rect().contains(list->geometry()));
}

TEST_F(PickersTest, CurrencyPickerWorksOfflineAndPicksACode)
{
    QString chosen;
    CurrencyPickerField field({.label = "Currency", .onChanged = [&](QString code) { chosen = code; },
                               .codesListedFirst = {"KES"}});
    EXPECT_EQ(field.options().first().code(), u"KES");
    const auto found = field.matches("shilling");
    ASSERT_FALSE(found.isEmpty());
    field.pick(found.first());
    EXPECT_FALSE(chosen.isEmpty());
    EXPECT_EQ(gw.requests().size(), 0);
}

} // namespace vando::pickerstest
