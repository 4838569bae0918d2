/*
 * Finds a task's report folder by key, then reads its manifest or has its page located and shown
 * in the viewer. Everything starts from the key, and a task without a usable one ends like a task
 * without a report. File work runs as jobs on the client's executor, while the set of tasks being
 * prepared and the viewer are touched only on the main thread. A separate reader carries its own
 * copies for callers that choose their own thread.
 */
#include "core/TaskReports.h"

#include "core/AppModel.h"
#include "engine/client/ChatReports.h"
#include "engine/client/ClientCore.h"
#include "engine/files/EngineFiles.h"
#include "engine/files/EngineNames.h"
#include "model/common/Json.h"
#include "model/common/UiText.h"
#include "model/reports/ReportHTML.h"

#include <QUrl>

namespace orvane {

namespace {

// The report manifest in the folder of the key, when it has content. On the executor.
std::optional<ReportManifest> readTaskManifest(const QString& stateDir, const QString& key)
{
    // The key becomes part of the path unchecked here, so callers pass only what reportKey
    // returned.
    const auto bytes = enginefiles::readBytes(stateDir + QStringLiteral("/reports/") + key + QStringLiteral("/report.json"));
    if (!bytes)
        return std::nullopt;
    // A manifest that does not decode and one that decodes without content both count as none, so
    // callers have a single case to handle.
    auto manifest = ReportManifest::decode(*bytes);
    if (!manifest || !manifest->hasContent())
        return std::nullopt;
    return manifest;
}

} // namespace

TaskReports::TaskReports(AppModel& model, const ClientCore& client, const ChatReports& reports)
    : m_model(model)
    , m_client(client)
    , m_reports(reports)
    , m_pageBuilder(&ReportHTML::reviewedWorkReport)
{
}

std::optional<QString> TaskReports::reportKey(const BacklogTask& task)
{
    // A bound key that fails the check gives none and does not fall back to the id, which would
    // name a different folder from the one the task is bound to.
    if (task.boundReportKey) {
        if (task.boundReportKey->size() > kLongestKey || !EngineNames::isSafeName(*task.boundReportKey))
            return std::nullopt;
        return *task.boundReportKey;
    }
    // An id starting 3F2504E0-4F89 gives "3f2504e0". Without the braces option the first of the 8
    // characters would be "{".
    return task.id.toString(QUuid::WithoutBraces).left(8).toLower();
}

void TaskReports::markPreparingReport(const QUuid& taskID)
{
    m_preparing.insert(taskID);
}

void TaskReports::clearPreparingReport(const QUuid& taskID)
{
    m_preparing.remove(taskID);
}

void TaskReports::prepareTaskReport(const BacklogTask& task)
{
    // The mark is set right after this check, before the job is queued, so a second click finds
    // it. A mark set from outside through markPreparingReport stops the call as well.
    if (m_preparing.contains(task.id))
        return;
    markPreparingReport(task.id);
    const auto key = reportKey(task);
    struct Found {
        std::optional<QString> file;
        bool isVideo = false;
    };
    // Lets the job capture the client without `this`. The job still holds references to the client
    // and the reports, so both must outlive it.
    const ClientCore& client = m_client;
    // A page named by "artifact-path" is taken only inside the report folder or the task's own
    // work copy: the path is the worker's text.
    client.perform(
        &m_model,
        [&client, &reports = m_reports, key, title = task.title, workCopy = task.worktree,
         build = m_pageBuilder]() -> Found {
            // The empty result travels back like any other, so the mark is cleared and the notice
            // posted on the same path as for a missing page.
            if (!key)
                return {};
            Found found;
            found.file = reports.chatReportFile(*key, workCopy, title, build);
            const auto manifest = readTaskManifest(client.paths().stateDir, *key);
            // Without a readable manifest the page, if one was found, opens as an ordinary report.
            found.isVideo = manifest && manifest->format == ReportManifest::Format::Video;
            return found;
        },
        [this, taskID = task.id, title = task.title](const Found& found) {
            // Cleared before the outcomes part, since the one without a file returns early; a mark
            // left behind would make every later request for this task do nothing.
            clearPreparingReport(taskID);
            if (!found.file) {
                ToastMessage toast;
                toast.text = uiText("No report for this task yet");
                toast.kind = ToastMessage::Kind::Info;
                m_model.postToast(std::move(toast));
                return;
            }
            m_model.setReportViewer(ReportViewer{taskID, std::nullopt, title, QUrl::fromLocalFile(*found.file), found.isVideo});
        });
}

void TaskReports::loadTaskReportManifest(const BacklogTask& task, QObject* context,
                                         std::function<void(const std::optional<ReportManifest>&)> done) const
{
    const auto key = reportKey(task);
    const ClientCore& client = m_client;
    client.perform(
        context,
        [&client, key]() -> std::optional<ReportManifest> {
            // Answered inside the job rather than before it, so `done` receives a missing key the
            // same way as a missing file.
            if (!key)
                return std::nullopt;
            return readTaskManifest(client.paths().stateDir, *key);
        },
        std::move(done));
}

std::function<std::optional<ReportManifest>()> TaskReports::manifestReader(const BacklogTask& task) const
{
    // The state folder is fixed when the reader is made, whereas loadTaskReportManifest looks it
    // up when its job runs. After the engine folder moves, a reader made earlier still reads the
    // old place.
    return [key = reportKey(task), stateDir = m_client.paths().stateDir]() -> std::optional<ReportManifest> {
        if (!key)
            return std::nullopt;
        return readTaskManifest(stateDir, *key);
    };
}

} // namespace orvane
