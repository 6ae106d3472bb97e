#include "vando_business/shared/media/markdown_text.h"

#include <QAbstractTextDocumentLayout>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>
#include <QVBoxLayout>

namespace vando {

namespace {

// A read-only, selectable view of one rendered block that is as tall as its content.
class MarkdownBlockView : public QTextEdit {
public:
    explicit MarkdownBlockView(bool table, QWidget *parent) : QTextEdit(parent), m_table(table)
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(table ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        setLineWrapMode(table ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        viewport()->setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
                [this] { fitHeight(); });
    }

    void fitHeight()
    {
        const int scroll = m_table && horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0;
        setFixedHeight(int(document()->size().height()) + 2 * frameWidth() + scroll + 2);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QTextEdit::resizeEvent(event);
        fitHeight();
    }

    // Links and images are never inserted; refusing resources keeps it that way whatever a
    // document later holds.
    QVariant loadResource(int, const QUrl &) override { return {}; }

private:
    bool m_table;
};

QTextCharFormat baseFormat(const MarkdownStyle &style)
{
    QTextCharFormat format;
    format.setFont(style.font, QTextCharFormat::FontPropertiesAll);
    if (style.color)
        format.setForeground(*style.color);
    return format;
}

// Lines are split at "\n" only; the document would start a new paragraph at these too.
QString withinLine(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    return text;
}

void insertSpans(QTextCursor &cursor, const QString &content, const QTextCharFormat &format, const MarkdownStyle &style)
{
    for (const MarkdownRenderer::Span &span : MarkdownRenderer::inlineSpans(content)) {
        QTextCharFormat f = format;
        switch (span.kind) {
        case MarkdownRenderer::SpanKind::Plain:
            break;
        case MarkdownRenderer::SpanKind::Bold:
            f.setFontWeight(700);
            break;
        case MarkdownRenderer::SpanKind::Italic:
            f.setFontItalic(true);
            break;
        case MarkdownRenderer::SpanKind::Code: {
            f.setFontFamilies({QStringLiteral("monospace")});
            f.setFontStyleHint(QFont::Monospace);
            QColor background = style.color ? *style.color : QColor(0, 0, 0);
            background.setAlpha(style.color ? int(std::round(255 * 0.08 * style.color->alphaF())) : 0x14);
            f.setBackground(background);
            break;
        }
        }
        cursor.insertText(withinLine(span.text), f);
    }
}

qreal baseSize(const MarkdownStyle &style)
{
    if (!style.hasFontSize)
        return 14;
    return style.font.pointSizeF() > 0 ? style.font.pointSizeF() : (style.font.pixelSize() > 0 ? style.font.pixelSize() : 14);
}

} // namespace

QList<MarkdownRenderer::Block> MarkdownRenderer::splitBlocks(const QString &text)
{
    QList<Block> blocks;
    Block textRun;
    Block tableRun{.isTable = true, .lines = {}};
    const auto flushText = [&] {
        if (!textRun.lines.isEmpty())
            blocks.append(textRun);
        textRun.lines.clear();
    };
    const auto flushTable = [&] {
        if (!tableRun.lines.isEmpty())
            blocks.append(tableRun);
        tableRun.lines.clear();
    };
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        qsizetype i = 0;
        while (i < line.size() && line.at(i).isSpace())
            ++i;
        if (i < line.size() && line.at(i) == QLatin1Char('|')) {
            flushText();
            tableRun.lines.append(line.trimmed());
        } else {
            flushTable();
            textRun.lines.append(line);
        }
    }
    flushText();
    flushTable();
    return blocks;
}

// A left-to-right scan with the semantics of the pattern
//   \*\*(.+?)\*\*|__(.+?)__|`([^`]+)`|\*(?!\s)([^*]+?)\*
// (alternatives in that order at each position, shortest matches, no nesting), written out by
// hand so that a very long line with unbalanced markers stays linear.
QList<MarkdownRenderer::Span> MarkdownRenderer::inlineSpans(const QString &content)
{
    QList<Span> spans;
    QString plain;
    const qsizetype n = content.size();
    const auto flushPlain = [&] {
        if (!plain.isEmpty())
            spans.append({SpanKind::Plain, plain});
        plain.clear();
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = content.at(i);
        if ((c == QLatin1Char('*') || c == QLatin1Char('_')) && i + 1 < n && content.at(i + 1) == c) {
            const QString marker(2, c);
            const qsizetype close = i + 3 <= n ? content.indexOf(marker, i + 3) : -1;
            if (close >= 0) {
                flushPlain();
                spans.append({SpanKind::Bold, content.mid(i + 2, close - i - 2)});
                i = close + 2;
                continue;
            }
        }
        if (c == QLatin1Char('`')) {
            const qsizetype close = content.indexOf(QLatin1Char('`'), i + 1);
            if (close > i + 1) {
                flushPlain();
                spans.append({SpanKind::Code, content.mid(i + 1, close - i - 1)});
                i = close + 1;
                continue;
            }
        }
        if (c == QLatin1Char('*') && i + 1 < n && !content.at(i + 1).isSpace() && content.at(i + 1) != QLatin1Char('*')) {
            const qsizetype close = content.indexOf(QLatin1Char('*'), i + 1);
            if (close > i + 1) {
                flushPlain();
                spans.append({SpanKind::Italic, content.mid(i + 1, close - i - 1)});
                i = close + 1;
                continue;
            }
        }
        plain.append(c);
        ++i;
    }
    flushPlain();
    return spans;
}

bool MarkdownRenderer::isSeparator(const QString &line)
{
    static const QRegularExpression separator(
        QStringLiteral("^\\|?\\s*:?-{2,}:?\\s*(\\|\\s*:?-{2,}:?\\s*)*\\|?$"));
    return separator.match(line).hasMatch();
}

QStringList MarkdownRenderer::cells(const QString &line)
{
    QString inner = line;
    if (inner.startsWith(QLatin1Char('|')))
        inner.remove(0, 1);
    if (inner.endsWith(QLatin1Char('|')))
        inner.chop(1);
    QStringList out;
    for (const QString &cell : inner.split(QLatin1Char('|')))
        out.append(cell.trimmed());
    return out;
}

void MarkdownRenderer::renderTextBlock(QTextDocument *document, const Block &block, const MarkdownStyle &style)
{
    static const QRegularExpression heading(QStringLiteral("^(#{1,6})\\s+(.*)$"));
    static const QRegularExpression bullet(QStringLiteral("^(\\s*)[-*]\\s+(.*)$"));
    document->clear();
    document->setDefaultFont(style.font);
    QTextCursor cursor(document);
    QTextBlockFormat blockFormat;
    if (style.lineHeight > 0)
        blockFormat.setLineHeight(style.lineHeight * 100, QTextBlockFormat::ProportionalHeight);
    cursor.setBlockFormat(blockFormat);
    const QTextCharFormat base = baseFormat(style);
    for (qsizetype index = 0; index < block.lines.size(); ++index) {
        const QString &line = block.lines[index];
        if (index > 0)
            cursor.insertBlock(blockFormat, base);
        if (const QRegularExpressionMatch m = heading.match(line); m.hasMatch()) {
            QTextCharFormat f = base;
            f.setFontWeight(700);
            f.setFontPointSize(baseSize(style) + (m.captured(1).size() <= 2 ? 3 : 1));
            insertSpans(cursor, m.captured(2), f, style);
        } else if (const QRegularExpressionMatch b = bullet.match(line); b.hasMatch()) {
            cursor.insertText(withinLine(b.captured(1)) + QStringLiteral("•  "), base);
            insertSpans(cursor, b.captured(2), base, style);
        } else {
            insertSpans(cursor, line, base, style);
        }
    }
}

void MarkdownRenderer::renderTableBlock(QTextDocument *document, const Block &block, const MarkdownStyle &style,
                                       const QColor &divider)
{
    document->clear();
    document->setDefaultFont(style.font);
    const bool hasHeader = block.lines.size() >= 2 && isSeparator(block.lines[1]);
    QList<QStringList> rows;
    for (const QString &line : block.lines)
        if (!isSeparator(line))
            rows.append(cells(line));
    if (rows.isEmpty())
        return;
    // The grid is as wide as its widest row, and every shorter row is padded out to it: one long
    // row over many short ones would cost rows × columns cells for a few hundred characters. The
    // grid is held to twice the cells written (at most twice the average row's width); a wider
    // row's surplus cells share its last column, as they were written.
    qsizetype written = 0;
    int widest = 0;
    for (const QStringList &row : rows) {
        written += row.size();
        widest = std::max(widest, int(row.size()));
    }
    const int columns = int(std::min<qsizetype>(widest, std::max<qsizetype>(1, 2 * written / rows.size())));
    for (QStringList &row : rows)
        if (row.size() > columns) {
            row[columns - 1] = row.mid(columns - 1).join(QStringLiteral(" | "));
            row.resize(columns);
        }
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderBrush(divider);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellSpacing(0);
    format.setCellPadding(6);
    format.setBorderCollapse(true);
    format.setTopMargin(6);
    format.setBottomMargin(6);
    QTextCursor cursor(document);
    QTextTable *table = cursor.insertTable(int(rows.size()), columns, format);
    const QTextCharFormat base = baseFormat(style);
    QColor headerBackground = divider;
    headerBackground.setAlphaF(0.3f);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns; ++c) {
            QTextTableCell cell = table->cellAt(r, c);
            QTextCharFormat f = base;
            if (hasHeader && r == 0) {
                f.setFontWeight(600);
                QTextCharFormat cellFormat = cell.format();
                cellFormat.setBackground(headerBackground);
                cell.setFormat(cellFormat);
            }
            QTextCursor cellCursor = cell.firstCursorPosition();
            if (c < rows[r].size())
                insertSpans(cellCursor, rows[r][c], f, style);
        }
    }
}

MarkdownText::MarkdownText(QString text, MarkdownStyle style, QWidget *parent)
    : QWidget(parent), m_text(std::move(text)), m_style(std::move(style))
{
    setObjectName(QStringLiteral("markdownText"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    rebuild();
}

void MarkdownText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    rebuild();
}

QList<QTextDocument *> MarkdownText::documents() const
{
    QList<QTextDocument *> out;
    for (QWidget *block : m_blocks)
        out.append(static_cast<QTextEdit *>(block)->document());
    return out;
}

void MarkdownText::rebuild()
{
    for (QWidget *block : m_blocks)
        delete block;
    m_blocks.clear();
    QColor divider = palette().color(QPalette::Mid);
    for (const MarkdownRenderer::Block &block : MarkdownRenderer::splitBlocks(m_text)) {
        auto *view = new MarkdownBlockView(block.isTable, this);
        view->setObjectName(block.isTable ? QStringLiteral("markdownTable") : QStringLiteral("markdownBlock"));
        if (block.isTable)
            MarkdownRenderer::renderTableBlock(view->document(), block, m_style, divider);
        else
            MarkdownRenderer::renderTextBlock(view->document(), block, m_style);
        view->fitHeight();
        layout()->addWidget(view);
        m_blocks.append(view);
    }
}

} // namespace vando
