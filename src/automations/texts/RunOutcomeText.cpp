#include "automations/texts/RunOutcomeText.h"

#include "model/common/UiText.h"

namespace orvane {

std::optional<QString> runOutcomeText(AutomationRun::Result result, bool writesReport)
{
    using R = AutomationRun::Result;
    switch (result) {
    case R::Changes:
        return uiText("Finished with changes. They wait in their copy for you.");
    case R::Done:
    case R::Report:
        // Without a report the run's own line says it all; a notice would only repeat it.
        if (!writesReport)
            return std::nullopt;
        return uiText("Finished with a report.");
    case R::NoChange:
        return std::nullopt;
    case R::Unverified:
        if (!writesReport)
            return std::nullopt;
        return uiText("Finished, but the review could not be completed.");
    case R::NeedsYou:
        return uiText("Needs your answer.");
    case R::Failed:
        return uiText("The run failed.");
    }
    return std::nullopt;
}

} // namespace orvane
