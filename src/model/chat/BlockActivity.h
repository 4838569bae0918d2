#pragma once

#include "model/common/Json.h"
#include "model/common/RawEnum.h"
#include "model/common/Shared.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <expected>
#include <optional>

namespace orvane {

// One step of an agent within an answer: a tool call or a consultation of another agent.
// Read leniently: only a value that is not an object fails.
struct BlockActivity {
    // Unknown: the step was still open when its turn ended, so how it ended was never
    // read (a command's exit status among it).
    enum class Status { Running, Done, Failed, Unknown };

    QString toolCallID;
    // Localizable phrase of the step, with "%@" where `object` goes ("runs %@").
    QString verbKey = QStringLiteral("working");
    std::optional<QString> object;
    // Any stored text other than "running", "failed" and "unknown" reads as done.
    Status status = Status::Done;
    // Rare (a failure's text, a consultation's question): behind a shared pointer.
    SharedOptional<QString> detail;

    [[nodiscard]] static std::expected<BlockActivity, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const BlockActivity&) const = default;
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::BlockActivity::Status> {
    using E = orvane::BlockActivity::Status;
    static constexpr std::array table{
        EnumEntry<E>{E::Running, "running"},
        EnumEntry<E>{E::Done, "done"},
        EnumEntry<E>{E::Failed, "failed"},
        EnumEntry<E>{E::Unknown, "unknown"},
    };
};
