#pragma once

#include "model/common/Json.h"
#include "model/run/AutomationTrigger.h"
#include "model/run/WatchState.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <expected>
#include <optional>

namespace orvane {

// One automation of a product, as kept in "automations.json": a brief, what starts its
// runs and how they work.
struct Automation {
    QUuid id;
    QUuid productID;
    QUuid projectID;
    QString name;
    QString brief;
    // 1 for a new automation, raised by one whenever the brief text changes.
    int briefRevision = 1;
    AutomationTrigger trigger;
    std::optional<QString> baseBranch;
    bool confirmFirst = false;
    bool enabled = false;
    std::optional<QString> pausedReason;
    std::optional<QString> templateID;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> evaluatedThrough;
    std::optional<WatchState> watch;
    // None works as a branch.
    std::optional<AutomationWorkMode> workMode;
    std::optional<QStringList> carryFiles;
    std::optional<QString> pipelineID;
    std::optional<QStringList> readFolders;
    std::optional<QStringList> allowedTools;
    std::optional<bool> writesReport;
    // The brief revision an agent wrote through the request door; until a run has run that
    // revision, a run that begins by itself waits for the user to read it and start it.
    std::optional<int> agentBriefRevision;
    // Keys this version does not know and values it could not read, written back
    // unchanged while their fields keep the fallbacks they took.
    json::Unread unread;

    // The run writes a report: as set, else unless it is a job.
    [[nodiscard]] bool makesReport() const { return writesReport.value_or(workMode != AutomationWorkMode::Job); }

    // Fails only when the value is not an object or `id`, `productID` or `projectID` is
    // missing or not a UUID. Every other field that is missing or unreadable takes its
    // fallback on its own (`createdAt` the moment of reading, `updatedAt` the createdAt,
    // a damaged trigger manual, a damaged watch none); each kind of fallback is logged once.
    [[nodiscard]] static std::expected<Automation, json::DecodeError> fromJson(const QJsonValue& value,
                                                                              const QDateTime& now);
    [[nodiscard]] static std::expected<Automation, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const Automation&) const = default;
};

namespace json {
// Logs, once per record kind and key in this process, that a stored value took its fallback.
void noteFallbacks(const char* record, const QString& id, const Unread& unread);
} // namespace json

} // namespace orvane
