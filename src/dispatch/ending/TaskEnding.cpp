#include "dispatch/ending/TaskEnding.h"

#include "core/DispatchModel.h"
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

// The instances of one snapshot by run and by name, the first of each as a walk of the list
// would find it: a poll looks each task at work up once, whatever the number of instances.
class InstanceIndex {
public:
    InstanceIndex(const SupervisorSnapshot& snapshot, QHash<QString, QString>& names)
        : m_names(names)
    {
        for (const SupervisorInstance& instance : snapshot.instances) {
            if (instance.runID && !m_byRun.contains(*instance.runID))
                m_byRun.insert(*instance.runID, &instance);
            if (!m_bySlug.contains(instance.slug))
                m_bySlug.insert(instance.slug, &instance);
        }
    }

    // The instance of the task's run, finished or not: by its bound run, else the instance
    // named after its work folder.
    [[nodiscard]] const SupervisorInstance* runInstance(const BacklogTask& task) const
    {
        if (task.boundRunID && !task.boundRunID->isEmpty())
            return m_byRun.value(*task.boundRunID, nullptr);
        const QString folder = EngineInstanceViews::workFolder(task);
        if (folder.isEmpty())
            return nullptr;
        auto name = m_names.constFind(folder);
        if (name == m_names.constEnd())
            name = m_names.insert(folder, InstanceNames::instanceName(folder));
        return m_bySlug.value(*name, nullptr);
    }

private:
    QHash<QString, QString>& m_names;
    QHash<QString, const SupervisorInstance*> m_byRun;
    QHash<QString, const SupervisorInstance*> m_bySlug;
};

} // namespace taskending

TaskEnding::TaskEnding(DispatchModel& model, Ended ended, QObject* parent)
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
    DispatchModel& model = *m_model;
    std::vector<BacklogTask> ended;
    const taskending::InstanceIndex instances(model.snapshot(), m_instanceNames);
    // The list is only read here: the changes go in together below.
    for (const BacklogTask& task : model.backlog().tasks()) {
        // Only a task at work can end (endingFor), so no other is looked up.
        if (!taskending::atWork(task))
            continue;
        const SupervisorInstance* instance = instances.runInstance(task);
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
