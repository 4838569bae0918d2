#pragma once

#include "automations/views/detail/AutomationDetailNeighbours.h"
#include "kit/Buttons.h"
#include "model/run/AutomationRun.h"
#include "model/work/WorkCopy.h"

#include <QString>

#include <optional>
#include <vector>

namespace orvane {

class AutomationStore;

// The run row's rules, without a display: which actions a run offers, in which order, how each
// button reads, what the discard question says and what a merge tells afterwards.
class RunRowRules final {
public:
    enum class Action { Start, Skip, Open, Stop, Changes, ShowCopy, Merge, MarkHandled, Discard, Report, WritingReport, Evidence, Readiness };

    // What the row reads besides the run, on every redraw.
    struct Facts {
        bool chatWantsAnswer = false;
        // The readiness checks hold its start back (a preparing run only).
        bool heldForReadiness = false;
        std::optional<QString> stillWorking;
        bool hasReport = false;
        bool writingReport = false;
        bool hasArtifacts = false;
        // The run's copy record, when it has one and it is found.
        std::optional<WorkCopy> copy;
    };

    // The actions the run's state allows, in order, leaving out those whose operation the
    // neighbours do not offer.
    [[nodiscard]] static std::vector<Action> actions(const AutomationRun& run, const Facts& facts,
                                                     const AutomationDetailNeighbours& neighbours);
    // The same before anything is left out.
    [[nodiscard]] static std::vector<Action> allActions(const AutomationRun& run, const Facts& facts);

    // A finished run's changes wait to be merged or discarded; a run that recorded no
    // hand-off counts as waiting, as its status says.
    [[nodiscard]] static bool changesWait(const AutomationRun& run);

    struct Button {
        QString label;
        kit::ButtonRole role = kit::ButtonRole::Secondary;
        QString help;
    };
    [[nodiscard]] static Button button(Action action, const AutomationRun& run, const Facts& facts);

    [[nodiscard]] static QString discardTitle();
    [[nodiscard]] static QString discardMessage(const std::optional<WorkCopy>& copy);
    // After a merge that returned no problem, with the copy's record read again: the chat
    // took the merge over, it merged into the base, or (the record gone) nothing.
    [[nodiscard]] static std::optional<QString> mergeToast(const std::optional<WorkCopy>& copyAfter);

    // "Start now": one operation on the stored run, not on the row's possibly older copy of
    // it. A run still waiting for approval is approved; one still waiting for the user to
    // step away is set preparing and prepared; a run that has moved on meanwhile (started by
    // the tick, skipped) is left alone.
    static void start(AutomationStore& store, const QUuid& runID, AutomationDetailNeighbours& neighbours);
};

} // namespace orvane
