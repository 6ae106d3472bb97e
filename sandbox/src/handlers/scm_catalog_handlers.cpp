#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

namespace vando::sandbox {

namespace {

const QString kScmCatModule = QStringLiteral("scm");

std::string scmCatIso(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

QString scmCatQuery(const HandlerContext &ctx, const char *name)
{
    return ctx.query().queryItemValue(QLatin1String(name), QUrl::FullyDecoded).trimmed();
}

// The product list's sort codes and the record field each orders by.
struct ScmCatSort {
    const char *code;
    const char *path;
    bool descending;
};

const ScmCatSort kScmCatProductSorts[] = {
    {"name_asc", "$.name", false},          {"name_desc", "$.name", true},   {"sku_asc", "$.sku", false},
    {"sku_desc", "$.sku", true},            {"price_asc", "$.price", false}, {"price_desc", "$.price", true},
    {"created_desc", "$.created_at", true}, {"created_asc", "$.created_at", false},
};

// A flag filter matches a stored boolean, or the text "true"/"false" some imports leave behind.
bool scmCatFlagIs(const Json &row, const char *key, bool wanted)
{
    const auto it = row.find(key);
    if (it == row.end())
        return !wanted;
    if (it->is_boolean())
        return it->get<bool>() == wanted;
    return jsonText(row, key).toLower() == (wanted ? QLatin1String("true") : QLatin1String("false"));
}

// The products list narrowed by category, type and where the product is sold; unlike the generic
// parent filter, a product without a category is not in any category.
SandboxReply scmCatListProducts(HandlerContext &ctx)
{
    std::optional<QString> sortPath;
    bool descending = false;
    if (const QString sort = scmCatQuery(ctx, "sort"); !sort.isEmpty()) {
        const ScmCatSort *found = nullptr;
        for (const ScmCatSort &s : kScmCatProductSorts)
            if (sort == QLatin1String(s.code))
                found = &s;
        if (!found)
            return SandboxReply::error(400, QStringLiteral("Unknown sort"));
        sortPath = QString::fromLatin1(found->path);
        descending = found->descending;
    }
    QList<Json> rows = ctx.store.records(ctx.tenantId(), kScmCatModule, QStringLiteral("products"), sortPath, descending);
    for (const char *key : {"category_id", "product_type"}) {
        const QString wanted = scmCatQuery(ctx, key);
        if (!wanted.isEmpty())
            rows.removeIf([&](const Json &row) { return jsonText(row, key) != wanted; });
    }
    for (const char *key : {"available_in_pos", "available_in_ecommerce"}) {
        const QString wanted = scmCatQuery(ctx, key).toLower();
        if (wanted.isEmpty())
            continue;
        if (wanted != QLatin1String("true") && wanted != QLatin1String("false"))
            return SandboxReply::error(400, QStringLiteral("%1 must be true or false").arg(QLatin1String(key)));
        rows.removeIf([&](const Json &row) { return !scmCatFlagIs(row, key, wanted == QLatin1String("true")); });
    }
    QString search = scmCatQuery(ctx, "search");
    if (search.isEmpty())
        search = scmCatQuery(ctx, "q");
    if (!search.isEmpty())
        rows.removeIf([&](const Json &row) {
            for (const char *key : {"name", "sku", "barcode"})
                if (jsonText(row, key).contains(search, Qt::CaseInsensitive))
                    return false;
            return true;
        });
    const qint64 total = rows.size();
    bool limited = false;
    const int limit = scmCatQuery(ctx, "limit").toInt(&limited);
    if (limited && limit > 0 && rows.size() > limit)
        rows = rows.mid(0, limit);
    Json data = Json::array();
    for (const Json &row : rows)
        data.push_back(row);
    return {200, Json{{"data", data}, {"total", total}}};
}

// Approve and reject: only a pending requisition is decided, once.
SandboxReply scmCatDecide(HandlerContext &ctx, const char *status, const char *byKey)
{
    const QString id = ctx.param(QStringLiteral("id"));
    const QString resource = QStringLiteral("requisitions");
    std::optional<Json> doc = ctx.store.record(ctx.tenantId(), kScmCatModule, resource, id);
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Requisition not found"));
    if (jsonText(*doc, "status").toLower() != QLatin1String("pending") && doc->contains("status"))
        return SandboxReply::error(422, QStringLiteral("Only a pending requisition can be decided"));
    const Json &body = ctx.body;
    const QString by = body.is_object() ? jsonText(body, byKey).trimmed() : QString();
    const QString notes = body.is_object() ? jsonText(body, "notes").trimmed() : QString();
    (*doc)["status"] = status;
    (*doc)["approved_by"] = (by.isEmpty() ? ctx.session->user.username : by).toStdString();
    (*doc)["approval_date"] = scmCatIso(ctx.now);
    (*doc)["approval_notes"] = notes.isEmpty() ? Json(nullptr) : Json(notes.toStdString());
    (*doc)["updated_at"] = scmCatIso(ctx.now);
    ctx.store.replaceRecord(ctx.tenantId(), kScmCatModule, resource, id, *doc);
    return {200, Json{{"data", *doc}}};
}

SandboxReply scmCatApprove(HandlerContext &ctx)
{
    return scmCatDecide(ctx, "approved", "approved_by");
}

SandboxReply scmCatReject(HandlerContext &ctx)
{
    return scmCatDecide(ctx, "rejected", "rejected_by");
}

} // namespace

void seedScmCatalog(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    int minute = 0;
    const auto put = [&](const char *resource, const char *id, Json doc) {
        doc["id"] = id;
        doc["created_at"] = scmCatIso(now.addSecs(-3600 + 60 * minute));
        doc["updated_at"] = doc["created_at"];
        ++minute;
        store.insertRecord(tenant, kScmCatModule, QLatin1String(resource), QLatin1String(id), doc);
    };
    put("product-categories", "scm-cat-1", {{"name", "Beverages"}, {"parent_id", nullptr}, {"parent_name", nullptr}});
    put("product-categories", "scm-cat-2", {{"name", "Hot Drinks"}, {"parent_id", "scm-cat-1"}, {"parent_name", "Beverages"}});
    put("product-categories", "scm-cat-3", {{"name", "Stationery"}, {"parent_id", nullptr}, {"parent_name", nullptr}});
    put("product-attributes", "scm-attr-1", {{"name", "Size"}});
    put("product-attributes", "scm-attr-2", {{"name", "Colour"}});
    put("units-of-measure", "scm-uom-1", {{"name", "Piece"}, {"abbreviation", "pc"}, {"category", "count"}});
    put("units-of-measure", "scm-uom-2", {{"name", "Kilogram"}, {"abbreviation", "kg"}, {"category", "weight"}});
    put("units-of-measure", "scm-uom-3", {{"name", "Litre"}, {"abbreviation", "L"}, {"category", "volume"}});
    put("units-of-measure", "scm-uom-4", {{"name", "Hour"}, {"abbreviation", "hr"}, {"category", "time"}});
    put("requisitions", "scm-req-1",
        {{"requisition_number", "REQ-4821"}, {"requested_by", "Amina Njeri"}, {"department", ""}, {"purpose", "Kitchen restock"}, {"status", "pending"}});
    put("requisitions", "scm-req-2",
        {{"requisition_number", "REQ-4822"}, {"requested_by", "Otieno Mwangi"}, {"department", ""}, {"purpose", "Office supplies"},
         {"status", "approved"}, {"approved_by", "admin"}, {"approval_date", scmCatIso(now.addDays(-1))}, {"approval_notes", "Within budget"}});
}

void registerScmCatalogHandlers(HandlerTable &table)
{
    struct Row {
        QByteArray method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"GET", "scm/products", scmCatListProducts},
        {"POST", "scm/requisitions/:id/approve", scmCatApprove},
        {"POST", "scm/requisitions/:id/reject", scmCatReject},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
