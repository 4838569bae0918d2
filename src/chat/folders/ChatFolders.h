#pragma once

#include "chat/folders/ChatFolderChoice.h"
#include "chat/folders/ChatFolderMove.h"
#include "chat/sessions/EngineStopOutcome.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "model/snapshot/EngineInstance.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

class ChatModel;
class ChatHolds;
class ChatState;
struct BacklogTask;

// What moving a chat's folder asks of the chat's engine sessions and of work copies. The chat
// area implements it; tests bring a fake. Main thread.
class ChatFolderNeighbours {
public:
    using StopDone = std::function<void(EngineStopOutcome)>;

    virtual ~ChatFolderNeighbours() = default;

    // Stops a folder's engine run, ends its terminal session and waits until both are gone;
    // `done` runs once.
    virtual void stopEngineRun(const QString& folder, const QString& session, StopDone done) = 0;
    // The snapshot instance bound to a binding, as the chat phase finds it.
    [[nodiscard]] virtual std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) const = 0;
    // A separate copy of the chat's folder is being made.
    [[nodiscard]] virtual bool copyMaking(const QUuid& chatID) const = 0;
};

// Which folder of its product a chat works in, which it may choose, whether it may change
// folder now, and the change itself. A chat with a conversation keeps it: the old engine
// session is ended, the binding is rebuilt for the new folder and owes a handoff, which the
// next message text built for the chat claims and carries, and which is settled once that
// message has reached an agent (or released again when its Codex turn failed).
//
// Main thread only. Created after the model and destroyed before it; a move waiting on a
// stop when this object goes is dropped.
class ChatFolders final : public QObject {
    Q_OBJECT

public:
    using StopDone = ChatFolderNeighbours::StopDone;

    // `neighbours` outlive the folders.
    ChatFolders(ChatModel& model, ChatHolds& holds, ChatState& state, ChatFolderNeighbours& neighbours,
                QObject* parent = nullptr);
    ~ChatFolders() override;

    // The folder a chat's next turn works in: its session's folder while the product still
    // lists it, else the product's main folder, to which a stale binding is then moved.
    [[nodiscard]] static std::optional<Project> resolveChatFolder(ChatModel& model, const Product& product,
                                                                  const QUuid& chatID);
    [[nodiscard]] std::optional<Project> currentChatFolder(const QUuid& productID,
                                                           const std::optional<QUuid>& chatID) const;
    // The same folder, only looked up: a stale binding is left as it is, for readers that
    // must never change a chat.
    [[nodiscard]] static std::optional<Project> lookUpChatFolder(const ChatModel& model, const QUuid& productID,
                                                                 const std::optional<QUuid>& chatID);
    // In the product's resource order, one per project.
    [[nodiscard]] std::vector<ChatFolderChoice> chatFolderChoices(const QUuid& productID) const;
    [[nodiscard]] std::optional<ChatFolderMove::Refusal> canMoveChatFolder(const std::optional<QUuid>& chatID) const;
    [[nodiscard]] bool chatHasUserMessages(const std::optional<QUuid>& chatID) const;

    // None on success or when nothing had to change, else the text to show. `done` runs once:
    // at once for every answer but a move that waits for the old session's stop.
    using MoveDone = std::function<void(std::optional<QString>)>;
    void moveChatFolder(const ChatFolderChoice& choice, const QUuid& productID, const std::optional<QUuid>& chatID,
                        MoveDone done);

    // The handoff that must come first in this entry's text, claiming it for the entry when
    // the chat still owes one; none when the chat owes none or another live entry carries it.
    [[nodiscard]] std::optional<QString> folderMoveHandoff(const QUuid& chatID, const QUuid& entryID);
    // The entry reached an agent: the handoff it carried is settled.
    void settleSessionBinding(const QUuid& chatID, const QUuid& entryID);
    // The entry's Codex turn failed: the handoff is owed again.
    void releaseFolderMoveHandoff(const QUuid& chatID, const QUuid& entryID);

    [[nodiscard]] std::optional<Project> taskProject(const BacklogTask& task) const;

private:
    void finishMove(const QUuid& chatID, const QUuid& productID, const ChatFolderChoice& choice,
                    const std::optional<ChatSessionBinding>& oldBinding, const std::optional<Project>& current,
                    const MoveDone& done);
    void leaveMoving(const QUuid& chatID);
    [[nodiscard]] std::optional<SupervisorInstance> instanceOf(const ChatSessionBinding& binding) const;

    ChatModel& m_model;
    ChatHolds& m_holds;
    ChatState& m_state;
    ChatFolderNeighbours& m_neighbours;
    // The chats whose move this object started and has not finished.
    QSet<QUuid> m_moving;
};

} // namespace orvane
