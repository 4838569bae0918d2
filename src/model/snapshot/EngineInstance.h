#pragma once

#include "model/snapshot/CodexDecision.h"
#include "model/common/Json.h"
#include "model/chat/PendingQuestion.h"
#include "model/common/RawEnum.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>
#include <vector>

// One engine instance (a worker in one project folder) as read in one refresh, with the
// small records it holds and the rules that judge it. The engine client fills the record;
// the rules that compare with the present take `now`, so they are exact under test.
namespace orvane {

enum class WorkerPhase { Starting, Working, AwaitingDecision, PausedForLimit, Reviewing, Done, Blocked, Stalled, Offline, Idle };

// The worker's own report of how its work ended.
enum class WorkerOutcome { SucceededChanges, SucceededNoChange, SucceededResearch, Blocked, NeedsInput, Failed };

// Trimmed, then matched exactly; an absent or empty text gives nothing.
[[nodiscard]] std::optional<WorkerOutcome> parseWorkerOutcome(const std::optional<QString>& text);

enum class FrozenRecovery { Restarting, GaveUp };

// Progress of the review loop ("review-progress.json").
struct ReviewProgress {
    enum class Kind { Review, Remediation, Nudge };

    Kind kind = Kind::Review;
    int round = 1; // at least 1
    int max = 0;
    std::optional<int> findings;
    std::optional<int> previousFindings;
    std::optional<int> stall;
    std::optional<int> stallLimit;

    // Nothing without a known "kind" or without a whole "round" of 1 or more. Counts that
    // are not whole numbers within range are left out ("max" then 0).
    [[nodiscard]] static std::optional<ReviewProgress> fromJson(const QJsonValue& value);

    bool operator==(const ReviewProgress&) const = default;
};

// A peer consultation running now.
struct PeerWork {
    QDateTime startedAt;
    qint64 bytes = 0; // size of the partial output so far

    bool operator==(const PeerWork&) const = default;
};

// One thing Codex produced for the run.
struct CodexReviewArtifact {
    enum class Kind { Review, Audit, Decision, Position };

    QString key; // the kind's word, ":" and where the artifact came from
    Kind kind = Kind::Review;
    QDateTime at;
    QString text;

    // What an artifact's text (or a chat entry made from one) says under its heading: the
    // text after the heading's line and the blank line below it, trimmed.
    [[nodiscard]] static QString bodyOf(const QString& text);
    [[nodiscard]] static bool isReviewText(const QString& text);
    [[nodiscard]] static bool isAuditText(const QString& text);

    bool operator==(const CodexReviewArtifact&) const = default;
};

// What a waiting instance waits for.
struct AwaitingWait {
    enum class Kind { CodexWindow, Director };

    Kind kind = Kind::Director;
    QDateTime until;

    bool operator==(const AwaitingWait&) const = default;
};

// One dispatch of work to the instance. Its own JSON form requires "id", "task" and
// "chat"; the other keys are taken when present.
struct DispatchRecord {
    QString id;
    std::optional<QDateTime> at;
    QString task;
    std::optional<QString> reportKey;
    std::optional<QString> result;
    std::optional<QDateTime> finishedAt{};
    bool chat = false;

    [[nodiscard]] static std::expected<DispatchRecord, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const DispatchRecord&) const = default;
};

// Why and since when an instance waits its turn ("queue-wait.json").
struct QueueWait {
    QString reason;
    QDateTime since;

    // Nothing unless "reason" is a non-empty string. A missing or unusable "since" takes
    // the file's modification time, so the start stays put from one refresh to the next.
    [[nodiscard]] static std::optional<QueueWait> fromJson(const QJsonValue& value, const QDateTime& fileModified);

    bool operator==(const QueueWait&) const = default;
};

struct SupervisorInstance {
    QString slug; // identity: the instance folder's name
    QString projectPath;
    QString session;
    std::optional<QString> branch;
    std::optional<QString> baseBranch;
    std::optional<QString> baseSHA;
    std::optional<QString> runID;
    std::optional<QString> authMode;
    std::optional<QString> sessionID;
    std::optional<QDateTime> startedAt;
    std::optional<QDateTime> lastActivity;
    bool watchdogAlive = false;
    std::optional<QString> doneResult;
    std::optional<QDateTime> finishedAt;
    std::optional<QDateTime> pausedResumeAt;
    std::optional<QDateTime> awaitingUntil;
    std::optional<QString> awaitingReason;
    std::optional<ReviewProgress> reviewProgress;
    std::optional<QString> auditState;
    bool reviewActive = false;
    std::optional<QString> reviewStage;
    std::optional<QString> workerStatus;
    int queuedMessageCount = 0;
    std::vector<QUuid> queuedMessageIDs;
    bool preparing = false;
    bool queuedWork = false;
    std::optional<QString> queueWaitReason;
    std::optional<QDateTime> queueWaitSince;
    std::optional<QString> pauseProvider;
    std::optional<QString> degradedNote;
    // What the chat's Claude Code was started without: project settings a Codex turn changed.
    std::optional<QString> settingsLeftOut;
    std::optional<QString> codexUnavailable;
    std::optional<QString> claudeUnavailable;
    std::vector<QUuid> failedMessageIDs;
    std::vector<CodexReviewArtifact> codexArtifacts;
    int pendingFiles = 0;
    bool owesWork = false;
    bool directorStopped = false;
    std::optional<PeerWork> peerClaude;
    std::optional<PeerWork> peerCodex;
    bool hasPlan = false;
    bool hasResearch = false;
    std::optional<PendingUserQuestion> pendingQuestion;
    std::optional<CodexDecision> codexDecision;
    std::optional<int> scopeViolationCount;
    std::optional<WorkerOutcome> outcome;
    std::optional<QString> outcomeSummary;
    bool stalled = false;
    std::optional<FrozenRecovery> frozenRecovery;
    bool offline = false;
    std::optional<QDateTime> offlineSince;
    std::optional<DispatchRecord> dispatch;
    std::vector<DispatchRecord> finishedDispatches;
    std::optional<QDateTime> permissionWaitSince;
    std::optional<QDateTime> screenWaitSince;

    // The first rule that holds wins: review, audit, busy worker, done word, Codex or
    // director wait, usage pause, watchdog gone (idle, before offline and stalled),
    // offline, stalled, started under 8 s ago, else working.
    [[nodiscard]] WorkerPhase phase(const QDateTime& now) const;
    [[nodiscard]] bool isBusy() const;
    [[nodiscard]] bool isWaitingForUser() const;
    [[nodiscard]] bool isPausedForCodex() const;
    // Stalled instances are not excluded here; a done word is.
    [[nodiscard]] bool isIdle(const QDateTime& now) const;
    [[nodiscard]] bool isSettled(const QDateTime& now) const;
    // Claude Code waits at its empty prompt: its own status says idle, and nothing is under
    // way, queued, or waiting on the user.
    [[nodiscard]] bool isAtPrompt() const;
    [[nodiscard]] std::optional<AwaitingWait> awaitingWait() const;

    bool operator==(const SupervisorInstance&) const = default;
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::WorkerPhase> {
    using E = orvane::WorkerPhase;
    static constexpr std::array table{
        EnumEntry<E>{E::Starting, "starting"},
        EnumEntry<E>{E::Working, "working"},
        EnumEntry<E>{E::AwaitingDecision, "awaitingDecision"},
        EnumEntry<E>{E::PausedForLimit, "pausedForLimit"},
        EnumEntry<E>{E::Reviewing, "reviewing"},
        EnumEntry<E>{E::Done, "done"},
        EnumEntry<E>{E::Blocked, "blocked"},
        EnumEntry<E>{E::Stalled, "stalled"},
        EnumEntry<E>{E::Offline, "offline"},
        EnumEntry<E>{E::Idle, "idle"},
    };
};

template <>
struct orvane::EnumTraits<orvane::WorkerOutcome> {
    using E = orvane::WorkerOutcome;
    static constexpr std::array table{
        EnumEntry<E>{E::SucceededChanges, "succeeded_changes"},
        EnumEntry<E>{E::SucceededNoChange, "succeeded_no_change"},
        EnumEntry<E>{E::SucceededResearch, "succeeded_research"},
        EnumEntry<E>{E::Blocked, "blocked"},
        EnumEntry<E>{E::NeedsInput, "needs_input"},
        EnumEntry<E>{E::Failed, "failed"},
    };
};

template <>
struct orvane::EnumTraits<orvane::FrozenRecovery> {
    using E = orvane::FrozenRecovery;
    static constexpr std::array table{
        EnumEntry<E>{E::Restarting, "restarting"},
        EnumEntry<E>{E::GaveUp, "gaveUp"},
    };
};

template <>
struct orvane::EnumTraits<orvane::ReviewProgress::Kind> {
    using E = orvane::ReviewProgress::Kind;
    static constexpr std::array table{
        EnumEntry<E>{E::Review, "review"},
        EnumEntry<E>{E::Remediation, "remediation"},
        EnumEntry<E>{E::Nudge, "nudge"},
    };
};

template <>
struct orvane::EnumTraits<orvane::CodexReviewArtifact::Kind> {
    using E = orvane::CodexReviewArtifact::Kind;
    static constexpr std::array table{
        EnumEntry<E>{E::Review, "review"},
        EnumEntry<E>{E::Audit, "audit"},
        EnumEntry<E>{E::Decision, "decision"},
        EnumEntry<E>{E::Position, "position"},
    };
};
