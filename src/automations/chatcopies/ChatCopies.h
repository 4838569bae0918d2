#pragma once

#include "automations/closing/AfterRunNeighbours.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/product/Project.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/WorkCopy.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvane {

class AutomationStore;
class ConversationStore;
class RunCopyClosing;
class RunCopyMerging;

// Why a chat's copy could not be made or used: the text, whether it is shown as a plain
// notice, and the automation to start again, if any.
struct CopyRefusal {
    QString message;
    bool needsYou = false;
    std::optional<QUuid> startAgain;
    bool operator==(const CopyRefusal&) const = default;
};

namespace ChatCopyLinks {

// The binding a chat gets when its session moves into its copy's folder, carrying over what
// the old one knew; none when no move is due (no binding, already there, or the chat's own
// engine instance is still live). `bound` is the instance of the chat's binding.
[[nodiscard]] std::optional<ChatSessionBinding> sessionBindingForCopy(const std::optional<ChatSessionBinding>& binding,
                                                                      const WorkCopy& copy,
                                                                      const std::optional<SupervisorInstance>& bound,
                                                                      const std::vector<SupervisorInstance>& instances);

// Keeps the chat linked to the copy it works in (run id, copy, wants-copy, its binding in the
// copy); leaves a chat alone while its message is being sent or when it works in another copy.
void syncChatCopy(ConversationStore& conversations, const AfterRunNeighbours& neighbours, const QUuid& chatID,
                  const std::optional<QUuid>& runID, const WorkCopy& copy);

// The branch a chat's copy wants: "orvane/chat-" and the chat id's first 8 digits, lower case.
[[nodiscard]] QString chatBranch(const QUuid& chatID);

} // namespace ChatCopyLinks

// An ordinary chat's own copy: made when its next message needs it, found, merged back or
// thrown away. Main thread; git runs off it.
class ChatCopies final : public QObject {
    Q_OBJECT

public:
    using Answer = std::function<void(std::optional<QString>)>;

    ChatCopies(AutomationStore& store, ConversationStore& conversations, std::shared_ptr<RunCopyMerging> merging,
               AfterRunNeighbours neighbours, QObject* parent = nullptr);

    // Only the send-time resolution calls this, one at a time per chat.
    void makeChatCopy(const QUuid& chatID, const Project& project,
                      std::function<void(std::expected<WorkCopy, CopyRefusal>)> done);
    // The live copy the chat's link names; none otherwise.
    [[nodiscard]] std::optional<WorkCopy> copyForChat(const std::optional<QUuid>& chatID) const;
    void mergeChatCopy(const QUuid& chatID, Answer done);
    void discardChatCopy(const QUuid& chatID, Answer done);

    [[nodiscard]] static QString stillWorkingText();

private:
    [[nodiscard]] bool stillWorking(const QUuid& chatID) const;
    void unlink(const QUuid& chatID);

    AutomationStore& m_store;
    ConversationStore& m_conversations;
    std::shared_ptr<RunCopyMerging> m_merging;
    AfterRunNeighbours m_n;
};

} // namespace orvane
