/*
 * Drives ChatFolders over an opened model and checks which folders a chat may work in, when a move
 * is refused and what a move leaves behind. FoldersFixture plays the engine: a test sets the
 * instance it reports and answers the stops a move asks for. Moving a chat that has user messages
 * stops a live run first, then rewrites the session binding with the old folder in movedFrom, and
 * so owes a handoff. One later message claims that handoff, and it stays owed until that message
 * is settled. A move answers through its callback, where no text means it was done.
 */
#include "FoldersTestSupport.h"

#include "model/work/BacklogTask.h"

#include <gtest/gtest.h>

namespace orvane::test::folders {

using Kind = ConversationEntry::Kind;
using Refusal = ChatFolderMove::Refusal;

// Five resources shrink to two choices: the two on the main folder merge into one, and the ones
// with an unknown project id or no project at all give none.
TEST(ChatFolders, ChoicesFollowTheResourcesOncePerProject)
{
    FoldersFixture f(QStringLiteral("folders-choices"));
    const Product product = f.model->products().createProduct(
        QStringLiteral("Two"),
        {FoldersFixture::resource(QStringLiteral("Site"), f.main.id),
         FoldersFixture::resource(QStringLiteral("Again"), f.main.id, ResourceAccess::Source),
         FoldersFixture::resource(QStringLiteral("Gone"), QUuid::createUuid()),
         FoldersFixture::resource(QStringLiteral("Link"), std::nullopt),
         FoldersFixture::resource(QStringLiteral("  \n"), f.other.id, ResourceAccess::Source)},
        {});

    const auto choices = f.folders->chatFolderChoices(product.id);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[0], (ChatFolderChoice{f.main, QStringLiteral("Site"), false}))
        << "the second resource on the same folder changes neither its name nor its access";
    // The last field is true here because this folder's only resource has Source access. The first
    // choice has false, since the resource listed first on that folder has the default Workspace
    // access.
    EXPECT_EQ(choices[1], (ChatFolderChoice{f.other, f.other.name, true})) << "a blank name gives the project's";
    EXPECT_EQ(f.folders->chatFolderChoices(f.product.id)[1].name, QStringLiteral("Docs")) << "names are trimmed";
    EXPECT_TRUE(f.folders->chatFolderChoices(QUuid::createUuid()).empty());

    // The move refuses the folder when any resource on it asks before editing.
    const Chat chat = f.store().currentChat(product.id);
    // A user message is needed for a real move, and the binding to the other folder makes the main
    // one a change. Without that binding the chat would already count as working in the main
    // folder.
    f.append(chat.id, Kind::User, QStringLiteral("hello"));
    f.store().bindFolder(chat.id, f.other.id, f.other.path);
    // The choice passed in is built from the fixture's own product, where the main folder is not
    // marked. The refusal therefore has to come from the resources of the product named in the
    // call, not from the flag inside the choice.
    EXPECT_EQ(f.moveNow(f.main, chat.id, product.id),
              u("This folder is marked “ask before editing”, so a chat cannot work in it. The agent can read it from "
                "any folder of the product."));
}

// The binding decides only while its project is among the product's resources. A binding to an
// unlisted project falls back to the main folder, and an unknown product gives no folder at all.
TEST(ChatFolders, CurrentFolderIsTheBindingsWhileTheProductListsIt)
{
    FoldersFixture f(QStringLiteral("folders-current"));
    const Chat chat = f.chat();
    EXPECT_EQ(f.folders->currentChatFolder(f.product.id, chat.id)->id, f.main.id) << "the product's main folder";
    f.store().bindFolder(chat.id, f.other.id, f.other.path);
    EXPECT_EQ(f.folders->currentChatFolder(f.product.id, chat.id)->id, f.other.id);
    f.store().bindFolder(chat.id, QUuid::createUuid(), QStringLiteral("/elsewhere"));
    EXPECT_EQ(f.folders->currentChatFolder(f.product.id, chat.id)->id, f.main.id);
    EXPECT_FALSE(f.folders->currentChatFolder(QUuid::createUuid(), chat.id));
}

// Walks one chat through the reasons that hold a move, undoing each busy reason before the next,
// so that a refusal can only come from the state just set. The two work copy states come last and
// are not undone.
TEST(ChatFolders, RefusalsComeInTheirOrder)
{
    FoldersFixture f(QStringLiteral("folders-refusals"));
    const Chat chat = f.chat();
    // No chat, an unknown chat and a chat without entries all give no refusal, so a caller can't
    // read an empty answer as proof that the chat exists.
    EXPECT_EQ(f.folders->canMoveChatFolder(std::nullopt), std::nullopt);
    EXPECT_EQ(f.folders->canMoveChatFolder(QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(f.folders->canMoveChatFolder(chat.id), std::nullopt) << "a chat without entries";

    const ConversationEntry first = f.append(chat.id, Kind::User, QStringLiteral("hello"));
    f.store().setDelivery(first.id, ConversationEntry::Delivery::Queued);
    EXPECT_EQ(f.folders->canMoveChatFolder(chat.id), Refusal::AgentWorking)
        << "a queued message holds the move even without an instance";
    f.store().setDelivery(first.id, std::nullopt);
    EXPECT_EQ(f.folders->canMoveChatFolder(chat.id), std::nullopt);

    // The engine is asked for its instance with a session binding, so the chat needs one before a
    // busy instance can be found for it.
    f.store().bindFolder(chat.id, f.main.id, f.main.path);
    SupervisorInstance busy;
    // One message queued in the instance is enough to count as working, though the chat's own
    // entry is no longer queued.
    busy.queuedMessageCount = 1;
    f.instance = busy;
    EXPECT_EQ(f.folders->canMoveChatFolder(chat.id), Refusal::AgentWorking);
    f.instance.reset();

    // A message still being sent holds the move too, although neither the store nor the engine
    // shows it as queued.
    f.model->editSendingChatIDs([&](QSet<QUuid>& ids) { ids.insert(chat.id); });
    EXPECT_EQ(f.folders->canMoveChatFolder(chat.id), Refusal::AgentWorking);
    f.model->editSendingChatIDs([&](QSet<QUuid>& ids) { ids.clear(); });
    f.state.addCheckingElsewhere(chat.id, QStringLiteral("/x"));
    EXPECT_EQ(f.folders->canMoveChatFolder(chat.id), Refusal::AgentWorking);
    f.state.removeCheckingElsewhere(chat.id, QStringLiteral("/x"));


    const QUuid copyID = QUuid::createUuid();
    // The busy reasons are all cleared by now, so the copy alone gives this refusal.
    f.store().setWorkCopy(copyID, chat.id);
    EXPECT_EQ(f.folders->canMoveChatFolder(chat.id), Refusal::SeparateCopy) << "even while the agent is idle";
    // The same copy is now attached through a run. The answer changes from SeparateCopy to
    // AutomationRun, which shows that the run is tested before the copy.
    f.store().attachWorkCopy(chat.id, QUuid::createUuid(), copyID, std::nullopt);
    EXPECT_EQ(f.folders->canMoveChatFolder(chat.id), Refusal::AutomationRun) << "a run's chat, also with a copy";
}

// Whether a chat has user messages and whether a queued one holds the move give what the
// chat's list shows, whether or not that list was built.
TEST(ChatFolders, UserMessageAnswersFollowTheChatsEntries)
{
    using Delivery = ConversationEntry::Delivery;
    // hasUser is the expected chatHasUserMessages answer, and held tells whether canMoveChatFolder
    // must answer AgentWorking. With removeFirst the first entry is deleted before the questions
    // are asked.
    struct Case {
        const char* name;
        std::vector<std::pair<Kind, std::optional<Delivery>>> entries;
        bool removeFirst;
        bool hasUser;
        bool held;
    };
    // A failed message still counts as a user message but holds nothing, while a queued one does
    // both. Removing the queued message must take back both answers, even though a Foreman entry
    // remains.
    const std::vector<Case> cases{
        {"no entries", {}, false, false, false},
        {"only answers", {{Kind::Foreman, std::nullopt}, {Kind::Event, std::nullopt}}, false, false, false},
        {"a user message", {{Kind::User, std::nullopt}, {Kind::Foreman, std::nullopt}}, false, true, false},
        {"a queued message", {{Kind::Foreman, std::nullopt}, {Kind::User, Delivery::Queued}}, false, true, true},
        {"a failed message", {{Kind::User, Delivery::Failed}}, false, true, false},
        {"the queued message removed", {{Kind::User, Delivery::Queued}, {Kind::Foreman, std::nullopt}}, true, false, false},
    };
    FoldersFixture f(QStringLiteral("folders-user-messages"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new chat per case keeps the entries apart, as all the cases share one fixture and
        // store.
        const QUuid chatID = f.store().createChat(f.product.id).id;
        std::vector<QUuid> ids;
        for (const auto& [kind, delivery] : c.entries) {
            ids.push_back(f.append(chatID, kind, QStringLiteral("text")).id);
            f.store().setDelivery(ids.back(), delivery);
        }
        if (c.removeFirst)
            f.store().removeEntry(ids.front());
        // The order inside the pass matters: both questions are asked before entriesInChat is
        // called. The first pass therefore runs ahead of the list, and the second repeats the
        // questions after the first has fetched it. Fetching the list earlier would leave the
        // first pass testing the same path as the second.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "list not built" : "list built");
            EXPECT_EQ(f.folders->chatHasUserMessages(chatID), c.hasUser);
            EXPECT_EQ(f.folders->canMoveChatFolder(chatID),
                      c.held ? std::optional<Refusal>(Refusal::AgentWorking) : std::nullopt);
            const auto list = f.store().entriesInChat(chatID);
            EXPECT_EQ(std::any_of(list.cbegin(), list.cend(), [](const ConversationEntry& e) { return e.kind == Kind::User; }),
                      c.hasUser);
        }
    }
    EXPECT_FALSE(f.folders->chatHasUserMessages(std::nullopt));
}

TEST(ChatFolders, RefusedFolders)
{
    FoldersFixture f(QStringLiteral("folders-refused"));
    // The project is registered in the model but is no resource of the product. Being a known
    // project isn't enough to be a target.
    const Project stranger = f.model->projects().addProject(makeTempDir(QStringLiteral("folders-stranger")));
    EXPECT_EQ(f.moveNow(stranger), u("That folder is no longer part of this product."));

    // The second resource is the one on the other folder. Its access changes after the fixture was
    // built, so the refusal must follow the stored product and not an older copy.
    f.model->products().setResourceAccess(ResourceAccess::Source, f.product.resources[1].id, f.product.id);
    EXPECT_EQ(f.moveNow(f.other),
              u("This folder is marked “ask before editing”, so a chat cannot work in it. The agent can read it from "
                "any folder of the product."));

    // Another product's chat is never moved into this product's folder.
    const Product second = f.model->products().createProduct(QStringLiteral("Other"), {}, {});
    const Chat foreign = f.store().currentChat(second.id);
    // The folder does belong to the product in this call, so it is the chat's own product that
    // causes the refusal. The text is the same as for a folder that isn't listed.
    EXPECT_EQ(f.moveNow(f.main, foreign.id), u("That folder is no longer part of this product."));
}

TEST(ChatFolders, SameFolderAndRebindPostNothing)
{
    FoldersFixture f(QStringLiteral("folders-rebind"));
    const Chat chat = f.chat();
    // The chat has no binding and so already works in the main folder. The move succeeds without
    // creating a binding.
    EXPECT_EQ(f.moveNow(f.main, chat.id), std::nullopt);
    EXPECT_FALSE(f.chat().session) << "the folder it already works in changes nothing";

    f.store().bindFolder(chat.id, f.main.id, f.main.path);
    f.store().noteReportPosted(chat.id, QStringLiteral("/r.md"));
    // An event is not a user message, so the chat still has no conversation to hand over. That is
    // why the move below only rebinds: no origin, no note, and the earlier report path is dropped.
    f.append(chat.id, Kind::Event, QStringLiteral("a notice"));
    EXPECT_EQ(f.moveNow(f.other, chat.id), std::nullopt);
    const ChatSessionBinding binding = *f.chat().session;
    EXPECT_EQ(binding.primaryProjectID, f.other.id);
    EXPECT_EQ(binding.projectPath, f.other.path);
    EXPECT_TRUE(binding.reportPaths.empty());
    EXPECT_FALSE(binding.movedFrom);
    // The single entry is the event appended above.
    EXPECT_EQ(f.store().entriesInChat(chat.id).size(), 1) << "no note";
    EXPECT_TRUE(f.stops.empty());
}

// Follows a full move in two halves: what holds while the stop is pending, and what the binding,
// the holds and the chat's entries look like once it is answered.
TEST(ChatFolders, MoveEndsTheOldSessionAndOwesAHandoff)
{
    FoldersFixture f(QStringLiteral("folders-move"));
    const Chat chat = f.chat();
    f.append(chat.id, Kind::User, QStringLiteral("Fix the header"));
    f.store().bindFolder(chat.id, f.main.id, f.main.path);
    // Gives the old session something to lose and something to keep: both session ids must be gone
    // after the move, while the report path stays.
    f.store().updateSession(chat.id, [](ChatSessionBinding& b) {
        b.claudeSessionID = QStringLiteral("s1");
        b.codexThreadID = QStringLiteral("t1");
        b.reportPaths = {QStringLiteral("/r.md")};
    });
    f.model->editChatErrors([&](QHash<QUuid, QString>& m) { m.insert(chat.id, QStringLiteral("old error")); });
    // Two kinds of hold are set to show that the move clears the trust hold and leaves the sign-in
    // hold alone.
    f.holds.setTrustBlocked(chat.id, f.main.path);
    f.holds.setSignInBlocked(chat.id, SignInBlock{});
    SupervisorInstance live;
    live.projectPath = f.main.path;
    live.session = QStringLiteral("corvathane-shop");
    f.instance = live;

    // The outer optional tells whether the callback has run, and the inner one is its answer. An
    // empty outer value means still waiting, while an outer value with nothing inside means the
    // move was done.
    std::optional<std::optional<QString>> answer;
    f.folders->moveChatFolder(f.choiceFor(f.other), f.product.id, chat.id, [&](std::optional<QString> t) { answer = t; });
    ASSERT_EQ(f.stops.size(), 1u);
    EXPECT_EQ(f.stops[0].first, f.main.path);
    EXPECT_FALSE(answer) << "the move waits for the stop";
    EXPECT_TRUE(f.state.chats(ChatState::Mark::MovingFolder).contains(chat.id));
    EXPECT_EQ(f.folders->canMoveChatFolder(chat.id), Refusal::AgentWorking) << "a second move is refused meanwhile";

    // The instance goes away before the stop is answered, so the rest of the move sees no live
    // run. A default EngineStopOutcome lets the move go on.
    f.instance.reset();
    f.stops[0].second(EngineStopOutcome{});
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, std::nullopt);
    EXPECT_FALSE(f.state.chats(ChatState::Mark::MovingFolder).contains(chat.id));

    const ChatSessionBinding binding = *f.chat().session;
    EXPECT_EQ(binding.primaryProjectID, f.other.id);
    EXPECT_EQ(binding.movedFrom, f.main.path);
    EXPECT_FALSE(binding.claudeSessionID);
    EXPECT_FALSE(binding.codexThreadID);
    // The handoff is owed from here on, shown by movedFrom, but no message carries it until one
    // claims it.
    EXPECT_FALSE(binding.handoffEntryID);
    EXPECT_EQ(binding.reportPaths, std::vector<QString>{QStringLiteral("/r.md")}) << "a move keeps the reports";
    EXPECT_FALSE(f.model->chatErrors().contains(chat.id));
    EXPECT_FALSE(f.holds.trustBlocked().contains(chat.id));
    EXPECT_TRUE(f.holds.signInBlocked().contains(chat.id)) << "other blocks stay";

    const auto entries = f.store().entriesInChat(chat.id);
    EXPECT_EQ(entries.back().kind, Kind::Event);
    EXPECT_EQ(entries.back().text, u("Now working in Docs. The next message starts a new session there and passes it "
                                     "the last messages of this chat."));
    EXPECT_EQ(entries.back().shown, true);

    // A second move before any message keeps the first origin.
    EXPECT_EQ(f.moveNow(f.main, chat.id), std::nullopt);
    // The chat is back in the main folder, yet movedFrom still names that folder. It was set by
    // the first move and isn't replaced by the other folder, where no message was ever sent.
    EXPECT_EQ(f.chat().session->movedFrom, f.main.path);
}

// Two ways for a move to fail after the stop was asked for. In both, the binding must equal the
// earlier snapshot and the MovingFolder mark must be gone, or later moves would be refused as
// AgentWorking.
TEST(ChatFolders, AStopThatFailsLeavesTheBindingAndNamesTheOutcome)
{
    FoldersFixture f(QStringLiteral("folders-stopfail"));
    const Chat chat = f.chat();
    f.append(chat.id, Kind::User, QStringLiteral("hello"));
    f.store().bindFolder(chat.id, f.main.id, f.main.path);
    f.instance = SupervisorInstance{};
    const ChatSessionBinding before = *f.chat().session;

    std::optional<std::optional<QString>> answer;
    f.folders->moveChatFolder(f.choiceFor(f.other), f.product.id, chat.id, [&](std::optional<QString> t) { answer = t; });
    ASSERT_EQ(f.stops.size(), 1u);
    f.stops[0].second(EngineStopOutcome{EngineStopOutcome::Kind::SessionStillOpen, {}});
    // Both levels are checked before the double dereference below: the callback has run, and it
    // brought a text.
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(**answer, u("The other chat's session is still open. Stop it there and send again."));
    EXPECT_EQ(*f.chat().session, before);
    EXPECT_FALSE(f.state.chats(ChatState::Mark::MovingFolder).contains(chat.id));

    // The folder leaves the product while the stop runs.
    answer.reset();
    // The choice is built while the folder is still listed, and the resource is removed before the
    // stop is answered. The move must therefore check the product again after the stop, even when
    // the stop itself went well.
    f.folders->moveChatFolder(f.choiceFor(f.other), f.product.id, chat.id, [&](std::optional<QString> t) { answer = t; });
    f.model->products().removeResource(f.product.resources[1].id, f.product.id);
    f.stops[1].second(EngineStopOutcome{});
    ASSERT_TRUE(answer && *answer);
    EXPECT_EQ(**answer, u("That folder is no longer part of this product."));
    EXPECT_EQ(*f.chat().session, before);
    EXPECT_FALSE(f.state.chats(ChatState::Mark::MovingFolder).contains(chat.id));
}

TEST(ChatFolders, AChatWithoutBindingMovesFromTheMainFolder)
{
    FoldersFixture f(QStringLiteral("folders-nobinding"));
    const Chat chat = f.chat();
    f.append(chat.id, Kind::User, QStringLiteral("hello"));
    // Without a binding there is no session to stop, so the move answers at once. The origin it
    // records is the main folder, where an unbound chat works.
    EXPECT_EQ(f.moveNow(f.other, chat.id), std::nullopt);
    EXPECT_TRUE(f.stops.empty());
    EXPECT_EQ(f.chat().session->movedFrom, f.main.path);
}

// Takes one handoff through its states: claimed by a message, passed on when that message fails,
// released, claimed again and settled. movedFrom says that a handoff is owed, and handoffEntryID
// says which message carries it.
TEST(ChatFolders, TheHandoffIsClaimedCarriedAndSettled)
{
    FoldersFixture f(QStringLiteral("folders-handoff"));
    const Chat chat = f.chat();
    f.append(chat.id, Kind::User, QStringLiteral("Fix the header"));
    f.append(chat.id, Kind::Foreman, QStringLiteral("Done."));
    ASSERT_EQ(f.moveNow(f.other, chat.id), std::nullopt);

    // The message is appended before the handoff is built, yet the text quotes only the two
    // earlier ones. The carrier itself and the note posted by the move are left out.
    const ConversationEntry a = f.append(chat.id, Kind::User, QStringLiteral("Now the footer"));
    const auto text = f.folders->folderMoveHandoff(chat.id, a.id);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, u("This chat was moved from the folder `") + f.main.path + u("` to `") + f.other.path
                         + u("`, so you are starting a new session here.\n\nThe last messages of this chat, so you "
                             "know what we were working on:\n\n**Me:**\n> Fix the header\n\n**You:**\n> Done.\n\n"
                             "My new message:"));
    EXPECT_EQ(f.chat().session->handoffEntryID, a.id);
    EXPECT_EQ(f.folders->folderMoveHandoff(chat.id, a.id), text) << "a resend of the carrier carries it again";

    const ConversationEntry b = f.append(chat.id, Kind::User, QStringLiteral("and the menu"));
    EXPECT_EQ(f.folders->folderMoveHandoff(chat.id, b.id), std::nullopt) << "a live carrier keeps it";

    // Only a change of the carrier's delivery frees the handoff here. The next message that asks
    // then becomes the carrier.
    f.store().setDelivery(a.id, ConversationEntry::Delivery::Failed);
    ASSERT_TRUE(f.folders->folderMoveHandoff(chat.id, b.id)) << "a failed carrier gives it up";
    EXPECT_EQ(f.chat().session->handoffEntryID, b.id);

    // The first message lost the handoff to the second, so settling it must change nothing.
    f.folders->settleSessionBinding(chat.id, a.id);
    EXPECT_TRUE(f.chat().session->movedFrom) << "only the carrier settles it";
    // Releasing clears the carrier but keeps the origin, so the same message can claim the handoff
    // again. Settling clears both, and after that nothing is owed.
    f.folders->releaseFolderMoveHandoff(chat.id, b.id);
    EXPECT_TRUE(f.chat().session->movedFrom);
    EXPECT_FALSE(f.chat().session->handoffEntryID) << "released: owed again";
    ASSERT_TRUE(f.folders->folderMoveHandoff(chat.id, b.id));
    f.folders->settleSessionBinding(chat.id, b.id);
    EXPECT_FALSE(f.chat().session->movedFrom);
    EXPECT_FALSE(f.chat().session->handoffEntryID);
    EXPECT_EQ(f.folders->folderMoveHandoff(chat.id, b.id), std::nullopt);

    // The carrier removed: the next message claims the handoff.
    ASSERT_EQ(f.moveNow(f.main, chat.id), std::nullopt);
    const ConversationEntry c = f.append(chat.id, Kind::User, QStringLiteral("one"));
    ASSERT_TRUE(f.folders->folderMoveHandoff(chat.id, c.id));
    // The binding may still name an entry that no longer exists. A missing carrier must not block
    // the claim, or the handoff would never reach the new session.
    f.store().removeEntry(c.id);
    const ConversationEntry d = f.append(chat.id, Kind::User, QStringLiteral("two"));
    EXPECT_TRUE(f.folders->folderMoveHandoff(chat.id, d.id));
}

// The project id wins when it is known. An unknown id falls back to the path, which matches in
// spite of a trailing slash, and with neither there is no project.
TEST(ChatFolders, TaskProjectByIdThenPath)
{
    FoldersFixture f(QStringLiteral("folders-task"));
    BacklogTask task;
    task.projectID = f.other.id;
    EXPECT_EQ(f.folders->taskProject(task)->id, f.other.id);
    task.projectID = QUuid::createUuid();
    task.projectPath = f.main.path + QStringLiteral("/");
    EXPECT_EQ(f.folders->taskProject(task)->id, f.main.id);
    task.projectPath.reset();
    EXPECT_FALSE(f.folders->taskProject(task));
}

} // namespace orvane::test::folders
