#include "chat/views/entries/CardParts.h"

#include "EntriesTestSupport.h"
#include "chat/views/entries/ErrorBlocks.h"
#include "chat/views/entries/MessageEntry.h"
#include "chat/views/entries/SmallEntries.h"
#include "kit/Motion.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>

namespace orvane {
namespace {

// A widget that is nothing but its chevron, in its middle.
class ChevronOwner final : public QWidget {
public:
    ChevronOwner() { resize(20, 20); }
    cards::FoldChevron chevron{this};

    [[nodiscard]] QImage picture()
    {
        QImage image(size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        chevron.paint(p, QPointF(10, 10));
    }
};

using Side = cards::FoldChevron::Side;

bool inked(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y) != QColor(Qt::white);
}

TEST(FoldChevron, PointsRightClosedAndDownOpen)
{
    ChevronOwner owner;
    EXPECT_FALSE(owner.chevron.isOpen());
    const QImage closed = owner.picture();
    // Closed, its arms start up and down left of the centre; open, left and right above it.
    EXPECT_TRUE(inked(closed, 8, 6));
    EXPECT_FALSE(inked(closed, 13, 8));

    // Not shown: it takes its place at once.
    owner.chevron.turnTo(Side::Open, kit::Animation::quick());
    EXPECT_TRUE(owner.chevron.isOpen());
    const QImage open = owner.picture();
    EXPECT_TRUE(inked(open, 13, 8));
    EXPECT_FALSE(inked(open, 8, 6));

    owner.chevron.turnTo(Side::Closed, kit::Animation::quick());
    EXPECT_EQ(owner.picture(), closed);
}

TEST(FoldChevron, TurnsWhileShown)
{
    kit::Motion::shared().resolveFrom(nullptr);
    ChevronOwner owner;
    const QImage closed = owner.picture();
    owner.chevron.turnTo(Side::Open, kit::Animation::reveal());
    const QImage open = owner.picture();
    owner.chevron.turnTo(Side::Closed, kit::Animation::reveal());
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));

    owner.chevron.turnTo(Side::Open, kit::Animation::reveal());
    EXPECT_TRUE(owner.chevron.isOpen());
    EXPECT_NE(owner.picture(), open);
    EXPECT_TRUE(test::waitFor([&] { return owner.picture() == open; }));
    // Asked for the side it is on, it stays.
    owner.chevron.turnTo(Side::Open, kit::Animation::reveal());
    EXPECT_EQ(owner.picture(), open);
    EXPECT_NE(open, closed);
}

TEST(RoundedFrame, FillsInsideItsCornersAndEdgesItOnlyWithABorder)
{
    const QColor border(Qt::black);
    const kit::ThemeColor line{border, border};
    const kit::ThemeColor fill = kit::colors::accentWash();
    cards::RoundedFrame bare(10, fill, std::nullopt);
    cards::RoundedFrame edged(10, fill, line);
    for (cards::RoundedFrame* frame : {&bare, &edged})
        frame->resize(200, 60);
    const QImage plain = test::pictureOnWhite(bare);
    const QImage withBorder = test::pictureOnWhite(edged);
    for (const QImage& image : {plain, withBorder}) {
        EXPECT_TRUE(test::nearColor(image.pixelColor(100, 30), test::overWhite(fill.now())));
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(199, 59), QColor(Qt::white));
    }
    EXPECT_TRUE(test::nearColor(plain.pixelColor(100, 0), test::overWhite(fill.now())));
    EXPECT_LT(withBorder.pixelColor(100, 0).lightness(), 128);
    EXPECT_LT(withBorder.pixelColor(0, 30).lightness(), 128);
}

TEST(RoundedFrame, ErrorUnknownDecisionAndBubbleCardsAreRoundedFrames)
{
    test::RecordedEntryOperations ops;
    ErrorBlock error({&ops, nullptr});
    UnknownBlock unknown({&ops, nullptr});
    DecisionEntry decision;
    MessageEntry message({&ops, nullptr});
    message.setEntry(test::message(ConversationEntry::Kind::User, "hello"));
    ASSERT_NE(message.bubble(), nullptr);
    const struct {
        const char* name;
        QWidget* card;
        kit::ThemeColor fill;
    } cases[] = {
        {"error", &error, cards::tints::problemWash()},
        {"unknown", &unknown, cards::tints::controlFill()},
        {"decision", decision.findChild<cards::RoundedFrame*>(), kit::colors::accentWash()},
        {"bubble", message.bubble()->parentWidget(), kit::colors::panel()},
    };
    for (const auto& c : cases) {
        ASSERT_NE(qobject_cast<cards::RoundedFrame*>(c.card), nullptr) << c.name;
        c.card->resize(300, 80);
        // Inside the padding, away from the corners and any edge.
        const QColor inside = test::pictureOnWhite(*c.card).pixelColor(5, 40);
        EXPECT_TRUE(test::nearColor(inside, test::overWhite(c.fill.now()))) << c.name;
    }
    EXPECT_EQ(message.bubble()->parentWidget()->maximumWidth(), 680);
}

} // namespace
} // namespace orvane
