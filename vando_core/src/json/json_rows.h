#pragma once

#include "vando_core/src/json/json.h"

#include <QByteArray>
#include <QList>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vando {

// One field of a row as the row is walked. A text comes as its unescaped bytes, without a Json
// string made for it; any other value (null, flag, number, list, map) as a Json value.
struct JsonRowField {
    std::string_view key;
    bool isString = false;
    std::string_view string; // UTF-8, when isString
    const Json *value = nullptr; // otherwise
};

// The rows of a list answer kept as the answer's own text with the place of each row in it. A
// decoded row costs some twenty times its text, so a list of 100,000 records would hold half a
// gigabyte; kept this way it holds its text and a few bytes a row, and a row becomes a Json
// value only when it is asked for. Reading a row gives the same value the ordinary parser gives:
// key order kept, a repeated key keeps its first place and its last value, non-negative integers
// unsigned, 3.0 a decimal, integers beyond 64 bits decimals (only "-0" may come back as the
// unsigned 0 where the ordinary parser gives the signed one; both read as 0).
class JsonRows {
public:
    JsonRows() = default;

    // The rows of a list answer in UTF-8: the bare list, else "data", "items" or "results" when
    // a list, else the first list-valued entry; only objects count as rows (as ApiResponse::list
    // and ErpService::listAnswer take them). Every row is read through once on the way in. The
    // text is taken; absent (and the text left as it was) when it is not JSON, nests deeper than
    // the ordinary parser allows, or is otherwise not read here exactly as the ordinary parser
    // would read it: the caller then decodes it the ordinary way.
    static std::optional<JsonRows> fromAnswer(QByteArray &utf8);
    // Rows decoded already (a page's own loader, an answer the ordinary parser read), kept the
    // same way; values of any kind stay rows here.
    static JsonRows fromValues(const QList<Json> &rows);

    qsizetype size() const { return qsizetype(m_spans.size()); }
    bool isEmpty() const { return m_spans.empty(); }
    // The row decoded now.
    Json row(qsizetype index) const;
    // The fields of a row in their order (nothing for a row that is not an object).
    void forEachField(qsizetype index, const std::function<void(const JsonRowField &)> &visit) const;
    // The bytes held for the rows: their text and the index of their places.
    qsizetype heldBytes() const;

private:
    bool read(size_t size);

    struct Span {
        qsizetype begin = 0;
        qsizetype length = 0;
    };

    const char *text() const { return m_text.constData(); }

    QByteArray m_text; // the answer's text
    std::vector<Span> m_spans;
};

} // namespace vando
