/*
 * Builds a review package in one pass: `load` copies the engine's instances and paths out of the
 * model on the calling thread, and `loadNow` does the slow part on a pool thread from those
 * copies. It picks the task's run and session, runs the branch script, then reads evidence, gate
 * files, scope violations and the report from the run folder. The stages fill the same package in
 * turn, so an early return after it is made hands back what was gathered up to there.
 */
#include "dispatch/review/ReviewPackageLoader.h"

#include "core/DispatchModel.h"
#include "dispatch/DispatchEngine.h"
#include "dispatch/review/FolderIds.h"
#include "dispatch/review/ReviewBranchScript.h"
#include "engine/client/ClientCore.h"
#include "engine/files/EngineFiles.h"
#include "engine/files/EvidenceReader.h"
#include "engine/files/ReviewReadings.h"
#include "engine/process/Background.h"
#include "model/common/Log.h"
#include "persistence/CanonicalPaths.h"

#include <QFileInfo>
#include <QThreadPool>

namespace orvane {

namespace {

// A refused session id (see FolderIds) reads no session's files, not the newest one's.
struct ReviewSession {
    // Empty both when no session is known and when one was refused; `refused` tells the two apart.
    std::optional<QString> id;
    bool refused = false;
};

std::optional<Evidence> reviewSessionEvidence(const QString& runFolder, const ReviewSession& session,
                                        const QString& stateDir)
{
    if (session.refused)
        return std::nullopt;
    // With no session known, the run's latest evidence stands in. A known session reads its own
    // file alone, so a missing file gives none rather than another session's evidence.
    if (!session.id)
        return EvidenceReader(stateDir).latestEvidence(runFolder);
    const auto bytes = enginefiles::readBytes(runFolder + QStringLiteral("/evidence/") + *session.id + QStringLiteral("/evidence.json"));
    if (!bytes)
        return std::nullopt;
    return Evidence::decode(*bytes);
}

void reviewReadReport(const QString& runFolder, const ReviewSession& session, ReviewPackage& package)
{
    // The run's own report comes before the session's. For run folder "/r" and session "s1" the
    // order is "/r/report", then "/r/evidence/s1/report"; a refused session has no id and leaves
    // just the first.
    QStringList candidates{runFolder + QStringLiteral("/report")};
    if (session.id)
        candidates.append(runFolder + QStringLiteral("/evidence/") + *session.id + QStringLiteral("/report"));
    for (const QString& folder : candidates) {
        const auto bytes = enginefiles::readBytes(folder + QStringLiteral("/report.json"));
        if (!bytes)
            continue;
        // A manifest that does not decode is passed over like a missing one, so the next folder
        // still gets its turn. Manifest and directory are set together and belong to the same
        // folder.
        if (auto manifest = ReportManifest::decode(*bytes)) {
            package.reportManifest = std::move(*manifest);
            package.reportDirectory = folder;
            return;
        }
    }
}

} // namespace

ReviewPackageLoader::ReviewPackageLoader(const DispatchModel& model, QThreadPool* pool)
    : m_model(model)
    , m_pool(pool ? pool : QThreadPool::globalInstance())
{
}

// The result points into `instances`, so it holds no longer than that vector stays alive and
// unchanged.
const SupervisorInstance* ReviewPackageLoader::instanceFor(const QString& projectPath,
                                                           const std::vector<SupervisorInstance>& instances)
{
    const QString wanted = CanonicalPaths::canonicalPath(projectPath);
    for (const SupervisorInstance& instance : instances) {
        if (CanonicalPaths::canonicalPath(instance.projectPath) == wanted)
            return &instance;
    }
    return nullptr;
}

void ReviewPackageLoader::load(const BacklogTask& task, QObject* context,
                               std::function<void(std::optional<ReviewPackage>)> done) const
{
    // Here `done` runs before `load` returns, so a caller must be ready for its callback at once.
    if (!task.projectPath) {
        done(std::nullopt);
        return;
    }
    // The work captures copies and not `this`: a loader made for a single call, as acceptance and
    // closing make it, may be gone before the load ends.
    runInBackground(
        m_pool, context,
        [task, instances = m_model.snapshot().instances, paths = DispatchEngine(m_model).core().paths()] {
            return loadNow(task, instances, paths);
        },
        std::move(done));
}

std::optional<ReviewPackage> ReviewPackageLoader::loadNow(const BacklogTask& task,
                                                          const std::vector<SupervisorInstance>& instances,
                                                          const SupervisorPaths& paths)
{
    if (!task.projectPath)
        return std::nullopt;
    const QString& project = *task.projectPath;
    const SupervisorInstance* instance = instanceFor(project, instances);
    const std::optional<QString> none;
    // What the task itself is bound to wins over the instance, and run and session fall back
    // separately: a task bound to run "r1" with no session takes "r1" and the instance's session.
    const std::optional<QString> sessionID = task.boundSessionID ? task.boundSessionID : (instance ? instance->sessionID : none);
    const std::optional<QString> runID = task.boundRunID ? task.boundRunID : (instance ? instance->runID : none);
    // Both ids come from the engine's files or the backlog and name folders to read: one that
    // could lead anywhere else reads nothing in its stead, and the log says which.
    ReviewSession session;
    if (sessionID) {
        session.id = FolderIds::checked(*sessionID, "session id");
        session.refused = !session.id;
    }
    const std::optional<QString> run = runID ? FolderIds::checked(*runID, "run id") : none;

    ReviewPackage package = ReviewPackage::empty(project);
    if (!QFileInfo::exists(project))
        return package;

    // The facts as the script wrote them: the diff is cut by bytes, and only the bytes tell
    // which character the cut went through.
    QByteArray factBytes;
    RunRequest request = ReviewBranchScript::request(project, ReviewBranchScript::queryFor(task, instance));
    // The chunks go into a local by reference, which holds because the run is over when
    // `runAndWait` returns.
    request.onBytes = [&factBytes](const QByteArray& chunk) { factBytes += chunk; };
    const CommandResult facts = ProcessRunner::runAndWait(std::move(request));
    if (!facts.endedBy.isExited())
        qCWarning(lcDispatch) << "review script stopped:" << facts.endedBy.description();
    // A bound branch that is gone ends the load before any evidence is read;
    // `TaskAcceptance::decide` refuses on `mismatch` before it weighs anything else.
    if (const auto missing = ReviewReadings::missingBranchName(facts.stdout)) {
        package.branch = *missing;
        package.mismatch = QStringLiteral("The bound branch ‘") + *missing + QStringLiteral("’ no longer exists in the repo.");
        package.loadedAt = QDateTime::currentDateTimeUtc();
        return package;
    }
    ReviewReadings::parseBranchFacts(factBytes, package);

    // A refused run id gives no folder, while an absent one still asks `paths` with none. Testing
    // `run` alone would treat the two alike.
    const auto runFolder = runID && !run ? none : paths.runFolder(run, project);
    if (!runFolder) {
        package.loadedAt = QDateTime::currentDateTimeUtc();
        return package;
    }
    // Matching takes the package's `baseRef`, so it comes after the branch facts are parsed.
    if (const auto evidence = reviewSessionEvidence(*runFolder, session, paths.stateDir))
        package.evidence = ReviewReadings::matchingEvidence(*evidence, project, package.baseRef);
    ReviewReadings::reviewGateFiles(*runFolder, project, package);
    package.scopeViolationCount = ReviewReadings::scopeViolations(*runFolder);
    reviewReadReport(*runFolder, session, package);
    package.loadedAt = QDateTime::currentDateTimeUtc();
    return package;
}

} // namespace orvane
