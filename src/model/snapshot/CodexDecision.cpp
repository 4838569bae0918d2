/*
 * Reads a decision leniently: without an id and at least one non-empty choice there is no
 * decision, while an unreadable value in another field leaves that field empty or at its default.
 */
#include "model/snapshot/CodexDecision.h"

#include "model/common/Json.h"

#include <QJsonArray>
#include <QJsonObject>

namespace orvane {

namespace {
using json::key;
} // namespace

std::optional<CodexDecision> CodexDecision::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(key("id"));
    if (!id.isString() || id.toString().isEmpty())
        return std::nullopt;

    CodexDecision d;
    d.id = id.toString();
    const auto choices = json::decode<std::vector<QString>>(o.value(key("choices")));
    if (!choices)
        return std::nullopt;
    // Empty choices are dropped before the count, so a list of "" and "wait" keeps one choice and
    // a list of nothing but "" is refused.
    for (const QString& choice : *choices) {
        if (!choice.isEmpty())
            d.choices.push_back(choice);
    }
    if (d.choices.empty())
        return std::nullopt;

    // Zero or a negative number counts as no reset time, so resetsAt keeps its default.
    if (const auto seconds = json::decode<double>(o.value(key("resets_at"))); seconds && *seconds > 0)
        d.resetsAt = json::dateFromEpochSeconds(*seconds);
    if (const auto stage = json::decode<QString>(o.value(key("stage"))))
        d.stage = *stage;
    if (const auto state = json::decode<QString>(o.value(key("state"))))
        d.state = *state;
    d.reason = json::decode<QString>(o.value(key("reason"))).value_or(QString());
    if (const auto seconds = json::decode<double>(o.value(key("asked_at"))))
        d.askedAt = json::dateFromEpochSeconds(*seconds);
    return d;
}

} // namespace orvane
