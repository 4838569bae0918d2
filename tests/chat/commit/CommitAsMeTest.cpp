/*
 * Drives the commit-as-me flow through GatesFixture, from a dirty-tree block or a task's ask to
 * the answer the user gives. A request puts a CommitAsMeRequest into the holds, and
 * answerDirtyTaskGate later takes that request together with the message. The tests then read the
 * outcome from the recorded turns for chats and from the launched list for tasks. A chat answer
 * counts just while the block it was made for is still the posted one, so the order of posting,
 * requesting and answering matters.
 */
#include "uncommitted/GatesTestSupport.h"

#include "persistence/BacklogStore.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(CommitAsMe, ChatAnswerRecordsTheReviewedTreeAndSendsInOrder)
{
    GatesFixture f(QStringLiteral("commit-chat"));
    f.world.paused = true;
    const QUuid a = f.heldMessage(QStringLiteral("a"));
    const QUuid b = f.heldMessage(QStringLiteral("b"));
    f.gate->postDirtyTreeBlock(f.chat.id, a, QStringLiteral("/w"), treeOf(true, QStringLiteral("d1")), std::nullopt);
    // This second block for the same chat takes the place of the first, which is why the request
    // for a below opens nothing and the one for b does.
    f.gate->postDirtyTreeBlock(f.chat.id, b, QStringLiteral("/w"), treeOf(true, QStringLiteral("d2")), std::nullopt);

    f.commit->requestCommitAsMe(a, f.chat.id); // not the block's message
    EXPECT_FALSE(f.holds->commitAsMe().has_value());
    f.commit->requestCommitAsMe(b, f.chat.id);
    ASSERT_TRUE(f.holds->commitAsMe().has_value());
    const CommitAsMeRequest request = *f.holds->commitAsMe();
    EXPECT_EQ(request.folder, QStringLiteral("/w"));
    EXPECT_EQ(request.tree.digest, QStringLiteral("d2"));
    // A second request replaces the first; closing the first's sheet then closes nothing.
    f.commit->requestCommitAsMe(b, f.chat.id);
    // Asking again for the same message still gives a new id, so a sheet that closes late with the
    // old id can't close the newer one.
    EXPECT_NE(f.holds->commitAsMe()->id, request.id);
    f.commit->closeCommitSheet(request.id);
    EXPECT_TRUE(f.holds->commitAsMe().has_value());

    // The answer carries the replaced request and is still accepted: it clears the open request,
    // whereas closeCommitSheet with that same id did not.
    f.commit->answerDirtyTaskGate(request, QStringLiteral("  Work in progress  "));
    EXPECT_FALSE(f.holds->commitAsMe().has_value());
    // Two turns are on record before the answer, so a lands at index 2 and b at index 3.
    ASSERT_TRUE(waitFor("the first", [&] { return f.s.record->turns.size() == 3; }));
    EXPECT_EQ(f.s.record->turns[2].entryID, a);
    // The message travels untrimmed; the engine environment trims it.
    const DirtyTreeChoice expected{DirtyTreeChoice::Commit{QStringLiteral("  Work in progress  "), QStringLiteral("d2")}};
    // Message a was blocked on d1 but goes out with d2, the digest of the tree in the answered
    // request.
    EXPECT_EQ(f.s.record->turns[2].dirtyAnswer, expected);
    f.endTurn(a);
    ASSERT_TRUE(waitFor("the second", [&] { return f.s.record->turns.size() == 4; }));
    EXPECT_EQ(f.s.record->turns[3].entryID, b);
    f.endTurn(b);
}

TEST(CommitAsMe, ChatAnswerForAReplacedBlockDoesNothing)
{
    GatesFixture f(QStringLiteral("commit-stale"));
    f.world.paused = true;
    const QUuid a = f.heldMessage(QStringLiteral("a"));
    const QUuid b = f.heldMessage(QStringLiteral("b"));
    f.gate->postDirtyTreeBlock(f.chat.id, a, QStringLiteral("/w"), treeOf(true, QStringLiteral("d1")), std::nullopt);
    f.commit->requestCommitAsMe(a, f.chat.id);
    const CommitAsMeRequest request = *f.holds->commitAsMe();
    // Posted after the request was taken, so the request still holds d1 while the chat's block now
    // belongs to b.
    f.gate->postDirtyTreeBlock(f.chat.id, b, QStringLiteral("/w"), treeOf(true, QStringLiteral("d2")), std::nullopt);

    f.commit->answerDirtyTaskGate(request, QStringLiteral("msg"));
    EXPECT_FALSE(f.holds->commitAsMe().has_value());
    EXPECT_TRUE(f.holds->dirtyTreeAnswer().isEmpty());
    // Lets anything queued by the answer run first; otherwise an unwanted send could slip past the
    // count below.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.s.record->turns.size(), 2);
    EXPECT_EQ(f.holds->dirtyTreeBlocked().value(f.chat.id).entryID, b);
}

TEST(CommitAsMe, TaskAnswerLaunchesEvenWhenTheTaskWasDeleted)
{
    GatesFixture f(QStringLiteral("commit-task"));
    // The task lives just in the ask and is not added to any backlog here, so the launch has to
    // work from the copy the ask carries.
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = QStringLiteral("Ship");
    const DirtyTreeAsk ask{QUuid::createUuid(), task, QStringLiteral("/w"), treeOf(true, QStringLiteral("d"))};
    f.holds->setDirtyTreeAsk(ask);
    // A failure recorded beforehand gives the last check something to see removed.
    f.model->editLaunchFailures([&](QHash<QUuid, QDateTime>& l) { l.insert(task.id, kNow); });

    f.commit->requestCommitForTask(ask);
    // Requesting the commit moves the question from the ask to the sheet, so the two are not
    // pending together.
    EXPECT_FALSE(f.holds->dirtyTreeAsk().has_value());
    ASSERT_TRUE(f.holds->commitAsMe().has_value());
    f.commit->answerDirtyTaskGate(*f.holds->commitAsMe(), QStringLiteral("Save work"));
    EXPECT_EQ(f.holds->dirtyTaskAnswer().value(task.id),
              (DirtyTreeChoice{DirtyTreeChoice::Commit{QStringLiteral("Save work"), QStringLiteral("d")}}));
    ASSERT_EQ(f.launched.size(), 1);
    EXPECT_EQ(f.launched[0].title, QStringLiteral("Ship"));
    EXPECT_FALSE(f.model->launchFailures().contains(task.id));
}

} // namespace
} // namespace orvane::test
