// Briefing a run into its own chat: the chat made once under the run's id, the run running
// before anything is sent, the first message under the run's entry id, and a run that stopped
// waiting given up.
#include "automations/briefing/RunBriefing.h"

#include "../begin/BeginTestSupport.h"

using namespace orvane;
using namespace orvane::test;
using State = AutomationRun::State;

namespace {

// The run's state as the runs' file says it, read by a store of its own over a copy of the file.
std::optional<State> stateOnDisk(const QString& folder, const QUuid& runID)
{
    const QString copy = makeTempDir(QStringLiteral("briefing-disk"));
    for (const QString& name : {QStringLiteral("automations.json"), QStringLiteral("automation-runs.json")})
        QFile::copy(QDir(folder).filePath(name), QDir(copy).filePath(name));
    const AutomationStore read(copy);
    const std::optional<AutomationRun> run = read.run(runID);
    return run ? std::optional(run->state) : std::nullopt;
}

struct BriefingFixture : BeginFixture {
    explicit BriefingFixture(const char* name)
        : BeginFixture(name)
    {
        briefing = std::make_unique<RunBriefing>(*store.store, neighbours_());
    }

    RunBriefing::Neighbours neighbours_()
    {
        return RunBriefing::Neighbours{
            .trustCopyFolder = [this](const WorkCopy& copy, std::function<void()> done) {
                trustedCopies.append(copy.id);
                if (duringTrust)
                    duringTrust();
                done();
            },
            .trustJobFolder = [this](const QString& folder, std::function<void()> done) {
                trustedFolders.append(folder);
                done();
            },
            .makeJobFolder = [this](const QUuid&, const QString&) { return jobFolder; },
            .jobsFolder = [] { return u("/copies/jobs"); },
            .releaseOlderJobSessions = [this](const Automation&, const QUuid& run, std::function<void()> done) {
                releasedOlder.append(run);
                done();
            },
            .failRun = [this](const QUuid& id, const QString& note) { failed.append({id, note}); },
            .releaseRunCopy = [this](const WorkCopy& copy, const CopyRelease& how, std::function<void()> done) {
                released.append({copy.id, how});
                done();
            },
            .chat = [this](const QUuid& id) -> std::optional<Chat> {
                for (const Chat& c : chats)
                    if (c.id == id)
                        return c;
                return std::nullopt;
            },
            .addChat = [this](Chat c) { chats.append(std::move(c)); },
            .setPipelineID = [this](const QString& pipeline, const QUuid& id) { pipelines.append({id, pipeline}); },
            .send = [this](const QString& text, const QUuid& productID, const QUuid& chatID, const QUuid& messageID) {
                // Running before anything is sent.
                sent.append({text, productID, chatID, messageID, store.store->run(stateOf)->state,
                             stateOnDisk(store.folder, stateOf)});
            },
            .now = [this] { return store.now; },
            .words = &words,
        };
    }

    AutomationRun preparing(bool job = false)
    {
        const Automation a = automation(dailyAt(10, 0));
        AutomationRun run = addRun(a, State::Preparing);
        store.store->updateRun(run.id, [&](AutomationRun& r) {
            r.reason = AutomationRun::Reason{AutomationRun::Reason::Scheduled{kNow}};
            if (job)
                r.job = true;
            else
                r.chatID = QUuid::createUuid();
        });
        stateOf = run.id;
        return *store.store->run(run.id);
    }

    WorkCopy copyOf(const AutomationRun& run) const
    {
        WorkCopy copy;
        copy.id = QUuid::createUuid();
        copy.path = u("/copies/app-auto-1");
        copy.sourcePath = project.path;
        copy.owner = WorkCopy::Owner{WorkCopy::Owner::Kind::Run, run.id};
        copy.state = WorkCopy::State::Active;
        return copy;
    }

    void brief(const AutomationRun& run, const WorkCopy& copy)
    {
        bool done = false;
        briefing->briefRun(run, copy, *store.store->automation(run.automationID), product.id, u("Tidy the readme."),
                           [&] { done = true; });
        EXPECT_TRUE(done);
        settle();
    }
    // Until every write of the runs asked so far is over, and what waited on it has run.
    void settle()
    {
        bool settled = false;
        store.store->saveRunsThen([&settled] { settled = true; });
        ASSERT_TRUE(waitFor("the runs' writes", [&settled] { return settled; }));
    }

    struct Sent {
        QString text;
        QUuid product;
        QUuid chat;
        QUuid message;
        State stateWhenSent;
        // On disk before the brief goes: a run killed meanwhile is not briefed twice.
        std::optional<State> stateOnDiskWhenSent;
    };
    std::unique_ptr<RunBriefing> briefing;
    std::function<void()> duringTrust;
    std::optional<QString> jobFolder = u("/copies/jobs/nightly-12345678");
    QUuid stateOf;
    QList<QUuid> trustedCopies;
    QStringList trustedFolders;
    QList<QUuid> releasedOlder;
    QList<std::pair<QUuid, QString>> failed;
    QList<std::pair<QUuid, CopyRelease>> released;
    QList<Chat> chats;
    QList<std::pair<QUuid, QString>> pipelines;
    QList<Sent> sent;
};

} // namespace

TEST(RunBriefing, ACopyRunGetsItsOwnChatAndFirstMessageAndRuns)
{
    BriefingFixture f("briefing-copy");
    const AutomationRun run = f.preparing();
    const WorkCopy copy = f.copyOf(run);
    f.brief(run, copy);

    EXPECT_EQ(f.trustedCopies, QList<QUuid>{copy.id});
    ASSERT_EQ(f.chats.size(), 1);
    const Chat& chat = f.chats[0];
    EXPECT_EQ(chat.id, *run.chatID);
    EXPECT_EQ(chat.productID, f.product.id);
    // Lasting: the day is written out, never "Today".
    EXPECT_EQ(chat.title, u("Nightly \u00B7 1 March 2025, 10:00"));
    EXPECT_EQ(chat.automationRunID, run.id);
    EXPECT_EQ(chat.workCopyID, copy.id) << "the session starts in the copy";
    EXPECT_TRUE(chat.wantsCopy);
    EXPECT_FALSE(chat.session.has_value());
    EXPECT_TRUE(f.pipelines.isEmpty()) << "no pipeline named";

    const AutomationRun after = *f.store.store->run(run.id);
    EXPECT_EQ(after.state, State::Running);
    EXPECT_EQ(after.startedAt, kNow);
    ASSERT_EQ(f.sent.size(), 1);
    EXPECT_EQ(f.sent[0].stateWhenSent, State::Running);
    EXPECT_EQ(f.sent[0].stateOnDiskWhenSent, State::Running);
    EXPECT_EQ(f.sent[0].chat, *run.chatID);
    EXPECT_EQ(f.sent[0].product, f.product.id);
    EXPECT_EQ(f.sent[0].message, run.entryID);
    EXPECT_TRUE(f.sent[0].text.startsWith(u("Tidy the readme.\n\n"))) << f.sent[0].text.toStdString();
    EXPECT_TRUE(f.sent[0].text.contains(u("1 March 2025"))) << f.sent[0].text.toStdString();
    EXPECT_TRUE(f.released.isEmpty());
}

TEST(RunBriefing, AKeptChatStaysAsItIsAndGetsTheAutomationsPipeline)
{
    for (const char* pipeline : {"review", ""}) {
        SCOPED_TRACE(pipeline);
        BriefingFixture f("briefing-kept-chat");
        const AutomationRun run = f.preparing();
        f.store.store->updateAutomation(run.automationID, [&](Automation& a) { a.pipelineID = QString::fromUtf8(pipeline); });
        Chat kept;
        kept.id = *run.chatID;
        kept.productID = f.product.id;
        kept.title = u("An earlier try");
        kept.automationRunID = run.id;
        f.chats.append(kept);
        f.brief(run, f.copyOf(run));
        ASSERT_EQ(f.chats.size(), 1) << "no second chat";
        EXPECT_EQ(f.chats[0], kept) << "title and links unchanged";
        EXPECT_EQ(f.pipelines.size(), *pipeline ? 1 : 0);
        if (*pipeline)
            EXPECT_EQ(f.pipelines[0], (std::pair{*run.chatID, u("review")}));
        EXPECT_EQ(f.sent.size(), 1);
    }
}

TEST(RunBriefing, ARunThatStoppedWaitingGetsNoChatAndItsCopyIsGivenUp)
{
    struct Case {
        const char* name;
        bool meanwhile; // while the copy is trusted, else before the step
        State state;
        bool deleteAutomation = false;
    };
    for (const Case c : {Case{"skipped before", false, State::Skipped}, Case{"skipped while trusted", true, State::Skipped},
                         Case{"stopped while trusted", true, State::Failed},
                         Case{"automation deleted while trusted", true, State::Preparing, true}}) {
        SCOPED_TRACE(c.name);
        BriefingFixture f("briefing-gone");
        const AutomationRun run = f.preparing();
        const auto change = [&f, &run, c] {
            if (c.deleteAutomation)
                f.store.store->removeAutomation(run.automationID);
            else
                f.store.store->updateRun(run.id, [c](AutomationRun& r) { r.state = c.state; });
        };
        if (c.meanwhile)
            f.duringTrust = change;
        else
            change();
        const WorkCopy copy = f.copyOf(run);
        f.brief(run, copy);
        EXPECT_TRUE(f.chats.isEmpty());
        EXPECT_TRUE(f.sent.isEmpty());
        ASSERT_EQ(f.released.size(), 1);
        EXPECT_EQ(f.released[0].first, copy.id);
        EXPECT_EQ(f.released[0].second, (CopyRelease{false, WorkCopies::BranchRule::Delete}));
        EXPECT_EQ(f.trustedCopies.size(), c.meanwhile ? 1 : 0);
    }
}

TEST(RunBriefing, AJobRunWorksInTheAutomationsOwnFolder)
{
    BriefingFixture f("briefing-job");
    const AutomationRun run = f.preparing(true);
    ASSERT_FALSE(run.chatID.has_value());
    bool done = false;
    f.briefing->prepareJobRun(run, *f.store.store->automation(run.automationID), f.product.id, u("Sort the mail."),
                              [&] { done = true; });
    EXPECT_TRUE(done);
    f.settle();
    const AutomationRun after = *f.store.store->run(run.id);
    ASSERT_TRUE(after.chatID.has_value()) << "the chat id is recorded on the run first";
    EXPECT_EQ(f.trustedFolders, QStringList{*f.jobFolder});
    EXPECT_EQ(f.releasedOlder, QList<QUuid>{run.id});
    ASSERT_EQ(f.chats.size(), 1);
    EXPECT_EQ(f.chats[0].id, *after.chatID);
    EXPECT_EQ(f.chats[0].automationRunID, run.id);
    EXPECT_FALSE(f.chats[0].workCopyID.has_value());
    EXPECT_FALSE(f.chats[0].wantsCopy);
    EXPECT_EQ(after.state, State::Running);
    ASSERT_EQ(f.sent.size(), 1);
    EXPECT_EQ(f.sent[0].stateOnDiskWhenSent, State::Running);
    EXPECT_EQ(f.sent[0].chat, *after.chatID);
    EXPECT_TRUE(f.sent[0].text.startsWith(u("Sort the mail.")));
}

// A disk slow to sync holds up the write of the run's start: the brief waits for it, this thread
// does not, and a run stopped meanwhile gets none.
TEST(RunBriefing, ARunsStartWrittenSlowlyHoldsUpItsBriefButNotThisThread)
{
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped meanwhile" : "still running");
        BriefingFixture f(stopped ? "briefing-slow-stopped" : "briefing-slow");
        const AutomationRun run = f.preparing();
        const WorkCopy copy = f.copyOf(run);
        HeldWrites held(QDir(f.store.folder).filePath(u("automation-runs.json")));
        bool done = false;
        f.briefing->briefRun(run, copy, *f.store.store->automation(run.automationID), f.product.id,
                             u("Tidy the readme."), [&] { done = true; });
        EXPECT_TRUE(done);
        EXPECT_TRUE(f.sent.isEmpty()) << "briefed before its start was on disk";
        if (stopped)
            f.store.store->updateRun(run.id, [](AutomationRun& r) { r.state = State::Failed; });
        EXPECT_TRUE(held.release()) << "this thread waited for the disk";
        f.settle();
        if (stopped) {
            EXPECT_TRUE(f.sent.isEmpty());
            continue;
        }
        ASSERT_EQ(f.sent.size(), 1);
        EXPECT_EQ(f.sent[0].stateOnDiskWhenSent, State::Running);
    }
}

TEST(RunBriefing, AJobFolderThatCannotBeMadeFailsTheRun)
{
    BriefingFixture f("briefing-job-folder");
    f.jobFolder.reset();
    const AutomationRun run = f.preparing(true);
    bool done = false;
    f.briefing->prepareJobRun(run, *f.store.store->automation(run.automationID), f.product.id, u("Sort."),
                              [&] { done = true; });
    EXPECT_TRUE(done);
    ASSERT_EQ(f.failed.size(), 1);
    EXPECT_EQ(f.failed[0], (std::pair{run.id, u("Could not make the automation's own folder in /copies/jobs.")}));
    EXPECT_TRUE(f.chats.isEmpty());
    EXPECT_TRUE(f.sent.isEmpty());
    EXPECT_TRUE(f.trustedFolders.isEmpty());
}
