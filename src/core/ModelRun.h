#pragma once

#include "core/ModelNotice.h"
#include "core/PollTimer.h"
#include "core/TaskCopyAtLaunch.h"
#include "model/snapshot/WorkerActivityLine.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class AppModel;
class BusyCount;
class PollLoop;
class QueueControl;
class ReplaceableRunners;
class Refresher;
class WorkerActivityLines;
class WorkerAnswers;
struct BacklogTask;
struct SupervisorInstance;

// The running side of the model: start and stop, the poll loop, the refresh with its fixed
// order of reactions, the busy count of engine actions, queue control, answers to waiting
// workers and the worker activity lines, each a class of its own wired here to the model's
// state. Created after the model, destroyed before it. Main thread.
class ModelRun final : public QObject {
    Q_OBJECT

public:
    struct Options {
        // The poll loop's sleep; the system timer when null.
        std::unique_ptr<PollTimer> timer;
        // The newest activity line of a folder's transcripts; no lines when empty.
        std::function<std::optional<WorkerActivityLine>(const QString&, const QDateTime&)> readActivity;
        // Services that need a desktop session start only outside tests; tests may force it.
        std::optional<bool> underTests;
    };

    ModelRun(AppModel& model, Options options, QObject* parent = nullptr);
    ~ModelRun() override;

    // Runs once: services, the background tasks of start, the first full refresh and the loop.
    void start();
    // Stops the loop and every service; a refresh in progress still finishes.
    void stop();

    void refresh(bool full, std::function<void()> done = {});

    [[nodiscard]] BusyCount& busy() const { return *m_busy; }
    [[nodiscard]] QueueControl& queue() const { return *m_queue; }
    [[nodiscard]] WorkerAnswers& answers() const { return *m_answers; }
    [[nodiscard]] Refresher& refresher() const { return *m_refresher; }
    [[nodiscard]] PollLoop& loop() const { return *m_loop; }
    [[nodiscard]] WorkerActivityLines& activity() const { return *m_activity; }
    [[nodiscard]] ReplaceableRunners& runners() const { return *m_runners; }

    // The first step of a task's launch, against the model's backlog and work copies.
    void decideLaunchCopy(const BacklogTask& task, const QString& projectFolder, TaskCopyAtLaunch::Isolated isolated,
                          TaskCopyAtLaunch::Continuing continuing, std::function<void(TaskCopyAtLaunch::Decision)> done);

private:
    void postNotice(NoticeKind kind, const QString& text);
    void refreshClaudeModels();
    void fetchDefaultBranches();
    [[nodiscard]] QString engineStateDir() const;
    void startServices();
    void startBackgroundTasks();

    AppModel& m_model;
    bool m_underTests;
    std::unique_ptr<BusyCount> m_busy;
    std::unique_ptr<QueueControl> m_queue;
    std::unique_ptr<WorkerAnswers> m_answers;
    std::unique_ptr<WorkerActivityLines> m_activity;
    std::unique_ptr<Refresher> m_refresher;
    std::unique_ptr<PollLoop> m_loop;
    std::unique_ptr<ReplaceableRunners> m_runners;
};

} // namespace orvane
