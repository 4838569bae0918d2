#pragma once

#include "kit/Theme.h"
#include "model/common/BrandMark.h"
#include "model/common/Engine.h"

#include <QPainterPath>
#include <QWidget>

namespace orvane::kit {

// A flower of petals around a hub, the first petal straight up, for the smaller side of r.
[[nodiscard]] QPainterPath claudeMarkPath(const QRectF& r, int petals = 11);
// Three interlaced ellipses at 0°, 60° and 120°, centred in r.
[[nodiscard]] QPainterPath codexMarkPath(const QRectF& r);
// The line width the Codex mark is stroked with at a size.
[[nodiscard]] qreal codexStrokeWidth(qreal size);

// The engine's mark in a square of `size`, in a tint: Claude filled, Codex stroked.
class EngineGlyph final : public QWidget {
    Q_OBJECT
public:
    EngineGlyph(Engine engine, int size, ThemeColor tint, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override { return {m_size, m_size}; }
    // Draws the mark into a square at the painter's origin.
    static void paint(QPainter& painter, Engine engine, const QRectF& square, const QColor& tint);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Engine m_engine;
    int m_size;
    ThemeColor m_tint;
};

// The application's brand mark: one closed polygon in its own coordinates.
namespace brandmark {
// "M x y", then "L x y" steps, then "Z", single spaces.
[[nodiscard]] QString pathData();
// The polygon's bounds in its own coordinates.
inline constexpr QRectF kBounds{BrandMark::kX, BrandMark::kY, BrandMark::kWidth, BrandMark::kHeight};
[[nodiscard]] QPainterPath path();
// Scaled uniformly and centred in r, as large as fits.
[[nodiscard]] QPainterPath fittedPath(const QRectF& r);
// One SVG element for the HTML reports; the colour text is XML-escaped.
[[nodiscard]] QString svg(const QString& color, double height);
} // namespace brandmark

} // namespace orvane::kit
