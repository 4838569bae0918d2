// Pushes and a real phone: while a paired phone is connected over TLS with its app in the
// foreground, it gets no notification; the phone beside it does, and so does the first once
// its session is gone.
#include "PhoneSupport.h"
#include "RelayStandIn.h"
#include "chat/phase/DirectChatPhase.h"
#include "model/work/TaskEnums.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/projection/LinkProjection.h"
#include "phonelink/push/PushTimers.h"
#include "phonelink/push/PushWatch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonObject>

using namespace orvane;
using orvane::test::kNow;
using orvane::test::u;

namespace {

const QString kPushPhoneChat = u("0B5E2C1A-7D4F-4E3B-9A61-2F8C0D9E1A37");

QStringList notifiedTokens(const test::RelayStandIn& relay)
{
    QStringList tokens;
    for (const QJsonObject& request : relay.requestsTo(u("/v1/notify")))
        tokens.append(request.value(u("body")).toObject().value(u("token")).toString());
    return tokens;
}

} // namespace

TEST(PushPhone, APhoneWithItsAppOpenIsNotNotifiedUntilItsSessionEnds)
{
    QString why;
    // Without the modules there is no phone to run, so the test is skipped with the reason rather
    // than failed.
    const std::optional<QString> modules = test::nodeWsModules(why);
    if (!modules)
        GTEST_SKIP() << why.toStdString();
    test::RelayStandIn relay({});
    ASSERT_TRUE(relay.running());
    MobileLinkOptions options;
    options.computerName = u("Test box");
    MobileLink link(QDir(test::makeTempDir(u("push-phone"))).filePath(u("mobile-link")), options);
    // Port 0 lets the system choose a free port. The phone is told the one actually taken through
    // serverState().port, which is why the link has to listen before the phone starts.
    link.setPreferredPort(0);
    link.setModelReady(true);
    link.setChatExists([](const QUuid&) { return true; });
    link.setProjector([](const LinkSession&, const LinkDesktop& desktop) {
        LinkProjection projection;
        projection.home = QJsonObject{{u("desktop"), desktop.toJson()}};
        return projection;
    });
    const auto open = link.devices().pair(u("Open"), u("ios"), u("1"), kNow);
    const auto away = link.devices().pair(u("Away"), u("ios"), u("1"), kNow);
    // Tokens of one repeated digit tell the phones apart in what the relay received: 1 is the
    // phone with its app open, 2 the one away.
    link.devices().setPushToken(QString(64, QLatin1Char('1')), std::nullopt, open.deviceID);
    link.devices().setPushToken(QString(64, QLatin1Char('2')), std::nullopt, away.deviceID);
    link.start(true);
    ASSERT_EQ(link.serverState().kind, LinkServer::State::Kind::Listening);

    // The timers stand still unless advanced, while the sockets to the phone and the relay are
    // real. Network results are therefore awaited with waitFor, not by moving the time.
    ManualPushTimers timers(kNow);
    PushWatchOptions watchOptions;
    watchOptions.relay.relayOverride = relay.base();
    PushWatch watch(link.folder(), link.devices(), timers, watchOptions);
    // As the application's wiring reads presence: a ready session of the device in the foreground.
    watch.setForeground([&link](const QString& deviceID) {
        // Sessions are looked up anew at every question, so presence ends with the session itself.
        // The lambda holds link by reference, which works because link is declared before watch
        // and so outlives it.
        for (const LinkSession* session : link.sessions()) {
            if (session->phase() == LinkSession::Phase::Ready && session->deviceID() == deviceID && session->foreground())
                return true;
        }
        return false;
    });
    const auto settled = [&] { return test::waitFor("the relay's answers", [&] { return watch.relay().postsInFlight() == 0; }); };

    const auto phone = test::startPhone(*modules, {QString::number(link.serverState().port), u("credential"), u(""),
                                                   open.deviceID, open.secret, u("watch"), kPushPhoneChat});
    // The push must not go out earlier: until its session is ready the phone counts as absent, and
    // its token would turn up in the first list too.
    const bool ready = test::waitFor("the phone past its hello", [&] {
        for (const LinkSession* session : link.sessions()) {
            if (session->phase() == LinkSession::Phase::Ready)
                return true;
        }
        return false;
    });
    // The phone's own errors and events go into the failure text, since this side knows no more
    // than that no session became ready.
    if (!ready) {
        link.stop();
        const test::PhoneRun run = test::collect(*phone);
        FAIL() << run.errors.toStdString() << " " << run.events().join(u(",")).toStdString();
    }
    // Called directly, with the watch neither started nor given sources, so just tokens and
    // presence decide who gets the push.
    watch.pushToDevices(std::nullopt, std::nullopt, u("att-1"));
    settled();
    EXPECT_EQ(notifiedTokens(relay), QStringList{QString(64, QLatin1Char('2'))});

    link.stop();
    const test::PhoneRun run = test::collect(*phone);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // Stopping isn't taken as proof that the sessions have left the list. While one is still there
    // the foreground check could find it and hold back the second push to phone 1.
    ASSERT_TRUE(test::waitFor("the session gone", [&] { return link.sessions().isEmpty(); }));
    watch.pushToDevices(std::nullopt, std::nullopt, u("att-2"));
    settled();
    // The list spans both pushes: the first brought one 2, the second a 1 and a 2, which makes 1,
    // 2, 2 after sorting.
    QStringList tokens = notifiedTokens(relay);
    tokens.sort(); // the two of the second push travel side by side
    EXPECT_EQ(tokens, (QStringList{QString(64, QLatin1Char('1')), QString(64, QLatin1Char('2')), QString(64, QLatin1Char('2'))}));
}

// The phones' refresh steps the live tracker: a running chat shows in the live part of the
// home a connected phone is sent; once it has been gone for the settle time, the refresh that
// notices shows it ended and pushes its "done" to the phone that is away.
TEST(PushPhone, ARefreshStepsTheLiveStateThePhoneSeesAndPushesWhatEnded)
{
    QString why;
    const std::optional<QString> modules = test::nodeWsModules(why);
    if (!modules)
        GTEST_SKIP() << why.toStdString();
    test::RelayStandIn relay({});
    ASSERT_TRUE(relay.running());
    MobileLinkOptions options;
    options.computerName = u("Test box");
    MobileLink link(QDir(test::makeTempDir(u("push-live"))).filePath(u("mobile-link")), options);
    link.setPreferredPort(0);
    link.setModelReady(true);
    link.setChatExists([](const QUuid&) { return true; });
    // Writes a home with just the desktop part. The live state read from that home further down is
    // thus added by the link, not by this projector.
    link.setProjector([](const LinkSession&, const LinkDesktop& desktop) {
        LinkProjection projection;
        projection.home = QJsonObject{{u("desktop"), desktop.toJson()}};
        return projection;
    });
    const auto open = link.devices().pair(u("Open"), u("ios"), u("1"), kNow);
    const auto away = link.devices().pair(u("Away"), u("ios"), u("1"), kNow);
    link.devices().setPushToken(QString(64, QLatin1Char('1')), std::nullopt, open.deviceID);
    link.devices().setPushToken(QString(64, QLatin1Char('2')), std::nullopt, away.deviceID);
    // Just the phone that is away asks for "done". The open one asks for nothing and is in the
    // foreground besides, so a single push is expected.
    link.devices().setSeal(std::nullopt, QStringList{u("done")}, away.deviceID);
    link.start(true);
    ASSERT_EQ(link.serverState().kind, LinkServer::State::Kind::Listening);

    ManualPushTimers timers(kNow);
    PushWatchOptions watchOptions;
    watchOptions.relay.relayOverride = relay.base();
    PushWatch watch(link.folder(), link.devices(), timers, watchOptions);
    // The sources below read this list through a reference, so clearing it is how the chat stops
    // running.
    QList<LiveLineDTO> running{
        {u("chat:") + kPushPhoneChat, u("PROD"), kPushPhoneChat, u("Work"), u("Product"), 1, {}, {}}};
    PushSources sources;
    sources.runningWork = [&running] { return running; };
    // No other work, and an empty home further down: the chat line alone moves the live state, and
    // no attention or finished push can mix with its "done".
    sources.busyCount = [](const QDateTime&) { return qint64(0); };
    sources.outcomes = {[](const QUuid&) { return DirectChatPhase::of(DirectChatPhase::Kind::Ready); },
                        [](const DirectChatPhase&) { return u("Ready"); },
                        [](const QUuid&) { return std::optional<TaskState>(); }};
    sources.home = [](const LiveDTO&) { return std::optional<HomeDTO>(HomeDTO()); };
    watch.setSources(std::move(sources));
    watch.setForeground([&link](const QString& deviceID) {
        for (const LinkSession* session : link.sessions()) {
            if (session->phase() == LinkSession::Phase::Ready && session->deviceID() == deviceID && session->foreground())
                return true;
        }
        return false;
    });
    // Has to come before the first publishAll, which steps the tracker through this watch.
    link.setPushWatch(&watch);
    watch.start();
    // What the relay can deliver has to be known first, as a "done" goes out just to a relay that
    // lists that kind.
    ASSERT_TRUE(test::waitFor("the relay's features", [&] { return watch.relay().features().has_value(); }));

    const auto phone = test::startPhone(*modules, {QString::number(link.serverState().port), u("credential"), u(""),
                                                   open.deviceID, open.secret, u("watch"), kPushPhoneChat});
    const auto session = [&]() -> const LinkSession* {
        for (const LinkSession* s : link.sessions()) {
            if (s->phase() == LinkSession::Phase::Ready)
                return s;
        }
        return nullptr;
    };
    if (!test::waitFor("the phone past its hello", [&] { return session() != nullptr; })) {
        link.stop();
        const test::PhoneRun run = test::collect(*phone);
        FAIL() << run.errors.toStdString() << " " << run.events().join(u(",")).toStdString();
    }
    // Reads the projection that the ready session holds at this moment; empty when there is no
    // such session or it has no home yet.
    const auto shownLive = [&]() -> std::optional<LiveDTO> {
        const LinkSession* s = session();
        if (!s || !s->projection() || !s->projection()->home)
            return std::nullopt;
        return LiveDTO::fromJson(s->projection()->home->value(u("live")));
    };

    link.publishAll();
    std::optional<LiveDTO> live = shownLive();
    ASSERT_TRUE(live) << "the home a phone is sent carries the live state";
    ASSERT_EQ(live->running.size(), 1);
    EXPECT_EQ(live->running[0].id, u("chat:") + kPushPhoneChat);
    EXPECT_FALSE(live->over);

    // Gone from the running work: shown running while it settles, then ended.
    running.clear();
    // This refresh is the first to miss the line, at kNow, and starts its grace of 20 s.
    link.publishAll();
    ASSERT_TRUE(shownLive());
    EXPECT_EQ(shownLive()->running.size(), 1);
    // Exactly the grace, and short of the 20.5 s after which the watch's own live check would run.
    // So the publishAll below is the step that ends the line.
    timers.advance(20000);
    const qsizetype before = relay.requestsTo(u("/v1/notify")).size();
    link.publishAll();
    ASSERT_TRUE(test::waitFor("the relay's answers", [&] { return watch.relay().postsInFlight() == 0; }));
    live = shownLive();
    ASSERT_TRUE(live);
    EXPECT_TRUE(live->running.isEmpty());
    ASSERT_EQ(live->ended.size(), 1);
    EXPECT_EQ(live->ended[0].outcome, u("done"));
    const QList<QJsonObject> notified = relay.requestsTo(u("/v1/notify"));
    ASSERT_EQ(notified.size(), before + 1) << "one \"done\", to the phone that is away";
    const QJsonObject body = notified.last().value(u("body")).toObject();
    EXPECT_EQ(body.value(u("kind")).toString(), u("done"));
    EXPECT_EQ(body.value(u("token")).toString(), QString(64, QLatin1Char('2')));

    link.stop();
    const test::PhoneRun run = test::collect(*phone);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
}
