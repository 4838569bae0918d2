#pragma once

#include "model/chat/Attachment.h"
#include "model/common/Json.h"
#include "model/work/TaskEnums.h"
#include "model/work/TaskHold.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// How a finished task is reviewed; derived, never stored.
enum class TaskReviewKind { Visual, Changes, NoChanges };

// One unit of work for a worker on one project folder.
struct BacklogTask {
    struct AttachmentPath {
        QString name;
        QString location;
        bool operator==(const AttachmentPath&) const = default;
    };

    QUuid id;
    QString title;
    QString detail;
    std::optional<QUuid> projectID;
    std::optional<QString> projectPath;
    TaskType type = TaskType::Feature;
    Priority priority = Priority::P2;
    TaskState state = TaskState::Ready;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QString> queueDirName;
    std::optional<QDateTime> dispatchedAt;
    std::optional<QString> lastOutcome;
    std::vector<QString> reviewFeedback;
    std::optional<QUuid> fromCaptureID;
    std::vector<Attachment> attachments;
    std::optional<QString> boundBranch;
    std::optional<QString> boundBaseSHA;
    std::optional<QString> boundBaseBranch;
    std::optional<QString> boundSessionID;
    std::optional<QString> boundDispatchID;
    std::optional<QString> boundReportKey;
    std::optional<QString> boundRunID;
    std::optional<QDateTime> finalizingSince;
    std::vector<QUuid> dependsOn;
    // Any value, even empty text, blocks dispatch.
    std::optional<QString> externalBlocker;
    bool autoResume = false;
    std::optional<QString> requestedBranch;
    std::optional<QString> askedVerbatim;
    std::vector<TaskHold> holds;
    std::optional<QString> worktree;
    std::vector<QString> retiredWorktrees;
    bool wantsReport = true;
    std::optional<RunMode> runMode;
    std::vector<QString> writePaths;
    std::vector<QString> nonGoals;
    std::vector<QString> acceptance;
    bool surfaceUserFacingCopy = false;
    bool surfaceVisual = false;
    bool surfaceBehavior = false;
    std::optional<VerificationProfile> verificationProfile;
    std::vector<QString> planSteps;
    std::optional<QUuid> productID;
    std::optional<QUuid> chatID;

    // What was read but could not be held, written back unchanged, so that saving a task
    // never destroys a value a newer or other writer left there.
    json::Unread unread;

    // `id` is required; other keys take their defaults when absent or null and are read
    // strictly, except requestedBranch, chatID and askedVerbatim, which fall back to their
    // defaults when unreadable, and holds and retiredWorktrees, which are read element by
    // element. Missing timestamps take `now`.
    [[nodiscard]] static std::expected<BacklogTask, json::DecodeError> fromJson(const QJsonValue& value,
                                                                               const QDateTime& now);
    // As above with the current time in whole seconds.
    [[nodiscard]] static std::expected<BacklogTask, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] bool isDispatchable() const;
    [[nodiscard]] bool endedWithoutChanges() const;
    [[nodiscard]] TaskReviewKind reviewKind() const;
    // Name and location of each attachment: a stored file inside `attachmentsFolder` (the
    // state folder's "attachments"), or a link. A stored path that would lead outside that
    // folder (by "..", as an absolute path or through a symbolic link) is skipped, so a
    // task's data can never point a worker at another file.
    [[nodiscard]] std::vector<AttachmentPath> attachmentPaths(const QString& attachmentsFolder) const;
    // The brief a worker receives in its mission prompt.
    [[nodiscard]] QString briefText(const QString& attachmentsFolder) const;

    bool operator==(const BacklogTask&) const = default;
};

} // namespace orvane
