#include "dispatch/ending/TaskEnding.h"

#include "core/AppModel.h"
#include "core/EngineInstanceViews.h"
#include "engine/files/InstanceNames.h"
#include "model/common/RawEnum.h"
#include "model/snapshot/EngineInstance.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/BacklogStore.h"

namespace orvane {

namespace taskending {

bool atWork(const BacklogTask& task)
{
    switch (task.state) {
    case TaskState::Researching:
    case TaskState::Planning:
    case TaskState::Executing:
    case TaskState::Verifying:
    case TaskState::Finalizing:
        return true;
    case TaskState::Ready:
        return task.dispatchedAt.has_value();
    default:
        return false;
    }
}

// The end word of the task's own launch: its dispatch when the engine names it, else the
// instance's end when it came after the launch.
std::optional<QString> endWord(const BacklogTask& task, const SupervisorInstance& instance)
{
    if (task.boundDispatchID) {
        for (const DispatchRecord& record : instance.finishedDispatches)
            if (record.id == *task.boundDispatchID && record.result)
                return record.result;
        if (instance.dispatch && instance.dispatch->id == *task.boundDispatchID)
            return instance.doneResult;
        if (instance.dispatch || !instance.finishedDispatches.empty())
            return std::nullopt;
    }
    if (!instance.doneResult)
        return std::nullopt;
    if (task.dispatchedAt && instance.finishedAt && *instance.finishedAt < *task.dispatchedAt)
        return std::nullopt;
    return instance.doneResult;
}

// The instance of the task's run, finished or not: by its bound run, else the instance named
// after its work folder.
const SupervisorInstance* runInstance(const SupervisorSnapshot& snapshot, const BacklogTask& task)
{
    if (task.boundRunID && !task.boundRunID->isEmpty()) {
        for (const SupervisorInstance& instance : snapshot.instances)
            if (instance.runID == task.boundRunID)
                return &instance;
        return nullptr;
    }
    const QString folder = EngineInstanceViews::workFolder(task);
    if (folder.isEmpty())
        return nullptr;
    const QString name = InstanceNames::instanceName(folder);
    for (const SupervisorInstance& instance : snapshot.instances)
        if (instance.slug == name)
            return &instance;
    return nullptr;
}

} // namespace taskending

TaskEnding::TaskEnding(AppModel& model, Ended ended, QObject* parent)
    : QObject(parent)
    , m_model(&model)
    , m_ended(std::move(ended))
{
}

std::optional<TaskEnding::Ending> TaskEnding::endingFor(const BacklogTask& task, const SupervisorInstance& instance)
{
    if (!taskending::atWork(task))
        return std::nullopt;
    const std::optional<QString> word = taskending::endWord(task, instance);
    if (!word)
        return std::nullopt;
    const QString end = word->trimmed();
    if (end.isEmpty())
        return std::nullopt;
    Ending ending;
    if (end == QStringLiteral("passed") || end == QStringLiteral("debt"))
        ending.state = TaskState::Review;
    else if (end == QStringLiteral("needs-user"))
        ending.state = TaskState::Blocked;
    else
        ending.state = TaskState::Failed;
    if (instance.outcome)
        ending.outcome = enumRaw(*instance.outcome);
    return ending;
}

void TaskEnding::apply()
{
    if (!m_model)
        return;
    AppModel& model = *m_model;
    std::vector<BacklogTask> ended;
    // The list is only read here: the changes go in together below.
    for (const BacklogTask& task : model.backlog().tasks()) {
        const SupervisorInstance* instance = taskending::runInstance(model.snapshot(), task);
        if (!instance)
            continue;
        const std::optional<Ending> ending = endingFor(task, *instance);
        if (!ending)
            continue;
        BacklogTask changed = task;
        changed.state = ending->state;
        changed.lastOutcome = ending->outcome;
        // The run's branch and session stay with the task: its review and merge read them
        // after the engine has let the instance go.
        const auto keep = [](std::optional<QString>& own, const std::optional<QString>& run) {
            if ((!own || own->isEmpty()) && run && !run->isEmpty())
                own = run;
        };
        keep(changed.boundBranch, instance->branch);
        keep(changed.boundBaseBranch, instance->baseBranch);
        keep(changed.boundBaseSHA, instance->baseSHA);
        keep(changed.boundRunID, instance->runID);
        keep(changed.boundSessionID, instance->sessionID);
        changed.updatedAt = model.now();
        ended.push_back(std::move(changed));
    }
    if (ended.empty())
        return;
    // One change of the list and one write of the file for every run this poll ended.
    model.backlog().update(ended);
    if (m_ended)
        m_ended(ended);
}

} // namespace orvane
