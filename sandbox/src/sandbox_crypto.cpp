#include "sandbox/src/sandbox_crypto.h"

#include <QCryptographicHash>
#include <QList>
#include <QPasswordDigestor>
#include <QRandomGenerator>

namespace vando::sandbox::crypto {

namespace {
// Enough to make a stolen database slow to attack, small enough that tests which create a fresh
// database for each case stay quick.
constexpr int kIterations = 20000;
constexpr int kKeyLength = 32;

QByteArray deriveKey(const QString &secret, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, secret.toUtf8(), salt,
                                              iterations, kKeyLength);
}
} // namespace

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    auto *generator = QRandomGenerator::system();
    for (int i = 0; i < count; ++i)
        out[i] = char(generator->bounded(256));
    return out;
}

QByteArray base64Url(const QByteArray &bytes)
{
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QByteArray fromBase64Url(const QByteArray &text, bool *ok)
{
    const auto result = QByteArray::fromBase64Encoding(
        text, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    const bool good = result.decodingStatus == QByteArray::Base64DecodingStatus::Ok;
    if (ok)
        *ok = good;
    return good ? result.decoded : QByteArray();
}

bool constantTimeEquals(const QByteArray &a, const QByteArray &b)
{
    // Walks the whole of the first input whatever the second holds; only the length leaks, and
    // every value compared here (hashes, signatures) has a public length.
    unsigned diff = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= unsigned(uchar(a[i]) ^ uchar(i < b.size() ? b[i] : 0));
    return diff == 0;
}

QByteArray hashSecret(const QString &secret)
{
    const QByteArray salt = randomBytes(16);
    return "pbkdf2-sha256$" + QByteArray::number(kIterations) + '$' + base64Url(salt) + '$'
        + base64Url(deriveKey(secret, salt, kIterations));
}

bool verifySecret(const QString &secret, const QByteArray &stored)
{
    const QList<QByteArray> parts = stored.split('$');
    if (parts.size() != 4 || parts[0] != "pbkdf2-sha256")
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    bool saltOk = false, keyOk = false;
    const QByteArray salt = fromBase64Url(parts[2], &saltOk);
    const QByteArray key = fromBase64Url(parts[3], &keyOk);
    if (!saltOk || !keyOk)
        return false;
    return constantTimeEquals(deriveKey(secret, salt, iterations), key);
}

void burnVerification(const QString &secret)
{
    static const QByteArray salt = randomBytes(16);
    (void)deriveKey(secret, salt, kIterations);
}

QByteArray sha256Hex(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

} // namespace vando::sandbox::crypto
