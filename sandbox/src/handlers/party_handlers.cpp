#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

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

// A record "exists" when every text the check names equals (ignoring case) the same field of one
// record; "email" and "phone" also look at the "_primary" forms organisations keep.
SandboxReply duplicateCheck(HandlerContext &ctx, const QString &resource)
{
    if (!ctx.body.is_object() || ctx.body.empty())
        return SandboxReply::error(422, QStringLiteral("Nothing to check"));
    for (const Json &record : ctx.store.records(ctx.tenantId(), kModule, resource)) {
        bool all = true;
        for (auto it = ctx.body.begin(); it != ctx.body.end() && all; ++it) {
            const QString wanted = it->is_string() ? QString::fromStdString(it->get<std::string>()).trimmed() : QString();
            const QString own = textOf(record, it.key().c_str());
            const QString primary = textOf(record, (it.key() + "_primary").c_str());
            all = !wanted.isEmpty()
                  && (wanted.compare(own, Qt::CaseInsensitive) == 0 || wanted.compare(primary, Qt::CaseInsensitive) == 0);
        }
        if (all)
            return {200, Json{{"exists", true},
                              {"party_id", record.value("id", std::string())},
                              {"display_name", displayName(record).toStdString()}}};
    }
    return {200, Json{{"exists", false}}};
}

} // namespace party_handlers_detail

void registerPartyHandlers(HandlerTable &table)
{
    using namespace party_handlers_detail;
    for (const QString resource : {QStringLiteral("persons"), QStringLiteral("organizations")}) {
        table.add("POST", QStringLiteral("party/") + resource + QStringLiteral("/duplicate-check"),
                  [resource](HandlerContext &ctx) { return duplicateCheck(ctx, resource); });
    }
}

} // namespace vando::sandbox
