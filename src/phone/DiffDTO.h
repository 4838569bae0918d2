#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace orvane {

// The diff of one changed file as the diff command printed it; may be empty.
struct DiffDTO {
    QString text;

    [[nodiscard]] static std::optional<DiffDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const DiffDTO&) const = default;
};

} // namespace orvane
