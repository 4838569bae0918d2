#pragma once

#include "model/common/Json.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QUuid>

#include <expected>
#include <optional>
#include <variant>

namespace orvane {

// Where an event or a foreman reply leads. Its JSON form is an object with exactly one
// case-name key whose value is an object holding the id under "_0", or nothing.
struct AppLink {
    struct Task {
        QUuid id;
        bool operator==(const Task&) const = default;
    };
    struct Review {
        std::optional<QUuid> id;
        bool operator==(const Review&) const = default;
    };
    struct Report {
        QUuid id;
        bool operator==(const Report&) const = default;
    };
    struct Decisions {
        bool operator==(const Decisions&) const = default;
    };
    struct Agents {
        bool operator==(const Agents&) const = default;
    };
    struct ConfirmProposal {
        QUuid id;
        bool operator==(const ConfirmProposal&) const = default;
    };

    std::variant<Task, Review, Report, Decisions, Agents, ConfirmProposal> value;

    // Other keys than the six case names are ignored; none or more than one of them fails.
    [[nodiscard]] static std::expected<AppLink, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const AppLink&) const = default;
};

} // namespace orvane
