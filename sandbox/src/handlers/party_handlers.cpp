#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QUuid>

#include <algorithm>

namespace vando::sandbox {

namespace party_handlers_detail {

const QString kModule = QStringLiteral("party");

QString textOf(const Json &record, const char *key)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()).trimmed() : QString();
}

QString displayName(const Json &record)
{
    for (const char *key : {"full_name", "trading_name", "legal_name", "display_name"})
        if (const QString name = textOf(record, key); !name.isEmpty())
            return name;
    return QString(textOf(record, "first_name") + QLatin1Char(' ') + textOf(record, "last_name")).trimmed();
}

// The texts a record holds for a duplicate-check key: the field itself, its "_primary" form
// (organisations), and for "email" and "phone" the values of its contact points of that kind.
QStringList valuesFor(const Json &record, const std::string &key)
{
    QStringList values{textOf(record, key.c_str()), textOf(record, (key + "_primary").c_str())};
    if (key == "email" || key == "phone") {
        const auto points = record.find("contact_points");
        if (points != record.end() && points->is_array())
            for (const Json &point : *points)
                if (point.is_object() && point.value("kind", std::string()).rfind(key, 0) == 0)
                    values << textOf(point, "value");
    }
    values.removeAll(QString());
    return values;
}

// A record "exists" when every text the check names equals (ignoring case) one of its values.
SandboxReply duplicateCheck(HandlerContext &ctx, const QString &resource)
{
    if (!ctx.body.is_object() || ctx.body.empty())
        return SandboxReply::error(422, QStringLiteral("Nothing to check"));
    for (const Json &record : ctx.store.records(ctx.tenantId(), kModule, resource)) {
        bool all = true;
        for (auto it = ctx.body.begin(); it != ctx.body.end() && all; ++it) {
            const QString wanted = it->is_string() ? QString::fromStdString(it->get<std::string>()).trimmed() : QString();
            const QStringList own = valuesFor(record, it.key());
            all = !wanted.isEmpty()
                  && std::any_of(own.begin(), own.end(),
                                 [&](const QString &v) { return v.compare(wanted, Qt::CaseInsensitive) == 0; });
        }
        if (all)
            return {200, Json{{"exists", true},
                              {"party_id", record.value("id", std::string())},
                              {"display_name", displayName(record).toStdString()}}};
    }
    return {200, Json{{"exists", false}}};
}

// The register answers new parties with their "party_id", which the pickers select by.
SandboxReply create(HandlerContext &ctx, const QString &resource)
{
    if (!ctx.body.is_object())
        return SandboxReply::error(422, QStringLiteral("A JSON object is required"));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const std::string time = ctx.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    Json record{{"id", id.toStdString()}, {"party_id", id.toStdString()}};
    for (auto it = ctx.body.begin(); it != ctx.body.end(); ++it)
        if (it.key() != "id" && it.key() != "party_id" && it.key() != "created_at" && it.key() != "updated_at")
            record[it.key()] = it.value();
    if (resource == QLatin1String("persons") && !record.contains("full_name"))
        record["full_name"] = displayName(record).toStdString();
    record["created_at"] = time;
    record["updated_at"] = time;
    ctx.store.insertRecord(ctx.tenantId(), kModule, resource, id, record);
    return {201, Json{{"data", record}}};
}

} // namespace party_handlers_detail

void registerPartyHandlers(HandlerTable &table)
{
    using namespace party_handlers_detail;
    for (const QString &resource : {QStringLiteral("persons"), QStringLiteral("organizations")}) {
        table.add("POST", QStringLiteral("party/") + resource, [resource](HandlerContext &ctx) { return create(ctx, resource); });
        table.add("POST", QStringLiteral("party/") + resource + QStringLiteral("/duplicate-check"),
                  [resource](HandlerContext &ctx) { return duplicateCheck(ctx, resource); });
    }
}

} // namespace vando::sandbox
