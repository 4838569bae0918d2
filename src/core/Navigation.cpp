/*
 * Moves routes between the back stack, the current route and the forward stack, all three held by
 * the model, so a step back or forward loses nothing and can be undone by the opposite step.
 */
#include "core/Navigation.h"

#include "core/AppModel.h"
#include "persistence/ProductsStore.h"

#include <QPointF>

namespace orvane {

Navigation::Navigation(AppModel& model)
    : m_model(model)
{
}

QEasingCurve Navigation::standardCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.25, 0.46), QPointF(0.45, 0.94), QPointF(1.0, 1.0));
    return curve;
}

void Navigation::navigate(const Route& route)
{
    if (route == m_model.route())
        return;
    const Route current = m_model.route();
    m_model.editBackStack([&current](QList<Route>& stack) {
        stack.append(current);
        // Trimming after the append drops the oldest route: with 20 stored, the 21st goes in and
        // the first comes out.
        if (stack.size() > kHistoryLimit)
            stack.removeFirst();
    });
    // Routes left by goBack do not follow from the new screen, so they are dropped.
    m_model.setForwardStack({});
    m_model.setRoute(route);
}

void Navigation::goBack()
{
    if (m_model.backStack().isEmpty())
        return;
    Route taken;
    m_model.editBackStack([&taken](QList<Route>& stack) { taken = stack.takeLast(); });
    const Route current = m_model.route();
    m_model.editForwardStack([&current](QList<Route>& stack) { stack.append(current); });
    m_model.setRoute(taken);
}

void Navigation::goForward()
{
    if (m_model.forwardStack().isEmpty())
        return;
    Route taken;
    m_model.editForwardStack([&taken](QList<Route>& stack) { taken = stack.takeLast(); });
    const Route current = m_model.route();
    // Needs no trim: a step moves one route across, leaving the two stacks' combined size
    // unchanged.
    m_model.editBackStack([&current](QList<Route>& stack) { stack.append(current); });
    m_model.setRoute(taken);
}

void Navigation::routeAssigned(const Route& previous)
{
    // Assigning an equal route keeps the composer's current intent.
    if (m_model.route() == previous)
        return;
    if (m_model.route().kind == Route::Kind::Product)
        m_model.products().markOpened(m_model.route().id);
    m_model.setComposerIntent(ComposerIntent::newTask());
}

} // namespace orvane
