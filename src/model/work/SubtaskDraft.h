#pragma once

#include "model/work/TaskHold.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

// One step of a drafted plan, before it becomes a backlog task.
struct SubtaskDraft {
    QString title;
    QString detail;
    QStringList acceptance;
    std::optional<QUuid> projectID;
    std::optional<QString> projectPath;
    QString projectName;
    // Positions of earlier steps of the same plan this one waits for.
    std::vector<int> dependsOn;
    bool visual = false;
    bool behavior = false;
    bool userFacingCopy = false;
    std::vector<TaskHold> holds;
    bool preparation = false;
    bool readsOnly = false;

    // The holds of a plan that concern this step: those on its folder, and those without a
    // folder on the resource of its name. Replaces what the step had.
    void takeHolds(const std::vector<TaskHold>& planHolds);

    bool operator==(const SubtaskDraft&) const = default;
};

} // namespace orvane
