// What the launch writes to the trace, which answers of the engine count as its questions,
// and the pause after a stale session is stopped: over a small engine of shell scripts that
// say what the test tells them.
#include "LaunchTestSupport.h"

#include "dispatch/launch/LaunchRun.h"
#include "dispatch/launch/LaunchTexts.h"
#include "engine/TmuxServer.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/InstanceNames.h"
#include "model/snapshot/EngineInstance.h"
#include "persistence/ProductsStore.h"
#include "persistence/Trace.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvane {

// Hands one engine answer to a run's telling, as if the dispatch had given it.
struct LaunchOutcomeProbe {
    static void tell(TaskLaunch& launch, TaskLaunch::HandOff handOff, const CommandResult& result)
    {
        const QString folder = handOff.projectFolder;
        launch.busy().enter();
        launch.state().begin(handOff.launchKey);
        auto* run = new LaunchRun(launch, std::move(handOff));
        run->m_workFolder = folder;
        run->tell(result);
    }
};

namespace test {
namespace {

using namespace std::chrono_literals;

QString traceRepository(const QString& folder)
{
    QDir().mkpath(folder);
    git(folder, {u("init"), u("-q"), u("-b"), u("main")});
    git(folder, {u("config"), u("user.name"), u("Test User")});
    git(folder, {u("config"), u("user.email"), u("test@example.org")});
    writeFile(folder + u("/a.txt"), "one\n");
    git(folder, {u("add"), u("a.txt")});
    git(folder, {u("commit"), u("-q"), u("-m"), u("first")});
    return QFileInfo(folder).canonicalFilePath();
}

// An engine whose main script records what it is asked and whose dispatch script runs
// `dispatchBody`; "$MARKS" is the folder where both leave their marks.
QString traceEngine(const QString& marks, const QByteArray& dispatchBody)
{
    const QString engine = makeTempDir(u("trace engine"));
    const QByteArray folder = marks.toUtf8();
    writeFile(engine + u("/bin/corvathane.sh"),
              "MARKS='" + folder + "'\nprintf '%s\\n' \"$*\" >> \"$MARKS/engine\"\n"
              "[ \"$1\" = mcp-state ] && printf '{\"pending\":[]}\\n'\nexit 0\n");
    writeFile(engine + u("/bin/dispatch.sh"), "MARKS='" + folder + "'\n" + dispatchBody);
    return engine;
}

// The trace lines of the task, each as its fields.
std::vector<QJsonObject> traceOf(const BacklogTask& task)
{
    Trace::waitForLines();
    const QString id8 = task.id.toString(QUuid::WithoutBraces).toUpper().left(8);
    std::vector<QJsonObject> lines;
    for (const QByteArray& line : readFile(Trace::filePath()).split('\n')) {
        const QJsonObject fields = QJsonDocument::fromJson(line).object();
        if (fields.value(u("task")).toString() == id8)
            lines.push_back(fields);
    }
    return lines;
}

class LaunchTraceTest : public ::testing::Test {
protected:
    LaunchTraceTest()
        : marks(makeTempDir(u("trace marks")))
        , f(u("launch-trace"))
    {
        product = f.model.products().createProduct(u("Shop"), {}, {}).id;
    }

    BacklogTask task(const QString& title, const QString& folder)
    {
        BacklogTask t = f.addTask(title, folder);
        t.productID = product;
        f.model.backlog().update(t);
        return f.stored(t.id);
    }

    void launchAndWait(TaskLaunch& launch, const BacklogTask& t)
    {
        bool ended = false;
        launch.launch(t, LaunchContinuing::No, LaunchAnnounce::Yes, [&ended] { ended = true; });
        ASSERT_TRUE(waitFor("the launch to end", [&] { return ended; }, 3min));
    }

    QString marks;
    TmuxServer tmux;
    LaunchFixture f;
    QUuid product;
};

} // namespace

// The hand-over's detail is cut at 400 characters and the failure's engine output at 200,
// each on one line.
TEST_F(LaunchTraceTest, DetailsAreCutAndKeptOnOneLine)
{
    f.model.client().followEngine(traceEngine(
        marks, "for i in $(seq 1 40); do printf 'line %03d of what the engine said\\n' \"$i\"; done\nexit 1\n"));
    const QString project = traceRepository(makeTempDir(u("trace cuts")) + u("/app"));
    BacklogTask t = task(u("Long words"), project);
    t.requestedBranch = u("feature/") + u("ab\n").repeated(200);
    f.model.backlog().update(t);
    launchAndWait(*f.launch, f.stored(t.id));

    QStringList said;
    for (int i = 1; i <= 40; ++i)
        said << u("line %1 of what the engine said").arg(i, 3, 10, QLatin1Char('0'));
    const QString output = said.join(QLatin1Char('\n'));
    const auto lines = traceOf(t);
    ASSERT_EQ(lines.size(), 2u);
    const QString handOver = lines[0].value(u("detail")).toString();
    EXPECT_EQ(lines[0].value(u("kind")).toString(), u("dispatch"));
    EXPECT_EQ(handOver.size(), launchtexts::kTraceDetailLimit);
    QString wholeHandOver = u("isolated=false branch=") + *t.requestedBranch;
    EXPECT_EQ(handOver, wholeHandOver.replace(QLatin1Char('\n'), QLatin1Char(' ')).left(400));
    EXPECT_EQ(lines[1].value(u("kind")).toString(), u("launch-failed"));
    QString failure = u("exit=1 launched=true ") + output.left(LaunchRun::kTraceOutputLimit);
    EXPECT_EQ(lines[1].value(u("detail")).toString(), failure.replace(QLatin1Char('\n'), QLatin1Char(' ')));
    EXPECT_FALSE(lines[1].value(u("detail")).toString().contains(u("line 007"))) << "cut at 200 characters";

    // A detail shorter than the cut is kept whole.
    const BacklogTask shortOne = task(u("Short words"), project);
    launchtexts::trace(u("probe"), shortOne, QString(), u("app"), u("one\ntwo"));
    ASSERT_EQ(traceOf(shortOne).size(), 1u);
    EXPECT_EQ(traceOf(shortOne).front().value(u("detail")).toString(), u("one two"));
}

// 76, 77 and 78 are the engine's questions only from an engine that ran; the same codes
// from a process that never started are the general failure.
TEST_F(LaunchTraceTest, QuestionCodesCountOnlyWhenTheEngineRan)
{
    f.neighbours.asksDirtyTree = true;
    const QString project = traceRepository(makeTempDir(u("trace codes")) + u("/app"));
    struct Case {
        int code;
        bool launched;
        std::size_t gitQuestions;
        std::size_t dirtyAsks;
        std::size_t toolQuestions;
    };
    const std::vector<Case> cases{
        {76, true, 1, 0, 0}, {77, true, 0, 1, 0}, {78, true, 0, 0, 1},
        {76, false, 0, 0, 0}, {77, false, 0, 0, 0}, {78, false, 0, 0, 0},
    };
    f.model.client().followEngine(traceEngine(marks, "exit 0\n"));
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.code) + (c.launched ? " from a run" : " never started");
        f.neighbours.gitQuestions.clear();
        f.neighbours.dirtyAsks.clear();
        f.neighbours.toolQuestions.clear();
        f.neighbours.notes.clear();
        const BacklogTask t = task(u("Asked"), project);
        bool ended = false;
        TaskLaunch::HandOff handOff;
        handOff.task = t;
        handOff.storedTask = t;
        handOff.projectFolder = project;
        handOff.launchKey = project;
        handOff.dispatchID = QUuid::createUuid().toString(QUuid::WithoutBraces);
        handOff.completion = [&ended] { ended = true; };
        CommandResult answer;
        answer.exitCode = c.code;
        answer.launched = c.launched;
        answer.stderr = u("the engine's own words");
        LaunchOutcomeProbe::tell(*f.launch, std::move(handOff), answer);
        ASSERT_TRUE(waitFor("the outcome told", [&] { return ended; }, 2min)) << name;

        EXPECT_EQ(f.neighbours.gitQuestions.size(), c.gitQuestions) << name;
        EXPECT_EQ(f.neighbours.dirtyAsks.size(), c.dirtyAsks) << name;
        EXPECT_EQ(f.neighbours.toolQuestions.size(), c.toolQuestions) << name;
        if (c.launched) {
            EXPECT_TRUE(f.neighbours.notes.empty()) << name;
            continue;
        }
        EXPECT_EQ(f.neighbours.notes.size(), 1u) << name;
        if (!f.neighbours.notes.empty()) {
            EXPECT_EQ(f.neighbours.notes.front().text,
                      u("Could not start “Asked”: the engine's process did not start: the engine's own words"))
                << name;
            EXPECT_EQ(f.neighbours.notes.front().product, product) << name;
        }
        EXPECT_TRUE(f.toastTexts().contains(u("the engine's process did not start: the engine's own words"))) << name;
        EXPECT_TRUE(f.eventTitles().last().startsWith(u("Запуск не вдався: «Asked» (launched=false, exit=")))
            << name;
        EXPECT_TRUE(f.model.launchFailures().contains(t.id)) << name;
    }
    EXPECT_FALSE(f.busy.busy());
}

// After a stale session is stopped the dispatch waits out the pause: a timer of the same
// length started before the launch fires before the engine is asked to dispatch.
TEST_F(LaunchTraceTest, TheDispatchWaitsOutThePauseAfterAStop)
{
    const QString dispatched = marks + u("/dispatched");
    f.model.client().followEngine(traceEngine(marks, "touch \"$MARKS/dispatched\"\necho started\nexit 0\n"));
    const QString project = traceRepository(makeTempDir(u("trace settle")) + u("/app"));
    SupervisorSnapshot snapshot;
    SupervisorInstance stale;
    stale.slug = InstanceNames::instanceName(project);
    stale.projectPath = project;
    stale.watchdogAlive = true;
    stale.doneResult = u("passed");
    snapshot.instances.push_back(stale);
    f.model.setSnapshot(snapshot);

    constexpr auto pause = std::chrono::milliseconds(1500); // short of Qt's coarse timers
    TaskLaunch::Options options;
    options.settleWait = pause;
    TaskLaunch launch(f.model, f.state, f.busy, f.neighbours, options);
    std::optional<bool> dispatchedByThen;
    QTimer marker;
    marker.setSingleShot(true);
    marker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&marker, &QTimer::timeout, [&] { dispatchedByThen = QFileInfo::exists(dispatched); });
    marker.start(pause);
    launchAndWait(launch, task(u("After the stop"), project));

    ASSERT_TRUE(dispatchedByThen.has_value()) << "the launch was over before a pause of its length";
    EXPECT_FALSE(*dispatchedByThen) << "the engine was asked to dispatch before the pause ended";
    EXPECT_TRUE(QFileInfo::exists(dispatched));
    EXPECT_TRUE(readFile(marks + u("/engine")).startsWith("stop ")) << "the stale session is stopped first";
    EXPECT_EQ(f.eventTitles().last(), u("Запущено: After the stop"));
}

// A launch that goes while it waits out the pause after a stop never dispatches: the pause
// answers only while the run is there.
TEST_F(LaunchTraceTest, ALaunchGoneDuringThePauseDispatchesNothing)
{
    const QString dispatched = marks + u("/dispatched");
    f.model.client().followEngine(traceEngine(marks, "touch \"$MARKS/dispatched\"\necho started\nexit 0\n"));
    const QString project = traceRepository(makeTempDir(u("trace gone")) + u("/app"));
    SupervisorSnapshot snapshot;
    SupervisorInstance stale;
    stale.slug = InstanceNames::instanceName(project);
    stale.projectPath = project;
    stale.watchdogAlive = true;
    stale.doneResult = u("passed");
    snapshot.instances.push_back(stale);
    f.model.setSnapshot(snapshot);

    // The pause is a single-shot timer; Qt keeps those under the thread's event dispatcher.
    const auto pauses = [] {
        const auto children = QAbstractEventDispatcher::instance()->children();
        return std::count_if(children.begin(), children.end(), [](const QObject* child) {
            return qstrcmp(child->metaObject()->className(), "QSingleShotTimer") == 0;
        });
    };
    constexpr auto pause = std::chrono::milliseconds(1500);
    TaskLaunch::Options options;
    options.settleWait = pause;
    auto launch = std::make_unique<TaskLaunch>(f.model, f.state, f.busy, f.neighbours, options);
    const auto before = pauses();
    bool ended = false;
    launch->launch(task(u("Gone in the pause"), project), LaunchContinuing::No, LaunchAnnounce::Yes, [&ended] { ended = true; });
    ASSERT_TRUE(waitFor("the pause after the stop", [&] { return pauses() > before; }, 2min));
    ASSERT_TRUE(readFile(marks + u("/engine")).startsWith("stop ")) << "the stale session is stopped first";
    launch.reset();

    // Past the end of the pause, and then some.
    bool past = false;
    QTimer::singleShot(pause * 2, [&past] { past = true; });
    ASSERT_TRUE(waitFor("the pause's end gone by", [&] { return past; }, 2min));
    EXPECT_FALSE(QFileInfo::exists(dispatched)) << "a launch that is gone dispatched its task";
    EXPECT_FALSE(ended);
}

} // namespace test
} // namespace orvane
