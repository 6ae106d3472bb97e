#include "vando_business/core/router/shell_rules.h"

#include <QRegularExpression>
#include <QSet>

namespace vando {

namespace {

bool shellPathFills(const QString &p)
{
    static const QSet<QString> fixed = {
        QStringLiteral("/pos/settings"),
        QStringLiteral("/pos/catalogue"),
        QStringLiteral("/hotel/housekeeping"),
        QStringLiteral("/agriculture/stored-produce"),
        QStringLiteral("/agriculture/weather"),
        QStringLiteral("/agriculture/input-inventory"),
        QStringLiteral("/agriculture/settings/alerts"),
        QStringLiteral("/pos/reconciliation/room-charges"),
        QStringLiteral("/ai/usage"),
        QStringLiteral("/chat"),
        QStringLiteral("/notifications/inbox"),
        QStringLiteral("/lms/applications"),
        QStringLiteral("/lms/syllabi"),
        QStringLiteral("/logs/application"),
        QStringLiteral("/logs/gateway"),
        QStringLiteral("/analytics"),
        QStringLiteral("/accounting/etims"),
        QStringLiteral("/accounting/reports"),
        QStringLiteral("/hrm/hr-document-types"),
        QStringLiteral("/hrm/loan-requests"),
        QStringLiteral("/hrm/payroll-settings"),
        QStringLiteral("/hrm/self-service-settings"),
        QStringLiteral("/documents/settings/storage"),
        QStringLiteral("/crm/settings/reminders"),
        QStringLiteral("/pm/clients/contacts"),
        QStringLiteral("/pm/settings/roles"),
        QStringLiteral("/pm/statistics"),
        QStringLiteral("/scm/products"),
        QStringLiteral("/scm/product-categories"),
        QStringLiteral("/scm/requisitions/add"),
        QStringLiteral("/scm/purchase-orders/add"),
        QStringLiteral("/scm/payments/add"),
        QStringLiteral("/settings/integrations"),
        QStringLiteral("/settings/wallet"),
        QStringLiteral("/settings/automations"),
        QStringLiteral("/settings/custom-fields"),
        QStringLiteral("/settings/notifications"),
        QStringLiteral("/logistics/settings"),
        QStringLiteral("/logistics/hub-operations"),
        QStringLiteral("/logistics/customers/add"),
        QStringLiteral("/logistics/customer-orders/add"),
        QStringLiteral("/ecommerce/settings"),
        QStringLiteral("/approvals"),
        QStringLiteral("/approvals/mc-rules"),
    };
    static const QRegularExpression hotel(QStringLiteral("^/hotel/(room-types|rate-plans)/[^/]+$"));
    static const QRegularExpression objective(QStringLiteral("^/bsc/objectives/[^/]+$"));
    static const QRegularExpression crm(
        QStringLiteral("^/crm/(customers|leads|contacts|opportunities)/[^/]+$"));
    static const QRegularExpression ngo(QStringLiteral(
        "^/ngo/(donors|volunteers|projects|grants|funds|donations|pledges|fund-allocations|"
        "impact-reports|compliance-reports)/[^/]+$"));
    static const QRegularExpression gateway(
        QStringLiteral("^/payment-gateway/(channels|requests|payouts|webhooks)/[^/]+$"));
    static const QRegularExpression batch(QStringLiteral("^/payment-gateway/payouts/batch/[^/]+$"));
    static const QRegularExpression cashier(QStringLiteral("^/pos/cashiers/[^/]+$"));
    static const QRegularExpression party(QStringLiteral("^/party/(persons|organizations)/[^/]+$"));

    const auto is = [](const QString &s, const char *text) { return s == QLatin1String(text); };
    const auto endsWith = [](const QString &s, const char *text) {
        return s.endsWith(QLatin1String(text));
    };

    if (endsWith(p, "/dashboard") || fixed.contains(p))
        return true;
    if (p.startsWith(QLatin1String("/lms/lesson-plans/"))
        || p.startsWith(QLatin1String("/accounting/document-captures")))
        return true;
    if (hotel.match(p).hasMatch())
        return true;
    if (objective.match(p).hasMatch() && !is(p, "/bsc/objectives/add"))
        return true;
    if (crm.match(p).hasMatch() && !endsWith(p, "/add"))
        return true;
    if (ngo.match(p).hasMatch())
        return true;
    if (gateway.match(p).hasMatch() && !endsWith(p, "/add") && !endsWith(p, "/batch")
        && !endsWith(p, "/batches"))
        return true;
    if (is(p, "/payment-gateway/payouts/batch") || is(p, "/payment-gateway/payouts/batches")
        || batch.match(p).hasMatch())
        return true;
    if (cashier.match(p).hasMatch() && !is(p, "/pos/cashiers/add"))
        return true;
    if (party.match(p).hasMatch() && !endsWith(p, "/add"))
        return true;
    return false;
}

} // namespace

bool shellPageFillsBody(const QString &path, const QString &pattern)
{
    if (shellPathFills(path))
        return true;
    static const QRegularExpression recordPattern(QStringLiteral("/:([^/]+)(?:/edit)?$"));
    return recordPattern.match(pattern).hasMatch();
}

} // namespace vando
