#pragma once

#include "model/common/Json.h"

#include <QJsonObject>
#include <QString>

#include <expected>

namespace orvane {

// One agreed way round a readiness gap of a planned task (a missing or unreadable folder,
// no place to write, a missing capability). Stored as an object of five texts, all required.
struct TaskHold {
    QString kind;
    QString resource;
    QString path;
    QString what;
    QString plan;

    // Two holds of one kind on one folder share it; equality still compares all five fields.
    [[nodiscard]] QString identity() const { return kind + QLatin1Char('|') + path; }

    [[nodiscard]] static std::expected<TaskHold, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const TaskHold&) const = default;
};

} // namespace orvane
