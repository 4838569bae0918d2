// Running runs end through the tick of the automations area: read from their chat and the
// engine instance's files, settled from what their real copy holds, finished with result,
// note, notice and report request, or failed.
#include "automations/texts/RunOutcomeText.h"

#include "EndTestSupport.h"

#include <QProcess>

using namespace orvane;
using namespace orvane::test;
using EState = AutomationRun::State;
using EResult = AutomationRun::Result;

namespace {

// One row of the table: what the agent did and wrote, followed by what the run and its copy must
// show once the ending is settled.
struct EndCase {
    const char* name;
    // What the agent leaves in its copy.
    std::function<void(const WorkCopy&)> work;
    // The instance's files besides "project" and "run-id".
    QMap<QString, QByteArray> files;
    EResult result;
    // The note is the application's own remark on the ending, while the summary is the text
    // carried in outcome.json. An expected nullopt demands that the field stays unset.
    std::optional<QString> note;
    std::optional<QString> summary;
    bool reportAsked;
    // Waiting where work was left in the copy, whatever the result, and Active where the copy
    // holds none.
    WorkCopy::State copyState;
};

// Leaves the branch exactly one commit ahead with nothing uncommitted. The test about leaving the
// branch relies on that: HEAD~1 is then the commit the copy started from.
void commitAFile(const WorkCopy& copy)
{
    writeFile(copy.path + u("/NOTES.md"), "tidied\n");
    gitOut(copy.path, {"add", "NOTES.md"});
    gitOut(copy.path, {"commit", "-q", "-m", "Tidy"});
}

} // namespace

// Each case plays one whole ending: the agent's work and the instance's files are put in place,
// one tick notices the end, the settlement measures the copy, and a second tick shows that nothing
// is done twice.
TEST(RunEnd, ARunningRunEndsByWhatItsInstanceSaysAndItsCopyHolds)
{
    const QByteArray done = "done\n";
    // Where a file lies decides whether it is work. artifacts/report.md is left uncommitted and
    // the copy stays Active with the result Report, while half.txt, just as uncommitted but at the
    // root, turns the copy to Waiting.
    const EndCase cases[] = {
        {"declared changes it made", commitAFile,
         {{u("done"), done}, {u("outcome.json"), EndFixture::outcome("succeeded_changes", "Tidied the readme.")}},
         EResult::Changes, std::nullopt, u("Tidied the readme."), true, WorkCopy::State::Waiting},
        {"declared changes over an empty copy", {},
         {{u("done"), done}, {u("outcome.json"), EndFixture::outcome("succeeded_changes", "Tidied the readme.")}},
         EResult::Unverified,
         u("It said it made changes, but its copy holds none. Look at what it wrote before you rely on it."),
         u("Tidied the readme."), true, WorkCopy::State::Active},
        {"a silent stop", {}, {{u("done"), done}}, EResult::Failed, u("It stopped without saying how it ended."),
         std::nullopt, false, WorkCopy::State::Active},
        {"a report in artifacts is no change",
         [](const WorkCopy& copy) { writeFile(copy.path + u("/artifacts/report.md"), "# Findings\n"); },
         {{u("done"), done}, {u("outcome.json"), EndFixture::outcome("succeeded_research", "Read the logs.")}},
         EResult::Report, std::nullopt, u("Read the logs."), true, WorkCopy::State::Active},
        {"failed with work left", [](const WorkCopy& copy) { writeFile(copy.path + u("/half.txt"), "half\n"); },
         {{u("done"), done}, {u("outcome.json"), EndFixture::outcome("failed", "Could not build.")}},
         EResult::Failed, std::nullopt, u("Could not build."), false, WorkCopy::State::Waiting},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture for each case, so that the counts of reports and notices start from zero.
        EndFixture f("end-by-instance");
        const Automation a = f.automation(dailyAt(10, 0));
        const AutomationRun run = f.runningRun(a);
        ASSERT_TRUE(run.workspaceID);
        const WorkCopy copy = f.copyOf(run);
        if (c.work)
            c.work(copy);
        // Nothing here names the run: the copy's path is the link this test passes between the
        // instance and the run.
        f.writeInstance(u("app-run"), copy.path, c.files);

        f.tickAt(kNow);
        // The tick only sets the settlement going, and the copy is read after it, so the end is
        // waited for instead of read at once.
        ASSERT_TRUE(f.settles(run.id, EState::Finished));
        const AutomationRun after = f.runOf(run.id);
        EXPECT_EQ(after.result, c.result);
        EXPECT_EQ(after.note, c.note);
        EXPECT_EQ(after.summary, c.summary);
        EXPECT_EQ(after.finishedAt, kNow);
        EXPECT_FALSE(after.seen);
        EXPECT_EQ(after.reportAsked.value_or(false), c.reportAsked);
        // Reports are asked of a chat, so the list holds the chat's id and not the run's.
        EXPECT_EQ(f.reports, c.reportAsked ? QList<QUuid>{*run.chatID} : QList<QUuid>{});
        // A handoff follows the result and not the copy's state: the failed run with work left has
        // a Waiting copy and still gets none.
        EXPECT_EQ(after.handoff, c.result == EResult::Changes ? std::optional(AutomationRun::Handoff::Waiting) : std::nullopt);
        EXPECT_EQ(f.copyOf(run).state, c.copyState);
        const std::optional<QString> body = runOutcomeText(c.result, true);
        // The expected count follows from the text: a result that has no outcome text must post no
        // notice.
        ASSERT_EQ(f.notices.posted.size(), body ? 1 : 0);
        if (body) {
            EXPECT_EQ(f.notices.posted[0].summary, a.name);
            EXPECT_EQ(f.notices.posted[0].body, *body);
        }
        if (c.result == EResult::Changes) {
            const QString head = gitOut(copy.path, {"rev-parse", "HEAD"});
            // The tip may be recorded after the run already reads Finished, so it gets a wait of
            // its own.
            EXPECT_TRUE(waitFor("the settled tip", [&] { return f.runOf(run.id).settledTip == head; }));
        }

        // Seen again on later ticks, it is finished once: no second report, no second notice.
        f.tickAt(kNow.addSecs(4));
        EXPECT_TRUE(f.settles(run.id, EState::Finished));
        EXPECT_EQ(f.reports.size(), c.reportAsked ? 1 : 0);
        EXPECT_EQ(f.notices.posted.size(), body ? 1 : 0);
    }
}

TEST(RunEnd, TwoFailedRunsInARowSwitchTheAutomationOff)
{
    EndFixture f("end-two-failures");
    const Automation a = f.automation(dailyAt(10, 0));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The second run is created one second after the first, at -599 s against -600 s, which
        // gives "in a row" a definite order.
        const AutomationRun run = f.runningRun(a, [i](AutomationRun& r) { r.createdAt = kNow.addSecs(-600 + i); });
        // A done file without outcome.json is a silent stop, the simplest way to get a failed
        // result.
        f.writeInstance(u("run-%1").arg(i), f.copyOf(run).path, {{u("done"), "done\n"}});
        f.tickAt(kNow.addSecs(i * 10));
        ASSERT_TRUE(f.settles(run.id, EState::Finished));
        // The state is Finished and only the result is Failed. Such a settled failure counts
        // toward the switch-off all the same.
        EXPECT_EQ(f.runOf(run.id).result, EResult::Failed);
        EXPECT_EQ(f.store.store->automation(a.id)->enabled, i == 0) << "off only after the second";
    }
    EXPECT_EQ(f.store.store->automation(a.id)->pausedReason,
              u("Switched off after two failed runs in a row. Look at the last one, then switch it back on."));
}

TEST(RunEnd, AMissingInstanceFailsTheRunOnlyAfterWholeReadingsLackedItForTheGrace)
{
    // One tick of the engine's listing, with the time it happens and whether the listing could be
    // read in full.
    struct Reading {
        qint64 at; // seconds after the first tick
        bool whole;
        bool failed; // the run has failed after this tick
    };
    struct Case {
        const char* name;
        std::vector<Reading> readings;
    };
    // The wait must be exceeded, not just reached: 120 s still runs and 121 s fails. In the last
    // case the first whole reading comes at 100 s, so 220 s is exactly 120 s of absence and 221 s
    // is one too many. The failed listing at 200 s neither fails the run nor restarts the count.
    const Case cases[] = {
        {"missing for 120 s", {{0, true, false}, {60, true, false}, {120, true, false}}},
        {"missing for 121 s", {{0, true, false}, {121, true, true}}},
        {"failed listings say nothing", {{0, false, false}, {100, true, false}, {200, false, false}, {220, true, false}, {221, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndFixture f("end-missing");
        const Automation a = f.automation(dailyAt(10, 0));
        const AutomationRun run = f.runningRun(a); // started 1,000 s ago, no instance at all
        for (const Reading& r : c.readings) {
            SCOPED_TRACE(r.at);
            // Set before the tick, which takes its reading of the engine with this value.
            f.readingWhole = r.whole;
            f.tickAt(kNow.addSecs(r.at));
            const AutomationRun after = f.runOf(run.id);
            EXPECT_EQ(after.state, r.failed ? EState::Failed : EState::Running);
            if (r.failed)
                EXPECT_EQ(after.note, u("The run stopped without saying how it ended."));
        }
    }

    // An instance seen again starts the grace anew.
    EndFixture f("end-missing-back");
    // The first tick starts the count, the sighting at 100 s clears it, and the tick at 200 s
    // starts it anew. Counted from the first tick, the run would already be 200 s without its
    // instance and would fail there. Counted from 200 s, it fails at 321 s, which is 121 s later.
    const AutomationRun run = f.runningRun(f.automation(dailyAt(10, 0)));
    f.tickAt(kNow);
    // With neither a done file nor an outcome the instance is merely present, so the run goes on
    // and only its absence is in question.
    const QString instance = f.writeInstance(u("back"), f.copyOf(run).path, {});
    f.tickAt(kNow.addSecs(100));
    orvane::test::removeTree(instance);
    f.tickAt(kNow.addSecs(200));
    EXPECT_EQ(f.runOf(run.id).state, EState::Running) << "missing for 0 s since it was seen";
    f.tickAt(kNow.addSecs(321));
    EXPECT_EQ(f.runOf(run.id).state, EState::Failed);
}

// The engine's reader could not see every instance: however long that lasts, the run's
// missing instance proves nothing, and nothing counts toward the switch-off. Once the
// readings are whole again, the grace starts from the first of them.
TEST(RunEnd, ARunMissingOnlyFromReadingsThatAreNotWholeIsNeverFailed)
{
    // Here the listing is broken and mended through real files, not through the fixture's
    // readingWhole switch, so the reader itself has to notice that it did not see everything.
    struct Case {
        const char* name;
        std::function<void(EndFixture&)> breakListing;
        std::function<void(EndFixture&)> mendListing;
    };
    // In the first case the broken folder is not the run's own instance. One entry that cannot be
    // read is enough to make the whole listing prove nothing about the others.
    const Case cases[] = {
        {"an instance folder in the middle of a rewrite",
         [](EndFixture& f) { f.writeInstance(u("rewriting"), QString(), {}); },
         [](EndFixture& f) { orvane::test::removeTree(f.engineState + u("/instances/rewriting")); }},
        {"the instances folder cannot be listed",
         [](EndFixture& f) {
             // The folder has to go first, since a file cannot take its name while it exists.
             orvane::test::removeTree(f.engineState + u("/instances"));
             writeFile(f.engineState + u("/instances"), "not a folder");
         },
         [](EndFixture& f) {
             // The same order in reverse: mkpath fails while a plain file still holds the path.
             QFile::remove(f.engineState + u("/instances"));
             QDir().mkpath(f.engineState + u("/instances"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndFixture f("end-not-whole");
        const Automation a = f.automation(dailyAt(10, 0));
        const AutomationRun run = f.runningRun(a); // started 1,000 s ago; its instance is not listed
        c.breakListing(f);
        // From the first tick up to thirty days, far past any grace. If even one of these readings
        // counted as a whole one, a later tick would fail the run.
        for (const qint64 at : {0LL, 200LL, 3'600LL, 86'400LL, 30LL * 86'400LL}) {
            SCOPED_TRACE(at);
            f.tickAt(kNow.addSecs(at));
            EXPECT_EQ(f.runOf(run.id).state, EState::Running);
        }
        // No failure was recorded, so nothing moved the automation toward being switched off.
        EXPECT_TRUE(f.store.store->automation(a.id)->enabled);

        c.mendListing(f);
        // One minute after the last broken reading, so the clock of the ticks only moves forward.
        const QDateTime back = kNow.addSecs(30LL * 86'400 + 60);
        f.tickAt(back);
        // Thirty days without the instance count for nothing here: the tick before this one is the
        // first reading that starts the count.
        f.tickAt(back.addSecs(RunEnding::kMissingInstanceGraceSeconds));
        EXPECT_EQ(f.runOf(run.id).state, EState::Running) << "the grace runs from the first whole reading";
        f.tickAt(back.addSecs(RunEnding::kMissingInstanceGraceSeconds + 1));
        EXPECT_EQ(f.runOf(run.id).state, EState::Failed);
        EXPECT_EQ(f.runOf(run.id).note, u("The run stopped without saying how it ended."));
    }
}

TEST(RunEnd, AFinishedRunWhoseChatWorksAgainIsReopenedUnlessItsReportIsBeingMade)
{
    EndFixture f("end-reopen");
    const AutomationRun run = f.runningRun(f.automation(dailyAt(10, 0)));
    // A question ends the run as Finished with the result NeedsYou. The question itself becomes
    // the summary, and no report is asked for.
    f.writeInstance(u("ask"), f.copyOf(run).path,
                    {{u("done"), "needs-user\n"}, {u("outcome.json"), EndFixture::outcome("needs_input", "Which branch?")}});
    f.tickAt(kNow);
    ASSERT_EQ(f.runOf(run.id).state, EState::Finished);
    EXPECT_EQ(f.runOf(run.id).result, EResult::NeedsYou);
    EXPECT_EQ(f.runOf(run.id).summary, u("Which branch?"));
    EXPECT_TRUE(f.reports.isEmpty());

    // The chat is put in both sets because a chat also works while it writes its report. The
    // second set is what tells that apart from the user taking the conversation up again.
    f.workingChats.insert(*run.chatID);
    f.reportingChats.insert(*run.chatID);
    f.tickAt(kNow.addSecs(4));
    EXPECT_EQ(f.runOf(run.id).state, EState::Finished) << "its report is being made";
    // The chat is still in workingChats, so ending the report is the one thing that changes before
    // the next tick.
    f.reportingChats.clear();
    f.tickAt(kNow.addSecs(8));
    const AutomationRun reopened = f.runOf(run.id);
    EXPECT_EQ(reopened.state, EState::Running);
    // Reopening takes back the result and the finish time along with the state, so that the run
    // can end afresh, and its copy is in use again.
    EXPECT_FALSE(reopened.result);
    EXPECT_FALSE(reopened.finishedAt);
    EXPECT_EQ(f.copyOf(run).state, WorkCopy::State::Active);
}

TEST(RunEnd, TheUserWritingWhileTheCopyIsReadLeavesTheRunRunning)
{
    EndFixture f("end-user-wrote");
    const AutomationRun run = f.runningRun(f.automation(dailyAt(10, 0)));
    f.writeInstance(u("wrote"), f.copyOf(run).path, {{u("done"), "done\n"}});
    // The tick's own part is done when it returns; the settlement comes after.
    f.area->tick().tick(kNow, [] {});
    // The entry has to arrive between the tick that saw the end and the close of the settlement.
    // What was measured then belongs to a conversation that has moved on, so it must not finish
    // the run.
    f.lastUser.insert(*run.chatID, QUuid::createUuid());
    // settling is false both before and after the settlement. Without this first wait the second
    // could succeed before anything had begun, and the check for Running would prove nothing.
    ASSERT_TRUE(waitFor("the settlement began", [&] { return f.ending->settling(run.id); }));
    ASSERT_TRUE(waitFor("the settlement ended", [&] { return !f.ending->settling(run.id); }));
    EXPECT_EQ(f.runOf(run.id).state, EState::Running);

    // The next tick sees the end with the new entry and settles it.
    f.tickAt(kNow.addSecs(4));
    EXPECT_TRUE(f.settles(run.id, EState::Finished));
}

TEST(RunEnd, AGoneCopyEndsTheRunAtOnce)
{
    EndFixture f("end-copy-gone");
    const AutomationRun run = f.runningRun(f.automation(dailyAt(10, 0)));
    // Taken while the copy still exists, because its paths are needed to remove it.
    const WorkCopy copy = f.copyOf(run);
    f.writeInstance(u("gone"), copy.path,
                    {{u("done"), "done\n"}, {u("outcome.json"), EndFixture::outcome("succeeded_changes", "Done.")}});
    // Run from the project's folder, as the copy's own is about to vanish. Given twice, --force
    // makes git remove a worktree even when it is locked or has changes.
    gitOut(f.project.path, {"worktree", "remove", "--force", "--force", copy.checkoutRoot});
    f.tickAt(kNow);
    // The run ends in the state Failed, not as Finished with a failed result: the declared success
    // counts for nothing once the copy cannot be measured.
    ASSERT_TRUE(f.settles(run.id, EState::Failed));
    EXPECT_EQ(f.runOf(run.id).note, u("Its copy is gone, so what it did cannot be read. Nothing reached your folder."));
}

TEST(RunEnd, ARunWaitingForTheUserToStepAwayStartsOnceTheyHave)
{
    struct Case {
        const char* name;
        AutomationRun::Reason reason;
        // Seconds since the user last did something; nullopt means that it cannot be told, which
        // counts as the user being present.
        std::optional<qint64> idle;
        bool starts;
    };
    // Six hours before the tick, right on the limit. A run due then is 21,600 s late and still
    // waits for the user, while the caught-up one, due a second earlier, is 21,601 s late and
    // starts although the user is typing.
    const QDateTime due = kNow.addSecs(-21600);
    const Case cases[] = {
        {"a scheduled run while the user types", {AutomationRun::Reason::Scheduled{due}}, 10, false},
        {"away 900 s", {AutomationRun::Reason::Scheduled{due}}, 900, true},
        {"six hours and a second late", {AutomationRun::Reason::CaughtUp{due.addSecs(-1)}}, 10, true},
        {"nobody can tell: present", {AutomationRun::Reason::Scheduled{due}}, std::nullopt, false},
        {"a run by hand does not wait", {AutomationRun::Reason::Manual{}}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndFixture f("end-away");
        AutomationRun run = f.addRun(f.automation(dailyAt(10, 0)), EState::AwaitingAway);
        // The reason is changed in the store, where the tick finds it. The local run keeps its old
        // value and is used only for its id from here on.
        f.store.store->updateRun(run.id, [&](AutomationRun& r) { r.reason = c.reason; });
        f.idle.set(c.idle);
        f.tickAt(kNow);
        EXPECT_EQ(f.runOf(run.id).state, c.starts ? EState::Preparing : EState::AwaitingAway);
        // A run that starts must both change its state and be handed on for preparation. One
        // without the other would leave it stuck or prepare it while it still waits.
        EXPECT_EQ(f.prepared.contains(run.id), c.starts);
    }
}

TEST(RunEnd, AJobRunThatEndsLetsItsSessionGoAndASuccessClearsOlderFailures)
{
    EndFixture f("end-job");
    const Automation a = f.automation(dailyAt(10, 0));
    const AutomationRun older = f.addRun(a, EState::Failed);
    // An hour back, so that this failure is clearly older than the run whose success has to clear
    // it.
    f.store.store->updateRun(older.id, [](AutomationRun& r) { r.createdAt = kNow.addSecs(-3600); });
    // A job works in an ordinary folder and not in a copy, so there is no branch to measure when
    // it ends.
    const QString folder = makeTempDir(u("end-job-folder"));
    Chat chat;
    chat.id = QUuid::createUuid();
    chat.productID = f.product.id;
    ChatSessionBinding binding;
    binding.projectPath = folder;
    binding.activeRunID = u("engine-run-1");
    chat.session = binding;
    // The chat, with the folder in its binding, is in place before the run that refers to it by
    // id.
    f.chats.insert(chat.id, chat);
    const AutomationRun run = f.addRun(a, EState::Running, chat.id);
    f.store.store->updateRun(run.id, [](AutomationRun& r) {
        r.job = true;
        r.startedAt = kNow.addSecs(-120);
    });
    // The session file names the session to let go. Its line ends with a newline, and the stop
    // expected below carries the name without it.
    f.writeInstance(u("job"), folder,
                    {{u("done"), "done\n"},
                     {u("session"), "corvathane-job\n"},
                     {u("outcome.json"), EndFixture::outcome("succeeded_changes", "Sorted the inbox.")}});

    f.tickAt(kNow);
    ASSERT_TRUE(f.settles(run.id, EState::Finished));
    const AutomationRun after = f.runOf(run.id);
    // The same declaration that gives a run with a copy Changes or Unverified gives a job Done,
    // since no copy can confirm or contradict it.
    EXPECT_EQ(after.result, EResult::Done);
    EXPECT_EQ(after.summary, u("Sorted the inbox."));
    EXPECT_EQ(f.reports, QList<QUuid>{chat.id});
    EXPECT_TRUE(f.runOf(older.id).seen) << "a later success clears an older failure";
    // The session is let go apart from the finishing of the run, so the stop may come after the
    // run already reads Finished.
    ASSERT_TRUE(waitFor("the job's session let go", [&] { return !f.engineStops.isEmpty(); }));
    EXPECT_EQ(f.engineStops[0], (std::pair{folder, u("corvathane-job")}));
}

TEST(RunEnd, AFailedWatchRunOwesItsItemsOneRetry)
{
    EndFixture f("end-watch-retry");
    Automation a = automationWith(feedTrigger());
    a.productID = f.product.id;
    a.projectID = f.project.id;
    // The item is remembered as seen, so the feed would not offer it as new. If it is pending at
    // the end, the failed run put it there.
    a.watch->rememberSeen({u("a")});
    f.store.add(a);
    const AutomationRun run = f.runningRun(a, [](AutomationRun& r) { r.items = watchItems({u("a")}); });
    f.writeInstance(u("watch"), f.copyOf(run).path, {{u("done"), "done\n"}});
    f.tickAt(kNow);
    ASSERT_TRUE(f.settles(run.id, EState::Finished));
    EXPECT_EQ(f.runOf(run.id).result, EResult::Failed);
    // The pending id carries the mark #retry, which keeps the second attempt distinguishable from
    // the first.
    EXPECT_EQ(idsOf(f.store.state(a.id).pending), QStringList{u("a#retry")});
}

TEST(RunEnd, ACopyOffItsBranchIsLeftForTheUserWithItsOwnWorkOrElsePutBack)
{
    const QByteArray declared = EndFixture::outcome("succeeded_changes", "Done.");
    {
        SCOPED_TRACE("a commit of its own off the branch");
        EndFixture f("end-left-branch");
        const AutomationRun run = f.runningRun(f.automation(dailyAt(10, 0)));
        const WorkCopy copy = f.copyOf(run);
        // Detached at the branch's own tip, so the commit made next belongs to HEAD alone and the
        // branch does not have it.
        gitOut(copy.path, {"checkout", "-q", "--detach", "HEAD"});
        writeFile(copy.path + u("/stray.txt"), "stray\n");
        gitOut(copy.path, {"add", "stray.txt"});
        gitOut(copy.path, {"commit", "-q", "-m", "Stray"});
        const QString head = gitOut(copy.path, {"rev-parse", "HEAD"});
        f.writeInstance(u("left"), copy.path, {{u("done"), "done\n"}, {u("outcome.json"), declared}});

        f.tickAt(kNow);
        ASSERT_TRUE(f.settles(run.id, EState::Finished));
        // Committing stray.txt gives the numbers in the text: one commit the branch lacks and no
        // file left uncommitted. The hash is cut to seven characters.
        const QString text = u("It left its branch %1: HEAD is at %2, with 1 commits the branch does not have and 0 files "
                               "not committed. Nothing was handed over or thrown away — look at the copy in %3.")
                                 .arg(copy.branch, head.left(7), copy.checkoutRoot);
        const AutomationRun after = f.runOf(run.id);
        EXPECT_EQ(after.result, EResult::NeedsYou) << "whatever the engine reported";
        EXPECT_EQ(after.note, text);
        // The note comes first in the summary, and the engine's own words follow after an empty
        // line, so neither is lost.
        EXPECT_EQ(after.summary, text + u("\n\nDone."));
        // The same text also goes into the conversation, as an event, where the user will look for
        // it.
        ASSERT_EQ(f.entries.size(), 1);
        EXPECT_EQ(f.entries[0].text, text);
        EXPECT_EQ(f.entries[0].kind, ConversationEntry::Kind::Event);
        EXPECT_EQ(gitOut(copy.path, {"rev-parse", "HEAD"}), head) << "nothing was moved";
        EXPECT_TRUE(f.reports.isEmpty());
    }
    {
        SCOPED_TRACE("nothing of its own off the branch");
        EndFixture f("end-put-back");
        const AutomationRun run = f.runningRun(f.automation(dailyAt(10, 0)));
        const WorkCopy copy = f.copyOf(run);
        commitAFile(copy);
        // HEAD steps back to the commit the copy started from, while the branch keeps the new
        // commit. HEAD then holds nothing that the branch lacks, so putting the copy back loses
        // nothing.
        gitOut(copy.path, {"checkout", "-q", "--detach", "HEAD~1"});
        const QString base = gitOut(copy.path, {"rev-parse", "HEAD"});
        f.writeInstance(u("back"), copy.path, {{u("done"), "done\n"}, {u("outcome.json"), declared}});

        f.tickAt(kNow);
        ASSERT_TRUE(f.settles(run.id, EState::Finished));
        const AutomationRun after = f.runOf(run.id);
        EXPECT_EQ(after.result, EResult::Changes) << "measured on its branch, which holds a commit";
        // The hash in the note is that of the commit where HEAD was found, not the branch's tip.
        EXPECT_EQ(after.note, u("It ended on another commit than its branch (%1), with nothing of its own there; the "
                                "copy was put back on its branch and read from it.")
                                  .arg(base.left(7)));
        EXPECT_EQ(gitOut(copy.path, {"branch", "--show-current"}), copy.branch);
        EXPECT_TRUE(f.entries.isEmpty());
    }
}

// The application was closed on a running run: the first whole reading of the engine after the
// start, with the run's chat idle, fails a run whose session is gone and never said how it
// ended, as any failed run is failed, without the wait a run seen starting is given. A session
// that still runs, or that ended while the application was closed, goes on as before.
TEST(RunEnd, ARunWhoseSessionIsGoneWhenTheApplicationStartsIsFailed)
{
    // None writes no instance. WatchdogGone writes one without a watchdog.pid, WatchdogRuns one
    // whose pid belongs to a live process, and EndedMeanwhile one with a done file and an outcome.
    enum class Session { None, WatchdogGone, WatchdogRuns, EndedMeanwhile };
    struct Reading {
        bool whole;
        bool sending; // a message on its way to the run's chat
        EState after;
    };
    struct Case {
        const char* name;
        Session session;
        std::vector<Reading> readings;
    };
    const QString gone = u("The run stopped without saying how it ended.");
    // The ticks come 4 s apart. After two failed listings the third reading, at 8 s, is the first
    // whole one and fails the run at once, far inside the 120 s that a missing instance is
    // otherwise given.
    const Case cases[] = {
        {"no instance at all", Session::None, {{true, false, EState::Failed}}},
        {"an instance whose watchdog is gone", Session::WatchdogGone, {{true, false, EState::Failed}}},
        {"a listing that failed says nothing yet", Session::None,
         {{false, false, EState::Running}, {false, false, EState::Running}, {true, false, EState::Failed}}},
        {"a message on its way first", Session::WatchdogGone,
         {{true, true, EState::Running}, {true, false, EState::Failed}}},
        {"a session that still runs", Session::WatchdogRuns, {{true, false, EState::Running}, {true, false, EState::Running}}},
        {"a session that ended while it was closed", Session::EndedMeanwhile, {{true, false, EState::Finished}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EndFixture f("end-at-launch");
        const Automation a = f.automation(dailyAt(10, 0));
        // Started ten seconds before the application was closed.
        const AutomationRun run = f.runningRun(a, [&f](AutomationRun& r) { r.startedAt = f.store.now.addSecs(-10); });
        const QString copy = f.copyOf(run).path;
        QProcess watchdog;
        if (c.session != Session::None) {
            QMap<QString, QByteArray> files;
            if (c.session == Session::EndedMeanwhile)
                files = {{u("done"), "done\n"}, {u("outcome.json"), EndFixture::outcome("succeeded_no_change", "Nothing to do.")}};
            if (c.session == Session::WatchdogRuns) {
                // exec -a replaces bash with sleep under the given name and keeps the process id.
                // The id written below therefore belongs to a live process whose command line
                // starts with watchdog.sh and names the instance.
                watchdog.start(u("bash"), {u("-c"), u("exec -a 'watchdog.sh app-run' sleep 300")});
                ASSERT_TRUE(watchdog.waitForStarted());
                // Read only once bash has become the named process, not while its command line changes.
                ASSERT_TRUE(test::waitFor("the watchdog's own name", [&] {
                    QFile f(u("/proc/%1/cmdline").arg(watchdog.processId()));
                    return f.open(QIODevice::ReadOnly) && f.readAll().startsWith("watchdog.sh ");
                }));
                files.insert(u("watchdog.pid"), QByteArray::number(watchdog.processId()) + "\n");
            }
            f.writeInstance(u("app-run"), copy, files);
        }
        f.chats[*run.chatID].session->claudeSessionID = u("session-1");

        // Whatever the session left behind must be in place before this, since the restart is the
        // moment from which the run counts as one the application found already running.
        f.restart();
        // A run begun after the start, with no instance yet: it has the usual wait.
        const AutomationRun later = f.runningRun(f.automation(dailyAt(11, 0)));
        for (std::size_t i = 0; i < c.readings.size(); ++i) {
            SCOPED_TRACE(i);
            const Reading& r = c.readings[i];
            f.readingWhole = r.whole;
            // The set outlives a reading, so the chat is taken out again as well as put in.
            if (r.sending)
                f.sendingChats.insert(*run.chatID);
            else
                f.sendingChats.remove(*run.chatID);
            f.tickAt(kNow.addSecs(qint64(i) * 4));
            // A finish goes through the settlement and needs a wait, whereas Failed and Running
            // are expected as soon as the tick returns.
            if (r.after == EState::Finished) {
                ASSERT_TRUE(f.settles(run.id, EState::Finished));
            }
            EXPECT_EQ(f.runOf(run.id).state, r.after);
        }
        const AutomationRun after = f.runOf(run.id);
        if (after.state == EState::Failed) {
            EXPECT_EQ(after.note, gone);
            EXPECT_FALSE(after.seen);
            // Exactly one, although a second run without an instance was read on the same ticks.
            ASSERT_EQ(f.notices.posted.size(), 1);
            EXPECT_EQ(f.notices.posted[0].body, gone);
        }
        // This run was just as absent from the whole readings, but it began after the start, so
        // the rule for runs found at launch must not touch it.
        EXPECT_EQ(f.runOf(later.id).state, EState::Running);
        // Only one case starts the process. It is killed and waited for here, so that sleep does
        // not outlive the case.
        if (watchdog.state() != QProcess::NotRunning) {
            watchdog.kill();
            watchdog.waitForFinished();
        }
    }
}

// Killed after its session started and before its prompt was delivered, a run's chat holds no
// session while the engine's run lives on in its copy: failed at the next start, that engine
// run is stopped first, so nothing holds the copy. A run whose chat holds its session is left
// to end by itself.
TEST(RunEnd, ARunKilledBeforeItsPromptIsFailedWithItsUnboundEngineRunStopped)
{
    // Both rounds have the same copy, instance and live watchdog. Only the session in the chat
    // differs, so that alone decides whether the engine's run is stopped.
    for (const bool bound : {false, true}) {
        SCOPED_TRACE(bound ? "bound" : "unbound");
        EndFixture f("end-unbound");
        const Automation a = f.automation(dailyAt(10, 0));
        const AutomationRun run = f.runningRun(a, [&f](AutomationRun& r) { r.startedAt = f.store.now.addSecs(-10); });
        const WorkCopy copy = f.copyOf(run);
        QProcess watchdog;
        watchdog.start(u("bash"), {u("-c"), u("exec -a 'watchdog.sh app-run' sleep 300")});
        ASSERT_TRUE(watchdog.waitForStarted());
        ASSERT_TRUE(test::waitFor("the watchdog's own name", [&] {
            QFile f(u("/proc/%1/cmdline").arg(watchdog.processId()));
            return f.open(QIODevice::ReadOnly) && f.readAll().startsWith("watchdog.sh ");
        }));
        // With a live watchdog the instance does not look gone, so in the unbound round the
        // failure cannot come from a dead session.
        f.writeInstance(u("app-run"), copy.path, {{u("watchdog.pid"), QByteArray::number(watchdog.processId()) + "\n"}});
        if (!bound)
            f.chats[*run.chatID].session.reset();

        f.restart();
        f.tickAt(kNow);
        if (bound) {
            EXPECT_EQ(f.runOf(run.id).state, EState::Running);
            EXPECT_TRUE(f.copyStops.isEmpty());
        } else {
            // The engine's run is stopped before the run is failed, so the state may change only
            // after the tick has returned.
            ASSERT_TRUE(waitFor("the run failed", [&] { return f.runOf(run.id).state == EState::Failed; }));
            EXPECT_EQ(f.runOf(run.id).note, u("The run stopped without saying how it ended."));
            // The stop is addressed by the copy's path, as the chat has no session left to name.
            // The list also shows that it was asked for once.
            EXPECT_EQ(f.copyStops, QStringList{copy.path});
        }
        watchdog.kill();
        watchdog.waitForFinished();
    }
}
