#pragma once

#include "test_support/src/fake_gateway.h"
#include "test_support/src/run_task.h"
#include "vando_core/src/env/app_env.h"
#include "vando_core/src/server/server_config.h"
#include "vando_core/src/storage/kv_store.h"
#include "vando_core/src/vando_core_bootstrap.h"

#include "vando_core/src/api/api_client.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <memory>

namespace vando::test {

// A base64url JSON Web Token whose payload is the given claims (header and signature are dummies).
inline QString makeJwt(const nlohmann::ordered_json &claims)
{
    const auto part = [](const std::string &text) {
        return QString::fromLatin1(QByteArray::fromStdString(text).toBase64(
            QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    };
    return part(R"({"alg":"none"})") + "." + part(claims.dump()) + ".sig";
}

inline QString jwtExpiringIn(qint64 seconds)
{
    return makeJwt({{"sub", "u1"}, {"exp", QDateTime::currentSecsSinceEpoch() + seconds}});
}

// Every case starts with an empty in-memory secure store, empty preferences and, when a fake
// gateway is given, the build environment pointed at it.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<MemoryKvBackend>();
        m_memory = backend.get();
        KvStore::instance().setBackend(std::move(backend));
        QSettings().clear();
        VandoCore::resetForTests();
    }

    void TearDown() override { VandoCore::resetForTests(); }

    // The build environment pointed at the gateway, and the API client signed out with no locale
    // of its own, as at a fresh start.
    void initializeWith(const QString &gateway)
    {
        AppEnv env = AppEnv::business();
        env.defaultGatewayUrl = gateway;
        runTask(VandoCore::initialize(env));
        ApiClient::instance().resetSessionState();
        ApiClient::instance().setLocaleTagProvider(nullptr);
    }

    MemoryKvBackend *m_memory = nullptr;
};

} // namespace vando::test
