// A request folder service's heartbeat, written on the GUI thread every few seconds by each
// service, beside a saved file of the same size written the way stores save (synced to disk):
// the heartbeat must cost the window next to nothing however busy the disk is.
#include "core/services/RequestFolderService.h"
#include "persistence/CoalescedWrites.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QCoreApplication& heartbeatApp()
{
    static int argc = 1;
    static char name[] = "bench_heartbeat";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void BM_Heartbeat(benchmark::State& state)
{
    heartbeatApp();
    QTemporaryDir folder;
    orvane::RequestFolderService service(QStringLiteral("decision-requests"));
    service.start(folder.path());
    for (auto _ : state)
        service.writeHeartbeat({{QStringLiteral("enabled"), true}});
    service.removeHeartbeat();
}
BENCHMARK(BM_Heartbeat)->Unit(benchmark::kMicrosecond);

void BM_SavedFileOfTheSameSize(benchmark::State& state)
{
    heartbeatApp();
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("saved.json"));
    const QByteArray bytes(64, 'x');
    for (auto _ : state)
        orvane::CoalescedWrites::shared().writeNow(path, [&] { return std::optional<QByteArray>(bytes); });
}
BENCHMARK(BM_SavedFileOfTheSameSize)->Unit(benchmark::kMicrosecond);

} // namespace
