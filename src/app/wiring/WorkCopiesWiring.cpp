/*
 * Gives the run queue and the checks of work done elsewhere their access to the application model.
 * One part fills a bundle of store pointers and callbacks; the other is an engine adapter that
 * answers through a callback. Evidence files are read by a background job, while checks go through
 * the client's commands. Requests that need the model get an empty answer once it is gone.
 */
#include "app/wiring/WorkCopiesWiring.h"

#include "core/AppModel.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/RunEvidenceReader.h"
#include "engine/process/Background.h"
#include "persistence/CanonicalPaths.h"

namespace orvane {

UrgentWorkSources urgentWorkSources(AppModel& model)
{
    UrgentWorkSources sources;
    sources.owner = &model;
    sources.backlog = &model.backlog();
    sources.workItems = &model.workItems();
    sources.conversations = &model.conversations();
    // This and the callbacks below hold a bare reference to the model, so they must not be called
    // after its end. Each call asks the model anew, so no old snapshot is kept here.
    sources.snapshot = [&model]() -> const SupervisorSnapshot& { return model.snapshot(); };
    sources.now = [&model] { return model.now(); };
    sources.launchFailedRecently = [&model](const QUuid& taskID) { return model.launchFailedRecently(taskID); };
    // The receiver is the connection's context: Qt drops the connection when it is destroyed, and
    // `changed` is not called after that.
    sources.watchSnapshot = [&model](QObject* receiver, std::function<void()> changed) {
        QObject::connect(&model, &AppModel::snapshotChanged, receiver, std::move(changed));
    };
    return sources;
}

ModelElsewhereEngine::ModelElsewhereEngine(AppModel& model)
    : m_model(&model)
{
}

void ModelElsewhereEngine::runEvidence(const QString& projectPath, const std::optional<QString>& runID,
                                       const std::optional<QString>& key, QObject* context,
                                       ElsewhereAnswer<std::optional<DatedEvidence>> done)
{
    // Here `done` runs before the call returns, so a caller must be ready for its answer inside
    // its own call.
    if (!m_model) {
        done(std::nullopt);
        return;
    }
    // The reader is made from the client's paths here and copied into the job, which then never
    // touches the model from another thread.
    const RunEvidenceReader reader(m_model->client().paths());
    runInBackground(
        nullptr, context, [reader, projectPath, runID, key] { return reader.runEvidence(projectPath, runID, key); },
        std::move(done));
}

void ModelElsewhereEngine::evidenceInFolders(const QStringList& roots, const QString& folder, QObject* context,
                                             ElsewhereAnswer<std::optional<DatedEvidence>> done)
{
    // Works from the given folders alone, so unlike its neighbours it needs no model and makes no
    // check for one.
    runInBackground(
        nullptr, context, [roots, folder] { return RunEvidenceReader::evidenceInFolders(roots, folder); },
        std::move(done));
}

void ModelElsewhereEngine::verifyElsewhere(const QString& projectPath, const QString& folder,
                                           const std::optional<QString>& runID, QObject* context,
                                           ElsewhereAnswer<ElsewhereEvidence> done)
{
    if (!m_model) {
        done(ElsewhereEvidence{});
        return;
    }
    m_model->client().commands().verifyElsewhere(projectPath, folder, runID, context, std::move(done));
}

QString ModelElsewhereEngine::canonical(const QString& path) const
{
    return CanonicalPaths::canonicalPath(path);
}

} // namespace orvane
