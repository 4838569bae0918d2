#include "model/work/BacklogTask.h"

#include "base/FilePaths.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

namespace {

const QString kDirectorHead = QStringLiteral(
    "\n--- ЩО ПРОСИВ ДИРЕКТОР, ЙОГО СЛОВАМИ І ЙОГО НУМЕРАЦІЄЮ ---\n"
    "Це першоджерело. План вище — наш спосіб це зробити, але звітуй саме за цими пунктами і\n"
    "саме цими номерами: по кожному скажи, закрито / частково / не закрито / заблоковано, і\n"
    "дай доказ саме там. Нічого з цього списку не має зникнути у звіті.\n");
const QString kDirectorEnd = QStringLiteral("\n--- кінець списку користувача ---");
const QString kAttachmentsHead =
    QStringLiteral("\nВкладення (відкрий за абсолютними шляхами — це контекст задачі):");
const QString kReviewHead = QStringLiteral("\nЗауваження від рев'ю (виправ повністю):");


// The location of a stored attachment, or nothing when the stored path leads outside the
// attachments folder. Symbolic links are resolved as far as the path exists.
std::optional<QString> storedLocation(const QString& folder, const QString& relativePath)
{
    if (relativePath.isEmpty() || QDir::isAbsolutePath(relativePath))
        return std::nullopt;
    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString location = QDir::cleanPath(base + QLatin1Char('/') + relativePath);
    if (!FilePaths::isInside(location, base, FilePaths::FolderItself::Outside))
        return std::nullopt;

    const QString canonicalBase = QFileInfo(base).canonicalFilePath();
    if (canonicalBase.isEmpty())
        return location; // the folder does not exist, so nothing in it can be a link
    QString probe = location;
    while (probe != base && !QFileInfo::exists(probe) && !QFileInfo(probe).isSymLink())
        probe = QFileInfo(probe).path();
    if (probe == base)
        return location;
    const QString canonical = QFileInfo(probe).canonicalFilePath();
    if (!FilePaths::isInside(canonical, canonicalBase, FilePaths::FolderItself::Outside))
        return std::nullopt; // a dangling link, or a link that leads out
    return location;
}

} // namespace

std::expected<BacklogTask, json::DecodeError> BacklogTask::fromJson(const QJsonValue& value, const QDateTime& now)
{
    json::ObjectReader r(value);
    BacklogTask t;
    t.id = r.required<QUuid>(QStringLiteral("id"));
    t.title = r.value<QString>(QStringLiteral("title"));
    t.detail = r.value<QString>(QStringLiteral("detail"));
    t.projectID = r.optional<QUuid>(QStringLiteral("projectID"));
    t.projectPath = r.optional<QString>(QStringLiteral("projectPath"));
    t.type = r.value<TaskType>(QStringLiteral("type"), TaskType::Feature);
    t.priority = r.value<Priority>(QStringLiteral("priority"), Priority::P2);
    t.state = r.value<TaskState>(QStringLiteral("state"), TaskState::Ready);
    t.createdAt = r.value<QDateTime>(QStringLiteral("createdAt"), now);
    t.updatedAt = r.value<QDateTime>(QStringLiteral("updatedAt"), now);
    t.queueDirName = r.optional<QString>(QStringLiteral("queueDirName"));
    t.dispatchedAt = r.optional<QDateTime>(QStringLiteral("dispatchedAt"));
    t.lastOutcome = r.optional<QString>(QStringLiteral("lastOutcome"));
    t.reviewFeedback = r.value<std::vector<QString>>(QStringLiteral("reviewFeedback"));
    t.fromCaptureID = r.optional<QUuid>(QStringLiteral("fromCaptureID"));
    t.attachments = r.value<std::vector<Attachment>>(QStringLiteral("attachments"));
    t.boundBranch = r.optional<QString>(QStringLiteral("boundBranch"));
    t.boundBaseSHA = r.optional<QString>(QStringLiteral("boundBaseSHA"));
    t.boundBaseBranch = r.optional<QString>(QStringLiteral("boundBaseBranch"));
    t.boundSessionID = r.optional<QString>(QStringLiteral("boundSessionID"));
    t.boundDispatchID = r.optional<QString>(QStringLiteral("boundDispatchID"));
    t.boundReportKey = r.optional<QString>(QStringLiteral("boundReportKey"));
    t.boundRunID = r.optional<QString>(QStringLiteral("boundRunID"));
    t.finalizingSince = r.optional<QDateTime>(QStringLiteral("finalizingSince"));
    t.dependsOn = r.value<std::vector<QUuid>>(QStringLiteral("dependsOn"));
    t.externalBlocker = r.optional<QString>(QStringLiteral("externalBlocker"));
    t.autoResume = r.value<bool>(QStringLiteral("autoResume"), false);
    t.requestedBranch = r.lenientOptional<QString>(QStringLiteral("requestedBranch"));
    t.askedVerbatim = r.lenientOptional<QString>(QStringLiteral("askedVerbatim"));
    // Element by element: a change to the readable elements must not cost the others.
    t.holds = r.keptList<TaskHold>(QStringLiteral("holds"));
    t.worktree = r.optional<QString>(QStringLiteral("worktree"));
    t.retiredWorktrees = r.keptList<QString>(QStringLiteral("retiredWorktrees"));
    t.wantsReport = r.value<bool>(QStringLiteral("wantsReport"), true);
    t.runMode = r.optional<RunMode>(QStringLiteral("runMode"));
    t.writePaths = r.value<std::vector<QString>>(QStringLiteral("writePaths"));
    t.nonGoals = r.value<std::vector<QString>>(QStringLiteral("nonGoals"));
    t.acceptance = r.value<std::vector<QString>>(QStringLiteral("acceptance"));
    t.surfaceUserFacingCopy = r.value<bool>(QStringLiteral("surfaceUserFacingCopy"), false);
    t.surfaceVisual = r.value<bool>(QStringLiteral("surfaceVisual"), false);
    t.surfaceBehavior = r.value<bool>(QStringLiteral("surfaceBehavior"), false);
    t.verificationProfile = r.optional<VerificationProfile>(QStringLiteral("verificationProfile"));
    t.planSteps = r.value<std::vector<QString>>(QStringLiteral("planSteps"));
    t.productID = r.optional<QUuid>(QStringLiteral("productID"));
    t.chatID = r.lenientOptional<QUuid>(QStringLiteral("chatID"));
    t.unread = r.unread();
    return r.finish(std::move(t));
}

std::expected<BacklogTask, json::DecodeError> BacklogTask::fromJson(const QJsonValue& value)
{
    return fromJson(value, json::wholeSeconds(QDateTime::currentDateTimeUtc()));
}

QJsonObject BacklogTask::toJson() const
{
    QJsonObject o = json::ObjectWriter()
                        .set(QStringLiteral("id"), id)
                        .set(QStringLiteral("title"), title)
                        .set(QStringLiteral("detail"), detail)
                        .set(QStringLiteral("projectID"), projectID)
                        .set(QStringLiteral("projectPath"), projectPath)
                        .set(QStringLiteral("type"), type)
                        .set(QStringLiteral("priority"), priority)
                        .set(QStringLiteral("state"), state)
                        .set(QStringLiteral("createdAt"), createdAt)
                        .set(QStringLiteral("updatedAt"), updatedAt)
                        .set(QStringLiteral("queueDirName"), queueDirName)
                        .set(QStringLiteral("dispatchedAt"), dispatchedAt)
                        .set(QStringLiteral("lastOutcome"), lastOutcome)
                        .set(QStringLiteral("reviewFeedback"), reviewFeedback)
                        .set(QStringLiteral("fromCaptureID"), fromCaptureID)
                        .set(QStringLiteral("attachments"), attachments)
                        .set(QStringLiteral("boundBranch"), boundBranch)
                        .set(QStringLiteral("boundBaseSHA"), boundBaseSHA)
                        .set(QStringLiteral("boundBaseBranch"), boundBaseBranch)
                        .set(QStringLiteral("boundSessionID"), boundSessionID)
                        .set(QStringLiteral("boundDispatchID"), boundDispatchID)
                        .set(QStringLiteral("boundReportKey"), boundReportKey)
                        .set(QStringLiteral("boundRunID"), boundRunID)
                        .set(QStringLiteral("finalizingSince"), finalizingSince)
                        .set(QStringLiteral("dependsOn"), dependsOn)
                        .set(QStringLiteral("externalBlocker"), externalBlocker)
                        .set(QStringLiteral("autoResume"), autoResume)
                        .set(QStringLiteral("requestedBranch"), requestedBranch)
                        .set(QStringLiteral("askedVerbatim"), askedVerbatim)
                        .set(QStringLiteral("holds"), holds)
                        .set(QStringLiteral("worktree"), worktree)
                        .set(QStringLiteral("retiredWorktrees"), retiredWorktrees)
                        .set(QStringLiteral("wantsReport"), wantsReport)
                        .set(QStringLiteral("runMode"), runMode)
                        .set(QStringLiteral("writePaths"), writePaths)
                        .set(QStringLiteral("nonGoals"), nonGoals)
                        .set(QStringLiteral("acceptance"), acceptance)
                        .set(QStringLiteral("surfaceUserFacingCopy"), surfaceUserFacingCopy)
                        .set(QStringLiteral("surfaceVisual"), surfaceVisual)
                        .set(QStringLiteral("surfaceBehavior"), surfaceBehavior)
                        .set(QStringLiteral("verificationProfile"), verificationProfile)
                        .set(QStringLiteral("planSteps"), planSteps)
                        .set(QStringLiteral("productID"), productID)
                        .set(QStringLiteral("chatID"), chatID);
    return unread.restore(o);
}

bool BacklogTask::isDispatchable() const
{
    if (type == TaskType::Idea || !projectPath || externalBlocker)
        return false;
    return isDispatchableState(state);
}

bool BacklogTask::endedWithoutChanges() const
{
    return lastOutcome
        && (*lastOutcome == QLatin1String("succeeded_research") || *lastOutcome == QLatin1String("succeeded_no_change"));
}

TaskReviewKind BacklogTask::reviewKind() const
{
    if (surfaceVisual || verificationProfile == VerificationProfile::LocalVisual || type == TaskType::Design)
        return TaskReviewKind::Visual;
    return endedWithoutChanges() ? TaskReviewKind::NoChanges : TaskReviewKind::Changes;
}

std::vector<BacklogTask::AttachmentPath> BacklogTask::attachmentPaths(const QString& attachmentsFolder) const
{
    std::vector<AttachmentPath> out;
    bool folderEnsured = false;
    for (const Attachment& a : attachments) {
        if (a.relativePath) {
            if (!folderEnsured) {
                QDir().mkpath(attachmentsFolder); // a failure leaves the locations as computed
                folderEnsured = true;
            }
            if (auto location = storedLocation(attachmentsFolder, *a.relativePath))
                out.push_back({a.filename, *location});
        } else if (a.urlString) {
            out.push_back({a.filename, *a.urlString});
        }
    }
    return out;
}

QString BacklogTask::briefText(const QString& attachmentsFolder) const
{
    QStringList chunks;
    chunks << title;
    const QString trimmedDetail = detail.trimmed();
    if (!trimmedDetail.isEmpty())
        chunks << trimmedDetail;
    if (askedVerbatim) {
        const QString asked = askedVerbatim->trimmed();
        if (!asked.isEmpty())
            chunks << kDirectorHead + asked + kDirectorEnd;
    }
    const auto paths = attachmentPaths(attachmentsFolder);
    if (!paths.empty()) {
        chunks << kAttachmentsHead;
        for (const auto& p : paths)
            chunks << QStringLiteral("- ") + p.name + QStringLiteral(": ") + p.location;
    }
    if (!reviewFeedback.empty()) {
        chunks << kReviewHead;
        int number = 1;
        for (const QString& remark : reviewFeedback)
            chunks << QString::number(number++) + QStringLiteral(". ") + remark;
    }
    return chunks.join(QLatin1Char('\n'));
}

} // namespace orvane
