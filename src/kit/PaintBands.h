#pragma once

#include <QProxyStyle>
#include <QRectF>

#include <functional>

class QPainter;

namespace orvane::kit {

// Qt's raster engine hands a fill of about a hundred device rows or more (a tall stroke, a
// scroll bar's gradients and lines) to the process's thread pool in pieces and waits for them:
// a scroll bar woke several threads a paint, and on a busy machine the GUI thread waited for
// threads still to get a core, several times a frame. Painted in bands of fewer rows, each
// clipped to its band, the same pixels are filled on this thread alone, in less time (Fusion
// draws a scroll bar's groove lines a shade darker when a clip cuts them).
inline constexpr int kPaintBandRows = 90;
// Clipped to a region of several rectangles (the part of a widget a paint event asks for), a
// stroke's spans reach the engine cut at the region's edges and about twice as many a row: a
// band of 48 rows of a card's two sides went to the pool, 40 did not.
inline constexpr int kRegionBandRows = 24;

// Calls `paint` once for each band of `area` (the rows it paints, in the painter's
// coordinates), clipped to the band within any clip already set, the bands lower within a
// clip of several rectangles; once, unclipped, when the painter's transform does more than move.
void paintInBands(QPainter& painter, const QRectF& area, const std::function<void()>& paint);

// The application's style over its base: scroll bars painted clipped to the bar, in bands.
class BandedStyle final : public QProxyStyle {
    Q_OBJECT
public:
    explicit BandedStyle(QStyle* base);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

} // namespace orvane::kit
