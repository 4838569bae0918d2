#pragma once

#include "chat/repair/ChatRepair.h"
#include "chat/repair/RepairClock.h"
#include "chat/repair/ResendWatch.h"
#include "core/ToastMessage.h"

#include <QHash>
#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

namespace orvane {

class ProcessTreeStop;

// The folder a chat's repair agent works in, and the name its notices give it.
struct RepairProject {
    QString folder;
    QString name;
};

// The settings chat repair reads each time.
struct RepairSettings {
    bool autoRepair = true;
    bool shareErrorReports = true;
};

// The failed user message a repair is about.
struct FailedMessage {
    QUuid entryID;
    // The message met Codex's usage limit: the repair goes to Claude Code.
    bool codexWall = false;
};

// What one repair tells the makers: the fields of an incident report before its scrub.
struct RepairIncident {
    QUuid reportID;
    QString code;
    QString error;
    QUuid chatID;
    // "not_attempted", "fixed", "unverified", "not_fixed", "needs_user", "repair_unavailable".
    QString outcome;
    double duration = 0;
    std::optional<RepairFinding> finding;
    // "codex", "claude" or "none".
    QString agent;
    bool operator==(const RepairIncident&) const = default;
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

    [[nodiscard]] virtual RepairSettings settings() const { return {}; }
    // The chat's last failed user message; none when it has none.
    [[nodiscard]] virtual std::optional<FailedMessage> lastFailedUserEntry(const QUuid& chatID) const
    {
        (void)chatID;
        return std::nullopt;
    }
    // The chat still has a delivery failure recorded (it was not sent again meanwhile).
    [[nodiscard]] virtual bool hasChatError(const QUuid& chatID) const
    {
        (void)chatID;
        return true;
    }
    // The chat waits for the user at a start gate.
    [[nodiscard]] virtual bool chatIsHeld(const QUuid& chatID) const
    {
        (void)chatID;
        return false;
    }
    // Tells one failure apart from another across repairs; the error's SHA-256 until the
    // incident reports give their scrubbed one.
    [[nodiscard]] virtual QString fingerprint(const QString& code, const QString& error) const;
    // Hands an incident to the reports; with sharing off it is never called.
    virtual void fileIncident(const RepairIncident& incident) { (void)incident; }
    [[nodiscard]] virtual RepairClock& clock() { return RepairClock::real(); }
    // What the resend watch reads; none sends again without watching.
    [[nodiscard]] virtual ResendWatchNeighbours* watch() { return nullptr; }
    virtual void openChat(const QUuid& chatID) { (void)chatID; }
    virtual void openReadiness() {}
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

    // A delivery failure of the chat: records a repair and, when it may, starts it after a
    // short pause. `code` and `mayHaveArrived` are the failure's details; none for a notice
    // that is not about delivery.
    struct Failure {
        QString code;
        bool mayHaveArrived = false;
    };
    void repairDelivery(const QUuid& chatID, const QString& errorText, const std::optional<Failure>& failure);
    // The agent's run of the chat's repair of `incidentID` has ended.
    void finishRepair(const QUuid& chatID, const QUuid& incidentID, const RepairOutcome& outcome,
                      double watchSeconds = kWatchSeconds);

    static constexpr std::chrono::milliseconds kStartPause{1200};
    // A repair of the same failure started less than this long ago does not start by itself.
    static constexpr qint64 kRecentSeconds = 1800;
    static constexpr double kWatchSeconds = 300;

    void startRepair(const QUuid& chatID);
    // A running repair only: leaves the cancel marker and ends the agent.
    void stopRepair(const QUuid& chatID);
    void dismissRepair(const QUuid& chatID);
    void resendAfterRepair(const QUuid& chatID);

signals:
    void repairsChanged();

private:
    void remove(const QUuid& chatID);
    void postRepairToast(const ChatRepair& repair);
    void report(const ChatRepair& repair, const QString& outcome, const std::optional<RepairFinding>& finding,
                const QString& agent);
    void afterWatch(const QUuid& chatID, const QUuid& incidentID, const RepairOutcome& outcome,
                    const ResendOutcome& answer);
    [[nodiscard]] double durationOf(const ChatRepair& repair) const;

    RepairCareNeighbours& m_neighbours;
    QHash<QUuid, ChatRepair> m_repairs;
    QHash<QString, QDateTime> m_attempts;
    QHash<QUuid, std::shared_ptr<ProcessTreeStop>> m_children;
};

} // namespace orvane
