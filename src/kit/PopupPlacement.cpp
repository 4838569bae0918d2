#include "kit/PopupPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace orvane::kit {

QPoint keptOnScreen(const QRect& wanted, const QRect& screen)
{
    if (!screen.isValid())
        return wanted.topLeft();
    const int x = std::clamp(wanted.x(), screen.left(), std::max(screen.left(), screen.left() + screen.width() - wanted.width()));
    const int y = std::clamp(wanted.y(), screen.top(), std::max(screen.top(), screen.top() + screen.height() - wanted.height()));
    return {x, y};
}

void showPopupAt(QWidget* popup, QPoint topLeft, const QWidget* anchor)
{
    const QScreen* screen = anchor ? anchor->screen() : popup->screen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    popup->move(keptOnScreen(QRect(topLeft, popup->size()), area));
    popup->show();
    // Showing lays the popup out for good and can grow it a little: keep it whole still.
    popup->move(keptOnScreen(QRect(popup->pos(), popup->size()), area));
}

} // namespace orvane::kit
