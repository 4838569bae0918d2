#pragma once

#include "core/services/AutomationCreation.h"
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

class AppModel;
class AutomationDoor;

// What the automation request folder asks of the chats above the core.
class AutomationDoorNeighbours {
public:
    virtual ~AutomationDoorNeighbours() = default;
    // The folder a chat's next turn works in (it may bind the chat to the product's main folder).
    [[nodiscard]] virtual std::optional<Project> resolveChatFolder(const Product& product, const QUuid& chatID) = 0;
    // The engine instance a chat's session binding runs in, if it lives.
    [[nodiscard]] virtual std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding& binding) = 0;
};

// The automation request folder at work: while the model's door runs it keeps the
// "service.json" heartbeat and answers each request in the folder with exactly one ".done"
// reply; a request left unanswered for more than two minutes is deleted without a reply,
// since its writer has stopped waiting. The asking chat is the one whose secret the request
// carries (a Codex turn's token, or the token its engine session was started with); a
// request without one is refused. Requests are handled one after another on the main
// thread. Main thread only.
class AutomationRequests final : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollInterval{400};
    static constexpr int kPassesPerHeartbeat = 12;
    static constexpr std::chrono::seconds kStaleAfter{120};
    // Far more than any request the engine's command writes; a larger file is answered as
    // unreadable, never read whole.
    static constexpr qint64 kMaxRequestBytes = qint64(256) * 1024;

    AutomationRequests(AppModel& model, AutomationDoor& door, AutomationDoorNeighbours& neighbours,
                       QObject* parent = nullptr);
    ~AutomationRequests() override;

    [[nodiscard]] bool polling() const { return m_timer.isActive(); }
    // The moment a pass compares the requests' ages with (tests set it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    // Passes made since the door started (the heartbeat follows every twelfth).
    [[nodiscard]] int passes() const { return m_passes; }
    // What the timer does every 0.4 s: one pass, and the heartbeat again after every
    // twelfth.
    void tick();
    // One pass over the folder.
    void pollRequests();
    // The reply to one request's bytes (none: the file could not be read).
    [[nodiscard]] QJsonObject handleRequest(const std::optional<QByteArray>& bytes);
    // The chat that works in the folder: with a run, only the chat whose session runs it on
    // an instance of that run.
    [[nodiscard]] std::optional<Chat> workingChat(const QString& projectPath, const QString& runID) const;

private:
    class Creation;

    void followDoor();

    AppModel& m_model;
    AutomationDoor& m_door;
    AutomationDoorNeighbours& m_neighbours;
    std::unique_ptr<Creation> m_creation;
    QTimer m_timer;
    int m_passes = 0;
    QSet<QString> m_inFlight;
    std::function<QDateTime()> m_clock;
};

} // namespace orvane
