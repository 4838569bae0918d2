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
    return unread.restore(object);
}

std::optional<DecisionAnswerLog> DecisionAnswerLog::fromJson(const QJsonValue& value)
{
    if (!value.isObject() || !value.toObject().value(QLatin1String("reportPath")).isString())
        return std::nullopt;
    const json::ObjectReader reader(value.toObject());
    DecisionAnswerLog log;
    log.reportPath = reader.raw(json::key("reportPath")).toString();
    log.draft = reader.lenient<DecisionAnswers>(json::key("draft"));
    log.submissions = reader.keptList<DecisionSubmission>(json::key("submissions"));
    log.chatID = reader.lenientOptional<QUuid>(json::key("chatID"));
    // Never stored as false; a false read is no flag.
    if (reader.lenientOptional<bool>(json::key("draftIsHis")).value_or(false))
        log.draftIsHis = true;
    log.unread = reader.unread();
    return log;
}

bool DecisionAnswerLog::operator==(const DecisionAnswerLog& other) const
{
    return reportPath == other.reportPath && chatID == other.chatID && draft == other.draft
           && draftIsHis == other.draftIsHis && submissions == other.submissions;
}

} // namespace orvane
