#include "api_response.h"

#include "vando_core/src/json/fast_json.h"

#include <QStringDecoder>

namespace vando {

QByteArray RawResponse::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

namespace {

// The charset parameter of a Content-Type, lower case; empty when none is named.
QByteArray charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts[i].trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq < 0 || part.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = part.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.toLower();
    }
    return {};
}

bool isJsonType(const QByteArray &contentType)
{
    return contentType.split(';').value(0).trimmed().toLower() == "application/json";
}

Json messageOnly(const QString &text)
{
    Json data = Json::object();
    data["message"] = text;
    return data;
}

} // namespace

bool ApiResponse::readsAsUtf8(const QByteArray &contentType)
{
    const QByteArray charset = charsetOf(contentType);
    return charset == "utf-8" || charset == "utf8" || (charset.isEmpty() && isJsonType(contentType));
}

Json ApiResponse::decode(const QByteArray &body, const QByteArray &contentType)
{
    if (body.isEmpty())
        return Json::object();
    const QByteArray charset = charsetOf(contentType);
    if (readsAsUtf8(contentType)) {
        // Large answers (whole resources for the list pages) take the fast path; anything it
        // cannot read exactly as the ordinary parser would goes the ordinary way.
        if (body.size() >= json::kFastParseMinBytes)
            if (std::optional<Json> parsed = json::fastParse(QByteArrayView(body)))
                return std::move(*parsed);
        // The common case parses the bytes directly, without a detour through a QString.
        if (std::optional<Json> parsed = json::parse(QByteArrayView(body)))
            return std::move(*parsed);
        const QString text = QString::fromUtf8(body); // malformed sequences become U+FFFD
        if (std::optional<Json> parsed = json::parse(text))
            return std::move(*parsed);
        return messageOnly(text);
    }
    // A named charset we know, else Latin-1 (which also stands in for an unknown name).
    QString text;
    QStringDecoder decoder(charset.isEmpty() ? QByteArray() : charset);
    if (!charset.isEmpty() && decoder.isValid()) {
        text = decoder.decode(body);
        if (decoder.hasError())
            text = QString::fromLatin1(body);
    } else {
        text = QString::fromLatin1(body);
    }
    if (std::optional<Json> parsed = json::parse(text))
        return std::move(*parsed);
    return messageOnly(text);
}

ApiResponse ApiResponse::fromRaw(const RawResponse &raw)
{
    return ApiResponse(raw.statusCode, decode(raw.body, raw.header("Content-Type")));
}

const Json &ApiResponse::body() const
{
    if (const Json *inner = json::find(m_data, "data"); inner && !inner->is_null())
        return *inner;
    return m_data;
}

const Json &ApiResponse::list() const
{
    if (m_data.is_array())
        return m_data;
    if (!m_data.is_object())
        return json::emptyList();
    for (const char *key : {"data", "items", "results"}) {
        if (const Json *entry = json::find(m_data, key); entry && entry->is_array())
            return *entry;
    }
    for (auto it = m_data.begin(); it != m_data.end(); ++it) {
        if (it->is_array())
            return *it;
    }
    return json::emptyList();
}

Json &ApiResponse::takeList()
{
    static thread_local Json spare;
    const Json &rows = list();
    if (&rows == &json::emptyList()) {
        spare = Json::array();
        return spare;
    }
    return const_cast<Json &>(rows);
}

QString ApiResponse::message() const
{
    static const QString unknown = QStringLiteral("Unknown error");
    if (!m_data.is_object())
        return unknown;
    if (std::optional<QString> text = json::optText(m_data, "message"))
        return *text;
    if (std::optional<QString> text = json::optText(m_data, "error"))
        return *text;
    return unknown;
}

int ApiResponse::code() const
{
    const Json *code = json::find(m_data, "code");
    if (code && code->is_number_integer())
        return int(code->get<qint64>());
    return m_statusCode;
}

} // namespace vando
