// One readiness run whose probes all answer at once, so only the runner's own cost is
// measured: the eighteen steps in turn, the live sign-in verdicts remembered, the one
// publish, then what the screen and the work-start gate read of the list (the gaps, the
// headline, the rows in their groups). Once asking the sign-in probes live, once answering
// them from a fresh memory.
#include "readiness/ProbeMemory.h"
#include "readiness/ReadinessProbes.h"
#include "readiness/ReadinessRunner.h"
#include "readiness/ReadinessScreenRules.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

using namespace orvane;

namespace {

const QDateTime kAt = QDateTime::fromSecsSinceEpoch(1'740'823'200, QTimeZone::utc());

PreflightCheck check(const char* id, PreflightCheck::Status status, PreflightCheck::Gate gate, const char* title)
{
    PreflightCheck c;
    c.id = QString::fromLatin1(id);
    c.titleKey = QString::fromLatin1(title);
    c.detailKey = QStringLiteral("Why it matters, in a sentence or two that the screen shows under the title.");
    c.status = status;
    c.gate = gate;
    c.evidence = QStringLiteral("/usr/bin/") + c.id;
    return c;
}

// A machine with a few gaps of every kind, answering every probe on the spot.
class InstantProbes final : public ReadinessProbes {
public:
    using S = PreflightCheck::Status;
    using G = PreflightCheck::Gate;

    void engine(One done) override { done(check("engine", S::Ready, G::AllWork, "The work engine is installed")); }
    void commandPath(const QString& program, Path done) override { done(QStringLiteral("/usr/bin/") + program); }
    void claudeSignIn(One done) override { done(check("claude-auth", S::Ready, G::AllWork, "Claude answers")); }
    void codexSignIn(One done) override { done(check("codex-auth", S::Missing, G::AllWork, "Codex does not answer")); }
    void codexUpdate(Maybe done) override { done(check("codex-update", S::Missing, G::Convenience, "A newer Codex is out")); }
    void tools(Many done) override
    {
        done({check("tool-jq", S::Ready, G::AllWork, "jq is installed"), check("tool-python3", S::Ready, G::AllWork, "python3 is installed"),
              check("tool-tmux", S::Missing, G::AllWork, "tmux is installed"), check("tool-git", S::Ready, G::AllWork, "git is installed")});
    }
    void gitHub(One done) override { done(check("gh", S::Missing, G::PullRequests, "GitHub is not connected")); }
    void folders(One done) override { done(check("folders", S::Missing, G::AffectedWork, "Some connected folders cannot be read")); }
    void claudeSetup(One done) override { done(check("claude-setup", S::Ready, G::AllWork, "Claude Code is set up")); }
    void folderTrust(One done) override
    {
        done(check("folder-trust", S::Missing, G::AffectedWork, "Claude Code will ask about a folder"));
    }
    void accessibility(One done) override { done(check("ax", S::Unknown, G::AppDriving, "Workers cannot drive apps yet")); }
    void screenRecording(One done) override { done(check("screen", S::Ready, G::Convenience, "Orvane can see the screen")); }
    void oldCopy(One done) override { done(check("old-copy", S::Ready, G::Convenience, "Orvane is installed once")); }
    void browser(One done) override { done(check("browser", S::Missing, G::Convenience, "No browser for web work")); }
    void notifications(One done) override { done(check("notify", S::Ready, G::Convenience, "Notifications can reach you")); }
    void microphone(One done) override { done(check("mic", S::Missing, G::Convenience, "No microphone")); }
    void keyring(One done) override { done(check("keyring", S::Ready, G::Convenience, "Signing keys can be kept")); }
};

class StillNeighbours final : public ReadinessNeighbours {
public:
    [[nodiscard]] QDateTime now() const override { return kAt; }
    void saveMemory(const ProbeMemory& memory) override { benchmark::DoNotOptimize(memory.verdicts.size()); }
};

void runAndRead(benchmark::State& state, UseMemory useMemory)
{
    int argc = 1;
    char name[] = "bench_readiness_run";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    InstantProbes probes;
    StillNeighbours neighbours;
    ProbeMemory memory;
    if (useMemory == UseMemory::Yes) {
        for (const char* id : {"claude-auth", "codex-auth"})
            memory.recordReady({QString::fromLatin1(id), QStringLiteral("answers"), QStringLiteral("detail"), std::nullopt, kAt});
    }
    ReadinessRunner runner(probes, neighbours, memory);
    for (auto _ : state) {
        bool done = false;
        runner.run(useMemory, [&done] { done = true; });
        if (!done)
            state.SkipWithError("the run did not end at once");
        const ReadinessGaps gaps = runner.gaps();
        benchmark::DoNotOptimize(gaps.allWork.size());
        const auto headline = ReadinessScreenRules::headline(runner.checks());
        benchmark::DoNotOptimize(headline.title.size());
        benchmark::DoNotOptimize(ReadinessScreenRules::limitNotes(runner.checks()).size());
        benchmark::DoNotOptimize(ReadinessScreenRules::rows(runner.checks()).size());
    }
    state.SetItemsProcessed(state.iterations() * runner.checks().size());
}

void BM_ReadinessRunAskingLive(benchmark::State& state) { runAndRead(state, UseMemory::No); }
void BM_ReadinessRunFromMemory(benchmark::State& state) { runAndRead(state, UseMemory::Yes); }

} // namespace

BENCHMARK(BM_ReadinessRunAskingLive);
BENCHMARK(BM_ReadinessRunFromMemory);
