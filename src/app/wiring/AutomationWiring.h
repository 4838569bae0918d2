#pragma once

#include "core/ModelRun.h"

#include <QString>

#include <memory>

namespace orvane {
class AppModel;
class AutomationArea;
class WatchTick;
} // namespace orvane

namespace orvane::app {

// The watches in the running application: the watch tick joins every refresh's automation
// tick (before the reactions already in `options`), looks at git, folders and the calendar
// of .ics files in the folder the user chose (the user default "calendarFolder"), and watches
// folders with inotify. Runs begin through the automations area, whose tick (schedules, run
// states, copies) comes first in every refresh. Call before the run is made; the run owns
// what this makes.
class AutomationWiring final {
public:
    static void joinRun(AppModel& model, ModelRun::Options& options);

    // The running application's automations area; none before the run is made or once it ended.
    [[nodiscard]] static AutomationArea* area();

    // The calendar folder the user chose; empty when none.
    [[nodiscard]] static QString calendarFolder();
};

} // namespace orvane::app
