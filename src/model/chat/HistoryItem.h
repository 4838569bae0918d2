#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// One finished piece of work in a product's history list; built from a finished backlog
// task and never stored.
struct HistoryItem {
    QUuid id; // the task's id
    QString title;
    // When the task began finalizing, else its last update.
    QDateTime finishedAt;
    QString summary;
    bool hasReport = false;
    std::optional<QString> outcome;
    // The user closed the task.
    bool closedByYou = false;

    bool operator==(const HistoryItem&) const = default;
};

} // namespace orvane
