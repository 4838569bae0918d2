// Stopping a run by hand and letting its chat's engine session go, through the records of a
// real store and the engine instance folders of a run's copy.
#include "../ending/EndTestSupport.h"

using namespace orvane;
using namespace orvane::test;
using SState = AutomationRun::State;
using SResult = AutomationRun::Result;

// Covers the whole way of a stop: the record changes at once, the watch's items are settled, then
// the engine session is let go and a sweep follows. The last two happen later, so the test checks
// the record directly and waits for the rest.
TEST(RunStop, StoppingARunThatWaitsForTheUserRecordsItThenLetsItsSessionGo)
{
    EndFixture f("stop-waiting");
    Automation a = automationWith(feedTrigger());
    a.name = u("Feed");
    a.productID = f.product.id;
    a.projectID = f.project.id;
    f.store.add(a);
    const AutomationRun run = f.runningRun(a, [](AutomationRun& r) {
        // Finished together with NeedsYou is what makes a run wait for the user. Such a run can
        // still be stopped, though its state already says finished.
        r.state = SState::Finished;
        r.result = SResult::NeedsYou;
        r.items = watchItems({u("a"), u("b")});
    });
    const WorkCopy copy = f.copyOf(run);
    // The instance lies in the folder of the run's copy, and its session file holds the name to
    // stop. The line break at its end has to be stripped, as the name expected below has none.
    f.writeInstance(u("asks"), copy.path, {{u("session"), "corvathane-asks\n"}});

    // Moves the store's clock on, so that finishedAt can be told apart from the time the run was
    // made.
    f.store.now = kNow.addSecs(30);
    f.stop->stopAutomationRun(run.id);
    // Read again from the store: run is a copy from before the stop and doesn't change with it.
    const AutomationRun after = f.runOf(run.id);
    EXPECT_EQ(after.state, SState::Failed);
    EXPECT_EQ(after.result, SResult::NeedsYou) << "its result stays";
    EXPECT_TRUE(after.stoppedByHand);
    EXPECT_TRUE(after.seen);
    EXPECT_EQ(after.note, u("You stopped this run."));
    EXPECT_EQ(after.finishedAt, kNow.addSecs(30));
    EXPECT_TRUE(f.answersStopped.isEmpty()) << "its chat was not answering";
    // Both items of the run go to seen and none to pending. A stop by hand therefore doesn't lead
    // to a retry, unlike a failure.
    const WatchState watch = f.store.state(a.id);
    EXPECT_TRUE(watch.seen.contains(u("a")) && watch.seen.contains(u("b"))) << "its items are not tried again";
    EXPECT_TRUE(watch.pending.empty());

    // The sweep comes after the session was let go, so one sweep means that engineStops is
    // complete and can be compared.
    ASSERT_TRUE(waitFor("the session let go, then the sweep", [&] { return f.sweeps == 1; }));
    ASSERT_EQ(f.engineStops.size(), 1);
    EXPECT_EQ(f.engineStops[0], (std::pair{copy.path, u("corvathane-asks")}));
}

TEST(RunStop, TheSessionIsLetGoOnlyWhenItIsTheRunsOwnAndItsChatIsIdle)
{
    struct Case {
        const char* name;
        // Content of the instance's run-id file. The session is the run's own when this id,
        // without its line break, fits the one the chat is bound to.
        QByteArray instanceRun;
        // Marks the chat as busy in one of three ways; left empty for an idle chat.
        std::function<void(EndFixture&, const QUuid& chatID)> chat;
        bool stopped;
    };
    // The first case is the one that succeeds, and each other case changes one thing from it: the
    // id in the folder, or one kind of activity in the chat. A single such reason is enough to
    // keep the session.
    const Case cases[] = {
        {"its own idle session", "engine-run-1\n", {}, true},
        {"another run's instance in the folder", "engine-run-2\n", {}, false},
        {"the user writes to it", "engine-run-1\n", [](EndFixture& f, const QUuid& id) { f.sendingChats.insert(id); }, false},
        {"its report is being made", "engine-run-1\n", [](EndFixture& f, const QUuid& id) { f.reportingChats.insert(id); }, false},
        {"it works", "engine-run-1\n", [](EndFixture& f, const QUuid& id) { f.workingChats.insert(id); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndFixture f("stop-answering");
        const AutomationRun run = f.runningRun(f.automation(dailyAt(10, 0)));
        f.writeInstance(u("one"), f.copyOf(run).path, {{u("run-id"), c.instanceRun}});
        if (c.chat)
            c.chat(f, *run.chatID);
        std::optional<bool> answer;
        f.stop->stopRunAnswering(run.id, [&answer](bool stopped) { answer = stopped; });
        ASSERT_TRUE(waitFor("the answer", [&] { return answer.has_value(); }));
        // The callback also comes when nothing is stopped, with false, so a caller can go on in
        // both cases. The answer has to agree with what the engine was really told.
        EXPECT_EQ(*answer, c.stopped);
        EXPECT_EQ(f.engineStops.size(), c.stopped ? 1 : 0);
    }
}

TEST(RunStop, ASkippedRunKeepsItsRecordButItsChatStopsAnswering)
{
    EndFixture f("stop-skipped");
    const AutomationRun run = f.runningRun(f.automation(dailyAt(10, 0)), [](AutomationRun& r) { r.state = SState::Skipped; });
    f.workingChats.insert(*run.chatID);
    f.stop->stopAutomationRun(run.id);
    // Here the chat is working, so its answer is stopped; in the first test it was idle and the
    // list stayed empty. The record is compared as a whole, so not even the note or the finish
    // time may change.
    EXPECT_EQ(f.answersStopped, QList<QUuid>{*run.chatID});
    EXPECT_EQ(f.runOf(run.id), run);
}

TEST(RunStop, StillWorkingRefusal)
{
    EndFixture f("stop-refusal");
    const QString refusal = u("It is still working. Wait for it to finish.");
    const Automation a = f.automation(dailyAt(10, 0));
    // run is a local copy, and the changes to it below are never stored: the refusal goes by the
    // record it is given and by the chat's activity in the fixture.
    AutomationRun run = f.addRun(a, SState::Running);
    EXPECT_EQ(f.stop->stillWorkingRefusal(run), std::nullopt) << "a run without a chat, even running";
    run.chatID = QUuid::createUuid();
    EXPECT_EQ(f.stop->stillWorkingRefusal(run), refusal);
    run.state = SState::Finished;
    EXPECT_EQ(f.stop->stillWorkingRefusal(run), std::nullopt);
    // A finished run is refused again once its chat is busy, so the run's state alone doesn't
    // decide.
    f.sendingChats.insert(*run.chatID);
    EXPECT_EQ(f.stop->stillWorkingRefusal(run), refusal);
}

TEST(RunStop, ANewJobRunLetsGoOfOlderJobSessionsThatWaitForAnAnswer)
{
    EndFixture f("stop-older-jobs");
    const Automation a = f.automation(dailyAt(10, 0));
    // Builds a finished job run that waits for an answer, with its own chat, folder and session.
    // job and result are set in the store after the run was added, so the returned copy lacks
    // them; the test uses just its id and chat id.
    const auto jobWaiting = [&](const QString& name) {
        const QString folder = makeTempDir(u("stop-older-jobs-") + name);
        Chat chat;
        chat.id = QUuid::createUuid();
        chat.productID = f.product.id;
        ChatSessionBinding binding;
        binding.projectPath = folder;
        binding.activeRunID = u("engine-run-1");
        chat.session = binding;
        f.chats.insert(chat.id, chat);
        const AutomationRun run = f.addRun(a, SState::Finished, chat.id);
        f.store.store->updateRun(run.id, [](AutomationRun& r) {
            r.job = true;
            r.result = SResult::NeedsYou;
        });
        f.writeInstance(name, folder, {{u("session"), "corvathane-" + name.toUtf8() + "\n"}});
        return run;
    };
    const AutomationRun first = jobWaiting(u("first"));
    const AutomationRun second = jobWaiting(u("second"));
    const AutomationRun talking = jobWaiting(u("talking"));
    // Keeps the third session out of the release: someone is writing to its chat, so it gets
    // neither a stop nor a message.
    f.sendingChats.insert(*talking.chatID);
    const AutomationRun newer = f.addRun(a, SState::Preparing);

    const QString text = u("A newer run of «Nightly» needed the folder, so this run's session was let go. Your question "
                           "here still waits: answer it once that run has finished, and the conversation goes on where it stopped.");
    // The instance files stay in place, so the second pass stops the same two sessions again and
    // the count goes from 2 to 4. The messages stay at two, because a chat that was told isn't
    // told again.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        bool done = false;
        f.stop->releaseOlderJobSessions(*f.store.store->automation(a.id), newer.id, [&done] { done = true; });
        ASSERT_TRUE(waitFor("the release", [&] { return done; }));
        EXPECT_EQ(f.engineStops.size(), 2 * (pass + 1)) << "the two idle ones, each pass";
        ASSERT_EQ(f.entries.size(), 2) << "each told once";
        // Compared as a set, so the order in which the chats are told is left open.
        QSet<QUuid> told;
        for (const ConversationEntry& e : f.entries) {
            EXPECT_EQ(e.text, text);
            told.insert(e.chatID.value_or(QUuid()));
        }
        EXPECT_EQ(told, (QSet<QUuid>{*first.chatID, *second.chatID}));
    }
    EXPECT_EQ(f.runOf(first.id).state, SState::Finished) << "the runs keep their state and question";
}
