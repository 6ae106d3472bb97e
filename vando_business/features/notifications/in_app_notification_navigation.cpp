#include "vando_business/features/notifications/in_app_notification_navigation.h"

#include "vando_business/features/notifications/in_app_notification_controller.h"
#include "vando_core/src/api/path_encoding.h"
#include "vando_l10n/src/tr3.h"

#include <QStringList>

namespace vando::notifications {

namespace {

struct CueType {
    const char *type;
    Tr3 label;
    const char *route; // nullptr: the type leads nowhere
};

const QList<CueType> &cueTypes()
{
    static const QList<CueType> table = {
        {"low_stock", {"Stock alert", "Alerte de stock", "Tahadhari ya hisa"}, "/scm/products/{id}"},
        {"po_overdue", {"PO overdue", "Bon de commande en retard", "Agizo la ununuzi limechelewa"}, "/scm/purchase-orders/{id}"},
        {"payment_due", {"Payment due", "Paiement dû", "Malipo yanadaiwa"}, "/scm/purchase-orders/{id}"},
        {"invoice_overdue", {"Invoice overdue", "Facture en retard", "Ankara imechelewa"}, "/accounting/invoices/{id}"},
        {"bill_overdue", {"Bill overdue", "Facture fournisseur en retard", "Bili imechelewa"}, "/accounting/vendor-bills/{id}"},
        {"expense_claim_pending", {"Expense pending", "Note de frais en attente", "Dai la gharama linasubiri"}, "/accounting/expense-claims/{id}"},
        {"leave_pending", {"Leave pending", "Congé en attente", "Likizo inasubiri"}, "/hrm/leave-applications/{id}"},
        {"contract_expiry", {"Contract expiry", "Expiration du contrat", "Mkataba unaisha"}, "/hrm/employees/{id}"},
        {"payroll_reminder", {"Payroll reminder", "Rappel de paie", "Kikumbusho cha mishahara"}, nullptr},
        {"ar_drift", {"AR drift", "Écart des créances", "Mkengeuko wa madeni"}, nullptr},
        {"vehicle_maint", {"Vehicle maintenance", "Entretien du véhicule", "Matengenezo ya gari"}, "/logistics/vehicles/{id}"},
        {"insurance_expiry", {"Insurance expiry", "Expiration de l'assurance", "Bima inaisha"}, "/logistics/vehicles/{id}"},
        {"license_expiry", {"License expiry", "Expiration du permis", "Leseni inaisha"}, "/logistics/drivers/{id}"},
        {"quote_expiry", {"Quote expiring", "Devis expirant", "Nukuu inaisha"}, "/sales/quotes/{id}/edit"},
        {"fulfillment_due", {"Fulfillment due", "Exécution due", "Utekelezaji unadaiwa"}, nullptr},
        {"delivery_pending", {"Delivery pending", "Livraison en attente", "Uwasilishaji unasubiri"}, nullptr},
        {"obligation_overdue", {"Obligation overdue", "Obligation en retard", "Wajibu umechelewa"}, "/compliance/obligations/{id}"},
        {"cert_expiring", {"Certification expiring", "Certification expirant", "Cheti kinaisha"}, nullptr},
        {"kyc_review", {"KYC review due", "Revue KYC due", "Ukaguzi wa KYC unadaiwa"}, "/compliance/kyc/{id}"},
        {"high_risk", {"High risk", "Risque élevé", "Hatari kubwa"}, "/compliance/risks/{id}"},
        {"policy_expiring", {"Policy expiring", "Politique expirant", "Sera inaisha"}, "/compliance/policies/{id}"},
        {"dsar_deadline", {"DSAR deadline", "Échéance DSAR", "Tarehe ya mwisho ya DSAR"}, "/compliance/dsar/{id}"},
        {"framework_review", {"Framework review", "Revue du cadre", "Mapitio ya mfumo"}, "/compliance/frameworks/{id}"},
        {"reg_report_due", {"Regulatory report due", "Rapport réglementaire dû", "Ripoti ya udhibiti inadaiwa"}, nullptr},
        {"incident_escalated", {"Incident escalated", "Incident escaladé", "Tukio limepandishwa"}, "/compliance/incidents/{id}"},
        {"harvest_due", {"Harvest due", "Récolte prévue", "Mavuno yanakaribia"}, "/agriculture/crops/{id}"},
        {"cert_expiry", {"Certification expiry", "Expiration de la certification", "Cheti kimeisha"}, "/agriculture/farms/{id}"},
        {"health_check", {"Health check due", "Contrôle sanitaire dû", "Ukaguzi wa afya unadaiwa"}, "/agriculture/livestock/{id}"},
        {"season_ending", {"Season ending", "Fin de saison", "Msimu unaisha"}, "/agriculture/crop-seasons/{id}"},
        {"fee_overdue", {"Fee overdue", "Frais en retard", "Ada imechelewa"}, nullptr},
        {"enrollment_deadline", {"Enrollment deadline", "Date limite d'inscription", "Mwisho wa usajili"}, nullptr},
        {"exam_upcoming", {"Exam upcoming", "Examen à venir", "Mtihani unakuja"}, "/lms/exams/{id}"},
        {"low_attendance", {"Low attendance", "Faible assiduité", "Mahudhurio duni"}, "/lms/students/{id}"},
        {"safety_inspection", {"Safety inspection", "Inspection de sécurité", "Ukaguzi wa usalama"}, nullptr},
        {"milestone_due", {"Milestone due", "Jalon dû", "Hatua muhimu inadaiwa"}, "/construction/projects/{id}"},
        {"equip_maintenance", {"Equipment maintenance", "Entretien de l'équipement", "Matengenezo ya vifaa"}, nullptr},
        {"permit_expiry", {"Permit expiry", "Expiration du permis", "Kibali kinaisha"}, nullptr},
        {"kpi_risk", {"KPI at risk", "KPI à risque", "KPI iko hatarini"}, "/bsc/kpis/{id}"},
        {"overdue_initiative", {"Initiative overdue", "Initiative en retard", "Mpango umechelewa"}, "/bsc/initiatives/{id}"},
        {"grant_deadline", {"Grant deadline", "Échéance de subvention", "Mwisho wa ruzuku"}, "/ngo/grants/{id}"},
        {"pledge_overdue", {"Pledge overdue", "Promesse de don en retard", "Ahadi imechelewa"}, "/ngo/pledges/{id}"},
        {"project_milestone", {"Project milestone", "Jalon de projet", "Hatua ya mradi"}, "/ngo/projects/{id}"},
        {"volunteer_summary", {"Volunteer summary", "Résumé des bénévoles", "Muhtasari wa wajitolea"}, "/ngo/volunteers/{id}"},
        {"campaign_ending", {"Campaign ending", "Fin de campagne", "Kampeni inaisha"}, "/marketing/campaigns/{id}"},
        {"post_due", {"Post due", "Publication due", "Chapisho linadaiwa"}, "/marketing/social-posts/{id}"},
        {"budget_alert", {"Budget alert", "Alerte budgétaire", "Tahadhari ya bajeti"}, "/marketing/campaigns/{id}"},
        {"shift_open", {"Open shift", "Poste ouvert", "Zamu iliyo wazi"}, "/pos/shifts/{id}"},
        {"daily_summary", {"Daily summary", "Résumé quotidien", "Muhtasari wa kila siku"}, "/pos/sales"},
        {"terminal_offline", {"Terminal offline", "Terminal hors ligne", "Kituo hakipo mtandaoni"}, "/pos/terminals/{id}"},
    };
    return table;
}

bool isServiceDeskTicketType(const QString &lowerType)
{
    static const QStringList types = {"new_ticket",        "ticket_assigned", "status_change", "comment_added",
                                      "sla_breach",        "unassigned_ticket", "escalation",  "csat_invite"};
    return types.contains(lowerType);
}

struct PrefixRule {
    const char *prefix;
    Tr3 label;
    const char *route;
};

const PrefixRule kPrefixRules[] = {
    {"machine_", {"Machine", "Machine", "Mashine"}, "/manufacturing/machines/"},
    {"prod_", {"Production", "Production", "Uzalishaji"}, "/manufacturing/production-orders/"},
    {"qc_", {"QC", "QC", "QC"}, "/manufacturing/quality-checks/"},
};

const CueType *cueTypeOf(const QString &lowerType)
{
    for (const CueType &row : cueTypes())
        if (lowerType == QLatin1String(row.type))
            return &row;
    return nullptr;
}

} // namespace

std::optional<QString> inAppNotificationCueLabel(const InAppNotification &notification)
{
    const QString type = notification.type.toLower();
    for (const PrefixRule &rule : kPrefixRules)
        if (type.startsWith(QLatin1String(rule.prefix)))
            return rule.label.text();
    if (isServiceDeskTicketType(type))
        return tr3(QStringLiteral("Ticket alert"), QStringLiteral("Alerte ticket"), QStringLiteral("Tahadhari ya tiketi"));
    if (const CueType *row = cueTypeOf(type))
        return row->label.text();
    return std::nullopt;
}

std::optional<QString> inAppNotificationRoute(const InAppNotification &notification)
{
    if (notification.entityId.isEmpty())
        return std::nullopt;
    // The id comes from the server's data: it goes in as one segment, so that a "/" or "?" in it
    // cannot lead somewhere else in the application.
    if (!isAddressableSegment(notification.entityId))
        return std::nullopt;
    const QString id = encodePathSegment(notification.entityId);
    const QString type = notification.type.toLower();
    for (const PrefixRule &rule : kPrefixRules)
        if (type.startsWith(QLatin1String(rule.prefix)))
            return QString::fromLatin1(rule.route) + id;
    if (isServiceDeskTicketType(type))
        return QStringLiteral("/service-desk/tickets/") + id;
    const CueType *row = cueTypeOf(type);
    if (!row || !row->route)
        return std::nullopt;
    return QString::fromLatin1(row->route).replace(QStringLiteral("{id}"), id);
}

} // namespace vando::notifications
