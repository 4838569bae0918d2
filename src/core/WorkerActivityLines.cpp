#include "core/WorkerActivityLines.h"

#include "agents/WorkerActivity.h"
#include "base/GitGuard.h"
#include "core/EngineInstanceViews.h"
#include "engine/process/Background.h"
#include "engine/process/ProcessRunner.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThread>

namespace orvane {

WorkerActivityLines::WorkerActivityLines(WorkerActivityLinesNeighbours& neighbours, QObject* parent)
    : QObject(parent)
    , m_neighbours(neighbours)
{
}

std::optional<WorkerActivityLine> WorkerActivityLines::transcriptActivity(const QString& folder, const QDateTime& now)
{
    const std::optional<WorkerActivity::Transcript> transcript = WorkerActivity::latestTranscript(folder, now);
    if (!transcript)
        return std::nullopt;
    const std::optional<QString> tail = WorkerActivity::readTail(transcript->path, WorkerActivity::kTailBytes);
    if (!tail)
        return std::nullopt;
    return WorkerActivity::latestToolLine(*tail, transcript->modified);
}

std::vector<QString> WorkerActivityLines::workingFolders(const SupervisorSnapshot& snapshot)
{
    std::vector<QString> folders;
    for (const SupervisorInstance& instance : snapshot.instances)
        if (EngineInstanceViews::isLive(instance) || instance.isBusy())
            folders.push_back(instance.projectPath);
    return folders;
}

QHash<QString, WorkerActivityLine> WorkerActivityLines::merged(const std::vector<QString>& folders,
                                                               const QHash<QString, WorkerActivityLine>& fresh,
                                                               const QHash<QString, WorkerActivityLine>& held)
{
    QHash<QString, WorkerActivityLine> result = fresh;
    // A working instance whose transcript went quiet keeps its last line.
    for (const QString& folder : folders)
        if (!result.contains(folder) && held.contains(folder))
            result.insert(folder, held.value(folder));
    return result;
}

void WorkerActivityLines::refreshWorkerActivity(std::function<void()> done)
{
    const std::vector<QString> folders = workingFolders(m_neighbours.snapshot());
    if (folders.empty()) {
        if (!m_neighbours.activity().isEmpty())
            m_neighbours.setActivity({});
        done();
        return;
    }
    ActivityReader reader = m_neighbours.activityReader();
    // Read here: the clock belongs to the main thread.
    const QDateTime now = m_neighbours.now();
    runInBackground(
        nullptr, this,
        [folders, reader, now] {
            QHash<QString, WorkerActivityLine> fresh;
            if (!reader)
                return fresh;
            QThread::currentThread()->setPriority(QThread::LowPriority);
            for (const QString& folder : folders)
                if (std::optional<WorkerActivityLine> line = reader(folder, now))
                    fresh.insert(folder, *line);
            return fresh;
        },
        [this, folders, done = std::move(done)](const QHash<QString, WorkerActivityLine>& fresh) {
            // Applied against the lines as they are now, after the read.
            const QHash<QString, WorkerActivityLine> held = m_neighbours.activity();
            QHash<QString, WorkerActivityLine> result = merged(folders, fresh, held);
            if (result != held)
                m_neighbours.setActivity(std::move(result));
            done();
        });
}

QString WorkerActivityLines::branchScript()
{
    return GitGuard::shellPrelude()
           + QStringLiteral("git -c core.fsmonitor=false -C \"$1\" symbolic-ref --short HEAD 2>/dev/null"
                            " || git -c core.fsmonitor=false -C \"$1\" rev-parse --short HEAD 2>/dev/null");
}

void WorkerActivityLines::refreshBranches(std::function<void()> done)
{
    auto projects = std::make_shared<std::vector<Project>>(m_neighbours.projects());
    nextBranch(projects, 0, std::make_shared<QHash<QUuid, QString>>(), std::move(done));
}

void WorkerActivityLines::nextBranch(std::shared_ptr<std::vector<Project>> projects, std::size_t index,
                                     std::shared_ptr<QHash<QUuid, QString>> found, std::function<void()> done)
{
    while (index < projects->size() && !QFileInfo::exists(QDir((*projects)[index].path).filePath(QStringLiteral(".git"))))
        ++index;
    if (index >= projects->size()) {
        if (m_neighbours.branches() != *found)
            m_neighbours.setBranches(*found);
        done();
        return;
    }
    const Project project = (*projects)[index];
    ProcessRunner::run({.script = branchScript(), .args = {project.path}, .timeout = kBranchTimeout}, this,
                       [this, projects, index, found, project, done = std::move(done)](const CommandResult& result) {
                           // The exit status is not looked at: a cut-off run counts with what it printed.
                           const QString text = result.stdout.trimmed();
                           if (!text.isEmpty())
                               found->insert(project.id, text);
                           nextBranch(projects, index + 1, found, done);
                       });
}

} // namespace orvane
