#pragma once

#include "decisions/DecisionAnswers.h"
#include "decisions/DecisionSubmission.h"
#include "model/common/Json.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace orvane {

// What is known of the answers to one report: its chat, the draft being prepared and
// every sending, oldest first.
struct DecisionAnswerLog {
    // Standardized: dot segments removed, links not resolved.
    QString reportPath;
    std::optional<QUuid> chatID;
    DecisionAnswers draft;
    // True when the user kept the draft, an empty one too; never stored as false.
    std::optional<bool> draftIsHis;
    std::vector<DecisionSubmission> submissions;
    // What the file held that the fields above do not: keys this version does not know,
    // values it could not read and sendings it could not read, each written back where it
    // was, so a save never buries part of the history.
    json::Unread unread{};

    // The answers a panel starts from: the user's own draft (even empty), else a draft that
    // is not blank, else the last sending carried over to the items, else nothing.
    [[nodiscard]] DecisionAnswers startingAnswers(const std::vector<DecisionSet::Item>& items) const;
    // The first sending with that id; none for no id.
    [[nodiscard]] const DecisionSubmission* submission(const std::optional<QUuid>& id) const;
    [[nodiscard]] const DecisionSubmission* lastSubmission() const;
    [[nodiscard]] std::optional<QUuid> lastSubmissionID() const;

    [[nodiscard]] QJsonObject toJson() const;
    // An object with a "reportPath" text is a log; everything else is read as far as it
    // can be: a missing or unreadable draft reads as empty, the sendings one by one.
    [[nodiscard]] static std::optional<DecisionAnswerLog> fromJson(const QJsonValue& value);
    // The five fields; what was kept unread does not count.
    bool operator==(const DecisionAnswerLog& other) const;
};

} // namespace orvane
