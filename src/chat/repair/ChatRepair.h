#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace orvane {

// What a repair agent reported about an undelivered message.
struct RepairFinding {
    bool fixed = false;
    QString cause;
    QString summary{};
    QStringList changed{};
    // What looks like a fault of the application itself; empty when none.
    QString productBug;
    bool retrySafe = false;

    bool operator==(const RepairFinding&) const = default;
};

// The repair of a chat message that could not be delivered; at most one per chat.
struct ChatRepair {
    enum class Agent { Codex, Claude };
    // Why a fixed message is not known to have arrived.
    enum class Unconfirmed { Queued, StillSending, NotResent };

    struct Phase {
        enum class Kind { Verifying, Fixed, Unconfirmed, NotFixed, NeedsYou, Unavailable, Offered, Running };
        Kind kind = Kind::Offered;
        // The summary, or for `Unavailable` the reason; empty for `Offered` and `Running`.
        QString text;
        // Only for `Unconfirmed`.
        ChatRepair::Unconfirmed why = ChatRepair::Unconfirmed::Queued;

        [[nodiscard]] static Phase offered() { return {Kind::Offered, {}, {}}; }
        [[nodiscard]] static Phase running() { return {Kind::Running, {}, {}}; }
        [[nodiscard]] static Phase verifying(QString summary) { return {Kind::Verifying, std::move(summary), {}}; }
        [[nodiscard]] static Phase fixed(QString summary) { return {Kind::Fixed, std::move(summary), {}}; }
        [[nodiscard]] static Phase unconfirmed(QString summary, ChatRepair::Unconfirmed why)
        {
            return {Kind::Unconfirmed, std::move(summary), why};
        }
        [[nodiscard]] static Phase notFixed(QString summary) { return {Kind::NotFixed, std::move(summary), {}}; }
        [[nodiscard]] static Phase needsYou(QString summary) { return {Kind::NeedsYou, std::move(summary), {}}; }
        [[nodiscard]] static Phase unavailable(QString reason) { return {Kind::Unavailable, std::move(reason), {}}; }

        bool operator==(const Phase&) const = default;
    };

    QUuid incidentID;
    QUuid chatID;
    QUuid entryID;
    QString code;
    QString error;
    QString fingerprint;
    // The message may be sent again by itself.
    bool resendable = false;
    Phase phase;
    std::optional<QDateTime> startedAt;
    std::optional<Agent> agent;
    std::optional<RepairFinding> finding;
    std::optional<QString> detail;

    bool operator==(const ChatRepair&) const = default;
};

// How a repair agent's run ended.
struct RepairOutcome {
    enum class Kind { Answered, Unavailable, Failed, Cancelled };
    Kind kind = Kind::Cancelled;
    // Answered only.
    RepairFinding finding;
    // Answered: who answered; Failed: who ran last.
    ChatRepair::Agent agent = ChatRepair::Agent::Codex;
    // Unavailable: the reason; Failed: the message.
    QString text;

    [[nodiscard]] static RepairOutcome answered(RepairFinding f, ChatRepair::Agent a)
    {
        return {Kind::Answered, std::move(f), a, {}};
    }
    [[nodiscard]] static RepairOutcome unavailable(QString reason)
    {
        return {Kind::Unavailable, {}, ChatRepair::Agent::Codex, std::move(reason)};
    }
    [[nodiscard]] static RepairOutcome failed(QString message, ChatRepair::Agent a)
    {
        return {Kind::Failed, {}, a, std::move(message)};
    }
    [[nodiscard]] static RepairOutcome cancelled() { return {}; }
    bool operator==(const RepairOutcome&) const = default;
};

} // namespace orvane
