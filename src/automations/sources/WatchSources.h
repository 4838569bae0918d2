#pragma once

#include "model/run/AutomationTrigger.h"
#include "model/run/WatchState.h"

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace orvane {

class NetworkWatchChecks;

namespace watches {
class CalendarSource;
}

// The one entry of every watch look: picks the check of the trigger's source or event and
// hands back its answer. Local looks (git, folders, the calendar) run off the main thread;
// the others go to `network`, and while there is none they answer that they are not
// available. Keeps no state. Main thread only.
class WatchSources final {
public:
    using Done = std::function<void(WatchCheck)>;

    struct Options {
        // Feeds, web pages, the model hub and mail; none: those looks answer "not available".
        NetworkWatchChecks* network = nullptr;
        // Meeting watches; none: they answer that there is no calendar to read. Shared with
        // the looks in flight, which read it off the main thread.
        std::shared_ptr<const watches::CalendarSource> calendar{};
        // Whether the application is the active one (asked once a look); none: never.
        std::function<bool()> active{};
        double folderLimitSeconds = 30;
        double commitsLimitSeconds = 900;
        double calendarLimitSeconds = 30;
    };

    explicit WatchSources(Options options);

    // `done` once, on `context`'s thread, never once `context` is gone; never fails: a failure
    // is the answer's error. A schedule or the hand answers the empty check at once.
    void check(const AutomationTrigger& trigger, const WatchState& state, const QDateTime& now, QObject* context,
               Done done) const;

    // The last successful look, else the last look, else none.
    [[nodiscard]] static std::optional<QDateTime> lastLook(const WatchState& state);
    // Whether a look of this trigger can find anything on this system: a Mail watch cannot
    // (there is no mail program to ask); every other trigger can.
    [[nodiscard]] static bool worksHere(const AutomationTrigger& trigger);
    // The answer of a look whose source this build cannot reach.
    [[nodiscard]] static WatchCheck notAvailable();

private:
    Options m_options;
};

} // namespace orvane
