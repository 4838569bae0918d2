/*
 * Drives the uncommitted-changes gate for a chat's held messages and for backlog tasks, with
 * folder reports, waits and engine answers played by the fixture. A refused message becomes a
 * block in ChatHolds with a watcher keyed by its chat; a clean report or Keep resends what is
 * held, while Not now drops the block. A task raises a question instead, then waits for a clean
 * folder or launches at once. The tests read the outcome from ChatHolds, the recorded turns and
 * the launched list, and wait for a visible effect wherever the gate works through the event loop.
 */
#include "uncommitted/GatesTestSupport.h"

#include "persistence/BacklogStore.h"
#include "persistence/EventLog.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Delivery = ConversationEntry::Delivery;

// WatchWorld ignores the path it is asked about, so the watcher's reports do not depend on this
// folder being there.
const QString kFolder = QStringLiteral("/w/shop");

// A second refusal while a block stands: the new message heads the block and the older ones
// wait before it, oldest first, as long as they are still held.
TEST(DirtyTreeGate, NewRefusalCarriesTheStillHeldMessages)
{
    GatesFixture f(QStringLiteral("dirty-carry"));
    // A paused world makes each watcher wait last 50 ms instead of ending on the next pass of the
    // event loop.
    f.world.paused = true;
    const QUuid a = f.heldMessage(QStringLiteral("a"));
    const QUuid b = f.heldMessage(QStringLiteral("b"));
    const QUuid c = f.heldMessage(QStringLiteral("c"));
    const QUuid d = f.heldMessage(QStringLiteral("d"));
    // Puts an older error on the chat, so the later check shows that a block with a readable tree
    // clears it.
    f.model->editChatErrors([&](QHash<QUuid, QString>& e) { e.insert(f.chat.id, QStringLiteral("refused")); });

    f.gate->postDirtyTreeBlock(f.chat.id, a, kFolder, treeOf(true, QStringLiteral("d1")), std::nullopt);
    f.gate->postDirtyTreeBlock(f.chat.id, b, kFolder, treeOf(true, QStringLiteral("d1")), std::nullopt);
    f.model->conversations().setDelivery(b, std::nullopt); // b reached the agent meanwhile
    f.gate->postDirtyTreeBlock(f.chat.id, c, kFolder, treeOf(true, QStringLiteral("d1")), std::nullopt);
    f.gate->postDirtyTreeBlock(f.chat.id, d, kFolder, treeOf(true, QStringLiteral("d1")),
                               QStringLiteral("\n  the engine says no\nmore detail"));

    const DirtyTreeBlock block = f.holds->dirtyTreeBlocked().value(f.chat.id);
    EXPECT_EQ(block.entryID, d);
    // Each new refusal moves the former head to the end of the waiting list: a, then b, then c.
    // Message b lost its Failed mark on the way and drops out, which leaves a and c behind the
    // head d.
    EXPECT_EQ(block.waiting, (QList<QUuid>{a, c}));
    EXPECT_EQ(block.problem, QStringLiteral("\n  the engine says no\nmore detail"));
    EXPECT_FALSE(f.model->chatErrors().contains(f.chat.id));
    // The block keeps the engine's text whole, while the toast shows its first non-blank line,
    // trimmed.
    EXPECT_EQ(f.model->toasts().last().text, QStringLiteral("the engine says no"));
    EXPECT_EQ(f.model->toasts().last().kind, ToastMessage::Kind::Error);
    // Four refusals leave one watcher, because they share the chat's key and a new watcher under a
    // key replaces the old one.
    EXPECT_EQ(f.holds->dirtyTreeWatchers().size(), 1);
    EXPECT_TRUE(f.holds->dirtyTreeWatchers().contains(FolderWatchers::chatKey(f.chat.id)));
}

// Without a tree from the caller the gate asks the engine for the folder's state itself. An answer
// that does not parse ends as a chat error, with neither a block nor a watcher left behind.
TEST(DirtyTreeGate, UnreadableChangesBecomeANotice)
{
    GatesFixture f(QStringLiteral("dirty-unreadable"));
    const QUuid a = f.heldMessage(QStringLiteral("a"));
    f.engine.answer(QStringLiteral("corvathane.sh"), "not json\n");
    f.gate->postDirtyTreeBlock(f.chat.id, a, kFolder, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitFor("the notice", [&] { return f.model->chatErrors().contains(f.chat.id); }));
    EXPECT_EQ(f.model->chatErrors().value(f.chat.id),
              QStringLiteral("There are uncommitted changes in this folder, and I could not read them. Nothing was "
                             "committed."));
    EXPECT_FALSE(f.holds->dirtyTreeBlocked().contains(f.chat.id));
    EXPECT_TRUE(f.holds->dirtyTreeWatchers().isEmpty());
    EXPECT_EQ(f.engine.lastArguments(QStringLiteral("corvathane.sh")),
              (QStringList{QStringLiteral("dirty-state"), kFolder}));
}

// The folder changes while it stays dirty (the card follows, once per new state), then is
// clean: the held messages go out oldest first, each after the one before has ended.
TEST(DirtyTreeGate, CleanFolderSendsTheHeldMessagesInOrder)
{
    GatesFixture f(QStringLiteral("dirty-clean"));
    const QUuid a = f.heldMessage(QStringLiteral("a"));
    const QUuid b = f.heldMessage(QStringLiteral("b"));
    // The card's tree as each change left it, while the block stands.
    QStringList shown;
    QObject::connect(f.holds, &ChatHolds::changed, [&](const QUuid&, ChatHolds::Aspect aspect) {
        if (aspect != ChatHolds::Aspect::DirtyTree)
            return;
        // A signal may come when the block is already gone; value() would then give a default
        // block and add an empty digest to the list.
        if (f.holds->dirtyTreeBlocked().contains(f.chat.id))
            shown.append(f.holds->dirtyTreeBlocked().value(f.chat.id).tree.digest);
    });
    // Look by look: the unreadable report changes nothing, d1 and d2 each update the card, the
    // repeated d2 does not, and c is clean. That makes five looks, all by the second watcher,
    // since b's refusal replaces the first before it can look.
    f.world.reports = {std::nullopt, treeOf(true, QStringLiteral("d1")), treeOf(true, QStringLiteral("d2")),
                       treeOf(true, QStringLiteral("d2")), treeOf(false, QStringLiteral("c"))};
    f.gate->postDirtyTreeBlock(f.chat.id, a, kFolder, treeOf(true, QStringLiteral("d0")), std::nullopt);
    f.gate->postDirtyTreeBlock(f.chat.id, b, kFolder, treeOf(true, QStringLiteral("d0")), std::nullopt);
    // Drops whatever the two posts themselves signalled with d0, so that only the watcher's
    // updates are compared.
    shown.clear();

    // The first deliveries of a and b are turns 0 and 1, and turnOf gives the newest index, so
    // anything above 1 is a resend.
    ASSERT_TRUE(waitFor("the first resend", [&] { return f.turnOf(a) > 1; }));
    EXPECT_EQ(f.world.looks, 5);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("d1"), QStringLiteral("d2")})); // once per new state
    EXPECT_FALSE(f.holds->dirtyTreeBlocked().contains(f.chat.id));
    EXPECT_TRUE(f.holds->dirtyTreeWatchers().isEmpty());
    EXPECT_EQ(f.lastToast(), QStringLiteral("The folder is clean — sending your message."));
    EXPECT_EQ(f.turnOf(b), 1); // only its first, refused delivery so far
    // Message b waits for this: a's resend is turn 2, and b's follows as a later turn only once
    // that one has ended.
    f.endTurn(a);
    ASSERT_TRUE(waitFor("the second resend", [&] { return f.turnOf(b) > f.turnOf(a); }));
    f.endTurn(b);
}

TEST(DirtyTreeGate, KeepIsForTheBlocksOwnMessageWhenTheEngineCanKeep)
{
    GatesFixture f(QStringLiteral("dirty-keep"));
    f.world.paused = true;
    const QUuid a = f.heldMessage(QStringLiteral("a"));
    const QUuid b = f.heldMessage(QStringLiteral("b"));
    f.gate->postDirtyTreeBlock(f.chat.id, a, kFolder, treeOf(true, QStringLiteral("d"), false), std::nullopt);
    // The message is the right one, but its tree was posted with keepPossible false, so the answer
    // is ignored and no Keep is stored.
    f.gate->answerDirtyTreeFromPhone(a, f.chat.id);
    EXPECT_TRUE(f.holds->dirtyTreeAnswer().isEmpty());

    f.gate->postDirtyTreeBlock(f.chat.id, b, kFolder, treeOf(true, QStringLiteral("d")), std::nullopt);
    f.gate->answerDirtyTreeFromPhone(a, f.chat.id); // no longer the block's message
    EXPECT_TRUE(f.holds->dirtyTreeAnswer().isEmpty());
    // Still only the two first deliveries: neither ignored answer has resent anything.
    EXPECT_EQ(f.s.record->turns.size(), 2);

    f.gate->answerDirtyTreeFromPhone(b, f.chat.id);
    // The resend took the block and its watcher away; the first delivery takes the answer.
    EXPECT_FALSE(f.holds->dirtyTreeBlocked().contains(f.chat.id));
    EXPECT_TRUE(f.holds->dirtyTreeWatchers().isEmpty());
    ASSERT_TRUE(waitFor("the first resend", [&] { return f.s.record->turns.size() == 3; }));
    // The block was headed by b with a waiting before it, so a goes out first and carries the
    // Keep, although the answer named b.
    EXPECT_EQ(f.s.record->turns[2].entryID, a);
    EXPECT_EQ(f.s.record->turns[2].dirtyAnswer, DirtyTreeChoice{DirtyTreeChoice::Keep{}});
    f.endTurn(a);
    ASSERT_TRUE(waitFor("the second resend", [&] { return f.s.record->turns.size() == 4; }));
    EXPECT_EQ(f.s.record->turns[3].entryID, b);
    f.endTurn(b);
}

TEST(DirtyTreeGate, NotNowEndsTheWatchAndLeavesTheMessagesHeld)
{
    GatesFixture f(QStringLiteral("dirty-notnow"));
    f.world.paused = true;
    // A clean report is ready on purpose: a watcher that survived the answer would take it and
    // resend the message, which the turn count would show.
    f.world.reports = {treeOf(false, QStringLiteral("clean"))};
    const QUuid a = f.heldMessage(QStringLiteral("a"));
    f.gate->postDirtyTreeBlock(f.chat.id, a, kFolder, treeOf(true, QStringLiteral("d")), std::nullopt);
    // Stores a Keep beforehand, so the test can see that Not now also clears an answer not yet
    // used.
    f.holds->setDirtyTreeAnswer(f.chat.id, DirtyTreeChoice{DirtyTreeChoice::Keep{}});
    // Taken before the answer, because the watcher leaves the list there and its cancelled state
    // could no longer be reached through ChatHolds.
    const TaskHandle watcher = f.holds->dirtyTreeWatchers().value(FolderWatchers::chatKey(f.chat.id));
    ASSERT_TRUE(watcher);

    // Called with the chat alone and no choice, this is Not now.
    f.gate->answerDirtyTreeGate(f.chat.id);
    EXPECT_TRUE(watcher->cancelled());
    EXPECT_TRUE(f.holds->dirtyTreeWatchers().isEmpty());
    EXPECT_FALSE(f.holds->dirtyTreeBlocked().contains(f.chat.id));
    EXPECT_TRUE(f.holds->dirtyTreeAnswer().isEmpty());
    // The clean folder the cancelled watcher would have found sends nothing.
    ASSERT_TRUE(waitFor("the watcher's wait", [&] { return f.world.wakes >= 1; }));
    // The wake is counted just before the watcher's callback runs, and a look would report through
    // a further timer. One more round of events gives such late steps a chance to show.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.world.looks, 0);
    EXPECT_EQ(f.s.record->turns.size(), 1);
    // The message keeps its Failed mark, which is what makes it count as held.
    EXPECT_EQ(f.mark(a), Delivery::Failed);
}

// Stores a task under the fixture's product, whose conversation is later searched for the waiting
// note, and returns the copy that the backlog hands back.
BacklogTask storedTask(GatesFixture& f, const QString& title)
{
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = title;
    task.productID = f.s.product.id;
    return f.model->backlog().add(task);
}

TEST(DirtyTreeGate, TaskQuestionOrWaitForACleanFolder)
{
    GatesFixture f(QStringLiteral("dirty-task"));
    const BacklogTask task = storedTask(f, QStringLiteral("Fix login"));

    // Unreadable: the launch reports its own failure.
    f.engine.answer(QStringLiteral("corvathane.sh"), "", "boom", 1);
    // Empty means not answered yet, which a plain bool could not tell from the answer false.
    std::optional<bool> answered;
    f.gate->askDirtyTreeForTask(task, kFolder, [&](bool ok) { answered = ok; });
    ASSERT_TRUE(waitFor("the answer", [&] { return answered.has_value(); }));
    EXPECT_FALSE(*answered);
    EXPECT_FALSE(f.holds->dirtyTreeAsk().has_value());

    // Dirty: the question, and an event listing at most twelve files.
    QStringList files;
    // Thirteen files, f0 to f12, are one more than the event lists, so its detail ends at f11.
    for (int i = 0; i < 13; ++i)
        files.append(QStringLiteral(R"({"xy":"??","path":"f%1"})").arg(i));
    f.engine.answer(QStringLiteral("corvathane.sh"),
                    QStringLiteral(R"({"dirty":true,"unborn":false,"head":"h","branch":"main","digest":"d","keep_possible":true,"total":13,"files":[%1]})")
                        .arg(files.join(u','))
                        .toUtf8());
    // Without the reset the next wait would end at once on the earlier false.
    answered.reset();
    f.gate->askDirtyTreeForTask(task, kFolder, [&](bool ok) { answered = ok; });
    ASSERT_TRUE(waitFor("the answer", [&] { return answered.has_value(); }));
    EXPECT_TRUE(*answered);
    ASSERT_TRUE(f.holds->dirtyTreeAsk().has_value());
    EXPECT_EQ(f.holds->dirtyTreeAsk()->task.id, task.id);
    const AppEvent& event = f.model->events().events().back();
    EXPECT_EQ(event.title, QStringLiteral("Незакомічені зміни в теці: «Fix login» чекає на рішення"));
    EXPECT_EQ(event.detail->split(u'\n').size(), 12);
    EXPECT_TRUE(event.detail->startsWith(QStringLiteral("?? f0\n?? f1")));
    EXPECT_EQ(event.projectName, QStringLiteral("shop"));
    EXPECT_EQ(event.taskID, task.id);

    // Wait: a note in the product's chat, then a launch when the watcher finds it clean.
    f.model->editLaunchFailures([&](QHash<QUuid, QDateTime>& l) { l.insert(task.id, kNow); });
    // The first look finds the folder still dirty and keeps the task waiting; the second finds it
    // clean and launches.
    f.world.reports = {treeOf(true, QStringLiteral("d")), treeOf(false, QStringLiteral("c"))};
    f.gate->askDirtyTreeForTaskNow(*f.holds->dirtyTreeAsk());
    EXPECT_FALSE(f.holds->dirtyTreeAsk().has_value());
    EXPECT_EQ(f.holds->dirtyTaskWaiting().value(task.id), kFolder);
    const auto entries = f.model->conversations().entriesOfProduct(f.s.product.id);
    EXPECT_TRUE(std::any_of(entries.cbegin(), entries.cend(), [](const ConversationEntry& e) {
        return e.text == QStringLiteral("“Fix login” starts as soon as the folder has no uncommitted changes.");
    }));
    ASSERT_TRUE(waitFor("the launch", [&] { return f.launched.size() == 1; }));
    EXPECT_EQ(f.launched[0].id, task.id);
    EXPECT_FALSE(f.holds->dirtyTaskWaiting().contains(task.id));
    // The failure put in before the wait is gone once the task has been launched.
    EXPECT_FALSE(f.model->launchFailures().contains(task.id));
    EXPECT_EQ(f.lastToast(), QStringLiteral("The folder is clean — starting “Fix login”."));
}

TEST(DirtyTreeGate, ATaskLaunchedMeanwhileStopsWaiting)
{
    GatesFixture f(QStringLiteral("dirty-task-hold"));
    f.world.paused = true;
    f.world.reports = {treeOf(true, QStringLiteral("d")), treeOf(true, QStringLiteral("d")), treeOf(false, QStringLiteral("c"))};
    const BacklogTask task = storedTask(f, QStringLiteral("Ship"));
    f.gate->askDirtyTreeForTaskNow(DirtyTreeAsk{QUuid::createUuid(), task, kFolder, treeOf(true, QStringLiteral("d"))});
    // A wait comes before each look, so the second sleep means that one look has reported dirty
    // and the next wait is running. The task is taken off during that wait.
    ASSERT_TRUE(waitFor("the wait after a look", [&] { return f.world.sleeps >= 2; }));
    f.gate->holdTaskForDirtyTree(task.id);
    EXPECT_TRUE(f.holds->dirtyTaskWaiting().isEmpty());
    EXPECT_TRUE(f.holds->dirtyTreeWatchers().isEmpty());
    const int looks = f.world.looks;
    // Cancelling does not stop the timer already running, so the second wake still comes. The test
    // waits for it to show that it leads to no further look.
    ASSERT_TRUE(waitFor("the watcher's next wait", [&] { return f.world.wakes >= 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(f.world.looks, looks);
    EXPECT_TRUE(f.launched.isEmpty());
}

// Keep from the phone launches the backlog's current copy, else the question's copy.
TEST(DirtyTreeGate, KeepForATaskLaunchesItsCurrentCopy)
{
    GatesFixture f(QStringLiteral("dirty-task-keep"));
    BacklogTask task = storedTask(f, QStringLiteral("Old title"));
    // The question holds its own copy of the task, which keeps the old title when the task is
    // renamed below.
    const DirtyTreeAsk ask{QUuid::createUuid(), task, kFolder, treeOf(true, QStringLiteral("d"))};
    f.holds->setDirtyTreeAsk(ask);
    task.title = QStringLiteral("New title");
    f.model->backlog().update(task);

    f.gate->answerDirtyTaskFromPhone(ask);
    EXPECT_FALSE(f.holds->dirtyTreeAsk().has_value());
    EXPECT_EQ(f.holds->dirtyTaskAnswer().value(task.id), DirtyTreeChoice{DirtyTreeChoice::Keep{}});
    // Checked without waiting: the launch happens inside the answer call itself.
    ASSERT_EQ(f.launched.size(), 1);
    EXPECT_EQ(f.launched[0].title, QStringLiteral("New title"));

    // With the task gone from the backlog and the question already cleared from ChatHolds, only
    // the copy in the ask passed in is left to launch.
    f.model->backlog().remove(task.id);
    f.gate->answerDirtyTaskFromPhone(ask);
    ASSERT_EQ(f.launched.size(), 2);
    EXPECT_EQ(f.launched[1].title, QStringLiteral("Old title"));
}

} // namespace
} // namespace orvane::test
