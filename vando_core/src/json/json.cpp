#include "json.h"

#include "vando_core/src/json/json_limits.h"

#include <cmath>
#include <limits>

namespace vando::json {

std::optional<Json> parse(QByteArrayView utf8)
{
    Json value = parseBounded<Json>(utf8.data(), utf8.data() + utf8.size());
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

std::optional<Json> parse(const QString &text)
{
    return parse(QByteArrayView(text.toUtf8()));
}

QByteArray dump(const Json &value)
{
    // Replace rather than throw on a text that is not valid UTF-8.
    return QByteArray::fromStdString(dumpIterative(value));
}

QString toQString(const std::string &utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

std::optional<QString> textForm(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return std::nullopt;
    case Json::value_t::string:
        return toQString(value.get_ref<const std::string &>());
    case Json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer:
        return QString::number(value.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<std::uint64_t>());
    default:
        // Decimals keep their ".0" through the serializer's shortest round-trip form.
        return toQString(dumpIterative(value));
    }
}

const Json *find(const Json &value, std::string_view key)
{
    if (!value.is_object())
        return nullptr;
    const auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

bool has(const Json &value, std::string_view key)
{
    const Json *entry = find(value, key);
    return entry && !entry->is_null();
}

std::optional<QString> optText(const Json &object, std::string_view key)
{
    const Json *entry = find(object, key);
    return entry ? textForm(*entry) : std::nullopt;
}

QString text(const Json &object, std::string_view key, const QString &fallback)
{
    return optText(object, key).value_or(fallback);
}

std::optional<double> numberOf(const Json &value)
{
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool ok = false;
        const double d = toQString(value.get_ref<const std::string &>()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
    }
    return std::nullopt;
}

std::optional<double> number(const Json &object, std::string_view key)
{
    const Json *entry = find(object, key);
    return entry ? numberOf(*entry) : std::nullopt;
}

std::optional<qint64> integerOf(const Json &value)
{
    if (value.is_number_integer()) {
        if (value.is_number_unsigned()
            && value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 9.2e18)
            return qint64(d);
        return std::nullopt;
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 n = toQString(value.get_ref<const std::string &>()).trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    return std::nullopt;
}

std::optional<qint64> integer(const Json &object, std::string_view key)
{
    const Json *entry = find(object, key);
    return entry ? integerOf(*entry) : std::nullopt;
}

std::optional<bool> booleanOf(const Json &value)
{
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_string()) {
        const std::string &s = value.get_ref<const std::string &>();
        if (s == "true")
            return true;
        if (s == "false")
            return false;
    }
    return std::nullopt;
}

std::optional<bool> boolean(const Json &object, std::string_view key)
{
    const Json *entry = find(object, key);
    return entry ? booleanOf(*entry) : std::nullopt;
}

const Json &emptyObject()
{
    static const Json value = Json::object();
    return value;
}

const Json &emptyList()
{
    static const Json value = Json::array();
    return value;
}

const Json &object(const Json &object, std::string_view key)
{
    const Json *entry = find(object, key);
    return entry && entry->is_object() ? *entry : emptyObject();
}

const Json &list(const Json &object, std::string_view key)
{
    const Json *entry = find(object, key);
    return entry && entry->is_array() ? *entry : emptyList();
}

QStringList textList(const Json &list, bool dropEmpty)
{
    QStringList out;
    if (!list.is_array())
        return out;
    out.reserve(qsizetype(list.size()));
    for (const Json &element : list) {
        std::optional<QString> text = textForm(element);
        if (!text || (dropEmpty && text->isEmpty()))
            continue;
        out.append(*text);
    }
    return out;
}

} // namespace vando::json
