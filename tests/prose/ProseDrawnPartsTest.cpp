// Prose whose parts are drawn without a text view until something uses them: drawn the same
// as the views, and every way of using the text makes the views and reaches them.
#include "ProseTestSupport.h"

#include "kit/Theme.h"
#include "prose/views/MarkdownProse.h"
#include "prose/views/ProseTextView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

namespace orvane {
namespace {

// A window holding a field above the prose, 520 wide, shown.
struct Window {
    QWidget window;
    QLineEdit* field;
    MarkdownProse* prose;
    explicit Window(const QString& markdown, ProseLinkServices::OpenWeb openWeb = {},
                    Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        window.setLayoutDirection(direction);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(10, 10, 10, 10);
        field = new QLineEdit(&window);
        prose = new MarkdownProse(&window, MarkdownProse::Views::WhenUsed);
        layout->addWidget(field);
        layout->addWidget(prose);
        layout->addStretch(1);
        prose->setContent(markdown, {}, std::move(openWeb));
        window.resize(520, prose->heightForWidth(500) + 80);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
    }
};

// Where the cursor position `into` a word of the drawn text lies in the prose, from a copy
// laid out at its width.
QPoint placeOf(const MarkdownProse& prose, const QString& word, int into = 1)
{
    const ProseTextSegment& segment = *prose.document()->parts().first().segment;
    std::unique_ptr<QTextDocument> document = segment.cloneDocument();
    document->setTextWidth(prose.width());
    const int at = int(document->toPlainText().indexOf(word)) + into;
    const QTextBlock block = document->findBlock(at);
    const QRectF box = document->documentLayout()->blockBoundingRect(block);
    const QTextLine line = block.layout()->lineForTextPosition(at - block.position());
    return QPointF(box.x() + line.cursorToX(at - block.position()), box.y() + line.y() + line.height() / 2).toPoint();
}

void send(QWidget* to, QEvent::Type type, const QPoint& at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), to->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

TEST(proseDrawnParts, DrawnPartsLookExactlyLikeTheirViews)
{
    struct Case {
        const char* name;
        QString markdown;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        AppAppearance appearance = AppAppearance::Light;
    };
    const QString mixed = QStringLiteral(
        "## Changes\n\nI tidied **build.sh** and [the docs](https://example.org).\n\n1. removed `set -x`\n"
        "2. quoted the paths\n   - kept the rest\n\n- [x] built\n- [ ] shipped\n\n| file | lines |\n|---|---|\n"
        "| build.sh | 12 |\n| README | 3 |\n\n> quoted words\n\n```\nmake all\n```\n\n---\n\nThe end.");
    const std::vector<Case> cases {
        { "mixed blocks", mixed },
        { "dark", mixed, Qt::LeftToRight, AppAppearance::Dark },
        { "right to left", QStringLiteral("שלום עולם, זו **פסקה** ארוכה.\n\nمرحبا بالعالم، هذه فقرة.\n\n- אחד\n- שתיים"),
          Qt::RightToLeft },
        { "long word", QStringLiteral("See ") + QStringLiteral("abcdefghij").repeated(30) + QStringLiteral(" here") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Theme::shared().setAppearance(c.appearance);
        Window shown(c.markdown, {}, c.direction);
        MarkdownProse& prose = *shown.prose;
        ASSERT_GT(prose.drawnParts(), 0);
        const QImage drawn = prose.grab().toImage();
        ASSERT_GT(drawn.height(), 20);
        const QList<ProseTextView*> views = prose.parts();
        EXPECT_EQ(prose.drawnParts(), 0);
        ASSERT_TRUE(test::waitFor("the views placed", [&] {
            return std::all_of(views.begin(), views.end(), [](ProseTextView* v) { return v->isVisible(); });
        }));
        EXPECT_EQ(views.first()->height(), views.first()->heightForWidth(views.first()->width()));
        const QImage viewed = prose.grab().toImage();
        EXPECT_EQ(drawn, viewed);
        if (drawn != viewed) {
            const QString out = qEnvironmentVariable("ORVANE_PICTURES_DIR");
            if (!out.isEmpty()) {
                drawn.save(QDir(out).filePath(QStringLiteral("drawn-%1.png").arg(c.name)));
                viewed.save(QDir(out).filePath(QStringLiteral("viewed-%1.png").arg(c.name)));
            }
        }
    }
    kit::Theme::shared().setAppearance(AppAppearance::Light);
}

// Drawing lays out nothing the measuring did not: the text is laid out at the size hint's
// width and at the width it is shown at, once each, however often it is drawn.
TEST(proseDrawnParts, DrawingLaysOutOnlyWhatMeasuringDid)
{
    const QString text = QStringLiteral("A sentence long enough to wrap at narrow widths, again and again. ").repeated(8)
        + QStringLiteral("Once more at the end of a paragraph that measures itself for drawing only.");
    Window shown(text);
    ASSERT_LT(shown.prose->width(), ProseTextView::kMaxWidth);
    const ProseTextSegment& segment = *shown.prose->document()->parts().first().segment;
    (void)shown.prose->grab();
    (void)shown.prose->grab();
    EXPECT_EQ(segment.measuredLayouts(), 2);
    EXPECT_EQ(shown.prose->drawnParts(), 1);
}

// Each way of using the text makes the views; until then there are none.
TEST(proseDrawnParts, UsingTheTextMakesTheViews)
{
    struct Case {
        const char* name;
        std::function<void(Window&)> use;
    };
    const std::vector<Case> cases {
        { "the pointer moves over it",
          [](Window& w) { send(w.prose, QEvent::MouseMove, placeOf(*w.prose, "words"), Qt::NoButton, Qt::NoButton); } },
        { "a press", [](Window& w) { QTest::mouseClick(w.prose, Qt::LeftButton, {}, placeOf(*w.prose, "words")); } },
        { "a tab from the field before it",
          [](Window& w) {
              w.window.activateWindow();
              ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
              w.field->setFocus();
              QTest::keyClick(w.field, Qt::Key_Tab);
              // The focus goes on to the text, which the keyboard then selects.
              auto* view = qobject_cast<ProseTextView*>(QApplication::focusWidget());
              ASSERT_NE(view, nullptr);
              QTest::keyClick(view, Qt::Key_End, Qt::ShiftModifier);
              EXPECT_TRUE(view->textCursor().hasSelection());
          } },
        { "a find hit", [](Window& w) { w.prose->setFind(ProseFindRequest { "words", "find.entry.X", 0 }); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window shown(QStringLiteral("Some words to use, and a [link](https://example.org/x)."));
        EXPECT_EQ(shown.prose->drawnParts(), 1);
        EXPECT_TRUE(shown.prose->findChildren<ProseTextView*>().isEmpty());
        c.use(shown);
        EXPECT_EQ(shown.prose->drawnParts(), 0);
        EXPECT_EQ(shown.prose->findChildren<ProseTextView*>().size(), 1);
    }
}

// Qt tells a widget the pointer entered also when the widget moves under a pointer at rest
// (rows scrolling under it while an answer streams): that alone makes no view; the pointer
// moving then makes the view of the part under it only, and it takes the move.
TEST(proseDrawnParts, ThePointerAtRestMakesNoViewAndAMoveMakesOnlyThePartsUnderIt)
{
    const QString text = QStringLiteral("First paragraph with words.\n\nThe last paragraph, still growing.");
    Window shown(text);
    MarkdownProse& prose = *shown.prose;
    // A growing answer's last block is a part of its own.
    prose.setGrowth(ProseDocument::Growth::Growing);
    prose.setContent(text, {});
    QCoreApplication::processEvents();
    const qsizetype parts = prose.drawnParts();
    ASSERT_GT(parts, 1);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), prose.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&prose, &enter);
    EXPECT_EQ(prose.drawnParts(), parts);
    EXPECT_TRUE(prose.findChildren<ProseTextView*>().isEmpty());

    const QPoint over = placeOf(prose, "words");
    send(&prose, QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(prose.drawnParts(), parts - 1);
    const QList<ProseTextView*> made = prose.findChildren<ProseTextView*>();
    ASSERT_EQ(made.size(), 1);
    EXPECT_TRUE(made.first()->geometry().contains(over));
}

TEST(proseDrawnParts, APressOnADrawnLinkOpensItOnce)
{
    QList<QUrl> opened;
    Window shown(QStringLiteral("Read [the site](https://example.org/page) now."), [&](const QUrl& url) { opened << url; });
    ASSERT_EQ(shown.prose->drawnParts(), 1);
    QTest::mouseClick(shown.prose, Qt::LeftButton, {}, placeOf(*shown.prose, "site"));
    ASSERT_TRUE(test::waitFor("the click", [&] { return !opened.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QList<QUrl>{QUrl("https://example.org/page")});
}

// A drag that starts on drawn text selects in the view that takes its place, and copies.
TEST(proseDrawnParts, ADragFromDrawnTextSelectsAndCopies)
{
    Window shown(QStringLiteral("alpha beta gamma delta"));
    MarkdownProse* prose = shown.prose;
    const QPoint from = placeOf(*prose, "beta", 0);
    const QPoint to = placeOf(*prose, "gamma", 5);
    send(prose, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(prose, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(prose, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    ProseTextView* view = prose->parts().first();
    ASSERT_TRUE(view->textCursor().hasSelection());
    view->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("beta gamma"));
}

// Only the parts holding a hit need views; the others stay drawn.
TEST(proseDrawnParts, AFindHitMakesTheViewOfItsPartOnly)
{
    QString text = QStringLiteral("| a | b |\n|---|---|\n");
    for (int row = 0; row < 1'200; ++row)
        text += QStringLiteral("| cell%1 | x |\n").arg(row);
    text += QStringLiteral("\nthe needle at the end");
    Window shown(text);
    MarkdownProse& prose = *shown.prose;
    prose.showAll();
    const qsizetype parts = prose.document()->parts().size();
    ASSERT_GT(parts, 1);
    ASSERT_EQ(prose.drawnParts(), parts);
    const QString anchor = QStringLiteral("find.entry.X");
    prose.setFind(ProseFindRequest { "needle", anchor, 0 });
    EXPECT_EQ(prose.drawnParts(), parts - 1);
    ASSERT_TRUE(test::waitFor("the anchor", [&] { return prose.findChild<QWidget*>(anchor + "@0") != nullptr; }));
    EXPECT_EQ(prose.parts().last()->marked().size(), 1);
}

} // namespace
} // namespace orvane
