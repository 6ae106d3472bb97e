#pragma once

#include <QString>

namespace vando {

// The one way a record id (or any value) goes into a request path: percent-encoded as a single
// segment, so that "/", "?", "#" and ".." inside it can never change which resource is addressed.
QString encodePathSegment(const QString &value);

// base + "/" + the encoded id.
QString pathWithId(const QString &base, const QString &id);

} // namespace vando
