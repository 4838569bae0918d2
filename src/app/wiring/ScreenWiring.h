#pragma once

#include "core/ModelRun.h"
#include "screen/AskingRuns.h"

#include <QStringList>

namespace orvane {
class AppModel;
}

namespace orvane::app {

// The screen area's request folders in the running application: the model's run makes them
// at its start, screenshots written only where agents work. Main thread only.
class ScreenWiring final {
public:
    // The run's services: screenshots and the driving of applications.
    static void joinRun(AppModel& model, ModelRun::Options& options);

    // Where a picture may be written: the engine and application state folders, the work
    // copies and the projects' own folders, as they are when asked.
    [[nodiscard]] static QStringList pictureRoots(const AppModel& model);
    // Who asks a screen request (the chat whose session's secret proves it) and the run it
    // spends from.
    [[nodiscard]] static AskingRuns::Wiring askingRuns(AppModel& model);
};

} // namespace orvane::app
