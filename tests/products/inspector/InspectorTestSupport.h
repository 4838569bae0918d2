/*
 * Lets inspector tests decide when and with what data each request is answered. Inspections and
 * diffs wait in queues until a test answers them, while folder scans, folder kinds and project
 * refreshes pass to a ScriptedNeighbours held inside. The free functions build the snapshots and
 * resources that tests feed in.
 */
#pragma once

#include "persistence/ProjectsStore.h"
#include "products/inspector/InspectorNeighbours.h"
#include "sheet/SheetTestSupport.h"

#include <QPointer>

#include <deque>

namespace orvane::test {

// Inspections, diffs and scans that answer only when the test says so; answers for a context
// that is gone are dropped, as the engine client's are.
class ScriptedInspectorNeighbours final : public InspectorNeighbours {
public:
    struct Inspection {
        Product product;
        std::optional<QUuid> chatID;
        // Becomes null when the context object is destroyed, which is how an answer finds out that
        // nobody is left to receive it.
        QPointer<QObject> context;
        std::function<void(ChatInspectorSnapshot)> done;
    };
    struct Diff {
        QString folder;
        QString file;
        QPointer<QObject> context;
        std::function<void(FileDiff)> done;
    };

    void inspectChat(const Product& product, const std::optional<QUuid>& chatID, QObject* context,
                     std::function<void(ChatInspectorSnapshot)> done) override
    {
        // Counts requests ever made and does not go down when one is answered, unlike the queue's
        // size.
        ++inspectionsAsked;
        inspections.push_back({product, chatID, context, std::move(done)});
    }
    void fileDiff(const QString& folder, const QString& file, QObject* context, std::function<void(FileDiff)> done) override
    {
        diffs.push_back({folder, file, context, std::move(done)});
    }
    void scanFolder(const QString& path, QObject* context, std::function<void(const FolderConnection&)> done) override
    {
        scans.scanFolder(path, context, std::move(done));
    }
    [[nodiscard]] ProjectKind folderKind(const QString& path) const override { return scans.folderKind(path); }
    void refreshProject(const Project& project) override { scans.refreshProject(project); }

    // Answers the oldest inspection still waiting.
    void answerInspection(ChatInspectorSnapshot snapshot)
    {
        // Something must be waiting, since front() on an empty deque is undefined; tests check or
        // wait for that first. The request leaves the queue before its callback runs, so the
        // callback may ask again. With a gone context the request is used up and the snapshot
        // dropped.
        Inspection next = std::move(inspections.front());
        inspections.pop_front();
        if (next.context)
            next.done(std::move(snapshot));
    }
    // Answers the diff of `file`; false when none waits.
    bool answerDiff(const QString& file, const QString& text, bool cut = false)
    {
        // Matches on the file alone, not the folder, and takes the oldest match. Two requests for
        // one file need two calls.
        for (auto it = diffs.begin(); it != diffs.end(); ++it) {
            if (it->file != file)
                continue;
            Diff d = std::move(*it);
            // Erasing invalidates the iterator, so the request is moved out first and the function
            // returns without continuing the loop. The result is true even if the context was
            // gone.
            diffs.erase(it);
            if (d.context)
                d.done(FileDiff{text, cut});
            return true;
        }
        return false;
    }

    int inspectionsAsked = 0;
    std::deque<Inspection> inspections;
    std::deque<Diff> diffs;
    ScriptedNeighbours scans;
};

// A snapshot of one folder with the given changed files.
inline ChatInspectorSnapshot snapshotOf(const QString& folder, const QStringList& files,
                                        std::optional<QUuid> projectID = std::nullopt, std::optional<QString> branch = {})
{
    ChatProjectInspection inspection;
    inspection.project.id = projectID;
    inspection.project.path = folder;
    // The name is the last part of the path: "/w/app" gives "app".
    inspection.project.name = QDir(folder).dirName();
    inspection.isGitRepository = true;
    inspection.branch = std::move(branch);
    // Changes keep the order of the given list, so tests can address them by index. An empty list
    // gives a repository without changes.
    for (const QString& file : files) {
        ChatFileChange change;
        change.path = file;
        change.kind = ChatFileChangeKind::Modified;
        inspection.changes.push_back(change);
    }
    ChatInspectorSnapshot snapshot;
    snapshot.projects.push_back(inspection);
    snapshot.loadedAt = QDateTime::currentDateTimeUtc();
    return snapshot;
}

// A resource standing for a folder registered as a project.
inline ProductResource folderResource(AppModel& model, const QString& folder, const QString& name,
                                      ResourceKind kind = ResourceKind::Repository,
                                      ResourceAccess access = ResourceAccess::Workspace)
{
    ProductResource r;
    r.id = QUuid::createUuid();
    r.name = name;
    r.kind = kind;
    r.access = access;
    // Has a side effect: the folder is added to the model's projects, and the resource points to
    // it by id.
    r.projectID = model.projects().addProject(folder).id;
    return r;
}

} // namespace orvane::test
