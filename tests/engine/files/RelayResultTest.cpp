#include "engine/files/RelayResult.h"
#include "engine/client/RunEnvironment.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

const CommandEnd kExited = CommandEnd::exited();

struct TierCase {
    const char* output;
    int exitCode;
    RelayTier tier;
    bool confirmed;
    bool uncertain;
};

TEST(RelayResultTest, TierComesFromTheFirstMarkerFoundAndItsExitStatus)
{
    const TierCase cases[] = {
        {"TIER=live", 0, RelayTier::Live, true, false},
        {"TIER=live", 2, RelayTier::Live, false, true},
        {"TIER=live", 1, RelayTier::Error, false, false},
        {"TIER=resumed", 0, RelayTier::Resumed, true, false},
        {"TIER=resumed", 2, RelayTier::Resumed, false, true},
        {"TIER=preparing", 5, RelayTier::Preparing, false, false},
        {"TIER=preparing", 0, RelayTier::Error, false, false},
        {"TIER=queued", 2, RelayTier::Queued, false, false},
        {"TIER=conflict", 4, RelayTier::Conflict, false, false},
        {"TIER=conflict", 2, RelayTier::Error, false, false},
        {"TIER=none", 3, RelayTier::None, false, false},
        // The earlier marker in the table decides, wherever it stands in the text.
        {"TIER=queued\nTIER=live", 2, RelayTier::Live, false, true},
        {"TIER=conflict\nTIER=queued", 4, RelayTier::Error, false, false},
        // A marker is a plain substring.
        {"note: TIER=lively", 0, RelayTier::Live, true, false},
        {"nothing to say", 0, RelayTier::Error, false, false},
    };
    for (const TierCase& c : cases) {
        const RelayResult r = RelayResult::parse(QString::fromUtf8(c.output), c.exitCode, true, kExited);
        EXPECT_EQ(r.tier, c.tier) << c.output << " / " << c.exitCode;
        EXPECT_EQ(r.confirmed, c.confirmed) << c.output << " / " << c.exitCode;
        EXPECT_EQ(r.uncertain, c.uncertain) << c.output << " / " << c.exitCode;
        if (r.tier != RelayTier::Error) {
            EXPECT_FALSE(r.undelivered) << c.output;
        }
    }
}

TEST(RelayResultTest, MessageIsTheLastMeaningfulLineAsItStands)
{
    const struct {
        const char* output;
        const char* message;
    } cases[] = {
        {"starting\n  delivered to the worker  \nTIER=live", "  delivered to the worker  "},
        {"TIER=live", "TIER=live"},
        {"first\nsecond\n \t \n\t", "second"},
        {"only\u00a0\u2003", "only\u00a0\u2003"},
        {"", ""},
        // The "TIER=" test is made on the untrimmed line.
        {"real\n  TIER=live", "  TIER=live"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RelayResult::parse(QString::fromUtf8(c.output), 0, true, kExited).message, QString::fromUtf8(c.message))
            << c.output;
    }
}

TEST(RelayResultTest, UndeliveredOnlyWhenTheMessageCannotHaveReachedTheWorker)
{
    const QString cross = QStringLiteral("\u274C worker is gone");
    const struct {
        QString output;
        int exitCode;
        bool launched;
        CommandEnd end;
        bool undelivered;
    } cases[] = {
        {cross, 1, true, kExited, true},
        {QStringLiteral("  ") + cross, 1, true, kExited, true},
        // A failed run that named no tier did not deliver, with or without the cross mark: a
        // bash error or a missing command must not lose the message silently.
        {QStringLiteral("worker-send.sh: line 3: jq: command not found"), 127, true, kExited, true},
        {QStringLiteral("no cross here"), 1, true, kExited, true},
        // A marker was present: the script got as far as a tier.
        {QStringLiteral("TIER=none\n") + cross, 1, true, kExited, false},
        {QStringLiteral("TIER=live"), 1, true, kExited, false},
        // Ended without a tier but with status 0: the script claims success.
        {QStringLiteral("done"), 0, true, kExited, false},
        // Stopped at a limit: it may have delivered before it was stopped.
        {QString(), 143, true, CommandEnd::hitCeiling(660), false},
        {QString(), 143, true, CommandEnd::wentQuiet(30), false},
        {QStringLiteral("failed to launch: no such file"), -1, false, CommandEnd::neverStarted(), true},
    };
    for (const auto& c : cases) {
        const RelayResult r = RelayResult::parse(c.output, c.exitCode, c.launched, c.end);
        EXPECT_EQ(r.undelivered, c.undelivered) << qPrintable(c.output) << " / " << c.exitCode;
    }
    const RelayResult stopped = RelayResult::parse(QString(), 143, true, CommandEnd::hitCeiling(660));
    EXPECT_EQ(stopped.tier, RelayTier::Error);
    EXPECT_EQ(stopped.message, QString());
}

TEST(RelayResultTest, RefusalSignalsNeedWholeLines)
{
    const RelayResult signIn = RelayResult::parse(QStringLiteral("TIER=none\r\nhandshake-blocked=login\r\n"), 3, true, kExited);
    EXPECT_TRUE(signIn.needsSignIn);
    EXPECT_EQ(signIn.tier, RelayTier::None);
    EXPECT_FALSE(RelayResult::parse(QStringLiteral("handshake-blocked=login "), 1, true, kExited).needsSignIn);
    EXPECT_TRUE(RelayResult::parse(QStringLiteral("x\nresume-refused=transcript"), 1, true, kExited).conversationGone);

    const struct {
        const char* output;
        std::optional<QString> tool;
    } tools[] = {
        {"start-refused=tool:tmux", QStringLiteral("tmux")},
        {"start-refused=tool:", std::nullopt},
        {"start-refused=tool:a/b", std::nullopt},
        {"start-refused=tool:a b", std::nullopt},
        {"start-refused=tool:aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", std::nullopt},
        {"start-refused=tool:a/b\nstart-refused=tool:g++", QStringLiteral("g++")},
    };
    for (const auto& c : tools)
        EXPECT_EQ(RelayResult::parse(QString::fromUtf8(c.output), 1, true, kExited).missingTool, c.tool) << c.output;

    // A pipeline's refusal names its reason in a few plain words, or none that is shown.
    const struct {
        const char* output;
        std::optional<QString> reason;
    } pipelines[] = {
        {"pipeline-refused=switched off\n\u274c This pipeline cannot run as it is.", QStringLiteral("switched off")},
        {"pipeline-refused=not found", QStringLiteral("not found")},
        {"pipeline-refused=<b>x</b>", QString()},
        {"x pipeline-refused=switched off", std::nullopt},
        {"\u274c This pipeline cannot run as it is.", std::nullopt},
    };
    for (const auto& c : pipelines)
        EXPECT_EQ(RelayResult::parse(QString::fromUtf8(c.output), 1, true, kExited).pipelineRefused, c.reason) << c.output;
}

TEST(RelayResultTest, ParsesTheCombinedOutputOfARun)
{
    CommandResult run;
    run.stdout = QStringLiteral("TIER=live");
    run.stderr = QStringLiteral("warning: slow");
    run.exitCode = 0;
    run.launched = true;
    const RelayResult r = RelayResult::parse(run);
    EXPECT_EQ(r.tier, RelayTier::Live);
    EXPECT_EQ(r.message, QStringLiteral("warning: slow"));
}

TEST(SanitizedPipelineIDTest, KeepsTheWholeWordOrNothing)
{
    const struct {
        QString word;
        QString expected;
    } cases[] = {
        {QStringLiteral("review-team"), QStringLiteral("review-team")},
        {QString(), QStringLiteral("plain")},
        {QStringLiteral("Review"), QStringLiteral("plain")},
        {QStringLiteral("a_b"), QStringLiteral("plain")},
        {QStringLiteral("a b"), QStringLiteral("plain")},
        {QStringLiteral("../x"), QStringLiteral("plain")},
        {QStringLiteral("step-\u0663"), QStringLiteral("step-\u0663")}, // Arabic-Indic three
        {QStringLiteral("v2-\u2167"), QStringLiteral("v2-\u2167")},     // Roman numeral eight
        {QStringLiteral("caf\u00e9"), QStringLiteral("plain")},
        {QStringLiteral("-"), QStringLiteral("-")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunEnvironment::sanitizedPipelineID(c.word), c.expected) << qPrintable(c.word);
}

} // namespace
} // namespace orvane
