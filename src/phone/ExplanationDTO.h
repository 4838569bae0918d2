#pragma once

#include "phone/ActionDTO.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace orvane {

// The plain-words explanation of one of the foreman's answers, as the phone shows it under
// the answer: what was written at each depth, whether a depth is being worked out, and the
// button that asks for the next one.
struct ExplanationDTO {
    std::optional<QString> brief;
    std::optional<QString> stepByStep;
    bool running = false;
    // The answer changed after the explanation was written.
    bool stale = false;
    std::optional<QString> failure;
    QList<ActionDTO> actions;

    [[nodiscard]] static std::optional<ExplanationDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ExplanationDTO&) const = default;
};

} // namespace orvane
