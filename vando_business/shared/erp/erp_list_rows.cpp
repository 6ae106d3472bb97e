#include "vando_business/shared/erp/erp_list_rows.h"

#include "vando_business/shared/erp/erp_list_cells.h"
#include "vando_core/src/export/csv.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace vando {

namespace {

// Lower case as QString::toLower gives it, in UTF-8: ASCII directly, anything else through
// QString. Both the rows and the query are folded this way, so a match in the bytes is a match in
// the characters.
void appendFolded(QByteArray &out, std::string_view text)
{
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (unsigned char)c < 0x80; });
    if (!ascii) {
        out += QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toUtf8();
        return;
    }
    const qsizetype start = out.size();
    out.append(text.data(), qsizetype(text.size()));
    for (char *c = out.data() + start, *end = out.data() + out.size(); c != end; ++c)
        if (*c >= 'A' && *c <= 'Z')
            *c = char(*c - 'A' + 'a');
}

ErpListExportField exportFieldOf(const Json &value)
{
    ErpListExportField field{.text = erpListExportText(&value)};
    if (value.is_number())
        field.number = value.get<double>();
    return field;
}

} // namespace

bool ErpListRows::isCustomKey(std::string_view key) const
{
    if (!m_merged || !key.starts_with("cf."))
        return false;
    return std::find(m_customKeys.begin(), m_customKeys.end(), key) != m_customKeys.end();
}

Json ErpListRows::row(qsizetype position) const
{
    Json out = m_rows.row(position);
    if (!m_merged || !out.is_object())
        return out;
    const Json *mine = nullptr;
    if (const auto found = m_customValues.constFind(position); found != m_customValues.cend())
        mine = &*found;
    for (const std::string &key : m_customKeys) {
        const Json *value = mine ? json::find(*mine, key) : nullptr;
        out[key] = value ? *value : Json();
    }
    return out;
}

QString ErpListRows::idAt(qsizetype position) const
{
    std::optional<Json> id;
    m_rows.forEachField(position, [&id](const JsonRowField &field) {
        if (field.key == "id")
            id = field.isString ? Json(std::string(field.string)) : *field.value;
    });
    return id ? json::textForm(*id).value_or(QString()) : QString();
}

void ErpListRows::mergeCustomValues(const QList<CustomFieldDef> &defs, const QHash<QString, Json> &valuesById)
{
    m_customKeys.clear();
    m_customValues.clear();
    for (const CustomFieldDef &def : defs)
        m_customKeys.push_back("cf." + def.fieldKey.toStdString());
    m_merged = true;
    if (!valuesById.isEmpty()) {
        for (qsizetype position = 0; position < size(); ++position) {
            const auto found = valuesById.constFind(idAt(position));
            if (found == valuesById.cend())
                continue;
            Json values = Json::object();
            for (const CustomFieldDef &def : defs)
                if (const Json *value = json::find(*found, def.fieldKey.toStdString()))
                    values["cf." + def.fieldKey.toStdString()] = *value;
            m_customValues.insert(position, std::move(values));
        }
    }
    m_searchText.clear();
    m_searchEnds.clear();
}

void ErpListRows::prepareSearch() const
{
    if (searchPrepared())
        return;
    m_searchText.clear();
    m_searchEnds.clear();
    m_searchEnds.reserve(size_t(size()));
    const auto appendValue = [this](const Json &value) {
        if (value.is_null() || value.is_discarded())
            return;
        m_searchText += erpListSearchText(value).toUtf8();
        // A line break cannot be typed into the search field, so no query spans two values.
        m_searchText += '\n';
    };
    for (qsizetype position = 0; position < size(); ++position) {
        m_rows.forEachField(position, [&](const JsonRowField &field) {
            if (isCustomKey(field.key))
                return; // the merged value stands for it
            if (field.isString) {
                appendFolded(m_searchText, field.string);
                m_searchText += '\n';
            } else {
                appendValue(*field.value);
            }
        });
        if (m_merged) {
            if (const auto found = m_customValues.constFind(position); found != m_customValues.cend())
                for (const std::string &key : m_customKeys)
                    if (const Json *value = json::find(*found, key))
                        appendValue(*value);
        }
        m_searchEnds.push_back(m_searchText.size());
    }
    m_searchText.squeeze();
}

QList<int> ErpListRows::search(const QString &lowerQuery) const
{
    QList<int> out;
    if (lowerQuery.isEmpty()) {
        out.resize(size());
        std::iota(out.begin(), out.end(), 0);
        return out;
    }
    prepareSearch();
    const QByteArray query = lowerQuery.toUtf8();
    const std::string_view text(m_searchText.constData(), size_t(m_searchText.size()));
    const std::boyer_moore_horspool_searcher searcher(query.cbegin(), query.cend());
    auto from = text.begin();
    while (from != text.end()) {
        const auto hit = std::search(from, text.end(), searcher);
        if (hit == text.end())
            break;
        const qsizetype at = qsizetype(hit - text.begin());
        // The row the hit starts in; a hit that runs past the row's end belongs to no row.
        const auto row = std::upper_bound(m_searchEnds.begin(), m_searchEnds.end(), at);
        const qsizetype rowEnd = *row;
        if (at + query.size() <= rowEnd) {
            out.append(int(row - m_searchEnds.begin()));
            from = text.begin() + rowEnd;
        } else {
            from = hit + 1;
        }
    }
    return out;
}

void ErpListRows::exportRows(const QStringList &keys, const QList<int> &positions,
                             const std::function<void(const QList<ErpListExportField> &)> &take) const
{
    std::vector<std::string> wanted;
    wanted.reserve(size_t(keys.size()));
    for (const QString &key : keys)
        wanted.push_back(key.toStdString());
    QList<ErpListExportField> fields;
    for (const int position : positions) {
        // An absent key exports as an empty text.
        fields.fill(ErpListExportField{.serverText = true}, keys.size());
        m_rows.forEachField(position, [&](const JsonRowField &field) {
            for (size_t i = 0; i < wanted.size(); ++i) {
                if (wanted[i] != field.key)
                    continue;
                // A repeated key: its last value counts, as in the decoded row.
                if (field.isString)
                    fields[qsizetype(i)] = {.text = QString::fromUtf8(field.string.data(), qsizetype(field.string.size())),
                                            .serverText = true};
                else
                    fields[qsizetype(i)] = exportFieldOf(*field.value);
            }
        });
        if (m_merged) {
            const auto found = m_customValues.constFind(position);
            for (size_t i = 0; i < wanted.size(); ++i) {
                if (!isCustomKey(wanted[i]))
                    continue;
                const Json *value = found != m_customValues.cend() ? json::find(*found, wanted[i]) : nullptr;
                fields[qsizetype(i)] = value && value->is_string()
                    ? ErpListExportField{.text = json::toQString(value->get_ref<const std::string &>()), .serverText = true}
                    : exportFieldOf(value ? *value : Json());
            }
        }
        take(fields);
    }
}

QByteArray ErpListRows::csv(const QStringList &labels, const QStringList &keys, const QList<int> &positions) const
{
    CsvWriter writer;
    writer.addRow(labels);
    QList<CsvField> line;
    exportRows(keys, positions, [&](const QList<ErpListExportField> &fields) {
        line.clear();
        // Only text from the server can carry a formula; numbers and flags are written as is.
        for (const ErpListExportField &field : fields)
            line.append(field.serverText ? CsvField(field.text) : CsvField::raw(field.text));
        writer.addRow(line);
    });
    return writer.bytes();
}

qsizetype ErpListRows::heldBytes() const
{
    return m_rows.heldBytes() + m_searchText.capacity() + qsizetype(m_searchEnds.capacity() * sizeof(qsizetype));
}

} // namespace vando
