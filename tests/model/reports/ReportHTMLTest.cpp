/*
 * Checks the report builders from the smallest pieces up to whole pages, mostly with tables that
 * set an input beside its exact HTML. Escaping and path checks come first, since figures, streams,
 * prose and both page builders rest on them. Spaces and line breaks in the expected strings are
 * part of the comparison, so a change in a template's layout shows up here too. The last tests
 * cover what the pages share: brand block, styles and language code.
 */
#include "model/reports/ReportHTML.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace orvane::test::reporthtml {
namespace {

using Item = ReportManifest::Item;
using Section = ReportHTML::ItemSection;

Item shotItem(std::optional<QString> before, std::optional<QString> after, std::optional<QString> caption = std::nullopt)
{
    Item item;
    item.before = std::move(before);
    item.after = std::move(after);
    item.caption = std::move(caption);
    return item;
}

// Gives UTF-8, so a result can be compared with the plain literals of the tables and is printed
// readably on failure.
std::string text(const QString& s)
{
    return s.toStdString();
}

TEST(ReportHTMLEscaping, AmpersandFirstQuotesOnlyInAttributes)
{
    // Text and attribute have columns of their own because only the attribute form replaces double
    // quotes. Single quotes stay as they are in both, which is enough only while builders put
    // attribute values in double quotes.
    struct Case {
        const char* input;
        const char* text;
        const char* attribute;
    };
    // The ampersand must be replaced before the other characters. Done last, it would turn "<"
    // into "&lt;" and then into "&amp;lt;", and the reader would see the entity instead of the
    // sign.
    const Case cases[] = {
        {"a & b", "a &amp; b", "a &amp; b"},
        {"<b>x</b>", "&lt;b&gt;x&lt;/b&gt;", "&lt;b&gt;x&lt;/b&gt;"},
        // Escaped once more: an input that already holds an entity keeps its text.
        {"&lt;", "&amp;lt;", "&amp;lt;"},
        {"say \"hi\" 'there'", "say \"hi\" 'there'", "say &quot;hi&quot; 'there'"},
        {"x\" onerror=\"alert(1)", "x\" onerror=\"alert(1)", "x&quot; onerror=&quot;alert(1)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(ReportHTML::escapeText(u(c.input))), c.text) << c.input;
        EXPECT_EQ(text(ReportHTML::escapeAttribute(u(c.input))), c.attribute) << c.input;
    }
}

// An agent writes the asset paths; only a file inside the report's folder is ever loaded.
TEST(ReportHTMLAssets, OnlyPathsInsideTheReportFolderCount)
{
    // The refused paths follow what a browser makes of an address. It drops tabs, line breaks and
    // leading blanks, so "ht\ttps:" is a scheme after all; it takes a backslash for a slash and
    // "%2e" for a dot. Only a whole ".." part climbs out, so "a/..b.png" is an ordinary file name.
    const std::pair<const char*, bool> cases[] = {
        {"shots/after.png", true},
        {"a b.png", true},
        {"a\"b&c.png", true},
        {"shot.png?v=1", true},
        {"a/..b.png", true},
        {"./a.png", true},
        {"https://tracker.example/p.gif", false},
        {"HTTP://tracker.example/p.gif", false},
        {"file:///etc/passwd", false},
        {"data:image/png;base64,AAAA", false},
        {"javascript:alert(1)", false},
        {"/etc/passwd", false},
        {"//tracker.example/p.gif", false},
        {"\\\\host\\share\\p.png", false},
        {"../other/p.png", false},
        {"a/../../p.png", false},
        {"a/%2e%2e/p.png", false},
        {"a/.%2E/p.png", false},
        {"..\\p.png", false},
        {" https://tracker.example/p.gif", false},
        {"ht\ttps://tracker.example/p.gif", false},
        {"a\nb.png", false},
    };
    for (const auto& [path, inside] : cases)
        EXPECT_EQ(ReportHTML::isInsideAssetPath(u(path)), inside) << path;
}

TEST(ReportHTMLChecks, StatusWordsAndTheirClasses)
{
    struct Case {
        const char* status;
        const char* word;
        const char* cls;
    };
    // The word and the class follow different rules. "timeout" has no word of its own and reads
    // "unknown", yet keeps its class, as does "needs-user". A capital, a blank, a quote or an
    // empty status turns the class into "unknown" as well, so a status cannot break out of the
    // class attribute.
    const Case cases[] = {
        {"pass", "pass", "pass"},
        {"fail", "fail", "fail"},
        {"inconclusive", "inconclusive", "inconclusive"},
        {"skipped", "not run", "skipped"},
        {"timeout", "unknown", "timeout"},
        {"needs-user", "unknown", "needs-user"},
        {"Pass", "unknown", "unknown"},
        {"", "unknown", "unknown"},
        {"x\" onmouseover=\"alert(1)", "unknown", "unknown"},
        {"a b", "unknown", "unknown"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(ReportHTML::checkWord(u(c.status))), c.word) << c.status;
        EXPECT_EQ(text(ReportHTML::statusClass(u(c.status))), c.cls) << c.status;
    }
}

TEST(ReportHTMLFigures, ItemsGiveTheirPairsOrNothing)
{
    struct Case {
        const char* name;
        Item item;
        const char* expected;
    };
    // An empty path counts as no shot, and a caption alone makes no figure. "one" or "two" counts
    // the shots left after the path check, so a pair with a remote before becomes "pair one". The
    // check has to see the path before the prefix is added: "k//etc/passwd" no longer starts with
    // a slash.
    const Case cases[] = {
        {"caption without shots", shotItem(std::nullopt, std::nullopt, u("Only words")), ""},
        {"empty shots", shotItem(u(""), u(""), u("Only words")), ""},
        {"after alone", shotItem(std::nullopt, u("a.png")),
         "<figure class=\"item\"><div class=\"pair one\"><div class=\"shot after\"><div class=\"shot-head\"><span "
         "class=\"tag\">After</span></div><img src=\"k/a.png\" loading=\"lazy\"></div></div></figure>"},
        {"both, captioned", shotItem(u("b.png"), u("a.png"), u("Login & more")),
         "<figure class=\"item\"><div class=\"pair two\"><div class=\"shot\"><div class=\"shot-head\"><span "
         "class=\"tag\">Before</span></div><img src=\"k/b.png\" loading=\"lazy\"></div><div class=\"shot after\"><div "
         "class=\"shot-head\"><span class=\"tag\">After</span></div><img src=\"k/a.png\" loading=\"lazy\"></div></div>"
         "<figcaption>Login &amp; more</figcaption></figure>"},
        {"quote and ampersand in the path", shotItem(u("x\"&y.png"), std::nullopt),
         "<figure class=\"item\"><div class=\"pair one\"><div class=\"shot\"><div class=\"shot-head\"><span "
         "class=\"tag\">Before</span></div><img src=\"k/x&quot;&amp;y.png\" loading=\"lazy\"></div></div></figure>"},
        {"remote before dropped", shotItem(u("https://tracker.example/p.gif"), u("a.png")),
         "<figure class=\"item\"><div class=\"pair one\"><div class=\"shot after\"><div class=\"shot-head\"><span "
         "class=\"tag\">After</span></div><img src=\"k/a.png\" loading=\"lazy\"></div></div></figure>"},
        {"both outside", shotItem(u("../../secret.png"), u("/etc/passwd"), u("Gone")), ""},
    };
    // The item goes in as a list of one, so an empty result means that no wrapper is left around a
    // dropped figure.
    for (const Case& c : cases)
        EXPECT_EQ(text(ReportHTML::itemFigures({c.item}, u("k/"))), c.expected) << c.name;
}

TEST(ReportHTMLFigures, VideoPosterRules)
{
    struct Case {
        const char* name;
        std::optional<QString> video;
        std::optional<QString> poster;
        const char* expected;
    };
    // The video decides whether there is a figure at all: when it is empty or remote nothing is
    // written, even with a good poster. A refused poster costs only its attribute. An absent
    // poster and an empty one differ, since the empty one still writes the attribute with the bare
    // prefix.
    const Case cases[] = {
        {"no poster", u("run.mp4"), std::nullopt,
         "<figure class=\"media\">\n  <video controls playsinline preload=\"metadata\">\n    <source src=\"k/run.mp4\">\n  "
         "</video>\n</figure>"},
        {"empty poster", u("run.mp4"), u(""),
         "<figure class=\"media\">\n  <video controls playsinline preload=\"metadata\" poster=\"k/\">\n    <source "
         "src=\"k/run.mp4\">\n  </video>\n</figure>"},
        {"poster", u("run.mp4"), u("p.png"),
         "<figure class=\"media\">\n  <video controls playsinline preload=\"metadata\" poster=\"k/p.png\">\n    <source "
         "src=\"k/run.mp4\">\n  </video>\n</figure>"},
        {"remote poster dropped", u("run.mp4"), u("https://tracker.example/p.png"),
         "<figure class=\"media\">\n  <video controls playsinline preload=\"metadata\">\n    <source src=\"k/run.mp4\">\n  "
         "</video>\n</figure>"},
        {"remote video dropped", u("https://tracker.example/v.mp4"), u("p.png"), ""},
        {"empty video", u(""), u("p.png"), ""},
    };
    for (const Case& c : cases) {
        ReportManifest manifest;
        manifest.video = c.video;
        manifest.poster = c.poster;
        EXPECT_EQ(text(ReportHTML::media(manifest, u("k/"))), c.expected) << c.name;
    }
}

TEST(ReportHTMLStreams, BlocksAppearOnlyWithTheirData)
{
    // Holds just the head of a stream. The tests below copy it and add one kind of data at a time,
    // so a block that appears comes from that data.
    Section bare;
    bare.number = 2;
    bare.title = u("Login <form>");
    bare.projectName = u("web");
    bare.outcome = Section::Outcome::Failed;
    bare.stateLabel = u("Stopped");
    // The id "s2" comes from the number and is what a contents link points at. The line of two
    // blanks before the end is where the optional blocks go when there are any.
    EXPECT_EQ(text(ReportHTML::streamSection(bare)),
              "<section class=\"stream\" id=\"s2\">\n  <div class=\"stream-head\">\n    <span class=\"stream-n\">2</span>\n    "
              "<div class=\"stream-id\">\n      <h2>Login &lt;form&gt;</h2>\n      <p class=\"where\">web</p>\n    </div>\n    "
              "<span class=\"badge failed\">Stopped</span>\n  </div>\n  \n</section>");

    Section commitsOnly = bare;
    commitsOnly.commits = {u("abc1234 Fix & test")};
    // With no files changed there is no line of numbers, and the list follows the heading
    // directly.
    EXPECT_TRUE(ReportHTML::streamSection(commitsOnly)
                    .contains(u("<div class=\"changes\"><p class=\"block-h\">Changes</p><ul class=\"commits\"><li>abc1234 Fix "
                                "&amp; test</li></ul></div>")));

    Section stat = bare;
    // The reverse case: numbers without commits give no empty list. The sign before the deletions
    // is a real minus, U+2212, and not a hyphen, so a search for "-4" would not find it.
    stat.filesChanged = 3;
    stat.insertions = 10;
    stat.deletions = 4;
    EXPECT_TRUE(ReportHTML::streamSection(stat).contains(
        u("<p class=\"block-h\">Changes</p><p class=\"stat\">3 files changed, +10 / \u22124</p></div>")));

    Section checks = bare;
    // The fields are the criterion, its status, the command and a note. The first has an empty
    // note and so gets no note span, while the second shows that the note is escaped.
    checks.criteria = {{u("Builds"), u("skipped"), u("make && make test"), u("")},
                       {u("Works"), u("timeout"), u("run"), u("took <10s>")}};
    const QString noChip = ReportHTML::streamSection(checks);
    EXPECT_TRUE(noChip.contains(u("<p class=\"block-h\">Machine checks  </p>")));
    EXPECT_TRUE(noChip.contains(u("<tr><td class=\"crit\">Builds</td><td><span class=\"st skipped\">not run</span></td><td "
                                  "class=\"cmd\"><code>make &amp;&amp; make test</code></td></tr>")));
    EXPECT_TRUE(noChip.contains(u("<span class=\"st timeout\">unknown</span></td><td class=\"cmd\"><code>run</code><span "
                                  "class=\"crit-note\">took &lt;10s&gt;</span></td></tr>")));
    // Without an overall status the heading has no chip and ends in two blanks; with one the chip
    // follows a dot. The earlier page was built before this change and is not affected.
    checks.evidenceOverall = u("fail");
    EXPECT_TRUE(ReportHTML::streamSection(checks).contains(
        u("<p class=\"block-h\">Machine checks   · <span class=\"st fail\">fail</span></p>")));

    Section full = bare;
    full.summary = u("Did it");
    full.gateBlocker = u("Merge <main> first");
    full.absenceNote = u("Nothing visual.");
    full.findings = {u("A note")};
    full.commits = {u("c1")};
    full.criteria = {{u("Builds"), u("pass"), u("make"), u("")}};
    const QString all = ReportHTML::streamSection(full);
    // The order in which a reader meets the blocks: summary, gate, absence note, checks, changes,
    // notes.
    const QStringList order{u("stream-summary"), u("class=\"gate\""), u("class=\"empty\""), u("class=\"evidence\""),
                            u("class=\"changes\""), u("class=\"findings\"")};
    qsizetype at = 0;
    for (const QString& block : order) {
        const qsizetype next = all.indexOf(block);
        // Strictly greater, so each block has to start after the one before it. A block that is
        // absent gives -1 and fails here too, because the search starts at 0.
        EXPECT_GT(next, at) << block.toStdString();
        at = next;
    }
    EXPECT_TRUE(all.contains(u("<span class=\"gate-b\">Merge &lt;main&gt; first</span>")));
    EXPECT_TRUE(all.contains(u("<div class=\"findings\"><p class=\"block-h\">Reviewer's notes</p>\n<ul><li>A note</li></ul></div>")));
}

TEST(ReportHTMLTaskReport, AnchorsSummaryAndContext)
{
    std::vector<Section> sections;
    for (int n = 1; n <= 3; ++n) {
        Section s;
        s.number = n;
        s.title = u("Stream");
        // Stream 1 is delivered, 2 and 3 are unfinished, and none has failed. The summary below
        // still says that one failed, because it goes by the counts passed in and not by the
        // outcomes. A caller has to keep the two in step.
        s.outcome = n == 1 ? Section::Outcome::Delivered : Section::Outcome::Unfinished;
        s.stateLabel = u("Done");
        sections.push_back(s);
    }
    const QString html = ReportHTML::taskReport(u("Work"), u(""), sections, {1, 1, 1, 2, 0}, u("Today, 10:00"), u("uk"));
    for (int n = 1; n <= 3; ++n) {
        // arg fills both places of %1, so the link and the visible number agree. The next check
        // looks for the section with the same id, without which the contents link would lead
        // nowhere.
        EXPECT_TRUE(html.contains(QStringLiteral("<li><a href=\"#s%1\"><span class=\"toc-n\">%1</span>").arg(n)));
        EXPECT_TRUE(html.contains(QStringLiteral("<section class=\"stream\" id=\"s%1\">").arg(n)));
    }
    EXPECT_TRUE(html.startsWith(u("<!doctype html>\n<html lang=\"uk\">\n<head>\n<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(u("<p class=\"summary\">1 of 3 streams produced a result. 1 failed — each one says why below. 1 had "
                                "not finished when this was written. 2 more were asked for and never started.</p>")));
    // An empty product name keeps the separator.
    EXPECT_TRUE(html.contains(u("<p class=\"context\"> · Today, 10:00</p>")));
    EXPECT_TRUE(html.endsWith(u("</footer>\n</div>\n</body>\n</html>")));

    // Zero counts leave their sentences out, so only "0 of 0" remains, and the contents list stays
    // as an empty element. The language code lands in an attribute and is escaped like any other
    // text.
    const QString empty = ReportHTML::taskReport(u("Nothing"), u("Shop"), {}, {}, u("now"), u("en\"><script>"));
    EXPECT_TRUE(empty.contains(u("<p class=\"summary\">0 of 0 streams produced a result.</p>")));
    EXPECT_TRUE(empty.contains(u("<ol></ol>")));
    EXPECT_TRUE(empty.contains(u("<html lang=\"en&quot;&gt;&lt;script&gt;\">")));
}

TEST(ReportHTMLProse, LineRules)
{
    struct Case {
        const char* name;
        const char* markdown;
        const char* expected;
    };
    // No block gives an empty string and not an empty wrapper, as with "###" or a lone table
    // separator. One and two hashes both become h2, which leaves h1 to the page title, and deeper
    // ones stop at h4. A list starts at its first number, but "1234. x" stays a paragraph. Nested
    // bullets are flattened, and each quoted line is a quote of its own. A fence left open still
    // prints its lines as code, so a report cut short loses nothing.
    const Case cases[] = {
        {"empty", "", ""},
        {"paragraph lines", "one & two\nthree", "<div class=\"prose\"><p>one &amp; two<br>three</p></div>"},
        {"crlf", "a\r\n\r\nb", "<div class=\"prose\"><p>a</p><p>b</p></div>"},
        {"numbered 1 and 2", "1. a\n2. b", "<div class=\"prose\"><ol start=\"1\"><li>a</li><li>b</li></ol></div>"},
        {"numbered after a paragraph", "text\n3. c",
         "<div class=\"prose\"><p>text</p><ol start=\"3\"><li>c</li></ol></div>"},
        {"four digits", "1234. x", "<div class=\"prose\"><p>1234. x</p></div>"},
        {"dot without space", "1.x", "<div class=\"prose\"><p>1.x</p></div>"},
        {"headings", "# One\n## Two\n### Three\n####### Seven",
         "<div class=\"prose\"><h2>One</h2><h2>Two</h2><h3>Three</h3><h4>Seven</h4></div>"},
        {"only hashes", "###", ""},
        {"table", "| A | B |\n|---|:-:|\n| 1 | `x` |",
         "<div class=\"prose\"><table class=\"doc\"><thead><tr><th>A</th><th>B</th></tr></thead><tbody><tr><td>1</td><td><code>x</code>"
         "</td></tr></tbody></table></div>"},
        {"separator alone", "|---|---|", ""},
        {"unclosed fence", "```sh\nmake <all>\n  indented", "<div class=\"prose\"><pre><code>make &lt;all&gt;\n  indented</code></pre></div>"},
        {"two fences", "```\n```", "<div class=\"prose\"><pre><code></code></pre></div>"},
        {"open fence without lines", "```", ""},
        {"quotes", "> first\n>\n> **second**",
         "<div class=\"prose\"><blockquote><p>first</p></blockquote><blockquote><p></p></blockquote><blockquote><p><strong>second</strong>"
         "</p></blockquote></div>"},
        {"bullets", "- a\n* b\n\u2022 c\n  - d",
         "<div class=\"prose\"><ul><li>a</li><li>b</li><li>c</li><li>d</li></ul></div>"},
        {"line after an item", "- a\nafter", "<div class=\"prose\"><ul><li>a</li></ul><p>after</p></div>"},
        {"list kinds switch", "- a\n1. b", "<div class=\"prose\"><ul><li>a</li></ul><ol start=\"1\"><li>b</li></ol></div>"},
        {"rules", "a\n---\n***\n___", "<div class=\"prose\"><p>a</p><hr><hr><hr></div>"},
        {"raw html stays text", "<img src=x onerror=alert(1)>",
         "<div class=\"prose\"><p>&lt;img src=x onerror=alert(1)&gt;</p></div>"},
    };
    // The case name is streamed because several inputs are empty or span lines and would be hard
    // to tell apart.
    for (const Case& c : cases)
        EXPECT_EQ(text(ReportHTML::prose(u(c.markdown))), c.expected) << c.name;
}

TEST(ReportHTMLProse, InlineMarkup)
{
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"a `b` c", "a <code>b</code> c"},
        {"one ` tick", "one ` tick"},
        {"`a` and `b", "<code>a</code> and `b"},
        {"**a** b **c", "<strong>a</strong> b **c"},
        {"see https://example.com/x).", "see <a href=\"https://example.com/x\">https://example.com/x</a>)."},
        {"go to https://example.com/a.", "go to <a href=\"https://example.com/a.\">https://example.com/a.</a>"},
        {"`https://example.com`", "<code><a href=\"https://example.com\">https://example.com</a></code>"},
        {"http://a.b/?q=1&amp;r=2 x", "<a href=\"http://a.b/?q=1&amp;r=2\">http://a.b/?q=1&amp;r=2</a> x"},
        {"ftp://nope javascript:alert(1)", "ftp://nope javascript:alert(1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(ReportHTML::inlineMarkup(u(c.input))), c.expected) << c.input;
}

TEST(ReportHTMLReviewed, TitleAttentionAndEmptyRun)
{
    ReportManifest manifest;
    // Blank entries are dropped and the rest trimmed, so three entries give one list item, with
    // its inline markup applied.
    manifest.attention = std::vector<QString>{u("  \t"), u(" Pick **one** \n"), u("")};
    const QString html = ReportHTML::reviewedWorkReport(manifest, u("Fix <login>"));
    EXPECT_TRUE(html.contains(u("<title>Fix &lt;login&gt;</title>")));
    // The attention box does not count as content: the note about an empty run still follows it.
    // The blank line in the header is the place of the summary, which is absent here.
    EXPECT_TRUE(html.contains(u("<h1>Fix &lt;login&gt;</h1>\n    \n  </header>\n  <div class=\"attn\">\n  <p class=\"head\">Needs your "
                                "decision</p>\n  <ul><li>Pick <strong>one</strong></li></ul>\n</div><p class=\"empty\">This run "
                                "left no written report and captured nothing.</p>\n  <footer>")));
    EXPECT_TRUE(html.startsWith(u("<!doctype html>\n<html lang=\"en\">")));

    // An empty title falls back just as an absent one does, but a title of blanks is kept as it
    // is, as the next check shows. Testing the trimmed title instead would change that.
    manifest.title = u("");
    EXPECT_TRUE(ReportHTML::reviewedWorkReport(manifest, u("Fallback")).contains(u("<h1>Fallback</h1>")));
    manifest.title = u("   ");
    EXPECT_TRUE(ReportHTML::reviewedWorkReport(manifest, u("Fallback")).contains(u("<h1>   </h1>")));
    manifest.summary = u("Short & sweet");
    EXPECT_TRUE(ReportHTML::reviewedWorkReport(manifest, u("F")).contains(u("<p class=\"summary\">Short &amp; sweet</p>")));
}

TEST(ReportHTMLReviewed, ASummaryTheBodyBeginsWithIsSaidOnce)
{
    // The summary is dropped when the body starts with the same words. White space is evened out
    // for this, so the body's line break matches the blank in "note. It is in", and a closing
    // ellipsis is ignored.
    ReportManifest manifest;
    manifest.title = u("Add a note");
    manifest.body = u("I added the note.\nIt is in `note.txt`.\n\n## How it was checked\n\n- Codex review: passed");
    const struct {
        const char* summary;
        bool shown;
    } cases[] = {
        {"I added the note.\nIt is in `note.txt`.", false},
        {"I added the note. It is in", false}, // a summary cut short
        {"I added the note. It is in `note.txt`.\u2026", false},
        {"Something else entirely.", true},
        {"It is in", true}, // found in the body, not at its start
    };
    for (const auto& c : cases) {
        manifest.summary = QString::fromUtf8(c.summary);
        const QString html = ReportHTML::reviewedWorkReport(manifest, u("T"));
        EXPECT_EQ(html.contains(u("<p class=\"summary\">")), c.shown) << c.summary;
        // One occurrence in every row: either the summary was dropped or it says something else.
        // Two would mean the reader meets the same opening twice.
        EXPECT_EQ(html.count(u("I added the note.")), 1) << c.summary;
        // Dropping the summary must not cut the body, so its later heading and list have to be
        // there in every row.
        EXPECT_TRUE(html.contains(u("<h2>How it was checked</h2><ul><li>Codex review: passed</li></ul>"))) << html.toStdString();
    }
}

TEST(ReportHTMLReviewed, AnswersAndShotsShownOnce)
{
    // The reference is trimmed, and a title of white space counts as none, so the heading reads
    // "Q1" without a dot. Having shots but no body, this answer goes straight from heading to
    // proof; the second has a body and no shots.
    ReportManifest::Section first;
    first.ref = u(" Q1 ");
    first.title = u("\t");
    first.status = ReportManifest::Section::Status::NotApplicable;
    first.items = std::vector<Item>{shotItem(u("b1.png"), u("a1.png")), shotItem(u("b2.png"), std::nullopt)};
    ReportManifest::Section second;
    second.ref = u("Q2");
    second.title = u("Login <works>");
    second.status = ReportManifest::Section::Status::NotClosed;
    second.body = u("Yes.");
    ReportManifest manifest;
    manifest.sections = std::vector<ReportManifest::Section>{first, second};
    // In these cases an item at the bottom is judged by its after shot, or by its before shot when
    // it has no other. x.png therefore goes although it was shown nowhere, because its partner
    // a1.png was, while b2.png is repeated beside the new new.png. The last item has no shots, and
    // its caption alone keeps nothing.
    manifest.items = std::vector<Item>{shotItem(u("x.png"), u("a1.png")),   // shown above
                                       shotItem(u("b2.png"), std::nullopt), // shown above
                                       shotItem(u("b2.png"), u("new.png")), // same before, other after
                                       shotItem(std::nullopt, std::nullopt, u("words"))};
    // The prefix is empty, so the src values are the bare file names that the counts below look
    // for.
    const QString answers = ReportHTML::answers(*manifest.sections, QString());
    EXPECT_TRUE(answers.startsWith(u("<div class=\"answers\"><section class=\"answer na\"><h2><span class=\"num\">Q1</span><span "
                                     "class=\"chip\">Not applicable</span></h2><div class=\"proof\"><figure")));
    EXPECT_TRUE(answers.contains(u("<section class=\"answer notclosed\"><h2><span class=\"num\">Q2. Login &lt;works&gt;</span><span "
                                   "class=\"chip\">Not closed</span></h2><div class=\"prose\"><p>Yes.</p></div></section></div>")));
    const QString html = ReportHTML::reviewedWorkReport(manifest, u("T"));
    EXPECT_EQ(html.count(u("src=\"a1.png\"")), 1);
    EXPECT_EQ(html.count(u("src=\"b2.png\"")), 2); // once above, once beside new.png
    EXPECT_EQ(html.count(u("src=\"new.png\"")), 1);
    EXPECT_FALSE(html.contains(u("x.png")));
}

TEST(ReportHTMLShared, BrandBlockIsBuiltOnceForEveryThread)
{
    // One slot per thread, each written by its own thread and read only after the joins, so no
    // lock is needed.
    const QString* seen[4] = {};
    std::vector<std::thread> threads;
    for (auto& slot : seen)
        threads.emplace_back([&slot] { slot = &ReportHTML::brandBlock(); });
    for (std::thread& t : threads)
        t.join();
    for (const QString* s : seen)
        EXPECT_EQ(s, &ReportHTML::brandBlock());
    const QString& block = ReportHTML::brandBlock();
    EXPECT_TRUE(block.startsWith(u("<a class=\"brand\" href=\"https://orvane.app\">\n  <span class=\"plate\"><svg ")));
    // The mark takes the colour of the text around it, so it follows the light and dark styles
    // without a second drawing.
    EXPECT_TRUE(block.contains(u("fill=\"currentColor\"")));
    EXPECT_TRUE(block.endsWith(u("</span>\n  <span class=\"word\">orvane<em>.app</em></span>\n</a>")));
}

TEST(ReportHTMLShared, StylesCarryTheLinuxFonts)
{
    const QString style = ReportHTML::baseStyle();
    // The fonts are named families that the reader's system may have, ending in a generic one, so
    // no font file has to travel with the report.
    EXPECT_TRUE(style.contains(u("system-ui, Cantarell, \"Noto Sans\", \"DejaVu Sans\", sans-serif")));
    EXPECT_TRUE(style.contains(u("\"DejaVu Sans Mono\", monospace")));
    EXPECT_TRUE(style.contains(u("color-scheme: light dark")));
    EXPECT_TRUE(style.contains(u("@media (prefers-color-scheme: dark)")));
    EXPECT_TRUE(style.contains(u("@media print")));
    // A url( in the style would make the page fetch something when opened. Without it the reports
    // show the same offline.
    EXPECT_FALSE(style.contains(u("url(")));
    EXPECT_FALSE(ReportHTML::taskStyle().contains(u("url(")));
}

TEST(ReportHTMLShared, LanguageOfTheLocale)
{
    // Ukrainian and Russian keep their codes. German and the C locale fall back to "en", so a page
    // is not marked with a language its labels are not written in.
    EXPECT_EQ(text(ReportHTML::languageCode(QLocale(u("uk_UA")))), "uk");
    EXPECT_EQ(text(ReportHTML::languageCode(QLocale(u("ru_RU")))), "ru");
    EXPECT_EQ(text(ReportHTML::languageCode(QLocale(u("en_US")))), "en");
    EXPECT_EQ(text(ReportHTML::languageCode(QLocale(u("de_DE")))), "en");
    EXPECT_EQ(text(ReportHTML::languageCode(QLocale::c())), "en");
}

} // namespace
} // namespace orvane::test::reporthtml
