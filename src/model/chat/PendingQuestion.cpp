#include "model/chat/PendingQuestion.h"

#include "model/common/Json.h"
#include "model/common/UiText.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvane {

namespace {

using json::key;

std::optional<QString> nonEmptyString(const QJsonObject& object, const char* name)
{
    const QJsonValue v = object.value(key(name));
    if (!v.isString() || v.toString().isEmpty())
        return std::nullopt;
    return v.toString();
}

} // namespace

std::optional<PendingUserQuestion::Item> PendingUserQuestion::Item::fromAskUserJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const auto question = nonEmptyString(o, "question");
    if (!question)
        return std::nullopt;
    Item item;
    item.question = *question;
    item.header = nonEmptyString(o, "header");
    item.options = json::decode<std::vector<QString>>(o.value(key("options"))).value_or(std::vector<QString>{});
    item.multiSelect = json::decode<bool>(o.value(key("multiSelect"))).value_or(false);
    item.optionDescriptions = decodeTextMap(o.value(key("optionDescriptions")));
    return item;
}

std::optional<PendingUserQuestion> PendingUserQuestion::fromAskUserJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    PendingUserQuestion q;
    for (const QJsonValue& element : o.value(key("questions")).toArray()) {
        if (auto item = Item::fromAskUserJson(element))
            q.questions.push_back(std::move(*item));
    }
    if (q.questions.empty())
        return std::nullopt;
    if (const auto seconds = json::decode<double>(o.value(key("asked_at"))))
        q.askedAt = json::dateFromEpochSeconds(*seconds);
    q.reasonCode = nonEmptyString(o, "reason_code");
    q.summary = nonEmptyString(o, "headline");
    q.recommendation = nonEmptyString(o, "recommendation");
    q.defaultAction = nonEmptyString(o, "default_action");
    q.unblockAction = nonEmptyString(o, "unblock_action");
    q.toolUseID = nonEmptyString(o, "tool_use_id");
    q.source = Source::Hook;
    return q;
}

QString PendingUserQuestion::headline() const
{
    if (summary && !summary->isEmpty())
        return *summary;
    if (!questions.empty())
        return questions.front().question;
    return uiText("A worker needs your decision.");
}

std::optional<QString> PendingUserQuestion::reasonLabel() const
{
    static const std::pair<const char*, const char*> kLabels[] = {
        {"missing_authority", "Needs an access you have and Orvane does not"},
        {"irreversible", "This cannot be undone"},
        {"product_fork", "This changes what your users will see"},
        {"scope_expansion", "This needs more room than we agreed"},
        {"no_safe_probe", "There is no safe way to find out by trying"},
    };
    if (!reasonCode)
        return std::nullopt;
    for (const auto& [code, label] : kLabels) {
        if (*reasonCode == QLatin1StringView(code))
            return QString::fromLatin1(label);
    }
    return std::nullopt;
}

DecisionRecord PendingUserQuestion::asDecisionRecord() const
{
    DecisionRecord d;
    d.headline = headline();
    d.situation = situation;
    d.items.reserve(questions.size());
    for (const Item& q : questions)
        d.items.push_back(DecisionRecord::Item{q.question, q.header, q.options, q.multiSelect, q.optionDescriptions});
    d.gateLabelKey = reasonLabel();
    d.recommendation = recommendation;
    d.defaultAction = defaultAction;
    d.unblockAction = unblockAction;
    return d;
}

} // namespace orvane
