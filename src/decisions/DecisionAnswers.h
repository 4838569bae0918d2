#pragma once

#include "decisions/DecisionRefusal.h"
#include "decisions/DecisionSet.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QString>

#include <expected>
#include <optional>
#include <vector>

namespace orvane {

// The user's answers to one decision set, as a draft or as sent: a label per item, a
// comment per item and one overall note. Pure; safe from any thread.
struct DecisionAnswers {
    static constexpr int kMaxComment = 2000;
    static constexpr int kMaxGeneral = 4000;

    QMap<QString, QString> choices;  // item id -> chosen label
    QMap<QString, QString> comments; // item id -> comment
    QString general;

    // Nothing chosen, and every comment and the note blank.
    [[nodiscard]] bool isEmpty() const;
    // What still fits the set: choices that are still options of their item, comments that
    // are not empty under an item of the set; the note stays.
    [[nodiscard]] DecisionAnswers pruned(const std::vector<DecisionSet::Item>& items) const;
    // The answers that may be sent: empty choices and blank comments dropped, comments and
    // the note trimmed. A label that is not exactly an option of its item, a comment too long
    // or under no item, or a note too long is refused (code Invalid, interface text).
    [[nodiscard]] std::expected<DecisionAnswers, DecisionRefusal> validated(const std::vector<DecisionSet::Item>& items) const;

    [[nodiscard]] QJsonObject toJson() const;
    // All three keys are required.
    [[nodiscard]] static std::optional<DecisionAnswers> fromJson(const QJsonValue& value);
    bool operator==(const DecisionAnswers&) const = default;
};

} // namespace orvane
