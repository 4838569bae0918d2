#include "PhoneSupport.h"
#include "model/common/UiText.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

using namespace orvane;
using orvane::test::u;

namespace {

const QString kPublishChat = u("C4A1F0B2-3D4E-4F50-9A1B-2C3D4E5F6A7B");

#define REQUIRE_NODE_WS(modules)                                                                                       \
    QString why;                                                                                                       \
    const std::optional<QString> modules = test::nodeWsModules(why);                                                   \
    if (!modules)                                                                                                      \
        GTEST_SKIP() << why.toStdString();

QJsonObject publishEntry(const char* id, const QString& text) { return QJsonObject{{u("id"), u(id)}, {u("text"), text}}; }

// What the application shows, as the projector reads it.
struct ShownState {
    bool chatExists = true;
    bool active = true;
    QString secondText = u("second");
    int builds = 0;
};

std::unique_ptr<MobileLink> publishingLink(const char* name, ShownState& shown, MobileLinkOptions options)
{
    options.computerName = u("Test box");
    auto link = std::make_unique<MobileLink>(QDir(test::makeTempDir(u(name))).filePath(u("mobile-link")), std::move(options));
    link->setPreferredPort(0);
    link->setModelReady(true);
    link->setChatExists([&shown](const QUuid& id) { return shown.chatExists && id == QUuid::fromString(kPublishChat); });
    link->setProjector([&shown](const LinkSession& session, const LinkDesktop& desktop) {
        ++shown.builds;
        LinkProjection projection;
        projection.home = QJsonObject{{u("desktop"), desktop.toJson()}};
        if (shown.chatExists) {
            projection.visibleEntries.insert(kPublishChat, {u("E1"), u("E2")});
            if (session.openChats().contains(kPublishChat)) {
                projection.chats.insert(kPublishChat, QJsonObject{{u("id"), kPublishChat},
                                                           {u("title"), u("Work")},
                                                           {u("status"), QJsonObject{{u("active"), shown.active}}},
                                                           {u("entries"), QJsonArray{publishEntry("E1", u("first")),
                                                                                     publishEntry("E2", shown.secondText)}}});
            }
        }
        return projection;
    });
    return link;
}

LinkSession* readySession(MobileLink& link)
{
    for (LinkSession* session : link.sessions()) {
        if (session->phase() == LinkSession::Phase::Ready)
            return session;
    }
    return nullptr;
}

} // namespace

// A phone that subscribed and opened a chat gets the home and the chat whole once, then only
// what changed, as one republish however many changes came within the refresh wait, and is
// told when the chat is gone.
TEST(LinkPublishPhone, ChangesReachThePhoneOnceAndOnlyAsWhatChanged)
{
    REQUIRE_NODE_WS(modules)
    ShownState shown;
    MobileLinkOptions options;
    options.tickActiveMs = 600000;
    options.tickIdleMs = 600000;
    auto link = publishingLink("publish", shown, options);
    const auto paired = link->devices().pair(u("Watcher"), u("ios"), u("1"), test::kNow);
    link->start(true);
    ASSERT_EQ(link->serverState().kind, LinkServer::State::Kind::Listening);
    EXPECT_TRUE(link->tickerRunning());
    const QString port = QString::number(link->serverState().port);
    // With no phone past its hello a change builds nothing.
    link->noteChange();
    EXPECT_FALSE(link->refreshScheduled());
    const auto phone =
        test::startPhone(*modules, {port, u("credential"), u(""), paired.deviceID, paired.secret, u("watch"), kPublishChat});
    ASSERT_TRUE(test::waitFor("the phone to open the chat", [&] {
        LinkSession* session = readySession(*link);
        return session && session->openChats().contains(kPublishChat) && !link->refreshScheduled();
    }));
    EXPECT_EQ(link->tickerPauseMs(), options.tickActiveMs) << "an active open chat wants the short pause";

    // Ten changes within the wait: one republish.
    shown.secondText = u("second, edited");
    const int before = shown.builds;
    for (int i = 0; i < 10; ++i)
        link->noteChange();
    ASSERT_TRUE(test::waitFor("the refresh", [&] { return shown.builds > before; }));
    EXPECT_EQ(shown.builds, before + 1);
    link->scheduleRefresh();
    ASSERT_TRUE(test::waitFor("the next refresh", [&] { return shown.builds > before + 1; }));
    EXPECT_EQ(shown.builds, before + 2) << "the ten made one, and one more makes one more";

    shown.active = false;
    link->publishAll();
    EXPECT_EQ(link->tickerPauseMs(), options.tickIdleMs);
    shown.chatExists = false;
    link->publishAll();
    EXPECT_TRUE(readySession(*link)->openChats().isEmpty());
    link->publishAll();
    link->stop();
    const test::PhoneRun run = test::collect(*phone);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();

    QStringList seen;
    QList<QJsonObject> data;
    for (const QJsonObject& record : run.records()) {
        data.append(record.value(u("data")).toObject());
        if (record.value(u("type")).toString() == u("event")) {
            seen.append(record.value(u("event")).toString());
        } else if (record.value(u("type")).toString() == u("response")) {
            seen.append(u("response ") + record.value(u("id")).toString());
        } else {
            seen.append(record.value(u("type")).toString());
        }
    }
    // The events a request causes leave before its answer; an unchanged republish sends nothing.
    ASSERT_EQ(seen, (QStringList{u("welcome"), u("home"), u("response sub"), u("chat"), u("response open"), u("chat.delta"),
                                 u("chat.delta"), u("chat.gone")}));
    EXPECT_EQ(data[1].value(u("desktop")).toObject().value(u("name")).toString(), u("Test box"));
    EXPECT_EQ(data[3].value(u("entries")).toArray().size(), 2);
    const QJsonObject edited = data[5];
    EXPECT_EQ(edited.value(u("upserts")).toArray(), (QJsonArray{publishEntry("E2", u("second, edited"))}));
    EXPECT_EQ(edited.value(u("removed")).toArray(), QJsonArray());
    EXPECT_FALSE(edited.contains(u("order")));
    // Only the header changed: a delta with no entries.
    const QJsonObject quiet = data[6];
    EXPECT_EQ(quiet.value(u("upserts")).toArray(), QJsonArray());
    EXPECT_FALSE(quiet.value(u("header")).toObject().value(u("status")).toObject().value(u("active")).toBool());
    EXPECT_EQ(data[7], (QJsonObject{{u("id"), kPublishChat}}));
}

// Between changes the ticker republishes on its own, and picks the short pause while a chat
// open on some phone is active.
TEST(LinkPublishPhone, TheTickerRepublishesWhileAnOpenChatIsActive)
{
    REQUIRE_NODE_WS(modules)
    ShownState shown;
    MobileLinkOptions options;
    options.tickActiveMs = 40;
    options.tickIdleMs = 200;
    auto link = publishingLink("ticker", shown, options);
    const auto paired = link->devices().pair(u("Watcher"), u("ios"), u("1"), test::kNow);
    link->start(true);
    const QString port = QString::number(link->serverState().port);
    const auto phone =
        test::startPhone(*modules, {port, u("credential"), u(""), paired.deviceID, paired.secret, u("watch"), kPublishChat});
    ASSERT_TRUE(test::waitFor("the phone to open the chat", [&] {
        LinkSession* session = readySession(*link);
        return session && session->openChats().contains(kPublishChat);
    }));
    const int opened = shown.builds;
    ASSERT_TRUE(test::waitFor("three ticks", [&] { return shown.builds >= opened + 3; }));
    EXPECT_EQ(link->tickerPauseMs(), options.tickActiveMs);
    shown.active = false;
    const int quiet = shown.builds;
    ASSERT_TRUE(test::waitFor("one more tick", [&] { return shown.builds > quiet; }));
    EXPECT_EQ(link->tickerPauseMs(), options.tickIdleMs);
    link->stop();
    EXPECT_FALSE(link->tickerRunning());
    test::collect(*phone);
}

// The refusals of a hello, each with its code and message and nothing more; pairing and
// credential failures count against the address, version refusals do not, and the fifth
// counted one shuts the address out.
TEST(LinkPublishPhone, EveryRefusalCarriesItsCodeAndTheFifthFailureShutsTheAddressOut)
{
    REQUIRE_NODE_WS(modules)
    ShownState shown;
    auto link = publishingLink("refusals", shown, {});
    const auto known = link->devices().pair(u("Known"), u("ios"), u("1"), test::kNow);
    const auto offer = link->makePairingPayload();
    ASSERT_TRUE(offer);
    const QString port = QString::number(link->serverState().port);
    const QString unknownDevice = u("0F0E0D0C-0B0A-4908-8706-050403020100");
    const struct {
        QJsonObject fields;
        const char* code;
        const char* message;
        bool withVersion;
    } cases[] = {
        {{{u("protocolVersion"), 0}, {u("minimumVersion"), 5}}, "protocol_too_old",
         "This version of the app is too old for Orvane on your Mac. Update the app.", true},
        {{{u("minimumVersion"), 2}}, "protocol_too_new", "Orvane on your Mac is older than this app. Update Orvane on the Mac.",
         true},
        {{{u("pairing"), QJsonObject{{u("token"), u("never-offered")}}}}, "pairing_expired",
         "This code has expired. Open the phone panel on your Mac for a new one.", false},
        {{{u("credential"), QJsonObject{{u("deviceID"), unknownDevice}, {u("secret"), known.secret}}}}, "revoked",
         "This phone was removed on the Mac. Pair it again to use it.", false},
        {{{u("credential"), QJsonObject{{u("deviceID"), known.deviceID}, {u("secret"), u("wrong")}}}}, "unauthorized",
         "This Mac does not recognise the phone. Pair it again.", false},
        {{}, "unauthorized", "Pair the phone first.", false},
        // Pairing wins over a credential; the open code expired is spent, then used.
        {{{u("pairing"), QJsonObject{{u("token"), offer->token}}},
          {u("credential"), QJsonObject{{u("deviceID"), known.deviceID}, {u("secret"), known.secret}}}},
         "", "", false},
    };
    for (const auto& c : cases) {
        const QString fields = QString::fromUtf8(QJsonDocument(c.fields).toJson(QJsonDocument::Compact));
        const test::PhoneRun run = test::runPhone(*modules, {port, u("hello"), u(""), fields});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        ASSERT_FALSE(run.records().isEmpty()) << fields.toStdString();
        const QJsonObject answer = run.records().first();
        if (*c.code == '\0') {
            EXPECT_EQ(answer.value(u("type")).toString(), u("welcome")) << fields.toStdString();
            EXPECT_TRUE(answer.contains(u("credential")));
            continue;
        }
        QStringList keys{u("code"), u("message"), u("protocolVersion"), u("type")};
        if (c.withVersion)
            keys.append(u("desktopVersion"));
        keys.sort();
        EXPECT_EQ(answer.keys(), keys) << c.code << ": no hash, no secret, nothing more";
        EXPECT_EQ(answer.value(u("code")).toString(), u(c.code));
        EXPECT_EQ(answer.value(u("message")).toString(), uiText(c.message));
        EXPECT_EQ(run.events().last(), u("close"));
    }
    EXPECT_EQ(link->recentFailures(u("127.0.0.1")), 4);
    // The same code again: used.
    const QString again = QString::fromUtf8(
        QJsonDocument(QJsonObject{{u("pairing"), QJsonObject{{u("token"), offer->token}}}}).toJson(QJsonDocument::Compact));
    const test::PhoneRun used = test::runPhone(*modules, {port, u("hello"), u(""), again});
    ASSERT_FALSE(used.records().isEmpty());
    EXPECT_EQ(used.records().first().value(u("code")).toString(), u("pairing_used"));
    EXPECT_EQ(link->recentFailures(u("127.0.0.1")), 5);
    // The fifth counted failure: the next connection is cut before a word.
    const test::PhoneRun shut = test::runPhone(*modules, {port, u("hello"), u(""), again});
    EXPECT_TRUE(shut.records().isEmpty());
    EXPECT_EQ(link->devices().devices().size(), 2u);
}

// Where to get the phone app goes only to a phone too old for this computer; no other
// refusal carries it, even when the computer knows the apps.
TEST(LinkPublishPhone, OnlyATooOldPhoneIsToldWhereToGetTheApp)
{
    REQUIRE_NODE_WS(modules)
    ShownState shown;
    auto link = publishingLink("apps", shown, {});
    ASSERT_TRUE(QDir().mkpath(link->folder()));
    test::writeFile(QDir(link->folder()).filePath(u("phone-apps.json")),
                    R"({"android":{"version":"1.2","build":12,"url":"https://example.org/a.apk"}})");
    link->devices().pair(u("Known"), u("ios"), u("1"), test::kNow);
    link->start(true);
    ASSERT_EQ(link->serverState().kind, LinkServer::State::Kind::Listening);
    const QString port = QString::number(link->serverState().port);
    const struct {
        QJsonObject fields;
        const char* code;
        bool apps;
    } cases[] = {
        {{{u("protocolVersion"), 0}}, "protocol_too_old", true},
        {{{u("minimumVersion"), 2}}, "protocol_too_new", false},
        {{{u("pairing"), QJsonObject{{u("token"), u("never-offered")}}}}, "pairing_expired", false},
        {{}, "unauthorized", false},
    };
    for (const auto& c : cases) {
        const QString fields = QString::fromUtf8(QJsonDocument(c.fields).toJson(QJsonDocument::Compact));
        const test::PhoneRun run = test::runPhone(*modules, {port, u("hello"), u(""), fields});
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        ASSERT_FALSE(run.records().isEmpty()) << c.code;
        const QJsonObject answer = run.records().first();
        EXPECT_EQ(answer.value(u("code")).toString(), u(c.code));
        EXPECT_EQ(answer.contains(u("phoneApps")), c.apps) << c.code;
        if (c.apps)
            EXPECT_EQ(answer.value(u("phoneApps")).toObject().value(u("android")).toObject().value(u("build")).toInt(), 12);
    }
}

// A link copied out of the panel keeps its code, which may already be on its way, but follows
// the listener to the port that answers now.
TEST(LinkPublishServer, ACopiedLinkFollowsTheListenerToItsNewPort)
{
    ShownState shown;
    auto link = publishingLink("renew", shown, {});
    const auto offer = link->makePairingPayload();
    ASSERT_TRUE(offer);
    const quint16 first = link->serverState().port;
    EXPECT_EQ(offer->port, first);
    link->markPairingHandedOut();

    // The listener goes down and its port is taken meanwhile.
    link->server().stop();
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::Any, first));
    link->setPreferredPort(first);
    link->ensureListening();
    ASSERT_EQ(link->serverState().kind, LinkServer::State::Kind::Listening);
    const quint16 second = link->serverState().port;
    ASSERT_NE(second, first);
    ASSERT_TRUE(link->pairingPayload());
    EXPECT_EQ(link->pairingPayload()->port, second);
    EXPECT_EQ(link->pairingPayload()->token, offer->token);
    EXPECT_EQ(link->devices().pairing()->token, offer->token) << "the copied code stays valid";
    const QString fragment = link->pairingPayload()->url.section(u'#', 1);
    const QJsonObject payload = QJsonDocument::fromJson(
        QByteArray::fromBase64(fragment.toLatin1(), QByteArray::Base64UrlEncoding)).object();
    EXPECT_EQ(payload.value(u("p")).toInt(), second);
    EXPECT_EQ(payload.value(u("t")).toString(), offer->token);
}

TEST(LinkPublishServer, ThePairingLinkEscapesSlashesAsThePhoneExpects)
{
    MobileLinkOptions named;
    named.computerName = u("Lab/Box");
    MobileLink slashed(QDir(test::makeTempDir(u("slashes-named"))).filePath(u("mobile-link")), named);
    slashed.setPreferredPort(0);
    const auto offer = slashed.makePairingPayload();
    ASSERT_TRUE(offer);
    const QByteArray text = QByteArray::fromBase64(offer->url.section(u'#', 1).toLatin1(), QByteArray::Base64UrlEncoding);
    EXPECT_TRUE(text.contains(R"("n":"Lab\/Box")")) << text.toStdString();
    EXPECT_TRUE(text.startsWith(R"({"h":[)")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(R"(,"v":1})")) << text.toStdString();
}

// Listening on demand: a test run brings nothing up unless forced; a paired phone keeps the
// listener; with nothing needing it, it goes with its ticker.
TEST(LinkPublishServer, TheListenerRunsOnlyWhileSomethingNeedsIt)
{
    ShownState shown;
    MobileLinkOptions options;
    options.underTests = true;
    auto link = publishingLink("on-demand", shown, options);
    link->devices().pair(u("Phone"), u("ios"), u("1"), test::kNow);
    link->start();
    EXPECT_EQ(link->serverState().kind, LinkServer::State::Kind::Stopped);
    EXPECT_FALSE(link->tickerRunning());
    link->start(true);
    EXPECT_EQ(link->serverState().kind, LinkServer::State::Kind::Listening);
    EXPECT_TRUE(link->tickerRunning());
    const quint16 port = link->serverState().port;
    link->ensureListening();
    EXPECT_EQ(link->serverState().port, port) << "not restarted";
    link->stopWhenIdle();
    EXPECT_EQ(link->serverState().kind, LinkServer::State::Kind::Listening) << "a paired phone needs it";

    link->devices().remove(link->devices().devices().front().id);
    link->stopWhenIdle();
    EXPECT_EQ(link->serverState().kind, LinkServer::State::Kind::Stopped);
    EXPECT_FALSE(link->tickerRunning());

    // Stop leaves the offer in place.
    ASSERT_TRUE(link->makePairingPayload());
    link->stop();
    EXPECT_TRUE(link->pairingPayload());
    EXPECT_EQ(link->serverState().kind, LinkServer::State::Kind::Stopped);
}

// What a chat's change is sent as: only new or changed entries, deleted ones by id, the order
// only when it changed, the header always whole; nothing for no change.
TEST(LinkPublishDelta, EachChangeOfAChatIsSentAsItsDelta)
{
    const auto chat = [](const QString& title, const QJsonArray& entries) {
        return QJsonObject{{u("id"), kPublishChat}, {u("title"), title}, {u("busy"), false}, {u("entries"), entries}};
    };
    const QJsonArray window{publishEntry("E1", u("a")), publishEntry("E2", u("b")), publishEntry("E3", u("c"))};
    const QJsonObject before = chat(u("Work"), window);
    const QSet<QString> all{u("E1"), u("E2"), u("E3"), u("E4")};
    const struct {
        const char* name;
        QJsonObject after;
        QSet<QString> visible;
        std::optional<QJsonArray> upserts;
        QJsonArray removed;
        std::optional<QStringList> order;
    } cases[] = {
        {"nothing changed", before, all, std::nullopt, {}, std::nullopt},
        {"one entry edited", chat(u("Work"), {publishEntry("E1", u("a")), publishEntry("E2", u("B")), publishEntry("E3", u("c"))}), all,
         QJsonArray{publishEntry("E2", u("B"))}, {}, std::nullopt},
        {"only the title", chat(u("Renamed"), window), all, QJsonArray{}, {}, std::nullopt},
        // E1 slid out of the window but still exists: not removed.
        {"a new entry at the end of a full window", chat(u("Work"), {publishEntry("E2", u("b")), publishEntry("E3", u("c")), publishEntry("E4", u("d"))}),
         all, QJsonArray{publishEntry("E4", u("d"))}, {}, QStringList{u("E2"), u("E3"), u("E4")}},
        {"a deleted entry", chat(u("Work"), {publishEntry("E1", u("a")), publishEntry("E3", u("c"))}), {u("E1"), u("E3")}, QJsonArray{},
         QJsonArray{u("E2")}, QStringList{u("E1"), u("E3")}},
    };
    for (const auto& c : cases) {
        const std::optional<QJsonObject> delta = LinkSession::chatDelta(before, c.after, c.visible);
        if (!c.upserts) {
            EXPECT_FALSE(delta) << c.name;
            continue;
        }
        ASSERT_TRUE(delta) << c.name;
        EXPECT_EQ(delta->value(u("id")).toString(), kPublishChat) << c.name;
        EXPECT_EQ(delta->value(u("upserts")).toArray(), *c.upserts) << c.name;
        EXPECT_EQ(delta->value(u("removed")).toArray(), c.removed) << c.name;
        EXPECT_EQ(delta->contains(u("order")), c.order.has_value()) << c.name;
        if (c.order)
            EXPECT_EQ(delta->value(u("order")).toArray(), QJsonArray::fromStringList(*c.order)) << c.name;
        EXPECT_EQ(delta->value(u("header")).toObject(),
                  (QJsonObject{{u("title"), c.after.value(u("title"))}, {u("busy"), false}}))
            << c.name;
    }
}

// The file references a session keeps are bounded, the oldest recorded going first; a known
// one keeps its place.
TEST(LinkPublishDelta, FileReferencesAreBoundedOldestFirst)
{
    LinkSession session(nullptr, u("127.0.0.1"), nullptr);
    for (int i = 0; i < LinkSession::kFileLimit; ++i)
        session.rememberFiles({{u("r%1").arg(i), u("/f/%1").arg(i)}});
    EXPECT_EQ(session.files().size(), LinkSession::kFileLimit);
    // Recorded again, the first gets the new path but not a new place.
    session.rememberFiles({{u("r0"), u("/moved")}});
    EXPECT_EQ(session.files().value(u("r0")), u("/moved"));
    session.rememberFiles({{u("r4000"), u("/f/4000")}});
    EXPECT_EQ(session.files().size(), LinkSession::kFileLimit);
    EXPECT_FALSE(session.files().contains(u("r0")));
    EXPECT_TRUE(session.files().contains(u("r1")));
    EXPECT_TRUE(session.files().contains(u("r4000")));
}
