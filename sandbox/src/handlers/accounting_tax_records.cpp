#include "sandbox/src/sandbox_store.h"

#include <QDateTime>

namespace vando::sandbox {

// The demo workspace's tax setup, a return and a withholding certificate, so that the tax pages
// open on records that reference one another (a rule's rate, a certificate's authority).
void seedAccountingTaxRecords(SandboxStore &store, const QDateTime &now)
{
    const std::string time = now.toUTC().toString(Qt::ISODateWithMs).toStdString();
    const auto put = [&](const char *resource, const char *id, Json doc) {
        Json full{{"id", id}};
        full.update(doc);
        full["created_at"] = time;
        full["updated_at"] = time;
        store.insertRecord(QStringLiteral("acme"), QStringLiteral("accounting"), QString::fromLatin1(resource), QString::fromLatin1(id), full);
    };
    put("tax-rates", "txr-1001", {{"name", "VAT Standard"}, {"code", "VAT16"}, {"tax_type", "vat"}, {"rate", 0.16}, {"is_active", true},
                                  {"description", "Standard-rated supplies"}});
    put("tax-rates", "txr-1002", {{"name", "WHT Services"}, {"code", "WHT5"}, {"tax_type", "withholding"}, {"rate", 0.05}, {"is_active", true}});
    put("tax-authorities", "txa-1001", {{"code", "KRA"}, {"name", "Kenya Revenue Authority"}, {"country", "KE"},
                                        {"filing_url", "https://itax.kra.go.ke"}, {"is_active", true}});
    put("tax-jurisdictions", "txj-1001", {{"code", "KE"}, {"name", "Kenya"}, {"level", "country"}, {"authority_id", "txa-1001"},
                                          {"authority_name", "Kenya Revenue Authority"}, {"is_active", true}});
    put("tax-categories", "txc-1001", {{"kind", "product"}, {"code", "STD"}, {"name", "Standard goods"}, {"is_active", true}});
    put("tax-rules", "txu-1001", {{"name", "Domestic sales"}, {"priority", 10}, {"transaction_type", "sales"}, {"tax_rate_id", "txr-1001"},
                                  {"tax_rate_name", "VAT Standard"}, {"tax_rate_code", "VAT16"}, {"from_jurisdiction_id", "txj-1001"},
                                  {"from_jurisdiction_name", "Kenya"}, {"effective_from", "2025-01-01"}, {"is_active", true}});
    put("tax-returns", "txt-1001", {{"authority_id", "txa-1001"}, {"authority_name", "Kenya Revenue Authority"}, {"return_type", "VAT3"},
                                    {"period_start", "2026-11-01"}, {"period_end", "2026-11-30"}, {"due_date", "2026-12-20"}, {"status", "generated"},
                                    {"total_taxable", 250000}, {"total_tax", 40000}, {"total_paid", 0}});
    put("withholding-certificates", "txw-1001", {{"certificate_no", "WHT-2026-001"}, {"authority_id", "txa-1001"},
                                                 {"authority_name", "Kenya Revenue Authority"}, {"tax_rate_id", "txr-1002"},
                                                 {"tax_rate_name", "WHT Services"}, {"issue_date", "2026-12-01"}, {"gross_amount", 11600},
                                                 {"wht_amount", 580}, {"net_amount", 11020}, {"status", "issued"}});
}

} // namespace vando::sandbox
