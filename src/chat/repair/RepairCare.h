#pragma once

#include "chat/repair/ChatRepair.h"
#include "core/ToastMessage.h"

#include <QHash>
#include <QObject>

#include <memory>
#include <optional>

namespace orvane {

class ProcessTreeStop;

// The folder a chat's repair agent works in, and the name its notices give it.
struct RepairProject {
    QString folder;
    QString name;
};

// What the repairs ask of run care, which runs the agent and reads its outcome, and of the
// chats and notices around them. Main thread.
class RepairCareNeighbours {
public:
    virtual ~RepairCareNeighbours() = default;

    // Where the repair agents leave their pid files and cancel markers; none when empty.
    [[nodiscard]] virtual QString stateDir() const = 0;
    // The chat's project; none when the chat, its product or its folder is not found.
    [[nodiscard]] virtual std::optional<RepairProject> project(const QUuid& chatID) const = 0;
    // Starts the repair agent in the folder; what stops its live child through the process
    // runner, or none when it could not start.
    virtual std::shared_ptr<ProcessTreeStop> startAgent(const ChatRepair& repair, const QString& folder) = 0;
    virtual void resend(const QUuid& entryID) = 0;
    virtual void postToast(ToastMessage toast) = 0;
    virtual void dismissToasts(const QString& key) = 0;
    [[nodiscard]] virtual QDateTime now() const = 0;
};

// The repairs of undelivered chat messages, one per chat, and what the repair row asks of
// them: start, stop, put away and send again. Which agent runs and how its outcome is read
// belong to run care, one of the neighbours; without an agent nothing starts.
// Main thread.
class RepairCare final : public QObject {
    Q_OBJECT
public:
    using Project = RepairProject;

    // `neighbours` outlive the repairs.
    explicit RepairCare(RepairCareNeighbours& neighbours, QObject* parent = nullptr);

    [[nodiscard]] const QHash<QUuid, ChatRepair>& repairs() const { return m_repairs; }
    [[nodiscard]] std::optional<ChatRepair> repair(const QUuid& chatID) const;
    // Records or replaces the chat's repair.
    void setRepair(const ChatRepair& repair);
    // When each chat's repair of one failure ("<CHAT>|<fingerprint>") was last attempted.
    [[nodiscard]] const QHash<QString, QDateTime>& attempts() const { return m_attempts; }
    // The toast key of a chat's repair notices.
    [[nodiscard]] static QString toastKey(const QUuid& chatID);

    void startRepair(const QUuid& chatID);
    // A running repair only: leaves the cancel marker and ends the agent.
    void stopRepair(const QUuid& chatID);
    void dismissRepair(const QUuid& chatID);
    void resendAfterRepair(const QUuid& chatID);

signals:
    void repairsChanged();

private:
    void remove(const QUuid& chatID);

    RepairCareNeighbours& m_neighbours;
    QHash<QUuid, ChatRepair> m_repairs;
    QHash<QString, QDateTime> m_attempts;
    QHash<QUuid, std::shared_ptr<ProcessTreeStop>> m_children;
};

} // namespace orvane
