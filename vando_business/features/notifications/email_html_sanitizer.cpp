#include "vando_business/features/notifications/email_html_sanitizer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringView>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <string_view>

namespace vando::notifications {

namespace {

// Names are matched as short ASCII texts in lower case, without building a QString for each tag
// or attribute: the pass stays fast on a megabyte of tags. Every table is sorted.
using EmailName = std::string_view;

// What an e-mail's layout needs and the preview's document can draw.
constexpr std::array<EmailName, 58> kEmailAllowedElements{
    "a",    "abbr",   "address", "b",      "big",   "blockquote", "body",  "br",    "caption", "center",
    "cite", "code",   "col",     "colgroup", "dd",  "del",        "dfn",   "div",   "dl",      "dt",
    "em",   "font",   "h1",      "h2",     "h3",    "h4",         "h5",    "h6",    "hr",      "html",
    "i",    "img",    "ins",     "kbd",    "li",    "ol",         "p",     "pre",   "q",       "s",
    "samp", "small",  "span",    "strike", "strong", "sub",       "sup",   "table", "tbody",   "td",
    "tfoot", "th",    "thead",   "tr",     "tt",    "u",          "ul",    "var"};

// Elements whose whole content goes with them. Their content is still read as markup, so that
// a nested one of the same kind is counted and the right closing tag ends the outer one.
constexpr std::array<EmailName, 10> kEmailDroppedWithContent{
    "applet", "audio", "canvas", "frameset", "math", "object", "select", "svg", "template", "video"};

// Elements whose content is not markup at all: it runs to the element's own closing tag (or to the
// end), as a browser reads it, and goes with the element.
constexpr std::array<EmailName, 10> kEmailRawTextElements{
    "iframe", "noembed", "noframes", "noscript", "plaintext", "script", "style", "textarea", "title", "xmp"};

constexpr std::array<EmailName, 26> kEmailAllowedAttributes{
    "align", "alt",  "bgcolor", "border", "cellpadding", "cellspacing", "class",  "color", "colspan",
    "dir",   "face", "height",  "href",   "id",          "lang",        "name",   "nowrap", "rowspan",
    "size",  "src",  "start",   "style",  "title",       "type",        "valign", "width"};

static_assert(std::is_sorted(kEmailAllowedElements.begin(), kEmailAllowedElements.end()));
static_assert(std::is_sorted(kEmailDroppedWithContent.begin(), kEmailDroppedWithContent.end()));
static_assert(std::is_sorted(kEmailRawTextElements.begin(), kEmailRawTextElements.end()));
static_assert(std::is_sorted(kEmailAllowedAttributes.begin(), kEmailAllowedAttributes.end()));
static_assert(kEmailAllowedAttributes.size() <= 32, "a tag's attributes seen are kept as bits");

// The position of a name in a table, or -1.
template <std::size_t N>
int emailNameIndex(const std::array<EmailName, N> &table, EmailName name)
{
    const auto it = std::lower_bound(table.begin(), table.end(), name);
    return it != table.end() && *it == name ? int(it - table.begin()) : -1;
}

// A name of the markup in lower case, when it is ASCII and short enough to be one the tables
// hold; otherwise empty, which no table holds.
class EmailLowerName {
public:
    explicit EmailLowerName(QStringView name)
    {
        if (name.size() > qsizetype(sizeof m_text))
            return;
        for (QChar c : name) {
            const char16_t u = c.unicode();
            if (u > 0x7F) {
                m_size = 0;
                return;
            }
            m_text[m_size++] = char(u >= u'A' && u <= u'Z' ? u + 32 : u);
        }
    }
    EmailName view() const { return EmailName(m_text, std::size_t(m_size)); }

private:
    char m_text[12] = {};
    int m_size = 0;
};

bool isHtmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A style value as the document will read it, for the check only: character references decoded
// (numeric ones and the named ones that spell CSS syntax), lower case.
QString decodedForCheck(QStringView value)
{
    static const QHash<QString, QChar> named{
        {"amp", u'&'},   {"lt", u'<'},    {"gt", u'>'},    {"quot", u'"'},    {"apos", u'\''},
        {"colon", u':'}, {"tab", u'\t'},  {"newline", u'\n'}, {"lpar", u'('}, {"rpar", u')'},
        {"bsol", u'\\'}, {"sol", u'/'},   {"nbsp", u' '},  {"period", u'.'},  {"commat", u'@'},
        {"num", u'#'},   {"quest", u'?'}, {"equals", u'='}};
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size();) {
        if (value[i] == QChar(0)) {
            out.append(QChar::ReplacementCharacter); // as it is written out
            ++i;
            continue;
        }
        if (value[i] != u'&') {
            out.append(value[i++].toLower());
            continue;
        }
        qsizetype j = i + 1;
        if (j < value.size() && value[j] == u'#') {
            ++j;
            const bool hex = j < value.size() && (value[j] == u'x' || value[j] == u'X');
            if (hex)
                ++j;
            char32_t code = 0;
            const qsizetype digits = j;
            for (; j < value.size(); ++j) {
                const char16_t u = value[j].unicode();
                int digit = -1;
                if (u >= u'0' && u <= u'9')
                    digit = u - u'0';
                else if (hex && u >= u'a' && u <= u'f')
                    digit = u - u'a' + 10;
                else if (hex && u >= u'A' && u <= u'F')
                    digit = u - u'A' + 10;
                if (digit < 0)
                    break;
                code = qMin<char32_t>(code * (hex ? 16 : 10) + char32_t(digit), 0x110000);
            }
            if (j == digits) {
                out.append(u'&');
                ++i;
                continue;
            }
            if (j < value.size() && value[j] == u';')
                ++j;
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                code = 0xFFFD;
            out.append(QString::fromUcs4(&code, 1).toLower());
            i = j;
            continue;
        }
        while (j < value.size() && isAsciiLetter(value[j]))
            ++j;
        const auto found = named.constFind(value.mid(i + 1, j - i - 1).toString().toLower());
        if (found == named.cend()) {
            out.append(u'&');
            ++i;
            continue;
        }
        if (j < value.size() && value[j] == u';')
            ++j;
        out.append(*found);
        i = j;
    }
    return out;
}

QString withoutSpaceOrControl(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() > 0x20 && c.unicode() != 0x7F)
            out.append(c);
    return out;
}

// A link or picture address keeps a scheme of the few that open nothing active, or none. A
// character reference before the end of the scheme could spell one, so it costs the address, and
// so do the characters that are written out otherwise (as references, a NUL as U+FFFD); spaces
// and control characters, which a reader of the address skips, are skipped here.
bool isSafeEmailUrl(QStringView value)
{
    char scheme[8] = {};
    int size = 0;
    bool inHead = true;
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u == u'/' || u == u'?' || u == u'#')
            return true;
        if (u == u'&' || u == u'"' || u == u'<' || u == u'>' || u == 0)
            return false;
        if (u <= 0x20 || u == 0x7F)
            continue;
        if (u == u':') {
            const std::string_view head(scheme, std::size_t(size));
            return inHead && (head == "http" || head == "https" || head == "mailto" || head == "tel" || head == "cid");
        }
        if (size == int(sizeof scheme) || u > 0x7F)
            inHead = false;
        else
            scheme[size++] = char(u >= u'A' && u <= u'Z' ? u + 32 : u);
    }
    return true;
}

// Inline styles keep colours, fonts and sizes; anything that names an address, runs code or hides
// a word behind a CSS escape goes.
bool isSafeEmailStyle(QStringView value)
{
    const QString style = withoutSpaceOrControl(decodedForCheck(value));
    for (const char *word : {"url(", "image(", "image-set(", "expression(", "@import", "javascript:", "behavior",
                             "binding", "\\"})
        if (style.contains(QLatin1String(word)))
            return false;
    return true;
}

void appendEscapedAttribute(QString &out, QStringView value)
{
    for (QChar c : value) {
        if (c == u'"')
            out.append(QLatin1String("&quot;"));
        else if (c == u'<')
            out.append(QLatin1String("&lt;"));
        else if (c == u'>')
            out.append(QLatin1String("&gt;"));
        else if (c == QChar(0))
            // Left out, a NUL could join "&#x6" and "1;" into a reference the check never saw.
            out.append(QChar::ReplacementCharacter);
        else
            out.append(c);
    }
}

struct EmailHtmlAttribute {
    int index = -1; // in kEmailAllowedAttributes
    QStringView value;
    bool hasValue = false;
};

// One pass over the markup: every character is read once (the search for the end of a comment
// or a raw-text element goes forward and the pass resumes after it), so the time is linear in the
// length whatever the nesting; the output is built fresh from what is kept.
class EmailHtmlPass {
public:
    explicit EmailHtmlPass(const QString &html) : m_in(html), m_n(html.size()) { m_out.reserve(html.size()); }

    QString run()
    {
        while (m_i < m_n) {
            if (m_in[m_i] == u'<')
                markup();
            else
                text(m_in[m_i++]);
        }
        return m_out;
    }

private:
    bool dropping() const { return !m_dropped.isEmpty(); }

    void text(QChar c)
    {
        if (dropping() || c == QChar(0))
            return;
        if (c == u'<')
            m_out.append(QLatin1String("&lt;"));
        else if (c == u'>')
            m_out.append(QLatin1String("&gt;"));
        else
            m_out.append(c);
    }

    bool startsWith(const char *prefix) const
    {
        return QStringView(m_in).mid(m_i).startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    }

    // Skips past the first `end` from `from`, or to the end of the input.
    void skipPast(qsizetype from, QLatin1String end)
    {
        const qsizetype at = m_in.indexOf(end, from);
        m_i = at < 0 ? m_n : at + end.size();
    }

    void markup()
    {
        const QChar next = m_i + 1 < m_n ? m_in[m_i + 1] : QChar();
        if (startsWith("<!--"))
            return skipPast(m_i + 4, QLatin1String("-->"));
        if (startsWith("<![cdata["))
            return skipPast(m_i + 9, QLatin1String("]]>"));
        if (next == u'!' || next == u'?')
            return skipPast(m_i + 2, QLatin1String(">"));
        if (next == u'/') {
            const QChar first = m_i + 2 < m_n ? m_in[m_i + 2] : QChar();
            if (isAsciiLetter(first)) {
                m_i += 2;
                const EmailLowerName name(tagName());
                if (attributes(false))
                    closeTag(name.view());
            } else if (first == u'>') {
                m_i += 3;
            } else if (m_i + 2 >= m_n) {
                text(u'<');
                text(u'/');
                m_i = m_n;
            } else {
                skipPast(m_i + 2, QLatin1String(">"));
            }
            return;
        }
        if (!isAsciiLetter(next)) {
            text(m_in[m_i++]);
            return;
        }
        ++m_i;
        const EmailLowerName name(tagName());
        // A tag that the input ends inside is no tag at all.
        if (attributes(true))
            openTag(name.view());
    }

    QStringView tagName()
    {
        const qsizetype start = m_i;
        while (m_i < m_n && !isHtmlSpace(m_in[m_i]) && m_in[m_i] != u'/' && m_in[m_i] != u'>')
            ++m_i;
        return QStringView(m_in).mid(start, m_i - start);
    }

    // Reads the attributes up to and past the tag's ">", keeping the first of each allowed name
    // in m_attributes when asked; false when the input ends first.
    bool attributes(bool keep)
    {
        m_attributes.clear();
        quint32 seen = 0;
        while (true) {
            while (m_i < m_n && (isHtmlSpace(m_in[m_i]) || m_in[m_i] == u'/'))
                ++m_i;
            if (m_i >= m_n)
                return false;
            if (m_in[m_i] == u'>') {
                ++m_i;
                return true;
            }
            const qsizetype start = m_i;
            while (m_i < m_n && !isHtmlSpace(m_in[m_i]) && m_in[m_i] != u'/' && m_in[m_i] != u'>'
                   && m_in[m_i] != u'=')
                ++m_i;
            EmailHtmlAttribute attr;
            if (keep && m_i > start)
                attr.index = emailNameIndex(kEmailAllowedAttributes, EmailLowerName(QStringView(m_in).mid(start, m_i - start)).view());
            while (m_i < m_n && isHtmlSpace(m_in[m_i]))
                ++m_i;
            if (m_i < m_n && m_in[m_i] == u'=') {
                ++m_i;
                while (m_i < m_n && isHtmlSpace(m_in[m_i]))
                    ++m_i;
                if (m_i >= m_n)
                    return false;
                attr.hasValue = true;
                const QChar quote = m_in[m_i];
                if (quote == u'"' || quote == u'\'') {
                    const qsizetype end = m_in.indexOf(quote, m_i + 1);
                    if (end < 0)
                        return false;
                    attr.value = QStringView(m_in).mid(m_i + 1, end - m_i - 1);
                    m_i = end + 1;
                } else {
                    const qsizetype valueStart = m_i;
                    while (m_i < m_n && !isHtmlSpace(m_in[m_i]) && m_in[m_i] != u'>')
                        ++m_i;
                    attr.value = QStringView(m_in).mid(valueStart, m_i - valueStart);
                }
            }
            // As in a browser, the first of two attributes of one name is the one that counts.
            if (attr.index >= 0 && !(seen & (1u << attr.index))) {
                seen |= 1u << attr.index;
                m_attributes.append(attr);
            }
        }
    }

    void openTag(EmailName name)
    {
        if (emailNameIndex(kEmailRawTextElements, name) >= 0)
            return skipRawText(name);
        if (const int dropped = emailNameIndex(kEmailDroppedWithContent, name); dropped >= 0) {
            m_dropped.append(quint8(dropped));
            ++m_droppedOpen[std::size_t(dropped)];
            return;
        }
        if (dropping() || emailNameIndex(kEmailAllowedElements, name) < 0)
            return;
        m_out.append(u'<');
        m_out.append(QLatin1String(name.data(), qsizetype(name.size())));
        for (const EmailHtmlAttribute &attr : std::as_const(m_attributes)) {
            const EmailName attrName = kEmailAllowedAttributes[std::size_t(attr.index)];
            if (!keepAttribute(name, attrName, attr.value))
                continue;
            m_out.append(u' ');
            m_out.append(QLatin1String(attrName.data(), qsizetype(attrName.size())));
            if (attr.hasValue) {
                m_out.append(QLatin1String("=\""));
                appendEscapedAttribute(m_out, attr.value);
                m_out.append(u'"');
            }
        }
        m_out.append(u'>');
    }

    static bool keepAttribute(EmailName element, EmailName name, QStringView value)
    {
        if (name == "href")
            return element == "a" && isSafeEmailUrl(value);
        if (name == "src")
            return element == "img" && isSafeEmailUrl(value);
        if (name == "style")
            return isSafeEmailStyle(value);
        return true;
    }

    void closeTag(EmailName name)
    {
        if (const int dropped = emailNameIndex(kEmailDroppedWithContent, name);
            dropped >= 0 && m_droppedOpen[std::size_t(dropped)] > 0) {
            // The open elements inside it close with it.
            while (!m_dropped.isEmpty()) {
                const quint8 top = m_dropped.takeLast();
                --m_droppedOpen[top];
                if (top == dropped)
                    break;
            }
            return;
        }
        if (dropping() || emailNameIndex(kEmailAllowedElements, name) < 0)
            return;
        m_out.append(QLatin1String("</"));
        m_out.append(QLatin1String(name.data(), qsizetype(name.size())));
        m_out.append(u'>');
    }

    // Resumes at the element's closing tag, which the next step reads (and drops).
    void skipRawText(EmailName name)
    {
        if (name == "plaintext") {
            m_i = m_n;
            return;
        }
        const QLatin1String latin(name.data(), qsizetype(name.size()));
        for (qsizetype from = m_i;;) {
            const qsizetype at = m_in.indexOf(QLatin1String("</"), from);
            if (at < 0) {
                m_i = m_n;
                return;
            }
            const qsizetype after = at + 2 + latin.size();
            if (QStringView(m_in).mid(at + 2, latin.size()).compare(latin, Qt::CaseInsensitive) == 0
                && (after >= m_n || isHtmlSpace(m_in[after]) || m_in[after] == u'/' || m_in[after] == u'>')) {
                m_i = at;
                return;
            }
            from = at + 2;
        }
    }

    const QString &m_in;
    const qsizetype m_n;
    qsizetype m_i = 0;
    QString m_out;
    QVarLengthArray<EmailHtmlAttribute, 8> m_attributes;
    QList<quint8> m_dropped;
    std::array<int, kEmailDroppedWithContent.size()> m_droppedOpen{};
};

} // namespace

QString sanitizeEmailHtml(const QString &html)
{
    return EmailHtmlPass(html).run();
}

} // namespace vando::notifications
