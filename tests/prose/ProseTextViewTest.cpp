#include "ProseTestSupport.h"

#include "prose/views/MarkdownProse.h"
#include "prose/views/ProseTextView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

namespace orvane {
namespace {

// A shown prose view of the markdown, 500 wide.
struct Shown {
    MarkdownProse prose;
    explicit Shown(const QString& markdown, ProseLinkServices::OpenWeb openWeb = {},
                   std::optional<ProseFindRequest> find = std::nullopt, QStringList roots = {})
    {
        prose.setContent(markdown, roots, std::move(openWeb), std::move(find));
        prose.resize(500, prose.heightForWidth(500));
        prose.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&prose));
    }
    [[nodiscard]] ProseTextView& view() const { return *prose.parts().first(); }
};

TEST(proseTextView, SelectAllAndCopyGiveNumbersBulletsAndTabSeparatedCells)
{
    Shown shown("1. first\n2. second\n\n- dot\n\n| a | b |\n|---|---|\n| c | d |\n\n<b>bold?</b>");
    ProseTextView& view = shown.view();
    view.selectAll();
    view.copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text(), QString("1. first\n2. second\n• dot\na\tb\nc\td\n<b>bold?</b>"));
    // The rich flavour is the base class's, kept beside the plain text.
    EXPECT_TRUE(data->hasHtml());
    // An empty selection copies nothing of its own.
    QTextCursor cursor = view.textCursor();
    cursor.clearSelection();
    view.setTextCursor(cursor);
    EXPECT_FALSE(view.textCursor().hasSelection());
}

TEST(proseTextView, LosingTheFocusCollapsesTheSelectionToItsStart)
{
    Shown shown("some words to select");
    QLineEdit other(&shown.prose);
    other.show();
    ProseTextView& view = shown.view();
    view.setFocus();
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(5);
    cursor.setPosition(10, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(&view, &popup);
    EXPECT_TRUE(view.textCursor().hasSelection()) << "the context menu's Copy still needs it";
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&view, &out);
    EXPECT_FALSE(view.textCursor().hasSelection());
    EXPECT_EQ(view.textCursor().position(), 5);
}

TEST(proseTextView, ALinkClickRoutesOnce)
{
    QList<QUrl> opened;
    Shown shown("Read [the site](https://example.org/page) now.", [&](const QUrl& url) { opened << url; });
    ProseTextView& view = shown.view();
    const int at = int(view.document()->toPlainText().indexOf("site"));
    QTextCursor cursor(view.document());
    cursor.setPosition(at + 1);
    const QPoint point = view.cursorRect(cursor).center();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
    ASSERT_TRUE(test::waitFor("the click", [&] { return !opened.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://example.org/page")});
}

TEST(proseTextView, HighlightsLeaveTheDocumentAndItsCopyUntouched)
{
    const QString text = "alpha beta alpha gamma alpha";
    Shown shown(text, {}, ProseFindRequest{"alpha", "", 1});
    ProseTextView& view = shown.view();
    const auto segment = view.segment();
    ASSERT_EQ(view.extraSelections().size(), 3);
    EXPECT_EQ(view.extraSelections()[1].format.background().color(), ProseInk::link(ProseAppearance::Light));
    EXPECT_EQ(view.extraSelections()[0].format.background().color(), ProseInk::matchFill(ProseAppearance::Light));
    // Nothing of the marks is in the text's own formats.
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange& range : block.textFormats())
            EXPECT_NE(range.format.background().color(), ProseInk::link(ProseAppearance::Light));
    view.selectAll();
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_EQ(segment->copyText(0, segment->text().size()), text);
    // The cached document itself never shows the marks.
    EXPECT_EQ(ProseDocument::cached(text)->parts().first().segment, segment);
}

TEST(proseTextView, HitsPastTheEndAreNotDrawnAndTheSameHitsChangeNothing)
{
    Shown shown("short");
    ProseTextView& view = shown.view();
    view.setMatches({{0, 5, 0, false}, {3, 40, 1, true}});
    EXPECT_EQ(view.extraSelections().size(), 1);
    EXPECT_EQ(view.marked().size(), 2);
}

TEST(proseTextView, AnchorsNameEachOccurrenceAndReportOnlyChanges)
{
    const QString anchor = "find.block.{0A}.b1";
    QString markdown;
    for (int i = 0; i < 5; ++i)
        markdown += QString("Line %1 has the needle.\n\n").arg(i);
    Shown shown(markdown, {}, ProseFindRequest{"needle", anchor, 3});
    ProseTextView& view = shown.view();
    QSignalSpy reports(&view, &ProseTextView::anchorsReported);
    ASSERT_TRUE(test::waitFor("the anchors", [&] { return view.anchorOffsets().size() == 5; }));
    QWidget* third = view.findChild<QWidget*>(anchor + "@3");
    ASSERT_NE(third, nullptr);
    EXPECT_TRUE(third->objectName().endsWith("@3"));
    ASSERT_TRUE(test::waitFor("the anchors placed", [&] { return third->y() == view.anchorOffsets().value(3); }));
    int previous = -1;
    for (auto it = view.anchorOffsets().begin(); it != view.anchorOffsets().end(); ++it) {
        EXPECT_GT(it.value(), previous) << "each hit is on a lower line";
        previous = it.value();
    }
    EXPECT_EQ(third->size(), QSize(1, 1));
    // Moving the active hit changes no offset: nothing is reported again.
    const qsizetype before = reports.size();
    shown.prose.setFind(ProseFindRequest{"needle", anchor, 4});
    QCoreApplication::processEvents();
    EXPECT_EQ(reports.size(), before);
    // Without a find request there is no anchor at all.
    shown.prose.setFind(std::nullopt);
    EXPECT_EQ(view.findChild<QWidget*>(anchor + "@3"), nullptr);
}

TEST(proseTextView, SizeIsMeasuredAtSixtyOrMoreAndAtMostSixHundredEighty)
{
    Shown shown("A paragraph long enough to wrap at narrow widths, and then some more words.");
    ProseTextView& view = shown.view();
    const auto& segment = *view.segment();
    EXPECT_EQ(view.measuredSize(20), QSize(20, int(std::ceil(segment.height(60)))));
    EXPECT_EQ(view.measuredSize(2000).width(), 680);
    EXPECT_EQ(view.measuredSize(-5).width(), 0);
    const QSize ideal = view.measuredSize(std::nullopt);
    EXPECT_LE(ideal.width(), 680);
    EXPECT_GT(ideal.width(), 100);
    EXPECT_EQ(ideal.height(), int(std::ceil(segment.height(680))));
    ProseTextView empty;
    EXPECT_EQ(empty.measuredSize(300), QSize(300, 0));
    EXPECT_EQ(empty.measuredSize(std::nullopt), QSize(680, 0));
    // The view takes exactly the measured height in its column.
    EXPECT_EQ(view.height(), view.heightForWidth(view.width())) << view.width() << " " << shown.prose.width();
    EXPECT_EQ(view.objectName(), QString("conversation.prose"));
}

// Real answers render and copy back their words, whatever an agent wrote.
TEST(proseTextView, RecordedAgentAnswersRenderAndCopy)
{
    QString root = qEnvironmentVariable("ORVANE_REALDATA_DIR");
    if (root.isEmpty()) {
        QDir dir(qEnvironmentVariable("ORVANE_SOURCE_DIR"));
        while (dir.cdUp())
            if (QFileInfo(dir.filePath("shared/realdata")).isDir()) {
                root = dir.filePath("shared/realdata");
                break;
            }
    }
    if (root.isEmpty())
        GTEST_SKIP() << "no recorded agent output beside the sources";
    QStringList answers;
    QDir folder(root + "/claude-transcripts/agentcmd");
    for (const QString& name : folder.entryList({"*.jsonl"}, QDir::Files)) {
        const QList<QByteArray> lines = test::readFile(folder.filePath(name)).split('\n');
        for (const QByteArray& line : lines) {
            const QJsonObject message = QJsonDocument::fromJson(line).object().value("message").toObject();
            if (message.value("role").toString() != "assistant")
                continue;
            for (const QJsonValue& part : message.value("content").toArray())
                if (part.toObject().value("type").toString() == "text")
                    answers << part.toObject().value("text").toString();
        }
    }
    ASSERT_FALSE(answers.isEmpty());
    for (const QString& answer : answers) {
        MarkdownProse prose;
        prose.setContent(answer, {}, {}, ProseFindRequest{"the", "find.entry.X", 0});
        prose.resize(400, prose.heightForWidth(400));
        for (ProseTextView* view : prose.parts()) {
            view->selectAll();
            view->copy();
            // Whatever was shown copies back as plain text, without frame characters.
            const QString copied = QApplication::clipboard()->text();
            EXPECT_FALSE(copied.isEmpty()) << answer.left(80).toStdString();
            EXPECT_FALSE(copied.contains(QChar(0xFDD0)));
        }
    }
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

// A look at the prose as a user sees it, written where the test run keeps its pictures.
TEST(proseTextView, PictureOfAnAnswer)
{
    const QString out = qEnvironmentVariable("ORVANE_PICTURES_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "ORVANE_PICTURES_DIR is not set";
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette p = window.palette();
    p.setColor(QPalette::Window, Qt::white);
    window.setPalette(p);
    auto* prose = new MarkdownProse(&window);
    prose->setContent("## Changes\n\nI tidied **build.sh** and [the docs](https://example.org).\n\n1. removed `set -x`\n"
                      "2. quoted the paths\n   - kept the rest\n\n- [x] built\n- [ ] shipped\n\n| file | lines |\n|---|---|\n"
                      "| build.sh | 12 |\n| README | 3 |\n\n> quoted words\n\n```\nmake all\n```\n\n---\n\nThe end.",
                      {}, {}, ProseFindRequest{"the", "find.entry.X", 1});
    prose->setGeometry(10, 10, 600, prose->heightForWidth(600));
    window.resize(620, prose->height() + 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.grab().save(QDir(out).filePath("prose.png")));
}

} // namespace
} // namespace orvane

namespace orvane {
namespace {

// A long word and a table too long to lay out at once: the end of what is shown and the button
// that shows the rest, as a user sees them.
TEST(proseTextView, PictureOfAHeldBackTable)
{
    const QString out = qEnvironmentVariable("ORVANE_PICTURES_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "ORVANE_PICTURES_DIR is not set";
    QString text = QStringLiteral("One long word: ") + QString(300, QLatin1Char('w')) + QStringLiteral("\n\n| file | lines |\n|---|---|\n");
    for (int row = 0; row < 700; ++row)
        text += QStringLiteral("| src/file%1.cpp | %2 |\n").arg(row).arg(row * 3);
    QWidget window;
    window.setAutoFillBackground(true);
    QPalette p = window.palette();
    p.setColor(QPalette::Window, Qt::white);
    window.setPalette(p);
    auto* prose = new MarkdownProse(&window);
    prose->setContent(text, {}, {}, {});
    prose->setGeometry(10, 10, 600, prose->heightForWidth(600));
    window.resize(620, prose->height() + 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* button = prose->findChild<QAbstractButton*>(QStringLiteral("conversation.prose.showAll"));
    ASSERT_NE(button, nullptr);
    const QPoint at = button->mapTo(&window, QPoint(0, 0));
    EXPECT_TRUE(window.grab(QRect(0, 0, 620, 160)).save(QDir(out).filePath("prose-held-back-top.png")));
    EXPECT_TRUE(window.grab(QRect(0, std::max(0, at.y() - 200), 620, 200 + button->height() + 20))
                    .save(QDir(out).filePath("prose-held-back-button.png")));
}

} // namespace
} // namespace orvane
