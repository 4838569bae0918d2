#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace orvane {

// One short phrase of what a worker is doing, taken from the newest tool call of its
// session transcript. `key` is the English phrase and its string-table key, with at most
// one "%@", which `object` fills when the line is shown.
struct WorkerActivityLine {
    QString key;
    std::optional<QString> object;
    QDateTime at;

    bool operator==(const WorkerActivityLine&) const = default;
};

} // namespace orvane
