/*
 * Turns a module category into a painted symbol and draws it as a small fixed-size widget that
 * lets clicks through to whatever lies under it. The symbol is looked up once, at construction,
 * while the colour is asked for again at each paint, so a repaint picks up the theme then in
 * force.
 */
#include "pipelines/views/editor/palette/ModuleCategoryMark.h"

#include "pipelines/editor/palette/ModulePaletteListing.h"

#include <QPainter>

#include <utility>

namespace orvane {

kit::Symbol moduleCategorySymbol(const QString& category)
{
    static const std::pair<const char*, kit::Symbol> kPainted[] = {
        {"bolt", kit::Symbol::Bolt},
        {"doc.text.magnifyingglass", kit::Symbol::DocTextMagnifyingGlass},
        {"person.crop.square", kit::Symbol::PersonCropSquare},
        {"wand.and.stars", kit::Symbol::WandAndStars},
        {"checkmark.shield", kit::Symbol::CheckmarkShield},
        {"arrow.triangle.branch", kit::Symbol::ArrowTriangleBranch},
        {"tray.and.arrow.up", kit::Symbol::TrayAndArrowUp},
    };
    const QString name = modulepalette::categoryIcon(category);
    for (const auto& [known, symbol] : kPainted) {
        if (name == QLatin1StringView(known))
            return symbol;
    }
    // An icon name missing from the table gets the clock, so the caller always has something to
    // paint.
    return kit::Symbol::Clock;
}

ModuleCategoryMark::ModuleCategoryMark(const QString& category, int glyph, int width, kit::ThemeColor color, QWidget* parent)
    : QWidget(parent)
    , m_symbol(moduleCategorySymbol(category))
    , m_glyph(glyph)
    , m_color(std::move(color))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The glyph starts 2 pixels down, so 3 extra leave one below it: a glyph of 11 makes the box
    // 14 high.
    setFixedSize(width, glyph + 3);
}

void ModuleCategoryMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Lowered a little, so the glyph sits on the first line of the text beside it.
    const QRectF box((width() - m_glyph) / 2.0, 2, m_glyph, m_glyph);
    kit::paintSymbol(painter, m_symbol, box, m_color.now());
}

} // namespace orvane
