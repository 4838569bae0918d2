#pragma once

#include "engine/client/PendingToolServer.h"
#include "model/work/BacklogTask.h"

#include <QString>
#include <QStringList>
#include <QUuid>

namespace orvane {

// Whether a launch continues earlier work of the task: the mission starts with the
// continuation block and the task's bound branch and run stay.
enum class LaunchContinuing { No, Yes };
// Whether the director asked for the launch: the product is marked as worked on, and a
// folder that is launching or busy is told; automatic starts stay silent then.
enum class LaunchAnnounce { No, Yes };

// The engine needs the director's consent to create git in the project folder. The answer
// launches the task again as this launch was: `continuing` travels with the question.
struct GitConsentQuestion {
    QUuid id;
    BacklogTask task;
    QString folder;
    LaunchContinuing continuing = LaunchContinuing::No;
    bool operator==(const GitConsentQuestion&) const = default;
};

// The run needs tool servers the director has not allowed yet, each with what it runs;
// `servers` is empty when the engine could not say which.
struct ToolServerQuestion {
    QUuid id;
    BacklogTask task;
    QString folder; // where the worker was to work: the project folder or the task's copy
    QList<PendingToolServer> servers;
    LaunchContinuing continuing = LaunchContinuing::No;
    bool operator==(const ToolServerQuestion&) const = default;
};

} // namespace orvane
