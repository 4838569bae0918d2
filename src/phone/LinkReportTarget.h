#pragma once

#include "model/work/BacklogTask.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// What a report id handed to the phone opens.
struct LinkReportTarget {
    std::optional<BacklogTask> task;
    std::optional<QString> chatReportPath;
    QString title;
    std::optional<QUuid> workItemID;
    std::optional<QUuid> productID;
    bool operator==(const LinkReportTarget&) const = default;
};

} // namespace orvane
