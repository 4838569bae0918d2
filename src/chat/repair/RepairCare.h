#pragma once

#include "base/Clock.h"
#include "chat/repair/ChatRepair.h"
#include "core/ToastMessage.h"

#include <QHash>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class ProcessTreeStop;

// The repairs of undelivered chat messages, one per chat, and what the repair row asks of
// them: start, stop, put away and send again. Which agent runs and how its outcome is read
// belong to run care, which hands them in as services; without an agent nothing starts.
// Main thread.
class RepairCare final : public QObject {
    Q_OBJECT
public:
    struct Project {
        QString folder;
        QString name;
    };
    struct Services {
        std::function<QString()> stateDir;
        // The chat's project; none when the chat, its product or its folder is not found.
        std::function<std::optional<Project>(const QUuid& chatID)> project;
        // Starts the repair agent in the folder; what stops its live child through the process
        // runner, or none when it could not start.
        std::function<std::shared_ptr<ProcessTreeStop>(const ChatRepair& repair, const QString& folder)> startAgent;
        std::function<void(const QUuid& entryID)> resend;
        std::function<void(ToastMessage toast)> postToast;
        std::function<void(const QString& key)> dismissToasts;
        Clock clock;
    };

    explicit RepairCare(Services services, QObject* parent = nullptr);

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

    Services m_services;
    QHash<QUuid, ChatRepair> m_repairs;
    QHash<QString, QDateTime> m_attempts;
    QHash<QUuid, std::shared_ptr<ProcessTreeStop>> m_children;
};

} // namespace orvane
