/*
 * Turns a run and the facts around it into the buttons of its row, and carries out "Start now".
 * allActions() picks and orders the actions from the run's state, actions() drops those whose
 * operation the neighbours do not offer, and button() gives an action its words and role. Nothing
 * is kept between calls, so the row can ask again on every redraw.
 */
#include "automations/views/detail/RunRowRules.h"

#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"

namespace orvane {

namespace {

using Action = RunRowRules::Action;
using Offer = AutomationDetailNeighbours::Offer;
using State = AutomationRun::State;

// Names the neighbour operation behind an action, so that actions() can ask whether it is offered.
// Start is the one action that depends on the run: approving while it awaits approval, preparing
// otherwise, the same split that start() makes.
std::optional<Offer> offerOf(Action action, const AutomationRun& run)
{
    switch (action) {
    case Action::Start: return run.state == State::AwaitingApproval ? Offer::ApproveRun : Offer::PrepareRun;
    case Action::Skip: return Offer::SkipRun;
    case Action::Open: return Offer::OpenRunChat;
    case Action::Stop: return Offer::StopRun;
    case Action::Changes: return Offer::CopyChanges;
    case Action::ShowCopy: return Offer::RevealRunCopy;
    case Action::Merge: return Offer::MergeRunCopy;
    case Action::MarkHandled: return Offer::MarkRunHandled;
    case Action::Discard: return Offer::DiscardRunCopy;
    case Action::Report: return Offer::OpenRunReport;
    // A note rather than an operation, so actions() keeps it whatever the neighbours offer.
    case Action::WritingReport: return std::nullopt;
    case Action::Evidence: return Offer::OpenRunArtifacts;
    case Action::Readiness: return Offer::ShowReadiness;
    }
    return std::nullopt;
}

} // namespace

// A recorded hand-off other than Waiting ends the wait, and allActions() then no longer lists
// merging or discarding.
bool RunRowRules::changesWait(const AutomationRun& run)
{
    return run.state == State::Finished && run.result == AutomationRun::Result::Changes
           && run.handoff.value_or(AutomationRun::Handoff::Waiting) == AutomationRun::Handoff::Waiting;
}

std::vector<Action> RunRowRules::allActions(const AutomationRun& run, const Facts& facts)
{
    const bool hasChat = run.chatID.has_value();
    switch (run.state) {
    case State::AwaitingApproval:
    case State::AwaitingAway: return {Action::Start, Action::Skip};
    case State::Preparing:
        // Held back, it may wait long: the way to what holds it, and a way out.
        if (facts.heldForReadiness)
            return {Action::Readiness, Action::Stop};
        return {};
    case State::Skipped: return {};
    case State::Running: return {Action::Open, Action::Stop};
    case State::Failed: return hasChat ? std::vector{Action::Open} : std::vector<Action>{};
    case State::Finished: break;
    }

    // At most one of the three is shown: a run with both a report and artifacts gets Report alone.
    std::optional<Action> tail;
    if (facts.hasReport)
        tail = Action::Report;
    else if (hasChat && facts.writingReport)
        tail = Action::WritingReport;
    else if (facts.hasArtifacts)
        tail = Action::Evidence;

    // Returns before the tail is used, so a run that needs the user shows no report button even
    // when hasReport is set.
    if (run.result == AutomationRun::Result::NeedsYou)
        return {Action::Open, Action::Stop};

    std::vector<Action> list;
    if (!changesWait(run)) {
        if (tail)
            list.push_back(*tail);
        if (hasChat)
            list.push_back(Action::Open);
        return list;
    }
    // While stillWorking has a value, merging, discarding and the report are all held back.
    if (facts.stillWorking)
        return {Action::Open};
    // With a report the row reads Changes, Merge, Report, ShowCopy, Open, Discard.
    if (facts.copy && facts.copy->isLive()) {
        list = {Action::Changes, Action::Merge};
        if (tail)
            list.push_back(*tail);
        list.insert(list.end(), {Action::ShowCopy, Action::Open, Action::Discard});
        return list;
    }
    // Without a live copy there is nothing to review, merge or show, so MarkHandled takes their
    // place. Discard stays because the run's branch may still be there.
    list = {Action::MarkHandled};
    if (tail)
        list.push_back(*tail);
    list.insert(list.end(), {Action::Open, Action::Discard});
    return list;
}

std::vector<Action> RunRowRules::actions(const AutomationRun& run, const Facts& facts,
                                         const AutomationDetailNeighbours& neighbours)
{
    std::vector<Action> shown;
    for (Action action : allActions(run, facts)) {
        const std::optional<Offer> offer = offerOf(action, run);
        if (!offer || neighbours.offers(*offer))
            shown.push_back(action);
    }
    return shown;
}

RunRowRules::Button RunRowRules::button(Action action, const AutomationRun& run, const Facts& facts)
{
    using R = kit::ButtonRole;
    switch (action) {
    case Action::Start: return {uiText("Start now"), R::Primary, {}};
    case Action::Skip: return {uiText("Skip"), R::Quiet, {}};
    case Action::Open: {
        // The flag alone is not enough: without a chat there is nothing to answer in.
        const bool answer = run.chatID && facts.chatWantsAnswer;
        return {answer ? uiText("Answer") : uiText("Open conversation"), answer ? R::Primary : R::Secondary, {}};
    }
    case Action::Stop: return {uiText("Stop"), R::Quiet, {}};
    case Action::Readiness: return {uiText("Check readiness"), R::Secondary, {}};
    case Action::Changes: return {uiText("Review changes"), R::Secondary, {}};
    case Action::ShowCopy: return {uiText("Show in Finder"), R::Quiet, {}};
    case Action::Merge: return {uiText("Merge into %@", {facts.copy ? facts.copy->baseRef : QString()}), R::Primary, {}};
    case Action::MarkHandled:
        return {uiText("Done"), R::Primary,
                uiText("Its copy is gone, so there is nothing to merge here. This marks the run as dealt with — use it "
                       "when you have already merged it by hand — so the next run is no longer held back.")};
    case Action::Discard: return {uiText("Discard changes"), R::Danger, {}};
    case Action::Report:
        // The report stands out only when it is the run's result. Beside waiting changes, Merge or
        // MarkHandled is the primary button.
        return {uiText("Open report"), run.result == AutomationRun::Result::Report ? R::Primary : R::Secondary, {}};
    case Action::WritingReport: return {uiText("Writing the report…"), R::Quiet, {}};
    case Action::Evidence:
        return {uiText("Evidence only, no written report"), R::Quiet,
                uiText("This run left screenshots or a recording but did not write down what it did or how it was "
                       "checked.")};
    }
    return {};
}

QString RunRowRules::discardTitle()
{
    return uiText("Throw these changes away?");
}

QString RunRowRules::discardMessage(const std::optional<WorkCopy>& copy)
{
    // The same test as in allActions(), so the question matches the buttons it was asked from.
    if (copy && copy->isLive())
        return uiText("The changes and their branch are deleted. Your folder is not touched.");
    return uiText("The run is marked thrown away, and its branch is removed if it is still in your repo. Your folder "
                  "is not touched.");
}

std::optional<QString> RunRowRules::mergeToast(const std::optional<WorkCopy>& copyAfter)
{
    if (!copyAfter)
        return std::nullopt;
    if (copyAfter->integrating)
        return uiText("It could not be merged by itself, so the chat is merging it.");
    return uiText("Merged into %@", {copyAfter->baseRef});
}

void RunRowRules::start(AutomationStore& store, const QUuid& runID, AutomationDetailNeighbours& neighbours)
{
    const std::optional<AutomationRun> run = store.run(runID);
    if (!run)
        return;
    if (run->state == State::AwaitingApproval) {
        neighbours.approveRun(runID);
    } else if (run->state == State::AwaitingAway) {
        // The stored state moves on before the work is asked for, so a second click finds the run
        // preparing and does nothing.
        store.setRunPreparing(runID);
        neighbours.prepareRun(runID);
    }
}

} // namespace orvane
