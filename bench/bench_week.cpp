// The week statistics at volume. On real transcript lines (the recorded Claude Code transcripts
// of tests/fixtures/week, each file's time its last line's, copied into ORVANE_BENCH_WEEK_COPIES
// project folders, 100 unless set): the first collection of the newest and of the oldest week
// (where every file is in range), in the process and as a whole process (`week_collect`) beside
// the pinned ccusage's daily count over the same files (installed by scripts/install-ccusage.sh;
// skipped when it cannot be): its native binary alone, and the whole `ccusage` command with its
// node launcher, each with the ratio of the medians. On
// the volume test's corpus (ORVANE_BENCH_WEEK_MB megabytes, 256 unless set): the collection
// again after one transcript grew by a line, and the presenter's whole snapshot of a full week.
#include "WeekVolume.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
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

// The installed ccusage: the command its package names, and the native binary that command
// runs, which the package's platform package ships; empty when it cannot be installed.
struct Ccusage {
    QString command;
    QString native;
};

Ccusage ccusagePrograms()
{
    QProcess install;
    install.start(QStringLiteral(ORVANE_BENCH_SOURCE_DIR "/scripts/install-ccusage.sh"), {QString::fromLatin1(kCcusageVersion)});
    if (!install.waitForFinished(300000) || install.exitCode() != 0)
        return {};
    const QString modules = QString::fromUtf8(install.readAllStandardOutput()).trimmed() + QStringLiteral("/node_modules");
    Ccusage found{modules + QStringLiteral("/.bin/ccusage"), {}};
    const QDir platforms(modules + QStringLiteral("/@ccusage"));
    for (const QString& name : platforms.entryList({QStringLiteral("ccusage-linux-*")}, QDir::Dirs)) {
        const QString path = platforms.filePath(name + QStringLiteral("/bin/ccusage"));
        if (!QFileInfo(path).isFile())
            continue;
        // npm leaves it without its execute bits; the launcher sets them at its first run.
        QFile binary(path);
        if (!QFileInfo(path).isExecutable()
            && !binary.setPermissions(binary.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther))
            continue;
        found.native = QFileInfo(path).absoluteFilePath();
    }
    return found;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Arguments: the copies of the recorded transcripts, and 1 for the oldest week (every file in range).
void BM_WeekAgainstCcusage(benchmark::State& state)
{
    static const Ccusage ccusage = ccusagePrograms();
    if (ccusage.command.isEmpty() || ccusage.native.isEmpty()) {
        state.SkipWithError(ccusage.command.isEmpty() ? "ccusage cannot be installed" : "ccusage has no native binary here");
        return;
    }
    const int copies = int(state.range(0)) < 0 ? corpusCopies() : int(state.range(0));
    const bool oldest = state.range(1) == 1;
    RealCorpus& corpus = realCorpus(copies);
    const QString instant = (oldest ? corpus.oldest : corpus.newest).toUTC().toString(Qt::ISODateWithMs);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("CLAUDE_CONFIG_DIR"), corpus.root.path());
    const QStringList daily{QStringLiteral("daily"), QStringLiteral("--json"), QStringLiteral("--offline"),
                            QStringLiteral("--timezone"), QStringLiteral("UTC")};
    // In turn, so a drift of the machine's speed falls on all three alike.
    std::vector<double> ours, native, command;
    for (auto _ : state) {
        const double collector = timedRun(QStringLiteral(ORVANE_WEEK_COLLECT), {corpus.projects, instant}, environment);
        const double alone = timedRun(ccusage.native, daily, environment);
        const double whole = timedRun(ccusage.command, daily, environment);
        if (collector < 0 || alone < 0 || whole < 0) {
            state.SkipWithError(collector < 0 ? "week_collect failed" : "ccusage failed");
            return;
        }
        state.SetIterationTime(collector / 1000);
        ours.push_back(collector);
        native.push_back(alone);
        command.push_back(whole);
    }
    const double mine = std::max(median(ours), 1e-3);
    state.counters["collector_ms"] = median(ours);
    state.counters["native_ms"] = median(native);
    state.counters["command_ms"] = median(command);
    state.counters["ratio_native"] = median(native) / mine;
    state.counters["ratio_command"] = median(command) / mine;
    state.counters["MB"] = double(corpus.bytes) / 1e6;
    std::printf("week: %d files, %.0f MB, the %s week: the collector %.1f ms; ccusage %s's native binary %.1f ms: %.2fx; "
                "the whole ccusage command %.1f ms: %.2fx\n",
                corpus.files, double(corpus.bytes) / 1e6, oldest ? "oldest" : "newest", median(ours), kCcusageVersion,
                median(native), median(native) / mine, median(command), median(command) / mine);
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
