// One engine snapshot over a state folder of 50 instances with every file an instance can
// have, as the polling loop reads it every few seconds; and its cost per instance.
#include "engine/client/SupervisorClient.h"
#include "engine/client/SnapshotReader.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include "EngineStateBuilder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <unistd.h>

using namespace orvane;
using test::EngineStateBuilder;
using test::StateEntry;

namespace {

// Builds one state folder on disk and times repeated reads of it through the client's snapshot
// reader. The folder and its client live in a single static fixture, so the benchmark function can
// be entered several times without writing the files again. An untimed read checks the instance
// count before the timed loop starts.
constexpr int kInstances = 50;

struct Fixture {
    QTemporaryDir root;
    QString state;
    // Declared after root, so it is destroyed first, while the folder it reads still exists.
    std::unique_ptr<SupervisorClient> client;

    Fixture()
    {
        state = root.path() + QStringLiteral("/engine");
        // Claude Code's session files are read from HOME: keep the machine's own out of it.
        qputenv("HOME", (root.path() + QStringLiteral("/home")).toUtf8());
        EngineStateBuilder builder(state);
        const QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
        QByteArray decisions;
        for (int n = 0; n < kInstances; ++n) {
            // The hex suffix grows with n, so names stay distinct: app0-123456789ab, then
            // app1-123456789ac. The session file written below must carry this same name in its
            // tmux field.
            const QString name = QStringLiteral("app%1-%2").arg(n).arg(QString::number(0x0123456789abLL + n, 16).right(12));
            std::vector<StateEntry> files = EngineStateBuilder::everyFile(QStringLiteral("/home/me/app%1").arg(n), t0.addSecs(n));
            // A live watchdog pid, so its command line is read as in a running engine.
            files.push_back(StateEntry::file("watchdog.pid", QByteArray::number(::getpid())));
            builder.instance(name, files);
            builder.write(EngineStateBuilder::stateFilesFor(name));
            decisions += EngineStateBuilder::decisionLogLine(name, t0);
            builder.write(root.path() + QStringLiteral("/home"),
                          {StateEntry::json(QStringLiteral(".claude/sessions/%1.json").arg(n),
                                            {{"tmux", "corvathane-" + name + ":0.0"}, {"pid", 2000000000}, {"status", "busy"}})});
        }
        builder.write({StateEntry::file("decisions.jsonl", decisions),
                       StateEntry::file("usage.json", R"({"ts":1772000000,"five_hour":{"used_percentage":40}})"),
                       StateEntry::file("codex-usage.json", R"({"ts":1772000000,"five_hour":{"used_percentage":10}})"),
                       StateEntry::file("queue/pending/1-a/project", "/home/me/app1"),
                       StateEntry::file("queue/done/0-b/project", "/home/me/app0"),
                       StateEntry::file("queue/done/0-b/result", "passed")});
        client = std::make_unique<SupervisorClient>(SupervisorPaths{state}, std::nullopt);
        // The stub answers in process, so the timing leaves out the cost of capturing a real pane.
        client->snapshot().setPaneCapture([](const QString&, int) { return QString(); });
    }
};

Fixture& fixture()
{
    // Built on the first call and kept until exit. Google Benchmark may call the function
    // repeatedly while it settles the iteration count.
    static Fixture f;
    return f;
}

void BM_SnapshotOf50Instances(benchmark::State& state)
{
    Fixture& f = fixture();
    // This read stays outside the timing. A folder that reads as fewer or more instances would
    // give a misleading cost, so the run stops with an error instead.
    const SupervisorSnapshot first = f.client->snapshot().read();
    if (first.instances.size() != kInstances) {
        state.SkipWithError("the fixture did not read as 50 instances");
        return;
    }
    for (auto _ : state) {
        SupervisorSnapshot s = f.client->snapshot().read();
        benchmark::DoNotOptimize(s.instances.data());
    }
    // Worked example: 100 iterations in 2 s of CPU time cover 5000 instances, which gives 2500
    // items per second here and, inverted, 0.0004 s in the counter below.
    state.SetItemsProcessed(state.iterations() * kInstances);
    // Seconds per instance.
    state.counters["per_instance"] =
        benchmark::Counter(kInstances, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SnapshotOf50Instances)->Unit(benchmark::kMillisecond);

} // namespace
