#include "chat/views/entries/BubbleText.h"

#include "chat/views/entries/MarkedText.h"
#include "kit/Theme.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

namespace orvane {
namespace {

constexpr int kWidth = 400;

QFont bubbleFont()
{
    return kit::fonts::themeFont(13.5, QFont::Normal);
}

// A card holding the one text, laid out as the bubble lays it out.
struct Card {
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);

    Card()
    {
        layout->setContentsMargins(12, 12, 12, 12);
        window.resize(kWidth + 24, 300);
        // The window keeps the focus: a focused text would show its caret.
        window.setFocusPolicy(Qt::StrongFocus);
        window.setFocus();
    }
    void show()
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        layout->activate();
    }
};

// Drawn without a text edit, the bubble is the text edit's picture to the pixel and asks for
// its size, in every look and with find's marks.
TEST(BubbleText, DrawsAndMeasuresAsTheTextEditItStandsFor)
{
    QTextLayout::FormatRange mark;
    mark.start = 6;
    mark.length = 5;
    mark.format.setBackground(Qt::yellow);
    struct Case {
        const char* name;
        QString text;
        QList<QTextLayout::FormatRange> marks;
        TextLook look;
    };
    const TextLook plain{.lineGap = 5, .color = kit::colors::textPrimary()};
    const TextLook struck{.lineGap = 5, .color = kit::colors::textFaint(), .strike = TextLook::Strike::Yes};
    const Case cases[] = {
        {"short", "ok", {}, plain},
        {"wrapped", QString("many words ").repeated(30), {}, plain},
        {"lines", "first line\nsecond line\n\nfourth", {}, plain},
        {"struck", QString("many words ").repeated(12), {}, struck},
        {"marked", "Please look at the cart again", {mark}, plain},
    };
    for (const Case& c : cases) {
        Card edited;
        auto* view = new MarkedText(bubbleFont(), kWidth, MarkedText::Fill::Text, &edited.window);
        view->setMarkedText(c.text, c.marks, c.look);
        edited.layout->addWidget(view);
        edited.show();
        Card drawn;
        auto* bubble = new BubbleText(bubbleFont(), kWidth, &drawn.window);
        bubble->setMarkedText(c.text, c.marks, c.look);
        drawn.layout->addWidget(bubble);
        drawn.show();

        EXPECT_FALSE(bubble->hasView()) << c.name;
        EXPECT_EQ(bubble->sizeHint(), view->sizeHint()) << c.name;
        EXPECT_EQ(bubble->geometry(), view->geometry()) << c.name;
        const QImage shown = drawn.window.grab().toImage();
        EXPECT_TRUE(shown == edited.window.grab().toImage()) << c.name;
        // The view made from it takes its place and draws the same.
        MarkedText* made = bubble->view();
        drawn.layout->activate();
        EXPECT_EQ(made->parentWidget(), &drawn.window) << c.name;
        EXPECT_EQ(made->geometry(), view->geometry()) << c.name;
        EXPECT_TRUE(drawn.window.grab().toImage() == shown) << c.name;
    }
}

// A drag over a bubble never touched before selects its text as the text edit does, and the
// selection copies.
TEST(BubbleText, APressAndDragSelectsAndTheSelectionCopies)
{
    Card card;
    auto* bubble = new BubbleText(bubbleFont(), kWidth, &card.window);
    bubble->setMarkedText("first line\nsecond line", {}, TextLook{.lineGap = 5, .color = kit::colors::textPrimary()});
    card.layout->addWidget(bubble);
    card.show();
    ASSERT_FALSE(bubble->hasView());

    const int firstLine = QFontMetrics(bubble->font()).height() / 2;
    QTest::mousePress(bubble, Qt::LeftButton, {}, QPoint(0, firstLine));
    ASSERT_TRUE(bubble->hasView());
    MarkedText* view = bubble->view();
    QTest::mouseMove(view->viewport(), QPoint(view->width() - 1, firstLine));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(view->width() - 1, firstLine));
    EXPECT_EQ(view->textCursor().selectedText(), QString("first line"));
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_TRUE(view->isVisible());
    view->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString("first line"));

    // A later text goes to the view.
    bubble->setMarkedText("new words", {}, TextLook{.lineGap = 5, .color = kit::colors::textPrimary()});
    EXPECT_EQ(view->toPlainText(), QString("new words"));
}

} // namespace
} // namespace orvane
