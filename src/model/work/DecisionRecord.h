#pragma once

#include "model/common/Json.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <expected>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace orvane {

// Extra text per option, keyed by the option's text.
using OptionDescriptions = std::map<QString, QString>;

// A JSON object whose every value is a string; anything else gives nothing.
[[nodiscard]] std::optional<OptionDescriptions> decodeTextMap(const QJsonValue& value);
[[nodiscard]] QJsonObject encodeTextMap(const OptionDescriptions& map);

// What a worker (or the engine on its behalf) asks the user to decide. Carried by a
// question entry of a chat.
struct DecisionRecord {
    // One question. Read strictly: "question", "options" and "multiSelect" are required and
    // every key present must hold the right type.
    struct Item {
        QString question;
        std::optional<QString> header;
        std::vector<QString> options;
        bool multiSelect = false;
        std::optional<OptionDescriptions> optionDescriptions;

        [[nodiscard]] static std::expected<Item, json::DecodeError> fromJson(const QJsonValue& value);
        [[nodiscard]] QJsonObject toJson() const;
        bool operator==(const Item&) const = default;
    };

    QString headline;
    std::optional<QString> situation;
    std::vector<Item> items;
    std::optional<QString> gateLabelKey;
    std::optional<QString> recommendation;
    std::optional<QString> defaultAction;
    std::optional<QString> unblockAction;
    // What was read but could not be held (unreadable items), written back unchanged: one
    // damaged item must not cost its siblings when the entry is saved again.
    json::Unread unread;

    // Fails only when the value is not an object. Items are read one by one; when none can
    // be read, the record falls back to one item made of the legacy "question" (else the
    // headline) and "options" keys.
    [[nodiscard]] static std::expected<DecisionRecord, json::DecodeError> fromJson(const QJsonValue& value);
    // Always writes "headline" and "items"; never the legacy keys.
    [[nodiscard]] QJsonObject toJson() const;

    bool operator==(const DecisionRecord&) const = default;
};

} // namespace orvane
