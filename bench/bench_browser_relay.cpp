// The browser broker's relay: DevTools commands of four runs at once through one Chrome, on
// the fast path (replies passed on as bytes) and the full path (replies parsed and rewritten),
// and a first admission that starts Chrome.
#include "SimulatedChrome.h"

#include "browser/BrowserBroker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace orvane;

// The application is built on the first call and then shared by the benchmarks of this file. The
// argument count, name and array are static too, because QCoreApplication keeps a reference to
// them for as long as it lives.
QCoreApplication& benchApp()
{
    static int argc = 1;
    static char name[] = "bench_browser_relay";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop until `done` holds; false after 60 s.
template <typename F>
bool spinUntil(F done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 60000)
            return false;
        // Returns as soon as no event is pending, so the loop polls. The 5 ms cap brings a busy
        // queue back to the test of `done` and to the deadline.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The same index must give the same text each time: the token stands in the broker's run table, in
// the socket's Authorization header and in the lookup of the run's tabs.
QString benchToken(int i)
{
    return QStringLiteral("bench-run-%1-0123456789abcdef0123456789").arg(i);
}

struct RelayRun {
    std::unique_ptr<QWebSocket> socket = std::make_unique<QWebSocket>();
    int replies = 0;
    bool opened = false;
};

// Members are destroyed in reverse order, so the client sockets go first, then the broker, then
// the rig's hold on the simulated Chromes. The transport factory captures `this`, so a started rig
// must stay where it is.
struct RelayRig {
    std::vector<std::shared_ptr<test::SimulatedChrome>> chromes;
    std::unique_ptr<BrowserBroker> broker = std::make_unique<BrowserBroker>();
    std::vector<RelayRun> runs;
    // Copied into a Chrome when the broker asks for its transport, so it must be set before
    // start().
    bool spaced = false;

    bool start(int count)
    {
        broker->makeTransport = [this] {
            auto chrome = std::make_shared<test::SimulatedChrome>();
            chrome->spacedReplies = spaced;
            chromes.push_back(chrome);
            return chrome;
        };
        const quint16 port = broker->listen(0);
        std::vector<BrowserBroker::Run> table;
        for (int i = 0; i < count; ++i)
            table.push_back({benchToken(i), QStringLiteral("run%1").arg(i), QStringLiteral("Run"), false});
        broker->setRuns(table);
        // Sized once, before the handlers below capture references to its elements; growing the
        // vector later would leave them dangling.
        runs.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            RelayRun& run = runs[size_t(i)];
            QObject::connect(run.socket.get(), &QWebSocket::connected, run.socket.get(), [&run] { run.opened = true; });
            QObject::connect(run.socket.get(), &QWebSocket::textMessageReceived, run.socket.get(),
                             [&run](const QString&) { ++run.replies; });
            QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(port)));
            request.setRawHeader("Authorization", "Bearer " + benchToken(i).toUtf8());
            run.socket->open(request);
        }
        // An open socket is not enough: a run counts as admitted once the broker also lists
        // exactly one tab for its token. Waiting for both keeps Chrome's start out of the
        // throughput figures.
        return spinUntil([&] {
            for (int i = 0; i < count; ++i) {
                if (!runs[size_t(i)].opened || broker->tabs(benchToken(i)).size() != 1)
                    return false;
            }
            return true;
        });
    }
};

void relayThroughput(benchmark::State& state, bool spaced)
{
    benchApp();
    RelayRig rig;
    rig.spaced = spaced;
    if (!rig.start(4)) {
        state.SkipWithError("the runs were not admitted");
        return;
    }
    const int perRun = int(state.range(0));
    // Built once, outside the timed loop. Each command carries id 1, which works here because
    // replies are counted and not matched by id.
    const QString command = QString::fromUtf8(QJsonDocument(QJsonObject{
        {QStringLiteral("id"), 1},
        {QStringLiteral("method"), QStringLiteral("Runtime.evaluate")},
        {QStringLiteral("params"), QJsonObject{{QStringLiteral("expression"), QStringLiteral("document.title")}}}}).toJson(QJsonDocument::Compact));
    for (auto _ : state) {
        std::vector<int> before;
        for (RelayRun& run : rig.runs) {
            // Reply counts run on across iterations, so each one waits for a rise. With 250
            // commands per run, the first iteration waits for 250 and the second, starting at 250,
            // for 500.
            before.push_back(run.replies);
            for (int i = 0; i < perRun; ++i)
                run.socket->sendTextMessage(command);
        }
        const bool done = spinUntil([&] {
            for (size_t i = 0; i < rig.runs.size(); ++i) {
                if (rig.runs[i].replies < before[i] + perRun)
                    return false;
            }
            return true;
        });
        if (!done) {
            state.SkipWithError("replies went missing");
            return;
        }
    }
    // 250 commands for each of 4 runs make 1,000 items per iteration. The 4 must match the count
    // given to rig.start() above.
    state.SetItemsProcessed(state.iterations() * perRun * 4);
}

void BM_RelayFastPathFourRuns(benchmark::State& state)
{
    relayThroughput(state, false);
}
BENCHMARK(BM_RelayFastPathFourRuns)->Arg(250)->Unit(benchmark::kMillisecond);

void BM_RelayFullPathFourRuns(benchmark::State& state)
{
    relayThroughput(state, true);
}
BENCHMARK(BM_RelayFullPathFourRuns)->Arg(250)->Unit(benchmark::kMillisecond);

// A fresh broker admits its first run: the handshake, Chrome's start (simulated) and the tab.
void BM_BrokerFirstAdmission(benchmark::State& state)
{
    benchApp();
    for (auto _ : state) {
        // Built inside the loop, so each iteration starts with no Chrome running; the rig's
        // teardown at the end of the body is timed as well.
        RelayRig rig;
        if (!rig.start(1)) {
            state.SkipWithError("the run was not admitted");
            return;
        }
    }
}
BENCHMARK(BM_BrokerFirstAdmission)->Unit(benchmark::kMillisecond);

} // namespace
