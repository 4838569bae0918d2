// The director's way to the foreman through the application's wiring: a message is routed
// by a one-shot Claude Code answer (the fake of tests/fixtures/bin), a new task is proposed
// under an entry that offers its buttons, and the answer carries it out or lets it go.
#include "app/wiring/ForemanWiring.h"
#include "app/wiring/WorkDrive.h"
#include "app/wiring/WorkWiring.h"

#include "chat/ChatArea.h"
#include "chat/ChatState.h"
#include "chat/notes/ProposalPort.h"
#include "chat/notes/TaskActionPort.h"
#include "engine/files/InstanceNames.h"
#include "chat/sending/ChatSending.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "engine/EngineTestSupport.h"
#include "core/ModelRun.h"
#include "foreman/ForemanSessions.h"
#include "foreman/foremanturn/ForemanTurn.h"
#include "foreman/foremanturn/PlanDrafting.h"
#include "persistence/BacklogStore.h"
#include "readiness/ReadinessRunner.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"
#include "products/sheet/ProductRemoval.h"
#include "testdrive/TestDrive.h"

#include <QFile>
#include "model/product/AppEvent.h"
#include "persistence/EventLog.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;
using app::WorkWiring;

// A model with its run, chats and the work wiring; the foreman's one-shot answers come from
// the file `printed` names, and no live foreman session runs.
struct ForemanApp {
    QString printed;
    ScopedEnv printedEnv;
    ModelFixture base;
    AppModel& model;
    std::unique_ptr<ModelRun> run;
    ChatArea* chats = nullptr;
    std::unique_ptr<WorkWiring> work;
    int held = 0;

    explicit ForemanApp(const QString& name)
        : printed(makeTempDir(name + u(" printed")) + u("/answer"))
        , printedEnv("FAKE_CLAUDE_PRINTED", printed)
        , base(name)
        , model(base.placing(&ForemanSessions::placeIn).open())
    {
        AppSettings settings = model.settings();
        settings.foremanLive = false;
        model.setSettings(settings);
        auto made = ChatArea::createRun(model);
        run = std::move(made.run);
        chats = made.chats;
        WorkWiring::Options options;
        options.foremanFolder = base.stateFolder;
        options.foremanPath = fixturesBin() + u(":/usr/bin:/bin");
        options.launch.settleWait = 0ms;
        options.openInBrowser = [](const QUrl&) {};
        work = std::make_unique<WorkWiring>(model, *run, chats, std::move(options));
        // The readiness side holds every launch back here: what is launched is counted.
        work->setReadinessHold([this](const BacklogTask&) {
            ++held;
            return true;
        });
    }
    ~ForemanApp()
    {
        work.reset();
        run.reset();
    }
    void routerSays(const QByteArray& answer) const { writeFile(printed, answer); }

    [[nodiscard]] QList<ConversationEntry> foremanEntries(const QUuid& productID) const
    {
        QList<ConversationEntry> out;
        for (const ConversationEntry& e : model.conversations().entriesOfProduct(productID))
            if (e.kind == ConversationEntry::Kind::Foreman)
                out << e;
        return out;
    }
    [[nodiscard]] std::optional<ConversationEntry> proposalEntry(const QUuid& productID) const
    {
        for (const ConversationEntry& e : foremanEntries(productID))
            if (e.proposalID)
                return e;
        return std::nullopt;
    }
};

struct ForemanDrive {
    class Shell final : public app::WorkDriveNeighbours {
    public:
        using WorkDriveNeighbours::WorkDriveNeighbours;
        void showInspector(Inspector) override {}
    };

    QString inbox;
    TestDrive* drive = nullptr;

    explicit ForemanDrive(ForemanApp& app)
        : inbox(QFileInfo(makeTempDir(u("foreman-drive"))).canonicalFilePath() + u("/inbox.jsonl"))
    {
        drive = new TestDrive(inbox, &app.model, std::make_unique<Shell>(app.work.get()));
        drive->arm(app.model);
    }
    bool send(const QByteArray& line, const QString& expected)
    {
        QFile file(inbox);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        file.write(line + '\n');
        file.close();
        return waitFor("the drive's reply", [&] { return replies().contains(expected); }, 2min);
    }
    [[nodiscard]] QString replies() const { return QString::fromUtf8(readFile(drive->replyPath())); }
};

class ForemanRoad : public ::testing::Test {
protected:
    ForemanRoad()
        : app(u("foreman-road"))
    {
        shop = app.model.projects().addProject(makeTempDir(u("foreman shop")));
        ProductResource resource;
        resource.id = QUuid::createUuid();
        resource.name = u("shop");
        resource.projectID = shop.id;
        product = app.model.products().createProduct(u("Storefront"), {resource}, QString());
    }

    ForemanApp app;
    Project shop;
    Product product;
};

constexpr const char* kCreateTask =
    R"(Here is the intent: {"action":"create_task","target":"shop","reply":"Беру в роботу.","task_title":"Greeting"})";

// A message the router reads as new work is drafted by the planning model into a plan placed
// in the product's own project, checked against that folder and proposed under a foreman
// entry whose buttons wait; confirming it stores the task and hands it to the launch.
TEST_F(ForemanRoad, AMessageBecomesAProposedPlanAndConfirmingItCreatesAndLaunchesIt)
{
    // Codex splits the request into one step; it names no project, so the placed one holds it.
    const ScopedEnv plan("FAKE_CODEX_OUTPUT",
                         u(R"(The plan: [{"title":"Greeting page","mission":"Goal: a greeting page.","acceptance":["the page says hello"]}])"));
    app.routerSays(kCreateTask);
    ForemanDrive drive(app);
    ASSERT_TRUE(drive.send(R"({"do":"say","product":"Storefront","text":"Add a greeting page"})",
                           u("said to Storefront: Add a greeting page")));
    ASSERT_TRUE(waitFor("the proposal", [&] { return app.proposalEntry(product.id).has_value(); }, 2min))
        << drive.replies().toStdString();

    const ConversationEntry asked = *app.proposalEntry(product.id);
    EXPECT_TRUE(asked.text.contains(u("Greeting page"))) << asked.text.toStdString();
    // The folder is no git repository and has nothing to verify with: the readiness note says so.
    EXPECT_TRUE(asked.text.contains(u("is not under git"))) << asked.text.toStdString();
    const ForemanProposal pending = *app.work->foremanTurn().turn().pendingProposal(product.id);
    ASSERT_EQ(pending.draftSubtasks.size(), 1u);
    EXPECT_EQ(pending.draftSubtasks.front().projectID, shop.id);
    EXPECT_EQ(pending.sourceMessage, u("Add a greeting page"));
    // The director's message, then the router's own words, then the question.
    const QList<ConversationEntry> all = app.model.conversations().entriesOfProduct(product.id);
    ASSERT_GE(all.size(), 3);
    EXPECT_EQ(all.front().kind, ConversationEntry::Kind::User);
    EXPECT_EQ(all.front().text, u("Add a greeting page"));
    EXPECT_EQ(all.at(1).text, u("Беру в роботу."));
    EXPECT_FALSE(all.at(1).proposalID.has_value());
    ProposalPort* port = app.chats->proposals();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->waitingProposal(asked), asked.proposalID);

    // The shown entries are told when what they offer changes.
    QSignalSpy offers(&app.chats->state(), &ChatState::changed);
    ASSERT_TRUE(drive.send(R"({"do":"confirm","product":"Storefront"})", u("confirmed in Storefront: ")));
    EXPECT_TRUE(std::any_of(offers.begin(), offers.end(), [](const QList<QVariant>& args) {
        return args.at(1).value<ChatState::Aspect>() == ChatState::Aspect::Offers;
    }));
    ASSERT_TRUE(waitFor("the task to be handed to the launch", [&] { return app.held > 0; }, 2min));
    const std::vector<BacklogTask> tasks = app.model.backlog().tasks();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks.front().title, u("Greeting page"));
    EXPECT_EQ(tasks.front().projectID, shop.id);
    EXPECT_EQ(tasks.front().productID, product.id);
    // The run carries what the director agreed about the folder after its mission.
    EXPECT_TRUE(tasks.front().detail.startsWith(u("Goal: a greeting page.\n\n"))) << tasks.front().detail.toStdString();
    EXPECT_TRUE(tasks.front().detail.contains(u("is not under git"))) << tasks.front().detail.toStdString();
    EXPECT_EQ(tasks.front().acceptance, std::vector<QString>{u("the page says hello")});
    // Answered once: the entry no longer offers its buttons, and nothing waits.
    EXPECT_FALSE(port->waitingProposal(asked).has_value());
    EXPECT_TRUE(drive.send(R"({"do":"confirm","product":"Storefront"})", u("confirm: nothing pending in Storefront")));
    EXPECT_EQ(app.model.backlog().tasks().size(), 1u);
}

// A removed product's waiting proposal goes with it; Undo brings the product back, not the
// proposal, so a later "yes" in it cannot carry out a plan made before.
TEST_F(ForemanRoad, ARemovedProductsProposalGoesWithItAndUndoDoesNotBringItBack)
{
    const ScopedEnv plan("FAKE_CODEX_OUTPUT",
                         u(R"(The plan: [{"title":"Greeting page","mission":"Goal: a greeting page.","acceptance":["the page says hello"]}])"));
    app.routerSays(kCreateTask);
    ForemanDrive drive(app);
    ASSERT_TRUE(drive.send(R"({"do":"say","product":"Storefront","text":"Add a greeting page"})",
                           u("said to Storefront: Add a greeting page")));
    const ForemanTurn& turn = app.work->foremanTurn().turn();
    ASSERT_TRUE(waitFor("the proposal", [&] { return turn.pendingProposal(product.id).has_value(); }, 2min))
        << drive.replies().toStdString();

    ProductRemoval::remove(app.model, product.id);
    EXPECT_FALSE(turn.pendingProposal(product.id).has_value());
    const QList<ToastMessage> toasts = app.model.toasts();
    const auto removal = std::find_if(toasts.begin(), toasts.end(),
                                      [](const ToastMessage& t) { return t.text == u("Removed Storefront"); });
    ASSERT_NE(removal, toasts.end());
    removal->actions.front().perform();
    ASSERT_TRUE(app.model.products().product(product.id).has_value());
    EXPECT_FALSE(turn.pendingProposal(product.id).has_value());
}

// A pending plan answered with neither yes nor no is redrawn by the planning model from the
// clarification and proposed again, saying how it changed; the missing tool the readiness
// checks found holds the plan's steps, and its task waits instead of starting.
TEST_F(ForemanRoad, AClarifiedPlanIsRedrawnAndAMissingToolHoldsItsTasks)
{
    app.work->foremanTurn().setReadinessGaps([] {
        ReadinessGaps gaps;
        gaps.allWork = {u("GitHub CLI is signed in")};
        return gaps;
    });
    app.model.setReadinessCheckedAt(app.model.now());
    app.routerSays(kCreateTask);
    ForemanDrive drive(app);
    const ForemanTurn& turn = app.work->foremanTurn().turn();
    {
        const ScopedEnv plan("FAKE_CODEX_OUTPUT", u(R"([{"title":"Greeting page"}])"));
        ASSERT_TRUE(drive.send(R"({"do":"say","product":"Storefront","text":"Add a greeting page"})",
                               u("said to Storefront: Add a greeting page")));
        ASSERT_TRUE(waitFor("the plan", [&] { return turn.pendingProposal(product.id).has_value(); }, 2min));
    }
    const ForemanProposal first = *turn.pendingProposal(product.id);
    EXPECT_TRUE(first.label.contains(u("GitHub CLI is signed in"))) << first.label.toStdString();

    const ScopedEnv redrawn("FAKE_CODEX_OUTPUT",
                            u(R"([{"title":"Greeting page"},{"title":"Greeting test","depends_on":[1]}])"));
    ASSERT_TRUE(drive.send(R"({"do":"say","product":"Storefront","text":"and a test for it"})",
                           u("said to Storefront: and a test for it")));
    ASSERT_TRUE(waitFor("the redrawn plan", [&] {
        const std::optional<ForemanProposal> now = turn.pendingProposal(product.id);
        return now && now->id != first.id;
    }, 2min));
    const ForemanProposal second = *turn.pendingProposal(product.id);
    ASSERT_EQ(second.draftSubtasks.size(), 2u);
    EXPECT_EQ(second.sourceMessage, u("Add a greeting page\n\nУточнення: and a test for it"));
    const ConversationEntry asked = app.foremanEntries(product.id).back();
    EXPECT_EQ(asked.proposalID, second.id);
    EXPECT_TRUE(asked.text.startsWith(u("Оновив план: було 1 крок, тепер 2.\n\n"))) << asked.text.toStdString();
    for (const SubtaskDraft& step : second.draftSubtasks) {
        ASSERT_EQ(step.holds.size(), 1u) << step.title.toStdString();
        EXPECT_EQ(step.holds.front().what, u("GitHub CLI is signed in"));
    }

    ASSERT_TRUE(drive.send(R"({"do":"confirm","product":"Storefront"})", u("confirmed in Storefront: ")));
    // Both steps work in the one folder: one task that takes them in turn.
    ASSERT_TRUE(waitFor("the plan's task", [&] { return !app.model.backlog().tasks().empty(); }, 2min));
    const std::vector<BacklogTask> tasks = app.model.backlog().tasks();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks.front().planSteps.size(), 2u);
    EXPECT_FALSE(tasks.front().holds.empty());
    EXPECT_TRUE(tasks.front().externalBlocker.has_value());
    EXPECT_EQ(app.held, 0) << "a held task is not handed to the launch";
}

// An approval confirmed from its entry after the director went on to write to another product
// is answered in its own product's conversation, not in the one the foreman serves now.
TEST_F(ForemanRoad, AnApprovalConfirmedAfterWritingElsewhereIsAnsweredInItsOwnProduct)
{
    const Product elsewhere = app.model.products().createProduct(u("Elsewhere"), {}, QString());
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = u("Add the greeting");
    task.productID = product.id;
    task.state = TaskState::Review;
    task.createdAt = task.updatedAt = app.model.now();
    app.model.backlog().add(task);

    app.routerSays("no intent here");
    app.work->foremanTurn().sendToForeman(u("hello there"), elsewhere.id);
    ASSERT_EQ(app.work->foremanTurn().turn().conversationTarget(), elsewhere.id);

    ForemanProposal approve;
    approve.id = QUuid::createUuid();
    approve.action = ForemanIntent::Action::Approve;
    approve.taskID = task.id;
    approve.productID = product.id;
    approve.label = u("прийняти «Add the greeting»");
    app.work->foremanTurn().performForemanProposal(approve);

    const QString refusal = u("Не зібрав review-пакет для «Add the greeting» — прийми в Review вручну.");
    const auto saidIn = [&](const QUuid& id) {
        for (const ConversationEntry& e : app.foremanEntries(id))
            if (e.text == refusal)
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor("the finalisation's words", [&] { return saidIn(product.id) || saidIn(elsewhere.id); }, 2min));
    EXPECT_TRUE(saidIn(product.id));
    EXPECT_FALSE(saidIn(elsewhere.id));
}

// A look at a project shows the model its git facts, with the secrets workers left in commit
// subjects hidden and the branch and folder names kept.
TEST_F(ForemanRoad, ALookAtAProjectShowsItsGitFactsWithoutTheirSecrets)
{
    const QString agentLog = makeTempDir(u("foreman look log"));
    const ScopedEnv logEnv("FAKE_AGENT_LOG", agentLog);
    ASSERT_EQ(git(shop.path, {u("init"), u("-q"), u("-b"), u("main")}).exitCode, 0);
    writeFile(shop.path + u("/checkout/payments/StripeWebhookHandler.cpp"), "// handler\n");
    ASSERT_EQ(git(shop.path, {u("add"), u("-A")}).exitCode, 0);
    const CommandResult committed =
        git(shop.path, {u("-c"), u("user.name=Ann"), u("-c"), u("user.email=ann@example.com"), u("commit"), u("-q"), u("-m"),
                        u("Deploy with token: hunter2 to https://ann:pw@example.com/shop.git")});
    ASSERT_EQ(committed.exitCode, 0) << committed.combinedOutput().toStdString();

    app.routerSays(R"({"action":"look","target":"shop","reply":"Гляну в код."})");
    app.work->foremanTurn().sendToForeman(u("what changed lately?"), product.id);
    const QString stdinFile = agentLog + u("/claude.stdin");
    const auto lookPrompt = [&] { return QString::fromUtf8(readFile(stdinFile)); };
    // The fake agent writes its arguments after its input: once the look's are there, so is
    // all of its prompt (the router's run wrote both before it).
    const auto writtenAfter = [](const QString& later, const QString& earlier) {
        return QFileInfo(later).lastModified() >= QFileInfo(earlier).lastModified();
    };
    ASSERT_TRUE(waitFor("the look's prompt", [&] {
        return lookPrompt().contains(u("<git-facts")) && writtenAfter(agentLog + u("/claude.args"), stdinFile);
    }, 2min));
    const QString prompt = lookPrompt();
    EXPECT_TRUE(prompt.contains(u("Deploy with token=«сховано»"))) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(u("https://«сховано»@example.com/shop.git"))) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(u("BRANCH: main"))) << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(u("checkout/payments/"))) << prompt.toStdString();
    EXPECT_FALSE(prompt.contains(u("hunter2")));
    EXPECT_FALSE(prompt.contains(u("ann:pw")));
    EXPECT_TRUE(prompt.endsWith(u("what changed lately?"))) << "the director's question is his own";
    // The look's answer reaches the conversation after the router's words.
    EXPECT_TRUE(waitFor("the look's answer", [&] { return app.foremanEntries(product.id).size() >= 2; }, 2min));
}

// Watching the live workers looks at the first six in the snapshot's order, one after
// another, and sums them up in one message.
TEST_F(ForemanRoad, WatchingLooksAtTheFirstSixLiveWorkers)
{
    SupervisorSnapshot snapshot = app.model.snapshot();
    for (int i = 1; i <= 7; ++i) {
        SupervisorInstance instance;
        instance.slug = u("worker-%1").arg(i);
        instance.projectPath = u("/nowhere/project-%1").arg(i);
        instance.session = u("no-such-session-%1").arg(i);
        instance.watchdogAlive = true;
        snapshot.instances.push_back(instance);
    }
    app.model.setSnapshot(snapshot);

    app.routerSays(R"({"action":"watch","reply":"Гляну, що там."})");
    app.work->foremanTurn().sendToForeman(u("what are the workers doing?"), product.id);
    const auto summary = [&]() -> std::optional<QString> {
        for (const ConversationEntry& e : app.foremanEntries(product.id))
            if (e.text.contains(u("**project-1** — ")))
                return e.text;
        return std::nullopt;
    };
    ASSERT_TRUE(waitFor("the verdicts", [&] { return summary().has_value(); }, 3min));
    const QString text = *summary();
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(text.contains(u("**project-%1** — ").arg(i))) << i << " " << text.toStdString();
    EXPECT_FALSE(text.contains(u("project-7"))) << text.toStdString();
    EXPECT_LT(text.indexOf(u("**project-1**")), text.indexOf(u("**project-6**")));
}

// Declining, a later message in the chat and the entry's own button each end a proposal;
// only the button's confirmation carries it out.
TEST_F(ForemanRoad, AProposalEndsWhenDeclinedOrWrittenPastAndOnlyItsButtonCarriesItOut)
{
    app.routerSays(kCreateTask);
    ForemanDrive drive(app);
    ProposalPort* port = app.chats->proposals();
    ASSERT_NE(port, nullptr);
    const auto propose = [&](const QByteArray& words) {
        const qsizetype before = app.foremanEntries(product.id).size();
        EXPECT_TRUE(drive.send(R"({"do":"say","product":"Storefront","text":")" + words + R"("})", u("said to Storefront")));
        EXPECT_TRUE(waitFor("a new proposal", [&] {
            const QList<ConversationEntry> now = app.foremanEntries(product.id);
            return now.size() > before && now.back().proposalID.has_value();
        }, 2min));
        return app.foremanEntries(product.id).back();
    };

    const ConversationEntry first = propose("Add a greeting page");
    ASSERT_TRUE(drive.send(R"({"do":"decline","product":"Storefront"})", u("declined in Storefront: create and start “Add a greeting page”")));
    EXPECT_FALSE(port->waitingProposal(first).has_value());

    // A message typed in the chat withdraws the proposal asked there.
    const ConversationEntry second = propose("Add an about page");
    ASSERT_TRUE(port->waitingProposal(second).has_value());
    const Chat chat = app.model.conversations().currentChat(product.id);
    (void)app.chats->sending().sendToChat(u("never mind"), {}, product.id, chat.id, QUuid::createUuid(),
                                          ChatSending::WorkedOn::Mark);
    EXPECT_FALSE(port->waitingProposal(second).has_value());
    EXPECT_FALSE(app.work->foremanTurn().turn().pendingProposal(product.id).has_value());

    // The entry's button: taken off the waiting ones, then carried out by its id.
    const ConversationEntry third = propose("Add a contact page");
    ASSERT_EQ(port->waitingProposal(third), third.proposalID);
    port->removePendingProposal(product.id);
    port->performForemanProposal(*third.proposalID);
    ASSERT_TRUE(waitFor("the confirmed task", [&] { return app.model.backlog().tasks().size() == 1; }, 2min));
    EXPECT_EQ(app.model.backlog().tasks().front().title, u("Add a contact page"));
    // The same id again does nothing: a proposal is carried out once.
    port->performForemanProposal(*third.proposalID);
    EXPECT_EQ(app.model.backlog().tasks().size(), 1u);
}

// What the router cannot read, a product with nowhere to work and a target no project of the
// product matches each get the foreman's words instead of a task.
TEST(ForemanWiringRoad, UnreadableAnswersAndMissingPlacesAreAnsweredInWords)
{
    ForemanApp app(u("foreman-words"));
    ForemanDrive drive(app);
    const Product empty = app.model.products().createProduct(u("Empty"), {}, QString());

    struct Case {
        const char* name;
        QByteArray router;
        QString expected;
    };
    const std::vector<Case> cases{
        {"no JSON", "I am not sure what you mean.", ForemanTurn::clarifyFallback().reply},
        {"no projects at all", kCreateTask, PlanDrafting::nothingToWorkIn()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.routerSays(c.router);
        const qsizetype before = app.foremanEntries(empty.id).size();
        ASSERT_TRUE(drive.send(R"({"do":"say","product":"Empty","text":"do the thing )" + QByteArray(c.name) + R"("})",
                               u("said to Empty")));
        ASSERT_TRUE(waitFor("the foreman's words", [&] { return app.foremanEntries(empty.id).size() > before; }, 2min));
        EXPECT_EQ(app.foremanEntries(empty.id).back().text, c.expected);
        EXPECT_FALSE(app.foremanEntries(empty.id).back().proposalID.has_value());
    }

    // A project exists, but not in this product: the foreman asks where the work goes.
    (void)app.model.projects().addProject(makeTempDir(u("foreman elsewhere")));
    app.routerSays(kCreateTask);
    const qsizetype before = app.foremanEntries(empty.id).size();
    ASSERT_TRUE(drive.send(R"({"do":"say","product":"Empty","text":"build it there"})", u("said to Empty: build it there")));
    ASSERT_TRUE(waitFor("the placement question", [&] { return app.foremanEntries(empty.id).size() > before; }, 2min));
    EXPECT_FALSE(app.foremanEntries(empty.id).back().proposalID.has_value());
    EXPECT_TRUE(app.model.backlog().tasks().empty());
    EXPECT_FALSE(app.work->foremanTurn().turn().pendingProposal(empty.id).has_value());
}

// Without the work wiring the drive's message says no foreman runs, and nothing is recorded.
TEST(ForemanWiringRoad, WithoutAForemanTheDrivesMessageSaysSo)
{
    ModelFixture base(u("foreman-none"));
    AppModel& model = base.open();
    const Product product = model.products().createProduct(u("Shop"), {}, QString());
    const QString inbox = QFileInfo(makeTempDir(u("foreman-none-drive"))).canonicalFilePath() + u("/inbox.jsonl");
    auto* drive = new TestDrive(inbox, &model, nullptr);
    drive->arm(model);
    writeFile(inbox, "{\"do\":\"say\",\"product\":\"Shop\",\"text\":\"hello\"}\n{\"do\":\"confirm\",\"product\":\"Shop\"}\n");
    ASSERT_TRUE(waitFor("the replies", [&] { return QString::fromUtf8(readFile(drive->replyPath())).count(QLatin1Char('\n')) >= 2; }, 1min));
    const QString replies = QString::fromUtf8(readFile(drive->replyPath()));
    EXPECT_TRUE(replies.contains(u("say: no foreman runs here"))) << replies.toStdString();
    EXPECT_TRUE(replies.contains(u("confirm: nothing pending in Shop"))) << replies.toStdString();
    EXPECT_TRUE(model.conversations().entriesOfProduct(product.id).isEmpty());
}

// A launched task whose engine run passed moves to review; its card is posted into its chat
// once, and the card's buttons are the task's own and do what they say.
TEST_F(ForemanRoad, AFinishedRunPutsTheTaskInReviewWithItsCardInTheChat)
{
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = u("Add the greeting");
    task.projectPath = shop.path;
    task.projectID = shop.id;
    task.productID = product.id;
    task.state = TaskState::Executing;
    task.dispatchedAt = app.model.now().addSecs(-600);
    task.createdAt = task.updatedAt = task.dispatchedAt->addSecs(-60);
    task.wantsReport = false;
    app.model.backlog().add(task);
    const auto cards = [&] {
        int count = 0;
        for (const ConversationEntry& e : app.model.conversations().entriesOfProduct(product.id))
            count += e.kind == ConversationEntry::Kind::Report && e.taskID == task.id ? 1 : 0;
        return count;
    };

    TaskActionPort* port = app.chats->taskActions();
    ASSERT_NE(port, nullptr);
    QStringList running;
    for (const TaskActionPort::Action& a : port->taskActions(task))
        running << a.id;
    EXPECT_EQ(running, (QStringList{u("instruct"), u("pause")}));

    SupervisorSnapshot snapshot;
    SupervisorInstance instance;
    instance.slug = InstanceNames::instanceName(shop.path);
    instance.projectPath = shop.path;
    instance.doneResult = u("passed");
    instance.finishedAt = app.model.now().addSecs(-30);
    instance.outcome = WorkerOutcome::SucceededChanges;
    snapshot.instances.push_back(instance);
    app.model.setSnapshot(snapshot);
    const BacklogTask after = *app.model.backlog().task(task.id);
    EXPECT_EQ(after.state, TaskState::Review);
    EXPECT_EQ(cards(), 1);
    app.model.setSnapshot(snapshot);
    EXPECT_EQ(cards(), 1);

    QStringList inReview;
    for (const TaskActionPort::Action& a : port->taskActions(after))
        inReview << a.id;
    ASSERT_TRUE(inReview.contains(u("report"))) << inReview.join(QLatin1Char(',')).toStdString();
    // Opening the report of a run that wrote none says so.
    port->performTaskAction(after, u("report"));
    EXPECT_TRUE(waitFor("the notice", [&] {
        for (const ToastMessage& t : app.model.toasts())
            if (t.text == u("No report for this task yet"))
                return true;
        return false;
    }, 1min));
    // An action the task does not offer does nothing.
    port->performTaskAction(after, u("start"));
    EXPECT_EQ(app.held, 0);
}

// Runs that end in one snapshot each leave one card in the chat, posted together; a task that
// already has its card gets no second one.
TEST_F(ForemanRoad, RunsEndingTogetherEachPostOneCard)
{
    constexpr int kTasks = 5;
    SupervisorSnapshot snapshot;
    std::vector<QUuid> ids;
    for (int i = 0; i < kTasks; ++i) {
        BacklogTask task;
        task.id = QUuid::createUuid();
        task.title = u("Task %1").arg(i);
        task.projectPath = shop.path;
        task.projectID = shop.id;
        task.productID = product.id;
        task.state = TaskState::Executing;
        task.boundRunID = u("run-%1").arg(i);
        task.dispatchedAt = app.model.now().addSecs(-600);
        task.createdAt = task.updatedAt = task.dispatchedAt->addSecs(-60);
        task.wantsReport = false;
        app.model.backlog().add(task);
        ids.push_back(task.id);
        SupervisorInstance instance;
        instance.slug = InstanceNames::instanceName(shop.path) + u("-%1").arg(i);
        instance.projectPath = shop.path;
        instance.runID = *task.boundRunID;
        instance.doneResult = i % 2 ? u("needs-user") : u("passed");
        instance.finishedAt = app.model.now().addSecs(-30);
        snapshot.instances.push_back(instance);
    }
    ConversationEntry earlier;
    earlier.id = QUuid::createUuid();
    earlier.productID = product.id;
    earlier.kind = ConversationEntry::Kind::Report;
    earlier.text = u("Task 0");
    earlier.taskID = ids.front();
    app.model.conversations().append(earlier);
    const auto cards = [&](const QUuid& id) {
        int count = 0;
        for (const ConversationEntry& e : app.model.conversations().entriesOfProduct(product.id))
            count += e.kind == ConversationEntry::Kind::Report && e.taskID == id ? 1 : 0;
        return count;
    };

    int changes = 0;
    QObject::connect(&app.model.conversations(), &ConversationStore::chatEntriesChanged, &app.model,
                     [&](const ChatEntryChanges& changed) {
                         bool carded = false;
                         for (const QUuid& id : changed.added) {
                             const auto entry = app.model.conversations().entry(id);
                             carded = carded || (entry && entry->kind == ConversationEntry::Kind::Report);
                         }
                         changes += carded ? 1 : 0;
                     });
    app.model.setSnapshot(snapshot);
    app.model.setSnapshot(snapshot);
    for (int i = 0; i < kTasks; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(app.model.backlog().task(ids[std::size_t(i)])->state, TaskState::Executing);
        EXPECT_EQ(cards(ids[std::size_t(i)]), 1);
    }
    // The cards arrive as one change of the chat.
    EXPECT_EQ(changes, 1);
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

// Asked what waits for them, the director gets the stopped tasks with what each needs, read
// from the engine's findings; a numbered answer goes to the listed task, which starts again.
TEST_F(ForemanRoad, TheStoppedTasksAreListedAndANumberedAnswerSendsTheTaskOn)
{
    BacklogTask stopped;
    stopped.id = QUuid::createUuid();
    stopped.title = u("Pay by card");
    stopped.state = TaskState::Blocked;
    stopped.productID = product.id;
    stopped.projectID = shop.id;
    stopped.projectPath = shop.path;
    stopped.boundRunID = u("run-7");
    stopped = app.model.backlog().add(stopped);
    const QDir engine(app.base.engineState);
    ASSERT_TRUE(engine.mkpath(u("runs/run-7")));
    writeFile(engine.filePath(u("runs/run-7/findings.jsonl")), "{\"text\":\"Which card provider?\",\"class\":\"needs-user\"}\n");

    ForemanDrive drive(app);
    ASSERT_TRUE(drive.send(R"({"do":"say","product":"Storefront","text":"Яке рішення від мене потрібне?"})",
                           u("said to Storefront: ")));
    const auto listed = [&] {
        for (const ConversationEntry& e : app.foremanEntries(product.id))
            if (e.text.contains(u("Which card provider?")) && e.text.contains(u("Pay by card")))
                return true;
        return false;
    };
    ASSERT_TRUE(waitFor("the list of what waits", listed, 2min)) << drive.replies().toStdString();

    ASSERT_TRUE(drive.send(R"({"do":"say","product":"Storefront","text":"1. Stripe"})", u("said to Storefront: 1. Stripe")));
    // Noted on the task and told in its chat; then the words go to its run (here the engine
    // is not installed, which the relay tells in its own words).
    const auto noted = [&] {
        const std::optional<BacklogTask> task = app.model.backlog().task(stopped.id);
        return task && task->state == TaskState::Ready && task->reviewFeedback == std::vector<QString>{u("Stripe")};
    };
    ASSERT_TRUE(waitFor("the answer noted on the task", noted, 2min));
    const auto told = [&](const QString& text) {
        for (const ConversationEntry& e : app.model.conversations().entriesOfProduct(product.id))
            if (e.text.contains(text))
                return true;
        return false;
    };
    EXPECT_TRUE(told(u("Answer noted for “Pay by card” — starting it again with it.")));
    ASSERT_TRUE(waitFor("the relay's outcome", [&] { return told(u("engine not found")); }, 2min));
    const std::vector<AppEvent> events = app.model.events().events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const AppEvent& e) {
        return e.kind == AppEvent::Kind::TaskEdited && e.title == u("Твоя відповідь для «Pay by card»") && e.detail == u("Stripe");
    }));
}

} // namespace
} // namespace orvane::test
