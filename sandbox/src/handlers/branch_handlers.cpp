#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"

#include <QUuid>

namespace vando::sandbox {

namespace {

// The branches of a parent record (a hospital, a hotel), kept beside the parents that generic
// records already store: a list under the parent and a creation there.
struct BranchArea {
    const char *module;      // "healthcare"
    const char *parents;     // "hospitals"
    const char *collection;  // where the branches are kept
    const char *parentField; // the branch's link to its parent
};

const BranchArea kBranchAreas[] = {
    {"healthcare", "hospitals", "hospital-branches", "hospital_id"},
    {"hotel", "hotels", "hotel-branches", "hotel_id"},
};

SandboxReply listBranches(HandlerContext &c, const BranchArea &area)
{
    const QString module = QString::fromLatin1(area.module);
    const QString parentId = c.param(QStringLiteral("id"));
    if (!c.store.record(c.tenantId(), module, QString::fromLatin1(area.parents), parentId))
        return SandboxReply::error(404, QStringLiteral("Record not found"));
    const QList<Json> rows = c.store.recordsWhere(c.tenantId(), module, QString::fromLatin1(area.collection),
                                                  QStringLiteral("$.") + QString::fromLatin1(area.parentField), parentId);
    Json list = Json::array();
    for (const Json &row : rows)
        list.push_back(row);
    return SandboxReply{200, Json{{"data", list}}};
}

SandboxReply createBranch(HandlerContext &c, const BranchArea &area)
{
    const QString module = QString::fromLatin1(area.module);
    const QString parentId = c.param(QStringLiteral("id"));
    if (!c.store.record(c.tenantId(), module, QString::fromLatin1(area.parents), parentId))
        return SandboxReply::error(404, QStringLiteral("Record not found"));
    if (!c.body.is_object() || !c.body.contains("name") || !c.body["name"].is_string()
        || QString::fromStdString(c.body["name"].get<std::string>()).trimmed().isEmpty())
        return SandboxReply::error(422, QStringLiteral("name is required"));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::string now = c.now.toUTC().toString(Qt::ISODate).toStdString();
    Json doc = c.body;
    doc["id"] = id.toStdString();
    doc[area.parentField] = parentId.toStdString();
    if (!doc.contains("is_active"))
        doc["is_active"] = true;
    doc["created_at"] = now;
    doc["updated_at"] = now;
    c.store.insertRecord(c.tenantId(), module, QString::fromLatin1(area.collection), id, doc);
    return SandboxReply{201, Json{{"data", doc}}};
}

} // namespace

void registerBranchHandlers(HandlerTable &table)
{
    for (const BranchArea &area : kBranchAreas) {
        const QString pattern = QString::fromLatin1(area.module) + QLatin1Char('/') + QString::fromLatin1(area.parents)
            + QStringLiteral("/:id/branches");
        table.add("GET", pattern, [&area](HandlerContext &c) { return listBranches(c, area); });
        table.add("POST", pattern, [&area](HandlerContext &c) { return createBranch(c, area); });
    }
}

} // namespace vando::sandbox
