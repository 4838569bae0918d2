#pragma once

#include "model/common/Json.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <expected>

namespace orvane {

// One text in Ukrainian and English, as the pipeline tool writes it in the module registry,
// validation results and library rows: a plain JSON text (both languages the same) or an
// object {"uk", "en"} where each language falls back to the other.
struct PipelineText {
    QString uk;
    QString en;

    [[nodiscard]] static std::expected<PipelineText, json::DecodeError> fromJson(const QJsonValue& value);
    // Both "uk" and "en", always.
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const PipelineText&) const = default;
};

// Equal values hash alike.
[[nodiscard]] size_t qHash(const PipelineText& text, size_t seed = 0) noexcept;

} // namespace orvane
