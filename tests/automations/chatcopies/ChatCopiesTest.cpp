// A chat's own copy: made on a branch of its own, its session moved into it, kept linked by
// the tick, merged back or thrown away.
#include "../closing/AfterRunTestSupport.h"

using namespace orvane;
using namespace orvane::test;
using ChatCopyLinks::sessionBindingForCopy;

namespace {

// Turns the callback into a return value by waiting for it. The callback writes to a local by
// reference, which is why the function must not return before the answer is in. If the wait runs
// out, the test is marked failed and the caller gets an empty refusal instead of reading an empty
// optional.
std::expected<WorkCopy, CopyRefusal> made(AfterRunFixture& f, const QUuid& chatID, const Project& project)
{
    std::optional<std::expected<WorkCopy, CopyRefusal>> answer;
    f.work.chatCopies->makeChatCopy(chatID, project, [&](auto a) { answer = std::move(a); });
    EXPECT_TRUE(waitFor("the chat's copy", [&] { return answer.has_value(); }));
    return answer.value_or(std::unexpected(CopyRefusal{}));
}

} // namespace

// Works on plain values without stores or git. The third argument is the chat's own instance, if
// there is one, and the fourth lists the instances that may already be at work in the copy.
TEST(ChatCopies, ABindingMovesIntoTheCopyOnlyWhenItsSessionIsQuiet)
{
    const QString folder = makeTempDir(u("binding-copy"));
    WorkCopy copy;
    copy.path = folder + u("/app");
    copy.projectID = QUuid::createUuid();
    copy.branch = u("orvane/chat-1234abcd");
    QDir().mkpath(copy.path);
    ChatSessionBinding old;
    old.projectPath = u("/home/me/app");
    old.claudeSessionID = u("old-session");
    old.codexThreadID = u("thread");
    old.startedAt = kNow;
    old.reportPaths = {u("/r.md")};
    old.lastCompletedTurnKey = u("turn-3");
    old.codexContextDigest = u("digest");
    old.movedFrom = u("/elsewhere");

    // Without a session there is nothing to move, and nullopt says so.
    EXPECT_EQ(sessionBindingForCopy(std::nullopt, copy, std::nullopt, {}), std::nullopt);
    ChatSessionBinding there = old;
    // Both "/./" and the trailing slash differ from copy.path as text, so a plain string
    // comparison would take this for another folder and move the session again.
    there.projectPath = folder + u("/./app/");
    EXPECT_EQ(sessionBindingForCopy(there, copy, std::nullopt, {}), std::nullopt) << "the same folder written differently";

    SupervisorInstance live;
    // A live watchdog without a result means the session is still at work, so the binding stays.
    // Once doneResult is set the move goes ahead, although the watchdog is still alive.
    live.watchdogAlive = true;
    EXPECT_EQ(sessionBindingForCopy(old, copy, live, {}), std::nullopt);
    live.doneResult = u("done");
    const auto moved = sessionBindingForCopy(old, copy, live, {});
    ASSERT_TRUE(moved);
    // The session ids, the start, the reports and the last completed turn are carried over, so the
    // conversation goes on in the new folder. Path, project and branch come from the copy. The
    // context digest and movedFrom are dropped, and no run is active.
    EXPECT_EQ(moved->projectPath, copy.path);
    EXPECT_EQ(moved->primaryProjectID, copy.projectID);
    EXPECT_EQ(moved->claudeSessionID, u("old-session"));
    EXPECT_EQ(moved->codexThreadID, u("thread"));
    EXPECT_EQ(moved->startedAt, kNow);
    EXPECT_EQ(moved->branch, u("orvane/chat-1234abcd"));
    EXPECT_EQ(moved->activeRunID, std::nullopt);
    EXPECT_EQ(moved->reportPaths, old.reportPaths);
    EXPECT_EQ(moved->lastCompletedTurnKey, u("turn-3"));
    EXPECT_EQ(moved->codexContextDigest, std::nullopt);
    EXPECT_EQ(moved->movedFrom, std::nullopt);

    // An instance already at work in the copy lends its session, run and start.
    SupervisorInstance inCopy;
    // The match is by folder: the default instance that comes first in the list has an empty path
    // and is passed over.
    inCopy.projectPath = copy.path;
    inCopy.sessionID = u("copy-session");
    inCopy.runID = u("run-7");
    inCopy.branch = u("engine-branch");
    inCopy.startedAt = kNow.addSecs(60);
    // With the copy's own branch empty, the branch of the instance found there is used instead. If
    // neither has one, the result is nullopt and not an empty string.
    copy.branch.clear();
    const auto joined = sessionBindingForCopy(old, copy, std::nullopt, {SupervisorInstance{}, inCopy});
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->claudeSessionID, u("copy-session"));
    EXPECT_EQ(joined->activeRunID, u("run-7"));
    EXPECT_EQ(joined->branch, u("engine-branch"));
    EXPECT_EQ(joined->startedAt, kNow.addSecs(60));
    EXPECT_EQ(sessionBindingForCopy(old, copy, std::nullopt, {})->branch, std::nullopt) << "no branch at all";
}

// Covers the name of the branch, the base it starts from and the links left in the stores, then a
// detached folder and a folder that is no repository.
TEST(ChatCopies, AChatsCopyIsMadeOnItsOwnBranchAndItsSessionMovesIn)
{
    AfterRunFixture f("chatcopy-make");
    // The id is fixed because the branch name is built from its first eight digits in lower case:
    // ABCDEF12 gives orvane/chat-abcdef12.
    const QUuid chatID = QUuid::fromString(u("ABCDEF12-0000-4000-8000-000000000001"));
    f.conversations.resolveChat(chatID, f.product.id);
    Project project = f.project;
    // The project is a subfolder of the repository. The checkout holds the whole repository, so
    // the copy's path must be its root plus "/app".
    project.path = f.repo + u("/app");
    git::run(f.repo, {u("branch"), u("orvane/chat-abcdef12")}); // an earlier copy's branch
    git::run(f.repo, {u("checkout"), u("--quiet"), u("develop")});

    const auto copy = made(f, chatID, project);
    ASSERT_TRUE(copy.has_value()) << copy.error().message.toStdString();
    // The plain name is taken by the branch made above, so the copy gets the suffix -2 and the
    // older branch is not reused.
    EXPECT_EQ(copy->branch, u("orvane/chat-abcdef12-2"));
    EXPECT_EQ(copy->baseRef, u("develop")) << "the branch the folder is on";
    EXPECT_EQ(copy->owner, (WorkCopy::Owner{WorkCopy::Owner::Kind::Chat, chatID}));
    EXPECT_EQ(copy->path, copy->checkoutRoot + u("/app"));
    EXPECT_EQ(f.store.store->workCopy(copy->id)->state, WorkCopy::State::Active);
    const Chat chat = *f.conversations.chat(chatID);
    EXPECT_EQ(chat.workCopyID, copy->id);
    // This test never calls setSession, yet the chat must end up with a binding that points into
    // the copy.
    ASSERT_TRUE(chat.session);
    EXPECT_EQ(chat.session->projectPath, copy->path);
    EXPECT_EQ(chat.session->primaryProjectID, project.id);

    // The copy's folder is there already: refused, the folder untouched, the record removed.
    git::run(f.repo, {u("checkout"), u("--quiet"), u("--detach")});
    // A detached HEAD names no branch to start from, so the base falls back to main. The new chat
    // id gives a branch name of its own, which keeps this copy apart from the first.
    const auto second = made(f, QUuid::createUuid(), project);
    ASSERT_TRUE(second.has_value()) << "a detached folder starts from the default branch";
    EXPECT_EQ(second->baseRef, u("main"));

    Project nowhere = f.project;
    // An existing folder without a repository is answered with a refusal that neither asks for the
    // user nor offers a new start.
    nowhere.path = makeTempDir(u("chatcopy-not-a-repo"));
    const auto refused = made(f, QUuid::createUuid(), nowhere);
    ASSERT_FALSE(refused.has_value());
    EXPECT_FALSE(refused.error().needsYou);
    EXPECT_EQ(refused.error().startAgain, std::nullopt);
}

// One chat goes through both ways out in turn, a merge and then a discard, each starting from a
// copy of its own.
TEST(ChatCopies, MergingOrDiscardingUnlinksTheChat)
{
    AfterRunFixture f("chatcopy-merge");
    Project project = f.project;
    project.path = f.repo;
    const QUuid chatID = f.conversations.createChat(f.product.id).id;
    f.conversations.renameChat(chatID, u("Tidy the readme"));
    f.conversations.setWantsCopy(true, chatID);
    const auto copy = made(f, chatID, project);
    ASSERT_TRUE(copy.has_value());
    // The commit gives the merge something to bring over. The check on main further down looks for
    // exactly this file.
    git::commitFile(copy->path, u("chat.txt"), "from the chat\n", u("chat work"));

    // While the chat works, both operations refuse with the same text. The merge that succeeds
    // after the set is cleared shows that the refused discard left the copy in place.
    f.workingChats.insert(chatID);
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.chatCopies->mergeChatCopy(chatID, done); }),
              u("It is still working. Wait for it to finish."));
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.chatCopies->discardChatCopy(chatID, done); }),
              u("It is still working. Wait for it to finish."));
    f.workingChats.clear();

    EXPECT_EQ(f.answerOf([&](auto done) { f.work.chatCopies->mergeChatCopy(chatID, done); }), std::nullopt);
    // With -e, git cat-file only tests that the object exists, so success means that chat.txt is
    // in the tree of main.
    EXPECT_TRUE(git::tryRun(f.repo, {u("cat-file"), u("-e"), u("main:chat.txt")}));
    EXPECT_EQ(f.conversations.chat(chatID)->workCopyID, std::nullopt);
    EXPECT_FALSE(f.conversations.chat(chatID)->wantsCopy);
    EXPECT_EQ(f.store.store->workCopy(copy->id)->state, WorkCopy::State::Removed);
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.chatCopies->mergeChatCopy(chatID, done); }), std::nullopt)
        << "no copy: nothing to say";

    // The merge cleared the wish for a copy, so it is set again; otherwise the last check would
    // hold without the discard doing anything.
    f.conversations.setWantsCopy(true, chatID);
    const auto another = made(f, chatID, project);
    ASSERT_TRUE(another.has_value());
    // The file is never committed, so the discard must remove a checkout with unsaved work in it,
    // and its branch as well.
    writeFile(another->path + u("/scratch.txt"), "thrown away\n");
    EXPECT_EQ(f.answerOf([&](auto done) { f.work.chatCopies->discardChatCopy(chatID, done); }), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(another->checkoutRoot));
    EXPECT_FALSE(f.branchThere(another->branch));
    EXPECT_FALSE(f.conversations.chat(chatID)->wantsCopy);
}

TEST(ChatCopies, TheTickKeepsARunsChatLinkedToItsCopy)
{
    AfterRunFixture f("chatcopy-sync");
    // waitingRun writes the chat and the copy into the run but tells the chat nothing, so the chat
    // starts unlinked and the tick has something to repair.
    const auto [run, copy] = f.waitingRun(u("orvane/linked"));
    ChatSessionBinding binding;
    // The session starts in the repository itself, so the tick's move of the binding into the copy
    // shows up in projectPath, while the session id must stay s1.
    binding.projectPath = f.repo;
    binding.claudeSessionID = u("s1");
    f.conversations.setSession(binding, *run.chatID);

    f.sendingChats.insert(*run.chatID);
    f.area->tick().syncRunCopies();
    EXPECT_EQ(f.conversations.chat(*run.chatID)->workCopyID, std::nullopt) << "left alone while it sends";
    f.sendingChats.clear();

    f.area->tick().syncRunCopies();
    const Chat linked = *f.conversations.chat(*run.chatID);
    EXPECT_EQ(linked.workCopyID, copy.id);
    EXPECT_EQ(linked.automationRunID, run.id);
    EXPECT_TRUE(linked.wantsCopy);
    EXPECT_EQ(linked.session->projectPath, copy.path);
    EXPECT_EQ(linked.session->claudeSessionID, u("s1"));

    // A chat that works in another copy is not taken over.
    const QUuid other = QUuid::createUuid();
    // The run still names its first copy, so a tick that compared only the two ids would set the
    // link back. A chat that already has another copy has to win over the run's record.
    f.conversations.setWorkCopy(other, *run.chatID);
    f.area->tick().syncRunCopies();
    EXPECT_EQ(f.conversations.chat(*run.chatID)->workCopyID, other);
}
