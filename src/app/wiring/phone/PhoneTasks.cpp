#include "app/wiring/phone/PhoneTasks.h"

#include "app/wiring/ReportReviewSide.h"
#include "app/wiring/TaskWiring.h"
#include "core/AppModel.h"
#include "dispatch/presentation/ResultAction.h"
#include "dispatch/presentation/TaskPresentation.h"
#include "model/common/UiText.h"
#include "persistence/BacklogStore.h"
#include "phonelink/LinkSession.h"
#include "phonelink/projection/LinkHeldActions.h"
#include "phonelink/projection/LinkTaskCards.h"

namespace orvane::app::phone {

namespace {

LinkTaskAction::Emphasis linkEmphasis(ResultAction::Emphasis emphasis)
{
    switch (emphasis) {
    case ResultAction::Emphasis::Primary:
        return LinkTaskAction::Emphasis::Primary;
    case ResultAction::Emphasis::Quiet:
        return LinkTaskAction::Emphasis::Quiet;
    case ResultAction::Emphasis::Danger:
        return LinkTaskAction::Emphasis::Danger;
    case ResultAction::Emphasis::Secondary:
        break;
    }
    return LinkTaskAction::Emphasis::Secondary;
}

LinkTaskAction linkAction(const ResultAction& action)
{
    return {action.id, action.title(), linkEmphasis(action.emphasis), action.disabledReason};
}

const ResultAction* findAction(const std::vector<ResultAction>& actions, const QString& id)
{
    for (const ResultAction& action : actions) {
        if (action.id == id)
            return &action;
    }
    return nullptr;
}

} // namespace

std::optional<QJsonObject> taskCard(AppModel& model, TaskWiring* tasks, const QUuid& taskID, bool archived,
                                    LinkProjection& into)
{
    if (!tasks)
        return std::nullopt;
    const std::optional<BacklogTask> task = model.backlog().task(taskID);
    if (!task)
        return std::nullopt;
    const TaskPresentation& presentation = tasks->presentation();
    LinkTaskFacts facts;
    facts.task = *task;
    facts.subtitle = presentation.statusLine(*task);
    facts.state = presentation.workState(*task);
    const std::vector<ResultAction> actions = presentation.taskActions(*task);
    for (const ResultAction& action : actions)
        facts.actions.push_back(linkAction(action));

    const QPointer<TaskWiring> side(tasks);
    const QPointer<AppModel> shared(&model);
    const auto stateNow = [shared, side](const QUuid& id) -> std::optional<WorkState> {
        if (!shared || !side)
            return std::nullopt;
        const std::optional<BacklogTask> now = shared->backlog().task(id);
        if (!now)
            return std::nullopt;
        return side->presentation().workState(*now);
    };
    return LinkTaskCards::card(facts, archived, into, [&](const LinkTaskAction& shown) {
        const ResultAction* action = findAction(actions, shown.id);
        std::function<void(ResultOperations&)> perform = action ? action->perform : nullptr;
        return LinkHeldActions::taskCardGuard(QPointer<QObject>(&model), stateNow, task->id, facts.state,
                                              [side, perform = std::move(perform)](LinkProjection::Answer answer) {
                                                  if (!side || !perform) {
                                                      answer(LinkProjection::stale());
                                                      return;
                                                  }
                                                  perform(side->operations());
                                                  answer(std::nullopt);
                                              });
    });
}

void finalActions(AppModel& model, QPointer<TaskWiring> tasks, const BacklogTask& task, LinkSession& session,
                  QObject* context, std::function<void(QList<ActionDTO>)> done)
{
    if (!tasks) {
        done({});
        return;
    }
    const QPointer<AppModel> shared(&model);
    const QPointer<LinkSession> into(&session);
    tasks->review().loadReviewPackage(
        task, context, [shared, tasks, into, task, done = std::move(done)](std::optional<ReviewPackage> package) {
            if (!shared || !tasks || !into) {
                done({});
                return;
            }
            const std::optional<QString> hint = tasks->review().mergeHint(task, package);
            const std::vector<ResultAction> actions = tasks->presentation().reviewActions(task, package, hint);
            std::vector<LinkTaskAction> shown;
            for (const ResultAction& action : actions)
                shown.push_back(linkAction(action));
            const TaskState seen = task.state;
            done(LinkTaskCards::finalActions(task.id, shown, [&](const QString& id, const LinkTaskAction& one) {
                const ResultAction* action = findAction(actions, one.id);
                into->setExtraAction(
                    id,
                    LinkProjection::phoneAction<AppModel>(
                        shared,
                        [tasks, taskID = task.id, seen, actionID = one.id, package,
                         perform = action ? action->perform : nullptr](
                            AppModel& model, const std::optional<QJsonValue>&, LinkProjection::Answer answer) {
                            // Never on a task that moved on since the phone was
                            // shown the list.
                            const std::optional<BacklogTask> now = model.backlog().task(taskID);
                            if (!tasks || !now || now->state != seen) {
                                answer(LinkProjection::stale());
                                return;
                            }
                            const bool accepting
                                = actionID == QLatin1String("merge") || actionID == QLatin1String("pr");
                            if (accepting && package) {
                                const bool started
                                    = tasks->accept(*now, *package, [answer](const QString& sentence, bool accepted) {
                                          if (accepted)
                                              answer(std::nullopt);
                                          else
                                              answer(LinkError {QStringLiteral("failed"), sentence});
                                      });
                                if (!started)
                                    answer(LinkError {QStringLiteral("failed"),
                                                      uiText("This work is being accepted already — "
                                                             "wait for it to finish.")});
                                return;
                            }
                            if (perform)
                                perform(tasks->operations());
                            answer(std::nullopt);
                        }));
            }));
        });
}

} // namespace orvane::app::phone
