/*
 * Compares the HTML that MarkdownHTML makes from Markdown with the exact text expected. Inline
 * text, blocks and the finished page go through inlineMarkup, blocks and page; the readers of
 * links, emphasis, destinations, table rows and list items are also called directly, where their
 * counts and refusals can be seen. The input is treated as hostile: HTML in it comes out escaped,
 * a refused destination yields no link, and nesting is bounded.
 */
#include "share/MarkdownHTML.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

struct MarkdownCase {
    QString in;
    QString out;
};

// Takes the renderer as a pointer, so one loop serves inlineMarkup and blocks. Both sides are
// compared as std::string, which lets a failure print readable text, and a mismatch does not stop
// the remaining cases.
void expectMarkdown(const QList<MarkdownCase>& cases, QString (*render)(const QString&))
{
    for (const MarkdownCase& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(render(c.in).toStdString(), c.out.toStdString());
    }
}

TEST(MarkdownInline, MarkupEscapingAndRefusals)
{
    expectMarkdown(
        {
            {u"a & b < c > d \" e ' f"_s, u"a &amp; b &lt; c &gt; d &quot; e &#39; f"_s},
            {u"&amp;"_s, u"&amp;amp;"_s},
            {u""_s, u""_s},
            // Code spans.
            {u"`<&>`"_s, u"<code>&lt;&amp;&gt;</code>"_s},
            {u"a ` b"_s, u"a ` b"_s},
            {u"``a ` b``"_s, u"<code>a ` b</code>"_s},
            {u"` \t x \t`"_s, u"<code>x</code>"_s},
            {u"`*not em*` *em*"_s, u"<code>*not em*</code> <em>em</em>"_s},
            // Emphasis.
            {u"* a*"_s, u"* a*"_s},
            {u"*a *"_s, u"*a *"_s},
            {u"snake_case_name"_s, u"snake_case_name"_s},
            {u"_word_."_s, u"<em>word</em>."_s},
            {u"_word_"_s, u"<em>word</em>"_s},
            {u"**bold**"_s, u"<strong>bold</strong>"_s},
            {u"__bold__"_s, u"<strong>bold</strong>"_s},
            {u"~~gone~~"_s, u"<del>gone</del>"_s},
            {u"**a *b* c**"_s, u"<strong>a <em>b</em> c</strong>"_s},
            // A marker carrying a combining accent is another character.
            {u"*\u0301a*"_s, u"*\u0301a*"_s},
            // Links and images.
            {u"[site](/etc/passwd)"_s, u"site"_s},
            {u"[x](javascript:alert(1))"_s, u"x"_s},
            {u"[X](HTTPS://Example.org)"_s, u"<a href=\"HTTPS://Example.org\">X</a>"_s},
            {u"[top](#top)"_s, u"<a href=\"#top\">top</a>"_s},
            {u"[rel](docs/a b.md)"_s, u"<a href=\"docs/a b.md\">rel</a>"_s},
            {u"![a<b](javascript:x)"_s, u"a&lt;b"_s},
            {u"![pic](img/a.png \"T\")"_s, u"<img src=\"img/a.png\" alt=\"pic\" title=\"T\" loading=\"lazy\">"_s},
            {u"[t](https://e.org \"Title & more\")"_s, u"<a href=\"https://e.org\" title=\"Title &amp; more\">t</a>"_s},
            {u"[t](\"only title\")"_s, u"t"_s},
            {u"[t](<https://e.org/a b>)"_s, u"<a href=\"https://e.org/a b\">t</a>"_s},
            {u"[a [b] \\] c](https://e.org/x_(y))"_s, u"<a href=\"https://e.org/x_(y)\">a [b] ] c</a>"_s},
            {u"[**b** `c`](https://e.org)"_s, u"<a href=\"https://e.org\"><strong>b</strong> <code>c</code></a>"_s},
            {u"[x](https://e.org/\"onmouseover=\"a)"_s, u"<a href=\"https://e.org/&quot;onmouseover=&quot;a\">x</a>"_s},
            {u"[open](https://e.org"_s, u"[open](https://e.org"_s},
            {u"[no link] here"_s, u"[no link] here"_s},
            {u"![alone"_s, u"![alone"_s},
            // Angle-bracket links, and tags written as text.
            {u"<div onclick=\"x\">"_s, u"&lt;div onclick=&quot;x&quot;&gt;"_s},
            {u"<https://e.org/a?b=1&c=2>"_s, u"<a href=\"https://e.org/a?b=1&amp;c=2\">https://e.org/a?b=1&amp;c=2</a>"_s},
            {u"<mailto:me@x.org>"_s, u"<a href=\"mailto:me@x.org\">mailto:me@x.org</a>"_s},
            {u"<MAILTO:me@x.org>"_s, u"&lt;MAILTO:me@x.org&gt;"_s},
            {u"<javascript://x>"_s, u"&lt;javascript://x&gt;"_s},
            // Backslash escapes.
            {u"\\a"_s, u"\\a"_s},
            {u"\\*not\\* \\<b\\>"_s, u"*not* &lt;b&gt;"_s},
            {u"end\\"_s, u"end\\"_s},
        },
        &MarkdownHTML::inlineMarkup);
}

TEST(MarkdownInline, ConsumedCounts)
{
    const auto link = MarkdownHTML::linkOrImage(u"[a](b) rest"_s, false);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->first, u"<a href=\"b\">a</a>"_s);
    // The second value is how much input the markup used up: "[a](b)" is 6 characters, and " rest"
    // is left over.
    EXPECT_EQ(link->second, 6);
    // Counted in user-perceived characters: the accented letter is one.
    const auto accented = MarkdownHTML::linkOrImage(u"[e\u0301](b)"_s, false);
    ASSERT_TRUE(accented);
    // The text is 7 UTF-16 units long, since the accent is a unit of its own, yet the count is 6,
    // so it cannot serve as a QString index.
    EXPECT_EQ(accented->second, 6);
    EXPECT_FALSE(MarkdownHTML::linkOrImage(u"a[b](c)"_s, false));
    const auto strong = MarkdownHTML::emphasis(u"**a** b"_s);
    ASSERT_TRUE(strong);
    EXPECT_EQ(strong->second, 5);
    EXPECT_FALSE(MarkdownHTML::emphasis(u"** a**"_s));
}

TEST(MarkdownInline, SafeDestinations)
{
    struct Case {
        QString in;
        std::optional<QString> out;
    };
    // An accepted destination is trimmed but keeps its letter case. In "dir/a:b" the colon comes
    // after a slash, so it marks no scheme and the path passes. "//evil.org" names no scheme
    // either, yet a browser would take it to another host. The NUL case passes its length, 10,
    // because fromUtf16 would otherwise stop at the NUL.
    const QList<Case> cases{
        {u" https://a.org/x "_s, u"https://a.org/x"_s},
        {u"HtTp://a"_s, u"HtTp://a"_s},
        {u"mailto:a@b.org"_s, u"mailto:a@b.org"_s},
        {u"#frag"_s, u"#frag"_s},
        {u"page.html"_s, u"page.html"_s},
        {u"dir/a:b"_s, u"dir/a:b"_s},
        {u"JaVaScRiPt:alert(1)"_s, std::nullopt},
        {u"java\tscript:alert(1)"_s, std::nullopt},
        {u"\x01javascript:alert(1)"_s, std::nullopt},
        {u"&#106;avascript:alert(1)"_s, std::nullopt},
        {u"data:text/html,<b>"_s, std::nullopt},
        {u"vbscript:x"_s, std::nullopt},
        {u"//evil.org"_s, std::nullopt},
        {u"/etc/passwd"_s, std::nullopt},
        {u"\\\\evil\\share"_s, std::nullopt},
        {u"http://a\nb"_s, std::nullopt},
        {u"http://a\u2028b"_s, std::nullopt},
        {QString::fromUtf16(u"http://a\0b", 10), std::nullopt},
        {u""_s, std::nullopt},
        {u" \t "_s, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        EXPECT_EQ(MarkdownHTML::safeURL(c.in), c.out);
    }
}

TEST(MarkdownBlocks, HeadingsBreaksCodeQuotesAndParagraphs)
{
    // An unclosed fence runs to the end of the input, and text after a closing one is dropped. The
    // language name is cut to 24 characters. Of closing # marks the last run goes: "# A # #"
    // leaves "A #". Four leading blanks make no code block, and "---" under text is a rule, not a
    // heading. Two blanks or a backslash at a line's end give a break, except on the paragraph's
    // last line.
    expectMarkdown(
        {
            {u""_s, u""_s},
            {u"a\r\nb\rc"_s, u"<p>a\nb\nc</p>"_s},
            {u"a\nb\nc"_s, u"<p>a\nb\nc</p>"_s},
            {u"one  \ntwo\\\nthree  "_s, u"<p>one<br>\ntwo<br>\nthree</p>"_s},
            {u"last\\"_s, u"<p>last</p>"_s},
            {u"first\n\nsecond"_s, u"<p>first</p>\n<p>second</p>"_s},
            {u"    indented\n    more"_s, u"<p>indented\nmore</p>"_s},
            {u"<script>x</script>"_s, u"<p>&lt;script&gt;x&lt;/script&gt;</p>"_s},
            // Fences.
            {u"```py\nx < 1\n  y"_s, u"<pre><code class=\"language-py\">x &lt; 1\n  y</code></pre>"_s},
            {u"```\na\n  ```  trailing\nafter"_s, u"<pre><code>a</code></pre>\n<p>after</p>"_s},
            {u"~~~\n```\n~~~"_s, u"<pre><code>```</code></pre>"_s},
            {u"```abcdefghijklmnopqrstuvwxyz0123\ncode\n```"_s,
             u"<pre><code class=\"language-abcdefghijklmnopqrstuvwx\">code</code></pre>"_s},
            {u"```a\"b\n```"_s, u"<pre><code class=\"language-a&quot;b\"></code></pre>"_s},
            // Headings.
            {u"####### seven"_s, u"<p>####### seven</p>"_s},
            {u"#tag"_s, u"<p>#tag</p>"_s},
            {u"#\tx"_s, u"<p>#\tx</p>"_s},
            {u"#"_s, u"<h1></h1>"_s},
            {u"## Title#"_s, u"<h2>Title</h2>"_s},
            {u"# A # #"_s, u"<h1>A #</h1>"_s},
            {u"### *x* ###"_s, u"<h3><em>x</em></h3>"_s},
            // Thematic breaks.
            {u"- - -"_s, u"<hr>"_s},
            {u"_ _ _"_s, u"<hr>"_s},
            {u"**"_s, u"<p>**</p>"_s},
            {u"--"_s, u"<p>--</p>"_s},
            {u"para\n---"_s, u"<p>para</p>\n<hr>"_s},
            // Quotes.
            {u"> a\n>b\n> > c\n> - item"_s,
             u"<blockquote><p>a\nb</p>\n<blockquote><p>c</p></blockquote>\n<ul><li>item</li></ul></blockquote>"_s},
            {u">a\n\n> b"_s, u"<blockquote><p>a</p></blockquote>\n<blockquote><p>b</p></blockquote>"_s},
        },
        &MarkdownHTML::blocks);
}

TEST(MarkdownBlocks, Tables)
{
    // The header sets the number of columns: with three of them, the row "| 1 |" is filled up with
    // two empty cells, and the 4 of "| 1 | 2 | 3 | 4 |" is dropped. Neither a pipe inside a code
    // span nor an escaped one splits a cell. Without a valid row of dashes under the header, the
    // lines stay a paragraph.
    expectMarkdown(
        {
            {u"| a | b | c |\n|:--|:-:|--:|\n| 1 |\n| 1 | 2 | 3 | 4 |"_s,
             u"<div class=\"tbl\"><table><thead><tr><th>a</th><th style=\"text-align:center\">b</th>"
             u"<th style=\"text-align:right\">c</th></tr></thead><tbody>"
             u"<tr><td>1</td><td style=\"text-align:center\"></td><td style=\"text-align:right\"></td></tr>"
             u"<tr><td>1</td><td style=\"text-align:center\">2</td><td style=\"text-align:right\">3</td></tr>"
             u"</tbody></table></div>"_s},
            {u"x | y\n--|--\n`a|b` | c\\|d\n\nafter"_s,
             u"<div class=\"tbl\"><table><thead><tr><th>x</th><th>y</th></tr></thead><tbody>"
             u"<tr><td><code>a|b</code></td><td>c|d</td></tr></tbody></table></div>\n<p>after</p>"_s},
            {u"a | b\nnot a row"_s, u"<p>a | b\nnot a row</p>"_s},
            {u"a | b\n|--|x|"_s, u"<p>a | b\n|--|x|</p>"_s},
        },
        &MarkdownHTML::blocks);
    EXPECT_EQ(MarkdownHTML::cells(u"|a|b\\|"_s), (QStringList{u"a"_s, u"b|"_s}));
    // An empty line counts as one empty cell, not as none.
    EXPECT_EQ(MarkdownHTML::cells(u""_s), QStringList{QString()});
    EXPECT_FALSE(MarkdownHTML::alignments(u"| : |"_s));
}

TEST(MarkdownLists, ItemsAreReadByTheirMarker)
{
    struct Case {
        QString line;
        bool item;
        int indent = 0;
        bool ordered = false;
        int start = 1;
        QString text;
    };
    // A tab adds 4 to the indent even after a blank, so " \t- x" gives 1 + 4 = 5. Nine digits
    // still make a number, which fits an int; ten make the line no item. Arabic-Indic digits are
    // taken as a marker, but the start is then 1, not 12. The marker needs a blank after it: "- "
    // is an empty item, "-" is none.
    const QList<Case> cases{
        {u"- x"_s, true, 0, false, 1, u"x"_s},
        {u"  * x "_s, true, 2, false, 1, u"x "_s},
        {u"\t+ x"_s, true, 4, false, 1, u"x"_s},
        {u" \t- x"_s, true, 5, false, 1, u"x"_s},
        {u"3. x"_s, true, 0, true, 3, u"x"_s},
        {u"0) x"_s, true, 0, true, 0, u"x"_s},
        {u"123456789. x"_s, true, 0, true, 123456789, u"x"_s},
        {u"\u0661\u0662. x"_s, true, 0, true, 1, u"x"_s},
        {u"- "_s, true, 0, false, 1, u""_s},
        {u"-a"_s, false, 0, false, 1, {}},
        {u"-"_s, false, 0, false, 1, {}},
        {u"1234567890. x"_s, false, 0, false, 1, {}},
        {u"1a. x"_s, false, 0, false, 1, {}},
        {u"1.x"_s, false, 0, false, 1, {}},
        {u"1."_s, false, 0, false, 1, {}},
        {u"   "_s, false, 0, false, 1, {}},
        {u"\u00a0- x"_s, false, 0, false, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const auto item = MarkdownHTML::listItem(c.line);
        ASSERT_EQ(bool(item), c.item);
        // The other fields of a case that is no item are fillers and are not compared.
        if (!item)
            continue;
        EXPECT_EQ(item->indent, c.indent);
        EXPECT_EQ(item->ordered, c.ordered);
        EXPECT_EQ(item->start, c.start);
        EXPECT_EQ(item->text, c.text);
    }
}

TEST(MarkdownLists, NestingKindsContinuationsAndTasks)
{
    // The first number sets the start, and a start of 1 is left out. With indents 0, 4 and 2, the
    // third item closes the second one's list but still lies under the first, so it opens another
    // inner list there. A change between bullet and number also opens a new list. An item's lines
    // are joined with a blank before inline markup is read, so bold can run across them.
    expectMarkdown(
        {
            {u"3. a\n4. b"_s, u"<ol start=\"3\"><li>a</li><li>b</li></ol>"_s},
            {u"1. a\n7. b"_s, u"<ol><li>a</li><li>b</li></ol>"_s},
            {u"0. a"_s, u"<ol start=\"0\"><li>a</li></ol>"_s},
            {u"- a\n  - b\n- c"_s, u"<ul><li>a<ul><li>b</li></ul></li><li>c</li></ul>"_s},
            {u"- a\n\t- b"_s, u"<ul><li>a<ul><li>b</li></ul></li></ul>"_s},
            {u"- a\n    - b"_s, u"<ul><li>a<ul><li>b</li></ul></li></ul>"_s},
            {u"  - a\n- b"_s, u"<ul><li>a</li></ul><ul><li>b</li></ul>"_s},
            {u"- a\n1. b"_s, u"<ul><li>a</li></ul><ol><li>b</li></ol>"_s},
            {u"- a\n  - b\n  1. c"_s, u"<ul><li>a<ul><li>b</li></ul><ol><li>c</li></ol></li></ul>"_s},
            {u"- a\n    - b\n  - c"_s, u"<ul><li>a<ul><li>b</li></ul><ul><li>c</li></ul></li></ul>"_s},
            // Blank lines.
            {u"- a\n\n1. b"_s, u"<ul><li>a</li></ul>\n<ol><li>b</li></ol>"_s},
            {u"- a\n\n- b"_s, u"<ul><li>a</li><li>b</li></ul>"_s},
            {u"- a\n\n  more"_s, u"<ul><li>a more</li></ul>"_s},
            {u"- a\n\nafter"_s, u"<ul><li>a</li></ul>\n<p>after</p>"_s},
            {u"- a\n\n  - b"_s, u"<ul><li>a<ul><li>b</li></ul></li></ul>"_s},
            // What sits directly under an item.
            {u"- a\nplain  "_s, u"<ul><li>a plain</li></ul>"_s},
            {u"- **a\n  b**"_s, u"<ul><li><strong>a b</strong></li></ul>"_s},
            {u"- a\n# H"_s, u"<ul><li>a</li></ul>\n<h1>H</h1>"_s},
            {u"- a\n***"_s, u"<ul><li>a</li></ul>\n<hr>"_s},
            // Task boxes.
            {u"- [ ] todo\n- [x] done\n- [X] Done\n- [y] no\n- [ ]no"_s,
             u"<ul><li>\u2610 todo</li><li>\u2611 done</li><li>\u2611 Done</li><li>[y] no</li><li>[ ]no</li></ul>"_s},
        },
        &MarkdownHTML::blocks);
}

TEST(MarkdownPage, TemplateAroundTheBody)
{
    // The title is escaped like any text, and an empty body leaves the article with nothing but
    // its two newlines.
    const QString empty = MarkdownHTML::page(u"a<b & \"c\""_s, u""_s);
    EXPECT_TRUE(empty.startsWith(u"<!doctype html>\n<html lang=\"uk\"><head><meta charset=\"utf-8\">\n<meta name=\"viewport\" "
                                 u"content=\"width=device-width, initial-scale=1, viewport-fit=cover\">\n"
                                 u"<title>a&lt;b &amp; &quot;c&quot;</title>\n<style>:root{--bg:#08080a;"_s));
    EXPECT_TRUE(empty.endsWith(
        u"img{max-width:100%;height:auto;border-radius:10px}ul,ol{padding-left:22px}li{margin:4px 0}</style>\n"
        u"</head><body><main><article>\n\n</article></main></body></html>"_s));
    const qsizetype styleStart = empty.indexOf(u"<style>"_s);
    const qsizetype styleEnd = empty.indexOf(u"</style>"_s);
    // Pins the style sheet's layout: the slice stops before the closing tag, so 17 newlines mean
    // 18 lines, and adding a line means changing this number.
    EXPECT_EQ(QStringView(empty).mid(styleStart, styleEnd - styleStart).count(u'\n'), 17);

    const QString page = MarkdownHTML::page(u"t"_s, u"# Hi"_s);
    EXPECT_TRUE(page.endsWith(u"<article>\n<h1>Hi</h1>\n</article></main></body></html>"_s));
}

// Files from agents or downloads can be hostile: deep nesting and long runs of openers give
// a page, bounded in depth, instead of a crashed process.
TEST(MarkdownHostile, DeepNestingAndLongRunsStayBounded)
{
    const QString quotes = MarkdownHTML::blocks(QString(100000, u'>') + u"x"_s);
    // The first kMaxNesting marks become quotes; the rest of the 100000 come out as escaped text
    // before the x.
    EXPECT_EQ(quotes.count(u"<blockquote>"_s), MarkdownHTML::kMaxNesting);
    EXPECT_EQ(quotes.count(u"</blockquote>"_s), MarkdownHTML::kMaxNesting);
    EXPECT_TRUE(quotes.contains(u"&gt;&gt;x"_s));

    QString labels = QString(3000, u'[') + u"a"_s;
    for (int i = 0; i < 3000; ++i)
        labels += u"](x)"_s;
    const QString nested = MarkdownHTML::inlineMarkup(labels);
    EXPECT_GE(nested.count(u"<a href=\"x\">"_s), 1);
    // The exact depth is left open: at least one label becomes a link, and their number may exceed
    // the nesting bound by one at most.
    EXPECT_LE(nested.count(u"<a href=\"x\">"_s), MarkdownHTML::kMaxNesting + 1);

    QString emphasis;
    // Openers alternate between the two markers and the closers mirror them: the last opener, at
    // 1999, is an underscore, and so is the first closer. The call just has to return some text.
    for (int i = 0; i < 2000; ++i)
        emphasis += i % 2 ? u"_x "_s : u"*x "_s;
    emphasis += u"y"_s;
    for (int i = 0; i < 2000; ++i)
        emphasis += i % 2 ? u" x*"_s : u" x_"_s;
    EXPECT_FALSE(MarkdownHTML::inlineMarkup(emphasis).isEmpty());

    // Openers without closers, just under and far over the run length that gets markup.
    QString openers;
    // Each "[a](<" starts a destination that is not closed, 4000 of them in 20000 characters. If
    // every opener searched to the end of the text, the time would grow with the square of its
    // length.
    for (int i = 0; i < 4000; ++i)
        openers += u"[a](<"_s;
    EXPECT_EQ(MarkdownHTML::inlineMarkup(openers.left(MarkdownHTML::kLongRun)),
              MarkdownHTML::escape(openers.left(MarkdownHTML::kLongRun)));
    // 40 times 20000 characters, 800000 in all, must come back whole, escaped and without markup.
    const QString huge = openers.repeated(40);
    EXPECT_EQ(MarkdownHTML::inlineMarkup(huge), MarkdownHTML::escape(huge));

    QStringList deepList;
    // Each line is one blank deeper than the one before, which asks for 3000 nested lists.
    for (int i = 0; i < 3000; ++i)
        deepList.append(QString(i, u' ') + u"- x"_s);
    const QString list = MarkdownHTML::blocks(deepList.join(u'\n'));
    // Items past the bound are kept, not dropped; just the number of lists is limited.
    EXPECT_EQ(list.count(u"<li>x"_s), 3000);
    EXPECT_LE(list.count(u"<ul>"_s), MarkdownHTML::kMaxNesting + 1);
    EXPECT_EQ(list.count(u"<ul>"_s), list.count(u"</ul>"_s));
}

} // namespace
} // namespace orvane::test
