#pragma once

#include "week/WeekSnapshot.h"
#include "widgets/WeekFrame.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace orvane {

// The logical resolution fonts are measured at; faces are drawn on a device of it.
[[nodiscard]] double faceDotsPerInch();
// The system interface font at `points`, in the weight given, so that a point is one unit
// of the face's geometry.
[[nodiscard]] QFont faceFont(double points, QFont::Weight weight = QFont::Normal);

// One run of a text drawn in one font and colour.
struct FaceRun {
    QString text;
    QFont font;
    QColor colour;
};

// Text wrapped to the width of `room` in at most `maxLines` lines (0: no limit), the rest
// cut; always plain text. Returns the height it takes; draws only when a painter is given.
double paintFaceText(QPainter* painter, const QRectF& room, const std::vector<FaceRun>& runs, int maxLines);

// Every block below measures when the painter is null and returns the height it takes at
// the top of `room`. `dark` picks the palette's variants.

// The figure of a face with its unit on one line, shrunk to at most 60 % before it is cut.
double paintHero(QPainter* p, const QRectF& room, const QString& value, const QString& unit, double size, bool dark);
// The factor the hero is drawn at in `width`: 1 when it fits, never below 0.6.
[[nodiscard]] double heroScale(const QString& value, const QString& unit, double size, double width);
// One worded line: the strong lead in ink, the rest muted.
double paintLineText(QPainter* p, const QRectF& room, const WeekLine& line, int lines, bool dark);
// Label and value rows, 4 apart.
double paintFacts(QPainter* p, const QRectF& room, const std::vector<WeekKV>& facts, bool dark);
// A hairline as wide as the room.
double paintFaceRule(QPainter* p, const QRectF& room, bool dark);

// ---- the seven-day charts ----

// A bar of a day column: the rectangle it fills, or the empty-day capsule.
struct DayBar {
    QRectF rect;
    bool empty = false;
    double opacity = 1;
};
// The top of the day columns' scale: the largest present value of all, at least 1.
[[nodiscard]] double columnsTop(const DaySeries<double>& values);
// The seven bars of `Columns` in the chart area of `columns` (labels excluded).
[[nodiscard]] std::vector<DayBar> columnBars(const QRectF& chart, const DaySeries<double>& values, qint64 today);
void paintColumns(QPainter& p, const QRectF& rect, const DaySeries<double>& values, const std::vector<QString>& days,
                  qint64 today, bool showLabels, bool dark);

// The outcomes' scale: the largest day total of all, at least 1.
[[nodiscard]] double stacksTop(const DaySeries<std::vector<qint64>>& perDay);
// The segments of one day from the top down: the count's index and its height in a bar area
// `height` high; none for a day with no runs.
struct StackSegment {
    int index = 0;
    double height = 0;
};
[[nodiscard]] std::vector<StackSegment> stackSegments(const std::optional<std::vector<qint64>>& day, double height,
                                                      double top);
void paintStacks(QPainter& p, const QRectF& rect, const DaySeries<std::vector<qint64>>& perDay,
                 const std::vector<QString>& days, qint64 today, bool dark);

// Lines added above a baseline and removed below it, the lower side at twice the scale.
[[nodiscard]] double divergingTop(const DaySeries<std::vector<qint64>>& perDay);
// The heights of the upper and lower bars of one day in a bar area `height` high; 0 for none.
[[nodiscard]] std::pair<double, double> divergingBars(const std::optional<std::vector<qint64>>& day, double height,
                                                      double top);
void paintDiverging(QPainter& p, const QRectF& rect, const DaySeries<std::vector<qint64>>& perDay,
                    const std::vector<QString>& days, qint64 today, bool dark);

// ---- hours, meters, rows and tiles ----

[[nodiscard]] double heatTop(const DaySeries<std::vector<qint64>>& heat);
struct HeatShade {
    WeekPalette::Role role = WeekPalette::Role::Track;
    double opacity = 1;
};
[[nodiscard]] HeatShade heatShade(const DaySeries<std::vector<qint64>>& heat, std::size_t day, std::size_t hour,
                                  double top);
// The width the grid takes with these cells.
[[nodiscard]] double heatGridWidth(double cell, double gap, bool labels);
// `rowHeight` above 0 makes the rows that high (a face with room to spare), else a little
// above the cell's width.
double paintHeatGrid(QPainter* p, const QRectF& room, const DaySeries<std::vector<qint64>>& heat,
                     const std::vector<QString>& days, double cell, double gap, bool labels, bool dark,
                     double rowHeight = 0);

// The fill's width on a bar `width` wide; a percentage out of 0 to 100 is taken as its bound.
[[nodiscard]] double meterFillWidth(double width, qint64 used);
// How far the pace tick sits from the bar's leading edge.
[[nodiscard]] double meterTickOffset(double width, qint64 elapsed);
double paintMeter(QPainter* p, const QRectF& room, const WeekMeter& meter, bool compact, bool dark);

double paintRunRow(QPainter* p, const QRectF& room, const WeekRun& run, bool dark);
// A figure over its label and a note of up to two lines; `room` with a height draws the tile
// that high, so a row of tiles stands even.
double paintTile(QPainter* p, const QRectF& room, const QString& value, const QString& label,
                 const std::optional<QString>& note, bool dark);

} // namespace orvane
