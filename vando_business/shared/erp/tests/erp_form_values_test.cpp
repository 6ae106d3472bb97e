#include "vando_business/shared/erp/erp_form_values.h"

#include "vando_l10n/src/vando_localizations.h"

#include <gtest/gtest.h>

namespace vando {
namespace {

using namespace erp_values;

TEST(ErpFormValues, NumbersAreSentByWhatTheyRead)
{
    struct Case {
        const char *typed;
        Json visible;
        Json hidden;
    };
    const Case cases[] = {
        {"1,250.50", 1250.5, 1250.5},
        {"12", 12, 12},
        {" 12 ", 12, 12},
        {"12abc", "12abc", "12abc"},
        {"", nullptr, nullptr},
        {"-3", -3, -3},
        {"1.5e3", 1500.0, 1500.0},
        {"99999999999999999999", "99999999999999999999", 1e20},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(numberPayload(QString::fromLatin1(c.typed)), c.visible) << c.typed;
        if (*c.typed) {
            EXPECT_EQ(hiddenNumberPayload(QString::fromLatin1(c.typed)), c.hidden) << c.typed;
        }
    }
}

TEST(ErpFormValues, ListsAndChoicesAreSentByKind)
{
    EXPECT_EQ(commaListPayload(" a, b,,a ,c"), Json::parse(R"(["a","b","c"])"));
    EXPECT_EQ(commaListPayload(""), Json::array());
    struct Case {
        std::optional<QString> selection;
        Json sent;
    };
    const Case cases[] = {{std::nullopt, nullptr}, {"", nullptr}, {"true", true}, {"1", true},
                          {"yes", true}, {"no", false}, {"TRUE", false}};
    for (const Case &c : cases)
        EXPECT_EQ(staticDropdownBoolPayload(c.selection), c.sent) << c.selection.value_or("<none>").toStdString();
}

TEST(ErpFormValues, StoredValuesAreCoercedLeniently)
{
    struct Case {
        const char *stored;
        QStringList gallery;
        QStringList chosen;
    };
    const Case cases[] = {
        {R"("[\"a.jpg\", \"b.jpg\"]")", {"a.jpg", "b.jpg"}, {"a.jpg", "b.jpg"}},
        {R"("a.jpg, ,b.jpg")", {"a.jpg", "b.jpg"}, {"a.jpg", "b.jpg"}},
        {R"("null")", {}, {}},
        {"null", {}, {}},
        {R"([1, 2, " ", null])", {"1", "2"}, {"1", "2", " "}},
        {R"(["x", "x", "y"])", {"x", "x", "y"}, {"x", "y"}},
        {"7", {"7"}, {"7"}},
    };
    for (const Case &c : cases) {
        const Json value = Json::parse(c.stored);
        EXPECT_EQ(coerceImageGallery(value), c.gallery) << c.stored;
        EXPECT_EQ(coerceMultiSelect(value), c.chosen) << c.stored;
    }
    EXPECT_EQ(coerceOpeningHours(Json::parse(R"("{\"mon\": {\"open\": \"09:00\"}}")")),
              Json::parse(R"({"mon": {"open": "09:00"}})"));
    EXPECT_EQ(coerceOpeningHours(Json("not json")), Json::object());
    EXPECT_EQ(coerceOpeningHours(Json::parse("[1]")), Json::object());
}

TEST(ErpFormValues, NumbersLoadGroupedWhenTheyRead)
{
    EXPECT_EQ(groupedNumberText("1234567.5"), "1,234,567.50");
    EXPECT_EQ(groupedNumberText("1,250.5"), "1,250.50");
    EXPECT_EQ(groupedNumberText("1250"), "1,250");
    EXPECT_EQ(groupedNumberText("n/a"), "n/a");
}

// The input shows the wall-clock time of the tenant's zone, and the server gets the true instant.
TEST(ErpFormValues, DateTimesAreInstantsOfTheTenantsZone)
{
    struct Case {
        const char *zone;
        const char *typed;
        const char *sent;
    };
    const Case cases[] = {
        {"UTC", "2025-03-01 09:30", "2025-03-01T09:30:00Z"},
        {"Africa/Nairobi", "2025-03-01 09:30", "2025-03-01T06:30:00Z"},
        {"America/New_York", "2025-03-01 09:30", "2025-03-01T14:30:00Z"},
        {"America/New_York", "2025-07-01 09:30", "2025-07-01T13:30:00Z"},
        {"Asia/Kolkata", "2025-03-01 00:15", "2025-02-28T18:45:00Z"},
        {"Pacific/Auckland", "2025-01-01 08:00", "2024-12-31T19:00:00Z"},
    };
    for (const Case &c : cases) {
        const QTimeZone zone(QByteArray(c.zone));
        ASSERT_TRUE(zone.isValid()) << c.zone;
        EXPECT_EQ(dateTimePayloadText(QString::fromLatin1(c.typed), zone), QString::fromLatin1(c.sent)) << c.zone;
        // What was sent loads back as what was typed.
        EXPECT_EQ(loadedDateTimeText(QString::fromLatin1(c.sent), zone), QString::fromLatin1(c.typed)) << c.zone;
    }
    const QTimeZone nairobi("Africa/Nairobi");
    EXPECT_EQ(dateTimePayloadText("  ", nairobi), std::nullopt);
    EXPECT_EQ(loadedDateTimeText("2025-03-01T09:30:00+02:00", nairobi), "2025-03-01 10:30");
    EXPECT_EQ(loadedDateTimeText("2025-03-01T09:30:00", nairobi), "2025-03-01 09:30");
    EXPECT_EQ(loadedDateTimeText("2025-03-01", nairobi), "2025-03-01 00:00");
    EXPECT_EQ(loadedDateTimeText("soon", nairobi), "soon");
}

TEST(ErpFormValues, ItemsAreLabelledByTemplateOrKey)
{
    const Json item = Json::parse(R"({"id": 7, "name": "Acme", "code": null, "starts": "2024-03-05T14:30:00Z",
                                      "owner": {"profile": {"name": "Jane"}}, "count": 3.0})");
    struct Case {
        ErpField field;
        const char *label;
    };
    const Case cases[] = {
        {{.key = "a", .optionLabelKey = "name"}, "Acme"},
        {{.key = "a", .optionLabelKey = "owner.profile.name"}, "Jane"},
        {{.key = "a", .optionLabelKey = "name.first"}, "—"},
        {{.key = "a", .optionLabelKey = "missing"}, "—"},
        {{.key = "a"}, "—"},
        {{.key = "a", .optionLabelKey = "count"}, "3.0"},
        {{.key = "a", .optionLabelTemplate = "{code} — {name}"}, "— Acme"},
        {{.key = "a", .optionLabelTemplate = "{name} ({starts|date})"}, "Acme (05 Mar 2024)"},
        {{.key = "a", .optionLabelTemplate = "{starts|datetime}"}, "05 Mar 2024 14:30"},
        {{.key = "a", .optionLabelTemplate = "{name|upper}"}, "Acme"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(itemLabel(c.field, item), QString::fromUtf8(c.label)) << c.label;
    EXPECT_EQ(mapApiItem({.key = "a", .optionLabelKey = "name"}, item), (ErpChoice{"Acme", "7"}));
    EXPECT_EQ(mapApiItem({.key = "a", .optionValueKey = "name"}, item).value, "Acme");
    EXPECT_EQ(autofillText("{first_name} {last_name}", Json::parse(R"({"first_name": "Jane"})")), "Jane");
}

TEST(ErpFormValues, RefusalKeysAreWordedInTheActiveLanguage)
{
    const Json known = Json::parse(R"({"error_key": " bsc.kpi.name.required ", "message": "name missing"})");
    EXPECT_EQ(localizeApiErrorMessage(known, "fallback"), "KPI name is required.");
    EXPECT_EQ(localizeApiErrorMessage(Json::parse(R"({"error_key": "other.key"})"), "server says"), "server says");
    EXPECT_EQ(localizeApiErrorMessage(Json::array(), "fallback"), "fallback");
}

TEST(ErpFormValues, TemplateVariablesAreReadFromTheTemplate)
{
    EXPECT_EQ(templateVariableLabel(Json::parse(R"({"name": "client_name", "label": "client_name"})")), "Client Name");
    EXPECT_EQ(templateVariableLabel(Json::parse(R"({"name": "client_name", "label": "Client"})")), "Client");
    EXPECT_EQ(templateVariableLabel(Json::parse(R"({"name": "start__day"})")), "Start Day");
    const auto named = [](const QList<Json> &list) {
        QStringList names;
        for (const Json &d : list)
            names.append(textOf(d["name"]));
        return names;
    };
    EXPECT_EQ(named(templateVariableDescriptions(Json::parse(
                  R"({"variables": "[{\"name\": \"start_day\", \"required\": true}, 3, {\"label\": \"x\"}]"})"))),
              QStringList{"start_day"});
    EXPECT_TRUE(templateVariableDescriptions(Json::parse(R"({"variables": "not json"})")).isEmpty());
    EXPECT_TRUE(templateVariableDescriptions(Json::parse(R"({"variables": {"name": "x"}})")).isEmpty());
}

TEST(ErpFormValues, TextInputsCheckTheirKind)
{
    struct Case {
        ErpFieldType type;
        bool required;
        const char *text;
        const char *error; // "" valid
    };
    const Case cases[] = {
        {ErpFieldType::text, true, "   ", "Field is required"},
        {ErpFieldType::email, false, "", ""},
        {ErpFieldType::email, false, "jane@example", "Enter a valid email address"},
        {ErpFieldType::email, false, " jane@example.com ", ""},
        {ErpFieldType::password, false, " 1234567 ", "Password must be at least 8 characters"},
        {ErpFieldType::password, false, "12345678", ""},
    };
    for (const Case &c : cases) {
        const ErpField field{.key = "f", .label = {"Field"}, .type = c.type, .required = c.required};
        EXPECT_EQ(textInputError(field, QString::fromLatin1(c.text)).value_or(QString()), QString::fromLatin1(c.error))
            << c.text;
    }
}

TEST(ErpFormValues, DerivedTextsFollowTheirTransform)
{
    struct Case {
        const char *source;
        ErpFieldDeriveTransform transform;
        const char *derived;
    };
    const Case cases[] = {
        {"  Acme & Sons, Ltd.  ", ErpFieldDeriveTransform::slug, "acme-sons-ltd"},
        {"Café Noir", ErpFieldDeriveTransform::slug, "caf-noir"},
        {"Main Store #2", ErpFieldDeriveTransform::slug, "main-store-2"},
        {" - - ", ErpFieldDeriveTransform::slug, ""},
        {"  Head Office – Nairobi ", ErpFieldDeriveTransform::slug, "head-office-nairobi"},
        {"  Acme  ", ErpFieldDeriveTransform::verbatim, "Acme"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(applyErpFieldDeriveTransform(QString::fromUtf8(c.source), c.transform), QString::fromUtf8(c.derived))
            << c.source;
    EXPECT_EQ(erpFieldTypeText(ErpFieldType::openingHours), "ErpFieldType.openingHours");
    EXPECT_EQ(erpFieldTypeText(ErpFieldType::apiDropdown), "ErpFieldType.apiDropdown");
    EXPECT_EQ(erpFieldDeriveTransformText(ErpFieldDeriveTransform::verbatim), "ErpFieldDeriveTransform.verbatim");
}

} // namespace
} // namespace vando
