#include "dispatch/review/ReviewJudgement.h"

#include "base/FilePaths.h"
#include "core/TaskReports.h"
#include "dispatch/review/FolderIds.h"
#include "engine/files/EngineFiles.h"
#include "engine/files/EvidenceReader.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QTimeZone>

#include <limits>

namespace orvane {

namespace {

bool frameHoldsImage(const QString& path)
{
    // Bounded and regular files only: the names are the agent's.
    const auto bytes = enginefiles::readBytes(path);
    if (!bytes || bytes->isEmpty())
        return false;
    QBuffer buffer;
    buffer.setData(*bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    return !reader.read().isNull();
}

bool frameNamed(const std::optional<QString>& name)
{
    return name && !name->isEmpty();
}

QDateTime reportModifiedOrPast(const QString& path)
{
    const QDateTime when = QFileInfo(path).lastModified().toUTC();
    return when.isValid() ? when : QDateTime::fromMSecsSinceEpoch(std::numeric_limits<qint64>::min() / 2, QTimeZone::utc());
}

bool reportFileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

} // namespace

std::optional<Evidence> ReviewJudgement::countedEvidence(const std::optional<Evidence>& verified,
                                                         const ReviewPackage* package)
{
    if (verified)
        return verified;
    if (package && package->evidence)
        return package->evidence;
    return std::nullopt;
}

TaskReviewKind ReviewJudgement::proofKind(const BacklogTask& task, const ReviewPackage* package)
{
    const TaskReviewKind kind = task.reviewKind();
    if (kind != TaskReviewKind::NoChanges)
        return kind;
    const bool nothingChanged = package && package->changedFiles.empty() && package->commits.empty();
    return nothingChanged ? TaskReviewKind::NoChanges : TaskReviewKind::Changes;
}

MergeReadiness ReviewJudgement::reviewFacts(const BacklogTask& task, const ReviewPackage* package,
                                            const std::optional<Evidence>& verified,
                                            const std::optional<QString>& framesProblem)
{
    return MergeReadiness::make(proofKind(task, package), package, verified, !framesProblem);
}

bool ReviewJudgement::evidenceIsCurrent(const std::optional<Evidence>& evidence, const ReviewPackage* package)
{
    return evidence && package && package->headSHA && !evidence->headSHA.isEmpty() && !package->headSHA->isEmpty()
        && *package->headSHA == evidence->headSHA;
}

std::optional<QString> ReviewJudgement::beforeAfterProblem(const ReviewPackage* package)
{
    if (!package || !package->reportManifest || !package->reportDirectory)
        return QStringLiteral("Візуальна задача без before/after кадру — потрібен доказ, перш ніж приймати.");
    const std::vector<ReportManifest::Item> none;
    const auto& items = package->reportManifest->items ? *package->reportManifest->items : none;
    const auto pair = std::find_if(items.begin(), items.end(),
                                   [](const ReportManifest::Item& item) { return frameNamed(item.before) && frameNamed(item.after); });
    if (pair == items.end())
        return QStringLiteral("Нема валідної пари before/after — потрібні обидва кадри.");
    if (*pair->before == *pair->after)
        return QStringLiteral("before і after — той самий файл, це не пара.");
    const QString folder = FilePaths::resolvedExisting(*package->reportDirectory);
    for (const QString& name : {*pair->before, *pair->after}) {
        // Taken relative to the folder even when it looks absolute; links and ".." resolved.
        const QString frame = FilePaths::resolvedExisting(folder + u'/' + name);
        if (name.contains(QChar(0)) || !FilePaths::isInside(frame, folder, FilePaths::FolderItself::Inside))
            return QStringLiteral("Кадр веде поза report-теку — відхиляю.");
        if (!frameHoldsImage(frame))
            return QStringLiteral("Кадр before/after відсутній або не є картинкою.");
    }
    return std::nullopt;
}

std::optional<QString> ReviewJudgement::newestEvidenceSession(const QString& runFolder)
{
    return EvidenceReader::latestEvidenceFolder(runFolder);
}

std::optional<QString> ReviewJudgement::taskReportLocation(const BacklogTask& task, const std::optional<QString>& knownPath,
                                                           const QString& reportsFolder, const SupervisorPaths& paths)
{
    if (knownPath && reportFileExists(*knownPath))
        return knownPath;
    const auto key = TaskReports::reportKey(task);
    const std::optional<QString> legacy =
        key ? std::optional<QString>(reportsFolder + u'/' + *key + QStringLiteral("/report.html")) : std::nullopt;
    // The run and session ids name folders: one that could lead elsewhere reads none.
    const std::optional<QString> run = task.boundRunID ? FolderIds::checked(*task.boundRunID, "run id") : std::nullopt;
    const auto runFolder = task.projectPath && (run || !task.boundRunID) ? paths.runFolder(run, *task.projectPath) : std::nullopt;
    if (!runFolder)
        return legacy && reportFileExists(*legacy) ? legacy : std::nullopt;

    QStringList candidates;
    if (legacy)
        candidates.append(*legacy);
    candidates.append(*runFolder + QStringLiteral("/report/report.html"));
    std::optional<QString> session = task.boundSessionID ? FolderIds::checked(*task.boundSessionID, "session id")
                                                         : newestEvidenceSession(*runFolder);
    if (session && !FolderIds::refusal(*session))
        candidates.append(*runFolder + QStringLiteral("/evidence/") + *session + QStringLiteral("/report/report.html"));
    std::optional<QString> best;
    QDateTime bestAt;
    for (const QString& candidate : candidates) {
        if (!reportFileExists(candidate))
            continue;
        const QDateTime at = reportModifiedOrPast(candidate);
        if (!best || at > bestAt) {
            best = candidate;
            bestAt = at;
        }
    }
    return best;
}

} // namespace orvane
