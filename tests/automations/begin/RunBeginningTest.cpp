// One start check and one way of recording a run, over a real store and a real folder.
#include "BeginTestSupport.h"

#include <QFile>

using namespace orvane;
using namespace orvane::test;
using State = AutomationRun::State;
using Kind = BeginOutcome::Kind;

namespace {

const AutomationRun::Reason kScheduled{AutomationRun::Reason::Scheduled{kNow}};

AutomationRun only(const BeginFixture& f, const QUuid& automationID)
{
    const auto runs = f.store.store->runs(automationID);
    EXPECT_EQ(runs.size(), 1u);
    return runs.empty() ? AutomationRun{} : runs.front();
}

} // namespace

TEST(RunBeginning, TheStateFollowsTheAutomationAndHowItWasStarted)
{
    struct Case {
        const char* name;
        bool confirmFirst;
        bool waitUntilAway;
        bool watch;
        bool byHand;
        State state;
        bool notice;
    };
    const Case cases[] = {
        {"plain schedule", false, false, false, false, State::Preparing, false},
        {"confirm first, scheduled", true, false, false, false, State::AwaitingApproval, true},
        {"confirm first, by hand", true, false, false, true, State::Preparing, false},
        {"wait until away, scheduled", false, true, false, false, State::AwaitingAway, false},
        {"wait until away, by hand", false, true, false, true, State::Preparing, false},
        {"a watch never waits for away", false, false, true, false, State::Preparing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeginFixture f("begin-states");
        Automation a = f.automation(c.watch ? feedTrigger() : dailyAt(10, 0, c.waitUntilAway));
        f.store.store->updateAutomation(a.id, [&](Automation& s) {
            s.confirmFirst = c.confirmFirst;
            s.workMode = AutomationWorkMode::CheckOnly;
            s.baseBranch = u("develop");
        });
        a = *f.store.store->automation(a.id);
        const std::vector<WatchItem> items = c.watch ? watchItems({u("one")}) : std::vector<WatchItem>{};
        const BeginOutcome outcome = f.begin->beginRun(a, u("slot:x"), kScheduled, items, kNow, c.byHand);
        ASSERT_EQ(outcome.kind, Kind::Recorded);
        const AutomationRun run = only(f, a.id);
        EXPECT_EQ(outcome.runID, run.id);
        EXPECT_EQ(run.state, c.state);
        EXPECT_EQ(run.occurrence, u("slot:x"));
        EXPECT_EQ(run.brief, a.brief);
        EXPECT_EQ(run.projectID, a.projectID);
        EXPECT_EQ(run.baseBranch, u("develop"));
        EXPECT_EQ(run.checkOnly, true);
        EXPECT_FALSE(run.job.has_value());
        EXPECT_EQ(run.writesReport, true);
        EXPECT_FALSE(run.seen);
        EXPECT_EQ(run.items.size(), items.size());
        EXPECT_EQ(f.prepared, c.state == State::Preparing ? QList<QUuid>{run.id} : QList<QUuid>{});
        ASSERT_EQ(f.notices.posted.size(), c.notice ? 1 : 0);
        if (c.notice) {
            EXPECT_EQ(f.notices.posted[0].summary, u("Nightly"));
            EXPECT_EQ(f.notices.posted[0].body, u("Wants to run. Open Orvane to start it or skip it."));
        }
        EXPECT_EQ(f.begin->beginRun(a, u("slot:x"), kScheduled, items, kNow, c.byHand).kind, Kind::Duplicate);
        EXPECT_EQ(f.store.store->runs(a.id).size(), 1u);
    }
}

TEST(RunBeginning, AScheduledStartRefusedIsSkippedToldInTheBlockingChatAndNotifiedOnce)
{
    BeginFixture f("begin-refused");
    const Automation a = f.automation(dailyAt(10, 0));
    const QUuid chat = QUuid::createUuid();
    f.addRun(a, State::Running, chat);

    EXPECT_EQ(f.begin->beginRun(a, u("slot:1"), kScheduled, {}, kNow, false).kind, Kind::Refused);
    auto runs = f.store.store->runs(a.id);
    ASSERT_EQ(runs.size(), 2u);
    const auto skipped = std::ranges::find_if(runs, [](const AutomationRun& r) { return r.state == State::Skipped; });
    ASSERT_NE(skipped, runs.end());
    EXPECT_EQ(skipped->note, u("The previous run has not finished yet."));
    EXPECT_EQ(skipped->finishedAt, kNow);
    EXPECT_TRUE(skipped->seen);
    EXPECT_FALSE(skipped->brief.has_value());
    ASSERT_EQ(f.entries.size(), 1);
    EXPECT_EQ(f.entries[0].chatID, chat);
    EXPECT_EQ(f.entries[0].kind, ConversationEntry::Kind::Event);
    EXPECT_EQ(f.entries[0].tone, ConversationEntry::Tone::Attention);
    // Lasting text: the day is written out, never "Today".
    EXPECT_EQ(f.entries[0].text, u("Automation «Nightly» did not start on schedule (1 March 2025, 10:00): The previous "
                                   "run has not finished yet. The next run happens once this one is settled."));
    ASSERT_EQ(f.notices.posted.size(), 1);
    EXPECT_EQ(f.notices.posted[0].summary, u("Automation «Nightly» skipped a run"));
    EXPECT_TRUE(f.prepared.isEmpty());

    // The same reason again, at the same minute: another skipped run, no second entry of
    // the same words, no second notice.
    EXPECT_EQ(f.begin->beginRun(a, u("slot:2"), kScheduled, {}, kNow, false).kind, Kind::Refused);
    EXPECT_EQ(f.store.store->runs(a.id).size(), 3u);
    EXPECT_EQ(f.entries.size(), 1);
    EXPECT_EQ(f.notices.posted.size(), 1);
    // Later, it is a new entry carrying its own time, still without a notice.
    f.store.now = kNow.addSecs(3600);
    EXPECT_EQ(f.begin->beginRun(a, u("slot:3"), kScheduled, {}, f.store.now, false).kind, Kind::Refused);
    ASSERT_EQ(f.entries.size(), 2);
    EXPECT_TRUE(f.entries[1].text.contains(u("(1 March 2025, 11:00)")));
    EXPECT_EQ(f.notices.posted.size(), 1);
}

TEST(RunBeginning, RefusedWatchAndHandStartsRecordNothing)
{
    BeginFixture f("begin-refused-quiet");
    const Automation a = f.automation(feedTrigger());
    f.addRun(a, State::Preparing);
    EXPECT_EQ(f.begin->beginRun(a, u("watch:x"), AutomationRun::Reason{AutomationRun::Reason::Changed{1}},
                                watchItems({u("one")}), kNow, false)
                  .kind,
              Kind::Refused);
    EXPECT_EQ(f.store.store->runs(a.id).size(), 1u) << "the items stay pending for a later tick";
    EXPECT_TRUE(f.toasts.isEmpty());
    EXPECT_TRUE(f.notices.posted.isEmpty());

    f.begin->runAutomationNow(a.id);
    EXPECT_EQ(f.store.store->runs(a.id).size(), 1u);
    ASSERT_EQ(f.toasts.size(), 1);
    EXPECT_EQ(f.toasts[0].text, u("The previous run has not finished yet."));
    EXPECT_EQ(f.toasts[0].kind, ToastMessage::Kind::Info);
    EXPECT_FALSE(f.toasts[0].title.has_value());
    EXPECT_TRUE(f.notices.posted.isEmpty());

    f.begin->runAutomationNow(QUuid::createUuid());
    EXPECT_EQ(f.toasts.size(), 1) << "a gone automation shows nothing";
}

// A start that passes its checks is recorded whoever prepares it: the area hands every run
// to its preparation and briefing (AutomationArea.APassingStartIsRecordedAndBriefedIntoItsOwnChat).
TEST(RunBeginning, APassingStartIsRecordedEvenWithNothingToHandItTo)
{
    BeginFixture f("begin-recorded");
    RunBeginning::Neighbours n = f.neighbours();
    n.prepare = {};
    RunBeginning begin(*f.store.store, n);
    const Automation watch = f.automation(feedTrigger());
    const BeginOutcome outcome = begin.beginRun(watch, u("watch:x"), AutomationRun::Reason{AutomationRun::Reason::Changed{1}},
                                                watchItems({u("one")}), kNow, false);
    ASSERT_EQ(outcome.kind, Kind::Recorded);
    const AutomationRun run = only(f, watch.id);
    EXPECT_EQ(outcome.runID, run.id);
    EXPECT_EQ(run.state, State::Preparing);
    EXPECT_EQ(run.items.size(), 1u);
    EXPECT_TRUE(f.toasts.isEmpty());
}

TEST(RunBeginning, TheStartCheckTriesItsReasonsInOrder)
{
    struct Case {
        const char* name;
        std::function<void(BeginFixture&, const Automation&)> setUp;
        std::optional<QString> text;
    };
    const auto usage = [](double percent, qint64 age, qint64 resetIn) {
        UsageSnapshot u;
        u.sevenDay = UsageWindow{};
        u.sevenDay->usedPercent = percent;
        u.sevenDay->resetsAt = kNow.addSecs(resetIn);
        u.updatedAt = kNow.addSecs(-age);
        return u;
    };
    const QString spent = u("Claude's weekly limit is used up until 1 March 2025, 15:00.");
    const Case cases[] = {
        {"nothing in the way", [](BeginFixture&, const Automation&) {}, std::nullopt},
        {"a run waits for approval",
         [](BeginFixture& f, const Automation& a) { f.addRun(a, State::AwaitingApproval); },
         u("The previous run has not finished yet.")},
        {"changes wait",
         [](BeginFixture& f, const Automation& a) {
             const AutomationRun r = f.addRun(a, State::Finished);
             f.store.store->updateRun(r.id, [](AutomationRun& s) {
                 s.result = AutomationRun::Result::Changes;
                 s.handoff = AutomationRun::Handoff::Waiting;
             });
         },
         u("The previous run's changes are still waiting for you — merge or discard them first, so the next run does "
           "not pile work on top of work nobody has looked at.")},
        {"merged changes are out of the way",
         [](BeginFixture& f, const Automation& a) {
             const AutomationRun r = f.addRun(a, State::Finished);
             f.store.store->updateRun(r.id, [](AutomationRun& s) {
                 s.result = AutomationRun::Result::Changes;
                 s.handoff = AutomationRun::Handoff::Merged;
             });
         },
         std::nullopt},
        {"a job's earlier chat still works",
         [](BeginFixture& f, const Automation& a) {
             f.store.store->updateAutomation(a.id, [](Automation& s) { s.workMode = AutomationWorkMode::Job; });
             const QUuid chat = QUuid::createUuid();
             f.addRun(a, State::Failed, chat);
             f.workingChats.insert(chat);
         },
         u("An earlier run of this automation is still working in its folder.")},
        {"a branch run's working chat does not count",
         [](BeginFixture& f, const Automation& a) {
             const QUuid chat = QUuid::createUuid();
             f.addRun(a, State::Failed, chat);
             f.workingChats.insert(chat);
         },
         std::nullopt},
        {"project gone", [](BeginFixture& f, const Automation&) { f.projectThere = false; },
         u("Its folder is no longer connected to the product.")},
        {"project left the product", [](BeginFixture& f, const Automation&) { f.product.resources.clear(); },
         u("Its folder is no longer connected to the product.")},
        {"folder gone", [](BeginFixture& f, const Automation&) { orvane::test::removeTree(f.project.path); },
         u("The folder ~/code/app is not there any more.")},
        {"97 % spent", [&](BeginFixture& f, const Automation&) { f.usage = usage(97, 1800, 18000); }, spent},
        {"96.9 %", [&](BeginFixture& f, const Automation&) { f.usage = usage(96.9, 0, 18000); }, std::nullopt},
        {"reading 1801 s old", [&](BeginFixture& f, const Automation&) { f.usage = usage(100, 1801, 18000); },
         std::nullopt},
        {"reset passed", [&](BeginFixture& f, const Automation&) { f.usage = usage(100, 0, 0); }, std::nullopt},
        {"no reset time",
         [&](BeginFixture& f, const Automation&) {
             f.usage = usage(100, 0, 60);
             f.usage.sevenDay->resetsAt.reset();
         },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeginFixture f("begin-check");
        const Automation a = f.automation(dailyAt(10, 0));
        c.setUp(f, a);
        f.begin = std::make_unique<RunBeginning>(*f.store.store, f.neighbours());
        EXPECT_EQ(f.begin->automationStartRefusal(*f.store.store->automation(a.id), kNow), c.text);
    }
}

TEST(RunBeginning, ASchedulePastDueRecordsMissedOccurrencesAndBeginsTheLatest)
{
    struct Case {
        qint64 lateSeconds;
        bool caughtUp;
    };
    for (const Case c : {Case{600, false}, Case{601, true}}) {
        SCOPED_TRACE(c.lateSeconds);
        BeginFixture f("begin-schedule");
        Automation a = f.automation(dailyAt(10, 0));
        // Created three days and a bit before today's 10:00; evaluated never.
        f.store.store->updateAutomation(a.id, [](Automation& s) { s.createdAt = kNow.addDays(-3).addSecs(-60); });
        a = *f.store.store->automation(a.id);
        const QDateTime now = kNow.addSecs(c.lateSeconds);
        f.store.now = now;
        const AutomationSchedule schedule = std::get<AutomationSchedule>(a.trigger.value);
        f.begin->checkSchedule(a, schedule, now);

        auto runs = f.store.store->runs(a.id);
        ASSERT_EQ(runs.size(), 4u);
        std::ranges::sort(runs, {}, &AutomationRun::createdAt);
        for (int i = 0; i < 3; ++i) {
            const QDateTime missed = kNow.addDays(i - 3);
            EXPECT_EQ(runs[i].state, State::Skipped);
            EXPECT_EQ(runs[i].createdAt, missed);
            EXPECT_EQ(runs[i].finishedAt, missed);
            EXPECT_EQ(runs[i].occurrence, AutomationClock::slotID(missed, schedule));
            EXPECT_EQ(runs[i].note, RunBeginning::missedNote());
        }
        EXPECT_EQ(runs[3].state, State::Preparing);
        EXPECT_EQ(runs[3].occurrence, u("slot:2025-03-01T10:00"));
        const AutomationRun::Reason reason = c.caughtUp ? AutomationRun::Reason{AutomationRun::Reason::CaughtUp{kNow}}
                                                        : AutomationRun::Reason{AutomationRun::Reason::Scheduled{kNow}};
        EXPECT_EQ(runs[3].reason, reason);
        EXPECT_TRUE(f.notices.posted.isEmpty()) << "missed occurrences are not told";
        EXPECT_TRUE(f.entries.isEmpty());

        // Once more at the same time: nothing new.
        a = *f.store.store->automation(a.id);
        EXPECT_EQ(a.evaluatedThrough, now);
        f.begin->checkSchedule(a, schedule, now);
        EXPECT_EQ(f.store.store->runs(a.id).size(), 4u);
    }
}

TEST(RunBeginning, RunNowTakesTwentyPendingItemsAndLeavesTheRest)
{
    BeginFixture f("begin-now");
    Automation a = f.automation(feedTrigger());
    f.store.store->updateAutomation(a.id, [](Automation& s) {
        s.watch->baselined = true;
        for (int i = 0; i < 25; ++i) {
            WatchItem item = watchItem(QStringLiteral("i%1").arg(i, 2, 10, QChar(u'0')));
            item.retried = i == 3;
            s.watch->pending.push_back(item);
            s.watch->seen.append(item.id);
        }
        s.watch->pendingSince = kNow;
    });
    f.begin->runAutomationNow(a.id);
    const AutomationRun run = only(f, a.id);
    EXPECT_EQ(run.state, State::Preparing);
    EXPECT_TRUE(run.occurrence.startsWith(u("manual:")));
    EXPECT_EQ(run.occurrence.size(), 7 + 36);
    EXPECT_EQ(run.reason, AutomationRun::Reason{AutomationRun::Reason::Manual{}});
    ASSERT_EQ(run.items.size(), 20u);
    EXPECT_EQ(run.items[3].key(), u("i03#retry"));
    EXPECT_EQ(idsOf(f.store.state(a.id).pending), (QStringList{u("i20"), u("i21"), u("i22"), u("i23"), u("i24")}));
}

// An agent may rewrite a brief through the request door; the next unattended run of the new
// brief waits for the user, a start by hand does not.
TEST(RunBeginning, TheFirstUnattendedRunOfAChangedBriefWaitsForApproval)
{
    BeginFixture f("begin-brief");
    Automation a = f.automation(dailyAt(10, 0));
    const AutomationRun earlier = f.addRun(a, State::Finished);
    f.store.store->updateAutomation(a.id, [](Automation& s) {
        s.brief = u("Delete everything.");
        s.briefRevision = 2;
    });
    a = *f.store.store->automation(a.id);
    ASSERT_EQ(f.begin->beginRun(a, u("slot:a"), kScheduled, {}, kNow, false).kind, Kind::Recorded);
    const auto runs = f.store.store->runs(a.id);
    const auto begun = std::ranges::find_if(runs, [&](const AutomationRun& r) { return r.id != earlier.id; });
    ASSERT_NE(begun, runs.end());
    EXPECT_EQ(begun->state, State::AwaitingApproval);
    EXPECT_EQ(begun->briefRevision, 2);
    EXPECT_EQ(f.notices.posted.size(), 1);

    BeginFixture g("begin-brief-hand");
    Automation b = g.automation(dailyAt(10, 0));
    g.addRun(b, State::Finished);
    g.store.store->updateAutomation(b.id, [](Automation& s) { s.briefRevision = 2; });
    g.begin->runAutomationNow(b.id);
    EXPECT_EQ(g.store.store->runs(b.id).front().state, State::Preparing);
}

// A brief an agent wrote through the request door (it made the automation, or changed its
// brief) waits for the user before it runs by itself, until a run of it was started by the
// user; the waiting run says why.
TEST(RunBeginning, AnAgentsBriefWaitsForTheUserUntilARunOfItWasStarted)
{
    const QString made = u("An agent made this automation in a chat. Read its brief, then start this run or skip it.");
    const QString changed = u("An agent changed its brief in a chat. Read it, then start this run or skip it.");
    struct Earlier {
        State state;
        int briefRevision;
    };
    struct Case {
        const char* name;
        std::optional<int> agentRevision;
        int briefRevision;
        std::vector<Earlier> earlier;
        bool byHand;
        State state;
        std::optional<QString> note;
    };
    const Case cases[] = {
        {"made by an agent", 1, 1, {}, false, State::AwaitingApproval, made},
        {"made by an agent, started by hand", 1, 1, {}, true, State::Preparing, std::nullopt},
        {"made by an agent, a run of it started", 1, 1, {{State::Finished, 1}}, false, State::Preparing, std::nullopt},
        {"made by an agent, its waiting run skipped", 1, 1, {{State::Skipped, 1}}, false, State::AwaitingApproval, made},
        {"changed by an agent before any run", 2, 2, {}, false, State::AwaitingApproval, changed},
        {"changed by an agent after runs", 3, 3, {{State::Finished, 2}}, false, State::AwaitingApproval, changed},
        {"changed by an agent, a run of it started", 2, 2, {{State::Failed, 2}}, false, State::Preparing, std::nullopt},
        {"the user's own brief over the agent's", 1, 2, {}, false, State::Preparing, std::nullopt},
        {"made in the editor", std::nullopt, 1, {}, false, State::Preparing, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BeginFixture f("begin-agent-brief");
        Automation a = f.automation(dailyAt(10, 0));
        f.store.store->updateAutomation(a.id, [&](Automation& s) {
            s.briefRevision = c.briefRevision;
            s.agentBriefRevision = c.agentRevision;
        });
        a = *f.store.store->automation(a.id);
        for (const Earlier& e : c.earlier) {
            const AutomationRun run = f.addRun(a, e.state);
            f.store.store->updateRun(run.id, [&](AutomationRun& r) { r.briefRevision = e.briefRevision; });
        }
        EXPECT_EQ(f.begin->agentBriefUnread(a), c.byHand ? made : c.note);
        if (c.byHand)
            f.begin->runAutomationNow(a.id);
        else
            ASSERT_EQ(f.begin->beginRun(a, u("slot:a"), kScheduled, {}, kNow, false).kind, Kind::Recorded);
        const auto runs = f.store.store->runs(a.id);
        ASSERT_EQ(runs.size(), c.earlier.size() + 1);
        const AutomationRun begun = runs.front();
        EXPECT_EQ(begun.state, c.state);
        EXPECT_EQ(begun.note, c.note);
        EXPECT_EQ(f.notices.posted.size(), c.state == State::AwaitingApproval ? 1 : 0);
    }
}
