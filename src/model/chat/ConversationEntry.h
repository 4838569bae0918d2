#pragma once

#include "model/chat/Attachment.h"
#include "model/chat/ConversationBlock.h"
#include "model/work/DecisionRecord.h"
#include "model/common/Json.h"
#include "model/common/RawEnum.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <array>
#include <expected>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

// One entry of a product chat. Read key by key: only `productID` is required, every other
// key falls back to its default on its own, so one damaged field never costs the entry.
struct ConversationEntry {
    enum class Kind { User, Foreman, Codex, Task, Question, Report, Decision, Event };
    enum class Tone { Neutral, Good, Attention, Problem };
    // Absent means delivered, or nothing to track.
    enum class Delivery { Queued, Failed, Replaced };

    QUuid id;
    QUuid productID;
    std::optional<QUuid> chatID;
    Kind kind = Kind::Foreman;
    QDateTime at;
    QString text;
    std::vector<ConversationBlock> blocks;
    Tone tone = Tone::Neutral;
    std::optional<QUuid> taskID;
    std::vector<Attachment> attachments;
    std::optional<QUuid> proposalID;
    std::optional<DecisionRecord> decision;
    std::optional<Delivery> delivery;
    // True: kept, but the chat does not show it.
    std::optional<bool> hiddenNotice;
    // The note on a user's message whose Codex turn was refused for lack of quota.
    std::optional<QString> codexWall;
    // Event entries: shown in the chat only when true.
    std::optional<bool> shown;
    // An agent's answer: whether its turn has ended.
    std::optional<bool> turnFinished;
    std::optional<QDateTime> turnEndedAt;

    // What was read but could not be held (unreadable blocks and attachments), written back
    // unchanged, so one damaged element never wipes its siblings when the entry is saved.
    json::Unread unread;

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
