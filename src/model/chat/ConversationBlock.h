#pragma once

#include "model/chat/ArtifactRef.h"
#include "model/chat/BlockActivity.h"
#include "model/common/Json.h"
#include "model/common/PackedText.h"
#include "model/common/RawEnum.h"
#include "model/common/Shared.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

// One part of an agent's answer. Read leniently: only a value that is not an object fails.
struct ConversationBlock {
    enum class Kind : std::uint8_t { Markdown, Activity, Consult, File, Gallery, Error, Unknown };

    // Stable within its entry (a tool call's id, "gallery", ...).
    QString id;
    // A kind this version does not know reads as Unknown and keeps the other fields.
    Kind kind = Kind::Unknown;
    // Packed once read from the file: a stored chat's prose is the bulk of its memory.
    PackedText text;
    // The activity, the artifacts and the unread fields sit behind shared pointers: an
    // answer's blocks are the bulk of a long chat, and a block mostly has one of them or none.
    SharedOptional<BlockActivity> activity;
    SharedList<ArtifactRef> artifacts;
    // What was read but could not be held (unreadable artifacts), written back unchanged:
    // one damaged element must not cost the others on the next save.
    SharedValue<json::Unread> unread;

    // A block with no artifacts, as an agent's turn makes them.
    [[nodiscard]] static ConversationBlock make(QString id, Kind kind, QString text,
                                                std::optional<BlockActivity> activity = std::nullopt);
    // Replaces the first block with the same id in place, else appends.
    static void upsert(std::vector<ConversationBlock>& blocks, ConversationBlock block);
    // The blocks worth showing, in order: prose and errors with visible text, steps with
    // an activity, files and galleries with artifacts, and every unknown block.
    [[nodiscard]] static std::vector<ConversationBlock> dropEmpty(const std::vector<ConversationBlock>& blocks);
    [[nodiscard]] bool isWorthShowing() const;

    [[nodiscard]] static std::expected<ConversationBlock, json::DecodeError> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ConversationBlock&) const = default;
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::ConversationBlock::Kind> {
    using E = orvane::ConversationBlock::Kind;
    static constexpr std::array table{
        EnumEntry<E>{E::Markdown, "markdown"}, EnumEntry<E>{E::Activity, "activity"},
        EnumEntry<E>{E::Consult, "consult"},   EnumEntry<E>{E::File, "file"},
        EnumEntry<E>{E::Gallery, "gallery"},   EnumEntry<E>{E::Error, "error"},
        EnumEntry<E>{E::Unknown, "unknown"},
    };
};
