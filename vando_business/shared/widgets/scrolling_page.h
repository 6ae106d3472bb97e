#pragma once

class QWidget;

namespace vando {

// The shell gives some pages the body's height instead of scrolling them: such a page scrolls
// its own content, or what does not fit is squeezed and overlaps. Returns a frameless,
// vertically scrolling holder of `content`, made a child of `parent`.
QWidget *scrollingPage(QWidget *content, QWidget *parent);

} // namespace vando
