/*
 * Finds the report or artifacts a run left behind and opens them, along with the run's chat, its
 * copy's folder, diff and status. A report comes first from the chat session's recorded paths,
 * then from a search of the run's artifacts folder. Finding a path does not permit opening it:
 * openRunReport resolves links and checks the location before anything is handed to a viewer.
 * Opening a report, artifacts or chat marks the run as seen, but only once there is something to
 * open. Windows and viewers are reached through optional neighbour functions, while git's work on
 * a copy runs off the main thread.
 */
#include "automations/reports/RunReports.h"

#include "automations/copy/OffThread.h"
#include "automations/merge/RunCopyMerging.h"
#include "base/FilePaths.h"
#include "engine/files/JobFolders.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/WorkCopies.h"
#include "workcopies/CopyState.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimeZone>

#include <algorithm>

namespace orvane {

namespace {

// Grace after a run's end, in seconds, during which a written file still counts as that run's
// report.
constexpr qint64 kReportWindowAfterSeconds = 120;

// Both ends are inclusive, and without a window every file passes.
bool inReportWindow(const QDateTime& modified, const std::optional<RunReports::Window>& window)
{
    return !window || (modified.isValid() && modified >= window->first && modified <= window->second);
}

// An unreadable or missing time becomes the epoch, so such a file loses to any file with a later
// time and falls outside the window of a present-day run.
QDateTime reportModifiedAt(const QString& path)
{
    const QDateTime at = QFileInfo(path).lastModified().toUTC();
    return at.isValid() ? at : QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()); // the distant past
}

// The latest of the candidates; a later one replaces the choice only when strictly newer.
std::optional<QString> latestReportOf(const QStringList& candidates)
{
    std::optional<QString> chosen;
    QDateTime chosenAt;
    for (const QString& candidate : candidates) {
        const QDateTime at = reportModifiedAt(candidate);
        if (!chosen || at > chosenAt) {
            chosen = candidate;
            chosenAt = at;
        }
    }
    return chosen;
}

// The engine writes a chat run's report page in a folder of its own reports folder: a file
// there counts only when no link lies between the folder and the file.
bool inEngineReports(const QString& report, const QString& resolved, const QString& reportsFolder)
{
    if (reportsFolder.isEmpty() || !QDir::isAbsolutePath(report))
        return false;
    const QString folder = QDir::cleanPath(reportsFolder);
    const QString given = QDir::cleanPath(report);
    if (!FilePaths::isInside(given, folder, FilePaths::FolderItself::Outside))
        return false;
    const QString resolvedFolder = FilePaths::resolvedExisting(folder);
    return !resolvedFolder.isEmpty() && resolved == resolvedFolder + given.mid(folder.size());
}

} // namespace

RunReports::RunReports(AutomationStore& store, ConversationStore& conversations, std::shared_ptr<RunCopyMerging> merging,
                       AfterRunNeighbours neighbours, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_conversations(conversations)
    , m_merging(std::move(merging))
    , m_n(std::move(neighbours))
{
}

// A missing folder lists nothing and counts as empty, as does one that holds only dot files.
// Hidden and system entries are listed too, so the leading dot alone decides what is left out.
bool RunReports::hasVisibleEntries(const QString& folder)
{
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    return std::any_of(names.begin(), names.end(), [](const QString& n) { return !n.startsWith(QLatin1Char('.')); });
}

// The working folder wins over the kept one, and each counts only with a visible entry, so an
// empty artifacts folder does not mask what was kept. A job's folders are found by its automation,
// a copy's by the copy, which is why runReportFile limits jobs by time.
std::optional<QString> RunReports::runArtifactsFolder(const AutomationRun& run) const
{
    if (run.job.value_or(false)) {
        if (const auto job = JobFolders::jobFolder(run.automationID)) {
            const QString artifacts = *job + QStringLiteral("/artifacts");
            if (hasVisibleEntries(artifacts))
                return artifacts;
        }
        const QString kept = JobFolders::keptFolder(run.automationID);
        if (hasVisibleEntries(kept))
            return kept;
        return std::nullopt;
    }
    const auto copy = run.workspaceID ? m_store.workCopy(*run.workspaceID) : std::nullopt;
    if (!copy)
        return std::nullopt;
    // A copy that is no longer live is not searched at its path; only its kept artifacts count.
    if (copy->isLive()) {
        const QString artifacts = copy->path + QStringLiteral("/artifacts");
        if (hasVisibleEntries(artifacts))
            return artifacts;
    }
    const QString kept = WorkCopies::keptArtifactsFolder(copy->id);
    if (hasVisibleEntries(kept))
        return kept;
    return std::nullopt;
}

// Lists where a report may lie, which is wider than where runArtifactsFolder searches: a chat's
// recorded path may name the artifacts folder at the checkout root as well as the one at the
// copy's path.
QStringList RunReports::allowedFolders(const AutomationRun& run) const
{
    QStringList folders;
    if (run.job.value_or(false)) {
        if (const auto job = JobFolders::jobFolder(run.automationID))
            folders.append(*job + QStringLiteral("/artifacts"));
        folders.append(JobFolders::keptFolder(run.automationID));
    } else if (const auto copy = run.workspaceID ? m_store.workCopy(*run.workspaceID) : std::nullopt) {
        if (copy->isLive()) {
            folders.append(copy->path + QStringLiteral("/artifacts"));
            folders.append(copy->checkoutRoot + QStringLiteral("/artifacts"));
        }
        // Closing keeps the copy's report folders here (and beside it, when both existed).
        folders.append(QFileInfo(WorkCopies::keptArtifactsFolder(copy->id)).path());
    }
    // openRunReport compares these with a report path whose links are resolved, so the folders
    // need the same treatment or a linked parent folder would make a valid report look foreign.
    for (QString& folder : folders)
        folder = FilePaths::resolvedExisting(folder);
    folders.removeDuplicates();
    return folders;
}

// A run started at 10:00:00 and finished at 10:05:00 gets a window from 10:00:00 to 10:07:00. One
// still running uses the present time as its end, and one never started has no window.
std::optional<RunReports::Window> RunReports::reportWindow(const AutomationRun& run) const
{
    if (!run.startedAt)
        return std::nullopt;
    const QDateTime end = run.finishedAt.value_or(m_n.now ? m_n.now() : QDateTime::currentDateTimeUtc())
                              .addSecs(kReportWindowAfterSeconds);
    return Window{*run.startedAt, end};
}

// Pages, meaning subfolders with an index.html, take precedence over loose files: a page from
// Monday beats a PDF from Tuesday if both pass the window. Among equals of one sort the newest
// wins, and on equal times the first by name, since the listing is sorted and latestReportOf
// replaces its choice only for a strictly newer file.
std::optional<QString> RunReports::newestReport(const QString& folder, const std::optional<Window>& window)
{
    const QDir dir(folder);
    if (!dir.exists())
        return std::nullopt;
    QStringList names = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    // Entries called `latest` are skipped as pages and as files alike.
    names.removeIf([](const QString& n) { return n.startsWith(QLatin1Char('.')) || n == QStringLiteral("latest"); });
    QStringList pages;
    for (const QString& name : names) {
        const QString page = dir.filePath(name + QStringLiteral("/index.html"));
        if (QFileInfo(page).isFile() && inReportWindow(reportModifiedAt(page), window))
            pages.append(page);
    }
    if (!pages.isEmpty())
        return latestReportOf(pages);
    QStringList files;
    for (const QString& name : names) {
        const QString path = dir.filePath(name);
        const QString suffix = QFileInfo(name).suffix().toLower();
        // The file test matters because a folder can also carry a name ending in .md or .pdf.
        if ((suffix == QStringLiteral("md") || suffix == QStringLiteral("html") || suffix == QStringLiteral("pdf"))
            && QFileInfo(path).isFile() && inReportWindow(reportModifiedAt(path), window))
            files.append(path);
    }
    return latestReportOf(files);
}

// The session's paths are tried from the last to the first, and paths that no longer exist are
// passed over. They are returned without a check of their location, so a caller that opens the
// result must do that check, as openRunReport does.
std::optional<QString> RunReports::runReportFile(const AutomationRun& run) const
{
    if (run.chatID) {
        const auto chat = m_conversations.chat(*run.chatID);
        if (chat && chat->session) {
            const auto& paths = chat->session->reportPaths;
            for (auto it = paths.rbegin(); it != paths.rend(); ++it)
                if (QFileInfo::exists(*it))
                    return *it;
        }
    }
    const bool job = run.job.value_or(false);
    // Without a start there is no window, and newestReport would then accept a file that an
    // earlier run of the same automation left in the shared job folder.
    if (job && !run.startedAt)
        return std::nullopt;
    const auto folder = runArtifactsFolder(run);
    if (!folder)
        return std::nullopt;
    return newestReport(*folder, job ? reportWindow(run) : std::nullopt);
}

// Offers the folder only when there is no report to open instead. Jobs get none here, even when
// their folder holds files.
std::optional<QString> RunReports::artifactsWithoutReport(const AutomationRun& run) const
{
    if (run.job.value_or(false) || runReportFile(run))
        return std::nullopt;
    return runArtifactsFolder(run);
}

// The suffix decides, whatever its case: Report.PDF goes to the system, page.htm to the viewer,
// and data.csv or a name without a suffix is only shown in its folder.
RunReports::Opening RunReports::openingOf(const QString& path)
{
    static const QStringList kSystem = {
        QStringLiteral("md"),  QStringLiteral("pdf"), QStringLiteral("txt"),  QStringLiteral("png"),
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"), QStringLiteral("webp"),
        QStringLiteral("bmp"), QStringLiteral("tif"), QStringLiteral("tiff"),
    };
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("html") || suffix == QStringLiteral("htm"))
        return Opening::Viewer;
    return kSystem.contains(suffix) ? Opening::System : Opening::Reveal;
}

void RunReports::openRunReport(const AutomationRun& run)
{
    const auto report = runReportFile(run);
    if (!report) {
        if (m_n.cannotOpen)
            m_n.cannotOpen(uiText("This run's report is no longer there."));
        return;
    }
    // The path may be the agent's: links resolved, it must lie inside the run's own folders.
    const QString resolved = FilePaths::resolvedExisting(*report);
    const QStringList folders = allowedFolders(run);
    const bool inside = std::any_of(folders.begin(), folders.end(),
                                    [&](const QString& folder) {
                                        return FilePaths::isInside(resolved, folder, FilePaths::FolderItself::Outside);
                                    })
        || (run.chatID && m_n.engineReportsFolder && inEngineReports(*report, resolved, m_n.engineReportsFolder()));
    if (!inside || !QFileInfo(resolved).isFile()) {
        qCWarning(lcState) << "a run's report outside its folders was not opened:" << *report;
        if (m_n.cannotOpen)
            m_n.cannotOpen(uiText("This report was not opened: Orvane opens a run's report only from the run's own "
                                  "folders, and this one lies elsewhere or is not a plain file."));
        return;
    }
    // Marked only after the checks, so a run whose report is gone or refused stays unseen.
    m_store.markRunSeen(run.id);
    switch (openingOf(resolved)) {
    case Opening::System:
        if (m_n.openWithSystem)
            m_n.openWithSystem(resolved);
        return;
    case Opening::Viewer: {
        QString title;
        std::optional<QUuid> productID;
        if (run.chatID)
            if (const auto chat = m_conversations.chat(*run.chatID)) {
                title = chat->title;
                productID = chat->productID;
            }
        // The automation fills whatever the chat could not give: its name when the title is empty,
        // its product when the chat has none. Without either product the viewer receives a null
        // id.
        const auto automation = m_store.automation(run.automationID);
        if (title.isEmpty() && automation)
            title = automation->name;
        if (!productID && automation)
            productID = automation->productID;
        if (m_n.openReport)
            m_n.openReport(productID.value_or(QUuid()), resolved, title);
        return;
    }
    case Opening::Reveal:
        if (m_n.reveal)
            m_n.reveal(resolved);
        return;
    }
}

void RunReports::openRunArtifacts(const AutomationRun& run)
{
    const auto folder = artifactsWithoutReport(run);
    if (!folder)
        return;
    m_store.markRunSeen(run.id);
    if (m_n.openFolder)
        m_n.openFolder(*folder);
}

// Does nothing when the run has no chat or the chat's record is gone; the run then stays unseen
// too.
void RunReports::openRunChat(const AutomationRun& run)
{
    const auto chat = run.chatID ? m_conversations.chat(*run.chatID) : std::nullopt;
    if (!chat)
        return;
    m_store.markRunSeen(run.id);
    // Work still waiting may have been merged outside the application, so it is checked as the
    // user turns to the run. The result is ignored here, and the chat opens without depending on
    // it.
    if (m_merging && run.result == AutomationRun::Result::Changes && run.handoff == AutomationRun::Handoff::Waiting)
        m_merging->noticeOutsideMergeNow(run.id, [](bool) {});
    if (chat->archived)
        m_conversations.viewArchivedChat(chat->id, chat->productID);
    else
        m_conversations.setOpenChat(chat->id, chat->productID);
    if (m_n.showProduct)
        m_n.showProduct(chat->productID);
}

void RunReports::revealRunCopy(const QUuid& copyID)
{
    const auto copy = m_store.workCopy(copyID);
    if (copy && QFileInfo(copy->path).isDir() && m_n.openFolder)
        m_n.openFolder(copy->path);
}

// For an unknown copy `done` is called with an empty text before this method returns; otherwise
// the answer follows from the off-thread work. Callers must cope with both orders.
void RunReports::copyDiffText(const QUuid& copyID, std::function<void(QString)> done)
{
    const auto copy = m_store.workCopy(copyID);
    if (!copy) {
        done(QString());
        return;
    }
    // The worker gets its own copy of the record, so it does not touch the store from another
    // thread.
    const WorkCopy looked = *copy;
    automations::offThread<QString>(this, [looked] { return WorkCopies::diff(looked).text; }, std::move(done));
}

// Answers in the same two ways as copyDiffText, with an unknown copy reported at once as missing.
void RunReports::copyStatus(const QUuid& copyID, std::function<void(WorkCopyStatus)> done)
{
    const auto copy = m_store.workCopy(copyID);
    if (!copy) {
        done(WorkCopyStatus::missing());
        return;
    }
    const WorkCopy looked = *copy;
    automations::offThread<WorkCopyStatus>(this, [looked] { return WorkCopies::copyState(looked); }, std::move(done));
}

} // namespace orvane
