#include "sandbox/src/handlers/handler_table.h"

#include "sandbox/src/demo_data.h"
#include "sandbox/src/jwt_signer.h"
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_crypto.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cstdio>

namespace vando::sandbox {

namespace onboarding_handlers_detail {

// Onboarding accounts and their workspace records live apart from every workspace's records.
const QString kOwnerSpace = QStringLiteral("__onboarding");
const QString kModule = QStringLiteral("tenant");
const QString kAccounts = QStringLiteral("accounts");
const QString kWorkspaces = QStringLiteral("workspaces");

constexpr int kAccessSeconds = 60 * 60;
constexpr int kRefreshSeconds = 7 * 24 * 60 * 60;
// A provisioning request queues the workspace; each later look at it (the record, the list or
// another provisioning request) moves it one state on: queued, provisioning, provisioned.
constexpr int kPollsToProvision = 2;
// The code a multi-factor onboarding account is "sent"; the sandbox prints it as well.
const QString kOnboardingCode = QStringLiteral("246810");

std::string str(const QString &text)
{
    return text.toStdString();
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

SandboxReply message(int status, const QString &text, const char *code = nullptr)
{
    SandboxReply reply = SandboxReply::error(status, text);
    if (code)
        reply.body["code"] = code;
    return reply;
}

bool isEmailAddress(const QString &email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(email).hasMatch();
}

std::optional<Json> accountByEmail(const HandlerContext &ctx, const QString &email)
{
    const QList<Json> found = ctx.store.recordsWhere(kOwnerSpace, kModule, kAccounts,
                                                     QStringLiteral("$.email"), email.toLower());
    if (found.isEmpty())
        return std::nullopt;
    return found.first();
}

Json publicUser(const Json &account)
{
    return Json{{"id", account.value("id", "")},
                {"name", account.value("name", "")},
                {"email", account.value("email", "")},
                {"phone", account.value("phone", "")},
                {"company", account.value("company", "")}};
}

SandboxReply sessionFor(const HandlerContext &ctx, const Json &account)
{
    const qint64 now = ctx.now.toSecsSinceEpoch();
    const std::string id = account.value("id", "");
    const QByteArray access = ctx.signer.sign(
        Json{{"sub", id}, {"typ", "onboarding"}, {"iat", now}, {"exp", now + kAccessSeconds}});
    const QByteArray refresh = ctx.signer.sign(Json{{"sub", id},
                                                    {"typ", "onboarding_refresh"},
                                                    {"jti", str(newId())},
                                                    {"exp", now + kRefreshSeconds}});
    return {200, Json{{"data",
                       {{"token", access.toStdString()},
                        {"refresh_token", refresh.toStdString()},
                        {"user", publicUser(account)}}}}};
}

// The onboarding account of the caller's bearer token, or the refusal to answer.
std::optional<Json> caller(const HandlerContext &ctx, SandboxReply *refusal)
{
    QByteArray credential = ctx.request.header("Authorization").trimmed();
    if (!credential.toLower().startsWith("bearer ")) {
        *refusal = message(401, QStringLiteral("Authentication required"));
        return std::nullopt;
    }
    const auto claims = ctx.signer.verify(credential.mid(7).trimmed(), ctx.now);
    if (!claims || claims->value("typ", "") != "onboarding") {
        *refusal = message(401, QStringLiteral("Your registration session has expired. Please sign in again."));
        return std::nullopt;
    }
    auto account = ctx.store.record(kOwnerSpace, kModule, kAccounts,
                                    QString::fromStdString(claims->value("sub", "")));
    if (!account) {
        *refusal = message(401, QStringLiteral("Your registration session has expired. Please sign in again."));
        return std::nullopt;
    }
    return account;
}

// Wraps a handler that needs the onboarding session.
SandboxHandler withAccount(std::function<SandboxReply(HandlerContext &, Json &)> handler)
{
    return [handler = std::move(handler)](HandlerContext &ctx) {
        SandboxReply refusal;
        auto account = caller(ctx, &refusal);
        if (!account)
            return refusal;
        return handler(ctx, *account);
    };
}

bool slugTaken(const HandlerContext &ctx, const QString &slug)
{
    for (const DemoTenant &tenant : demoTenants())
        if (tenant.slug == slug)
            return true;
    return ctx.store.meta(QStringLiteral("tenant_slug:") + slug).has_value();
}

// Creates the workspace and its administrator, so that the owner can sign in afterwards.
void createTenantAndAdmin(HandlerContext &ctx, const QString &name, const QString &slug,
                          const Json &profile, const QString &username, const QByteArray &passwordHash,
                          const QString &email)
{
    const QString tenantId = newId();
    ctx.store.insertTenant({tenantId, name, slug, QString(), profile});
    ctx.store.setMeta(QStringLiteral("tenant_slug:") + slug, tenantId);
    StoredUser user;
    user.id = newId();
    user.username = username.toLower();
    user.passwordHash = passwordHash;
    user.profile = Json{{"id", str(user.id)},
                        {"username", str(user.username)},
                        {"email", str(email)},
                        {"must_change_password", false},
                        {"two_factor_enabled", false},
                        {"preferred_language", "en"}};
    ctx.store.insertUser(user);
    ctx.store.insertMembership(user.id, {tenantId, {QStringLiteral("admin")}});
}

// One poll of a queued workspace: it moves one state on, and on the last creates the workspace.
void advance(HandlerContext &ctx, Json &ws)
{
    const std::string status = ws.value("erp_provision_status", "");
    if (status != "queued" && status != "provisioning")
        return;
    const int left = ws.value("polls_left", 0) - 1;
    ws["polls_left"] = left;
    if (left > 0) {
        ws["erp_provision_status"] = "provisioning";
    } else {
        const Json &config = ws["config"];
        const Json profile{{"country", config.value("country", "KE")},
                           {"currency", config.value("currency", "KES")},
                           {"timezone", config.value("timezone", "Africa/Nairobi")},
                           {"date_format", "dd/MM/yyyy"},
                           {"time_format", "24h"}};
        createTenantAndAdmin(ctx, jsonText(config, "organisation"), jsonText(config, "tenantSlug"), profile,
                             jsonText(config, "adminUsername"), jsonText(ws, "admin_password_hash").toUtf8(),
                             jsonText(config, "adminEmail"));
        ws.erase("admin_password_hash");
        ws["erp_provision_status"] = "provisioned";
        ws["erp_provisioned_at"] = str(ctx.now.toUTC().toString(Qt::ISODateWithMs));
    }
    ctx.store.replaceRecord(kOwnerSpace, kModule, kWorkspaces, jsonText(ws, "id"), ws);
}

Json workspaceView(const Json &ws)
{
    Json out = Json{{"id", ws.value("id", "")},
                    {"erp_provision_status", ws.value("erp_provision_status", "draft")},
                    {"erp_provisioned_at", ws.value("erp_provisioned_at", Json())}};
    return out;
}

std::optional<Json> ownWorkspace(HandlerContext &ctx, const Json &account, const QString &id)
{
    auto ws = ctx.store.record(kOwnerSpace, kModule, kWorkspaces, id);
    if (!ws || ws->value("account_id", "") != account.value("id", ""))
        return std::nullopt;
    return ws;
}

// A small settlement table: enough to walk the managed-payments set-up.
struct SettlementCountry {
    const char *name;
    const char *iso;
    const char *currency;
    QList<QPair<const char *, const char *>> banks; // code, name
};

const QList<SettlementCountry> &settlementCountries()
{
    static const QList<SettlementCountry> table = {
        {"Kenya", "KE", "KES",
         {{"01", "KCB Bank Kenya"}, {"68", "Equity Bank Kenya"}, {"MPESA", "M-PESA"},
          {"63", "Diamond Trust Bank"}}},
        {"Nigeria", "NG", "NGN", {{"044", "Access Bank"}, {"058", "Guaranty Trust Bank"}}},
        {"Ghana", "GH", "GHS", {{"GH280100", "Ghana Commercial Bank"}, {"MTN", "MTN Mobile Money"}}},
        {"South Africa", "ZA", "ZAR", {{"632005", "ABSA Bank"}, {"470010", "Capitec Bank"}}},
    };
    return table;
}

const SettlementCountry *settlementCountry(const QString &name)
{
    for (const SettlementCountry &c : settlementCountries())
        if (QString::fromLatin1(c.name).compare(name, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

SandboxReply registerAccount(HandlerContext &ctx)
{
    const Json &b = ctx.body;
    const QString name = jsonText(b, "name").trimmed();
    const QString email = jsonText(b, "email").trimmed().toLower();
    const QString password = jsonText(b, "password");
    const QString company = jsonText(b, "company").trimmed();
    if (name.isEmpty() || company.isEmpty())
        return message(422, QStringLiteral("Your name and the business name are required."));
    if (!isEmailAddress(email))
        return message(422, QStringLiteral("Enter a valid email address."));
    if (password.size() < 8)
        return message(422, QStringLiteral("The password must have at least 8 characters."));
    if (password != jsonText(b, "confirm_password"))
        return message(422, QStringLiteral("The passwords do not match."));
    if (!b.value("agree_terms", false))
        return message(422, QStringLiteral("Please accept the terms of service."));
    if (accountByEmail(ctx, email))
        return message(409, QStringLiteral("An account with this email already exists. Continue the setup or sign in."),
                       "account_exists");
    const QString id = newId();
    const Json account{{"id", str(id)},
                       {"name", str(name)},
                       {"email", str(email)},
                       {"phone", str(jsonText(b, "phone").trimmed())},
                       {"company", str(company)},
                       {"password_hash", crypto::hashSecret(password).toStdString()},
                       // An address such as owner+mfa@example.com asks for a code at sign-in.
                       {"mfa", email.section(QLatin1Char('@'), 0, 0).endsWith(QLatin1String("+mfa"))}};
    ctx.store.insertRecord(kOwnerSpace, kModule, kAccounts, id, account);
    SandboxReply reply = sessionFor(ctx, account);
    reply.status = 201;
    return reply;
}

SandboxReply loginAccount(HandlerContext &ctx)
{
    const QString email = jsonText(ctx.body, "email").trimmed().toLower();
    const QString password = jsonText(ctx.body, "password");
    const auto account = accountByEmail(ctx, email);
    if (!account || !crypto::verifySecret(password, QByteArray::fromStdString(account->value("password_hash", "")))) {
        if (!account)
            crypto::burnVerification(password);
        return message(401, QStringLiteral("Invalid email or password"));
    }
    if (account->value("mfa", false)) {
        const qint64 now = ctx.now.toSecsSinceEpoch();
        const QByteArray pending = ctx.signer.sign(
            Json{{"sub", account->value("id", "")}, {"typ", "onboarding_mfa"}, {"exp", now + 300}});
        std::printf("vando_sandbox: onboarding code for %s: %s\n", email.toUtf8().constData(),
                    kOnboardingCode.toUtf8().constData());
        std::fflush(stdout);
        return {200, Json{{"data", {{"requires_mfa", true}, {"pending_token", pending.toStdString()}}}}};
    }
    return sessionFor(ctx, *account);
}

SandboxReply verifyAccountCode(HandlerContext &ctx)
{
    const auto claims = ctx.signer.verify(jsonText(ctx.body, "pending_token").toUtf8(), ctx.now);
    if (!claims || claims->value("typ", "") != "onboarding_mfa")
        return message(401, QStringLiteral("The verification has expired. Sign in again."));
    if (jsonText(ctx.body, "otp").trimmed() != kOnboardingCode)
        return message(401, QStringLiteral("Invalid verification code"));
    const auto account = ctx.store.record(kOwnerSpace, kModule, kAccounts,
                                          QString::fromStdString(claims->value("sub", "")));
    if (!account)
        return message(401, QStringLiteral("Invalid verification code"));
    return sessionFor(ctx, *account);
}

SandboxReply refreshAccount(HandlerContext &ctx)
{
    const auto claims = ctx.signer.verify(jsonText(ctx.body, "refresh_token").toUtf8(), ctx.now);
    if (!claims || claims->value("typ", "") != "onboarding_refresh")
        return message(401, QStringLiteral("Invalid or expired refresh token"));
    const auto account = ctx.store.record(kOwnerSpace, kModule, kAccounts,
                                          QString::fromStdString(claims->value("sub", "")));
    if (!account)
        return message(401, QStringLiteral("Invalid or expired refresh token"));
    SandboxReply reply = sessionFor(ctx, *account);
    reply.body = reply.body["data"];
    return reply;
}

SandboxReply setupServer(HandlerContext &ctx)
{
    if (ctx.store.meta(QStringLiteral("setup_done")))
        return message(403, QStringLiteral("Setup has already been completed"));
    const Json &b = ctx.body;
    const QString name = jsonText(b, "tenant_name").trimmed();
    const QString slug = jsonText(b, "tenant_slug").trimmed().toLower();
    const QString username = jsonText(b, "admin_username").trimmed();
    const QString password = jsonText(b, "admin_password");
    static const QRegularExpression slugPattern(QStringLiteral("^[a-z0-9]+(-[a-z0-9]+)*$"));
    if (name.isEmpty())
        return message(422, QStringLiteral("The organisation name is required"));
    if (!slugPattern.match(slug).hasMatch())
        return message(422, QStringLiteral("The URL slug may hold only letters, digits and single hyphens"));
    if (username.isEmpty() || password.size() < 8)
        return message(422, QStringLiteral("The administrator needs a username and a password of 8 characters or more"));
    if (slugTaken(ctx, slug) || ctx.store.userByName(username.toLower()))
        return message(409, QStringLiteral("This URL slug or username is already in use"));
    const Json profile{{"country", str(jsonText(b, "country").trimmed())},
                       {"currency", str(jsonText(b, "currency").trimmed())},
                       {"timezone", str(jsonText(b, "timezone").trimmed())},
                       {"date_format", "dd/MM/yyyy"},
                       {"time_format", "24h"}};
    ctx.store.transaction();
    createTenantAndAdmin(ctx, name, slug, profile, username, crypto::hashSecret(password),
                         jsonText(b, "admin_email").trimmed());
    ctx.store.setMeta(QStringLiteral("setup_done"), ctx.now.toUTC().toString(Qt::ISODate));
    ctx.store.commit();
    return {201, Json{{"data", {{"message", str(QStringLiteral("%1 is ready.").arg(name))}}}}};
}

SandboxReply listLookup(const Json &rows)
{
    return {200, Json{{"data", rows}}};
}

Json countryLookup()
{
    return Json::array({Json{{"code", "KE"}, {"name", "Kenya"}}, Json{{"code", "UG"}, {"name", "Uganda"}},
                        Json{{"code", "TZ"}, {"name", "Tanzania"}}, Json{{"code", "RW"}, {"name", "Rwanda"}},
                        Json{{"code", "NG"}, {"name", "Nigeria"}}, Json{{"code", "GH"}, {"name", "Ghana"}},
                        Json{{"code", "ZA"}, {"name", "South Africa"}},
                        Json{{"code", "FR"}, {"name", "France"}},
                        Json{{"code", "US"}, {"name", "United States"}}});
}

Json currencyLookup()
{
    return Json::array({Json{{"code", "KES"}, {"name", "Kenyan Shilling"}},
                        Json{{"code", "UGX"}, {"name", "Ugandan Shilling"}},
                        Json{{"code", "TZS"}, {"name", "Tanzanian Shilling"}},
                        Json{{"code", "NGN"}, {"name", "Nigerian Naira"}},
                        Json{{"code", "GHS"}, {"name", "Ghanaian Cedi"}},
                        Json{{"code", "ZAR"}, {"name", "South African Rand"}},
                        Json{{"code", "USD"}, {"name", "US Dollar"}},
                        Json{{"code", "EUR"}, {"name", "Euro"}}});
}

Json timezoneLookup()
{
    Json rows = Json::array();
    for (const char *zone : {"Africa/Nairobi", "Africa/Kampala", "Africa/Dar_es_Salaam", "Africa/Kigali",
                             "Africa/Lagos", "Africa/Accra", "Africa/Johannesburg", "Europe/Paris",
                             "America/New_York", "UTC"})
        rows.push_back(Json{{"name", zone}});
    return rows;
}

// Inside the detail namespace, so that its helpers win over same-named ones of other handler
// files in a unity build.
void registerAll(HandlerTable &table)
{
    table.addPublic("POST", "tenant/auth/register", registerAccount);
    table.addPublic("POST", "tenant/auth/login", loginAccount);
    table.addPublic("POST", "tenant/auth/verify-mfa", verifyAccountCode);
    table.addPublic("POST", "tenant/auth/refresh", refreshAccount);
    table.addPublic("POST", "setup", setupServer);
    table.addPublic("GET", "public/lookups/countries", [](HandlerContext &) { return listLookup(countryLookup()); });
    table.addPublic("GET", "public/lookups/currencies", [](HandlerContext &) { return listLookup(currencyLookup()); });
    table.addPublic("GET", "public/lookups/timezones", [](HandlerContext &) { return listLookup(timezoneLookup()); });

    table.addPublic("GET", "tenant/services/catalog", withAccount([](HandlerContext &, Json &) {
        return SandboxReply{200, Json{{"data", {{"services", Json::array({"email", "sms", "payments"})}}}}};
    }));
    table.addPublic("GET", "tenant/services/managed-configuration", withAccount([](HandlerContext &, Json &) {
        return SandboxReply{200, Json{{"data", {{"paystack_percentage", 1.5}, {"currency", "KES"}}}}};
    }));
    table.addPublic("GET", "tenant/services/paystack/countries", withAccount([](HandlerContext &, Json &) {
        Json rows = Json::array();
        for (const SettlementCountry &c : settlementCountries())
            rows.push_back(Json{{"name", c.name}, {"iso_code", c.iso}, {"currency", c.currency}});
        return listLookup(rows);
    }));
    table.addPublic("GET", "tenant/services/paystack/banks", withAccount([](HandlerContext &ctx, Json &) {
        const SettlementCountry *country =
            settlementCountry(ctx.query().queryItemValue(QStringLiteral("country"), QUrl::FullyDecoded));
        Json rows = Json::array();
        if (country)
            for (const auto &[code, name] : country->banks)
                rows.push_back(Json{{"code", code}, {"name", name}});
        return listLookup(rows);
    }));
    table.addPublic("GET", "tenant/services/paystack/subaccount", withAccount([](HandlerContext &, Json &account) {
        if (!account.contains("subaccount"))
            return message(404, QStringLiteral("No Paystack subaccount yet"));
        return SandboxReply{200, Json{{"data", account["subaccount"]}}};
    }));
    table.addPublic("POST", "tenant/services/paystack/subaccount", withAccount([](HandlerContext &ctx, Json &account) {
        const SettlementCountry *country = settlementCountry(jsonText(ctx.body, "country"));
        const QString bank = jsonText(ctx.body, "settlement_bank");
        const QString number = jsonText(ctx.body, "account_number").trimmed();
        static const QRegularExpression digits(QStringLiteral("^[0-9]{6,20}$"));
        if (!country)
            return message(422, QStringLiteral("Choose a settlement country"));
        const bool knownBank = std::any_of(country->banks.begin(), country->banks.end(),
                                           [&](const auto &b) { return bank == QLatin1String(b.first); });
        if (!knownBank)
            return message(422, QStringLiteral("Choose a settlement bank of the country"));
        if (!digits.match(number).hasMatch())
            return message(422, QStringLiteral("The account number must hold 6 to 20 digits"));
        account["subaccount"] = Json{{"status", "active"},
                                     {"subaccount_code", str("ACCT_" + newId().left(8))},
                                     {"settlement_bank", str(bank)},
                                     {"account_number", str(QStringLiteral("******") + number.right(4))},
                                     {"settlement_country", country->name},
                                     {"currency", country->currency}};
        ctx.store.replaceRecord(kOwnerSpace, kModule, kAccounts, jsonText(account, "id"), account);
        return SandboxReply{201, Json{{"data", account["subaccount"]}}};
    }));

    // The onboarding account's workspace records: one per account, created on the first
    // submission of the wizard.
    table.addPublic("GET", "tenant/workspaces", withAccount([](HandlerContext &ctx, Json &account) {
        Json rows = Json::array();
        for (Json ws : ctx.store.recordsWhere(kOwnerSpace, kModule, kWorkspaces, QStringLiteral("$.account_id"),
                                              jsonText(account, "id"))) {
            advance(ctx, ws);
            rows.push_back(workspaceView(ws));
        }
        return SandboxReply{200, Json{{"data", {{"workspaces", rows}}}}};
    }));
    table.addPublic("POST", "tenant/workspaces", withAccount([](HandlerContext &ctx, Json &account) {
        const QList<Json> existing = ctx.store.recordsWhere(kOwnerSpace, kModule, kWorkspaces,
                                                            QStringLiteral("$.account_id"), jsonText(account, "id"));
        if (!existing.isEmpty())
            return SandboxReply{200, Json{{"data", workspaceView(existing.first())}}};
        const QString id = newId();
        const Json ws{{"id", str(id)},
                      {"account_id", account.value("id", "")},
                      {"erp_provision_status", "draft"},
                      {"erp_provisioned_at", nullptr},
                      {"config", Json::object()}};
        ctx.store.insertRecord(kOwnerSpace, kModule, kWorkspaces, id, ws);
        return SandboxReply{201, Json{{"data", workspaceView(ws)}}};
    }));
    table.addPublic("GET", "tenant/workspaces/:id", withAccount([](HandlerContext &ctx, Json &account) {
        auto ws = ownWorkspace(ctx, account, ctx.param(QStringLiteral("id")));
        if (!ws)
            return message(404, QStringLiteral("Workspace not found"));
        advance(ctx, *ws);
        return SandboxReply{200, Json{{"data", workspaceView(*ws)}}};
    }));
    table.addPublic("GET", "tenant/workspaces/:id/saas-config", withAccount([](HandlerContext &ctx, Json &account) {
        auto ws = ownWorkspace(ctx, account, ctx.param(QStringLiteral("id")));
        if (!ws)
            return message(404, QStringLiteral("Workspace not found"));
        return SandboxReply{200, Json{{"data", {{"config", ws->value("config", Json::object())}}}}};
    }));
    table.addPublic("PUT", "tenant/workspaces/:id/saas-config", withAccount([](HandlerContext &ctx, Json &account) {
        auto ws = ownWorkspace(ctx, account, ctx.param(QStringLiteral("id")));
        if (!ws)
            return message(404, QStringLiteral("Workspace not found"));
        if (ws->value("erp_provision_status", "") == "provisioned")
            return message(409, QStringLiteral("This workspace has already been set up"));
        if (jsonText(ctx.body, "organisation").trimmed().isEmpty())
            return message(422, QStringLiteral("The business name is required"));
        (*ws)["config"] = ctx.body;
        ctx.store.replaceRecord(kOwnerSpace, kModule, kWorkspaces, jsonText(*ws, "id"), *ws);
        return SandboxReply{200, Json{{"data", {{"config", ctx.body}}}}};
    }));
    table.addPublic("POST", "tenant/workspaces/:id/deployment-mode", withAccount([](HandlerContext &ctx, Json &account) {
        auto ws = ownWorkspace(ctx, account, ctx.param(QStringLiteral("id")));
        if (!ws)
            return message(404, QStringLiteral("Workspace not found"));
        const std::string status = ws->value("erp_provision_status", "draft");
        if (status == "provisioned")
            return SandboxReply{200, Json{{"erpProvisionStatus", "provisioned"}}};
        if (status == "queued" || status == "provisioning") {
            advance(ctx, *ws);
        } else {
            const Json &p = ctx.body.value("saasProvisioning", Json::object());
            const QString slug = jsonText(p, "tenantSlug").trimmed().toLower();
            const QString username = jsonText(p, "adminUsername").trimmed().toLower();
            if (ctx.body.value("deploymentMode", "") != "saas" || !p.is_object())
                return message(422, QStringLiteral("Only hosted workspaces are provisioned here"));
            if (slugTaken(ctx, slug))
                return SandboxReply{200, Json{{"erpProvisionStatus", "failed"},
                                              {"erpProvisionError", str(QStringLiteral("The workspace URL name \"%1\" is already taken.").arg(slug))}}};
            if (ctx.store.userByName(username))
                return SandboxReply{200, Json{{"erpProvisionStatus", "failed"},
                                              {"erpProvisionError", str(QStringLiteral("The username \"%1\" is already taken.").arg(username))}}};
            if (jsonText(p, "adminPassword").size() < 8)
                return SandboxReply{200, Json{{"erpProvisionStatus", "failed"},
                                              {"erpProvisionError", "The administrator password must have at least 8 characters."}}};
            Json config = p;
            config.erase("adminPassword");
            config.erase("adminPasswordMode");
            (*ws)["config"] = config;
            // Kept only as a hash until the administrator is created.
            (*ws)["admin_password_hash"] = crypto::hashSecret(jsonText(p, "adminPassword")).toStdString();
            (*ws)["erp_provision_status"] = "queued";
            (*ws)["polls_left"] = kPollsToProvision;
            ctx.store.replaceRecord(kOwnerSpace, kModule, kWorkspaces, jsonText(*ws, "id"), *ws);
        }
        const std::string now = ws->value("erp_provision_status", "");
        if (now == "provisioned")
            return SandboxReply{200, Json{{"erpProvisionStatus", "provisioned"}, {"data", workspaceView(*ws)}}};
        return SandboxReply{202, Json{{"erpProvisionStatus", now},
                                      {"erpProvisionError", "Your workspace is being prepared. Try again in a moment."},
                                      {"message", "Provisioning in progress"}}};
    }));
}

} // namespace onboarding_handlers_detail

void registerOnboardingHandlers(HandlerTable &table)
{
    onboarding_handlers_detail::registerAll(table);
}

} // namespace vando::sandbox
