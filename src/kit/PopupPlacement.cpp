#include "kit/PopupPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace orvane::kit {

namespace {

// `at` moved the least so that [at, at + length) lies within [low, low + room), where it fits.
int keptWithin(int at, int length, int low, int room)
{
    if (length > room)
        return at;
    return std::clamp(at, low, low + room - length);
}

} // namespace

QPoint keptOnScreen(const QRect& wanted, const QRect& screen)
{
    if (!screen.isValid())
        return wanted.topLeft();
    const int x = std::clamp(wanted.x(), screen.left(), std::max(screen.left(), screen.left() + screen.width() - wanted.width()));
    const int y = std::clamp(wanted.y(), screen.top(), std::max(screen.top(), screen.top() + screen.height() - wanted.height()));
    return {x, y};
}

QPoint keptInWindow(const QRect& wanted, const QRect& window, const QRect& screen)
{
    QPoint at = wanted.topLeft();
    if (window.isValid()) {
        at.setX(keptWithin(at.x(), wanted.width(), window.left(), window.width()));
        at.setY(keptWithin(at.y(), wanted.height(), window.top(), window.height()));
    }
    // The screen wins over a window that stands partly off it.
    return keptOnScreen(QRect(at, wanted.size()), screen);
}

QRect centredOnScreen(QSize size, const QRect& screen)
{
    if (!screen.isValid())
        return QRect(QPoint(0, 0), size);
    const QSize fitted = size.boundedTo(screen.size());
    QRect placed(QPoint(0, 0), fitted);
    placed.moveCenter(screen.center());
    // An odd remainder rounds toward the top left; the rectangle stays on the screen.
    placed.moveTopLeft(keptOnScreen(placed, screen));
    return placed;
}

void showPopupAt(QWidget* popup, QPoint topLeft, const QWidget* anchor)
{
    const QScreen* screen = anchor ? anchor->screen() : popup->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QWidget* window = anchor ? anchor->window() : nullptr;
    const QRect frame = window && window != popup ? window->geometry() : QRect();
    popup->move(keptInWindow(QRect(topLeft, popup->size()), frame, area));
    popup->show();
    // Showing lays the popup out for good and can grow it a little: keep it whole still.
    popup->move(keptInWindow(QRect(popup->pos(), popup->size()), frame, area));
}

} // namespace orvane::kit
