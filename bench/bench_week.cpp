// The week statistics at volume: the first collection of a week of Claude Code transcripts
// (ORVANE_BENCH_WEEK_MB megabytes, 256 unless set; `make bench` sets 2048), the collection
// again after one transcript grew by a line, and the presenter's whole snapshot of a full week.
// Beside the first collection, ccusage's daily count over the same files (installed by
// scripts/install-ccusage.sh; skipped when it cannot be). The corpus is the volume test's, at
// its size here.
#include "WeekVolume.h"

#include <benchmark/benchmark.h>

#include <QProcess>

using namespace orvane;

namespace {

weekvolume::Corpus& sharedCorpus()
{
    static weekvolume::Corpus corpus(qEnvironmentVariableIsSet("ORVANE_BENCH_WEEK_MB")
                                         ? qEnvironmentVariableIntValue("ORVANE_BENCH_WEEK_MB")
                                         : 256);
    return corpus;
}

void BM_WeekFirstCollection(benchmark::State& state)
{
    weekvolume::Corpus& corpus = sharedCorpus();
    for (auto _ : state) {
        WeekCollector collector(corpus.sources());
        benchmark::DoNotOptimize(collector.collect(corpus.now, QTimeZone::systemTimeZone()));
    }
}
BENCHMARK(BM_WeekFirstCollection)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_CcusageOverTheSameTranscripts(benchmark::State& state)
{
    QProcess install;
    install.start(QStringLiteral(ORVANE_BENCH_SOURCE_DIR "/scripts/install-ccusage.sh"), {});
    if (!install.waitForFinished(300000) || install.exitCode() != 0) {
        state.SkipWithError("ccusage cannot be installed");
        return;
    }
    const QString cli = QString::fromUtf8(install.readAllStandardOutput()).trimmed()
                        + QStringLiteral("/node_modules/ccusage/dist/index.js");
    weekvolume::Corpus& corpus = sharedCorpus();
    for (auto _ : state) {
        QProcess ccusage;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("CLAUDE_CONFIG_DIR"), corpus.root.path());
        ccusage.setProcessEnvironment(environment);
        ccusage.start(QStringLiteral("node"), {cli, QStringLiteral("daily"), QStringLiteral("--json"), QStringLiteral("--offline")});
        if (!ccusage.waitForFinished(-1) || ccusage.exitCode() != 0) {
            state.SkipWithError("ccusage failed");
            return;
        }
    }
}
BENCHMARK(BM_CcusageOverTheSameTranscripts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_WeekRecollectionAfterOneFileGrew(benchmark::State& state)
{
    weekvolume::Corpus& corpus = sharedCorpus();
    WeekCollector collector(corpus.sources());
    (void)collector.collect(corpus.now, QTimeZone::systemTimeZone());
    for (auto _ : state) {
        state.PauseTiming();
        corpus.grow();
        state.ResumeTiming();
        benchmark::DoNotOptimize(collector.collect(corpus.now, QTimeZone::systemTimeZone()));
    }
}
BENCHMARK(BM_WeekRecollectionAfterOneFileGrew)->Unit(benchmark::kMillisecond);

void BM_WeekPresenterSnapshot(benchmark::State& state)
{
    const WeekPresenter presenter = weekvolume::fullWeek(QDateTime::currentDateTime());
    for (auto _ : state)
        benchmark::DoNotOptimize(presenter.snapshot());
}
BENCHMARK(BM_WeekPresenterSnapshot)->Unit(benchmark::kMicrosecond);

} // namespace
