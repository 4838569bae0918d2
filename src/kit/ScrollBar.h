#pragma once

#include <QScrollBar>

namespace orvane::kit {

// A scroll bar whose press and release are painted with the next frame. Qt's bar paints the
// part pressed or let go at once, inside the mouse event: a paint and a flush of its own, and
// with the display server's shared image, a wait for the server to have read the last frame,
// before the view the press scrolls is painted and flushed again. Deferred, the bar and the
// view go out in one flush, and a click in the trough waits for the server once.
class ScrollBar final : public QScrollBar {
    Q_OBJECT
public:
    explicit ScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace orvane::kit
