#pragma once

#include "automations/requests/AutomationCreation.h"
#include "base/Clock.h"
#include "core/services/AutomationDoor.h"
#include "model/chat/ChatSessionBinding.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

namespace orvane {

class ChatModel;

// What the automation request folder asks of the chats above the core.
class AutomationDoorNeighbours {
public:
    virtual ~AutomationDoorNeighbours() = default;
    // The folder a chat's next turn works in (it may bind the chat to the product's main folder).
    [[nodiscard]] virtual std::optional<Project> resolveChatFolder(const Product& product, const QUuid& chatID) = 0;
    // The engine instance a chat's session binding runs in, if it lives.
    [[nodiscard]] virtual std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) = 0;
    // A trigger's one line for people, as the automation screens word it: the door's answers
    // name triggers the way the user reads them.
    [[nodiscard]] virtual QString triggerText(const AutomationTrigger& trigger) const = 0;
};

// The automation request folder's answers: while this lives, the model's door polls and
// hands each request here. The asking chat is the one whose secret the request carries (a
// Codex turn's token, or the token its engine session was started with, which ends with the
// session as the engine's readings show it); a request without one is refused. Main thread
// only.
class AutomationRequests final : public QObject {
    Q_OBJECT

public:
    static constexpr int kPassesPerHeartbeat = AutomationDoor::kPassesPerHeartbeat;
    static constexpr qint64 kMaxRequestBytes = AutomationDoor::kMaxRequestBytes;

    AutomationRequests(ChatModel& model, AutomationDoor& door, AutomationDoorNeighbours& neighbours,
                       QObject* parent = nullptr);
    ~AutomationRequests() override;

    // The door's polling, driven from here by tests.
    [[nodiscard]] bool polling() const;
    void tick();
    void pollRequests(std::function<void()> done = {});
    [[nodiscard]] bool passRunning() const { return m_door.passRunning(); }
    void setClock(Clock clock);
    // The reply to one request's bytes (none: the file could not be read).
    [[nodiscard]] QJsonObject handleRequest(const std::optional<QByteArray>& bytes);
    // The chat that works in the folder: with a run, only the chat whose session runs it on
    // an instance of that run.
    [[nodiscard]] std::optional<Chat> workingChat(const QString& projectPath, const QString& runID) const;

private:
    class Creation;

    // Ends the tokens of the chats' engine sessions that ended.
    void followSessions();

    ChatModel& m_model;
    AutomationDoor& m_door;
    AutomationDoorNeighbours& m_neighbours;
    std::unique_ptr<Creation> m_creation;
};

} // namespace orvane
