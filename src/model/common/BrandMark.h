#pragma once

#include <QString>

namespace orvane {

// The application's brand mark as text: the polygon's path data and one SVG element of it.
// Plain text only, so the report pages (built off the main thread, below the interface
// kit) and the kit's painted mark share one drawing. Safe from any thread.
class BrandMark final {
public:
    // The polygon's bounds in its own coordinates.
    static constexpr double kX = 324;
    static constexpr double kY = 216;
    static constexpr double kWidth = 401.5;
    static constexpr double kHeight = 591;

    // "M x y", then "L x y" steps, then "Z", single spaces.
    [[nodiscard]] static QString pathData();
    // One SVG element; the colour text is XML-escaped.
    [[nodiscard]] static QString svg(const QString& color, double height);
};

} // namespace orvane
