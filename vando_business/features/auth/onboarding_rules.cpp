#include "vando_business/features/auth/onboarding_rules.h"

#include <QRegularExpression>

namespace vando::auth {

QString setupAutoSlug(const QString &companyName)
{
    const QString lowered = companyName.toLower().trimmed();
    QString kept;
    for (const QChar c : lowered) {
        const bool ascii = c.unicode() < 128;
        if ((ascii && (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'))) || c.isSpace())
            kept.append(c);
    }
    static const QRegularExpression blanks(QStringLiteral("[\\s_]+"), QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression hyphens(QStringLiteral("-+"));
    static const QRegularExpression edges(QStringLiteral("^-+|-+$"));
    kept.replace(blanks, QStringLiteral("-"));
    kept.replace(hyphens, QStringLiteral("-"));
    kept.remove(edges);
    return kept;
}

QString toBase36(qint64 value)
{
    return QString::number(value, 36).toLower();
}

TenantIdentity seedTenantIdentity(const QString &company, qint64 nowMs)
{
    QString base;
    bool inRun = false;
    for (const QChar c : company.toLower()) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= '0' && u <= '9')) {
            base.append(c);
            inRun = false;
        } else if (!inRun) {
            base.append(QLatin1Char('-'));
            inRun = true;
        }
    }
    static const QRegularExpression edges(QStringLiteral("^-+|-+$"));
    base.remove(edges);
    if (base.isEmpty())
        base = QStringLiteral("workspace");

    const QString suffix = toBase36(nowMs).mid(4);
    QString slugBase = base;
    if (slugBase.size() > 28) {
        slugBase = slugBase.left(28);
        static const QRegularExpression trailing(QStringLiteral("-+$"));
        slugBase.remove(trailing);
    }
    QString letters;
    for (const QChar c : base.toUpper()) {
        const ushort u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
            letters.append(c);
    }
    QString code = QStringLiteral("VANDO-") + letters.left(5) + QLatin1Char('-') + suffix;
    code = code.left(16);
    while (code.endsWith(QLatin1Char('-')))
        code.chop(1);
    return {code, slugBase + QLatin1Char('-') + suffix};
}

bool isPlausibleEmail(const QString &trimmedText)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return pattern.match(trimmedText).hasMatch();
}

NameParts nameParts(const QString &name)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    return {words.first(), words.size() >= 2 ? words.last() : QString()};
}

const QStringList &knownManagedServices()
{
    static const QStringList services = {QStringLiteral("email"), QStringLiteral("sms"), QStringLiteral("payments")};
    return services;
}

QHash<QString, QString> serviceModesFromDraft(const QStringList &offered, const Json &managedServices)
{
    static const QStringList modes = {QStringLiteral("none"), QStringLiteral("managed"), QStringLiteral("tenant")};
    QHash<QString, QString> out;
    for (const QString &service : offered) {
        QString mode = QStringLiteral("none");
        if (managedServices.is_array())
            for (const Json &entry : managedServices) {
                if (!entry.is_object() || json::text(entry, "service") != service)
                    continue;
                const QString named = json::text(entry, "mode");
                mode = modes.contains(named) ? named : QStringLiteral("none");
                break;
            }
        out.insert(service, mode);
    }
    return out;
}

} // namespace vando::auth
