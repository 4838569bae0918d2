#pragma once

#include "model/work/BacklogTask.h"
#include "model/work/Evidence.h"
#include "model/work/ReportManifest.h"
#include "model/work/ReviewPackage.h"
#include "model/work/TaskChanges.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QObject;

namespace orvane {

struct SupervisorInstance;
struct WorkerActivityLine;

// What the task and work item cards read of the application as it is now. Main thread only;
// nothing here changes state, and nothing here reads a file.
class CardNeighbours {
public:
    virtual ~CardNeighbours() = default;

    [[nodiscard]] virtual QDateTime now() const = 0;
    [[nodiscard]] virtual std::optional<BacklogTask> task(const QUuid& id) const = 0;
    // The engine instance of the current snapshot that runs the task, or null; valid until
    // the snapshot changes.
    [[nodiscard]] virtual const SupervisorInstance* taskInstance(const BacklogTask& task) const = 0;
    // When the task's instance is its work folder's: that folder, canonical, and the other
    // tasks at work there dispatched before it (any of them keeps the instance from it).
    struct FolderHold {
        QString folder;
        std::vector<QUuid> holders;
    };
    [[nodiscard]] virtual std::optional<FolderHold> folderHold(const BacklogTask& task) const = 0;
    // The folders, canonical, the tasks added or changed by the change are at work in now,
    // each with the earliest dispatch of those tasks there.
    [[nodiscard]] virtual QHash<QString, QDateTime> foldersAtWork(const TaskChanges& changes) const = 0;
    [[nodiscard]] virtual bool taskNeedsYou(const BacklogTask& task) const = 0;
    // The latest activity line of the worker in that project folder, or null.
    [[nodiscard]] virtual const WorkerActivityLine* workerActivity(const QString& projectPath) const = 0;
    // "Today", "Yesterday" or a day-and-month date in the interface language.
    [[nodiscard]] virtual QString dayLabel(const QDateTime& moment) const = 0;
};

// The reads a task card makes when it comes on screen or its task changes state; each answer
// arrives once, on `context`, and never once `context` is gone.
class CardLoadNeighbours {
public:
    virtual ~CardLoadNeighbours() = default;

    virtual void loadTaskReportManifest(const BacklogTask& task, QObject* context,
                                        std::function<void(std::optional<ReportManifest>)> done) = 0;
    [[nodiscard]] virtual std::optional<Evidence> verifiedEvidence(const QUuid& taskID) const = 0;
    virtual void loadReviewPackage(const BacklogTask& task, QObject* context,
                                   std::function<void(std::optional<ReviewPackage>)> done) = 0;
    [[nodiscard]] virtual const SupervisorInstance* taskInstance(const BacklogTask& task) const = 0;
};

} // namespace orvane
