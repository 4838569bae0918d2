#pragma once

#include "model/common/Json.h"
#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineValidation.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// One row of the engine's pipeline library. "id" and "kind" are required texts; every other
// key is absent when missing or null and fails the row when present with another type.
struct PipelineSummary {
    QString id;
    // "builtin" for the engine's own pipelines; the application tests this, not `builtin`.
    QString kind;
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<qint64> revision;
    std::optional<QString> version;
    std::optional<PipelineOrigin> origin;
    std::optional<bool> builtin;
    std::optional<bool> armed;
    std::optional<qint64> nodes;
    // JSON null entries are kept as absent texts.
    std::optional<std::vector<std::optional<QString>>> steps;
    std::optional<qint64> errors;
    std::optional<qint64> warnings;
    std::optional<std::vector<PipelineGuarantee>> guarantees;
    std::optional<std::vector<QString>> needs;
    std::optional<QString> executes;
    std::optional<double> updated;
    // Present when the stored document cannot be read: the reason.
    std::optional<QString> broken;
    std::optional<bool> hidden;
    std::optional<PipelineDocument::Translations> i18n;

    [[nodiscard]] static std::expected<PipelineSummary, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PipelineSummary&) const = default;
};

// Over all twenty fields; an `updated` of negative zero hashes as zero.
[[nodiscard]] size_t qHash(const PipelineSummary& row, size_t seed = 0) noexcept;

} // namespace orvane
