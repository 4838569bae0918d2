#include "ProseTestSupport.h"

#include "prose/ProseTextSink.h"
#include "prose/ProseTextWriter.h"
#include "prose/views/MarkdownProse.h"
#include "prose/views/ProseMatches.h"
#include "prose/views/ProseTextView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QTest>

namespace orvane {
namespace {

constexpr QChar kBreak(ProseTextSink::kBreak);

QString table(int columns, int rows)
{
    QString text = u'|' + QStringLiteral(" h |").repeated(columns) + u'\n' + u'|' + QStringLiteral("---|").repeated(columns) + u'\n';
    for (int r = 0; r < rows; ++r) {
        text += u'|';
        for (int c = 0; c < columns; ++c)
            text += QStringLiteral(" r%1c%2 |").arg(r).arg(c);
        text += u'\n';
    }
    return text;
}

// The table as copying gives it: cells by tabs, rows by newlines.
QString tableCopy(int columns, int rows)
{
    QStringList lines { QStringList(columns, QStringLiteral("h")).join(u'\t') };
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells.append(QStringLiteral("r%1c%2").arg(r).arg(c));
        lines.append(cells.join(u'\t'));
    }
    return lines.join(u'\n');
}

QString linkReferences(int n, QString* shown)
{
    QString uses;
    QString definitions;
    QStringList words;
    for (int i = 0; i < n; ++i) {
        uses += QStringLiteral("[link %1][r%1] ").arg(i);
        definitions += QStringLiteral("[r%1]: https://example.com/%1\n").arg(i);
        words.append(QStringLiteral("link %1").arg(i));
    }
    *shown = words.join(u' ');
    return uses + QStringLiteral("\n\n") + definitions;
}

QString codeLines(int n)
{
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines.append(QStringLiteral("line %1 of code").arg(i));
    return lines.join(u'\n');
}

// The cells a part's tables hold: every row of its searchable text but the blank ones.
qsizetype cellsOf(const ProseTextSegment& segment)
{
    qsizetype cells = 0;
    for (const QString& line : segment.searchable().split(u'\n', Qt::SkipEmptyParts))
        cells += line.count(u'\t') + 1;
    return cells;
}

struct HardText {
    const char* name;
    QString markdown;
    QString copied;       // the parts' copies, joined
    QString joiner;       // between parts: nothing inside a text, a newline between table rows
    bool table;
    bool heldBack;
    std::optional<qsizetype> tableRows;
};

std::vector<HardText> hardTexts()
{
    QString links;
    const QString references = linkReferences(50'000, &links);
    const QString code = codeLines(8'000);
    return {
        { "word of 100,000", QString(100'000, u'x'), QString(100'000, u'x'), QString(), false, false, std::nullopt },
        { "word of 1,000,000", QString(1'000'000, u'y'), QString(1'000'000, u'y'), QString(), false, true, std::nullopt },
        { "table of 20 x 2,000", table(20, 2'000), tableCopy(20, 2'000), QStringLiteral("\n"), true, true, 2'000 },
        { "50,000 link references", references, links, QString(), false, true, std::nullopt },
        { "code block of 8,000 lines", QStringLiteral("```\n") + code + QStringLiteral("\n```"), code, QString(), false,
          false, std::nullopt },
    };
}

// Each part is bounded, so is what a view shows at first, and the parts copy back the text.
TEST(proseBounds, HardTextsAreLaidOutInBoundedPartsThatCopyBackTheWholeText)
{
    const qsizetype partBound = ProseTextWriter::kPartCharacters * 5 / 4; // the breaks come on top
    for (const HardText& hard : hardTexts()) {
        SCOPED_TRACE(hard.name);
        const auto doc = ProseDocument::build(hard.markdown, {}, ProseAppearance::Light);
        ASSERT_GT(doc->parts().size(), 1);
        QStringList copies;
        qsizetype shownCharacters = 0;
        qsizetype shownCells = 0;
        for (qsizetype i = 0; i < doc->parts().size(); ++i) {
            const ProseTextSegment& segment = *doc->parts().at(i).segment;
            EXPECT_LE(segment.text().size(), partBound) << "part " << i;
            if (hard.table)
                EXPECT_LE(cellsOf(segment), ProseTextWriter::kPartCells) << "part " << i;
            if (i < doc->shownParts()) {
                shownCharacters += segment.text().size();
                shownCells += hard.table ? cellsOf(segment) : 0;
            }
            copies.append(segment.copyText(0, segment.text().size()));
        }
        EXPECT_LE(shownCharacters, ProseTextWriter::kShownCharacters + partBound);
        EXPECT_LE(shownCells, ProseTextWriter::kShownCells);
        EXPECT_EQ(doc->preview().has_value(), hard.heldBack);
        EXPECT_EQ(doc->preview() ? doc->preview()->tableRows : std::nullopt, hard.tableRows);
        const QString copied = copies.join(hard.joiner);
        EXPECT_EQ(copied.size(), hard.copied.size());
        EXPECT_TRUE(copied == hard.copied);
        EXPECT_FALSE(doc->displayed().contains(kBreak));
    }
}

// Where breaks go: only into runs past 64 characters, every 8 more, never inside a character.
TEST(proseBounds, LongWordsGetBreaksForLayoutThatCopyAndFindNeverSee)
{
    const QString accented = QStringLiteral("e\u0301").repeated(60);
    const QString emoji = QStringLiteral("\U0001F600").repeated(60);
    struct Case {
        const char* name;
        QString word;
        qsizetype breaks;
    };
    const std::vector<Case> cases {
        { "64 characters", QString(64, u'a'), 0 },
        { "65 characters", QString(65, u'a'), 1 },
        { "300 characters", QString(300, u'a'), 30 },
        { "words of 64 apart", QString(64, u'a') + u' ' + QString(64, u'b'), 0 },
        { "a run across emphasis", QString(40, u'a') + QStringLiteral("**") + QString(40, u'b') + QStringLiteral("**"), 2 },
        { "combining marks", accented, 7 },
        { "surrogate pairs", emoji, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = ProseDocument::build(QStringLiteral("Before ") + c.word + QStringLiteral(" after"), {},
                                              ProseAppearance::Light);
        ASSERT_EQ(doc->parts().size(), 1);
        const ProseTextSegment& s = *doc->parts().first().segment;
        EXPECT_EQ(s.text().count(kBreak), c.breaks);
        for (qsizetype i = s.text().indexOf(kBreak); i >= 0; i = s.text().indexOf(kBreak, i + 1)) {
            ASSERT_LT(i + 1, s.text().size());
            EXPECT_FALSE(s.text().at(i + 1).isLowSurrogate() || s.text().at(i + 1).isMark()) << i;
        }
        QString written = c.word;
        written.remove(QStringLiteral("**"));
        const QString plain = QStringLiteral("Before ") + written + QStringLiteral(" after");
        EXPECT_EQ(s.copyText(0, s.text().size()), plain);
        EXPECT_EQ(s.searchable(), plain);
        EXPECT_EQ(s.holdsBreaks(), c.breaks > 0);
        // A find hit across the breaks covers the document range of the word.
        const auto matches = ProseMatches::perPart(*doc, ProseFindRequest { written, "find.entry.X", 0 });
        ASSERT_EQ(matches.first().size(), 1);
        EXPECT_EQ(matches.first().first().start, 7);
        EXPECT_EQ(matches.first().first().length, written.size() + c.breaks);
    }
}

// Nothing in a document of a long word runs unbroken much past the limit, whatever the width.
TEST(proseBounds, NoRunWithoutABreakOpportunityOutgrowsTheLimit)
{
    for (const QString& text : { QString(200'000, u'z'), QStringLiteral("`") + QString(5'000, u'c') + u'`',
                                 QStringLiteral("> ") + QString(5'000, u'q'), QStringLiteral("| a |\n|---|\n| ") + QString(5'000, u't') + QStringLiteral(" |") }) {
        const auto doc = ProseDocument::build(text, {}, ProseAppearance::Light);
        for (const ProseDocument::Part& part : doc->parts()) {
            qsizetype run = 0;
            qsizetype longest = 0;
            for (const QChar c : part.segment->text()) {
                // Spaces, breaks and the document's own frame characters end a run.
                const bool ends = c.isSpace() || c == kBreak || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
                run = ends ? 0 : run + 1;
                longest = std::max(longest, run);
            }
            EXPECT_LE(longest, ProseTextSink::kLongRun) << text.left(20).toStdString();
        }
    }
}

struct ShownProse {
    MarkdownProse prose;
    explicit ShownProse(const QString& markdown, std::optional<ProseFindRequest> find = std::nullopt)
    {
        prose.setContent(markdown, {}, {}, std::move(find));
        prose.resize(600, prose.heightForWidth(600));
        prose.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&prose));
    }
};

// The view shows the first parts and a button; the button shows every part and goes.
TEST(proseBounds, ShowAllRevealsEveryPart)
{
    struct Case {
        const char* name;
        QString markdown;
        QString label;
    };
    const std::vector<Case> cases {
        { "table", table(20, 120), QStringLiteral("Show all rows (120)") },
        { "long word", QString(300'000, u'w') + QStringLiteral("\n\nlast words"), QStringLiteral("Show the rest") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownProse shown(c.markdown);
        MarkdownProse& prose = shown.prose;
        const qsizetype all = prose.document()->parts().size();
        ASSERT_LT(prose.document()->shownParts(), all);
        EXPECT_EQ(prose.parts().size(), prose.document()->shownParts());
        QPointer<QAbstractButton> button = prose.showAllButton();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), c.label);
        EXPECT_TRUE(button->isVisible());
        const int before = prose.heightForWidth(600);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(prose.showAllButton(), nullptr);
        ASSERT_EQ(prose.parts().size(), all);
        for (qsizetype i = 0; i < all; ++i)
            EXPECT_EQ(prose.parts().at(i)->segment(), prose.document()->parts().at(i).segment) << i;
        EXPECT_GT(prose.heightForWidth(600), before);
        // The clicked button goes once its click is over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(button.isNull());
        // The same text again keeps everything shown; a new text starts short again.
        prose.setContent(c.markdown, {});
        EXPECT_EQ(prose.parts().size(), all);
        prose.setContent(c.markdown + QStringLiteral("\n\nmore"), {});
        EXPECT_NE(prose.showAllButton(), nullptr);
    }
}

TEST(proseBounds, AFindHitInTheHeldBackPartsShowsThem)
{
    const QString text = QString(300'000, u'w') + QStringLiteral("\n\na needle at the end");
    ShownProse shown(text, ProseFindRequest { "needle", "find.entry.X", std::nullopt });
    EXPECT_NE(shown.prose.showAllButton(), nullptr);
    shown.prose.setFind(ProseFindRequest { "needle", "find.entry.X", 0 });
    EXPECT_EQ(shown.prose.showAllButton(), nullptr);
    ASSERT_EQ(shown.prose.parts().size(), shown.prose.document()->parts().size());
    EXPECT_EQ(shown.prose.parts().last()->marked().size(), 1);
}

// Copying a selection of a long word gives its characters, in plain and in rich text.
TEST(proseBounds, CopyingALongWordGivesItsCharacters)
{
    const QString word = QStringLiteral("abcdefghij").repeated(30);
    ShownProse shown(QStringLiteral("See ") + word + QStringLiteral(" here"));
    ProseTextView& view = *shown.prose.parts().first();
    ASSERT_TRUE(view.segment()->holdsBreaks());
    view.selectAll();
    view.copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QStringLiteral("See ") + word + QStringLiteral(" here"));
    ASSERT_TRUE(data->hasHtml());
    EXPECT_FALSE(data->html().contains(kBreak));
    EXPECT_TRUE(data->html().contains(word));
}

// Every interface text of the prose views has its Ukrainian and Russian wording.
TEST(proseBounds, TextTablesAreComplete)
{
    const QStringList keys = test::uiTextKeys(QStringLiteral("src/prose"));
    ASSERT_GE(keys.size(), 2);
    for (const char* language : { "uk", "ru" })
        EXPECT_EQ(test::untranslatedKeys(QStringLiteral(":/i18n/prose_views_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane
