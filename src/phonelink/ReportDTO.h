#pragma once

#include "decisions/DecisionAnswers.h"
#include "phone/ActionDTO.h"
#include "phone/LinkError.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <expected>
#include <optional>

namespace orvane {

struct DecisionAnswerLog;
struct DecisionRefusal;
struct DecisionSet;
struct DecisionSubmission;

// One recorded submission of answers to a report's decisions.
struct DecisionSentDTO {
    QString id; // upper-case UUID text
    qint64 sentAt = 0;
    QString device;
    QMap<QString, QString> choices;
    QMap<QString, QString> comments;
    QString general;

    [[nodiscard]] static DecisionSentDTO of(const DecisionSubmission& submission);
    [[nodiscard]] static std::optional<DecisionSentDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const DecisionSentDTO&) const = default;
};

struct DecisionItemDTO {
    QString id;
    QString title;
    std::optional<QString> detail;
    QStringList options;
    std::optional<QString> recommended;
    bool comment = false;

    [[nodiscard]] static std::optional<DecisionItemDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const DecisionItemDTO&) const = default;
};

struct DecisionsDTO {
    QString ref; // "dec:" and the answer log's key
    QString title;
    QString revision;
    QList<DecisionItemDTO> items;
    std::optional<DecisionSentDTO> latest;

    // The set's questions in the file's order, and the log's last submission as the latest.
    [[nodiscard]] static DecisionsDTO of(const QString& ref, const DecisionSet& set, const DecisionAnswerLog* log);
    [[nodiscard]] static std::optional<DecisionsDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const DecisionsDTO&) const = default;
};

// The answer to "report.open".
struct ReportDTO {
    QString title;
    QString html;
    QString root; // "rep:" and 16 URL-safe Base64 characters, fresh for each opening
    QList<ActionDTO> actions;
    std::optional<DecisionsDTO> decisions;

    // A fresh root reference from the system's random source.
    [[nodiscard]] static QString newRoot();

    [[nodiscard]] static std::optional<ReportDTO> fromJson(const QJsonValue& value);
    [[nodiscard]] QJsonObject toJson() const;
    bool operator==(const ReportDTO&) const = default;
};

// The phone's answers to a report's decisions, as "report.decide" carries them.
struct LinkDecisionRequest {
    QString ref;
    QString revision;
    QUuid submissionID;
    DecisionAnswers answers;
    std::optional<QUuid> basedOn;

    // "bad_request" without "ref", "revision" or a UUID in "submissionID"; answers that are
    // there but not texts are refused too rather than dropped. Missing answers are empty.
    [[nodiscard]] static std::expected<LinkDecisionRequest, LinkError> fromArguments(const QJsonValue& arguments);
    // The phone's error for a refusal of the decision service, with the refusal's message.
    [[nodiscard]] static LinkError errorOf(const DecisionRefusal& refusal);
};

} // namespace orvane
