#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/handlers/spreadsheet_files.h"
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/multipart_form.h"
#include "vando_core/src/tabular/import_table.h"

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QUuid>

namespace vando::sandbox {

namespace import_handlers_detail {

// The columns of a resource's import file. A resource listed here gets these columns and its
// duplicate key; any other resource gets the top-level fields its stored records use.
struct ImportColumn {
    QString header;
    QString type = QStringLiteral("string"); // string, email, phone, number, boolean, date, enum
    bool required = false;
    QStringList enumValues{};
    QString description{};
};

struct ImportSpec {
    QString module;
    QString resource;
    QList<ImportColumn> columns;
    QString key; // the column that finds an existing record; empty: none
    QString defaultMode = QStringLiteral("skip");
};

const QList<ImportSpec> &knownSpecs()
{
    static const QList<ImportSpec> specs{
        {"party", "persons",
         {{"first_name", "string", true},
          {"last_name", "string", true},
          {"email", "email", false, {}, "Finds an existing person"},
          {"phone", "phone"},
          {"gender", "enum", false, {"male", "female", "other"}},
          {"date_of_birth", "date", false, {}, "YYYY-MM-DD"}},
         "email"},
        {"party", "organizations",
         {{"legal_name", "string", true, {}, "Finds an existing organisation"}, {"trading_name"}, {"email", "email"}, {"phone", "phone"},
          {"tax_number"}},
         "legal_name"},
        {"crm", "customers",
         {{"name", "string", true}, {"email", "email", false, {}, "Finds an existing customer"}, {"phone", "phone"},
          {"status", "enum", false, {"active", "inactive"}}},
         "email"},
        {"hrm", "employees",
         {{"first_name", "string", true},
          {"last_name", "string", true},
          {"email", "email", true, {}, "Finds an existing employee"},
          {"job_title"},
          {"hire_date", "date", false, {}, "YYYY-MM-DD"},
          {"basic_salary", "number"}},
         "email", "update"},
        {"scm", "suppliers",
         {{"name", "string", true, {}, "Finds an existing supplier"}, {"email", "email"}, {"phone", "phone"}, {"payment_terms_days", "number"}},
         "name"},
        {"scm", "products",
         {{"sku", "string", true, {}, "Finds an existing product"}, {"name", "string", true}, {"unit_price", "number"},
          {"is_active", "boolean"}},
         "sku"},
    };
    return specs;
}

bool isServerField(const std::string &key)
{
    static const QSet<QString> serverFields{"id", "created_at", "updated_at", "deleted_at", "tenant_id", "created_by", "updated_by"};
    return serverFields.contains(QString::fromStdString(key)) || key.rfind("cf.", 0) == 0;
}

QString typeOfValue(const Json &value)
{
    if (value.is_boolean())
        return QStringLiteral("boolean");
    if (value.is_number())
        return QStringLiteral("number");
    return QStringLiteral("string");
}

ImportSpec specFor(HandlerContext &c, const QString &module, const QString &resource)
{
    for (const ImportSpec &spec : knownSpecs())
        if (spec.module == module && spec.resource == resource)
            return spec;
    // The fields the stored records use, in the order first seen; nested values cannot be typed
    // into one cell and are left out.
    ImportSpec spec{module, resource, {}, {}};
    QSet<QString> seen;
    for (const Json &record : c.store.records(c.tenantId(), module, resource)) {
        for (auto it = record.begin(); it != record.end(); ++it) {
            const QString key = QString::fromStdString(it.key());
            if (isServerField(it.key()) || it->is_structured() || seen.contains(key))
                continue;
            seen.insert(key);
            spec.columns.append({key, typeOfValue(*it)});
        }
    }
    if (spec.columns.isEmpty())
        spec.columns.append({QStringLiteral("name"), QStringLiteral("string"), true});
    for (const char *candidate : {"email", "code", "sku", "name"}) {
        const QString name = QLatin1String(candidate);
        if (std::any_of(spec.columns.begin(), spec.columns.end(), [&](const ImportColumn &column) { return column.header == name; })) {
            spec.key = name;
            break;
        }
    }
    return spec;
}

Json specJson(const ImportSpec &spec)
{
    Json fields = Json::array();
    for (const ImportColumn &column : spec.columns) {
        Json field{{"header", column.header.toStdString()},
                   {"type", column.type.toStdString()},
                   {"required", column.required}};
        if (!column.enumValues.isEmpty()) {
            Json values = Json::array();
            for (const QString &value : column.enumValues)
                values.push_back(value.toStdString());
            field["enum_values"] = values;
        }
        if (!column.description.isEmpty())
            field["description"] = column.description.toStdString();
        fields.push_back(field);
    }
    return Json{{"data", {{"fields", fields}, {"default_conflict_mode", spec.defaultMode.toStdString()}}}};
}

// ---- template files -----------------------------------------------------------------------------

SandboxReply importTemplate(HandlerContext &c)
{
    const ImportSpec spec = specFor(c, c.param("module"), c.param("resource"));
    QStringList headers;
    for (const ImportColumn &column : spec.columns)
        headers << column.header;
    const QString format = c.query().queryItemValue(QStringLiteral("format"));
    SandboxReply reply;
    if (format == QLatin1String("csv")) {
        reply.raw = csvFile({headers});
        reply.contentType = "text/csv; charset=utf-8";
    } else if (format == QLatin1String("xlsx")) {
        reply.raw = xlsxWorkbook({headers}, QStringLiteral("Import"));
        reply.contentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    } else {
        return SandboxReply::error(400, QStringLiteral("format must be csv or xlsx"));
    }
    return reply;
}

// ---- the upload -----------------------------------------------------------------------------------

struct RowError {
    int row;
    std::optional<QString> column;
    QString message;
};

// The message for a cell that does not fit its column, or nothing.
std::optional<QString> cellProblem(const ImportColumn &column, const QString &value)
{
    if (value.isEmpty())
        return column.required ? std::optional<QString>(column.header + QStringLiteral(" is required")) : std::nullopt;
    if (column.type == QLatin1String("number")) {
        bool ok = false;
        value.toDouble(&ok);
        if (!ok)
            return QStringLiteral("must be a number");
    } else if (column.type == QLatin1String("boolean")) {
        static const QStringList allowed{"true", "false", "yes", "no", "1", "0"};
        if (!allowed.contains(value.toLower()))
            return QStringLiteral("must be true or false");
    } else if (column.type == QLatin1String("date")) {
        if (!QDate::fromString(value, Qt::ISODate).isValid())
            return QStringLiteral("must be a date (YYYY-MM-DD)");
    } else if (column.type == QLatin1String("email")) {
        static const QRegularExpression email(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
        if (!email.match(value).hasMatch())
            return QStringLiteral("is not a valid e-mail address");
    } else if (column.type == QLatin1String("enum")) {
        if (!column.enumValues.contains(value))
            return QStringLiteral("must be one of: ") + column.enumValues.join(QStringLiteral(", "));
    }
    return std::nullopt;
}

Json cellJson(const ImportColumn &column, const QString &value)
{
    if (column.type == QLatin1String("number")) {
        bool isInteger = false;
        const qlonglong integer = value.toLongLong(&isInteger);
        if (isInteger)
            return Json(integer);
        return Json(value.toDouble());
    }
    if (column.type == QLatin1String("boolean"))
        return Json(QStringList{"true", "yes", "1"}.contains(value.toLower()));
    return Json(value.toStdString());
}

SandboxReply runImport(HandlerContext &c)
{
    const QString module = c.param("module");
    const QString resource = c.param("resource");
    const bool dryRun = c.query().queryItemValue(QStringLiteral("dry_run")) != QLatin1String("false");
    const QString mode = c.query().queryItemValue(QStringLiteral("on_conflict"));
    if (mode != QLatin1String("skip") && mode != QLatin1String("update") && mode != QLatin1String("error"))
        return SandboxReply::error(400, QStringLiteral("on_conflict must be skip, update or error"));
    const std::optional<FormFile> file = formDataFile(c.request.header("Content-Type"), c.request.body);
    if (!file)
        return SandboxReply::error(400, QStringLiteral("Send the file as the multipart part \"file\""));
    QString readError;
    const std::optional<QList<QStringList>> table = readImportTable(file->bytes, file->name, &readError);
    if (!table)
        return SandboxReply::error(400, readError);

    const ImportSpec spec = specFor(c, module, resource);
    // The header row is the first row with any text; data rows are numbered as in the file.
    int headerRow = -1;
    for (int i = 0; i < table->size() && headerRow < 0; ++i)
        for (const QString &cell : table->at(i))
            if (!cell.trimmed().isEmpty()) {
                headerRow = i;
                break;
            }
    if (headerRow < 0)
        return SandboxReply::error(400, QStringLiteral("The file is empty"));
    QHash<QString, int> positions;
    const QStringList headerCells = table->at(headerRow);
    for (int i = 0; i < headerCells.size(); ++i)
        positions.insert(headerCells[i].trimmed(), i);
    QStringList missing;
    for (const ImportColumn &column : spec.columns)
        if (column.required && !positions.contains(column.header))
            missing << column.header;
    if (!missing.isEmpty())
        return SandboxReply::error(400, QStringLiteral("Missing required column(s): ") + missing.join(QStringLiteral(", ")));

    QHash<QString, QString> existingByKey; // key value (lower case) → record id
    if (!spec.key.isEmpty())
        for (const Json &record : c.store.records(c.tenantId(), module, resource)) {
            const auto it = record.find(spec.key.toStdString());
            if (it != record.end() && it->is_string())
                existingByKey.insert(QString::fromStdString(it->get<std::string>()).trimmed().toLower(),
                                     QString::fromStdString(record.value("id", std::string())));
        }
    QSet<QString> keysInFile;
    int total = 0, imported = 0, updated = 0, skipped = 0, failed = 0;
    QList<RowError> errors;
    const std::string time = c.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    for (int i = headerRow + 1; i < table->size(); ++i) {
        const QStringList &cells = table->at(i);
        if (std::all_of(cells.begin(), cells.end(), [](const QString &cell) { return cell.trimmed().isEmpty(); }))
            continue;
        ++total;
        const int rowNumber = i + 1;
        Json doc = Json::object();
        bool rowFailed = false;
        for (const ImportColumn &column : spec.columns) {
            const int at = positions.value(column.header, -1);
            const QString value = at >= 0 && at < cells.size() ? cells[at].trimmed() : QString();
            if (const std::optional<QString> problem = cellProblem(column, value)) {
                errors.append({rowNumber, column.header, *problem});
                rowFailed = true;
                continue;
            }
            if (!value.isEmpty())
                doc[column.header.toStdString()] = cellJson(column, value);
        }
        if (rowFailed) {
            ++failed;
            continue;
        }
        const QString key = spec.key.isEmpty() ? QString() : QString::fromStdString(doc.value(spec.key.toStdString(), std::string())).toLower();
        const bool duplicate = !key.isEmpty() && (existingByKey.contains(key) || keysInFile.contains(key));
        if (!key.isEmpty())
            keysInFile.insert(key);
        if (duplicate) {
            if (mode == QLatin1String("skip")) {
                ++skipped;
            } else if (mode == QLatin1String("error")) {
                ++failed;
                errors.append({rowNumber, spec.key, QStringLiteral("A record with this %1 already exists").arg(spec.key)});
            } else {
                ++updated;
                const QString id = existingByKey.value(key);
                if (!dryRun && !id.isEmpty())
                    if (std::optional<Json> stored = c.store.record(c.tenantId(), module, resource, id)) {
                        stored->merge_patch(doc);
                        (*stored)["updated_at"] = time;
                        c.store.replaceRecord(c.tenantId(), module, resource, id, *stored);
                    }
            }
            continue;
        }
        ++imported;
        if (!dryRun) {
            const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            Json record{{"id", id.toStdString()}};
            record.update(doc);
            record["created_at"] = time;
            record["updated_at"] = time;
            c.store.insertRecord(c.tenantId(), module, resource, id, record);
            if (!key.isEmpty())
                existingByKey.insert(key, id);
        }
    }
    Json errorList = Json::array();
    for (const RowError &error : errors) {
        Json entry{{"row", error.row}};
        if (error.column)
            entry["column"] = error.column->toStdString();
        entry["message"] = error.message.toStdString();
        errorList.push_back(entry);
    }
    return {200, Json{{"data",
                       {{"total", total},
                        {"imported", imported},
                        {"updated", updated},
                        {"skipped", skipped},
                        {"failed", failed},
                        {"dry_run", dryRun},
                        {"errors", errorList}}}}};
}

} // namespace import_handlers_detail

void registerImportHandlers(HandlerTable &table)
{
    using namespace import_handlers_detail;
    struct Row {
        const char *method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"GET", ":module/:resource/import/spec",
         [](HandlerContext &c) { return SandboxReply{200, specJson(specFor(c, c.param("module"), c.param("resource")))}; }},
        {"GET", ":module/:resource/import/template", importTemplate},
        {"POST", ":module/:resource/import", runImport},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
