// A republish to 4 and to 8 ready phones after one entry of an open 20,000-entry chat changed: each
// session compares the chat's newest 60 entries with what it sent and sends only the delta.
#include "phonelink/LinkSession.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QUuid>

using namespace orvane;

namespace {

// Times LinkSession::publish on several sessions that have each been sent a full first projection.
// That first publish happens during setup and is what later ones are compared with. The timed loop
// then publishes projections in which one of the last two entries reads "edited", switching
// between them so that there is a difference to find each time. Building the projection is inside
// the loop and counts toward the result.
QCoreApplication& publishBenchApp()
{
    static int argc = 1;
    static char name[] = "bench_link_publish";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

const QString kBenchChat = QStringLiteral("C4A1F0B2-3D4E-4F50-9A1B-2C3D4E5F6A7B");

// Only the text, which also fills the block, depends on the edit; ID, kind and time follow from
// the index. An edited entry is thus the same entry with new content.
QJsonObject benchEntry(int i, const QString& text)
{
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("E%1").arg(i)},
                       {QStringLiteral("kind"), QStringLiteral("foreman")},
                       {QStringLiteral("atMs"), qint64(1740823200000) + i},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("blocks"), QJsonArray{QJsonObject{{QStringLiteral("kind"), QStringLiteral("markdown")},
                                                                         {QStringLiteral("text"), text}}}}};
}

// The window is E19940 to E19999. A changed index outside it edits nothing, which is how -1 gives
// the unedited baseline.
LinkProjection benchProjection(const QSet<QString>& visible, int changed)
{
    QJsonArray window;
    for (int i = 20000 - 60; i < 20000; ++i)
        window.append(benchEntry(i, i == changed ? QStringLiteral("edited") : QStringLiteral("An answer of some length, as agents write them.")));
    LinkProjection projection;
    projection.home = QJsonObject{{QStringLiteral("summary"), QJsonObject{{QStringLiteral("working"), 1}}}};
    projection.chats.insert(kBenchChat, QJsonObject{{QStringLiteral("id"), kBenchChat},
                                                    {QStringLiteral("title"), QStringLiteral("Work")},
                                                    {QStringLiteral("busy"), true},
                                                    {QStringLiteral("entries"), window}});
    // Holds all 20,000 IDs while the window has 60 entries. QSet is implicitly shared, so
    // inserting it does not copy the IDs.
    projection.visibleEntries.insert(kBenchChat, visible);
    return projection;
}

void BM_RepublishOneChangedEntryToPhones(benchmark::State& state)
{
    publishBenchApp();
    QSet<QString> visible;
    for (int i = 0; i < 20000; ++i)
        visible.insert(QStringLiteral("E%1").arg(i));
    std::vector<std::unique_ptr<LinkSession>> sessions;
    for (int i = 0; i < int(state.range(0)); ++i) {
        // Made without a link, as these sessions only publish and handle no requests here.
        auto session = std::make_unique<LinkSession>(nullptr, QStringLiteral("127.0.0.1"), nullptr);
        session->setReady(QStringLiteral("PHONE-%1").arg(i), LinkClientApp{});
        // The home subscription and the open chat come before the first publish, so the baseline
        // covers both.
        session->setSubscribedHome();
        session->openChat(kBenchChat);
        session->publish(benchProjection(visible, -1));
        sessions.push_back(std::move(session));
    }
    int changed = 20000 - 1;
    for (auto _ : state) {
        // Each phone gets a projection of its own, so 8 phones mean 480 entries built in an
        // iteration besides the comparing.
        for (auto& session : sessions)
            session->publish(benchProjection(visible, changed));
        // Publishing the same edit twice would leave nothing to send. The first iteration edits
        // E19999; the second edits E19998 while E19999 returns to its first text, and so on in
        // turn.
        changed = changed == 20000 - 1 ? 20000 - 2 : 20000 - 1;
    }
}
BENCHMARK(BM_RepublishOneChangedEntryToPhones)->Arg(4)->Arg(8)->ArgName("phones")->Unit(benchmark::kMicrosecond);

} // namespace
