#include "dispatch/ready/ReadyDispatch.h"

#include "core/DispatchModel.h"
#include "dispatch/presentation/ModelPresentationFacts.h"
#include "base/FilePaths.h"
#include "model/common/UiText.h"
#include "model/product/AppEvent.h"
#include "persistence/BacklogStore.h"
#include "persistence/EventLog.h"
#include "persistence/ProductsStore.h"

namespace orvane {

namespace ready_detail {

ToastMessage readyInfoToast(const QString& text)
{
    ToastMessage toast;
    toast.text = text;
    toast.kind = ToastMessage::Kind::Info;
    return toast;
}

} // namespace ready_detail

ReadyDispatch::ReadyDispatch(DispatchModel& model, ReadyDispatchNeighbours& neighbours)
    : m_model(model)
    , m_neighbours(neighbours)
{
}

bool ReadyDispatch::taskFolderIsWritable(const BacklogTask& task) const
{
    const std::optional<QUuid> productID = m_neighbours.productForTask(task);
    if (!productID)
        return true;
    const std::optional<Project> project = ModelPresentationFacts::projectOfTask(m_model.projects(), task);
    if (!project)
        return true;
    const std::optional<Product> product = m_model.products().product(*productID);
    if (!product)
        return true;
    return product->accessForProject(project->id) != ResourceAccess::Source;
}

void ReadyDispatch::dispatchReadyTasks()
{
    std::vector<BacklogTask> kept;
    for (const BacklogTask& task : m_model.backlog().dispatchableTasks()) {
        if (taskFolderIsWritable(task))
            kept.push_back(task);
    }
    if (kept.empty()) {
        m_model.postToast(ready_detail::readyInfoToast(uiText("Nothing is waiting to start")));
        return;
    }
    for (const BacklogTask& task : kept)
        m_neighbours.launch(task, LaunchContinuing::No, LaunchAnnounce::Yes);

    AppEvent event;
    event.id = QUuid::createUuid();
    event.at = m_model.now();
    event.kind = AppEvent::Kind::DispatchedBatch;
    event.origin = AppEvent::Origin::Director;
    event.severity = AppEvent::Severity::Info;
    event.title = QStringLiteral("Запускаю ") + QString::number(kept.size()) + QStringLiteral(" готових задач за пріоритетом.");
    m_model.events().append(std::move(event));
}

void ReadyDispatch::takeNote(const BacklogTask& note)
{
    BacklogStore& backlog = m_model.backlog();
    if (!backlog.task(note.id)) {
        m_model.postToast(ready_detail::readyInfoToast(
            uiText("This note is no longer in the backlog, so nothing was started")));
        return;
    }
    BacklogTask chore = note;
    chore.type = TaskType::Chore;
    chore.priority = Priority::P2;
    chore.state = TaskState::Ready;
    backlog.update(chore);

    AppEvent event;
    event.id = QUuid::createUuid();
    event.at = m_model.now();
    event.kind = AppEvent::Kind::TaskCreated;
    event.origin = AppEvent::Origin::Director;
    event.severity = AppEvent::Severity::Info;
    event.title = QStringLiteral("Взяв у роботу нотатку: «") + note.title + QStringLiteral("»");
    if (note.projectPath)
        event.projectName = FilePaths::lastComponent(*note.projectPath);
    event.taskID = note.id;
    event.link = AppLink{AppLink::Task{note.id}};
    m_model.events().append(std::move(event));

    // The stored copy, stamped: what the launch binds its run to.
    m_neighbours.launch(backlog.task(note.id).value_or(chore), LaunchContinuing::No, LaunchAnnounce::Yes);
}

} // namespace orvane
