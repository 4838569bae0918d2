#include "ShowingsWatch.h"

#include <QApplication>
#include <QEvent>

namespace orvane::test {

ShowingsWatch::ShowingsWatch(QWidget* within)
    : m_within(within)
{
    QWidget* window = within->window();
    if (window->isVisible())
        m_shown.insert(window, window);
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->isVisible())
            m_shown.insert(widget, widget);
    }
    qApp->installEventFilter(this);
}

ShowingsWatch::~ShowingsWatch()
{
    qApp->removeEventFilter(this);
}

bool ShowingsWatch::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType() || (event->type() != QEvent::Show && event->type() != QEvent::Hide))
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Hide) {
        m_shown.remove(widget);
        return QObject::eventFilter(watched, event);
    }
    QWidget* parent = widget->parentWidget();
    const auto shown = parent ? m_shown.constFind(parent) : m_shown.cend();
    if (!widget->isWindow() && m_within && m_within->isAncestorOf(widget) && shown != m_shown.cend() && shown.value() == parent)
        ++m_showings;
    m_shown.insert(widget, widget);
    return QObject::eventFilter(watched, event);
}

} // namespace orvane::test
