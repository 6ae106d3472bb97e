#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace vando::sandbox {

// One file of a multipart/form-data upload (RFC 7578).
struct FormFile {
    QString name; // the part's "filename" parameter, UTF-8 decoded; empty when it has none
    QByteArray bytes;
};

// The part named `field` of a multipart/form-data body, read from the request's Content-Type
// (whose "boundary" parameter may be quoted) and body. Absent when the content type is no form
// data or the body has no complete part of that name. Bodies come from outside: every position
// is checked and the reading is linear in the body's size.
std::optional<FormFile> formDataFile(const QByteArray &contentType, const QByteArray &body,
                                     const QByteArray &field = QByteArrayLiteral("file"));

// The parameters of a header value such as `form-data; name="file"; filename="a \"b\".csv"`,
// names in lower case, quoted strings unescaped (a backslash takes the next character as it is).
// The first of two parameters of one name counts. The value before the first ";" is left out.
QHash<QByteArray, QByteArray> headerParameters(const QByteArray &value);

} // namespace vando::sandbox
