#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"

#include <QUuid>

namespace vando::sandbox {

namespace {

const QString kModule = QStringLiteral("documents");
const QString kDocs = QStringLiteral("documents");
const QString kContents = QStringLiteral("document-contents");
const QString kLinks = QStringLiteral("links");
const QString kConfig = QStringLiteral("storage-config");
const QString kHistory = QStringLiteral("storage-config-history");

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString text(const Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        return {};
    return QString::fromStdString(object[key].get<std::string>());
}

SandboxReply ok(Json body, int status = 200)
{
    return SandboxReply{status, std::move(body)};
}

SandboxReply upload(HandlerContext &c)
{
    const QString fileName = text(c.body, "file_name");
    const QByteArray content = QByteArray::fromBase64(text(c.body, "base64").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (fileName.trimmed().isEmpty())
        return SandboxReply::error(422, QStringLiteral("file_name is required"));
    if (content.isEmpty() && !text(c.body, "base64").isEmpty())
        return SandboxReply::error(422, QStringLiteral("base64 is not valid"));
    const QString id = newId();
    const QString now = c.now.toUTC().toString(Qt::ISODate);
    Json doc{{"id", id.toStdString()},
             {"name", fileName.toStdString()},
             {"title", text(c.body, "title").toStdString()},
             {"description", text(c.body, "description").toStdString()},
             {"mime_type", text(c.body, "mime_type").toStdString()},
             {"file_size", content.size()},
             {"storage_backend", "local"},
             {"uploaded_by", text(c.body, "uploaded_by").toStdString()},
             {"created_at", now.toStdString()},
             {"updated_at", now.toStdString()}};
    if (!text(c.body, "document_type_id").isEmpty())
        doc["document_type_id"] = text(c.body, "document_type_id").toStdString();
    c.store.insertRecord(c.tenantId(), kModule, kDocs, id, doc);
    c.store.insertRecord(c.tenantId(), kModule, kContents, id,
                         Json{{"id", id.toStdString()}, {"base64", content.toBase64().toStdString()}});
    return ok(Json{{"data", doc}}, 201);
}

SandboxReply content(HandlerContext &c)
{
    const auto doc = c.store.record(c.tenantId(), kModule, kDocs, c.param("id"));
    const auto bytes = c.store.record(c.tenantId(), kModule, kContents, c.param("id"));
    if (!doc || !bytes)
        return SandboxReply::error(404, QStringLiteral("Document not found"));
    SandboxReply reply;
    reply.raw = QByteArray::fromBase64(QByteArray::fromStdString((*bytes)["base64"].get<std::string>()));
    const QString mime = text(*doc, "mime_type");
    reply.contentType = mime.isEmpty() ? QByteArray("application/octet-stream") : mime.toLatin1();
    return reply;
}

SandboxReply link(HandlerContext &c)
{
    const QString documentId = text(c.body, "document_id");
    const auto doc = c.store.record(c.tenantId(), kModule, kDocs, documentId);
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Document not found"));
    if (text(c.body, "linked_type").isEmpty() || text(c.body, "linked_id").isEmpty())
        return SandboxReply::error(422, QStringLiteral("linked_type and linked_id are required"));
    const QString id = newId();
    Json row{{"id", id.toStdString()},
             {"document_id", documentId.toStdString()},
             {"linked_type", text(c.body, "linked_type").toStdString()},
             {"linked_id", text(c.body, "linked_id").toStdString()},
             {"doc_title", (*doc)["title"]},
             {"doc_name", (*doc)["name"]},
             {"doc_mime_type", (*doc)["mime_type"]},
             {"doc_file_size", (*doc)["file_size"]}};
    if (!text(c.body, "document_type_name").isEmpty())
        row["document_type_name"] = text(c.body, "document_type_name").toStdString();
    c.store.insertRecord(c.tenantId(), kModule, kLinks, id, row);
    return ok(Json{{"data", row}}, 201);
}

SandboxReply links(HandlerContext &c)
{
    const QString type = c.query().queryItemValue(QStringLiteral("linked_type"), QUrl::FullyDecoded);
    const QString id = c.query().queryItemValue(QStringLiteral("linked_id"), QUrl::FullyDecoded);
    Json rows = Json::array();
    for (const Json &row : c.store.recordsWhere(c.tenantId(), kModule, kLinks, QStringLiteral("$.linked_id"), id))
        if (text(row, "linked_type") == type && c.store.record(c.tenantId(), kModule, kDocs, text(row, "document_id")))
            rows.push_back(row);
    return ok(Json{{"data", rows}});
}

SandboxReply removeRecord(HandlerContext &c, const QString &resource)
{
    const auto doc = c.store.record(c.tenantId(), kModule, resource, c.param("id"));
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Not found"));
    c.store.softDeleteRecord(c.tenantId(), kModule, resource, c.param("id"), *doc, c.now.toUTC().toString(Qt::ISODate));
    return ok(Json{{"message", "Deleted"}});
}

// The table answers every method of a path it knows, so the document reads live here too.
SandboxReply listDocuments(HandlerContext &c)
{
    Json rows = Json::array();
    for (const Json &doc : c.store.records(c.tenantId(), kModule, kDocs, QStringLiteral("$.created_at"), true))
        rows.push_back(doc);
    return ok(Json{{"data", rows}});
}

SandboxReply readDocument(HandlerContext &c)
{
    const auto doc = c.store.record(c.tenantId(), kModule, kDocs, c.param("id"));
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Document not found"));
    return ok(Json{{"data", *doc}});
}

SandboxReply storageBackends(HandlerContext &)
{
    // The sandbox lets every tenant configure storage; the client keeps its own catalogue.
    return ok(Json{{"data", Json{{"data", Json::array()}, {"can_configure", true}}}});
}

SandboxReply storageConfig(HandlerContext &c)
{
    const auto active = c.store.record(c.tenantId(), kModule, kConfig, QStringLiteral("active"));
    if (!active)
        return SandboxReply::error(404, QStringLiteral("No storage configuration"));
    return ok(Json{{"data", Json{{"backend", (*active)["backend"]}}}});
}

SandboxReply saveStorageConfig(HandlerContext &c)
{
    const QString backend = text(c.body, "backend");
    static const QStringList known{QStringLiteral("local"), QStringLiteral("s3"), QStringLiteral("gcs"), QStringLiteral("azure")};
    if (!known.contains(backend))
        return SandboxReply::error(422, QStringLiteral("Unknown storage backend"));
    // Settings are kept only as far as the answers need: secrets are never stored or echoed.
    const Json active{{"id", "active"}, {"backend", backend.toStdString()}};
    if (!c.store.replaceRecord(c.tenantId(), kModule, kConfig, QStringLiteral("active"), active))
        c.store.insertRecord(c.tenantId(), kModule, kConfig, QStringLiteral("active"), active);
    for (Json entry : c.store.records(c.tenantId(), kModule, kHistory)) {
        entry["is_active"] = false;
        c.store.replaceRecord(c.tenantId(), kModule, kHistory, text(entry, "id"), entry);
    }
    const QString id = newId();
    c.store.insertRecord(c.tenantId(), kModule, kHistory, id,
                         Json{{"id", id.toStdString()},
                              {"backend", backend.toStdString()},
                              {"is_active", true},
                              {"created_at", c.now.toUTC().toString(Qt::ISODate).toStdString()},
                              {"created_by", c.session ? c.session->user.username.toStdString() : std::string()}});
    return ok(Json{{"message", "Saved"}}, 201);
}

SandboxReply deleteStorageConfig(HandlerContext &c)
{
    const auto active = c.store.record(c.tenantId(), kModule, kConfig, QStringLiteral("active"));
    if (!active)
        return SandboxReply::error(404, QStringLiteral("No storage configuration"));
    c.store.softDeleteRecord(c.tenantId(), kModule, kConfig, QStringLiteral("active"), *active,
                             c.now.toUTC().toString(Qt::ISODate));
    for (Json entry : c.store.records(c.tenantId(), kModule, kHistory)) {
        entry["is_active"] = false;
        c.store.replaceRecord(c.tenantId(), kModule, kHistory, text(entry, "id"), entry);
    }
    return ok(Json{{"message", "Removed"}});
}

SandboxReply storageHistory(HandlerContext &c)
{
    Json rows = Json::array();
    const QList<Json> all = c.store.records(c.tenantId(), kModule, kHistory);
    for (auto it = all.crbegin(); it != all.crend(); ++it)
        rows.push_back(*it);
    return ok(Json{{"data", rows}});
}

} // namespace

// A few files of the first workspace with their contents, so that the document pages open on
// something that also downloads.
void seedDocumentsDemo(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    struct DemoDocument {
        const char *id, *name, *title, *description, *mime, *uploadedBy;
        int daysAgo;
        const char *content;
    };
    const DemoDocument documents[] = {
        {"doc-1001", "supplier-price-list-2026.csv", "Supplier price list 2026", "Prices agreed with Mavuno Millers for next year",
         "text/csv", "admin", 12, "sku,product,unit_price\nMF-2KG,Maize Flour 2kg,175\nCO-1L,Cooking Oil 1L,320\n"},
        {"doc-1002", "westlands-lease-summary.txt", "Westlands store lease", "Summary of the lease terms for the Westlands shop",
         "text/plain", "admin", 4, "Lease of shop 4, Westlands Arcade.\nTerm: 5 years from 1 March 2024.\nRent: KES 45,000 a month.\n"},
    };
    for (const DemoDocument &d : documents) {
        const QByteArray bytes(d.content);
        const std::string time = now.addDays(-d.daysAgo).toUTC().toString(Qt::ISODate).toStdString();
        store.insertRecord(tenant, kModule, kDocs, QString::fromLatin1(d.id),
                           Json{{"id", d.id}, {"name", d.name}, {"title", d.title}, {"description", d.description},
                                {"mime_type", d.mime}, {"file_size", bytes.size()}, {"storage_backend", "local"},
                                {"uploaded_by", d.uploadedBy}, {"created_at", time}, {"updated_at", time}});
        store.insertRecord(tenant, kModule, kContents, QString::fromLatin1(d.id),
                           Json{{"id", d.id}, {"base64", bytes.toBase64().toStdString()}});
    }
}

void registerDocumentsHandlers(HandlerTable &table)
{
    struct Row {
        const char *method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"GET", "documents/storage-config/backends", storageBackends},
        {"GET", "documents/storage-config/history", storageHistory},
        {"GET", "documents/storage-config", storageConfig},
        {"POST", "documents/storage-config", saveStorageConfig},
        {"DELETE", "documents/storage-config", deleteStorageConfig},
        {"GET", "documents/documents", listDocuments},
        {"POST", "documents/documents", upload},
        {"GET", "documents/documents/links", links},
        {"POST", "documents/documents/links", link},
        {"DELETE", "documents/documents/links/:id", [](HandlerContext &c) { return removeRecord(c, kLinks); }},
        {"GET", "documents/documents/:id/download", content},
        {"GET", "documents/documents/:id/download-url",
         [](HandlerContext &c) -> SandboxReply {
             // No separate file host here: the client falls back to the raw download.
             if (!c.store.record(c.tenantId(), kModule, kDocs, c.param("id")))
                 return SandboxReply::error(404, QStringLiteral("Document not found"));
             return SandboxReply::error(404, QStringLiteral("No download address"));
         }},
        {"GET", "media/documents/:id/download", content},
        {"GET", "documents/documents/:id", readDocument},
        {"DELETE", "documents/documents/:id", [](HandlerContext &c) { return removeRecord(c, kDocs); }},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
