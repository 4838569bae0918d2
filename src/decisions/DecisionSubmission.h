#pragma once

#include "decisions/DecisionAnswers.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvane {

// One sending of answers for one report, from the Mac ("mac") or a phone (its device text).
struct DecisionSubmission {
    QUuid id;
    // The revision of the set the answers were made against.
    QString revision;
    // The earlier sending this one corrects; none for a first sending.
    std::optional<QUuid> basedOn;
    DecisionAnswers answers;
    QDateTime sentAt;
    QString device;

    // Ids in upper case, "sentAt" in seconds since 2001-01-01 UTC with fraction; "basedOn"
    // left out when unset.
    [[nodiscard]] QJsonObject toJson() const;
    // Every key but "basedOn" is required.
    [[nodiscard]] static std::optional<DecisionSubmission> fromJson(const QJsonValue& value);
    bool operator==(const DecisionSubmission&) const = default;
};

} // namespace orvane
