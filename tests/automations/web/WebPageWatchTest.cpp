/*
 * Checks how a fetched page is reduced to its visible words, its name and a digest of those words.
 * A table fixes the chosen cases, then a slow but simple reading serves as the reference for a
 * very large set of generated pages, and one long page guards the running time. The reference must
 * follow the same rules as the real code, so a change to what counts as a block has to be made in
 * both.
 */
#include "automations/web/WebPageWatch.h"

#include "support/TestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace orvane {
namespace {

using test::u;

struct TextCase {
    const char* name;
    const char* html;
    const char* text;
};

class PageTextCases : public ::testing::TestWithParam<TextCase> {};

TEST_P(PageTextCases, OnlyTheVisibleWordsRemain)
{
    EXPECT_EQ(WebPageWatch::pageText(u(GetParam().html)), u(GetParam().text));
}

// Blocks are cut first, then tags become spaces and white space is collapsed. In
// AnOpeningMadeByACut, taking out the inner block joins "<scr" and "ipt>" into a new opening, so
// the 2 goes too and "xy" is left.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageTextCases,
    ::testing::Values(
        TextCase{"TagsAreSpaces", "<p>one</p><p>two</p>\n\t <b>three</b>", "one two three"},
        TextCase{"AttributesAreNotText", R"(<a href="https://x.example/?a=1" title="hidden">link</a>)", "link"},
        TextCase{"Blocks",
                 "a<script>var x = '<p>';</script>b<STYLE>p{}</STYLE>c<noscript>no</noscript>d"
                 "<svg><text>drawn</text></svg>e",
                 "abcde"},
        TextCase{"EveryBlockOfAName", "<script>1</script>x<script>2</script>y", "xy"},
        TextCase{"UnclosedScriptStays", "before<script>var words = 1;", "before var words = 1;"},
        // An opening whose block has no end stops that name: later blocks stay too.
        TextCase{"AfterAnUnclosedOneNothingMoreGoes", "a<script>1</script>b<script>2", "ab 2"},
        TextCase{"APrefixOpensABlock", "a<scripts>hidden</script>b", "ab"},
        // Cutting one block out may make the next opening of the text.
        TextCase{"AnOpeningMadeByACut", "x<scr<script>1</script>ipt>2</script>y", "xy"},
        // A block leaves no space behind; a tag does.
        TextCase{"BlocksBetweenTags", "<p>a</p><script>x</script><p>b</p>", "a b"},
        TextCase{"NoTags", "  just   words  ", "just words"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WebPageWatch, TheTitleIsTheFirstTitleElementTrimmedAndCut)
{
    EXPECT_EQ(WebPageWatch::pageTitle(u("<html><TITLE lang=en>\n Hello  </title><title>2</title>")), u("Hello"));
    EXPECT_FALSE(WebPageWatch::pageTitle(u("<title>   </title>")));
    EXPECT_FALSE(WebPageWatch::pageTitle(u("<title>never closed")));
    EXPECT_FALSE(WebPageWatch::pageTitle(u("<p>no title</p>")));
    // The limit counts characters, not bytes: this letter takes two bytes in UTF-8, and still 120
    // of the 130 remain.
    const QString longTitle = QString(130, u'й');
    EXPECT_EQ(WebPageWatch::pageTitle(u("<title>") + longTitle + u("</title>")), QString(120, u'й'));

    EXPECT_EQ(WebPageWatch::pageName(u("<title>T</title>"), u("https://news.example/a")), u("T"));
    // Without a title the host names the page, and an address without a host stands for itself.
    EXPECT_EQ(WebPageWatch::pageName(u("<p>x</p>"), u("https://news.example/a")), u("news.example"));
    EXPECT_EQ(WebPageWatch::pageName(u("<p>x</p>"), u("http:no-host")), u("http:no-host"));
}

TEST(WebPageWatch, TheDigestIsTheLowerCaseSha256OfTheText)
{
    // The well-known digest of "abc" pins the algorithm; the second text is not ASCII and is
    // checked for its form alone.
    EXPECT_EQ(WebPageWatch::hexDigest(u("abc")), u("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_TRUE(QRegularExpression(u("^[0-9a-f]{64}$")).match(WebPageWatch::hexDigest(u("привіт"))).hasMatch());
}

// The plain reading: search the whole text again after every cut.
QString withoutBlocksPlainly(QString text)
{
    // The order is part of the result: once a name is done, an opening of that name made by a
    // later cut is not looked for again.
    for (const QString& name : {u("script"), u("style"), u("noscript"), u("svg")}) {
        for (;;) {
            // No closing bracket is asked for, so attributes need no care and a longer name such
            // as "scripts" opens a block as well.
            const qsizetype open = text.indexOf(u'<' + name, 0, Qt::CaseInsensitive);
            if (open < 0)
                break;
            const QString closing = u("</") + name + u'>';
            // Searching from behind the opening keeps an end tag that stands earlier on the page
            // from being paired with it.
            const qsizetype close = text.indexOf(closing, open + name.size() + 1, Qt::CaseInsensitive);
            if (close < 0)
                break;
            // Cut up to the end of the closing tag with nothing put in its place, so the two sides
            // join. The next turn searches from 0 because the join may form an opening.
            text.remove(open, close + closing.size() - open);
        }
    }
    return text;
}

TEST(WebPageWatch, TheOnePassReadingCutsWhatThePlainOneCuts)
{
    // Every page of up to six pieces that make openings across cuts, nested and unclosed
    // blocks.
    const QStringList pieces{u("<scr"), u("ipt>"), u("<Script>"), u("</script>"), u("a"), u("<style>b</STYLE>")};
    // Each round appends every piece to every page of the round before, so the sixth round alone
    // compares 6 to the power of 6, or 46,656 pages.
    QList<QString> pages{QString()};
    for (int length = 1; length <= 6; ++length) {
        QList<QString> longer;
        for (const QString& page : std::as_const(pages)) {
            for (const QString& piece : pieces)
                longer.append(page + piece);
        }
        pages = longer;
        for (const QString& html : std::as_const(pages)) {
            QString plain;
            bool inTag = false;
            for (const QChar c : withoutBlocksPlainly(html)) {
                if (c == u'<')
                    plain += u' ';
                // A small tag stripper: "<" leaves a space and opens a tag, ">" closes it and is
                // dropped even when no tag is open. A tag that is never closed swallows the rest.
                inTag = c == u'<' || (inTag && c != u'>');
                if (!inTag && c != u'>')
                    plain += c;
            }
            ASSERT_EQ(WebPageWatch::pageText(html), plain.simplified()) << html.toStdString();
        }
    }
}

TEST(WebPageWatch, AManyBlockPageIsReadInOnePass)
{
    // Thousands of blocks would take long if each cut moved the rest of the page.
    QString html;
    for (int i = 0; i < 50'000; ++i)
        html += u("<p>w</p><script>var a = 1;</script>");
    // One "w" is left of each round: 50,000 letters with 49,999 spaces between them, 99,999 in
    // all.
    EXPECT_EQ(WebPageWatch::pageText(html).size(), 50'000 * 2 - 1);
}

} // namespace
} // namespace orvane
