#include "vando_ui/src/capture/capture_form_parts.h"
#include "vando_ui/src/capture/capture_models.h"
#include "vando_ui/src/capture/capture_status.h"

#include "test_support/src/run_task.h"
#include "vando_core/src/services/app_services.h"
#include "vando_l10n/src/locale_controller.h"

#include <gtest/gtest.h>

namespace vando::capturetest {

namespace {

Json parsed(const char *text)
{
    return Json::parse(text);
}

} // namespace

TEST(CaptureReaders, StrAndNumReadLooseValues)
{
    struct Case {
        const char *json; // the object {"v": ...} or {} for a missing key
        QString str;
        std::optional<double> num;
    } cases[] = {
        {R"({})", "", std::nullopt},
        {R"({"v": null})", "", std::nullopt},
        {R"({"v": "abc"})", "abc", std::nullopt},
        {R"({"v": ""})", "", std::nullopt},
        {R"({"v": 42})", "42", 42.0},
        {R"({"v": 3.0})", "3.0", 3.0},
        {R"({"v": -1.25})", "-1.25", -1.25},
        {R"({"v": "1500.5"})", "1500.5", 1500.5},
        {R"({"v": " 12 "})", " 12 ", 12.0},
        {R"({"v": "1,500"})", "1,500", std::nullopt},
        {R"({"v": "nan"})", "nan", std::nullopt},
        {R"({"v": true})", "true", std::nullopt},
        {R"({"v": [1]})", "[1]", std::nullopt},
    };
    for (const Case &c : cases) {
        const Json object = parsed(c.json);
        EXPECT_EQ(_str(object, "v"), c.str) << c.json;
        EXPECT_EQ(_num(object, "v"), c.num) << c.json;
    }
}

TEST(CaptureModels, CaptureWithoutFieldsReadsDefaults)
{
    const DocumentCapture c = DocumentCapture::fromJson(parsed(R"({"id": 7, "status": "review"})"));
    EXPECT_EQ(c.id, u"7");
    EXPECT_EQ(c.fields.currency, u"KES");
    EXPECT_TRUE(c.fields.supplier_name.isEmpty());
    EXPECT_TRUE(c.fields.lines.isEmpty());
    EXPECT_FALSE(c.fields.subtotal || c.fields.total || c.fields.vat_amount);
    EXPECT_TRUE(c.document_ids.isEmpty());
    EXPECT_FALSE(c.vendor_id);
    EXPECT_TRUE(c.inReview());
    EXPECT_FALSE(c.isBill());

    // "fields" that is not an object reads as an empty one too.
    EXPECT_EQ(DocumentCapture::fromJson(parsed(R"({"fields": "x"})")).fields, CaptureFields{});
}

TEST(CaptureModels, FieldValuesChecksAndIds)
{
    const DocumentCapture c = DocumentCapture::fromJson(parsed(R"({
        "id": "c1", "kind": "bill", "status": "processing",
        "fields": {"currency": "", "subtotal": "1,500.00", "vat_amount": "240.5", "total": 1740.5,
                   "lines": [{"description": "Paper", "quantity": 2, "unit_price": "10", "vat_rate": 16},
                             "stray", {"description": null}]},
        "document_ids": ["d1", 2, null], "file_names": ["a.jpg"],
        "checks": [{"level": "error", "field": "total", "message": "Total is off", "code": "T1"},
                   "bare text",
                   {"level": "warning", "message": "Looks old"},
                   {"level": "notice", "message": "?"}],
        "vendor_id": 42, "employee_id": "", "result_type": null, "vendor_match": "name",
        "confidence": {"total": 0.9}
    })"));
    EXPECT_TRUE(c.isProcessing());
    EXPECT_TRUE(c.isBill());
    EXPECT_EQ(c.fields.currency, u"KES");
    EXPECT_EQ(c.fields.subtotal, std::nullopt); // the comma makes it no number
    EXPECT_EQ(c.fields.vat_amount, 240.5);
    EXPECT_EQ(c.fields.total, 1740.5);
    ASSERT_EQ(c.fields.lines.size(), 2);
    EXPECT_EQ(c.fields.lines[0], (CaptureLine{"Paper", 2.0, 10.0, std::nullopt, 16.0}));
    EXPECT_EQ(c.fields.lines[1], CaptureLine{});
    EXPECT_EQ(c.document_ids, (QStringList{"d1", "2"}));
    EXPECT_EQ(c.file_names, QStringList{"a.jpg"});
    ASSERT_EQ(c.checks.size(), 3);
    EXPECT_EQ(c.errorCount(), 1);
    EXPECT_EQ(c.warningCount(), 1);
    EXPECT_FALSE(c.checks[2].isError() || c.checks[2].isWarning() || c.checks[2].isInfo());
    EXPECT_EQ(c.vendor_id, u"42");
    EXPECT_FALSE(c.employee_id);
    EXPECT_FALSE(c.result_type);
    EXPECT_EQ(c.vendor_match, u"name");

    // A lower-case currency reads as it is.
    EXPECT_EQ(CaptureFields::fromJson(parsed(R"({"currency": "usd"})")).currency, u"usd");
}

TEST(CaptureModels, ListKeysThatAreNotListsMakeTheRecordUnreadable)
{
    for (const char *text : {R"({"document_ids": "d1"})", R"({"file_names": {}})",
                             R"({"mime_types": 3})", R"({"checks": "none"})",
                             R"({"fields": {"lines": {"a": 1}}})"})
        EXPECT_THROW(DocumentCapture::fromJson(parsed(text)), CaptureReadError) << text;
}

TEST(CaptureModels, FieldsWriteAllSixteenKeysInOrder)
{
    CaptureFields f;
    f.supplier_name = "Acme";
    f.total = 1500.25;
    f.lines = {CaptureLine{"Paper", 1.0, std::nullopt, 10.0, 16.0}};
    EXPECT_EQ(json::dump(f.toJson()),
              R"({"supplier_name":"Acme","supplier_kra_pin":"","invoice_number":"","etims_invoice_number":"",)"
              R"("purchase_order_number":"","date":"","due_date":"","currency":"KES",)"
              R"("lines":[{"description":"Paper","quantity":1.0,"unit_price":null,"amount":10.0,"vat_rate":16.0}],)"
              R"("subtotal":null,"vat_amount":null,"total":1500.25,"payment_method":"","payment_reference":"",)"
              R"("category":"","notes":""})");
    // What is written reads back the same.
    EXPECT_EQ(CaptureFields::fromJson(f.toJson()), f);
}

TEST(CaptureModels, MimeForByExtension)
{
    struct Case {
        const char *name;
        std::optional<QString> mime;
    } cases[] = {
        {"receipt.jpg", "image/jpeg"}, {"RECEIPT.JPEG", "image/jpeg"}, {"scan.Png", "image/png"},
        {"a.webp", "image/webp"},      {"bill.pdf", "application/pdf"}, {"bill.pdf.txt", std::nullopt},
        {"heic.heic", std::nullopt},   {"jpg", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CaptureUpload::mimeFor(c.name), c.mime) << c.name;
}

TEST(CaptureFormReaders, NumTextAndParse)
{
    EXPECT_EQ(_numText(std::nullopt), u"");
    EXPECT_EQ(_numText(1500.0), u"1500");
    EXPECT_EQ(_numText(1500.25), u"1500.25");
    EXPECT_EQ(_numText(0.1), u"0.1");
    EXPECT_EQ(_numText(-3.0), u"-3");
    EXPECT_EQ(_numText(1234567.0), u"1234567");

    struct Case {
        const char *text;
        std::optional<double> value;
    } cases[] = {
        {"", std::nullopt},      {"   ", std::nullopt},  {"1,500.50 ", 1500.5}, {" 12", 12.0},
        {"abc", std::nullopt},   {",", std::nullopt},    {"1.2.3", std::nullopt}, {"0", 0.0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(_parse(c.text), c.value) << c.text;
}

TEST(CaptureStatus, MoneyFormat)
{
    struct Case {
        std::optional<double> amount;
        const char *currency;
        const char *text;
    } cases[] = {
        {std::nullopt, "KES", "—"},          {1234567.5, "KES", "KES 1,234,567.50"},
        {12, "", "12.00"},                    {0.5, "USD", "USD 0.50"},
        {-1234, "", "-1,234.00"},             {-123, "KES", "KES -123.00"},
        {999.999, "", "1,000.00"},            {100000, "", "100,000.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatCaptureMoney(c.amount, c.currency), QString::fromUtf8(c.text)) << c.text;
}

TEST(CaptureStatus, StyleAndChipInEveryLanguage)
{
    AppServices::clear();
    LocaleController locale;
    AppServices::put(&locale);
    struct Case {
        const char *status;
        const char *en;
        const char *fr;
        const char *sw;
        QColor color;
    } cases[] = {
        {"processing", "Reading…", "Lecture…", "Inasoma…", captureColors::blue},
        {"review", "To review", "À vérifier", "Ya kukaguliwa", captureColors::orange},
        {"confirmed", "Confirmed", "Confirmé", "Imethibitishwa", captureColors::green},
        {"failed", "Failed", "Échoué", "Imeshindwa", captureColors::red},
        {"discarded", "Discarded", "Abandonné", "Imetupwa", captureColors::grey},
        {"archived", "archived", "archived", "archived", captureColors::grey},
    };
    for (const char *tag : {"en", "fr", "sw"}) {
        test::runTask(locale.setLocale(tag));
        for (const Case &c : cases) {
            const std::string_view t(tag);
            const QString expected = QString::fromUtf8(t == "en" ? c.en : t == "fr" ? c.fr : c.sw);
            const auto [label, color] = captureStatusStyle(c.status);
            EXPECT_EQ(label, expected) << tag << c.status;
            EXPECT_EQ(color, c.color) << c.status;
        }
    }
    test::runTask(locale.setLocale("en"));
    CaptureStatusChip chip("archived");
    EXPECT_EQ(chip.label(), u"archived");
    EXPECT_EQ(chip.color(), captureColors::grey);
    chip.setStatus("processing");
    chip.show();
    EXPECT_EQ(chip.label(), u"Reading…");
    test::runTask(locale.setLocale("sw"));
    EXPECT_TRUE(test::waitUntil([&] { return chip.label() == u"Inasoma…"; }));
    EXPECT_EQ(chip.label(), u"Inasoma…");
    AppServices::clear();
}

} // namespace vando::capturetest
