#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/sandbox_api.h"

#include <QUrl>
#include <QUuid>

namespace vando::sandbox {

namespace approvals_handlers_detail {

const QString kModule = QStringLiteral("compliance");
const QString kRules = QStringLiteral("mc_rules");
const QString kApprovals = QStringLiteral("approvals");

QString text(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return QString::fromStdString(it->dump());
}

// The operations a service protects, with the platform's default policy: holds are off until a
// rule enables them.
Json catalogue()
{
    const auto resource = [](const char *code, const char *label, Json numeric = Json::array()) {
        return Json{{"code", code}, {"label", label}, {"actions", {"CREATE", "UPDATE", "DELETE"}}, {"numeric_fields", numeric}};
    };
    return Json{{"default_enabled", false},
                {"default_checker_role", "checker"},
                {"default_expiry_hours", 48},
                {"suggested_roles", {"checker", "manager", "finance_manager", "compliance_officer", "director"}},
                {"modules",
                 {{{"code", "party"}, {"label", "Parties"},
                   {"resources", {resource("persons", "Persons"), resource("organizations", "Organizations"), resource("committees", "Committees")}}},
                  {{"code", "accounting"}, {"label", "Accounting"},
                   {"resources", {resource("payments", "Payments", {"amount"}), resource("journals", "Journals", {"total"})}}},
                  {{"code", "scm"}, {"label", "Supply Chain"}, {"resources", {resource("purchase_orders", "Purchase Orders", {"total_amount"})}}}}}};
}

QString norm(QString value)
{
    return value.toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
}

QString ruleKey(const Json &rule)
{
    return norm(text(rule, "module")) + QLatin1Char('|') + norm(text(rule, "resource")) + QLatin1Char('|') + text(rule, "action").toUpper();
}

std::optional<Json> ruleFor(HandlerContext &ctx, const QString &key)
{
    for (const Json &rule : ctx.store.records(ctx.tenantId(), kModule, kRules))
        if (ruleKey(rule) == key)
            return rule;
    return std::nullopt;
}

SandboxReply listRules(HandlerContext &ctx)
{
    Json rows = Json::array();
    for (const Json &rule : ctx.store.records(ctx.tenantId(), kModule, kRules))
        rows.push_back(rule);
    return {200, Json{{"data", rows}}};
}

// One rule per operation: a save of an operation that has a rule replaces it.
SandboxReply saveRule(HandlerContext &ctx)
{
    if (!ctx.body.is_object() || text(ctx.body, "module").isEmpty() || text(ctx.body, "resource").isEmpty() || text(ctx.body, "action").isEmpty())
        return SandboxReply::error(422, QStringLiteral("module, resource and action are required"));
    const auto hours = ctx.body.find("expiry_hours");
    if (hours == ctx.body.end() || !hours->is_number_integer() || hours->get<qint64>() < 1)
        return SandboxReply::error(422, QStringLiteral("expiry_hours must be a positive whole number"));
    Json rule = ctx.body;
    rule["action"] = text(ctx.body, "action").toUpper().toStdString();
    const auto existing = ruleFor(ctx, ruleKey(rule));
    const QString id = existing ? text(*existing, "id") : QUuid::createUuid().toString(QUuid::WithoutBraces);
    rule["id"] = id.toStdString();
    if (existing)
        ctx.store.replaceRecord(ctx.tenantId(), kModule, kRules, id, rule);
    else
        ctx.store.insertRecord(ctx.tenantId(), kModule, kRules, id, rule);
    return {existing ? 200 : 201, Json{{"data", rule}, {"message", "Rule saved"}}};
}

QString actionFor(const QByteArray &method, qsizetype segments)
{
    if (method == "POST" && segments == 2)
        return QStringLiteral("CREATE");
    if ((method == "PUT" || method == "PATCH") && segments == 3)
        return QStringLiteral("UPDATE");
    if (method == "DELETE" && segments == 3)
        return QStringLiteral("DELETE");
    return {};
}

// A write of an operation whose rule is enabled is held: it becomes a pending approval and the
// maker is answered 202 with the approval's id.
std::optional<SandboxReply> holdProtectedWrite(HandlerContext &ctx, const QStringList &segments)
{
    if (segments.isEmpty() || segments[0] == kModule || segments[0] == QLatin1String("auth") || segments.size() < 2)
        return std::nullopt;
    const QString action = actionFor(ctx.request.method, segments.size());
    if (action.isEmpty())
        return std::nullopt;
    const auto rule = ruleFor(ctx, norm(segments[0]) + QLatin1Char('|') + norm(segments[1]) + QLatin1Char('|') + action);
    if (!rule || rule->value("enabled", false) != true)
        return std::nullopt;
    const QString field = text(*rule, "threshold_field");
    if (!field.isEmpty() && rule->contains("threshold") && (*rule)["threshold"].is_number()) {
        const auto value = ctx.body.find(field.toStdString());
        if (value == ctx.body.end() || !value->is_number() || value->get<double>() < (*rule)["threshold"].get<double>())
            return std::nullopt;
    }
    QStringList encoded;
    for (const QString &segment : segments)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(segment));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const Json &profile = ctx.session->user.profile;
    const QString name = QString(text(profile, "first_name") + QLatin1Char(' ') + text(profile, "last_name")).trimmed();
    Json item{{"id", id.toStdString()},
              {"module", segments[0].toStdString()},
              {"resource", norm(segments[1]).toStdString()},
              {"action", action.toStdString()},
              {"status", "PENDING"},
              {"maker_id", ctx.session->user.id.toStdString()},
              {"maker_name", (name.isEmpty() ? ctx.session->user.username : name).toStdString()},
              {"maker_email", text(profile, "email").toStdString()},
              {"maker_role", ctx.session->roles.value(0).toStdString()},
              {"maker_notes", ""},
              {"checker_role", rule->value("checker_role", std::string("checker"))},
              {"allow_self_approval", rule->value("allow_self_approval", false) == true},
              {"created_at", ctx.now.toUTC().toString(Qt::ISODateWithMs).toStdString()},
              {"method", ctx.request.method.toStdString()},
              {"path", encoded.join(QLatin1Char('/')).toStdString()},
              {"payload", ctx.request.method == "DELETE" ? Json::object() : ctx.body}};
    ctx.store.insertRecord(ctx.tenantId(), kModule, kApprovals, id, item);
    return SandboxReply{202, Json{{"approval_id", id.toStdString()},
                                 {"message", "The change waits for a checker's approval"},
                                 {"data", {{"approval_id", id.toStdString()}, {"status", "PENDING"}}}}};
}

bool mayCheck(const HandlerContext &ctx, const Json &item)
{
    const QStringList &roles = ctx.session->roles;
    return roles.contains(text(item, "checker_role")) || roles.contains(QStringLiteral("admin")) || roles.contains(QStringLiteral("super_admin"));
}

SandboxReply listApprovals(HandlerContext &ctx)
{
    const QUrlQuery &query = ctx.query();
    const bool myQueue = query.queryItemValue(QStringLiteral("my_queue")) == QLatin1String("true");
    const bool mySubmissions = query.queryItemValue(QStringLiteral("my_submissions")) == QLatin1String("true");
    const QString status = query.queryItemValue(QStringLiteral("status"));
    bool ok = false;
    int pageSize = query.queryItemValue(QStringLiteral("page_size")).toInt(&ok);
    if (!ok || pageSize < 1)
        pageSize = 50;
    const QString me = ctx.session->user.id;
    Json rows = Json::array();
    for (const Json &item : ctx.store.records(ctx.tenantId(), kModule, kApprovals, QStringLiteral("$.created_at"), true)) {
        const bool mine = text(item, "maker_id") == me;
        if (mySubmissions && !mine)
            continue;
        if (myQueue && (mine && item.value("allow_self_approval", false) != true))
            continue;
        if (myQueue && !mayCheck(ctx, item))
            continue;
        if (!status.isEmpty() && text(item, "status") != status)
            continue;
        if (int(rows.size()) >= pageSize)
            break;
        rows.push_back(item);
    }
    return {200, Json{{"data", rows}, {"total", rows.size()}}};
}

std::optional<Json> pending(HandlerContext &ctx, SandboxReply *refusal)
{
    auto item = ctx.store.record(ctx.tenantId(), kModule, kApprovals, ctx.param(QStringLiteral("id")));
    if (!item) {
        *refusal = SandboxReply::error(404, QStringLiteral("Approval not found"));
        return std::nullopt;
    }
    if (text(*item, "status") != QLatin1String("PENDING")) {
        *refusal = SandboxReply::error(409, QStringLiteral("This change is no longer pending"));
        return std::nullopt;
    }
    return item;
}

SandboxReply decide(HandlerContext &ctx, bool approve)
{
    SandboxReply refusal;
    auto item = pending(ctx, &refusal);
    if (!item)
        return refusal;
    const bool own = text(*item, "maker_id") == ctx.session->user.id;
    if (own && item->value("allow_self_approval", false) != true)
        return SandboxReply::error(403, QStringLiteral("The maker cannot review their own change"));
    if (!mayCheck(ctx, *item))
        return SandboxReply::error(403, QStringLiteral("Your role may not review this change"));
    Json result = *item;
    if (approve) {
        const SandboxReply done = ctx.replay(QByteArray::fromStdString(item->value("method", std::string("POST"))), text(*item, "path"),
                                             item->value("payload", Json::object()), text(*item, "maker_id"));
        if (done.status < 200 || done.status > 299) {
            const QString message = done.body.is_object() ? text(done.body, "message") : QString();
            return SandboxReply::error(422, QStringLiteral("The held change could not be carried out: ") + message);
        }
        result["result"] = done.body;
    }
    const Json &profile = ctx.session->user.profile;
    const QString name = QString(text(profile, "first_name") + QLatin1Char(' ') + text(profile, "last_name")).trimmed();
    result["status"] = approve ? (own ? "SELF_APPROVED" : "APPROVED") : "REJECTED";
    result["checker_name"] = (name.isEmpty() ? ctx.session->user.username : name).toStdString();
    result["reviewed_at"] = ctx.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    result["checker_notes"] = ctx.body.is_object() ? ctx.body.value("notes", std::string()) : std::string();
    ctx.store.replaceRecord(ctx.tenantId(), kModule, kApprovals, text(*item, "id"), result);
    return {200, Json{{"message", approve ? "Change approved and executed" : "Change rejected"}, {"data", result}}};
}

SandboxReply cancel(HandlerContext &ctx)
{
    SandboxReply refusal;
    auto item = pending(ctx, &refusal);
    if (!item)
        return refusal;
    if (text(*item, "maker_id") != ctx.session->user.id && !mayCheck(ctx, *item))
        return SandboxReply::error(403, QStringLiteral("Only the maker or a checker may cancel this change"));
    (*item)["status"] = "CANCELLED";
    ctx.store.replaceRecord(ctx.tenantId(), kModule, kApprovals, text(*item, "id"), *item);
    return {200, Json{{"message", "Submission cancelled"}, {"data", *item}}};
}

SandboxReply resubmit(HandlerContext &ctx)
{
    SandboxReply refusal;
    auto item = pending(ctx, &refusal);
    if (!item)
        return refusal;
    if (text(*item, "maker_id") != ctx.session->user.id)
        return SandboxReply::error(403, QStringLiteral("Only the maker may edit this change"));
    if (!ctx.body.is_object() || !ctx.body.contains("payload"))
        return SandboxReply::error(422, QStringLiteral("payload is required"));
    (*item)["payload"] = ctx.body["payload"];
    (*item)["maker_notes"] = ctx.body.value("maker_notes", std::string());
    ctx.store.replaceRecord(ctx.tenantId(), kModule, kApprovals, text(*item, "id"), *item);
    return {200, Json{{"message", "Submission updated successfully"}, {"data", *item}}};
}

} // namespace approvals_handlers_detail

void registerApprovalsHandlers(HandlerTable &table)
{
    using namespace approvals_handlers_detail;
    table.add("GET", QStringLiteral("compliance/mc-rules/catalog"), [](HandlerContext &) { return SandboxReply{200, Json{{"data", catalogue()}}}; });
    table.add("GET", QStringLiteral("compliance/mc-rules"), listRules);
    table.add("POST", QStringLiteral("compliance/mc-rules"), saveRule);
    table.add("GET", QStringLiteral("compliance/approvals"), listApprovals);
    table.add("POST", QStringLiteral("compliance/approvals/:id/approve"), [](HandlerContext &ctx) { return decide(ctx, true); });
    table.add("POST", QStringLiteral("compliance/approvals/:id/reject"), [](HandlerContext &ctx) { return decide(ctx, false); });
    table.add("DELETE", QStringLiteral("compliance/approvals/:id"), cancel);
    table.add("PATCH", QStringLiteral("compliance/approvals/:id"), resubmit);
    table.addWriteGate(holdProtectedWrite);
}

} // namespace vando::sandbox
