#include "app/wiring/PhoneLinkWiring.h"
#include "app/wiring/phone/DesktopWatch.h"

#include "base/Waits.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/Navigation.h"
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

} // namespace
} // namespace orvane::test
