/*
 * Applies small task operations to the model's stores and tells the director what came of them.
 * Adding and deleting change the backlog and append an event built by the shared helper. Stopping
 * a finished run is a chain of asynchronous steps, from the engine stop through the terminal
 * session to a refresh, with the caller's callback at its end. Look outcomes are only translated
 * into messages for the product's conversation.
 */
#include "foreman/actions/TaskEvents.h"

#include "base/FilePaths.h"
#include "core/ForemanModel.h"
#include "core/ToastMessage.h"
#include "engine/client/ClientCore.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/WorkerSessions.h"
#include "engine/files/InstanceNames.h"
#include "foreman/ForemanEngine.h"
#include "foreman/actions/ActionNeighbours.h"
#include "model/common/UiText.h"
#include "model/product/AppEvent.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/WorkItemStore.h"

#include <QPointer>

namespace orvane {

namespace taskevents {

// Fills the fields that adding and deleting share. The task id and link are left to the caller:
// addTask sets them, while a deletion event goes without, its task being gone. The project name is
// the last part of the folder, so "/work/shop" gives "shop", and stays unset without a folder.
AppEvent event(const ForemanModel& model, const BacklogTask& task, AppEvent::Kind kind, const QString& title)
{
    AppEvent e;
    e.id = QUuid::createUuid();
    e.at = model.now();
    e.kind = kind;
    e.origin = AppEvent::Origin::Director;
    e.severity = AppEvent::Severity::Info;
    e.title = title;
    if (task.projectPath)
        e.projectName = FilePaths::lastComponent(*task.projectPath);
    return e;
}

} // namespace taskevents

TaskEvents::TaskEvents(ForemanModel& model, ActionNeighbours& neighbours)
    : m_model(model)
    , m_neighbours(neighbours)
{
}

BacklogTask TaskEvents::addTask(const BacklogTask& task, bool start)
{
    // Everything after this uses the stored task that add() returns, not the argument, so the
    // event, the link and the caller refer to the backlog's own id.
    const BacklogTask added = m_model.backlog().add(task);
    AppEvent created = taskevents::event(m_model, added, AppEvent::Kind::TaskCreated,
                                         QString::fromUtf8("Нова задача: ") + added.title);
    created.taskID = added.id;
    created.link = AppLink{AppLink::Task{added.id}};
    m_model.events().append(created);
    if (start && added.projectPath) {
        m_neighbours.launch(added);
    } else {
        ToastMessage toast;
        toast.text = uiText("Added to backlog");
        toast.kind = ToastMessage::Kind::Success;
        m_model.postToast(toast);
    }
    return added;
}

// `task` is still read for the event after the backlog removal, so it must stay valid past that
// call.
void TaskEvents::deleteTask(const BacklogTask& task)
{
    // Without a product there is no conversation to detach from; the rest of the deletion goes on.
    if (const std::optional<QUuid> product = m_neighbours.productForTask(task))
        m_model.conversations().detachTaskEntries(task.id, *product);
    // A task is its own stream in the work items.
    m_model.workItems().removeStream(task.id);
    m_model.backlog().remove(task.id);
    m_model.events().append(
        taskevents::event(m_model, task, AppEvent::Kind::TaskDeleted, QString::fromUtf8("Видалено: ") + task.title));
}

void TaskEvents::stopTaskInstanceIfLive(const QString& projectFolder, std::function<void(bool)> done)
{
    // Instances are matched by the slug derived from the folder, not by comparing paths.
    const QString name = InstanceNames::instanceName(projectFolder);
    const SupervisorInstance* instance = nullptr;
    for (const SupervisorInstance& candidate : m_model.snapshot().instances) {
        if (candidate.slug == name) {
            instance = &candidate;
            break;
        }
    }
    // No result yet means the worker is still busy, so it is treated like a missing instance.
    if (!instance || !instance->doneResult) {
        if (done)
            done(false);
        return;
    }
    // Failures are not told here: the refresh after them shows what is really left.
    const QString session = instance->session;
    // The callback takes a copy of the session name, so no pointer into the snapshot is kept
    // across the asynchronous stop.
    ForemanEngine(m_model).commands().stopRun(
        projectFolder, &m_context, [this, session, done = std::move(done)](const CommandResult& stopped) {
            // The session is the other copy's to end while that copy drives the engine.
            if (ClientCore::isHeldElsewhere(stopped)) {
                if (done)
                    done(false);
                return;
            }
            // The session is ended only after the engine has answered the stop, and the refresh
            // follows both, so `done(true)` finds updated state. The result of the kill is
            // ignored, so true means the steps were carried out, not that each succeeded.
            WorkerSessions::killSession(session, &m_context, [this, done](const CommandResult&) {
                m_neighbours.refresh([done] {
                    if (done)
                        done(true);
                });
            });
        });
}

void TaskEvents::postLookOutcome(const LookResult& outcome, const std::optional<QUuid>& productID)
{
    auto post = [&](const QString& text) { m_neighbours.postForemanMessage(productID, text); };
    if (const auto* answer = std::get_if<LookResult::Answer>(&outcome.value)) {
        post(answer->text);
    } else if (const auto* stopped = std::get_if<LookResult::Stopped>(&outcome.value)) {
        // Text received before the silence is posted first, as its own message, so it is not lost
        // behind the notice.
        if (stopped->partial)
            post(*stopped->partial);
        post(uiText("I stopped hearing anything from the look for %lld min, so I ended it. Ask again and I will take "
                    "another run at it.",
                    {QString::number(stopped->minutes)}));
    } else if (const auto* failed = std::get_if<LookResult::Failed>(&outcome.value)) {
        post(uiText("The look failed: %@", {failed->reason}));
    } else if (const auto* none = std::get_if<LookResult::CouldNotLook>(&outcome.value)) {
        post(uiText("I cannot look right now: %@", {none->reason}));
    }
}

} // namespace orvane
