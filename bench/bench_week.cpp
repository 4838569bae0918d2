// The week statistics at volume. On real transcript lines (the recorded Claude Code transcripts
// of tests/fixtures/week, each file's time its last line's, copied into ORVANE_BENCH_WEEK_COPIES
// project folders, 100 unless set): the first collection of the newest and of the oldest week
// (where every file is in range), in the process and as a whole process (`week_collect`) beside
// the pinned native ccusage's daily count over the same files (installed by
// scripts/install-ccusage.sh; skipped when it cannot be), with the ratio of their medians. On
// the volume test's corpus (ORVANE_BENCH_WEEK_MB megabytes, 256 unless set): the collection
// again after one transcript grew by a line, and the presenter's whole snapshot of a full week.
#include "WeekVolume.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

using namespace orvane;

namespace {

constexpr const char* kCcusageVersion = "20.0.24";

weekvolume::Corpus& sharedCorpus()
{
    static weekvolume::Corpus corpus(qEnvironmentVariableIsSet("ORVANE_BENCH_WEEK_MB")
                                         ? qEnvironmentVariableIntValue("ORVANE_BENCH_WEEK_MB")
                                         : 256);
    return corpus;
}

// The recorded transcripts in `copies` project folders of a Claude Code folder of its own.
struct RealCorpus {
    QTemporaryDir root;
    QString projects;
    QDateTime newest, oldest;
    qint64 bytes = 0;
    int files = 0;

    explicit RealCorpus(int copies)
    {
        projects = root.path() + QStringLiteral("/projects");
        const QDir recorded(QStringLiteral(ORVANE_BENCH_SOURCE_DIR "/tests/fixtures/week/transcripts"));
        for (const QString& name : recorded.entryList({QStringLiteral("*.jsonl")}, QDir::Files, QDir::Name)) {
            QFile in(recorded.filePath(name));
            if (!in.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = in.readAll();
            QDateTime last;
            for (const QByteArray& line : bytes.split('\n')) {
                const QJsonValue stamp = QJsonDocument::fromJson(line).object().value(QLatin1String("timestamp"));
                if (const auto at = weekcollector::parseTimestamp(stamp.toString()))
                    last = *at;
            }
            if (!last.isValid())
                continue;
            newest = newest.isValid() ? std::max(newest, last) : last;
            oldest = oldest.isValid() ? std::min(oldest, last) : last;
            for (int c = 0; c < copies; ++c) {
                const QString folder = projects + QStringLiteral("/-home-bench-project-%1").arg(c);
                QDir().mkpath(folder);
                QFile out(folder + u'/' + name);
                if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                    continue;
                out.setFileTime(last, QFileDevice::FileModificationTime);
                bytes_ += bytes.size();
                ++files;
            }
        }
        bytes = bytes_;
    }

private:
    qint64 bytes_ = 0;
};

RealCorpus& realCorpus(int copies)
{
    static std::map<int, std::unique_ptr<RealCorpus>> corpora;
    auto& corpus = corpora[copies];
    if (!corpus)
        corpus = std::make_unique<RealCorpus>(copies);
    return *corpus;
}

int corpusCopies()
{
    return qEnvironmentVariableIsSet("ORVANE_BENCH_WEEK_COPIES") ? qEnvironmentVariableIntValue("ORVANE_BENCH_WEEK_COPIES") : 100;
}

// A process's wall time in milliseconds, or a negative number when it failed.
double timedRun(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return double(clock.nsecsElapsed()) / 1e6;
}

QString ccusageProgram()
{
    QProcess install;
    install.start(QStringLiteral(ORVANE_BENCH_SOURCE_DIR "/scripts/install-ccusage.sh"), {QString::fromLatin1(kCcusageVersion)});
    if (!install.waitForFinished(300000) || install.exitCode() != 0)
        return {};
    return QString::fromUtf8(install.readAllStandardOutput()).trimmed() + QStringLiteral("/node_modules/.bin/ccusage");
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Arguments: the copies of the recorded transcripts, and 1 for the oldest week (every file in range).
void BM_WeekAgainstCcusage(benchmark::State& state)
{
    static const QString ccusage = ccusageProgram();
    if (ccusage.isEmpty()) {
        state.SkipWithError("ccusage cannot be installed");
        return;
    }
    const int copies = int(state.range(0)) < 0 ? corpusCopies() : int(state.range(0));
    const bool oldest = state.range(1) == 1;
    RealCorpus& corpus = realCorpus(copies);
    const QString instant = (oldest ? corpus.oldest : corpus.newest).toUTC().toString(Qt::ISODateWithMs);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CLAUDE_CONFIG_DIR"), corpus.root.path());
    std::vector<double> ours, theirs;
    for (auto _ : state) {
        const double collector = timedRun(QStringLiteral(ORVANE_WEEK_COLLECT), {corpus.projects, instant}, environment);
        const double counter = timedRun(ccusage,
                                        {QStringLiteral("daily"), QStringLiteral("--json"), QStringLiteral("--offline"),
                                         QStringLiteral("--timezone"), QStringLiteral("UTC")},
                                        environment);
        if (collector < 0 || counter < 0) {
            state.SkipWithError(collector < 0 ? "week_collect failed" : "ccusage failed");
            return;
        }
        state.SetIterationTime(collector / 1000);
        ours.push_back(collector);
        theirs.push_back(counter);
    }
    const double ratio = median(theirs) / std::max(median(ours), 1e-3);
    state.counters["ccusage_ms"] = median(theirs);
    state.counters["collector_ms"] = median(ours);
    state.counters["ratio"] = ratio;
    state.counters["MB"] = double(corpus.bytes) / 1e6;
    std::printf("week: %d files, %.0f MB, the %s week: the collector %.1f ms, ccusage %s %.1f ms: %.2fx\n", corpus.files,
                double(corpus.bytes) / 1e6, oldest ? "oldest" : "newest", median(ours), kCcusageVersion, median(theirs), ratio);
}
BENCHMARK(BM_WeekAgainstCcusage)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({-1, 0})
    ->Args({-1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

void BM_WeekFirstCollection(benchmark::State& state)
{
    RealCorpus& corpus = realCorpus(corpusCopies());
    WeekCollector::Sources sources;
    sources.claudeProjects = corpus.projects;
    sources.readGit = false;
    for (auto _ : state) {
        WeekCollector collector(sources);
        benchmark::DoNotOptimize(collector.collect(corpus.oldest, QTimeZone::utc()));
    }
    state.SetBytesProcessed(state.iterations() * corpus.bytes);
}
BENCHMARK(BM_WeekFirstCollection)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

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
