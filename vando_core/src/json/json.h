#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace vando {

// Server data is read into an ordered JSON value: it keeps the server's key order ("the first
// list in key order") and the difference between 3 and 3.0, both of which QJsonDocument loses.
using Json = nlohmann::ordered_json;

// Lenient readers for loose server data. None of them throws; a missing key, a null and a value
// of the wrong kind all read as absent (or the fallback). Pages read server values only through
// these, never through .get<T>() or .at().
namespace json {

// Parses UTF-8 bytes; absent when they are not JSON or nest deeper than kMaxDepth
// (json_limits.h).
std::optional<Json> parse(QByteArrayView utf8);
std::optional<Json> parse(const QString &text);
// Compact UTF-8 encoding, as sent in request bodies; a value of any depth prints without
// recursion.
QByteArray dump(const Json &value);

// The text form of a value: a text as it is, an integer as its digits, a decimal with its ".0"
// (3.0 stays "3.0"), booleans "true"/"false", objects and lists as compact JSON; null and a
// discarded value are absent.
std::optional<QString> textForm(const Json &value);

// The entry under key when value is an object holding it (null entries included); else nullptr.
const Json *find(const Json &value, std::string_view key);
// True when the object holds key with a value other than null.
bool has(const Json &value, std::string_view key);

std::optional<QString> optText(const Json &object, std::string_view key);
QString text(const Json &object, std::string_view key, const QString &fallback = {});
// A number, or a text that reads as one.
std::optional<double> number(const Json &object, std::string_view key);
std::optional<double> numberOf(const Json &value);
// An integer, a decimal without fraction, or a text of digits.
std::optional<qint64> integer(const Json &object, std::string_view key);
std::optional<qint64> integerOf(const Json &value);
// A boolean, or the text "true"/"false".
std::optional<bool> boolean(const Json &object, std::string_view key);
std::optional<bool> booleanOf(const Json &value);
// The object or list entry, or an empty one (a reference that stays valid while object does).
const Json &object(const Json &object, std::string_view key);
const Json &list(const Json &object, std::string_view key);
// Text forms of a list's elements; absent ones (null) are skipped, and with dropEmpty so are
// empty texts. A value that is not a list gives an empty list.
QStringList textList(const Json &list, bool dropEmpty = false);

const Json &emptyObject();
const Json &emptyList();

QString toQString(const std::string &utf8);

} // namespace json
} // namespace vando

// Payloads are built straight from Qt texts: Json{{"name", someQString}}.
namespace nlohmann {
template <>
struct adl_serializer<QString> {
    template <typename BasicJson>
    static void to_json(BasicJson &j, const QString &s)
    {
        j = s.toStdString();
    }
    template <typename BasicJson>
    static void from_json(const BasicJson &j, QString &s)
    {
        s = j.is_string() ? QString::fromStdString(j.template get_ref<const std::string &>())
                          : QString();
    }
};
template <>
struct adl_serializer<QStringList> {
    template <typename BasicJson>
    static void to_json(BasicJson &j, const QStringList &list)
    {
        j = BasicJson::array();
        for (const QString &s : list)
            j.push_back(s.toStdString());
    }
    template <typename BasicJson>
    static void from_json(const BasicJson &j, QStringList &list)
    {
        list.clear();
        if (!j.is_array())
            return;
        for (const auto &e : j)
            if (e.is_string())
                list.append(QString::fromStdString(e.template get_ref<const std::string &>()));
    }
};
} // namespace nlohmann
