// A start held by uncommitted changes, answered from a phone over the real model and chats: the
// held message's ask and the task's home item, each answer acting only on the question it was
// shown, and the commit message recorded as the user wrote it.
#include "app/wiring/PhoneLinkWiring.h"
#include "app/wiring/phone/PhoneChats.h"
#include "app/wiring/phone/PhoneProjection.h"

#include "chat/ChatArea.h"
#include "chat/delivery/ToolServerAnswers.h"
#include "chat/gates/ChatHolds.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "phonelink/LinkDevices.h"
#include "phonelink/LinkSession.h"
#include "phonelink/MobileLink.h"
#include "phonelink/projection/LinkActionIDs.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Checks that a question holding up a chat message or a task's start can be seen and answered
// through the phone link. GateApp builds the model, the chats, the link and one ready session. A
// test then puts a block or an ask into ChatHolds, reads it back as JSON from a fresh projection,
// and answers it with "action.invoke". ChatHolds is the state both sides share, so the tests look
// there for what an answer did. Action ids end in keys made by gateKey, which has to spell an id
// exactly as the projection does: upper case, no braces.
QString gateKey(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// One modified file under a fixed digest, which the tests later expect inside the recorded commit
// answer. With no author the tree stands for a repository where a commit has nobody to be made by.
DirtyTree gateTree(bool withAuthor)
{
    DirtyTree tree;
    tree.dirty = true;
    tree.branch = u("main");
    tree.digest = u("digest-1");
    if (withAuthor)
        tree.author = u("Ann <ann@example.org>");
    tree.keepPossible = true;
    tree.total = 1;
    // Status and path are kept apart here and meet with one space in the ask: " M" and "app.cpp"
    // are shown as " M app.cpp", leading blank included.
    tree.files.push_back({u(" M"), u("app.cpp")});
    return tree;
}

// Every id a projection hands out is of a form the catalogue knows.
void expectCatalogued(const LinkProjection& shown)
{
    // EXPECT rather than ASSERT lets one run report every id without a known form, each named in
    // its message.
    for (auto it = shown.actions.keyBegin(); it != shown.actions.keyEnd(); ++it)
        EXPECT_TRUE(LinkActionIDs::formOf(*it)) << it->toStdString();
    for (auto it = shown.reports.keyBegin(); it != shown.reports.keyEnd(); ++it)
        EXPECT_TRUE(LinkActionIDs::formOf(*it)) << it->toStdString();
    for (auto it = shown.files.keyBegin(); it != shown.files.keyEnd(); ++it)
        EXPECT_TRUE(LinkActionIDs::formOf(*it)) << it->toStdString();
}

// Owns everything one test needs. The base comes first because the model is a reference obtained
// from base.open(), and a test reaches the holds through the chats.
struct GateApp {
    ModelFixture base;
    AppModel& model;
    std::unique_ptr<ModelRun> run;
    ChatArea* chats = nullptr;
    std::unique_ptr<app::PhoneLinkWiring> wiring;
    std::unique_ptr<LinkSession> session;
    QUuid product;
    QUuid chat;

    explicit GateApp(const QString& name)
        : base(name)
        , model(base.open())
    {
        // The run is moved out and kept, while the chats are only a plain pointer from the same
        // result, so nothing may use them once the run is reset.
        auto made = ChatArea::createRun(model);
        run = std::move(made.run);
        chats = made.chats;
        wiring = std::make_unique<app::PhoneLinkWiring>(model, chats);
        app::phone::handChatsToPhones(wiring->link(), chats);
        product = model.products().createProduct(u("Shop"), {}, QString()).id;
        chat = model.conversations().createChat(product).id;
        // Pairing comes before the session because setReady needs the device id it returns.
        const QString device = wiring->link().devices().pair(u("Phone"), u("ios"), u("1"), kNow).deviceID;
        session = std::make_unique<LinkSession>(nullptr, u("127.0.0.1"), &wiring->link());
        session->setReady(device, LinkClientApp{});
    }
    ~GateApp()
    {
        // The session was given a pointer to the link inside the wiring, and the wiring was built
        // on the chats that came with the run, so they go in that order. It matches the reverse of
        // the declarations; keep both in step when adding a member.
        session.reset();
        wiring.reset();
        run.reset();
    }

    // Only stores a user message whose delivery failed and returns its id. Nothing holds it yet:
    // the test must still name that id in a DirtyTreeBlock.
    QUuid heldMessage(const QString& text)
    {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = product;
        entry.chatID = chat;
        entry.kind = ConversationEntry::Kind::User;
        entry.at = kNow;
        entry.text = text;
        entry.delivery = ConversationEntry::Delivery::Failed;
        model.conversations().append(entry);
        return entry.id;
    }
    // Turns every result into a LinkError so that a test can compare one code: "ok" for success,
    // the link's own error otherwise, and "no answer" when the wait ran out.
    LinkError invoke(const QString& id, const QJsonValue& input = QJsonValue::Undefined)
    {
        QJsonObject args{{u("id"), id}};
        // Left out, the input key is absent from the request; a null passed on purpose would still
        // be sent as a value.
        if (!input.isUndefined())
            args.insert(u("input"), input);
        std::optional<MobileLink::Outcome> got;
        wiring->link().perform(LinkRequest{u("request"), u("1"), u("action.invoke"), LinkJSON(args)}, *session,
                               [&](MobileLink::Outcome outcome) { got = std::move(outcome); });
        EXPECT_TRUE(waitFor("the answer", [&] { return got.has_value(); })) << id.toStdString();
        if (!got)
            return LinkError{u("no answer"), id};
        // Here *got is the outcome itself, so this asks whether the action succeeded, not whether
        // an answer came.
        return *got ? LinkError{u("ok"), QString()} : got->error();
    }
    // The asks of the chat's entry `entryID` as the phone's open chat shows them now.
    QJsonArray asksOf(const QUuid& entryID)
    {
        MobileLink& link = wiring->link();
        // Projected anew on each call, so the result follows the holds as they are now and not
        // what the session was last sent.
        const LinkProjection shown = app::phone::project(model, link, *session, link.desktop());
        expectCatalogued(shown);
        for (const QJsonValue& entry : shown.chats.value(gateKey(chat)).value(u("entries")).toArray()) {
            if (entry.toObject().value(u("id")).toString() == gateKey(entryID))
                return entry.toObject().value(u("asks")).toArray();
        }
        // Empty both for an entry that is not there and for one without asks.
        return {};
    }
    // Looks an item up by its full id in the home's attention list. An empty object means there is
    // no such item, which is how the tests see that a question has gone.
    QJsonObject homeItem(const QString& id)
    {
        MobileLink& link = wiring->link();
        const LinkProjection shown = app::phone::project(model, link, *session, link.desktop());
        expectCatalogued(shown);
        for (const QJsonValue& item : shown.home->value(u("attention")).toArray()) {
            if (item.toObject().value(u("id")).toString() == id)
                return item.toObject();
        }
        return {};
    }
};

TEST(PhoneStartGatesWiring, AHeldMessagesUncommittedChangesAreAnsweredFromThePhone)
{
    GateApp app(u("phone-dirty-chat"));
    // Two layers: the outer one is empty until the callback has run, the inner one is empty on
    // success.
    std::optional<std::optional<LinkError>> opened;
    app.wiring->link().perform(LinkRequest{u("request"), u("1"), u("chat.open"), LinkJSON(QJsonObject{{u("chatID"), gateKey(app.chat)}})},
                               *app.session, [&](MobileLink::Outcome o) { opened = o ? std::nullopt : std::optional(o.error()); });
    // Nothing waits here, so this holds only if the link answered before perform returned.
    ASSERT_TRUE(opened && !*opened);
    const QUuid first = app.heldMessage(u("Ship it"));
    ChatHolds& holds = app.chats->holds();
    holds.setDirtyTreeBlocked(app.chat, DirtyTreeBlock{first, u("/w/shop"), gateTree(false), std::nullopt, {}});
    // The key joins chat and message, so the action ids change as soon as another message takes
    // the chat's block.
    const QString key = gateKey(app.chat) + u(":") + gateKey(first);

    const QJsonArray asks = app.asksOf(first);
    ASSERT_EQ(asks.size(), 1);
    EXPECT_EQ(asks.first().toObject().value(u("id")).toString(), u("dirty:") + key);
    EXPECT_EQ(asks.first().toObject().value(u("code")).toString(), u(" M app.cpp"));

    // Git knows nobody here: the commit is refused before the message is looked at.
    const LinkError anonymous = app.invoke(u("dirty.commit:") + key, QJsonObject{{u("text"), u("Fix")}});
    EXPECT_EQ(anonymous.code, u("failed"));
    // A refused commit must leave no answer behind, or a later resend could pick it up.
    EXPECT_FALSE(holds.dirtyTreeAnswer(app.chat));

    // A newer message took the block: the ask of the first one no longer acts.
    const QUuid second = app.heldMessage(u("Ship it now"));
    // Set for the same chat, this replaces the first block. The tree now has an author, so the
    // checks below get past the refusal seen above.
    holds.setDirtyTreeBlocked(app.chat, DirtyTreeBlock{second, u("/w/shop"), gateTree(true), std::nullopt, {first}});
    EXPECT_TRUE(app.asksOf(first).isEmpty());
    EXPECT_EQ(app.invoke(u("dirty.dismiss:") + key).code, u("stale"));
    // The stale dismissal named the first message and must not have lifted the block of the
    // second.
    EXPECT_TRUE(holds.dirtyTreeBlocked(app.chat));

    const QString secondKey = gateKey(app.chat) + u(":") + gateKey(second);
    // Blank text trims down to nothing and is refused as a bad request, a different code from the
    // missing author's "failed".
    EXPECT_EQ(app.invoke(u("dirty.commit:") + secondKey, QJsonObject{{u("text"), u(" \n")}}).code, u("bad_request"));

    // The phone listed these changes; a key file that appeared since was never shown, so a
    // handler kept from then does not commit it.
    LinkProjection shown;
    (void)app::phone::chatRecord(app.model, app.chats, nullptr, app.chat, shown);
    // A copy of the handler as it was made for digest-1. It stays callable after the holds change,
    // like a button still on the phone's screen.
    const LinkProjection::Handler seen = shown.actions.value(u("dirty.commit:") + secondKey);
    ASSERT_TRUE(seen);
    DirtyTree grown = gateTree(true);
    grown.digest = u("digest-2");
    grown.total = 2;
    grown.files.push_back({u("??"), u(".env")});
    // Chat and message are the same as before, so the action id is too; only the tree differs,
    // digest-2 with two files against digest-1 with one.
    holds.setDirtyTreeBlocked(app.chat, DirtyTreeBlock{second, u("/w/shop"), grown, std::nullopt, {first}});
    std::optional<std::optional<LinkError>> kept;
    seen(QJsonObject{{u("text"), u("Fix")}}, [&](std::optional<LinkError> error) { kept = error; });
    // The outer layer says the handler has answered, the inner one that it answered with an error.
    ASSERT_TRUE(kept && *kept);
    EXPECT_EQ((*kept)->code, u("stale"));
    EXPECT_FALSE(holds.dirtyTreeAnswer(app.chat));
    // Puts the tree with digest-1 back, so that the commit below meets the changes it was shown.
    holds.setDirtyTreeBlocked(app.chat, DirtyTreeBlock{second, u("/w/shop"), gateTree(true), std::nullopt, {first}});
    // The answer is taken by the resend of the held messages at once: what it was is seen as it
    // is recorded.
    std::vector<DirtyTreeChoice> recorded;
    QObject::connect(&holds, &ChatHolds::changed, [&](const QUuid& chatID, ChatHolds::Aspect aspect) {
        if (chatID == app.chat && aspect == ChatHolds::Aspect::DirtyTreeAnswer) {
            // The signal carries no answer, so it is read from the holds at that moment; if it is
            // already gone, nothing is recorded.
            if (const std::optional<DirtyTreeChoice> answer = holds.dirtyTreeAnswer(app.chat))
                recorded.push_back(*answer);
        }
    });
    EXPECT_EQ(app.invoke(u("dirty.commit:") + secondKey, QJsonObject{{u("text"), u("  Fix  the footer \n")}}).code,
              u("ok"));
    // Blanks at both ends are cut while the double space inside stays: "  Fix  the footer \n"
    // becomes "Fix  the footer". Comparing the whole vector also shows that the answer was
    // recorded just once.
    EXPECT_EQ(recorded, (std::vector<DirtyTreeChoice>{DirtyTreeChoice{DirtyTreeChoice::Commit{u("Fix  the footer"), u("digest-1")}}}));
}

TEST(PhoneStartGatesWiring, ATaskHeldByUncommittedChangesIsAnsweredFromTheHome)
{
    GateApp app(u("phone-dirty-task"));
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = u("Tidy the footer");
    task.state = TaskState::Ready;
    task.productID = app.product;
    task.chatID = app.chat;
    task.createdAt = kNow;
    task.updatedAt = kNow;
    // Keeps what the store returned, so the ask below carries the task as it was stored.
    task = app.model.backlog().add(task);
    ChatHolds& holds = app.chats->holds();
    // The ask has an id of its own, and the phone's action ids are built from that id, not from
    // the task's.
    const DirtyTreeAsk asked{QUuid::createUuid(), task, u("/w/shop"), gateTree(true)};
    holds.setDirtyTreeAsk(asked);
    const QString key = gateKey(asked.id);

    const QJsonObject item = app.homeItem(u("task.dirty:") + key);
    ASSERT_FALSE(item.isEmpty());
    EXPECT_EQ(item.value(u("productID")).toString(), gateKey(app.product));
    EXPECT_EQ(item.value(u("chatID")).toString(), gateKey(app.chat));
    EXPECT_EQ(item.value(u("title")).toString(), u("Tidy the footer"));
    QStringList ids;
    for (const QJsonValue& action : item.value(u("actions")).toArray())
        ids.append(action.toObject().value(u("id")).toString());
    // Compared as a list, so the order of the four buttons counts as well as their ids.
    EXPECT_EQ(ids, QStringList({u("task.dirty.leave:") + key, u("task.dirty.commit:") + key,
                                u("task.dirty.wait:") + key, u("task.dirty.no:") + key}));

    EXPECT_EQ(app.invoke(u("task.dirty.no:") + key).code, u("ok"));
    EXPECT_FALSE(holds.dirtyTreeAsk());
    EXPECT_TRUE(app.homeItem(u("task.dirty:") + key).isEmpty());

    // A new question about the same task: the old answers never act on it.
    const DirtyTreeAsk again{QUuid::createUuid(), task, u("/w/shop"), gateTree(true)};
    // Task, folder and tree are unchanged; the new ask id alone makes the earlier buttons stale.
    holds.setDirtyTreeAsk(again);
    EXPECT_EQ(app.invoke(u("task.dirty.wait:") + key).code, u("stale"));
    EXPECT_EQ(holds.dirtyTreeAsk()->id, again.id);

    const QString newKey = gateKey(again.id);
    EXPECT_EQ(app.invoke(u("task.dirty.commit:") + newKey, QJsonObject{{u("text"), u("Tidy up")}}).code, u("ok"));
    EXPECT_FALSE(holds.dirtyTreeAsk()) << "the question went before the task started again";
    // The answer is filed under the task's id, since the question and its id are gone by now.
    ASSERT_TRUE(holds.dirtyTaskAnswer().contains(task.id));
    EXPECT_EQ(holds.dirtyTaskAnswer().value(task.id), (DirtyTreeChoice{DirtyTreeChoice::Commit{u("Tidy up"), u("digest-1")}}));
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

// The home lists what holds a chat's messages and its newest open question, before anything
// else the chat might show.
TEST(PhoneStartGatesWiring, TheHomeListsAHeldMessagesAskAndTheNewestOpenQuestion)
{
    // The chat is never opened in this test: the home has to list the ask and the question without
    // that.
    GateApp app(u("phone-home-asks"));
    const QUuid held = app.heldMessage(u("Ship it"));
    app.chats->holds().setDirtyTreeBlocked(app.chat, DirtyTreeBlock{held, u("/w/shop"), gateTree(true), std::nullopt, {}});
    // Appends a question, left open unless `answered` is set. Both questions get the same time, so
    // the later one counts as newer by being appended after the other.
    const auto question = [&](const QString& text, bool answered) {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = app.product;
        entry.chatID = app.chat;
        entry.kind = ConversationEntry::Kind::Question;
        entry.at = kNow.addSecs(5);
        entry.text = text;
        if (answered)
            entry.answer = u("Yes");
        app.model.conversations().append(entry);
        return entry.id;
    };
    const QUuid open = question(u("Which colour?"), false);

    const QString key = gateKey(app.chat) + u(":") + gateKey(held);
    // The home's item id is the chat ask's own id, "dirty:" and the key, with "ask:" put in front.
    const QJsonObject ask = app.homeItem(u("ask:dirty:") + key);
    ASSERT_FALSE(ask.isEmpty());
    EXPECT_EQ(ask.value(u("kind")).toString(), u("ask"));
    EXPECT_EQ(ask.value(u("chatID")).toString(), gateKey(app.chat));
    EXPECT_EQ(ask.value(u("productID")).toString(), gateKey(app.product));
    EXPECT_EQ(ask.value(u("code")).toString(), u(" M app.cpp"));
    EXPECT_EQ(ask.value(u("actions")).toArray().size(), 3);
    const QJsonObject asked = app.homeItem(u("question:") + gateKey(open));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.value(u("body")).toString(), u("Which colour?"));

    // The home's buttons act like the chat's.
    EXPECT_EQ(app.invoke(u("dirty.dismiss:") + key).code, u("ok"));
    EXPECT_FALSE(app.chats->holds().dirtyTreeBlocked(app.chat));
    EXPECT_TRUE(app.homeItem(u("ask:dirty:") + key).isEmpty());

    // A newer, answered question hides the older open one.
    question(u("Ship now?"), true);
    EXPECT_TRUE(app.homeItem(u("question:") + gateKey(open)).isEmpty());
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

// The two other questions a task's start can ask: tool servers and a folder without git. Each
// answer acts once, on the question it was shown.
TEST(PhoneStartGatesWiring, ATasksToolServerAndGitQuestionsAreAnsweredFromTheHome)
{
    GateApp app(u("phone-task-gates"));
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = u("Add the search");
    task.state = TaskState::Ready;
    task.createdAt = kNow;
    task.updatedAt = kNow;
    // Neither product nor chat was set, which is what the checks on the home item below rely on.
    task = app.model.backlog().add(task);
    ChatHolds& holds = app.chats->holds();

    QList<PendingToolServer> servers;
    // Ten servers against the 8 passed to namesSummary below, so the list is longer than that
    // number.
    for (int i = 0; i < 10; ++i)
        servers.append({u("server%1").arg(i), u("npx s%1").arg(i)});
    const McpAsk tools{QUuid::createUuid(), task, u("/w/shop"), servers};
    holds.setMcpAsk(tools);
    const QString toolsKey = gateKey(tools.id);
    const QJsonObject item = app.homeItem(u("task.mcp:") + toolsKey);
    ASSERT_FALSE(item.isEmpty());
    EXPECT_EQ(item.value(u("productID")).toString(), QString()) << "a task of no product";
    EXPECT_FALSE(item.contains(u("chatID")));
    QStringList names;
    for (const PendingToolServer& server : servers)
        names.append(server.name);
    // The expected text comes from the function itself: this checks that the phone shows that
    // summary, not how it is worded.
    EXPECT_EQ(item.value(u("code")).toString(), ToolServerAnswers::namesSummary(names, 8));
    EXPECT_EQ(item.value(u("actions")).toArray().size(), 3);
    EXPECT_EQ(app.invoke(u("task.mcp.later:") + toolsKey).code, u("ok"));
    EXPECT_FALSE(holds.mcpAsk());
    // "Later" already took the question away, so even the opposite answer with the same key finds
    // nothing to act on.
    EXPECT_EQ(app.invoke(u("task.mcp.yes:") + toolsKey).code, u("stale"));

    const GitConsentAsk git{QUuid::createUuid(), task, u("/w/plain")};
    holds.setGitConsentAsk(git);
    const QString gitKey = gateKey(git.id);
    const QJsonObject gitItem = app.homeItem(u("task.git:") + gitKey);
    ASSERT_FALSE(gitItem.isEmpty());
    EXPECT_EQ(gitItem.value(u("code")).toString(), u("/w/plain"));
    EXPECT_EQ(app.invoke(u("task.git.yes:") + gitKey).code, u("ok")) << "answered before git exists";
    // Taking the answer removes the question at once, which is why the "no" that follows is stale.
    EXPECT_FALSE(holds.gitConsentAsk());
    EXPECT_EQ(app.invoke(u("task.git.no:") + gitKey).code, u("stale"));
}

} // namespace
} // namespace orvane::test
