#pragma once

#include "base/Clock.h"
#include "model/product/Project.h"
#include "model/snapshot/WorkerActivityLine.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

struct SupervisorSnapshot;

// What the activity lines read and write in the model. Main thread; the reader it hands over
// runs on a worker thread.
class WorkerActivityLinesNeighbours {
public:
    // The newest activity line of a folder's transcripts, or none. Reads files only; runs on
    // a worker thread, so it is handed over as a value that needs nothing of its giver.
    using ActivityReader = std::function<std::optional<WorkerActivityLine>(const QString& folder, const QDateTime& now)>;

    virtual ~WorkerActivityLinesNeighbours() = default;

    [[nodiscard]] virtual const SupervisorSnapshot& snapshot() const = 0;
    [[nodiscard]] virtual QHash<QString, WorkerActivityLine> activity() const = 0;
    virtual void setActivity(QHash<QString, WorkerActivityLine> lines) = 0;
    [[nodiscard]] virtual std::vector<Project> projects() const = 0;
    [[nodiscard]] virtual QHash<QUuid, QString> branches() const = 0;
    virtual void setBranches(QHash<QUuid, QString> branches) = 0;
    // No fresh lines when empty.
    [[nodiscard]] virtual ActivityReader activityReader() const = 0;
    [[nodiscard]] virtual QDateTime now() const { return timeNow({}); }
};

// Facts screens show beside the engine snapshot: what each working instance is doing (one
// line per project folder, from its newest transcript) and which branch each project has
// checked out. Each is written only when it changed. Main thread.
class WorkerActivityLines final : public QObject {
    Q_OBJECT

public:
    using ActivityReader = WorkerActivityLinesNeighbours::ActivityReader;

    static constexpr double kBranchTimeout = 6;

    // `neighbours` outlives the lines.
    explicit WorkerActivityLines(WorkerActivityLinesNeighbours& neighbours, QObject* parent = nullptr);

    // The reader of the running application: the newest tool call in the tail of the folder's
    // newest recent transcript, stamped with the transcript's modification time.
    [[nodiscard]] static std::optional<WorkerActivityLine> transcriptActivity(const QString& folder, const QDateTime& now);

    // The folders of instances alive or busy, in snapshot order (a shared folder twice).
    [[nodiscard]] static std::vector<QString> workingFolders(const SupervisorSnapshot& snapshot);
    // Fresh lines, with the held line carried over for a working folder that got none.
    [[nodiscard]] static QHash<QString, WorkerActivityLine> merged(const std::vector<QString>& folders,
                                                                   const QHash<QString, WorkerActivityLine>& fresh,
                                                                   const QHash<QString, WorkerActivityLine>& held);

    void refreshWorkerActivity(std::function<void()> done);
    // One project after another, each at most 6 s; projects without ".git" get no entry.
    void refreshBranches(std::function<void()> done);

    // The app's own probe of a folder's branch: core.fsmonitor off, so a cloned repository's
    // hook never runs; the branch name, or the short commit on a detached head.
    [[nodiscard]] static QString branchScript();

private:
    void nextBranch(std::shared_ptr<std::vector<Project>> projects, std::size_t index,
                    std::shared_ptr<QHash<QUuid, QString>> found, std::function<void()> done);

    WorkerActivityLinesNeighbours& m_neighbours;
};

} // namespace orvane
