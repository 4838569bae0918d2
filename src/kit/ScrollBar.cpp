#include "kit/ScrollBar.h"

namespace orvane::kit {

namespace {

// While Qt's handler runs, an immediate repaint is nothing; letting updates in again asks for
// the whole bar to be painted with the next frame.
template <typename Handler>
void paintedLater(QScrollBar& bar, Handler handler)
{
    if (!bar.updatesEnabled()) {
        handler();
        return;
    }
    bar.setUpdatesEnabled(false);
    handler();
    bar.setUpdatesEnabled(true);
}

} // namespace

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
}

void ScrollBar::mousePressEvent(QMouseEvent* event)
{
    paintedLater(*this, [&] { QScrollBar::mousePressEvent(event); });
}

void ScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    paintedLater(*this, [&] { QScrollBar::mouseReleaseEvent(event); });
}

} // namespace orvane::kit
