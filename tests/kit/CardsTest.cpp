/*
 * Checks where the kit's wrapping layout puts its children and how its cards, panel title and
 * invitation are cut, drawn and sized. The layout is tested first as a pure calculation on sizes
 * and then with real widgets. The card tests compare grabbed pixels and the surface's mask with an
 * outline built by Qt. The invitation offers no access to its parts here, so its tile is found by
 * size and its labels by their order among the children.
 */
#include "kit/Cards.h"
#include "kit/WrappingHStack.h"

#include <QLabel>
#include <QPainterPath>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Arr = kit::WrappingHStack;

TEST(WrappingHStack, ArrangeTable)
{
    struct Row {
        const char* name;
        QList<QSizeF> sizes;
        qreal width;
        QList<QPointF> origins;
        QSizeF size;
    };
    // Arranged with gaps of 6 across and 4 down. In the first row two children take 40 + 6 + 40 =
    // 86, and a third would need 132 of the 100 available, so it starts a line at 20 + 4 = 24 and
    // the height ends at 24 + 15 = 39. A line that fills the width exactly does not wrap. The
    // reported width is capped at the given one, even when a child is wider. A negative width or
    // NaN counts as zero, which puts each child on a line of its own.
    const Row rows[] = {
        {"wraps the third", {{40, 10}, {40, 20}, {40, 15}}, 100, {{0, 0}, {46, 0}, {0, 24}}, {86, 39}},
        {"exact fit stays", {{40, 10}, {54, 10}}, 100, {{0, 0}, {46, 0}}, {100, 10}},
        {"one too wide", {{300, 10}}, 200, {{0, 0}}, {200, 10}},
        {"wide child after another", {{20, 10}, {300, 12}}, 200, {{0, 0}, {0, 14}}, {200, 26}},
        {"no children", {}, 100, {}, {0, 0}},
        {"negative width", {{10, 5}, {10, 5}}, -5, {{0, 0}, {0, 9}}, {0, 14}},
        {"not a number", {{10, 5}}, std::nan(""), {{0, 0}}, {0, 5}},
    };
    for (const Row& row : rows) {
        const auto arranged = Arr::arrange(row.sizes, row.width, 6, 4);
        EXPECT_EQ(arranged.origins, row.origins) << row.name;
        EXPECT_EQ(arranged.size, row.size) << row.name;
    }
}

TEST(WrappingHStack, MeasuresAtTheUnproposedWidthAndPlacesAtTheRealOne)
{
    QWidget host;
    auto* flow = new kit::WrappingHStack(8, 8, 328, &host);
    QList<QWidget*> chips;
    for (int i = 0; i < 5; ++i) {
        auto* chip = new QWidget;
        chip->setFixedSize(100, 20);
        flow->addWidget(chip);
        chips.append(chip);
    }
    // 328 holds three chips (100 + 8 + 100 + 8 + 100 = 316).
    EXPECT_EQ(flow->sizeHint(), QSize(316, 48));
    // Five chips need 5 * 100 + 4 * 8 = 532. A width of 600 holds them in one line, while 500
    // holds four and gives 20 + 8 + 20 = 48.
    EXPECT_EQ(flow->heightForWidth(600), 20);
    EXPECT_EQ(flow->heightForWidth(500), 48);
    // The rectangle does not start at zero, so its offset has to be added to the position of each
    // chip.
    flow->setGeometry(QRect(10, 5, 600, 20));
    EXPECT_EQ(chips.at(4)->pos(), QPoint(10 + 4 * 108, 5));
    // A hidden chip takes neither room nor a gap. A width of 220 holds two chips (208), so the
    // third chip moves up beside the first and the fourth starts the next line at 20 + 8 = 28.
    chips.at(1)->hide();
    flow->setGeometry(QRect(0, 0, 220, 100));
    EXPECT_EQ(chips.at(2)->pos(), QPoint(108, 0));
    EXPECT_EQ(chips.at(3)->pos(), QPoint(0, 28));
}

TEST(KitCards, CardCutsContentAndDrawsItsBorderInside)
{
    kit::Theme::shared().setAppearance(AppAppearance::Light);
    kit::Card card(12, kit::colors::panel(), kit::colors::lineStrong(), kit::Card::Shadow::No);
    auto* content = new QWidget;
    // Solid red and as large as the card, so a pixel that is not red was cut off or painted over.
    content->setAutoFillBackground(true);
    QPalette p = content->palette();
    p.setColor(QPalette::Window, Qt::red);
    content->setPalette(p);
    content->setFixedSize(120, 80);
    card.setContent(content);
    card.resize(120, 80);
    card.show();
    const QImage image = card.grab().toImage();
    // The corner lies outside the curve: the red content is cut there.
    EXPECT_NE(image.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(60, 40), QColor(Qt::red));
    // The border covers the content at the edge.
    EXPECT_NE(image.pixelColor(60, 0), QColor(Qt::red));
}

// The surface's cut is the rounded outline traced whole, pixel for pixel, at every size and
// radius, including cards too small for their corners.
TEST(KitCards, TheCutFollowsTheWholeRoundedOutline)
{
    struct Case {
        qreal radius;
        QSize size;
    };
    // A corner cannot be larger than half the side: with a radius of 12 and a width of 20, the
    // outline's corners shrink to 10 across. The 25 and 17 pixel squares leave a single pixel of
    // straight edge between their corners.
    const std::vector<Case> cases = {{12, {120, 80}}, {12, {600, 4000}}, {10, {864, 1701}}, {7.5, {33, 200}},
                                     {12, {25, 25}},  {12, {20, 300}},   {8, {17, 17}},     {1, {5, 5}}};
    for (const Case& c : cases) {
        kit::Card card(c.radius, kit::colors::panel(), kit::colors::lineStrong(), kit::Card::Shadow::No);
        card.resize(c.size);
        card.show();
        QPainterPath path;
        // Measured from the surface itself and not from the case, as the surface is what carries
        // the mask.
        path.addRoundedRect(QRectF(QRect(QPoint(0, 0), card.surface()->size())), c.radius, c.radius);
        const QRegion traced(path.toFillPolygon().toPolygon());
        EXPECT_EQ(card.surface()->mask(), traced) << c.radius << " " << c.size.width() << "x" << c.size.height();
    }
}

// The invitation's tile draws its symbol: the empty chat's tile was an empty square.
TEST(KitCards, InviteStateDrawsItsSymbolInTheTile)
{
    kit::InviteState empty(kit::Symbol::MoonStars, QStringLiteral("Nothing"), QStringLiteral("Yet"));
    empty.resize(600, 300);
    empty.show();
    QWidget* tile = nullptr;
    for (QWidget* child : empty.findChildren<QWidget*>()) {
        if (child->size() == QSize(52, 52))
            tile = child;
    }
    ASSERT_TRUE(tile);
    const QImage image = tile->grab().toImage();
    // Taken in the middle column near the top, above the area counted below, as the colour of the
    // bare tile.
    const QColor wash = image.pixelColor(26, 6);
    int marked = 0;
    // Covers the middle 22 by 22 pixels of the tile, 484 in all. A tile with only an even wash
    // would count 0.
    for (int y = 15; y < 37; ++y) {
        for (int x = 15; x < 37; ++x)
            marked += image.pixelColor(x, y) != wash ? 1 : 0;
    }
    EXPECT_GT(marked, 40) << "the tile shows its symbol, not only its wash";
}

TEST(KitCards, PanelTitleAndInviteStateShowPlainText)
{
    auto* trailing = new QPushButton(QStringLiteral("All"));
    kit::PanelTitle title(QStringLiteral("Recent <b>runs</b>"), trailing);
    EXPECT_GE(title.minimumHeight(), 20);
    // The title becomes the parent of the widget handed to it and so destroys it.
    EXPECT_EQ(trailing->parent(), &title);
    kit::InviteState empty(kit::Symbol::MoonStars, QStringLiteral("No <i>chats</i>"), QStringLiteral("Start one & see"));
    const auto labels = empty.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    for (QLabel* l : labels)
        EXPECT_EQ(l->textFormat(), Qt::PlainText);
    // heightForWidth gives -1 for a widget whose height does not depend on its width, hence the
    // fixed height to fall back on.
    empty.resize(700, empty.heightForWidth(700) > 0 ? empty.heightForWidth(700) : 300);
    empty.show();
    // The message keeps to a column of 420 although the widget is 700 wide.
    EXPECT_EQ(labels.at(1)->contentsRect().width(), 420);
}

// Given more room than it needs (a whole screen's list area), the block stays together in
// its middle: the message right under the title, the room above and below it.
TEST(KitCards, InviteStateKeepsItsBlockTogetherInTheMiddleOfItsRoom)
{
    for (const QSize size : {QSize(900, 700), QSize(520, 1200), QSize(1100, 400)}) {
        kit::InviteState empty(kit::Symbol::Sparkles, QStringLiteral("No skills installed."),
                               QStringLiteral("Orvane installs what a project turns out to need, after an audit."));
        empty.resize(size);
        empty.show();
        // The geometry is read only once the window is exposed, after the layout has placed the
        // labels.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&empty));
        const QList<QLabel*> labels = empty.findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 2);
        const QLabel* title = labels.at(0);
        const QLabel* message = labels.at(1);
        // QRect::bottom is the last row inside the rectangle, so labels that touch give 1: a title
        // covering rows 100 to 119 and a message starting at 120. An overlap gives 0 or less.
        const int between = message->geometry().top() - title->geometry().bottom();
        EXPECT_GE(between, 0) << size.height();
        EXPECT_LE(between, 12) << size.height();
        // The message must not be stretched to take up spare room, so it may be only slightly
        // taller than its text needs at this width.
        EXPECT_LE(message->height(), message->heightForWidth(message->width()) + 2) << size.height();
        // As much room above the block as below it.
        const int above = empty.childrenRect().top();
        // The geometry is relative to the label's parent, so this holds only while the labels are
        // direct children of the state. It counts one row too many because of bottom(), which the
        // tolerance of 4 absorbs.
        const int below = empty.height() - message->geometry().bottom();
        EXPECT_GT(above, 20) << size.height();
        EXPECT_LE(std::abs(above - below), 4) << size.height();
    }
}

} // namespace
} // namespace orvane::test
