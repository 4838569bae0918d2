#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvane {

struct SupervisorInstance;

// Who of the peer agents reads the work while the engine prepares it.
struct PeerReading {
    std::optional<QDateTime> claudeSince;
    std::optional<QDateTime> codexSince;
    bool codexOut = false; // Codex does not take part
    bool claudeOut = false; // Claude does not take part

    bool operator==(const PeerReading&) const = default;
};

// What a chat is doing now. Derived on demand from the model and the last snapshot, never
// stored. Only Preparing, WaitingForLimit, WaitingForCodex and Failed carry a payload; the
// other payload fields stay at their defaults, so equality compares case and payload.
struct DirectChatPhase {
    enum class Kind {
        Preparing,
        WaitingForLimit,
        WaitingForCodex,
        Failed,
        New,
        Starting,
        Queued,
        EngineMismatch,
        RestartingFrozen,
        Frozen,
        Working,
        Verifying,
        Reviewing,
        Auditing,
        NeedsAttention,
        NeedsReview,
        Ready,
        Stopped,
        Resumable,
        Reviving,
        RevivalFailed,
    };

    Kind kind = Kind::New;
    PeerReading reading;            // Preparing
    std::optional<QDateTime> until; // WaitingForLimit, WaitingForCodex
    QString error;                  // Failed

    // An engine instance that stopped while owing work is only judged dead this long after
    // it started.
    static constexpr qint64 kDeadAfterSeconds = 60;

    [[nodiscard]] static DirectChatPhase of(Kind kind) { return DirectChatPhase{kind, {}, {}, {}}; }
    [[nodiscard]] static DirectChatPhase preparing(PeerReading reading) { return {Kind::Preparing, reading, {}, {}}; }
    [[nodiscard]] static DirectChatPhase waitingForLimit(std::optional<QDateTime> until)
    {
        return {Kind::WaitingForLimit, {}, std::move(until), {}};
    }
    [[nodiscard]] static DirectChatPhase waitingForCodex(std::optional<QDateTime> until)
    {
        return {Kind::WaitingForCodex, {}, std::move(until), {}};
    }
    [[nodiscard]] static DirectChatPhase failed(QString error) { return {Kind::Failed, {}, {}, std::move(error)}; }

    // Whether the binding has an outcome time, and whether bringing the instance back was given up.
    enum class Outcome { Open, Recorded };
    enum class Revival { Trying, GivenUp };
    // The phase of a chat whose binding resolves to this live instance. `now` decides whether
    // the instance is old enough to be judged dead.
    [[nodiscard]] static DirectChatPhase fromInstance(const SupervisorInstance& instance, Outcome outcome,
                                                      Revival revival, const QDateTime& now);

    // The phases that mark a chat as needing the user.
    [[nodiscard]] bool wantsAttention() const;
    // The phases in which the chat's work is under way or about to be: the sidebar's working
    // mark and the session row's spinner.
    [[nodiscard]] bool isBusy() const;

    bool operator==(const DirectChatPhase&) const = default;
};

} // namespace orvane
