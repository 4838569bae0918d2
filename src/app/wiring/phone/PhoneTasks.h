#pragma once

#include "phone/ActionDTO.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QUuid>

#include <functional>
#include <optional>

namespace orvane {
class AppModel;
class LinkProjection;
class LinkSession;
struct BacklogTask;
} // namespace orvane

namespace orvane::app {
class TaskWiring;
}

namespace orvane::app::phone {

// The card of a backlog task as a chat's report entry carries it: its words and
// buttons are the computer's own (`tasks`); an invoke button runs only while
// the task still has the work state the card showed. Nothing for a task gone or
// before the tasks' side exists.
[[nodiscard]] std::optional<QJsonObject> taskCard(AppModel& model, TaskWiring* tasks, const QUuid& taskID,
                                                  bool archived, LinkProjection& into);

// The actions a finished task's report offers on the phone, their handlers
// entered in `session`, given to `done` on the main thread once the task's
// review package was read. A handler acts only while the task keeps the state
// it had when the list was made: a merge or pull request answers the
// acceptance's own outcome. `done` is not called when `context` goes first.
void finalActions(AppModel& model, QPointer<TaskWiring> tasks, const BacklogTask& task, LinkSession& session,
                  QObject* context, std::function<void(QList<ActionDTO>)> done);

} // namespace orvane::app::phone
