/*
 * Works out from the stored chat, run and copy records whether a chat can go on, and in which
 * folder. continueRunInChat answers at once and starts no git work, while runCopyForContinuation
 * also checks the copy's folder and branch on a worker thread and answers through a callback. A
 * chat with a copy record passes the busy, live and on-disk checks; one without goes to jobFolder.
 * Both paths can end in chatCopy, which serves only chats that belong to no run. The callback may
 * run before the call returns, as the early refusals do. m_waiting lets several sends share one
 * copy being made.
 */
#include "automations/continuation/RunContinuation.h"

#include "automations/AutomationState.h"
#include "automations/copy/OffThread.h"
#include "engine/files/JobFolders.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "workcopies/WorkCopyGit.h"

#include <QPointer>

namespace orvane {

namespace {

// With no state getter, or a getter that gives null, the copy counts as not busy and callers carry
// on.
bool copyBusy(const AfterRunNeighbours& n, const QUuid& copyID)
{
    const AutomationState* state = n.state ? n.state() : nullptr;
    return state && state->isMarked(AutomationState::Mark::CopyOperation, copyID);
}

} // namespace

RunContinuation::RunContinuation(AutomationStore& store, ConversationStore& conversations,
                                 std::shared_ptr<ChatCopies> chatCopies,
                                 AfterRunNeighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_conversations(conversations)
    , m_chatCopies(std::move(chatCopies))
    , m_n(std::move(neighbours))
{
}

QString RunContinuation::busyText()
{
    return uiText("Its copy is being merged or cleaned up right now. Send again in a moment.");
}

QString RunContinuation::cleanedUpText()
{
    return uiText("This run's copy has already been cleaned up, so there is nowhere to continue it. Start the "
                  "automation again for a fresh run.");
}

QString RunContinuation::folderGoneText()
{
    return uiText("This run's folder is gone, so there is nowhere to continue it. Start the automation again for a "
                  "fresh run.");
}

QString RunContinuation::noCopyText()
{
    return uiText("This run has no copy to work in.");
}

// Empty both for a chat that belongs to no run and for a run whose record no longer exists.
std::optional<QUuid> RunContinuation::automationOfRun(const std::optional<QUuid>& runID) const
{
    if (!runID)
        return std::nullopt;
    const auto run = m_store.run(*runID);
    return run ? std::optional(run->automationID) : std::nullopt;
}

// An empty answer means the composer stays open, also for an unknown chat.
std::optional<RunClosure> RunContinuation::continueRunInChat(const std::optional<QUuid>& chatID) const
{
    const auto chat = chatID ? m_conversations.chat(*chatID) : std::nullopt;
    if (!chat)
        return std::nullopt;
    const std::optional<QUuid> again = automationOfRun(chat->automationRunID);
    const bool runChat = chat->automationRunID.has_value();
    if (chat->workCopyID) {
        // Comes before the record is read, because a copy in the middle of an operation may still
        // be recorded as live. This is the one closure marked as passing, and it offers no fresh
        // run.
        if (copyBusy(m_n, *chat->workCopyID))
            return RunClosure{busyText(), std::nullopt, true};
        const auto copy = m_store.workCopy(*chat->workCopyID);
        if (copy && copy->isLive())
            return std::nullopt;
        // A run's chat ends with its copy. Any other chat stays open, since runCopyForContinuation
        // can still give it a new copy or the project's own folder.
        if (runChat)
            return RunClosure{cleanedUpText(), again, false};
        return std::nullopt;
    }
    if (runChat) {
        const auto run = m_store.run(*chat->automationRunID);
        // An unset job value counts as an ordinary run, not as a job.
        if (run && run->job.value_or(false)) {
            if (!JobFolders::jobFolder(run->automationID))
                return RunClosure{folderGoneText(), run->automationID, false};
            return std::nullopt;
        }
        // Also reached when the run's record is gone; `again` is then empty, so no automation is
        // offered.
        return RunClosure{noCopyText(), again, false};
    }
    return std::nullopt;
}

void RunContinuation::runCopyForContinuation(const QUuid& chatID, const Project& project,
                                             std::function<void(Resolved)> done)
{
    const auto chat = m_conversations.chat(chatID);
    if (!chat) {
        // An unknown chat gets the project unchanged, not a refusal.
        done(project);
        return;
    }
    const auto copy = chat->workCopyID ? m_store.workCopy(*chat->workCopyID) : std::nullopt;
    if (!copy) {
        jobFolder(*chat, project, std::move(done));
        return;
    }
    if (copyBusy(m_n, copy->id)) {
        done(std::unexpected(CopyRefusal{busyText(), true, std::nullopt}));
        return;
    }
    if (!copy->isLive()) {
        unusable(*chat, project, std::move(done));
        return;
    }
    // The worker gets its own copy of the record, so it never reads the stores, which belong to
    // the main thread.
    const WorkCopy looked = *copy;
    QPointer<RunContinuation> self(this);
    // If this object is destroyed while git works, `done` is not called at all.
    automations::offThread<bool>(
        this,
        [looked] {
            // The folder must exist before git is asked about it. A copy switched to another
            // branch, or one for which git gives no branch, counts as unusable even though its
            // folder is there.
            if (!WorkCopies::copyExists(looked))
                return false;
            const auto branch = WorkCopies::currentBranch(looked.checkoutRoot);
            return branch && *branch == looked.branch;
        },
        [self, chatID, looked, project, done](bool usable) {
            // Read again: the copy may have been merged, discarded or cleaned up meanwhile.
            const auto now = self->m_store.workCopy(looked.id);
            // The chat can vanish during the git work too, and is then treated like an unknown
            // chat.
            const auto chatNow = self->m_conversations.chat(chatID);
            if (!chatNow) {
                done(project);
                return;
            }
            // The git answer describes a moment that has passed, so it counts only if the record
            // read just now is still live and not busy.
            if (usable && now && now->isLive() && !copyBusy(self->m_n, looked.id)) {
                Project inCopy = project;
                inCopy.path = now->path;
                done(inCopy);
                return;
            }
            self->unusable(*chatNow, project, done);
        });
}

void RunContinuation::jobFolder(const Chat& chat, const Project& project, std::function<void(Resolved)> done)
{
    if (chat.automationRunID) {
        const auto run = m_store.run(*chat.automationRunID);
        // A job run has no work copy; its turns go to the folder kept for its automation.
        if (run && run->job.value_or(false)) {
            const auto folder = JobFolders::jobFolder(run->automationID);
            if (!folder) {
                done(std::unexpected(CopyRefusal{folderGoneText(), true, run->automationID}));
                return;
            }
            Project inFolder = project;
            inFolder.path = *folder;
            done(inFolder);
            return;
        }
        // A run's chat stops here instead of falling through to chatCopy, so it is never given a
        // chat copy in place of the run's own.
        done(std::unexpected(CopyRefusal{noCopyText(), false, std::nullopt}));
        return;
    }
    chatCopy(chat, project, std::move(done));
}

// Where a copy that failed a check ends up: a refusal for a run's chat, a new copy or the plain
// project for any other.
void RunContinuation::unusable(const Chat& chat, const Project& project, std::function<void(Resolved)> done)
{
    if (chat.automationRunID) {
        done(std::unexpected(CopyRefusal{cleanedUpText(), true, automationOfRun(chat.automationRunID)}));
        return;
    }
    chatCopy(chat, project, std::move(done));
}

void RunContinuation::chatCopy(const Chat& chat, const Project& project, std::function<void(Resolved)> done)
{
    // Such a chat works directly in the project's folder.
    if (!chat.wantsCopy) {
        done(project);
        return;
    }
    auto answer = [project, done](std::expected<WorkCopy, CopyRefusal> made) {
        if (!made) {
            done(std::unexpected(made.error()));
            return;
        }
        Project inCopy = project;
        inCopy.path = made->path;
        done(inCopy);
    };
    const QUuid chatID = chat.id;
    auto waiting = m_waiting.find(chatID);
    // With two quick sends, the first starts the making and the second only adds its answer here,
    // so one copy serves both.
    if (waiting != m_waiting.end()) {
        waiting->append(std::move(answer)); // joins the copy already being made
        return;
    }
    // The entry must exist before makeChatCopy is called, so that an answer arriving at once still
    // finds its waiter.
    m_waiting.insert(chatID, {std::move(answer)});
    AutomationState* state = m_n.state ? m_n.state() : nullptr;
    // Shared with the callback below, so the mark lasts until the copy is made or refused, not
    // just until this method returns.
    std::shared_ptr<BusyMark> mark;
    if (state)
        mark = std::make_shared<BusyMark>(*state, AutomationState::Mark::ChatCopyMaking, chatID);
    QPointer<RunContinuation> self(this);
    m_chatCopies->makeChatCopy(chatID, project, [self, chatID, mark](std::expected<WorkCopy, CopyRefusal> made) {
        if (mark)
            mark->release();
        if (!self)
            return;
        // Taken out of the hash before any waiter runs. A waiter that sends again then starts a
        // new making instead of joining a list that is already being answered.
        const auto waiters = self->m_waiting.take(chatID);
        for (const auto& waiter : waiters)
            waiter(made);
    });
}

} // namespace orvane
