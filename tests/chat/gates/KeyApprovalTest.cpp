#include "uncommitted/GatesTestSupport.h"

#include "chat/gates/KeyApproval.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(KeyApproval, ActsOnlyOnARefusedKeysBlockOfThatMessageAndSendsItOnceWritten)
{
    GatesFixture f(QStringLiteral("key-approval"));
    qputenv("ANTHROPIC_API_KEY", "sk-ant-test-approval-0123456789");
    const auto unset = qScopeGuard([] { qunsetenv("ANTHROPIC_API_KEY"); });
    const QUuid entry = f.heldMessage(QStringLiteral("build it"));
    QStringList approved;
    bool writable = true;
    const KeyApproval::Approve approve = [&](const QString& key) {
        approved.append(key);
        return writable;
    };

    // An expired sign-in, and a block of another message, are no key to approve.
    f.holds->setSignInBlocked(f.chat.id, SignInBlock{QUuid::createUuid(), entry, SignInBlock::Cause::SignInExpired});
    KeyApproval::answer(*f.model, *f.holds, *f.resend, entry, f.chat.id, approve);
    f.holds->setSignInBlocked(f.chat.id, SignInBlock{QUuid::createUuid(), QUuid::createUuid(), SignInBlock::Cause::KeyRefused});
    KeyApproval::answer(*f.model, *f.holds, *f.resend, entry, f.chat.id, approve);
    EXPECT_TRUE(approved.isEmpty());

    // The file cannot be written: the block stays, nothing is sent.
    f.holds->setSignInBlocked(f.chat.id, SignInBlock{QUuid::createUuid(), entry, SignInBlock::Cause::KeyRefused});
    writable = false;
    KeyApproval::answer(*f.model, *f.holds, *f.resend, entry, f.chat.id, approve);
    EXPECT_EQ(approved, QStringList{QStringLiteral("sk-ant-test-approval-0123456789")});
    EXPECT_EQ(f.model->toasts().last().kind, ToastMessage::Kind::Error);
    EXPECT_TRUE(f.holds->signInBlocked(f.chat.id));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.s.record->turns.size(), 1) << "only the first send";

    writable = true;
    KeyApproval::answer(*f.model, *f.holds, *f.resend, entry, f.chat.id, approve);
    EXPECT_EQ(f.lastToast(), QStringLiteral("Claude Code may now use the API key in its environment."));
    EXPECT_FALSE(f.holds->signInBlocked(f.chat.id));
    EXPECT_TRUE(waitFor("the resent message", [&] { return f.s.record->turns.size() == 2; }));
    EXPECT_EQ(f.s.record->turns.last().entryID, entry);
    f.endTurn(entry);
}

} // namespace
} // namespace orvane::test
