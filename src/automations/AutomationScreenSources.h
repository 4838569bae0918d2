#pragma once

#include "base/Clock.h"

#include <QUuid>

#include <functional>

class QObject;

namespace orvane {

class AutomationStore;
class ProductsStore;
class ProjectsStore;

// What the automation screens read and change besides their neighbours: the stores, the clock,
// the one setting they show and the way to an automation's own screen. Filled by the wiring;
// the stores outlive the screens.
struct AutomationScreenSources {
    AutomationStore* automations = nullptr;
    ProductsStore* products = nullptr;
    ProjectsStore* projects = nullptr;
    Clock clock;
    // Whether the computer is kept awake while work runs.
    std::function<bool()> keepAwakeWhileWorking;
    // Calls `changed` after every change of the settings while `receiver` lives.
    std::function<void(QObject* receiver, std::function<void()> changed)> watchSettings;
    // Shows the automation's screen.
    std::function<void(const QUuid& automationID)> showAutomation;

    [[nodiscard]] QDateTime now() const { return timeNow(clock); }
};

} // namespace orvane
