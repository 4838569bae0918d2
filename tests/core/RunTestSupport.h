/*
 * Builds ready-made engine instances and backlog tasks for tests, so that a test names only the
 * values it cares about.
 */
#pragma once

#include "model/snapshot/SupervisorSnapshot.h"
#include "model/work/BacklogTask.h"
#include "support/TestSupport.h"

#include <QUuid>

namespace orvane::test {

// A live instance of the folder named "inst-<folder>" (the fake naming of core tests).
inline SupervisorInstance coreInstance(const QString& slug, const QString& projectPath = {})
{
    SupervisorInstance i;
    i.slug = slug;
    i.projectPath = projectPath.isEmpty() ? QStringLiteral("/work/") + slug : projectPath;
    i.watchdogAlive = true;
    return i;
}

// The folder doubles as title and project path. State and dispatch time are set independently, so
// a caller wanting a dispatched task passes both.
inline BacklogTask coreTask(const QString& folder, TaskState state, std::optional<QDateTime> dispatchedAt = std::nullopt)
{
    BacklogTask t;
    t.id = QUuid::createUuid();
    t.title = folder;
    t.projectPath = folder;
    t.state = state;
    t.dispatchedAt = dispatchedAt;
    t.createdAt = kNow.addDays(-2);
    t.updatedAt = kNow.addDays(-1);
    return t;
}

} // namespace orvane::test
