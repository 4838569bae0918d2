#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {
class AppModel;
struct AutomationRun;
} // namespace orvane

namespace orvane::app {

// The test drive's way to the automation runs of the running application: the start by hand,
// the run's chat and the merge the automation screens use. Each says false, and does
// nothing, while no run of the model is made. Main thread.
class AutomationDrive final {
public:
    static bool runAutomationNow(const QUuid& automationID);
    static bool openRunChat(AppModel& model, const AutomationRun& run);
    static bool mergeRunCopy(const AutomationRun& run, std::function<void(std::optional<QString> problem)> answer);
};

} // namespace orvane::app
