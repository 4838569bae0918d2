#pragma once

#include "core/Route.h"

#include <QEasingCurve>

#include <chrono>

namespace orvane {

class AppModel;

// The main window's screen history. Main thread only.
class Navigation final {
public:
    // Back and forward together hold at most this many routes.
    static constexpr qsizetype kHistoryLimit = 20;
    static constexpr std::chrono::milliseconds kAnimationDuration{250};

    explicit Navigation(AppModel& model);

    // The interface's one timing curve for animated changes.
    [[nodiscard]] static QEasingCurve standardCurve();

    // Shows another screen and remembers the current one; the screen already shown does nothing.
    void navigate(const Route& route);
    void goBack();
    void goForward();

    // After every assignment of the route: marks an opened product and resets the composer.
    void routeAssigned(const Route& previous);

private:
    AppModel& m_model;
};

} // namespace orvane
