#include "agents/codex/CodexStandIn.h"
#include "persistence/TimeWords.h"
#include "support/TestSupport.h"

#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvane::test {
namespace codexstandin {

using Reason = CodexStandIn::Reason;

TEST(CodexStandIn, RecognisesQuotaRefusals)
{
    const char* const refusals[] = {
        "You've hit your usage limit. Upgrade to Pro or try again in 3 days.",
        "YOUVE HIT YOUR weekly cap",
        "429 Too Many Requests",
        "error: insufficient_quota",
        "Rate Limit reached for gpt-5",
        "QUOTA exceeded",
    };
    for (const char* text : refusals)
        EXPECT_EQ(CodexStandIn::refusalReason(u(text)), (Reason{Reason::RefusedMidTurn{u(text)}})) << text;
    for (const std::optional<QString>& text : {std::optional<QString>(), std::optional<QString>(QString()),
                                              std::optional<QString>(u("stream disconnected: network timed out"))})
        EXPECT_EQ(CodexStandIn::refusalReason(text), std::nullopt);
}

TEST(CodexStandIn, NotesTellThePercentAndTheReset)
{
    const TimeWords words(QLocale(u("en_GB")), QTimeZone::utc(), [] { return orvane::test::kNow; });
    const QDateTime resets = orvane::test::utc("2025-03-01T14:05:00Z");
    struct Case {
        Reason reason;
        QString quota;
        QString standIn;
    };
    const Case cases[] = {
        {{Reason::RefusedMidTurn{u("usage limit")}}, u("Codex refused the turn — it has no quota left."),
         u("Codex refused the turn — out of quota. Claude answered this one.")},
        {{Reason::WeeklyQuotaSpent{87.2, std::nullopt}}, u("Codex has used 87% of its week."),
         u("Codex has used 87% of its week — Claude answered this one.")},
        {{Reason::WeeklyQuotaSpent{104.6, std::nullopt}}, u("Codex has used 100% of its week."),
         u("Codex has used 100% of its week — Claude answered this one.")},
        {{Reason::WeeklyQuotaSpent{-2, std::nullopt}}, u("Codex has used 0% of its week."),
         u("Codex has used 0% of its week — Claude answered this one.")},
        {{Reason::WeeklyQuotaSpent{99.4, resets}}, u("Codex has used 99% of its week and comes back Today, 14:05."),
         u("Codex has used 99% of its week and resets 1 Mar, 14:05 — Claude answered this one.")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodexStandIn::quotaNote(c.reason, words), c.quota);
        EXPECT_EQ(CodexStandIn::standInNote(c.reason, words), c.standIn);
    }
}

} // namespace codexstandin
} // namespace orvane::test
