#pragma once

#include "model/run/AutomationRun.h"

#include <QString>

#include <optional>

namespace orvane {

// The sentence of the desktop notice that announces a finished run, in the interface
// language; nothing when the result is not worth a notice. `writesReport` is the run's own
// setting, an absent one counting as true.
[[nodiscard]] std::optional<QString> runOutcomeText(AutomationRun::Result result, bool writesReport);

} // namespace orvane
