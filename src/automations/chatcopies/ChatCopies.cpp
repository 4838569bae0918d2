/*
 * Ties a chat to a separate working copy of its project and undoes that tie after a merge or a
 * discard. The chat holds only the copy's id; the copy itself lives in the automation store, so a
 * lookup goes from chat to id to record and yields a copy only while that record is live. The free
 * functions keep the link and the session binding in step with a copy, while the class makes,
 * merges and discards copies on request. Its slow steps answer through callbacks, and a chat is
 * linked only after its copy is made and stored.
 */
#include "automations/chatcopies/ChatCopies.h"

#include "automations/AutomationState.h"
#include "automations/copy/OffThread.h"
#include "automations/merge/RunCopyMerging.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/WorkCopies.h"
#include "workcopies/CopyMaking.h"
#include "workcopies/WorkCopyGit.h"

#include <QPointer>

namespace orvane {

namespace {

// A living watchdog counts only until a result is in, but an instance that is busy or waiting for
// the user is live regardless of the watchdog.
bool instanceIsLive(const SupervisorInstance& instance)
{
    return (instance.watchdogAlive && !instance.doneResult) || instance.isBusy() || instance.isWaitingForUser();
}

} // namespace

std::optional<ChatSessionBinding> ChatCopyLinks::sessionBindingForCopy(const std::optional<ChatSessionBinding>& binding,
                                                                       const WorkCopy& copy,
                                                                       const std::optional<SupervisorInstance>& bound,
                                                                       const std::vector<SupervisorInstance>& instances)
{
    if (!binding)
        return std::nullopt;
    const QString target = CanonicalPaths::canonicalPath(copy.path);
    // Both sides are compared in canonical form, so two spellings of the same folder do not cause
    // a move.
    if (CanonicalPaths::canonicalPath(binding->projectPath) == target)
        return std::nullopt;
    if (bound && instanceIsLive(*bound))
        return std::nullopt; // moved on a later call, once it is quiet
    // The first instance found in the copy's folder wins. Finding none is fine: the chat still
    // moves, and the values come from the old binding or the copy.
    const SupervisorInstance* inCopy = nullptr;
    for (const SupervisorInstance& instance : instances) {
        if (!instance.projectPath.isEmpty() && CanonicalPaths::canonicalPath(instance.projectPath) == target) {
            inCopy = &instance;
            break;
        }
    }
    // Built from scratch, so a field not set below falls back to its default; a field added to the
    // binding later has to be carried over here as well.
    ChatSessionBinding moved;
    moved.primaryProjectID = binding->primaryProjectID ? binding->primaryProjectID : std::optional(copy.projectID);
    moved.projectPath = copy.path;
    // The session already running in the copy is preferred, and the chat's old session id is kept
    // if there is none.
    moved.claudeSessionID = inCopy && inCopy->sessionID ? inCopy->sessionID : binding->claudeSessionID;
    moved.codexThreadID = binding->codexThreadID;
    // The old binding's run id is deliberately not a fallback here: without an instance in the
    // copy, the chat has no active run.
    moved.activeRunID = inCopy ? inCopy->runID : std::nullopt;
    if (!copy.branch.isEmpty())
        moved.branch = copy.branch;
    else if (inCopy)
        moved.branch = inCopy->branch;
    moved.startedAt = inCopy && inCopy->startedAt ? *inCopy->startedAt : binding->startedAt;
    moved.outcomeAt = binding->outcomeAt;
    moved.lastCompletedTurnKey = binding->lastCompletedTurnKey;
    moved.lastReportedTurnKey = binding->lastReportedTurnKey;
    moved.reportPaths = binding->reportPaths;
    return moved;
}

void ChatCopyLinks::syncChatCopy(ConversationStore& conversations, const AfterRunNeighbours& neighbours,
                                 const QUuid& chatID, const std::optional<QUuid>& runID, const WorkCopy& copy)
{
    const auto chat = conversations.chat(chatID);
    // A chat that is sending is skipped, not queued, so it takes a later call to bring its link up
    // to date.
    if (!chat || (neighbours.chatSending && neighbours.chatSending(chatID)))
        return;
    if (chat->workCopyID && *chat->workCopyID != copy.id)
        return;
    std::optional<ChatSessionBinding> binding;
    // Only a live copy can move the session. A copy that is no longer live can still be linked to
    // the chat, but without a new binding.
    if (copy.isLive()) {
        std::optional<SupervisorInstance> bound;
        if (chat->session && neighbours.engineInstance)
            bound = neighbours.engineInstance(*chat->session);
        binding = sessionBindingForCopy(chat->session, copy, bound,
                                        neighbours.instances ? neighbours.instances() : std::vector<SupervisorInstance>{});
    }
    // Writes only when something is missing: the run id, the link, the wish for a copy or the move
    // into its folder. Repeated calls for a chat that is already in step leave the store alone.
    const bool due = (runID && !chat->automationRunID) || !chat->workCopyID || (copy.isLive() && !chat->wantsCopy)
        || binding.has_value();
    if (due)
        conversations.attachWorkCopy(chatID, runID, copy.id, binding);
}

QString ChatCopyLinks::chatBranch(const QUuid& chatID)
{
    // The first 8 characters are the id's first group, before any dash: a chat id starting
    // `1b4e28ba-2fa1` gives `orvane/chat-1b4e28ba`.
    return QStringLiteral("orvane/chat-") + chatID.toString(QUuid::WithoutBraces).left(8).toLower();
}

ChatCopies::ChatCopies(AutomationStore& store, ConversationStore& conversations, std::shared_ptr<RunCopyMerging> merging,
                       AfterRunNeighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_conversations(conversations)
    , m_merging(std::move(merging))
    , m_n(std::move(neighbours))
{
}

QString ChatCopies::stillWorkingText()
{
    return uiText("It is still working. Wait for it to finish.");
}

std::optional<WorkCopy> ChatCopies::copyForChat(const std::optional<QUuid>& chatID) const
{
    if (!chatID)
        return std::nullopt;
    const auto chat = m_conversations.chat(*chatID);
    if (!chat || !chat->workCopyID)
        return std::nullopt;
    // A link can outlive its copy, so the record is checked as well. Merge and discard then see no
    // copy and answer with no text, as there is nothing left to do.
    auto copy = m_store.workCopy(*chat->workCopyID);
    if (!copy || !copy->isLive())
        return std::nullopt;
    return copy;
}

bool ChatCopies::stillWorking(const QUuid& chatID) const
{
    // A callback that is not set counts as a no.
    return (m_n.chatWorking && m_n.chatWorking(chatID)) || (m_n.chatSending && m_n.chatSending(chatID));
}

void ChatCopies::unlink(const QUuid& chatID)
{
    // The wish is cleared along with the link; otherwise the chat would still be marked as wanting
    // a copy after its own was merged or discarded.
    m_conversations.setWorkCopy(std::nullopt, chatID);
    m_conversations.setWantsCopy(false, chatID);
}

// Runs in two stages off the main thread: the first reads the repository's top folder and current
// branch, the second makes the copy. `done` gets either the finished copy or a refusal with the
// failure's text.
void ChatCopies::makeChatCopy(const QUuid& chatID, const Project& project,
                              std::function<void(std::expected<WorkCopy, CopyRefusal>)> done)
{
    // The id is chosen up front because the early record, the folder's name and the request must
    // all agree on it. The time is also taken once and serves as the clock for the making.
    const QUuid copyID = QUuid::createUuid();
    const QDateTime now = m_n.now ? m_n.now() : QDateTime::currentDateTimeUtc();
    const QString folder = project.path;
    struct Where {
        std::optional<QString> top;
        std::optional<QString> branch;
    };
    auto fail = [this, copyID, done](const WorkCopies::Failure& failure) {
        m_store.markCopyRemoved(copyID);
        done(std::unexpected(CopyRefusal{WorkCopies::copyErrorText(failure), false, std::nullopt}));
    };
    QPointer<ChatCopies> self(this);
    automations::offThread<Where>(
        this, [folder] { return Where{WorkCopies::topLevel(folder), WorkCopies::currentBranch(folder)}; },
        [self, chatID, project, copyID, now, fail, done](Where where) {
            const QString top = where.top.value_or(QString());
            if (!top.isEmpty()) {
                // Stored before the making starts, so the store knows of the folder while it is
                // being filled. When no top folder was found this record is skipped, but the
                // making is still tried and reports its own outcome. `sourcePath` is the project's
                // folder and `sourceRoot` the repository's top; they differ when the project is a
                // subfolder.
                WorkCopy preparing;
                preparing.id = copyID;
                preparing.path = preparing.checkoutRoot = WorkCopies::chatCopyFolder(top, copyID);
                preparing.sourcePath = project.path;
                preparing.sourceRoot = top;
                preparing.projectID = project.id;
                preparing.owner = {WorkCopy::Owner::Kind::Chat, chatID};
                preparing.state = WorkCopy::State::Preparing;
                preparing.createdAt = now;
                self->m_store.saveWorkCopy(preparing);
            }
            // The folder is named by the repository's top folder, which the making finds again.
            const QString copyFolder = WorkCopies::chatCopyFolder(
                top.isEmpty() ? CanonicalPaths::canonicalPath(project.path) : top, copyID);
            const WorkCopies::CopyRequest request{
                .projectFolder = project.path,
                .projectID = project.id,
                .copyID = copyID,
                .owner = {WorkCopy::Owner::Kind::Chat, chatID},
                .requestedBase = where.branch.value_or(QString()),
                .wantedBranch = ChatCopyLinks::chatBranch(chatID),
                .chosenFiles = {},
            };
            const WorkCopies::MakingSeams seams{{}, [now] { return now; }};
            automations::offThread<WorkCopies::Outcome<WorkCopy>>(
                self, [request, copyFolder, seams] {
                    return WorkCopies::createCopy(request, copyFolder, WorkCopies::StaleFolder::Leave, seams);
                },
                [self, chatID, project, fail, done](WorkCopies::Outcome<WorkCopy> made) {
                    if (!made) {
                        fail(made.error());
                        return;
                    }
                    const WorkCopy copy = *made;
                    // Saved before the chat is linked, because `copyForChat` finds the copy
                    // through the store.
                    self->m_store.saveWorkCopy(copy);
                    auto link = [self, chatID, project, copy, done] {
                        if (!self)
                            return;
                        self->m_conversations.setWorkCopy(copy.id, chatID);
                        self->m_conversations.bindFolder(chatID, project.id, copy.path);
                        done(copy);
                    };
                    // The link and the answer wait for the trust step, so the chat is not bound to
                    // the folder before that step calls back. `link` checks `self` again because
                    // the callback decides when it runs.
                    if (self->m_n.trustCopyFolder)
                        self->m_n.trustCopyFolder(copy, link);
                    else
                        link();
                });
        });
}

void ChatCopies::mergeChatCopy(const QUuid& chatID, Answer done)
{
    const auto copy = copyForChat(chatID);
    if (!copy) {
        done(std::nullopt);
        return;
    }
    if (stillWorking(chatID)) {
        done(stillWorkingText());
        return;
    }
    const auto chat = m_conversations.chat(chatID);
    const QString label = chat ? chat->title : QStringLiteral("Orvane");
    QPointer<ChatCopies> self(this);
    // Unlinking is handed over as a step of the merge and not done here, so the chat keeps its
    // copy until the merging calls it.
    m_merging->mergeCopy(*copy, label, [self, chatID] {
        if (self)
            self->unlink(chatID);
    }, std::move(done));
}

void ChatCopies::discardChatCopy(const QUuid& chatID, Answer done)
{
    const auto copy = copyForChat(chatID);
    if (!copy) {
        done(std::nullopt);
        return;
    }
    if (stillWorking(chatID)) {
        done(stillWorkingText());
        return;
    }
    // Without a way to release the copy, the answer is a refusal and the link stays.
    if (!m_n.releaseRunCopy) {
        done(uiText("Something else is being done with this copy right now."));
        return;
    }
    QPointer<ChatCopies> self(this);
    m_n.releaseRunCopy(*copy, CopyRelease{true, WorkCopies::BranchRule::Delete},
                       [self, chatID, done](std::optional<QString> text) {
                           // A text means the copy was not released. The chat then keeps its link,
                           // so the copy can still be found and the discard tried again.
                           if (!text && self)
                               self->unlink(chatID);
                           done(text);
                       });
}

} // namespace orvane
