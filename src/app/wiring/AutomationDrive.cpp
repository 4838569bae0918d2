#include "app/wiring/AutomationDrive.h"

#include "app/sidebar/RowMarks.h"
#include "app/wiring/AutomationWiring.h"
#include "automations/AutomationArea.h"
#include "automations/closing/AfterRunWork.h"
#include "automations/merge/RunCopyMerging.h"
#include "core/AppModel.h"
#include "model/run/AutomationRun.h"

namespace orvane::app {

bool AutomationDrive::runAutomationNow(const QUuid& automationID)
{
    AutomationArea* area = AutomationWiring::area();
    if (!area)
        return false;
    area->begin().runAutomationNow(automationID);
    return true;
}

bool AutomationDrive::openRunChat(AppModel& model, const AutomationRun& run)
{
    RowMarks::openRunChat(model, run);
    return true;
}

bool AutomationDrive::mergeRunCopy(const AutomationRun& run, std::function<void(std::optional<QString>)> answer)
{
    const AfterRunWork* after = AutomationWiring::afterRun();
    if (!after || !after->merging)
        return false;
    after->merging->mergeRunCopy(run.id, std::move(answer));
    return true;
}

} // namespace orvane::app
