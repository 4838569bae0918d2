// An answer still streaming in: its last block is a part of its own, so an addition lays out
// that block alone, while the answer measures, reads and copies as the whole text does (the
// last block may sit a fraction of a pixel off its place in the whole text).
#include "ProseTestSupport.h"

#include "prose/ProseDocument.h"
#include "prose/views/MarkdownProse.h"
#include "prose/views/ProseTextView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

namespace orvane {
namespace {

using Growth = ProseDocument::Growth;

// The prose of a window 520 wide, shown, its views made when `views` is AtOnce.
struct GrowingWindow {
    QWidget window;
    MarkdownProse* prose;
    GrowingWindow(const QString& markdown, Growth growth, MarkdownProse::Views views = MarkdownProse::Views::WhenUsed)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(10, 10, 10, 10);
        prose = new MarkdownProse(&window, views);
        layout->addWidget(prose);
        layout->addStretch(1);
        prose->setGrowth(growth);
        prose->setContent(markdown, {});
        window.resize(520, 900);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }
};

const QString kGrowingMixed = QStringLiteral(
    "## Changes\n\nI tidied **build.sh** and [the docs](https://example.org).\n\n1. removed `set -x`\n"
    "2. quoted the paths\n   - kept the rest\n\n| file | lines |\n|---|---|\n| build.sh | 12 |\n\n"
    "> quoted words\n\n```\nmake all\n```\n\nThe end, still");

TEST(proseGrowing, AGrowingTextLooksReadsAndMeasuresAsTheWholeText)
{
    struct Case {
        const char* name;
        QString markdown;
        qsizetype extraParts; // the growing text's parts beyond the whole text's
    };
    const std::vector<Case> cases {
        { "mixed blocks, a paragraph last", kGrowingMixed, 1 },
        { "a list last", QStringLiteral("First words.\n\n- one\n- two\n  more of two"), 1 },
        { "a code block last, still open", QStringLiteral("Look:\n\n```cpp\nint a = 1;\nint b"), 1 },
        { "a heading after a rule", QStringLiteral("Text\n\n---\n\n# Heading"), 1 },
        { "a paragraph after a quote", QStringLiteral("> said\n\nThen"), 1 },
        { "a paragraph after a table", QStringLiteral("| a | b |\n|---|---|\n| c | d |\n\nThen"), 1 },
        { "a paragraph after a list", QStringLiteral("- one\n- two\n\nThen"), 1 },
        { "a list after a heading", QStringLiteral("# Head\n\n1. one\n2. two"), 1 },
        { "a code block after a paragraph", QStringLiteral("Look:\n\n```\nmake"), 1 },
        { "one block only", QStringLiteral("Just one paragraph that grows"), 0 },
        // A definition may link text in any block: nothing is settled.
        { "a reference definition", QStringLiteral("See [the docs].\n\n[the docs]: https://example.org"), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GrowingWindow whole(c.markdown, Growth::Whole);
        GrowingWindow growing(c.markdown, Growth::Growing);
        const auto& a = *whole.prose->document();
        const auto& b = *growing.prose->document();
        EXPECT_EQ(b.parts().size(), a.parts().size() + c.extraParts);
        EXPECT_EQ(b.displayed(), a.displayed());
        for (const int width : { 500, 300 })
            EXPECT_EQ(growing.prose->heightForWidth(width), whole.prose->heightForWidth(width)) << width;
        EXPECT_EQ(growing.prose->size(), whole.prose->size());

        // After an earlier addition only the last block is written anew: the same parts.
        (void)ProseDocument::build(c.markdown.chopped(1), {}, ProseAppearance::Light, Growth::Growing);
        const auto again = ProseDocument::build(c.markdown, {}, ProseAppearance::Light, Growth::Growing);
        ASSERT_EQ(again->parts().size(), b.parts().size());
        EXPECT_EQ(again->displayed(), b.displayed());
        for (qsizetype i = 0; i < b.parts().size(); ++i) {
            EXPECT_EQ(again->parts()[i].spacingBefore, b.parts()[i].spacingBefore) << i;
            EXPECT_EQ(again->parts()[i].segment->height(500), b.parts()[i].segment->height(500)) << i;
        }
    }
}

// A table too long to show at once, then a growing paragraph: the first screenful and its
// "show all rows" count are the whole text's, when the answer is written anew and after an
// addition alike.
TEST(proseGrowing, ALongTableBeforeTheGrowingEndIsHeldBackAsInTheWholeText)
{
    QString table = QStringLiteral("|") + QStringLiteral(" h |").repeated(20) + QStringLiteral("\n|")
        + QStringLiteral("---|").repeated(20) + u'\n';
    for (int r = 0; r < 80; ++r)
        table += QStringLiteral("|") + QStringLiteral(" r%1 |").arg(r).repeated(20) + u'\n';
    const QString start = table + QStringLiteral("\nThen words ") + QUuid::createUuid().toString();
    const QString text = start + QStringLiteral(" and more");
    const auto whole = ProseDocument::build(text, {}, ProseAppearance::Light, Growth::Whole);
    ASSERT_TRUE(whole->preview().has_value());
    const auto shownText = [](const ProseDocument& document) {
        QStringList shown;
        for (qsizetype i = 0; i < document.shownParts(); ++i)
            shown.append(document.parts()[i].displayed);
        return shown.join(u'\n');
    };
    (void)ProseDocument::build(start, {}, ProseAppearance::Light, Growth::Growing);
    const auto added = ProseDocument::build(text, {}, ProseAppearance::Light, Growth::Growing);
    ASSERT_TRUE(added->preview().has_value());
    EXPECT_EQ(added->preview()->tableRows, whole->preview()->tableRows);
    EXPECT_EQ(shownText(*added), shownText(*whole));
    EXPECT_EQ(added->displayed(), whole->displayed());
    EXPECT_TRUE(added->parts().last().displayed.endsWith(QStringLiteral(" and more")));
}

TEST(proseGrowing, AnAdditionKeepsTheSettledPartsAndLaysOutOnlyTheLast)
{
    const QString start = QStringLiteral("A first paragraph of the answer ") + QUuid::createUuid().toString()
        + QStringLiteral(".\n\n- a point\n\nAnd then");
    const auto first = ProseDocument::build(start, {}, ProseAppearance::Light, Growth::Growing);
    ASSERT_EQ(first->parts().size(), 2);
    const auto settled = first->parts().first().segment;
    (void)settled->height(500);
    const int layouts = settled->measuredLayouts();

    const auto next = ProseDocument::build(start + QStringLiteral(" some more words"), {}, ProseAppearance::Light,
                                           Growth::Growing);
    ASSERT_EQ(next->parts().size(), 2);
    EXPECT_EQ(next->parts().first().segment, settled);
    (void)next->parts().first().segment->height(500);
    EXPECT_EQ(settled->measuredLayouts(), layouts);
    EXPECT_TRUE(next->parts().last().displayed.endsWith(QStringLiteral("And then some more words")));

    // A new block settles the one that was last.
    const auto third = ProseDocument::build(start + QStringLiteral(" more.\n\nA new paragraph"), {},
                                            ProseAppearance::Light, Growth::Growing);
    ASSERT_EQ(third->parts().size(), 2);
    EXPECT_NE(third->parts().first().segment, settled);
    EXPECT_TRUE(third->parts().first().displayed.endsWith(QStringLiteral("And then more.")));
    EXPECT_EQ(third->parts().last().displayed, QStringLiteral("A new paragraph"));

    // An earlier block changed (not an addition) is written anew.
    QString edited = start;
    edited.replace(QStringLiteral("first"), QStringLiteral("FIRST"));
    const auto changed = ProseDocument::build(edited + QStringLiteral(" some more words"), {}, ProseAppearance::Light,
                                              Growth::Growing);
    EXPECT_NE(changed->parts().first().segment, settled);
    EXPECT_TRUE(changed->displayed().startsWith(QStringLiteral("A FIRST paragraph")));
}

TEST(proseGrowing, TheViewsOfSettledPartsStayWhileTheAnswerGrowsAndCopyAndFindReachIt)
{
    QString text = QStringLiteral("Opening words of the answer.\n\nChunk 1");
    GrowingWindow shown(text, Growth::Growing, MarkdownProse::Views::AtOnce);
    MarkdownProse& prose = *shown.prose;
    ASSERT_EQ(prose.parts().size(), 2);
    const QPointer<ProseTextView> settled = prose.parts().first();
    for (int n = 2; n <= 5; ++n) {
        text += QStringLiteral(" chunk ") + QString::number(n);
        prose.setContent(text, {});
        const QList<ProseTextView*> parts = prose.parts();
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts.first(), settled.data()) << n;
        EXPECT_TRUE(parts.last()->toPlainText().endsWith(QStringLiteral(" chunk ") + QString::number(n))) << n;
    }
    ASSERT_TRUE(settled);

    // A find hit in the growing block is drawn there.
    ProseFindRequest find;
    find.query = QStringLiteral("chunk 4");
    find.activeOccurrence = 0;
    prose.setFind(find);
    EXPECT_TRUE(settled->marked().isEmpty());
    EXPECT_EQ(prose.parts().last()->marked().size(), 1);

    // Copying the growing block gives its text.
    ProseTextView* last = prose.parts().last();
    last->selectAll();
    last->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Chunk 1 chunk 2 chunk 3 chunk 4 chunk 5"));

    // The finished answer is one part again, shown the same.
    prose.setGrowth(Growth::Whole);
    prose.setContent(text, {});
    EXPECT_EQ(prose.parts().size(), 1);
    EXPECT_EQ(prose.document()->displayed(),
              QStringLiteral("Opening words of the answer.\nChunk 1 chunk 2 chunk 3 chunk 4 chunk 5"));
}

} // namespace
} // namespace orvane
