/*
 * Turns the state of a task's recorded copy into the place its launch works in. The asynchronous
 * half hands the check a callback that retires a gone copy in the store and then reports; without
 * a recorded copy it skips the check. Both routes end in the same pure rule, which needs neither
 * store nor check and so can be evaluated alone. No copy is made and no worker started here: the
 * caller acts on the decision it receives.
 */
#include "core/TaskCopyAtLaunch.h"

#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "model/work/BacklogTask.h"
#include "persistence/BacklogStore.h"

#include <QObject>
#include <QPointer>

namespace orvane {

QString TaskCopyAtLaunch::goneText()
{
    return uiText("The separate copy this task was working in is gone, so it cannot be continued there. "
                  "Start the task again — it starts from what the folder holds now.");
}

QString TaskCopyAtLaunch::uncheckedText()
{
    return uiText("The separate copy this task was working in could not be checked just now, so the task was not "
                  "started. Its copy is kept — try again in a moment.");
}

TaskCopyAtLaunch::Decision TaskCopyAtLaunch::afterCheck(const std::optional<CopyCheck>& check,
                                                        const QString& recordedPath, Isolated isolated,
                                                        Continuing continuing)
{
    if (check) {
        switch (check->presence) {
        case CopyPresence::Live:
            return InRecordedCopy{recordedPath};
        case CopyPresence::Unknown:
            // Refused for fresh launches too: going on to the choice below would place the work
            // elsewhere while the recorded copy may still exist.
            return Refused{uncheckedText()};
        case CopyPresence::Gone:
            if (continuing == Continuing::Yes)
                return Refused{goneText()};
            // A fresh launch goes on as if no copy had been recorded: Gone with Isolated::Yes
            // gives NewCopy, with Isolated::No gives InProjectFolder.
            break;
        }
    }
    if (isolated == Isolated::Yes)
        return NewCopy{};
    return InProjectFolder{};
}

void TaskCopyAtLaunch::decide(const BacklogTask& task, const QString& projectFolder, Isolated isolated,
                              Continuing continuing, BacklogStore& backlog, const CheckCopy& checkCopy,
                              QObject* context, std::function<void(Decision)> done)
{
    // On this route `done` runs before decide returns, so a caller must have its own state ready
    // before the call.
    if (!task.worktree) {
        // A continuing launch without a recorded copy goes on exactly like a fresh one.
        done(afterCheck(std::nullopt, {}, isolated, Continuing::No));
        return;
    }
    const QString recorded = *task.worktree;
    const QUuid id = task.id;
    // The store may be destroyed before the answer comes. Retiring is then skipped, but `done`
    // still gets its decision.
    QPointer<BacklogStore> store(&backlog);
    checkCopy(recorded, projectFolder, task, context,
              [store, id, recorded, isolated, continuing, done = std::move(done)](const CopyCheck& check) {
                  if (check.presence != CopyPresence::Live)
                      qCInfo(lcDispatch) << "recorded copy" << recorded << "is"
                                         << (check.presence == CopyPresence::Gone ? "gone:" : "not checkable:")
                                         << check.reason;
                  // Forgotten only when definitely gone, before anything else happens.
                  if (check.presence == CopyPresence::Gone && store)
                      store->retireWorktree(id);
                  done(afterCheck(check, recorded, isolated, continuing));
              });
}

} // namespace orvane
