#include "RelayStandIn.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/push/LiveSeal.h"
#include "phonelink/push/PushRelay.h"
#include "phonelink/push/PushTimers.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QSettings>
#include <QJsonArray>

using namespace orvane;
using orvane::test::kNow;
using orvane::test::u;

namespace {

const QString kRelayToken = u("a1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");

// A relay client on manual time, pointed at a stand-in, over a device list of its own.
struct RelayRig {
    explicit RelayRig(const QJsonObject& script, PushRelayOptions options = {})
        : relay(script)
        , devices(QDir(test::makeTempDir(u("relay-devices"))).filePath(u("devices.json")))
        , timers(kNow)
    {
        options.relayOverride = relay.base();
        client = std::make_unique<PushRelay>(devices, timers, options);
    }
    QString addDevice(const std::optional<QString>& token)
    {
        const QString id = devices.pair(u("Phone"), u("ios"), u("1.0"), kNow).deviceID;
        devices.setPushToken(token, u("development"), id);
        return id;
    }
    // Notifies and waits for the answer to be handled.
    void notifyAndWait(const std::optional<QString>& kind, const std::optional<QString>& sealed, int attempt = 0)
    {
        // Counted before sending, so the wait is for this request and not an earlier one. Its
        // arrival isn't enough: settle then waits until the client has dealt with the answer, such
        // as setting up a retry.
        const qsizetype before = relay.requestsTo(u("/v1/notify")).size();
        client->notify(kRelayToken, u("development"), kind, sealed, relay.base(), attempt, u("att-1"));
        relay.waitForRequests(u("/v1/notify"), before + 1);
        settle();
    }
    // Every request sent so far has been answered and its answer handled. (A request of its own
    // answered is no such sign: the client may send it on another connection, answered first.)
    void settle()
    {
        test::waitFor("the relay's answers", [&] { return client->postsInFlight() == 0; });
    }
    // The order matters: members are built top to bottom, and the client, which works on devices
    // and timers, comes last and is destroyed first.
    test::RelayStandIn relay;
    LinkDevices devices;
    ManualPushTimers timers;
    std::unique_ptr<PushRelay> client;
};

QJsonObject statuses(const QString& call, const QList<int>& answers)
{
    QJsonArray queue;
    for (int a : answers)
        queue.append(a);
    return {{call, queue}};
}

} // namespace

TEST(PushRelay, TheBaseComesFromTheEnvironmentThenTheSettingAndOnlyOverHttpsOrToLoopback)
{
    const std::optional<QString> none;
    const struct {
        std::optional<QString> environment;
        std::optional<QString> setting;
        bool underTests;
        std::optional<QString> expected;
    } cases[] = {
        {u("http://127.0.0.1:8123"), none, true, u("http://127.0.0.1:8123")},
        {u("http://localhost:8123"), none, true, none},
        {u("http://example.com"), none, false, none},
        {u("https://relay.example/api"), none, true, u("https://relay.example/api")},
        {u("https://[bad"), none, false, none}, // the built-in one is no fall-back
        {u("https://a.example"), u("https://b.example"), true, u("https://a.example")},
        {u(""), u("https://b.example"), false, none},
        {none, u("https://b.example"), true, u("https://b.example")},
        {none, none, true, none},
        {none, none, false, PushRelay::builtIn().toString()},
    };
    for (const auto& c : cases) {
        const std::optional<QUrl> url = PushRelay::baseFrom(c.environment, c.setting, c.underTests);
        EXPECT_EQ(url ? std::optional<QString>(url->toString()) : none, c.expected)
            << c.environment.value_or(u("-")).toStdString() << " " << c.setting.value_or(u("-")).toStdString();
    }
    // Joins with exactly one slash and keeps the base's own path, so /api stays in front and a
    // trailing slash isn't doubled.
    EXPECT_EQ(PushRelay::appended(QUrl(u("https://x/api")), u("v1/notify")).toString(), u("https://x/api/v1/notify"));
    EXPECT_EQ(PushRelay::appended(QUrl(u("https://x/")), u("v1/notify")).toString(), u("https://x/v1/notify"));
    EXPECT_EQ(PushRelay::appended(QUrl(u("https://x")), u("v1/features")).toString(), u("https://x/v1/features"));
}

TEST(PushRelay, FeaturesAreAskedForOnceAnHourAndOnlyAWholeAnswerCounts)
{
    // One answer for each request, in order: no such call, no "sealed", not JSON, padded past the
    // size limit, and a complete one.
    const QJsonArray answers{404,
                             QJsonObject{{u("status"), 200}, {u("body"), u(R"({"kinds":["done"]})")}},
                             QJsonObject{{u("status"), 200}, {u("body"), u("not json")}},
                             QJsonObject{{u("status"), 200}, {u("body"), u(R"({"kinds":["done"],"sealed":true})")}, {u("pad"), 70000}},
                             QJsonObject{{u("status"), 200}, {u("body"), u(R"({"kinds":["finished"],"sealed":true})")}}};
    RelayRig rig({{u("GET /v1/features"), answers}});
    int told = 0;
    rig.client->onFeatures = [&told] { ++told; };
    // The argument is the total number of requests so far, not those of this call. Were the
    // doubled fetch to send a second one, the next scripted answer would be used up too early and
    // the total of 5 at the end would be off.
    const auto fetchAndWait = [&](qsizetype requests) {
        rig.client->fetchFeatures();
        rig.client->fetchFeatures(); // one request at a time
        rig.relay.waitForRequests(u("/v1/features"), requests);
        test::waitFor("the features answer", [&] { return !rig.client->featuresInFlight(); });
    };
    fetchAndWait(1);
    EXPECT_EQ(rig.client->features(), (RelayFeatures{{}, false})); // 404: a relay without the call
    EXPECT_EQ(told, 1);
    // The 404 counted as an answer at kNow: after 3,599 s a call still sends nothing, and one
    // second more completes the hour.
    rig.timers.advance(3599 * 1000);
    rig.client->fetchFeatures();
    EXPECT_FALSE(rig.client->featuresInFlight());
    rig.timers.advance(1000);
    // Without "sealed", not JSON, over the size limit: nothing changes, the next call asks again.
    for (qsizetype n = 2; n <= 4; ++n) {
        // Each of the three bad answers leaves the check time at kNow, already an hour back, so
        // the following call may ask at once without moving the timers.
        fetchAndWait(n);
        EXPECT_EQ(rig.client->features(), (RelayFeatures{{}, false})) << n;
        EXPECT_EQ(rig.client->featuresCheckedAt(), kNow) << n;
    }
    fetchAndWait(5);
    EXPECT_EQ(rig.client->features(), (RelayFeatures{{u("finished")}, true}));
    // Told for the 404 and for the complete answer, not for the three in between.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(rig.relay.requestsTo(u("/v1/features")).size(), 5);
}

TEST(PushRelay, NotifyBodiesCarryOnlyTokenEnvironmentKindAndSeal)
{
    RelayRig rig({});
    rig.addDevice(kRelayToken);
    rig.notifyAndWait(std::nullopt, std::nullopt);
    rig.notifyAndWait(std::nullopt, u("SEALED"));
    rig.notifyAndWait(u("done"), std::nullopt);
    const QList<QJsonObject> sent = rig.relay.requestsTo(u("/v1/notify"));
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].value(u("body")).toObject(),
              (QJsonObject{{u("token"), kRelayToken}, {u("environment"), u("development")}}));
    EXPECT_EQ(test::keysOf(sent[1].value(u("body")).toObject()), (QStringList{u("environment"), u("sealed"), u("token")}));
    EXPECT_EQ(sent[2].value(u("body")).toObject().value(u("kind")).toString(), u("done"));
    EXPECT_EQ(rig.client->pushesSent(), 3);
}

TEST(PushRelay, ADeadTokenIsForgottenOnEveryDevice)
{
    RelayRig rig(statuses(u("POST /v1/notify"), {410}));
    const QString a = rig.addDevice(kRelayToken);
    const QString b = rig.addDevice(kRelayToken);
    // Differs from the dead token in the first two characters alone, so a match on part of the
    // token would clear this one too and show below.
    const QString other = rig.addDevice(u("ff") + kRelayToken.mid(2));
    rig.notifyAndWait(std::nullopt, std::nullopt);
    EXPECT_FALSE(rig.devices.device(a)->pushToken);
    EXPECT_FALSE(rig.devices.device(b)->pushToken);
    EXPECT_TRUE(rig.devices.device(other)->pushToken);
    EXPECT_EQ(rig.client->pushesSent(), 0);
    // Kept on disk too.
    EXPECT_FALSE(test::readFile(rig.devices.url()).contains(kRelayToken.toUtf8()));
}

TEST(PushRelay, ARateLimitedPushIsTriedThreeMoreTimesThirtyOneSecondsApartWithTheNewestSeal)
{
    RelayRig rig(statuses(u("POST /v1/notify"), {429, 429, 429, 429}));
    rig.addDevice(kRelayToken);
    rig.client->attentionWaiting = [](const std::optional<QString>&) { return true; };
    rig.notifyAndWait(u("done"), u("first"));
    // Wakes are keyed by token and kind, so two pushes that match in both share one.
    const QString key = PushRelay::wakeKey(kRelayToken, u("done"));
    ASSERT_TRUE(rig.client->pendingWakes().contains(key));
    // A newer push of the same kind to the same token only replaces what the wake sends.
    rig.client->notify(kRelayToken, u("development"), u("done"), u("second"), rig.relay.base(), 0);
    rig.relay.waitForRequests(u("/v1/notify"), 2);
    rig.settle();
    // Both requests were answered 429, yet one wait remains: the second push left its seal and
    // added no timer of its own.
    EXPECT_EQ(rig.timers.waiting(), 1u);
    EXPECT_EQ(rig.client->pendingWakes().value(key).sealed, u("second"));
    // Counts all requests: 1 and 2 were sent above, so the resends are 3, 4 and 5. Each is due
    // 31,000 ms after the answer before it: nothing at 30,999, the request at one more.
    for (qsizetype resend = 3; resend <= 5; ++resend) {
        rig.timers.advance(30999);
        EXPECT_EQ(rig.relay.requestsTo(u("/v1/notify")).size(), resend - 1);
        rig.timers.advance(1);
        rig.relay.waitForRequests(u("/v1/notify"), resend);
        rig.settle();
        EXPECT_EQ(rig.relay.requestsTo(u("/v1/notify")).last().value(u("body")).toObject().value(u("sealed")).toString(),
                  u("second"));
    }
    // The third resend's 429 drops it.
    EXPECT_TRUE(rig.client->pendingWakes().isEmpty());
    EXPECT_EQ(rig.timers.waiting(), 0u);
    rig.timers.advance(120000);
    EXPECT_EQ(rig.relay.requestsTo(u("/v1/notify")).size(), 5);
}

TEST(PushRelay, AnAttentionWakeGoesOnlyWhileItsItemStillWaits)
{
    const struct {
        QStringList seenAtRetry;
        bool resent;
    } cases[] = {
        {{u("att-1"), u("att-2")}, true},
        {{u("att-2")}, false}, // answered meanwhile, though something else waits
        {{}, false},
    };
    for (const auto& c : cases) {
        RelayRig rig(statuses(u("POST /v1/notify"), {429}));
        rig.addDevice(kRelayToken);
        QSet<QString> seen{u("att-1")};
        rig.client->attentionWaiting = [&seen](const std::optional<QString>& id) {
            // Looks at the set as it is at the time of the retry, and for the push's own ID: with
            // att-1 answered and att-2 open, the push is dropped.
            return !seen.isEmpty() && id && seen.contains(*id);
        };
        rig.notifyAndWait(std::nullopt, std::nullopt);
        seen = QSet<QString>(c.seenAtRetry.begin(), c.seenAtRetry.end());
        rig.timers.advance(31000);
        rig.settle();
        EXPECT_EQ(rig.relay.requestsTo(u("/v1/notify")).size(), c.resent ? 2 : 1) << c.seenAtRetry.join(u(",")).toStdString();
        EXPECT_TRUE(rig.client->pendingWakes().isEmpty());
    }
}

TEST(PushRelay, RedirectsAreNotFollowedAndAnswersAreNotReadPastTheStatus)
{
    test::LogCapture log("app.orvane.mobile-link");
    // The 307 names another path, which must see no request; the status itself goes to the
    // callback like any other.
    const QJsonArray answers{QJsonObject{{u("status"), 307}, {u("location"), u("/v1/elsewhere")}},
                             QJsonObject{{u("status"), 202}, {u("trickle"), true}}};
    RelayRig rig({{u("POST /v1/notify"), answers}});
    rig.addDevice(kRelayToken);
    QList<int> got;
    const auto send = [&] {
        rig.client->post(PushRelay::appended(rig.relay.base(), u("v1/notify")), {{u("token"), kRelayToken}},
                         [&got](int status) { got.append(status); });
    };
    send();
    test::waitFor("the redirect's status", [&] { return got.size() == 1; });
    // An endless answer: only the status line is taken.
    send();
    test::waitFor("the status of an endless answer", [&] { return got.size() == 2; });
    EXPECT_EQ(got, (QList<int>{307, 202}));
    rig.settle();
    EXPECT_TRUE(rig.relay.requestsTo(u("/v1/elsewhere")).isEmpty());
    EXPECT_EQ(log.startingWith(u("push relay answered 307 for notify")).size(), 1) << log.lines().join(u("\n")).toStdString();
}

TEST(PushRelay, NoAnswerInTimeIsZeroAndNoTokenEverReachesTheLog)
{
    test::LogCapture log("app.orvane.mobile-link");
    PushRelayOptions options;
    options.transferTimeoutMs = 300;
    // The first answer is held back beyond the 300 ms limit, which the callback gets as 0, a
    // number no HTTP status has. The others are plain errors and are passed on as they are.
    const QJsonArray answers{QJsonObject{{u("status"), 202}, {u("delay"), 5}}, 500, 418};
    RelayRig rig({{u("POST /v1/notify"), answers}}, options);
    QList<int> got;
    for (int n = 0; n < 3; ++n) {
        rig.client->post(PushRelay::appended(rig.relay.base(), u("v1/notify")),
                         {{u("token"), kRelayToken}, {u("sealed"), u("SEALED-TEXT")}}, [&got](int status) { got.append(status); });
        test::waitFor("the relay's status", [&] { return got.size() == n + 1; });
    }
    EXPECT_EQ(got, (QList<int>{0, 500, 418}));
    EXPECT_EQ(log.startingWith(u("push relay unreachable:")).size(), 1) << log.lines().join(u("\n")).toStdString();
    EXPECT_EQ(log.startingWith(u("push relay answered 500 for notify")).size(), 1);
    EXPECT_EQ(log.startingWith(u("push relay answered 418 for notify")).size(), 1);
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(kRelayToken)) << line.toStdString();
        EXPECT_FALSE(line.contains(u("SEALED-TEXT"))) << line.toStdString();
    }
}

TEST(PushRelay, TheSettingServesWhenTheEnvironmentSaysNothing)
{
    LinkDevices devices(QDir(test::makeTempDir(u("relay-setting"))).filePath(u("devices.json")));
    ManualPushTimers timers(kNow);
    PushRelayOptions options;
    options.underTests = true;
    // Built without an override, so baseURL looks at the variable and the setting, and it does so
    // at each call: the same object gives other answers as they change.
    PushRelay relay(devices, timers, options);
    // The variable belongs to the whole process, so it is put back at the end. qgetenv can't tell
    // unset from empty, hence the extra flag. EXPECT, unlike ASSERT, goes on after a failure, so
    // the restoring lines are reached.
    const QByteArray saved = qgetenv("ORVANE_PUSH_RELAY");
    const bool had = qEnvironmentVariableIsSet("ORVANE_PUSH_RELAY");
    qunsetenv("ORVANE_PUSH_RELAY");
    QSettings().remove(u("OrvanePushRelayURL"));
    EXPECT_FALSE(relay.baseURL()); // a test run has no relay of its own
    QSettings().setValue(u("OrvanePushRelayURL"), u("http://127.0.0.1:9/relay"));
    EXPECT_EQ(relay.baseURL(), QUrl(u("http://127.0.0.1:9/relay")));
    qputenv("ORVANE_PUSH_RELAY", "");
    EXPECT_FALSE(relay.baseURL());
    qputenv("ORVANE_PUSH_RELAY", "https://relay.example");
    EXPECT_EQ(relay.baseURL(), QUrl(u("https://relay.example")));
    QSettings().remove(u("OrvanePushRelayURL"));
    if (had)
        qputenv("ORVANE_PUSH_RELAY", saved);
    else
        qunsetenv("ORVANE_PUSH_RELAY");
}
