// The markdown renderer on any text: what it writes into the documents stays within a small
// multiple of the text (a table once cost rows × columns cells for a few hundred characters), and
// nothing it writes is a link or an image.
#define VANDO_FUZZ_GUI
#include "fuzz/fuzz_input.h"
#include "vando_business/shared/media/markdown_text.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace vando;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    static const MarkdownStyle style{.font = QFont(), .color = QColor(20, 20, 20), .hasFontSize = true, .lineHeight = 1.5};
    qsizetype written = 0;
    for (const MarkdownRenderer::Block &block : MarkdownRenderer::splitBlocks(text)) {
        QTextDocument document;
        if (block.isTable)
            MarkdownRenderer::renderTableBlock(&document, block, style, Qt::gray);
        else
            MarkdownRenderer::renderTextBlock(&document, block, style);
        // Every block and table cell counts one character besides its text; a wide row's surplus
        // cells share its last column joined by " | ", three characters for each "|" written.
        written += document.characterCount();
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                VANDO_FUZZ_CHECK(!format.isAnchor() && !format.isImageFormat());
            }
    }
    VANDO_FUZZ_CHECK(written <= 6 * text.size() + 64);
    return 0;
}
