#include "agents/codex/CodexStandIn.h"

#include "model/common/UiText.h"
#include "persistence/TimeWords.h"

#include <algorithm>
#include <cmath>

namespace orvane {

std::optional<CodexStandIn::Reason> CodexStandIn::refusalReason(const std::optional<QString>& failure)
{
    if (!failure || failure->isEmpty())
        return std::nullopt;
    static const char* const phrases[] = {"usage limit",  "rate limit",        "quota", "you've hit your",
                                          "youve hit your", "too many requests", "insufficient_quota"};
    const QString lowered = failure->toLower();
    for (const char* phrase : phrases) {
        if (lowered.contains(QLatin1String(phrase)))
            return Reason{Reason::RefusedMidTurn{*failure}};
    }
    return std::nullopt;
}

QString CodexStandIn::percentText(double percent)
{
    if (std::isnan(percent))
        percent = 0;
    return QString::number(std::clamp(percent, 0.0, 100.0), 'f', 0);
}

QString CodexStandIn::quotaNote(const Reason& reason, const TimeWords& words)
{
    if (std::holds_alternative<Reason::RefusedMidTurn>(reason.value))
        return uiText("Codex refused the turn — it has no quota left.");
    const auto& spent = std::get<Reason::WeeklyQuotaSpent>(reason.value);
    const QString percent = percentText(spent.percent);
    if (!spent.resetsAt)
        return uiText("Codex has used %@%% of its week.", {percent});
    return uiText("Codex has used %@%% of its week and comes back %@.", {percent, words.dayAndTime(*spent.resetsAt)});
}

QString CodexStandIn::quotaNote(const Reason& reason)
{
    return quotaNote(reason, TimeWords::shared());
}

QString CodexStandIn::standInNote(const Reason& reason, const TimeWords& words)
{
    if (std::holds_alternative<Reason::RefusedMidTurn>(reason.value))
        return uiText("Codex refused the turn — out of quota. Claude answered this one.");
    const auto& spent = std::get<Reason::WeeklyQuotaSpent>(reason.value);
    const QString percent = percentText(spent.percent);
    if (!spent.resetsAt)
        return uiText("Codex has used %@%% of its week — Claude answered this one.", {percent});
    const QString moment = words.locale().toString(spent.resetsAt->toTimeZone(words.timeZone()), QStringLiteral("d MMM, HH:mm"));
    return uiText("Codex has used %@%% of its week and resets %@ — Claude answered this one.", {percent, moment});
}

QString CodexStandIn::standInNote(const Reason& reason)
{
    return standInNote(reason, TimeWords::shared());
}

} // namespace orvane
