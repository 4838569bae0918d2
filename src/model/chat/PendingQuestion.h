#pragma once

#include "model/work/DecisionRecord.h"
#include "model/common/RawEnum.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace orvane {

// The question a worker waits on: asked through the engine's ask-user file, or read from a
// question screen of the worker's own terminal.
struct PendingUserQuestion {
    enum class Source { Hook, Terminal };

    struct Item {
        QString question; // never empty
        std::optional<QString> header{};
        std::vector<QString> options{};
        bool multiSelect = false;
        std::optional<OptionDescriptions> optionDescriptions{};

        // One object of the ask-user file's "questions": nothing unless "question" is a
        // non-empty string; every other key of the wrong type takes its default.
        [[nodiscard]] static std::optional<Item> fromAskUserJson(const QJsonValue& value);

        bool operator==(const Item&) const = default;
    };

    std::vector<Item> questions;
    std::optional<QDateTime> askedAt;
    std::optional<QString> reasonCode;
    std::optional<QString> summary;
    std::optional<QString> situation;
    std::optional<QString> recommendation;
    std::optional<QString> defaultAction;
    std::optional<QString> unblockAction;
    std::optional<QString> toolUseID;
    Source source = Source::Hook;
    std::optional<int> terminalSelectedIndex;
    std::map<QString, int> terminalOptionIndices;
    std::optional<int> terminalCustomOptionIndex;
    bool terminalReview = false;
    std::map<QString, std::vector<QString>> terminalKeys;

    // The content of an ask-user file: nothing when it is not an object or holds no
    // readable question. "asked_at" that is not a finite number within the date range is
    // left out rather than turned into a date.
    [[nodiscard]] static std::optional<PendingUserQuestion> fromAskUserJson(const QJsonValue& value);

    // The summary when it is not empty, else the first question, else a fixed line.
    [[nodiscard]] QString headline() const;
    // The English label of a known reason code (exact match), which is also its key.
    [[nodiscard]] std::optional<QString> reasonLabel() const;
    // The decision a chat shows for this question.
    [[nodiscard]] DecisionRecord asDecisionRecord() const;

    bool operator==(const PendingUserQuestion&) const = default;
};

} // namespace orvane

template <>
struct orvane::EnumTraits<orvane::PendingUserQuestion::Source> {
    using E = orvane::PendingUserQuestion::Source;
    static constexpr std::array table{
        EnumEntry<E>{E::Hook, "hook"},
        EnumEntry<E>{E::Terminal, "terminal"},
    };
};
