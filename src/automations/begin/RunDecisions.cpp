/*
 * Carries out decisions on recorded runs and their copies. Each method that takes a run id reads
 * the run afresh and returns quietly when its state no longer fits, so a late or repeated call
 * changes nothing. The store is written first, and then come the steps that read it or act on it:
 * settling items, notices, the failure check, preparation. Slower follow-up work is put off to the
 * event loop.
 */
#include "automations/begin/RunDecisions.h"

#include "automations/AutomationState.h"
#include "automations/begin/RunBeginning.h"
#include "automations/watches/WatchRuns.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace orvane {

using State = AutomationRun::State;

RunDecisions::RunDecisions(AutomationStore& store, AutomationState& state, RunBeginning& begin, AutomationSteps steps,
                           Neighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_state(state)
    , m_begin(begin)
    , m_steps(std::move(steps))
    , m_n(std::move(neighbours))
{
}

QString RunDecisions::skippedNote()
{
    return uiText("You skipped this run.");
}

QString RunDecisions::busyCopyText()
{
    return uiText("Something else is being done with this copy right now.");
}

// A finished run can still be failed, as only skipped and already failed ones are turned away.
// That guard also keeps a second call from sending another notice.
void RunDecisions::failRun(const QUuid& runID, const QString& note)
{
    const std::optional<AutomationRun> run = m_store.run(runID);
    if (!run || run->state == State::Skipped || run->state == State::Failed)
        return;
    const QDateTime now = m_n.now ? m_n.now() : QDateTime::currentDateTimeUtc();
    // One item not yet retried is enough for the whole run to owe a retry.
    const bool owesRetry = std::ranges::any_of(run->items, [](const WatchItem& item) { return !item.retried; });
    m_store.updateRun(runID, [&](AutomationRun& r) {
        r.state = State::Failed;
        r.note = note;
        r.finishedAt = now;
        r.seen = false;
        if (owesRetry)
            r.retryOwed = true;
    });
    // Items not yet retried go back to pending once, as retries; retried ones are given up.
    if (!run->items.empty())
        watches::settleWatchItems(m_store, run->automationID, now);
    if (const auto automation = m_store.automation(run->automationID))
        m_begin.postAutomationNotice(automation->name, note);
    // Runs after the failed state is stored, so that this failure is among those it can count.
    m_steps.ending->checkTwoFailures(run->automationID);
    QPointer<RunDecisions> self(this);
    if (run->job.value_or(false)) {
        // Put off until the caller has returned. The timer is bound to this object and the pointer
        // is checked as well, so nothing is called once it is gone.
        QTimer::singleShot(0, this, [self, runID] {
            if (self)
                self->m_steps.closing->stopRunAnswering(runID, [] {});
        });
    }
    if (m_n.sweep)
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_n.sweep)
                self->m_n.sweep();
        });
}

void RunDecisions::approveRun(const QUuid& runID)
{
    const std::optional<AutomationRun> run = m_store.run(runID);
    if (!run || run->state != State::AwaitingApproval)
        return;
    // Its note said why it waited; started, it no longer does (one change, one write).
    m_store.markRunPreparing(runID);
    if (m_n.prepare)
        m_n.prepare(runID);
}

void RunDecisions::skipRun(const QUuid& runID)
{
    const std::optional<AutomationRun> run = m_store.run(runID);
    // Only waiting runs can be skipped; one that is preparing or running has to end another way.
    if (!run || (run->state != State::AwaitingApproval && run->state != State::AwaitingAway))
        return;
    const QDateTime now = m_n.now ? m_n.now() : QDateTime::currentDateTimeUtc();
    m_store.updateRun(runID, [&](AutomationRun& r) {
        r.state = State::Skipped;
        r.note = skippedNote();
        r.finishedAt = now;
        r.seen = true;
    });
}

void RunDecisions::releaseRunCopy(const WorkCopy& copy, const CopyRelease& release,
                                  std::function<void(std::optional<QString>)> done)
{
    // Shared, because the closing may end after this method returns: the callback keeps the mark
    // alive, and the copy busy, until then.
    auto mark = std::make_shared<BusyMark>(m_state, AutomationState::Mark::CopyOperation, copy.id);
    if (!mark->held()) {
        done(busyCopyText());
        return;
    }
    m_steps.closing->closeRunCopy(copy.id, release, [mark, done = std::move(done)](std::optional<QString> text) {
        // Released before `done`, so that a caller which at once starts another operation on this
        // copy does not find it busy.
        mark->release();
        done(std::move(text));
    });
}

} // namespace orvane
