/*
 * Builds the parts that carry an automation run and joins them with callbacks, then decides for
 * each run whether its preparation may go. Beginning, decisions and tick all ask for a preparation
 * through startPreparing, which defers it to the event loop. There prepareUnlessHeld either parks
 * the run under the readiness hold or passes it to the preparation, which calls back into the
 * briefing and the decisions.
 */
#include "automations/AutomationArea.h"

#include "automations/watches/WatchTick.h"
#include "persistence/AutomationStore.h"

#include <QPointer>
#include <QTimer>

namespace orvane {

// The order of construction matters: a part taken by reference, such as *m_begin or *m_copies, has
// to exist before the part that receives it.
AutomationArea::AutomationArea(AutomationStore& store, Neighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
{
    m_readinessHold = std::move(neighbours.readinessHold);
    neighbours.begin.prepare = [this](const QUuid& id) { startPreparing(id); };
    neighbours.tick.prepare = [this](const QUuid& id) { startPreparing(id); };
    neighbours.tick.heldForReadiness = [this](const QUuid& id) { return m_held.contains(id); };
    // Copied out before `neighbours.begin` is moved away below; the decisions, briefing and
    // preparation need them afterwards.
    const auto now = neighbours.begin.now;
    const auto project = neighbours.begin.project;
    const auto product = neighbours.begin.product;
    m_begin = std::make_unique<RunBeginning>(store, std::move(neighbours.begin));
    // `steps` is passed without a move because the tick still takes it at the end. The sweep
    // callback reads m_tick only when called, since the tick is made last.
    m_decisions = std::make_unique<RunDecisions>(
        store, m_state, *m_begin, neighbours.steps,
        RunDecisions::Neighbours{
            .now = now,
            .prepare = [this](const QUuid& id) { startPreparing(id); },
            .sweep = [this] { m_tick->copySweepPass([] {}); },
        });
    // Drops the optional text the decisions report, so `done` runs whatever the release came to.
    const auto release = [this](const WorkCopy& copy, const CopyRelease& how, std::function<void()> done) {
        m_decisions->releaseRunCopy(copy, how, [done = std::move(done)](std::optional<QString>) { done(); });
    };
    const auto fail = [this](const QUuid& id, const QString& note) { m_decisions->failRun(id, note); };
    // Failing and releasing are always the area's own here, while a clock given by the caller is
    // kept.
    neighbours.briefing.failRun = fail;
    neighbours.briefing.releaseRunCopy = release;
    if (!neighbours.briefing.now)
        neighbours.briefing.now = now;
    m_briefing = std::make_unique<RunBriefing>(store, std::move(neighbours.briefing));
    m_copies = std::make_unique<RunCopyMaking>(store, std::move(neighbours.copySeams));
    m_preparation = std::make_unique<RunPreparation>(
        store, m_state, *m_copies,
        RunPreparation::Neighbours{
            .project = project,
            .product = product,
            .prepareJobRun =
                [this](const AutomationRun& run, const Automation& automation, const QUuid& productID,
                       const QString& brief, std::function<void()> done) {
                    m_briefing->prepareJobRun(run, automation, productID, brief, std::move(done));
                },
            .briefRun =
                [this](const AutomationRun& run, const WorkCopy& copy, const Automation& automation,
                       const QUuid& productID, const QString& brief, std::function<void()> done) {
                    m_briefing->briefRun(run, copy, automation, productID, brief, std::move(done));
                },
            .failRun = fail,
            .releaseRunCopy = release,
        });
    if (!neighbours.tick.releaseRunCopy)
        neighbours.tick.releaseRunCopy = release;
    if (neighbours.watches)
        m_watches = neighbours.watches(*m_begin);
    // Gets a plain pointer to the watches, null when no maker was given. The tick is the last
    // member declared, so it is destroyed before the watches it points to.
    m_tick = std::make_unique<AutomationTick>(store, m_state, std::move(neighbours.steps), *m_begin, m_watches.get(),
                                              std::move(neighbours.tick));
}

// Defined here because the header only forward declares WatchTick, and unique_ptr needs the full
// type to delete it.
AutomationArea::~AutomationArea() = default;

void AutomationArea::startPreparing(const QUuid& runID)
{
    // A task of its own, after the begin that recorded the run has returned.
    QTimer::singleShot(0, this, [this, runID] { prepareUnlessHeld(runID); });
}

// Reads the hold afresh at each call. A run that is missing or no longer Preparing is not parked
// even under a hold, but takes the path below.
void AutomationArea::prepareUnlessHeld(const QUuid& runID)
{
    const std::optional<AutomationRun> run = m_store.run(runID);
    const std::optional<QString> hold = m_readinessHold ? m_readinessHold() : std::nullopt;
    if (hold && run && run->state == AutomationRun::State::Preparing) {
        // Marked first, so what the note's change redraws reads the run as held.
        if (!m_state.isMarked(AutomationState::Mark::HeldForReadiness, runID))
            (void)m_state.enterBusyMark(AutomationState::Mark::HeldForReadiness, runID);
        // What the readiness screen says it holds is held: the run's start among it.
        if (run->note != *hold) {
            // Reached only when the text differs, so repeated calls under the same hold neither
            // change nor save the runs again.
            m_store.updateRun(runID, [&](AutomationRun& r) { r.note = *hold; });
            // A held run may wait long, and no copy is made for it meanwhile (which writes the
            // runs first): written now, so a crash while it waits keeps it.
            m_store.saveRunsThen();
        }
        // The text is remembered so the release can tell the hold's note from any other.
        m_held.insert(runID, *hold);
        return;
    }
    m_state.removeBusyMark(AutomationState::Mark::HeldForReadiness, runID);
    if (const auto note = m_held.find(runID); note != m_held.end()) {
        // If the hold wrote note X and the run now says Y, Y stays; only an unchanged X is
        // cleared.
        if (run && run->note == *note)
            m_store.updateRun(runID, [](AutomationRun& r) { r.note.reset(); });
        m_held.erase(note);
    }
    m_preparation->prepareRun(runID);
}

} // namespace orvane
