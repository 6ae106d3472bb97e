#pragma once

#include <QByteArray>
#include <QString>

namespace vando::sandbox {

// Small primitives for the sandbox's sign-in: password hashes, token encoding and comparisons
// that take the same time whatever the inputs hold.
namespace crypto {

QByteArray randomBytes(int count);
QByteArray base64Url(const QByteArray &bytes);
// Empty when the text is not valid unpadded or padded base64url.
QByteArray fromBase64Url(const QByteArray &text, bool *ok);
bool constantTimeEquals(const QByteArray &a, const QByteArray &b);

// "pbkdf2-sha256$<iterations>$<salt>$<key>", salt and key in base64url.
QByteArray hashSecret(const QString &secret);
bool verifySecret(const QString &secret, const QByteArray &stored);
// Spends the time of one verification, so that an unknown user name answers as slowly as a wrong
// password.
void burnVerification(const QString &secret);

QByteArray sha256Hex(const QByteArray &bytes);

} // namespace crypto
} // namespace vando::sandbox
