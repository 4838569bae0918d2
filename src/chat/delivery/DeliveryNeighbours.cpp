/*
 * Answers what a delivery asks of other areas, partly from the model's own stores and partly
 * through callbacks registered per model. offerRunCopies() puts those callbacks into one table for
 * the whole process, and runCopies() looks them up at each call, so services offered later reach
 * existing objects too. The run-copy methods fall back to a plain answer when nothing is offered.
 * The table has no lock and relies on use from the main thread.
 */
#include "chat/delivery/DeliveryNeighbours.h"

#include "chat/folders/ChatFolders.h"
#include "chat/gates/ChatHolds.h"
#include "core/ChatModel.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProjectsStore.h"

#include <QHash>
#include <QPointer>

#include <algorithm>

namespace orvane {

std::optional<Project> ClaudeDeliveryNeighbours::resolveChatFolder(const Product& product, const QUuid& chatID)
{
    return ChatFolders::resolveChatFolder(m_model, product, chatID);
}

namespace {

// Each model's offered services; a model gone takes its entry with it.
QHash<const ChatModel*, RunCopyDelivery>& offeredRunCopies()
{
    static QHash<const ChatModel*, RunCopyDelivery> offered;
    return offered;
}

} // namespace

void ClaudeDeliveryNeighbours::offerRunCopies(ChatModel& model, RunCopyDelivery services)
{
    const ChatModel* key = &model;
    // Connects once per model, so a replaced offer adds no second connection. Removing the entry
    // on destruction keeps a later model at the same address from inheriting it.
    if (!offeredRunCopies().contains(key))
        QObject::connect(&model.modelObject(), &QObject::destroyed, [key] { offeredRunCopies().remove(key); });
    offeredRunCopies().insert(key, std::move(services));
}

// The pointer leads into the hash, so a new offer or a destroyed model can invalidate it. Use it
// at once and do not keep it.
const RunCopyDelivery* ClaudeDeliveryNeighbours::runCopies() const
{
    const auto found = offeredRunCopies().constFind(&m_model);
    return found == offeredRunCopies().constEnd() ? nullptr : &*found;
}

void ClaudeDeliveryNeighbours::runCopyForContinuation(const Project& project, const Chat& chat, QObject* context,
                                                      std::function<void(std::expected<Project, ChatCopyRefusal>)> done)
{
    const RunCopyDelivery* services = runCopies();
    if (!services || !services->runCopyForContinuation) {
        done(project);
        return;
    }
    // The answer comes later; none once the delivery that asked is gone.
    QPointer<QObject> asker(context);
    // A null QPointer alone cannot tell "no context given" from "context destroyed". Without a
    // context the answer is always passed on; with one it is dropped once that object is gone.
    const bool guarded = context != nullptr;
    services->runCopyForContinuation(project, chat, [asker, guarded, done = std::move(done)](auto resolved) {
        if (!guarded || asker)
            done(std::move(resolved));
    });
}

std::optional<ChatSessionBinding> ClaudeDeliveryNeighbours::sessionForChatCopy(const std::optional<ChatSessionBinding>& binding,
                                                                              const WorkCopy& copy)
{
    const RunCopyDelivery* services = runCopies();
    // An empty result makes reconcile() refuse the message, so a missing service never leaves the
    // old binding in use.
    if (!services || !services->sessionForChatCopy)
        return std::nullopt;
    return services->sessionForChatCopy(binding, copy);
}

void ClaudeDeliveryNeighbours::settleSessionBinding(const QUuid& chatID, const QUuid& entryID)
{
    const auto chat = m_model.conversations().chat(chatID);
    // Settles only for the entry that carried the hand-over. If the move is tied to one entry,
    // delivery of a different one leaves it open.
    if (chat && chat->session && chat->session->movedFrom && chat->session->handoffEntryID == entryID)
        m_model.conversations().settleFolderMove(chatID);
}

void ClaudeDeliveryNeighbours::runStartRefusal(const Chat& chat, int exitStatus, const QString& output)
{
    if (const RunCopyDelivery* services = runCopies(); services && services->runStartRefusal)
        services->runStartRefusal(chat, exitStatus, output);
}

void ClaudeDeliveryNeighbours::postDirtyTreeBlock(const QUuid& chatID, const QUuid& entryID, const QString& folder,
                                                  const std::optional<DirtyTree>& tree,
                                                  const std::optional<QString>& problem)
{
    DirtyTreeBlock block;
    block.entryID = entryID;
    block.folder = folder;
    // Without a tree the block holds an empty one, and the problem text, if given, tells why.
    block.tree = tree.value_or(DirtyTree{});
    block.problem = problem;
    m_holds.setDirtyTreeBlocked(chatID, block);
    // Removes this chat's earlier error only; errors of other chats stay.
    m_model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.remove(chatID); });
}

void ClaudeDeliveryNeighbours::postChatNotice(const QUuid& chatID, const QString& text,
                                              const std::optional<QString>& key, int mode,
                                              const std::optional<QUuid>& entryID)
{
    (void)chatID;
    (void)text;
    (void)key;
    (void)mode;
    (void)entryID;
}

} // namespace orvane
