// The rules the phone's home is built by, over plain values: which engine work counts as
// running, the live lines of running work, the finished list with its report ids, the
// attention of one chat and the readiness checks with the fixes a phone may start.
#include "model/common/UiText.h"
#include "model/snapshot/EngineInstance.h"
#include "model/work/BacklogTask.h"
#include "phone/ActionDTO.h"
#include "phonelink/projection/LinkAttention.h"
#include "phonelink/projection/LinkHome.h"
#include "phonelink/projection/LinkProjection.h"
#include "phonelink/projection/LinkRunning.h"
#include "readiness/PreflightCheck.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QObject>

#include <memory>

using namespace orvane;
using orvane::test::u;

namespace {

// A fixed UTC moment handed in as the present, so that limits can be tested to the second whatever
// the real clock says.
const QDateTime kBuildNow = QDateTime::fromString(u("2026-12-30T12:00:00Z"), Qt::ISODate);

// A worker that counts as working: its watchdog is alive, it was active a minute ago and it has no
// result. Tests change only what their case is about.
SupervisorInstance buildWorker()
{
    SupervisorInstance i;
    i.slug = u("w");
    i.watchdogAlive = true;
    i.startedAt = kBuildNow.addSecs(-600);
    i.lastActivity = kBuildNow.addSecs(-60);
    return i;
}

// Writes the number, padded to twelve digits, as the last group of the id, so buildId(10) ends in
// 000000000010 and the same number gives the same id again. A negative number would put a sign
// among the digits and not parse.
QUuid buildId(int n)
{
    return QUuid(QString::asprintf("{00000000-0000-0000-0000-%012d}", n));
}

} // namespace

// A dead watchdog or a recorded result stops a worker from counting. Long silence and a stall do
// too, unless the worker is offline. A worker waiting until some time counts only if its reason
// speaks of a usage window or a reset.
TEST(LinkHomeBuild, WhichEngineInstancesCountAsWorking)
{
    struct Case {
        const char* name;
        std::function<void(SupervisorInstance&)> change;
        bool working;
    };
    const std::vector<Case> cases = {
        {"a live worker", [](SupervisorInstance&) {}, true},
        {"no watchdog", [](SupervisorInstance& i) { i.watchdogAlive = false; }, false},
        {"done", [](SupervisorInstance& i) { i.doneResult = u("success"); }, false},
        {"needs the user (blocked)", [](SupervisorInstance& i) { i.doneResult = u("needs-user"); }, false},
        {"silent exactly three hours", [](SupervisorInstance& i) { i.lastActivity = kBuildNow.addSecs(-10800); }, true},
        {"silent three hours and a second", [](SupervisorInstance& i) { i.lastActivity = kBuildNow.addSecs(-10801); },
         false},
        {"silent long but offline",
         [](SupervisorInstance& i) {
             // 10801 seconds is one past the three hours that are still allowed, the same silence
             // as in the case before; being offline is what excuses it.
             i.lastActivity = kBuildNow.addSecs(-10801);
             i.offline = true;
         },
         true},
        {"stalled", [](SupervisorInstance& i) { i.stalled = true; }, false},
        {"stalled but offline",
         [](SupervisorInstance& i) {
             i.stalled = true;
             i.offline = true;
         },
         true},
        {"never heard from", [](SupervisorInstance& i) { i.lastActivity.reset(); }, true},
        {"paused for a limit", [](SupervisorInstance& i) { i.pausedResumeAt = kBuildNow.addSecs(600); }, true},
        {"waits for a usage WINDOW",
         [](SupervisorInstance& i) {
             // The waiting cases share this same end time, so the reason alone decides between
             // them.
             i.awaitingUntil = kBuildNow.addSecs(600);
             i.awaitingReason = u("Usage WINDOW closed");
         },
         true},
        {"waits for a reset",
         [](SupervisorInstance& i) {
             i.awaitingUntil = kBuildNow.addSecs(600);
             // A search for "reset" that minds upper and lower case would miss this text.
             i.awaitingReason = u("until the Reset");
         },
         true},
        {"waits for the user's answer",
         [](SupervisorInstance& i) {
             // The time is the same as in the cases above, but here the next step is the user's,
             // so the worker is not busy.
             i.awaitingUntil = kBuildNow.addSecs(600);
             i.awaitingReason = u("needs your answer");
         },
         false},
        {"waits with no reason",
         [](SupervisorInstance& i) { i.awaitingUntil = kBuildNow.addSecs(600); }, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a new worker, so one change cannot leak into the next.
        SupervisorInstance i = buildWorker();
        c.change(i);
        EXPECT_EQ(LinkRunning::instanceWorking(i, kBuildNow), c.working) << c.name;
    }
    // The counter adds the Codex turns in flight to the working instances.
    SupervisorInstance quiet = buildWorker();
    quiet.stalled = true;
    // Two of the three instances work and the stalled one adds nothing, so 2 + 3 turns gives 5.
    EXPECT_EQ(LinkHome::working({buildWorker(), quiet, buildWorker()}, 3, kBuildNow), 5);
    EXPECT_EQ(LinkHome::working({}, 0, kBuildNow), 0);
}

// Four lines are expected from three chats and five tasks. The starts, in seconds before now, are
// 20 for the fresh chat, 300 for the talking chat, 300 for the quiet chat's task, and none for the
// last task.
TEST(LinkHomeBuild, RunningWorkListsChatsAndTasksLatestStartFirst)
{
    SupervisorInstance running = buildWorker();
    running.startedAt = kBuildNow.addSecs(-100);
    // A missing start does not stop a worker from counting as running; it only leaves the line
    // without a time to sort by.
    SupervisorInstance noStart = buildWorker();
    noStart.startedAt.reset();
    SupervisorInstance sameStart = buildWorker();
    sameStart.startedAt = kBuildNow.addSecs(-300);
    SupervisorInstance idle = buildWorker();
    idle.watchdogAlive = false;

    // Tasks point at the instances above instead of owning them, so those locals have to live
    // until the lines are built.
    LinkRunning::Product first{buildId(1), u("First"), {}, {}};
    // Its newest user message starts a running chat; without one, its last update does.
    first.chats.append({buildId(10), u("Talking"), true, kBuildNow.addSecs(-300), kBuildNow.addSecs(-50)});
    // This chat is not running and gives no line, although its times are the latest of all. Its
    // task can therefore be listed on its own.
    first.chats.append({buildId(11), u("Quiet"), false, kBuildNow.addSecs(-10), kBuildNow.addSecs(-10)});
    // A task of a chat already listed is not listed again.
    first.tasks.append({buildId(20), buildId(10), u("Task of the talking chat"), &running});
    // It started at the same moment as the talking chat, 300 seconds ago, which makes the tie that
    // the order below settles.
    first.tasks.append({buildId(21), buildId(11), u("Task of the quiet chat"), &sameStart});
    first.tasks.append({buildId(22), std::nullopt, u("Task without start"), &noStart});
    // Its instance has no live watchdog, so the task is left out; the next one is left out for
    // having no instance.
    first.tasks.append({buildId(23), std::nullopt, u("Idle task"), &idle});
    first.tasks.append({buildId(24), std::nullopt, u("Task without instance"), nullptr});
    LinkRunning::Product second{buildId(2), u("Second"), {}, {}};
    // With no user message the last update, 20 seconds ago, counts as the start. That puts the
    // second product's chat first, so the sorting runs across products and not within each one.
    second.chats.append({buildId(12), u("Fresh"), true, std::nullopt, kBuildNow.addSecs(-20)});

    const QList<LiveLineDTO> lines = LinkRunning::lines({first, second}, kBuildNow);
    QStringList ids;
    for (const LiveLineDTO& line : lines)
        ids.append(line.id);
    // Equal starts keep product order with chats before tasks; no start goes last.
    EXPECT_EQ(ids, (QStringList{u("chat:") + LinkHome::idText(buildId(12)), u("chat:") + LinkHome::idText(buildId(10)),
                                u("task:") + LinkHome::idText(buildId(21)), u("task:") + LinkHome::idText(buildId(22))}));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].sinceMs, kBuildNow.addSecs(-20).toMSecsSinceEpoch());
    EXPECT_EQ(lines[0].product, u("Second"));
    EXPECT_EQ(lines[1].sinceMs, kBuildNow.addSecs(-300).toMSecsSinceEpoch());
    EXPECT_EQ(lines[1].chatID, LinkHome::idText(buildId(10)));
    EXPECT_EQ(lines[2].chatID, LinkHome::idText(buildId(11)));
    EXPECT_EQ(lines[2].productID, LinkHome::idText(buildId(1)));
    // An unknown start stays empty; a zero would read as a real moment in 1970.
    EXPECT_FALSE(lines[3].sinceMs);
    EXPECT_FALSE(lines[3].chatID);
    for (const LiveLineDTO& line : lines) {
        EXPECT_FALSE(line.outcome);
        EXPECT_FALSE(line.label);
    }
}

// Building the list has a second result: the reports the phone may open are entered in the
// projection passed in, under the ids that the list items point to.
TEST(LinkHomeBuild, FinishedTasksAreNewestFirstEachWithItsOwnReport)
{
    BacklogTask older;
    older.id = buildId(30);
    older.title = u("Older");
    older.updatedAt = kBuildNow.addSecs(-3600);
    older.chatID = buildId(40);
    BacklogTask newer;
    newer.id = buildId(31);
    newer.title = u("Newer");
    newer.updatedAt = kBuildNow.addSecs(-60);
    LinkProjection into;
    // The older task is handed in first, so the newest-first order has to come from the sorting by
    // update time.
    const QList<FinishedDTO> items = LinkHome::finished({{buildId(1), older}, {buildId(2), newer}}, into);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, u("done:") + LinkHome::idText(newer.id));
    EXPECT_EQ(items[0].productID, LinkHome::idText(buildId(2)));
    // The newer task belongs to no chat, so its item carries no chat id, while the older one keeps
    // its own.
    EXPECT_FALSE(items[0].chatID);
    EXPECT_EQ(items[1].chatID, LinkHome::idText(buildId(40)));
    EXPECT_EQ(items[1].atMs, older.updatedAt.toMSecsSinceEpoch());
    ASSERT_EQ(into.reports.size(), 2);
    const QString report = u("done.report:") + LinkHome::idText(older.id);
    ASSERT_TRUE(into.reports.contains(report));
    // The entry holds the older task although that item comes second in the list, so reports are
    // tied to tasks by id and not by position.
    EXPECT_EQ(into.reports[report].task->id, older.id);
    EXPECT_EQ(into.reports[report].title, u("Older"));
    EXPECT_FALSE(into.reports[report].chatReportPath);
    // The item's target has to be the very key used in the projection, or opening the report would
    // find nothing.
    EXPECT_EQ(items[1].report->target, report);

    // The counters are the lists' lengths, and attention is sorted newest first.
    LinkHome::Parts parts;
    parts.finished = items;
    parts.working = 7;
    // Given oldest first, with times 5 and 9, so E2 must move to the front.
    parts.attention = {AttentionDTO::question(u("E1"), u("P"), u("C"), u("T"), u("Old"), 5),
                       AttentionDTO::question(u("E2"), u("P"), u("C"), u("T"), u("New"), 9)};
    const HomeDTO home = LinkHome::assemble(parts);
    EXPECT_EQ(home.attention[0].id, u("question:E2"));
    // The 7 is passed through as given, while the other two counters come from lists of two items
    // each.
    EXPECT_EQ(home.summary, (SummaryDTO{7, 2, 2}));
    EXPECT_FALSE(home.live);
    EXPECT_FALSE(home.phoneApps);
}

// Asks and the question are shown together. The other findings are fallbacks, called in order only
// when there is neither, and the calling stops at the first that gives an item.
TEST(LinkHomeBuild, AChatGivesItsAsksAndQuestionElseItsFirstOtherFinding)
{
    const AttentionDTO ask{u("ask:A"), u("P"), u("C"), u("ask"), u("T"), u("Held"), u("attention"), 1, {}, {}};
    const AttentionDTO question = AttentionDTO::question(u("E"), u("P"), u("C"), u("T"), u("Which one?"), 2);
    const AttentionDTO signIn = AttentionDTO::signIn(u("C"), u("P"), u("T"), u("https://x.org/login"), u(""), 3);
    // Counts how many findings were called, which shows that the later ones are skipped and not
    // merely dropped from the result.
    int asked = 0;
    const auto finding = [&asked](std::optional<AttentionDTO> item) {
        // The item is captured by value because the finding is called after this helper has
        // returned and its parameter is gone.
        return LinkAttention::Finding([&asked, item] {
            ++asked;
            return item;
        });
    };
    struct Case {
        const char* name;
        QList<AttentionDTO> asks;
        std::optional<AttentionDTO> question;
        QList<std::optional<AttentionDTO>> fallbacks;
        QStringList ids;
        int asked;
    };
    // In the third case the first finding gives nothing and the second gives the sign-in, so two
    // are called and the question in third place is never reached.
    const std::vector<Case> cases = {
        {"asks and a question, nothing else asked", {ask}, question, {signIn}, {u("ask:A"), u("question:E")}, 0},
        {"only a question", {}, question, {signIn}, {u("question:E")}, 0},
        {"the first finding wins", {}, std::nullopt, {std::nullopt, signIn, question}, {signIn.id}, 2},
        {"nothing at all", {}, std::nullopt, {std::nullopt, std::nullopt}, {}, 2},
    };
    for (const Case& c : cases) {
        asked = 0;
        QList<LinkAttention::Finding> fallbacks;
        for (const auto& f : c.fallbacks)
            fallbacks.append(finding(f));
        QStringList ids;
        for (const AttentionDTO& item : LinkAttention::ofChat(c.asks, c.question, fallbacks))
            ids.append(item.id);
        EXPECT_EQ(ids, c.ids) << c.name;
        EXPECT_EQ(asked, c.asked) << c.name;
    }
    // A set's decisions wait until something was sent for its current revision.
    EXPECT_TRUE(LinkAttention::decisionsWait(std::nullopt, u("B")));
    // Something was sent, but for revision A while B is current, so the decisions are still open.
    EXPECT_TRUE(LinkAttention::decisionsWait(u("A"), u("B")));
    EXPECT_FALSE(LinkAttention::decisionsWait(u("B"), u("B")));
}

// A fix the phone can start becomes an "invoke" button with an id made from the check's id. The
// others only tell the user what to do at the computer and share the id "mac".
TEST(LinkHomeBuild, ReadinessFixesAreButtonsAndOnlyThreeRunOnTheComputer)
{
    using K = PreflightFix::Kind;
    struct Case {
        std::optional<PreflightFix> fix;
        // The settings address matters in the rows without a fix: with one there is still a hint
        // to show, without one there is no action at all.
        std::optional<QString> settings;
        const char* id;
        const char* label;
        const char* kind;
    };
    const std::vector<Case> cases = {
        {PreflightFix::withItems(K::TrustFolders, {u("/a")}), {}, "readiness:c", "Trust the folders", "invoke"},
        {PreflightFix::of(K::FinishClaudeSetup), {}, "readiness:c", "Finish setup", "invoke"},
        {PreflightFix::of(K::InstallEngine), {}, "readiness:c", "Install the engine", "invoke"},
        {PreflightFix::of(K::SignIn), {}, "mac", "Sign in on your Mac", "mac"},
        {PreflightFix::of(K::UpdateCodex), {}, "mac", "Update Codex on your Mac", "mac"},
        {PreflightFix::withItems(K::InstallPackages, {u("git")}), {}, "mac", "Finish this on your Mac", "mac"},
        {PreflightFix::withItems(K::InstallAgent, {u("codex")}), {}, "mac", "Finish this on your Mac", "mac"},
        {PreflightFix::withItems(K::RevealInFiles, {u("/a")}), {}, "mac", "Finish this on your Mac", "mac"},
        {PreflightFix::of(K::AskForScreenRecording), {}, "mac", "Allow it in System Settings on your Mac", "mac"},
        {std::nullopt, u("settings://privacy"), "mac", "Allow it in System Settings on your Mac", "mac"},
        {std::nullopt, std::nullopt, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        PreflightCheck check;
        check.id = u("c");
        check.status = PreflightCheck::Status::Missing;
        check.fix = c.fix;
        check.settingsURL = c.settings;
        const std::optional<ActionDTO> action = LinkAttention::readinessAction(check);
        // A null id marks the row that expects no action, so the loop moves on before the
        // comparisons that read the action.
        if (!c.id) {
            EXPECT_FALSE(action);
            continue;
        }
        ASSERT_TRUE(action) << c.label;
        EXPECT_EQ(action->id, QString::fromLatin1(c.id)) << c.label;
        EXPECT_EQ(action->label, uiText(c.label));
        EXPECT_EQ(action->kind, QString::fromLatin1(c.kind)) << c.label;
        // The style follows from the kind: what can be started here is primary, a hint for the
        // computer is secondary.
        EXPECT_EQ(action->style, QString::fromLatin1(c.kind) == u("invoke") ? u("primary") : u("secondary"));
        EXPECT_FALSE(action->target);
    }
}

// One call to readiness gives both the items to show and, in the projection, the handlers behind
// their buttons. The test then runs those handlers by id, as a phone would, until the object they
// depend on is destroyed.
TEST(LinkHomeBuild, ReadinessHandlersRunTheFixShownAndAnswerHowItWent)
{
    const auto check = [](const char* id, PreflightCheck::Status status, PreflightCheck::Gate gate,
                          std::optional<PreflightFix> fix) {
        PreflightCheck c;
        c.id = QString::fromLatin1(id);
        c.titleKey = c.id;
        c.detailKey = u("Detail of ") + c.id;
        c.status = status;
        c.gate = gate;
        c.fix = std::move(fix);
        return c;
    };
    using S = PreflightCheck::Status;
    using G = PreflightCheck::Gate;
    using K = PreflightFix::Kind;
    const QList<PreflightCheck> checks = {
        check("trust", S::Missing, G::AllWork, PreflightFix::withItems(K::TrustFolders, {u("/p/one"), u("/p/two")})),
        check("setup", S::Unknown, G::Convenience, PreflightFix::of(K::FinishClaudeSetup)),
        check("engine", S::Missing, G::AllWork, PreflightFix::of(K::InstallEngine)),
        check("ready", S::Ready, G::AllWork, PreflightFix::of(K::InstallEngine)),
        check("plain", S::Missing, G::AllWork, std::nullopt),
    };
    QStringList trusted;
    int setups = 0;
    // Keeps the callback that ends the install, so the test chooses when it finishes and whether
    // it worked.
    std::function<void(bool)> installing;
    LinkAttention::Fixes fixes;
    fixes.trustFolders = [&](const QStringList& folders) { trusted = folders; };
    fixes.finishSetup = [&] { ++setups; };
    fixes.installEngine = [&](std::function<void(bool)> done) { installing = std::move(done); };
    // Held by pointer so that it can be destroyed in the middle of the test, while the handlers
    // live on in the projection.
    auto owner = std::make_unique<QObject>();
    LinkProjection into;
    const QList<ReadinessDTO> items = LinkAttention::readiness(checks, into, owner.get(), fixes);

    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(items[0].state, u("problem"));
    // This check differs from the first in both status and gate: its status is unknown and it
    // stops only a convenience, so it asks for attention and is no problem.
    EXPECT_EQ(items[1].state, u("attention"));
    EXPECT_EQ(items[3].state, u("ready"));
    EXPECT_TRUE(items[3].actions.isEmpty()) << "a ready check offers nothing";
    EXPECT_TRUE(items[4].actions.isEmpty());
    // Five checks leave three handlers: the ready one gets none even though it carries a fix, and
    // the plain one has no fix to run.
    EXPECT_EQ(QSet<QString>(into.actions.keyBegin(), into.actions.keyEnd()),
              (QSet<QString>{u("readiness:trust"), u("readiness:setup"), u("readiness:engine")}));

    // Only the checks that stop all work need the user, with the moment the checks ran.
    const QList<AttentionDTO> problems = LinkAttention::readinessProblems(items, 1234);
    // Trust, engine and plain remain of the five. Setup is dropped because its gate is a
    // convenience, and the ready check has nothing wrong.
    ASSERT_EQ(problems.size(), 3);
    EXPECT_EQ(problems[0].id, u("readiness:trust"));
    EXPECT_EQ(problems[0].body, u("Detail of trust"));
    EXPECT_EQ(problems[0].atMs, 1234);
    // A check without a fix is still reported, since it stops work whether or not the phone can
    // help.
    EXPECT_EQ(problems[2].id, u("readiness:plain"));
    EXPECT_TRUE(problems[2].actions.isEmpty());

    // The size tells how many answers have come; an empty entry among them is a success.
    std::vector<std::optional<LinkError>> answers;
    const auto invoke = [&](const char* id) {
        // The id must be in the table: for an unknown one the lookup gives an empty function, and
        // calling that throws.
        into.actions.value(QString::fromLatin1(id))(std::nullopt, [&](std::optional<LinkError> e) { answers.push_back(e); });
    };
    invoke("readiness:trust");
    EXPECT_EQ(trusted, (QStringList{u("/p/one"), u("/p/two")}));
    invoke("readiness:setup");
    EXPECT_EQ(setups, 1);
    // Trusting folders and finishing the setup have no callback to wait for, so both have answered
    // by the time the calls return.
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0]);
    EXPECT_FALSE(answers[1]);

    invoke("readiness:engine");
    ASSERT_TRUE(installing);
    EXPECT_EQ(answers.size(), 2u) << "the answer waits for the install";
    // The install reports failure only now, and this is what sends the third answer.
    installing(false);
    ASSERT_EQ(answers.size(), 3u);
    ASSERT_TRUE(answers[2]);
    EXPECT_EQ(answers[2]->code, u("failed"));
    EXPECT_EQ(answers[2]->message, uiText("The engine did not install. Open Orvane on your Mac to see why."));
    // Cleared so that the next call below can only reach a callback stored by the second invoke,
    // not the one already used.
    installing = nullptr;
    invoke("readiness:engine");
    installing(true);
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_FALSE(answers[3]);

    // Once what the handlers act through is gone, they answer "stale" and do nothing.
    owner.reset();
    // The folders from the first run are still in here, so without clearing them the check for an
    // empty list would fail even when the handler does nothing.
    trusted.clear();
    invoke("readiness:trust");
    ASSERT_EQ(answers.size(), 5u);
    ASSERT_TRUE(answers[4]);
    EXPECT_EQ(answers[4]->code, u("stale"));
    EXPECT_TRUE(trusted.isEmpty());
}
