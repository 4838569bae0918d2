#pragma once

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace orvane {

// The report open in the in-app viewer.
struct ReportViewer {
    std::optional<QUuid> taskID;
    std::optional<QUuid> itemID;
    QString title;
    QUrl htmlURL;
    bool isVideo = false;
    bool operator==(const ReportViewer&) const = default;
};

} // namespace orvane
