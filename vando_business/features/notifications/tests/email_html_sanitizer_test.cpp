#include "vando_business/features/notifications/email_html_sanitizer.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace vando::notiftest {

using notifications::sanitizeEmailHtml;

// A markup that rebuilds "<script>" only after n removals of a stray closing tag inside it.
QString nestedStrayScript(int depth)
{
    QString stray = QStringLiteral("</script>");
    for (int i = 0; i < depth; ++i)
        stray = QStringLiteral("</scr") + stray + QStringLiteral("ipt>");
    return QStringLiteral("<p>top</p><scr") + stray + QStringLiteral("ipt>alert(1)");
}

// What the sanitised markup may hold, read independently of the sanitiser: every "<" opens a tag
// of an allowed element whose attributes are allowed, and no attribute value names a script.
::testing::AssertionResult onlyAllowedMarkup(const QString &out)
{
    static const QSet<QString> elements{
        "a",     "abbr", "address", "b",  "big", "blockquote", "body", "br",     "caption", "center", "cite",
        "code",  "col",  "colgroup", "dd", "del", "dfn",       "div",  "dl",     "dt",      "em",     "font",
        "h1",    "h2",   "h3",      "h4", "h5",  "h6",         "hr",   "html",   "i",       "img",    "ins",
        "kbd",   "li",   "ol",      "p",  "pre", "q",          "s",    "samp",   "small",   "span",   "strike",
        "strong", "sub", "sup",     "table", "tbody", "td",    "tfoot", "th",    "thead",   "tr",     "tt",
        "u",     "ul",   "var"};
    static const QRegularExpression tag(QStringLiteral(R"re(^<(/?)([a-z0-9]+)((?:\s+[a-z-]+(?:="[^"<>]*")?)*)\s*(/?)>)re"));
    static const QRegularExpression attribute(QStringLiteral(R"re(\s+([a-z-]+)(?:="([^"]*)")?)re"));
    for (qsizetype at = out.indexOf(u'<'); at >= 0; at = out.indexOf(u'<', at + 1)) {
        const QRegularExpressionMatch m = tag.match(QStringView(out).mid(at));
        if (!m.hasMatch())
            return ::testing::AssertionFailure() << "a \"<\" that opens no tag at " << at;
        if (!elements.contains(m.captured(2)))
            return ::testing::AssertionFailure() << "element " << m.captured(2).toStdString();
        for (auto it = attribute.globalMatch(m.captured(3)); it.hasNext();) {
            const QRegularExpressionMatch a = it.next();
            const QString name = a.captured(1);
            const QString value = a.captured(2).toLower();
            if (name.startsWith(QLatin1String("on")) || value.contains(QLatin1String("script"))
                || value.contains(QLatin1String("url(")) || value.contains(QLatin1String("data:")))
                return ::testing::AssertionFailure() << "attribute " << name.toStdString() << "=" << value.toStdString();
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(EmailHtmlSanitizer, KeepsOnlyAllowedMarkupOfHostileInputs)
{
    // 63 is the deepest that a pass repeated 64 times undoes to a live "<script>".
    const QString nested = nestedStrayScript(63);
    const QString deeper = nestedStrayScript(400);
    // A NUL is never left out of a value: that could join "&#x6" and "1;" into a reference.
    static const char nulsInValues[] = "<a href=\"ht\0tp://x\">n</a><p title=\"a\0b\" style=\"x:&#x6\0\0001;\">t</p>";
    const struct {
        QString html;
        const char *kept;      // must stay as written (empty: nothing to check)
        const char *forbidden; // must be gone, case-insensitively (empty: nothing to check)
    } cases[] = {
        {nested, "<p>top</p>", "<script"},
        {deeper, "<p>top</p>", "<script"},
        {"<p>Hi</p><script>alert(1)</script><p>Bye</p>", "<p>Hi</p><p>Bye</p>", "alert"},
        {"<ScRiPt type='text/javascript'>steal()</sCrIpT >ok", "ok", "steal"},
        {"<p>a</p><script>never closed <p>rest</p>", "<p>a</p>", "rest"},
        {"<p>a</p><img src=x onerror=alert(1)", "<p>a</p>", "onerror"},
        {"<!-- <script>alert(1)</script> -->ok<!-- never closed <script>x()", "ok", "alert"},
        {"<![CDATA[<script>alert(1)</script>]]>ok", "ok", "alert"},
        {"<!DOCTYPE html><?xml version='1.0'?><p>d</p>", "<p>d</p>", "doctype"},
        {"<a href=javascript:alert(1) onclick=steal()>x</a>", "x</a>", "steal"},
        {"<a href=\"jav&#x61;script:alert(1)\">y</a><a href=' java\tscript:z()'>z</a>", "z</a>", "href"},
        {"<a href=\"&#106;avascript:alert(1)\">e</a><a href='&colon;x'>c</a>", "c</a>", "href"},
        {"<a HREF=\"https://example.org/?a=1&amp;b=2\" TITLE=go>link</a>",
         "<a href=\"https://example.org/?a=1&amp;b=2\" title=\"go\">link</a>", ""},
        {"<p title=\"a>b\" onmouseover='x()' ONLOAD=y()>t</p>", "<p title=\"a&gt;b\">t</p>", "onmouse"},
        {"<style>@import url(/etc/passwd); p{color:red}</style><p>s</p>", "<p>s</p>", "import"},
        {"<link rel=stylesheet href=//host/share/a.css><p>l</p>", "<p>l</p>", "host/share"},
        {"<object><object><p>in</p></object><p>still in</p></object>out", "out", "in</p>"},
        {"<video><video></video><audio>a</audio>still</video>v<iframe src=x>i</iframe>w", "vw", "still"},
        {"<svg><script>alert(1)</script><p>s</p></svg>ok<math><mi>m</mi></math>", "ok", "alert"},
        {"<title>t</title><textarea><p>x</p></textarea><noscript><p>n</p></noscript>k", "k", "<p>"},
        {"<embed src=movie.swf>e<meta http-equiv=refresh content='0;url=x'><base href=//evil/>b", "eb", "evil"},
        {"<p style=\"background:url(file:///etc/passwd)\">p</p><p style='color:red'>r</p>",
         "<p>p</p><p style=\"color:red\">r</p>", "passwd"},
        {"<td style='width:\\75 rl(x)' background=bg.png bgcolor=#fff>c</td>", "<td bgcolor=\"#fff\">c</td>", "bg.png"},
        {"<img src=\"https://cdn.example/a.png\" alt=logo width=10><img src='data:image/png;base64,AA'>",
         "<img src=\"https://cdn.example/a.png\" alt=\"logo\" width=\"10\"><img>", "base64"},
        {"</script><p>stray close</p></ScRiPt >", "<p>stray close</p>", "</script"},
        {"<scriptx>kept text</scriptx>", "kept text", "scriptx"},
        {"a < b > c &amp; d <3 </> <", "a &lt; b &gt; c &amp; d &lt;3  &lt;", ""},
        {"<p>text</", "<p>text&lt;/", ""},
        {"<p\nclass=x\n>multi line</p\n>", "<p class=\"x\">multi line</p>", ""},
        {QString::fromUtf8("<p>nul\0here</p>", 15), "<p>nulhere</p>", ""},
        {QString::fromUtf8(nulsInValues, sizeof nulsInValues - 1),
         "<a>n</a><p title=\"a\uFFFDb\" style=\"x:&#x6\uFFFD\uFFFD1;\">t</p>", "href"},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        const QString out = sanitizeEmailHtml(c.html);
        const std::string shown = c.html.left(120).toStdString() + " -> " + out.left(200).toStdString();
        if (*c.kept) {
            EXPECT_TRUE(out.contains(QString::fromUtf8(c.kept))) << shown;
        }
        if (*c.forbidden) {
            EXPECT_FALSE(out.contains(QString::fromUtf8(c.forbidden), Qt::CaseInsensitive)) << shown;
        }
        EXPECT_TRUE(onlyAllowedMarkup(out)) << shown;
    }
}

TEST(EmailHtmlSanitizer, TheOutputIsAFixedPoint)
{
    // What comes out goes through again unchanged: no removal joins pieces into new markup.
    for (const QString &html : {nestedStrayScript(5), QStringLiteral("<scr<script>x</script>ipt>evil()</script>"),
                                QStringLiteral("<p title='&lt;script&gt;'>&lt;b&gt;</p>"),
                                QStringLiteral("<<p>>a<</p>>")}) {
        const QString once = sanitizeEmailHtml(html);
        EXPECT_EQ(sanitizeEmailHtml(once), once) << html.toStdString();
    }
}

} // namespace vando::notiftest
