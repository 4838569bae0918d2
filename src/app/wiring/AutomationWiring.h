#pragma once

#include <QUuid>

#include "core/ModelRun.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {
class AppModel;
class AutomationArea;
struct AfterRunWork;
class ChatArea;
class RunStop;
class RunSessionPort;
class WatchTick;
} // namespace orvane

namespace orvane::app {

// The watches in the running application: the watch tick joins every refresh's automation
// tick (before the reactions already in `options`), looks at git, folders and the calendar
// of .ics files in the folder the user chose (the user default "calendarFolder"), and watches
// folders with inotify. Runs begin through the automations area, whose tick (schedules, run
// states, copies) comes first in every refresh; a run is prepared in its copy or job folder
// and briefed into its own chat through the model's chat sending. Call before the run is
// made; the run owns what this makes. The answer is what the chats ask of runs: hand it to
// the run's chats (`ChatArea::setRunSessions`); it goes with the run.
class AutomationWiring final {
public:
    static RunSessionPort* joinRun(AppModel& model, ModelRun::Options& options);

    // The running application's automations area; none before the run is made or once it ended.
    [[nodiscard]] static AutomationArea* area();

    // Hands the run's chats to the automations (reports and stops of run chats).
    static void chatsMade(ChatArea* chats);
    // What the readiness checks hold all work back for (a run's note), none when nothing:
    // a run's start waits while there is a hold.
    static void setReadinessHold(std::function<std::optional<QString>()> hold);
    // Whether the run's chats are making the chat's report.
    [[nodiscard]] static bool reportBeingMade(const QUuid& chatID);
    // How runs are stopped by hand; none while no run is made.
    [[nodiscard]] static RunStop* stops();

    // The work after runs (merges, closing, reports); none while no run is made.
    [[nodiscard]] static const AfterRunWork* afterRun();

    // The folder of .ics files meeting watches read from now on, kept as the user default.
    static void setCalendarFolder(const QString& folder);
    // The calendar folder the user chose; empty when none.
    [[nodiscard]] static QString calendarFolder();
};

} // namespace orvane::app
