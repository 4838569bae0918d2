#include "decisions/DecisionAnswerLog.h"

#include "model/common/Json.h"

#include <QJsonArray>

namespace orvane {

DecisionAnswers DecisionAnswerLog::startingAnswers(const std::vector<DecisionSet::Item>& items) const
{
    if (draftIsHis.value_or(false) || !draft.isEmpty())
        return draft;
    if (const DecisionSubmission* last = lastSubmission())
        return last->answers.pruned(items);
    return {};
}

const DecisionSubmission* DecisionAnswerLog::submission(const std::optional<QUuid>& id) const
{
    if (!id)
        return nullptr;
    for (const DecisionSubmission& candidate : submissions) {
        if (candidate.id == *id)
            return &candidate;
    }
    return nullptr;
}

const DecisionSubmission* DecisionAnswerLog::lastSubmission() const
{
    return submissions.empty() ? nullptr : &submissions.back();
}

std::optional<QUuid> DecisionAnswerLog::lastSubmissionID() const
{
    if (submissions.empty())
        return std::nullopt;
    return submissions.back().id;
}

QJsonObject DecisionAnswerLog::toJson() const
{
    QJsonArray sent;
    for (const DecisionSubmission& submission : submissions)
        sent.append(submission.toJson());
    QJsonObject object{{QStringLiteral("reportPath"), reportPath},
                       {QStringLiteral("draft"), draft.toJson()},
                       {QStringLiteral("submissions"), sent}};
    if (chatID)
        object.insert(QStringLiteral("chatID"), json::uuidText(*chatID));
    if (draftIsHis.value_or(false))
        object.insert(QStringLiteral("draftIsHis"), true);
    return object;
}

std::optional<DecisionAnswerLog> DecisionAnswerLog::fromJson(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    const QJsonValue path = object.value(QLatin1String("reportPath"));
    auto draft = DecisionAnswers::fromJson(object.value(QLatin1String("draft")));
    const QJsonValue sent = object.value(QLatin1String("submissions"));
    if (!path.isString() || !draft || !sent.isArray())
        return std::nullopt;
    DecisionAnswerLog log;
    log.reportPath = path.toString();
    log.draft = std::move(*draft);
    for (const QJsonValue& element : sent.toArray()) {
        auto submission = DecisionSubmission::fromJson(element);
        if (!submission)
            return std::nullopt;
        log.submissions.push_back(std::move(*submission));
    }
    if (const QJsonValue chat = object.value(QLatin1String("chatID")); chat.isString())
        log.chatID = json::parseUuid(chat.toString());
    if (object.value(QLatin1String("draftIsHis")).toBool(false))
        log.draftIsHis = true;
    return log;
}

} // namespace orvane
