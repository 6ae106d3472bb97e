#pragma once

#include <QString>

namespace vando {

// The one way a record id (or any value) goes into a request path: percent-encoded as a single
// segment, so that "/", "?" and "#" inside it can never change which resource is addressed.
QString encodePathSegment(const QString &value);

// base + "/" + the encoded id.
QString pathWithId(const QString &base, const QString &id);

// False for "", "." and "..": no encoding keeps those on the wire as one segment of their own
// (QUrl turns "%2E" back into "." and the network layer then removes the dot segment, so the
// request lands on the collection or its parent). Such an id must never reach a request.
bool isAddressableSegment(const QString &value);

// True when a segment of the path (the part before "?"), once percent-decoded, is "." or "..".
bool hasDotSegment(const QString &path);

} // namespace vando
