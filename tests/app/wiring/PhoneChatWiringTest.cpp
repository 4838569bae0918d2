// What a phone is shown of the application's chats: the open chat's record from the real
// model, history pages through "chat.history", and a page's buttons still working after the
// next republish. The last test walks it through the Node phone over real TLS.
#include "app/wiring/PhoneLinkWiring.h"
#include "app/wiring/phone/PhoneChats.h"
#include "app/wiring/phone/PhoneProjection.h"

#include "../../phonelink/PhoneSupport.h"
#include "chat/ChatArea.h"
#include "chat/gates/ChatHolds.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/MobileLink.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Builds a real model with one chat of numbered messages, acts as a phone on it and checks the
// JSON that phone would be given. Apart from the Node test, operations go straight to the link for
// a session without a connection; the tests then project the model by hand and read the session's
// projection. A chat is opened before the republish that should carry its record. Projections are
// replaced on each republish, while buttons and reports handed out earlier stay with the session,
// and several tests depend on that difference. Message n has the text "mN", so an expected window
// can be worked out from its numbers.
QString phoneKey(const QUuid& id)
{
    // QUuid prints lower case, while ids cross the link in upper case without braces. Without the
    // conversion, lookups by key and string comparisons would miss.
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// A model with one product and one chat of `count` messages, texts "m1" … "mN", and the
// phone link over it with one ready session.
struct PhoneChatApp {
    // Has to stay the first member: the model reference below is bound to what base.open()
    // returns, and members are initialised in the order they are declared.
    ModelFixture base;
    AppModel& model;
    std::unique_ptr<ModelRun> run;
    // A plain pointer that comes together with the run; nothing here deletes it, and it is used
    // only while the run is held.
    ChatArea* chats = nullptr;
    std::unique_ptr<app::PhoneLinkWiring> wiring;
    QUuid product;
    QUuid chat;
    // The test's own copies, counted from zero, so entries[210] is "m211". Later changes in the
    // model, such as a new delivery state, do not show here.
    std::vector<ConversationEntry> entries;
    std::unique_ptr<LinkSession> session;
    QString deviceID;
    QString secret;

    PhoneChatApp(const QString& name, int count)
        : base(name)
        , model(base.open())
    {
        auto made = ChatArea::createRun(model);
        run = std::move(made.run);
        chats = made.chats;
        wiring = std::make_unique<app::PhoneLinkWiring>(model);
        app::phone::handChatsToPhones(wiring->link(), chats);
        product = model.products().createProduct(u("Shop"), {}, QString()).id;
        chat = model.conversations().createChat(product).id;
        // Odd numbers are the user's messages and even ones the foreman's, so a test that needs a
        // user message picks an even index. Times lie one second apart, which gives the messages
        // one clear order.
        for (int i = 1; i <= count; ++i) {
            ConversationEntry entry;
            entry.id = QUuid::createUuid();
            entry.productID = product;
            entry.chatID = chat;
            entry.kind = i % 2 ? ConversationEntry::Kind::User : ConversationEntry::Kind::Foreman;
            entry.at = kNow.addSecs(i);
            entry.text = u("m%1").arg(i);
            entries.push_back(entry);
        }
        model.conversations().appendAll(entries);
        // The Node test logs in with this device id and secret. The session below needs no secret,
        // because setReady puts it past the login.
        const auto paired = wiring->link().devices().pair(u("Phone"), u("ios"), u("1"), kNow);
        deviceID = paired.deviceID;
        secret = paired.secret;
        session = std::make_unique<LinkSession>(nullptr, u("127.0.0.1"), &wiring->link());
        session->setReady(deviceID, LinkClientApp{});
    }
    ~PhoneChatApp()
    {
        // What uses something goes before what it uses: the session points at the link inside the
        // wiring, and the wiring was built over the model. The base is destroyed after this body,
        // so the model outlives all three.
        session.reset();
        wiring.reset();
        run.reset();
    }

    // What a republish gives this session; it is nobody's connection, so the link's own
    // publishing passes it by.
    void republish()
    {
        MobileLink& link = wiring->link();
        session->publish(app::phone::project(model, link, *session, link.desktop()));
    }
    std::optional<MobileLink::Outcome> perform(const QString& op, const QJsonObject& args)
    {
        // Stays empty if the operation has not answered by the time perform returns, so callers
        // check first for an answer and then for a value or an error. The callback writes to this
        // local, so the helper suits operations that answer at once.
        std::optional<MobileLink::Outcome> got;
        wiring->link().perform(LinkRequest{u("request"), u("1"), op, LinkJSON(args)}, *session,
                               [&](MobileLink::Outcome outcome) { got = outcome; });
        return got;
    }
    [[nodiscard]] QStringList texts(const QJsonArray& records) const
    {
        // A record without a text adds an empty string instead of being skipped, so an unexpected
        // entry makes the comparison fail.
        QStringList found;
        for (const QJsonValue& record : records)
            found.append(record.toObject().value(u("text")).toString());
        return found;
    }
    [[nodiscard]] QStringList textsOf(int first, int last) const
    {
        // Both ends are included: textsOf(16, 75) gives 60 texts.
        QStringList found;
        for (int i = first; i <= last; ++i)
            found.append(u("m%1").arg(i));
        return found;
    }
};

// An open chat reaches the phone with its newest 60 entries and its header; the ids of all
// it shows are known to the session, so a deleted entry can be told apart from an old one.
TEST(PhoneChatWiring, AnOpenChatIsProjectedWithItsNewestSixtyEntries)
{
    // With 75 messages and a window of 60, the 15 oldest fall outside, so the record starts at
    // "m16" and hasEarlier is true.
    PhoneChatApp app(u("phone-chat-record"), 75);
    const std::optional<MobileLink::Outcome> opened = app.perform(u("chat.open"), {{u("chatID"), phoneKey(app.chat)}});
    ASSERT_TRUE(opened && opened->has_value());
    app.republish();
    ASSERT_TRUE(app.session->projection());
    const LinkProjection& shown = *app.session->projection();
    const QString key = phoneKey(app.chat);
    ASSERT_TRUE(shown.chats.contains(key));
    const QJsonObject record = shown.chats.value(key);
    EXPECT_EQ(app.texts(record.value(u("entries")).toArray()), app.textsOf(16, 75));
    EXPECT_TRUE(record.value(u("hasEarlier")).toBool());
    EXPECT_EQ(record.value(u("id")).toString(), key);
    EXPECT_EQ(record.value(u("productID")).toString(), phoneKey(app.product));
    EXPECT_FALSE(record.value(u("status")).toObject().value(u("code")).toString().isEmpty());
    EXPECT_FALSE(record.value(u("composer")).toObject().value(u("groups")).toArray().isEmpty());
    // Counts the whole chat, 75, and not the 60 entries in the record.
    EXPECT_EQ(shown.visibleEntries.value(key).size(), 75);
    const QJsonObject newest = record.value(u("entries")).toArray().last().toObject();
    // The newest is "m75", an odd number and therefore one of the user's messages.
    EXPECT_EQ(newest.value(u("kind")).toString(), u("user"));
    EXPECT_EQ(newest.value(u("author")).toString(), u("You"));

    // A report whose task is gone is left out; the cut still follows the 60 taken, so the
    // record carries 59.
    ConversationEntry report;
    report.id = QUuid::createUuid();
    report.productID = app.product;
    report.chatID = app.chat;
    report.kind = ConversationEntry::Kind::Report;
    // A fresh id that belongs to no task. The time below puts the report after "m75", so it takes
    // one of the newest 60 places.
    report.taskID = QUuid::createUuid();
    report.at = kNow.addSecs(100);
    app.model.conversations().append(report);
    app.republish();
    const QJsonObject again = app.session->projection()->chats.value(key);
    // Of 76 entries the newest 60 are "m17" to "m75" and the report. Were the report dropped
    // before the cut, "m16" would move up and the record would hold 60 again.
    EXPECT_EQ(app.texts(again.value(u("entries")).toArray()), app.textsOf(17, 75));
    EXPECT_TRUE(again.value(u("hasEarlier")).toBool());
}

TEST(PhoneChatWiring, HistoryPagesAreCutBeforeTheEntryThePhoneNames)
{
    PhoneChatApp app(u("phone-chat-history"), 250);
    const QString chat = phoneKey(app.chat);
    struct Case {
        const char* what;
        QJsonObject args;
        QStringList texts;
        bool hasEarlier;
    };
    // The entry named in "before" is not part of its page: entries[210] is "m211", so 40 before it
    // are "m171" to "m210". A limit of 500 is cut to 200, giving "m11" to "m210" with ten still
    // earlier. Before "m41" exactly 40 remain, the edge case where a full page has nothing
    // earlier. Without a usable limit the page has 40 entries, "m211" to "m250".
    const Case cases[] = {
        {"the newest page", {{u("chatID"), chat}}, app.textsOf(211, 250), true},
        {"forty before entry 211", {{u("chatID"), chat}, {u("before"), phoneKey(app.entries[210].id)}, {u("limit"), 40}},
         app.textsOf(171, 210), true},
        {"at most 200", {{u("chatID"), chat}, {u("before"), phoneKey(app.entries[210].id)}, {u("limit"), 500}},
         app.textsOf(11, 210), true},
        {"the first page", {{u("chatID"), chat}, {u("before"), phoneKey(app.entries[40].id)}, {u("limit"), 40}},
         app.textsOf(1, 40), false},
        {"an unknown entry means the newest page", {{u("chatID"), chat}, {u("before"), phoneKey(QUuid::createUuid())}},
         app.textsOf(211, 250), true},
        {"a limit of the wrong kind is 40", {{u("chatID"), chat}, {u("limit"), u("many")}}, app.textsOf(211, 250), true},
    };
    for (const Case& c : cases) {
        const std::optional<MobileLink::Outcome> got = app.perform(u("chat.history"), c.args);
        ASSERT_TRUE(got && got->has_value()) << c.what;
        // The answer is read back through the DTO, so a page that does not parse fails here before
        // its entries are compared.
        const std::optional<HistoryPageDTO> page = HistoryPageDTO::fromJson(**got);
        ASSERT_TRUE(page) << c.what;
        QJsonArray entries;
        for (const QJsonObject& entry : page->entries)
            entries.append(entry);
        EXPECT_EQ(app.texts(entries), c.texts) << c.what;
        EXPECT_EQ(page->hasEarlier, c.hasEarlier) << c.what;
    }
    // An unknown chat is an error, unlike an unknown entry, which falls back to the newest page.
    const std::optional<MobileLink::Outcome> unknown =
        app.perform(u("chat.history"), {{u("chatID"), phoneKey(QUuid::createUuid())}});
    ASSERT_TRUE(unknown && !unknown->has_value());
    EXPECT_EQ(unknown->error(), (LinkError{u("not_found"), u("chat")}));
    // The error names the argument that is absent, although "before" was sent.
    const std::optional<MobileLink::Outcome> missing = app.perform(u("chat.history"), {{u("before"), chat}});
    ASSERT_TRUE(missing && !missing->has_value());
    EXPECT_EQ(missing->error(), (LinkError{u("bad_request"), u("chatID")}));
}

// "Send again" on a failed message only a history page shows still works after the
// republish that follows, and runs once: the message is resent, then the button is stale.
TEST(PhoneChatWiring, APagesButtonStillWorksAfterTheNextRepublish)
{
    PhoneChatApp app(u("phone-chat-page-ids"), 100);
    // "m5", a user message well outside the newest 60 of 100, which begin at "m41". No record of
    // the open chat can therefore carry its button.
    const ConversationEntry& failed = app.entries[4];
    app.model.conversations().setDelivery(failed.id, ConversationEntry::Delivery::Failed);
    ASSERT_TRUE(app.perform(u("chat.open"), {{u("chatID"), phoneKey(app.chat)}}));
    // No limit is given, so the page is the 40 before "m41", that is "m1" to "m40", and the failed
    // message sits at index 4.
    const std::optional<MobileLink::Outcome> got = app.perform(
        u("chat.history"), {{u("chatID"), phoneKey(app.chat)}, {u("before"), phoneKey(app.entries[40].id)}});
    ASSERT_TRUE(got && got->has_value());
    const QString retry = u("retry:") + phoneKey(failed.id);
    const QJsonObject shown = HistoryPageDTO::fromJson(**got)->entries.at(4);
    ASSERT_EQ(shown.value(u("actions")).toArray().at(0).toObject().value(u("id")).toString(), retry);

    app.republish();
    // Shows that the invoke below cannot be served from the projection; it has to find the button
    // the session kept from the history page.
    EXPECT_FALSE(app.session->projection()->actions.contains(retry)) << "the rebuild carries only the newest entries";
    const std::optional<MobileLink::Outcome> invoked = app.perform(u("action.invoke"), {{u("id"), retry}});
    ASSERT_TRUE(invoked);
    ASSERT_TRUE(invoked->has_value()) << invoked->error().code.toStdString();
    // Asks the model again, since the copy in entries never changes. Any state but Failed will do,
    // because how far the resend gets is not the point here.
    EXPECT_NE(app.model.conversations().entry(failed.id)->delivery, ConversationEntry::Delivery::Failed);
    const std::optional<MobileLink::Outcome> twice = app.perform(u("action.invoke"), {{u("id"), retry}});
    ASSERT_TRUE(twice && !twice->has_value());
    EXPECT_EQ(twice->error().code, u("stale")) << "the kept button checks its cause when it runs";
}

// A macro because GTEST_SKIP returns from the function it stands in; inside a helper it would
// leave the test running. It declares "why" and the named variable in the test's own scope, so it
// can be used once per scope.
#define PHONE_CHAT_NODE_WS(modules)                                                                                    \
    QString why;                                                                                                       \
    const std::optional<QString> modules = nodeWsModules(why);                                                         \
    if (!modules)                                                                                                      \
        GTEST_SKIP() << why.toStdString();

// A paired phone opens a chat and pages back through it over real TLS.
TEST(PhoneChatWiring, APhoneOpensAChatAndPagesBackOverTheLink)
{
    PHONE_CHAT_NODE_WS(modules)
    PhoneChatApp app(u("phone-chat-e2e"), 70);
    MobileLink& link = app.wiring->link();
    // Port 0 lets the system pick a free port, so parallel runs do not collide. The port in use is
    // read from serverState after the start.
    link.setPreferredPort(0);
    link.start(true);
    ASSERT_EQ(link.serverState().kind, LinkServer::State::Kind::Listening);
    // The arguments are read by position: port, login details, then what to do and in which chat.
    // The device id and secret are those from the pairing in the constructor.
    const PhoneRun run = runPhone(*modules, {QString::number(link.serverState().port), u("credential"), u(""),
                                             app.deviceID, app.secret, u("history"), phoneKey(app.chat)});
    // Stopped before the checks, so a failed assertion does not leave the server listening.
    link.stop();
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    std::optional<QJsonObject> chatEvent;
    std::optional<QJsonObject> page;
    // The first chat event is kept, as later ones could reflect a later state. The page is
    // recognised by the request id "history".
    for (const QJsonObject& record : run.records()) {
        if (record.value(u("event")).toString() == u("chat") && !chatEvent)
            chatEvent = record.value(u("data")).toObject();
        if (record.value(u("id")).toString() == u("history"))
            page = record;
    }
    ASSERT_TRUE(chatEvent) << run.events().join(u(" ")).toStdString();
    // 70 messages less the newest 60 leave ten earlier ones, so the record starts at "m11".
    EXPECT_EQ(app.texts(chatEvent->value(u("entries")).toArray()), app.textsOf(11, 70));
    ASSERT_TRUE(page);
    const QJsonObject data = page->value(u("result")).toObject();
    // The phone pages back by five: a page of the default 40 would have reached "m1". The five
    // before "m11" are "m6" to "m10", and "m1" to "m5" are still to come.
    EXPECT_EQ(app.texts(data.value(u("entries")).toArray()), app.textsOf(6, 10));
    EXPECT_TRUE(data.value(u("hasEarlier")).toBool());
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

// The tool-server ask of a held message: shown on the message the block was made for, and
// "stale" once the block was answered on the computer.
TEST(PhoneChatWiring, AHeldMessagesAskIsStaleOnceItsBlockIsAnswered)
{
    PhoneChatApp app(u("phone-chat-asks"), 3);
    const ConversationEntry& held = app.entries[2];
    app.model.conversations().setDelivery(held.id, ConversationEntry::Delivery::Failed);
    // The block names the message it holds, which is how the projection knows where to show the
    // ask.
    app.chats->holds().setMcpBlocked(app.chat, McpBlock{held.id, u("/w/shop"), {PendingToolServer{u("db"), u("db-serve")}}});
    ASSERT_TRUE(app.perform(u("chat.open"), {{u("chatID"), phoneKey(app.chat)}}));
    app.republish();
    const QJsonArray entries = app.session->projection()->chats.value(phoneKey(app.chat)).value(u("entries")).toArray();
    // Chat and message together form the key; the ask puts "mcp:" before it and its yes button
    // "mcp.yes:".
    const QString key = phoneKey(app.chat) + u(":") + phoneKey(held.id);
    EXPECT_TRUE(entries.at(0).toObject().value(u("asks")).toArray().isEmpty()) << "made for another message";
    const QJsonArray asks = entries.at(2).toObject().value(u("asks")).toArray();
    ASSERT_EQ(asks.size(), 1);
    EXPECT_EQ(asks.at(0).toObject().value(u("id")).toString(), u("mcp:") + key);
    EXPECT_EQ(asks.at(0).toObject().value(u("code")).toString(), u("db"));

    // No republish follows, so the session's projection still shows the ask. The refusal must come
    // from looking at the holds when the button runs.
    app.chats->holds().clearMcpBlocked(app.chat);
    const std::optional<MobileLink::Outcome> late = app.perform(u("action.invoke"), {{u("id"), u("mcp.yes:") + key}});
    ASSERT_TRUE(late && !late->has_value());
    EXPECT_EQ(late->error(), LinkProjection::stale());
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

// Each report of the chat's session is a button, newest first, also once the chat is
// archived; a report folder with decisions that parse opens its questions under their title,
// one whose decisions are damaged (or missing) opens the report under the chat's title.
TEST(PhoneChatWiring, TheChatsReportsAreButtonsTitledByTheirDecisions)
{
    PhoneChatApp app(u("phone-chat-reports"), 2);
    app.model.conversations().renameChat(app.chat, u("Launch chat"));
    const QString root = makeTempDir(u("phone-chat-report-folders"));
    // Makes one folder per report. Empty decisions write no decisions.json at all, which is the
    // missing case; the damaged case has the file with text that is not JSON.
    const auto report = [&root](const char* name, const QByteArray& decisions) {
        const QString dir = QDir(root).filePath(QString::fromLatin1(name));
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath(u("report.html"));
        writeFile(path, "<h1>Done</h1>");
        if (!decisions.isEmpty())
            writeFile(QDir(dir).filePath(u("decisions.json")), decisions);
        return path;
    };
    // The position matters: the number at the end of a button's id is the index in this list, so 0
    // is "plain", 1 is "asked" and 2 is "damaged".
    const std::vector<QString> paths{
        report("plain", {}),
        report("asked", R"({"title":"Launch plan","items":[{"id":"a","title":"Ship?","options":["Yes","Wait"]}]})"),
        report("damaged", "{not json")};
    ChatSessionBinding binding;
    binding.projectPath = root;
    binding.reportPaths = paths;
    app.model.conversations().setSession(binding, app.chat);
    ASSERT_TRUE(app.perform(u("chat.open"), {{u("chatID"), phoneKey(app.chat)}}));

    for (const bool archived : {false, true}) {
        app.model.conversations().setArchived(app.chat, archived);
        app.republish();
        const LinkProjection& shown = *app.session->projection();
        const QJsonObject record = shown.chats.value(phoneKey(app.chat));
        ASSERT_EQ(record.value(u("archived")).toBool(), archived);
        const QJsonArray buttons = record.value(u("actions")).toArray();
        const QString id = u("chatReport:") + phoneKey(app.chat) + u(":");
        QStringList reports;
        QStringList labels;
        for (const QJsonValue& button : buttons) {
            // The chat's record may carry other buttons too, and these are passed over so that the
            // order checked below is that of the reports alone.
            if (button.toObject().value(u("kind")).toString() != u("report"))
                continue;
            reports.append(button.toObject().value(u("id")).toString());
            labels.append(button.toObject().value(u("label")).toString());
        }
        // Newest first means the highest index first. The ids keep the index from the binding and
        // do not number the buttons as shown.
        EXPECT_EQ(reports, (QStringList{id + u("2"), id + u("1"), id + u("0")})) << archived;
        EXPECT_EQ(labels, (QStringList{u("Open the report"), u("Open the questions"), u("Open the report")}));
        EXPECT_EQ(shown.reports.value(id + u("1")).title, u("Launch plan"));
        EXPECT_EQ(shown.reports.value(id + u("2")).title, u("Launch chat"));
        EXPECT_EQ(shown.reports.value(id + u("0")).chatReportPath, paths[0]);
        // Kept by the session, so "report.open" finds them after the next rebuild too.
        EXPECT_TRUE(app.session->reports().contains(id + u("1")));
    }
}

} // namespace
} // namespace orvane::test
