// The relay against the engine's own delivery script (resources/engine) in a private tmux
// server, over folders and instance files made here.
#include "ActionsTestSupport.h"

#include "base/FilePaths.h"
#include "engine/TmuxServer.h"
#include "engine/client/EngineWorkers.h"
#include "engine/files/InstanceNames.h"
#include "foreman/actions/WorkerRelay.h"
#include "persistence/CanonicalPaths.h"
#include "persistence/Trace.h"
#include "model/snapshot/EngineInstance.h"

#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Runs relays for one project folder. A test without liveSession() has no session to deliver to;
// with it, the session and the instance files agree on the project's name, which is how the script
// can find them.
class WorkerRelayTest : public ::testing::Test {
protected:
    WorkerRelayTest()
        : f(u("relay"))
        , model(f.open())
        , relay(model, neighbours)
        , project(CanonicalPaths::canonicalPath(makeTempDir(u("relay shop"))))
    {
    }

    // An engine session of the project whose run is `runID`; `paused` makes it keep messages
    // for later, as while Claude Code waits out its usage limit.
    QString liveSession(const QString& runID, bool paused)
    {
        // Both the instance folder and the tmux session take their name from this one value, so
        // they must be derived from the same project path.
        const QString name = InstanceNames::instanceName(project);
        const QString instance = f.engineState + u("/instances/") + name;
        QDir().mkpath(instance);
        writeFile(instance + u("/project"), project.toUtf8() + "\n");
        writeFile(instance + u("/run-id"), runID.toUtf8() + "\n");
        // The pause is signalled by a file in the instance folder; with it in place the relay
        // queues the message and does not type it.
        if (paused)
            writeFile(instance + u("/paused-for-limit.json"), "{}");
        tmux.start(u("corvathane-") + name, u("sleep 600"), project);
        // Waits until tmux lists the session, since a relay sent too early would find no live
        // session and take another path.
        EXPECT_TRUE(waitFor("the session", [&] { return tmux.sessions().contains(u("corvathane-") + name); }));
        // The instance folder is returned so that a test can look into its queue.
        return instance;
    }

    // Runs one relay to its end (the refresh after it).
    void run(WorkerRelay::Request request)
    {
        // Set from the callback through a reference, so this function has to stay until the relay
        // has ended.
        bool ended = false;
        relay.relay(std::move(request), [&ended] { ended = true; });
        EXPECT_TRUE(waitFor("the relay to end", [&] { return ended; }, 3min));
    }

    // A plain request to go on with the work, in the project and product of the fixture. Tests add
    // a run, a task, quiet or callbacks to it; fields not set here keep the defaults of Request.
    WorkerRelay::Request request(const QString& message = u("carry on"))
    {
        WorkerRelay::Request r;
        r.projectPath = project;
        r.message = message;
        r.label = FilePaths::lastComponent(project);
        r.productID = product;
        r.continueRun = true;
        return r;
    }

    ModelFixture f;
    AppModel& model;
    RecordingActionNeighbours neighbours;
    WorkerRelay relay;
    TmuxServer tmux;
    InstalledEngine engine;
    QString project;
    QUuid product = QUuid::createUuid();
};

TEST_F(WorkerRelayTest, NoLiveSessionIsToldOrHandedToTheFallback)
{
    const QString label = FilePaths::lastComponent(project);
    run(request());
    // With no callback for an undelivered message, the director is told that nothing was passed
    // on.
    EXPECT_EQ(neighbours.texts(), QStringList{u("Живої сесії «") + label + u("» нема — не передав. Відкрий Review чи термінал.")});
    EXPECT_EQ(neighbours.textsNotTo(product), QStringList());
    EXPECT_EQ(neighbours.refreshes, 1);

    std::vector<RelayResult> fallback;
    bool delivered = false;
    WorkerRelay::Request r = request();
    // With this callback set, the result goes to the caller and the note is left out: the count of
    // notes below stays at the 1 from the first run.
    r.onUndelivered = [&](const RelayResult& result) { fallback.push_back(result); };
    r.onDelivered = [&] { delivered = true; };
    run(std::move(r));
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_EQ(fallback.front().tier, RelayTier::None);
    EXPECT_FALSE(delivered);
    EXPECT_EQ(neighbours.notes.size(), 1u);
    // The counter runs on over both relays, so 2 means one refresh for each, though neither was
    // delivered.
    EXPECT_EQ(neighbours.refreshes, 2);
    EXPECT_TRUE(eventTitles(model).isEmpty());
}

// A live instance's relay is announced unless quiet and leaves one trace line in its mode.
TEST_F(WorkerRelayTest, ARelayToASessionIsAnnouncedUnlessQuietAndTraced)
{
    const QString label = FilePaths::lastComponent(project);
    const QString nobody = u("Живої сесії «") + label + u("» нема — не передав. Відкрий Review чи термінал.");
    // Only the folder is set. Having no run id is what makes the trace say "run=—".
    SupervisorInstance instance;
    instance.projectPath = project;
    struct Case {
        const char* name;
        bool quiet;
        bool continueRun;
        QStringList expected;
        const char* mode;
    };
    // Quiet drops the announcement before the relay but not the news that it failed, so `nobody`
    // is expected in both cases. The mode in the trace follows continueRun, not quiet.
    const std::vector<Case> cases{
        {"a message in a live worker's chat", true, false, {nobody}, "intent=conversation run=—"},
        {"an explicit relay", false, true, {u("Передаю у сесію «") + label + u("»…"), nobody}, "intent=continue run=—"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        neighbours.notes.clear();
        // Words that occur once let the test find its own line in a trace file that holds other
        // lines too.
        const QString words = u("relay words ") + QUuid::createUuid().toString();
        bool ended = false;
        relay.relayToSession(instance, words, product, c.quiet, c.continueRun, [&ended] { ended = true; });
        ASSERT_TRUE(waitFor("the relay to end", [&] { return ended; }, 3min));
        EXPECT_EQ(neighbours.texts(), c.expected);
        // The announcement and the outcome both go where the relay was asked for.
        EXPECT_EQ(neighbours.textsNotTo(product), QStringList());
        // Trace lines may still be on their way to the file when the relay ends, so they are
        // awaited before reading.
        Trace::waitForLines();
        const QString traced = QString::fromUtf8(readFile(Trace::filePath()));
        const qsizetype at = traced.indexOf(words);
        ASSERT_GE(at, 0) << traced.toStdString();
        // Cuts out the whole line around the match: from just after the line break before it up to
        // the next one. On the first line lastIndexOf gives -1, and adding 1 starts the cut at 0.
        const QString line = traced.mid(traced.lastIndexOf(QLatin1Char('\n'), at) + 1).section(QLatin1Char('\n'), 0, 0);
        const QJsonObject fields = QJsonDocument::fromJson(line.toUtf8()).object();
        EXPECT_EQ(fields.value(u("kind")).toString(), u("relay"));
        EXPECT_EQ(fields.value(u("project")).toString(), label);
        EXPECT_FALSE(fields.value(u("ts")).toString().isEmpty());
        EXPECT_EQ(fields.value(u("detail")).toString(), u(c.mode) + u(" «") + words + u("»"));
    }
}

TEST(WorkerRelayTrace, TheDetailIsOneShortLine)
{
    struct Case {
        const char* name;
        bool continueRun;
        std::optional<QString> runID;
        QString message;
        QString expected;
    };
    const QString longWords(500, QLatin1Char('w'));
    // A missing run is shown as a dash, a run id is cut to 8 characters ("run-1234567890" becomes
    // "run-1234") and a shorter one stays whole. A line break in the message becomes a space, and
    // of 500 characters the first 120 remain, so that one relay takes one line.
    const std::vector<Case> cases{
        {"no run", true, std::nullopt, u("go on"), u("intent=continue run=— «go on»")},
        {"a run cut to 8", false, u("run-1234567890"), u("hi"), u("intent=conversation run=run-1234 «hi»")},
        {"line breaks", true, u("r1"), u("one\ntwo"), u("intent=continue run=r1 «one two»")},
        {"500 characters", true, std::nullopt, longWords, u("intent=continue run=— «") + longWords.left(120) + u("»")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorkerRelay::traceDetail(c.continueRun, c.runID, c.message), c.expected) << c.name;
}

TEST_F(WorkerRelayTest, AnotherRunInTheSessionIsAConflict)
{
    // The session belongs to "run-other" while the request below carries "run-mine"; this mismatch
    // is the conflict.
    liveSession(u("run-other"), false);
    const QString label = FilePaths::lastComponent(project);
    const QString notice =
        u("У сесії «") + label + u("» зараз ІНШИЙ ран — не передав, щоб не переплутати. Відкрий воркерів або термінал.");

    // A caller with its own run always hears of the conflict, fallback or not.
    int fallbacks = 0;
    WorkerRelay::Request forced = request();
    forced.runID = u("run-mine");
    // Forcing the notice takes precedence over the fallback: the note is posted and onUndelivered
    // is not called.
    forced.forceConflictNotice = true;
    forced.onUndelivered = [&](const RelayResult&) { ++fallbacks; };
    run(forced);
    EXPECT_EQ(neighbours.texts(), QStringList{notice});
    EXPECT_EQ(neighbours.textsNotTo(product), QStringList());
    EXPECT_EQ(fallbacks, 0);

    forced.forceConflictNotice = false;
    // Same request without the force: now the fallback gets the conflict and no second note
    // appears. The notice and the fallback exclude each other, so the director does not hear of
    // one conflict twice.
    run(forced);
    EXPECT_EQ(fallbacks, 1);
    EXPECT_EQ(neighbours.notes.size(), 1u);
    EXPECT_EQ(neighbours.refreshes, 2);
}

TEST_F(WorkerRelayTest, ABusySessionQueuesTheMessageAsWritten)
{
    const QString instance = liveSession(u("run-1"), true);
    const QString label = FilePaths::lastComponent(project);
    // Looks like an option, and is longer than one argument may be.
    const QString message = u("-n ") + QString(70 * 1024, QLatin1Char('x'));
    WorkerRelay::Request r = request(message);
    r.runID = u("");
    r.branch = u("");
    r.taskID = QUuid::createUuid();
    // run() takes its request by value, so `r` keeps its fields and can be sent again below.
    run(r);
    EXPECT_EQ(neighbours.texts(),
              QStringList{u("«") + label + u("» зараз зайнятий — зберіг повідомлення в черзі й передам наступним.")});
    // A queued message counts as sent for the event log, though its title says it waits in the
    // queue. The event also carries the task id of the request.
    ASSERT_EQ(model.events().events().size(), 1u);
    const AppEvent& event = model.events().events().front();
    EXPECT_EQ(event.title, u("Повідомлення для «") + label + u("» у черзі живої сесії"));
    EXPECT_EQ(event.kind, AppEvent::Kind::DecisionSent);
    EXPECT_EQ(event.origin, AppEvent::Origin::Director);
    EXPECT_EQ(event.projectName, label);
    EXPECT_EQ(event.taskID, r.taskID);

    QStringList pending;
    for (QDirIterator it(instance + u("/pending"), {u("*.json")}, QDir::Files); it.hasNext();)
        pending << it.next();
    // One relay leaves exactly one file in the queue, and its "text" field is compared with the
    // whole message.
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(readFile(pending.front())).object().value(u("text")).toString(), message);

    // Quiet keeps the event and drops the message.
    r.quiet = true;
    run(r);
    EXPECT_EQ(neighbours.notes.size(), 1u);
    EXPECT_EQ(model.events().events().size(), 2u);
}

TEST_F(WorkerRelayTest, EarlyFailuresAreToldAndStillRefresh)
{
    // A folder that is never created, so the relay fails before it can reach any session.
    const QString gone = project + u("/gone");
    WorkerRelay::Request r = request();
    r.projectPath = gone;
    r.label = u("gone");
    int callbacks = 0;
    // Both callbacks raise the same counter, so a zero at the end shows that neither ran. A
    // failure of this kind is told in a note even though a fallback is set, unlike a missing
    // session.
    r.onUndelivered = [&](const RelayResult&) { ++callbacks; };
    r.onDelivered = [&] { ++callbacks; };
    run(r);
    ASSERT_EQ(neighbours.notes.size(), 1u);
    // Only the start of the note and the path are checked; the words between them belong to the
    // error itself.
    EXPECT_TRUE(neighbours.notes.back().text.startsWith(u("Не зміг передати у «gone»: "))) << neighbours.notes.back().text.toStdString();
    EXPECT_TRUE(neighbours.notes.back().text.contains(gone));

    // The project folder is still missing here, yet the note now speaks of the engine, so the
    // engine is looked for before the folder matters.
    QFile::remove(qEnvironmentVariable("XDG_DATA_HOME") + u("/Orvane/engine"));
    run(r);
    EXPECT_EQ(neighbours.notes.back().text, u("Не зміг передати у «gone»: engine not found."));
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(neighbours.refreshes, 2);
}

// The tiers the script reports after typing, read from its recorded answers.
TEST_F(WorkerRelayTest, ConfirmedDeliveriesCallBackOnceAndUncertainOnesSaySo)
{
    // `output` and `status` are what the script printed and its exit status; the other fields are
    // the effects expected from that pair.
    struct Case {
        QByteArray output;
        int status;
        bool quiet;
        QStringList notes;
        int delivered;
        int events;
    };
    const QString label = u("shop");
    const QString taken = u("Передав у сесію «shop» — воркер робить. Стежу і скажу, як буде готово.");
    const QString unsure = u("Надіслав у «shop», але не певен, що воркер прийняв (міг бути зайнятий). Гляну ще раз.");
    // The status decides, not the tier. With 0 the delivery is confirmed: one callback, one event,
    // and a note unless quiet. With 2 the text was typed but not confirmed: no callback, no event,
    // and the doubt is told even when quiet.
    const std::vector<Case> cases{
        {"TIER=live\nDelivered to the live session.\n", 0, false, {taken}, 1, 1},
        {"TIER=resumed\nDelivered to the resumed session.\n", 0, true, {}, 1, 1},
        {"TIER=live\nTyped into the live session; not confirmed yet.\n", 2, true, {unsure}, 0, 0},
        {"TIER=resumed\nTyped into the resumed session; not confirmed yet.\n", 2, false, {unsure}, 0, 0},
    };
    for (const Case& c : cases) {
        neighbours.notes.clear();
        // Events pile up over the cases, so each case is measured by the difference from here.
        const qsizetype before = model.events().events().size();
        int delivered = 0;
        WorkerRelay::Request r = request();
        r.label = label;
        r.quiet = c.quiet;
        r.onDelivered = [&] { ++delivered; };
        // An uncertain delivery must not reach the fallback either, since the worker may already
        // have the message.
        r.onUndelivered = [&](const RelayResult&) { ADD_FAILURE() << "no fallback expected"; };
        // Hands a parsed answer straight to act(), so no script runs and the effects can be
        // checked at once.
        relay.act(r, RelayResult::parse(QString::fromUtf8(c.output), c.status, true, CommandEnd::exited()));
        EXPECT_EQ(neighbours.texts(), c.notes) << c.output.constData();
        EXPECT_EQ(neighbours.textsNotTo(product), QStringList()) << c.output.constData();
        EXPECT_EQ(delivered, c.delivered) << c.output.constData();
        EXPECT_EQ(model.events().events().size() - before, c.events) << c.output.constData();
    }
    ASSERT_FALSE(model.events().events().empty());
    // The last event comes from the resumed case, because the two uncertain ones add none. A
    // resumed session is therefore announced in the same words as a live one.
    EXPECT_EQ(model.events().events().back().title, u("Передано у живу сесію «shop»"));
}

TEST(WorkerRelayRequest, TheForemansNudgeRunsInContinueMode)
{
    const RunRequest nudge = EngineWorkers::sendToWorkerRequest(u("/e/bin/worker-send.sh"), u("/p"), std::nullopt, u(""),
                                                                std::nullopt, u("go"), std::nullopt, u("plain"), {},
                                                                std::nullopt, std::nullopt, std::nullopt, u("continue"));
    // The script reads its arguments by position, so an absent value is sent as "-" to keep the
    // later ones in place: the message stays sixth and the mode seventh.
    EXPECT_EQ(nudge.args, (QStringList{u("/e/bin/worker-send.sh"), u("/p"), u("-"), u("-"), u("-"), u("go"), u("continue"),
                                       u("-"), u("plain")}));
    EXPECT_EQ(nudge.timeout, 660);
    // Resuming is switched on through the environment, not through an argument, so the list above
    // would not show its loss.
    EXPECT_EQ(nudge.extraEnv.at(u("SUPERVISOR_ENABLE_RESUME")), u("1"));
    EXPECT_EQ(nudge.extraEnv.at(u("SUPERVISOR_SCREEN_ANSWER_WAIT")), u("420"));
}

} // namespace
} // namespace orvane::test
