#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"

#include <QRegularExpression>
#include <QUuid>

namespace vando::sandbox {

namespace {

const QString kNotif = QStringLiteral("notifications");
const QString kInApp = QStringLiteral("in-app");
const QString kOverrides = QStringLiteral("email-template-overrides");
const QString kMembers = QStringLiteral("group-members");
const QString kRecipients = QStringLiteral("campaign-recipients");

// The six resources that go to the trash, by their trash segment.
struct TrashResource {
    const char *segment;
    const char *resource;
    const char *labelKey;
};
const TrashResource kTrash[] = {
    {"contacts", "contacts", "name"},
    {"contact_groups", "contact-groups", "name"},
    {"campaigns", "campaigns", "name"},
    {"email_providers", "email-providers", "custom_name"},
    {"sms_channels", "sms-channels", "name"},
    {"instant_message_channels", "instant-message-channels", "name"},
};

// The system e-mail templates every tenant sees until it takes a copy.
struct SystemTemplate {
    const char *key;
    const char *name;
    const char *category;
    const char *subject;
    const char *body;
};
const SystemTemplate kTemplates[] = {
    {"welcome", "Welcome", "Accounts", "Welcome to {{company}}, {{name}}",
     "<h1>Welcome, {{name}}</h1><p>Your account at {{company}} is ready.</p><p>{{action_block}}</p>"},
    {"password_reset", "Password reset", "Accounts", "Reset your password",
     "<p>Hello {{name}},</p><p>Use the link below to choose a new password.</p><p>{{action_block}}</p>"},
    {"invoice_overdue", "Invoice overdue", "Billing", "Invoice {{invoice}} is overdue",
     "<p>Dear {{name}},</p><p>Invoice <b>{{invoice}}</b> of {{amount}} is overdue.</p>"},
};

QString newNotifId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString str(const Json &object, const char *key)
{
    if (!object.is_object() || !object.contains(key))
        return {};
    const Json &v = object[key];
    if (v.is_string())
        return QString::fromStdString(v.get<std::string>());
    if (v.is_number_integer())
        return QString::number(v.get<qint64>());
    return {};
}

std::string s(const QString &text)
{
    return text.toStdString();
}

SandboxReply okJson(Json body, int status = 200)
{
    return SandboxReply{status, std::move(body)};
}

bool isTrashed(const Json &doc)
{
    return doc.is_object() && doc.contains("deleted_at") && !doc["deleted_at"].is_null();
}

QList<Json> live(HandlerContext &c, const QString &resource)
{
    QList<Json> rows;
    for (const Json &doc : c.store.records(c.tenantId(), kNotif, resource))
        if (!isTrashed(doc))
            rows.append(doc);
    return rows;
}

std::optional<Json> liveRecord(HandlerContext &c, const QString &resource, const QString &id)
{
    auto doc = c.store.record(c.tenantId(), kNotif, resource, id);
    if (!doc || isTrashed(*doc))
        return std::nullopt;
    return doc;
}

Json arrayOf(const QList<Json> &rows)
{
    Json out = Json::array();
    for (const Json &r : rows)
        out.push_back(r);
    return out;
}

// ---------------------------------------------------------------------------------------------
// In-app inbox of the caller

QList<Json> inbox(HandlerContext &c)
{
    const QString user = c.session ? c.session->user.id : QString();
    QList<Json> rows;
    for (const Json &doc : c.store.recordsWhere(c.tenantId(), kNotif, kInApp, QStringLiteral("$.user_id"), user))
        rows.append(doc);
    if (rows.isEmpty()) {
        // A first look at an empty inbox finds a few examples, so the bell has something to show.
        const struct {
            const char *type, *title, *message, *category;
            int minutesAgo;
        } seed[] = {
            {"machine_down", "Machine M-12 stopped", "Spindle fault reported on line 2.", "manufacturing", 5},
            {"low_stock", "Stock alert", "Cement 50kg is below its reorder level.", "alert", 90},
            {"invoice_overdue", "Invoice INV-0042 overdue", "Acme Ltd has not paid invoice INV-0042.", "payment", 60 * 26},
        };
        for (const auto &n : seed) {
            const QString id = newNotifId();
            Json doc{{"id", s(id)},           {"user_id", s(user)},       {"type", n.type},
                     {"entity_id", "demo-1"}, {"title", n.title},         {"message", n.message},
                     {"category", n.category}, {"priority", "normal"},     {"is_read", false},
                     {"created_at", s(c.now.addSecs(-60 * n.minutesAgo).toUTC().toString(Qt::ISODate))}};
            c.store.insertRecord(c.tenantId(), kNotif, kInApp, id, doc);
            rows.append(doc);
        }
    }
    std::sort(rows.begin(), rows.end(), [](const Json &a, const Json &b) { return str(a, "created_at") > str(b, "created_at"); });
    return rows;
}

SandboxReply inboxList(HandlerContext &c)
{
    const int limit = qBound(1, c.query().queryItemValue(QStringLiteral("limit")).toInt(), 200);
    const int offset = qMax(0, c.query().queryItemValue(QStringLiteral("offset")).toInt());
    const bool unreadOnly = c.query().queryItemValue(QStringLiteral("is_read")) == QLatin1String("false");
    Json page = Json::array();
    int index = 0;
    for (const Json &doc : inbox(c)) {
        if (unreadOnly && doc.value("is_read", false))
            continue;
        if (index++ < offset)
            continue;
        if (int(page.size()) < (c.query().hasQueryItem(QStringLiteral("limit")) ? limit : 50))
            page.push_back(doc);
    }
    return okJson(Json{{"data", page}});
}

SandboxReply inboxUnread(HandlerContext &c)
{
    int unread = 0;
    for (const Json &doc : inbox(c))
        unread += doc.value("is_read", false) ? 0 : 1;
    return okJson(Json{{"data", {{"unread_count", unread}}}});
}

SandboxReply inboxReadAll(HandlerContext &c)
{
    for (Json doc : inbox(c)) {
        doc["is_read"] = true;
        c.store.replaceRecord(c.tenantId(), kNotif, kInApp, str(doc, "id"), doc);
    }
    return okJson(Json{{"message", "All notifications marked as read"}});
}

std::optional<Json> ownNotification(HandlerContext &c)
{
    auto doc = c.store.record(c.tenantId(), kNotif, kInApp, c.param("id"));
    if (!doc || str(*doc, "user_id") != (c.session ? c.session->user.id : QString()))
        return std::nullopt;
    return doc;
}

SandboxReply inboxRead(HandlerContext &c)
{
    auto doc = ownNotification(c);
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Notification not found"));
    (*doc)["is_read"] = true;
    c.store.replaceRecord(c.tenantId(), kNotif, kInApp, c.param("id"), *doc);
    return okJson(Json{{"data", *doc}});
}

SandboxReply inboxDelete(HandlerContext &c)
{
    auto doc = ownNotification(c);
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Notification not found"));
    c.store.softDeleteRecord(c.tenantId(), kNotif, kInApp, c.param("id"), *doc, c.now.toUTC().toString(Qt::ISODate));
    return okJson(Json{{"message", "Notification deleted"}});
}

// ---------------------------------------------------------------------------------------------
// Sending and the channel catalogue

SandboxReply sendNotification(HandlerContext &c)
{
    const QString channel = str(c.body, "channel");
    if (channel.isEmpty() || str(c.body, "recipient").trimmed().isEmpty() || str(c.body, "message").trimmed().isEmpty())
        return SandboxReply::error(422, QStringLiteral("channel, recipient and message are required"));
    const QString id = newNotifId();
    Json doc = c.body;
    doc["id"] = s(id);
    doc["status"] = "pending";
    doc["created_at"] = s(c.now.toUTC().toString(Qt::ISODate));
    c.store.insertRecord(c.tenantId(), kNotif, QStringLiteral("notifications"), id, doc);
    return okJson(Json{{"message", "Notification queued"}, {"data", doc}}, 202);
}

SandboxReply channelCatalog(HandlerContext &c)
{
    const auto active = [&c](const QString &resource, const char *nameKey) {
        Json out = Json::array();
        for (const Json &doc : live(c, resource))
            if (doc.value("is_active", true) == true)
                out.push_back(Json{{"id", doc.value("id", Json())}, {"name", doc.value(nameKey, Json())}, {"type", doc.value("type", Json())}});
        return out;
    };
    return okJson(Json{{"data",
                        {{"email_providers", active(QStringLiteral("email-providers"), "custom_name")},
                         {"sms_channels", active(QStringLiteral("sms-channels"), "name")},
                         {"instant_message_channels", active(QStringLiteral("instant-message-channels"), "name")}}}});
}

// ---------------------------------------------------------------------------------------------
// E-mail templates

Json templateEntry(HandlerContext &c, const SystemTemplate &t)
{
    Json entry{{"key", t.key},       {"name", t.name}, {"description", "Sent by the system for this event."},
               {"category", t.category}, {"subject", t.subject}, {"body", t.body},
               {"variables", Json::array({"name", "company", "invoice", "amount", "action_block"})},
               {"sample_data", {{"name", "Ada Lovelace"}, {"company", "Demo Ltd"}, {"invoice", "INV-0042"}, {"amount", "KES 12,500"}}},
               {"has_override", false}, {"active", false}, {"enabled", true}};
    if (const auto copy = c.store.record(c.tenantId(), kNotif, kOverrides, QString::fromLatin1(t.key))) {
        for (const char *k : {"subject", "body", "active", "enabled"})
            if (copy->contains(k))
                entry[k] = (*copy)[k];
        entry["has_override"] = true;
    }
    return entry;
}

const SystemTemplate *systemTemplate(const QString &key)
{
    for (const SystemTemplate &t : kTemplates)
        if (key == QLatin1String(t.key))
            return &t;
    return nullptr;
}

SandboxReply templatesList(HandlerContext &c)
{
    Json out = Json::array();
    for (const SystemTemplate &t : kTemplates)
        out.push_back(templateEntry(c, t));
    return okJson(Json{{"data", out}});
}

SandboxReply templateCopy(HandlerContext &c)
{
    const SystemTemplate *t = systemTemplate(c.param("key"));
    if (!t)
        return SandboxReply::error(404, QStringLiteral("Template not found"));
    if (!c.store.record(c.tenantId(), kNotif, kOverrides, c.param("key")))
        c.store.insertRecord(c.tenantId(), kNotif, kOverrides, c.param("key"),
                             Json{{"id", t->key}, {"subject", t->subject}, {"body", t->body}, {"active", false}, {"enabled", true}});
    return okJson(Json{{"data", templateEntry(c, *t)}}, 201);
}

SandboxReply templateSave(HandlerContext &c)
{
    const SystemTemplate *t = systemTemplate(c.param("key"));
    if (!t)
        return SandboxReply::error(404, QStringLiteral("Template not found"));
    auto copy = c.store.record(c.tenantId(), kNotif, kOverrides, c.param("key"));
    if (!copy)
        return SandboxReply::error(409, QStringLiteral("Copy the template before editing it"));
    if (str(c.body, "subject").size() > 998)
        return SandboxReply::error(422, QStringLiteral("Subject is too long"));
    for (const char *k : {"subject", "body", "active", "enabled"})
        if (c.body.is_object() && c.body.contains(k))
            (*copy)[k] = c.body[k];
    c.store.replaceRecord(c.tenantId(), kNotif, kOverrides, c.param("key"), *copy);
    return okJson(Json{{"data", templateEntry(c, *t)}});
}

SandboxReply templateRestore(HandlerContext &c)
{
    const SystemTemplate *t = systemTemplate(c.param("key"));
    if (!t)
        return SandboxReply::error(404, QStringLiteral("Template not found"));
    if (auto copy = c.store.record(c.tenantId(), kNotif, kOverrides, c.param("key")))
        c.store.softDeleteRecord(c.tenantId(), kNotif, kOverrides, c.param("key"), *copy, c.now.toUTC().toString(Qt::ISODate));
    return okJson(Json{{"data", templateEntry(c, *t)}});
}

SandboxReply templatePreview(HandlerContext &c)
{
    if (!systemTemplate(c.param("key")))
        return SandboxReply::error(404, QStringLiteral("Template not found"));
    const Json data = c.body.is_object() && c.body.contains("data") && c.body["data"].is_object() ? c.body["data"] : Json::object();
    const auto fill = [&data](QString text) -> QString {
        static const QRegularExpression var(QStringLiteral(R"(\{\{\s*(\w+)\s*\}\})"));
        QString out;
        qsizetype last = 0;
        for (auto it = var.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            out += text.mid(last, m.capturedStart() - last);
            const QString name = m.captured(1);
            if (name == QLatin1String("action_block"))
                out += QStringLiteral("<a href=\"https://example.com/action\">Open</a>");
            else
                out += str(data, name.toStdString().c_str()).toHtmlEscaped();
            last = m.capturedEnd();
        }
        return out + text.mid(last);
    };
    return okJson(Json{{"data", {{"subject", s(fill(str(c.body, "subject")))}, {"html", s(fill(str(c.body, "body")))}}}});
}

// ---------------------------------------------------------------------------------------------
// Groups, contacts and campaigns

QStringList groupContactIds(HandlerContext &c, const QString &groupId)
{
    QStringList ids;
    for (const Json &m : c.store.recordsWhere(c.tenantId(), kNotif, kMembers, QStringLiteral("$.group_id"), groupId))
        if (liveRecord(c, QStringLiteral("contacts"), str(m, "contact_id")))
            ids << str(m, "contact_id");
    return ids;
}

void addMember(HandlerContext &c, const QString &groupId, const QString &contactId)
{
    const QString id = groupId + QLatin1Char('|') + contactId;
    if (!c.store.record(c.tenantId(), kNotif, kMembers, id))
        c.store.insertRecord(c.tenantId(), kNotif, kMembers, id, Json{{"id", s(id)}, {"group_id", s(groupId)}, {"contact_id", s(contactId)}});
}

void removeMember(HandlerContext &c, const QString &groupId, const QString &contactId)
{
    const QString id = groupId + QLatin1Char('|') + contactId;
    if (const auto m = c.store.record(c.tenantId(), kNotif, kMembers, id))
        c.store.softDeleteRecord(c.tenantId(), kNotif, kMembers, id, *m, c.now.toUTC().toString(Qt::ISODate));
}

Json withMemberCount(HandlerContext &c, Json group)
{
    group["member_count"] = groupContactIds(c, str(group, "id")).size();
    return group;
}

SandboxReply groupsList(HandlerContext &c)
{
    Json out = Json::array();
    for (const Json &g : live(c, QStringLiteral("contact-groups")))
        out.push_back(withMemberCount(c, g));
    return okJson(Json{{"data", out}});
}

SandboxReply groupRead(HandlerContext &c)
{
    const auto g = liveRecord(c, QStringLiteral("contact-groups"), c.param("id"));
    if (!g)
        return SandboxReply::error(404, QStringLiteral("Group not found"));
    Json members = Json::array();
    for (const QString &id : groupContactIds(c, c.param("id")))
        if (const auto contact = liveRecord(c, QStringLiteral("contacts"), id))
            members.push_back(*contact);
    return okJson(Json{{"data", {{"group", withMemberCount(c, *g)}, {"members", members}}}});
}

// The whole membership is replaced by the ids given, with the group's name and description.
SandboxReply groupReplace(HandlerContext &c)
{
    auto g = liveRecord(c, QStringLiteral("contact-groups"), c.param("id"));
    if (!g)
        return SandboxReply::error(404, QStringLiteral("Group not found"));
    for (const char *k : {"name", "description"})
        if (c.body.is_object() && c.body.contains(k))
            (*g)[k] = c.body[k];
    c.store.replaceRecord(c.tenantId(), kNotif, QStringLiteral("contact-groups"), c.param("id"), *g);
    if (c.body.is_object() && c.body.contains("contact_ids") && c.body["contact_ids"].is_array()) {
        QStringList wanted;
        for (const Json &id : c.body["contact_ids"])
            if (id.is_string())
                wanted << QString::fromStdString(id.get<std::string>());
        for (const QString &id : groupContactIds(c, c.param("id")))
            if (!wanted.contains(id))
                removeMember(c, c.param("id"), id);
        for (const QString &id : wanted)
            if (liveRecord(c, QStringLiteral("contacts"), id))
                addMember(c, c.param("id"), id);
    }
    return okJson(Json{{"data", withMemberCount(c, *g)}});
}

SandboxReply groupMembers(HandlerContext &c)
{
    Json out = Json::array();
    for (const QString &id : groupContactIds(c, c.param("id")))
        if (const auto contact = liveRecord(c, QStringLiteral("contacts"), id))
            out.push_back(*contact);
    return okJson(Json{{"data", out}});
}

SandboxReply groupAddMembers(HandlerContext &c)
{
    if (!liveRecord(c, QStringLiteral("contact-groups"), c.param("id")))
        return SandboxReply::error(404, QStringLiteral("Group not found"));
    int added = 0;
    if (c.body.is_object() && c.body.contains("contact_ids") && c.body["contact_ids"].is_array())
        for (const Json &id : c.body["contact_ids"])
            if (id.is_string() && liveRecord(c, QStringLiteral("contacts"), QString::fromStdString(id.get<std::string>()))) {
                addMember(c, c.param("id"), QString::fromStdString(id.get<std::string>()));
                ++added;
            }
    return okJson(Json{{"message", "Members added"}, {"added", added}});
}

SandboxReply groupRemoveMember(HandlerContext &c)
{
    removeMember(c, c.param("id"), c.param("contactId"));
    return okJson(Json{{"message", "Member removed"}});
}

SandboxReply contactGroups(HandlerContext &c)
{
    Json out = Json::array();
    for (const Json &m : c.store.recordsWhere(c.tenantId(), kNotif, kMembers, QStringLiteral("$.contact_id"), c.param("id")))
        if (const auto g = liveRecord(c, QStringLiteral("contact-groups"), str(m, "group_id")))
            out.push_back(*g);
    return okJson(Json{{"data", out}});
}

SandboxReply contactSetGroups(HandlerContext &c)
{
    if (!liveRecord(c, QStringLiteral("contacts"), c.param("id")))
        return SandboxReply::error(404, QStringLiteral("Contact not found"));
    QStringList wanted;
    if (c.body.is_object() && c.body.contains("group_ids") && c.body["group_ids"].is_array())
        for (const Json &id : c.body["group_ids"])
            if (id.is_string())
                wanted << QString::fromStdString(id.get<std::string>());
    for (const Json &m : c.store.recordsWhere(c.tenantId(), kNotif, kMembers, QStringLiteral("$.contact_id"), c.param("id")))
        if (!wanted.contains(str(m, "group_id")))
            removeMember(c, str(m, "group_id"), c.param("id"));
    for (const QString &g : wanted)
        if (liveRecord(c, QStringLiteral("contact-groups"), g))
            addMember(c, g, c.param("id"));
    return okJson(Json{{"message", "Groups updated"}});
}

QString ensureGroup(HandlerContext &c, const QString &name)
{
    for (const Json &g : live(c, QStringLiteral("contact-groups")))
        if (str(g, "name") == name)
            return str(g, "id");
    const QString id = newNotifId();
    c.store.insertRecord(c.tenantId(), kNotif, QStringLiteral("contact-groups"), id,
                         Json{{"id", s(id)}, {"name", s(name)}, {"description", ""}});
    return id;
}

// Finds the contact by source and source id, else by e-mail, else by phone.
QString upsertContact(HandlerContext &c, const Json &in)
{
    const QList<Json> contacts = live(c, QStringLiteral("contacts"));
    QString id;
    for (const Json &k : contacts) {
        const bool sameSource = !str(in, "source_id").isEmpty() && str(k, "source") == str(in, "source")
            && str(k, "source_id") == str(in, "source_id");
        const bool sameEmail = !str(in, "email").isEmpty() && str(k, "email").compare(str(in, "email"), Qt::CaseInsensitive) == 0;
        const bool samePhone = !str(in, "phone").isEmpty() && str(k, "phone") == str(in, "phone");
        if (sameSource || sameEmail || samePhone) {
            id = str(k, "id");
            Json doc = k;
            for (const char *key : {"name", "email", "phone", "source", "source_id"})
                if (!str(in, key).isEmpty())
                    doc[key] = s(str(in, key));
            c.store.replaceRecord(c.tenantId(), kNotif, QStringLiteral("contacts"), id, doc);
            return id;
        }
    }
    id = newNotifId();
    Json doc{{"id", s(id)}, {"is_active", true}};
    for (const char *key : {"name", "email", "phone", "source", "source_id"})
        doc[key] = s(str(in, key));
    c.store.insertRecord(c.tenantId(), kNotif, QStringLiteral("contacts"), id, doc);
    return id;
}

SandboxReply contactsBatchUpsert(HandlerContext &c)
{
    if (!c.body.is_object() || !c.body.contains("contacts") || !c.body["contacts"].is_array())
        return SandboxReply::error(422, QStringLiteral("contacts must be a list"));
    const QString groupName = str(c.body, "group_name").trimmed();
    const QString groupId = groupName.isEmpty() ? QString() : ensureGroup(c, groupName);
    int upserted = 0;
    for (const Json &in : c.body["contacts"]) {
        if (!in.is_object() || str(in, "name").trimmed().isEmpty())
            continue;
        const QString id = upsertContact(c, in);
        if (!groupId.isEmpty())
            addMember(c, groupId, id);
        ++upserted;
    }
    return okJson(Json{{"message", "Contacts synced"}, {"upserted", upserted}, {"group_id", s(groupId)}});
}

QString csvCell(const QString &value)
{
    if (value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) || value.contains(QLatin1Char('\n')))
        return QLatin1Char('"') + QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
    return value;
}

SandboxReply contactsExport(HandlerContext &c)
{
    QString csv = QStringLiteral("name,email,phone\n");
    for (const Json &k : live(c, QStringLiteral("contacts")))
        csv += csvCell(str(k, "name")) + QLatin1Char(',') + csvCell(str(k, "email")) + QLatin1Char(',') + csvCell(str(k, "phone")) + QLatin1Char('\n');
    SandboxReply reply;
    reply.raw = csv.toUtf8();
    reply.contentType = "text/csv";
    return reply;
}

SandboxReply contactsTemplate(HandlerContext &)
{
    SandboxReply reply;
    reply.raw = QByteArray("name,email,phone\nAda Lovelace,ada@example.com,+254700000001\n");
    reply.contentType = "text/csv";
    return reply;
}

// A multipart upload with one CSV part: every line after the header row is a contact.
SandboxReply contactsImport(HandlerContext &c)
{
    const QByteArray raw = c.request.body;
    const qsizetype start = raw.indexOf("\r\n\r\n");
    if (start < 0)
        return SandboxReply::error(422, QStringLiteral("Upload a CSV file"));
    QByteArray content = raw.mid(start + 4);
    const qsizetype end = content.lastIndexOf("\r\n--");
    if (end >= 0)
        content.truncate(end);
    const QStringList lines = QString::fromUtf8(content).split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
    int imported = 0, skipped = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split(QLatin1Char(','));
        if (cells.value(0).trimmed().isEmpty()) {
            ++skipped;
            continue;
        }
        upsertContact(c, Json{{"name", s(cells.value(0).trimmed())}, {"email", s(cells.value(1).trimmed())}, {"phone", s(cells.value(2).trimmed())}});
        ++imported;
    }
    return okJson(Json{{"message", QStringLiteral("Imported %1 contacts").arg(imported).toStdString()}, {"imported", imported}, {"skipped", skipped}});
}

SandboxReply campaignCreate(HandlerContext &c)
{
    if (str(c.body, "name").trimmed().isEmpty() || str(c.body, "channel").isEmpty() || str(c.body, "message").trimmed().isEmpty())
        return SandboxReply::error(422, QStringLiteral("name, channel and message are required"));
    QStringList recipients;
    if (c.body.contains("contact_ids") && c.body["contact_ids"].is_array())
        for (const Json &id : c.body["contact_ids"])
            if (id.is_string() && !recipients.contains(QString::fromStdString(id.get<std::string>())))
                recipients << QString::fromStdString(id.get<std::string>());
    if (c.body.contains("group_ids") && c.body["group_ids"].is_array())
        for (const Json &g : c.body["group_ids"])
            if (g.is_string())
                for (const QString &k : groupContactIds(c, QString::fromStdString(g.get<std::string>())))
                    if (!recipients.contains(k))
                        recipients << k;
    const QString id = newNotifId();
    Json doc = c.body;
    doc["id"] = s(id);
    doc["status"] = str(c.body, "scheduled_at").isEmpty() ? "draft" : "scheduled";
    doc["total_recipients"] = recipients.size();
    doc["sent_count"] = 0;
    doc["failed_count"] = 0;
    Json ids = Json::array();
    for (const QString &r : recipients)
        ids.push_back(s(r));
    doc["recipient_contact_ids"] = ids;
    doc["created_at"] = s(c.now.toUTC().toString(Qt::ISODate));
    c.store.insertRecord(c.tenantId(), kNotif, QStringLiteral("campaigns"), id, doc);
    return okJson(Json{{"data", doc}}, 201);
}

SandboxReply campaignSend(HandlerContext &c)
{
    auto doc = liveRecord(c, QStringLiteral("campaigns"), c.param("id"));
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Campaign not found"));
    if (str(*doc, "status") == QLatin1String("sending") || str(*doc, "status") == QLatin1String("completed"))
        return SandboxReply::error(409, QStringLiteral("Campaign is already ") + str(*doc, "status"));
    (*doc)["status"] = "sending";
    (*doc)["sent_count"] = 0;
    (*doc)["failed_count"] = 0;
    c.store.replaceRecord(c.tenantId(), kNotif, QStringLiteral("campaigns"), c.param("id"), *doc);
    return okJson(Json{{"message", "Campaign queued"}}, 202);
}

// Each read of a sending campaign moves it on by a third of its recipients; a recipient without
// an address for the channel fails.
SandboxReply campaignRead(HandlerContext &c)
{
    auto doc = liveRecord(c, QStringLiteral("campaigns"), c.param("id"));
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Campaign not found"));
    if (str(*doc, "status") == QLatin1String("sending")) {
        const qint64 total = doc->value("total_recipients", 0);
        const qint64 done = doc->value("sent_count", 0) + doc->value("failed_count", 0);
        const qint64 step = qMax<qint64>(1, (total + 2) / 3);
        const qint64 next = qMin(total, done + step);
        const QStringList ids = [&doc] {
            QStringList out;
            if (doc->contains("recipient_contact_ids"))
                for (const Json &id : (*doc)["recipient_contact_ids"])
                    if (id.is_string())
                        out << QString::fromStdString(id.get<std::string>());
            return out;
        }();
        qint64 sent = 0, failed = 0;
        for (qint64 i = 0; i < next && i < ids.size(); ++i) {
            const auto contact = c.store.record(c.tenantId(), kNotif, QStringLiteral("contacts"), ids[int(i)]);
            const bool email = str(*doc, "channel") == QLatin1String("email");
            const bool reachable = contact && !str(*contact, email ? "email" : "phone").isEmpty();
            (reachable ? sent : failed) += 1;
        }
        (*doc)["sent_count"] = sent;
        (*doc)["failed_count"] = failed;
        if (next >= total)
            (*doc)["status"] = failed > 0 && sent == 0 ? "failed" : "completed";
        c.store.replaceRecord(c.tenantId(), kNotif, QStringLiteral("campaigns"), c.param("id"), *doc);
    }
    return okJson(Json{{"data", *doc}});
}

SandboxReply campaignRecipients(HandlerContext &c)
{
    const auto doc = liveRecord(c, QStringLiteral("campaigns"), c.param("id"));
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Campaign not found"));
    Json out = Json::array();
    const qint64 done = doc->value("sent_count", 0) + doc->value("failed_count", 0);
    qint64 i = 0;
    if (doc->contains("recipient_contact_ids"))
        for (const Json &id : (*doc)["recipient_contact_ids"]) {
            if (!id.is_string())
                continue;
            const auto contact = c.store.record(c.tenantId(), kNotif, QStringLiteral("contacts"), QString::fromStdString(id.get<std::string>()));
            const bool email = str(*doc, "channel") == QLatin1String("email");
            const QString address = contact ? str(*contact, email ? "email" : "phone") : QString();
            Json r{{"contact_name", contact ? (*contact).value("name", Json("")) : Json("")}, {"recipient", s(address)}};
            if (i++ >= done)
                r["status"] = "pending";
            else if (address.isEmpty()) {
                r["status"] = "failed";
                r["error_message"] = email ? "Contact has no e-mail address" : "Contact has no phone number";
            } else
                r["status"] = "sent";
            out.push_back(r);
        }
    return okJson(Json{{"data", out}});
}

// ---------------------------------------------------------------------------------------------
// Provider checks, SMS gateway templates and push tokens

// A test through a stored provider: the sandbox sends nothing, it logs the message as delivered
// when the provider is active and the address looks like one.
SandboxReply providerTestEmail(HandlerContext &c)
{
    const auto provider = liveRecord(c, QStringLiteral("email-providers"), c.param("id"));
    if (!provider)
        return SandboxReply::error(404, QStringLiteral("Email provider not found"));
    const QString to = str(c.body, "to").trimmed();
    static const QRegularExpression address(QStringLiteral(R"(^[^@\s]+@[^@\s]+\.[^@\s]+$)"));
    if (!address.match(to).hasMatch())
        return SandboxReply::error(422, QStringLiteral("Enter a valid recipient e-mail address"));
    if (provider->value("is_active", true) != true)
        return SandboxReply::error(409, QStringLiteral("Activate the provider before sending a test email"));
    const QString id = newNotifId();
    c.store.insertRecord(c.tenantId(), kNotif, QStringLiteral("notifications"), id,
                         Json{{"id", s(id)}, {"channel", "email"}, {"provider", provider->value("custom_name", Json(""))},
                              {"recipient", s(to)}, {"recipient_type", "personal"}, {"subject", "Test email"},
                              {"message", "This is a test email from your notification settings."}, {"status", "sent"},
                              {"created_at", s(c.now.toUTC().toString(Qt::ISODate))}});
    return okJson(Json{{"message", s(QStringLiteral("Test email sent to ") + to)}});
}

// Ready-made request shapes of common SMS gateways, for the channel form to start from.
SandboxReply smsTemplates(HandlerContext &)
{
    const Json rows = Json::array({
        // The platform's own service: nothing to reach or sign, so no request shape at all.
        Json{{"id", "vando-managed"}, {"name", "Vando Managed SMS"}, {"target_mode", "managed"}},
        Json{{"id", "africas-talking"},
             {"name", "Africa's Talking"},
             {"target_mode", "personal"},
             {"send_message_url", "https://api.africastalking.com/version1/messaging"},
             {"credentials", {{"username", "YOUR_USERNAME"}, {"api_key", "YOUR_API_KEY"}}},
             {"headers", {{"Accept", "application/json"}, {"apiKey", "{{credentials.api_key}}"}}},
             {"body", {{"username", "{{credentials.username}}"}, {"to", "{{recipient}}"}, {"message", "{{message}}"}}},
             {"success_path", "SMSMessageData.Recipients.0.status"},
             {"success_values", Json::array({"Success"})},
             {"message_id_path", "SMSMessageData.Recipients.0.messageId"}},
        Json{{"id", "twilio"},
             {"name", "Twilio"},
             {"target_mode", "personal"},
             {"send_message_url", "https://api.twilio.com/2010-04-01/Accounts/{{credentials.account_sid}}/Messages.json"},
             {"credentials", {{"account_sid", "YOUR_ACCOUNT_SID"}, {"auth_token", "YOUR_AUTH_TOKEN"}}},
             {"headers", Json::object()},
             {"body", {{"To", "{{recipient}}"}, {"From", "YOUR_NUMBER"}, {"Body", "{{message}}"}}},
             {"success_path", "status"},
             {"success_values", Json::array({"queued", "sent"})},
             {"message_id_path", "sid"}},
        Json{{"id", "infobip"},
             {"name", "Infobip"},
             {"target_mode", "both"},
             {"send_message_url", "https://api.infobip.com/sms/2/text/advanced"},
             {"credentials", {{"api_key", "YOUR_API_KEY"}}},
             {"headers", {{"Authorization", "App {{credentials.api_key}}"}}},
             {"body", {{"messages", Json::array({{{"destinations", Json::array({{{"to", "{{recipient}}"}}})}, {"text", "{{message}}"}}})}}},
             {"success_path", "messages.0.status.groupName"},
             {"success_values", Json::array({"PENDING", "DELIVERED"})},
             {"message_id_path", "messages.0.messageId"}},
    });
    return okJson(Json{{"data", rows}});
}

const QString kPushTokens = QStringLiteral("push-tokens");

SandboxReply pushRegister(HandlerContext &c)
{
    const QString token = str(c.body, "token").trimmed();
    if (token.isEmpty())
        return SandboxReply::error(422, QStringLiteral("token is required"));
    Json doc = c.store.record(c.tenantId(), kNotif, kPushTokens, token).value_or(Json{{"id", s(token)}, {"token", s(token)}});
    doc["user_id"] = c.session ? s(c.session->user.id) : "";
    for (const char *key : {"platform", "app_id", "locale", "timezone"})
        doc[key] = s(str(c.body, key));
    doc["is_active"] = true;
    doc["updated_at"] = s(c.now.toUTC().toString(Qt::ISODate));
    if (c.store.record(c.tenantId(), kNotif, kPushTokens, token))
        c.store.replaceRecord(c.tenantId(), kNotif, kPushTokens, token, doc);
    else
        c.store.insertRecord(c.tenantId(), kNotif, kPushTokens, token, doc);
    return okJson(Json{{"data", doc}}, 201);
}

SandboxReply pushDeactivate(HandlerContext &c)
{
    auto doc = c.store.record(c.tenantId(), kNotif, kPushTokens, str(c.body, "token").trimmed());
    if (doc) {
        (*doc)["is_active"] = false;
        c.store.replaceRecord(c.tenantId(), kNotif, kPushTokens, str(*doc, "id"), *doc);
    }
    return okJson(Json{{"message", "Token deactivated"}});
}

// The users a push can reach: those with at least one active device token, with how many.
SandboxReply pushRecipients(HandlerContext &c)
{
    QStringList order;
    QHash<QString, int> counts;
    for (const Json &doc : c.store.records(c.tenantId(), kNotif, kPushTokens)) {
        if (doc.value("is_active", false) != true)
            continue;
        const QString user = str(doc, "user_id");
        if (!counts.contains(user))
            order << user;
        ++counts[user];
    }
    Json out = Json::array();
    for (const QString &user : std::as_const(order))
        out.push_back(Json{{"user_id", s(user)}, {"active_tokens", counts.value(user)}});
    return okJson(Json{{"data", out}});
}

// ---------------------------------------------------------------------------------------------
// Lists, reads and the trash of the six resources

SandboxReply trashedList(HandlerContext &c, const TrashResource &t)
{
    Json out = Json::array();
    for (const Json &doc : c.store.records(c.tenantId(), kNotif, QString::fromLatin1(t.resource)))
        if (isTrashed(doc))
            out.push_back(Json{{"id", doc.value("id", Json())},
                               {"label", doc.value(t.labelKey, Json())},
                               {"deleted_by", doc.value("deleted_by", Json())},
                               {"deleted_at", doc["deleted_at"]}});
    return okJson(Json{{"data", out}});
}

SandboxReply trashRestore(HandlerContext &c, const TrashResource &t)
{
    auto doc = c.store.record(c.tenantId(), kNotif, QString::fromLatin1(t.resource), c.param("id"));
    if (!doc || !isTrashed(*doc))
        return SandboxReply::error(404, QStringLiteral("Not in the trash"));
    doc->erase("deleted_at");
    doc->erase("deleted_by");
    c.store.replaceRecord(c.tenantId(), kNotif, QString::fromLatin1(t.resource), c.param("id"), *doc);
    return okJson(Json{{"message", "Restored"}});
}

SandboxReply trashPurge(HandlerContext &c, const TrashResource &t)
{
    const auto doc = c.store.record(c.tenantId(), kNotif, QString::fromLatin1(t.resource), c.param("id"));
    if (!doc || !isTrashed(*doc))
        return SandboxReply::error(404, QStringLiteral("Not in the trash"));
    c.store.softDeleteRecord(c.tenantId(), kNotif, QString::fromLatin1(t.resource), c.param("id"), *doc,
                             c.now.toUTC().toString(Qt::ISODate));
    return okJson(Json{{"message", "Permanently deleted"}});
}

SandboxReply moveToTrash(HandlerContext &c, const QString &resource)
{
    auto doc = liveRecord(c, resource, c.param("id"));
    if (!doc)
        return SandboxReply::error(404, QStringLiteral("Not found"));
    (*doc)["deleted_at"] = s(c.now.toUTC().toString(Qt::ISODate));
    (*doc)["deleted_by"] = c.session ? s(c.session->user.username) : "";
    c.store.replaceRecord(c.tenantId(), kNotif, resource, c.param("id"), *doc);
    return okJson(Json{{"message", "Moved to trash"}});
}

} // namespace

void registerNotificationsHandlers(HandlerTable &t)
{
    t.add("GET", QStringLiteral("notifications/in-app/me"), inboxList);
    t.add("GET", QStringLiteral("notifications/in-app/me/unread-count"), inboxUnread);
    t.add("POST", QStringLiteral("notifications/in-app/me/read-all"), inboxReadAll);
    t.add("PATCH", QStringLiteral("notifications/in-app/:id/read"), inboxRead);
    t.add("DELETE", QStringLiteral("notifications/in-app/:id"), inboxDelete);
    t.add("POST", QStringLiteral("notifications/notifications"), sendNotification);
    t.add("GET", QStringLiteral("notifications/channels/catalog"), channelCatalog);
    t.add("GET", QStringLiteral("notifications/email-templates"), templatesList);
    t.add("POST", QStringLiteral("notifications/email-templates/:key/copy"), templateCopy);
    t.add("POST", QStringLiteral("notifications/email-templates/:key/preview"), templatePreview);
    t.add("PUT", QStringLiteral("notifications/email-templates/:key"), templateSave);
    t.add("DELETE", QStringLiteral("notifications/email-templates/:key"), templateRestore);
    t.add("GET", QStringLiteral("notifications/contact-groups"), groupsList);
    t.add("GET", QStringLiteral("notifications/contact-groups/:id"), groupRead);
    t.add("PUT", QStringLiteral("notifications/contact-groups/:id"), groupReplace);
    t.add("GET", QStringLiteral("notifications/contact-groups/:id/members"), groupMembers);
    t.add("POST", QStringLiteral("notifications/contact-groups/:id/members"), groupAddMembers);
    t.add("DELETE", QStringLiteral("notifications/contact-groups/:id/members/:contactId"), groupRemoveMember);
    t.add("GET", QStringLiteral("notifications/contacts/export"), contactsExport);
    t.add("GET", QStringLiteral("notifications/contacts/template/download"), contactsTemplate);
    t.add("POST", QStringLiteral("notifications/contacts/import"), contactsImport);
    t.add("POST", QStringLiteral("notifications/contacts/batch-upsert"), contactsBatchUpsert);
    t.add("GET", QStringLiteral("notifications/contacts/:id/groups"), contactGroups);
    t.add("PUT", QStringLiteral("notifications/contacts/:id/groups"), contactSetGroups);
    t.add("POST", QStringLiteral("notifications/campaigns"), campaignCreate);
    t.add("POST", QStringLiteral("notifications/campaigns/:id/send"), campaignSend);
    t.add("GET", QStringLiteral("notifications/campaigns/:id/recipients"), campaignRecipients);
    t.add("GET", QStringLiteral("notifications/campaigns/:id"), campaignRead);
    t.add("POST", QStringLiteral("notifications/email-providers/:id/test"), providerTestEmail);
    t.add("GET", QStringLiteral("notifications/sms-channels/templates"), smsTemplates);
    t.add("POST", QStringLiteral("notifications/push/tokens"), pushRegister);
    t.add("POST", QStringLiteral("notifications/push/tokens/deactivate"), pushDeactivate);
    t.add("GET", QStringLiteral("notifications/push/tokens/recipients"), pushRecipients);
    for (const TrashResource &r : kTrash) {
        const QString resource = QString::fromLatin1(r.resource);
        const QString base = QStringLiteral("notifications/") + resource;
        const QString trash = QStringLiteral("notifications/trash/") + QString::fromLatin1(r.segment);
        t.add("GET", trash, [r](HandlerContext &c) { return trashedList(c, r); });
        t.add("PATCH", trash + QStringLiteral("/:id/restore"), [r](HandlerContext &c) { return trashRestore(c, r); });
        t.add("DELETE", trash + QStringLiteral("/:id"), [r](HandlerContext &c) { return trashPurge(c, r); });
        t.add("DELETE", base + QStringLiteral("/:id"), [resource](HandlerContext &c) { return moveToTrash(c, resource); });
        // Trashed records leave the lists and the reads; the other methods stay generic.
        if (resource != QLatin1String("contact-groups")) {
            t.add("GET", base, [resource](HandlerContext &c) { return okJson(Json{{"data", arrayOf(live(c, resource))}}); });
            if (resource != QLatin1String("campaigns"))
                t.add("GET", base + QStringLiteral("/:id"), [resource](HandlerContext &c) {
                    const auto doc = liveRecord(c, resource, c.param("id"));
                    return doc ? okJson(Json{{"data", *doc}}) : SandboxReply::error(404, QStringLiteral("Not found"));
                });
        }
    }
}


// The first workspace's communications: providers and channels to send through, an address book
// with two groups, a finished and a draft campaign, and a few sent messages in the log, so that
// every list and record page of the module opens on something.
void seedNotificationsDemo(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    int minutesAgo = 60 * 24 * 9;
    const auto put = [&](const QString &resource, const char *id, Json doc) {
        doc["id"] = id;
        const std::string stamp = s(now.addSecs(-60 * minutesAgo).toUTC().toString(Qt::ISODateWithMs));
        minutesAgo -= 95;
        doc["created_at"] = stamp;
        doc["updated_at"] = stamp;
        store.insertRecord(tenant, kNotif, resource, QString::fromLatin1(id), doc);
    };
    const QString providers = QStringLiteral("email-providers");
    put(providers, "ep-1001",
        Json{{"custom_name", "Acme Mail (SMTP)"}, {"mailer", "smtp"}, {"is_active", true}, {"is_default", true},
             {"data", {{"host", "smtp.acme.example"}, {"port", 587}, {"username", "notifications@acme.example"},
                       {"password", "demo-smtp-secret"}, {"from_email", "notifications@acme.example"},
                       {"from_name", "Acme Trading"}, {"encryption", "tls"}}}});
    put(providers, "ep-1002",
        Json{{"custom_name", "SendGrid Newsletters"}, {"mailer", "sendgrid"}, {"is_active", false}, {"is_default", false},
             {"data", {{"api_key", "SG.demo-key"}, {"from_email", "news@acme.example"}, {"from_name", "Acme News"}}}});

    const QString sms = QStringLiteral("sms-channels");
    put(sms, "sms-1001",
        Json{{"name", "Africa's Talking"},
             {"description", "Transactional SMS to Kenyan numbers"},
             {"target_mode", "personal"},
             {"send_message_url", "https://api.africastalking.com/version1/messaging"},
             {"credentials", {{"username", "acme"}, {"api_key", "demo-at-key"}}},
             {"headers", {{"Accept", "application/json"}}},
             {"body", {{"username", "{{credentials.username}}"}, {"to", "{{recipient}}"}, {"message", "{{message}}"}}},
             {"success_path", "SMSMessageData.Recipients.0.status"},
             {"success_values", Json::array({"Success"})},
             {"message_id_path", "SMSMessageData.Recipients.0.messageId"},
             {"is_active", true},
             {"is_default", true}});
    put(sms, "sms-1002",
        Json{{"name", "Twilio (backup)"},
             {"description", "Used when the main gateway is down"},
             {"target_mode", "personal"},
             {"send_message_url", "https://api.twilio.com/2010-04-01/Accounts/ACdemo/Messages.json"},
             {"credentials", {{"account_sid", "ACdemo"}, {"auth_token", "demo-token"}}},
             {"headers", Json::object()},
             {"body", {{"To", "{{recipient}}"}, {"Body", "{{message}}"}}},
             {"success_path", "status"},
             {"success_values", Json::array({"queued", "sent"})},
             {"message_id_path", "sid"},
             {"is_active", false},
             {"is_default", false}});

    // Kept as the texts the instant-channel form edits.
    put(QStringLiteral("instant-message-channels"), "im-1001",
        Json{{"name", "WhatsApp Business"},
             {"app_type", "whatsapp"},
             {"description", "Order updates to customers"},
             {"target_mode", "personal"},
             {"send_message_url", "https://graph.facebook.com/v19.0/PHONE_NUMBER_ID/messages"},
             {"credentials", "{\n  \"access_token\": \"demo-token\"\n}"},
             {"headers", "{\n  \"Authorization\": \"Bearer {{credentials.access_token}}\"\n}"},
             {"body", "{\n  \"messaging_product\": \"whatsapp\",\n  \"to\": \"{{recipient}}\",\n  \"type\": \"text\",\n  \"text\": {\"body\": \"{{message}}\"}\n}"},
             {"success_path", "messages.0.id"},
             {"message_id_path", "messages.0.id"},
             {"is_active", true}});
    put(QStringLiteral("instant-message-channels"), "im-1002",
        Json{{"name", "Telegram Alerts"},
             {"app_type", "telegram"},
             {"description", "Stock alerts to the stores group"},
             {"target_mode", "group"},
             {"send_message_url", "https://api.telegram.org/botBOT_TOKEN/sendMessage"},
             {"credentials", "{\n  \"bot_token\": \"demo-bot-token\"\n}"},
             {"headers", "{}"},
             {"body", "{\n  \"chat_id\": \"{{recipient}}\",\n  \"text\": \"{{message}}\"\n}"},
             {"success_path", "ok"},
             {"message_id_path", "result.message_id"},
             {"is_active", true}});

    struct DemoContact {
        const char *id, *name, *email, *phone;
    };
    const DemoContact contacts[] = {
        {"nc-1001", "Wanjiru Mwangi", "wanjiru.mwangi@example.com", "+254722000102"},
        {"nc-1002", "Baraka Hardware", "orders@barakahardware.co.ke", "+254711000101"},
        {"nc-1003", "Amina Hassan", "amina.hassan@example.com", "+254755000105"},
        {"nc-1004", "Otieno & Sons Traders", "info@otienosons.co.ke", ""},
    };
    for (const DemoContact &k : contacts)
        put(QStringLiteral("contacts"), k.id,
            Json{{"name", k.name}, {"email", k.email}, {"phone", k.phone}, {"source", "manual"}, {"is_active", true}});
    put(QStringLiteral("contact-groups"), "ng-1001",
        Json{{"name", "Wholesale customers"}, {"description", "Shops that buy in bulk"}});
    put(QStringLiteral("contact-groups"), "ng-1002",
        Json{{"name", "Loyalty members"}, {"description", "Customers on the loyalty scheme"}});
    const std::pair<const char *, const char *> members[] = {
        {"ng-1001", "nc-1002"}, {"ng-1001", "nc-1004"}, {"ng-1002", "nc-1001"}, {"ng-1002", "nc-1003"}};
    for (const auto &[group, contact] : members) {
        const QString id = QString::fromLatin1(group) + QLatin1Char('|') + QString::fromLatin1(contact);
        store.insertRecord(tenant, kNotif, kMembers, id, Json{{"id", s(id)}, {"group_id", group}, {"contact_id", contact}});
    }

    put(QStringLiteral("campaigns"), "ncp-1001",
        Json{{"name", "December stock-take notice"},
             {"channel", "sms"},
             {"provider_id", "sms-1001"},
             {"message", "Dear customer, our stores close early on 30 December for stock-taking. Thank you."},
             {"group_ids", Json::array({"ng-1001", "ng-1002"})},
             {"contact_ids", Json::array()},
             {"recipient_contact_ids", Json::array({"nc-1002", "nc-1004", "nc-1001", "nc-1003"})},
             {"status", "completed"},
             {"total_recipients", 4},
             {"sent_count", 3},
             {"failed_count", 1}});
    put(QStringLiteral("campaigns"), "ncp-1002",
        Json{{"name", "New year price list"},
             {"channel", "email"},
             {"provider_id", "ep-1001"},
             {"subject", "Our price list for the new year"},
             {"message", "Hello, please find our updated wholesale prices for January."},
             {"group_ids", Json::array({"ng-1001"})},
             {"contact_ids", Json::array()},
             {"recipient_contact_ids", Json::array({"nc-1002", "nc-1004"})},
             {"status", "draft"},
             {"total_recipients", 2},
             {"sent_count", 0},
             {"failed_count", 0}});

    const QString log = QStringLiteral("notifications");
    put(log, "nl-1001",
        Json{{"channel", "email"}, {"provider", "Acme Mail (SMTP)"}, {"recipient", "wanjiru.mwangi@example.com"},
             {"recipient_type", "personal"}, {"subject", "Your order ORD-0042 has shipped"},
             {"message", "Hello Wanjiru, your order ORD-0042 left our Nakuru store today."}, {"status", "sent"},
             {"message_id", "smtp-7f3a91"}});
    put(log, "nl-1002",
        Json{{"channel", "sms"}, {"provider", "Africa's Talking"}, {"recipient", "+254711000101"}, {"recipient_type", "personal"},
             {"message", "Baraka Hardware: invoice INV-0001 of KES 116,000 is due on Friday."}, {"status", "sent"},
             {"message_id", "ATXid_1c9e"}});
    put(log, "nl-1003",
        Json{{"channel", "sms"}, {"provider", "Africa's Talking"}, {"recipient", "+254700000000"}, {"recipient_type", "personal"},
             {"message", "Your verification code is 482913."}, {"status", "failed"},
             {"error_message", "The number is not on the network"}});

    // Devices of the mobile app that registered for pushes, so that a push has someone to reach.
    const struct {
        const char *token, *user, *platform;
        bool active;
    } devices[] = {
        {"demo-fcm-jane-phone", "usr-jane", "android", true},
        {"demo-fcm-jane-tablet", "usr-jane", "ios", true},
        {"demo-fcm-sam-phone", "usr-sam", "android", true},
        {"demo-fcm-admin-old", "usr-admin", "android", false},
    };
    for (const auto &d : devices)
        put(kPushTokens, d.token,
            Json{{"token", d.token}, {"user_id", d.user}, {"platform", d.platform}, {"app_id", "vando_business"}, {"is_active", d.active}});

    // People of the other modules that "Import from Module" reads, each source under the names
    // its records use (employees come with the HR demo), so that every source has something to
    // sync into its group.
    const struct {
        const char *module, *resource, *id, *nameKey, *name, *email, *phone;
    } people[] = {
        {"lms", "students", "stu-1001", "full_name", "Brian Otieno", "brian.otieno@students.example", "+254712300101"},
        {"lms", "students", "stu-1002", "full_name", "Faith Wambui", "faith.wambui@students.example", "+254712300102"},
        {"lms", "parents", "par-1001", "full_name", "Janet Otieno", "janet.otieno@example.com", "+254722300201"},
        {"lms", "parents", "par-1002", "full_name", "Daniel Wambui", "daniel.wambui@example.com", "+254722300202"},
        {"logistics", "drivers", "drv-1001", "full_name", "Kevin Mutua", "kevin.mutua@acme.example", "+254733300301"},
        {"logistics", "drivers", "drv-1002", "full_name", "Mercy Chebet", "mercy.chebet@acme.example", "+254733300302"},
        {"logistics", "customers", "lcu-1001", "name", "Nakuru Fresh Produce", "dispatch@nakurufresh.co.ke", "+254744300401"},
        {"logistics", "customers", "lcu-1002", "name", "Lamu Coast Traders", "orders@lamucoast.co.ke", "+254744300402"},
        {"crm", "contacts", "crc-1001", "name", "Esther Njoroge", "esther.njoroge@barakahardware.co.ke", "+254711300501"},
        {"crm", "contacts", "crc-1002", "name", "Hassan Ali", "hassan.ali@coastline.co.ke", "+254733300502"},
    };
    for (const auto &p : people)
        store.insertRecord(tenant, QString::fromLatin1(p.module), QString::fromLatin1(p.resource), QString::fromLatin1(p.id),
                           Json{{"id", p.id}, {p.nameKey, p.name}, {"email", p.email}, {"phone", p.phone}});
}

} // namespace vando::sandbox
