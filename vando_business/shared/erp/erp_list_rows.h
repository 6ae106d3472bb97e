#pragma once

#include "vando_business/shared/custom_fields/custom_field_def.h"
#include "vando_core/src/json/json_rows.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vando {

// One field of a row as the list exports it.
struct ErpListExportField {
    QString text;
    bool serverText = false; // a text from the server, which a spreadsheet must not run as a formula
    std::optional<double> number;
};

// The rows of a list page: the answer kept as its text (JsonRows), the tenant's custom-field
// values beside it, and one folded search text per row, made once per answer. A row becomes a
// Json value only when asked for: for the rows on screen, a row opened or edited, and the
// callbacks of the modules.
class ErpListRows {
public:
    ErpListRows() = default;
    explicit ErpListRows(JsonRows rows) : m_rows(std::move(rows)) {}

    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The row as the page and its modules see it: the answer's fields, then "cf.<field key>" for
    // every custom field once values are merged (null where the record has none).
    Json row(qsizetype position) const;
    // The text form of the row's "id"; empty when it has none.
    QString idAt(qsizetype position) const;

    // The values of every definition merged in: valuesById maps a record id to its values by field
    // key. The search text is made again with them.
    void mergeCustomValues(const QList<CustomFieldDef> &defs, const QHash<QString, Json> &valuesById);

    // Makes the search text now (the first search would).
    void prepareSearch() const;
    bool searchPrepared() const { return m_searchEnds.size() == size_t(size()); }
    // The positions of the rows whose search text holds the query, lower case (every row for an
    // empty query), in order.
    QList<int> search(const QString &lowerQuery) const;

    // The export fields of the rows at `positions` for `keys`, a row at a time: the table is never
    // held a second time, as values or as texts.
    void exportRows(const QStringList &keys, const QList<int> &positions,
                    const std::function<void(const QList<ErpListExportField> &)> &take) const;
    // The CSV export: a header of labels, then one line per row with each key's export text.
    QByteArray csv(const QStringList &labels, const QStringList &keys, const QList<int> &positions) const;

    // The memory held for the rows: their text, the search text and the custom values.
    qsizetype heldBytes() const;

private:
    bool isCustomKey(std::string_view key) const;

    JsonRows m_rows;
    std::vector<std::string> m_customKeys; // "cf.<field key>" of every definition, once merged
    QHash<qsizetype, Json> m_customValues; // only rows with values: "cf.<field key>" → value
    bool m_merged = false;
    // The search texts of all rows one after another; m_searchEnds[i] is where row i's ends.
    mutable QByteArray m_searchText;
    mutable std::vector<qsizetype> m_searchEnds;
};

} // namespace vando
