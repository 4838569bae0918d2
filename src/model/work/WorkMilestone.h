#pragma once

#include <QString>

namespace orvane {

// One of the seven steps of a task's way, with how far it is.
struct WorkMilestone {
    enum class Mark { Done, Current, Waiting, Failed, Skipped };

    QString id;       // fixed: "queued", "plan", "research", "build", "check", "review", "report"
    QString titleKey; // English title, also its string-table key
    Mark mark = Mark::Waiting;

    bool operator==(const WorkMilestone&) const = default;
};

} // namespace orvane
