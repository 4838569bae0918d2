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
    auto* notifications = new RecordingNotifications;
    app::phone::watchDesktop(model, wiring.link(), std::unique_ptr<DesktopNotifications>(notifications));
    // What waited at the first look is not news.
    EXPECT_TRUE(notifications->posted.isEmpty());

    model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.insert(chat.id, QStringLiteral("The engine stopped.")); });
    ASSERT_TRUE(waitFor("the failed chat to be announced", [&] { return !notifications->posted.isEmpty(); }));
    ASSERT_EQ(notifications->posted.size(), 1);
    const DesktopNotification notice = notifications->posted.first();
    // A second chat fails: only it is announced, the first is not again.
    const Chat other = model.conversations().createChat(product.id);
    model.editChatErrors([&](QHash<QUuid, QString>& errors) { errors.insert(other.id, QStringLiteral("No answer.")); });
    ASSERT_TRUE(waitFor("the second chat to be announced", [&] { return notifications->posted.size() >= 2; }));
    EXPECT_EQ(notifications->posted.size(), 2);
    EXPECT_NE(notifications->posted.at(1).identifier, notice.identifier);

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
    waits.sleep(3600000);
    EXPECT_EQ(notifications->posted.size(), 1);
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
    ChatSessionBinding binding;
    binding.projectPath = QStringLiteral("/projects/lantern");
    binding.claudeSessionID = QStringLiteral("session-lantern");
    binding.startedAt = kNow.addSecs(-3600);
    model.conversations().setSession(binding, chat.id);
    SupervisorInstance instance;
    instance.slug = QStringLiteral("lantern-0123456789ab");
    instance.projectPath = binding.projectPath;
    instance.sessionID = binding.claudeSessionID;
    instance.watchdogAlive = true;
    instance.workerStatus = QStringLiteral("idle");
    instance.startedAt = kNow.addSecs(-3600);
    const auto poll = [&] {
        SupervisorSnapshot snapshot = model.snapshot();
        snapshot.instances = {instance};
        snapshot.takenAt = base.clockNow;
        model.setSnapshot(snapshot);
    };
    poll();
    app::PhoneLinkWiring wiring{model};
    auto* notifications = new RecordingNotifications;
    app::phone::watchDesktop(model, wiring.link(), std::unique_ptr<DesktopNotifications>(notifications), &waits);

    struct Case {
        const char* name;
        std::function<void()> change;
        bool looks;
        qsizetype announced; // after the look, if any
    };
    const std::vector<Case> cases = {
        {"the same reading, a poll later", [&] { base.clockNow = base.clockNow.addSecs(4); }, false, 0},
        {"the same reading of an instance that started 10 s ago", [&] {
             instance.startedAt = base.clockNow.addSecs(-10);
             poll();
             waits.sleep(1000);
             base.clockNow = base.clockNow.addSecs(4);
         }, true, 0},
        {"the same reading once it is old enough", [&] { base.clockNow = base.clockNow.addSecs(120); }, true, 0},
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
        EXPECT_EQ(waits.waiting(), c.looks ? 1u : 0u);
        waits.sleep(1000);
        EXPECT_EQ(notifications->posted.size(), c.announced);
    }
}

} // namespace
} // namespace orvane::test
