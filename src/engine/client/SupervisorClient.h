#pragma once

#include "engine/client/ClientCore.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace orvane {

class ChatReports;
class EngineCommands;
class EnginePipelines;
class EngineReview;
class EngineSkills;
class EngineWorkers;
class OneShotAgents;
class ProjectInspection;
class ScreenAnswers;
class SnapshotReader;
class ToolServers;
class WorkerEnvironmentProbe;

// The application's one client of the Corvathane engine: the core every concern works with
// (ClientCore: the engine's folders and scripts, the executor, the instances) and the
// concerns themselves (pipelines, review, screen answers, ...), each a class of its own,
// owned here and reached through it: `client.pipelines().listPipelines(...)`. A caller of
// one concern includes that concern's header and, where it can, is handed the concern.
//
// Threads: as ClientCore's; the client lives on the main thread for the life of the process.
class SupervisorClient final : public ClientCore {
    Q_OBJECT

public:
    // Looks for the engine folder now (SupervisorPaths::engineRoot); followEngine moves the
    // command lines to an engine installed later.
    explicit SupervisorClient(SupervisorPaths paths, QObject* parent = nullptr);
    // With the engine folder given (none: the bare commands on the login PATH).
    SupervisorClient(SupervisorPaths paths, std::optional<QString> engineRoot, QObject* parent = nullptr);
    // Waits for readings still running on the executor.
    ~SupervisorClient() override;

    // ---- the concerns, each owned by the client ------------------------------------------

    [[nodiscard]] EngineCommands& commands() const { return *m_commands; }
    [[nodiscard]] EnginePipelines& pipelines() const { return *m_pipelines; }
    [[nodiscard]] EngineReview& review() const { return *m_review; }
    [[nodiscard]] ScreenAnswers& screenAnswers() const { return *m_screenAnswers; }
    [[nodiscard]] EngineWorkers& workers() const { return *m_workers; }
    [[nodiscard]] OneShotAgents& oneShot() const { return *m_oneShot; }
    [[nodiscard]] ProjectInspection& inspection() const { return *m_inspection; }
    [[nodiscard]] SnapshotReader& snapshot() const { return *m_snapshot; }
    [[nodiscard]] WorkerEnvironmentProbe& environmentProbe() const { return *m_environmentProbe; }
    [[nodiscard]] EngineSkills& skills() const { return *m_skills; }
    [[nodiscard]] ToolServers& toolServers() const { return *m_toolServers; }
    [[nodiscard]] ChatReports& reports() const { return *m_reports; }

private:
    // Destroyed before the core's executor (a base member), after waitForReadings.
    std::unique_ptr<EngineCommands> m_commands;
    std::unique_ptr<EnginePipelines> m_pipelines;
    std::unique_ptr<EngineReview> m_review;
    std::unique_ptr<ScreenAnswers> m_screenAnswers;
    std::unique_ptr<EngineWorkers> m_workers;
    std::unique_ptr<OneShotAgents> m_oneShot;
    std::unique_ptr<ProjectInspection> m_inspection;
    std::unique_ptr<SnapshotReader> m_snapshot;
    std::unique_ptr<WorkerEnvironmentProbe> m_environmentProbe;
    std::unique_ptr<EngineSkills> m_skills;
    std::unique_ptr<ToolServers> m_toolServers;
    std::unique_ptr<ChatReports> m_reports;
};

} // namespace orvane
