#pragma once

#include "model/chat/Chat.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/product/Project.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkCopy.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>
#include <vector>

namespace orvane {

class ChatModel;

// Ties chats' session bindings to the engine's instances of the latest snapshot: which
// instance a binding talks to, an instance in a folder nobody holds (so a chat that lost its
// run can adopt it), the other chat that holds a folder's run, and the binding built from an
// instance. Folders compare in canonical form. Reads only; the callers store bindings.
// Main thread.
class SessionBindings final {
public:
    // What the answers are read from: the snapshot's instances, the stored chats in their
    // order, and the work that may own an instance without any chat claiming it.
    struct World {
        std::vector<SupervisorInstance> instances;
        QList<Chat> chats;
        std::vector<BacklogTask> tasks;
        std::vector<WorkCopy> copies;
    };

    // The model's snapshot, chats, backlog and work copies as they are now.
    [[nodiscard]] static World of(const ChatModel& model);

    // The binding claims the instance: equal run ids (tested first), or equal Claude session ids.
    [[nodiscard]] static bool claims(const ChatSessionBinding& binding, const SupervisorInstance& instance);
    // The instance works in the folder (both canonical).
    [[nodiscard]] static bool inFolder(const SupervisorInstance& instance, const QString& canonicalFolder);

    // The first instance in the binding's folder that the binding claims.
    [[nodiscard]] static std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding,
                                                                          const std::vector<SupervisorInstance>& instances);

    // The first instance in the folder that no other chat claims and that no backlog task or
    // automation run owns: a task's run, or a live copy of another run or task. The asking
    // chat's own binding never counts against an instance.
    [[nodiscard]] static std::optional<SupervisorInstance> unclaimedInstance(const QString& folder, const QUuid& chatID,
                                                                             const World& world);
    // Only the first instance in the folder is looked at: the first other chat that claims it.
    [[nodiscard]] static std::optional<std::pair<Chat, SupervisorInstance>> otherChatRun(const QString& folder,
                                                                                         const QUuid& chatID,
                                                                                         const World& world);
    [[nodiscard]] static ChatSessionBinding bindingForInstance(const Project& project, const SupervisorInstance& instance,
                                                               const std::optional<ChatSessionBinding>& earlier,
                                                               const QDateTime& now);

private:
    [[nodiscard]] static bool ownedByOtherWork(const SupervisorInstance& instance, const std::optional<Chat>& asking,
                                               const World& world);
};

} // namespace orvane
