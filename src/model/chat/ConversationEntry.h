#pragma once

#include "model/chat/Attachment.h"
#include "model/chat/ConversationBlock.h"
#include "model/work/DecisionRecord.h"
#include "model/common/Json.h"
#include "model/common/RawEnum.h"
#include "model/common/Shared.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

// One entry of a product chat. Read key by key: only `productID` is required, every other
// key falls back to its default on its own, so one damaged field never costs the entry.
struct ConversationEntry {
    enum class Kind : std::uint8_t { User, Foreman, Codex, Task, Question, Report, Decision, Event };
    enum class Tone : std::uint8_t { Neutral, Good, Attention, Problem };
    // Absent means delivered, or nothing to track.
    enum class Delivery : std::uint8_t { Queued, Failed, Replaced };

    // A long chat holds its entries by the ten thousand: the fields are ordered to pack, and
    // the rare ones sit behind a shared pointer (eight bytes while absent).
    QUuid id;
    QUuid productID;
    std::optional<QUuid> chatID;
    Kind kind = Kind::Foreman;
    Tone tone = Tone::Neutral;
    std::optional<Delivery> delivery;
    // True: kept, but the chat does not show it.
    std::optional<bool> hiddenNotice;
    // Event entries: shown in the chat only when true.
    std::optional<bool> shown;
    // An agent's answer: whether its turn has ended.
    std::optional<bool> turnFinished;
    QDateTime at;
    QString text;
    std::vector<ConversationBlock> blocks;
    SharedList<Attachment> attachments;
    SharedOptional<QDateTime> turnEndedAt;
    SharedOptional<QUuid> taskID;
    SharedOptional<QUuid> proposalID;
    SharedOptional<DecisionRecord> decision;
    // The note on a user's message whose Codex turn was refused for lack of quota.
    SharedOptional<QString> codexWall;
    // A question entry: the answer given on its card. An answered card stays, showing it.
    SharedOptional<QString> answer;

    // What was read but could not be held (unreadable blocks and attachments), written back
    // unchanged, so one damaged element never wipes its siblings when the entry is saved.
    SharedValue<json::Unread> unread;

    // Fails only when the value is not an object or `productID` is missing or not a UUID.
    // `now` is the moment of reading (the default of `at`); an invalid date means the clock.
    [[nodiscard]] static std::expected<ConversationEntry, json::DecodeError> fromJson(const QJsonValue& value,
                                                                                      const QDateTime& now = {});
    // Always writes id, productID, kind, at, text, blocks, tone and attachments; leaves
    // out every optional field that is absent.
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ConversationEntry&) const = default;
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::ConversationEntry::Kind> {
    using E = orvane::ConversationEntry::Kind;
    static constexpr std::array table{
        EnumEntry<E>{E::User, "user"},         EnumEntry<E>{E::Foreman, "foreman"},
        EnumEntry<E>{E::Codex, "codex"},       EnumEntry<E>{E::Task, "task"},
        EnumEntry<E>{E::Question, "question"}, EnumEntry<E>{E::Report, "report"},
        EnumEntry<E>{E::Decision, "decision"}, EnumEntry<E>{E::Event, "event"},
    };
};

template <>
struct orvane::EnumTraits<orvane::ConversationEntry::Tone> {
    using E = orvane::ConversationEntry::Tone;
    static constexpr std::array table{
        EnumEntry<E>{E::Neutral, "neutral"},
        EnumEntry<E>{E::Good, "good"},
        EnumEntry<E>{E::Attention, "attention"},
        EnumEntry<E>{E::Problem, "problem"},
    };
};

template <>
struct orvane::EnumTraits<orvane::ConversationEntry::Delivery> {
    using E = orvane::ConversationEntry::Delivery;
    static constexpr std::array table{
        EnumEntry<E>{E::Queued, "queued"},
        EnumEntry<E>{E::Failed, "failed"},
        EnumEntry<E>{E::Replaced, "replaced"},
    };
};
