#pragma once

#include "model/common/Json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

namespace orvane {

// One automation of a product, as kept in "automations.json". The fields the store reads
// and changes are typed; every other key of the object (name, brief, trigger, watch, work
// mode, ...) is kept as it was read and written back unchanged, so that nothing this
// record does not model is lost.
struct Automation {
    QUuid id;
    QUuid productID;
    QUuid projectID;
    QDateTime createdAt;
    QDateTime updatedAt;
    bool enabled = false;
    std::optional<QString> pausedReason;
    std::optional<QDateTime> evaluatedThrough;
    std::optional<QString> pipelineID;
    // The other keys, verbatim.
    QJsonObject other;

    // Fails only when the value is not an object or `id`, `productID` or `projectID` is
    // missing or not a UUID. Every other typed field that is missing or unreadable takes
    // its fallback: `createdAt` the moment of reading (`now`), `updatedAt` the createdAt.
    [[nodiscard]] static std::expected<Automation, json::DecodeError> fromJson(const QJsonValue& value,
                                                                              const QDateTime& now);
    [[nodiscard]] static std::expected<Automation, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const Automation&) const = default;
};

} // namespace orvane
