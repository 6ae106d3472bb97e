#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_store.h"
#include "vando_core/src/json/json.h"

#include <QUuid>

namespace vando::sandbox {

namespace {

const QString kCapAccounting = QStringLiteral("accounting");
const QString kCapCaptures = QStringLiteral("document-captures");
// How long the pretend reading of an upload takes.
constexpr int kCapReadingSeconds = 2;

std::string capTime(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// What the reading "found": a supplier invoice or a receipt named after the first file.
Json capFieldsRead(const Json &capture)
{
    const bool bill = jsonText(capture, "kind") == QLatin1String("bill");
    Json fields{{"supplier_name", bill ? "Jumbo Stationers Ltd" : "Java House Westlands"},
                {"supplier_kra_pin", bill ? "P051234567X" : ""},
                {"invoice_number", bill ? "JS-20418" : "R-7781"},
                {"etims_invoice_number", ""},
                {"purchase_order_number", ""},
                {"date", capture.value("uploaded_on", Json(""))},
                {"due_date", ""},
                {"currency", "KES"},
                {"lines", Json::array({Json{{"description", bill ? "A4 paper, 10 reams" : "Lunch with client"},
                                            {"quantity", 1}, {"unit_price", bill ? 4310.34 : 1810.0},
                                            {"amount", bill ? 4310.34 : 1810.0}, {"vat_rate", 16}}})},
                {"subtotal", bill ? 4310.34 : 1810.0},
                {"vat_amount", bill ? 689.66 : 0},
                {"total", bill ? 5000.0 : 1810.0},
                {"payment_method", ""},
                {"payment_reference", ""},
                {"category", bill ? "" : "meals"},
                {"notes", ""}};
    return fields;
}

// A capture still being read turns to review once its reading time is over; the record is
// stored as it stands then.
Json capAdvance(HandlerContext &c, Json capture)
{
    if (jsonText(capture, "status") != QLatin1String("processing"))
        return capture;
    const QDateTime ready = QDateTime::fromString(jsonText(capture, "ready_at"), Qt::ISODateWithMs);
    if (ready.isValid() && c.now < ready)
        return capture;
    capture["status"] = "review";
    capture["fields"] = capFieldsRead(capture);
    capture["checks"] = Json::array();
    capture["updated_at"] = capTime(c.now);
    c.store.replaceRecord(c.tenantId(), kCapAccounting, kCapCaptures, jsonText(capture, "id"), capture);
    return capture;
}

std::optional<Json> capFind(HandlerContext &c)
{
    const auto found = c.store.record(c.tenantId(), kCapAccounting, kCapCaptures, c.param(QStringLiteral("id")));
    if (!found)
        return std::nullopt;
    return capAdvance(c, *found);
}

SandboxReply capList(HandlerContext &c)
{
    const QString status = c.query().queryItemValue(QStringLiteral("status"));
    Json rows = Json::array();
    for (const Json &stored : c.store.records(c.tenantId(), kCapAccounting, kCapCaptures, QStringLiteral("$.created_at"), true)) {
        Json capture = capAdvance(c, stored);
        if (status.isEmpty() || jsonText(capture, "status") == status)
            rows.push_back(std::move(capture));
    }
    return {200, Json{{"data", rows}}};
}

SandboxReply capGet(HandlerContext &c)
{
    const std::optional<Json> capture = capFind(c);
    if (!capture)
        return SandboxReply::error(404, QStringLiteral("Capture not found"));
    return {200, Json{{"data", *capture}}};
}

SandboxReply capUpload(HandlerContext &c)
{
    const QString kind = jsonText(c.body, "kind");
    if (kind != QLatin1String("bill") && kind != QLatin1String("expense"))
        return SandboxReply::error(422, QStringLiteral("kind must be bill or expense"));
    const Json files = c.body.value("files", Json::array());
    if (!files.is_array() || files.empty() || files.size() > 5)
        return SandboxReply::error(422, QStringLiteral("Send one to five files"));
    Json names = Json::array();
    Json types = Json::array();
    for (const Json &file : files) {
        if (!file.is_object() || jsonText(file, "data_base64").isEmpty())
            return SandboxReply::error(422, QStringLiteral("Every file needs its content"));
        names.push_back(file.value("filename", Json("")));
        types.push_back(file.value("mime_type", Json("")));
    }
    const std::string id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    Json capture{{"id", id},
                 {"kind", kind.toStdString()},
                 {"status", "processing"},
                 {"fields", Json::object()},
                 {"document_ids", Json::array()},
                 {"file_names", names},
                 {"mime_types", types},
                 {"checks", Json::array()},
                 {"employee_name", ""},
                 {"uploaded_on", c.now.toUTC().date().toString(Qt::ISODate).toStdString()},
                 {"ready_at", capTime(c.now.addSecs(kCapReadingSeconds))},
                 {"created_at", capTime(c.now)},
                 {"updated_at", capTime(c.now)}};
    c.store.insertRecord(c.tenantId(), kCapAccounting, kCapCaptures, QString::fromStdString(id), capture);
    return {201, Json{{"data", capture}}};
}

SandboxReply capUpdate(HandlerContext &c)
{
    std::optional<Json> capture = capFind(c);
    if (!capture)
        return SandboxReply::error(404, QStringLiteral("Capture not found"));
    if (jsonText(*capture, "status") != QLatin1String("review"))
        return SandboxReply::error(409, QStringLiteral("Only a capture in review can be changed"));
    if (c.body.contains("fields") && c.body["fields"].is_object())
        (*capture)["fields"] = c.body["fields"];
    if (c.body.contains("vendor_id"))
        (*capture)["vendor_id"] = c.body["vendor_id"];
    (*capture)["updated_at"] = capTime(c.now);
    c.store.replaceRecord(c.tenantId(), kCapAccounting, kCapCaptures, jsonText(*capture, "id"), *capture);
    return {200, Json{{"data", *capture}}};
}

// A bill becomes a draft vendor bill, a receipt an expense claim.
SandboxReply capConfirm(HandlerContext &c)
{
    std::optional<Json> capture = capFind(c);
    if (!capture)
        return SandboxReply::error(404, QStringLiteral("Capture not found"));
    if (jsonText(*capture, "status") != QLatin1String("review"))
        return SandboxReply::error(409, QStringLiteral("Only a capture in review can be confirmed"));
    const Json fields = c.body.contains("fields") && c.body["fields"].is_object() ? c.body["fields"] : capture->value("fields", Json::object());
    const bool bill = jsonText(*capture, "kind") == QLatin1String("bill");
    if (bill && jsonText(c.body, "vendor_id").isEmpty())
        return SandboxReply::error(422, QStringLiteral("Choose the vendor of this bill"));
    const std::string resultId = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    Json record{{"id", resultId},
                {"currency", fields.value("currency", Json("KES"))},
                {"total_amount", fields.value("total", Json(0))},
                {"status", "draft"},
                {"created_at", capTime(c.now)},
                {"updated_at", capTime(c.now)}};
    if (bill) {
        record["vendor_id"] = c.body["vendor_id"];
        record["bill_number"] = fields.value("invoice_number", Json(""));
        record["bill_date"] = fields.value("date", Json(""));
        record["due_date"] = fields.value("due_date", Json(""));
        record["lines"] = fields.value("lines", Json::array());
    } else {
        record["employee_id"] = c.body.value("employee_id", Json(nullptr));
        record["description"] = fields.value("supplier_name", Json(""));
        record["expense_date"] = fields.value("date", Json(""));
        record["category"] = fields.value("category", Json(""));
    }
    const QString resource = bill ? QStringLiteral("vendor-bills") : QStringLiteral("expense-claims");
    c.store.insertRecord(c.tenantId(), kCapAccounting, resource, QString::fromStdString(resultId), record);
    (*capture)["fields"] = fields;
    (*capture)["status"] = "confirmed";
    (*capture)["result_type"] = bill ? "vendor_bill" : "expense_claim";
    (*capture)["result_id"] = resultId;
    (*capture)["updated_at"] = capTime(c.now);
    c.store.replaceRecord(c.tenantId(), kCapAccounting, kCapCaptures, jsonText(*capture, "id"), *capture);
    return {200, Json{{"data", *capture}}};
}

SandboxReply capRetry(HandlerContext &c)
{
    std::optional<Json> capture = capFind(c);
    if (!capture)
        return SandboxReply::error(404, QStringLiteral("Capture not found"));
    if (jsonText(*capture, "status") != QLatin1String("failed"))
        return SandboxReply::error(409, QStringLiteral("Only a failed capture can be read again"));
    (*capture)["status"] = "processing";
    (*capture)["error"] = "";
    (*capture)["ready_at"] = capTime(c.now.addSecs(kCapReadingSeconds));
    (*capture)["updated_at"] = capTime(c.now);
    c.store.replaceRecord(c.tenantId(), kCapAccounting, kCapCaptures, jsonText(*capture, "id"), *capture);
    return {200, Json{{"data", *capture}}};
}

} // namespace

// An inbox with something in each state: a supplier invoice with two problems to fix and a
// receipt to review, a failed scan and a confirmed one.
void seedAccountingCaptures(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const auto put = [&](const char *id, int minutesAgo, Json doc) {
        doc["id"] = id;
        doc["document_ids"] = Json::array();
        doc["created_at"] = capTime(now.addSecs(-60 * minutesAgo));
        doc["updated_at"] = doc["created_at"];
        store.insertRecord(tenant, kCapAccounting, kCapCaptures, QString::fromLatin1(id), doc);
    };
    Json billFields = capFieldsRead(Json{{"kind", "bill"}, {"uploaded_on", now.toUTC().date().toString(Qt::ISODate).toStdString()}});
    billFields["supplier_kra_pin"] = "";
    put("cap-3001", 5, Json{{"kind", "bill"}, {"status", "review"}, {"fields", billFields},
                            {"file_names", Json::array({"jumbo-invoice-p1.jpg", "jumbo-invoice-p2.jpg"})},
                            {"mime_types", Json::array({"image/jpeg", "image/jpeg"})},
                            {"checks", Json::array({Json{{"code", "missing_pin"}, {"level", "error"}, {"field", "supplier_kra_pin"},
                                                         {"message", "The supplier's KRA PIN could not be read."}},
                                                    Json{{"code", "no_vendor"}, {"level", "error"}, {"field", ""},
                                                         {"message", "No vendor matches this supplier yet."}}})},
                            {"employee_name", ""}});
    put("cap-3002", 30, Json{{"kind", "expense"}, {"status", "review"},
                             {"fields", capFieldsRead(Json{{"kind", "expense"}, {"uploaded_on", "2026-12-01"}})},
                             {"file_names", Json::array({"lunch-receipt.jpg"})}, {"mime_types", Json::array({"image/jpeg"})},
                             {"checks", Json::array()}, {"employee_name", "Jane Wambui"}});
    put("cap-3003", 90, Json{{"kind", "bill"}, {"status", "failed"}, {"fields", Json::object()},
                             {"file_names", Json::array({"blurred-scan.pdf"})}, {"mime_types", Json::array({"application/pdf"})},
                             {"checks", Json::array()}, {"error", "The page could not be read; scan it again in better light."}});
}

void registerAccountingCaptureHandlers(HandlerTable &table)
{
    struct Row {
        QByteArray method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"GET", "accounting/document-captures", capList},
        {"POST", "accounting/document-captures", capUpload},
        {"GET", "accounting/document-captures/:id", capGet},
        {"PUT", "accounting/document-captures/:id", capUpdate},
        {"POST", "accounting/document-captures/:id/confirm", capConfirm},
        {"POST", "accounting/document-captures/:id/retry", capRetry},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
