/*
 * Picks the next step for a run by testing the gathered facts in a fixed order, where the first
 * match wins. A missing chat is handled first, then a finished run, and only a running run with an
 * idle chat reaches the instance, binding and failure tests. Nothing is kept between calls, so
 * equal facts give equal answers.
 */
#include "automations/ending/RunEndCheck.h"

#include "model/common/UiText.h"

namespace orvane::RunEndCheck {

using State = AutomationRun::State;

namespace {

Answer fail(const QString& text)
{
    return {.step = Step::Fail, .failure = text};
}

bool failedOrAbsent(const std::optional<WorkerOutcome>& outcome)
{
    return !outcome || *outcome == WorkerOutcome::Failed;
}

} // namespace

Answer check(const Facts& f)
{
    if (!f.chatExists)
        return f.state == State::Running ? fail(uiText("Its conversation is gone.")) : Answer{};

    if (f.state == State::Finished) {
        if (f.reportBeingMade)
            return {};
        return (f.chatWorking || f.chatSending) ? Answer{.step = Step::Reopen} : Answer{};
    }
    if (f.state != State::Running)
        return {};
    // Activity in the chat outranks a recorded outcome or a chat error.
    if (f.chatWorking || f.chatSending)
        return {};

    if (const auto& i = f.instance) {
        const bool needsUserWord = i->doneResult == QLatin1String("needs-user");
        // A job that ended "needs-user" without a question and without a real outcome is
        // settled (and so fails) rather than left waiting for an answer nobody was asked.
        const bool jobHold = f.job && !i->pendingQuestion && needsUserWord && failedOrAbsent(i->outcome);
        // A job with "needs-user", no question and outcome Failed skips this and reaches Settle
        // through its doneResult; with Blocked it gets NeedsYou.
        if (!jobHold
            && (i->pendingQuestion || needsUserWord || i->outcome == WorkerOutcome::Blocked
                || i->outcome == WorkerOutcome::NeedsInput))
            return {.step = Step::NeedsYou};
        // gaveUp counts even while the instance is busy, but a stall does not.
        if (!i->doneResult && !i->pendingQuestion && !i->outcome && (i->gaveUp || (i->stalled && !i->busy)))
            return fail(uiText("It stopped responding, and the engine gave up on it."));
        if (i->doneResult || (i->outcome && !i->busy))
            return {.step = Step::Settle};
    } else if (f.hasBinding && f.bindingHasOutcomeAt) {
        return {.step = Step::Settle};
    }

    if (f.chatError)
        return fail(*f.chatError);
    if (f.goneSinceLaunch)
        return fail(uiText("The run stopped without saying how it ended."));
    if (!f.instance && f.stoppedWithoutEnd)
        return fail(uiText("The run stopped without saying how it ended."));
    return {};
}

} // namespace orvane::RunEndCheck
