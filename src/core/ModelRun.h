#pragma once

#include "core/ChatFeeds.h"
#include "core/ModelNotice.h"
#include "core/PollTimer.h"
#include "core/Refresher.h"
#include "core/TaskCopyAtLaunch.h"
#include "core/WorkerActivityLines.h"
#include "core/services/RefreshNeighbours.h"
#include "core/services/RunServices.h"
#include "engine/client/EngineInstaller.h"
#include "model/product/AppSettings.h"
#include "model/snapshot/WorkerActivityLine.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

class AppModel;
class BusyCount;
class PollLoop;
class QueueControl;
class WorkerActivityLines;
class WorkerAnswers;
struct CodexModelCatalog;
struct SupervisorSnapshot;
struct BacklogTask;
struct SupervisorInstance;

// What the run asks of the engine installation, the agents and the transcripts on disk; by
// default the real ones. Tests answer with a fake. Main thread.
class ModelRunNeighbours {
public:
    virtual ~ModelRunNeighbours() = default;

    // The newest activity line of a folder's transcripts; the folder's Claude Code transcripts.
    [[nodiscard]] virtual WorkerActivityLines::ActivityReader activityReader() const;
    // Codex's model list, handed back on `context`'s thread; CodexModelCatalog::load.
    virtual void loadCodexModels(QObject* context, std::function<void(const CodexModelCatalog&)> done);
    // Where the engine installation stands, and its installation; EngineInstaller's own.
    [[nodiscard]] virtual EngineInstaller::State engineState() const;
    virtual void installEngine(QObject* context, std::function<void(const EngineInstaller::Outcome&)> done);
    virtual void installWorkerSettings(const QString& folder, QObject* context, std::function<void(bool)> done);
};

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
        // The engine installation, the agents and the transcripts; the real ones when null.
        std::unique_ptr<ModelRunNeighbours> outside;
        // The refresh's reactions owned by other areas; none of them act when null.
        std::unique_ptr<RefreshNeighbours> neighbours;
        // Services that need a desktop session start only outside tests; tests may force it.
        std::optional<bool> underTests;
        // Whoever owns the readiness checks: the start's install of a missing or out-of-date
        // engine, and the readiness refresh. The run's own quiet install and stamp when null.
        std::function<void()> settleEngine;
        std::function<void(std::function<void()> done)> refreshReadiness;
        // The week statistics' step after every refresh; nothing when empty.
        std::function<void(const QDateTime& now)> tickWeek;
        // The run's own request-folder services, made by their area at each start that
        // drives the engine; none when empty.
        std::function<RunServices()> makeServices;
    };

    ModelRun(AppModel& model, Options options, QObject* parent = nullptr);
    ~ModelRun() override;

    // Runs once: services, the background tasks of start, the first full refresh and the loop.
    void start();
    // Stops the loop and every service; a refresh in progress still finishes.
    void stop();

    // Reads the engine and reacts; does nothing while another copy drives that engine.
    void refresh(Refresher::Full full, std::function<void()> done = {});
    // Whether this copy drives the engine in its state folder: false while another copy of
    // the application holds that folder's lock. Then nothing of start touches the engine
    // (no request-folder services, no installing, no readings or their reactions) and a
    // notice says why, until the folder moves to one this copy can hold.
    [[nodiscard]] bool drivesEngine() const;
    static constexpr const char* kEngineElsewhereKey = "engine-held-elsewhere";
    // The readiness re-check: skipped while the last one is less than 1200 s old.
    void refreshReadiness(std::function<void()> done = {});
    static constexpr qint64 kReadinessAgeSeconds = 1200;
    // The machine is kept awake while the setting allows it and an instance is alive or busy.
    [[nodiscard]] static bool keepsAwake(const SupervisorSnapshot& snapshot, const AppSettings& settings);

    [[nodiscard]] BusyCount& busy() const { return *m_busy; }
    [[nodiscard]] QueueControl& queue() const { return *m_queue; }
    [[nodiscard]] WorkerAnswers& answers() const { return *m_answers; }
    [[nodiscard]] Refresher& refresher() const { return *m_refresher; }
    [[nodiscard]] PollLoop& loop() const { return *m_loop; }
    [[nodiscard]] WorkerActivityLines& activity() const { return *m_activity; }

    // The request-folder services only a running model has: screenshots and the driving of
    // applications. Made by start (null before, and null when the options make none), on the
    // engine state folder; they follow the settings and a move of that folder.
    [[nodiscard]] CaptureService* screenshots() const { return m_services.screenshots; }
    [[nodiscard]] UIControlService* uiControl() const { return m_services.uiControl; }

    // The transcript follower of each chat whose engine session is live or which is on
    // screen, kept in line with every refresh; all stopped by stop.
    [[nodiscard]] const ChatFeeds::Feeds& chatFeeds() const { return m_chatFeeds; }

    // The first full refresh of start has ended.
    [[nodiscard]] bool loadedOnce() const { return m_loadedOnce; }
    // The engine is being installed because start found it stale or missing.
    [[nodiscard]] bool installingEngine() const { return m_installingEngine; }
    // Start found `claude` on the login PATH.
    [[nodiscard]] bool claudeAvailable() const { return m_claudeAvailable; }
    // The version Claude Code reported when its model list was last read.
    [[nodiscard]] const QString& claudeCLIVersion() const { return m_claudeCLIVersion; }
    // When the agents' model lists were last read (made: the model's time then).
    // The poll loop's: when the model catalogues were last read.
    [[nodiscard]] QDateTime modelCataloguesReadAt() const;

    // The first step of a task's launch, against the model's backlog and work copies.
    void decideLaunchCopy(const BacklogTask& task, const QString& projectFolder, TaskCopyAtLaunch::Isolated isolated,
                          TaskCopyAtLaunch::Continuing continuing, std::function<void(TaskCopyAtLaunch::Decision)> done);

private:
    void postNotice(NoticeKind kind, const QString& text);
    void refreshClaudeModels();
    void loadCodexModels(std::function<void()> done);
    void settleEngine();
    void keepAwake();
    void syncChatFeeds();
    void fetchDefaultBranches();
    [[nodiscard]] QString engineStateDir() const;
    void startServices();
    void followSettings();
    void followEngineFolder();
    void noteEngineElsewhere();
    void driveEngine();
    void startBackgroundTasks();

    // What the run's parts ask of the model and the engine, answered in ModelRun.cpp; each
    // outlives the part it serves.
    class QueueNeighbours;
    class AnswerNeighbours;
    class ActivityNeighbours;
    class LoopNeighbours;
    class RefreshSteps;

    AppModel& m_model;
    bool m_underTests;
    std::unique_ptr<BusyCount> m_busy;
    std::unique_ptr<QueueNeighbours> m_queueNeighbours;
    std::unique_ptr<AnswerNeighbours> m_answerNeighbours;
    std::unique_ptr<ActivityNeighbours> m_activityNeighbours;
    std::unique_ptr<LoopNeighbours> m_loopNeighbours;
    std::unique_ptr<RefreshSteps> m_refreshSteps;
    std::unique_ptr<QueueControl> m_queue;
    std::unique_ptr<WorkerAnswers> m_answers;
    std::unique_ptr<WorkerActivityLines> m_activity;
    std::unique_ptr<Refresher> m_refresher;
    std::unique_ptr<PollLoop> m_loop;
    std::unique_ptr<ModelRunNeighbours> m_outside;
    std::unique_ptr<RefreshNeighbours> m_neighbours;
    std::function<void()> m_settleEngine;
    std::function<void(std::function<void()>)> m_refreshReadiness;
    std::function<void(const QDateTime&)> m_tickWeek;
    std::function<RunServices()> m_makeServices;
    bool m_loadedOnce = false;
    // While the start settles checkouts cut merges left, refreshes wait here.
    bool m_settlingCheckouts = false;
    std::vector<std::function<void()>> m_refreshesAfterSettle;
    bool m_installingEngine = false;
    bool m_claudeAvailable = false;
    QString m_claudeCLIVersion;
    ChatFeeds::Feeds m_chatFeeds;
    RunServices m_services;
    // The settings the run's services were last told.
    AppSettings m_servicesSettings;
    // The engine state folder the run's services were started on; empty until the engine is
    // driven.
    QString m_servicesFolder;
    // The checked-out branch of each project's folder, for the activity lines.
    QHash<QUuid, QString> m_currentBranches;
};

} // namespace orvane
