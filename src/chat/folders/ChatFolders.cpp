#include "chat/folders/ChatFolders.h"

#include "chat/ChatState.h"
#include "chat/gates/ChatHolds.h"
#include "chat/phase/ChatPhase.h"
#include "chat/sending/ChatRouting.h"
#include "core/ChatModel.h"
#include "model/common/UiText.h"
#include "model/work/BacklogTask.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QThread>

#include <algorithm>

namespace orvane {

namespace {

QString folderGoneText()
{
    return uiText("That folder is no longer part of this product.");
}

bool productListsProject(const Product& product, const QUuid& projectID)
{
    const std::vector<QUuid> ids = product.projectIDs();
    return std::find(ids.cbegin(), ids.cend(), projectID) != ids.cend();
}

} // namespace

ChatFolders::ChatFolders(ChatModel& model, ChatHolds& holds, ChatState& state, ChatFolderNeighbours& neighbours,
                         QObject* parent)
    : QObject(parent)
    , m_model(model)
    , m_holds(holds)
    , m_state(state)
    , m_neighbours(neighbours)
{
}

ChatFolders::~ChatFolders()
{
    // A move still waiting on its stop never finishes now: its chat may be sent into again.
    for (const QUuid& chatID : std::as_const(m_moving)) {
        if (m_state.has(ChatState::Mark::MovingFolder, chatID))
            m_state.remove(ChatState::Mark::MovingFolder, chatID);
    }
}

std::optional<SupervisorInstance> ChatFolders::instanceOf(const ChatSessionBinding& binding) const
{
    return m_neighbours.engineInstance(binding);
}

std::optional<Project> ChatFolders::resolveChatFolder(ChatModel& model, const Product& product, const QUuid& chatID)
{
    ConversationStore& store = model.conversations();
    const auto chat = store.chat(chatID);
    const std::vector<QUuid> ids = product.projectIDs();
    if (chat && chat->session && chat->session->primaryProjectID
        && std::find(ids.cbegin(), ids.cend(), *chat->session->primaryProjectID) != ids.cend()) {
        if (auto folder = model.projects().project(*chat->session->primaryProjectID))
            return folder;
    }
    const auto primary = product.primaryProjectID();
    if (!primary)
        return std::nullopt;
    auto folder = model.projects().project(*primary);
    if (!folder)
        return std::nullopt;
    if (chat && chat->session && chat->session->primaryProjectID != folder->id) {
        ChatSessionBinding fresh;
        fresh.primaryProjectID = folder->id;
        fresh.projectPath = folder->path;
        fresh.startedAt = model.now();
        store.setSession(fresh, chatID);
    }
    return folder;
}

std::optional<Project> ChatFolders::currentChatFolder(const QUuid& productID, const std::optional<QUuid>& chatID) const
{
    return lookUpChatFolder(m_model, productID, chatID);
}

std::optional<Project> ChatFolders::lookUpChatFolder(const ChatModel& model, const QUuid& productID,
                                                     const std::optional<QUuid>& chatID)
{
    const auto product = model.products().product(productID);
    if (!product)
        return std::nullopt;
    if (chatID) {
        const auto chat = model.conversations().chat(*chatID);
        if (chat && chat->session && chat->session->primaryProjectID
            && productListsProject(*product, *chat->session->primaryProjectID)) {
            if (auto project = model.projects().project(*chat->session->primaryProjectID))
                return project;
        }
    }
    const auto primary = product->primaryProjectID();
    if (!primary)
        return std::nullopt;
    return model.projects().project(*primary);
}

std::vector<ChatFolderChoice> ChatFolders::chatFolderChoices(const QUuid& productID) const
{
    std::vector<ChatFolderChoice> choices;
    const auto product = m_model.products().product(productID);
    if (!product)
        return choices;
    QSet<QUuid> taken;
    for (const ProductResource& resource : product->resources) {
        if (!resource.projectID)
            continue;
        // Taken before the lookup: a later resource on the same project never adds it.
        if (taken.contains(*resource.projectID))
            continue;
        taken.insert(*resource.projectID);
        const auto project = m_model.projects().project(*resource.projectID);
        if (!project || project->path.isEmpty())
            continue;
        const QString name = resource.name.trimmed();
        choices.push_back(ChatFolderChoice{*project, name.isEmpty() ? project->name : name,
                                           resource.access == ResourceAccess::Source});
    }
    return choices;
}

std::optional<ChatFolderMove::Refusal> ChatFolders::canMoveChatFolder(const std::optional<QUuid>& chatID) const
{
    using Refusal = ChatFolderMove::Refusal;
    if (!chatID)
        return std::nullopt;
    const auto chat = m_model.conversations().chat(*chatID);
    if (!chat)
        return std::nullopt;
    if (chat->isAutomationChat())
        return Refusal::AutomationRun;
    if (chat->workCopyID)
        return Refusal::SeparateCopy;
    if (m_state.has(ChatState::Mark::MovingFolder, *chatID) || m_model.sendingChatIDs().contains(*chatID))
        return Refusal::AgentWorking;
    if (m_neighbours.copyMaking(*chatID))
        return Refusal::AgentWorking;
    if (ChatPhase(m_model)
.isChatBusy(chatID))
        return Refusal::AgentWorking;
    if (!m_state.checkingElsewhere(*chatID).isEmpty())
        return Refusal::AgentWorking;
    if (chat->session) {
        if (const auto instance = instanceOf(*chat->session);
            instance && (instance->isBusy() || instance->queuedMessageCount > 0))
            return Refusal::AgentWorking;
    }
    // Asked for every chat the composer shows, open or not: a question, not a copy of the chat.
    if (m_model.conversations().chatHasQueuedUserMessages(*chatID))
        return Refusal::AgentWorking;
    return std::nullopt;
}

bool ChatFolders::chatHasUserMessages(const std::optional<QUuid>& chatID) const
{
    return chatID && m_model.conversations().chatHasUserMessages(*chatID);
}

void ChatFolders::moveChatFolder(const ChatFolderChoice& choice, const QUuid& productID,
                                 const std::optional<QUuid>& chatID, MoveDone done)
{
    Q_ASSERT(QThread::currentThread() == thread());
    ConversationStore& store = m_model.conversations();
    const auto product = m_model.products().product(productID);
    const QUuid target = choice.project.id;
    if (!product || !productListsProject(*product, target) || !m_model.projects().project(target)) {
        done(folderGoneText());
        return;
    }
    const bool askFirst = std::any_of(product->resources.cbegin(), product->resources.cend(), [&](const ProductResource& r) {
        return r.projectID == target && r.access == ResourceAccess::Source;
    });
    if (askFirst) {
        done(uiText("This folder is marked “ask before editing”, so a chat cannot work in it. The agent can read it "
                    "from any folder of the product."));
        return;
    }

    Chat chat;
    if (chatID) {
        const auto named = store.chat(*chatID);
        // A chat id from outside never moves another product's chat into this product's folder.
        if (named && named->productID != productID) {
            done(folderGoneText());
            return;
        }
        if (!named) {
            done(std::nullopt);
            return;
        }
        chat = *named;
    } else {
        chat = store.currentChat(productID);
    }

    if (const auto refusal = canMoveChatFolder(chat.id)) {
        done(ChatFolderMove::message(*refusal));
        return;
    }
    const auto current = currentChatFolder(productID, chat.id);
    const bool hasUserMessages = chatHasUserMessages(chat.id);
    const auto plan = ChatFolderMove::plan(current ? std::optional<QUuid>(current->id) : std::nullopt, target,
                                           hasUserMessages ? ChatFolderMove::Conversation::Started
                                                           : ChatFolderMove::Conversation::Empty);
    if (plan == ChatFolderMove::Plan::Unchanged) {
        done(std::nullopt);
        return;
    }
    if (plan == ChatFolderMove::Plan::Rebind) {
        ChatSessionBinding binding;
        binding.primaryProjectID = target;
        binding.projectPath = m_model.projects().project(target)->path;
        binding.startedAt = m_model.now();
        store.setSession(binding, chat.id);
        done(std::nullopt);
        return;
    }

    const QUuid id = chat.id;
    m_state.add(ChatState::Mark::MovingFolder, id);
    m_moving.insert(id);
    const std::optional<ChatSessionBinding> oldBinding = chat.session;
    std::optional<SupervisorInstance> instance;
    if (oldBinding)
        instance = instanceOf(*oldBinding);
    if (!instance) {
        finishMove(id, productID, choice, oldBinding, current, done);
        return;
    }
    QPointer<ChatFolders> self(this);
    m_neighbours.stopEngineRun(instance->projectPath, instance->session,
                               [self, id, productID, choice, oldBinding, current, done](EngineStopOutcome outcome) {
                                   if (!self)
                                       return;
                                   if (outcome.kind != EngineStopOutcome::Kind::Stopped) {
                                       self->leaveMoving(id);
                                       done(ChatRouting::otherChatStillOpenMessage(outcome));
                                       return;
                                   }
                                   self->finishMove(id, productID, choice, oldBinding, current, done);
                               });
}

void ChatFolders::finishMove(const QUuid& chatID, const QUuid& productID, const ChatFolderChoice& choice,
                             const std::optional<ChatSessionBinding>& oldBinding, const std::optional<Project>& current,
                             const MoveDone& done)
{
    ConversationStore& store = m_model.conversations();
    const QUuid target = choice.project.id;
    const auto product = m_model.products().product(productID);
    const auto project = m_model.projects().project(target);
    if (!product || !productListsProject(*product, target) || !project) {
        leaveMoving(chatID);
        done(folderGoneText());
        return;
    }

    // The first origin survives later moves until a message has carried the handoff.
    std::optional<QString> origin;
    if (oldBinding && oldBinding->movedFrom)
        origin = oldBinding->movedFrom;
    else if (oldBinding && !oldBinding->projectPath.isEmpty())
        origin = oldBinding->projectPath;
    else if (current)
        origin = current->path;
    if (origin && origin->isEmpty())
        origin.reset();

    ChatSessionBinding binding;
    binding.primaryProjectID = target;
    binding.projectPath = project->path;
    binding.startedAt = m_model.now();
    if (oldBinding)
        binding.reportPaths = oldBinding->reportPaths;
    binding.movedFrom = origin;
    store.setSession(binding, chatID);

    m_model.editChatErrors([&](QHash<QUuid, QString>& m) { m.remove(chatID); });
    m_holds.clearTrustBlocked(chatID);
    m_holds.clearHandoffBlocked(chatID);
    m_holds.clearGitConsentBlocked(chatID);
    m_holds.clearDirtyTreeBlocked(chatID);

    QString name = project->name;
    for (const ChatFolderChoice& offered : chatFolderChoices(productID)) {
        if (offered.project.id == target) {
            name = offered.name;
            break;
        }
    }
    ConversationEntry note;
    note.id = QUuid::createUuid();
    note.productID = productID;
    note.chatID = chatID;
    note.kind = ConversationEntry::Kind::Event;
    note.at = m_model.now();
    note.text = uiText("Now working in %@. The next message starts a new session there and passes it the last "
                       "messages of this chat.",
                       {name});
    note.tone = ConversationEntry::Tone::Neutral;
    note.shown = true;
    store.append(std::move(note));

    leaveMoving(chatID);
    done(std::nullopt);
}

void ChatFolders::leaveMoving(const QUuid& chatID)
{
    m_moving.remove(chatID);
    if (m_state.has(ChatState::Mark::MovingFolder, chatID))
        m_state.remove(ChatState::Mark::MovingFolder, chatID);
}

std::optional<QString> ChatFolders::folderMoveHandoff(const QUuid& chatID, const QUuid& entryID)
{
    ConversationStore& store = m_model.conversations();
    const auto chat = store.chat(chatID);
    if (!chat || !chat->session)
        return std::nullopt;
    const ChatSessionBinding& binding = *chat->session;
    if (!binding.movedFrom || binding.movedFrom->isEmpty())
        return std::nullopt;
    if (binding.handoffEntryID && *binding.handoffEntryID != entryID) {
        const auto carrier = store.entry(*binding.handoffEntryID);
        if (carrier && carrier->delivery != ConversationEntry::Delivery::Failed)
            return std::nullopt;
    }
    if (binding.handoffEntryID != entryID)
        store.updateSession(chatID, [&entryID](ChatSessionBinding& b) { b.handoffEntryID = entryID; });

    const auto entries = store.entriesInChat(chatID);
    QList<ConversationEntry> earlier;
    const bool listed = std::any_of(entries.cbegin(), entries.cend(),
                                    [&entryID](const ConversationEntry& e) { return e.id == entryID; });
    for (const ConversationEntry& entry : entries) {
        if (listed && entry.id == entryID)
            break;
        earlier.append(entry);
    }
    return ChatFolderMove::handoffText(*binding.movedFrom, binding.projectPath, ChatFolderMove::lines(earlier));
}

void ChatFolders::settleSessionBinding(const QUuid& chatID, const QUuid& entryID)
{
    const auto chat = m_model.conversations().chat(chatID);
    if (!chat || !chat->session || !chat->session->movedFrom || chat->session->handoffEntryID != entryID)
        return;
    m_model.conversations().settleFolderMove(chatID);
}

void ChatFolders::releaseFolderMoveHandoff(const QUuid& chatID, const QUuid& entryID)
{
    const auto chat = m_model.conversations().chat(chatID);
    if (!chat || !chat->session || chat->session->handoffEntryID != entryID)
        return;
    m_model.conversations().clearHandoff(chatID);
}

std::optional<Project> ChatFolders::taskProject(const BacklogTask& task) const
{
    if (task.projectID) {
        if (auto project = m_model.projects().project(*task.projectID))
            return project;
    }
    if (task.projectPath)
        return m_model.projects().projectAtPath(*task.projectPath);
    return std::nullopt;
}

} // namespace orvane
