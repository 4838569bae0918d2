/*
 * Runs the regular upkeep of automations. A tick syncs chat copies, has finished runs with waiting
 * changes looked at, and then goes through watches, schedules, runs and handed merges in that
 * order. When the last sweep is old enough it also starts a copy sweep pass, which takes the copy
 * records first and the copies folder last. This code picks what is due and keeps the order
 * through callbacks, while the step objects do the work. Marks in AutomationState show what is
 * busy, and guarded pointers let a chain end properly when the tick object is gone.
 */
#include "automations/tick/AutomationTick.h"

#include "automations/AutomationState.h"
#include "automations/begin/RunBeginning.h"
#include "automations/watches/WatchTick.h"
#include "persistence/AutomationStore.h"

#include <QPointer>
#include <QTimer>

#include <memory>
#include <utility>

namespace orvane {

namespace {

using State = AutomationRun::State;

bool copyInUse(WorkCopy::State state)
{
    return state == WorkCopy::State::Preparing || state == WorkCopy::State::Active || state == WorkCopy::State::Waiting;
}

// Later on the main thread, as a task of its own.
void later(QObject* context, std::function<void()> work)
{
    // A zero timer runs the work from the event loop once the current call has returned, and drops
    // it when the context is destroyed first.
    QTimer::singleShot(0, context, std::move(work));
}

} // namespace

AutomationTick::AutomationTick(AutomationStore& store, AutomationState& state, AutomationSteps steps,
                               RunBeginning& begin, WatchTick* watches, Neighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_state(state)
    , m_steps(std::move(steps))
    , m_begin(begin)
    , m_watches(watches)
    , m_n(std::move(neighbours))
{
}

void AutomationTick::tick(const QDateTime& now, std::function<void()> done)
{
    syncRunCopies();
    QPointer<AutomationTick> self(this);
    closeFinishedRunCopies([self, now, done = std::move(done)] {
        if (self) {
            // The watches settle and prune every automation's items, look at the watch and
            // event automations that are due, and arm the folder watchers.
            if (self->m_watches)
                self->m_watches->tick(now);
            self->checkSchedules(now);
            self->advanceRuns(now);
            self->checkHandedMerges(now);
            // With no sweep on record one is due at once. The time is stored before the pass
            // starts, so the ticks that follow do not queue another while it waits or runs.
            const auto& last = self->m_state.lastCopySweep();
            if (!last || last->secsTo(now) > kSweepEverySeconds) {
                self->m_state.setLastCopySweep(now);
                later(self, [self] {
                    if (self)
                        self->copySweepPass([] {});
                });
            }
        }
        done();
    });
}

void AutomationTick::syncRunCopies()
{
    // Works on a copy of the list, so the loop does not depend on the store staying unchanged
    // during the handoff calls.
    const std::vector<AutomationRun> runs = m_store.runs().toVector();
    for (const AutomationRun& run : runs) {
        if (!run.chatID || !run.workspaceID || !m_store.automation(run.automationID))
            continue;
        if (const auto copy = m_store.workCopy(*run.workspaceID))
            m_steps.handoff->syncChatCopy(*run.chatID, run.id, *copy);
    }
    const std::vector<WorkCopy> copies = m_store.copies();
    for (const WorkCopy& copy : copies) {
        // A chat's own copy has no run, hence the empty run id, and it is synced only while in
        // use.
        if (copyInUse(copy.state) && copy.owner.kind == WorkCopy::Owner::Kind::Chat)
            m_steps.handoff->syncChatCopy(copy.owner.id, std::nullopt, copy);
    }
}

void AutomationTick::closeFinishedRunCopies(std::function<void()> done)
{
    auto waiting = std::make_shared<std::vector<QUuid>>();
    for (const AutomationRun& run : m_store.runs()) {
        if (run.state == State::Finished && run.result == AutomationRun::Result::Changes
            && run.handoff == AutomationRun::Handoff::Waiting)
            waiting->push_back(run.id);
    }
    // One after the other, in list order.
    auto next = std::make_shared<std::function<void(std::size_t)>>();
    QPointer<AutomationTick> self(this);
    *next = [self, waiting, weak = std::weak_ptr(next), done = std::move(done)](std::size_t i) {
        if (!self || i >= waiting->size()) {
            done();
            return;
        }
        // The function knows itself only weakly, as a strong pointer inside it would keep it alive
        // for ever. The lock passes ownership to the pending callback, which keeps the chain alive
        // after closeFinishedRunCopies has returned.
        auto keep = weak.lock();
        self->m_steps.handoff->noticeOutsideMerge((*waiting)[i], [keep, i] { (*keep)(i + 1); });
    };
    (*next)(0);
}

void AutomationTick::checkSchedules(const QDateTime& now)
{
    const std::vector<Automation> automations = m_store.automations();
    for (const Automation& automation : automations) {
        if (!automation.enabled || !std::holds_alternative<AutomationSchedule>(automation.trigger.value))
            continue;
        // An earlier check of this tick may have changed it.
        const auto current = m_store.automation(automation.id);
        if (current && current->enabled)
            if (const auto* schedule = std::get_if<AutomationSchedule>(&current->trigger.value))
                m_begin.checkSchedule(*current, *schedule, now);
    }
}

void AutomationTick::advanceRuns(const QDateTime& now)
{
    // The exchange returns the old value: false on the first call, which makes atLaunch true, and
    // true on later calls, which makes it false.
    const bool atLaunch = !std::exchange(m_advancedOnce, true);
    const std::vector<AutomationRun> runs = m_store.runs().toVector();
    for (const AutomationRun& run : runs) {
        switch (run.state) {
        case State::AwaitingApproval:
        case State::Skipped:
        case State::Failed:
            break;
        case State::AwaitingAway:
            m_steps.ending->checkAbsence(run, now);
            break;
        // A preparation marked as under way is left alone. An unmarked one starts again on the
        // first pass, once it is older than kPrepareAgainAfterSeconds, or when heldForReadiness
        // reports it as held.
        case State::Preparing:
            // At launch no preparation of this process can be under way: one left by a process
            // that was killed is taken up at once, with the copy it may have made.
            if (!m_state.isMarked(AutomationState::Mark::Preparing, run.id)
                && (atLaunch || run.createdAt.secsTo(now) > kPrepareAgainAfterSeconds
                    || (m_n.heldForReadiness && m_n.heldForReadiness(run.id)))
                && m_n.prepare)
                m_n.prepare(run.id);
            break;
        case State::Running:
            m_steps.ending->checkRunEnd(run, now);
            break;
        case State::Finished:
            // These runs are finished by state but still open, one to an answer and the other to a
            // handoff, so their end is checked again on each tick.
            if (run.result == AutomationRun::Result::NeedsYou
                || (run.result == AutomationRun::Result::Changes && run.handoff == AutomationRun::Handoff::Waiting))
                m_steps.ending->checkRunEnd(run, now);
            break;
        }
    }
}

void AutomationTick::checkHandedMerges(const QDateTime& now)
{
    const std::vector<WorkCopy> copies = m_store.copies();
    for (const WorkCopy& copy : copies) {
        // The age counts from the time in integrating, and an age of exactly
        // kHandedMergeQuietSeconds is still skipped.
        if (!copyInUse(copy.state) || !copy.integrating || copy.integrating->secsTo(now) <= kHandedMergeQuietSeconds)
            continue;
        if (m_state.isMarked(AutomationState::Mark::MergingHanded, copy.id))
            continue;
        std::optional<QUuid> chat;
        if (copy.owner.kind == WorkCopy::Owner::Kind::Run) {
            if (const auto run = m_store.run(copy.owner.id))
                chat = run->chatID;
        } else if (copy.owner.kind == WorkCopy::Owner::Kind::Chat) {
            chat = copy.owner.id;
        }
        // Where no chat is known there is nobody to wait for, and the merge goes on to be settled.
        if (chat && m_n.chatIsWorking && m_n.chatIsWorking(*chat))
            continue;
        // The mark is taken before the delayed task, so a tick that comes in between finds it and
        // skips this copy. The shared pointer carries it to the callback that releases it.
        auto mark = std::make_shared<BusyMark>(m_state, AutomationState::Mark::MergingHanded, copy.id);
        if (!mark->held())
            continue;
        QPointer<AutomationTick> self(this);
        later(this, [self, mark, id = copy.id] {
            if (self)
                self->m_steps.handoff->settleHandedMerge(id, [mark] { mark->release(); });
        });
    }
}

void AutomationTick::copySweepPass(std::function<void()> done)
{
    // One pass runs at a time: a second caller gets done at once without a sweep of its own.
    if (!m_state.startSweeping()) {
        done();
        return;
    }
    sweepFrom(m_store.copies(), 0, std::move(done));
}

// Passes over busy copies, handles the first free one and starts again at the next index from its
// callback. Once the records are through, the folder steps follow, and endSweep closes the pass.
void AutomationTick::sweepFrom(std::vector<WorkCopy> copies, std::size_t next, std::function<void()> done)
{
    using Mark = AutomationState::Mark;
    QPointer<AutomationTick> self(this);
    for (; next < copies.size(); ++next) {
        const WorkCopy copy = copies[next];
        // Read afresh for each copy: the marks change while the pass waits.
        if (copy.state == WorkCopy::State::Removed || m_state.isMarked(Mark::CopyOperation, copy.id)
            || (m_n.copyChatSending && m_n.copyChatSending(copy.id))
            || (copy.owner.kind == WorkCopy::Owner::Kind::Run && m_state.isMarked(Mark::Preparing, copy.owner.id))
            || (copy.owner.kind == WorkCopy::Owner::Kind::Chat && m_state.isMarked(Mark::ChatCopyMaking, copy.owner.id)))
            continue;
        auto rest = [self, copies = std::move(copies), next, done] {
            if (self)
                self->sweepFrom(copies, next + 1, done);
            else
                done();
        };
        // Without a release decision, or without releaseRunCopy to carry it out, the copy stays
        // and the pass moves on.
        auto decide = [self, copy, rest] {
            if (!self) {
                rest();
                return;
            }
            self->m_steps.release->copyReleaseDecision(copy, [self, copy, rest](std::optional<CopyRelease> release) {
                if (!self || !release || !self->m_n.releaseRunCopy)
                    rest();
                else
                    self->m_n.releaseRunCopy(copy, *release, rest);
            });
        };
        // A run killed before it was stored left its copy, and maybe its engine run, without a
        // record: nothing would ever end that run, so it is failed here, as a failed run's copy
        // is let go.
        if (copy.owner.kind == WorkCopy::Owner::Kind::Run && copyInUse(copy.state) && !m_store.run(copy.owner.id)
            && m_n.stopUnrecordedRun) {
            // For a last sweep at T the new time is T - kSweepEverySeconds - 1, so a tick at T or
            // later sees an age above the limit and sweeps again. The decision on the copy follows
            // whether or not a run was stopped.
            m_n.stopUnrecordedRun(copy, [self, decide](bool stopped) {
                // The engine's listing read before the stop still shows the run: the next
                // tick sweeps again, over a fresh one.
                if (self && stopped && self->m_state.lastCopySweep())
                    self->m_state.setLastCopySweep(self->m_state.lastCopySweep()->addSecs(-kSweepEverySeconds - 1));
                decide();
            });
            return;
        }
        decide();
        return;
    }
    // The folder steps judge a folder by the record it lacks, so a copy still being made could
    // pass for an orphan. One mark of these kinds, for whatever copy, is enough to put them off.
    if (!m_state.marked(Mark::Preparing).isEmpty() || !m_state.marked(Mark::ChatCopyMaking).isEmpty()
        || !m_state.marked(Mark::CopyOperation).isEmpty()) {
        endSweep(std::move(done)); // the folder sweeps wait for a later pass
        return;
    }
    // This pointer, captured along the chain, keeps the step object alive until its last step has
    // been started, even when the tick object goes away. Each step begins in the callback of the
    // one before.
    auto sweep = m_steps.sweep;
    sweep->settleCutCopies([self, sweep, done] {
        if (!self) {
            done();
            return;
        }
        sweep->removeOrphanCopies([self, sweep, done] {
            if (!self) {
                done();
                return;
            }
            sweep->retireParkedCopies([self, done] {
                if (self)
                    self->endSweep(done);
                else
                    done();
            });
        });
    });
}

void AutomationTick::endSweep(std::function<void()> done)
{
    // Sweeping is ended before done is called, so a caller can start another pass from inside
    // done.
    m_state.endSweeping();
    done();
}

} // namespace orvane
