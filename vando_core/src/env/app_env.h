#pragma once

#include <QString>

namespace vando {

// The build environment, installed once per run by VandoCore::initialize.
struct AppEnv {
    QString appId;              // sent as "X-App-ID" and in the public-session mint
    QString appVersion;         // sent as "X-App-Version"
    QString defaultGatewayUrl;  // the hosted gateway, an absolute https URL
    bool serverLocked = false;  // when set, the connect screen may not change the gateway
    QString defaultGatewayName; // display name of the hosted gateway; empty: show its URL
    QString buildTag;           // a free label of the build (e.g. "ci"); read by nothing
    QString websiteBaseUrl;     // the public website (terms and privacy links)

    // Throws StateError when no environment was installed.
    static const AppEnv &instance();
    static bool isInstalled();
    static void install(const AppEnv &env);
    static void uninstall(); // tests only

    // The default gateway of this build: the endpoint setting VANDO_DEFAULT_GATEWAY_URL, unless
    // the environment variable VANDO_DEFAULT_GATEWAY names a valid gateway URL (the run script
    // points the application at the local sandbox that way).
    static QString buildDefaultGatewayUrl();
    static QString buildWebsiteUrl();

    // The environment the application starts with: "business", "dev", the build's default
    // gateway, no lock, no names, no website.
    static AppEnv business();
};

} // namespace vando
