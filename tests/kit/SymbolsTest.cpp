#include "kit/Symbols.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orvane::test {
namespace {

using kit::Symbol;

struct Drawn {
    QImage image;
    int inked = 0;
    bool outside = false;
};

// The symbol drawn in black into the middle 32 points of a 48-point square, at twice the pixels.
Drawn drawSymbol(Symbol symbol)
{
    Drawn d{QImage(96, 96, QImage::Format_ARGB32_Premultiplied)};
    d.image.setDevicePixelRatio(2);
    d.image.fill(Qt::transparent);
    {
        QPainter painter(&d.image);
        kit::paintSymbol(painter, symbol, QRectF(8, 8, 32, 32), Qt::black);
    }
    // A stroke may reach half its width past the box: two pixels of slack around it.
    const QRect box(16 - 2, 16 - 2, 64 + 4, 64 + 4);
    for (int y = 0; y < d.image.height(); ++y) {
        for (int x = 0; x < d.image.width(); ++x) {
            if (qAlpha(d.image.pixel(x, y)) < 64)
                continue;
            ++d.inked;
            d.outside = d.outside || !box.contains(x, y);
        }
    }
    return d;
}

// The marks of the cards, their actions and the decisions' comment button: each draws a shape
// of its own, within its box, and no two draw the same picture.
TEST(KitSymbols, CardMarksDrawShapesOfTheirOwnInsideTheirBox)
{
    const std::vector<std::pair<const char*, Symbol>> symbols = {
        {"circle", Symbol::Circle},
        {"circle.fill", Symbol::CircleFill},
        {"pause.fill", Symbol::PauseFill},
        {"pause.circle", Symbol::PauseCircle},
        {"square.grid.2x2", Symbol::SquareGrid2x2},
        {"questionmark", Symbol::Questionmark},
        {"quote.opening", Symbol::QuoteOpening},
        {"checkmark.seal.fill", Symbol::CheckmarkSealFill},
        {"exclamationmark.triangle", Symbol::ExclamationTriangle},
        {"exclamationmark.triangle.fill", Symbol::ExclamationTriangleFill},
        {"play.fill", Symbol::PlayFill},
        {"text.bubble", Symbol::TextBubble},
        {"bubbles", Symbol::Bubbles},
        {"questionmark.bubble", Symbol::QuestionmarkBubble},
        {"list.bullet.rectangle", Symbol::ListBulletRectangle},
        {"arrow.up.forward.square", Symbol::ArrowUpForwardSquare},
        {"arrow.turn.down.right", Symbol::ArrowTurnDownRight},
        {"arrow.triangle.merge", Symbol::ArrowTriangleMerge},
        {"checkmark.circle.fill", Symbol::CheckmarkCircleFill},
    };
    std::vector<Drawn> drawn;
    for (const auto& [name, symbol] : symbols) {
        drawn.push_back(drawSymbol(symbol));
        // A mark of a few strokes at the least: more than a dot, less than a filled square.
        EXPECT_GT(drawn.back().inked, 150) << name;
        EXPECT_LT(drawn.back().inked, 64 * 64) << name;
        EXPECT_FALSE(drawn.back().outside) << name;
    }
    for (std::size_t i = 0; i < drawn.size(); ++i)
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
            EXPECT_NE(drawn[i].image, drawn[j].image) << symbols[i].first << " and " << symbols[j].first;
}

// The filled marks cover their middle; the outlined ones leave it open.
TEST(KitSymbols, FilledAndOutlinedMarksDifferInTheMiddle)
{
    struct Case {
        const char* name;
        Symbol symbol;
        bool middleInked;
    };
    const Case cases[] = {
        {"circle", Symbol::Circle, false},
        {"circle.fill", Symbol::CircleFill, true},
        {"play.fill", Symbol::PlayFill, true},
        {"pause.circle", Symbol::PauseCircle, false},
        {"arrow.up.forward.square", Symbol::ArrowUpForwardSquare, true},
    };
    for (const Case& c : cases) {
        const Drawn d = drawSymbol(c.symbol);
        // The pause bars stand apart, leaving the very middle open; the forward arrow crosses it.
        EXPECT_EQ(qAlpha(d.image.pixel(48, 48)) >= 64, c.middleInked) << c.name;
    }
}

} // namespace
} // namespace orvane::test
