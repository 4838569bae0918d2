#include "TurnTestSupport.h"

namespace orvane::test {
namespace {

using Action = ForemanIntent::Action;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class IntentRoutingTest : public TurnTest {
protected:
    void route(Action action, const char* reply = "", std::optional<QString> target = std::nullopt)
    {
        ForemanIntent intent;
        intent.action = action;
        intent.reply = s(reply);
        intent.target = std::move(target);
        turn.routeForemanIntent(intent, s("the director's words"), product, chat(product), kNow);
    }
    SupervisorInstance instance(const char* slug, bool alive)
    {
        SupervisorInstance i;
        i.slug = s(slug);
        i.projectPath = project.path + s("/");
        i.watchdogAlive = alive;
        return i;
    }
};

TEST_F(IntentRoutingTest, CapacityEndsWithTheUnattendedMode)
{
    route(Action::Capacity);
    EXPECT_TRUE(neighbours.texts().back().endsWith(s("\nCorvathane не запущена.")));
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    snapshot.corvathaneModeActive = true;
    model.setSnapshot(snapshot);
    route(Action::Capacity);
    EXPECT_EQ(neighbours.texts().back(), brain.capacitySummary() + s("\nCorvathane активна."));
}

TEST_F(IntentRoutingTest, WorkChangingActionsAreOnlyProposed)
{
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    snapshot.queue.pending.resize(4);
    model.setSnapshot(snapshot);
    neighbours.working = 2;
    const struct {
        Action action;
        QString label;
    } cases[] = {
        {Action::RunQueue, s("запустити чергу (4 задач)")},
        {Action::StopAll, s("зупинити всіх воркерів (2)")},
        {Action::DispatchReady, s("розподілити %1 готових задач").arg(model.backlog().dispatchableTasks().size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        route(c.action, "Можу.");
        const std::optional<ForemanProposal> pending = turn.pendingProposal(product);
        ASSERT_TRUE(pending);
        EXPECT_EQ(pending->action, c.action);
        EXPECT_EQ(pending->label, c.label);
        EXPECT_FALSE(pending->taskID);
        EXPECT_EQ(neighbours.notes.back().text, s("Можу.\n\nConfirm — ") + c.label + s("?"));
        EXPECT_EQ(neighbours.notes.back().proposalID, pending->id);
        EXPECT_TRUE(neighbours.performed.empty());
    }
    // Only the director's yes carries it out.
    turn.sendToForeman(s("так"), product);
    ASSERT_EQ(neighbours.performed.size(), 1u);
    EXPECT_EQ(neighbours.performed.front().action, Action::DispatchReady);
}

TEST_F(IntentRoutingTest, ApproveProposesTheNamedTaskInReviewOrAsksWhich)
{
    route(Action::Approve, "", s("anything"));
    EXPECT_EQ(neighbours.texts().back(), s("На ревʼю нічого — нема що приймати."));

    for (int i = 1; i <= 8; ++i)
        addTask(s("Review item %1").arg(i), TaskState::Review);
    const BacklogTask logo = addTask(s("Logo"), TaskState::Review);
    route(Action::Approve, "", s("something else"));
    const QStringList lines = neighbours.texts().back().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines.front(), s("Уточни, котру приймати:"));
    EXPECT_TRUE(lines[1].startsWith(s("• ")));
    EXPECT_FALSE(turn.pendingProposal(product));

    route(Action::Approve, "", s("  LOGO\t"));
    ASSERT_TRUE(turn.pendingProposal(product));
    EXPECT_EQ(turn.pendingProposal(product)->taskID, logo.id);
    EXPECT_EQ(turn.pendingProposal(product)->label, s("прийняти «Logo»"));
}

TEST_F(IntentRoutingTest, RelayFindsTheFirstLiveSessionThenATask)
{
    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    snapshot.instances = {instance("asleep", false), instance("first", true), instance("second", true)};
    model.setSnapshot(snapshot);
    route(Action::Relay, "Передаю.", s("site"));
    ASSERT_EQ(neighbours.relays.size(), 1u);
    EXPECT_EQ(neighbours.relays.front().slug, s("first"));
    EXPECT_FALSE(neighbours.relays.front().quiet);
    EXPECT_TRUE(neighbours.relays.front().continueRun);
    EXPECT_EQ(neighbours.texts(), QStringList{s("Передаю.")});
    EXPECT_FALSE(neighbours.placements.back().second);

    // No live session: the words go to the one task, or nobody is found.
    snapshot.instances = {instance("asleep", false)};
    model.setSnapshot(snapshot);
    neighbours.notes.clear();
    route(Action::Relay, "", s("site"));
    EXPECT_TRUE(neighbours.taskRelays.empty());
    EXPECT_EQ(neighbours.texts(), QStringList{s("Кому передати? Не знайшов ні живої сесії, ні задачі в цьому продукті — уточни ресурс.")});

    const BacklogTask task = addTask(s("Header"));
    route(Action::Relay, "", s("header"));
    ASSERT_EQ(neighbours.taskRelays.size(), 1u);
    EXPECT_EQ(neighbours.taskRelays.front(), std::make_pair(task.id, s("the director's words")));
}

TEST_F(IntentRoutingTest, AnswersGoToTheLiveForemanOrShowTheReply)
{
    route(Action::Answer);
    EXPECT_EQ(neighbours.texts().back(), brain.statusSummary());
    route(Action::Unknown, "Ось що я знаю.");
    EXPECT_EQ(neighbours.texts().back(), s("Ось що я знаю."));
    neighbours.live = true;
    const qsizetype posted = neighbours.texts().size();
    route(Action::Clarify, "Уточни.");
    EXPECT_EQ(neighbours.askedForeman, QStringList{s("the director's words")});
    EXPECT_EQ(neighbours.texts().size(), posted);
}

TEST_F(IntentRoutingTest, CreateWatchAndLookHandOverWithTheirTarget)
{
    ForemanIntent create;
    create.action = Action::CreateTask;
    create.target = s("site");
    create.reply = s("Беру.");
    create.taskTitle = s("Ignored title");
    create.visual = true;
    turn.routeForemanIntent(create, s("add a contact page"), product, chat(product), kNow);
    ASSERT_EQ(neighbours.creations.size(), 1u);
    EXPECT_EQ(neighbours.creations.front().text, s("add a contact page"));
    EXPECT_EQ(neighbours.creations.front().target, s("site"));
    EXPECT_TRUE(neighbours.creations.front().visual);
    EXPECT_EQ(neighbours.creations.front().reply, s("Беру."));

    route(Action::Watch, "", s("site"));
    EXPECT_EQ(neighbours.supervised, (std::vector<std::optional<QString>>{s("site")}));

    // A look: read-only places count; the live foreman answers about its own folder.
    route(Action::Look, "Дивлюсь.", s("site"));
    EXPECT_TRUE(neighbours.placements.back().second);
    EXPECT_EQ(neighbours.looks, (std::vector<std::pair<QString, QString>>{{project.path, s("the director's words")}}));
    EXPECT_EQ(neighbours.texts().back(), s("Дивлюсь."));
    neighbours.live = true;
    neighbours.foremanFolder = project.path;
    route(Action::Look, "Дивлюсь.", s("site"));
    EXPECT_EQ(neighbours.looks.size(), 1u);
    EXPECT_EQ(neighbours.askedForeman.size(), 1);
    neighbours.placed.reset();
    route(Action::Look);
    EXPECT_EQ(neighbours.texts().back(), ForemanText::placementQuestion({}));
}

TEST(ForemanTurnPickTask, TheTargetNamesOneTask)
{
    BacklogTask header;
    header.title = s("Header menu");
    BacklogTask footer;
    footer.title = s("Footer");
    footer.projectPath = s("/work/blog");
    const std::vector<BacklogTask> both{header, footer};
    const struct {
        std::optional<QString> target;
        std::vector<BacklogTask> tasks;
        std::optional<QString> picked;
    } cases[] = {
        {s("header"), both, s("Header menu")},
        {s(" \tBLOG "), both, s("Footer")},
        {s("header"), {}, std::nullopt},
        {s("e"), both, std::nullopt}, // both fit
        {s("missing"), both, std::nullopt},
        {std::nullopt, {footer}, s("Footer")},
        {s("  "), both, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<BacklogTask> task = ForemanTurn::pickTask(c.target, c.tasks);
        EXPECT_EQ(task ? std::optional(task->title) : std::nullopt, c.picked) << c.target.value_or(s("<none>")).toStdString();
    }
}

TEST(ForemanTurnTexts, TheTurnTablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/foreman/foremanturn"));
    ASSERT_EQ(keys.size(), 2);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/foreman_turn_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

} // namespace
} // namespace orvane::test
