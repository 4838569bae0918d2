#include "RelayStandIn.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/push/LiveActivities.h"
#include "phonelink/push/PushRelay.h"
#include "phonelink/push/PushTimers.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

using namespace orvane;
using orvane::test::kNow;
using orvane::test::u;

namespace {

// Two different tokens, so a message shows by its token which registration it was sent to.
const QString kStartToken = QString(64, QLatin1Char('a'));
const QString kRunToken = QString(64, QLatin1Char('b'));

// Gives lines titled "Work 0", "Work 1" and so on, with start times 1000, 1001 and up. The number
// of lines is independent of the counts a test passes to noteLive, so either can change alone.
LiveDTO runningLive(int lines = 1)
{
    LiveDTO live;
    for (int n = 0; n < lines; ++n)
        live.running.append({u("chat:%1").arg(n), u("P"), u("C"), u("Work %1").arg(n), u("Orvane"), 1000 + n, {}, {}});
    return live;
}

// No lines and the last flag set: together with zero counts this is what makes an end due.
LiveDTO overLive()
{
    return {{}, {}, true};
}

// One paired phone with its own relay, device store and clock. Each entry of `activityAnswers`
// answers one request in turn, and requests past the end of the list are accepted. The member
// order matters: the relay is built from `sealKey`, and the client and the activities hold on to
// members declared above them, so they must be built later and destroyed earlier.
struct ActivityRig {
    explicit ActivityRig(const QJsonArray& activityAnswers = {})
        : sealKey(test::randomSealKey())
        , relay({{u("POST /v1/activity"), activityAnswers}}, {sealKey})
        , devices(QDir(test::makeTempDir(u("activity-devices"))).filePath(u("devices.json")))
        , timers(kNow)
    {
        PushRelayOptions options;
        options.relayOverride = relay.base();
        client = std::make_unique<PushRelay>(devices, timers, options);
        activities = std::make_unique<LiveActivities>(devices, *client, timers);
        device = devices.pair(u("Phone"), u("ios"), u("1.0"), kNow).deviceID;
    }
    // Without this call the client knows no relay features, and the box is left out of the state
    // even with a good key.
    void withFeatures()
    {
        client->fetchFeatures();
        test::waitFor("the relay's features", [&] { return client->features().has_value(); });
    }
    // Does not check the length, which lets a case store a key of 31 or 33 bytes.
    void sealWith(const QByteArray& key) { devices.setSeal(QString::fromLatin1(key.toBase64()), {}, device); }
    [[nodiscard]] QList<QJsonObject> sent() const { return relay.requestsTo(u("/v1/activity")); }
    // Waits for the n-th message to reach the relay and its answer to be handled.
    void waitForSent(qsizetype n)
    {
        // The request reaching the relay is not enough: the held message, the failure count and
        // the forgotten token change only once the answer is handled. `n` counts from one while
        // `body` counts from zero, so waitForSent(2) goes with body(1).
        relay.waitForRequests(u("/v1/activity"), n);
        test::waitFor("the activity answer", [&] { return !activities->inFlight(device); });
    }
    [[nodiscard]] QJsonObject body(qsizetype index) const { return sent().at(index).value(u("body")).toObject(); }

    QByteArray sealKey;
    test::RelayStandIn relay;
    LinkDevices devices;
    ManualPushTimers timers;
    std::unique_ptr<PushRelay> client;
    std::unique_ptr<LiveActivities> activities;
    QString device;
};

} // namespace

TEST(LiveActivities, StartsOnceThenUpdatesWhenTheCountsChange)
{
    ActivityRig rig;
    rig.devices.setActivityToken(kStartToken, true, rig.device);
    // These three calls must give a single start. The total of two requests at the end, one start
    // and one update, proves it.
    rig.activities->pushActivity(rig.device);
    rig.activities->noteLive({1, 0, 0}, {});
    rig.activities->noteLive({1, 0, 0}, runningLive());
    rig.waitForSent(1);
    EXPECT_EQ(rig.body(0).value(u("event")).toString(), u("start"));
    EXPECT_EQ(rig.body(0).value(u("token")).toString(), kStartToken);
    EXPECT_EQ(rig.body(0).value(u("environment")).toString(), u("production"));
    EXPECT_TRUE(rig.activities->startedAt().contains(rig.device));
    // Started: nothing until the phone registers the running activity's token.
    rig.activities->noteLive({2, 0, 0}, runningLive());
    // Had anything gone out during this minute, body(1) below would not be the update carrying the
    // run token.
    rig.timers.advance(60000);
    rig.devices.setActivityToken(kRunToken, false, rig.device);
    rig.activities->noteLive({2, 0, 0}, runningLive());
    rig.waitForSent(2);
    EXPECT_EQ(rig.body(1).value(u("event")).toString(), u("update"));
    EXPECT_EQ(rig.body(1).value(u("token")).toString(), kRunToken);
    // Equal counts, equal (absent) box: nothing is due.
    rig.timers.advance(60000);
    // The number of lines grows from one to two, but without a seal key the lines never reach the
    // message, so nothing in it has changed.
    rig.activities->noteLive({2, 0, 0}, runningLive(2));
    EXPECT_EQ(rig.sent().size(), 2);
    EXPECT_FALSE(rig.activities->retryPending(rig.device));
    EXPECT_EQ(rig.activities->pushesSent(), 2);
}

TEST(LiveActivities, UpdatesArePacedSixSecondsAndCarryTheStateWhenTheyGo)
{
    ActivityRig rig;
    rig.devices.setActivityToken(kRunToken, false, rig.device);
    rig.activities->noteLive({1, 0, 0}, runningLive());
    rig.waitForSent(1);
    // The first update went at 0 s, so the next may go at 6 s. The changes at 2 s and 3 s share
    // that one slot: 3000 + 2999 ms is still too early, one more millisecond sends it, and it
    // carries the counts 3, 1, 0 noted last.
    rig.timers.advance(2000);
    rig.activities->noteLive({2, 0, 0}, runningLive());
    EXPECT_TRUE(rig.activities->retryPending(rig.device));
    rig.timers.advance(1000);
    rig.activities->noteLive({3, 1, 0}, runningLive());
    rig.timers.advance(2999);
    EXPECT_EQ(rig.sent().size(), 1);
    rig.timers.advance(1);
    rig.waitForSent(2);
    EXPECT_EQ(rig.body(1).value(u("state")).toObject(),
              (QJsonObject{{u("working"), 3}, {u("waiting"), 1}, {u("ready"), 0}}));
    // An end is never paced, and once accepted the token is gone: no second end.
    rig.timers.advance(1000);
    rig.activities->noteLive({0, 0, 0}, overLive());
    rig.waitForSent(3);
    EXPECT_EQ(rig.body(2).value(u("event")).toString(), u("end"));
    EXPECT_FALSE(rig.devices.device(rig.device)->activityToken);
    EXPECT_FALSE(rig.activities->sent().contains(rig.device));
    rig.activities->noteLive({0, 0, 0}, overLive());
    rig.timers.advance(60000);
    EXPECT_EQ(rig.sent().size(), 3);
}

TEST(LiveActivities, RetriesGrowToAMinuteThenTheMessageIsHeldUntilTheHeartbeat)
{
    ActivityRig probe;
    // The delay doubles from 2 s: the fifth is 32 s, and the sixth would be 64 s but is capped at
    // 60 s. The check with 40 below shows the cap also holds far past the eight retries in use.
    const QList<qint64> delays{2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000};
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(probe.activities->retryDelayMs(n), delays[n - 1]) << n;
    EXPECT_EQ(probe.activities->retryDelayMs(40), 60000);

    test::LogCapture log("app.orvane.mobile-link");
    // Nine failures cover the first attempt and its eight retries, so the tenth request is the
    // first one accepted.
    QJsonArray failing;
    for (int n = 0; n < 9; ++n)
        failing.append(503);
    ActivityRig rig(failing);
    // A start is never paced, so its retries show the bare delays.
    rig.devices.setActivityToken(kStartToken, true, rig.device);
    rig.activities->noteLive({1, 0, 0}, runningLive());
    rig.waitForSent(1);
    // Each round stops one millisecond short of the delay, then crosses it: in round 0 there is
    // one request at 1999 ms and a second at 2000 ms. The answer has to be handled before the
    // clock moves on, because the failure is what sets up the next retry.
    for (qsizetype n = 0; n < delays.size(); ++n) {
        rig.timers.advance(delays[n] - 1);
        EXPECT_EQ(rig.sent().size(), n + 1) << n;
        rig.timers.advance(1);
        rig.waitForSent(n + 2);
    }
    EXPECT_TRUE(rig.activities->held().contains(rig.device));
    EXPECT_FALSE(rig.activities->retryPending(rig.device));
    EXPECT_EQ(log.startingWith(u("Live Activity start given up after 8 retries")).size(), 1)
        << log.lines().join(u("\n")).toStdString();
    // The same message is not tried again...
    rig.activities->noteLive({1, 0, 0}, runningLive());
    // The heartbeat is not running yet in this rig, so nothing releases the held message during
    // these five minutes.
    rig.timers.advance(300000);
    EXPECT_EQ(rig.sent().size(), 9);
    // ...until the ten-minute refresh tries it once more.
    rig.activities->startHeartbeat();
    rig.timers.advance(600000);
    rig.waitForSent(10);
    EXPECT_EQ(rig.body(9).value(u("event")).toString(), u("start"));
    EXPECT_TRUE(rig.activities->held().isEmpty());
}

TEST(LiveActivities, ARetriedUpdateStillKeepsTheGapFromTheLastAttempt)
{
    ActivityRig rig(QJsonArray{503});
    rig.devices.setActivityToken(kRunToken, false, rig.device);
    rig.activities->noteLive({1, 0, 0}, runningLive());
    rig.waitForSent(1);
    EXPECT_EQ(rig.activities->failures().value(rig.device), 1);
    // The retry comes due at 2 s, but an update waits out the 6 s since the last attempt.
    rig.timers.advance(5999);
    EXPECT_EQ(rig.sent().size(), 1);
    EXPECT_TRUE(rig.activities->retryPending(rig.device));
    rig.timers.advance(1);
    rig.waitForSent(2);
    EXPECT_TRUE(rig.activities->failures().isEmpty());
}

TEST(LiveActivities, TenMinutesWithoutChangeRefreshEveryRunningActivity)
{
    ActivityRig rig;
    rig.devices.setActivityToken(kRunToken, false, rig.device);
    rig.activities->startHeartbeat();
    rig.activities->noteLive({1, 0, 0}, runningLive());
    rig.waitForSent(1);
    // The heartbeat and the first update both begin at 0 on the manual clock, so the refresh falls
    // due at exactly 600000 ms.
    rig.timers.advance(599999);
    EXPECT_EQ(rig.sent().size(), 1);
    rig.timers.advance(1);
    rig.waitForSent(2);
    EXPECT_EQ(rig.body(1).value(u("event")).toString(), u("update"));
    EXPECT_EQ(rig.body(1).value(u("state")).toObject(), rig.body(0).value(u("state")).toObject());
    rig.activities->stop();
    EXPECT_FALSE(rig.activities->heartbeatRunning());
    // Two full periods pass, so a heartbeat that was still running would show up here.
    rig.timers.advance(1200000);
    EXPECT_EQ(rig.sent().size(), 2);
}

TEST(LiveActivities, OnlyTwoHundredTwoIsAcceptedAndAGoneTokenIsForgotten)
{
    test::LogCapture log("app.orvane.mobile-link");
    // 200 is a success in HTTP terms, yet here it counts as a refusal: the message is held at
    // once, without retries, and is not counted as sent.
    ActivityRig refused(QJsonArray{200});
    refused.devices.setActivityToken(kRunToken, false, refused.device);
    refused.activities->noteLive({1, 0, 0}, runningLive());
    refused.waitForSent(1);
    EXPECT_TRUE(refused.activities->held().contains(refused.device));
    EXPECT_EQ(refused.activities->pushesSent(), 0);
    EXPECT_EQ(log.startingWith(u("Live Activity update refused by the relay: 200")).size(), 1);
    // A changed message is not blocked by the held one.
    refused.timers.advance(6000);
    refused.activities->noteLive({2, 0, 0}, runningLive());
    refused.waitForSent(2);
    EXPECT_TRUE(refused.activities->held().isEmpty());

    ActivityRig gone(QJsonArray{410});
    gone.devices.setActivityToken(kStartToken, true, gone.device);
    gone.activities->noteLive({1, 0, 0}, runningLive());
    gone.waitForSent(1);
    EXPECT_FALSE(gone.devices.device(gone.device)->activityStartToken);
    // The 410 made the device forget its start token, so the new counts have no token to go to,
    // even after a minute.
    gone.activities->noteLive({2, 0, 0}, runningLive());
    gone.timers.advance(60000);
    EXPECT_EQ(gone.sent().size(), 1);
}

TEST(LiveActivities, TheBoxIsSealedForThePhoneOnlyWithAUsableKeyAndASealingRelay)
{
    const struct {
        const char* what;
        bool features;
        int keyBytes; // 0: no key
        bool sealed;
    } cases[] = {
        {"key and sealing relay", true, 32, true},
        {"no key", true, 0, false},
        {"short key", true, 31, false},
        {"long key", true, 33, false},
        {"features not fetched", false, 32, false},
    };
    for (const auto& c : cases) {
        ActivityRig rig;
        if (c.features)
            rig.withFeatures();
        // Only the 32-byte case uses the key the relay also holds, so that the relay can open the
        // box. For 33 bytes, left() gives just the 32 there are and the padding adds the last one.
        if (c.keyBytes == 32)
            rig.sealWith(rig.sealKey);
        else if (c.keyBytes > 0)
            rig.sealWith(test::randomSealKey().left(c.keyBytes).leftJustified(c.keyBytes, 'k'));
        rig.devices.setActivityToken(kRunToken, false, rig.device);
        rig.activities->noteLive({1, 2, 3}, runningLive(4));
        rig.waitForSent(1);
        const QJsonObject state = rig.body(0).value(u("state")).toObject();
        // The box belongs inside the state, not beside it at the top of the body.
        EXPECT_EQ(state.contains(u("sealed")), c.sealed) << c.what;
        EXPECT_FALSE(rig.body(0).contains(u("sealed"))) << c.what;
        if (!c.sealed) {
            EXPECT_EQ(test::keysOf(state), (QStringList{u("ready"), u("waiting"), u("working")})) << c.what;
            continue;
        }
        // `opened` holds what the relay could decrypt with its key. The box counts all four lines
        // but carries only the first three.
        const QJsonArray opened = rig.sent().at(0).value(u("opened")).toArray();
        ASSERT_EQ(opened.size(), 1);
        const QJsonObject box = QJsonDocument::fromJson(opened.at(0).toString().toUtf8()).object();
        EXPECT_EQ(box.value(u("n")).toInt(), 4);
        EXPECT_EQ(box.value(u("r")).toArray().size(), 3);
        EXPECT_EQ(box.value(u("r")).toArray().at(0).toObject().value(u("t")).toString(), u("Work 0"));
    }
}

TEST(LiveActivities, NothingGoesToAPhoneWithTheAppOpenAndItsLeftoversAreDropped)
{
    ActivityRig rig(QJsonArray{400});
    rig.devices.setActivityToken(kRunToken, false, rig.device);
    bool open = false;
    // Captures `open` by reference, so setting it later changes the answer without a new callback.
    rig.activities->deviceInForeground = [&open](const QString&) { return open; };
    rig.activities->noteLive({1, 0, 0}, runningLive());
    rig.waitForSent(1);
    ASSERT_TRUE(rig.activities->held().contains(rig.device));
    open = true;
    // A minute is well past the gap and the counts differ from the held message, so the open app
    // is the only reason left for sending nothing.
    rig.timers.advance(60000);
    rig.activities->noteLive({5, 0, 0}, runningLive());
    EXPECT_TRUE(rig.activities->held().isEmpty());
    EXPECT_EQ(rig.sent().size(), 1);
}
