#pragma once

#include <QByteArray>
#include <QDateTime>

#include <nlohmann/json.hpp>

#include <optional>

namespace vando::sandbox {

// HS256 JSON Web Tokens: the tokens the sandbox issues are the same kind the client decodes for
// their "exp".
class JwtSigner {
public:
    explicit JwtSigner(QByteArray secret = {}) : m_secret(std::move(secret)) {}

    void setSecret(QByteArray secret) { m_secret = std::move(secret); }
    QByteArray sign(const nlohmann::ordered_json &claims) const;
    // The claims of a token whose signature holds and whose "exp" lies after now; nothing
    // otherwise (a token of another algorithm included).
    std::optional<nlohmann::ordered_json> verify(const QByteArray &token, const QDateTime &now) const;

private:
    QByteArray m_secret;
};

} // namespace vando::sandbox
