#include "sandbox/src/jwt_signer.h"

#include "sandbox/src/sandbox_crypto.h"

#include <QList>
#include <QMessageAuthenticationCode>

namespace vando::sandbox {

namespace {
QByteArray hs256(const QByteArray &key, const QByteArray &data)
{
    return QMessageAuthenticationCode::hash(data, key, QCryptographicHash::Sha256);
}

std::optional<nlohmann::ordered_json> decodePart(const QByteArray &part)
{
    bool ok = false;
    const QByteArray bytes = crypto::fromBase64Url(part, &ok);
    if (!ok)
        return std::nullopt;
    auto value = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(),
                                               nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    return value;
}
} // namespace

QByteArray JwtSigner::sign(const nlohmann::ordered_json &claims) const
{
    static const QByteArray header = crypto::base64Url(R"({"alg":"HS256","typ":"JWT"})");
    const QByteArray payload = crypto::base64Url(QByteArray::fromStdString(claims.dump()));
    const QByteArray signingInput = header + '.' + payload;
    return signingInput + '.' + crypto::base64Url(hs256(m_secret, signingInput));
}

std::optional<nlohmann::ordered_json> JwtSigner::verify(const QByteArray &token,
                                                        const QDateTime &now) const
{
    if (m_secret.isEmpty())
        return std::nullopt;
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    bool ok = false;
    const QByteArray signature = crypto::fromBase64Url(parts[2], &ok);
    if (!ok)
        return std::nullopt;
    const QByteArray expected = hs256(m_secret, parts[0] + '.' + parts[1]);
    if (!crypto::constantTimeEquals(expected, signature))
        return std::nullopt;
    // The algorithm is checked after the signature: "none" or another algorithm never gets here
    // with a matching HS256 signature, and a header naming one is refused all the same.
    const auto header = decodePart(parts[0]);
    if (!header || header->value("alg", "") != "HS256")
        return std::nullopt;
    auto claims = decodePart(parts[1]);
    if (!claims)
        return std::nullopt;
    const auto exp = claims->find("exp");
    if (exp == claims->end() || !exp->is_number_integer())
        return std::nullopt;
    if (now.toSecsSinceEpoch() >= exp->get<qint64>())
        return std::nullopt;
    return claims;
}

} // namespace vando::sandbox
