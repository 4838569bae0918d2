// The browser screen, offscreen, over a service whose broker holds many runs, each with many
// tabs in a simulated Chrome, and a long list of kept sites: building the screen with its
// section laid out and drawn, and the section's refresh after one change of the service (a
// site's "Without me" switched), laid out and drawn again. Both run on the GUI thread.
#include "SimulatedChrome.h"

#include "browser/views/AccountBrowserSection.h"
#include "browser/views/BrowserScreen.h"
#include "browser/BrowserBrokerThread.h"
#include "browser/AccountBrowser.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkRequest>
#include <QTemporaryDir>
#include <QWebSocket>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace orvane;

// Used both to send the tab requests and to know how many replies to wait for. With 32 runs it
// makes 256 requests.
constexpr int kTabsPerRun = 8;
constexpr int kKeptSites = 60;

// Runs the event loop until `done` holds; false after 60 s.
template <typename F>
bool screenSpinUntil(F done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Ties a run's three appearances together: the token in its browser.json, the one its socket
// sends, and the key its tabs are looked up by.
QString screenToken(int i)
{
    return QStringLiteral("screen-run-%1-0123456789abcdef0123456789").arg(i);
}

struct ScreenRun {
    std::unique_ptr<QWebSocket> socket = std::make_unique<QWebSocket>();
    int replies = 0;
    bool opened = false;
};

// The service with its runs connected, each holding its tabs, and its kept sites.
struct ScreenService {
    // Declared first and so destroyed last: the folder is removed after the sockets and the
    // service that works inside it are gone.
    QTemporaryDir home;
    std::unique_ptr<AccountBrowser> service;
    std::vector<ScreenRun> runs;
    bool setting = true;

    // Returns false when a token file can't be opened or when either wait runs out, and the
    // benchmarks then skip. The order matters: token files and instances come first, then the
    // service, then the sockets, and tabs are asked for once the runs are admitted.
    bool start(int count)
    {
        const QString engine = home.filePath(QStringLiteral("engine"));
        std::vector<AccountBrowser::Instance> instances;
        for (int i = 0; i < count; ++i) {
            const QString slug = QStringLiteral("run%1").arg(i);
            // The service is started on this same engine folder further down, and the slug in the
            // path is the one the instance carries. The file is closed at the end of each turn of
            // the loop, so its token is on disk before the service starts.
            const QString folder = engine + QStringLiteral("/instances/") + slug;
            QDir().mkpath(folder);
            QFile file(folder + QStringLiteral("/browser.json"));
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write(QJsonDocument(QJsonObject{{QStringLiteral("token"), screenToken(i)}}).toJson());
            instances.push_back({slug, QStringLiteral("/work/") + slug, true, false,
                                 QStringLiteral("Fix the invoices of shop %1").arg(i)});
        }
        AccountBrowser::Options options;
        options.locate = [] { return std::optional<QString>(QStringLiteral("/usr/bin/true")); };
        // Both kinds of transport come from this factory, so the runs talk to a simulated Chrome
        // and no real browser is needed.
        options.makeTransport = [] { return std::make_shared<test::SimulatedChrome>(); };
        options.makeQuietTransport = options.makeTransport;
        options.preferredPort = 0;
        options.pollMilliseconds = 0;
        // Does nothing and leaves its callback uncalled, so the 60 kept sites cause no network
        // traffic through it.
        options.visit = [](const QUrl&, double, AccountBrowser::VisitDone) {};
        service = std::make_unique<AccountBrowser>(home.filePath(QStringLiteral("browser")), options);
        // Captures the list by value, since the service goes on using this function after start()
        // and its local vector have ended.
        service->setInstances([instances] { return instances; });
        service->applyEnabled(true);
        service->start(engine);
        service->refreshRuns();
        for (int i = 0; i < kKeptSites; ++i)
            service->addSite(QStringLiteral("mail%1.example.org").arg(i));

        // Reaches its final size before the loop takes references for the signal handlers, which
        // would dangle if the vector grew afterwards.
        runs.resize(size_t(count));
        for (int i = 0; i < count; ++i) {
            ScreenRun& run = runs[size_t(i)];
            QObject::connect(run.socket.get(), &QWebSocket::connected, run.socket.get(), [&run] { run.opened = true; });
            QObject::connect(run.socket.get(), &QWebSocket::textMessageReceived, run.socket.get(),
                             [&run](const QString&) { ++run.replies; });
            // The port is read from the running service, because the preferred port of 0 names no
            // fixed one.
            QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(service->port())));
            request.setRawHeader("Authorization", "Bearer " + screenToken(i).toUtf8());
            run.socket->open(request);
        }
        // Tab requests wait until each socket is open and the service reports one lease per run; a
        // timeout ends the setup here.
        const bool admitted = screenSpinUntil([&] {
            for (const ScreenRun& run : runs) {
                if (!run.opened)
                    return false;
            }
            return service->leases().size() == size_t(count);
        });
        if (!admitted)
            return false;
        for (ScreenRun& run : runs) {
            for (int t = 0; t < kTabsPerRun; ++t)
                run.socket->sendTextMessage(QString::fromUtf8(QJsonDocument(QJsonObject{
                    {QStringLiteral("id"), t + 1},
                    {QStringLiteral("method"), QStringLiteral("Target.createTarget")},
                    {QStringLiteral("params"), QJsonObject{{QStringLiteral("url"), QStringLiteral("https://shop.test/%1").arg(t)}}}})
                                                                  .toJson(QJsonDocument::Compact)));
        }
        // Reply counts start at zero and nothing was sent before, so eight messages on a socket
        // stand for its eight requests.
        return screenSpinUntil([&] {
            for (const ScreenRun& run : runs) {
                if (run.replies < kTabsPerRun)
                    return false;
            }
            return true;
        });
    }

    // Every tab the broker gives the runs.
    int tabs()
    {
        const int count = int(runs.size());
        // The broker is reached through its thread's query, which hands back the sum. The lambda
        // takes the run count by value, so it doesn't touch `runs` from there.
        return service->brokerThread().query<int>([count](BrowserBroker& broker) {
            int all = 0;
            for (int i = 0; i < count; ++i)
                all += int(broker.tabs(screenToken(i)).size());
            return all;
        });
    }

    // The getter and setter capture this object, so it must outlive a screen built with them. Both
    // benchmarks declare the rig before the screen for that reason.
    BrowserScreen::Setting bound()
    {
        return {[this] { return setting; }, [this](bool on) { setting = on; }};
    }
};

// Lays the screen out and draws it as a first show does.
void settleAndDraw(BrowserScreen& screen)
{
    // Delivers the pending layout requests at once, without waiting for a turn of the event loop.
    // The grab then paints finished geometry, and its result is kept so the drawing can't be
    // optimised away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    benchmark::DoNotOptimize(screen.grab());
}

void BM_BrowserScreenBuild(benchmark::State& state)
{
    ScreenService rig;
    if (!rig.start(int(state.range(0)))) {
        state.SkipWithError("the runs did not get their tabs");
        return;
    }
    for (auto _ : state) {
        // The screen lives for one iteration, so its destruction is part of the time measured,
        // while the service and its tabs are set up once outside the loop.
        BrowserScreen screen(*rig.service, rig.bound());
        screen.resize(1100, 800);
        screen.show();
        settleAndDraw(screen);
    }
    state.counters["runs"] = double(rig.service->leases().size());
    state.counters["tabs"] = double(rig.tabs());
    state.counters["sites"] = double(rig.service->sites().size());
}
BENCHMARK(BM_BrowserScreenBuild)->Arg(4)->Arg(32)->ArgName("runs")->Unit(benchmark::kMillisecond);

void BM_BrowserScreenRefresh(benchmark::State& state)
{
    ScreenService rig;
    if (!rig.start(int(state.range(0)))) {
        state.SkipWithError("the runs did not get their tabs");
        return;
    }
    BrowserScreen screen(*rig.service, rig.bound());
    screen.resize(1100, 800);
    screen.show();
    // The first layout and drawing happen here, outside the loop, so the iterations measure
    // refreshes alone.
    settleAndDraw(screen);
    // front() needs a non-empty list, which the sites added in start() provide. The id is copied,
    // so it stays usable while the service changes the site.
    const QUuid site = rig.service->sites().front().id;
    bool on = false;
    for (auto _ : state) {
        // Flipped each time so that each call asks for a different value: true in the first
        // iteration, false in the second. Repeating one value would ask for no change.
        on = !on;
        rig.service->setWithoutMe(site, on);
        settleAndDraw(screen);
    }
    state.counters["runs"] = double(rig.service->leases().size());
}
BENCHMARK(BM_BrowserScreenRefresh)->Arg(4)->Arg(32)->ArgName("runs")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application is constructed, since Qt picks its platform plugin then.
    // With offscreen, no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
