/*
 * Draws the body of a week face below its header and makes the layout choices behind it.
 * paintKindFace is the way in: it clips to the content rectangle and passes the snapshot to the
 * painter of the kind, which works down the face with a running y, adding each block's returned
 * height and a fixed gap. Helpers that take a painter pointer measure when it is null and draw
 * when it is not, so a painter can reserve room at the bottom before it draws there. The choices,
 * such as font steps, row counts and the glance's rows, need no painter. Nothing is remembered
 * from one call to the next.
 */
#include "widgets/WeekFaces.h"

#include "week/WeekPresenter.h"
#include "widgets/WeekBlocks.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <set>

namespace orvane {

namespace {

// The opacity multiplies the role's own alpha instead of replacing it, so a colour that is already
// see-through stays so: alpha 0.08 at opacity 0.5 becomes 0.04.
QColor facesColour(WeekPalette::Role role, bool dark, double opacity = 1)
{
    QColor c = WeekPalette::color(role, dark);
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// Plain text of one font and colour: measured without a painter, drawn with one.
double facesText(QPainter* p, const QRectF& room, const QString& text, double points, QFont::Weight weight,
                 const QColor& colour, int lines)
{
    return paintFaceText(p, room, {{text, faceFont(points, weight), colour}}, lines);
}

// A one-line figure that shrinks to 60 % before it is cut.
double facesFigure(QPainter* p, const QRectF& room, const QString& text, double points, const QColor& colour)
{
    // The scale depends on the room's width alone; a text still too wide at the smallest scale is
    // elided when drawn.
    const double k = heroScale(text, {}, points, room.width());
    const QFont f = faceFont(points * k, QFont::DemiBold);
    const QFontMetricsF m(f);
    if (p) {
        p->setFont(f);
        p->setPen(colour);
        p->drawText(QRectF(room.left(), room.top(), room.width(), m.height()), Qt::AlignLeft | Qt::AlignVCenter,
                    m.elidedText(text, Qt::ElideRight, room.width()));
    }
    // The height returned is that of the full-size font even when the figure was shrunk, so what
    // stands below keeps its place whatever the figure's length. The shrunk font's height serves
    // only if the full-size font has no point size.
    return faceFont(points, QFont::DemiBold).pointSizeF() > 0 ? QFontMetricsF(faceFont(points, QFont::DemiBold)).height()
                                                              : m.height();
}

// The part of the content from y down. The height stops at 0, so a face that has run past its
// bottom passes on an empty rectangle instead of one with negative height.
QRectF facesBelow(const QRectF& content, double y)
{
    return QRectF(content.left(), y, content.width(), std::max(0.0, content.bottom() - y));
}

// A note at the face's bottom, after a flexible space: where what stands above leaves no room
// (a font taller than the face was drawn for), it is left out rather than drawn over that.
void facesBottomNote(QPainter& p, const QRectF& c, double above, const QString& text, double points,
                     const QColor& colour, int lines)
{
    // Measured first, because the top of the note follows from its height. With the bottom at 160
    // and a note 26 high it starts at 134: it is drawn when the content above ends at 130 and left
    // out when that ends at 140.
    const double height = facesText(nullptr, c, text, points, QFont::Normal, colour, lines);
    if (c.bottom() - height < above)
        return;
    facesText(&p, QRectF(c.left(), c.bottom() - height, c.width(), height), text, points, QFont::Normal, colour, lines);
}

// ---- autonomy ----

double autonomyLines(QPainter* p, const QRectF& room, const AutonomyFace& a, int limit, bool dark)
{
    // The empty sentence wins over the lines. Otherwise only the first line is placed here; the
    // medium and large faces put the later ones themselves. With neither, the height is 0 and the
    // caller's gaps still apply.
    if (a.empty)
        return facesText(p, room, *a.empty, 12, QFont::Normal, facesColour(WeekPalette::Role::Muted, dark), limit);
    if (!a.lines.empty())
        return paintLineText(p, room, a.lines.front(), limit, dark);
    return 0;
}

DaySeries<double> autonomyColumnValues(const AutonomyFace& a)
{
    // A day without a value stays without one, so the chart can tell it from a day whose value is
    // 0.
    DaySeries<double> out;
    for (const auto& v : a.perDay)
        out.push_back(v ? std::optional<double>(double(*v)) : std::nullopt);
    return out;
}

void paintAutonomy(QPainter& p, const QRectF& c, WeekFaceSize size, const WeekSnapshot& s, bool dark)
{
    const AutonomyFace& a = s.autonomy;
    const DaySeries<double> values = autonomyColumnValues(a);
    double y = c.top();
    switch (size) {
    case WeekFaceSize::Small: {
        y += 8;
        y += paintHero(&p, facesBelow(c, y), a.hero, a.unit, 34, dark);
        // Asked before the 4 points of gap are added to y, because autonomySmallArrangement counts
        // that gap itself. Swapping these two steps would count it twice.
        const int arrangement = autonomySmallArrangement(a, c.width(), c.bottom() - y);
        y += 4;
        autonomyLines(&p, facesBelow(c, y), a, arrangement == 2 ? 2 : 3, dark);
        // The columns are pinned to the bottom 15 points. Arrangement 0 has already made sure that
        // the text above ends at least 6 points before them.
        if (arrangement == 0)
            paintColumns(p, QRectF(c.left(), c.bottom() - 15, c.width(), 15), values, s.days, s.today, false, dark);
        break;
    }
    case WeekFaceSize::Medium: {
        y += 8;
        // The text keeps a column 136 wide; the chart starts 14 further right and takes the
        // remaining width.
        const QRectF left(c.left(), y, 136, c.bottom() - y);
        double ly = y + paintHero(&p, left, a.hero, a.unit, 36, dark) + 5;
        ly += autonomyLines(&p, facesBelow(left, ly), a, 2, dark) + 5;
        if (!a.empty && a.lines.size() >= 2)
            paintLineText(&p, facesBelow(left, ly), a.lines[1], 1, dark);
        const double x = c.left() + 136 + 14;
        paintColumns(p, QRectF(x, y + 6, c.right() - x, c.bottom() - y - 6), values, s.days, s.today, true, dark);
        break;
    }
    case WeekFaceSize::Large: {
        y += 8;
        // The height is measured on its own because the third line, the text below and the chart
        // are all placed from it.
        const double heroH = paintHero(nullptr, facesBelow(c, y), a.hero, a.unit, 40, dark);
        paintHero(&p, facesBelow(c, y), a.hero, a.unit, 40, dark);
        if (!a.empty && a.lines.size() >= 3) {
            // The width the hero and its unit take at 40 points, the unit at 46 % of that size and
            // 3 apart. It shows where the third line can start beside them; the cap at the right
            // edge keeps that line's width from going negative.
            const double heroW = QFontMetricsF(faceFont(40, QFont::DemiBold)).horizontalAdvance(a.hero)
                                 + QFontMetricsF(faceFont(40 * 0.46, QFont::DemiBold)).horizontalAdvance(a.unit) + 3;
            const double x = std::min(c.right(), c.left() + heroW + 12);
            // Set on the hero's baseline: one 12 pt line whose bottom meets the hero's.
            const double lineH = paintLineText(nullptr, QRectF(x, 0, c.right() - x, 100), a.lines[2], 1, dark);
            paintLineText(&p, QRectF(x, y + heroH * 0.78 - lineH * 0.78, c.right() - x, lineH), a.lines[2], 1, dark);
        }
        y += heroH + 3;
        y += autonomyLines(&p, facesBelow(c, y), a, 2, dark) + 10;
        const double factsH = paintFacts(nullptr, c, a.facts, dark);
        // Gap, rule, gap and facts, counted up from the bottom. With facts 30 high the block takes
        // 49, so in a face ending at 370 the columns end at 370 - 49 - 8 = 313. They are given at
        // least 20 points of height even when the text above is tall.
        const double bottomBlock = 9 + 1 + 9 + factsH;
        const double columnsBottom = std::max(y + 20, c.bottom() - bottomBlock - 8);
        paintColumns(p, QRectF(c.left(), y, c.width(), columnsBottom - y), values, s.days, s.today, true, dark);
        const double ruleY = c.bottom() - factsH - 9 - 1;
        paintFaceRule(&p, QRectF(c.left(), ruleY, c.width(), 1), dark);
        paintFacts(&p, QRectF(c.left(), ruleY + 1 + 9, c.width(), factsH), a.facts, dark);
        break;
    }
    }
}

// ---- outcomes and receipt ----

double outcomesLegend(QPainter* p, const QRectF& room, const std::vector<WeekLegend>& legend, bool dark)
{
    // Rows are one 11 point line high with 3 between them and none after the last: three rows of
    // 14 return 48. An empty legend returns 0.
    const QFont f = faceFont(11);
    const double h = QFontMetricsF(f).height();
    double y = room.top();
    for (std::size_t i = 0; i < legend.size(); ++i) {
        if (i > 0)
            y += 3;
        if (p) {
            // A key other than passed or debt falls to orange, so a new kind of entry needs its
            // own case here to get another colour.
            const WeekPalette::Role role = legend[i].key == u"passed" ? WeekPalette::Role::Green
                                           : legend[i].key == u"debt" ? WeekPalette::Role::Blue
                                                                       : WeekPalette::Role::Orange;
            // The square is centred on the row's height, and the text starts 12 from the left: 7
            // for the square and 5 of space.
            QPainterPath square;
            square.addRoundedRect(QRectF(room.left(), y + (h - 7) / 2, 7, 7), 2, 2);
            p->fillPath(square, facesColour(role, dark));
            const QFontMetricsF m(f);
            p->setFont(f);
            p->setPen(facesColour(WeekPalette::Role::Muted, dark));
            p->drawText(QRectF(room.left() + 12, y, room.width() - 12, h), Qt::AlignLeft | Qt::AlignVCenter,
                        m.elidedText(legend[i].text, Qt::ElideRight, room.width() - 12));
        }
        y += h;
    }
    return y - room.top();
}

void paintOutcomes(QPainter& p, const QRectF& c, WeekFaceSize size, const WeekSnapshot& s, bool dark)
{
    const OutcomesFace& o = s.outcomes;
    double y = c.top() + 8;
    switch (size) {
    case WeekFaceSize::Small:
        y += paintHero(&p, facesBelow(c, y), o.hero, o.unit, 34, dark);
        // With an empty sentence the hero still stands, but the sentence takes the place of the
        // lines and the dot.
        if (o.empty) {
            facesText(&p, facesBelow(c, y + 4), *o.empty, 12, QFont::Normal, facesColour(WeekPalette::Role::Muted, dark), 3);
            break;
        }
        if (!o.lines.empty())
            y += 4 + paintLineText(&p, facesBelow(c, y + 4), o.lines[0], 2, dark);
        if (o.lines.size() >= 2) {
            y += 3;
            // Measured before drawing so that the dot can be centred on the line's height; the
            // text then starts 12 in, as in the legend.
            const double h = paintLineText(nullptr, facesBelow(c, y), o.lines[1], 1, dark);
            // Without this the dot would also be outlined with the pen that was last set.
            p.setPen(Qt::NoPen);
            p.setBrush(facesColour(WeekPalette::Role::Orange, dark));
            p.drawEllipse(QRectF(c.left(), y + (h - 7) / 2, 7, 7));
            paintLineText(&p, QRectF(c.left() + 12, y, c.width() - 12, h), o.lines[1], 1, dark);
        }
        break;
    case WeekFaceSize::Medium: {
        // The hero and legend keep 132 of the width, and the stacks start 14 beyond that.
        const QRectF left(c.left(), y, 132, c.bottom() - y);
        const double heroH = paintHero(&p, left, o.hero, o.unit, 36, dark);
        outcomesLegend(&p, facesBelow(left, y + heroH + 7), o.legend, dark);
        const double x = c.left() + 132 + 14;
        paintStacks(p, QRectF(x, y + 6, c.right() - x, c.bottom() - y - 6), o.perDay, s.days, s.today, dark);
        break;
    }
    case WeekFaceSize::Large: {
        y += paintHero(&p, facesBelow(c, y), o.hero, o.unit, 40, dark);
        // The right side is worked out before y changes, so the 6 has to stand twice: once to
        // place the legend and once in the distance moved.
        y += 6 + outcomesLegend(&p, facesBelow(c, y + 6), o.legend, dark);
        // The 19 is a gap of 9, the rule's 1 and another 9. With the bottom at 370 and facts 40
        // high the chart ends at 311, the rule stands at 320 and the facts run from 330 to 370.
        // Rule and facts are placed from the chart's end, so if the chart's least height of 20
        // pushes that down, they move with it and do not overlap it.
        const double factsH = paintFacts(nullptr, c, o.facts, dark);
        // The content keeps its natural height: the chart takes what the rule and facts leave.
        const double chartBottom = std::max(y + 10 + 20, c.bottom() - factsH - 19);
        paintStacks(p, QRectF(c.left(), y + 10, c.width(), chartBottom - y - 10), o.perDay, s.days, s.today, dark);
        paintFaceRule(&p, QRectF(c.left(), chartBottom + 9, c.width(), 1), dark);
        paintFacts(&p, QRectF(c.left(), chartBottom + 19, c.width(), factsH), o.facts, dark);
        break;
    }
    }
}

double receiptLine(QPainter* p, const QRectF& room, const WeekKV& kv, bool strong, bool dark)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // 11 of the face's points, as every other text of the face is sized: a plain 11 pt font
    // is a third taller at 96 dpi and pushes the total out of the medium face.
    f.setPointSizeF(faceFont(11).pointSizeF());
    f.setWeight(strong ? QFont::Bold : QFont::Normal);
    const QFontMetricsF m(f);
    const double h = m.height();
    if (p) {
        // The value is given its room first, up to the whole row, and the label is elided into
        // what is left less a gap of 6. In a row 130 wide a value of 48 leaves the label 76.
        const double valueW = std::min(m.horizontalAdvance(kv.value), room.width());
        p->setFont(f);
        p->setPen(facesColour(WeekPalette::Role::Ink, dark));
        p->drawText(QRectF(room.right() - valueW, room.top(), valueW, h), Qt::AlignRight | Qt::AlignVCenter,
                    m.elidedText(kv.value, Qt::ElideRight, valueW));
        // A value as wide as the row would leave a negative width; at 0 the label gets no room.
        const double labelW = std::max(0.0, room.width() - valueW - 6);
        p->setPen(facesColour(strong ? WeekPalette::Role::Ink : WeekPalette::Role::Muted, dark));
        p->drawText(QRectF(room.left(), room.top(), labelW, h), Qt::AlignLeft | Qt::AlignVCenter,
                    m.elidedText(kv.label, Qt::ElideRight, labelW));
    }
    return h;
}

// Returns the height used, which places the note or the bars below. Two rows and a total, each 14
// high, take 2 * 17 for the rows, 3 before the dashes, 7 for the dashes and the space under them,
// and 14 for the total: 58.
double receiptBlock(QPainter& p, const QRectF& room, const ReceiptFace& r, bool dark)
{
    double y = room.top();
    for (const WeekKV& row : r.rows)
        y += receiptLine(&p, facesBelow(room, y), row, false, dark) + 3;
    y += 3;
    QPen dash(facesColour(WeekPalette::Role::Faint, dark, 0.6), 1, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // Dash lengths count in pen widths, so with a width of 1 this is 3 on and 3 off. The flat cap
    // matters: a square or round cap would lengthen the dashes into the gaps.
    dash.setDashPattern({3, 3});
    dash.setMiterLimit(10);
    p.setPen(dash);
    // Half a point down, so that the line, 1 wide, covers exactly the strip from y to y + 1.
    p.drawLine(QPointF(room.left(), y + 0.5), QPointF(room.right(), y + 0.5));
    y += 1 + 3 + 3;
    y += receiptLine(&p, facesBelow(room, y), r.total, true, dark);
    return y - room.top();
}

void paintReceiptBars(QPainter& p, const QRectF& rect, const ReceiptFace& r, const WeekSnapshot& s, bool dark)
{
    // Starting at 1 keeps the division below from meeting zero in a week without values. It also
    // means that small weeks are not blown up: if the highest day is 0.4, its bar reaches 40 % of
    // the height.
    double top = 1;
    for (const auto& v : r.perDay)
        if (v && *v > top)
            top = *v;
    const QFont f = faceFont(9.5);
    const double labelH = QFontMetricsF(f).height();
    const double h = rect.height() - labelH - 3;
    // Seven columns with six gaps of 4 between them. At a width of 332 a column is 44 wide, and
    // its bar, held to 22, is centred with 11 on either side.
    const double w = (rect.width() - 24) / 7;
    for (int i = 0; i < 7; ++i) {
        const double left = rect.left() + i * (w + 4);
        const double bw = std::min(22.0, w);
        const double bx = left + (w - bw) / 2;
        const double bottom = rect.top() + h;
        // The record may hold fewer than seven days; a day beyond its end is treated like one
        // without a value.
        const std::optional<double> v = std::size_t(i) < r.perDay.size() ? r.perDay[std::size_t(i)] : std::nullopt;
        if (v && *v > 0) {
            // At least 3 high, so a small day still shows: with 60 of height and a top of 120, a
            // value of 2 would give a bar of 1.
            const double bh = std::max(h * *v / top, 3.0);
            QPainterPath bar;
            // The shape runs 3 below the baseline and the clip cuts that off, which leaves round
            // corners at the top and a flat foot. The restore afterwards brings the face's own
            // clip back, so the day's label is not cut to the bar.
            bar.addRoundedRect(QRectF(bx, bottom - bh, bw, bh + 3), 3, 3);
            p.save();
            p.setClipRect(QRectF(bx, bottom - bh, bw, bh));
            p.fillPath(bar, facesColour(WeekPalette::Role::Accent, dark, i == s.today ? 1.0 : 0.5));
            p.restore();
        } else {
            // A day without a value and a day at 0 look the same here: a flat mark 2 high on the
            // baseline.
            QPainterPath cap;
            cap.addRoundedRect(QRectF(bx, bottom - 2, bw, 2), 1, 1);
            p.fillPath(cap, facesColour(WeekPalette::Role::Track, dark));
        }
        p.setFont(f);
        p.setPen(facesColour(WeekPalette::Role::Faint, dark));
        p.drawText(QRectF(left, bottom + 3, w, labelH), Qt::AlignCenter,
                   std::size_t(i) < s.days.size() ? s.days[std::size_t(i)] : QString());
    }
}

void paintReceipt(QPainter& p, const QRectF& c, WeekFaceSize size, const WeekSnapshot& s, bool dark)
{
    const ReceiptFace& r = s.receipt;
    double y = c.top();
    const QColor muted = facesColour(WeekPalette::Role::Muted, dark);
    const QColor faint = facesColour(WeekPalette::Role::Faint, dark);
    switch (size) {
    case WeekFaceSize::Small: {
        y += 8;
        y += facesText(&p, facesBelow(c, y), r.caption, 12, QFont::Normal, muted, 0) + 2;
        // The font size is settled by the number of characters before paintHero fits the text to
        // the width.
        y += paintHero(&p, facesBelow(c, y), r.hero, {}, receiptHeroSize(r.hero), dark) + 4;
        y += facesText(&p, facesBelow(c, y), r.tokens, 12, QFont::Normal, muted, 1);
        // y is now the end of the text above, and the note gives way if it would reach above it.
        facesBottomNote(p, c, y, r.note, 10.5, faint, 2);
        break;
    }
    case WeekFaceSize::Medium: {
        y += 8;
        y += receiptBlock(p, facesBelow(c, y), r, dark);
        facesBottomNote(p, c, y, r.note, 10, faint, 1);
        break;
    }
    case WeekFaceSize::Large: {
        y += 10;
        y += receiptBlock(p, facesBelow(c, y), r, dark) + 12;
        // The footer is measured first so that the bars can stop 8 above it. They get at least 30
        // points, and the footer is placed from their end, so it follows them down when the
        // receipt is long.
        const double footerH = facesText(nullptr, c, r.footer, 10, QFont::Normal, faint, 1);
        const double barsBottom = std::max(y + 30, c.bottom() - footerH - 8);
        paintReceiptBars(p, QRectF(c.left(), y, c.width(), barsBottom - y), r, s, dark);
        facesText(&p, QRectF(c.left(), barsBottom + 8, c.width(), footerH), r.footer, 10, QFont::Normal, faint, 1);
        break;
    }
    }
}

// ---- rhythm, volume, limits ----

void paintRhythm(QPainter& p, const QRectF& c, WeekFaceSize size, const WeekSnapshot& s, bool dark)
{
    const RhythmFace& r = s.rhythm;
    const QColor muted = facesColour(WeekPalette::Role::Muted, dark);
    if (size == WeekFaceSize::Small) {
        paintHeatGrid(&p, facesBelow(c, c.top() + 10), r.heat, s.days, 4, 1, false, dark);
        // The line is pinned to the bottom, so its height, one or two rows, has to be known before
        // it is drawn.
        const double lineH = facesText(nullptr, c, r.line, 11.5, QFont::Normal, muted, 2);
        facesText(&p, QRectF(c.left(), c.bottom() - lineH, c.width(), lineH), r.line, 11.5, QFont::Normal, muted, 2);
        return;
    }
    const double y = c.top() + 9;
    // The text beside the grid is promised 64 points and a gap of 12; the grid's cell is chosen to
    // fit what remains. Medium and large share this layout.
    const double gridRoom = std::max(0.0, c.width() - 64 - 12);
    const double cell = fittingHeatCell(gridRoom, {8, 7, 6}, 1.5);
    paintHeatGrid(&p, facesBelow(c, y), r.heat, s.days, cell, 1.5, true, dark);
    // The column starts right after the grid, so a narrow grid leaves the text more room. At a
    // width of 332 the grid may take 256; one that takes 250 puts the column at 262, 70 wide. The
    // lower limit of 64 matters only when the whole face is narrower than 76.
    const double x = c.left() + std::min(heatGridWidth(cell, 1.5, true), gridRoom) + 12;
    const QRectF col(x, y, std::max(64.0, c.right() - x), c.bottom() - y);
    double cy = y;
    cy += facesText(&p, facesBelow(col, cy), r.peakLabel, 11, QFont::Normal, muted, 1) + 2;
    cy += facesFigure(&p, facesBelow(col, cy), r.peak, 20, facesColour(WeekPalette::Role::Ink, dark)) + 2 + 6;
    cy += facesText(&p, facesBelow(col, cy), r.activeLabel, 11, QFont::Normal, muted, 1) + 2;
    const QFont big = faceFont(20, QFont::DemiBold);
    const QFontMetricsF bm(big);
    p.setFont(big);
    p.setPen(facesColour(WeekPalette::Role::Ink, dark));
    // Drawing at a point places the baseline there, not the top. Both parts use the big font's
    // ascent, so the smaller second part sits on the same baseline, directly after the first.
    p.drawText(QPointF(col.left(), cy + bm.ascent()), r.active);
    p.setFont(faceFont(13));
    p.setPen(facesColour(WeekPalette::Role::Faint, dark));
    p.drawText(QPointF(col.left() + bm.horizontalAdvance(r.active), cy + bm.ascent()), r.activeOf);
}

void paintVolume(QPainter& p, const QRectF& c, WeekFaceSize size, const WeekSnapshot& s, bool dark)
{
    const VolumeFace& v = s.volume;
    const QColor ink = facesColour(WeekPalette::Role::Ink, dark);
    const QColor red = facesColour(WeekPalette::Role::Red, dark);
    const QColor muted = facesColour(WeekPalette::Role::Muted, dark);
    if (size == WeekFaceSize::Small) {
        double y = c.top() + 9;
        // facesFigure returns the full-size height, so the removed figure stays where it is when a
        // long added figure has to shrink.
        y += facesFigure(&p, facesBelow(c, y), v.added, volumeAddedSize(v.added), ink) + 4;
        y += facesFigure(&p, facesBelow(c, y), v.removed, 20, red) + 4;
        facesText(&p, facesBelow(c, y), v.line, 12, QFont::Normal, muted, 2);
        return;
    }
    // Medium and large share this layout: a text column of 132 with the longer detail text, then
    // the chart after a gap of 14.
    const double y = c.top() + 8;
    const QRectF left(c.left(), y, 132, c.bottom() - y);
    double ly = y;
    ly += facesFigure(&p, facesBelow(left, ly), v.added, 26, ink) + 4;
    ly += facesFigure(&p, facesBelow(left, ly), v.removed, 19, red) + 4;
    facesText(&p, facesBelow(left, ly), v.detail, 12, QFont::Normal, muted, 2);
    const double x = c.left() + 132 + 14;
    paintDiverging(p, QRectF(x, y + 4, c.right() - x, c.bottom() - y - 4), v.perDay, s.days, s.today, dark);
}

void paintLimits(QPainter& p, const QRectF& c, WeekFaceSize size, const WeekSnapshot& s, bool dark)
{
    const LimitsFace& l = s.limits;
    const QColor muted = facesColour(WeekPalette::Role::Muted, dark);
    // The empty sentence replaces the meters in all three sizes.
    if (l.empty) {
        facesText(&p, facesBelow(c, c.top() + 10), *l.empty, 12, QFont::Normal, muted, 3);
        return;
    }
    if (size == WeekFaceSize::Small) {
        double y = c.top() + 9;
        for (const WeekMeter& m : limitsSmallMeters(l.meters))
            y += paintMeter(&p, facesBelow(c, y), m, true, dark) + 8;
        const double lineH = facesText(nullptr, c, l.line, 11.5, QFont::Normal, muted, 2);
        // Each meter has added 8 after itself, so y - 8 is where the last one ends, and the line
        // needs 4 clear of that. If the meters end at 110, a line starting at 114 is drawn and one
        // starting at 113 is left out.
        if (c.bottom() - lineH >= y - 8 + 4)
            facesText(&p, QRectF(c.left(), c.bottom() - lineH, c.width(), lineH), l.line, 11.5, QFont::Normal, muted, 2);
        return;
    }
    const std::vector<QString> engines = limitsEngines(l.meters);
    // Without this, the width below would divide by zero, and size() - 1 would wrap round because
    // it is unsigned.
    if (engines.empty())
        return;
    // One column for each engine with 14 between: two engines in a width of 332 get 159 each.
    const double w = (c.width() - 14 * double(engines.size() - 1)) / double(engines.size());
    for (std::size_t i = 0; i < engines.size(); ++i) {
        const QRectF col(c.left() + double(i) * (w + 14), c.top() + 9, w, c.height() - 9);
        double y = col.top();
        // Columns follow the sorted engines, while the meters in a column keep the order of the
        // record.
        for (const WeekMeter& m : l.meters)
            if (m.engine == engines[i])
                y += paintMeter(&p, facesBelow(col, y), m, false, dark) + 8;
    }
}

// ---- now and glance ----

void paintNow(QPainter& p, const QRectF& c, WeekFaceSize size, const WeekSnapshot& s, bool dark)
{
    const NowFace& n = s.now;
    // With no runs, the record's own sentence fills the face, larger on the small one.
    if (n.runs.empty()) {
        facesText(&p, facesBelow(c, c.top() + 12), n.empty, size == WeekFaceSize::Small ? 15 : 13, QFont::DemiBold,
                  facesColour(WeekPalette::Role::Muted, dark), 3);
        return;
    }
    double y = c.top();
    const double gap = size == WeekFaceSize::Small ? 6 : 7;
    if (nowShowsCount(n, size))
        y += 8 + paintHero(&p, facesBelow(c, y + 8), n.count, n.unit, 32, dark);
    y += size == WeekFaceSize::Small ? 8 : 11;
    // nowRowCount never gives more than the runs there are, which is what makes the index in the
    // loop valid.
    const std::size_t rows = nowRowCount(n, size);
    for (std::size_t i = 0; i < rows; ++i)
        y += paintRunRow(&p, facesBelow(c, y), n.runs[i], dark) + gap;
    // The small face has no place for the waiting line.
    if (size != WeekFaceSize::Small && n.waiting)
        facesText(&p, facesBelow(c, y), *n.waiting, 11.5, QFont::Normal, facesColour(WeekPalette::Role::Orange, dark), 1);
}

// The glance draws on five records: autonomy for the hero, outcomes, receipt and volume for the
// tiles, and rhythm for the grid. The hero and tiles are measured first, then glanceRows shares
// out the height that is left.
void paintGlance(QPainter& p, const QRectF& c, const WeekSnapshot& s, bool dark)
{
    const AutonomyFace& a = s.autonomy;
    double y = c.top() + 6;
    const double heroH = paintHero(&p, facesBelow(c, y), a.hero, a.unit, 44, dark);
    // As wide as the hero and its unit at full size, but not wider than the face, so the title
    // beside them starts clear of the figure.
    const double heroW = std::min(c.width(), QFontMetricsF(faceFont(44, QFont::DemiBold)).horizontalAdvance(a.hero)
                                                 + QFontMetricsF(faceFont(44 * 0.46, QFont::DemiBold)).horizontalAdvance(a.unit) + 3);
    const double x = std::min(c.right(), c.left() + heroW + 10);
    const QRectF side(x, y, c.right() - x, heroH);
    // The colour has no effect on the size, so an empty one does for measuring.
    const double titleH = facesText(nullptr, side, a.title.toLower(), 12, QFont::Normal, {}, 0);
    const bool withLine = !a.lines.empty() && !a.empty;
    const double lineH = withLine ? paintLineText(nullptr, side, a.lines.front(), 2, dark) : 0;
    // The side stack ends 5 above the hero's last baseline.
    double sy = y + heroH * 0.8 - 5 - titleH - (withLine ? 1 + lineH : 0);
    // A stack taller than the hero would start above it; it is held to the hero's top and runs on
    // below instead.
    sy = std::max(sy, y);
    sy += facesText(&p, QRectF(side.left(), sy, side.width(), titleH), a.title.toLower(), 12, QFont::Normal,
                    facesColour(WeekPalette::Role::Muted, dark), 0) + 1;
    if (withLine)
        paintLineText(&p, QRectF(side.left(), sy, side.width(), lineH), a.lines.front(), 2, dark);
    const double heroTaken = heroH + 12;

    // Three tiles with two gaps of 8.
    const double tileW = (c.width() - 16) / 3;
    // The last legend entry serves as the note. back() is undefined on an empty vector, so that is
    // tested first.
    const std::optional<QString> outcomesNote =
        s.outcomes.legend.empty() ? std::nullopt : std::optional<QString>(s.outcomes.legend.back().text);
    struct Tile {
        QString value;
        QString label;
        std::optional<QString> note;
    };
    const Tile tiles[] = {{s.outcomes.hero, s.outcomes.unit, outcomesNote},
                          {s.receipt.hero, s.receipt.caption, s.receipt.note},
                          {s.volume.added, s.volume.title.toLower(), glanceRemovedNote(s.volume)}};
    // The tallest tile sets the height for all three, so they line up and the grid clears each of
    // them.
    double tileH = 0;
    for (const Tile& tile : tiles)
        tileH = std::max(tileH, paintTile(nullptr, QRectF(0, 0, tileW, 0), tile.value, tile.label, tile.note, dark));
    const double cell = fittingHeatCell(c.width(), {10, 9, 8}, 1.5);
    const double naturalRow = cell + 2;
    // What the grid takes apart from its rows: seven gaps of 1.5 and one line of 9 point labels.
    const double gridFixed = 7 * 1.5 + blockLineHeight(faceFont(9));
    // The hero's height is already part of the top passed here, hence 0 for it, and the 12 counted
    // with the tiles is the least space between them and the grid.
    const GlanceRows rows = glanceRows(y + heroTaken, c.bottom(), 0, tileH + 12, gridFixed, naturalRow);
    for (int i = 0; i < 3; ++i) {
        const Tile& tile = tiles[i];
        paintTile(&p, QRectF(c.left() + i * (tileW + 8), rows.tilesTop, tileW, tileH), tile.value, tile.label, tile.note,
                  dark);
    }
    paintHeatGrid(&p, facesBelow(c, rows.gridTop), s.rhythm.heat, s.days, cell, 1.5, true, dark, rows.rowHeight);
}

} // namespace

std::optional<QString> glanceRemovedNote(const VolumeFace& volume)
{
    // The second number of a day is what was removed, and a day may be absent or shorter than
    // that. One day above 0 is enough, since the text returned is the week's and not the day's.
    for (const std::optional<std::vector<qint64>>& day : volume.perDay) {
        if (day && day->size() > 1 && day->at(1) > 0)
            return volume.removed;
    }
    return std::nullopt;
}

GlanceRows glanceRows(double top, double bottom, double hero, double tiles, double gridFixed, double naturalRow)
{
    // An example: top 60, bottom 360, hero 0, tiles 70, fixed 24 and rows of 12 need 178, which
    // leaves 122 spare. The rows grow by 6 at most, to 18, and use 42; the other 80 makes two gaps
    // of 40. Tiles start at 100 and the grid at 210, and its 24 + 7 * 18 = 150 ends at 360.
    const double natural = hero + tiles + gridFixed + 7 * naturalRow;
    // When the content needs more than there is, nothing is shrunk: rows keep their natural
    // height, the gaps are 0 and the grid runs past the bottom.
    const double spare = std::max(0.0, bottom - top - natural);
    GlanceRows rows;
    rows.rowHeight = naturalRow + std::min(spare / 7, naturalRow / 2);
    // What the rows leave stands in the two gaps, above the tiles and above the grid.
    const double gap = std::max(0.0, spare - 7 * (rows.rowHeight - naturalRow)) / 2;
    rows.tilesTop = top + hero + gap;
    rows.gridTop = rows.tilesTop + tiles + gap;
    return rows;
}

int faceCharacters(const QString& text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The finder starts at 0 and returns -1 once the text is used up, so each boundary found
    // closes one character and an empty text gives 0. A letter followed by a combining accent is
    // two code units but counts once.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

int autonomySmallArrangement(const AutonomyFace& a, double width, double height)
{
    // Tall enough that only the width and the line limit decide how high the text becomes.
    const QRectF room(0, 0, width, 10000);
    const double three = 4 + autonomyLines(nullptr, room, a, 3, false);
    // The columns need 15 and a gap of 6. If the text with its gap takes 49, a height of 72 has
    // room for both (70), a height of 60 for the three lines alone, and at 40 the text is cut to
    // two lines.
    if (three + 6 + 15 <= height)
        return 0;
    if (three <= height)
        return 1;
    return 2;
}

double receiptHeroSize(const QString& hero)
{
    // Exactly 7 characters still get the larger size: "$128.40" is drawn at 30 and "$1,284.50" at
    // 26.
    return faceCharacters(hero) > 7 ? 26 : 30;
}

double volumeAddedSize(const QString& added)
{
    // The limit is one higher than for the receipt: "+128,400" has 8 characters and stays at 27,
    // while "+1,284,000" goes to 24.
    return faceCharacters(added) > 8 ? 24 : 27;
}

double fittingHeatCell(double width, const std::vector<double>& cells, double gap)
{
    // The first fit wins, so the cells must be listed from the largest down; in ascending order
    // the smallest fitting one would be taken.
    for (double cell : cells)
        if (heatGridWidth(cell, gap, true) <= width)
            return cell;
    // When none fits, the last cell is used although its grid is wider than the room. An empty
    // list gives 0.
    return cells.empty() ? 0 : cells.back();
}

std::vector<WeekMeter> limitsSmallMeters(const std::vector<WeekMeter>& meters)
{
    std::vector<WeekMeter> out;
    for (const WeekMeter& m : meters)
        if (m.weekly)
            out.push_back(m);
    // The fallback comes before the cut to two, so two meters that are not weekly can still show.
    // A single weekly meter stands alone; the others do not fill the second place.
    if (out.empty())
        out = meters;
    if (out.size() > 2)
        out.resize(2);
    return out;
}

std::vector<QString> limitsEngines(const std::vector<WeekMeter>& meters)
{
    // The set both drops repeats and sorts, so the columns of the limits face do not change places
    // when the meters are listed in another order.
    std::set<QString> engines;
    for (const WeekMeter& m : meters)
        engines.insert(m.engine);
    return {engines.begin(), engines.end()};
}

bool nowShowsCount(const NowFace& now, WeekFaceSize size)
{
    // The count is text, so it is compared with "0" as text.
    return size == WeekFaceSize::Small && !now.runs.empty() && now.count != u"0";
}

std::size_t nowRowCount(const NowFace& now, WeekFaceSize size)
{
    std::size_t n = 0;
    switch (size) {
    // The count takes the place of one row on the small face.
    case WeekFaceSize::Small: n = nowShowsCount(now, size) ? 2 : 3; break;
    case WeekFaceSize::Medium: n = 4; break;
    case WeekFaceSize::Large: n = 9; break;
    }
    return std::min(n, now.runs.size());
}

QString nowRunTime(const WeekRun& run, const QDateTime& now, const QLocale& locale)
{
    // An invalid date also keeps the stored text, as there is nothing to count to.
    if (run.waiting || !run.sinceMs || !now.isValid())
        return run.time;
    WeekPresenter words;
    words.locale = locale;
    // Both sides are milliseconds since the epoch, so the time zone of the date plays no part.
    const double seconds = double(now.toMSecsSinceEpoch() - *run.sinceMs) / 1000.0;
    // The floor covers a start later than `now` too: 20 seconds, or -5, is worded as 60.
    return words.shortDuration(std::max(60.0, seconds));
}

NowFace nowFaceAt(const NowFace& now, const QDateTime& at, const QLocale& locale)
{
    // Works on a copy, so the caller's record keeps the stored texts and can be worded again for
    // another moment.
    NowFace out = now;
    for (WeekRun& run : out.runs)
        run.time = nowRunTime(run, at, locale);
    return out;
}

bool nowRunsCount(const NowFace& now)
{
    // The same test as in nowRunTime, turned round: if one of them changes, the other has to
    // follow, or a face would count without being seen to.
    return std::any_of(now.runs.begin(), now.runs.end(), [](const WeekRun& r) { return !r.waiting && r.sinceMs; });
}

void paintKindFace(QPainter& p, const QRectF& content, WeekFaceKind kind, WeekFaceSize size, const WeekSnapshot& s,
                   bool dark)
{
    // The painters leave their own pen, brush and font behind, and the restore at the end undoes
    // that for the caller. Intersecting keeps a clip the caller has already set.
    p.save();
    p.setClipRect(content, Qt::IntersectClip);
    switch (kind) {
    case WeekFaceKind::Autonomy: paintAutonomy(p, content, size, s, dark); break;
    case WeekFaceKind::Outcomes: paintOutcomes(p, content, size, s, dark); break;
    case WeekFaceKind::Receipt: paintReceipt(p, content, size, s, dark); break;
    case WeekFaceKind::Rhythm: paintRhythm(p, content, size, s, dark); break;
    case WeekFaceKind::Volume: paintVolume(p, content, size, s, dark); break;
    case WeekFaceKind::Limits: paintLimits(p, content, size, s, dark); break;
    case WeekFaceKind::Now: paintNow(p, content, size, s, dark); break;
    // The glance has one layout, so the size is not passed on.
    case WeekFaceKind::Week: paintGlance(p, content, s, dark); break;
    }
    p.restore();
}

} // namespace orvane
