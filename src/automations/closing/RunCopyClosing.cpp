/*
 * Ends a run's working copy and records the outcome: the copy is closed, the run is discarded
 * along with it, or the run is marked handled and the copy left in place. A close first stops an
 * agent found in the copy's folder, then does the file work through offThread, and updates the
 * stores last. Callbacks link these steps, so the copy is read again after the first wait and the
 * object is reached through a QPointer. Answers arrive through `done`: none for success or nothing
 * to do, else the text of the refusal or failure.
 */
#include "automations/closing/RunCopyClosing.h"

#include "agents/ClaudeCodeConfig.h"
#include "automations/AutomationState.h"
#include "automations/copy/OffThread.h"
#include "automations/stopping/RunStopping.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/WorkCopies.h"
#include "workcopies/BranchUpkeep.h"
#include "workcopies/CopyClosing.h"
#include "workcopies/WorkCopyFailure.h"

#include <QPointer>

#include <algorithm>

namespace orvane {

namespace {

QString closingBusyText()
{
    return uiText("Something else is being done with this copy right now.");
}

QString engineLeftText()
{
    return uiText("An agent is still working in this copy's folder, so the copy was left as it is.");
}

// Translates a result into the form of the answers here, where an empty optional means success.
std::optional<QString> closingFailure(const WorkCopies::Outcome<WorkCopies::Done>& outcome)
{
    if (outcome)
        return std::nullopt;
    return WorkCopies::copyErrorText(outcome.error());
}

} // namespace

RunCopyClosing::RunCopyClosing(AutomationStore& store, ConversationStore& conversations,
                               AfterRunNeighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_conversations(conversations)
    , m_n(std::move(neighbours))
{
}

std::optional<QString> RunCopyClosing::stillWorkingRefusal(const AutomationRun& run) const
{
    // A run without a chat, or a neighbour that was not filled in, counts as not working and not
    // sending; the run's own state still goes into the decision.
    const bool working = run.chatID && m_n.chatWorking && m_n.chatWorking(*run.chatID);
    const bool sending = run.chatID && m_n.chatSending && m_n.chatSending(*run.chatID);
    return RunStopping::stillWorkingRefusal(run.chatID.has_value(), working, sending, run.state);
}

// The automation whose kept folder this copy occupies, or none when the copy has a folder of its
// own. closeRunCopy uses it to choose between closing and removing.
std::optional<QUuid> RunCopyClosing::keptFolderAutomation(const WorkCopy& copy) const
{
    if (copy.owner.kind != WorkCopy::Owner::Kind::Run)
        return std::nullopt;
    const auto run = m_store.run(copy.owner.id);
    if (!run || copy.sourceRoot.isEmpty())
        return std::nullopt;
    const QString kept = WorkCopies::automationCopyFolder(copy.sourceRoot, run->automationID);
    // Compared in canonical form, since the stored path and the computed one may spell the same
    // folder differently.
    if (CanonicalPaths::canonicalPath(kept) != CanonicalPaths::canonicalPath(copy.checkoutRoot))
        return std::nullopt;
    return run->automationID;
}

void RunCopyClosing::closeRunCopy(const QUuid& copyID, const CopyRelease& release, Answer done)
{
    const auto found = m_store.workCopy(copyID);
    // A copy with no record counts as already closed, so asking twice is not an error.
    if (!found) {
        done(std::nullopt);
        return;
    }
    const WorkCopy copy = *found;
    QPointer<RunCopyClosing> self(this);
    // The agent has to stop before any file is touched; a refusal ends the close with the copy
    // unchanged.
    stopSessionsInCopy(copy, [self, copy, release, done](std::optional<QString> refused) {
        if (!self || refused) {
            done(refused);
            return;
        }
        // Read again after the wait: the copy may have been closed meanwhile.
        const auto current = self->m_store.workCopy(copy.id);
        if (!current) {
            done(std::nullopt);
            return;
        }
        const WorkCopy now = *current;
        const std::optional<QUuid> keptFor = self->keptFolderAutomation(now);
        // Taken by value, like the copy and the automation's ID, so the off-thread step uses
        // neither this object nor its stores.
        const QString config = self->m_n.claudeConfigFile;
        automations::offThread<std::optional<QString>>(
            self,
            [now, keptFor, release, config]() -> std::optional<QString> {
                // A folder kept for an automation goes through closeCopy, any other through
                // removeCopy. In both, `force` selects the variant that discards what is left, and
                // without it the stricter one applies.
                if (keptFor) {
                    const auto leftovers = release.force ? WorkCopies::Leftovers::Discard : WorkCopies::Leftovers::Refuse;
                    return closingFailure(WorkCopies::closeCopy(now, *keptFor, leftovers, release.branch));
                }
                const auto removal = release.force ? WorkCopies::Removal::Force : WorkCopies::Removal::OnlyClean;
                auto failure = closingFailure(WorkCopies::removeCopy(now, removal, release.branch));
                // Claude Code forgets the folder only once it is gone (the call checks).
                if (!failure && !config.isEmpty())
                    (void)ClaudeCodeConfig::forgetFolder(now.checkoutRoot, config);
                // The result of forgetFolder is not part of the answer, so trouble with the config
                // file does not turn a finished removal into a failure.
                return failure;
            },
            [self, now, done](std::optional<QString> failure) {
                // On failure the stores stay as they were: the copy is not marked removed and the
                // report paths still point into it.
                if (failure) {
                    done(failure);
                    return;
                }
                self->m_store.markCopyRemoved(now.id);
                self->keepArtifactPaths(now);
                done(std::nullopt);
            });
    });
}

// Answers with none when no agent is known to be in the copy's folder or the one found was
// stopped, else with the reason to leave the copy alone.
void RunCopyClosing::stopSessionsInCopy(const WorkCopy& copy, Answer done)
{
    const QString target = CanonicalPaths::canonicalPath(copy.path);
    std::optional<SupervisorInstance> inCopy;
    if (m_n.instances) {
        for (const SupervisorInstance& instance : m_n.instances()) {
            // An instance that reports no project path cannot be matched to a folder and is passed
            // over.
            if (!instance.projectPath.isEmpty() && CanonicalPaths::canonicalPath(instance.projectPath) == target) {
                inCopy = instance;
                break;
            }
        }
    }
    // An incomplete reading matters only when no agent was found; one that was found is stopped
    // below either way.
    if (!inCopy && m_n.instancesWhole && !m_n.instancesWhole()) {
        // An agent may work there unseen: the copy is not closed on a reading that missed instances.
        done(uiText("The engine's agents could not all be read just now, so the copy was left as it is. Try again "
                    "in a moment."));
        return;
    }
    if (!inCopy) {
        done(std::nullopt);
        return;
    }
    // An agent is there but nothing can stop it, so the close is refused.
    if (!m_n.stopEngineRun) {
        done(engineLeftText());
        return;
    }
    m_n.stopEngineRun(copy.path, inCopy->session, std::move(done));
}

// `done` is called whether or not there was anything to stop, and it is not told which.
void RunCopyClosing::stopRunAnswering(const QUuid& runID, std::function<void()> done)
{
    const auto run = m_store.run(runID);
    if (!run || !run->chatID || !m_n.stopChatSession) {
        done();
        return;
    }
    m_n.stopChatSession(*run->chatID, [done = std::move(done)](bool) { done(); });
}

void RunCopyClosing::keepArtifactPaths(const WorkCopy& copy)
{
    // The closing slash limits the match to what lies inside the folder: "artifacts/a.html"
    // matches, "artifacts-old/a.html" does not.
    const QString from = CanonicalPaths::canonicalPath(copy.path + QStringLiteral("/artifacts")) + QLatin1Char('/');
    const QString to = WorkCopies::keptArtifactsFolder(copy.id) + QLatin1Char('/');
    for (const Chat& chat : m_conversations.chats()) {
        if (!chat.session)
            continue;
        const auto& paths = chat.session->reportPaths;
        // Looked up first, so a chat without such a path is not written to the store.
        const bool any = std::any_of(paths.begin(), paths.end(), [&](const QString& p) { return p.startsWith(from); });
        if (!any)
            continue;
        // Only the matching paths change, and the part below the artifacts folder is kept:
        // "artifacts/sub/a.html" ends up as "sub/a.html" under the kept folder.
        m_conversations.updateSession(chat.id, [&](ChatSessionBinding& binding) {
            for (QString& path : binding.reportPaths)
                if (path.startsWith(from))
                    path = to + path.mid(from.size());
        });
    }
}

void RunCopyClosing::discardRecord(const QUuid& runID)
{
    m_store.markRunDiscarded(runID);
}

// Takes one of three ways: a run without a copy record is only marked discarded, a copy that is no
// longer live has its branch deleted first, and a live copy is closed by force along with its
// branch.
void RunCopyClosing::discardRunCopy(const QUuid& runID, Answer done)
{
    const auto run = m_store.run(runID);
    if (!run) {
        done(std::nullopt);
        return;
    }
    if (auto refused = stillWorkingRefusal(*run)) {
        done(refused);
        return;
    }
    const std::optional<WorkCopy> copy = run->workspaceID ? m_store.workCopy(*run->workspaceID) : std::nullopt;
    if (!copy) {
        discardRecord(runID);
        done(std::nullopt);
        return;
    }
    QPointer<RunCopyClosing> self(this);
    if (!copy->isLive()) {
        const QString branch = copy->branch;
        const QString repository = copy->sourceRoot;
        automations::offThread<bool>(
            this,
            [branch, repository] { return !branch.isEmpty() && WorkCopies::deleteBranch(branch, repository); },
            [self, runID, done](bool) {
                // The run is discarded whatever came of the branch deletion.
                self->discardRecord(runID);
                done(std::nullopt);
            });
        return;
    }
    AutomationState* state = m_n.state ? m_n.state() : nullptr;
    std::shared_ptr<BusyMark> mark;
    if (state) {
        // Shared with the callback below, so the mark outlives this method and stays until the
        // close has answered. Without an area state the close goes ahead unmarked.
        mark = std::make_shared<BusyMark>(*state, AutomationState::Mark::CopyOperation, copy->id);
        // Not held means another operation has this copy, so nothing is started.
        if (!mark->held()) {
            done(closingBusyText());
            return;
        }
    }
    closeRunCopy(copy->id, CopyRelease{true, WorkCopies::BranchRule::Delete},
                 [self, mark, runID, done](std::optional<QString> failure) {
                     // Released before `done` is called, so whatever the caller starts next on
                     // this copy does not find it busy.
                     if (mark)
                         mark->release();
                     if (!self) {
                         done(failure);
                         return;
                     }
                     // After a failed close the run is not marked discarded, so the discard can be
                     // asked for again.
                     if (!failure)
                         self->discardRecord(runID);
                     done(failure);
                 });
}

// Changes only the run's record: no branch is merged here and no folder touched. Refused while the
// run or its chat is still working.
void RunCopyClosing::markRunHandled(const QUuid& runID, Answer done)
{
    const auto run = m_store.run(runID);
    if (!run) {
        done(std::nullopt);
        return;
    }
    if (auto refused = stillWorkingRefusal(*run)) {
        done(refused);
        return;
    }
    // The run's base branch is the fallback; the copy's own baseRef replaces it when the copy's
    // record is still there.
    std::optional<QString> target = run->baseBranch;
    if (run->workspaceID)
        if (const auto copy = m_store.workCopy(*run->workspaceID))
            target = copy->baseRef;
    // The copy is left to the sweep, whose release decision lets a handled copy go.
    m_store.updateRun(runID, [&target](AutomationRun& r) {
        r.handoff = AutomationRun::Handoff::Merged;
        r.mergedInto = target;
        // Set together with the hand-off, so a handled run also counts as seen.
        r.seen = true;
    });
    done(std::nullopt);
}

std::shared_ptr<RunCopyClosing> makeCopyClosingSteps(AutomationStore& store, ConversationStore& conversations,
                                                     AfterRunNeighbours neighbours)
{
    return std::make_shared<RunCopyClosing>(store, conversations, std::move(neighbours));
}

} // namespace orvane
