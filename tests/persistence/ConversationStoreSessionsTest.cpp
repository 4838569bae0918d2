/*
 * Drives the operations on a chat's settings and session binding and checks them by the value in
 * memory, by whether chats.json was written and by what became of updatedAt. Each test begins with
 * a store opened on two chats, one plain and one with a binding. The file is deleted after opening
 * and again between steps, so its presence means a write since the last deletion. Tests move the
 * shared clock before a call, because stamps are taken from it. Some operations write only a real
 * change, others write on every call, and a stamp never moves back.
 */
#include "ConversationStoreTest.h"

namespace orvane::test {
namespace {

using Store = ConversationStore;

// One chat of product A (with an entry, so it survives loading) and, when asked, a binding.
class ConversationStoreSessionsTest : public ConversationStoreTest {
protected:
    const QUuid chatID = uuid(1);
    const QUuid boundID = uuid(2);
    // The stamp both chats load with. Finding it unchanged after a write shows that the operation
    // did not stamp.
    const char* updated = "2025-03-01T10:00:00Z";

    void SetUp() override
    {
        ConversationStoreTest::SetUp();
        // The tests count on the values of the binding: turn t#3 is completed but not reported,
        // /r/1.md is already posted, and an outcome is set, so that clearing it shows.
        writeChats({chatJson(chatID, productA, "2025-03-01T09:00:00Z", updated, QStringLiteral("plain")),
                    chatJson(boundID, productA, "2025-03-01T09:00:00Z", updated, QStringLiteral("bound"),
                             {{QStringLiteral("session"),
                               bindingJson({{QStringLiteral("claudeSessionID"), QStringLiteral("s-1")},
                                            {QStringLiteral("reportPaths"), QJsonArray{QStringLiteral("/r/1.md")}},
                                            {QStringLiteral("lastCompletedTurnKey"), QStringLiteral("t#3")},
                                            {QStringLiteral("outcomeAt"), QStringLiteral("2025-03-01T09:30:00Z")}})}})});
        writeEntries({entryJson(uuid(10), productA, chatID, "user", "2025-03-01T09:00:00Z", QStringLiteral("hi")),
                      entryJson(uuid(11), productA, boundID, "user", "2025-03-01T09:00:00Z", QStringLiteral("hi"))});
        // The files have to be there before the store opens. Deleting chats.json comes last, so
        // each test starts with nothing written.
        store = open();
        forgetFile();
    }

    // Removes chats.json, so that whether an operation wrote it shows as its presence.
    void forgetFile() { QFile::remove(chatsPath); }
    [[nodiscard]] bool written() const { return QFileInfo::exists(chatsPath); }
    // Returns a copy, so a value taken before a call does not follow later changes. The id has to
    // be that of a held chat, as the result is dereferenced unchecked.
    [[nodiscard]] Chat current(const QUuid& id) const { return *store->chat(id); }
    // Only for the bound chat while it has a session; an empty one must not be dereferenced.
    [[nodiscard]] ChatSessionBinding binding() const { return *current(boundID).session; }

    std::unique_ptr<ConversationStore> store;
};

TEST_F(ConversationStoreSessionsTest, ConditionalSettersWriteOnlyARealChangeAndDoNotStamp)
{
    // A day after the loaded stamp, so that any stamping would show in the last check of this
    // test.
    clock = utc("2025-03-02T00:00:00Z");
    RunChoices choices;
    choices.codexModel = QStringLiteral("gpt-5");

    store->setRunChoices(choices, chatID);
    EXPECT_TRUE(written());
    EXPECT_EQ(current(chatID).run, choices);
    forgetFile();
    store->setRunChoices(choices, chatID);
    EXPECT_FALSE(written());
    // An empty value is a change like any other: it clears the choices and is written.
    store->setRunChoices(std::nullopt, chatID);
    EXPECT_TRUE(written());
    EXPECT_FALSE(current(chatID).run.has_value());

    forgetFile();
    store->setPipelineID(QStringLiteral("review"), chatID);
    EXPECT_TRUE(written());
    forgetFile();
    store->setPipelineID(QStringLiteral("review"), chatID);
    EXPECT_FALSE(written());

    forgetFile();
    // The chat does not want a copy to begin with, so false changes nothing.
    store->setWantsCopy(false, chatID);
    EXPECT_FALSE(written());
    store->setWantsCopy(true, chatID);
    EXPECT_TRUE(written());

    // Four writes were made above, and none of them moved the stamp.
    EXPECT_EQ(current(chatID).updatedAt, utc(updated));
}

TEST_F(ConversationStoreSessionsTest, AnUnknownChatChangesNothing)
{
    const QUuid nobody = uuid(77);
    // Has to exist before the calls, since a spy records only signals sent after it was made.
    QSignalSpy changed(store.get(), &ConversationStore::chatsChanged);
    bool called = false;
    store->setRunChoices(RunChoices{}, nobody);
    store->setPipelineID(QStringLiteral("p"), nobody);
    store->setWantsCopy(true, nobody);
    store->setWorkCopy(uuid(5), nobody);
    store->attachWorkCopy(nobody, uuid(6), uuid(5), std::nullopt);
    store->detachRunChat(nobody);
    store->setSession(ChatSessionBinding{}, nobody);
    store->bindFolder(nobody, std::nullopt, QStringLiteral("/x"));
    // The callback must not run at all, as there is no binding to hand it.
    store->updateSession(nobody, [&](ChatSessionBinding&) { called = true; });
    store->noteTurnCompleted(QStringLiteral("t#1"), clock, nobody);
    EXPECT_FALSE(called);
    EXPECT_FALSE(written());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(ConversationStoreSessionsTest, SetWorkCopyStampsButNeverBackwards)
{
    clock = utc("2025-03-01T11:00:00Z");
    store->setWorkCopy(uuid(5), chatID);
    EXPECT_TRUE(written());
    EXPECT_EQ(current(chatID).workCopyID, uuid(5));
    EXPECT_EQ(current(chatID).updatedAt, clock);

    // The clock went back: the stamp stays where it was.
    forgetFile();
    clock = utc("2025-03-01T08:00:00Z");
    // The copy changes and is written, but the stamp is the later of the old one and the clock:
    // 11:00 against 08:00 stays 11:00.
    store->setWorkCopy(uuid(6), chatID);
    EXPECT_TRUE(written());
    EXPECT_EQ(current(chatID).workCopyID, uuid(6));
    EXPECT_EQ(current(chatID).updatedAt, utc("2025-03-01T11:00:00Z"));

    forgetFile();
    // The same copy again is no change, so there is no write.
    store->setWorkCopy(uuid(6), chatID);
    EXPECT_FALSE(written());
}

TEST_F(ConversationStoreSessionsTest, StampsCarryWholeSecondsSoAStampNeverLosesToItsOwnFile)
{
    // The milliseconds are cut, not rounded: 11:00:00.999 becomes 11:00:00 and not 11:00:01.
    clock = utc("2025-03-01T11:00:00Z").addMSecs(999);
    store->setSession(ChatSessionBinding{}, chatID);
    EXPECT_EQ(current(chatID).updatedAt, utc("2025-03-01T11:00:00Z"));
    // A change that does not stamp (a rename of the run choices) survives the next merge
    // with the file that the stamp wrote.
    RunChoices choices;
    choices.codexModel = QStringLiteral("gpt-5");
    // Memory and file now carry the same stamp, as this call does not move it. In such a tie the
    // chat in the file, which has no choices yet, must not replace the one in memory.
    store->setRunChoices(choices, chatID);
    store->saveChats();
    EXPECT_EQ(current(chatID).run, choices);
}

TEST_F(ConversationStoreSessionsTest, SetSessionAndBindFolderWriteEveryTime)
{
    ChatSessionBinding b;
    b.projectPath = QStringLiteral("/work/app");
    b.claudeSessionID = QStringLiteral("s-9");
    clock = utc("2025-03-01T11:00:00Z");
    store->setSession(b, chatID);
    EXPECT_TRUE(written());
    EXPECT_EQ(current(chatID).updatedAt, clock);
    forgetFile();
    clock = utc("2025-03-01T12:00:00Z");
    // The binding is equal to the one held, yet it is written and stamped with the new time,
    // unlike the conditional setters.
    store->setSession(b, chatID);
    EXPECT_TRUE(written());
    EXPECT_EQ(current(chatID).updatedAt, clock);
    EXPECT_EQ(current(chatID).session, b);

    forgetFile();
    clock = utc("2025-03-01T13:00:00Z");
    // Replaces the whole binding instead of changing its folder: the session s-1, the report and
    // turn t#3 all belong to the old folder and are gone, and startedAt takes the clock.
    store->bindFolder(boundID, uuid(7), QStringLiteral("/copies/x"));
    EXPECT_TRUE(written());
    const ChatSessionBinding fresh = binding();
    EXPECT_EQ(fresh.primaryProjectID, uuid(7));
    EXPECT_EQ(fresh.projectPath, QStringLiteral("/copies/x"));
    EXPECT_EQ(fresh.startedAt, clock);
    EXPECT_FALSE(fresh.claudeSessionID.has_value());
    EXPECT_TRUE(fresh.reportPaths.empty());
    EXPECT_FALSE(fresh.lastCompletedTurnKey.has_value());
    EXPECT_EQ(current(boundID).updatedAt, clock);
}

TEST_F(ConversationStoreSessionsTest, UpdateSessionNeedsABindingAndWritesEvenWithoutAChange)
{
    bool called = false;
    // The plain chat exists but has no binding, which is treated like an unknown chat: no callback
    // and no write. clearSessionOutcome behaves the same.
    store->updateSession(chatID, [&](ChatSessionBinding&) { called = true; });
    store->clearSessionOutcome(chatID);
    EXPECT_FALSE(called);
    EXPECT_FALSE(written());

    clock = utc("2025-03-01T11:00:00Z");
    store->clearSessionOutcome(boundID);
    EXPECT_TRUE(written());
    EXPECT_FALSE(binding().outcomeAt.has_value());
    forgetFile();
    clock = utc("2025-03-01T11:30:00Z");
    // The outcome is already gone, but the call still writes and moves the stamp from 11:00 to
    // 11:30.
    store->clearSessionOutcome(boundID);
    EXPECT_TRUE(written());
    EXPECT_EQ(current(boundID).updatedAt, clock);
}

TEST_F(ConversationStoreSessionsTest, ReportPathsAreKeptOnceAndCoverTheLastTurn)
{
    store->noteReportPosted(boundID, QStringLiteral("/r/2.md"));
    forgetFile();
    // The list stays as it is, since the path is already in it, but the file is written all the
    // same.
    store->noteReportPosted(boundID, QStringLiteral("/r/2.md"));
    EXPECT_TRUE(written());
    EXPECT_EQ(binding().reportPaths, (std::vector<QString>{QStringLiteral("/r/1.md"), QStringLiteral("/r/2.md")}));
    // Posting a report covers the last completed turn: its key t#3 becomes the reported one, and
    // the outcome waiting for a report is cleared.
    EXPECT_EQ(binding().lastReportedTurnKey, QStringLiteral("t#3"));
    EXPECT_FALSE(binding().outcomeAt.has_value());
}

TEST_F(ConversationStoreSessionsTest, NamedBindingChanges)
{
    // Fills the fields the loaded binding lacks, so that each of the clearing calls below has
    // something to remove.
    store->updateSession(boundID, [](ChatSessionBinding& b) {
        b.primaryProjectID = uuid(7);
        b.activeRunID = QStringLiteral("run-1");
        b.movedFrom = QStringLiteral("/old");
        b.handoffEntryID = uuid(8);
    });
    store->clearActiveRun(boundID);
    EXPECT_FALSE(binding().activeRunID.has_value());
    store->clearPrimaryProject(boundID);
    EXPECT_FALSE(binding().primaryProjectID.has_value());
    // Dropping the project leaves the folder path, so the chat can still find its working folder.
    EXPECT_EQ(binding().projectPath, QStringLiteral("/work/app"));
    store->clearHandoff(boundID);
    EXPECT_FALSE(binding().handoffEntryID.has_value());
    // clearHandoff leaves the move itself in place; only settleFolderMove ends both.
    EXPECT_EQ(binding().movedFrom, QStringLiteral("/old"));
    // Sets the handoff again, because the check after settleFolderMove would otherwise pass
    // without it doing anything.
    store->updateSession(boundID, [](ChatSessionBinding& b) { b.handoffEntryID = uuid(8); });
    store->settleFolderMove(boundID);
    EXPECT_FALSE(binding().movedFrom.has_value());
    EXPECT_FALSE(binding().handoffEntryID.has_value());
    // The key is the text and the number joined by #, the same form the completed turns use.
    store->setLastReportedTurn(boundID, QStringLiteral("abc"), 12);
    EXPECT_EQ(binding().lastReportedTurnKey, QStringLiteral("abc#12"));
}

TEST_F(ConversationStoreSessionsTest, CodexContextDigestFollowsTheThread)
{
    using L = Store::ContextLeftOut;
    using F = Store::TurnFailed;
    const QString d1 = QStringLiteral("d1");
    const QString d2 = QStringLiteral("d2");
    // The thread is new, the context was sent and the turn succeeded, so the digest is stored. The
    // calls below each change one of these conditions, and they build on the state left by the
    // call before.
    store->recordCodexThread(boundID, QStringLiteral("th-1"), L::No, F::No, d1);
    EXPECT_EQ(binding().codexThreadID, QStringLiteral("th-1"));
    EXPECT_EQ(binding().codexContextDigest, d1);
    // Same thread, context left out: the stored digest stays.
    store->recordCodexThread(boundID, QStringLiteral("th-1"), L::Yes, F::No, d2);
    EXPECT_EQ(binding().codexContextDigest, d1);
    // Same thread, a failed turn: the new digest is not stored.
    store->recordCodexThread(boundID, QStringLiteral("th-1"), L::No, F::Yes, d2);
    EXPECT_EQ(binding().codexContextDigest, d1);
    // A new thread with the context left out: nothing describes it.
    store->recordCodexThread(boundID, QStringLiteral("th-2"), L::Yes, F::No, d2);
    EXPECT_EQ(binding().codexThreadID, QStringLiteral("th-2"));
    EXPECT_FALSE(binding().codexContextDigest.has_value());
    // A successful turn without a digest clears it.
    store->recordCodexThread(boundID, QStringLiteral("th-2"), L::No, F::No, d2);
    // The call before stored d2, so there is a digest to clear.
    store->recordCodexThread(boundID, QStringLiteral("th-2"), L::No, F::No, std::nullopt);
    EXPECT_FALSE(binding().codexContextDigest.has_value());
}

TEST_F(ConversationStoreSessionsTest, CompletedTurnsAgainstTheLastReport)
{
    // A key already reported, the key of a turn that completes next, and whether the report covers
    // that turn.
    struct Case {
        const char* reported;
        const char* key;
        bool coveredByReport;
    };
    // A turn is covered when the text before # is the same and its number is not beyond the
    // reported one: t#5 covers t#4 and t#5 but not t#6. u#9 does not cover t#4, although 9 is
    // greater, because the text differs. A reported key without a number still covers t#0.
    const Case cases[] = {
        {"t#5", "t#4", true},
        {"t#5", "t#5", true},
        {"t#5", "t#6", false},
        {"u#9", "t#4", false},
        {"t", "t#0", true},
        {"t#-1", "t#-1", true},
    };
    const QDateTime turnTime = utc("2025-03-01T10:30:00Z");
    for (const Case& c : cases) {
        // Each case needs a fresh start: an outcome left by an uncovered turn would fail the next
        // covered one, and a completed key already recorded would make the call do nothing.
        store->updateSession(boundID, [&](ChatSessionBinding& b) {
            b.lastCompletedTurnKey.reset();
            b.lastReportedTurnKey = QString::fromLatin1(c.reported);
            b.outcomeAt.reset();
        });
        store->noteTurnCompleted(QString::fromLatin1(c.key), turnTime, boundID);
        const ChatSessionBinding b = binding();
        EXPECT_EQ(b.lastCompletedTurnKey, QString::fromLatin1(c.key)) << c.reported << " " << c.key;
        if (c.coveredByReport) {
            // The reported key follows the completed one even to a lower number: t#5 becomes t#4.
            EXPECT_EQ(b.lastReportedTurnKey, QString::fromLatin1(c.key)) << c.reported << " " << c.key;
            EXPECT_FALSE(b.outcomeAt.has_value()) << c.reported << " " << c.key;
        } else {
            EXPECT_EQ(b.lastReportedTurnKey, QString::fromLatin1(c.reported)) << c.reported << " " << c.key;
            // The outcome takes the time of the turn passed in, not the clock.
            EXPECT_EQ(b.outcomeAt, turnTime) << c.reported << " " << c.key;
        }
    }
}

TEST_F(ConversationStoreSessionsTest, ACompletedTurnStampsTheLatestOfItsTimeAndNow)
{
    // The key already recorded: nothing at all.
    store->noteTurnCompleted(QStringLiteral("t#3"), clock, boundID);
    EXPECT_FALSE(written());
    // Turn t#1 would be new here, but the plain chat has no binding to note it in.
    store->noteTurnCompleted(QStringLiteral("t#1"), clock, chatID);
    EXPECT_FALSE(written());

    clock = utc("2025-03-01T12:00:00Z");
    store->noteTurnCompleted(QStringLiteral("t#4"), utc("2025-03-01T12:05:00Z"), boundID);
    EXPECT_TRUE(written());
    // The stamp is the latest of the old one, the turn's time and the clock: 10:00, 12:05 and
    // 12:00 give 12:05.
    EXPECT_EQ(current(boundID).updatedAt, utc("2025-03-01T12:05:00Z"));
    store->noteTurnCompleted(QStringLiteral("t#5"), utc("2025-03-01T11:00:00Z"), boundID);
    // Neither the turn at 11:00 nor the clock at 12:00 is later than 12:05, so the stamp stays.
    EXPECT_EQ(current(boundID).updatedAt, utc("2025-03-01T12:05:00Z"));
    clock = utc("2025-03-01T13:00:00Z");
    store->noteTurnCompleted(QStringLiteral("t#6"), utc("2025-03-01T11:00:00Z"), boundID);
    // Now the clock at 13:00 is the latest of the three.
    EXPECT_EQ(current(boundID).updatedAt, clock);
}

TEST_F(ConversationStoreSessionsTest, AttachWorkCopyKeepsAnExistingRunLink)
{
    const QUuid runA = uuid(20);
    const QUuid runB = uuid(21);
    store->attachWorkCopy(chatID, runA, uuid(5), std::nullopt);
    EXPECT_TRUE(written());
    EXPECT_EQ(current(chatID).automationRunID, runA);
    EXPECT_TRUE(current(chatID).wantsCopy);
    // Attaching a copy writes but does not stamp, while setWorkCopy does both.
    EXPECT_EQ(current(chatID).updatedAt, utc(updated));

    forgetFile();
    // The chat keeps its first run, so runB is ignored. The new copy alone is the change that gets
    // written.
    store->attachWorkCopy(chatID, runB, uuid(6), std::nullopt);
    EXPECT_TRUE(written());
    EXPECT_EQ(current(chatID).automationRunID, runA);
    EXPECT_EQ(current(chatID).workCopyID, uuid(6));

    forgetFile();
    // runB is ignored again and the copy is the same, so nothing is left to write.
    store->attachWorkCopy(chatID, runB, uuid(6), std::nullopt);
    EXPECT_FALSE(written());

    ChatSessionBinding b;
    b.projectPath = QStringLiteral("/copies/6");
    // Without a run and with the same copy, the binding is the only change, and it is enough for a
    // write.
    store->attachWorkCopy(chatID, std::nullopt, uuid(6), b);
    EXPECT_TRUE(written());
    EXPECT_EQ(current(chatID).session, b);
}

TEST_F(ConversationStoreSessionsTest, DetachRunChatUnlinksArchivesAndAlwaysWrites)
{
    // Gives the chat a run link, without which the check that detaching removes it would prove
    // nothing.
    store->attachWorkCopy(chatID, uuid(20), uuid(5), std::nullopt);
    store->detachRunChat(chatID);
    EXPECT_FALSE(current(chatID).automationRunID.has_value());
    EXPECT_TRUE(current(chatID).archived);
    forgetFile();
    // The chat is already unlinked and archived, yet the call writes again.
    store->detachRunChat(chatID);
    EXPECT_TRUE(written());
}

TEST_F(ConversationStoreSessionsTest, PipelineGoesToStartedChatsWithoutOne)
{
    // Reopen on a file with more chats: one with another pipeline, one without entries
    // (kept by its wish for a copy), one with an empty pipeline text.
    store.reset();
    // The files are replaced only after the old store is gone, so it cannot write its own chats
    // over them.
    writeChats({chatJson(uuid(1), productA, "2025-03-01T09:00:00Z", updated, QStringLiteral("started"),
                         {{QStringLiteral("pipelineID"), QString()}}),
                chatJson(uuid(2), productA, "2025-03-01T09:00:00Z", updated, QStringLiteral("other"),
                         {{QStringLiteral("pipelineID"), QStringLiteral("other")}}),
                chatJson(uuid(3), productA, "2025-03-01T09:00:00Z", updated, QStringLiteral("silent"),
                         {{QStringLiteral("wantsCopy"), true}})});
    writeEntries({entryJson(uuid(10), productA, uuid(1), "user", "2025-03-01T09:00:00Z", QStringLiteral("a")),
                  entryJson(uuid(11), productA, uuid(2), "user", "2025-03-01T09:00:00Z", QStringLiteral("b"))});
    store = open();
    forgetFile();

    // Without a pipeline to give, the call assigns nothing and does not write.
    EXPECT_EQ(store->assignPipelineToStartedChats(QString()), 0);
    EXPECT_FALSE(written());
    // Only chat 1 counts: chat 2 keeps its own pipeline, and chat 3 has no entries and so has not
    // started.
    EXPECT_EQ(store->assignPipelineToStartedChats(QStringLiteral("default")), 1);
    EXPECT_TRUE(written());
    EXPECT_EQ(current(uuid(1)).pipelineID, QStringLiteral("default"));
    EXPECT_EQ(current(uuid(2)).pipelineID, QStringLiteral("other"));
    EXPECT_FALSE(current(uuid(3)).pipelineID.has_value());
    // Assigning a pipeline to existing chats does not stamp them, so they do not appear newly
    // used.
    EXPECT_EQ(current(uuid(1)).updatedAt, utc(updated));

    forgetFile();
    // Chat 1 has its pipeline now, so a second run finds no chat to change.
    EXPECT_EQ(store->assignPipelineToStartedChats(QStringLiteral("default")), 0);
    EXPECT_FALSE(written());
}

} // namespace
} // namespace orvane::test
