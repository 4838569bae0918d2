#pragma once

#include "model/work/Evidence.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace orvane {

// An evidence file of the engine with where and when it was found.
struct DatedEvidence {
    Evidence evidence;
    // The evidence file's modification time.
    QDateTime at;
    // The run folder, or for a check recorded elsewhere the folder that was searched.
    QString base;
    std::optional<QString> runID;
    // The project's engine instance is running this run.
    bool runIsLive = false;
    // Where the run's checks are looked for, in order.
    QStringList checkRoots;

    bool operator==(const DatedEvidence&) const = default;
};

} // namespace orvane
