/*
 * Draws the pieces of a widget face with QPainter: wrapped text, figures, seven-day charts, an
 * hour grid, meters, rows and tiles. Functions taking a painter pointer go through the same height
 * arithmetic with or without a painter, so a face can be measured with null and then drawn; the
 * chart functions take a reference and fill the rectangle given. Scales and bar sizes are computed
 * by separate functions that need no painter and that the painting functions call. Fonts made here
 * come from faceFont and palette colours pass through blockColour, so a change in either reaches
 * the blocks together.
 */
#include "widgets/WeekBlocks.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace orvane {

double faceDotsPerInch()
{
    // Without a primary screen, 96 dots per inch is assumed.
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

// At 96 dots per inch a size of 12 becomes 12 * 72 / 96 = 9 typographic points, which is 12 pixels
// again on a device of that resolution. The result depends on faceDotsPerInch, so measuring and
// drawing must happen at the same resolution.
QFont faceFont(double points, QFont::Weight weight)
{
    QFont f;
    // Sized so that one point of the face is one unit at the resolution metrics are taken.
    f.setPointSizeF(points * 72.0 / faceDotsPerInch());
    f.setWeight(weight);
    return f;
}

// Joins the runs into one string, lays it out as a single paragraph and only then draws. The
// layout has to be finished first, because the clip height and the choice of an ellipsis both
// depend on the last line made.
double paintFaceText(QPainter* painter, const QRectF& room, const std::vector<FaceRun>& runs, int maxLines)
{
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const FaceRun& run : runs) {
        QTextLayout::FormatRange range;
        // Each range starts where the text gathered so far ends. The later newline replacement
        // swaps one character for one, so these offsets stay valid.
        range.start = int(text.size());
        range.length = int(run.text.size());
        range.format.setFont(run.font);
        range.format.setForeground(run.colour);
        formats.append(range);
        text += run.text;
    }
    if (text.isEmpty() || runs.empty())
        return 0;
    // Line ends from outside are spaces here: a face line is wrapped, never broken by its text.
    text.replace(u'\n', u' ');
    QTextLayout layout(text, runs.front().font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    int lastEnd = 0;
    while (maxLines <= 0 || lines < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // Setting the width is what breaks the line, so height, start and length can only be read
        // after it.
        line.setLineWidth(room.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        lastEnd = line.textStart() + line.textLength();
        ++lines;
    }
    layout.endLayout();
    if (painter) {
        painter->save();
        // The clip is intersected with the one already on the painter, so a caller's narrower clip
        // still holds, and save and restore keep it from leaking out.
        painter->setClipRect(QRectF(room.left(), room.top(), room.width(), y), Qt::IntersectClip);
        // Text beyond lastEnd means the line limit stopped the layout. The earlier lines are drawn
        // as laid out, while the last one is replaced by all the text from its start onwards,
        // elided to the room's width. That replacement uses the font and colour of the last run,
        // since elidedText works with a single font.
        if (lastEnd < text.size() && layout.lineCount() > 0) {
            // The last line shown ends in an ellipsis when text was cut.
            for (int i = 0; i + 1 < layout.lineCount(); ++i)
                layout.lineAt(i).draw(painter, room.topLeft());
            const QTextLine last = layout.lineAt(layout.lineCount() - 1);
            const QString rest = text.mid(last.textStart());
            const FaceRun& tail = runs.back();
            QFontMetricsF metrics(tail.font);
            painter->setFont(tail.font);
            painter->setPen(tail.colour);
            painter->drawText(QRectF(room.left(), room.top() + last.y(), room.width(), last.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(rest, Qt::ElideRight, room.width()));
        } else {
            layout.draw(painter, room.topLeft());
        }
        painter->restore();
    }
    return y;
}

namespace {

QColor blockColour(WeekPalette::Role role, bool dark, double opacity = 1)
{
    QColor c = WeekPalette::color(role, dark);
    // Opacity multiplies the palette colour's own alpha, so a colour that is already translucent
    // stays so.
    c.setAlphaF(float(c.alphaF() * opacity));
    return c;
}

// A rectangle with only its top (or bottom) corners rounded.
QPainterPath blockHalfRounded(const QRectF& r, double radius, bool top)
{
    // The radius is held to half the width and the full height, which keeps the curves inside low
    // bars: a bar 22 wide and 3 high asked for 3.5 gets 3.
    const double rr = std::min({radius, r.width() / 2, r.height()});
    QPainterPath path;
    if (top) {
        path.moveTo(r.bottomLeft());
        path.lineTo(r.left(), r.top() + rr);
        path.quadTo(r.topLeft(), QPointF(r.left() + rr, r.top()));
        path.lineTo(r.right() - rr, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + rr));
        path.lineTo(r.bottomRight());
    } else {
        path.moveTo(r.topLeft());
        path.lineTo(r.topRight());
        path.lineTo(r.right(), r.bottom() - rr);
        path.quadTo(r.bottomRight(), QPointF(r.right() - rr, r.bottom()));
        path.lineTo(r.left() + rr, r.bottom());
        path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - rr));
    }
    path.closeSubpath();
    return path;
}

void blockCapsule(QPainter& p, const QRectF& r, const QColor& c)
{
    QPainterPath path;
    // Radii of half the height turn both ends into half circles.
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(path, c);
}

// One line of text in `rect`, cut with an ellipsis, aligned as asked.
void blockLine(QPainter& p, const QRectF& rect, const QString& text, const QFont& font, const QColor& colour,
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
{
    // The font and pen set here stay on the painter afterwards, so a caller that draws by other
    // means must set its own.
    const QFontMetricsF m(font);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(rect, int(align), m.elidedText(QString(text).replace(u'\n', u' '), Qt::ElideRight, rect.width()));
}

double blockLineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

// The seven equal column slots of a day chart, 4 apart.
QRectF blockSlot(const QRectF& rect, int i)
{
    // Seven columns have six gaps between them. A chart 164 wide gives (164 - 24) / 7 = 20 per
    // slot, with slots starting at 0, 24, 48 and so on.
    const double w = (rect.width() - 6 * 4) / 7;
    return QRectF(rect.left() + i * (w + 4), rect.top(), w, rect.height());
}

// The bar's frame inside its slot: at most 22 wide, centred.
QRectF blockBarFrame(const QRectF& slot)
{
    // In a slot 30 wide the bar is 22 with 4 free on either side; in a slot 20 wide it fills the
    // slot.
    const double w = std::min(22.0, slot.width());
    return QRectF(slot.center().x() - w / 2, slot.top(), w, slot.height());
}

// The day labels under the seven columns; returns the height they take.
double blockDayLabels(QPainter& p, const QRectF& rect, const std::vector<QString>& days, qint64 today, bool dark)
{
    const QFont plain = faceFont(9.5);
    const QFont bold = faceFont(9.5, QFont::DemiBold);
    // The height of the plain font serves all seven labels, bold one included, so the row does not
    // change height with the day.
    const double h = blockLineHeight(plain);
    // A list shorter than seven leaves the remaining labels blank, and a `today` outside 0 to 6
    // highlights no column.
    for (int i = 0; i < 7; ++i) {
        const QRectF slot = blockSlot(QRectF(rect.left(), rect.bottom() - h, rect.width(), h), i);
        const bool isToday = i == today;
        blockLine(p, slot, std::size_t(i) < days.size() ? days[std::size_t(i)] : QString(), isToday ? bold : plain,
                  blockColour(isToday ? WeekPalette::Role::Ink : WeekPalette::Role::Faint, dark), Qt::AlignCenter);
    }
    return h;
}

// A day can be absent in two ways: a null pointer when the series is too short, or an empty
// optional within it. Callers have to test the pointer before they look at the optional.
template <class T>
const std::optional<T>* blockDay(const DaySeries<T>& series, std::size_t i)
{
    return i < series.size() ? &series[i] : nullptr;
}

} // namespace

double heroScale(const QString& value, const QString& unit, double size, double width)
{
    // Measured at the unscaled size: the figure, a gap of 3, and the unit at 0.46 of the figure's
    // size. paintHero uses the same gap and proportion, and both places must agree or the fit is
    // wrong.
    const double full = QFontMetricsF(faceFont(size, QFont::DemiBold)).horizontalAdvance(value)
                        + (unit.isEmpty() ? 0 : 3 + QFontMetricsF(faceFont(size * 0.46, QFont::DemiBold)).horizontalAdvance(unit));
    // An empty figure without a unit has no width, and returning here also keeps the division
    // below from dividing by zero.
    if (full <= width || full <= 0)
        return 1;
    // Content 200 wide in a room of 150 gives 0.75. Content 400 wide would need 0.375 but gets
    // 0.6, and paintHero then elides what still does not fit.
    return std::max(width / full, 0.6);
}

double paintHero(QPainter* p, const QRectF& room, const QString& value, const QString& unit, double size, bool dark)
{
    const double k = heroScale(value, unit, size, room.width());
    const QFont big = faceFont(size * k, QFont::DemiBold);
    const QFont small = faceFont(size * 0.46 * k, QFont::DemiBold);
    const QFontMetricsF bm(big);
    // The height follows the shrunk font, so a long figure can return less height than a short one
    // of the same size.
    const double height = bm.height();
    if (p) {
        p->save();
        p->setClipRect(QRectF(room.left(), room.top(), room.width(), height), Qt::IntersectClip);
        // Figure and unit are drawn from one baseline, which makes the smaller unit stand level
        // with the foot of the figure.
        const double baseline = room.top() + bm.ascent();
        const QString shownValue = bm.elidedText(value, Qt::ElideRight, room.width());
        p->setFont(big);
        p->setPen(blockColour(WeekPalette::Role::Ink, dark));
        p->drawText(QPointF(room.left(), baseline), shownValue);
        const double x = room.left() + bm.horizontalAdvance(shownValue) + 3;
        // The unit starts after the figure as shown, elided or not, and is left out when no width
        // remains for it.
        if (!unit.isEmpty() && x < room.right()) {
            const QFontMetricsF sm(small);
            p->setFont(small);
            p->setPen(blockColour(WeekPalette::Role::Muted, dark));
            p->drawText(QPointF(x, baseline), sm.elidedText(unit, Qt::ElideRight, room.right() - x));
        }
        p->restore();
    }
    return height;
}

double paintLineText(QPainter* p, const QRectF& room, const WeekLine& line, int lines, bool dark)
{
    std::vector<FaceRun> runs;
    // The separating space belongs to the strong run, so the two runs read as separate words and
    // the line can wrap between them.
    if (line.strong)
        runs.push_back({*line.strong + u' ', faceFont(12, QFont::DemiBold), blockColour(WeekPalette::Role::Ink, dark)});
    runs.push_back({line.text, faceFont(12), blockColour(WeekPalette::Role::Muted, dark)});
    return paintFaceText(p, room, runs, lines);
}

double paintFacts(QPainter* p, const QRectF& room, const std::vector<WeekKV>& facts, bool dark)
{
    const QFont label = faceFont(11.5);
    const QFont value = faceFont(11.5, QFont::DemiBold);
    const double h = blockLineHeight(label);
    double y = room.top();
    // The gap goes before each row but the first, so one row returns just its own height and an
    // empty list returns 0.
    for (std::size_t i = 0; i < facts.size(); ++i) {
        if (i > 0)
            y += 4;
        if (p) {
            const QFontMetricsF vm(value);
            // The value keeps its width; the label gives way, at least 6 before the value.
            const double valueWidth = std::min(vm.horizontalAdvance(facts[i].value), room.width());
            blockLine(*p, QRectF(room.right() - valueWidth, y, valueWidth, h), facts[i].value, value,
                      blockColour(WeekPalette::Role::Ink, dark), Qt::AlignRight | Qt::AlignVCenter);
            blockLine(*p, QRectF(room.left(), y, std::max(0.0, room.width() - valueWidth - 6), h), facts[i].label, label,
                      blockColour(WeekPalette::Role::Muted, dark));
        }
        y += h;
    }
    return y - room.top();
}

double paintFaceRule(QPainter* p, const QRectF& room, bool dark)
{
    if (p)
        p->fillRect(QRectF(room.left(), room.top(), room.width(), 1), blockColour(WeekPalette::Role::Track, dark));
    return 1;
}

double columnsTop(const DaySeries<double>& values)
{
    // Starting at 1 keeps columnBars from dividing by zero in an empty week. It also means that
    // values below 1 do not fill the chart: a largest value of 0.5 reaches half the height.
    double top = 1;
    for (const std::optional<double>& v : values)
        if (v && *v > top)
            top = *v;
    return top;
}

std::vector<DayBar> columnBars(const QRectF& chart, const DaySeries<double>& values, qint64 today)
{
    const double top = columnsTop(values);
    std::vector<DayBar> bars;
    for (int i = 0; i < 7; ++i) {
        const QRectF frame = blockBarFrame(blockSlot(chart, i));
        const std::optional<double>* v = blockDay(values, std::size_t(i));
        DayBar bar;
        // Missing days, zeros and negative values all take the empty branch and become a flat
        // capsule.
        if (v && *v && **v > 0) {
            // In a chart 100 high with a top of 50, a value of 20 gives a bar of 40. A value of
            // 0.5 would give 1 and is raised to 3, just above the 2.5 of an empty day.
            const double h = std::max(**v * chart.height() / top, 3.0);
            bar.rect = QRectF(frame.left(), chart.bottom() - h, frame.width(), h);
            bar.opacity = i == today ? 1.0 : 0.42;
        } else {
            bar.rect = QRectF(frame.left(), chart.bottom() - 2.5, frame.width(), 2.5);
            bar.empty = true;
        }
        bars.push_back(bar);
    }
    return bars;
}

void paintColumns(QPainter& p, const QRectF& rect, const DaySeries<double>& values, const std::vector<QString>& days,
                  qint64 today, bool showLabels, bool dark)
{
    QRectF chart = rect;
    // The labels are drawn first because their height decides where the chart ends, with 4 left
    // between the two.
    if (showLabels)
        chart.setBottom(rect.bottom() - blockDayLabels(p, rect, days, today, dark) - 4);
    for (const DayBar& bar : columnBars(chart, values, today)) {
        if (bar.empty)
            blockCapsule(p, bar.rect, blockColour(WeekPalette::Role::Track, dark));
        else
            p.fillPath(blockHalfRounded(bar.rect, 3.5, true), blockColour(WeekPalette::Role::Accent, dark, bar.opacity));
    }
}

// The scale uses each day's sum, since a day's segments stand on top of one another: a day of 3, 2
// and 1 counts as 6.
double stacksTop(const DaySeries<std::vector<qint64>>& perDay)
{
    double top = 1;
    for (const auto& day : perDay) {
        if (!day)
            continue;
        double total = 0;
        for (qint64 n : *day)
            total += double(n);
        top = std::max(top, total);
    }
    return top;
}

std::vector<StackSegment> stackSegments(const std::optional<std::vector<qint64>>& day, double height, double top)
{
    std::vector<StackSegment> out;
    if (!day)
        return out;
    double total = 0;
    for (qint64 n : *day)
        total += double(n);
    if (total < 1)
        return out;
    // The order is from the top down, so index 2 comes first and index 0 ends up at the foot.
    // Counts below 1 leave no segment and no gap.
    for (int index : {2, 1, 0}) {
        if (std::size_t(index) >= day->size() || (*day)[std::size_t(index)] < 1)
            continue;
        // Each segment gives up 1.5 for the gap that paintStacks puts between neighbours. With a
        // height of 100, a top of 10 and counts 5, 3 and 2, the segments are 18.5, 28.5 and 48.5
        // high; with two gaps the stack comes to 98.5. The minimum of 2 keeps a tiny count
        // visible.
        out.push_back({index, std::max(height * double((*day)[std::size_t(index)]) / top - 1.5, 2.0)});
    }
    return out;
}

void paintStacks(QPainter& p, const QRectF& rect, const DaySeries<std::vector<qint64>>& perDay,
                 const std::vector<QString>& days, qint64 today, bool dark)
{
    const double top = stacksTop(perDay);
    QRectF chart = rect;
    chart.setBottom(rect.bottom() - blockDayLabels(p, rect, days, today, dark) - 4);
    // Indexed by StackSegment::index, which stackSegments limits to 0, 1 and 2. Another segment
    // index would need a colour here.
    constexpr WeekPalette::Role roles[] = {WeekPalette::Role::Green, WeekPalette::Role::Blue, WeekPalette::Role::Orange};
    for (int i = 0; i < 7; ++i) {
        const QRectF frame = blockBarFrame(blockSlot(chart, i));
        const auto* day = blockDay(perDay, std::size_t(i));
        const std::vector<StackSegment> segments = day ? stackSegments(*day, chart.height(), top) : std::vector<StackSegment>{};
        if (segments.empty()) {
            blockCapsule(p, QRectF(frame.left(), chart.bottom() - 2.5, frame.width(), 2.5), blockColour(WeekPalette::Role::Track, dark));
            continue;
        }
        double stackHeight = 0;
        for (const StackSegment& s : segments)
            stackHeight += s.height;
        // There is at least one segment at this point, so the unsigned subtraction cannot wrap
        // around.
        stackHeight += 1.5 * double(segments.size() - 1);
        const QRectF whole(frame.left(), chart.bottom() - stackHeight, frame.width(), stackHeight);
        p.save();
        // The clip covers the whole stack, so only its outer top corners are rounded while the
        // segments inside remain plain rectangles.
        p.setClipPath(blockHalfRounded(whole, 3.5, true), Qt::IntersectClip);
        double y = whole.top();
        for (const StackSegment& s : segments) {
            p.fillRect(QRectF(frame.left(), y, frame.width(), s.height), blockColour(roles[s.index], dark));
            y += s.height + 1.5;
        }
        p.restore();
    }
}

double divergingTop(const DaySeries<std::vector<qint64>>& perDay)
{
    // The scale is the largest single count and not a day's sum, because the two sides grow apart
    // from the baseline. heatTop relies on the same rule for its hours.
    double top = 1;
    for (const auto& day : perDay)
        if (day)
            for (qint64 n : *day)
                top = std::max(top, double(n));
    return top;
}

std::pair<double, double> divergingBars(const std::optional<std::vector<qint64>>& day, double height, double top)
{
    // The upper side has 0.68 of the height and the lower side 0.32 less 1 for the baseline. With
    // a height of 100, a top of 50 and counts 25 and 10, the upper bar is 68 * 25 / 50 = 34. The
    // lower ratio is 2 * 10 / 50 = 0.4, so that bar is 31 * 0.4 = 12.4.
    double up = 0;
    double down = 0;
    if (day && !day->empty() && (*day)[0] > 0)
        up = std::max(0.68 * height * double((*day)[0]) / top, 2.0);
    if (day && day->size() >= 2 && (*day)[1] >= 1) {
        const double lower = 0.32 * height - 1;
        const double r = 2 * double((*day)[1]) / top;
        // Because the ratio is doubled, any count from half the top upwards fills the lower side;
        // the cap keeps it from running into the labels.
        down = std::max(r >= 1 ? lower : lower * r, 2.0);
    }
    return {up, down};
}

void paintDiverging(QPainter& p, const QRectF& rect, const DaySeries<std::vector<qint64>>& perDay,
                    const std::vector<QString>& days, qint64 today, bool dark)
{
    const double top = divergingTop(perDay);
    QRectF chart = rect;
    chart.setBottom(rect.bottom() - blockDayLabels(p, rect, days, today, dark) - 3);
    const double h = chart.height();
    // This share must equal the 0.68 in divergingBars, or the tallest upper bar would leave the
    // chart or fall short of its top.
    const double baseline = chart.top() + 0.68 * h;
    for (int i = 0; i < 7; ++i) {
        const QRectF frame = blockBarFrame(blockSlot(chart, i));
        const bool isToday = i == today;
        // Drawn before the test for a missing day, so the baseline shows under all seven columns.
        p.fillRect(QRectF(frame.left(), baseline, frame.width(), 1), blockColour(WeekPalette::Role::Faint, dark, 0.5));
        const auto* day = blockDay(perDay, std::size_t(i));
        if (!day)
            continue;
        const auto [up, down] = divergingBars(*day, h, top);
        if (up > 0)
            p.fillPath(blockHalfRounded(QRectF(frame.left(), baseline - up, frame.width(), up), 3, true),
                       blockColour(WeekPalette::Role::Accent, dark, isToday ? 1.0 : 0.55));
        // The lower bar starts 1 below the baseline's top edge, directly under the stroke, and has
        // its bottom corners rounded.
        if (down > 0)
            p.fillPath(blockHalfRounded(QRectF(frame.left(), baseline + 1, frame.width(), down), 3, false),
                       blockColour(WeekPalette::Role::Red, dark, isToday ? 1.0 : 0.7));
    }
}

double heatTop(const DaySeries<std::vector<qint64>>& heat)
{
    return divergingTop(heat);
}

HeatShade heatShade(const DaySeries<std::vector<qint64>>& heat, std::size_t day, std::size_t hour, double top)
{
    // A day without data gets a fainter track than an hour that merely had no activity, so the two
    // can be told apart.
    if (day >= heat.size() || !heat[day])
        return {WeekPalette::Role::Track, 0.5};
    const std::vector<qint64>& row = *heat[day];
    if (hour >= row.size() || row[hour] < 1)
        return {WeekPalette::Role::Track, 1};
    const double r = double(row[hour]) / top;
    // The share of the top falls into four steps, and a share exactly on a bound takes the lower
    // one. With a top of 20, a count of 16 gives 1.0, 15 and 11 give 0.7, 5 gives 0.45 and 4 gives
    // 0.22.
    return {WeekPalette::Role::Accent, r > 0.75 ? 1.0 : r > 0.5 ? 0.7 : r > 0.22 ? 0.45 : 0.22};
}

double heatGridWidth(double cell, double gap, bool labels)
{
    // Cells of 10 with gaps of 2 take 240 + 46 = 286, or 311 with labels. The 25 is the label's
    // width of 21 plus 4 of space and must match the offset used in paintHeatGrid.
    return 24 * cell + 23 * gap + (labels ? 25 : 0);
}

double paintHeatGrid(QPainter* p, const QRectF& room, const DaySeries<std::vector<qint64>>& heat,
                     const std::vector<QString>& days, double cell, double gap, bool labels, bool dark,
                     double rowHeight)
{
    const double top = heatTop(heat);
    const double cellHeight = rowHeight > 0 ? rowHeight : cell + (labels ? 2 : 3);
    const QFont small = faceFont(9);
    const double scaleHeight = labels ? blockLineHeight(small) : 0;
    double y = room.top();
    for (std::size_t d = 0; d < 7; ++d) {
        if (d > 0)
            y += gap;
        double x = room.left();
        if (labels) {
            if (p)
                blockLine(*p, QRectF(x, y, 21, cellHeight), d < days.size() ? days[d] : QString(), small,
                          blockColour(WeekPalette::Role::Faint, dark));
            x += 25;
        }
        // The painter is part of the loop condition, so measuring skips the cells and still adds
        // up the row heights.
        for (std::size_t h = 0; h < 24 && p; ++h) {
            const HeatShade shade = heatShade(heat, d, h, top);
            QPainterPath path;
            path.addRoundedRect(QRectF(x + double(h) * (cell + gap), y, cell, cellHeight), 1.5, 1.5);
            p->fillPath(path, blockColour(shade.role, dark, shade.opacity));
        }
        y += cellHeight;
    }
    if (labels) {
        y += gap;
        if (p) {
            const double left = room.left() + 25;
            const double width = 24 * cell + 23 * gap;
            const char* marks[] = {"00", "06", "12", "18", "24"};
            // The outer marks are aligned to the grid's edges so they do not stick out; the three
            // between are centred on their hour in boxes 20 wide.
            for (int i = 0; i < 5; ++i) {
                const Qt::Alignment align = i == 0 ? Qt::AlignLeft : i == 4 ? Qt::AlignRight : Qt::AlignHCenter;
                const double cx = left + width * i / 4;
                const QRectF r = i == 0 ? QRectF(left, y, 20, scaleHeight)
                                 : i == 4 ? QRectF(left + width - 20, y, 20, scaleHeight)
                                          : QRectF(cx - 10, y, 20, scaleHeight);
                blockLine(*p, r, QString::fromLatin1(marks[i]), small, blockColour(WeekPalette::Role::Faint, dark),
                          align | Qt::AlignVCenter);
            }
        }
        y += scaleHeight;
    }
    return y - room.top();
}

double meterFillWidth(double width, qint64 used)
{
    // On a bar 200 wide, 35 percent gives 70. The minimum of 2 leaves a trace of fill even at 0
    // percent.
    return std::max(width * double(std::clamp<qint64>(used, 0, 100)) / 100, 2.0);
}

double meterTickOffset(double width, qint64 elapsed)
{
    // Subtracting 1 centres the tick, which is 2 wide, on its position, and the bounds keep it on
    // the bar. At a width of 200, 50 percent gives 99, 100 percent is lowered from 199 to 198, and
    // 0 percent is raised from -1 to 0.
    return std::max(std::min(width * double(std::clamp<qint64>(elapsed, 0, 100)) / 100 - 1, width - 2), 0.0);
}

double paintMeter(QPainter* p, const QRectF& room, const WeekMeter& meter, bool compact, bool dark)
{
    const QFont title = faceFont(11);
    const QFont used = faceFont(11, QFont::DemiBold);
    const double lineH = blockLineHeight(title);
    double y = room.top();
    if (p) {
        const QFontMetricsF um(used);
        const double usedWidth = std::min(um.horizontalAdvance(meter.usedText), room.width());
        blockLine(*p, QRectF(room.right() - usedWidth, y, usedWidth, lineH), meter.usedText, used,
                  blockColour(WeekPalette::Role::Ink, dark), Qt::AlignRight | Qt::AlignVCenter);
        // The used text keeps its width and the title takes what remains, less 4, eliding when
        // that is too little.
        blockLine(*p, QRectF(room.left(), y, std::max(0.0, room.width() - usedWidth - 4), lineH),
                  compact ? meter.engine : meter.label, title, blockColour(WeekPalette::Role::Muted, dark));
    }
    // Steps in height stay outside the painter checks here and below; moving one inside would make
    // the measured height differ from the drawn one.
    y += lineH + 3;
    if (p) {
        const double w = room.width();
        // The track is 5 high in a band of 11, with 3 above and below it, while the tick takes the
        // full band and so shows on both sides.
        const QRectF track(room.left(), y + 3, w, 5);
        blockCapsule(*p, track, blockColour(WeekPalette::Role::Track, dark));
        // A severity other than "bad" or "warn" gets the accent colour.
        const WeekPalette::Role fill = meter.severity == u"bad"    ? WeekPalette::Role::Red
                                       : meter.severity == u"warn" ? WeekPalette::Role::Amber
                                                                    : WeekPalette::Role::Accent;
        blockCapsule(*p, QRectF(track.left(), track.top(), meterFillWidth(w, meter.used), 5), blockColour(fill, dark));
        if (meter.elapsed)
            blockCapsule(*p, QRectF(track.left() + meterTickOffset(w, *meter.elapsed), y, 2, 11),
                         blockColour(WeekPalette::Role::Ink, dark));
    }
    y += 11;
    // The pace line adds to the height only when it is shown, so meters with and without one
    // differ in height.
    if (!compact && meter.pace) {
        const QFont pace = faceFont(10);
        y += 3;
        if (p)
            blockLine(*p, QRectF(room.left(), y, room.width(), blockLineHeight(pace)), *meter.pace, pace,
                      blockColour(meter.paceKey == u"ahead" ? WeekPalette::Role::Amber : WeekPalette::Role::Faint, dark));
        y += blockLineHeight(pace);
    }
    return y - room.top();
}

double paintRunRow(QPainter* p, const QRectF& room, const WeekRun& run, bool dark)
{
    const QFont name = faceFont(12);
    const QFont time = faceFont(11);
    const double h = blockLineHeight(name);
    if (p) {
        // The brush, the missing pen and the antialiasing are meant for the dot alone and are
        // undone before the texts are drawn.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(blockColour(run.waiting ? WeekPalette::Role::Orange : WeekPalette::Role::Accent, dark));
        p->drawEllipse(QRectF(room.left(), room.top() + (h - 7) / 2, 7, 7));
        p->restore();
        // The time is elided beyond 70, which leaves the rest of a narrow row to the name.
        const double timeWidth = std::min(QFontMetricsF(time).horizontalAdvance(run.time), 70.0);
        blockLine(*p, QRectF(room.right() - timeWidth, room.top(), timeWidth, h), run.time, time,
                  blockColour(WeekPalette::Role::Faint, dark), Qt::AlignRight | Qt::AlignVCenter);
        const double left = room.left() + 7 + 7;
        // The name starts 14 from the left and ends 11 before the time. In a room 200 wide with a
        // time of 40 it gets 200 - 40 - 11 - 14 = 135, and never a negative width.
        blockLine(*p, QRectF(left, room.top(), std::max(0.0, room.right() - timeWidth - 4 - 7 - left), h), run.name,
                  name, blockColour(WeekPalette::Role::Ink, dark));
    }
    return h;
}

double paintTile(QPainter* p, const QRectF& room, const QString& value, const QString& label,
                 const std::optional<QString>& note, bool dark)
{
    const QFont labelFont = faceFont(11);
    const QFont noteFont = faceFont(10);
    // The bottom is left alone, because the tile's height is only known once the note has been
    // measured.
    const QRectF inner = room.adjusted(9, 7, -9, 0);
    // Taken at the full size of 18 even when the figure is shrunk to fit, so labels in a row of
    // tiles stay level.
    const double valueH = blockLineHeight(faceFont(18, QFont::DemiBold));
    // The note wraps to as many lines as it takes (four at most) rather than being cut.
    const QColor noteColour = blockColour(WeekPalette::Role::Faint, dark);
    const std::vector<FaceRun> noteRuns{{note.value_or(QString()), noteFont, noteColour}};
    const QRectF noteRoom(inner.left(), 0, inner.width(), 10000);
    constexpr int kNoteLines = 4;
    // Measuring uses only the room's width, so its top of 0 and height of 10000 have no effect.
    // The width must be the one used for drawing below, or the note would wrap differently from
    // what was measured.
    const double noteH = note ? paintFaceText(nullptr, noteRoom, noteRuns, kNoteLines) : 0;
    const double natural = 7 + valueH + 3 + blockLineHeight(labelFont) + (note ? 3 + noteH : 0) + 7;
    // A room lower than the content is exceeded: 60 offered with 72 needed returns 72. A higher
    // room stretches only the ground, and the texts stay at the top.
    const double h = std::max(natural, room.height());
    if (p) {
        QPainterPath ground;
        ground.addRoundedRect(QRectF(room.left(), room.top(), room.width(), h), 11, 11);
        p->fillPath(ground, blockColour(WeekPalette::Role::Track, dark));
        // Scales the figure without a unit; blockLine elides it if it is still too wide at 0.6.
        const double k = heroScale(value, {}, 18, inner.width());
        double y = inner.top();
        blockLine(*p, QRectF(inner.left(), y, inner.width(), valueH), value, faceFont(18 * k, QFont::DemiBold),
                  blockColour(WeekPalette::Role::Ink, dark));
        y += valueH + 3;
        blockLine(*p, QRectF(inner.left(), y, inner.width(), blockLineHeight(labelFont)), label, labelFont,
                  blockColour(WeekPalette::Role::Muted, dark));
        y += blockLineHeight(labelFont) + 3;
        if (note)
            paintFaceText(p, QRectF(inner.left(), y, inner.width(), noteH), noteRuns, kNoteLines);
    }
    return h;
}

} // namespace orvane
