#pragma once

#include "model/common/Json.h"
#include "model/common/RawEnum.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <array>
#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// One git worktree copy of a user's folder in which a chat, automation run or task works,
// as kept in "work-copies.json". Read strictly: no key has a default.
struct WorkCopy {
    // Who owns the copy. Every case carries exactly one UUID, so the case and the id are kept
    // side by side rather than in a variant.
    struct Owner {
        enum class Kind { Run, Chat, Task };
        Kind kind = Kind::Run;
        QUuid id;

        // {"<case>":{"_0":"<UUID>"}}
        [[nodiscard]] static std::expected<Owner, json::DecodeError> fromJson(const QJsonValue& value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Owner&) const = default;
    };

    enum class State { Preparing, Active, Waiting, Merged, Discarded, Removed };

    QUuid id;
    QString path;
    QString checkoutRoot;
    QString sourcePath;
    QString sourceRoot;
    QUuid projectID;
    // Empty while the copy is being prepared, as are baseRef and baseSHA.
    QString branch;
    QString baseRef;
    QString baseSHA;
    Owner owner;
    State state = State::Preparing;
    QDateTime createdAt;
    std::optional<QDateTime> removedAt;
    std::vector<QString> copiedFiles;
    std::optional<QString> mergedSHA;
    std::optional<QString> note;
    std::optional<QDateTime> integrating;

    // Every decision whether a copy is still in use goes through this.
    [[nodiscard]] bool isLive() const;

    [[nodiscard]] static std::expected<WorkCopy, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    // Keys this version does not know and values it could not read, written back unchanged.
    json::Unread unread;

    bool operator==(const WorkCopy&) const = default;
};

template <>
struct EnumTraits<WorkCopy::State> {
    static constexpr std::array table{
        EnumEntry<WorkCopy::State>{WorkCopy::State::Preparing, "preparing"},
        EnumEntry<WorkCopy::State>{WorkCopy::State::Active, "active"},
        EnumEntry<WorkCopy::State>{WorkCopy::State::Waiting, "waiting"},
        EnumEntry<WorkCopy::State>{WorkCopy::State::Merged, "merged"},
        EnumEntry<WorkCopy::State>{WorkCopy::State::Discarded, "discarded"},
        EnumEntry<WorkCopy::State>{WorkCopy::State::Removed, "removed"},
    };
};

template <>
struct EnumTraits<WorkCopy::Owner::Kind> {
    static constexpr std::array table{
        EnumEntry<WorkCopy::Owner::Kind>{WorkCopy::Owner::Kind::Run, "run"},
        EnumEntry<WorkCopy::Owner::Kind>{WorkCopy::Owner::Kind::Chat, "chat"},
        EnumEntry<WorkCopy::Owner::Kind>{WorkCopy::Owner::Kind::Task, "task"},
    };
};

} // namespace orvane
