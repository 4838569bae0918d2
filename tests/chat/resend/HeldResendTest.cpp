#include "uncommitted/GatesTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Delivery = ConversationEntry::Delivery;

// Three held messages: the first goes at once, each next one only after the one before has
// ended; a single one starts no wait at all.
TEST(HeldResend, MessagesGoOneAfterAnother)
{
    GatesFixture f(QStringLiteral("held-order"));
    const QUuid a = f.heldMessage(QStringLiteral("a"));
    const QUuid b = f.heldMessage(QStringLiteral("b"));
    const QUuid c = f.heldMessage(QStringLiteral("c"));

    f.held->resendHeldEntries({a, b, c}, f.chat.id);
    ASSERT_TRUE(waitFor("the first", [&] { return f.s.record->turns.size() == 4; }));
    EXPECT_EQ(f.s.record->turns[3].entryID, a);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.s.record->turns.size(), 4);
    f.endTurn(a);
    ASSERT_TRUE(waitFor("the second", [&] { return f.s.record->turns.size() == 5; }));
    EXPECT_EQ(f.s.record->turns[4].entryID, b);
    f.endTurn(b);
    ASSERT_TRUE(waitFor("the third", [&] { return f.s.record->turns.size() == 6; }));
    EXPECT_EQ(f.s.record->turns[5].entryID, c);
    f.endTurn(c);
    ASSERT_TRUE(waitFor("the chat idle", [&] { return !f.model->sendingChatIDs().contains(f.chat.id); }));
    EXPECT_EQ(f.turnEntries().count(a), 2);
    EXPECT_EQ(f.turnEntries().count(c), 2);
}

// The resend stops at whatever holds the chat again. Behind uncommitted changes the rest joins
// the block; behind any other hold it waits behind the held message and follows it when that
// message goes again.
TEST(HeldResend, StopsAtAnyHoldAndTheRestFollowsTheHeldMessage)
{
    enum class Hold { Dirty, Trust, GitConsent, Error, ToolServers };
    for (const Hold hold : {Hold::Dirty, Hold::Trust, Hold::GitConsent, Hold::Error, Hold::ToolServers}) {
        GatesFixture f(QStringLiteral("held-stop"));
        f.world.paused = true;
        const QUuid a = f.heldMessage(QStringLiteral("a"));
        const QUuid b = f.heldMessage(QStringLiteral("b"));
        const QUuid c = f.heldMessage(QStringLiteral("c"));
        f.held->resendHeldEntries({a, b, c}, f.chat.id);
        ASSERT_TRUE(waitFor("the first", [&] { return f.s.record->turns.size() == 4; }));

        // The delivery of `a` is refused again.
        f.model->conversations().setDelivery(a, Delivery::Failed);
        switch (hold) {
        case Hold::Dirty:
            f.gate->postDirtyTreeBlock(f.chat.id, a, QStringLiteral("/w"), treeOf(true, QStringLiteral("d")), std::nullopt);
            break;
        case Hold::Trust:
            f.holds->setTrustBlocked(f.chat.id, QStringLiteral("/w"));
            break;
        case Hold::GitConsent: // the start's own refusal clears the chat's error
            f.holds->setGitConsentBlocked(f.chat.id, QStringLiteral("/w"));
            break;
        case Hold::Error:
            f.model->editChatErrors([&](QHash<QUuid, QString>& m) { m.insert(f.chat.id, QStringLiteral("failed")); });
            break;
        case Hold::ToolServers:
            f.holds->setMcpBlocked(f.chat.id, McpBlock{a, QStringLiteral("/w"), {}});
            break;
        }
        const int turns = int(f.s.record->turns.size());
        f.endTurn(a);
        if (hold == Hold::Dirty) {
            ASSERT_TRUE(waitFor("the rest in the block", [&] {
                return f.holds->dirtyTreeBlocked().value(f.chat.id).waiting == QList<QUuid>{b, c};
            }));
        } else {
            ASSERT_TRUE(waitFor("the rest behind a", [&] { return f.held->waitingBehind(f.chat.id, a) == QList<QUuid>{b, c}; }))
                << int(hold);
        }
        EXPECT_EQ(f.s.record->turns.size(), turns) << int(hold);
        EXPECT_EQ(f.mark(b), Delivery::Failed);
        if (hold == Hold::Dirty)
            continue;
        // The hold is answered: `a` goes again, and the rest follows in order.
        f.resend->resendChatEntry(a);
        ASSERT_TRUE(waitFor("a again", [&] { return f.turnEntries().count(a) == 3; }));
        f.endTurn(a);
        ASSERT_TRUE(waitFor("b", [&] { return f.turnEntries().count(b) == 2; }));
        f.endTurn(b);
        ASSERT_TRUE(waitFor("c", [&] { return f.turnEntries().count(c) == 2; }));
        f.endTurn(c);
    }
}

// A delivery already in flight goes first, even before the first held message: the held
// message is not sent blind to the hold that delivery ends in.
TEST(HeldResend, WaitsForTheDeliveryInFlightBeforeTheFirst)
{
    GatesFixture f(QStringLiteral("held-inflight"));
    f.world.paused = true;
    const QUuid a = f.heldMessage(QStringLiteral("a"));
    const QUuid x = QUuid::createUuid();
    f.s.send(QStringLiteral("x"), f.chat.id, x);
    ASSERT_TRUE(waitFor("x in flight", [&] { return f.turnOf(x) >= 0; }));

    f.held->resendHeldEntries({a}, f.chat.id);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.turnEntries().count(a), 1);

    // x is refused for uncommitted changes: a joins its block instead of running into it.
    f.model->conversations().setDelivery(x, Delivery::Failed);
    f.gate->postDirtyTreeBlock(f.chat.id, x, QStringLiteral("/w"), treeOf(true, QStringLiteral("d")), std::nullopt);
    f.endTurn(x);
    ASSERT_TRUE(waitFor("a in the block", [&] { return f.holds->dirtyTreeBlocked().value(f.chat.id).waiting.contains(a); }));
    EXPECT_EQ(f.turnEntries().count(a), 1);
    EXPECT_EQ(f.holds->dirtyTreeBlocked().value(f.chat.id).entryID, x);
}

} // namespace
} // namespace orvane::test
