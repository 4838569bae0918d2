#pragma once

#include "week/WeekSnapshot.h"
#include "widgets/WeekFrame.h"

#include <QDateTime>
#include <QLocale>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

class QPainter;

namespace orvane {

// The eight kind faces below their header, drawn into `content` (in points). Each reads
// only its own record and the snapshot's days; every text is drawn as the file words it.
void paintKindFace(QPainter& p, const QRectF& content, WeekFaceKind kind, WeekFaceSize size, const WeekSnapshot& s,
                   bool dark);

// ---- the choices the faces make, apart from drawing ----

// User-perceived characters, so a combined sign counts once.
[[nodiscard]] int faceCharacters(const QString& text);
// The small autonomy face: 0 for text and columns, 1 for three lines of text, 2 for two.
[[nodiscard]] int autonomySmallArrangement(const AutonomyFace& face, double width, double height);
[[nodiscard]] double receiptHeroSize(const QString& hero);
[[nodiscard]] double volumeAddedSize(const QString& added);
// The first of the cells whose grid fits the width, else the last.
[[nodiscard]] double fittingHeatCell(double width, const std::vector<double>& cells, double gap);
// The note under the glance's changes: the lines removed, none when none were.
[[nodiscard]] std::optional<QString> glanceRemovedNote(const VolumeFace& volume);
// Where the glance's tiles and heat grid stand in a face from `top` to `bottom`, the hero
// taking `hero`, the tiles `tiles` and the grid `gridFixed` beside its seven rows of
// `naturalRow`: the room to spare grows the rows by half at most, and the rest stands
// evenly between the blocks, so the grid ends at the bottom.
struct GlanceRows {
    double tilesTop = 0;
    double gridTop = 0;
    double rowHeight = 0;
};
[[nodiscard]] GlanceRows glanceRows(double top, double bottom, double hero, double tiles, double gridFixed,
                                    double naturalRow);
// The weekly meters (all when none is weekly), at most two.
[[nodiscard]] std::vector<WeekMeter> limitsSmallMeters(const std::vector<WeekMeter>& meters);
// The engines of the meters, each once, in ascending order.
[[nodiscard]] std::vector<QString> limitsEngines(const std::vector<WeekMeter>& meters);
// How many run rows the now face lists, and whether its small face shows the count.
[[nodiscard]] std::size_t nowRowCount(const NowFace& now, WeekFaceSize size);
[[nodiscard]] bool nowShowsCount(const NowFace& now, WeekFaceSize size);
// The time a run row shows at `now`. The file's text is fixed when the application writes it
// and may be an hour old, so a working run that says when it started counts from that moment
// (never under a minute); a waiting run, or one without a start, keeps the file's text.
[[nodiscard]] QString nowRunTime(const WeekRun& run, const QDateTime& now, const QLocale& locale);
// The now record with every run's time as `nowRunTime` gives it.
[[nodiscard]] NowFace nowFaceAt(const NowFace& now, const QDateTime& at, const QLocale& locale);
// Whether the face's run times change as the clock goes on.
[[nodiscard]] bool nowRunsCount(const NowFace& now);

} // namespace orvane
