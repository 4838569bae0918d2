#pragma once

#include <QProxyStyle>

namespace orvane::kit {

// The application's check boxes in the theme's colours, over its base style: Fusion outlines
// a box a shade darker than the window and fills it with the base colour, which on a dark
// window leaves the box all but invisible. Unchecked, a box outlined in the faint text
// colour; checked, the accent with a mark on it.
class IndicatorStyle final : public QProxyStyle {
    Q_OBJECT
public:
    explicit IndicatorStyle(QStyle* base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace orvane::kit
