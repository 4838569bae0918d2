#include "engine/files/CodexDecisionQuestion.h"

#include "persistence/TimeWords.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

class CodexDecisionQuestionTest : public ::testing::Test {
protected:
    QTimeZone zone{QByteArrayLiteral("Europe/Kyiv")};
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 0), zone);
    TimeWords words{QLocale(QLocale::English, QLocale::UnitedKingdom), zone, [this] { return now; }};

    static CodexDecision decision(const char* state, std::vector<QString> choices = {"wait", "claude"})
    {
        CodexDecision d;
        d.id = QStringLiteral("42");
        d.state = QString::fromLatin1(state);
        d.choices = std::move(choices);
        return d;
    }
};

} // namespace

TEST_F(CodexDecisionQuestionTest, HeadlineByExactState)
{
    const std::pair<const char*, const char*> cases[] = {
        {"signed_out", "Codex is signed out — wait for it, or go on with Claude?"},
        {"timeout", "Codex did not answer in time — wait for it, or go on with Claude?"},
        {"silent", "Codex answered nothing — wait for it, or go on with Claude?"},
        {"tampered", "The stand-in changed files instead of reading them — wait for Codex, or let Claude try again?"},
        {"failed", "Codex stopped with an error — wait for it, or go on with Claude?"},
        {"exhausted", "Codex has no window left (no reset time given) — wait for it, or go on with Claude?"},
        {"Timeout", "Codex has no window left (no reset time given) — wait for it, or go on with Claude?"},
    };
    for (const auto& [state, headline] : cases) {
        const PendingUserQuestion q = codexDecisionQuestion(decision(state), words);
        EXPECT_EQ(q.summary, QString::fromUtf8(headline)) << state;
        EXPECT_EQ(q.questions.at(0).question, QString::fromUtf8(headline)) << state;
    }
}

TEST_F(CodexDecisionQuestionTest, WindowTextNamesTheDayAndTime)
{
    CodexDecision d = decision("exhausted");
    d.resetsAt = QDateTime(QDate(2026, 3, 1), QTime(18, 40), zone).toUTC();
    EXPECT_EQ(codexDecisionQuestion(d, words).summary,
              QStringLiteral("Codex has no window left (back around Today, 18:40) — wait for it, or go on with Claude?"));
}

TEST_F(CodexDecisionQuestionTest, OptionsInTheEnginesOrderWithKnownExplanations)
{
    CodexDecision d = decision("exhausted", {"claude", "wait", "later"});
    d.reason = QString();
    d.askedAt = now.toUTC();
    const PendingUserQuestion q = codexDecisionQuestion(d, words);
    ASSERT_EQ(q.questions.size(), 1u);
    const auto& item = q.questions[0];
    EXPECT_EQ(item.options, (std::vector<QString>{"Go on with Claude instead", "Wait for Codex", "later"}));
    EXPECT_EQ(item.header, QStringLiteral("Codex"));
    EXPECT_FALSE(item.multiSelect);
    ASSERT_TRUE(item.optionDescriptions);
    EXPECT_EQ(item.optionDescriptions->size(), 2u);
    EXPECT_FALSE(item.optionDescriptions->contains("later"));
    EXPECT_EQ(item.optionDescriptions->at("Wait for Codex"),
              QStringLiteral("Nothing finishes until Codex has read it. The work is kept exactly as it is."));
    EXPECT_EQ(q.situation, std::nullopt);
    EXPECT_EQ(q.askedAt, now.toUTC());
    EXPECT_EQ(q.toolUseID, QStringLiteral("codex-decision:42"));
    EXPECT_EQ(q.reasonCode, QStringLiteral("codex_unavailable"));
    EXPECT_EQ(q.recommendation, QStringLiteral("Wait — that is what you asked for by default."));
    EXPECT_EQ(q.defaultAction, QStringLiteral("Nothing happens until you answer. The run stays parked."));
    EXPECT_EQ(q.unblockAction, QStringLiteral("Go on with Claude instead"));
    EXPECT_EQ(q.source, PendingUserQuestion::Source::Hook);
    EXPECT_TRUE(q.terminalOptionIndices.empty());
    EXPECT_FALSE(q.terminalReview);

    d.reason = QStringLiteral("Usage window spent.");
    EXPECT_EQ(codexDecisionQuestion(d, words).situation, QStringLiteral("Usage window spent."));
}
