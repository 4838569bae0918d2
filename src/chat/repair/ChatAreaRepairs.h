#pragma once

#include "chat/repair/RepairCare.h"

#include <QObject>

#include <functional>
#include <memory>

namespace orvane {

class ChatModel;
class ChatHolds;
class ChatResend;
class ChatState;

// The chat area's repairs of undelivered messages and what they read of the area: the
// chats, their folders, the sending state and the notices. The agent itself is run care's:
// until it hands one in (`setAgent`), a repair is offered but nothing starts. Main thread.
class ChatAreaRepairs final : public QObject, public RepairCareNeighbours, public ResendWatchNeighbours {
    Q_OBJECT
public:
    using AgentStart = std::function<std::shared_ptr<ProcessTreeStop>(const ChatRepair&, const QString& folder)>;
    using IncidentFiling = std::function<void(const RepairIncident&)>;

    // `resend` outlives the repairs.
    ChatAreaRepairs(ChatModel& model, ChatHolds& holds, ChatState& state, ChatResend& resend, QObject* parent = nullptr);

    [[nodiscard]] RepairCare& care() { return m_care; }
    void setAgent(AgentStart start) { m_agent = std::move(start); }
    // Where incidents go; until the reports take them they are only logged.
    void setIncidentFiling(IncidentFiling filing) { m_filing = std::move(filing); }

    QString stateDir() const override;
    std::optional<RepairProject> project(const QUuid& chatID) const override;
    std::shared_ptr<ProcessTreeStop> startAgent(const ChatRepair& repair, const QString& folder) override;
    void resend(const QUuid& entryID) override;
    void postToast(ToastMessage toast) override;
    void dismissToasts(const QString& key) override;
    QDateTime now() const override;
    RepairSettings settings() const override;
    std::optional<FailedMessage> lastFailedUserEntry(const QUuid& chatID) const override;
    bool hasChatError(const QUuid& chatID) const override;
    bool chatIsHeld(const QUuid& chatID) const override;
    void fileIncident(const RepairIncident& incident) override;
    ResendWatchNeighbours* watch() override { return this; }
    // The notices' actions: the chat is opened as the sidebar opens it (read while archived);
    // readiness is the readiness screen.
    void openChat(const QUuid& chatID) override;
    void openReadiness() override;

    bool isSending(const QUuid& chatID) const override;
    std::optional<QString> chatError(const QUuid& chatID) const override;
    bool isConfirmed(const QUuid& entryID) const override;
    void forgetConfirmation(const QUuid& entryID) override;
    std::optional<std::optional<ConversationEntry::Delivery>> delivery(const QUuid& entryID) const override;

private:
    ChatModel& m_model;
    ChatHolds& m_holds;
    ChatState& m_state;
    ChatResend& m_resend;
    AgentStart m_agent;
    IncidentFiling m_filing;
    RepairCare m_care{*this};
};

} // namespace orvane
