/*
 * Replaces the starting of runs with a recorder: a test sets the answer, calls the watch code and
 * then reads the arguments of each start.
 */
#pragma once

#include "automations/watches/WatchRuns.h"

#include <QStringList>

namespace orvane::test {

// A run machinery that answers what the test says and remembers each start.
class FakeRunStarts final : public WatchRunStarts {
public:
    struct Start {
        QString occurrence;
        AutomationRun::Reason reason;
        std::vector<WatchItem> items;
        QDateTime at;
        bool byHand = false;
    };
    BeginOutcome::Kind answer = BeginOutcome::Kind::Recorded;
    std::vector<Start> starts;

    BeginOutcome beginRun(const Automation&, const QString& occurrence, const AutomationRun::Reason& reason,
                          const std::vector<WatchItem>& items, const QDateTime& now, bool byHand) override
    {
        starts.push_back({occurrence, reason, items, now, byHand});
        // No run is stored even for Recorded, so a test that needs one in the store adds it
        // itself.
        return {answer, std::nullopt};
    }
};

} // namespace orvane::test
