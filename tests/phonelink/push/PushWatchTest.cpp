#include "RelayStandIn.h"
#include "chat/phase/DirectChatPhase.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/TaskEnums.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"
#include "phonelink/push/PushTimers.h"
#include "phonelink/push/PushWatch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

using namespace orvane;
using orvane::test::kNow;
using orvane::test::u;

namespace {

const QString kChatA = u("0B5E2C1A-7D4F-4E3B-9A61-2F8C0D9E1A37");
const QString kChatB = u("6C1D9E2F-3A4B-4C5D-8E7F-9A0B1C2D3E4F");

QString watchToken(char c)
{
    return QString(64, QLatin1Char(c));
}

// The time decides which of several new items is the newest. Without a chat the push has no route,
// so it carries no seal even to a phone with a key.
AttentionDTO attentionItem(const QString& id, qint64 atMs, std::optional<QString> chat = std::nullopt)
{
    AttentionDTO item;
    item.id = id;
    item.productID = u("PROD");
    item.chatID = std::move(chat);
    item.atMs = atMs;
    return item;
}

// The lambdas capture this and read the members at each call, so a test needs no further wiring
// after changing one. For the same reason a rig has to stay where it was built.
struct WatchRig {
    explicit WatchRig(const QJsonObject& script = {})
        : sealKey(test::randomSealKey())
        , relay(script, {sealKey})
        , folder(test::makeTempDir(u("push-watch")))
        , devices(QDir(folder).filePath(u("devices.json")))
        , timers(kNow)
    {
        PushWatchOptions options;
        options.relay.relayOverride = relay.base();
        watch = std::make_unique<PushWatch>(folder, devices, timers, options);
        watch->setForeground([this](const QString& id) { return foreground.contains(id); });
        PushSources sources;
        sources.runningWork = [this] { return running; };
        sources.busyCount = [this](const QDateTime&) { return busy; };
        sources.outcomes = {[this](const QUuid&) { return DirectChatPhase::of(chatPhase); },
                            [](const DirectChatPhase&) { return u("Ready"); },
                            [](const QUuid&) { return std::optional<TaskState>(TaskState::Review); }};
        sources.home = [this](const LiveDTO&) { return std::optional<HomeDTO>(home); };
        watch->setSources(std::move(sources));
    }
    // The defaults make a phone that wants "done" and can open seals. A nullopt for the kinds is a
    // phone that asked for nothing, and with sealed false it is registered without a key.
    QString phone(char token, const std::optional<QStringList>& kinds = QStringList{u("done")}, bool sealed = true)
    {
        const QString id = devices.pair(u("Phone"), u("ios"), u("1.0"), kNow).deviceID;
        devices.setPushToken(watchToken(token), u("production"), id);
        devices.setSeal(sealed ? std::optional<QString>(QString::fromLatin1(sealKey.toBase64())) : std::nullopt, kinds, id);
        return id;
    }
    void startAndSettle()
    {
        watch->start();
        test::waitFor("the relay's features", [&] { return watch->relay().features().has_value(); });
        settle();
    }
    // Every request sent so far has been answered.
    void settle()
    {
        test::waitFor("the relay's answers", [&] { return watch->relay().postsInFlight() == 0; });
    }
    // One push step with the current home, as a change would run it.
    void step()
    {
        // A change isn't acted on at once but has to wait, and 400 ms are enough to run the step.
        // The advance moves the other waits along too, which tests that count milliseconds have to
        // take into account.
        watch->noteChange();
        timers.advance(400);
        settle();
    }
    [[nodiscard]] QList<QJsonObject> notified() const
    {
        QList<QJsonObject> out;
        for (const QJsonObject& request : relay.requestsTo(u("/v1/notify")))
            out.append(request);
        return out;
    }

    QByteArray sealKey;
    test::RelayStandIn relay;
    QString folder;
    LinkDevices devices;
    ManualPushTimers timers;
    std::unique_ptr<PushWatch> watch;
    QList<LiveLineDTO> running;
    qint64 busy = 0;
    DirectChatPhase::Kind chatPhase = DirectChatPhase::Kind::Ready;
    HomeDTO home;
    QSet<QString> foreground;
};

} // namespace

TEST(PushWatch, StartsOnlyOnceSomePhoneHoldsAToken)
{
    WatchRig rig;
    const QString id = rig.devices.pair(u("Phone"), u("ios"), u("1.0"), kNow).deviceID;
    // No phone holds a token yet, so this start does nothing and may be repeated. The single
    // features request counted below shows that it sent none.
    rig.watch->start();
    EXPECT_FALSE(rig.watch->watching());
    // A token for activities is enough; a push token isn't needed.
    rig.devices.setActivityToken(watchToken('c'), true, id);
    rig.startAndSettle();
    EXPECT_TRUE(rig.watch->watching());
    EXPECT_EQ(rig.relay.requestsTo(u("/v1/features")).size(), 1);
    EXPECT_TRUE(rig.watch->activities().heartbeatRunning());
}

TEST(PushWatch, TheFirstStepOnlyRecordsThenTheNewestNewItemIsPushedAlone)
{
    WatchRig rig;
    rig.phone('a');
    rig.home.attention = {attentionItem(u("b-item"), 10), attentionItem(u("a-item"), 20)};
    rig.startAndSettle();
    EXPECT_TRUE(rig.notified().isEmpty());
    // Both items were there at the start: recorded, not pushed. The IDs are written sorted, not in
    // the order of the home.
    EXPECT_EQ(test::readFile(rig.watch->seenFile()), QByteArray(R"(["a-item","b-item"])"));

    // Of the new items in one step just the one with the latest time is pushed: x at 1000 and y at
    // 2000 give y's chat.
    const struct {
        QList<AttentionDTO> added;
        QString pushedChat; // empty: pushed without a route
    } cases[] = {
        {{attentionItem(u("x"), 1000, kChatA), attentionItem(u("y"), 2000, kChatB)}, kChatB},
        {{attentionItem(u("p"), 3000, kChatA), attentionItem(u("q"), 3000, kChatB)}, kChatA}, // a tie: the first
        {{attentionItem(u("n"), 4000)}, QString()},
    };
    qsizetype pushes = 0;
    for (const auto& c : cases) {
        rig.home.attention += c.added;
        rig.step();
        ASSERT_EQ(rig.notified().size(), ++pushes);
        const QJsonObject sent = rig.notified().last();
        EXPECT_FALSE(sent.value(u("body")).toObject().contains(u("kind")));
        if (c.pushedChat.isEmpty()) {
            EXPECT_FALSE(sent.value(u("body")).toObject().contains(u("sealed")));
            continue;
        }
        const QJsonObject route = QJsonDocument::fromJson(sent.value(u("opened")).toArray().at(0).toString().toUtf8()).object();
        EXPECT_EQ(route, (QJsonObject{{u("pi"), u("PROD")}, {u("ci"), c.pushedChat}}));
    }
    // Nothing new: nothing pushed, the file left as it is.
    QFile::remove(rig.watch->seenFile());
    // With the file deleted, a step that wrote it again would show, even with the same contents.
    rig.step();
    EXPECT_EQ(rig.notified().size(), pushes);
    EXPECT_FALSE(QFile::exists(rig.watch->seenFile()));
    // An item that left and came back is new again.
    const AttentionDTO back = rig.home.attention.takeFirst();
    // This step records that b-item is gone. Without it the item's absence would go unnoticed and
    // its return would push nothing.
    rig.step();
    EXPECT_FALSE(test::readFile(rig.watch->seenFile()).contains("b-item"));
    rig.home.attention.append(back);
    rig.step();
    EXPECT_EQ(rig.notified().size(), pushes + 1);
}

TEST(PushWatch, ARestartRepeatsNothingAndAnUnreadableFileIsKeptAside)
{
    WatchRig rig;
    rig.phone('a');
    // A list left by an earlier run takes the place of the recording first step: old is in it and
    // stays quiet, new isn't and is pushed at once.
    test::writeFile(rig.watch->seenFile(), R"(["old"])");
    rig.home.attention = {attentionItem(u("old"), 1), attentionItem(u("new"), 2)};
    rig.startAndSettle();
    ASSERT_EQ(rig.notified().size(), 1); // only what the last run had not seen

    WatchRig corrupt;
    corrupt.phone('a');
    // Cut off in the middle, so it can't be read as JSON. The watch then starts as if there were
    // no file: a is recorded without a push, a fresh list is written and the broken text moves to
    // a file of its own.
    test::writeFile(corrupt.watch->seenFile(), "[\"half");
    corrupt.home.attention = {attentionItem(u("a"), 1)};
    corrupt.startAndSettle();
    EXPECT_TRUE(corrupt.notified().isEmpty());
    EXPECT_EQ(test::readFile(corrupt.watch->seenFile()), QByteArray(R"(["a"])"));
    const QStringList aside = QDir(corrupt.folder).entryList({u("attention-seen.json.corrupt-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(test::readFile(QDir(corrupt.folder).filePath(aside[0])), QByteArray("[\"half"));
}

TEST(PushWatch, PhonesWithTheAppOpenOrWithoutATokenAreSkipped)
{
    WatchRig rig;
    const QString open = rig.phone('a');
    rig.phone('b');
    rig.devices.pair(u("No token"), u("ios"), u("1.0"), kNow);
    rig.foreground.insert(open);
    rig.startAndSettle();
    // Added after the start, since an item already there would just be recorded and not reach
    // either phone.
    rig.home.attention = {attentionItem(u("x"), 1)};
    rig.step();
    ASSERT_EQ(rig.notified().size(), 1);
    EXPECT_EQ(rig.notified()[0].value(u("body")).toObject().value(u("token")).toString(), watchToken('b'));
}

TEST(PushWatch, DoneGoesForChatsToPhonesThatAskedAndFinishedOnceForNewResults)
{
    // donePushes counts one push for each ended chat line, here two lines. It takes a chat line, a
    // phone that asked for "done" and a relay that offers it; each row after the first takes one
    // of these away.
    const struct {
        const char* what;
        QString relayKinds;
        std::optional<QStringList> phoneKinds;
        QString lineKind;
        int donePushes;
    } cases[] = {
        {"chat line, both ask", u(R"(["done","finished"])"), QStringList{u("done")}, u("chat:"), 2},
        {"task line", u(R"(["done","finished"])"), QStringList{u("done")}, u("task:"), 0},
        {"phone did not ask", u(R"(["done","finished"])"), QStringList{u("finished")}, u("chat:"), 0},
        {"phone asked nothing", u(R"(["done","finished"])"), std::nullopt, u("chat:"), 0},
        {"relay cannot", u(R"(["finished"])"), QStringList{u("done")}, u("chat:"), 0},
    };
    for (const auto& c : cases) {
        const QJsonArray features{QJsonObject{{u("status"), 200}, {u("body"), u(R"({"kinds":%1,"sealed":true})").arg(c.relayKinds)}}};
        WatchRig rig({{u("GET /v1/features"), features}});
        rig.phone('a', c.phoneKinds);
        rig.startAndSettle();
        LiveLineDTO one{c.lineKind + kChatA, u("PROD"), kChatA, u("A"), u("P"), 1, u("done"), {}};
        LiveLineDTO two{c.lineKind + kChatB, u("PROD"), kChatB, u("B"), u("P"), 2, u("done"), {}};
        rig.watch->noteFinished({one, two});
        rig.settle();
        EXPECT_EQ(rig.notified().size(), c.donePushes) << c.what;
        for (const QJsonObject& sent : rig.notified())
            EXPECT_EQ(sent.value(u("body")).toObject().value(u("kind")).toString(), u("done")) << c.what;

        // Finished: the first step only records; three new results make one push.
        const qsizetype before = rig.notified().size();
        FinishedDTO result;
        for (const QString& id : {u("done:1"), u("done:2"), u("done:3")}) {
            result.id = id;
            rig.home.finished.append(result);
        }
        rig.step();
        // Holds in every row, even for the phone that asked for "done" alone or for nothing: the
        // phone's kinds don't hold back "finished".
        ASSERT_EQ(rig.notified().size(), before + 1) << c.what;
        EXPECT_EQ(rig.notified().last().value(u("body")).toObject().value(u("kind")).toString(), u("finished"));
        rig.step();
        EXPECT_EQ(rig.notified().size(), before + 1) << c.what;
    }
}

TEST(PushWatch, ALiveCheckEndsAStoppedChatAndItsDoneIsPushedOnce)
{
    WatchRig rig;
    rig.phone('a');
    rig.running = {{u("chat:") + kChatA, u("PROD"), kChatA, u("A"), u("P"), 1, {}, {}}};
    rig.startAndSettle();
    EXPECT_FALSE(rig.watch->liveCheckPending());
    rig.running.clear();
    // The miss is noted when this step runs, 400 ms in, and sets a live check 20,500 ms later.
    rig.step();
    EXPECT_TRUE(rig.watch->liveCheckPending());
    EXPECT_EQ(rig.watch->tracker().running.size(), 1);
    // A second request while one waits adds none.
    rig.step();
    EXPECT_EQ(rig.timers.waiting(), 2u); // the live check and the heartbeat
    // The check is due at 400 + 20,500 = 20,900 ms. Two steps have used 800, so 20,099 more stops
    // at 20,899 and the last millisecond runs it. By then the line has been missing for 20.5 s,
    // past the grace of 20.
    rig.timers.advance(20499 - 400);
    EXPECT_TRUE(rig.notified().isEmpty());
    rig.timers.advance(1);
    rig.settle();
    ASSERT_EQ(rig.notified().size(), 1);
    EXPECT_EQ(rig.notified()[0].value(u("body")).toObject().value(u("kind")).toString(), u("done"));
    EXPECT_EQ(rig.watch->tracker().ended.size(), 1);
    // Checks go on while the tracker settles, then stop once the run is over.
    rig.timers.advance(21000);
    rig.settle();
    EXPECT_TRUE(rig.watch->tracker().over);
    EXPECT_FALSE(rig.watch->liveCheckPending());
    EXPECT_EQ(rig.notified().size(), 1);
}

TEST(PushWatch, ARateLimitedAttentionPushIsDroppedOnceItsItemIsAnswered)
{
    const struct {
        bool stillWaiting;
        qsizetype pushes;
    } cases[] = {{true, 2}, {false, 1}};
    for (const auto& c : cases) {
        WatchRig rig({{u("POST /v1/notify"), QJsonArray{429}}});
        rig.phone('a');
        // Something else waits all along, so only the item itself decides.
        rig.home.attention = {attentionItem(u("other"), 0)};
        rig.startAndSettle();
        rig.home.attention.append(attentionItem(u("x"), 1, kChatA));
        rig.step();
        ASSERT_EQ(rig.notified().size(), 1);
        if (!c.stillWaiting)
            rig.home.attention.removeLast();
        // Lets the watch read the home again before the retry is due, so the retry meets the
        // current list of waiting items.
        rig.step();
        rig.timers.advance(31000);
        rig.settle();
        EXPECT_EQ(rig.notified().size(), c.pushes) << c.stillWaiting;
    }
}

TEST(PushWatch, BusyInstancesAreThoseStillWorkingForTheDesktop)
{
    const QDateTime now = kNow;
    // An instance that counts as busy; each row changes it before the check. Where workerStatus is
    // cleared, the row shows that something other than a busy worker decides.
    const auto base = [&] {
        SupervisorInstance instance;
        instance.watchdogAlive = true;
        instance.workerStatus = u("busy");
        instance.startedAt = now.addSecs(-3600);
        instance.lastActivity = now.addSecs(-60);
        return instance;
    };
    const struct {
        const char* what;
        std::function<void(SupervisorInstance&)> change;
        bool busy;
    } cases[] = {
        {"working", [](SupervisorInstance&) {}, true},
        {"watchdog gone", [](SupervisorInstance& i) { i.watchdogAlive = false; }, false},
        {"done result", [](SupervisorInstance& i) { i.doneResult = u("success"); }, false},
        {"quiet 3 h 1 min", [&](SupervisorInstance& i) { i.lastActivity = now.addSecs(-10860); }, false},
        {"quiet but offline", [&](SupervisorInstance& i) {
             i.lastActivity = now.addSecs(-10860);
             i.offline = true;
             i.workerStatus.reset();
         }, true},
        {"stalled", [](SupervisorInstance& i) { i.stalled = true; }, false},
        {"waiting for the usage WINDOW", [&](SupervisorInstance& i) {
             // With no worker status the wait alone counts, and its reason decides: a usage window
             // or a reset keeps the instance busy, waiting for the director doesn't.
             i.workerStatus.reset();
             i.awaitingUntil = now.addSecs(600);
             i.awaitingReason = u("Usage WINDOW reset");
         }, true},
        {"waiting for a reset", [&](SupervisorInstance& i) {
             i.workerStatus.reset();
             i.awaitingUntil = now.addSecs(600);
             i.awaitingReason = u("limit Reset at noon");
         }, true},
        {"waiting for the director", [&](SupervisorInstance& i) {
             i.workerStatus.reset();
             i.awaitingUntil = now.addSecs(600);
             i.awaitingReason = u("director");
         }, false},
    };
    for (const auto& c : cases) {
        SupervisorInstance instance = base();
        c.change(instance);
        EXPECT_EQ(PushWatch::instanceBusy(instance, now), c.busy) << c.what;
    }
}

// The rate-limited push and the live check wait on the continuous clock, so what came due
// while the machine slept goes out as it wakes; a Live Activity retry waits on the monotonic
// clock and still takes its awake seconds.
TEST(PushWatch, WaitsThatCountSleepEndOnWakingAndActivityRetriesDoNot)
{
    WatchRig rig({{u("POST /v1/notify"), QJsonArray{429}}, {u("POST /v1/activity"), QJsonArray{503}}});
    const QString id = rig.phone('a');
    rig.devices.setActivityToken(watchToken('c'), true, id);
    rig.running = {{u("chat:") + kChatA, u("PROD"), kChatA, u("A"), u("P"), 1, {}, {}}};
    rig.startAndSettle();
    ASSERT_EQ(rig.relay.requestsTo(u("/v1/activity")).size(), 1);
    ASSERT_TRUE(rig.watch->activities().retryPending(id));
    rig.home.attention = {attentionItem(u("x"), 1, kChatA)};
    rig.running.clear();
    // Other work goes on, so the activity still has something to start for.
    rig.busy = 1;
    // Leaves three waits open at once: the retry of the attention push, the live check for the
    // vanished line and the activity's retry from the start.
    rig.step();
    ASSERT_EQ(rig.notified().size(), 1);
    ASSERT_FALSE(rig.watch->relay().pendingWakes().isEmpty());
    ASSERT_TRUE(rig.watch->liveCheckPending());

    // Moves the continuous clock alone. 60 s is past both the push retry at 31 s and the live
    // check at 20.5 s.
    rig.timers.sleep(60000);
    rig.settle();
    QStringList kinds;
    // An attention push has no "kind" key, so toString's default names it.
    for (const QJsonObject& request : rig.notified())
        kinds << request.value(u("body")).toObject().value(u("kind")).toString(u("attention"));
    // Both come due at the same moment of waking: which request reaches the relay first is
    // the network's business.
    ASSERT_EQ(kinds.size(), 3);
    QStringList onWaking = kinds.mid(1);
    onWaking.sort();
    EXPECT_EQ(kinds.first(), u("attention"));
    EXPECT_EQ(onWaking, (QStringList{u("attention"), u("done")}))
        << "the live check ended the chat and the wake went out again, both on waking";
    EXPECT_TRUE(rig.watch->relay().pendingWakes().isEmpty());
    EXPECT_EQ(rig.watch->tracker().ended.size(), 1) << "the live check ran on waking";
    EXPECT_EQ(rig.relay.requestsTo(u("/v1/activity")).size(), 1) << "the retry waits for awake time";
    EXPECT_TRUE(rig.watch->activities().retryPending(id));
    // Two awake seconds are enough for the activity's retry, which 60 s of sleep didn't bring
    // about.
    rig.timers.advance(2000);
    rig.settle();
    EXPECT_EQ(rig.relay.requestsTo(u("/v1/activity")).size(), 2);
}

// Stopping the link (the application quitting) ends every wait of the pushes: nothing reaches
// the relay afterwards, however the state changes and the clocks move.
TEST(PushWatch, StoppingTheLinkEndsEveryWaitAndNothingIsSentAfterwards)
{
    WatchRig rig({{u("POST /v1/notify"), QJsonArray{429}}, {u("POST /v1/activity"), QJsonArray{503}}});
    const QString id = rig.phone('a');
    rig.devices.setActivityToken(watchToken('c'), true, id);
    rig.running = {{u("chat:") + kChatA, u("PROD"), kChatA, u("A"), u("P"), 1, {}, {}}};
    rig.startAndSettle();
    rig.home.attention = {attentionItem(u("x"), 1, kChatA)};
    rig.running.clear();
    rig.step();
    // Without an advance this step stays pending, which adds the last kind of wait: activity
    // retry, push retry, live check, step and heartbeat are all open when the link stops.
    rig.watch->noteChange();
    ASSERT_TRUE(rig.watch->activities().retryPending(id));
    ASSERT_FALSE(rig.watch->relay().pendingWakes().isEmpty());
    ASSERT_TRUE(rig.watch->liveCheckPending());
    ASSERT_TRUE(rig.watch->stepPending());
    ASSERT_TRUE(rig.watch->activities().heartbeatRunning());

    // This link is never started; its stop is what reaches the watch.
    MobileLink link(QDir(rig.folder).filePath(u("mobile-link")));
    link.setPushWatch(rig.watch.get());
    link.stop();
    EXPECT_TRUE(rig.watch->stopped());
    EXPECT_TRUE(rig.watch->watching()) << "a later token does not start it again";
    EXPECT_EQ(rig.timers.waiting(), 0u);
    EXPECT_TRUE(rig.watch->relay().pendingWakes().isEmpty());

    // All requests count, not just notifies, as the changes below give different senders a reason:
    // a new item, a new running chat, a new activity token and another start.
    const qsizetype before = rig.relay.requests().size();
    rig.home.attention.append(attentionItem(u("y"), 2, kChatB));
    rig.running = {{u("chat:") + kChatB, u("PROD"), kChatB, u("B"), u("P"), 2, {}, {}}};
    rig.devices.setActivityToken(watchToken('d'), false, id);
    rig.watch->start();
    rig.step();
    // Once awake and once asleep, so that waits on either clock would come due.
    rig.timers.advance(700000);
    rig.timers.sleep(700000);
    rig.settle();
    EXPECT_EQ(rig.relay.requests().size(), before);
}
