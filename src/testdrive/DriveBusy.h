#pragma once

#include "base/Clock.h"

#include <QJsonObject>

#include <functional>

namespace orvane {

class AutomationStore;
class BacklogStore;
struct SupervisorSnapshot;
class TestDrive;

// The busy probe: counts the main thread's gaps over 16 and 33 ms while a busy user's
// application takes in a burst of work. "while":
// - "ending": the runs of the tasks at work ("tasks", 200 unless told) end in one snapshot, as
//   a poll that finds them done brings it; watched for "seconds" (5) from there;
// - "grid": the all-products grid is shown and watched for "seconds" (9: two polls at least),
//   with the main thread's own time from the navigation until the loop waits after the first
//   card was painted (its first showing);
// - "runs": "runs" (500) automation runs arrive, one an event-loop turn, shared over the
//   automations, and the watch goes on for "seconds" (3) after the last (its write included).
// One reply, "busy <while>: <what>; <tally>; goal met" (or "missed"). A measurement, not a
// check. Main thread.
class DriveBusy final {
public:
    // What the probe reaches of the application.
    struct Parts {
        BacklogStore& backlog;
        AutomationStore& automations;
        std::function<const SupervisorSnapshot&()> snapshot;
        std::function<void(const SupervisorSnapshot&)> setSnapshot;
        std::function<void()> showAllProducts;
        Clock clock;
    };
    static void probe(TestDrive& drive, Parts parts, const QJsonObject& action);
};

} // namespace orvane
