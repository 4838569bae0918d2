#pragma once

#include "chat/sessions/ChatCopyRefusal.h"
#include "model/chat/Chat.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "model/work/DirtyTree.h"
#include "model/work/WorkCopy.h"

#include <QString>
#include <QUuid>

#include <expected>
#include <functional>
#include <optional>

class QObject;

namespace orvane {

class ChatModel;
class ChatHolds;

// What the automations area offers a model's Claude deliveries once it runs: a run's or
// chat's copy as the turn's folder, a binding moved into the copy, a refused start of a run.
// An empty function is not offered.
struct RunCopyDelivery {
    std::function<void(const Project& project, const Chat& chat,
                       std::function<void(std::expected<Project, ChatCopyRefusal>)> done)>
        runCopyForContinuation;
    std::function<std::optional<ChatSessionBinding>(const std::optional<ChatSessionBinding>& binding, const WorkCopy& copy)>
        sessionForChatCopy;
    std::function<void(const Chat& chat, int exitStatus, const QString& output)> runStartRefusal;
};

// The services of other areas that delivering a Claude turn uses: the chat's folder, its
// automation run's copy, folder moves, the uncommitted-changes gate and the refresh. Their
// areas fill them in; until then each does the least that keeps a message safe. Main thread.
class ClaudeDeliveryNeighbours {
public:
    ClaudeDeliveryNeighbours(ChatModel& model, ChatHolds& holds)
        : m_model(model)
        , m_holds(holds)
    {
    }
    virtual ~ClaudeDeliveryNeighbours() = default;

    // The automations area's services for every delivery of `model`, from now on; a later
    // call replaces them. Main thread.
    static void offerRunCopies(ChatModel& model, RunCopyDelivery services);

    // The chat's folder: the one its binding names when the product still has it, else the
    // product's main folder (a binding of another folder is then replaced by a fresh one).
    virtual std::optional<Project> resolveChatFolder(const Product& product, const QUuid& chatID);
    // The folder this turn works in: the chat's work copy, or a refusal. Without the
    // automations area's services the folder itself.
    virtual void runCopyForContinuation(const Project& project, const Chat& chat, QObject* context,
                                        std::function<void(std::expected<Project, ChatCopyRefusal>)> done);
    // The binding moved into the chat's work copy; none when its run cannot move (always none
    // without the automations area's services).
    virtual std::optional<ChatSessionBinding> sessionForChatCopy(const std::optional<ChatSessionBinding>& binding,
                                                                 const WorkCopy& copy);
    // The entry reached the agent: a folder move's hand-over that it carried is settled.
    virtual void settleSessionBinding(const QUuid& chatID, const QUuid& entryID);
    // A start refused with 76-79 for an automation run's chat becomes the run's failure.
    virtual void runStartRefusal(const Chat& chat, int exitStatus, const QString& output);
    // Holds the message behind the folder's uncommitted changes: the chat's gate fills it in;
    // until then the block is only recorded, so the message stays held and the chat shows why.
    virtual void postDirtyTreeBlock(const QUuid& chatID, const QUuid& entryID, const QString& folder,
                                    const std::optional<DirtyTree>& tree, const std::optional<QString>& problem);
    // `work` once the engine may take new work: not while its scripts are being replaced.
    // Never when `context` is gone by then. At once by default.
    virtual void whenEngineFree(QObject* context, std::function<void()> work)
    {
        (void)context;
        work();
    }
    // One refresh of the engine state (not full); `done` once applied.
    virtual void refresh(std::function<void()> done) { done(); }
    // A chat notice of chat sending about the message, if any; chat sending fills it in.
    virtual void postChatNotice(const QUuid& chatID, const QString& text, const std::optional<QString>& key, int mode,
                                const std::optional<QUuid>& entryID);

protected:
    [[nodiscard]] const RunCopyDelivery* runCopies() const;

    ChatModel& m_model;
    ChatHolds& m_holds;
};

} // namespace orvane
