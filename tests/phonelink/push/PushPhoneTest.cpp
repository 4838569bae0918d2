// Pushes and a real phone: while a paired phone is connected over TLS with its app in the
// foreground, it gets no notification; the phone beside it does, and so does the first once
// its session is gone.
#include "PhoneSupport.h"
#include "RelayStandIn.h"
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
    const std::optional<QString> modules = test::nodeWsModules(why);
    if (!modules)
        GTEST_SKIP() << why.toStdString();
    test::RelayStandIn relay({});
    ASSERT_TRUE(relay.running());
    MobileLinkOptions options;
    options.computerName = u("Test box");
    MobileLink link(QDir(test::makeTempDir(u("push-phone"))).filePath(u("mobile-link")), options);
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
    link.devices().setPushToken(QString(64, QLatin1Char('1')), std::nullopt, open.deviceID);
    link.devices().setPushToken(QString(64, QLatin1Char('2')), std::nullopt, away.deviceID);
    link.start(true);
    ASSERT_EQ(link.serverState().kind, LinkServer::State::Kind::Listening);

    ManualPushTimers timers(kNow);
    PushWatchOptions watchOptions;
    watchOptions.relay.relayOverride = relay.base();
    PushWatch watch(link.folder(), link.devices(), timers, watchOptions);
    // As the application's wiring reads presence: a ready session of the device in the foreground.
    watch.setForeground([&link](const QString& deviceID) {
        for (const LinkSession* session : link.sessions()) {
            if (session->phase() == LinkSession::Phase::Ready && session->deviceID() == deviceID && session->foreground())
                return true;
        }
        return false;
    });
    const auto settled = [&] { return test::waitFor("the relay's answers", [&] { return watch.relay().postsInFlight() == 0; }); };

    const auto phone = test::startPhone(*modules, {QString::number(link.serverState().port), u("credential"), u(""),
                                                   open.deviceID, open.secret, u("watch"), kPushPhoneChat});
    const bool ready = test::waitFor("the phone past its hello", [&] {
        for (const LinkSession* session : link.sessions()) {
            if (session->phase() == LinkSession::Phase::Ready)
                return true;
        }
        return false;
    });
    if (!ready) {
        link.stop();
        const test::PhoneRun run = test::collect(*phone);
        FAIL() << run.errors.toStdString() << " " << run.events().join(u(",")).toStdString();
    }
    watch.pushToDevices(std::nullopt, std::nullopt, u("att-1"));
    settled();
    EXPECT_EQ(notifiedTokens(relay), QStringList{QString(64, QLatin1Char('2'))});

    link.stop();
    const test::PhoneRun run = test::collect(*phone);
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    ASSERT_TRUE(test::waitFor("the session gone", [&] { return link.sessions().isEmpty(); }));
    watch.pushToDevices(std::nullopt, std::nullopt, u("att-2"));
    settled();
    QStringList tokens = notifiedTokens(relay);
    tokens.sort(); // the two of the second push travel side by side
    EXPECT_EQ(tokens, (QStringList{QString(64, QLatin1Char('1')), QString(64, QLatin1Char('2')), QString(64, QLatin1Char('2'))}));
}
