#pragma once

#include <QString>

namespace vando {

// Whether a page inside the main layout receives the height of the body and scrolls by itself
// (true), or the layout scrolls it at its natural height (false). `path` is the location's path
// (letter case counts), `pattern` the full pattern of the matched route.
bool shellPageFillsBody(const QString &path, const QString &pattern);

} // namespace vando
