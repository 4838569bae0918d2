// Going on in a run's chat or a chat's own copy: the composer's closure and the folder a
// turn is delivered in, over real copies.
#include "../closing/AfterRunTestSupport.h"

using namespace orvane;
using namespace orvane::test;
using Mark = AutomationState::Mark;
using Resolved = RunContinuation::Resolved;

namespace {

// Turns the callback into a return value. If no answer comes in time, the failed wait is recorded
// and an empty refusal is returned, so a caller may read the result either way. A test that
// expects a refusal still fails on a timeout, because of that recorded wait.
Resolved resolve(AfterRunFixture& f, const QUuid& chatID, const Project& project)
{
    std::optional<Resolved> answer;
    f.work.continuation->runCopyForContinuation(chatID, project, [&](Resolved r) { answer = std::move(r); });
    EXPECT_TRUE(waitFor("the folder of the turn", [&] { return answer.has_value(); }));
    return answer.value_or(std::unexpected(CopyRefusal{}));
}

} // namespace

TEST(RunContinuation, TheComposerIsClosedOnlyWhereNoTurnCouldGoOn)
{
    AfterRunFixture f("continue-closure");
    const auto [run, copy] = f.waitingRun(u("orvane/continue"));
    const auto closure = [&](const QUuid& chat) { return f.work.continuation->continueRunInChat(chat); };
    // No value means the composer stays open. That holds with no chat at all and, on the next
    // line, for a chat nobody knows.
    EXPECT_EQ(f.work.continuation->continueRunInChat(std::nullopt), std::nullopt);
    EXPECT_EQ(closure(QUuid::createUuid()), std::nullopt);

    f.conversations.setWorkCopy(copy.id, *run.chatID);
    f.conversations.attachWorkCopy(*run.chatID, run.id, copy.id, std::nullopt);
    EXPECT_EQ(closure(*run.chatID), std::nullopt) << "a live copy";
    ASSERT_TRUE(f.area->state().enterBusyMark(Mark::CopyOperation, copy.id));
    // The last field is true for a busy copy, which will be free again, and false for the lasting
    // closures below. Those name the run's automation instead, which is left out here.
    EXPECT_EQ(closure(*run.chatID), (RunClosure{RunContinuation::busyText(), std::nullopt, true}));
    f.area->state().removeBusyMark(Mark::CopyOperation, copy.id);
    // Only the record changes; the test leaves the folder on disk. The closure therefore follows
    // the copy's state in the store.
    f.store.store->setCopyState(copy.id, WorkCopy::State::Merged);
    EXPECT_EQ(closure(*run.chatID), (RunClosure{RunContinuation::cleanedUpText(), run.automationID, false}));

    // A run's chat without a copy, and a job run whose folder is gone.
    const QUuid bareChat = f.conversations.createChat(f.product.id).id;
    AutomationRun bare = f.addRun(f.automation(), AutomationRun::State::Finished, bareChat);
    // The chat is first attached to the run with a copy ID the store does not hold, then that copy
    // is taken away. What remains is a chat that belongs to a run but has no copy.
    f.conversations.attachWorkCopy(bareChat, bare.id, QUuid::createUuid(), std::nullopt);
    f.conversations.setWorkCopy(std::nullopt, bareChat);
    EXPECT_EQ(closure(bareChat), (RunClosure{RunContinuation::noCopyText(), bare.automationID, false}));
    // The same chat and run as above: turning the run into a job is enough to change the text from
    // the missing copy to the missing folder.
    f.store.store->updateRun(bare.id, [](AutomationRun& r) { r.job = true; });
    EXPECT_EQ(closure(bareChat), (RunClosure{RunContinuation::folderGoneText(), bare.automationID, false}));

    // An ordinary chat whose copy is gone stays open: its next send makes a new one.
    const QUuid ordinary = f.conversations.createChat(f.product.id).id;
    // This is the copy marked Merged above. It closed the run's chat, but this chat belongs to no
    // run.
    f.conversations.setWorkCopy(copy.id, ordinary);
    EXPECT_EQ(closure(ordinary), std::nullopt);
}

TEST(RunContinuation, ATurnGoesOnInTheRunsCopyWhileItIsUsable)
{
    AfterRunFixture f("continue-send");
    const auto [run, copy] = f.waitingRun(u("orvane/send"));
    f.conversations.attachWorkCopy(*run.chatID, run.id, copy.id, std::nullopt);

    Resolved inCopy = resolve(f, *run.chatID, f.project);
    ASSERT_TRUE(inCopy.has_value());
    // The turn gets the same project, by ID, with only its path moved into the copy.
    EXPECT_EQ(inCopy->path, copy.path);
    EXPECT_EQ(inCopy->id, f.project.id);

    ASSERT_TRUE(f.area->state().enterBusyMark(Mark::CopyOperation, copy.id));
    // A busy copy names no automation in its refusal, while the unusable one below does.
    EXPECT_EQ(resolve(f, *run.chatID, f.project),
              Resolved(std::unexpected(CopyRefusal{RunContinuation::busyText(), true, std::nullopt})));
    f.area->state().removeBusyMark(Mark::CopyOperation, copy.id);

    // A live record whose worktree left its branch is unusable.
    git::run(copy.path, {u("checkout"), u("--quiet"), u("--detach")});
    EXPECT_EQ(resolve(f, *run.chatID, f.project),
              Resolved(std::unexpected(CopyRefusal{RunContinuation::cleanedUpText(), true, run.automationID})));

    // A run chat that never had a copy.
    const QUuid bareChat = f.conversations.createChat(f.product.id).id;
    AutomationRun bare = f.addRun(f.automation(), AutomationRun::State::Finished, bareChat);
    f.conversations.attachWorkCopy(bareChat, bare.id, QUuid::createUuid(), std::nullopt);
    f.conversations.setWorkCopy(std::nullopt, bareChat);
    EXPECT_EQ(resolve(f, bareChat, f.project),
              Resolved(std::unexpected(CopyRefusal{RunContinuation::noCopyText(), false, std::nullopt})));
    // A chat nobody knows goes on where it is.
    EXPECT_EQ(resolve(f, QUuid::createUuid(), f.project), Resolved(f.project));
}

TEST(RunContinuation, TwoSendsToAChatThatWantsACopyMakeOneCopy)
{
    AfterRunFixture f("continue-chatcopy");
    Project project = f.project;
    // The project is a subfolder of the repository, so the path of the turn must be the matching
    // subfolder of the new worktree and not its root.
    project.path = f.repo + u("/app");
    const QUuid chatID = f.conversations.createChat(f.product.id).id;
    // The chat only wants a copy at this point; the first send is what makes it.
    f.conversations.setWantsCopy(true, chatID);

    std::optional<Resolved> first, second;
    f.work.continuation->runCopyForContinuation(chatID, project, [&](Resolved r) { first = std::move(r); });
    // This second send comes before the test has waited for the first, so it has to join the copy
    // being made and not start another. The mark checked next must already be set when the calls
    // return.
    f.work.continuation->runCopyForContinuation(chatID, project, [&](Resolved r) { second = std::move(r); });
    EXPECT_TRUE(f.area->state().isMarked(Mark::ChatCopyMaking, chatID));
    ASSERT_TRUE(waitFor("both sends", [&] { return first && second; }));
    ASSERT_TRUE(first->has_value()) << first->error().message.toStdString();
    EXPECT_EQ(*first, *second);
    EXPECT_FALSE(f.area->state().isMarked(Mark::ChatCopyMaking, chatID));
    EXPECT_EQ(f.store.store->copies().size(), 1u);
    const WorkCopy copy = f.store.store->copies().front();
    EXPECT_EQ(first->value().path, copy.path);
    EXPECT_TRUE(copy.path.endsWith(u("/app"))) << "the project folder inside the worktree";
    // The list holds the ID once: two sends lead to one copy and to one act of trust.
    EXPECT_EQ(f.trusted, QList<QUuid>{copy.id});

    // The next send goes to it without making another.
    EXPECT_EQ(resolve(f, chatID, project), *first);
    EXPECT_EQ(f.store.store->copies().size(), 1u);
}

// Making a chat's copy fails midway (its folder is no repository): every send that waited
// gets the refusal, the chat's busy mark is left, and the next send may try again.
TEST(RunContinuation, AChatCopyThatCannotBeMadeRefusesTheWaitingSendsAndLeavesItsMark)
{
    AfterRunFixture f("continue-chatcopy-fails");
    Project nowhere = f.project;
    nowhere.path = makeTempDir(u("continue-not-a-repo"));
    const QUuid chatID = f.conversations.createChat(f.product.id).id;
    f.conversations.setWantsCopy(true, chatID);

    std::optional<Resolved> first, second;
    f.work.continuation->runCopyForContinuation(chatID, nowhere, [&](Resolved r) { first = std::move(r); });
    f.work.continuation->runCopyForContinuation(chatID, nowhere, [&](Resolved r) { second = std::move(r); });
    EXPECT_TRUE(f.area->state().isMarked(Mark::ChatCopyMaking, chatID));
    ASSERT_TRUE(waitFor("both sends", [&] { return first && second; }));
    // Checked before the comparison, since two equal successes would satisfy that as well.
    ASSERT_FALSE(first->has_value());
    EXPECT_EQ(*first, *second);
    EXPECT_FALSE(f.area->state().isMarked(Mark::ChatCopyMaking, chatID)) << "left on the failing path";
    // Records of the failed attempt may remain, but none as Active. With no records at all the
    // loop passes too.
    for (const WorkCopy& copy : f.store.store->copies())
        EXPECT_NE(copy.state, WorkCopy::State::Active) << "no copy of the chat is left in use";
    // The helper waits for an answer, so this also shows that the new send is not left hanging on
    // the attempt that failed.
    EXPECT_FALSE(resolve(f, chatID, nowhere).has_value()) << "a later send tries again and is refused again";
    EXPECT_FALSE(f.area->state().isMarked(Mark::ChatCopyMaking, chatID));
}
