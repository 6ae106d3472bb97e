#include "vando_core/src/json/json_rows.h"

#include "vando_core/src/json/fast_json_build.h"
#include "vando_core/src/json/json_limits.h"

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace vando {

namespace {

namespace sj = simdjson::dom;

// A little shallower than the ordinary parser's bound, as for json::fastParse: a text near the
// bound goes the ordinary way, so both ways refuse the same texts.
constexpr size_t kRowsMaxDepth = size_t(json::kMaxDepth) - 2;

// A value that simdjson may read otherwise than the ordinary parser (a decimal -0.0): the row
// holding it is read the ordinary way.
struct NeedsOrdinaryReading {};

void build(const sj::element &value, Json &out)
{
    if (!json::fastBuild(value, out))
        throw NeedsOrdinaryReading();
}

// The fields of a decoded object, as a walk gives them.
void walkDecoded(const Json &object, const std::function<void(const JsonRowField &)> &visit)
{
    if (!object.is_object())
        return;
    for (auto it = object.begin(); it != object.end(); ++it) {
        JsonRowField field{.key = it.key()};
        if (it->is_string()) {
            field.isString = true;
            field.string = it->get_ref<const std::string &>();
        } else {
            field.value = &*it;
        }
        visit(field);
    }
}

// The fields of an object, texts without a Json string made for them; false when the object must
// be read the ordinary way. `others` holds the values that are not texts.
bool collectFields(const sj::object &object, std::vector<JsonRowField> &fields, std::vector<Json> &others)
{
    fields.clear();
    others.clear();
    others.reserve(object.size()); // the fields point into it
    try {
        for (const sj::key_value_pair entry : object) {
            if (entry.value.type() == sj::element_type::STRING) {
                fields.push_back({.key = entry.key, .isString = true, .string = std::string_view(entry.value)});
            } else {
                build(entry.value, others.emplace_back());
                fields.push_back({.key = entry.key, .value = &others.back()});
            }
        }
    } catch (const NeedsOrdinaryReading &) {
        return false;
    }
    return true;
}

// The reader of single rows, sized for the largest row it has read.
sj::parser &rowParser()
{
    thread_local sj::parser parser = [] {
        sj::parser made;
        // A value sits a level or two deep in its answer: its own bound is that much lower.
        if (made.allocate(64 * 1024, kRowsMaxDepth - 2) != simdjson::SUCCESS)
            return sj::parser(); // sized by its first value instead
        return made;
    }();
    return parser;
}

// ---- where values begin and end: a scan that never reads past the text; what a value holds is
// proven by simdjson ----

// The zero that ends every QByteArray's data stops it at the end of the text.
const char *skipSpace(const char *p)
{
    while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')
        ++p;
    return p;
}

// From an opening quote to just past the closing one; null when the text ends first.
const char *skipString(const char *p, const char *end)
{
    const char *from = p + 1;
    while (from < end) {
        const char *quote = static_cast<const char *>(std::memchr(from, '"', size_t(end - from)));
        if (!quote)
            return nullptr;
        // A quote behind an odd number of backslashes is escaped; the opening quote stops the count.
        const char *b = quote;
        while (b[-1] == '\\')
            --b;
        if ((quote - b) % 2 == 0)
            return quote + 1;
        from = quote + 1;
    }
    return nullptr;
}

const char *skipValue(const char *p, const char *end)
{
    if (*p == '"') {
        const char *after = skipString(p, end);
        return after ? after : end;
    }
    if (*p == '{' || *p == '[') {
        int depth = 0;
        while (p < end) {
            const char c = *p;
            if (c == '"') {
                p = skipString(p, end);
                if (!p)
                    return end;
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                if (--depth == 0)
                    return p + 1;
            }
            ++p;
        }
        return end;
    }
    while (p < end && *p != ',' && *p != ']' && *p != '}' && *p != ' ' && *p != '\n' && *p != '\r' && *p != '\t')
        ++p;
    return p;
}

// A key as text: most keys hold no escape and are their own bytes. Absent when an escape in it
// is malformed.
std::optional<std::string> keyText(std::string_view quoted)
{
    const std::string_view inner = quoted.substr(1, quoted.size() - 2);
    if (inner.find('\\') == std::string_view::npos)
        return std::string(inner);
    const std::optional<Json> parsed = json::parse(QByteArrayView(quoted.data(), qsizetype(quoted.size())));
    if (!parsed || !parsed->is_string())
        return std::nullopt;
    return parsed->get<std::string>();
}

bool startsObject(std::string_view text)
{
    return !text.empty() && text.front() == '{';
}

} // namespace

std::optional<JsonRows> JsonRows::fromAnswer(QByteArray &utf8)
{
    JsonRows out;
    // The answer's own buffer is kept as it is: simdjson copies each value it reads into room of
    // its own, so the text needs no padding (and no copy of its size made for it).
    out.m_text = std::move(utf8);
    if (out.read(size_t(out.m_text.size()))) {
        // A buffer that grew while the answer arrived may be twice its text.
        if (out.m_text.capacity() > out.m_text.size() + out.m_text.size() / 16)
            out.m_text.squeeze();
        out.m_spans.shrink_to_fit();
        return out;
    }
    utf8 = std::move(out.m_text);
    return std::nullopt;
}

namespace {

// The values of a list, each proven JSON on its own; the objects among them are the rows.
struct ListScan {
    const char *end = nullptr; // just past the closing bracket; null when malformed
    std::vector<std::pair<qsizetype, qsizetype>> rows; // offset and length in the text
};

ListScan scanList(const char *base, const char *p, const char *end)
{
    ListScan out;
    sj::parser &parser = rowParser();
    p = skipSpace(p + 1);
    if (*p == ']') {
        out.end = p + 1;
        return out;
    }
    while (p < end) {
        const char *valueEnd = skipValue(p, end);
        sj::element value;
        if (valueEnd >= end || parser.parse(p, size_t(valueEnd - p), true).get(value) != simdjson::SUCCESS)
            return {};
        if (*p == '{')
            out.rows.emplace_back(qsizetype(p - base), qsizetype(valueEnd - p));
        p = skipSpace(valueEnd);
        if (*p == ']') {
            out.end = p + 1;
            return out;
        }
        if (*p != ',')
            return {};
        p = skipSpace(p + 1);
    }
    return {};
}

// From an opening quote to just past the closing one; null when the text ends first or holds a
// character that JSON wants escaped.
const char *scanKey(const char *p, const char *end)
{
    const char *close = skipString(p, end);
    if (!close)
        return nullptr;
    for (const char *c = p + 1; c < close - 1; ++c)
        if ((unsigned char)*c < 0x20)
            return nullptr;
    return close;
}

} // namespace

// The answer's structure is read here, and each value in it (every row, every other entry of the
// envelope) proven JSON by simdjson on its own: a reader of the whole text would build an index
// as large as the text, and touching that much fresh memory costs more than the reading.
bool JsonRows::read(size_t size)
{
    const char *base = m_text.constData();
    const char *end = base + size;
    if (!simdjson::validate_utf8(base, size))
        return false;
    sj::parser &parser = rowParser();
    const char *p = skipSpace(base);
    ListScan list;
    if (*p == '[') {
        list = scanList(base, p, end);
        if (!list.end)
            return false;
        p = list.end;
    } else if (*p == '{') {
        // The list: "data", "items" or "results" when a list, else the first list-valued entry.
        // Each key in the order it first stands, with its last value's list: a repeated key keeps
        // its first place and its last value, as in the decoded answer.
        struct Entry {
            std::string key;
            std::optional<ListScan> list;
        };
        std::vector<Entry> entries;
        p = skipSpace(p + 1);
        if (*p == '}') {
            ++p;
        } else {
            for (;;) {
                if (*p != '"')
                    return false;
                const char *keyEnd = scanKey(p, end);
                if (!keyEnd)
                    return false;
                const std::optional<std::string> key = keyText(std::string_view(p, size_t(keyEnd - p)));
                if (!key)
                    return false;
                p = skipSpace(keyEnd);
                if (*p != ':')
                    return false;
                p = skipSpace(p + 1);
                auto entry = std::find_if(entries.begin(), entries.end(), [&key](const Entry &e) { return e.key == *key; });
                if (entry == entries.end())
                    entry = entries.insert(entries.end(), Entry{*key, std::nullopt});
                if (*p == '[') {
                    ListScan scanned = scanList(base, p, end);
                    if (!scanned.end)
                        return false;
                    p = scanned.end;
                    entry->list = std::move(scanned);
                } else {
                    const char *valueEnd = skipValue(p, end);
                    sj::element value;
                    if (valueEnd >= end || parser.parse(p, size_t(valueEnd - p), true).get(value) != simdjson::SUCCESS)
                        return false;
                    entry->list.reset();
                    p = valueEnd;
                }
                p = skipSpace(p);
                if (*p == '}') {
                    ++p;
                    break;
                }
                if (*p != ',')
                    return false;
                p = skipSpace(p + 1);
            }
        }
        const auto listOf = [&entries](const char *name) -> Entry * {
            for (Entry &e : entries)
                if (e.list && (!name || e.key == name))
                    return &e;
            return nullptr;
        };
        Entry *chosen = listOf("data");
        if (!chosen)
            chosen = listOf("items");
        if (!chosen)
            chosen = listOf("results");
        if (!chosen)
            chosen = listOf(nullptr); // the first list-valued entry
        if (chosen)
            list = std::move(*chosen->list);
    } else {
        return false; // a bare value: the ordinary way says there are no rows
    }
    if (skipSpace(p) != end)
        return false;
    m_spans.reserve(list.rows.size());
    for (const auto &[begin, length] : list.rows)
        m_spans.push_back({begin, length});
    return true;
}

JsonRows JsonRows::fromValues(const QList<Json> &rows)
{
    JsonRows out;
    out.m_spans.reserve(size_t(rows.size()));
    for (const Json &row : rows) {
        const QByteArray text = json::dump(row);
        out.m_spans.push_back({out.m_text.size(), text.size()});
        out.m_text += text;
    }
    return out;
}

Json JsonRows::row(qsizetype index) const
{
    const Span span = m_spans.at(size_t(index));
    const std::string_view text(this->text() + span.begin, size_t(span.length));
    if (startsObject(text)) {
        sj::element root;
        if (rowParser().parse(text.data(), text.size(), true).get(root) == simdjson::SUCCESS) {
            try {
                Json out;
                build(root, out);
                return out;
            } catch (const NeedsOrdinaryReading &) {
            }
        }
    }
    // Rows that are not objects, and anything the quick reader would not take, the ordinary way.
    return json::parse(QByteArrayView(text.data(), qsizetype(text.size()))).value_or(Json());
}

void JsonRows::forEachField(qsizetype index, const std::function<void(const JsonRowField &)> &visit) const
{
    const Span span = m_spans.at(size_t(index));
    const std::string_view text(this->text() + span.begin, size_t(span.length));
    if (!startsObject(text))
        return;
    sj::element root;
    sj::object object;
    std::vector<JsonRowField> fields;
    std::vector<Json> others;
    // The visitor sees the fields only once the whole row has been read, so that a row read the
    // ordinary way after all is not seen twice.
    if (rowParser().parse(text.data(), text.size(), true).get(root) == simdjson::SUCCESS
        && root.get_object().get(object) == simdjson::SUCCESS && collectFields(object, fields, others)) {
        for (const JsonRowField &field : fields)
            visit(field);
        return;
    }
    walkDecoded(row(index), visit);
}

qsizetype JsonRows::heldBytes() const
{
    return m_text.capacity() + qsizetype(m_spans.capacity() * sizeof(Span));
}

} // namespace vando
