/*
 * Holds a chat message or a task launch back while its folder has uncommitted changes or no first
 * commit, and lets it go on an answer or a clean reading. For a chat, the refusal becomes a block
 * in the chat holds, a watcher keeps the block's tree current, and the block's messages are resent
 * together. For a task, the folder is read first: the outcome is either a stored question or a
 * wait that ends in a launch. The holds are the shared state, and the watcher steps look their
 * hold up again before acting, because it may have been answered or replaced in the meantime.
 */
#include "chat/uncommitted/DirtyTreeGate.h"

#include "base/FilePaths.h"
#include "chat/gates/ChatHolds.h"
#include "chat/notes/ForemanNotes.h"
#include "chat/resend/HeldResend.h"
#include "chat/sending/ChatNotices.h"
#include "chat/uncommitted/FolderWatchers.h"
#include "core/ChatModel.h"
#include "engine/client/EngineCommands.h"
#include "model/common/UiText.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"

namespace orvane {

namespace {

void dirtyGateToast(ChatModel& model, const QString& text, ToastMessage::Kind kind)
{
    ToastMessage t;
    t.text = text;
    t.kind = kind;
    model.postToast(std::move(t));
}

// Caps the file lines in the event of a task's question: a tree listing 40 files gives 12 lines.
constexpr int kEventFiles = 12;

} // namespace

std::optional<QUuid> DirtyTreeGateNeighbours::productForTask(const BacklogTask& task) const
{
    return task.productID;
}

DirtyTreeGate::DirtyTreeGate(ChatModel& model, ChatHolds& holds, HeldResend& resend, FolderWatchers& watchers,
                             std::unique_ptr<DirtyTreeGateNeighbours> neighbours, QObject* parent)
    : QObject(parent)
    , m_model(&model)
    , m_holds(holds)
    , m_resend(resend)
    , m_watchers(watchers)
    , m_neighbours(std::move(neighbours))
{
    Q_ASSERT(m_neighbours);
}

void DirtyTreeGate::postDirtyTreeBlock(const QUuid& chatID, const QUuid& entryID, const QString& folder,
                                       const std::optional<DirtyTree>& tree, const std::optional<QString>& problem)
{
    if (!m_model)
        return;
    if (tree) {
        storeBlock(chatID, entryID, folder, *tree, problem);
        return;
    }
    // The ids, folder and problem are captured as copies because the reply may come after the
    // caller's references are gone. The gate and the model are tested again for the same reason.
    m_model->engineCommands().dirtyState(
        folder, this, [self = QPointer(this), chatID, entryID, folder, problem](const std::optional<DirtyTree>& read) {
            if (!self || !self->m_model)
                return;
            // Without a reading no block is stored and no watcher starts; the notice, tied to the
            // message, is the whole outcome.
            if (!read) {
                self->m_neighbours->postNotice(
                    chatID,
                    uiText("There are uncommitted changes in this folder, and I could not read them. Nothing was "
                           "committed."),
                    QStringLiteral("chat.dirty_unreadable"), ChatNotices::kRepairResend, entryID);
                return;
            }
            // Used as read, even clean: the watcher then sends the message at its first look.
            self->storeBlock(chatID, entryID, folder, *read, problem);
        });
}

void DirtyTreeGate::storeBlock(const QUuid& chatID, const QUuid& entryID, const QString& folder, const DirtyTree& tree,
                               const std::optional<QString>& problem)
{
    // Callers have already tested m_model, which is dereferenced here without a check.
    ChatModel& model = *m_model;
    // A new refusal replaces the chat's earlier block, so the messages of that block are taken
    // over first. With [A] waiting behind a block for B, a refusal of C starts the list as [A, B].
    QList<QUuid> carried;
    if (const std::optional<DirtyTreeBlock> held = m_holds.dirtyTreeBlocked(chatID)) {
        carried = held->waiting;
        carried.append(held->entryID);
    }
    // Messages that waited behind the new one in an ordered resend are held here too.
    carried += m_resend.waitingBehind(chatID, entryID);
    DirtyTreeBlock block;
    block.entryID = entryID;
    block.folder = folder;
    block.tree = tree;
    block.problem = problem;
    // Drops the block's own message, repeats, and entries that are gone or no longer marked
    // failed. For a block of C, a carried list [A, B, B, C] becomes [A, B] if A and B are both
    // still failed.
    for (const QUuid& id : carried) {
        if (id == entryID || block.waiting.contains(id))
            continue;
        const auto entry = model.conversations().entry(id);
        if (entry && entry->delivery == ConversationEntry::Delivery::Failed)
            block.waiting.append(id);
    }
    // The block has to be in the holds before the watcher's steps run: they look it up there and
    // do nothing without it.
    m_holds.setDirtyTreeBlocked(chatID, block);
    model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.remove(chatID); });
    if (problem)
        dirtyGateToast(model, ForemanNotes::firstLine(*problem), ToastMessage::Kind::Error);
    else
        dirtyGateToast(model,
                       uiText("The folder has uncommitted changes. Nothing was committed — choose what to do with them."),
                       ToastMessage::Kind::Info);
    watchChat(chatID, entryID, folder);
}

// Starts the chat's watcher. Its key is made from the chat alone, so the watch for a newer block
// replaces the previous one, and both steps compare the entry id to leave a block of another
// message untouched.
void DirtyTreeGate::watchChat(const QUuid& chatID, const QUuid& entryID, const QString& folder)
{
    QPointer<DirtyTreeGate> self(this);
    const auto change = [self, chatID, entryID](const DirtyTree& tree) {
        if (!self || !self->m_model)
            return;
        std::optional<DirtyTreeBlock> block = self->m_holds.dirtyTreeBlocked(chatID);
        if (!block || block->entryID != entryID)
            return;
        // Only the tree is renewed; message, waiting list and problem stay. A later answer
        // therefore judges keepPossible by the latest reported state.
        block->tree = tree;
        self->m_holds.setDirtyTreeBlocked(chatID, *std::move(block));
    };
    const auto clean = [self, chatID, entryID] {
        if (!self || !self->m_model)
            return;
        ChatModel& model = *self->m_model;
        const std::optional<DirtyTreeBlock> block = self->m_holds.dirtyTreeBlocked(chatID);
        if (!block || block->entryID != entryID)
            return;
        // The block is cleared before the resend, so that a new refusal posted during the resend
        // is not wiped afterwards. The local copy still supplies the ids.
        self->m_holds.clearDirtyTreeBlocked(chatID);
        dirtyGateToast(model, uiText("The folder is clean — sending your message."), ToastMessage::Kind::Success);
        self->resendBlock(chatID, *block);
    };
    m_watchers.watchFolderUntilClean(FolderWatchers::chatKey(chatID), folder, change, clean);
}

void DirtyTreeGate::resendBlock(const QUuid& chatID, const DirtyTreeBlock& block)
{
    QList<QUuid> held = block.waiting;
    held.append(block.entryID);
    m_resend.resendHeldEntries(held, chatID);
}

void DirtyTreeGate::answerDirtyTreeFromPhone(const QUuid& entryID, const QUuid& chatID)
{
    if (!m_model)
        return;
    // An answer is tied to one message: if the block has gone, now belongs to another message or
    // cannot keep its changes, nothing is stored and nothing is sent.
    const std::optional<DirtyTreeBlock> block = m_holds.dirtyTreeBlocked(chatID);
    if (!block || block->entryID != entryID || !block->tree.keepPossible)
        return;
    // Stored before the resend, so the choice is already in the holds when the messages go out.
    m_holds.setDirtyTreeAnswer(chatID, DirtyTreeChoice{DirtyTreeChoice::Keep{}});
    resendBlock(chatID, *block);
}

void DirtyTreeGate::answerDirtyTreeGate(const QUuid& chatID)
{
    if (!m_model)
        return;
    m_holds.clearDirtyTreeBlocked(chatID);
    m_holds.clearDirtyTreeAnswer(chatID);
    // A reading already under way may still come back, but it finds its token cancelled and runs
    // no step.
    m_watchers.cancelDirtyTreeWatcher(FolderWatchers::chatKey(chatID));
}

// Reads the folder and then either stores a question or begins the wait. `done` gets true for
// both, after the hold has been set; true therefore means the task is being held, not that it was
// launched.
void DirtyTreeGate::askDirtyTreeForTask(const BacklogTask& task, const QString& folder, std::function<void(bool)> done)
{
    if (!m_model) {
        done(false);
        return;
    }
    m_model->engineCommands().dirtyState(
        folder, this, [self = QPointer(this), task, folder, done](const std::optional<DirtyTree>& tree) {
            if (!self || !self->m_model || !tree) {
                done(false);
                return;
            }
            ChatModel& model = *self->m_model;
            const DirtyTreeAsk ask{QUuid::createUuid(), task, folder, *tree};
            // A repository without a first commit needs a decision even when it lists no changed
            // files.
            if (tree->dirty || tree->unborn) {
                self->m_holds.setDirtyTreeAsk(ask);
                QStringList files;
                // Each line is the state code, a space and the path: code "M" and path "a.txt"
                // give "M a.txt".
                for (std::size_t i = 0; i < tree->files.size() && i < std::size_t(kEventFiles); ++i)
                    files.append(tree->files[i].xy + QLatin1Char(' ') + tree->files[i].path);
                AppEvent event;
                event.id = QUuid::createUuid();
                event.at = model.now();
                event.kind = AppEvent::Kind::TaskStateChanged;
                event.origin = AppEvent::Origin::Director;
                event.severity = AppEvent::Severity::Info;
                // Fixed Ukrainian text that does not go through uiText: "Uncommitted changes in
                // the folder: «title» is waiting for a decision".
                event.title = QStringLiteral("Незакомічені зміни в теці: «") + task.title
                              + QStringLiteral("» чекає на рішення");
                event.detail = files.join(QLatin1Char('\n'));
                event.projectName = FilePaths::lastComponent(folder);
                event.taskID = task.id;
                event.link = AppLink{AppLink::Task{task.id}};
                model.events().append(std::move(event));
            } else {
                // A clean reading does not launch directly; the task takes the same path as a
                // chosen wait, and the watcher's own reading starts it.
                self->askDirtyTreeForTaskNow(ask);
            }
            done(true);
        });
}

// Needs a live model: m_model is dereferenced without a test, so callers check it first.
void DirtyTreeGate::launchTask(const BacklogTask& task)
{
    ChatModel& model = *m_model;
    model.editLaunchFailures([&](QHash<QUuid, QDateTime>& failures) { failures.remove(task.id); });
    // The given task was copied when the question was asked, possibly hours ago, and may have been
    // edited since.
    const BacklogTask current = model.backlog().task(task.id).value_or(task);
    m_neighbours->launch(current);
}

void DirtyTreeGate::answerDirtyTaskFromPhone(DirtyTreeAsk ask)
{
    if (!m_model)
        return;
    m_holds.setDirtyTreeAsk(std::nullopt);
    // Filed under the task's id before the launch, so the answer is in place when the launch
    // begins.
    m_holds.setDirtyTaskAnswer(ask.task.id, DirtyTreeChoice{DirtyTreeChoice::Keep{}});
    launchTask(ask.task);
}

void DirtyTreeGate::askDirtyTreeForTaskNow(DirtyTreeAsk ask)
{
    if (!m_model)
        return;
    ChatModel& model = *m_model;
    // The question gives way to a wait: from here on the task's entry in dirtyTaskWaiting is what
    // permits the automatic start.
    m_holds.setDirtyTreeAsk(std::nullopt);
    m_holds.setDirtyTaskWaiting(ask.task.id, ask.folder);
    if (const auto productID = m_neighbours->productForTask(ask.task);
        productID && model.products().product(*productID)) {
        model.conversations().postEvent(
            uiText("“%@” starts as soon as the folder has no uncommitted changes.", {ask.task.title}), *productID,
            ConversationEntry::Tone::Neutral, ask.task.id);
    }
    const auto clean = [self = QPointer(this), ask] {
        if (!self || !self->m_model)
            return;
        ChatModel& m = *self->m_model;
        // The wait may have been ended by another launch while the folder was being read; starting
        // here as well would launch the task twice.
        if (!self->m_holds.dirtyTaskWaiting().contains(ask.task.id))
            return;
        self->m_holds.clearDirtyTaskWaiting(ask.task.id);
        dirtyGateToast(m, uiText("The folder is clean — starting “%@”.", {ask.task.title}), ToastMessage::Kind::Success);
        self->launchTask(ask.task);
    };
    // No change step is passed, because a waiting task keeps no tree that would need renewing.
    m_watchers.watchFolderUntilClean(FolderWatchers::taskKey(ask.task.id), ask.folder, {}, clean);
}

// Ends a task's wait without launching it: both the waiting entry and the watcher go, so a folder
// that turns clean later starts nothing.
void DirtyTreeGate::holdTaskForDirtyTree(const QUuid& taskID)
{
    if (!m_model)
        return;
    m_holds.clearDirtyTaskWaiting(taskID);
    m_watchers.cancelDirtyTreeWatcher(FolderWatchers::taskKey(taskID));
}

} // namespace orvane
