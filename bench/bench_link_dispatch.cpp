// A phone's requests through the endpoint's dispatcher: 10,000 of the kinds it answers itself,
// refuses or does not know, 10,000 invokes of an action the projection hands out, and 1,000
// whole request frames through one ready session (read, dispatched, answered), what a phone
// sending a thousand requests a second costs the GUI thread each second.
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace orvane;

namespace {

// Measures a phone's requests at two depths: LinkRequest values handed straight to
// MobileLink::perform, and serialized frames given to LinkSession::handleFrame, which adds the
// parsing. Each benchmark first makes the shared application object, then a DispatchBench of its
// own, whose link has a stub projector and whose session is already ready. Requests are built
// before the timed loop, so the loops time the handling alone.
QCoreApplication& dispatchBenchApp()
{
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both are
    // static like the application itself.
    static int argc = 1;
    static char name[] = "bench_link_dispatch";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A link and one ready session on a temporary folder. Members are destroyed in reverse order, so
// the session goes before the link it points to, and the link before its folder.
struct DispatchBench {
    QTemporaryDir folder;
    std::unique_ptr<MobileLink> link;
    std::unique_ptr<LinkSession> session;

    DispatchBench()
    {
        link = std::make_unique<MobileLink>(QDir(folder.path()).filePath(QStringLiteral("mobile-link")));
        link->setModelReady(true);
        // Every chat ID counts as existing, so the made-up one in "chat.close" is not turned away
        // for being unknown.
        link->setChatExists([](const QUuid&) { return true; });
        // Stands in for the real projection with 40 actions, "stop:0" to "stop:39". Each answers
        // at once with no error and does no work, which leaves the cost of dispatching.
        link->setProjector([](const LinkSession&, const LinkDesktop&) {
            LinkProjection projection;
            for (int i = 0; i < 40; ++i) {
                projection.actions.insert(QStringLiteral("stop:%1").arg(i),
                                          [](std::optional<QJsonValue>, LinkProjection::Answer answer) { answer(std::nullopt); });
            }
            return projection;
        });
        // The session is made ready under the ID of a device really paired with this link, not an
        // invented one.
        const QString device =
            link->devices().pair(QStringLiteral("Bench"), QStringLiteral("ios"), QStringLiteral("1"), QDateTime::currentDateTimeUtc()).deviceID;
        session = std::make_unique<LinkSession>(nullptr, QStringLiteral("127.0.0.1"), link.get());
        session->setReady(device, LinkClientApp{});
    }
};

void BM_DispatchTenThousandRequests(benchmark::State& state)
{
    dispatchBenchApp();
    DispatchBench bench;
    const QList<LinkRequest> requests{
        {QStringLiteral("request"), QStringLiteral("1"), QStringLiteral("presence.set"), LinkJSON(QJsonObject{{QStringLiteral("foreground"), false}})},
        {QStringLiteral("request"), QStringLiteral("2"), QStringLiteral("chat.close"),
         LinkJSON(QJsonObject{{QStringLiteral("chatID"), QStringLiteral("5B0C2F8E-9C1D-4E55-8A7B-0D6C1E2F3A4B")}})},
        {QStringLiteral("request"), QStringLiteral("3"), QStringLiteral("resource.add"), std::nullopt},
        {QStringLiteral("request"), QStringLiteral("4"), QStringLiteral("no.such"), std::nullopt},
    };
    for (auto _ : state) {
        int answered = 0;
        // The index modulo 4 takes the requests in turn, so each kind runs 2500 times an
        // iteration.
        for (int i = 0; i < 10000; ++i)
            bench.link->perform(requests[i % requests.size()], *bench.session, [&](MobileLink::Outcome) { ++answered; });
        benchmark::DoNotOptimize(answered);
    }
    // Counts single requests rather than batches, so the report gives requests per second.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_DispatchTenThousandRequests)->Unit(benchmark::kMillisecond);

void BM_InvokeTenThousandActions(benchmark::State& state)
{
    dispatchBenchApp();
    DispatchBench bench;
    // "stop:7" is one of the projector's 40 actions; an ID outside "stop:0" to "stop:39" would
    // time a different path.
    const LinkRequest invoke{QStringLiteral("request"), QStringLiteral("1"), QStringLiteral("action.invoke"),
                             LinkJSON(QJsonObject{{QStringLiteral("id"), QStringLiteral("stop:7")}})};
    for (auto _ : state) {
        int answered = 0;
        for (int i = 0; i < 10000; ++i)
            bench.link->perform(invoke, *bench.session, [&](MobileLink::Outcome) { ++answered; });
        benchmark::DoNotOptimize(answered);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_InvokeTenThousandActions)->Unit(benchmark::kMillisecond);

void BM_ThousandRequestFramesOnOneSession(benchmark::State& state)
{
    dispatchBenchApp();
    DispatchBench bench;
    QList<QByteArray> frames;
    for (int i = 0; i < 1000; ++i) {
        // Even frames set the presence and odd ones invoke an action. As only odd numbers reach
        // the invoke, i % 40 gives the 20 odd actions, 25 times each: frame 41 invokes "stop:1".
        const QString op = i % 2 == 0 ? QStringLiteral("presence.set") : QStringLiteral("action.invoke");
        const QJsonObject args = i % 2 == 0 ? QJsonObject{{QStringLiteral("foreground"), true}}
                                            : QJsonObject{{QStringLiteral("id"), QStringLiteral("stop:%1").arg(i % 40)}};
        frames.append(QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("request")},
                                                {QStringLiteral("id"), QString::number(i)},
                                                {QStringLiteral("op"), op},
                                                {QStringLiteral("args"), args}})
                          .toJson(QJsonDocument::Compact));
    }
    for (auto _ : state) {
        // as_const keeps the range loop from calling the non-const begin(), which could detach the
        // implicitly shared list.
        for (const QByteArray& frame : std::as_const(frames))
            bench.session->handleFrame(frame);
    }
    state.SetItemsProcessed(state.iterations() * frames.size());
}
BENCHMARK(BM_ThousandRequestFramesOnOneSession)->Unit(benchmark::kMillisecond);

} // namespace
