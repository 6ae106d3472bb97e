#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QTextCursor;
class QTextDocument;

namespace vando {

// The base style of everything a MarkdownText renders; derived styles are copies with changes.
struct MarkdownStyle {
    QFont font;
    std::optional<QColor> color;
    bool hasFontSize = true;  // false: headings grow from 14
    qreal lineHeight = 0;     // a factor such as 1.5; 0 keeps the font's own
};

// The small markdown subset of the assistant's answers (headings, bullets, bold, italic, inline
// code, pipe tables), parsed by us and written into QTextDocuments span by span. Nothing in the
// source is ever read as HTML: tags stay visible text.
class MarkdownRenderer {
public:
    struct Block {
        bool isTable = false;
        QStringList lines;
    };
    enum class SpanKind { Plain, Bold, Italic, Code };
    struct Span {
        SpanKind kind;
        QString text;
        bool operator==(const Span &) const = default;
    };

    static QList<Block> splitBlocks(const QString &text);
    static QList<Span> inlineSpans(const QString &content);
    static bool isSeparator(const QString &line);
    static QStringList cells(const QString &line);

    static void renderTextBlock(QTextDocument *document, const Block &block, const MarkdownStyle &style);
    static void renderTableBlock(QTextDocument *document, const Block &block, const MarkdownStyle &style,
                                 const QColor &divider);
};

class MarkdownText : public QWidget {
    Q_OBJECT
public:
    MarkdownText(QString text, MarkdownStyle style, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    // The documents of the shown blocks, in order (tests read them).
    QList<QTextDocument *> documents() const;

private:
    void rebuild();

    QString m_text;
    MarkdownStyle m_style;
    QList<QWidget *> m_blocks;
};

} // namespace vando
