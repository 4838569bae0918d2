/*
 * Makes a separate git copy for a task and reports the task when it could not start for want of
 * one. make() runs in two background steps, each answered on the context's thread: the
 * repository's top folder is looked up, then the copy is created there. Between them a preparing
 * record is saved, and its id ties both steps together. noteRefused() stands apart from that
 * chain; the caller uses it once it has given up the launch.
 */
#include "dispatch/launch/CardCopies.h"

#include "core/DispatchModel.h"
#include "dispatch/launch/LaunchNeighbours.h"
#include "dispatch/launch/LaunchTexts.h"
#include "engine/process/Background.h"
#include "model/common/UiText.h"
#include "model/product/AppEvent.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/ConversationStore.h"
#include "persistence/EventLog.h"
#include "persistence/WorkCopies.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFileInfo>
#include <QThreadPool>

namespace orvane {

namespace cardcopy {

struct Prepared {
    std::optional<QString> top;
};

QUuid projectIDOf(const BacklogTask& task)
{
    return task.projectID.value_or(QUuid::createUuid());
}

} // namespace cardcopy

// A task id that starts with 1a2b3c4d gives "corvathane/task-1A2B3C4D".
QString CardCopies::branchName(const BacklogTask& task)
{
    return QStringLiteral("corvathane/task-") + task.id.toString(QUuid::WithoutBraces).toUpper().left(8);
}

QString CardCopies::notRepositoryText()
{
    return uiText("The folder is not a git repository, so there is nothing to make a separate copy of.");
}

// The model, the neighbours and the context are held by reference or pointer across both steps, so
// they must live until the callbacks have run; the task, folder and seams are copied. Each path
// through the callbacks calls `done` one time, with the copy or with a refusal.
void CardCopies::make(DispatchModel& model, LaunchNeighbours& neighbours, const BacklogTask& task,
                      const QString& folder, const WorkCopies::MakingSeams& seams, QObject* context,
                      std::function<void(const Made&)> done)
{
    const QUuid copyID = QUuid::createUuid();
    runInBackground(
        QThreadPool::globalInstance(), context, [folder] { return WorkCopies::topLevel(folder); },
        [&model, &neighbours, task, folder, seams, copyID, context, done = std::move(done)](const std::optional<QString>& top) {
            // Nothing has been saved at this point, so a folder outside a repository leaves no
            // record to take back.
            if (!top) {
                done(Refusal{notRepositoryText()});
                return;
            }
            const QString copyFolder = WorkCopies::chatCopyFolder(*top, copyID);
            WorkCopy preparing;
            preparing.id = copyID;
            preparing.path = copyFolder;
            preparing.checkoutRoot = copyFolder;
            preparing.sourcePath = folder;
            preparing.sourceRoot = *top;
            preparing.projectID = cardcopy::projectIDOf(task);
            preparing.owner = WorkCopy::Owner{WorkCopy::Owner::Kind::Task, task.id};
            preparing.state = WorkCopy::State::Preparing;
            preparing.createdAt = model.now();
            // Saved before git starts, so the copy list already names the folder while it is being
            // filled.
            model.automations().saveWorkCopy(preparing);

            WorkCopies::CopyRequest request;
            request.projectFolder = folder;
            request.projectID = cardcopy::projectIDOf(task);
            request.copyID = copyID;
            request.owner = preparing.owner;
            request.wantedBranch = branchName(task);
            runInBackground(
                QThreadPool::globalInstance(), context,
                [request, copyFolder, seams]() mutable {
                    // Read here because it runs git, which belongs on the pool thread. Without a
                    // current branch the requested base is an empty string.
                    request.requestedBase = WorkCopies::currentBranch(request.projectFolder).value_or(QString());
                    return WorkCopies::createCopy(request, copyFolder, WorkCopies::StaleFolder::Leave, seams);
                },
                [&model, &neighbours, copyID, done](const WorkCopies::Outcome<WorkCopy>& made) {
                    if (!made) {
                        // The preparing record is already in the list, so a failed copy has to be
                        // marked there before the refusal is told.
                        model.automations().markCopyRemoved(copyID);
                        done(Refusal{WorkCopies::copyErrorText(made.error())});
                        return;
                    }
                    model.automations().saveWorkCopy(*made);
                    // Comes before `done`, because the caller goes on to start a worker in this
                    // folder.
                    neighbours.trustCopyFolder(*made);
                    done(*made);
                });
        });
}

void CardCopies::noteRefused(DispatchModel& model, LaunchNeighbours& neighbours, const BacklogTask& task,
                             const QString& reason)
{
    // The stored task goes back first, so the messages below speak of a task that is already
    // restored.
    model.backlog().replaceKeepingCopyFields(task);
    // Only the chat entry depends on a product; the event and the notice are made without one too.
    if (const std::optional<QUuid> product = neighbours.productForTask(task))
        model.conversations().postEvent(reason, *product, ConversationEntry::Tone::Problem, task.id);
    AppEvent event;
    event.id = QUuid::createUuid();
    event.at = model.now();
    event.kind = AppEvent::Kind::TaskStateChanged;
    event.origin = AppEvent::Origin::Director;
    event.severity = AppEvent::Severity::Problem;
    event.title = uiText("Did not start “%@” — no separate copy to work in", {task.title});
    event.detail = reason;
    if (task.projectPath)
        event.projectName = QFileInfo(QDir::cleanPath(*task.projectPath)).fileName();
    event.taskID = task.id;
    event.link = AppLink{AppLink::Task{task.id}};
    model.events().append(event);
    launchtexts::toast(model, ToastMessage::Kind::Error, reason);
}

} // namespace orvane
