/*
 * Gives the card tests a fake application, a fixed clock and short builders for tasks and reviews.
 * A case fills the fake's public fields, passes it to the code under test and changes the fields
 * whenever the application is meant to move on. Plain reads are answered at once from those
 * fields. Manifest and package reads are queued instead, and the case answers them by index, which
 * lets it deliver them late or out of order. Times are derived from the one fixed moment, so
 * results do not depend on when the tests run.
 */
#pragma once

#include "dispatch/cards/CardNeighbours.h"
#include "model/snapshot/EngineInstance.h"
#include "model/snapshot/WorkerActivityLine.h"
#include "model/work/WorkItem.h"
#include "support/TestSupport.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimeZone>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace orvane::test::cards {

using orvane::test::u;

inline QDateTime cardNow()
{
    return QDateTime(QDate(2026, 5, 4), QTime(10, 0), QTimeZone::utc());
}

// Each call makes a new id, so two tasks with the same title stay distinct. A dispatched task was
// sent off one hour before `cardNow()`, at 09:00; otherwise `dispatchedAt` stays empty, whatever
// the state.
inline BacklogTask cardTask(const QString& title, TaskState state, bool dispatched = true)
{
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = title;
    task.state = state;
    task.projectPath = u("/work/site");
    if (dispatched)
        task.dispatchedAt = cardNow().addSecs(-3600);
    return task;
}

// The application as the cards read it, set by each case; the loads wait until the case
// answers them, in any order.
class FakeCards final : public CardNeighbours, public CardLoadNeighbours {
public:
    std::map<QUuid, BacklogTask> tasks;
    std::map<QUuid, SupervisorInstance> instances; // by task id
    // By task id: the tasks found here have their instance by their folder.
    std::map<QUuid, FolderHold> holds;
    // What every change's tasks are at work in, and since when.
    QHash<QString, QDateTime> workFolders;
    bool needsYou = false;
    std::optional<WorkerActivityLine> activity;
    std::optional<Evidence> evidence;

    // One shape serves both queues: an entry fills either `manifest` or `package` and leaves the
    // other empty, so each answer method must use its own queue.
    struct Pending {
        QUuid taskID;
        QPointer<QObject> context;
        std::function<void(std::optional<ReportManifest>)> manifest;
        std::function<void(std::optional<ReviewPackage>)> package;
    };
    std::vector<Pending> manifests;
    std::vector<Pending> packages;

    // Adding a task again under the same id replaces the stored copy.
    void add(const BacklogTask& task) { tasks[task.id] = task; }

    QDateTime now() const override { return cardNow(); }
    std::optional<BacklogTask> task(const QUuid& id) const override
    {
        const auto it = tasks.find(id);
        if (it == tasks.end())
            return std::nullopt;
        return it->second;
    }
    const SupervisorInstance* taskInstance(const BacklogTask& task) const override
    {
        const auto it = instances.find(task.id);
        // Points into the map, so it stays valid until that entry is erased or the map is cleared.
        // Later edits to the entry show through it.
        return it == instances.end() ? nullptr : &it->second;
    }
    std::optional<FolderHold> folderHold(const BacklogTask& task) const override
    {
        const auto it = holds.find(task.id);
        return it == holds.end() ? std::nullopt : std::optional<FolderHold>(it->second);
    }
    QHash<QString, QDateTime> foldersAtWork(const TaskChanges&) const override { return workFolders; }
    bool taskNeedsYou(const BacklogTask&) const override { return needsYou; }
    // The same activity for every argument; null when the case set none.
    const WorkerActivityLine* workerActivity(const QString&) const override { return activity ? &*activity : nullptr; }
    QString dayLabel(const QDateTime& moment) const override
    {
        return moment.date() == cardNow().date() ? u("Today") : moment.date().toString(Qt::ISODate);
    }

    void loadTaskReportManifest(const BacklogTask& task, QObject* context,
                                std::function<void(std::optional<ReportManifest>)> done) override
    {
        manifests.push_back({task.id, context, std::move(done), {}});
    }
    std::optional<Evidence> verifiedEvidence(const QUuid&) const override { return evidence; }
    void loadReviewPackage(const BacklogTask& task, QObject* context,
                           std::function<void(std::optional<ReviewPackage>)> done) override
    {
        packages.push_back({task.id, context, {}, std::move(done)});
    }

    // Answers the n-th manifest or package read asked (once; a gone context hears nothing).
    void answerManifest(std::size_t n, std::optional<ReportManifest> manifest = std::nullopt)
    {
        // Entries are never removed, so an index keeps meaning the n-th read asked, counted from
        // 0. An index that was never asked for throws from `at` and fails the case.
        if (manifests.at(n).context)
            manifests.at(n).manifest(std::move(manifest));
    }
    void answerPackage(std::size_t n, std::optional<ReviewPackage> package)
    {
        if (packages.at(n).context)
            packages.at(n).package(std::move(package));
    }
};

inline ReviewPackage reviewWith(const QString& disposition, std::vector<QString> findings)
{
    // The disposition is free text and the findings keep their order, which matters because the
    // reason for a stop is taken from the first.
    ReviewPackage package;
    package.disposition = disposition;
    package.findings = std::move(findings);
    return package;
}

} // namespace orvane::test::cards
