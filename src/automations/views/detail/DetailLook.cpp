/*
 * Translates presentation colours and symbol names into what the kit can paint, and provides the
 * two small widgets that use the results. Both widgets hold a theme colour rather than a fixed one
 * and ask it for its current value late: the label when its palette changes, the mark at each
 * paint. That is how they follow a switch between light and dark.
 */
#include "automations/views/detail/DetailLook.h"

#include <QEvent>
#include <QHash>
#include <QPainter>
#include <QPalette>

namespace orvane {

namespace detaillook {

kit::ThemeColor color(AutomationColor color)
{
    namespace c = kit::colors;
    switch (color) {
    case AutomationColor::Sky: return c::info();
    case AutomationColor::SkyWash: return c::infoWash();
    case AutomationColor::Lime: return c::accent();
    case AutomationColor::LimeWash: return c::accentWash();
    case AutomationColor::Leaf: return c::good();
    case AutomationColor::LeafWash: return c::goodWash();
    case AutomationColor::Amber: return c::attention();
    case AutomationColor::AmberWash: return c::attentionWash();
    case AutomationColor::Brick: return c::problem();
    case AutomationColor::BrickWash: return c::problemWash();
    case AutomationColor::InkSecondary: return c::textSecondary();
    case AutomationColor::InkTertiary: return c::textTertiary();
    case AutomationColor::InkMuted: return c::textFaint();
    case AutomationColor::SurfaceMuted: return c::neutralWash();
    }
    // The switch covers the enum without a default, so this is reached just for a value outside
    // it.
    return c::textTertiary();
}

// Matches the whole name exactly and returns nothing for an unlisted one, so callers must cope
// with having no glyph. The table is built once, on the first call. Several names share a glyph
// where the kit has no closer one, as "tray" and "tray.full" do. The names AutomationSummary gives
// its lines are listed here; a new one there needs an entry here to be drawn.
std::optional<kit::Symbol> symbol(const QString& systemImage)
{
    using S = kit::Symbol;
    static const QHash<QString, S> known{
        {QStringLiteral("checkmark"), S::Checkmark},
        {QStringLiteral("checkmark.circle"), S::CheckmarkCircleFill},
        {QStringLiteral("exclamationmark.triangle"), S::ExclamationTriangleFill},
        {QStringLiteral("exclamationmark.triangle.fill"), S::ExclamationTriangleFill},
        {QStringLiteral("checkmark.circle.trianglebadge.exclamationmark"), S::ExclamationTriangleFill},
        {QStringLiteral("questionmark.circle"), S::InfoCircleFill},
        {QStringLiteral("circle.dotted"), S::CircleDotted},
        {QStringLiteral("square.on.square.dashed"), S::DocOnDoc},
        {QStringLiteral("doc.text"), S::DocText},
        {QStringLiteral("folder"), S::Folder},
        {QStringLiteral("calendar"), S::ClockArrows},
        {QStringLiteral("hand.raised"), S::Flag},
        {QStringLiteral("arrow.triangle.branch"), S::ConnectedDots},
        {QStringLiteral("arrow.triangle.merge"), S::ConnectedDots},
        {QStringLiteral("trash"), S::XMark},
        {QStringLiteral("eye"), S::MagnifyingGlass},
        {QStringLiteral("tray"), S::ArchiveBox},
        {QStringLiteral("tray.full"), S::ArchiveBox},
        {QStringLiteral("checkmark.seal"), S::CheckmarkCircleFill},
        {QStringLiteral("bell.slash"), S::InfoCircleFill},
        {QStringLiteral("puzzlepiece.extension"), S::Sparkles},
        {QStringLiteral("globe"), S::Globe},
    };
    const auto it = known.constFind(systemImage);
    if (it == known.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace detaillook

DetailLabel::DetailLabel(qreal pixels, QFont::Weight weight, kit::ThemeColor color, QWidget* parent)
    : QLabel(parent)
    , m_color(std::move(color))
{
    // QLabel would otherwise guess the format, and a stored name such as "<b>x</b>" would be shown
    // as bold text.
    setTextFormat(Qt::PlainText);
    // Inside a button a label would take the button's text role.
    setForegroundRole(QPalette::WindowText);
    setFont(kit::fonts::themeFont(pixels, weight));
    restyle();
}

// Restyles at once, since the colour lives in the palette and storing it alone would change
// nothing on screen.
void DetailLabel::setColor(kit::ThemeColor color)
{
    m_color = std::move(color);
    restyle();
}

void DetailLabel::setPlainToolTip(const QString& text)
{
    // Tooltips guess at markup; an escaped text always reads as written.
    setToolTip(text.isEmpty() ? QString() : QStringLiteral("<p style='white-space:pre-wrap'>%1</p>").arg(text.toHtmlEscaped()));
}

void DetailLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // setPalette in restyle sends this same event back to the label, so without the flag the two
    // would call each other without end.
    if (event->type() == QEvent::PaletteChange && !m_restyling)
        restyle();
}

// Writes the colour's present value into the palette. It has to run again after a theme change,
// because the palette holds a plain colour that does not update itself.
void DetailLabel::restyle()
{
    m_restyling = true;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_color.now());
    p.setColor(QPalette::Text, m_color.now());
    setPalette(p);
    m_restyling = false;
}

SymbolMark::SymbolMark(kit::Symbol symbol, int side, int glyph, kit::ThemeColor color, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_glyph(glyph)
    , m_color(std::move(color))
{
    setFixedSize(side, side);
    // Clicks and hovering pass through to the widget beneath, so a mark placed on a button does
    // not block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolMark::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing by 2.0 keeps half pixels: a glyph of 13 in a square of 20 starts at 3.5 on both
    // axes.
    const QRectF box((width() - m_glyph) / 2.0, (height() - m_glyph) / 2.0, m_glyph, m_glyph);
    kit::paintSymbol(p, m_symbol, box, m_color.now());
}

} // namespace orvane
