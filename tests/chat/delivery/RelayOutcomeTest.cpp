/*
 * Checks how a relay's result becomes what the chat shows and does next, and when a folder counts
 * as having commits. The outcome tests are plain calls: they change one field of a result at a
 * time and compare the mark, notice, key, mode and follow-up. The folder test runs real git in
 * temporary folders and waits for answers that come through a callback.
 */
#include "chat/delivery/FolderCommits.h"
#include "chat/delivery/RelayOutcome.h"
#include "engine/EngineTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The other fields keep their defaults, so each test sets just what its case is about.
RelayResult relay(RelayTier tier)
{
    RelayResult r;
    r.tier = tier;
    return r;
}

// The order of the tests for an answer without a tier: missing tool, then sign-in, then a
// conversation that is gone, then whether the chat had a session to resume.
TEST(RelayOutcome, RefusalsWithoutTierInOrder)
{
    RelayResult r = relay(RelayTier::None);
    // All three reasons are set at once and then taken away one by one, so each check shows which
    // of the remaining ones wins.
    r.missingTool = QStringLiteral("jq");
    r.needsSignIn = true;
    r.conversationGone = true;
    EXPECT_EQ(RelayOutcome::of(r, RelayOutcome::Session::Known).markerLine, QStringLiteral("start-refused=tool:jq"));
    r.missingTool.reset();
    EXPECT_EQ(RelayOutcome::of(r, RelayOutcome::Session::Known).markerLine, QStringLiteral("handshake-blocked=login"));
    r.needsSignIn = false;
    // Only conversationGone is left: the message fails without a key, in mode 2. Once that is
    // cleared too, a known session gives chat.resume_failed in mode 0.
    const RelayOutcome gone = RelayOutcome::of(r, RelayOutcome::Session::Known);
    EXPECT_EQ(gone.mark, RelayOutcome::Mark::Failed);
    EXPECT_EQ(gone.key, std::nullopt);
    EXPECT_EQ(gone.mode, 2);
    r.conversationGone = false;
    EXPECT_EQ(RelayOutcome::of(r, RelayOutcome::Session::Known).key, QStringLiteral("chat.resume_failed"));
    EXPECT_EQ(RelayOutcome::of(r, RelayOutcome::Session::Known).mode, 0);
    // The same result again; the session argument alone changes the mode from 0 to 2.
    EXPECT_EQ(RelayOutcome::of(r, RelayOutcome::Session::None).notice, QStringLiteral("This older chat has no resume id. Start a new chat to continue."));
    EXPECT_EQ(RelayOutcome::of(r, RelayOutcome::Session::None).mode, 2);
}

TEST(RelayOutcome, TakenQueuedAndFailed)
{
    RelayResult live = relay(RelayTier::Live);
    live.confirmed = true;
    const RelayOutcome taken = RelayOutcome::of(live, RelayOutcome::Session::Known);
    EXPECT_EQ(taken.mark, RelayOutcome::Mark::Taken);
    EXPECT_TRUE(taken.confirmed);
    EXPECT_EQ(taken.follow, RelayOutcome::Follow::InstanceThenRefresh);

    RelayResult unsure = relay(RelayTier::Resumed);
    // Uncertainty outweighs the tier: a resumed session still gives Queued, and confirmed stays
    // false.
    unsure.uncertain = true;
    EXPECT_EQ(RelayOutcome::of(unsure, RelayOutcome::Session::Known).mark, RelayOutcome::Mark::Queued);
    EXPECT_FALSE(RelayOutcome::of(unsure, RelayOutcome::Session::Known).confirmed);

    const RelayOutcome preparing = RelayOutcome::of(relay(RelayTier::Preparing), RelayOutcome::Session::Known);
    EXPECT_EQ(preparing.mark, RelayOutcome::Mark::Queued);
    EXPECT_TRUE(preparing.clearError);
    EXPECT_EQ(preparing.follow, RelayOutcome::Follow::InstanceThenRefresh);
    // Unlike Preparing, a queued message waits for no instance and asks for a refresh alone.
    const RelayOutcome queued = RelayOutcome::of(relay(RelayTier::Queued), RelayOutcome::Session::Known);
    EXPECT_EQ(queued.follow, RelayOutcome::Follow::Refresh);

    RelayResult error = relay(RelayTier::Error);
    // For an error, undelivered picks the key: true gives chat.delivery_failed, false gives
    // chat.delivery_uncertain in mode 1 with the relay's own message as the notice.
    error.undelivered = true;
    EXPECT_EQ(RelayOutcome::of(error, RelayOutcome::Session::Known).key, QStringLiteral("chat.delivery_failed"));
    EXPECT_EQ(RelayOutcome::of(error, RelayOutcome::Session::Known).notice, QStringLiteral("The message was not delivered."));
    error.undelivered = false;
    error.message = QStringLiteral("timed out");
    EXPECT_EQ(RelayOutcome::of(error, RelayOutcome::Session::Known).key, QStringLiteral("chat.delivery_uncertain"));
    EXPECT_EQ(RelayOutcome::of(error, RelayOutcome::Session::Known).mode, 1);
    EXPECT_EQ(RelayOutcome::of(error, RelayOutcome::Session::Known).notice, QStringLiteral("timed out"));
}

// Only "not a repository" and "no commit yet" make a plain folder; git failing for another
// reason must not.
TEST(FolderCommits, PlainOnlyWithoutRepositoryOrCommit)
{
    const QString plain = makeTempDir(QStringLiteral("commits-plain"));
    const QString unborn = makeTempDir(QStringLiteral("commits-unborn"));
    const QString committed = makeTempDir(QStringLiteral("commits-done"));
    // The first folder gets a repository without a commit, the second a repository with one, and
    // the plain folder is left untouched. ASSERT stops here, since the answers below would mean
    // nothing without this setup.
    ASSERT_EQ(runOffMain({.script = QStringLiteral("git init -q \"$1\" && git init -q \"$2\" && git -C \"$2\" -c "
                                                   "user.email=t@example.org -c user.name=t commit -q --allow-empty -m x"),
                          .args = {unborn, committed},
                          .timeout = 60})
                  .exitCode,
              0);
    const auto ask = [](const QString& folder) {
        // Optional, so that an answer of false can be told from no answer yet.
        std::optional<bool> answer;
        QObject context;
        FolderCommits::hasCommits(folder, &context, [&](bool has) { answer = has; });
        // The callback writes to a local by reference, so the lambda waits for it before
        // returning.
        EXPECT_TRUE(waitFor("git's answer", [&] { return answer.has_value(); }));
        // Without an answer this gives true, so the two plain cases fail as well instead of
        // passing by default.
        return answer.value_or(true);
    };
    EXPECT_FALSE(ask(plain));
    EXPECT_FALSE(ask(unborn));
    EXPECT_TRUE(ask(committed));
}

} // namespace
} // namespace orvane::test
