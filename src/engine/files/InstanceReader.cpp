#include "engine/files/InstanceReader.h"
#include "model/common/Json.h"

#include "engine/files/ClaudeConfigFolder.h"
#include "engine/files/CodexDecisionQuestion.h"
#include "engine/files/CodexReviewReader.h"
#include "engine/files/EngineFileCache.h"
#include "engine/files/EngineFiles.h"
#include "engine/files/EvidenceReader.h"
#include "engine/files/InstanceDeliveryReader.h"
#include "engine/files/InstanceMemo.h"
#include "engine/files/InstanceQuestions.h"
#include "engine/files/SupervisorPaths.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/TimeWords.h"

#include <QFile>
#include <QFileInfo>

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>

#include <dirent.h>
#include <unistd.h>

namespace orvane {

namespace {

using namespace enginefiles;

using json::key;

// A count the engine wrote as a number, cut toward zero; a value that is not finite or lies
// beyond the integer range gives no count rather than a made-up one.
std::optional<int> truncatedCount(const std::optional<double>& number)
{
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    const double cut = std::trunc(*number);
    if (cut < double(std::numeric_limits<int>::min()) || cut > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(cut);
}

// The names in the instances folder, or nothing when it is there but cannot be listed (a
// plain file in its place, closed to us). QDir gives an empty list for both, which reads as
// "no instances".
std::optional<QStringList> listInstanceFolderNames(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir) {
        if (errno == ENOENT)
            return QStringList();
        return std::nullopt;
    }
    QStringList names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.append(QFile::decodeName(entry->d_name));
        errno = 0;
    }
    const bool failed = errno != 0;
    ::closedir(dir);
    if (failed)
        return std::nullopt;
    return names;
}

// An entry that gave no instance, but is a folder this reading could not see into: closed to
// us, or holding a "project" that is not readable text now.
bool instanceFolderUnread(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
    const QByteArray path = QFile::encodeName(folder);
    if (::access(path.constData(), R_OK | X_OK) != 0)
        return true;
    QFileInfo project(folder + QStringLiteral("/project"));
    return project.exists() || project.isSymLink();
}

} // namespace

InstanceReader::InstanceReader(QString stateDir, QString homeFolder, EngineFileCache* cache, InstanceMemo* memo)
    : m_stateDir(std::move(stateDir))
    , m_homeFolder(std::move(homeFolder))
    , m_cache(cache)
    , m_memo(memo)
{
}

InstanceReader::Listing InstanceReader::listing(const QDateTime& now) const
{
    std::optional<EngineFileCache::Use> cached;
    if (m_cache)
        cached.emplace(*m_cache);
    Listing listing;
    const QString folder = m_stateDir + QStringLiteral("/instances");
    const std::optional<QStringList> names = listInstanceFolderNames(folder);
    if (!names) {
        listing.whole = false;
        return listing;
    }
    // The decision log serves every instance of this reading: read it once.
    const QString decisionLog = readUtf8(CodexReviewReader(m_stateDir).decisionLogPath()).value_or(QString());
    std::unique_lock<std::mutex> memoLock;
    if (m_memo) {
        memoLock = m_memo->lock();
        m_memo->beginListing(m_stateDir);
    }
    // So are Claude Code's session files, which every instance looks through for its own.
    const std::vector<InstanceDeliveryReader::ClaudeSessionFile> sessions = claudeSessionFiles();
    for (const QString& name : *names) {
        if (const InstanceMemo::Kept* kept = m_memo ? m_memo->unchanged(name) : nullptr) {
            SupervisorInstance instance = kept->instance;
            readLive(instance, Live{kept->watchdogPid, kept->pendingMessages, kept->pipelinePid, kept->peerClaude, kept->peerCodex},
                     sessions);
            listing.instances.push_back(std::move(instance));
            continue;
        }
        if (m_memo)
            m_memo->watchBeforeReading(m_stateDir, name);
        Live live;
        std::optional<SupervisorInstance> instance = read(name, decisionLog, now, &sessions, live);
        if (m_memo) {
            // A record the engine left undated took this poll's time: read it again next time.
            const bool tookNow = instance && std::ranges::any_of(instance->codexArtifacts, [&now](const CodexReviewArtifact& a) {
                return a.at == now;
            });
            std::optional<InstanceMemo::Kept> kept;
            if (instance && !tookNow)
                kept = InstanceMemo::Kept{*instance, live.watchdogPid, live.pendingMessages, live.pipelinePid,
                                          live.peerClaude, live.peerCodex};
            m_memo->keep(name, std::move(kept));
        }
        if (instance)
            listing.instances.push_back(std::move(*instance));
        else if (instanceFolderUnread(folder + u'/' + name))
            listing.whole = false;
    }
    if (m_memo)
        m_memo->keepOnly(QSet<QString>(names->begin(), names->end()));
    listorder::instances(listing.instances);
    return listing;
}

std::vector<InstanceDeliveryReader::ClaudeSessionFile> InstanceReader::claudeSessionFiles() const
{
    const InstanceDeliveryReader delivery(m_stateDir, m_homeFolder);
    if (!m_memo)
        return delivery.claudeSessionFiles();
    const QString folder = ClaudeConfigFolder::sessionsFolder(m_homeFolder);
    if (const auto* kept = m_memo->sessionsUnchanged(folder))
        return *kept;
    m_memo->watchSessionsBeforeReading(folder);
    std::vector<InstanceDeliveryReader::ClaudeSessionFile> files = delivery.claudeSessionFiles();
    m_memo->keepSessions(files);
    return files;
}

std::vector<SupervisorInstance> InstanceReader::instances(const QDateTime& now) const
{
    return listing(now).instances;
}

std::optional<SupervisorInstance> InstanceReader::instance(
    const QString& name, const QString& decisionLog, const QDateTime& now,
    const std::vector<InstanceDeliveryReader::ClaudeSessionFile>* sessions) const
{
    Live live;
    return read(name, decisionLog, now, sessions, live);
}

void InstanceReader::readLive(SupervisorInstance& i, const Live& live,
                              const std::vector<InstanceDeliveryReader::ClaudeSessionFile>& sessions) const
{
    // The instance's own files did not change: only the processes and the peers' output did.
    const InstanceDeliveryReader delivery(m_stateDir, m_homeFolder);
    i.preparing = pipelineRuns(live.pipelinePid);
    i.queuedWork = live.pendingMessages || i.preparing;
    i.workerStatus = InstanceDeliveryReader::claudeSessionStatus(sessions, i.session);
    i.peerClaude = live.peerClaude ? std::optional(delivery.peerWork(*live.peerClaude)) : std::nullopt;
    i.peerCodex = live.peerCodex ? std::optional(delivery.peerWork(*live.peerCodex)) : std::nullopt;
    i.watchdogAlive = isWatchdogAlive(live.watchdogPid, i.slug);
}

std::optional<SupervisorInstance> InstanceReader::read(
    const QString& name, const QString& decisionLog, const QDateTime& now,
    const std::vector<InstanceDeliveryReader::ClaudeSessionFile>* sessions, Live& live) const
{
    std::optional<EngineFileCache::Use> cached;
    if (m_cache)
        cached.emplace(*m_cache);
    const QString folder = m_stateDir + QStringLiteral("/instances/") + name;
    const QString in = folder + u'/';
    auto file = [&](const char* n) { return in + QLatin1StringView(n); };
    const InstanceDeliveryReader delivery(m_stateDir, m_homeFolder);

    // The project folder is the one required file; a plain file among the instances has none.
    const auto project = readTrimmedText(file("project"));
    if (!project)
        return std::nullopt;
    SupervisorInstance i;
    i.slug = name;
    i.projectPath = *project;

    // The tmux session and the watchdog.
    i.session = readTrimmedText(file("session")).value_or(QStringLiteral("corvathane-") + name);
    const auto watchdogText = readTrimmedText(file("watchdog.pid"));
    const std::optional<qint32> watchdogPid = watchdogText ? parsePid(*watchdogText) : std::nullopt;
    live.watchdogPid = watchdogPid;

    // Waits: a usage-limit pause, a Codex review, review progress, scope violations.
    const auto resumeAfter = jsonFileNumber(file("paused-for-limit.json"), key("resume_after"));
    const auto awaitUntil = jsonFileNumber(file("awaiting-codex"), key("await_until"));
    i.awaitingReason = jsonFileString(file("awaiting-codex"), key("reason"));
    i.reviewProgress = readReviewProgress(file("review-progress.json"));
    const auto scopeCount = jsonFileNumber(file("scope-violation.json"), key("count"));

    // When it started and finished.
    if (QFileInfo::exists(file("done")))
        i.finishedAt = modificationDate(file("done"));
    i.startedAt = modificationDate(file("started-at"));

    // How it ended: the outcome, a stall, a frozen recovery.
    const OutcomeReading outcome = readOutcome(file("outcome.json"));
    i.outcome = outcome.outcome;
    i.outcomeSummary = outcome.summary;
    i.stalled = QFileInfo::exists(file("stalled.json"));
    i.frozenRecovery = readFrozenRecovery(folder);

    // Offline since when.
    i.offline = QFileInfo::exists(file("offline.json"));
    if (i.offline) {
        i.offlineSince = readSince(file("offline.json"));
        if (!i.offlineSince)
            i.offlineSince = modificationDate(file("offline.json"));
    }

    // The dispatch it runs and the ones it finished.
    i.dispatch = InstanceDeliveryReader::readDispatch(file("dispatch.json"));
    i.finishedDispatches = delivery.finishedDispatches(file("dispatches"));

    // The run and session ids; the session id also names the audit-state file, so it must be a plain name there.
    i.runID = readTrimmedText(file("run-id"));
    i.sessionID = readTrimmedText(file("claude-session-id"));
    if (!i.sessionID)
        i.sessionID = EvidenceReader::latestEvidenceFolder(folder);
    if (i.sessionID && SupervisorPaths::isPlainComponent(*i.sessionID)) {
        const QString audit = m_stateDir + QStringLiteral("/audit-state-") + *i.sessionID;
        i.auditState = readTrimmedText(audit);
    }

    // Review state and the worker's own status.
    i.reviewActive = QFileInfo::exists(file("review-active"));
    i.reviewStage = readTrimmedText(file("review-stage"));
    i.workerStatus = sessions ? InstanceDeliveryReader::claudeSessionStatus(*sessions, i.session)
                              : delivery.claudeSessionStatus(i.session);

    // Queued messages: undelivered lines of the state folder's copy, then the instance's own, then pending files.
    const QString undelivered = m_stateDir + QStringLiteral("/undelivered/") + name + u'/';
    const MessageLines stateLines = readMessageLines(undelivered + QStringLiteral("undelivered.jsonl"));
    const MessageLines ownLines = readMessageLines(file("undelivered.jsonl"));
    const std::vector<QUuid> pendingIDs = InstanceDeliveryReader::pendingMessageIDs(file("pending"));
    i.pendingFiles = InstanceDeliveryReader::countJSONFiles(file("pending"));
    i.queuedMessageCount = stateLines.count + ownLines.count + int(pendingIDs.size());
    i.queuedMessageIDs = stateLines.ids;
    i.queuedMessageIDs.insert(i.queuedMessageIDs.end(), ownLines.ids.begin(), ownLines.ids.end());
    i.queuedMessageIDs.insert(i.queuedMessageIDs.end(), pendingIDs.begin(), pendingIDs.end());

    // Work waiting to start: a pipeline being prepared, a wait in the queue.
    live.pipelinePid = pipelinePid(file("pipeline-active.json"));
    i.preparing = pipelineRuns(live.pipelinePid);
    live.pendingMessages = !pendingIDs.empty();
    i.queuedWork = live.pendingMessages || i.preparing;
    if (const auto wait = InstanceDeliveryReader::queueWait(file("queue-wait.json"))) {
        i.queueWaitReason = wait->reason;
        i.queueWaitSince = wait->since;
    }

    // Provider trouble and the peers' work, and messages that could not be delivered.
    i.pauseProvider = jsonFileString(file("paused-for-limit.json"), key("provider"));
    i.degradedNote = readTrimmedText(file("degraded.md"));
    i.settingsLeftOut = readTrimmedText(file("claude-sources.md"));
    i.codexUnavailable = readTrimmedText(file("peer-codex.unavailable"));
    i.claudeUnavailable = readTrimmedText(file("peer-claude.unavailable"));
    live.peerClaude = InstanceDeliveryReader::peerRecord(file("peer-claude.running"));
    live.peerCodex = InstanceDeliveryReader::peerRecord(file("peer-codex.running"));
    i.peerClaude = live.peerClaude ? std::optional(delivery.peerWork(*live.peerClaude)) : std::nullopt;
    i.peerCodex = live.peerCodex ? std::optional(delivery.peerWork(*live.peerCodex)) : std::nullopt;
    i.failedMessageIDs = readMessageLines(undelivered + QStringLiteral("undelivered-stuck.jsonl")).ids;
    const MessageLines ownStuck = readMessageLines(file("undelivered-stuck.jsonl"));
    i.failedMessageIDs.insert(i.failedMessageIDs.end(), ownStuck.ids.begin(), ownStuck.ids.end());

    // Codex review artifacts: the peer note first, unsorted, then the sorted artifacts of the reports.
    i.codexArtifacts = CodexReviewReader::peerReviewNotes(file("peer-codex.latest.md"));
    const bool auditRunning = i.auditState && *i.auditState == QLatin1StringView("audit_running");
    const std::vector<CodexReviewArtifact> reports = CodexReviewReader::codexReviewArtifacts(
        decisionLog, file("reports"), name, i.runID, i.sessionID, i.startedAt, auditRunning, now);
    i.codexArtifacts.insert(i.codexArtifacts.end(), reports.begin(), reports.end());
    i.codexArtifacts = CodexReviewReader::withoutEchoedPositions(std::move(i.codexArtifacts));

    // A Codex decision, the branches, the sign-in mode and the last activity.
    i.codexDecision = InstanceQuestions::codexDecision(folder);
    i.branch = readTrimmedText(file("branch"));
    i.baseBranch = readTrimmedText(file("base-branch"));
    i.authMode = readTrimmedText(file("auth-mode"));
    i.baseSHA = validBaseSHA(readTrimmedText(file("base-sha")));
    i.lastActivity = modificationDate(file("last-activity"));
    i.watchdogAlive = isWatchdogAlive(watchdogPid, name);

    // How it finished or why it waits, and the documents it wrote.
    i.doneResult = readTrimmedText(file("done"));
    i.pausedResumeAt = epochTime(resumeAfter);
    i.awaitingUntil = epochTime(awaitUntil);
    i.scopeViolationCount = truncatedCount(scopeCount);
    i.owesWork = delivery.owesWork(folder, name, i.pendingFiles);
    i.directorStopped = QFileInfo::exists(file("director-stopped"));
    i.hasPlan = QFileInfo::exists(file("plan.md"));
    i.hasResearch = QFileInfo::exists(file("research.md"));

    // A question for the user, and how long a permission or screen has waited.
    i.pendingQuestion = InstanceQuestions::pendingQuestion(folder);
    if (!i.pendingQuestion && i.codexDecision)
        i.pendingQuestion = codexDecisionQuestion(*i.codexDecision, TimeWords::shared());
    i.permissionWaitSince = epochTime(jsonFileNumber(file("permission-wait.json"), key("at")));
    i.screenWaitSince = epochTime(jsonFileNumber(file("screen-wait.json"), key("at")));
    return i;
}

} // namespace orvane
