// What a run's engine session is told and asked: the run section of its context, the hold on
// an older job run's chat, the folder a run's turn works in and a refused engine start.
#include "automations/session/RunSessionContext.h"

#include "../begin/BeginTestSupport.h"
#include "automations/brief/AutomationBrief.h"
#include "automations/copy/RunCopyMaking.h"
#include "persistence/WorkCopies.h"

#include <QDir>

using namespace orvane;
using namespace orvane::test;
using State = AutomationRun::State;

namespace {

// Joins a real RunSessionContext to a test store and to plain containers. The neighbours are
// lambdas that read the fixture's members at each call, so a test changes what the context sees by
// editing chats, working, sending, busyCopies or jobFolder, even after construction.
struct SessionFixture : BeginFixture {
    explicit SessionFixture(const char* name)
        : BeginFixture(name)
        , context(*store.store, RunSessionContext::Neighbours{
                                    .chat = [this](const QUuid& id) -> std::optional<Chat> {
                                        for (const Chat& c : chats)
                                            if (c.id == id)
                                                return c;
                                        return std::nullopt;
                                    },
                                    .chatWorking = [this](const QUuid& id) { return working.contains(id); },
                                    .chatSending = [this](const QUuid& id) { return sending.contains(id); },
                                    .runFolderPolicy = [](const Automation&) { return QStringList{u("/read/me")}; },
                                    .jobFolder = [this](const QUuid&) { return jobFolder; },
                                    .copyBusy = [this](const QUuid& id) { return busyCopies.contains(id); },
                                    .words = &words,
                                })
    {
    }

    // A run of the automation with a chat of its own.
    std::pair<AutomationRun, Chat> runWithChat(const Automation& a, State state, bool job)
    {
        Chat chat;
        chat.id = QUuid::createUuid();
        chat.productID = product.id;
        // The run and the chat point at each other: the run gets the chat's id here, and the chat
        // gets the run's id below. That second link must be set before the chat is appended,
        // because the list stores a copy.
        AutomationRun run = addRun(a, state, chat.id);
        store.store->updateRun(run.id, [job](AutomationRun& r) {
            if (job)
                r.job = true;
        });
        chat.automationRunID = run.id;
        chats.append(chat);
        // The run is read back from the store, since the local value was made before the job flag
        // was set.
        return {*store.store->run(run.id), chat};
    }

    // Declared before the containers its lambdas read, so it is constructed first. The lambdas
    // capture only this, and must not be called until the fixture is complete.
    RunSessionContext context;
    QList<Chat> chats;
    QSet<QUuid> working;
    QSet<QUuid> sending;
    QSet<QUuid> busyCopies;
    // The folder given for any run asked about. Resetting it plays a job folder that is gone.
    std::optional<QString> jobFolder = u("/copies/jobs/nightly-1");
};

// Asks for a chat's folder and waits for the answer. If none comes, the failure is recorded and
// the result reads as "its own folder", so the caller can still go on without reading an empty
// optional.
RunSessionContext::FolderAnswer folderOf(SessionFixture& f, const QUuid& chatID)
{
    std::optional<RunSessionContext::FolderAnswer> answer;
    QObject context;
    f.context.runFolder(chatID, &context, [&](RunSessionContext::FolderAnswer a) { answer = std::move(a); });
    EXPECT_TRUE(waitFor("the folder's answer", [&] { return answer.has_value(); }));
    return answer.value_or(std::optional<QString>());
}

// A folder's answer in words: the folder, "its own folder", or the refusal's text.
QString shown(const RunSessionContext::FolderAnswer& answer)
{
    // The answer has two layers: a refusal is an error, while a success may hold no path, which
    // means that the chat keeps its own folder.
    if (!answer)
        return u("refused: ") + answer.error().message;
    return answer->value_or(u("its own folder"));
}

} // namespace

TEST(RunSessionContext, OnlyANewerWorkingJobRunHoldsAMessageBack)
{
    using Setup = std::function<void(SessionFixture&, const Automation&, const AutomationRun& own)>;
    // job says whether the chat's own run is a job run, setUp adds whatever else is going on, and
    // refused is whether a message to that chat must be held back.
    struct Case {
        const char* name;
        bool job;
        Setup setUp;
        bool refused;
    };
    const Case cases[] = {
        {"alone", true, [](SessionFixture&, const Automation&, const AutomationRun&) {}, false},
        {"another preparing", true,
         [](SessionFixture& f, const Automation& a, const AutomationRun&) { f.addRun(a, State::Preparing); }, true},
        {"another running, older or not", true,
         [](SessionFixture& f, const Automation& a, const AutomationRun&) { f.addRun(a, State::Running); }, true},
        {"another finished but its chat works", true,
         [](SessionFixture& f, const Automation& a, const AutomationRun&) {
             // The run's state is Finished, but its chat is at work again, so the folder is in
             // use. The state alone would not show it.
             f.working.insert(f.runWithChat(a, State::Finished, true).second.id);
         },
         true},
        {"another finished with a message on its way", true,
         [](SessionFixture& f, const Automation& a, const AutomationRun&) {
             // Nothing works yet, but a message is being sent and will start a turn. Without this
             // case two runs could end up in the one folder.
             f.sending.insert(f.runWithChat(a, State::Finished, true).second.id);
         },
         true},
        {"another finished, waiting for the user", true,
         [](SessionFixture& f, const Automation& a, const AutomationRun&) { f.runWithChat(a, State::Finished, true); },
         false},
        {"the chat's own run working", true,
         [](SessionFixture& f, const Automation&, const AutomationRun& own) { f.working.insert(*own.chatID); }, false},
        {"a run on a copy is never held", false,
         [](SessionFixture& f, const Automation& a, const AutomationRun&) { f.addRun(a, State::Running); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionFixture f("session-newer");
        const Automation a = f.automation(dailyAt(10, 0));
        // The chat's own run is finished in every row, and it is created before setUp adds
        // another. Only the job flag varies, which is what exempts a run on a copy.
        const auto [own, chat] = f.runWithChat(a, State::Finished, c.job);
        c.setUp(f, a, own);
        const std::optional<QString> refusal = f.context.newerRunRefusal(chat.id);
        EXPECT_EQ(refusal.has_value(), c.refused);
        if (refusal)
            EXPECT_EQ(*refusal, u("A newer run of «Nightly» is working in its folder now. Send this again once it has "
                                  "finished."));
    }
}

TEST(RunSessionContext, TheRunSectionFollowsWhatTheChatIs)
{
    SessionFixture f("session-brief");
    const Automation a = f.automation(dailyAt(10, 0));
    WorkCopy copy;
    copy.id = QUuid::createUuid();
    // The path is a subfolder of the checkout, so the two differ and a mix-up between them would
    // show in the text.
    copy.path = u("/copies/app-auto-1/sub");
    copy.checkoutRoot = u("/copies/app-auto-1");
    copy.sourcePath = f.project.path;
    copy.sourceRoot = f.project.path;
    copy.branch = u("orvane/nightly/20250301-1000");
    copy.baseRef = u("main");
    copy.state = WorkCopy::State::Active;

    // A chat with a copy but no run: the copy's section alone.
    Chat plain;
    plain.id = QUuid::createUuid();
    f.chats.append(plain);
    const QString section = f.context.runBriefContext(plain.id, copy);
    EXPECT_TRUE(section.startsWith(u("\n\n"))) << section.toStdString();
    // The build cache folder takes its name from the checkout root, app-auto-1, and not from the
    // last part of the path, which is sub.
    EXPECT_EQ(section, u("\n\n") + AutomationBrief::copySection(copy, WorkCopies::root() + u("/build-cache/app-auto-1"), false));
    EXPECT_EQ(f.context.runBriefContext(plain.id, std::nullopt), QString()) << "an ordinary chat";

    // A run on a copy: the run's prompt, with two line breaks before it.
    auto [branchRun, branchChat] = f.runWithChat(a, State::Running, false);
    const QString prompt = f.context.runBriefContext(branchChat.id, copy);
    EXPECT_TRUE(prompt.startsWith(u("\n\n"))) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(copy.path)) << prompt.toStdString();
    // The run's prompt is more than the copy's section: the same copy gives another text once the
    // chat belongs to a run.
    EXPECT_NE(prompt, section);
    EXPECT_FALSE(f.context.jobBriefText(branchChat.id).has_value()) << "not a job";

    // A job run: its job's prompt, or nothing once its folder is gone.
    auto [jobRun, jobChat] = f.runWithChat(a, State::Running, true);
    const std::optional<QString> job = f.context.jobBriefText(jobChat.id);
    ASSERT_TRUE(job.has_value());
    // The prompt has to name both the folder the job works in and the one from the folder policy,
    // each supplied by a neighbour of the fixture.
    EXPECT_TRUE(job->contains(u("/copies/jobs/nightly-1")));
    EXPECT_TRUE(job->contains(u("/read/me")));
    EXPECT_EQ(f.context.runBriefContext(jobChat.id, std::nullopt), u("\n\n") + *job);
    // With the folder gone the result is wholly empty, without the two line breaks that otherwise
    // come first.
    f.jobFolder.reset();
    EXPECT_EQ(f.context.runBriefContext(jobChat.id, std::nullopt), QString());
}

TEST(RunSessionContext, ARefusedStartIsNotedWithTheFirstLineOfItsDetail)
{
    // A start's exit status picks the sentence, and the detail adds at most one line to it.
    struct Case {
        int status;
        const char* detail;
        const char* note;
    };
    // For 77, the empty line and the line of spaces are skipped, "first real line" is added after
    // a space, and "more" is dropped. For 79 the line separator U+2028 ends the line like a
    // newline, and the leading spaces are trimmed, leaving "too big". An empty detail adds
    // nothing, not even a trailing space.
    const Case cases[] = {
        {76, "", "It could not start: its folder has no git."},
        {77, "\n  \nfirst real line\nmore", "It could not start: its folder has uncommitted changes. first real line"},
        {78, "\r\nservers wait\r\n", "It could not start: the project's MCP servers have not been allowed or refused yet. servers wait"},
        {79, "  too big \u2028next", "It could not start: the folder is too big for a checkpoint. too big"},
        {80, "", "It could not start: the folder is too big for a checkpoint."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(RunSessionContext::startRefusalNote(c.status, QString::fromUtf8(c.detail)), QString::fromUtf8(c.note));
    }
}

TEST(RunSessionContext, ARunsTurnWorksInItsCopyOrJobFolder)
{
    SessionFixture f("session-folder");
    // Making a copy needs a real repository with a commit to branch from. The name and address are
    // set in this repository, so the commit does not depend on the machine's own git settings.
    gitOut(f.project.path, {"init", "-q", "-b", "main"});
    gitOut(f.project.path, {"config", "user.email", "test@example.com"});
    gitOut(f.project.path, {"config", "user.name", "Test"});
    gitOut(f.project.path, {"commit", "-q", "--allow-empty", "-m", "first"});
    const Automation a = f.automation(dailyAt(10, 0));

    Chat ordinary;
    ordinary.id = QUuid::createUuid();
    f.chats.append(ordinary);
    EXPECT_EQ(shown(folderOf(f, ordinary.id)), u("its own folder"));

    auto [run, chat] = f.runWithChat(a, State::Running, false);
    const auto refusal = folderOf(f, chat.id);
    ASSERT_FALSE(refusal.has_value());
    // This run never had a copy, so the refusal neither calls for the user nor offers to start the
    // automation again, unlike the one for a copy that was cleaned up.
    EXPECT_EQ(refusal.error(), (RunSessionContext::FolderRefusal{u("This run has no copy to work in."), false, std::nullopt}));

    // The free space is reported as 1 TiB (2 to the power 40 bytes), so the result does not hang
    // on the disk the test runs on.
    RunCopyMaking copies(*f.store.store, WorkCopies::MakingSeams{.freeBytes = [](const QString&) { return 1LL << 40; }});
    std::optional<RunCopyMaking::Made> made;
    copies.make(RunCopyMaking::Request{run, a, f.project, f.project.path, QUuid::createUuid(), std::nullopt},
                [&](RunCopyMaking::Made m) { made = std::move(m); });
    ASSERT_TRUE(waitFor("the copy made", [&] { return made.has_value(); }));
    ASSERT_TRUE(made->copy.has_value());
    const WorkCopy copy = *made->copy;
    const QString copyPath = copy.path;
    // Not linked yet: the run's copy.
    f.store.store->updateRun(run.id, [&](AutomationRun& r) { r.workspaceID = copy.id; });
    EXPECT_EQ(shown(folderOf(f, chat.id)), copyPath);

    // The full refusal for a copy that can't be continued: the text, the flag that it needs the
    // user, and the automation to start again.
    const RunSessionContext::FolderRefusal cleanedUp{
        u("This run's copy has already been cleaned up, so there is nowhere to continue it. Start the automation again "
          "for a fresh run."),
        true, a.id};
    // A busy copy is refused only for the moment, with its own text. The set is cleared
    // afterwards, or this answer would come back in place of the one checked next.
    f.busyCopies.insert(copy.id);
    EXPECT_EQ(shown(folderOf(f, chat.id)), u("refused: Its copy is being merged or cleaned up right now. Send again in a moment."));
    f.busyCopies.clear();
    // The folder and its files are still there, but HEAD is no longer on the copy's branch. That
    // is enough to treat the copy as cleaned up, so a turn does not work on something else.
    gitOut(copyPath, {"switch", "-q", "--detach"});
    const auto detached = folderOf(f, chat.id);
    ASSERT_FALSE(detached.has_value()) << "HEAD left the copy's branch";
    EXPECT_EQ(detached.error(), cleanedUp);

    auto [jobRun, jobChat] = f.runWithChat(a, State::Running, true);
    // A job run has no copy: its folder comes straight from the jobFolder neighbour.
    EXPECT_EQ(shown(folderOf(f, jobChat.id)), u("/copies/jobs/nightly-1"));
    f.jobFolder.reset();
    const auto gone = folderOf(f, jobChat.id);
    ASSERT_FALSE(gone.has_value());
    // A lost job folder is final like a lost copy: waiting won't help, so the answer names the
    // automation to start again.
    EXPECT_EQ(gone.error().startAgain, a.id);
    EXPECT_TRUE(gone.error().needsYou);
}

TEST(RunSessionContext, EveryTextOfTheBriefingAndTheSessionIsTranslated)
{
    const QStringList keys = uiTextKeys(u("src/automations/session")) + uiTextKeys(u("src/automations/briefing"));
    // The exact count keeps the test from passing on an empty scan. Adding or removing a text in
    // either folder means changing this number as well as the tables.
    EXPECT_EQ(keys.size(), 10) << keys.join(u(" | ")).toStdString();
    for (const char* language : {"uk", "ru"}) {
        SCOPED_TRACE(language);
        EXPECT_EQ(untranslatedKeys(u(":/i18n/automations_session_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList());
    }
}
