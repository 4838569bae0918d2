/*
 * Replays a mouse event on another widget at a given local point.
 */
#include "kit/MouseForward.h"

#include <QApplication>
#include <QMouseEvent>

namespace orvane::kit {

void forwardMouse(QMouseEvent* event, QWidget* target, QPointF local)
{
    QMouseEvent forwarded(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                          event->buttons(), event->modifiers(), event->pointingDevice());
    // Delivered before the call returns, so a copy on the stack is enough.
    QApplication::sendEvent(target, &forwarded);
    event->setAccepted(forwarded.isAccepted());
}

} // namespace orvane::kit
