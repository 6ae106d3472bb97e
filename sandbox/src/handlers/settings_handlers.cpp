#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"

#include <QCryptographicHash>
#include <QUuid>

namespace vando::sandbox {

namespace {

const QString kSetMod = QStringLiteral("sandbox-settings");

QString setText(const Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key))
        return {};
    const Json &value = object[key];
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    if (value.is_null())
        return {};
    return QString::fromStdString(value.dump());
}

QString setQuery(HandlerContext &c, const char *name)
{
    return c.query().queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

// One settings document of the workspace, or the fallback until one is written.
Json settingsDoc(HandlerContext &c, const QString &key, const Json &fallback)
{
    const std::optional<Json> stored = c.store.record(c.tenantId(), kSetMod, QStringLiteral("docs"), key);
    return stored ? *stored : fallback;
}

void putSettingsDoc(HandlerContext &c, const QString &key, const Json &doc)
{
    if (!c.store.replaceRecord(c.tenantId(), kSetMod, QStringLiteral("docs"), key, doc))
        c.store.insertRecord(c.tenantId(), kSetMod, QStringLiteral("docs"), key, doc);
}

QString newSettingsId(const char *prefix)
{
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(10);
}

Json listOf(const QList<Json> &rows)
{
    Json out = Json::array();
    for (const Json &row : rows)
        out.push_back(row);
    return out;
}

std::optional<Json> findIn(HandlerContext &c, const QString &resource, const QString &id)
{
    return c.store.record(c.tenantId(), kSetMod, resource, id);
}

// ---- security --------------------------------------------------------------------------------

const Json &securityDefaults()
{
    static const Json policy{{"min_password_length", 8},       {"require_uppercase", true},
                             {"require_numbers", true},        {"require_special", false},
                             {"two_factor_enabled", false},    {"two_factor_method", "email"},
                             {"session_timeout_minutes", 480}, {"max_login_attempts", 5},
                             {"lockout_duration_minutes", 10}, {"enforce_password_expiry", false},
                             {"password_expiry_days", 90},     {"access_token_expiry_minutes", 30},
                             {"refresh_token_expiry_days", 7}};
    return policy;
}

SandboxReply getSecurity(HandlerContext &c)
{
    return SandboxReply{200, Json{{"data", settingsDoc(c, QStringLiteral("security"), securityDefaults())}}};
}

SandboxReply putSecurity(HandlerContext &c)
{
    Json policy = settingsDoc(c, QStringLiteral("security"), securityDefaults());
    for (auto it = securityDefaults().begin(); it != securityDefaults().end(); ++it) {
        if (!c.body.is_object() || !c.body.contains(it.key()))
            continue;
        const Json &value = c.body[it.key()];
        const bool sameKind = (value.is_number_integer() && it.value().is_number_integer())
                              || (value.is_boolean() && it.value().is_boolean()) || (value.is_string() && it.value().is_string());
        if (!sameKind)
            return SandboxReply::error(422, QStringLiteral("%1 has the wrong type").arg(QString::fromStdString(it.key())));
        policy[it.key()] = value;
    }
    if (policy["lockout_duration_minutes"].get<int>() > 1440 || policy["min_password_length"].get<int>() < 1)
        return SandboxReply::error(422, QStringLiteral("Values out of range"));
    putSettingsDoc(c, QStringLiteral("security"), policy);
    return SandboxReply{200, Json{{"data", policy}}};
}

// ---- audit log -------------------------------------------------------------------------------

QList<Json> auditRows(const QDateTime &now)
{
    static const char *actions[] = {"CREATE", "UPDATE", "DELETE", "LOGIN", "EXPORT", "UPDATE", "REVERSE"};
    static const char *modules[] = {"crm", "scm", "hr-payroll", "auth", "accounting"};
    static const char *resources[] = {"customers", "purchase-orders", "payslips", "sessions", "journal-entries"};
    static const char *people[] = {"Amina Wanjiru", "Brian Otieno", "", "Grace Mutua"};
    QList<Json> rows;
    for (int i = 0; i < 137; ++i) {
        const int m = i % 5;
        rows.append(Json{{"id", "aud_" + std::to_string(1000 + i)},
                         {"action", actions[i % 7]},
                         {"actor_name", people[i % 4]},
                         {"actor_email", "user" + std::to_string(i % 4) + "@demo.example"},
                         {"actor_role", i % 3 ? "admin" : "accountant"},
                         {"actor_id", "usr_" + std::to_string(100 + i % 4)},
                         {"resource", resources[m]},
                         {"resource_id", "rec_" + std::to_string(5000 + i)},
                         {"module", modules[m]},
                         {"status", i % 11 == 0 ? "failed" : "success"},
                         {"ip_address", "10.0.0." + std::to_string(i % 250)},
                         {"user_agent", "VandoBusiness/1.0 (Windows NT 10.0)"},
                         {"changes", i % 2 ? "{\"status\":[\"draft\",\"posted\"]}" : ""},
                         {"created_at", now.addSecs(-i * 1800).toString(Qt::ISODate).toStdString()}});
    }
    return rows;
}

bool auditMatches(const Json &row, HandlerContext &c)
{
    const QString module = setQuery(c, "module");
    const QString action = setQuery(c, "action");
    const QString q = setQuery(c, "q").toLower();
    const QString from = setQuery(c, "from");
    const QString to = setQuery(c, "to");
    const QString day = setText(row, "created_at").left(10);
    if (!module.isEmpty() && setText(row, "module") != module)
        return false;
    if (!action.isEmpty() && setText(row, "action") != action)
        return false;
    if (!from.isEmpty() && day < from)
        return false;
    if (!to.isEmpty() && day > to)
        return false;
    if (!q.isEmpty()) {
        const QString hay = (setText(row, "actor_name") + ' ' + setText(row, "actor_email") + ' ' + setText(row, "resource_id") + ' '
                             + setText(row, "id"))
                                .toLower();
        if (!hay.contains(q))
            return false;
    }
    return true;
}

SandboxReply listAudit(HandlerContext &c)
{
    QList<Json> matched;
    for (const Json &row : auditRows(c.now))
        if (auditMatches(row, c))
            matched.append(row);
    const int page = std::max(1, setQuery(c, "page").toInt());
    const int limit = std::clamp(setQuery(c, "limit").toInt() > 0 ? setQuery(c, "limit").toInt() : 50, 1, 500);
    return SandboxReply{200, Json{{"logs", listOf(matched.mid((page - 1) * limit, limit))},
                                  {"modules", {"accounting", "auth", "crm", "hr-payroll", "scm"}},
                                  {"actions", {"CREATE", "DELETE", "EXPORT", "LOGIN", "REVERSE", "UPDATE"}},
                                  {"total", matched.size()}}};
}

SandboxReply exportAudit(HandlerContext &c)
{
    QList<Json> matched;
    for (const Json &row : auditRows(c.now))
        if (auditMatches(row, c))
            matched.append(row);
    const QString format = setQuery(c, "format");
    SandboxReply reply{200, Json::object()};
    QByteArray bytes;
    if (format == QLatin1String("json")) {
        bytes = QByteArray::fromStdString(listOf(matched).dump(2));
        reply.contentType = "application/json";
    } else if (format == QLatin1String("jsonl")) {
        for (const Json &row : matched)
            bytes += QByteArray::fromStdString(row.dump()) + '\n';
        reply.contentType = "application/x-ndjson";
    } else {
        bytes = "id,created_at,action,actor_email,module,resource,status\r\n";
        for (const Json &row : matched)
            bytes += (QStringList{setText(row, "id"), setText(row, "created_at"), setText(row, "action"), setText(row, "actor_email"),
                                  setText(row, "module"), setText(row, "resource"), setText(row, "status")}
                          .join(',')
                      + "\r\n")
                         .toUtf8();
        reply.contentType = "text/csv";
    }
    reply.raw = bytes;
    return reply;
}

SandboxReply getRetention(HandlerContext &c)
{
    const Json fallback = Json::array({{{"key", "audit_retention_days"}, {"value", "365"}},
                                       {{"key", "audit_archive_to_documents"}, {"value", "true"}},
                                       {{"key", "audit_archive_email"}, {"value", ""}}});
    return SandboxReply{200, Json{{"data", settingsDoc(c, QStringLiteral("retention"), fallback)}}};
}

SandboxReply putRetention(HandlerContext &c)
{
    const Json settings = c.body.is_object() && c.body.contains("settings") ? c.body["settings"] : Json();
    if (!settings.is_array())
        return SandboxReply::error(422, QStringLiteral("settings must be a list"));
    for (const Json &s : settings)
        if (setText(s, "key") == QLatin1String("audit_retention_days") && setText(s, "value").toInt() < 1)
            return SandboxReply::error(422, QStringLiteral("audit_retention_days must be at least 1"));
    putSettingsDoc(c, QStringLiteral("retention"), settings);
    return SandboxReply{200, Json{{"data", settings}}};
}

// ---- service logs ----------------------------------------------------------------------------

SandboxReply serviceLogs(HandlerContext &c, bool gateway)
{
    static const char *services[] = {"erp-api", "auth-service", "payments", "notifications"};
    static const char *levels[] = {"INFO", "INFO", "WARN", "ERROR", "DEBUG"};
    static const char *methods[] = {"GET", "POST", "PUT", "PATCH", "DELETE"};
    static const int statuses[] = {200, 201, 204, 404, 500};
    const QString service = setQuery(c, "service_name");
    const QString level = setQuery(c, "level");
    const QString method = setQuery(c, "request_method");
    const QString start = setQuery(c, "start_date");
    const QString end = setQuery(c, "end_date");
    QList<Json> matched;
    const int total = gateway ? 900 : 1300;
    for (int i = 0; i < total; ++i) {
        const QDateTime when = c.now.addSecs(-qint64(i) * 600);
        const QString day = when.date().toString(Qt::ISODate);
        Json row{{"timestamp", when.toString(Qt::ISODate).toStdString()}, {"service_name", services[i % 4]}};
        if (gateway) {
            row["user_identifier"] = i % 3 ? "admin" : "api-client";
            row["client_ip"] = "10.1.0." + std::to_string(i % 200);
            row["request_method"] = methods[i % 5];
            row["request_url"] = "/api/v1/crm/customers?page=" + std::to_string(i % 7);
            row["response_status"] = statuses[i % 5];
            row["duration_ms"] = 20 + i % 480;
            row["request_headers"] = {{"accept", "application/json"}};
        } else {
            row["level"] = levels[i % 5];
            row["user_identifier"] = i % 4 ? "admin" : "system";
            row["message"] = i % 5 == 3 ? "Payment provider timed out, retrying" : "Request handled";
            if (i % 5 == 3)
                row["stack_trace"] = "TimeoutError: provider did not answer\n  at charge (payments.py:88)";
            row["extra_data"] = {{"request_id", "req_" + std::to_string(i)}};
        }
        if (!service.isEmpty() && !setText(row, "service_name").contains(service))
            continue;
        if (!gateway && !level.isEmpty() && setText(row, "level") != level)
            continue;
        if (gateway && !method.isEmpty() && setText(row, "request_method") != method)
            continue;
        if ((!start.isEmpty() && day < start) || (!end.isEmpty() && day > end))
            continue;
        matched.append(row);
    }
    const int page = std::max(1, setQuery(c, "page").toInt());
    const int limit = std::clamp(setQuery(c, "limit").toInt() > 0 ? setQuery(c, "limit").toInt() : 50, 1, 500);
    return SandboxReply{200, Json{{"data", listOf(matched.mid((page - 1) * limit, limit))}, {"total", matched.size()}}};
}

// ---- integrations and webhooks ---------------------------------------------------------------

SandboxReply getIntegrations(HandlerContext &c)
{
    const Json key = settingsDoc(c, QStringLiteral("api-key"), Json{{"api_key", nullptr}});
    return SandboxReply{200, Json{{"data", {{"api_key", key["api_key"]}, {"webhooks", listOf(c.store.records(c.tenantId(), kSetMod, "webhooks"))}}}}};
}

SandboxReply regenerateKey(HandlerContext &c)
{
    const QString key = QStringLiteral("vk_live_") + QUuid::createUuid().toString(QUuid::Id128);
    putSettingsDoc(c, QStringLiteral("api-key"), Json{{"api_key", key.toStdString()}});
    return SandboxReply{200, Json{{"data", {{"api_key", key.toStdString()}}}}};
}

Json webhookFrom(const Json &body, Json base)
{
    for (const char *key : {"url", "events", "secret", "active", "auth_type", "auth_value"})
        if (body.is_object() && body.contains(key))
            base[key] = body[key];
    return base;
}

SandboxReply createWebhook(HandlerContext &c)
{
    if (!setText(c.body, "url").startsWith(QLatin1String("http")))
        return SandboxReply::error(422, QStringLiteral("A valid url is required"));
    const QString id = newSettingsId("wh_");
    const Json hook = webhookFrom(c.body, Json{{"id", id.toStdString()}, {"paused", false}, {"consecutive_failures", 0}, {"pause_reason", ""}});
    c.store.insertRecord(c.tenantId(), kSetMod, "webhooks", id, hook);
    return SandboxReply{201, Json{{"data", hook}}};
}

SandboxReply updateWebhook(HandlerContext &c)
{
    const std::optional<Json> hook = findIn(c, "webhooks", c.param("id"));
    if (!hook)
        return SandboxReply::error(404, QStringLiteral("Webhook not found"));
    const Json updated = webhookFrom(c.body, *hook);
    c.store.replaceRecord(c.tenantId(), kSetMod, "webhooks", c.param("id"), updated);
    return SandboxReply{200, Json{{"data", updated}}};
}

SandboxReply toggleWebhook(HandlerContext &c)
{
    std::optional<Json> hook = findIn(c, "webhooks", c.param("id"));
    if (!hook)
        return SandboxReply::error(404, QStringLiteral("Webhook not found"));
    (*hook)["active"] = !(hook->contains("active") && (*hook)["active"].is_boolean() && (*hook)["active"].get<bool>());
    c.store.replaceRecord(c.tenantId(), kSetMod, "webhooks", c.param("id"), *hook);
    return SandboxReply{200, Json{{"data", {{"id", (*hook)["id"]}, {"active", (*hook)["active"]}}}}};
}

SandboxReply resumeWebhook(HandlerContext &c)
{
    std::optional<Json> hook = findIn(c, "webhooks", c.param("id"));
    if (!hook)
        return SandboxReply::error(404, QStringLiteral("Webhook not found"));
    (*hook)["paused"] = false;
    (*hook)["consecutive_failures"] = 0;
    (*hook)["pause_reason"] = "";
    c.store.replaceRecord(c.tenantId(), kSetMod, "webhooks", c.param("id"), *hook);
    return SandboxReply{200, Json{{"message", "Subscription resumed"}}};
}

SandboxReply deleteWebhook(HandlerContext &c)
{
    const std::optional<Json> hook = findIn(c, "webhooks", c.param("id"));
    if (!hook)
        return SandboxReply::error(404, QStringLiteral("Webhook not found"));
    c.store.softDeleteRecord(c.tenantId(), kSetMod, "webhooks", c.param("id"), *hook, c.now.toString(Qt::ISODate));
    return SandboxReply{200, Json{{"message", "Webhook deleted"}}};
}

QString deliveriesKey(const QString &hookId)
{
    return QStringLiteral("deliveries:") + hookId;
}

Json deliveriesOf(HandlerContext &c, const QString &hookId)
{
    Json fallback = Json::array();
    const char *statuses[] = {"delivered", "dead", "retry", "in_flight", "pending"};
    const char *events[] = {"order.created", "payment.received", "invoice.paid", "user.created", "order.updated"};
    for (int i = 0; i < 5; ++i)
        fallback.push_back({{"id", "dl_" + std::to_string(i + 1)},
                            {"event_type", events[i]},
                            {"status", statuses[i]},
                            {"last_status", i == 0 ? 200 : i == 1 ? 502 : 0},
                            {"attempt", i == 1 ? 6 : 1},
                            {"updated_at", c.now.addSecs(-(i + 1) * 3600).toString(Qt::ISODate).toStdString()},
                            {"last_error", i == 1 ? "upstream answered 502 Bad Gateway" : ""}});
    return settingsDoc(c, deliveriesKey(hookId), fallback);
}

SandboxReply listDeliveries(HandlerContext &c)
{
    if (!findIn(c, "webhooks", c.param("id")))
        return SandboxReply::error(404, QStringLiteral("Webhook not found"));
    return SandboxReply{200, Json{{"data", {{"deliveries", deliveriesOf(c, c.param("id"))}}}}};
}

SandboxReply redeliver(HandlerContext &c)
{
    Json deliveries = deliveriesOf(c, c.param("id"));
    for (Json &d : deliveries)
        if (setText(d, "id") == c.param("did")) {
            d["status"] = "in_flight";
            d["attempt"] = d.value("attempt", 0) + 1;
            d["updated_at"] = c.now.toString(Qt::ISODate).toStdString();
            putSettingsDoc(c, deliveriesKey(c.param("id")), deliveries);
            return SandboxReply{202, Json{{"message", "Redelivery queued"}}};
        }
    return SandboxReply::error(404, QStringLiteral("Delivery not found"));
}

SandboxReply webhookMetrics(HandlerContext &)
{
    return SandboxReply{200, Json{{"data", {{"metrics", {{"enabled", true}, {"uptime_seconds", 93600},
                                                         {"totals_by_status", {{"delivered", 1204}, {"retry", 3}, {"dead", 2}, {"paused", 1}}},
                                                         {"events_purged", 0},
                                                         {"avg_duration_ms", {{"order.created", 182.4}, {"invoice.paid", 95.0}}}}}}}}};
}

SandboxReply eventCatalog(HandlerContext &)
{
    return SandboxReply{200, Json{{"data", {{"catalog", Json::array({{{"group", "Sales"}, {"events", {"order.created", "order.completed", "invoice.created", "invoice.paid"}}},
                                                                      {{"group", "Payments"}, {"events", {"payment.received", "payment.refunded"}}},
                                                                      {{"group", "People"}, {"events", {"employee.created", "leave.approved", "leave.rejected"}}}})}}}}};
}

// ---- automations -----------------------------------------------------------------------------

SandboxReply automationCatalog(HandlerContext &)
{
    return SandboxReply{200, Json{{"data", {{"triggers", Json::array({{{"source", "Inventory"}, {"events", {"stock.low", "stock.adjusted"}}},
                                                                       {{"source", "Sales"}, {"events", {"invoice.created", "invoice.paid"}}},
                                                                       {{"source", "HR"}, {"events", {"leave.applied", "leave.approved"}}}})},
                                            {"operators", Json::array({{{"op", "eq"}}, {{"op", "neq"}}, {{"op", "gt"}}, {{"op", "gte"}},
                                                                        {{"op", "lt"}}, {{"op", "lte"}}, {{"op", "contains"}}, {{"op", "in"}},
                                                                        {{"op", "exists"}}, {{"op", "not_exists"}}})},
                                            {"actions", Json::array({{{"type", "in_app"}, {"recipient", "user"}, {"has_subject", true}},
                                                                      {{"type", "email"}, {"recipient", "email"}, {"has_subject", true}},
                                                                      {{"type", "sms"}, {"recipient", "phone"}, {"has_subject", false}},
                                                                      {{"type", "instant"}, {"recipient", "phone"}, {"has_subject", false}}})},
                                            {"limits", {{"max_conditions", 20}, {"max_actions", 10}}}}}}};
}

Json ruleFrom(const Json &body, Json base)
{
    for (const char *key : {"name", "description", "trigger_event", "enabled", "conditions", "actions"})
        if (body.is_object() && body.contains(key))
            base[key] = body[key];
    return base;
}

SandboxReply listRules(HandlerContext &c)
{
    return SandboxReply{200, Json{{"data", listOf(c.store.records(c.tenantId(), kSetMod, "automations"))}}};
}

SandboxReply createRule(HandlerContext &c)
{
    if (setText(c.body, "name").trimmed().isEmpty())
        return SandboxReply::error(422, QStringLiteral("Name is required"));
    if (setText(c.body, "trigger_event").isEmpty())
        return SandboxReply::error(422, QStringLiteral("Choose a trigger"));
    const QString id = newSettingsId("rule_");
    const Json rule = ruleFrom(c.body, Json{{"id", id.toStdString()}, {"stats", {{"runs_24h", 0}, {"failed_24h", 0}}}});
    c.store.insertRecord(c.tenantId(), kSetMod, "automations", id, rule);
    return SandboxReply{201, Json{{"data", rule}}};
}

SandboxReply updateRule(HandlerContext &c)
{
    const std::optional<Json> rule = findIn(c, "automations", c.param("id"));
    if (!rule)
        return SandboxReply::error(404, QStringLiteral("Automation not found"));
    if (c.body.is_object() && c.body.contains("name") && setText(c.body, "name").trimmed().isEmpty())
        return SandboxReply::error(422, QStringLiteral("Name is required"));
    const Json updated = ruleFrom(c.body, *rule);
    c.store.replaceRecord(c.tenantId(), kSetMod, "automations", c.param("id"), updated);
    return SandboxReply{200, Json{{"data", updated}}};
}

SandboxReply enableRule(HandlerContext &c)
{
    std::optional<Json> rule = findIn(c, "automations", c.param("id"));
    if (!rule)
        return SandboxReply::error(404, QStringLiteral("Automation not found"));
    (*rule)["enabled"] = c.body.is_object() && c.body.value("enabled", false);
    c.store.replaceRecord(c.tenantId(), kSetMod, "automations", c.param("id"), *rule);
    return SandboxReply{200, Json{{"data", *rule}}};
}

SandboxReply deleteRule(HandlerContext &c)
{
    const std::optional<Json> rule = findIn(c, "automations", c.param("id"));
    if (!rule)
        return SandboxReply::error(404, QStringLiteral("Automation not found"));
    c.store.softDeleteRecord(c.tenantId(), kSetMod, "automations", c.param("id"), *rule, c.now.toString(Qt::ISODate));
    return SandboxReply{200, Json{{"message", "Automation deleted"}}};
}

Json sampleEvent(const QString &trigger)
{
    if (trigger.startsWith(QLatin1String("stock.")))
        return {{"name", "Maize flour 2kg"}, {"quantity_on_hand", 4}, {"reorder_level", 10}};
    if (trigger.startsWith(QLatin1String("invoice.")))
        return {{"invoice_number", "INV-0042"}, {"total_amount", 125000}, {"due_date", "2026-07-01"}};
    if (trigger.startsWith(QLatin1String("leave.")))
        return {{"total_days", 6}, {"start_date", "2026-07-01"}, {"end_date", "2026-07-08"}};
    return Json();
}

SandboxReply ruleSample(HandlerContext &c)
{
    const Json data = sampleEvent(setQuery(c, "trigger"));
    Json fields = Json::array();
    if (data.is_object())
        for (auto it = data.begin(); it != data.end(); ++it)
            fields.push_back({{"path", "data." + it.key()}, {"example", it.value()}});
    return SandboxReply{200, Json{{"data", {{"fields", fields}}}}};
}

SandboxReply rulePreview(HandlerContext &c)
{
    const Json rule = c.body.is_object() && c.body.contains("rule") ? c.body["rule"] : Json::object();
    const QString trigger = setText(rule, "trigger_event");
    const Json data = sampleEvent(trigger);
    if (!data.is_object())
        return SandboxReply{200, Json{{"data", {{"source", "none"}, {"message", QString(QStringLiteral("No ") + trigger + QStringLiteral(" event has happened yet.")).toStdString()}}}}};
    bool matched = true;
    Json conditions = Json::array();
    for (const Json &cond : rule.value("conditions", Json::array())) {
        const std::string field = setText(cond, "field").toStdString();
        const std::string key = field.rfind("data.", 0) == 0 ? field.substr(5) : field;
        const Json actual = data.contains(key) ? data[key] : Json();
        const QString op = setText(cond, "op");
        bool ok = !actual.is_null();
        if (ok && actual.is_number() && cond.contains("value") && cond["value"].is_number()) {
            const double a = actual.get<double>(), v = cond["value"].get<double>();
            ok = op == "gt" ? a > v : op == "gte" ? a >= v : op == "lt" ? a < v : op == "lte" ? a <= v : op == "neq" ? a != v : a == v;
        } else if (op == QLatin1String("not_exists")) {
            ok = actual.is_null();
        }
        matched = matched && ok;
        Json entry{{"matched", ok}, {"field", field}, {"op", op.toStdString()}, {"value", cond.value("value", Json())}};
        if (!actual.is_null())
            entry["actual"] = actual;
        conditions.push_back(entry);
    }
    Json actions = Json::array();
    for (const Json &action : rule.value("actions", Json::array()))
        actions.push_back({{"type", action.value("type", "in_app")},
                           {"recipients", {"admin@demo.example"}},
                           {"subject", action.value("subject", "")},
                           {"message", action.value("message", "")}});
    return SandboxReply{200, Json{{"data", {{"source", "latest"}, {"matched", matched}, {"envelope", {{"type", trigger.toStdString()}, {"data", data}}},
                                            {"conditions", conditions}, {"actions", actions}}}}};
}

SandboxReply ruleRuns(HandlerContext &c)
{
    const std::optional<Json> rule = findIn(c, "automations", c.param("id"));
    if (!rule)
        return SandboxReply::error(404, QStringLiteral("Automation not found"));
    const bool skipped = setQuery(c, "include_skipped") == QLatin1String("true");
    Json runs = Json::array();
    runs.push_back({{"status", "succeeded"}, {"event_type", (*rule).value("trigger_event", "")}, {"attempt", 1},
                    {"created_at", c.now.addSecs(-900).toString(Qt::ISODate).toStdString()},
                    {"results", Json::array({{{"type", "in_app"}, {"ok", true}, {"delivered", {"admins"}}}})}});
    runs.push_back({{"status", "retry"}, {"event_type", (*rule).value("trigger_event", "")}, {"attempt", 3},
                    {"next_attempt_at", c.now.addSecs(300).toString(Qt::ISODate).toStdString()},
                    {"created_at", c.now.addSecs(-7200).toString(Qt::ISODate).toStdString()},
                    {"error", "SMTP server refused the connection"},
                    {"results", Json::array({{{"type", "email"}, {"ok", false}, {"skipped", {"not-an-address"}}}})}});
    if (skipped)
        runs.push_back({{"status", "skipped"}, {"event_type", (*rule).value("trigger_event", "")}, {"attempt", 1},
                        {"created_at", c.now.addSecs(-86400 * 2).toString(Qt::ISODate).toStdString()}});
    return SandboxReply{200, Json{{"data", runs}}};
}

// ---- API clients -----------------------------------------------------------------------------

const QStringList &clientScopes()
{
    static const QStringList scopes{"accounting.read", "accounting.write", "crm.read", "crm.write", "hrm.read", "payment_gateway.read",
                                    "scm.read", "scm.write"};
    return scopes;
}

// The secret is kept only as a hash, as a real server would, and never answered back.
Json clientFrom(const Json &body, Json base)
{
    for (const char *key : {"client_id", "name", "scopes", "require_user_token"})
        if (body.is_object() && body.contains(key))
            base[key] = body[key];
    if (body.is_object() && body.contains("client_secret") && body["client_secret"].is_string())
        base["secret_sha256"] = QCryptographicHash::hash(QByteArray::fromStdString(body["client_secret"].get<std::string>()),
                                                         QCryptographicHash::Sha256)
                                    .toHex()
                                    .toStdString();
    return base;
}

Json clientView(Json client)
{
    client.erase("secret_sha256");
    return client;
}

SandboxReply listClients(HandlerContext &c)
{
    Json rows = Json::array();
    for (const Json &client : c.store.records(c.tenantId(), kSetMod, "clients"))
        rows.push_back(clientView(client));
    return SandboxReply{200, Json{{"data", rows}}};
}

SandboxReply listScopes(HandlerContext &)
{
    Json scopes = Json::array();
    for (const QString &scope : clientScopes())
        scopes.push_back(scope.toStdString());
    return SandboxReply{200, Json{{"data", scopes}}};
}

SandboxReply createClient(HandlerContext &c)
{
    if (setText(c.body, "client_secret").size() < 32 || setText(c.body, "name").trimmed().isEmpty())
        return SandboxReply::error(422, QStringLiteral("name and a client_secret of at least 32 characters are required"));
    const QString id = newSettingsId("cl_");
    const Json client = clientFrom(c.body, Json{{"id", id.toStdString()}});
    c.store.insertRecord(c.tenantId(), kSetMod, "clients", id, client);
    return SandboxReply{201, Json{{"data", clientView(client)}}};
}

SandboxReply updateClient(HandlerContext &c)
{
    const std::optional<Json> client = findIn(c, "clients", c.param("id"));
    if (!client)
        return SandboxReply::error(404, QStringLiteral("API client not found"));
    const Json updated = clientFrom(c.body, *client);
    c.store.replaceRecord(c.tenantId(), kSetMod, "clients", c.param("id"), updated);
    return SandboxReply{200, Json{{"data", clientView(updated)}}};
}

SandboxReply deleteClient(HandlerContext &c)
{
    const std::optional<Json> client = findIn(c, "clients", c.param("id"));
    if (!client)
        return SandboxReply::error(404, QStringLiteral("API client not found"));
    c.store.softDeleteRecord(c.tenantId(), kSetMod, "clients", c.param("id"), *client, c.now.toString(Qt::ISODate));
    return SandboxReply{200, Json{{"message", "API client deleted"}}};
}

// ---- notification preferences ----------------------------------------------------------------

SandboxReply getNotificationPrefs(HandlerContext &c)
{
    return SandboxReply{200, Json{{"data", settingsDoc(c, QStringLiteral("notifications"),
                                                       Json{{"email_enabled", true}, {"push_enabled", true}, {"in_app_enabled", true},
                                                            {"digest_enabled", false}, {"digest_frequency", "daily"}})}}};
}

SandboxReply putNotificationPrefs(HandlerContext &c)
{
    if (!c.body.is_object())
        return SandboxReply::error(422, QStringLiteral("An object is required"));
    putSettingsDoc(c, QStringLiteral("notifications"), c.body);
    return SandboxReply{200, Json{{"data", c.body}}};
}

SandboxReply sendTestNotification(HandlerContext &c)
{
    const Json prefs = settingsDoc(c, QStringLiteral("notifications"), Json::object());
    Json sent = Json::array({"in_app"});
    Json failed = Json::object();
    if (prefs.value("email_enabled", true))
        sent.push_back("email");
    if (prefs.value("push_enabled", true))
        failed["push"] = "no push token registered for this device";
    return SandboxReply{200, Json{{"data", {{"sent_channels", sent}, {"failed_channels", failed}}}}};
}

// ---- backups ---------------------------------------------------------------------------------

quint32 backupCrc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        crc ^= static_cast<quint8>(ch);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small but real gzip file (one stored deflate block), so that a saved download opens.
QByteArray backupGzip(const QByteArray &data)
{
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\xff", 10);
    const auto le16 = [&out](quint16 v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    };
    const auto le32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    out.append(char(0x01));
    le16(quint16(data.size()));
    le16(quint16(~quint16(data.size())));
    out.append(data);
    le32(backupCrc32(data));
    le32(quint32(data.size()));
    return out;
}

// A finished backup is a stored document, downloaded like any other through the media endpoint.
QString storeBackupDocument(HandlerContext &c, const QString &fileName)
{
    const QString id = newSettingsId("doc_bk_");
    const QByteArray dump = QByteArray("-- sandbox backup of tenant ") + c.tenantId().toUtf8() + QByteArray("\n");
    const QByteArray bytes = backupGzip(dump);
    const QString now = c.now.toUTC().toString(Qt::ISODate);
    const QString docs = QStringLiteral("documents");
    c.store.insertRecord(c.tenantId(), docs, docs, id,
                         Json{{"id", id.toStdString()}, {"name", fileName.toStdString()}, {"mime_type", "application/gzip"},
                              {"file_size", bytes.size()}, {"storage_backend", "local"},
                              {"created_at", now.toStdString()}, {"updated_at", now.toStdString()}});
    c.store.insertRecord(c.tenantId(), docs, QStringLiteral("document-contents"), id,
                         Json{{"id", id.toStdString()}, {"base64", bytes.toBase64().toStdString()}});
    return id;
}

SandboxReply getBackup(HandlerContext &c)
{
    Json settings = settingsDoc(c, QStringLiteral("backup"), Json{{"deployment_mode", "onprem"}, {"backup_enabled", true},
                                                                  {"auto_backup", false}, {"frequency", "daily"}, {"retention_days", 30}});
    // A started backup finishes by the next look at the list.
    Json backups = Json::array();
    for (Json backup : c.store.records(c.tenantId(), kSetMod, "backups", QStringLiteral("$.created_at"), true)) {
        if (backup.value("status", "") == "pending") {
            backup["status"] = "completed";
            backup["size_mb"] = 42.7;
            backup["document_id"] = storeBackupDocument(c, setText(backup, "filename")).toStdString();
            c.store.replaceRecord(c.tenantId(), kSetMod, "backups", setText(backup, "id"), backup);
        }
        backups.push_back(backup);
    }
    settings["backups"] = backups;
    return SandboxReply{200, Json{{"data", settings}}};
}

SandboxReply putBackup(HandlerContext &c)
{
    Json settings = settingsDoc(c, QStringLiteral("backup"), Json{{"deployment_mode", "onprem"}, {"backup_enabled", true}});
    const Json days = c.body.is_object() && c.body.contains("retention_days") ? c.body["retention_days"] : Json();
    if (!days.is_number_integer() || days.get<int>() < 1)
        return SandboxReply::error(422, QStringLiteral("retention_days must be a positive integer"));
    for (const char *key : {"auto_backup", "frequency", "retention_days"})
        if (c.body.contains(key))
            settings[key] = c.body[key];
    putSettingsDoc(c, QStringLiteral("backup"), settings);
    return SandboxReply{200, Json{{"data", settings}}};
}

SandboxReply triggerBackup(HandlerContext &c)
{
    const QString id = newSettingsId("bk_");
    const Json backup{{"id", id.toStdString()},
                      {"status", "pending"},
                      {"filename", QString(QStringLiteral("backup_") + c.now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".sql.gz")).toStdString()},
                      {"created_at", c.now.toString(Qt::ISODate).toStdString()}};
    c.store.insertRecord(c.tenantId(), kSetMod, "backups", id, backup);
    return SandboxReply{202, Json{{"data", backup}}};
}

SandboxReply deleteBackup(HandlerContext &c)
{
    const std::optional<Json> backup = findIn(c, "backups", c.param("id"));
    if (!backup)
        return SandboxReply::error(404, QStringLiteral("Backup not found"));
    c.store.softDeleteRecord(c.tenantId(), kSetMod, "backups", c.param("id"), *backup, c.now.toString(Qt::ISODate));
    return SandboxReply{200, Json{{"message", "Backup deleted"}}};
}

// ---- service wallet ----------------------------------------------------------------------------

Json walletDoc(HandlerContext &c)
{
    return settingsDoc(c, QStringLiteral("wallet"), Json{{"preferred_currency", "KES"}, {"available_balance", 2500.0},
                                                         {"reserved_balance", 0.0}, {"status", "active"}});
}

SandboxReply getWallet(HandlerContext &c)
{
    return SandboxReply{200, walletDoc(c)};
}

SandboxReply walletEntries(HandlerContext &c)
{
    const QString currency = setQuery(c, "currency");
    Json items = Json::array();
    for (const Json &entry : c.store.records(c.tenantId(), kSetMod, "wallet-entries", QStringLiteral("$.created_at"), true))
        if (currency.isEmpty() || setText(entry, "currency") == currency)
            items.push_back(entry);
    return SandboxReply{200, Json{{"items", items}}};
}

SandboxReply walletCurrency(HandlerContext &c)
{
    static const QStringList codes{"KES", "USD", "EUR", "GBP", "NGN", "GHS", "ZAR", "UGX", "TZS"};
    const QString code = setText(c.body, "currency");
    if (!codes.contains(code))
        return SandboxReply::error(422, QStringLiteral("Unsupported currency"));
    Json wallet = walletDoc(c);
    wallet["preferred_currency"] = code.toStdString();
    putSettingsDoc(c, QStringLiteral("wallet"), wallet);
    return SandboxReply{200, wallet};
}

SandboxReply providerConnections(HandlerContext &c)
{
    Json items = Json::array({{{"provider_code", "paystack"}, {"name", "Card (Paystack)"}, {"status", "active"}}});
    if (setQuery(c, "currency") == QLatin1String("KES"))
        items.insert(items.begin(), Json{{"provider_code", "mpesa"}, {"name", "M-Pesa"}, {"status", "active"}});
    return SandboxReply{200, Json{{"items", items}}};
}

SandboxReply startTopUp(HandlerContext &c)
{
    const Json amount = c.body.is_object() && c.body.contains("amount") ? c.body["amount"] : Json();
    if (!amount.is_number() || amount.get<double>() <= 0)
        return SandboxReply::error(422, QStringLiteral("amount must be greater than zero"));
    const QString provider = c.param("provider");
    if (provider == QLatin1String("mpesa") && setText(c.body, "phone").isEmpty())
        return SandboxReply::error(422, QStringLiteral("phone is required for M-Pesa"));
    // The same attempt sent twice is one top-up.
    const QString key = setText(c.body, "idempotency_key");
    if (!key.isEmpty())
        for (const Json &existing : c.store.recordsWhere(c.tenantId(), kSetMod, "wallet-topups", QStringLiteral("$.idempotency_key"), key))
            return SandboxReply{200, existing};
    const QString id = newSettingsId("tu_");
    Json topUp{{"id", id.toStdString()}, {"status", "processing"}, {"provider", provider.toStdString()}, {"amount", amount},
               {"currency", c.body.value("currency", "KES")}, {"idempotency_key", key.toStdString()}, {"polls", 0}};
    if (provider != QLatin1String("mpesa"))
        topUp["checkout_url"] = QString(QStringLiteral("https://checkout.example/pay/") + id).toStdString();
    c.store.insertRecord(c.tenantId(), kSetMod, "wallet-topups", id, topUp);
    return SandboxReply{201, topUp};
}

SandboxReply topUpStatus(HandlerContext &c)
{
    std::optional<Json> topUp = findIn(c, "wallet-topups", c.param("id"));
    if (!topUp)
        return SandboxReply::error(404, QStringLiteral("Top-up not found"));
    // Completes on the third look, as a provider's callback would after a short while.
    if ((*topUp)["status"] == "processing") {
        const int polls = topUp->value("polls", 0) + 1;
        (*topUp)["polls"] = polls;
        if (polls >= 3) {
            (*topUp)["status"] = "succeeded";
            Json wallet = walletDoc(c);
            wallet["available_balance"] = wallet.value("available_balance", 0.0) + (*topUp)["amount"].get<double>();
            putSettingsDoc(c, QStringLiteral("wallet"), wallet);
            const QString entryId = newSettingsId("le_");
            c.store.insertRecord(c.tenantId(), kSetMod, "wallet-entries", entryId,
                                 Json{{"id", entryId.toStdString()}, {"entry_type", "topup_credit"}, {"amount", (*topUp)["amount"]},
                                      {"currency", (*topUp)["currency"]}, {"status", "posted"}, {"service_key", "wallet"},
                                      {"reference", (*topUp)["id"]}, {"created_at", c.now.toString(Qt::ISODate).toStdString()}});
        }
        c.store.replaceRecord(c.tenantId(), kSetMod, "wallet-topups", c.param("id"), *topUp);
    }
    return SandboxReply{200, *topUp};
}

// ---- maps ------------------------------------------------------------------------------------

SandboxReply getMapsConfig(HandlerContext &c)
{
    const bool tenantKeys = !c.store.records(c.tenantId(), kSetMod, "maps-credentials").isEmpty();
    return SandboxReply{200, Json{{"data", {{"can_configure", tenantKeys},
                                            {"provider_names", {"google", "mapbox", "here", "osm", "maplibre"}},
                                            {"capability_matrix", {{"google", {"geocoding", "reverse_geocoding", "autocomplete", "place_details", "directions", "distance_matrix", "static_map"}},
                                                                   {"mapbox", {"geocoding", "reverse_geocoding", "directions", "static_map"}},
                                                                   {"osm", {"geocoding", "reverse_geocoding", "directions"}}}},
                                            {"all_capabilities", {"geocoding", "reverse_geocoding", "autocomplete", "place_details", "directions", "distance_matrix", "static_map"}},
                                            {"config", settingsDoc(c, QStringLiteral("maps-config"),
                                                                   Json{{"render_provider", "maplibre"}, {"service_routing", Json::object()}, {"fallback_order", Json::array()}})}}}}};
}

SandboxReply putMapsConfig(HandlerContext &c)
{
    if (!c.body.is_object() || !c.body.value("service_routing", Json::object()).is_object())
        return SandboxReply::error(422, QStringLiteral("service_routing must be an object"));
    putSettingsDoc(c, QStringLiteral("maps-config"), c.body);
    return SandboxReply{200, Json{{"data", c.body}}};
}

SandboxReply listMapsCredentials(HandlerContext &c)
{
    Json rows = Json::array({{{"provider", "osm"}, {"source", "platform"}, {"enabled", true}}});
    for (const Json &credential : c.store.records(c.tenantId(), kSetMod, "maps-credentials")) {
        Json hint = Json::object();
        for (auto it = credential.begin(); it != credential.end(); ++it)
            if (it.value().is_string() && it.key() != "provider" && it.key() != "server_key")
                hint[it.key()] = "…" + it.value().get<std::string>().substr(std::max<size_t>(3, it.value().get<std::string>().size()) - 3);
        rows.push_back({{"provider", credential["provider"]}, {"source", "tenant"}, {"enabled", credential.value("enabled", true)}, {"hint", hint}});
    }
    return SandboxReply{200, Json{{"data", rows}}};
}

SandboxReply upsertMapsCredential(HandlerContext &c)
{
    const QString provider = setText(c.body, "provider");
    if (provider.isEmpty())
        return SandboxReply::error(422, QStringLiteral("provider is required"));
    if (!c.store.replaceRecord(c.tenantId(), kSetMod, "maps-credentials", provider, c.body))
        c.store.insertRecord(c.tenantId(), kSetMod, "maps-credentials", provider, c.body);
    return SandboxReply{200, Json{{"message", "Saved"}}};
}

SandboxReply testMapsCredential(HandlerContext &c)
{
    if (!findIn(c, "maps-credentials", c.param("provider")))
        return SandboxReply::error(404, QStringLiteral("No credential for this provider"));
    return SandboxReply{200, Json{{"ok", true}}};
}

SandboxReply deleteMapsCredential(HandlerContext &c)
{
    const std::optional<Json> credential = findIn(c, "maps-credentials", c.param("provider"));
    if (!credential)
        return SandboxReply::error(404, QStringLiteral("No credential for this provider"));
    c.store.softDeleteRecord(c.tenantId(), kSetMod, "maps-credentials", c.param("provider"), *credential, c.now.toString(Qt::ISODate));
    return SandboxReply{200, Json{{"message", "Deleted"}}};
}

SandboxReply mapsUsage(HandlerContext &c)
{
    const int days = std::max(1, setQuery(c, "days").toInt());
    return SandboxReply{200, Json{{"data", {{"rows", Json::array({{{"provider", "osm"}, {"capability", "geocoding"}, {"total_calls", days * 41},
                                                                   {"cache_hits", days * 12}, {"errors", 2}, {"cost_estimate_usd", 0.0}, {"avg_latency_ms", 143.2}},
                                                                  {{"provider", "google"}, {"capability", "directions"}, {"total_calls", days * 7},
                                                                   {"cache_hits", 0}, {"errors", 0}, {"cost_estimate_usd", days * 0.035}, {"avg_latency_ms", 96.4}}})}}}}};
}

} // namespace

void registerSettingsHandlers(HandlerTable &table)
{
    struct Row {
        const char *method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"GET", "settings/security", getSecurity},
        {"PUT", "settings/security", putSecurity},
        {"GET", "settings/audit-log/retention", getRetention},
        {"PUT", "settings/audit-log/retention", putRetention},
        {"GET", "settings/audit-log/export", exportAudit},
        {"GET", "settings/audit-log", listAudit},
        {"GET", "logs/app-logs", [](HandlerContext &c) { return serviceLogs(c, false); }},
        {"GET", "logs/gateway-logs", [](HandlerContext &c) { return serviceLogs(c, true); }},
        {"GET", "settings/integrations", getIntegrations},
        {"POST", "settings/integrations/regenerate-key", regenerateKey},
        {"GET", "settings/integrations/webhooks/metrics", webhookMetrics},
        {"GET", "settings/integrations/events/catalog", eventCatalog},
        {"POST", "settings/integrations/webhooks", createWebhook},
        {"PUT", "settings/integrations/webhooks/:id", updateWebhook},
        {"PATCH", "settings/integrations/webhooks/:id/toggle", toggleWebhook},
        {"POST", "settings/integrations/webhooks/:id/resume", resumeWebhook},
        {"DELETE", "settings/integrations/webhooks/:id", deleteWebhook},
        {"GET", "settings/integrations/webhooks/:id/deliveries", listDeliveries},
        {"POST", "settings/integrations/webhooks/:id/deliveries/:did/redeliver", redeliver},
        {"GET", "automations/catalog", automationCatalog},
        {"GET", "automations/sample", ruleSample},
        {"POST", "automations/preview", rulePreview},
        {"GET", "automations", listRules},
        {"POST", "automations", createRule},
        {"PUT", "automations/:id/enabled", enableRule},
        {"GET", "automations/:id/runs", ruleRuns},
        {"PUT", "automations/:id", updateRule},
        {"DELETE", "automations/:id", deleteRule},
        {"GET", "clients/scopes", listScopes},
        {"GET", "clients", listClients},
        {"POST", "clients", createClient},
        {"PUT", "clients/:id", updateClient},
        {"DELETE", "clients/:id", deleteClient},
        {"GET", "settings/notifications", getNotificationPrefs},
        {"PUT", "settings/notifications", putNotificationPrefs},
        {"POST", "notifications/in-app/me/test", sendTestNotification},
        {"GET", "settings/backup", getBackup},
        {"PUT", "settings/backup", putBackup},
        {"POST", "settings/backup/trigger", triggerBackup},
        {"DELETE", "settings/backup/:id", deleteBackup},
        {"GET", "erp/services/wallet", getWallet},
        {"GET", "erp/services/wallet/entries", walletEntries},
        {"PUT", "erp/services/wallet/currency", walletCurrency},
        {"POST", "erp/services/wallet/topups/:provider", startTopUp},
        {"GET", "erp/services/wallet/topups/:id/status", topUpStatus},
        {"GET", "erp/payment-gateway/provider-connections", providerConnections},
        {"GET", "maps-config", getMapsConfig},
        {"PUT", "maps-config", putMapsConfig},
        {"GET", "maps-credentials", listMapsCredentials},
        {"POST", "maps-credentials", upsertMapsCredential},
        {"POST", "maps-credentials/:provider/test", testMapsCredential},
        {"DELETE", "maps-credentials/:provider", deleteMapsCredential},
        {"GET", "maps-usage/summary", mapsUsage},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
