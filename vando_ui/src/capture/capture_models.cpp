#include "vando_ui/src/capture/capture_models.h"

#include <algorithm>
#include <cmath>

namespace vando {

namespace {

const Json &captureEntry(const Json &object, std::string_view key)
{
    static const Json none;
    const Json *entry = json::find(object, key);
    return entry ? *entry : none;
}

Json captureNumber(const std::optional<double> &value)
{
    return value ? Json(*value) : Json(nullptr);
}

// The value under key as a list; missing or null is an empty list, anything else unreadable.
const Json &captureList(const Json &object, std::string_view key)
{
    const Json &value = captureEntry(object, key);
    if (value.is_null())
        return json::emptyList();
    if (!value.is_array())
        throw CaptureReadError("capture key \"" + std::string(key) + "\" is not a list");
    return value;
}

QStringList captureStrings(const Json &object, std::string_view key)
{
    return json::textList(captureList(object, key));
}

std::optional<QString> captureOptText(const Json &object, std::string_view key)
{
    std::optional<QString> text = json::optText(object, key);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

} // namespace

QString _str(const Json &value)
{
    return json::textForm(value).value_or(QString());
}

QString _str(const Json &object, std::string_view key)
{
    return _str(captureEntry(object, key));
}

std::optional<double> _num(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    const std::optional<QString> text = json::textForm(value);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double number = text->trimmed().toDouble(&ok);
    // "nan" and "inf" read as numbers to Qt; no amount is ever one of them.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<double> _num(const Json &object, std::string_view key)
{
    return _num(captureEntry(object, key));
}

CaptureLine CaptureLine::fromJson(const Json &object)
{
    return {
        .description = _str(object, "description"),
        .quantity = _num(object, "quantity"),
        .unit_price = _num(object, "unit_price"),
        .amount = _num(object, "amount"),
        .vat_rate = _num(object, "vat_rate"),
    };
}

Json CaptureLine::toJson() const
{
    Json out = Json::object();
    out["description"] = description;
    out["quantity"] = captureNumber(quantity);
    out["unit_price"] = captureNumber(unit_price);
    out["amount"] = captureNumber(amount);
    out["vat_rate"] = captureNumber(vat_rate);
    return out;
}

CaptureFields CaptureFields::fromJson(const Json &object)
{
    CaptureFields f;
    f.supplier_name = _str(object, "supplier_name");
    f.supplier_kra_pin = _str(object, "supplier_kra_pin");
    f.invoice_number = _str(object, "invoice_number");
    f.etims_invoice_number = _str(object, "etims_invoice_number");
    f.purchase_order_number = _str(object, "purchase_order_number");
    f.date = _str(object, "date");
    f.due_date = _str(object, "due_date");
    const QString currency = _str(object, "currency");
    f.currency = currency.isEmpty() ? QStringLiteral("KES") : currency;
    for (const Json &line : captureList(object, "lines"))
        if (line.is_object())
            f.lines.append(CaptureLine::fromJson(line));
    f.subtotal = _num(object, "subtotal");
    f.vat_amount = _num(object, "vat_amount");
    f.total = _num(object, "total");
    f.payment_method = _str(object, "payment_method");
    f.payment_reference = _str(object, "payment_reference");
    f.category = _str(object, "category");
    f.notes = _str(object, "notes");
    return f;
}

Json CaptureFields::toJson() const
{
    Json lineList = Json::array();
    for (const CaptureLine &line : lines)
        lineList.push_back(line.toJson());
    Json out = Json::object();
    out["supplier_name"] = supplier_name;
    out["supplier_kra_pin"] = supplier_kra_pin;
    out["invoice_number"] = invoice_number;
    out["etims_invoice_number"] = etims_invoice_number;
    out["purchase_order_number"] = purchase_order_number;
    out["date"] = date;
    out["due_date"] = due_date;
    out["currency"] = currency;
    out["lines"] = std::move(lineList);
    out["subtotal"] = captureNumber(subtotal);
    out["vat_amount"] = captureNumber(vat_amount);
    out["total"] = captureNumber(total);
    out["payment_method"] = payment_method;
    out["payment_reference"] = payment_reference;
    out["category"] = category;
    out["notes"] = notes;
    return out;
}

CaptureCheck CaptureCheck::fromJson(const Json &object)
{
    return {
        .code = _str(object, "code"),
        .level = _str(object, "level"),
        .field = _str(object, "field"),
        .message = _str(object, "message"),
    };
}

DocumentCapture DocumentCapture::fromJson(const Json &object)
{
    DocumentCapture c;
    c.id = _str(object, "id");
    c.kind = _str(object, "kind");
    c.status = _str(object, "status");
    const Json &fields = captureEntry(object, "fields");
    c.fields = CaptureFields::fromJson(fields.is_object() ? fields : json::emptyObject());
    c.document_ids = captureStrings(object, "document_ids");
    c.file_names = captureStrings(object, "file_names");
    c.mime_types = captureStrings(object, "mime_types");
    for (const Json &check : captureList(object, "checks"))
        if (check.is_object())
            c.checks.append(CaptureCheck::fromJson(check));
    c.vendor_id = captureOptText(object, "vendor_id");
    c.vendor_match = _str(object, "vendor_match");
    c.error = _str(object, "error");
    c.employee_id = captureOptText(object, "employee_id");
    c.employee_name = _str(object, "employee_name");
    c.result_type = captureOptText(object, "result_type");
    c.result_id = captureOptText(object, "result_id");
    return c;
}

int DocumentCapture::errorCount() const
{
    return int(std::count_if(checks.cbegin(), checks.cend(),
                             [](const CaptureCheck &c) { return c.isError(); }));
}

int DocumentCapture::warningCount() const
{
    return int(std::count_if(checks.cbegin(), checks.cend(),
                             [](const CaptureCheck &c) { return c.isWarning(); }));
}

std::optional<QString> CaptureUpload::mimeFor(const QString &name)
{
    const QString lower = name.toLower();
    if (lower.endsWith(u".jpg") || lower.endsWith(u".jpeg"))
        return QStringLiteral("image/jpeg");
    if (lower.endsWith(u".png"))
        return QStringLiteral("image/png");
    if (lower.endsWith(u".webp"))
        return QStringLiteral("image/webp");
    if (lower.endsWith(u".pdf"))
        return QStringLiteral("application/pdf");
    return std::nullopt;
}

CaptureApiException::CaptureApiException(QString message, int statusCode,
                                         std::optional<DocumentCapture> capture)
    : m_message(std::move(message)),
      m_what(m_message.toUtf8()),
      m_statusCode(statusCode),
      m_capture(std::move(capture))
{
}

} // namespace vando
