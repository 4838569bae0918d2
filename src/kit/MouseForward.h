#pragma once

#include <QPointF>

class QMouseEvent;
class QWidget;

namespace orvane::kit {

// Sends a copy of `event` on to `target` at its point `local`, and accepts `event` as the
// target accepted the copy: a widget drawn in place of one made later hands the press, and
// what follows it until release, to the widget made.
void forwardMouse(QMouseEvent* event, QWidget* target, QPointF local);

} // namespace orvane::kit
