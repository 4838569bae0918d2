#pragma once

#include <QPointer>

namespace orvane {
class AppModel;
class DecisionLogs;
class MobileLink;
class WeekStep;
} // namespace orvane

namespace orvane::app {
class ReadinessWiring;
}

namespace orvane::app::phone {

// What the phone's home reads beyond the model: the readiness checks with their fixes, the
// answer logs of reports with decisions, and the week. Any of them may be missing (a test's
// model, or a part already gone): its part of the home is then left empty.
struct HomeSources {
    QPointer<ReadinessWiring> readiness;
    QPointer<DecisionLogs> decisionLogs;
    QPointer<WeekStep> week;
};

// Hands the sources to the link's home projection and republishes whenever something the
// home shows changes. Main thread; sources handed again replace the earlier ones.
void watchHome(AppModel& model, MobileLink& link, const HomeSources& sources);
// The sources last handed to the link; none before.
[[nodiscard]] HomeSources homeSourcesOf(const MobileLink& link);

} // namespace orvane::app::phone
