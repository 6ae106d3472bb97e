#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QCoro/QCoroTask>

#include <optional>

namespace vando {

// The signed-in tenant's display name and logo, kept in the secure store so that the sign-in
// screen is branded before anybody signs in, and the build's own branding settings. One state per
// run: the operations are static; views observe the change counter of instance().
class TenantBrand : public QObject {
    Q_OBJECT
    Q_PROPERTY(int changes READ changes NOTIFY changesChanged)
public:
    static TenantBrand &instance();

    static inline const QString kNameKey = QStringLiteral("tenant_brand_name");
    static inline const QString kLogoUrlKey = QStringLiteral("tenant_brand_logo_url");
    static inline const QString kMediaPathPrefix = QStringLiteral("/api/v1/media/tenants/");

    // Fixed when the application is built (VANDO_APP_NAME_OVERRIDE, VANDO_LOGO_URL_OVERRIDE,
    // VANDO_PRIMARY_COLOR_HEX); the standard build leaves all three empty.
    struct BuildSettings {
        QString appNameOverride;
        QString logoUrlOverride;
        QString primaryColorHex;
    };
    static const BuildSettings &buildSettings();
    static void setBuildSettingsForTests(const BuildSettings &settings);

    // Either or both; an absent one is left as it is.
    struct Identity {
        std::optional<QString> name;
        std::optional<QString> logoUrl;
    };

    static QCoro::Task<> hydrate();
    static QCoro::Task<> applyTenant(Identity identity);
    // Reloads name and logo from the tenant profile of the current session.
    static QCoro::Task<> refresh();
    static QCoro::Task<> clear();
    static void setDefaultAppName(const QString &name);

    static QString tenantName();
    static QString tenantLogo();
    static QString appName();
    static QString wordmark();
    static QString logoUrl();
    static bool hasLogo();
    static bool hasAppNameOverride();
    // A logo address the application may load: an http(s) address with a host and no user
    // information, or a tenant media path on the gateway; anything else gives an empty text.
    static QString resolveLogoUrl(const QString &raw);
    // The build's primary colour: 6 or 8 hex digits (alpha first), with or without "#".
    static std::optional<QColor> _parseHexColor();

    static int changes();

    // Tests start from an empty brand with the standard build settings.
    static void resetForTests();

Q_SIGNALS:
    void changesChanged(int changes);

private:
    TenantBrand() = default;
    void raiseChanges();

    QString m_defaultAppName;
    QString m_tenantName;
    QString m_tenantLogo;
    int m_changes = 0;
};

} // namespace vando
