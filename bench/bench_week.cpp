// The week statistics at volume: the first collection of a week of Claude Code transcripts
// (ORVANE_BENCH_WEEK_MB megabytes, 256 unless set; `make bench` sets 2048), the collection
// again after one transcript grew by a line, and the presenter's whole snapshot of a full week.
// Beside the first collection, ccusage's daily count over the same files (installed by
// scripts/install-ccusage.sh; skipped when it cannot be).
#include "week/WeekCollector.h"
#include "week/WeekPresenter.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <memory>

using namespace orvane;

namespace {

constexpr int kProjects = 50;
constexpr int kFilesPerProject = 4;

QString weekStamp(const QDateTime& at)
{
    return at.toUTC().toString(Qt::ISODateWithMs);
}

QByteArray weekLine(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

// The corpus, made once per process: answers and turns between large tool results, as
// sessions that read files and images write them.
struct WeekCorpus {
    QTemporaryDir root;
    QString projects;
    QString grown;
    QDateTime now = QDateTime::currentDateTime();

    WeekCorpus()
    {
        const qint64 megabytes = qEnvironmentVariableIsSet("ORVANE_BENCH_WEEK_MB")
                                     ? qEnvironmentVariableIntValue("ORVANE_BENCH_WEEK_MB")
                                     : 256;
        const qint64 perFile = std::max<qint64>(1, megabytes * 1024 * 1024 / (kProjects * kFilesPerProject));
        projects = root.path() + QStringLiteral("/projects");
        const QByteArray filler(256 * 1024, 'x');
        const QDateTime at = now.addSecs(-600);
        for (int p = 0; p < kProjects; ++p) {
            const QString cwd = QStringLiteral("/home/bench/project-%1").arg(p);
            const QString folder = projects + QStringLiteral("/-home-bench-project-%1").arg(p);
            QDir().mkpath(folder);
            for (int f = 0; f < kFilesPerProject; ++f) {
                QFile file(folder + QStringLiteral("/session-%1.jsonl").arg(f));
                file.open(QIODevice::WriteOnly);
                qint64 written = 0;
                for (int n = 0; written < perFile; ++n) {
                    const QString id = QStringLiteral("p%1-f%2-%3").arg(p).arg(f).arg(n);
                    QByteArray lines = weekLine(
                        {{"type", "assistant"}, {"timestamp", weekStamp(at)}, {"cwd", cwd}, {"sessionId", id},
                         {"uuid", id + QStringLiteral("-a")},
                         {"message", QJsonObject{{"id", id}, {"model", "claude-bench"},
                                                 {"usage", QJsonObject{{"input_tokens", 100}, {"output_tokens", 50}}}}}});
                    lines += weekLine({{"type", "system"}, {"subtype", "turn_duration"}, {"timestamp", weekStamp(at)},
                                       {"uuid", id + QStringLiteral("-t")}, {"durationMs", 30000}});
                    lines += "{\"type\":\"user\",\"timestamp\":\"" + weekStamp(at).toLatin1()
                             + "\",\"message\":{\"content\":[{\"type\":\"tool_result\",\"content\":\"" + filler + "\"}]}}\n";
                    file.write(lines);
                    written += lines.size();
                }
                grown = file.fileName();
            }
        }
    }

    [[nodiscard]] WeekCollector::Sources sources() const
    {
        return {projects, root.path() + QStringLiteral("/codex"), root.path() + QStringLiteral("/decisions.jsonl"),
                root.path() + QStringLiteral("/conversations.json"), false};
    }

    static WeekCorpus& shared()
    {
        static WeekCorpus corpus;
        return corpus;
    }
};

void BM_WeekFirstCollection(benchmark::State& state)
{
    WeekCorpus& corpus = WeekCorpus::shared();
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
    WeekCorpus& corpus = WeekCorpus::shared();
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
    WeekCorpus& corpus = WeekCorpus::shared();
    WeekCollector collector(corpus.sources());
    (void)collector.collect(corpus.now, QTimeZone::systemTimeZone());
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(corpus.grown);
        file.open(QIODevice::Append);
        file.write(weekLine({{"type", "system"}, {"subtype", "turn_duration"},
                             {"timestamp", weekStamp(corpus.now.addSecs(-60))},
                             {"uuid", QStringLiteral("grown-%1").arg(++n)}, {"durationMs", 1000}}));
        file.close();
        state.ResumeTiming();
        benchmark::DoNotOptimize(collector.collect(corpus.now, QTimeZone::systemTimeZone()));
    }
}
BENCHMARK(BM_WeekRecollectionAfterOneFileGrew)->Unit(benchmark::kMillisecond);

void BM_WeekPresenterSnapshot(benchmark::State& state)
{
    const QDateTime now = QDateTime::currentDateTime();
    WeekPresenter presenter;
    presenter.raw = WeekRaw::empty(now, QTimeZone::systemTimeZone());
    for (int d = 0; d < 7; ++d) {
        presenter.raw.agentSec[d] = 3600.0 * (d + 1);
        presenter.raw.wallSec[d] = 1800.0 * (d + 1);
        presenter.raw.costPerDay[d] = 12.5 * d;
        presenter.raw.added[d] = 100 * d;
        for (int h = 0; h < 24; ++h)
            presenter.raw.heatSec[d][h] = 60.0 * h;
    }
    presenter.raw.tokensIn = 12'345'678;
    presenter.running = {WeekNowLine{QStringLiteral("Shop"), now.addSecs(-900), false},
                         WeekNowLine{QStringLiteral("Blog"), std::nullopt, true}};
    presenter.now = now;
    for (auto _ : state)
        benchmark::DoNotOptimize(presenter.snapshot());
}
BENCHMARK(BM_WeekPresenterSnapshot)->Unit(benchmark::kMicrosecond);

} // namespace
