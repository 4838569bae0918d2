#include "app/TrayGlances.h"

#include "core/AppModel.h"
#include "core/EngineInstanceViews.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "model/product/Product.h"
#include "model/product/Project.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "model/work/BacklogTask.h"
#include "model/work/WorkProgress.h"
#include "persistence/BacklogStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace orvane::app {

namespace {

int needsRank(WorkState state)
{
    switch (state) {
    case WorkState::NeedsAnswer: return 0;
    case WorkState::Partial: return 1;
    case WorkState::Failed: return 2;
    case WorkState::ReportReady: return 3;
    default: return -1;
    }
}

QString trayCount(const char* key, qint64 n)
{
    const int plural = int(std::min<qint64>(n, std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, plural), {QString::number(n)});
}

bool openTask(const BacklogTask& task)
{
    switch (task.state) {
    case TaskState::Approved:
    case TaskState::Merged:
    case TaskState::Closed:
        return false;
    default:
        return true;
    }
}

std::vector<const BacklogTask*> openTasksOf(const AppModel& model, const Product& product)
{
    const std::vector<QUuid> projects = product.projectIDs();
    std::vector<const BacklogTask*> found;
    for (const BacklogTask& task : model.backlog().tasks())
        if (openTask(task) && task.projectID && std::find(projects.begin(), projects.end(), *task.projectID) != projects.end())
            found.push_back(&task);
    return found;
}

const SupervisorInstance* liveInstance(const AppModel& model, const Product& product)
{
    const EngineInstanceViews views(model.snapshot(), model.backlog().tasks());
    for (const QUuid& id : product.projectIDs()) {
        const std::optional<Project> project = model.projects().project(id);
        if (!project)
            continue;
        if (const SupervisorInstance* instance = views.snapshotInstance(project->path))
            return instance;
    }
    return nullptr;
}

} // namespace

std::optional<WorkState> TrayGlances::productStatus(const AppModel& model, const Product& product)
{
    const QDateTime now = model.now();
    const EngineInstanceViews views(model.snapshot(), model.backlog().tasks());
    std::vector<WorkState> candidates;
    for (const BacklogTask* task : openTasksOf(model, product))
        candidates.push_back(WorkProgress::taskState(*task, views.taskInstance(*task),
                                                     task->state == TaskState::NeedsClarification, now));
    if (const SupervisorInstance* instance = liveInstance(model, product)) {
        switch (instance->phase(now)) {
        case WorkerPhase::AwaitingDecision: candidates.push_back(WorkState::NeedsAnswer); break;
        case WorkerPhase::PausedForLimit: candidates.push_back(WorkState::Paused); break;
        case WorkerPhase::Starting:
        case WorkerPhase::Working:
        case WorkerPhase::Reviewing: candidates.push_back(WorkState::Running); break;
        default: break;
        }
    }
    if (candidates.empty())
        return std::nullopt;
    for (const WorkState wanted : {WorkState::NeedsAnswer, WorkState::Stopped, WorkState::Partial, WorkState::Failed,
                                   WorkState::ReportReady, WorkState::Running, WorkState::Paused, WorkState::Planned})
        if (std::find(candidates.begin(), candidates.end(), wanted) != candidates.end())
            return wanted;
    return candidates.front();
}

qint64 TrayGlances::reviewCount(const AppModel& model, const Product& product)
{
    const std::vector<const BacklogTask*> open = openTasksOf(model, product);
    return std::count_if(open.begin(), open.end(), [](const BacklogTask* t) { return t->state == TaskState::Review; });
}

std::optional<QDateTime> TrayGlances::liveStart(const AppModel& model, const Product& product)
{
    if (const SupervisorInstance* instance = liveInstance(model, product))
        return instance->startedAt;
    return std::nullopt;
}

qint64 TrayGlances::workingInstances(const AppModel& model)
{
    return qint64(EngineInstanceViews(model.snapshot(), model.backlog().tasks()).workingInstances().size());
}

std::vector<TrayGlances::Glance> TrayGlances::glances(const AppModel& model)
{
    std::vector<Glance> list;
    for (const Product& product : model.products().sortedProducts()) {
        const std::optional<WorkState> state = productStatus(model, product);
        if (!state)
            continue;
        list.push_back({product.id, product.name, product.initials(), *state, reviewCount(model, product),
                        liveStart(model, product)});
    }
    return list;
}

std::vector<TrayGlances::Glance> TrayGlances::needsYou(const std::vector<Glance>& glances)
{
    std::vector<Glance> list;
    for (const Glance& glance : glances)
        if (needsRank(glance.state) >= 0)
            list.push_back(glance);
    std::stable_sort(list.begin(), list.end(),
                     [](const Glance& a, const Glance& b) { return needsRank(a.state) < needsRank(b.state); });
    if (list.size() > kNeedsYouLimit)
        list.resize(kNeedsYouLimit);
    return list;
}

std::vector<TrayGlances::Glance> TrayGlances::workingNow(const std::vector<Glance>& glances)
{
    std::vector<Glance> list;
    for (const Glance& glance : glances) {
        if (list.size() == kWorkingNowLimit)
            break;
        if (glance.state == WorkState::Running || glance.state == WorkState::Paused)
            list.push_back(glance);
    }
    return list;
}

QString TrayGlances::countsLine(qint64 running, qint64 waiting)
{
    QStringList parts;
    if (running > 0)
        parts.append(trayCount(QT_TRANSLATE_NOOP("orvane", "%lld running"), running));
    if (waiting > 0)
        parts.append(trayCount(QT_TRANSLATE_NOOP("orvane", "%lld waiting"), waiting));
    return parts.isEmpty() ? uiText("Nothing in flight") : parts.join(QStringLiteral(" · "));
}

QString TrayGlances::needsDetail(const Glance& glance)
{
    switch (glance.state) {
    case WorkState::NeedsAnswer: return uiText("Needs your answer");
    case WorkState::ReportReady:
        return glance.reports < 2 ? uiText("Report ready")
                                  : trayCount(QT_TRANSLATE_NOOP("orvane", "%lld ready to read"), glance.reports);
    case WorkState::Partial: return uiText("Partly done");
    case WorkState::Failed: return uiText("Stopped");
    default: return {};
    }
}

QString TrayGlances::title(qint64 running)
{
    return running > 0 ? uiText("Orvane is working") : uiText("Orvane is idle");
}

} // namespace orvane::app
