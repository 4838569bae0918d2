/*
 * Puts the client together from its parts, which it owns through unique pointers, and makes its
 * destruction wait for readings still under way. The shorter constructor fills in the default
 * engine root and passes everything to the longer one, where the parts are created.
 */
#include "engine/client/SupervisorClient.h"

#include "engine/client/ChatReports.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/EnginePipelines.h"
#include "engine/client/EngineReview.h"
#include "engine/client/EngineSkills.h"
#include "engine/client/EngineWorkers.h"
#include "engine/client/OneShotAgents.h"
#include "engine/client/ProjectInspection.h"
#include "engine/client/ScreenAnswers.h"
#include "engine/client/SnapshotReader.h"
#include "engine/client/ToolServers.h"
#include "engine/client/WorkerEnvironmentProbe.h"

namespace orvane {

// ---- construction -----------------------------------------------------------------------

SupervisorClient::SupervisorClient(SupervisorPaths paths, QObject* parent)
    : SupervisorClient(std::move(paths), SupervisorPaths::engineRoot(), parent)
{
}

SupervisorClient::SupervisorClient(SupervisorPaths paths, std::optional<QString> engineRoot, QObject* parent)
    : ClientCore(std::move(paths), engineRoot, parent)
{
    // The base ClientCore is complete by now, so parts given `*this` can rely on it. A part built
    // earlier must not use one built later while it is being constructed, since that pointer is
    // still null.
    m_commands = std::make_unique<EngineCommands>(*this);
    m_pipelines = std::make_unique<EnginePipelines>(*this);
    m_review = std::make_unique<EngineReview>(*this);
    m_screenAnswers = std::make_unique<ScreenAnswers>(*this);
    m_workers = std::make_unique<EngineWorkers>(*this);
    m_oneShot = std::make_unique<OneShotAgents>();
    m_inspection = std::make_unique<ProjectInspection>(*this);
    m_snapshot = std::make_unique<SnapshotReader>(*this);
    m_environmentProbe = std::make_unique<WorkerEnvironmentProbe>(*this);
    m_skills = std::make_unique<EngineSkills>();
    m_toolServers = std::make_unique<ToolServers>();
    m_reports = std::make_unique<ChatReports>(*this);
}

SupervisorClient::~SupervisorClient()
{
    // Has to happen in the destructor's body: the parts are destroyed right after it, and a
    // reading still running could otherwise reach one that is gone.
    waitForReadings();
}

} // namespace orvane
