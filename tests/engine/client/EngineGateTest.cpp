/*
 * Checks that a client marked as not driving the engine refuses the commands that would change it,
 * while its readings still reach the engine's programs. One table of commands is run twice through
 * the same client, first refused and then driving, and the number of program starts before and
 * after each command tells whether anything ran. Further tests cover an answer to a worker, which
 * must not be written by a copy that is held back, and how a refusal is recognised when its words
 * change.
 */
#include "engine/client/AnswerHandshake.h"
#include "engine/client/EngineCommands.h"
#include "engine/client/EnginePipelines.h"
#include "engine/client/EngineWorkers.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/RelayResult.h"
#include "model/run/RunSpec.h"
#include "model/run/RunStrategy.h"
#include "model/work/DirtyTree.h"
#include "model/work/DirtyTreeChoice.h"
#include "support/AwaitReply.h"
#include "support/TestSupport.h"
#include "ScriptedEngine.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

using test::awaitReply;
using test::u;

// Both the scripted engine and engineRuns() use this list. A command starting a program that is
// not in it would go uncounted, so add the program here along with the command.
const QStringList kGateEnginePrograms{u("corvathane.sh"), u("queue.sh"), u("dispatch.sh"), u("worker-send.sh"),
                                      u("worker-interrupt.sh"), u("pipeline-tool.py")};

// Gives commands with different reply types one shape, so a single loop can run them all. The name
// appears in the trace of a failed check.
struct GateCase {
    const char* name;
    // Starts the command; `done` gets the CommandResult when the command gives one.
    std::function<void(const SupervisorClient&, QObject*, std::function<void(std::optional<CommandResult>)>)> start;
};

// The lambdas capture by value, so each holds its own copy of the folder and stays usable after
// this function has returned.
std::vector<GateCase> drivingCommands(const QString& folder)
{
    using Done = std::function<void(std::optional<CommandResult>)>;
    // Adapts a callback taking a CommandResult to the table's optional one.
    const auto plain = [](Done done) { return [done](const CommandResult& result) { done(result); }; };
    return {
        {"stop", [=](const SupervisorClient& c, QObject* x, Done d) { c.commands().stopRun(folder, x, plain(d)); }},
        {"stop --all", [=](const SupervisorClient& c, QObject* x, Done d) { c.commands().stopAll(x, plain(d)); }},
        {"allow-git", [=](const SupervisorClient& c, QObject* x, Done d) { c.commands().allowGit(folder, x, plain(d)); }},
        {"mcp-carry",
         [=](const SupervisorClient& c, QObject* x, Done d) { c.commands().mcpCarry(folder, folder, x, plain(d)); }},
        {"queue add",
         [=](const SupervisorClient& c, QObject* x, Done d) { c.commands().enqueueTask(folder, u("mission"), x, plain(d)); }},
        {"queue run",
         [=](const SupervisorClient& c, QObject* x, Done d) { c.commands().startQueueRunner(RunStrategy{}, x, plain(d)); }},
        {"dispatch",
         [=](const SupervisorClient& c, QObject* x, Done d) {
             c.commands().dispatchConcurrent(folder, u("mission"), std::nullopt, RunStrategy{}, std::nullopt, std::nullopt,
                                             std::nullopt, x, plain(d));
         }},
        {"revive", [=](const SupervisorClient& c, QObject* x, Done d) { c.workers().reviveWorker(folder, x, plain(d)); }},
        {"interrupt",
         [=](const SupervisorClient& c, QObject* x, Done d) {
             c.workers().interruptWorker(folder, u("run-1"), x, plain(d));
         }},
        {"send to a worker",
         [=](const SupervisorClient& c, QObject* x, Done d) {
             // The relay's own result type holds no CommandResult, so nullopt is passed on and
             // only the count of program starts judges this command. The pipeline entry below does
             // the same.
             c.workers().sendToWorker(folder, std::nullopt, std::nullopt, u("run-1"), u("hello"), QUuid::createUuid(),
                                      QString(), {}, std::nullopt, std::nullopt, x,
                                      [d](const RelayResult&) { d(std::nullopt); });
         }},
        {"pipeline duplicate",
         [=](const SupervisorClient& c, QObject* x, Done d) {
             c.pipelines().duplicatePipeline(u("research"), u("research-2"), u("Research 2"), x,
                                             [d](const std::expected<QString, PipelineToolError>&) { d(std::nullopt); });
         }},
    };
}

// The counts only grow while an engine lives, so compare a value taken before a command with one
// taken after it.
int engineRuns(const test::ScriptedEngine& engine)
{
    int runs = 0;
    for (const QString& program : kGateEnginePrograms)
        runs += engine.runs(program);
    return runs;
}

// A copy whose engine folder another copy drives starts nothing there that changes it: each
// command answers the refusal at once. Driving again, the very same commands run.
TEST(EngineGate, CommandsThatChangeTheEngineRunOnlyInTheCopyThatDrivesIt)
{
    test::ScriptedEngine engine(kGateEnginePrograms);
    const QString folder = test::makeTempDir(u("gate-project"));
    SupervisorClient client(SupervisorPaths{test::makeTempDir(u("gate-state"))}, engine.root());
    const QString text = u("Another copy of Orvane drives the engine in this folder; nothing was sent.");
    EXPECT_EQ(ClientCore::heldElsewhere().combinedOutput(), text);
    // A refusal says that no program was launched, which sets it apart from a command that ran and
    // failed.
    EXPECT_FALSE(ClientCore::heldElsewhere().launched);

    // Refusing comes first and driving second on the same client, so this also shows that the flag
    // can change during a client's life and takes effect on the next command.
    for (const bool drives : {false, true}) {
        client.setDrivesEngine(drives);
        for (const GateCase& command : drivingCommands(folder)) {
            SCOPED_TRACE(std::string(command.name) + (drives ? " (driving)" : " (held elsewhere)"));
            const int before = engineRuns(engine);
            // Waits for the reply in both rounds, so a refused command that never answered would
            // fail here instead of passing unnoticed.
            const std::optional<CommandResult> result = awaitReply<std::optional<CommandResult>>(
                [&](QObject* context, auto done) { command.start(client, context, done); });
            if (drives) {
                EXPECT_GT(engineRuns(engine), before) << "the engine's program ran";
                // Only the commands that hand on a CommandResult can be checked here. Whether the
                // command succeeded does not matter, just that it was not turned away.
                EXPECT_FALSE(result && ClientCore::isHeldElsewhere(*result));
            } else {
                EXPECT_EQ(engineRuns(engine), before) << "nothing started";
                if (result)
                    EXPECT_TRUE(ClientCore::isHeldElsewhere(*result)) << result->combinedOutput().toStdString();
            }
        }
    }
}

// Readings change nothing: they still run in the copy that does not drive the engine. An answer
// to a waiting worker is that copy's to give, and is not written.
TEST(EngineGate, ReadingsRunAndAnswersWaitForTheCopyThatDrives)
{
    test::ScriptedEngine engine(kGateEnginePrograms);
    // An empty JSON list gives the listing something to parse; the test drops the reply and looks
    // only at the arguments.
    engine.answer(u("pipeline-tool.py"), "[]\n");
    const QString state = test::makeTempDir(u("gate-state"));
    SupervisorClient client(SupervisorPaths{state}, engine.root());
    client.setDrivesEngine(false);

    awaitReply<std::optional<DirtyTree>>(
        [&](QObject* context, auto done) { client.commands().dirtyState(u("/work/project"), context, done); });
    // Recorded arguments exist only if the program was started, so this proves both that the
    // reading ran and what it asked for.
    EXPECT_EQ(engine.lastArguments(u("corvathane.sh")), (QStringList{u("dirty-state"), u("/work/project")}));
    awaitReply<std::optional<std::vector<PipelineSummary>>>(
        [&](QObject* context, auto done) { client.pipelines().listPipelines(context, done); });
    EXPECT_EQ(engine.lastArguments(u("pipeline-tool.py")), QStringList{u("list")});

    const QString instance = state + u("/instances/worker-1");
    // The worker's folder is made first, so a missing folder cannot be the reason why the answer
    // is not written.
    ASSERT_TRUE(QDir().mkpath(instance));
    const AnswerPickup pickup = awaitReply<AnswerPickup>(
        [&](QObject* context, auto done) { client.workers().offerAnswer(u("worker-1"), u("yes"), context, done); });
    EXPECT_EQ(pickup, AnswerPickup::NotWritten);
    EXPECT_FALSE(QFile::exists(instance + u("/answer.json")));
}

// Says every text of the application in another words, as a language switch would.
class GateOtherWords final : public QTranslator {
public:
    // QTranslator counts itself as empty until it has loaded a file, and this one never loads any.
    [[nodiscard]] bool isEmpty() const override { return false; }
    [[nodiscard]] QString translate(const char*, const char* source, const char*, int) const override
    {
        // The prefix makes every translated text differ from its source, whatever the source says.
        return u("» ") + QString::fromUtf8(source);
    }
};

// A refusal is told by what the gate did, not by its words: a language switched while the
// refusal was on its way still reads as one, and an engine that merely printed those words
// was not turned away.
TEST(EngineGate, ARefusalIsToldApartFromItsWords)
{
    // Made before the translator goes in, so it carries the old words while the check below runs
    // under the new ones.
    const CommandResult refused = ClientCore::heldElsewhere();
    {
        GateOtherWords otherWords;
        QCoreApplication::installTranslator(&otherWords);
        // Shows that the translator is in effect; without that, the next check would prove nothing
        // about changed words.
        EXPECT_NE(ClientCore::heldElsewhere().stderr, refused.stderr);
        EXPECT_TRUE(ClientCore::isHeldElsewhere(refused));
        // Taken out again so that later tests see the source texts.
        QCoreApplication::removeTranslator(&otherWords);
    }
    CommandResult printed;
    // The same words and the same kind of end as a refusal, but put together by hand. It must not
    // pass as one, so neither field may be what isHeldElsewhere() relies on.
    printed.stderr = refused.stderr;
    printed.endedBy = CommandEnd::neverStarted();
    EXPECT_FALSE(ClientCore::isHeldElsewhere(printed));
}

} // namespace
