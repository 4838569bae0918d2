/*
 * Posts refusals of a chat's copy and checks what comes out: one recorded notice and, in the
 * second outcome, one toast in the model. The fixture supplies the model and collects the notices,
 * while a lambda takes the place of starting an automation and counts or records its calls. A
 * refusal with its flag true and no automation gives a plain notice; one with the flag false and
 * an automation gives a notice with a repair and a toast with a button.
 */
#include "SessionsTestSupport.h"

#include "chat/sessions/CopyRefusals.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(CopyRefusals, WaitingOnTheUserOffersNoRepairAndNoRun)
{
    SessionsFixture f(QStringLiteral("refusal-you"));
    int started = 0;
    CopyRefusals refusals(f.model, f.poster(), [&](const QUuid&) { ++started; });
    const QUuid chatID = QUuid::createUuid();
    refusals.post(chatID, ChatCopyRefusal{QStringLiteral("Its copy is being merged."), true, std::nullopt});
    ASSERT_EQ(f.notices.size(), 1u);
    EXPECT_EQ(f.notices.front(), (SessionNotice{chatID, QStringLiteral("Its copy is being merged."), std::nullopt,
                                                SessionNotice::Repair::None}));
    EXPECT_TRUE(f.model.toasts().isEmpty());
    EXPECT_EQ(started, 0);
}

TEST(CopyRefusals, ARunThatCanStartAgainGetsOneToastWithRunNow)
{
    SessionsFixture f(QStringLiteral("refusal-run"));
    std::vector<QUuid> started;
    CopyRefusals refusals(f.model, f.poster(), [&](const QUuid& id) { started.push_back(id); });
    const QUuid chatID = QUuid::createUuid();
    const QUuid automationID = QUuid::createUuid();
    const QString text = QStringLiteral("This run's copy has already been cleaned up.");
    refusals.post(chatID, ChatCopyRefusal{text, false, automationID});

    ASSERT_EQ(f.notices.size(), 1u);
    EXPECT_EQ(f.notices.front(),
              (SessionNotice{chatID, text, QStringLiteral("chat.start_refused"), SessionNotice::Repair::Resend}));
    ASSERT_EQ(f.model.toasts().size(), 1);
    const ToastMessage toast = f.model.toasts().front();
    EXPECT_EQ(toast.text, text);
    EXPECT_EQ(toast.kind, ToastMessage::Kind::Error);
    // The key carries the chat's id, upper case and without braces, not the automation's id.
    EXPECT_EQ(toast.key, QStringLiteral("repair.") + chatID.toString(QUuid::WithoutBraces).toUpper());
    ASSERT_EQ(toast.actions.size(), 1);
    EXPECT_EQ(toast.actions.front().title, QStringLiteral("Run now"));
    EXPECT_TRUE(toast.actions.front().primary);
    EXPECT_FALSE(toast.actions.front().keepsCard);
    toast.actions.front().perform();
    // Comparing the whole list also shows that posting alone started nothing: an earlier start
    // would leave a second id.
    EXPECT_EQ(started, std::vector<QUuid>{automationID});
}

TEST(CopyRefusals, RunNowAfterTheModelIsGoneDoesNothing)
{
    // Lives outside the inner block, so the callback outlasts the fixture, its model and the
    // CopyRefusals object.
    std::function<void()> press;
    int started = 0;
    {
        SessionsFixture f(QStringLiteral("refusal-gone"));
        CopyRefusals refusals(f.model, f.poster(), [&](const QUuid&) { ++started; });
        refusals.post(QUuid::createUuid(), ChatCopyRefusal{QStringLiteral("gone"), false, QUuid::createUuid()});
        press = f.model.toasts().front().actions.front().perform;
    }
    // The counter is still alive here, so a stray start would be counted.
    press();
    EXPECT_EQ(started, 0);
}

} // namespace
} // namespace orvane::test
