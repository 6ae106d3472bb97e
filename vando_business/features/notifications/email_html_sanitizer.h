#pragma once

#include <QString>

namespace vando::notifications {

// The server's rendered e-mail reduced to the markup the preview may draw, in one pass over the
// text: only allowed elements with allowed attributes are written again (quoted, in lower case);
// script, style, frames, objects, media, forms and foreign content are dropped with what they hold;
// other elements lose their tags and keep their text; comments, CDATA and declarations go; a link
// or picture address keeps only the http(s), mailto, tel and cid schemes (or none); event
// attributes and style values that could load or run something are dropped. Whatever the nesting,
// the result holds no other markup, and it comes out unchanged when sanitised again.
QString sanitizeEmailHtml(const QString &html);

} // namespace vando::notifications
