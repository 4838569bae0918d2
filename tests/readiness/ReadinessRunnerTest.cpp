#include "readiness/ReadinessRunner.h"

#include "readiness/ReadinessProbes.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>

#include <functional>
#include <vector>

using namespace orvane;

namespace {

QDateTime at(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(1'800'000'000 + seconds, QTimeZone::utc()); }

PreflightCheck made(const char* id, PreflightCheck::Status status = PreflightCheck::Status::Ready,
                    PreflightCheck::Gate gate = PreflightCheck::Gate::AllWork, const char* title = nullptr)
{
    PreflightCheck check;
    check.id = QString::fromLatin1(id);
    check.titleKey = QString::fromUtf8(title ? title : id);
    check.status = status;
    check.gate = gate;
    return check;
}

class ClockAndStore final : public ReadinessNeighbours {
public:
    QDateTime clock = at(0);
    std::vector<ProbeMemory> saved;
    [[nodiscard]] QDateTime now() const override { return clock; }
    void saveMemory(const ProbeMemory& memory) override { saved.push_back(memory); }
};

// Answers every probe at once, except the one named in `hold`, whose answer waits until
// `release` is called.
class FakeProbes final : public ReadinessProbes {
public:
    QStringList onPath{QStringLiteral("claude"), QStringLiteral("codex")};
    PreflightCheck claudeAnswer = made("claude-auth", PreflightCheck::Status::Ready, PreflightCheck::Gate::AllWork, "Claude answers");
    PreflightCheck codexAnswer = made("codex-auth", PreflightCheck::Status::Ready, PreflightCheck::Gate::AllWork, "Codex answers");
    bool withUpdate = true;
    QString hold;
    std::function<void()> release;
    QStringList asked;

    void engine(One done) override { answer("engine", std::move(done)); }
    void commandPath(const QString& program, Path done) override
    {
        asked.append(QStringLiteral("path:") + program);
        done(onPath.contains(program) ? QStringLiteral("/fake/") + program : QString());
    }
    void claudeSignIn(One done) override
    {
        asked.append(QStringLiteral("live:claude"));
        done(claudeAnswer);
    }
    void codexSignIn(One done) override
    {
        asked.append(QStringLiteral("live:codex"));
        done(codexAnswer);
    }
    void codexUpdate(Maybe done) override
    {
        asked.append(QStringLiteral("codex-update"));
        done(withUpdate && onPath.contains(QStringLiteral("codex")) ? std::optional(made("codex-update", PreflightCheck::Status::Ready, PreflightCheck::Gate::Convenience))
                                                                     : std::nullopt);
    }
    void tools(Many done) override
    {
        asked.append(QStringLiteral("tools"));
        done({made("tool-jq"), made("tool-python3"), made("tool-tmux"), made("tool-git")});
    }
    void gitHub(One done) override { answer("gh", std::move(done), PreflightCheck::Gate::PullRequests); }
    void folders(One done) override { answer("folders", std::move(done)); }
    void claudeSetup(One done) override { answer("claude-setup", std::move(done)); }
    void folderTrust(One done) override { answer("folder-trust", std::move(done), PreflightCheck::Gate::AffectedWork); }
    void accessibility(One done) override { answer("ax", std::move(done), PreflightCheck::Gate::AppDriving); }
    void screenRecording(One done) override { answer("screen", std::move(done), PreflightCheck::Gate::Convenience); }
    void oldCopy(One done) override { answer("old-copy", std::move(done), PreflightCheck::Gate::Convenience); }
    void browser(One done) override { answer("browser", std::move(done), PreflightCheck::Gate::Convenience); }
    void notifications(One done) override { answer("notify", std::move(done), PreflightCheck::Gate::Convenience); }
    void keyring(One done) override { answer("keyring", std::move(done), PreflightCheck::Gate::Convenience); }
    void microphone(One done) override { answer("mic", std::move(done), PreflightCheck::Gate::Convenience); }

private:
    void answer(const char* id, One done, PreflightCheck::Gate gate = PreflightCheck::Gate::AllWork)
    {
        asked.append(QString::fromLatin1(id));
        const PreflightCheck check = made(id, PreflightCheck::Status::Ready, gate);
        if (hold == QLatin1String(id)) {
            release = [done = std::move(done), check] { done(check); };
            return;
        }
        done(check);
    }
};

QStringList idsOf(const QList<PreflightCheck>& checks)
{
    QStringList ids;
    for (const auto& check : checks)
        ids.append(check.id);
    return ids;
}

ProbeMemory::Verdict verdict(const char* id, QDateTime when)
{
    return {QString::fromLatin1(id), QStringLiteral("Claude answers"), QStringLiteral("detail"), std::nullopt, when};
}

class ReadinessRunnerTest : public ::testing::Test {
protected:
    FakeProbes probes;
    ClockAndStore neighbours;
};

} // namespace

TEST_F(ReadinessRunnerTest, BeforeTheFirstRunNothingIsKnownAndNothingIsHeld)
{
    ReadinessRunner runner(probes, neighbours, {});
    EXPECT_TRUE(runner.checks().isEmpty());
    EXPECT_FALSE(runner.running());
    EXPECT_FALSE(runner.lastRun());
    EXPECT_TRUE(runner.gaps().isEmpty());
}

TEST_F(ReadinessRunnerTest, ListsEveryCheckInProbeOrderAndEighteenWithoutCodex)
{
    ReadinessRunner runner(probes, neighbours, {});
    bool done = false;
    runner.run(UseMemory::No, [&] { done = true; });
    ASSERT_TRUE(done);
    const QStringList all{"engine", "claude-auth", "codex-auth", "codex-update", "tool-jq", "tool-python3",
                          "tool-tmux", "tool-git", "gh", "folders", "claude-setup", "folder-trust",
                          "ax", "screen", "old-copy", "browser", "notify", "keyring", "mic"};
    EXPECT_EQ(idsOf(runner.checks()), all);
    EXPECT_EQ(runner.lastRun(), neighbours.clock);

    probes.onPath = {QStringLiteral("claude")};
    probes.asked.clear();
    runner.run(UseMemory::No);
    QStringList without = all;
    without.removeAll(QStringLiteral("codex-update"));
    EXPECT_EQ(idsOf(runner.checks()), without);
    EXPECT_EQ(runner.checks()[2], ReadinessRunner::codexNotInstalled());
    EXPECT_EQ(runner.checks()[2].titleKey, QStringLiteral("Codex is not installed"));
    EXPECT_FALSE(probes.asked.contains(QStringLiteral("live:codex")));
    EXPECT_TRUE(probes.asked.contains(QStringLiteral("live:claude")));
}

TEST_F(ReadinessRunnerTest, PublishesOnceAtTheEndAndRefusesASecondRunMeanwhile)
{
    ReadinessRunner runner(probes, neighbours, {});
    runner.run(UseMemory::No);
    const QList<PreflightCheck> first = runner.checks();

    probes.hold = QStringLiteral("browser");
    probes.onPath = {};
    QList<ReadinessRunner::Aspect> seen;
    QObject::connect(&runner, &ReadinessRunner::changed, [&](ReadinessRunner::Aspect aspect) {
        seen.append(aspect);
        if (aspect == ReadinessRunner::Aspect::Checks)
            EXPECT_TRUE(runner.running()) << "the list comes before running goes false";
        if (aspect == ReadinessRunner::Aspect::Running && !runner.running())
            EXPECT_EQ(runner.lastRun(), at(0)) << "lastRun changes last";
    });
    neighbours.clock = at(60);
    bool firstDone = false;
    runner.run(UseMemory::No, [&] { firstDone = true; });
    ASSERT_TRUE(probes.release);
    EXPECT_TRUE(runner.running());
    EXPECT_EQ(runner.checks(), first) << "the previous list stays until the run ends";

    const QStringList askedBefore = probes.asked;
    bool secondDone = false;
    runner.run(UseMemory::No, [&] { secondDone = true; });
    EXPECT_TRUE(secondDone) << "a second caller does not wait";
    EXPECT_EQ(probes.asked, askedBefore) << "and starts no probe";
    EXPECT_FALSE(firstDone);

    probes.release();
    EXPECT_TRUE(firstDone);
    EXPECT_FALSE(runner.running());
    EXPECT_EQ(runner.lastRun(), at(60));
    EXPECT_EQ(runner.checks().size(), 18);
    EXPECT_EQ(seen, (QList<ReadinessRunner::Aspect>{ReadinessRunner::Aspect::Running, ReadinessRunner::Aspect::Checks,
                                                      ReadinessRunner::Aspect::Running, ReadinessRunner::Aspect::LastRun}));
}

TEST_F(ReadinessRunnerTest, AsksTheSignInProbesLiveUnlessBothRememberedVerdictsAreYoungerThanADay)
{
    struct Case {
        const char* name;
        UseMemory useMemory;
        std::optional<qint64> claudeAge;
        std::optional<qint64> codexAge;
        bool live;
    };
    const Case cases[] = {
        {"no memory", UseMemory::Yes, std::nullopt, std::nullopt, true},
        {"both fresh", UseMemory::Yes, 86'399, 10, false},
        {"one a day old", UseMemory::Yes, 10, 86'400, true},
        {"one missing", UseMemory::Yes, 10, std::nullopt, true},
        {"memory not allowed", UseMemory::No, 10, 10, true},
    };
    for (const Case& c : cases) {
        ProbeMemory memory;
        neighbours.clock = at(100'000);
        if (c.claudeAge)
            memory.recordReady(verdict("claude-auth", neighbours.clock.addSecs(-*c.claudeAge)));
        if (c.codexAge)
            memory.recordReady(verdict("codex-auth", neighbours.clock.addSecs(-*c.codexAge)));
        probes.asked.clear();
        ReadinessRunner runner(probes, neighbours, memory);
        runner.run(c.useMemory);
        EXPECT_EQ(probes.asked.contains(QStringLiteral("live:claude")), c.live) << c.name;
        EXPECT_EQ(probes.asked.contains(QStringLiteral("live:codex")), c.live) << c.name;
        if (!c.live) {
            const PreflightCheck remembered = runner.checks()[1];
            EXPECT_EQ(remembered.status, PreflightCheck::Status::Ready) << c.name;
            EXPECT_EQ(remembered.titleKey, QStringLiteral("Claude answers")) << c.name;
            EXPECT_FALSE(remembered.fix) << c.name;
            EXPECT_FALSE(remembered.settingsURL) << c.name;
        }
    }
}

TEST_F(ReadinessRunnerTest, ALiveFailureReplacesTheVerdictAndTheNextSuccessClearsIt)
{
    ProbeMemory memory;
    memory.recordReady(verdict("claude-auth", at(-10)));
    ReadinessRunner runner(probes, neighbours, memory);
    PreflightCheck signedOut = made("claude-auth", PreflightCheck::Status::Missing, PreflightCheck::Gate::AllWork,
                                    "Claude is not signed in");
    probes.claudeAnswer = signedOut;
    neighbours.clock = at(5);
    runner.run(UseMemory::No);

    EXPECT_FALSE(runner.memory().verdicts.contains(QStringLiteral("claude-auth")));
    EXPECT_EQ(runner.memory().failedAt.at(QStringLiteral("claude-auth")), at(5));
    EXPECT_EQ(runner.lastFailure().at(QStringLiteral("claude-auth")), signedOut);
    ASSERT_FALSE(neighbours.saved.empty());
    EXPECT_EQ(neighbours.saved.back(), runner.memory());

    probes.claudeAnswer = made("claude-auth", PreflightCheck::Status::Ready, PreflightCheck::Gate::AllWork, "Claude answers");
    neighbours.clock = at(9);
    runner.run(UseMemory::No);
    EXPECT_EQ(runner.memory().verdicts.at(QStringLiteral("claude-auth")).at, at(9));
    EXPECT_FALSE(runner.memory().failedAt.contains(QStringLiteral("claude-auth")));
    EXPECT_FALSE(runner.lastFailure().contains(QStringLiteral("claude-auth")));
}

TEST_F(ReadinessRunnerTest, WithoutClaudeOnPathNoCallIsMadeAndItsMemoryStays)
{
    ProbeMemory memory;
    memory.recordReady(verdict("claude-auth", at(-10)));
    probes.onPath = {QStringLiteral("codex")};
    ReadinessRunner runner(probes, neighbours, memory);
    runner.run(UseMemory::No);
    EXPECT_EQ(runner.checks()[1], ReadinessRunner::claudeNotInstalled());
    EXPECT_EQ(runner.memory().verdicts.at(QStringLiteral("claude-auth")).at, at(-10));
    EXPECT_FALSE(probes.asked.contains(QStringLiteral("live:claude")));
}

TEST(ReadinessGapsTest, ListsOpenChecksByGateAndSkipsComfortsReadyAndChecking)
{
    using S = PreflightCheck::Status;
    using G = PreflightCheck::Gate;
    const QList<PreflightCheck> checks{
        made("engine", S::Missing, G::AllWork, "The work engine is missing"),
        made("tool-jq", S::Missing, G::AllWork, "jq is installed"),
        made("tool-git", S::Unknown, G::AllWork, "git is available"),
        made("tool-tmux", S::Checking, G::AllWork, "tmux is installed"),
        made("gh", S::Missing, G::PullRequests, "GitHub is not connected"),
        made("folders", S::Missing, G::AffectedWork, "Some folders cannot be read"),
        made("folder-trust", S::Ready, G::AffectedWork, "Folders are trusted"),
        made("ax", S::Missing, G::AppDriving, "Workers cannot drive apps yet"),
        made("mic", S::Missing, G::Convenience, "Dictation needs the microphone"),
    };
    const ReadinessGaps gaps = ReadinessRunner::gapsOf(checks);
    EXPECT_EQ(gaps.allWork, (QStringList{"The work engine is missing", "jq is installed", "git is available"}));
    EXPECT_EQ(gaps.pullRequests, QStringList{"GitHub is not connected"});
    EXPECT_EQ(gaps.appDriving, QStringList{"Workers cannot drive apps yet"});
    EXPECT_EQ(gaps.affectedWork, QStringList{"Some folders cannot be read"});
    EXPECT_EQ(idsOf(ReadinessRunner::blockersOf(checks)), (QStringList{"engine", "tool-jq"}));
    EXPECT_EQ(idsOf(ReadinessRunner::unconfirmedOf(checks)), QStringList{"tool-git"});
    EXPECT_EQ(idsOf(ReadinessRunner::limitsOf(checks)), (QStringList{"gh", "folders", "ax", "mic"}));
}

TEST(ReadinessMemoryDefaultsTest, TheMemoryComesBackFromTheUserDefaultsAfterARelaunch)
{
    ProbeMemory memory;
    memory.recordReady({QStringLiteral("claude-auth"), QStringLiteral("Claude answers"), QStringLiteral("d"), std::nullopt,
                        ProbeMemory::fromStoredSeconds(800'000'000)});
    StandardReadinessNeighbours standard;
    standard.saveMemory(memory);
    EXPECT_EQ(StandardReadinessNeighbours::loadMemory(), memory);
    standard.saveMemory({});
    EXPECT_EQ(StandardReadinessNeighbours::loadMemory(), ProbeMemory{});
}
