/*
 * Checks which desktop notifications the watch posts as the model's chats change while the
 * application is not in front. A test opens a model, builds the phone wiring over it and hands
 * watchDesktop an object that records what is posted; it then changes errors, snapshots or entries
 * and reads the record. The watch does not look at the moment of a change but after a short wait
 * that gathers several changes. The first test lets that wait pass in real time, while the others
 * pass their own ManualWaits, count the pending waits and end them with sleep(). The watch must be
 * started before the change under test, because what it finds at its start is not announced.
 */
#include "app/wiring/PhoneLinkWiring.h"
#include "app/wiring/phone/DesktopWatch.h"

#include "base/Waits.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/Navigation.h"
#include "model/snapshot/SupervisorSnapshot.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "phonelink/MobileLink.h"
#include "platform/DesktopNotifications.h"
#include "support/TestSupport.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// The desktop follows the same list of what waits as the phones' home: a chat that fails
// while the application is in the background is announced once, and a click opens it.
TEST(PhoneDesktopWatch, WhatNewlyWaitsIsAnnouncedOnceAndAClickOpensItsChat)
{
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        GTEST_SKIP() << "the application counts as in front here, so nothing is announced";
    ModelFixture base{QStringLiteral("phone-desktop-watch")};
    AppModel& model = base.open();
    const Product product = model.products().createProduct(QStringLiteral("Lantern"), {}, QString());
    const Chat chat = model.conversations().createChat(product.id);
    app::PhoneLinkWiring wiring{model};
    // The watch takes ownership through the unique_ptr made just below. This plain pointer is only
    // for reading the record and sending clicks, so the test must not delete it.
    auto* notifications = new RecordingNotifications;
    app::phone::watchDesktop(model, wiring.link(), std::unique_ptr<DesktopNotifications>(notifications));
    // What waited at the first look is not news.
    EXPECT_TRUE(notifications->posted.isEmpty());

    // The chat has no entries at all, so its error alone is what makes it wait.
    model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.insert(chat.id, QStringLiteral("The engine stopped.")); });
    // No waits object was passed here, so the delay passes in real time. The assertion stops the
    // test on a time-out, since first() below needs a non-empty list.
    ASSERT_TRUE(waitFor("the failed chat to be announced", [&] { return !notifications->posted.isEmpty(); }));
    ASSERT_EQ(notifications->posted.size(), 1);
    // Taken by value: a reference into the list could dangle once the second notification is
    // appended.
    const DesktopNotification notice = notifications->posted.first();
    // A second chat fails: only it is announced, the first is not again.
    const Chat other = model.conversations().createChat(product.id);
    // The first chat's error is still in the map, so both chats wait at the next look. A watch
    // that forgot what it had announced would post the first again and bring the count to 3.
    model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.insert(other.id, QStringLiteral("No answer.")); });
    ASSERT_TRUE(waitFor("the second chat to be announced", [&] { return notifications->posted.size() >= 2; }));
    EXPECT_EQ(notifications->posted.size(), 2);
    EXPECT_NE(notifications->posted.at(1).identifier, notice.identifier);

    // Leaves for another page first, so that the product route found after the click can only come
    // from the click.
    model.navigation().navigate(Route::of(Route::Kind::Products));
    notifications->click(notice.identifier);
    EXPECT_EQ(model.route(), Route::product(product.id));
}

// The look again after a change counts the time the machine sleeps: a chat that failed just
// before a sleep is announced as the machine wakes, not after 0.4 s more of awake time.
TEST(PhoneDesktopWatch, AChangeJustBeforeASleepIsAnnouncedOnWaking)
{
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        GTEST_SKIP() << "the application counts as in front here, so nothing is announced";
    // Declared before the fixture and the wiring, so it is destroyed after them: the watch keeps
    // using this object for as long as it runs.
    ManualWaits waits;
    ModelFixture base{QStringLiteral("phone-desktop-sleep")};
    AppModel& model = base.open();
    const Product product = model.products().createProduct(QStringLiteral("Lantern"), {}, QString());
    const Chat chat = model.conversations().createChat(product.id);
    app::PhoneLinkWiring wiring{model};
    auto* notifications = new RecordingNotifications;
    app::phone::watchDesktop(model, wiring.link(), std::unique_ptr<DesktopNotifications>(notifications), &waits);

    model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.insert(chat.id, QStringLiteral("The engine stopped.")); });
    ASSERT_EQ(waits.waiting(), 1u);
    EXPECT_TRUE(notifications->posted.isEmpty()) << "announced 0.4 s after the change";
    // An hour in milliseconds, far more than the 0.4 s the look was put off by. One jump stands
    // for the whole sleep, and the look must follow without more time passing.
    waits.sleep(3600000);
    EXPECT_EQ(notifications->posted.size(), 1);
    // The look used up its wait and planned no other.
    EXPECT_EQ(waits.waiting(), 0u);
}

// A poll that read nothing new costs no look at what waits, unless the clock alone can change
// it (an instance too young to be taken for dead); a poll that brings a question is announced.
TEST(PhoneDesktopWatch, OnlyAPollThatCanChangeWhatWaitsIsLookedAt)
{
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        GTEST_SKIP() << "the application counts as in front here, so nothing is announced";
    ManualWaits waits;
    ModelFixture base{QStringLiteral("phone-desktop-polls")};
    AppModel& model = base.open();
    const Product product = model.products().createProduct(QStringLiteral("Lantern"), {}, QString());
    const Chat chat = model.conversations().createChat(product.id);
    const Chat other = model.conversations().createChat(product.id);
    // A message in the second chat that the third case rewrites, to cause a look that has nothing
    // to do with the instance.
    ConversationEntry answering;
    answering.id = QUuid::createUuid();
    answering.productID = product.id;
    answering.chatID = other.id;
    answering.kind = ConversationEntry::Kind::Foreman;
    answering.at = kNow;
    model.conversations().append(answering);
    const QUuid answer = answering.id;
    ChatSessionBinding binding;
    binding.projectPath = QStringLiteral("/projects/lantern");
    binding.claudeSessionID = QStringLiteral("session-lantern");
    binding.startedAt = kNow.addSecs(-3600);
    model.conversations().setSession(binding, chat.id);
    // Carries the same project path and session id as the chat's binding, which ties the instance
    // to that chat. It starts out an hour old, so that at first the passing of time changes
    // nothing about it.
    SupervisorInstance instance;
    instance.slug = QStringLiteral("lantern-0123456789ab");
    instance.projectPath = binding.projectPath;
    instance.sessionID = binding.claudeSessionID;
    instance.watchdogAlive = true;
    instance.workerStatus = QStringLiteral("idle");
    instance.startedAt = kNow.addSecs(-3600);
    // Reads the instance and the fixture's clock at the time of the call, so a case changes those
    // and the loop's poll() then delivers them. Only the instances and the time of the snapshot
    // are replaced.
    const auto poll = [&] {
        SupervisorSnapshot snapshot = model.snapshot();
        snapshot.instances = {instance};
        snapshot.takenAt = base.clockNow;
        model.setSnapshot(snapshot);
    };
    // The first reading has to come before the watch starts; otherwise the first case would
    // deliver a new instance and not a repeated reading.
    poll();
    app::PhoneLinkWiring wiring{model};
    auto* notifications = new RecordingNotifications;
    app::phone::watchDesktop(model, wiring.link(), std::unique_ptr<DesktopNotifications>(notifications), &waits);

    struct Case {
        const char* name;
        std::function<void()> change;
        bool looks;
        // A running total over all cases, not the number this case adds.
        qsizetype announced; // after the look, if any
    };
    // The cases build on one another and must keep their order: the clock and the instance carry
    // over. After the second case the instance is 10 + 4 = 14 s old at the loop's poll, and after
    // the third 14 + 120 = 134 s.
    const std::vector<Case> cases = {
        {"the same reading, a poll later", [&] { base.clockNow = base.clockNow.addSecs(4); }, false, 0},
        {"the same reading of an instance that started 10 s ago", [&] {
             instance.startedAt = base.clockNow.addSecs(-10);
             poll();
             // The poll just above brought a changed start time, which plans a look of its own.
             // Running it here leaves the loop to count only what the repeated reading causes.
             waits.sleep(1000);
             base.clockNow = base.clockNow.addSecs(4);
         }, true, 0},
        // A look at one chat's new entries is no look at what the clock did to the others.
        {"the same reading once it is old enough, after a look at another chat's entries", [&] {
             base.clockNow = base.clockNow.addSecs(120);
             model.conversations().updateEntryContent(answer, {}, QStringLiteral("More of the answer"),
                                                      ConversationStore::Persist::No);
             // Uses up the look that the entry change planned. The poll that follows must still
             // plan one, because the instance has grown old since it was last judged.
             waits.sleep(1000);
         }, true, 0},
        {"then the same again", [&] { base.clockNow = base.clockNow.addSecs(4); }, false, 0},
        {"the instance asks a question", [&] {
             PendingUserQuestion question;
             question.questions.push_back({QStringLiteral("Which one?"), std::nullopt, {}, false, std::nullopt});
             instance.pendingQuestion = question;
             base.clockNow = base.clockNow.addSecs(4);
         }, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        poll();
        // Counted before any time passes, so it tells whether the poll planned a look, apart from
        // whether that look finds news.
        EXPECT_EQ(waits.waiting(), c.looks ? 1u : 0u);
        // 1000 ms is past the 0.4 s delay, so a planned look runs here and the next case starts
        // with none pending.
        waits.sleep(1000);
        EXPECT_EQ(notifications->posted.size(), c.announced);
    }
}

// What waits in a chat is seen as its entries change, while an answer streams into a long chat
// and its chunks cost the watch only that chat's newest entries: a question asked there or in
// another chat, the question of a chat made meanwhile, and an older question once the newer
// one is hidden.
TEST(PhoneDesktopWatch, QuestionsAreSeenWhileAnAnswerStreamsIntoALongChat)
{
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        GTEST_SKIP() << "the application counts as in front here, so nothing is announced";
    ManualWaits waits;
    ModelFixture base{QStringLiteral("phone-desktop-stream")};
    AppModel& model = base.open();
    ConversationStore& store = model.conversations();
    const Product product = model.products().createProduct(QStringLiteral("Lantern"), {}, QString());
    const Chat chat = store.createChat(product.id);
    const Chat other = store.createChat(product.id);
    const auto add = [&](ConversationEntry::Kind kind, const QUuid& chatID, const QDateTime& at, const QString& text) {
        ConversationEntry entry;
        entry.id = QUuid::createUuid();
        entry.productID = product.id;
        entry.chatID = chatID;
        entry.kind = kind;
        entry.at = at;
        entry.text = text;
        // Marks a foreman's entry as an answer still being written; the other kinds carry no such
        // mark.
        entry.turnFinished = kind == ConversationEntry::Kind::Foreman ? std::optional(false) : std::nullopt;
        store.append(entry);
        return entry.id;
    };
    // Fills the chat with 400 entries, one second apart and in order of time: i = 0 is a foreman's
    // at kNow - 400 s, i = 399 a user's at kNow - 1 s.
    for (int i = 0; i < 400; ++i)
        add(i % 2 ? ConversationEntry::Kind::User : ConversationEntry::Kind::Foreman, chat.id, kNow.addSecs(i - 400),
            QStringLiteral("earlier words"));
    const QUuid answer = add(ConversationEntry::Kind::Foreman, chat.id, kNow, QString());
    app::PhoneLinkWiring wiring{model};
    auto* notifications = new RecordingNotifications;
    app::phone::watchDesktop(model, wiring.link(), std::unique_ptr<DesktopNotifications>(notifications), &waits);
    int chatListChanges = 0;
    QObject::connect(&store, &ConversationStore::chatsChanged, [&] { ++chatListChanges; });

    int chunks = 0;
    // Each call replaces the answer's one block with a longer text under the same block id, as a
    // growing answer does: the third call writes the sentence three times. Nothing is persisted.
    const auto stream = [&] {
        ConversationBlock block;
        block.id = QStringLiteral("m");
        block.kind = ConversationBlock::Kind::Markdown;
        block.text = QStringLiteral("A chunk of the answer. ").repeated(++chunks);
        store.updateEntryContent(answer, {block}, block.text, ConversationStore::Persist::No);
    };
    // Set by the second case and read by the one that hides the newer question, so those cases
    // cannot be reordered or run alone.
    QUuid newest;
    std::optional<Chat> made;
    struct Case {
        const char* name;
        std::function<void()> change;
        // The change touches only entries, not the list of chats.
        bool entriesOnly;
        QStringList announced; // every body so far
    };
    // "Which size?" is dated 100 s before "Which colour?" in the same chat, so the newer question
    // covers it and its own case adds no body. It is announced only when the newer one is hidden.
    const std::vector<Case> cases = {
        {"chunks of the answer", [&] { stream(); stream(); }, true, {}},
        {"a question asked in the streaming chat",
         [&] { newest = add(ConversationEntry::Kind::Question, chat.id, kNow, QStringLiteral("Which colour?")); },
         true, {QStringLiteral("Which colour?")}},
        {"more chunks", [&] { stream(); }, true, {QStringLiteral("Which colour?")}},
        {"a question in another chat",
         [&] { add(ConversationEntry::Kind::Question, other.id, kNow, QStringLiteral("Ship now?")); }, true,
         {QStringLiteral("Which colour?"), QStringLiteral("Ship now?")}},
        {"an older question in the streaming chat",
         [&] { add(ConversationEntry::Kind::Question, chat.id, kNow.addSecs(-100), QStringLiteral("Which size?")); },
         true, {QStringLiteral("Which colour?"), QStringLiteral("Ship now?")}},
        {"the newer question hidden", [&] { store.hideEntry(newest); }, true,
         {QStringLiteral("Which colour?"), QStringLiteral("Ship now?"), QStringLiteral("Which size?")}},
        {"a question in a chat made meanwhile", [&] {
             // Making a chat changes the list of chats, which is why this case alone expects
             // entriesOnly to be false.
             made = store.createChat(product.id);
             add(ConversationEntry::Kind::Question, made->id, kNow, QStringLiteral("Which font?"));
         }, false, {QStringLiteral("Which colour?"), QStringLiteral("Ship now?"), QStringLiteral("Which size?"),
                    QStringLiteral("Which font?")}},
        {"its chunks again", [&] { stream(); }, true,
         {QStringLiteral("Which colour?"), QStringLiteral("Ship now?"), QStringLiteral("Which size?"),
          QStringLiteral("Which font?")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so the count below belongs to this change only.
        chatListChanges = 0;
        c.change();
        EXPECT_EQ(chatListChanges == 0, c.entriesOnly);
        // Two chunks in a row still leave one wait, and a change with nothing to announce plans a
        // look as well.
        EXPECT_EQ(waits.waiting(), 1u);
        waits.sleep(1000);
        QStringList bodies;
        // Collects every body from the start in the order of posting, so one comparison catches a
        // missing, a repeated and a misplaced notification.
        for (const DesktopNotification& posted : notifications->posted)
            bodies.append(posted.body);
        EXPECT_EQ(bodies, c.announced);
    }
}

} // namespace
} // namespace orvane::test
