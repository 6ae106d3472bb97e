// The e-mail sanitiser: whatever the markup, only allowed elements and attributes come out, the
// output is a fixed point, and the time stays linear however deep the nesting.
#include "fuzz/fuzz_input.h"
#include "vando_business/features/notifications/email_html_sanitizer.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringView>

#include <cstdio>
#include <ctime>

namespace {

using vando::notifications::sanitizeEmailHtml;

const QSet<QString> kElements{
    "a",     "abbr", "address", "b",    "big",    "blockquote", "body", "br",    "caption", "center", "cite",
    "code",  "col",  "colgroup", "dd",  "del",    "dfn",        "div",  "dl",    "dt",      "em",     "font",
    "h1",    "h2",   "h3",      "h4",   "h5",     "h6",         "hr",   "html",  "i",       "img",    "ins",
    "kbd",   "li",   "ol",      "p",    "pre",    "q",          "s",    "samp",  "small",   "span",   "strike",
    "strong", "sub", "sup",     "table", "tbody", "td",         "tfoot", "th",   "thead",   "tr",     "tt",
    "u",     "ul",   "var"};
const QSet<QString> kAttributes{"align", "alt",   "bgcolor", "border", "cellpadding", "cellspacing", "class",
                                "color", "colspan", "dir",   "face",   "height",      "href",        "id",
                                "lang",  "name",  "nowrap",  "rowspan", "size",       "src",         "start",
                                "style", "title", "type",    "valign", "width"};

bool isLowerName(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
}

// The value with numeric character references decoded, spaces and control characters left out,
// in lower case: what a reader of the address would see at the least.
QString checkedForm(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        char32_t c = value[i].unicode();
        if (c == u'&' && i + 1 < value.size() && value[i + 1] == u'#') {
            qsizetype j = i + 2;
            const bool hex = j < value.size() && (value[j] == u'x' || value[j] == u'X');
            if (hex)
                ++j;
            const qsizetype from = j;
            const auto isDigit = [hex](QChar d) {
                return (d >= u'0' && d <= u'9') || (hex && ((d >= u'a' && d <= u'f') || (d >= u'A' && d <= u'F')));
            };
            while (j < value.size() && j - from < 8 && isDigit(value[j]))
                ++j;
            if (j > from) {
                c = value.mid(from, j - from).toUInt(nullptr, hex ? 16 : 10);
                if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                    c = 0xFFFD;
                i = (j < value.size() && value[j] == u';') ? j : j - 1;
            }
        }
        if (c > 0x20 && c != 0x7F)
            out.append(QString::fromUcs4(&c, 1).toLower());
    }
    return out;
}

// An address with one of the schemes that open nothing active, or none; a reference before the
// end of the scheme could spell one.
bool isPlainAddress(const QString &raw)
{
    static const QRegularExpression schemeEnd(QStringLiteral("[:/?#]"));
    const qsizetype end = raw.indexOf(schemeEnd);
    const QString head = raw.left(end < 0 ? raw.size() : end);
    if (head.contains(u'&'))
        return false;
    if (end < 0 || raw[end] != u':')
        return true;
    QString scheme;
    for (QChar c : head)
        if (c.unicode() > 0x20 && c.unicode() != 0x7F)
            scheme.append(c.toLower());
    return scheme == u"http" || scheme == u"https" || scheme == u"mailto" || scheme == u"tel" || scheme == u"cid";
}

// Reads the output as a strict grammar of its own: text without "<" or ">", and tags
// <name( attr(="value")?)*> or </name> of the allowed names, values without '"', "<" or ">".
bool onlyAllowedMarkup(const QString &out)
{
    qsizetype i = 0;
    const qsizetype n = out.size();
    while (i < n) {
        const QChar c = out[i];
        if (c == u'>' || c == QChar(0))
            return false;
        if (c != u'<') {
            ++i;
            continue;
        }
        ++i;
        const bool closing = i < n && out[i] == u'/';
        if (closing)
            ++i;
        qsizetype start = i;
        while (i < n && isLowerName(out[i]))
            ++i;
        const QString element = out.mid(start, i - start);
        if (!kElements.contains(element))
            return false;
        while (!closing && i < n && out[i] == u' ') {
            ++i;
            start = i;
            while (i < n && isLowerName(out[i]))
                ++i;
            const QString name = out.mid(start, i - start);
            if (!kAttributes.contains(name) || (name == u"href" && element != u"a") || (name == u"src" && element != u"img"))
                return false;
            if (i < n && out[i] == u'=') {
                if (++i >= n || out[i] != u'"')
                    return false;
                const qsizetype end = out.indexOf(u'"', i + 1);
                if (end < 0)
                    return false;
                const QString value = out.mid(i + 1, end - i - 1);
                if (value.contains(u'<') || value.contains(u'>'))
                    return false;
                const QString plain = checkedForm(value);
                if ((name == u"href" || name == u"src") && !isPlainAddress(value))
                    return false;
                if (name == u"style" && (plain.contains(u"url(") || plain.contains(u"expression(") || plain.contains(u'\\')))
                    return false;
                i = end + 1;
            }
        }
        if (i >= n || out[i] != u'>')
            return false;
        ++i;
    }
    return true;
}

QString repeatedTo(const QString &unit, qsizetype size)
{
    QString out;
    out.reserve(size + unit.size());
    while (out.size() < size)
        out.append(unit);
    return out;
}

// A megabyte of each shape that nests, repeats or leaves something open goes through well under a
// second (sanitised and instrumented as here, about a tenth of it): a pass that rescans or repeats
// would take minutes.
void checkLinearTime()
{
    const qsizetype levels = (1 << 20) / 9;
    const QString shapes[] = {
        QStringLiteral("<scr") + QStringLiteral("</scr").repeated(levels) + QStringLiteral("</script>")
            + QStringLiteral("ipt>").repeated(levels) + QStringLiteral("ipt>alert(1)"),
        repeatedTo(QStringLiteral("<object>"), 1 << 20),
        repeatedTo(QStringLiteral("<object><p>x</p>"), 1 << 19) + repeatedTo(QStringLiteral("</video>"), 1 << 19),
        QStringLiteral("<script>") + repeatedTo(QStringLiteral("</scrip"), 1 << 20),
        repeatedTo(QStringLiteral("<p title='a' style=\"color:red\" href=javascript:x>&#106;&colon;"), 1 << 20),
        repeatedTo(QStringLiteral("<!-"), 1 << 20),
        repeatedTo(QStringLiteral("<a <b <c "), 1 << 20),
        QStringLiteral("<p title='") + repeatedTo(QStringLiteral("<b>"), 1 << 20),
        repeatedTo(QStringLiteral("<b><i><u><a href=x>"), 1 << 20),
    };
    for (const QString &shape : shapes) {
        // Processor time, so that a loaded machine does not count against the pass.
        const std::clock_t start = std::clock();
        (void)sanitizeEmailHtml(shape);
        const long long ms = (long long)(std::clock() - start) * 1000 / CLOCKS_PER_SEC;
        if (ms > 1000) {
            std::fprintf(stderr, "sanitising %lld characters of \"%s...\" took %lld ms\n", (long long)shape.size(),
                         qPrintable(shape.left(24)), ms);
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool timed = (checkLinearTime(), true);
    (void)timed;
    vando::fuzz::FuzzInput in(data, size);
    const QString html = QString::fromUtf8(in.rest());
    const QString out = sanitizeEmailHtml(html);
    VANDO_FUZZ_CHECK(onlyAllowedMarkup(out));
    VANDO_FUZZ_CHECK(sanitizeEmailHtml(out) == out);
    // Escaping and quoting are the only growth (a '"' in a value becomes "&quot;").
    VANDO_FUZZ_CHECK(out.size() <= 6 * html.size() + 16);
    return 0;
}
