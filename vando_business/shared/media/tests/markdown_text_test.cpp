#include "vando_business/shared/media/markdown_text.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextTable>
#include <gtest/gtest.h>

namespace vando::mdtest {

using Kind = MarkdownRenderer::SpanKind;

// The document as "text[marks]" pieces, one string per block: b bold, i italic, c code, and the
// point size when it differs from the base.
QStringList describe(QTextDocument *doc, qreal base)
{
    QStringList lines;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QString line;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat fmt = f.charFormat();
            QString marks;
            if (fmt.fontWeight() >= 700)
                marks += 'b';
            if (fmt.fontItalic())
                marks += 'i';
            if (fmt.fontFamilies().toStringList().contains("monospace"))
                marks += 'c';
            if (fmt.hasProperty(QTextFormat::FontPointSize) && fmt.fontPointSize() != base)
                marks += QString::number(fmt.fontPointSize() - base, 'f', 0);
            line += marks.isEmpty() ? f.text() : f.text() + "[" + marks + "]";
        }
        lines.append(line);
    }
    return lines;
}

MarkdownStyle baseStyle()
{
    QFont font;
    font.setPointSizeF(14);
    return MarkdownStyle{.font = font};
}

QStringList render(const QString &source)
{
    QTextDocument doc;
    const auto blocks = MarkdownRenderer::splitBlocks(source);
    EXPECT_EQ(blocks.size(), 1) << source.toStdString();
    MarkdownRenderer::renderTextBlock(&doc, blocks.first(), baseStyle());
    return describe(&doc, 14);
}

TEST(MarkdownText, TextLinesAsATableOfInputsAndOutputs)
{
    const struct {
        const char *source;
        QStringList expected;
    } cases[] = {
        {"## Title", {"Title[b3]"}},
        {"### Small", {"Small[b1]"}},
        {"####### seven", {"####### seven"}},
        {"#nospace", {"#nospace"}},
        {"  - item", {"  •  item"}},
        {"-item", {"-item"}},
        {"* starred", {"•  starred"}},
        {"**bold** mid *it* and `code`", {"bold[b] mid it[i] and code[c]"}},
        {"__under__", {"under[b]"}},
        {"2 * 3 * 4", {"2 * 3 * 4"}},
        {"*not closed", {"*not closed"}},
        {"**unbalanced *x*", {"*unbalanced [i]x*"}},
        {"``empty`", {"`empty[c]"}},
        {"**a *b* c**", {"a *b* c[b]"}},
        {"line\n\nafter", {"line", "", "after"}},
        {"ends\n", {"ends", ""}},
        {"", {""}},
        {"a\rb", {"ab"}},
        // Nothing is ever read as markup of another language: tags stay visible text.
        {"<script>alert('x')</script>", {"<script>alert('x')</script>"}},
        {"<b>bold?</b> <img src=x onerror=y>", {"<b>bold?</b> <img src=x onerror=y>"}},
        {"[link](javascript:alert(1)) &amp;", {"[link](javascript:alert(1)) &amp;"}},
        {"## <i>head</i>", {"<i>head</i>[b3]"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(render(QString::fromUtf8(c.source)), c.expected) << c.source;
}

TEST(MarkdownText, HostileInputLeavesNoResourcesOrAnchors)
{
    QTextDocument doc;
    const auto blocks = MarkdownRenderer::splitBlocks("<img src=\"http://evil/x.png\"><a href=\"http://evil\">x</a>");
    MarkdownRenderer::renderTextBlock(&doc, blocks.first(), baseStyle());
    EXPECT_EQ(doc.toPlainText(), "<img src=\"http://evil/x.png\"><a href=\"http://evil\">x</a>");
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            EXPECT_FALSE(it.fragment().charFormat().isAnchor());
            EXPECT_FALSE(it.fragment().charFormat().isImageFormat());
        }
}

TEST(MarkdownText, VeryLongLinesWithUnbalancedMarkersStayFast)
{
    const struct {
        const char *name;
        QString line;
    } cases[] = {
        {"asterisks", QString(200000, '*')},
        {"open bold then text", "**" + QString(200000, 'a')},
        {"alternating", QString("*a").repeated(100000)},
        {"backticks", QString("`").repeated(200000)},
        {"underscores", QString("_a").repeated(100000)},
    };
    for (const auto &c : cases) {
        QElapsedTimer clock;
        clock.start();
        const auto spans = MarkdownRenderer::inlineSpans(c.line);
        QString joined;
        for (const auto &s : spans)
            joined += s.text;
        EXPECT_LT(clock.elapsed(), 1000) << c.name;
        EXPECT_FALSE(joined.isEmpty()) << c.name;
    }
    // The scan keeps the pattern's choices: shortest matches, the first alternative first.
    EXPECT_EQ(MarkdownRenderer::inlineSpans("***a**"),
              (QList<MarkdownRenderer::Span>{{Kind::Bold, "*a"}}));
    EXPECT_EQ(MarkdownRenderer::inlineSpans("*a* *b*"),
              (QList<MarkdownRenderer::Span>{{Kind::Italic, "a"}, {Kind::Plain, " "}, {Kind::Italic, "b"}}));
}

TEST(MarkdownText, BlocksSplitByTableLines)
{
    const auto blocks = MarkdownRenderer::splitBlocks("intro\n  | a | b |\n|---|---|\nafter");
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_FALSE(blocks[0].isTable);
    EXPECT_TRUE(blocks[1].isTable);
    EXPECT_EQ(blocks[1].lines, (QStringList{"| a | b |", "|---|---|"}));
    EXPECT_EQ(blocks[2].lines, (QStringList{"after"}));

    const struct {
        const char *line;
        bool separator;
    } separators[] = {{"|---|---|", true}, {"| :--: | --: |", true}, {"--", true}, {"|-|", false}, {"| a |", false}};
    for (const auto &s : separators)
        EXPECT_EQ(MarkdownRenderer::isSeparator(s.line), s.separator) << s.line;
}

TEST(MarkdownText, TablesFillShortRowsAndMarkTheHeader)
{
    const struct {
        const char *source;
        int rows;
        int columns;
        bool header;
        QString lastCell;
    } cases[] = {
        {"| a | b |\n|---|---|\n| 1 | **2** | 3 |", 2, 3, true, "3"},
        {"|---|---|\n| x | y |", 1, 2, false, "y"},
        {"| only |", 1, 1, false, "only"},
        {"| <script>x</script> |", 1, 1, false, "<script>x</script>"},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        const auto blocks = MarkdownRenderer::splitBlocks(c.source);
        ASSERT_EQ(blocks.size(), 1);
        MarkdownRenderer::renderTableBlock(&doc, blocks.first(), baseStyle(), Qt::gray);
        QTextTable *table = nullptr;
        for (QTextFrame *frame : doc.rootFrame()->childFrames())
            table = qobject_cast<QTextTable *>(frame);
        ASSERT_TRUE(table) << c.source;
        EXPECT_EQ(table->rows(), c.rows) << c.source;
        EXPECT_EQ(table->columns(), c.columns) << c.source;
        const QTextTableCell first = table->cellAt(0, 0);
        const bool tinted = first.format().background().style() != Qt::NoBrush;
        EXPECT_EQ(tinted, c.header) << c.source;
        QTextCursor last = table->cellAt(c.rows - 1, c.columns - 1).firstCursorPosition();
        last.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        EXPECT_EQ(last.selectedText(), c.lastCell) << c.source;
    }
}

TEST(MarkdownText, RaggedTablesHoldNoMoreThanTwiceTheCellsWritten)
{
    const auto numbered = [](int from, int to) {
        QStringList cells;
        for (int i = from; i <= to; ++i)
            cells << QString::number(i);
        return cells;
    };
    const struct {
        const char *name;
        QString source;
        int written;
        int rows;
        int columns;
        QString firstRowLastCell;
    } cases[] = {
        {"a wide header over short rows", "| a | b | c | d |\n| x |\n| y |\n| z |", 7, 4, 3, "c | d"},
        {"one long row over many one-cell rows",
         "| " + numbered(1, 60).join(" | ") + " |" + QString("\n| r |").repeated(60), 120, 61, 3,
         numbered(3, 60).join(" | ")},
        {"empty cells count as written", QString("|").repeated(80) + QString("\n|").repeated(40), 119, 41, 5,
         QString(" | ").repeated(74)},
        {"a table that is nearly full keeps its width", "| a | b | c |\n| 1 | 2 |\n| 3 | 4 | 5 |", 8, 3, 3, "c"},
    };
    for (const auto &c : cases) {
        QTextDocument doc;
        const auto blocks = MarkdownRenderer::splitBlocks(c.source);
        ASSERT_EQ(blocks.size(), 1) << c.name;
        MarkdownRenderer::renderTableBlock(&doc, blocks.first(), baseStyle(), Qt::gray);
        QTextTable *table = nullptr;
        for (QTextFrame *frame : doc.rootFrame()->childFrames())
            table = qobject_cast<QTextTable *>(frame);
        ASSERT_TRUE(table) << c.name;
        EXPECT_EQ(table->rows(), c.rows) << c.name;
        EXPECT_EQ(table->columns(), c.columns) << c.name;
        EXPECT_LE(table->rows() * table->columns(), 2 * c.written) << c.name;
        QTextCursor cell = table->cellAt(0, table->columns() - 1).firstCursorPosition();
        cell.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        EXPECT_EQ(cell.selectedText(), c.firstRowLastCell) << c.name;
    }
}

TEST(MarkdownText, WidgetShowsOneViewPerBlock)
{
    MarkdownText single("just a paragraph", baseStyle());
    EXPECT_EQ(single.documents().size(), 1);
    MarkdownText mixed("a\n| x |\nb", baseStyle());
    EXPECT_EQ(mixed.documents().size(), 3);
    mixed.setText("**streaming**▍");
    ASSERT_EQ(mixed.documents().size(), 1);
    EXPECT_EQ(mixed.documents().first()->toPlainText(), "streaming▍");
}

} // namespace vando::mdtest
