/*
 * Exercises a ModelRun wired to real stores and a real model, with the engine installer, the
 * agents' commands and the poll timer replaced where a test needs control. Control runs from
 * options() through open() to start() or refresh(), after which a test waits for a callback or a
 * model signal and compares the model's state. The timer hands its callback to a slot the test
 * owns, so a poll happens when the test calls it. The later tests check which chats get a
 * transcript follower and when those followers are replaced or stopped. A run has to be stopped,
 * and its refresher idle, before its model is destroyed.
 */
#include "core/ModelRun.h"

#include "agents/ChatTranscriptFeed.h"
#include "agents/WorkerActivity.h"
#include "agents/codex/CodexModelCatalog.h"
#include "core/AppModel.h"
#include "core/ChatFeeds.h"
#include "core/Refresher.h"
#include "core/WorkerActivityLines.h"
#include "platform/PowerKeeper.h"
#include "engine/client/SupervisorClient.h"
#include "persistence/ConversationStore.h"
#include "CoreTestSupport.h"
#include "RunTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <deque>

namespace orvane::test {
namespace wiring {

// Stands in for the poll timer without measuring time: arm() ignores the delay and parks the
// callback in the test's slot, and cancel() empties it. A filled slot therefore means the loop is
// asleep. The slot is held by reference, so it has to outlive the run that owns this timer.
class WiringTimer final : public PollTimer {
public:
    explicit WiringTimer(std::function<void()>& armed)
        : m_armed(armed)
    {
    }
    void arm(double, std::function<void()> fire) override { m_armed = std::move(fire); }
    void cancel() override { m_armed = nullptr; }

private:
    std::function<void()>& m_armed;
};

// Builds a catalogue whose display names equal the slugs. With loaded false it stands for a failed
// read, and the models are still filled in, so a case can pair an unread list with contents.
CodexModelCatalog codexList(std::initializer_list<const char*> slugs, bool loaded = true)
{
    CodexModelCatalog catalogue;
    catalogue.loaded = loaded;
    for (const char* slug : slugs)
        catalogue.models.push_back(CodexModel{.slug = QString::fromLatin1(slug), .displayName = QString::fromLatin1(slug)});
    return catalogue;
}

// Reduces a catalogue to its slugs in their held order, so comparisons check the order as well as
// the members.
QStringList codexSlugs(const CodexModelCatalog& catalogue)
{
    QStringList slugs;
    for (const CodexModel& m : catalogue.models)
        slugs << m.slug;
    return slugs;
}

// Records the reactions other areas own, in the order the refresh reaches them.
struct RecordingNeighbours final : RefreshNeighbours {
    // Has to point at the test's vector before the first refresh, because the overrides
    // dereference it unchecked.
    std::vector<QString>* order = nullptr;
    void reviveStalledInstances(const SupervisorSnapshot&, const QDateTime&) override { order->push_back(u("revive")); }
    void tickRunCopies(const QDateTime&, std::function<void()> done) override
    {
        order->push_back(u("automation tick"));
        // Completing inside the call keeps the recorded order free of timing: nothing asynchronous
        // sits between this entry and what the refresh does next.
        done();
    }
    void checkFollowedChats(const SupervisorSnapshot&) override { order->push_back(u("chat checks")); }
};

// The engine installation and the agents as a test sets them: the engine in `before` until
// installed, then in `after`; Codex's list from `codexAnswers` (the real command when null).
struct WiringOutside final : ModelRunNeighbours {
    EngineInstaller::State before = EngineInstaller::Ready{u("/engine")};
    // Copied from `before` once, at construction. Assigning `before` later leaves this at
    // Ready{"/engine"}, so a test that wants another outcome sets both.
    EngineInstaller::State after = before;
    bool installed = false;
    // The run to question during an install. It is null unless a test sets it, and installingSeen
    // then stays false.
    const ModelRun* settling = nullptr;
    bool installingSeen = false;
    // Stays empty until the run asks for worker settings, which lets emptiness serve as the "was
    // not asked" check.
    QString workerSettingsFolder;
    // Owned by the test and consumed from the front, one answer per load. It has to live as long
    // as loads can happen.
    std::deque<CodexModelCatalog>* codexAnswers = nullptr;
    int codexLoads = 0;
    bool noActivity = false;

    WorkerActivityLines::ActivityReader activityReader() const override
    {
        // Falls through to the real reader, which looks at transcript folders on disk; the stub
        // below reports no activity for every folder.
        if (!noActivity)
            return ModelRunNeighbours::activityReader();
        return [](const QString&, const QDateTime&) -> std::optional<WorkerActivityLine> { return std::nullopt; };
    }
    void loadCodexModels(QObject* context, std::function<void(const CodexModelCatalog&)> done) override
    {
        if (!codexAnswers) {
            ModelRunNeighbours::loadCodexModels(context, std::move(done));
            return;
        }
        ++codexLoads;
        // A drained queue answers like a failed read, so an unexpected extra load cannot bring in
        // new models. The front is copied here because pop_front destroys it before done() gets
        // the value.
        CodexModelCatalog next = codexAnswers->empty() ? codexList({}, false) : codexAnswers->front();
        if (!codexAnswers->empty())
            codexAnswers->pop_front();
        done(next);
    }
    EngineInstaller::State engineState() const override { return installed ? after : before; }
    void installEngine(QObject*, std::function<void(const EngineInstaller::Outcome&)> done) override
    {
        // Sampled while the install is still in progress, because done() lets the run move on and
        // drop its installing state.
        installingSeen = settling && settling->installingEngine();
        // Set before done(), so that a state query made from the callback already gets `after`.
        // The outcome passed on is a default one in success and failure cases alike; `after` is
        // what tells them apart.
        installed = true;
        done({});
    }
    void installWorkerSettings(const QString& folder, QObject*, std::function<void(bool)> done) override
    {
        workerSettingsFolder = folder;
        done(true);
    }
};

// Holds one model and one run. Members are destroyed in reverse order, so the run goes first, then
// the slot its timer refers to, then the model it works on. A test can leave `run` null and build
// its own, in which case it also does its own stopping.
struct WiringFixture : ::testing::Test {
    ModelFixture fixture{u("model-wiring")};
    std::function<void()> armed;
    std::unique_ptr<ModelRun> run;
    // Not owned: the object belongs to the options and, after open(), to the run. It is null until
    // options() is called, and a further call points it at a new object.
    WiringOutside* outside = nullptr;

    AppModel& model() { return *fixture.model; }
    ModelRun::Options options()
    {
        ModelRun::Options o;
        o.timer = std::make_unique<WiringTimer>(armed);
        auto fake = std::make_unique<WiringOutside>();
        outside = fake.get();
        o.outside = std::move(fake);
        return o;
    }
    // The model is created here and not in SetUp, so a test can prepare the environment, the disk
    // and the fakes before the client looks for an engine.
    void open(ModelRun::Options o)
    {
        fixture.open();
        run = std::make_unique<ModelRun>(model(), std::move(o));
    }
    // Runs one poll and returns when the loop sleeps again. The assertions leave this helper
    // alone, not the calling test.
    void fireTick()
    {
        ASSERT_TRUE(waitFor("loop sleeping", [&] { return bool(armed); }));
        auto fire = std::move(armed);
        // A moved-from std::function has an unspecified state. Emptying the slot explicitly, and
        // before firing, makes the second wait see the newly armed callback and not a leftover of
        // the old one.
        armed = nullptr;
        fire();
        ASSERT_TRUE(waitFor("loop sleeping again", [&] { return bool(armed); }));
    }
    void TearDown() override
    {
        if (!run)
            return;
        run->stop();
        // stop() can return while a refresh is still in progress, so the wait keeps the model
        // alive until the refresher is idle.
        waitFor([&] { return !run->refresher().running(); });
    }
};

// Runs each pair of held and offered lists through a new model. For example, held {a} with a
// loaded {b} gives one signal and {b}, while the same {b} marked unread gives no signal and leaves
// {a}.
TEST(CodexModelsOffer, OnlyAReadListThatDiffersOrIsFirstReplacesTheHeldOne)
{
    struct Case {
        const char* name;
        CodexModelCatalog held;
        CodexModelCatalog read;
        bool notifies;
        QStringList after;
    };
    const std::vector<Case> cases{
        {"unread list keeps the last good one", codexList({"a"}), codexList({}, false), false, {u("a")}},
        {"unread list with models still counts as unread", codexList({"a"}), codexList({"b"}, false), false, {u("a")}},
        {"same models change nothing", codexList({"a", "b"}), codexList({"a", "b"}), false, {u("a"), u("b")}},
        {"other models replace", codexList({"a"}), codexList({"b"}), true, {u("b")}},
        {"first read list, even empty, marks loaded", CodexModelCatalog::empty(), codexList({}), true, {}},
    };
    for (const Case& c : cases) {
        ModelFixture fixture(u("codex-offer"));
        AppModel& model = fixture.open();
        EXPECT_EQ(model.codexModels(), CodexModelCatalog::empty()) << "a new model holds the empty catalogue";
        // Done before the signal is connected, so putting the held list in place is not counted as
        // a notification.
        model.setCodexModels(c.held);
        int told = 0;
        QObject::connect(&model, &AppModel::codexModelsChanged, [&] { ++told; });
        model.offerCodexModels(c.read);
        EXPECT_EQ(told, c.notifies ? 1 : 0) << c.name;
        EXPECT_EQ(codexSlugs(model.codexModels()), c.after) << c.name;
        // Reads as an implication: once a loaded list is held, no offer may turn the catalogue
        // back to unloaded.
        EXPECT_TRUE(model.codexModels().loaded || !c.held.loaded) << c.name;
    }
}

TEST_F(WiringFixture, StartReadsCodexModelsThroughTheCodexCommand)
{
    // The slugs are given in the opposite order to their priorities: o3 has 0 and gpt-5-codex has
    // 1, so the expected result shows that the lower number comes first.
    qputenv("FAKE_CODEX_MODELS", R"({"models":[{"slug":"gpt-5-codex","priority":1},{"slug":"o3","priority":0}]})");
    open(options());
    run->start();
    const bool read = waitFor("codex models", [&] { return model().codexModels().loaded; });
    // Unset before the assertion, since a failing ASSERT returns at once and would leave the
    // variable set for later tests in the process.
    qunsetenv("FAKE_CODEX_MODELS");
    ASSERT_TRUE(read);
    EXPECT_EQ(codexSlugs(model().codexModels()), (QStringList{u("o3"), u("gpt-5-codex")}));
}

TEST_F(WiringFixture, LoopReloadsCodexModelsEverySixHundredSecondsKeepingTheLastGoodList)
{
    // One answer per expected load: a good list at start, a failed read at 600 s and another good
    // list at 1200 s.
    std::deque<CodexModelCatalog> answers{codexList({"first"}), codexList({}, false), codexList({"second"})};
    ModelRun::Options o = options();
    outside->codexAnswers = &answers;
    // A reference into the fake, which stays at the same address when the options move into the
    // run, so it shows the live count.
    const int& loads = outside->codexLoads;
    open(std::move(o));
    run->start();
    // Can be checked without waiting because the fake answers inside the call.
    EXPECT_EQ(loads, 1) << "start reads the list once";
    EXPECT_EQ(codexSlugs(model().codexModels()), QStringList{u("first")});

    fireTick();
    EXPECT_EQ(loads, 1) << "not yet 600 s old";

    // Moves the clock to exactly 600 s after the first read, so the expected second load also
    // fixes the boundary: an age equal to the interval is old enough.
    fixture.clockNow = fixture.clockNow.addSecs(600);
    fireTick();
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(codexSlugs(model().codexModels()), QStringList{u("first")}) << "an unread list keeps the last good one";
    EXPECT_EQ(run->modelCataloguesReadAt(), fixture.clockNow) << "stamped even though the read failed";

    // The clock has not moved since the failed read. Had that read left the stamp at the start
    // time, the list would still count as 600 s old and this tick would load a third time.
    fireTick();
    EXPECT_EQ(loads, 2) << "a failed read is tried again only 600 s later";

    fixture.clockNow = fixture.clockNow.addSecs(600);
    fireTick();
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(codexSlugs(model().codexModels()), QStringList{u("second")});
}

TEST_F(WiringFixture, RefreshRunsOtherAreasReactionsInTheirFixedPlaces)
{
    std::vector<QString> order;
    ModelRun::Options o = options();
    auto neighbours = std::make_unique<RecordingNeighbours>();
    neighbours->order = &order;
    o.neighbours = std::move(neighbours);
    // Keeps transcript reading out of the refresh, which has nothing to do with the order checked
    // here.
    outside->noActivity = true;
    open(std::move(o));
    QObject::connect(&model(), &AppModel::snapshotChanged, [&] { order.push_back(u("snapshot")); });
    QObject::connect(&model(), &AppModel::readinessCheckedAtChanged, [&] { order.push_back(u("readiness")); });

    // There has to be a stamp for the refresh to clear, otherwise the first of the two readiness
    // entries would not appear. Setting it fires the signal too, which is why the record is
    // emptied afterwards.
    model().setReadinessCheckedAt(kNow);
    order.clear();
    bool done = false;
    run->refresh(Refresher::Full::No, [&] { done = true; });
    ASSERT_TRUE(waitFor("refresh", [&] { return done; }));
    // Tick 0 is a multiple of 300: the readiness stamp is cleared and set again at the end.
    EXPECT_EQ(order, (std::vector<QString>{u("snapshot"), u("revive"), u("chat checks"), u("automation tick"),
                                           u("readiness"), u("readiness")}));
}

TEST(ModelRunKeepAwake, HeldWhileTheSettingAllowsAndAnInstanceWorks)
{
    AppSettings allows = AppSettings::defaults(u("/engine"), std::nullopt);
    AppSettings forbids = allows;
    forbids.keepAwakeWhileWorking = false;
    SupervisorSnapshot none = SupervisorSnapshot::empty(kNow);
    SupervisorSnapshot working = none;
    working.instances.push_back(coreInstance(u("busy")));
    SupervisorSnapshot finished = none;
    SupervisorInstance done = coreInstance(u("done"));
    // A result of any kind ends the instance's claim to be working; `working` holds an instance to
    // which the test gives no result.
    done.doneResult = u("merged");
    finished.instances.push_back(done);

    EXPECT_TRUE(ModelRun::keepsAwake(working, allows));
    EXPECT_FALSE(ModelRun::keepsAwake(working, forbids));
    EXPECT_FALSE(ModelRun::keepsAwake(none, allows));
    EXPECT_FALSE(ModelRun::keepsAwake(finished, allows)) << "a finished instance is no running work";
}

// Starts a separate run per installer state and checks what start() asked for. Stale turning into
// Ready means one install and no screen change; NotInstalled staying NotInstalled means an install
// followed by the readiness screen.
TEST_F(WiringFixture, StartSettlesTheEngineInstallation)
{
    struct Case {
        const char* name;
        EngineInstaller::State before;
        EngineInstaller::State after;
        bool installs;
        bool workerSettings;
        bool preflight;
    };
    const std::vector<Case> cases{
        {"ready: nothing", EngineInstaller::Ready{u("/e")}, EngineInstaller::Ready{u("/e")}, false, false, false},
        {"development: worker settings", EngineInstaller::Development{u("/dev")}, EngineInstaller::Development{u("/dev")},
         false, true, false},
        {"unavailable: readiness screen", EngineInstaller::Unavailable{}, EngineInstaller::Unavailable{}, false, false, true},
        {"stale, installed", EngineInstaller::Stale{u("/e")}, EngineInstaller::Ready{u("/e")}, true, false, false},
        {"not installed, install failed", EngineInstaller::NotInstalled{}, EngineInstaller::NotInstalled{}, true, false,
         true},
    };
    for (const Case& c : cases) {
        ModelFixture caseModel(u("engine-settle"));
        caseModel.open();
        std::function<void()> caseArmed;
        ModelRun::Options o;
        o.timer = std::make_unique<WiringTimer>(caseArmed);
        auto fake = std::make_unique<WiringOutside>();
        WiringOutside& engine = *fake;
        engine.before = c.before;
        engine.after = c.after;
        o.outside = std::move(fake);
        ModelRun caseRun(*caseModel.model, std::move(o));
        // Possible only after the run is constructed, and needed before start(), because the
        // install happens inside that call.
        engine.settling = &caseRun;
        // Taken before start(), which may move to the readiness screen; the back stack is compared
        // with it further down.
        const Route before = caseModel.model->route();
        caseRun.start();
        EXPECT_EQ(engine.installed, c.installs) << c.name;
        EXPECT_EQ(engine.installingSeen, c.installs) << c.name << ": the run says it installs while it does";
        EXPECT_FALSE(caseRun.installingEngine()) << c.name;
        EXPECT_EQ(!engine.workerSettingsFolder.isEmpty(), c.workerSettings) << c.name;
        EXPECT_EQ(caseModel.model->route().kind == Route::Kind::Preflight, c.preflight) << c.name;
        if (c.preflight)
            EXPECT_EQ(caseModel.model->backStack().last(), before) << c.name << ": the previous route stays on the back stack";
        EXPECT_TRUE(caseModel.model->readinessCheckedAt()) << c.name;
        // The fixture's TearDown knows nothing of this run. Both its model and its timer slot end
        // with the iteration, so it has to be stopped and idle by then.
        caseRun.stop();
        waitFor([&] { return !caseRun.refresher().running(); });
    }
}

// The Limits come from the engine's usage scripts, run from its folder on a full refresh:
// what they write in the engine's state folder is the snapshot's capacity. Here the engine
// was installed by other hands after the client was made, and its scripts are on no PATH.
TEST_F(WiringFixture, TheLimitsFillFromTheEnginesUsageScripts)
{
    const QString root = qEnvironmentVariable("XDG_DATA_HOME") + u("/Orvane/engine");
    // Has to come before open(), so that the client is created without an engine and the assertion
    // below holds.
    orvane::test::removeTree(root);
    open(options());
    ASSERT_EQ(model().client().engineBin(), std::nullopt);
    ASSERT_TRUE(QDir().mkpath(root + u("/bin")));
    const auto script = [&](const QString& name, const QByteArray& body) {
        QFile file(root + u("/bin/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(body);
    };
    // These two do nothing but exist and succeed; the numbers come from the two usage scripts
    // below.
    script(u("verify.sh"), "exit 0\n");
    script(u("corvathane.sh"), "exit 0\n");
    // Writes the current time and a five-hour figure of 40 to the state folder, the figure
    // expected as claude.fiveHour.usedPercent. The Codex script does the same with a seven-day
    // figure of 15.
    script(u("claude-usage.sh"), "printf '{\"ts\":%s,\"five_hour\":{\"used_percentage\":40}}' \"$(date +%s)\" "
                                 ">\"$SUPERVISOR_STATE_DIR/usage.json\"\n");
    script(u("codex-usage.sh"), "printf '{\"ts\":%s,\"seven_day\":{\"used_percentage\":15}}' \"$(date +%s)\" "
                                ">\"$SUPERVISOR_STATE_DIR/codex-usage.json\"\n");
    // Runs on every way out of the test body from here on, including a failed ASSERT, so no
    // installed engine is left for later tests to find.
    const auto cleanUp = qScopeGuard([&] { orvane::test::removeTree(root); });

    run->start();
    // Waits for both halves together, since each comes from its own script and file and one can be
    // present before the other.
    ASSERT_TRUE(waitFor("the usage read", [&] {
        const CapacitySnapshot& capacity = model().snapshot().capacity;
        return capacity.claude.present && capacity.codex.present;
    }));
    const CapacitySnapshot& capacity = model().snapshot().capacity;
    EXPECT_EQ(capacity.claude.fiveHour.usedPercent, 40);
    // The seven-day window is optional, so it is asserted before it is dereferenced.
    ASSERT_TRUE(capacity.codex.sevenDay);
    EXPECT_EQ(capacity.codex.sevenDay->usedPercent, 15);
}

// A fresh home's first start: the engine is not there yet, and its usage scripts are not run
// as bare names nowhere on the PATH (each a failure in the log); once it is, they are.
TEST_F(WiringFixture, TheUsageScriptsWaitForTheEngine)
{
    const QString root = qEnvironmentVariable("XDG_DATA_HOME") + u("/Orvane/engine");
    orvane::test::removeTree(root);
    LogCapture log("app.orvane.engine");
    ModelRun::Options o = options();
    outside->before = EngineInstaller::NotInstalled{};
    // The run does call the fake installer in this state, which sets `installed`. With `after`
    // left at its default, the engine would then count as ready.
    outside->after = EngineInstaller::NotInstalled{};
    open(std::move(o));
    ASSERT_EQ(model().client().engineBin(), std::nullopt);
    run->start();
    // An armed slot alone says that the loop sleeps; with the refresher idle as well, a script
    // started by the first refresh would already have left its line in the log.
    ASSERT_TRUE(waitFor("the first refresh over", [&] { return bool(armed) && !run->refresher().running(); }));
    EXPECT_TRUE(log.lines().filter(u("usage.sh")).isEmpty()) << log.lines().join(u("\n")).toStdString();
    EXPECT_FALSE(model().snapshot().capacity.claude.present);
}

// On a first launch the client is made before the engine is installed: once installed, the
// engine's scripts run from the new folder, not as bare names nowhere on the PATH.
TEST_F(WiringFixture, AnEngineInstalledAfterStartIsTheOneTheClientRuns)
{
    ModelFixture caseModel(u("engine-follow"));
    caseModel.open();
    SupervisorClient& client = caseModel.model->client();
    // Forces the starting point, whatever engine the client may have found when the model was
    // opened.
    client.followEngine(std::nullopt);
    ASSERT_EQ(client.engineBin(), std::nullopt);
    const QString root = makeTempDir(u("installed engine"));
    // The installer writes the engine where it says it did.
    struct Installing final : ModelRunNeighbours {
        QString root;
        bool installed = false;
        EngineInstaller::State engineState() const override
        {
            if (installed)
                return EngineInstaller::Ready{root};
            return EngineInstaller::NotInstalled{};
        }
        void installEngine(QObject*, std::function<void(const EngineInstaller::Outcome&)> done) override
        {
            QDir().mkpath(root + u("/bin"));
            for (const QString& name : {u("corvathane.sh"), u("claude-usage.sh")}) {
                QFile script(root + u("/bin/") + name);
                if (script.open(QIODevice::WriteOnly))
                    script.write("exit 0\n");
            }
            // The files are on disk and the state reads Ready{root} before done() runs, so the run
            // can point the client at the folder from inside the callback.
            installed = true;
            done({.ok = true, .log = {}, .installedAt = root});
        }
    };
    std::function<void()> caseArmed;
    ModelRun::Options o;
    o.timer = std::make_unique<WiringTimer>(caseArmed);
    auto installing = std::make_unique<Installing>();
    installing->root = root;
    // Taken before the unique_ptr is moved. Only the pointer changes hands, so the reference stays
    // valid as long as the run owns the object.
    const Installing& engine = *installing;
    o.outside = std::move(installing);
    ModelRun caseRun(*caseModel.model, std::move(o));
    caseRun.start();
    ASSERT_TRUE(engine.installed);
    EXPECT_EQ(client.engineBin(), root + u("/bin"));
    EXPECT_EQ(client.corvathaneCmd().program, root + u("/bin/corvathane.sh"));
    // Here the script's full path is an argument and not the program, unlike the command checked
    // just above.
    EXPECT_EQ(client.engineScriptRequest(u("claude-usage.sh"), std::chrono::seconds(5)).args,
              QStringList{root + u("/bin/claude-usage.sh")});
    caseRun.stop();
    waitFor([&] { return !caseRun.refresher().running(); });
}

TEST_F(WiringFixture, ActivityLinesComeFromTheFoldersTranscriptWithoutInjection)
{
    open(options());
    const QString project = makeTempDir(u("wired project_1"));
    const QString folder = WorkerActivity::transcriptFolder(project);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QJsonObject use{{u("type"), u("tool_use")}, {u("name"), u("Read")}, {u("id"), u("t")},
                          {u("input"), QJsonObject{{u("file_path"), project + u("/main.cpp")}}}};
    const QJsonObject line{{u("type"), u("assistant")}, {u("message"), QJsonObject{{u("content"), QJsonArray{use}}}}};
    // The first line is not JSON, like the tail of an entry cut off by reading from the middle of
    // a file. The reader has to pass over it and still find the tool use on the next line.
    writeFile(folder + u("/session.jsonl"), "cut fragment\n" + QJsonDocument(line).toJson(QJsonDocument::Compact) + "\n");

    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    snapshot.instances.push_back(coreInstance(u("wired"), project));
    // The snapshot is set by hand and the activity refresh called directly, so neither start() nor
    // an engine is involved; the instance's project folder is the key of the result.
    model().setSnapshot(snapshot);
    bool done = false;
    run->activity().refreshWorkerActivity([&] { done = true; });
    ASSERT_TRUE(waitFor("activity", [&] { return done; }));
    ASSERT_TRUE(model().workerActivity().contains(project));
    const WorkerActivityLine shown = model().workerActivity().value(project);
    // The expected key comes from the same phrase function, so rewording a phrase does not break
    // this test. The object is checked literally: the full path shrinks to main.cpp.
    EXPECT_EQ(shown.key, WorkerActivity::phrase(u("Read"), use.value(u("input")).toObject()).key);
    EXPECT_EQ(shown.object, std::optional<QString>(u("main.cpp")));
    // The entry carries no timestamp of its own; the expected time is the file's last
    // modification, in UTC.
    EXPECT_EQ(shown.at, QFileInfo(folder + u("/session.jsonl")).lastModified().toUTC());
}

} // namespace wiring
} // namespace orvane::test

namespace orvane::test {
namespace wiring {

// Makes a chat with new random ids on each call, bound to the folder. An absent run or session
// stays absent in the binding, which is what the matching cases vary.
Chat feedChat(const QString& folder, std::optional<QString> run, std::optional<QString> session)
{
    Chat chat;
    chat.id = QUuid::createUuid();
    chat.productID = QUuid::createUuid();
    chat.createdAt = kNow;
    chat.updatedAt = kNow;
    ChatSessionBinding binding;
    binding.projectPath = folder;
    binding.activeRunID = std::move(run);
    binding.claudeSessionID = std::move(session);
    binding.startedAt = kNow;
    chat.session = binding;
    return chat;
}

SupervisorInstance feedInstance(const QString& folder, std::optional<QString> run, std::optional<QString> session,
                                bool live = true)
{
    SupervisorInstance instance = coreInstance(u("feed"), folder);
    instance.runID = std::move(run);
    instance.sessionID = std::move(session);
    // The one field that separates a live instance from a dead one in these cases.
    instance.watchdogAlive = live;
    return instance;
}

// Pairs one chat with one instance per case. A chat for run r1 without a session id, matched to an
// instance of r1 with s-1, yields the transcript s-1.jsonl in the folder's transcript directory.
// In the "../../secret" case folder and run both match, so the session id alone is the ground for
// refusal.
TEST(ChatFeedsWanted, OnlyChatsBoundToALiveInstanceWithAPlainSessionID)
{
    const QString folder = makeTempDir(u("feed-folder"));
    const QString other = makeTempDir(u("feed-other"));
    const QString transcript = QDir(WorkerActivity::transcriptFolder(folder)).filePath(u("s-1.jsonl"));
    struct Case {
        const char* name;
        Chat chat;
        SupervisorInstance instance;
        std::optional<QString> wantedTranscript;
    };
    const std::vector<Case> cases{
        {"same run", feedChat(folder, u("r1"), u("s-1")), feedInstance(folder, u("r1"), std::nullopt), transcript},
        {"same Claude session", feedChat(folder, std::nullopt, u("s-1")), feedInstance(folder, u("r9"), u("s-1")),
         transcript},
        {"session id only from the instance", feedChat(folder, u("r1"), std::nullopt),
         feedInstance(folder, u("r1"), u("s-1")), transcript},
        {"instance no longer live", feedChat(folder, u("r1"), u("s-1")), feedInstance(folder, u("r1"), u("s-1"), false),
         std::nullopt},
        {"another folder", feedChat(folder, u("r1"), u("s-1")), feedInstance(other, u("r1"), u("s-1")), std::nullopt},
        {"neither run nor session matches", feedChat(folder, u("r1"), u("s-1")), feedInstance(folder, u("r2"), u("s-2")),
         std::nullopt},
        {"session id leaving the folder", feedChat(folder, u("r1"), u("../../secret")),
         feedInstance(folder, u("r1"), std::nullopt), std::nullopt},
        {"no session id at all", feedChat(folder, u("r1"), std::nullopt), feedInstance(folder, u("r1"), std::nullopt),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
        snapshot.instances.push_back(c.instance);
        const std::vector<ChatFeeds::Wanted> wanted = ChatFeeds::wanted({c.chat}, snapshot);
        if (!c.wantedTranscript) {
            EXPECT_TRUE(wanted.empty()) << c.name;
            // Nothing is wanted in this case, so there is no first element for the checks below to
            // read.
            continue;
        }
        ASSERT_EQ(wanted.size(), 1u) << c.name;
        EXPECT_EQ(wanted[0].chatID, c.chat.id) << c.name;
        EXPECT_EQ(wanted[0].productID, c.chat.productID) << c.name;
        EXPECT_EQ(wanted[0].transcript, *c.wantedTranscript) << c.name;
    }
}

TEST(ChatFeedsSync, OneFollowerPerWantedChatKeptAcrossRefreshesAndStoppedWhenGone)
{
    ModelFixture fixture(u("chat-feeds"));
    AppModel& model = fixture.open();
    const QUuid chatA = QUuid::createUuid();
    const QUuid chatB = QUuid::createUuid();
    const QUuid product = QUuid::createUuid();
    const ChatFeeds::Wanted a{chatA, product, u("s-a"), makeTempDir(u("feed-a")) + u("/s-a.jsonl")};
    const ChatFeeds::Wanted b{chatB, product, u("s-b"), makeTempDir(u("feed-b")) + u("/s-b.jsonl")};
    const Clock clock = [] { return kNow; };

    ChatFeeds::Feeds feeds;
    // The repeated `a` must not produce a second follower: three entries give two feeds. The
    // return value tells whether the set of followers changed.
    EXPECT_TRUE(ChatFeeds::sync(feeds, {a, b, a}, model.conversations(), clock));
    ASSERT_EQ(feeds.size(), 2);
    // These copies keep the followers alive after sync() drops them from the map, so that
    // isStopped() can still be asked.
    const std::shared_ptr<ChatTranscriptFeed> followerA = feeds.value(chatA);
    const std::shared_ptr<ChatTranscriptFeed> followerB = feeds.value(chatB);
    EXPECT_EQ(followerA->transcript(), a.transcript);
    // Following starts although the test has created just the folder, not the transcript file.
    EXPECT_TRUE(followerA->isPumping());

    EXPECT_FALSE(ChatFeeds::sync(feeds, {a, b}, model.conversations(), clock)) << "the same chats keep their followers";
    EXPECT_EQ(feeds.value(chatA), followerA);

    // Same chat id, different session and transcript. One call therefore covers both a replacement
    // for chat A and a removal, since chat B is not in the list.
    ChatFeeds::Wanted moved = a;
    moved.sessionID = u("s-a2");
    moved.transcript = makeTempDir(u("feed-a2")) + u("/s-a2.jsonl");
    EXPECT_TRUE(ChatFeeds::sync(feeds, {moved}, model.conversations(), clock));
    EXPECT_TRUE(followerA->isStopped()) << "a new session gets a new follower";
    EXPECT_TRUE(followerB->isStopped()) << "a chat whose session ended loses its follower";
    ASSERT_EQ(feeds.size(), 1);
    EXPECT_EQ(feeds.value(chatA)->transcript(), moved.transcript);

    const std::shared_ptr<ChatTranscriptFeed> last = feeds.value(chatA);
    ChatFeeds::stopAll(feeds);
    EXPECT_TRUE(feeds.isEmpty());
    EXPECT_TRUE(last->isStopped());
}

} // namespace wiring
} // namespace orvane::test

namespace orvane::test {
namespace wiring {

TEST_F(WiringFixture, StopStopsEveryChatFollower)
{
    open(options());
    // The chat on screen is followed by its binding's session, live or not.
    const QUuid product = QUuid::createUuid();
    const Chat chat = model().conversations().createChat(product);
    // Only the binding of the helper's chat is used; its random ids are dropped, and the session
    // is attached to the chat the store created.
    model().conversations().setSession(*feedChat(makeTempDir(u("feed-stop")), std::nullopt, u("s")).session, chat.id);
    // The open chat and the product route together put the chat on screen. No instance is set up,
    // so the follower has to come from the binding alone.
    model().conversations().setOpenChat(chat.id, product);
    model().setRoute(Route::product(product));
    bool refreshed = false;
    run->refresh(Refresher::Full::No, [&] { refreshed = true; });
    ASSERT_TRUE(waitFor("refresh", [&] { return refreshed; }));
    ASSERT_TRUE(run->chatFeeds().contains(chat.id));
    const std::shared_ptr<ChatTranscriptFeed> follower = run->chatFeeds().value(chat.id);

    // TearDown calls stop() again on the same run, so stopping twice has to be harmless.
    run->stop();
    EXPECT_TRUE(run->chatFeeds().isEmpty());
    EXPECT_TRUE(follower->isStopped());
}

} // namespace wiring
} // namespace orvane::test
