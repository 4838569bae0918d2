#pragma once

#include "kit/Theme.h"

#include <QRectF>

class QPainter;

namespace orvane::kit {

// A blurred shadow of a rounded rectangle, painted as stacked layers that fade outward
// (Widgets gives a widget only one graphics effect, and cards want two shadows).
void paintSoftShadow(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal blur, QPointF offset);

// How far a shadow reaches outside its rectangle on each side.
[[nodiscard]] QMarginsF shadowReach(qreal blur, QPointF offset);

} // namespace orvane::kit
