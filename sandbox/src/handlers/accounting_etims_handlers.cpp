#include "sandbox/src/handlers/handler_table.h"
#include "sandbox/src/sandbox_api.h"
#include "sandbox/src/sandbox_store.h"
#include "vando_core/src/money/money.h"

#include <QUuid>

// A stand-in for KRA's eTIMS behind the accounting API: the server keeps the device credentials,
// registers items and customers, numbers and signs invoices, logs every call as a transmission and
// pulls the suppliers' invoices. Nothing here talks to KRA.
namespace vando::sandbox {

namespace {

const QString kEtmModule = QStringLiteral("accounting");
const QString kEtmCredentials = QStringLiteral("etims-credentials");
const QString kEtmItems = QStringLiteral("etims-items");
const QString kEtmCustomers = QStringLiteral("etims-customers");
const QString kEtmInvoices = QStringLiteral("etims-invoices");
const QString kEtmTransmissions = QStringLiteral("etims-transmissions");
const QString kEtmPurchases = QStringLiteral("etims-purchases");

// Kept by the server alone: what a client sends under these keys is not taken.
const char *const kEtmServerKeys[] = {"id", "created_at", "updated_at", "has_cmc_key", "cmc_key", "last_init_at",
                                      "last_sync_at", "last_error", "last_invoice_no", "sequence_evidence"};

std::string etmTime(const HandlerContext &c)
{
    return c.now.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

QString etmNewId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

SandboxReply etmSave(HandlerContext &c, const QString &resource, Json doc, const char *message = nullptr)
{
    doc["updated_at"] = etmTime(c);
    const QString id = jsonText(doc, "id");
    if (!c.store.replaceRecord(c.tenantId(), kEtmModule, resource, id, doc))
        return SandboxReply::error(404, QStringLiteral("Record not found"));
    Json body{{"data", doc}};
    if (message)
        body["message"] = message;
    return {200, body};
}

// One call "to KRA" in the transmission log.
void etmLog(HandlerContext &c, const char *operation, const QString &source, bool success, const QString &message, Json request,
            Json response = Json::object())
{
    const QString id = etmNewId();
    const std::string time = etmTime(c);
    Json doc{{"id", id.toStdString()},
             {"operation", operation},
             {"source_module", source.toStdString()},
             {"status", success ? "success" : "failed"},
             {"attempts", 1},
             {"duration_ms", success ? 412 : 30000},
             {"result_cd", success ? "000" : "910"},
             {"result_msg", message.toStdString()},
             {"error", success ? Json() : Json(message.toStdString())},
             {"request_payload", std::move(request)},
             {"response_body", std::move(response)},
             {"created_at", time},
             {"updated_at", time}};
    for (const char *key : {"cur_rcpt_no", "intrl_data", "rcpt_sign", "sdc_dt", "qr_code_url"})
        if (doc["response_body"].contains(key))
            doc[key] = doc["response_body"][key];
    c.store.insertRecord(c.tenantId(), kEtmModule, kEtmTransmissions, id, doc);
}

// The credential a record names, else the tenant's default, else its first active one.
std::optional<Json> etmCredentialFor(HandlerContext &c, const Json &record)
{
    const QString named = jsonText(record, "credential_id");
    if (!named.isEmpty())
        return c.store.record(c.tenantId(), kEtmModule, kEtmCredentials, named);
    const QList<Json> all = c.store.records(c.tenantId(), kEtmModule, kEtmCredentials);
    for (const Json &credential : all)
        if (credential.value("is_default", false) == true)
            return credential;
    for (const Json &credential : all)
        if (credential.value("is_active", false) == true)
            return credential;
    return std::nullopt;
}

bool etmInitialised(const std::optional<Json> &credential)
{
    return credential && credential->value("has_cmc_key", false) == true;
}

const QString kEtmNoDevice = QStringLiteral("No initialised eTIMS device: initialise a credential with KRA first");

// ---- credentials ----------------------------------------------------------------------------

Json etmClientKeys(const Json &body)
{
    Json out = Json::object();
    if (!body.is_object())
        return out;
    for (auto it = body.begin(); it != body.end(); ++it) {
        bool server = false;
        for (const char *key : kEtmServerKeys)
            server = server || it.key() == key;
        if (!server)
            out[it.key()] = it.value();
    }
    return out;
}

// A communication key given at creation is taken as the device's; it is never answered back.
SandboxReply etmCreateCredential(HandlerContext &c)
{
    const QString id = etmNewId();
    Json doc{{"id", id.toStdString()}};
    doc.update(etmClientKeys(c.body));
    doc["has_cmc_key"] = !jsonText(c.body, "cmc_key").trimmed().isEmpty();
    doc["last_init_at"] = nullptr;
    doc["last_sync_at"] = nullptr;
    doc["last_error"] = nullptr;
    doc["created_at"] = etmTime(c);
    doc["updated_at"] = etmTime(c);
    c.store.insertRecord(c.tenantId(), kEtmModule, kEtmCredentials, id, doc);
    return {201, Json{{"data", doc}}};
}

// The edit form sends back the server's own values as text: they are kept as the server has them.
SandboxReply etmUpdateCredential(HandlerContext &c)
{
    const auto existing = c.store.record(c.tenantId(), kEtmModule, kEtmCredentials, c.param(QStringLiteral("id")));
    if (!existing)
        return SandboxReply::error(404, QStringLiteral("Record not found"));
    Json doc{{"id", (*existing)["id"]}};
    doc.update(etmClientKeys(c.body));
    for (const char *key : kEtmServerKeys)
        if (existing->contains(key) && std::string_view(key) != "cmc_key")
            doc[key] = (*existing)[key];
    return etmSave(c, kEtmCredentials, doc);
}

SandboxReply etmInitCredential(HandlerContext &c)
{
    auto credential = c.store.record(c.tenantId(), kEtmModule, kEtmCredentials, c.param(QStringLiteral("id")));
    if (!credential)
        return SandboxReply::error(404, QStringLiteral("Credential not found"));
    const Json request{{"tin", (*credential).value("tin", "")}, {"bhfId", (*credential).value("bhf_id", "")},
                       {"dvcSrlNo", (*credential).value("device_serial", "")}};
    if (jsonText(*credential, "tin").trimmed().isEmpty() || jsonText(*credential, "bhf_id").trimmed().isEmpty()) {
        const QString why = QStringLiteral("KRA refused the device: a KRA PIN and a branch id are required");
        (*credential)["last_error"] = why.toStdString();
        etmSave(c, kEtmCredentials, *credential);
        etmLog(c, "selectInitOsdcInfo", QStringLiteral("accounting"), false, why, request);
        return SandboxReply::error(422, why);
    }
    (*credential)["has_cmc_key"] = true;
    (*credential)["last_init_at"] = etmTime(c);
    (*credential)["last_error"] = nullptr;
    etmLog(c, "selectInitOsdcInfo", QStringLiteral("accounting"), true, QStringLiteral("It is succeeded"), request,
           Json{{"resultCd", "000"}, {"cmcKey", "stored"}});
    return etmSave(c, kEtmCredentials, *credential, "Device initialised; cmcKey stored");
}

// KRA numbers a branch's invoices without gaps: a confirmed number never moves backwards.
SandboxReply etmConfirmSequence(HandlerContext &c)
{
    auto credential = c.store.record(c.tenantId(), kEtmModule, kEtmCredentials, c.param(QStringLiteral("id")));
    if (!credential)
        return SandboxReply::error(404, QStringLiteral("Credential not found"));
    const Json number = c.body.is_object() ? c.body.value("last_invoice_no", Json()) : Json();
    const QString evidence = jsonText(c.body, "evidence").trimmed();
    if (!number.is_number_integer() || number.get<long long>() < 0 || evidence.isEmpty())
        return SandboxReply::error(422, QStringLiteral("last_invoice_no must be a whole number of zero or more, with evidence"));
    const long long held = (*credential).value("last_invoice_no", 0LL);
    if (number.get<long long>() < held)
        return SandboxReply::error(409, QStringLiteral("Numbering cannot move backwards: KRA already holds invoice %1 for this branch").arg(held));
    (*credential)["last_invoice_no"] = number;
    (*credential)["sequence_evidence"] = evidence.toStdString();
    return etmSave(c, kEtmCredentials, *credential, "Numbering confirmed");
}

// ---- items and customers --------------------------------------------------------------------

SandboxReply etmSyncRecord(HandlerContext &c, const QString &resource, const char *operation)
{
    auto record = c.store.record(c.tenantId(), kEtmModule, resource, c.param(QStringLiteral("id")));
    if (!record)
        return SandboxReply::error(404, QStringLiteral("Record not found"));
    const std::optional<Json> credential = etmCredentialFor(c, *record);
    if (!etmInitialised(credential)) {
        (*record)["sync_status"] = "failed";
        etmSave(c, resource, *record);
        etmLog(c, operation, QStringLiteral("accounting"), false, kEtmNoDevice, *record);
        return SandboxReply::error(409, kEtmNoDevice);
    }
    (*record)["sync_status"] = "registered";
    (*record)["last_sync_at"] = etmTime(c);
    Json device = *credential;
    device["last_sync_at"] = etmTime(c);
    etmSave(c, kEtmCredentials, device);
    etmLog(c, operation, QStringLiteral("accounting"), true, QStringLiteral("It is succeeded"), *record);
    return etmSave(c, resource, *record, "Synced with KRA");
}

SandboxReply etmSyncItem(HandlerContext &c)
{
    return etmSyncRecord(c, kEtmItems, "saveItem");
}

SandboxReply etmSyncCustomer(HandlerContext &c)
{
    return etmSyncRecord(c, kEtmCustomers, "saveBhfCustomer");
}

// ---- invoices -------------------------------------------------------------------------------

QString etmTenantCurrency(HandlerContext &c)
{
    const auto tenant = c.store.tenant(c.tenantId());
    const QString code = tenant ? jsonText(tenant->profile, "currency") : QString();
    return code.isEmpty() ? QStringLiteral("KES") : code;
}

std::optional<Decimal> etmDecimal(const Json &value)
{
    if (value.is_number())
        return Decimal::parse(QString::fromStdString(value.dump()));
    if (value.is_string())
        return Decimal::parse(QString::fromStdString(value.get<std::string>()));
    return std::nullopt;
}

const Decimal kEtmVatRate{16, 2};

// Prices are before tax; tax type B carries 16 % VAT, A, C and D none.
void etmComputeTotals(Json &invoice, int decimals)
{
    Money taxable(decimals);
    Money tax(decimals);
    const Json lines = invoice.value("lines", Json::array());
    for (const Json &line : lines) {
        if (!line.is_object())
            continue;
        const std::optional<Money> price = Money::fromJson(line.value("prc", line.value("price", Json(0))), decimals);
        const std::optional<Decimal> quantity = etmDecimal(line.value("qty", line.value("quantity", Json(1))));
        if (!price || !quantity)
            continue;
        const std::optional<Money> amount = price->times(*quantity);
        if (!amount)
            continue;
        taxable += *amount;
        const QString type = QString::fromStdString(line.value("tax_ty_cd", line.value("taxTyCd", std::string("B"))));
        if (type == QLatin1String("B"))
            if (const std::optional<Money> vat = amount->times(kEtmVatRate))
                tax += *vat;
    }
    invoice["tot_taxable_amt"] = taxable.toJson();
    invoice["tot_tax_amt"] = tax.toJson();
    invoice["tot_amt"] = (taxable + tax).toJson();
}

SandboxReply etmCreateInvoice(HandlerContext &c)
{
    const QString id = etmNewId();
    Json doc{{"id", id.toStdString()}};
    for (auto it = c.body.begin(); c.body.is_object() && it != c.body.end(); ++it)
        if (it.key() != "id" && it.key() != "status" && it.key().rfind("tot_", 0) != 0)
            doc[it.key()] = it.value();
    if (!doc.value("lines", Json()).is_array() || doc["lines"].empty())
        return SandboxReply::error(422, QStringLiteral("lines must be a non-empty array"));
    etmComputeTotals(doc, vando::currencyDecimals(etmTenantCurrency(c)));
    doc["status"] = "pending";
    doc["created_at"] = etmTime(c);
    doc["updated_at"] = etmTime(c);
    c.store.insertRecord(c.tenantId(), kEtmModule, kEtmInvoices, id, doc);
    return {201, Json{{"data", doc}}};
}

bool etmAccepted(const Json &invoice)
{
    const QString status = jsonText(invoice, "status");
    return status == QLatin1String("transmitted") || status == QLatin1String("accepted");
}

SandboxReply etmTransmitInvoice(HandlerContext &c)
{
    auto invoice = c.store.record(c.tenantId(), kEtmModule, kEtmInvoices, c.param(QStringLiteral("id")));
    if (!invoice)
        return SandboxReply::error(404, QStringLiteral("Invoice not found"));
    if (etmAccepted(*invoice))
        return SandboxReply::error(409, QStringLiteral("KRA already accepted this invoice as number %1").arg(jsonText(*invoice, "kra_invoice_no")));
    std::optional<Json> credential = etmCredentialFor(c, *invoice);
    if (!etmInitialised(credential)) {
        (*invoice)["status"] = "failed";
        (*invoice)["last_error"] = kEtmNoDevice.toStdString();
        etmSave(c, kEtmInvoices, *invoice);
        etmLog(c, "saveTrnsSalesOsdc", QStringLiteral("accounting"), false, kEtmNoDevice, *invoice);
        return SandboxReply::error(409, kEtmNoDevice);
    }
    const long long number = credential->value("last_invoice_no", 0LL) + 1;
    (*credential)["last_invoice_no"] = number;
    etmSave(c, kEtmCredentials, *credential);
    const QString tin = jsonText(*credential, "tin");
    const QString receipt = QString::number(number);
    const Json signedReceipt{{"invcNo", number},
                             {"cur_rcpt_no", receipt.toStdString()},
                             {"tot_rcpt_no", receipt.toStdString()},
                             {"intrl_data", QStringLiteral("SBX%1INTRL").arg(number, 6, 10, QLatin1Char('0')).toStdString()},
                             {"rcpt_sign", QStringLiteral("SBX%1SIGN").arg(number, 8, 10, QLatin1Char('0')).toStdString()},
                             {"sdc_dt", c.now.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")).toStdString()},
                             {"qr_code_url", QStringLiteral("https://etims-sbx.kra.go.ke/common/link/etims/receipt/indexEtimsReceiptData?Data=%1%2%3")
                                                 .arg(tin, jsonText(*credential, "bhf_id"), receipt)
                                                 .toStdString()}};
    (*invoice)["kra_invoice_no"] = number;
    for (const char *key : {"cur_rcpt_no", "tot_rcpt_no", "intrl_data", "rcpt_sign", "sdc_dt", "qr_code_url"})
        (*invoice)[key] = signedReceipt[key];
    (*invoice)["status"] = "transmitted";
    (*invoice)["last_error"] = nullptr;
    etmLog(c, "saveTrnsSalesOsdc", QStringLiteral("accounting"), true, QStringLiteral("It is succeeded"), *invoice, signedReceipt);
    return etmSave(c, kEtmInvoices, *invoice, "Invoice transmitted to KRA");
}

// What an administrator found out at KRA about an uncertain submission.
SandboxReply etmReconcileInvoice(HandlerContext &c)
{
    auto invoice = c.store.record(c.tenantId(), kEtmModule, kEtmInvoices, c.param(QStringLiteral("id")));
    if (!invoice)
        return SandboxReply::error(404, QStringLiteral("Invoice not found"));
    const QString outcome = jsonText(c.body, "outcome");
    if (outcome != QLatin1String("accepted") && outcome != QLatin1String("not_accepted"))
        return SandboxReply::error(422, QStringLiteral("outcome must be accepted or not_accepted"));
    for (const char *key : {"evidence", "tin", "bhf_id"})
        if (jsonText(c.body, key).trimmed().isEmpty())
            return SandboxReply::error(422, QStringLiteral("%1 is required").arg(QLatin1String(key)));
    if (etmAccepted(*invoice))
        return SandboxReply::error(409, QStringLiteral("KRA already accepted this invoice; there is nothing to reconcile"));
    if (outcome == QLatin1String("accepted")) {
        const Json receipt = c.body.value("receipt", Json());
        if (!receipt.is_object() || !receipt.contains("invcNo"))
            return SandboxReply::error(422, QStringLiteral("The signed receipt must be a KRA object carrying invcNo"));
        (*invoice)["kra_invoice_no"] = receipt["invcNo"];
        for (const auto &[from, to] : {std::pair{"curRcptNo", "cur_rcpt_no"}, {"totRcptNo", "tot_rcpt_no"}, {"intrlData", "intrl_data"},
                                       {"rcptSign", "rcpt_sign"}, {"sdcDateTime", "sdc_dt"}})
            if (receipt.contains(from))
                (*invoice)[to] = receipt[from];
        (*invoice)["status"] = "accepted";
        (*invoice)["last_error"] = nullptr;
    } else {
        (*invoice)["status"] = "failed";
        (*invoice)["last_error"] = "KRA confirmed non-acceptance";
    }
    (*invoice)["reconciliation_evidence"] = jsonText(c.body, "evidence").trimmed().toStdString();
    return etmSave(c, kEtmInvoices, *invoice, "Reconciliation recorded");
}

// ---- transmissions and purchases ------------------------------------------------------------

SandboxReply etmRetryTransmission(HandlerContext &c)
{
    auto transmission = c.store.record(c.tenantId(), kEtmModule, kEtmTransmissions, c.param(QStringLiteral("id")));
    if (!transmission)
        return SandboxReply::error(404, QStringLiteral("Transmission not found"));
    if (jsonText(*transmission, "status") == QLatin1String("success"))
        return SandboxReply::error(409, QStringLiteral("KRA accepted this transmission; only failed ones are retried"));
    if (!etmInitialised(etmCredentialFor(c, Json::object())))
        return SandboxReply::error(409, kEtmNoDevice);
    (*transmission)["attempts"] = (*transmission).value("attempts", 1) + 1;
    (*transmission)["status"] = "success";
    (*transmission)["result_cd"] = "000";
    (*transmission)["result_msg"] = "It is succeeded";
    (*transmission)["error"] = nullptr;
    (*transmission)["duration_ms"] = 388;
    return etmSave(c, kEtmTransmissions, *transmission, "Retried successfully");
}

struct EtmSupplierInvoice {
    const char *number;
    const char *supplier;
    const char *tin;
    int daysAgo;
    double taxable;
};

const EtmSupplierInvoice kEtmSupplierInvoices[] = {
    {"SUP-2201", "Mombasa Cement Ltd", "P051112223A", 3, 48000},
    {"SUP-2202", "Rift Valley Packaging", "P051445566B", 1, 12500},
};

// What suppliers reported against the tenant: each pulled once, however often KRA is asked.
SandboxReply etmPullPurchases(HandlerContext &c)
{
    if (!etmInitialised(etmCredentialFor(c, Json::object())))
        return SandboxReply::error(409, kEtmNoDevice);
    int pulled = 0;
    for (const EtmSupplierInvoice &s : kEtmSupplierInvoices) {
        if (!c.store.recordsWhere(c.tenantId(), kEtmModule, kEtmPurchases, QStringLiteral("$.spplr_invc_no"), QLatin1String(s.number)).isEmpty())
            continue;
        const QString id = etmNewId();
        const Money taxable = Money::fromMinor(qint64(s.taxable * 100), 2);
        const Money vat = taxable.times(kEtmVatRate).value_or(Money(2));
        c.store.insertRecord(c.tenantId(), kEtmModule, kEtmPurchases, id,
                             Json{{"id", id.toStdString()}, {"spplr_nm", s.supplier}, {"spplr_tin", s.tin}, {"spplr_invc_no", s.number},
                                  {"sales_dt", c.now.toUTC().date().addDays(-s.daysAgo).toString(Qt::ISODate).toStdString()},
                                  {"tot_taxable_amt", taxable.toJson()}, {"tot_tax_amt", vat.toJson()}, {"tot_amt", (taxable + vat).toJson()},
                                  {"status", "received"}, {"created_at", etmTime(c)}, {"updated_at", etmTime(c)}});
        ++pulled;
    }
    etmLog(c, "selectTrnsPurchaseSalesList", QStringLiteral("accounting"), true, QStringLiteral("It is succeeded"), Json::object(),
           Json{{"pulled", pulled}});
    return {200, Json{{"message", QStringLiteral("Pulled %1 purchases from KRA").arg(pulled).toStdString()}, {"data", {{"pulled", pulled}}}}};
}

} // namespace

// A device, its setup records, two invoices (one signed by KRA), the log of their calls and one
// supplier invoice, so that every eTIMS page has something to show.
void seedAccountingEtims(SandboxStore &store, const QDateTime &now)
{
    const QString tenant = QStringLiteral("acme");
    const std::string time = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    const auto put = [&](const QString &resource, const char *id, Json doc) {
        doc["id"] = id;
        doc["created_at"] = time;
        doc["updated_at"] = time;
        store.insertRecord(tenant, kEtmModule, resource, QString::fromLatin1(id), doc);
    };
    put(kEtmCredentials, "etc-1001",
        Json{{"name", "Westlands HQ device"}, {"tin", "P051234567X"}, {"bhf_id", "00"}, {"device_serial", "KRACU0100001"}, {"mode", "oscu"},
             {"environment", "sandbox"}, {"base_url", ""}, {"is_active", true}, {"is_default", true}, {"has_cmc_key", true},
             {"last_init_at", time}, {"last_sync_at", time}, {"last_error", nullptr}, {"last_invoice_no", 41}});
    put(QStringLiteral("etims-settings"), "ets-1001",
        Json{{"source_module", "sales"}, {"enabled", true}, {"auto_submit", false}, {"require_buyer_pin", false}, {"default_tax_code", "B"},
             {"credential_id", "etc-1001"}, {"notes", "Shop sales go to KRA once reviewed."}});
    put(kEtmItems, "eti-1001",
        Json{{"item_cd", "KE2NTBA0000001"}, {"item_cls_cd", "39111500"}, {"item_nm", "Solar Lantern"}, {"item_ty_cd", "2"},
             {"pkg_unit_cd", "NT"}, {"qty_unit_cd", "U"}, {"tax_ty_cd", "B"}, {"bcd", ""}, {"dft_prc", 2340.0}, {"credential_id", "etc-1001"},
             {"sync_status", "registered"}});
    put(kEtmItems, "eti-1002",
        Json{{"item_cd", "KE2NTBA0000002"}, {"item_cls_cd", "14111500"}, {"item_nm", "Exercise Book 96pg"}, {"item_ty_cd", "2"},
             {"pkg_unit_cd", "NT"}, {"qty_unit_cd", "U"}, {"tax_ty_cd", "A"}, {"bcd", ""}, {"dft_prc", 55.0}, {"credential_id", nullptr},
             {"sync_status", "pending"}});
    put(kEtmCustomers, "etc-cus-1001",
        Json{{"customer_pin", "P051987654Y"}, {"customer_nm", "Baraka Hardware"}, {"email", "accounts@baraka.co.ke"}, {"tel_no", "+254712345678"},
             {"addr", "Moi Avenue, Nairobi"}, {"credential_id", "etc-1001"}, {"sync_status", "registered"}});
    const Json lines = Json::array({Json{{"itemCd", "KE2NTBA0000001"}, {"itemNm", "Solar Lantern"}, {"qty", 50}, {"prc", 2000.0}, {"taxTyCd", "B"}}});
    put(kEtmInvoices, "etv-1001",
        Json{{"cis_invc_no", "INV-0001"}, {"rcpt_ty_cd", "S"}, {"pmt_ty_cd", "04"}, {"sales_ty_cd", "N"}, {"cust_tin", "P051987654Y"},
             {"cust_nm", "Baraka Hardware"}, {"lines", lines}, {"tot_taxable_amt", 100000.0}, {"tot_tax_amt", 16000.0}, {"tot_amt", 116000.0},
             {"status", "transmitted"}, {"kra_invoice_no", 41}, {"cur_rcpt_no", "41"}, {"tot_rcpt_no", "41"}, {"intrl_data", "SBX000041INTRL"},
             {"rcpt_sign", "SBX00000041SIGN"}, {"sdc_dt", "20261201093000"}, {"last_error", nullptr},
             {"qr_code_url", "https://etims-sbx.kra.go.ke/common/link/etims/receipt/indexEtimsReceiptData?Data=P051234567X0041"}});
    put(kEtmInvoices, "etv-1002",
        Json{{"cis_invc_no", "INV-0003"}, {"rcpt_ty_cd", "S"}, {"pmt_ty_cd", "05"}, {"sales_ty_cd", "N"}, {"cust_tin", ""},
             {"cust_nm", "Wanjiru Mwangi"},
             {"lines", Json::array({Json{{"itemCd", "KE2NTBA0000002"}, {"itemNm", "Exercise Book 96pg"}, {"qty", 100}, {"prc", 55.0}, {"taxTyCd", "A"}}})},
             {"tot_taxable_amt", 5500.0}, {"tot_tax_amt", 0.0}, {"tot_amt", 5500.0}, {"status", "pending"}, {"last_error", nullptr}});
    put(kEtmTransmissions, "ett-1001",
        Json{{"operation", "saveTrnsSalesOsdc"}, {"source_module", "accounting"}, {"status", "success"}, {"attempts", 1}, {"duration_ms", 412},
             {"result_cd", "000"}, {"result_msg", "It is succeeded"}, {"cur_rcpt_no", "41"}, {"intrl_data", "SBX000041INTRL"},
             {"rcpt_sign", "SBX00000041SIGN"}, {"sdc_dt", "20261201093000"}, {"qr_code_url", ""}, {"error", nullptr},
             {"request_payload", Json{{"invcNo", 41}, {"custTin", "P051987654Y"}}}, {"response_body", Json{{"resultCd", "000"}}}});
    put(kEtmTransmissions, "ett-1002",
        Json{{"operation", "saveItem"}, {"source_module", "accounting"}, {"status", "failed"}, {"attempts", 1}, {"duration_ms", 30000},
             {"result_cd", "910"}, {"result_msg", "Request error"}, {"error", "KRA did not answer within 30 seconds"},
             {"request_payload", Json{{"itemCd", "KE2NTBA0000002"}}}, {"response_body", nullptr}});
    put(kEtmPurchases, "etp-1001",
        Json{{"spplr_nm", "Nairobi Stationers"}, {"spplr_tin", "P051777888C"}, {"spplr_invc_no", "NS-1187"},
             {"sales_dt", now.toUTC().date().addDays(-6).toString(Qt::ISODate).toStdString()}, {"tot_taxable_amt", 8000.0},
             {"tot_tax_amt", 1280.0}, {"tot_amt", 9280.0}, {"status", "received"}});
}

void registerAccountingEtimsHandlers(HandlerTable &table)
{
    struct Row {
        QByteArray method;
        const char *pattern;
        SandboxHandler handler;
    };
    const Row rows[] = {
        {"POST", "accounting/etims-credentials", etmCreateCredential},
        {"PUT", "accounting/etims-credentials/:id", etmUpdateCredential},
        {"POST", "accounting/etims-credentials/:id/init", etmInitCredential},
        {"POST", "accounting/etims-credentials/:id/sequence", etmConfirmSequence},
        {"POST", "accounting/etims-items/:id/sync", etmSyncItem},
        {"POST", "accounting/etims-customers/:id/sync", etmSyncCustomer},
        {"POST", "accounting/etims-invoices", etmCreateInvoice},
        {"POST", "accounting/etims-invoices/:id/transmit", etmTransmitInvoice},
        {"POST", "accounting/etims-invoices/:id/reconcile", etmReconcileInvoice},
        {"POST", "accounting/etims-transmissions/:id/retry", etmRetryTransmission},
        {"POST", "accounting/etims-purchases/pull", etmPullPurchases},
    };
    for (const Row &row : rows)
        table.add(row.method, QString::fromLatin1(row.pattern), row.handler);
}

} // namespace vando::sandbox
