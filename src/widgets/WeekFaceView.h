#pragma once

#include "week/WeekSnapshot.h"
#include "widgets/WeekFrame.h"

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace orvane {

// One widget's face for one timeline entry: chooses the empty, off or kind face and works
// out its header. `now` is the entry's date, not the clock at drawing time.
struct WeekFaceView {
    WeekFaceKind kind = WeekFaceKind::Autonomy;
    WeekFaceSize size = WeekFaceSize::Small;
    std::optional<WeekSnapshot> snapshot;
    WeekPlace place = WeekPlace::Mac;
    QDateTime now;

    enum class Face { Empty, Off, Kind };
    [[nodiscard]] Face face() const;

    // More than three hours after the snapshot was made.
    [[nodiscard]] static bool isStale(const WeekSnapshot& s, const QDateTime& now);
    // The header of a kind face; none for the empty and off faces.
    [[nodiscard]] std::optional<FaceHeader> header() const;
    // What a screen reader says for the whole widget.
    [[nodiscard]] QString spokenLabel() const;

    // Draws into `rect` (in points) on the widget background of the appearance.
    void paint(QPainter& painter, const QRectF& rect, bool dark, const QLocale& locale) const;
    // The face at its family's size, `scale` pixels per point.
    [[nodiscard]] QImage render(double scale, bool dark, const QLocale& locale) const;

    // The sentence of the empty face for the place, translated.
    [[nodiscard]] static QString emptySentence(WeekPlace place);
};

} // namespace orvane
