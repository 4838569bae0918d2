/*
 * Feeds ready-made ForemanIntent values into routeForemanIntent, so the choice of what to do is
 * tested apart from the router that would normally produce the intent. What happened is read from
 * the recording neighbours and from the proposal left pending in the turn. Actions that change
 * work must stop at a proposal until the director agrees, while reports, relays and looks act at
 * once. The last two tests need no fixture: one checks how a target text selects a task, the other
 * that the texts of this folder are translated.
 */
#include "TurnTestSupport.h"

namespace orvane::test {
namespace {

using Action = ForemanIntent::Action;


// Adds two shortcuts to the shared turn fixture: one to route an intent built from a few values,
// one to make a worker session inside the fixture's project.
class IntentRoutingTest : public TurnTest {
protected:
    // The director's text is fixed and differs from the intent's reply, so a test can tell which
    // of the two was passed on to a worker, a task or the live foreman.
    void route(Action action, const char* reply = "", std::optional<QString> target = std::nullopt)
    {
        ForemanIntent intent;
        intent.action = action;
        intent.reply = u(reply);
        intent.target = std::move(target);
        turn.routeForemanIntent(intent, u("the director's words"), product, chat(product), kNow);
    }
    SupervisorInstance instance(const char* slug, bool alive)
    {
        SupervisorInstance i;
        i.slug = u(slug);
        // The trailing slash makes this path differ from project.path as text, so a plain string
        // comparison of the two would not find the session.
        i.projectPath = project.path + u("/");
        i.watchdogAlive = alive;
        return i;
    }
};

TEST_F(IntentRoutingTest, CapacityEndsWithTheUnattendedMode)
{
    route(Action::Capacity);
    // The state before any snapshot was set counts as not running, and the line about it comes
    // last in the text.
    EXPECT_TRUE(neighbours.texts().back().endsWith(u("\nCorvathane не запущена.")));
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    snapshot.corvathaneModeActive = true;
    model.setSnapshot(snapshot);
    route(Action::Capacity);
    // The limits come from the brain's own summary, and the router adds the line about the mode
    // after it.
    EXPECT_EQ(neighbours.texts().back(), brain.capacitySummary() + u("\nCorvathane активна."));
}

TEST_F(IntentRoutingTest, WorkChangingActionsAreOnlyProposed)
{
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    // Empty entries are enough here, because the label depends on how many are pending.
    snapshot.queue.pending.resize(4);
    model.setSnapshot(snapshot);
    neighbours.working = 2;
    // The three labels take their numbers from different places: the snapshot's queue, the
    // neighbours' count of workers, and the backlog. The last is computed from the model instead
    // of being written out, so it follows the fixture's tasks.
    const struct {
        Action action;
        QString label;
    } cases[] = {
        {Action::RunQueue, u("запустити чергу (4 задач)")},
        {Action::StopAll, u("зупинити всіх воркерів (2)")},
        {Action::DispatchReady, u("розподілити %1 готових задач").arg(model.backlog().dispatchableTasks().size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        route(c.action, "Можу.");
        // Each pass replaces the proposal of the pass before it, as a product has one pending
        // proposal at a time. After the loop the dispatch proposal is the one left.
        const std::optional<ForemanProposal> pending = turn.pendingProposal(product);
        ASSERT_TRUE(pending);
        EXPECT_EQ(pending->action, c.action);
        EXPECT_EQ(pending->label, c.label);
        // These actions concern no single task, so the proposal must not name one; approval,
        // tested below, does.
        EXPECT_FALSE(pending->taskID);
        EXPECT_EQ(neighbours.notes.back().text, u("Можу.\n\nConfirm — ") + c.label + u("?"));
        EXPECT_EQ(neighbours.notes.back().proposalID, pending->id);
        EXPECT_TRUE(neighbours.performed.empty());
    }
    // Only the director's yes carries it out.
    turn.sendToForeman(u("так"), product);
    // Exactly one action runs, the last one proposed. The two proposals it replaced must not be
    // carried out by the same yes.
    ASSERT_EQ(neighbours.performed.size(), 1u);
    EXPECT_EQ(neighbours.performed.front().action, Action::DispatchReady);
}

TEST_F(IntentRoutingTest, ApproveProposesTheNamedTaskInReviewOrAsksWhich)
{
    // With nothing in review the target is irrelevant: the answer says so instead of asking which
    // task was meant.
    route(Action::Approve, "", u("anything"));
    EXPECT_EQ(neighbours.texts().back(), u("На ревʼю нічого — нема що приймати."));

    for (int i = 1; i <= 8; ++i)
        addTask(u("Review item %1").arg(i), TaskState::Review);
    const BacklogTask logo = addTask(u("Logo"), TaskState::Review);
    route(Action::Approve, "", u("something else"));
    const QStringList lines = neighbours.texts().back().split(QLatin1Char('\n'));
    // Nine tasks are in review by now, yet the question has 7 lines: the heading and six titles.
    // The other three are left out.
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.front(), u("Уточни, котру приймати:"));
    EXPECT_TRUE(lines[1].startsWith(u("• ")));
    // An unclear target must leave nothing pending, or a later yes would approve a task that the
    // director did not pick.
    EXPECT_FALSE(turn.pendingProposal(product));

    // Outer whitespace and letter case are ignored, so this matches "Logo" and none of the "Review
    // item" titles.
    route(Action::Approve, "", u("  LOGO\t"));
    ASSERT_TRUE(turn.pendingProposal(product));
    EXPECT_EQ(turn.pendingProposal(product)->taskID, logo.id);
    EXPECT_EQ(turn.pendingProposal(product)->label, u("прийняти «Logo»"));
}

TEST_F(IntentRoutingTest, RelayFindsTheFirstLiveSessionThenATask)
{
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    // The sleeping session comes first on purpose: the search has to pass over it and then stop at
    // the first live one, not take the second.
    snapshot.instances = {instance("asleep", false), instance("first", true), instance("second", true)};
    model.setSnapshot(snapshot);
    route(Action::Relay, "Передаю.", u("site"));
    ASSERT_EQ(neighbours.relays.size(), 1u);
    EXPECT_EQ(neighbours.relays.front().slug, u("first"));
    // A relay the director asked for is announced and lets the run continue. A message written
    // straight into a worker's chat has both flags the other way round, as ForemanTurnTest checks.
    EXPECT_FALSE(neighbours.relays.front().quiet);
    EXPECT_TRUE(neighbours.relays.front().continueRun);
    // How it went is told where it was asked, whatever the director writes to meanwhile.
    EXPECT_EQ(neighbours.relays.front().product, product);
    EXPECT_EQ(neighbours.texts(), QStringList{u("Передаю.")});
    // The second value says whether read-only places count. They do not for a relay, but they do
    // for a look, which changes nothing.
    EXPECT_FALSE(neighbours.placements.back().second);

    // No live session: the words go to the one task, or nobody is found.
    snapshot.instances = {instance("asleep", false)};
    model.setSnapshot(snapshot);
    // Drops the earlier note, so the exact list compared below holds just what this relay posted.
    neighbours.notes.clear();
    route(Action::Relay, "", u("site"));
    EXPECT_TRUE(neighbours.taskRelays.empty());
    EXPECT_EQ(neighbours.texts(), QStringList{u("Кому передати? Не знайшов ні живої сесії, ні задачі в цьому продукті — уточни ресурс.")});

    const BacklogTask task = addTask(u("Header"));
    route(Action::Relay, "", u("header"));
    ASSERT_EQ(neighbours.taskRelays.size(), 1u);
    // The task receives the director's own words, not the target and not the intent's reply.
    EXPECT_EQ(neighbours.taskRelays.front(), std::make_pair(task.id, u("the director's words")));
    EXPECT_EQ(neighbours.taskRelayProducts, std::vector<QUuid>{product});
}

TEST_F(IntentRoutingTest, AnswersGoToTheLiveForemanOrShowTheReply)
{
    // The intent has no reply of its own here, so the status summary is posted instead of an empty
    // message.
    route(Action::Answer);
    EXPECT_EQ(neighbours.texts().back(), brain.statusSummary());
    route(Action::Unknown, "Ось що я знаю.");
    EXPECT_EQ(neighbours.texts().back(), u("Ось що я знаю."));
    neighbours.live = true;
    const qsizetype posted = neighbours.texts().size();
    route(Action::Clarify, "Уточни.");
    EXPECT_EQ(neighbours.askedForeman, QStringList{u("the director's words")});
    // With a live session the router's "Уточни." must not be posted, or the director would get two
    // answers to one message.
    EXPECT_EQ(neighbours.texts().size(), posted);
}

TEST_F(IntentRoutingTest, CreateWatchAndLookHandOverWithTheirTarget)
{
    ForemanIntent create;
    create.action = Action::CreateTask;
    create.target = u("site");
    create.reply = u("Беру.");
    // Set to something that differs from the message, so the check on the text below shows that
    // the task is created from the director's words and not from the router's title.
    create.taskTitle = u("Ignored title");
    create.visual = true;
    turn.routeForemanIntent(create, u("add a contact page"), product, chat(product), kNow);
    ASSERT_EQ(neighbours.creations.size(), 1u);
    EXPECT_EQ(neighbours.creations.front().text, u("add a contact page"));
    EXPECT_EQ(neighbours.creations.front().target, u("site"));
    EXPECT_TRUE(neighbours.creations.front().visual);
    EXPECT_EQ(neighbours.creations.front().reply, u("Беру."));

    route(Action::Watch, "", u("site"));
    EXPECT_EQ(neighbours.supervised, (std::vector<std::optional<QString>>{u("site")}));

    // A look: read-only places count; the live foreman answers about its own folder.
    route(Action::Look, "Дивлюсь.", u("site"));
    EXPECT_TRUE(neighbours.placements.back().second);
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // argument at the comma inside the pair type.
    EXPECT_EQ(neighbours.looks, (std::vector<std::pair<QString, QString>>{{project.path, u("the director's words")}}));
    EXPECT_EQ(neighbours.texts().back(), u("Дивлюсь."));
    neighbours.live = true;
    // The project to look at is now the live foreman's own folder, so the session is asked and the
    // number of separate looks stays at one.
    neighbours.foremanFolder = project.path;
    route(Action::Look, "Дивлюсь.", u("site"));
    EXPECT_EQ(neighbours.looks.size(), 1u);
    EXPECT_EQ(neighbours.askedForeman.size(), 1);
    // With no place found there is nothing to look into, even though the live foreman is still on,
    // so the director is asked where.
    neighbours.placed.reset();
    route(Action::Look);
    EXPECT_EQ(neighbours.texts().back(), ForemanText::placementQuestion({}));
}

TEST(ForemanTurnPickTask, TheTargetNamesOneTask)
{
    BacklogTask header;
    header.title = u("Header menu");
    BacklogTask footer;
    footer.title = u("Footer");
    // "blog" occurs in this path and not in the title, which lets a case below find the task by
    // its project alone.
    footer.projectPath = u("/work/blog");
    const std::vector<BacklogTask> both{header, footer};
    // A target has to fit exactly one task: "e" occurs in both "Header menu" and "Footer" and so
    // picks neither. Without a target a lone task is taken, but a blank target with two tasks
    // picks nothing.
    const struct {
        std::optional<QString> target;
        std::vector<BacklogTask> tasks;
        std::optional<QString> picked;
    } cases[] = {
        {u("header"), both, u("Header menu")},
        {u(" \tBLOG "), both, u("Footer")},
        {u("header"), {}, std::nullopt},
        {u("e"), both, std::nullopt}, // both fit
        {u("missing"), both, std::nullopt},
        {std::nullopt, {footer}, u("Footer")},
        {u("  "), both, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<BacklogTask> task = ForemanTurn::pickTask(c.target, c.tasks);
        EXPECT_EQ(task ? std::optional(task->title) : std::nullopt, c.picked) << c.target.value_or(u("<none>")).toStdString();
    }
}

TEST(ForemanTurnTexts, TheTurnTablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/foreman/foremanturn"));
    // Fixing the number of keys guards the loop below: if the scan found none, there would be
    // nothing to report as untranslated. Adding a text to that folder means changing this number.
    ASSERT_EQ(keys.size(), 2);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/foreman_turn_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
