/*
 * Takes a run in the Preparing state to the point where its job or its chat can start. prepareRun
 * checks the run's product and project, settles its ids, base and brief, and has the runs saved;
 * from that callback a job run goes to its neighbour, and any other run goes to lookAtCopy, which
 * keeps or makes a work copy and then briefs the run. One shared BusyMark travels through all the
 * callbacks. After each wait the run is read from the store again, because it may have been
 * stopped meanwhile.
 */
#include "automations/prepare/RunPreparation.h"

#include "automations/AutomationState.h"
#include "model/common/UiText.h"
#include "automations/copy/OffThread.h"
#include "persistence/AutomationStore.h"
#include "workcopies/WorkCopyGit.h"

#include <QPointer>

#include <memory>

namespace orvane {

namespace {

using automations::offThread;

using State = AutomationRun::State;

// The base: a run's own non-empty base wins, an empty one means the default branch, none
// takes the automation's as stored.
std::optional<QString> baseOf(const AutomationRun& run, const Automation& automation)
{
    // Three cases: a run with "dev" gives "dev", a run with "" gives nullopt even if the
    // automation names a branch, and a run without a value falls back to the automation.
    if (run.baseBranch)
        return run.baseBranch->isEmpty() ? std::nullopt : run.baseBranch;
    return automation.baseBranch;
}

} // namespace

RunPreparation::RunPreparation(AutomationStore& store, AutomationState& state, RunCopyMaking& copies,
                               Neighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_state(state)
    , m_copies(copies)
    , m_n(std::move(neighbours))
{
}

QString RunPreparation::notConnectedNote()
{
    return uiText("Its folder is no longer connected to the product.");
}

QString RunPreparation::notARepositoryNote()
{
    return uiText("The folder is not a git repository, so there is nothing to make a separate copy of.");
}

void RunPreparation::prepareRun(const QUuid& runID)
{
    // Shared because several callbacks hold it at once. The early returns release nothing by hand;
    // they just let go of their share, while the neighbours get a callback that releases it when
    // their work has ended.
    auto mark = std::make_shared<BusyMark>(m_state, AutomationState::Mark::Preparing, runID);
    if (!mark->held())
        return;
    // This captures the bare object, so a callback that runs later must test its QPointer before
    // calling it.
    const auto fail = [this, mark, runID](const QString& note) {
        if (m_n.failRun)
            m_n.failRun(runID, note);
    };

    const std::optional<AutomationRun> run = m_store.run(runID);
    if (!run || run->state != State::Preparing)
        return;
    const std::optional<Automation> automation = m_store.automation(run->automationID);
    if (!automation)
        return;
    const std::optional<Product> product = m_n.product ? m_n.product(automation->productID) : std::nullopt;
    const QUuid projectID = run->projectID.value_or(automation->projectID);
    const std::optional<Project> project = m_n.project ? m_n.project(projectID) : std::nullopt;
    const std::vector<QUuid> connected = product ? product->projectIDs() : std::vector<QUuid>{};
    // The project must not only exist but still be among the product's projects; a missing product
    // leaves the list empty and ends here too.
    if (!product || !project || std::ranges::find(connected, project->id) == connected.end()) {
        fail(notConnectedNote());
        return;
    }
    const std::optional<QString> base = baseOf(*run, *automation);
    // Unlike the base, an empty brief on the run is kept: only an absent one falls back to the
    // automation's.
    const QString brief = run->brief.value_or(automation->brief);

    // The run is what a crash in its first second must not lose: it is on disk before its copy
    // is made or the engine is asked to start it, not a second later with the runs' next write.
    // Written on the writer's queue: a busy disk holds up no window meanwhile.
    QPointer<RunPreparation> self(this);
    // Job runs branch off before any chat or copy id is given, since their preparation takes
    // neither.
    if (run->job.value_or(false)) {
        m_store.saveRunsThen([self, mark, runID, owner = *automation, productID = product->id, brief] {
            if (!self)
                return;
            // Stopped while its record was written: nothing starts.
            const std::optional<AutomationRun> now = self->m_store.run(runID);
            if (!now || now->state != State::Preparing)
                return;
            if (self->m_n.prepareJobRun)
                self->m_n.prepareJobRun(*now, owner, productID, brief, [mark] { mark->release(); });
        });
        return;
    }

    const QUuid chatID = run->chatID.value_or(QUuid::createUuid());
    const QUuid copyID = run->workspaceID.value_or(QUuid::createUuid());
    // The ids are stored before the save below, so the record on disk already names the chat and
    // copy. A run prepared again finds them here and reaches the same copy instead of getting a
    // second one.
    if (!run->chatID || !run->workspaceID) {
        m_store.updateRun(runID, [&](AutomationRun& stored) {
            stored.chatID = chatID;
            stored.workspaceID = copyID;
        });
    }
    const QUuid productID = product->id;
    const Project where = *project;
    const Automation owner = *automation;
    m_store.saveRunsThen([self, mark, fail, runID, chatID, copyID, base, brief, productID, where, owner] {
        if (self)
            self->lookAtCopy(mark, fail, runID, chatID, copyID, base, brief, productID, where, owner);
    });
}

// The caller has checked that the object is alive; from here on, callbacks do so themselves.
void RunPreparation::lookAtCopy(const std::shared_ptr<BusyMark>& mark, const std::function<void(const QString&)>& fail,
                                const QUuid& runID, const QUuid& chatID, const QUuid& copyID,
                                const std::optional<QString>& base, const QString& brief, const QUuid& productID,
                                const Project& where, const Automation& owner)
{
    // Stopped while its record was written: no copy is made.
    const std::optional<AutomationRun> run = m_store.run(runID);
    if (!run || run->state != State::Preparing)
        return;
    const std::optional<WorkCopy> existing = m_store.workCopy(copyID);
    const QString path = where.path;
    struct Look {
        bool keep = false;
        std::optional<QString> repository;
    };
    QPointer<RunPreparation> self(this);
    offThread<Look>(
        this,
        [existing, path] {
            Look look;
            // The order matters: the record must exist before it is read, and the disk is looked
            // at only for an active copy. The repository is searched for only when a new copy has
            // to be made.
            look.keep = existing && existing->state == WorkCopy::State::Active && WorkCopies::copyExists(*existing);
            if (!look.keep)
                look.repository = WorkCopies::topLevel(path);
            return look;
        },
        [self, mark, fail, runID, chatID, copyID, existing, base, brief, productID, where, owner](Look look) {
            if (!self)
                return;
            // Ends the preparation with the copy: briefed when the run still waits for it,
            // else given up.
            auto brief_ = [self, mark, runID, productID, owner, brief](const WorkCopy& copy) {
                // The pointer is not tested here: both places that call this have just done so.
                const std::optional<AutomationRun> now = self->m_store.run(runID);
                if (!now || now->state != State::Preparing) {
                    // The run stopped while its copy was being looked at or made, so the copy is
                    // handed back with its branch to be deleted. The mark stays held until that
                    // release has ended.
                    if (self->m_n.releaseRunCopy)
                        self->m_n.releaseRunCopy(copy, CopyRelease{false, WorkCopies::BranchRule::Delete}, [mark] { mark->release(); });
                    return;
                }
                if (self->m_n.briefRun)
                    self->m_n.briefRun(*now, copy, owner, productID, brief, [mark] { mark->release(); });
            };
            if (look.keep) {
                brief_(*existing);
                return;
            }
            if (!look.repository) {
                fail(notARepositoryNote());
                return;
            }
            // A fresh read after the work off the thread: making a copy for a stopped run would
            // only create something to give up again.
            const std::optional<AutomationRun> current = self->m_store.run(runID);
            if (!current || current->state != State::Preparing)
                return;
            self->m_copies.make(
                RunCopyMaking::Request{*current, owner, where, *look.repository, copyID, base},
                [self, mark, fail, brief_](RunCopyMaking::Made made) {
                    if (!self)
                        return;
                    if (!made.copy) {
                        // The copy's record is marked removed before the run fails, so the store
                        // does not go on listing a copy that was not made.
                        self->m_store.markCopyRemoved(made.copyID);
                        fail(WorkCopies::copyErrorText(made.copy.error()));
                        return;
                    }
                    brief_(*made.copy);
                });
        });
}

} // namespace orvane
