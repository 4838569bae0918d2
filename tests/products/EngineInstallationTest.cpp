/*
 * Runs the engine installer, the stop that precedes an install, and the terminal fixes against
 * fakes that answer from values the test set beforehand. An install request looks for what holds
 * the engine, may clear left-overs, installs, and leaves its traces as a result, toasts, events
 * and incidents, which the tests read back from the model and the fake. Most fake answers arrive
 * inside the call itself, so a whole chain is over when the request returns; held installs and the
 * retry's sleeps go on when the test releases them. The tmux test and the terminal tests use real
 * processes, the environment or the clipboard instead, and put back the variables they changed.
 */
#include "products/EngineInstallation.h"
#include "products/EngineStop.h"
#include "products/TerminalCommands.h"

#include "ProductsTestSupport.h"
#include "core/Route.h"
#include "persistence/EventLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Blocker = EngineBusy::Blocker;
using Outcome = EngineInstaller::Outcome;
using Quiet = EngineInstallation::Quiet;

// Answers at once from what the test set; an install can be held until the test releases it.
class FakeInstallWorld final : public EngineInstallNeighbours {
public:
    EngineInstaller::State engineState() const override { return state; }
    // Answers with the front of `held` and drops it while others follow, so the last entry keeps
    // answering: {a, b} gives a, b, b. The size is read after `done`, because the callback may
    // have emptied the list by then, as the stop tests below arrange.
    void blockers(const ClientCore&, QObject*, BlockerDone done) override
    {
        ++blockerLooks;
        done(held.empty() ? std::nullopt : std::optional<Blocker>(held.front()));
        if (held.size() > 1)
            held.erase(held.begin());
    }
    // A whole series of looks is condensed into one answer. The number of readings asked for is
    // recorded but changes nothing here, so a test checks it through `waitedReadings`.
    void waitForBlockers(const ClientCore&, int readings, QObject*, BlockerDone done) override
    {
        waitedReadings.push_back(readings);
        if (!looks.empty()) {
            const std::optional<Blocker> next = looks.front();
            // The entry leaves the list before `done` runs: the callback may start another wait,
            // and that one has to find the next entry.
            looks.erase(looks.begin());
            done(next);
            return;
        }
        // Without a value in `afterStop`, its default, this says the engine came free.
        done(afterStop);
    }
    // Counts the request first, so a held install is counted too. The last outcome is kept for
    // later requests, which lets one failing outcome stand for a retry that fails again and again.
    void install(QObject*, std::function<void(const Outcome&)> done) override
    {
        ++installs;
        if (holdInstall) {
            // Nothing is answered here; the installation counts as running until the test calls
            // the stored function with an outcome.
            pendingInstall = std::move(done);
            return;
        }
        done(outcomes.empty() ? Outcome{} : outcomes.front());
        if (outcomes.size() > 1)
            outcomes.erase(outcomes.begin());
    }
    // The reply is whatever the test put in `survivors`, independent of the left-overs passed in.
    // With the default empty list, everything asked to stop counts as gone.
    void stopLeftoverProcesses(const QList<EngineBusy::Leftover>& leftovers, std::chrono::milliseconds limit, QObject*,
                               std::function<void(const QList<EngineBusy::Leftover>&)> done) override
    {
        stopped.append(leftovers);
        stopLimit = limit;
        done(survivors);
    }
    void closeSession(const QString& name, QObject*, std::function<void()> done) override
    {
        closed.append(name);
        done();
    }
    void refreshReadiness(std::function<void()> done) override
    {
        ++readinessRefreshes;
        done();
    }
    void installCommandLineTools(ChatModel&) override { ++toolInstalls; }
    void fileIncident(const QString& code, const QString& message) override { incidents.append({code, message}); }
    // No time passes: the length is noted in seconds and the callback waits for wake(). There is
    // one slot, so a second wait before a wake would replace the first callback.
    void wait(std::chrono::seconds duration, QObject*, std::function<void()> done) override
    {
        waits.push_back(duration.count());
        pendingWait = std::move(done);
    }
    // Ends the pending sleep of the retry task.
    bool wake()
    {
        if (!pendingWait)
            return false;
        // The slot is emptied before the call because the callback may sleep again and fill it.
        // Clearing it afterwards would throw that new sleep away and the loop would seem to have
        // ended.
        auto done = std::move(pendingWait);
        pendingWait = nullptr;
        done();
        return true;
    }

    // An install is due by default, so tests that say nothing about the state get past that check.
    EngineInstaller::State state = EngineInstaller::NotInstalled{};
    std::vector<Blocker> held;
    std::optional<Blocker> afterStop;
    // What the looks after a wait find, one each, before `afterStop`.
    std::vector<std::optional<Blocker>> looks;
    // Installs succeed unless a test replaces this.
    std::vector<Outcome> outcomes{Outcome{true, QStringLiteral("installed"), QStringLiteral("/engine"), false}};
    bool holdInstall = false;
    std::function<void(const Outcome&)> pendingInstall;
    QList<EngineBusy::Leftover> survivors;
    std::function<void()> pendingWait;

    int blockerLooks = 0;
    int installs = 0;
    int readinessRefreshes = 0;
    int toolInstalls = 0;
    std::vector<int> waitedReadings;
    QList<EngineBusy::Leftover> stopped;
    std::chrono::milliseconds stopLimit{0};
    QStringList closed;
    QList<QPair<QString, QString>> incidents;
    std::vector<qint64> waits;
};

// Work in progress: it has a holder and no left-overs, so an asked install has nothing it may stop
// and is refused. A fresh value is built on each call and the tests compare by content.
Blocker workingBlocker()
{
    Blocker b;
    b.text = QStringLiteral("“shop” is working");
    b.holders = {EngineBusy::Holder{QStringLiteral("shop"), QStringLiteral("/work/shop"), QStringLiteral("corvathane-shop")}};
    return b;
}

// The opposite case: processes without a holder, which an asked install may end. Two of them, so
// that the joined text in the event can be checked.
Blocker leftoverBlocker()
{
    Blocker b;
    b.text = QStringLiteral("a watchdog.sh from an earlier run is still going");
    b.leftovers = {EngineBusy::Leftover{4242, QStringLiteral("watchdog.sh")},
                   EngineBusy::Leftover{4343, QStringLiteral("message-pump.sh")}};
    return b;
}

// One installation with its own model and fake world. The order of the members matters:
// `installation` is given the model and the world, so both are built before it and destroyed after
// it.
struct InstallRun {
    ProductsFixture f;
    FakeInstallWorld world;
    EngineInstallation installation;
    // Stays without a value until the callback runs, which tells a refusal (false) from an answer
    // that never came.
    std::optional<bool> result;

    explicit InstallRun(const char* name)
        : f(QString::fromUtf8(name))
        , installation(*f.model, world)
    {
    }
    void install(Quiet quiet)
    {
        result.reset();
        installation.installEngine(quiet, [this](bool installed) { result = installed; });
    }
    [[nodiscard]] const std::vector<AppEvent>& events() const { return f.model->events().events(); }
    [[nodiscard]] const QList<ToastMessage>& toasts() const { return f.model->toasts(); }
};

TEST(EngineInstallation, AnAskedInstallWhileAWorkerRunsIsRefusedAndSaysWhy)
{
    InstallRun run("install-refused");
    // One entry is enough for several looks, since the fake keeps its last one.
    run.world.held = {workingBlocker()};
    run.install(Quiet::No);

    EXPECT_EQ(run.result, false);
    EXPECT_EQ(run.world.installs, 0);
    EXPECT_TRUE(run.world.stopped.isEmpty());
    // The refusal also records what was found, so that it can be shown elsewhere.
    EXPECT_EQ(run.installation.engineBlocker(), workingBlocker());
    EXPECT_FALSE(run.installation.installingEngine());
    ASSERT_EQ(run.toasts().size(), 1);
    const ToastMessage& toast = run.toasts().front();
    EXPECT_EQ(toast.title, QStringLiteral("The engine was not updated"));
    EXPECT_EQ(toast.text,
              QStringLiteral("The engine cannot be replaced while “shop” is working. Try again when the work is done."));
    EXPECT_EQ(toast.kind, ToastMessage::Kind::Error);
    // Toasts about installing share this key; a later quiet success finds and removes them by it.
    EXPECT_EQ(toast.key, QStringLiteral("engine.install"));
    ASSERT_EQ(toast.actions.size(), 1);
    EXPECT_EQ(toast.actions.front().title, QStringLiteral("Show what is holding it"));
    // The action is run as a click would run it, and has to lead to the preflight page.
    toast.actions.front().perform();
    EXPECT_EQ(run.f.model->route(), Route::of(Route::Kind::Preflight));
    // A refusal is told in a toast but is not an event: nothing was changed.
    EXPECT_TRUE(run.events().empty());
}

// Quiet attempts never stop anything: only a user who asked has left-overs ended.
TEST(EngineInstallation, AQuietInstallIsRefusedSilentlyWhateverHoldsTheEngine)
{
    // Both kinds of blocker are tried because an asked install treats them differently, while a
    // quiet one must not.
    for (const Blocker& blocker : {workingBlocker(), leftoverBlocker()}) {
        InstallRun run("install-quiet-refused");
        run.world.held = {blocker};
        run.install(Quiet::Yes);
        EXPECT_EQ(run.result, false) << blocker.text.toStdString();
        EXPECT_EQ(run.world.installs, 0);
        EXPECT_TRUE(run.world.stopped.isEmpty());
        EXPECT_TRUE(run.toasts().isEmpty());
        // Silent towards the user, yet the blocker is still recorded, just as for an asked
        // install.
        EXPECT_EQ(run.installation.engineBlocker(), blocker);
    }
}

TEST(EngineInstallation, LeftoversAreStoppedFirstWhenTheUserAsked)
{
    InstallRun run("install-leftovers");
    run.world.held = {leftoverBlocker()};
    run.install(Quiet::No);

    EXPECT_EQ(run.world.stopped, leftoverBlocker().leftovers);
    EXPECT_EQ(run.world.stopLimit, std::chrono::milliseconds(3000));
    // One wait follows the stop, and it must end with the engine free. `afterStop` has no value
    // here, so the install goes on.
    EXPECT_EQ(run.world.waitedReadings, (std::vector<int>{12}));
    EXPECT_EQ(run.world.installs, 1);
    EXPECT_EQ(run.result, true);
    // The order is part of the check: the cleanup is logged before the install it made possible.
    ASSERT_EQ(run.events().size(), 2u);
    const AppEvent& cleanup = run.events()[0];
    EXPECT_EQ(cleanup.title, QStringLiteral("Залишки попередніх запусків зупинено"));
    EXPECT_EQ(cleanup.severity, AppEvent::Severity::Info);
    // Each process is written as its name with the process id in brackets, joined by commas in the
    // order given.
    EXPECT_EQ(cleanup.detail, QStringLiteral("watchdog.sh (4242), message-pump.sh (4343)"));
    EXPECT_EQ(run.events()[1].title, QStringLiteral("Движок встановлено"));
    ASSERT_EQ(run.toasts().size(), 1);
    EXPECT_EQ(run.toasts().front().text, QStringLiteral("The engine is ready — corvathane works in the terminal too."));
    EXPECT_EQ(run.toasts().front().kind, ToastMessage::Kind::Success);
}

TEST(EngineInstallation, LeftoversStillThereAfterTheLooksRefuseTheInstall)
{
    InstallRun run("install-leftovers-stay");
    run.world.held = {leftoverBlocker()};
    // One of the two processes outlives the stop, and the look after it finds that one still
    // holding the engine.
    run.world.survivors = {leftoverBlocker().leftovers.front()};
    Blocker still = leftoverBlocker();
    still.leftovers = run.world.survivors;
    run.world.afterStop = still;
    run.install(Quiet::No);

    EXPECT_EQ(run.result, false);
    EXPECT_EQ(run.world.installs, 0);
    // The recorded blocker is the later finding with one left-over, not the first one with two.
    EXPECT_EQ(run.installation.engineBlocker(), still);
    ASSERT_EQ(run.events().size(), 1u);
    EXPECT_EQ(run.events()[0].title, QStringLiteral("Не всі залишки зупинились"));
    EXPECT_EQ(run.events()[0].severity, AppEvent::Severity::Problem);
    ASSERT_EQ(run.toasts().size(), 1);
    EXPECT_EQ(run.toasts().front().title, QStringLiteral("The engine was not updated"));
}

TEST(EngineInstallation, AQuietSuccessTakesAwayEarlierInstallToasts)
{
    InstallRun run("install-quiet-success");
    ToastMessage earlier;
    earlier.text = QStringLiteral("an earlier failure");
    // This toast carries the install key and the next one does not, so the test shows that the
    // key, not the age, decides which is removed.
    earlier.key = QStringLiteral("engine.install");
    run.f.model->postToast(earlier);
    ToastMessage other;
    other.text = QStringLiteral("something else");
    run.f.model->postToast(other);

    run.install(Quiet::Yes);
    EXPECT_EQ(run.result, true);
    // One toast is left, so the quiet success also posted none of its own; the event below is its
    // trace.
    ASSERT_EQ(run.toasts().size(), 1);
    EXPECT_EQ(run.toasts().front().text, QStringLiteral("something else"));
    ASSERT_EQ(run.events().size(), 1u);
    EXPECT_EQ(run.events()[0].title, QStringLiteral("Движок встановлено"));
    EXPECT_EQ(run.events()[0].severity, AppEvent::Severity::Info);
    EXPECT_EQ(run.events()[0].kind, AppEvent::Kind::TaskEdited);
    EXPECT_EQ(run.events()[0].detail, QStringLiteral("installed"));
}

TEST(EngineInstallation, FailuresAreToldLoggedAndReportedUnlessToolsAreMissing)
{
    // Long enough to be cut in the incident, and ending in blank lines with mixed breaks, so that
    // the last line with text has to be searched for.
    const QString longLog = QStringLiteral("x").repeated(900) + QStringLiteral("\ncopying…\nerror: rsync failed\n\n\r\n");
    const QString toolsLog = QStringLiteral(
        "Apple's command line tools are not installed on this Mac, and the engine needs the python3 and git that come "
        "with them. Install the tools, then install the engine again.");
    struct Case {
        const char* name;
        Outcome outcome;
        QString text;
        std::optional<QString> detail;
        bool reported;
        // Tools that are missing are something the user can fix: the toast offers the action and
        // no incident is filed.
        bool toolsAction;
    };
    const Case cases[] = {
        {"error line then blanks", Outcome{false, longLog, std::nullopt, false}, QStringLiteral("error: rsync failed"),
         longLog, true, false},
        {"empty log", Outcome{false, QString(), std::nullopt, false},
         QStringLiteral("The installer stopped without saying why."), std::nullopt, true, false},
        {"status mark only", Outcome{false, QStringLiteral("  ❌  \n"), std::nullopt, false},
         QStringLiteral("The installer stopped without saying why."), QStringLiteral("  ❌  \n"), true, false},
        {"tools missing", Outcome{false, toolsLog, std::nullopt, true}, toolsLog, std::nullopt, false, true},
    };
    for (const Case& c : cases) {
        // Unlike a refusal, a failed install is told even when the attempt was quiet, so both ways
        // share the same expectations.
        for (Quiet quiet : {Quiet::No, Quiet::Yes}) {
            InstallRun run("install-failed");
            run.world.outcomes = {c.outcome};
            run.install(quiet);
            EXPECT_EQ(run.result, false) << c.name;
            ASSERT_EQ(run.toasts().size(), 1) << c.name;
            const ToastMessage& toast = run.toasts().front();
            EXPECT_EQ(toast.title, QStringLiteral("The engine could not be installed")) << c.name;
            EXPECT_EQ(toast.text, c.text) << c.name;
            // The detail holds the log as it came, marks and blank ends included; it is left out
            // when the log is empty or is itself the text shown.
            EXPECT_EQ(toast.detail, c.detail) << c.name;
            ASSERT_EQ(run.events().size(), 1u) << c.name;
            EXPECT_EQ(run.events()[0].title, QStringLiteral("Не вдалося встановити движок")) << c.name;
            EXPECT_EQ(run.events()[0].severity, AppEvent::Severity::Problem) << c.name;
            ASSERT_EQ(run.world.incidents.size(), c.reported ? 1 : 0) << c.name;
            if (c.reported) {
                EXPECT_EQ(run.world.incidents[0].first, QStringLiteral("engine.install_failed"));
                const QString cleaned = EngineInstallation::stripStatusMark(c.outcome.log);
                // The incident gets the end of the cleaned log, where the error stands. The long
                // log is 929 characters once its trailing breaks are gone: 900 x and 29 for the
                // break, "copying…", another break and the error line. The last 800 keep 771 x and
                // those 29.
                EXPECT_EQ(run.world.incidents[0].second, cleaned.right(800)) << c.name;
                EXPECT_LE(run.world.incidents[0].second.size(), 800);
            }
            ASSERT_EQ(toast.actions.size(), c.toolsAction ? 1 : 0) << c.name;
            if (c.toolsAction) {
                EXPECT_EQ(toast.actions[0].title, QStringLiteral("Install command line tools"));
                toast.actions[0].perform();
                EXPECT_EQ(run.world.toolInstalls, 1);
            }
        }
    }
}

TEST(EngineInstallation, ASecondRequestWhileOneRunsIsDropped)
{
    InstallRun run("install-twice");
    // The first install stays open, which is the one way here to make a second request meet a
    // running one.
    run.world.holdInstall = true;
    run.install(Quiet::No);
    EXPECT_TRUE(run.installation.installingEngine());
    std::optional<bool> second;
    run.installation.installEngine(Quiet::No, [&](bool installed) { second = installed; });
    // The dropped request is answered at once with false, so its caller does not hang, and the
    // first caller's answer is still to come.
    EXPECT_EQ(second, false);
    EXPECT_EQ(run.world.installs, 1);
    // The running install is checked before the engine is looked at: the second request caused no
    // look of its own.
    EXPECT_EQ(run.world.blockerLooks, 1);
    ASSERT_TRUE(run.world.pendingInstall);
    run.world.pendingInstall(Outcome{true, QStringLiteral("ok"), std::nullopt, false});
    EXPECT_EQ(run.result, true);
    EXPECT_FALSE(run.installation.installingEngine());
}

TEST(EngineInstallation, TheRetryEndsAtItsFirstLookWhenNothingIsDue)
{
    // Ready, unavailable and a development engine all mean that there is nothing to install, in
    // contrast to the default state of the fake.
    for (const EngineInstaller::State& state :
         {EngineInstaller::State{EngineInstaller::Ready{QStringLiteral("/e")}}, EngineInstaller::State{EngineInstaller::Unavailable{}},
          EngineInstaller::State{EngineInstaller::Development{QStringLiteral("/d")}}}) {
        InstallRun run("retry-ready");
        run.world.state = state;
        run.installation.startRetryTask();
        EXPECT_TRUE(run.installation.retryRunning());
        // A second start while the task runs must not open a second loop; the single wait below
        // proves it.
        run.installation.startRetryTask();
        EXPECT_EQ(run.world.waits, (std::vector<qint64>{60}));
        EXPECT_TRUE(run.world.wake());
        EXPECT_FALSE(run.installation.retryRunning());
        EXPECT_EQ(run.world.installs, 0);
        // Nothing sleeps any more, so the loop really ended and did not merely skip a turn.
        EXPECT_FALSE(run.world.wake());
    }
}

// Every failure doubles the back-off up to 1800 s; each turn still begins with its 60 s pause.
TEST(EngineInstallation, TheRetryBacksOffAfterFailuresAndEndsOnceInstalled)
{
    InstallRun run("retry-backoff");
    // The fake repeats its last outcome, so this one failure serves all seven attempts.
    run.world.outcomes = {Outcome{false, QStringLiteral("error: no"), std::nullopt, false}};
    run.installation.startRetryTask();
    for (int turn = 0; turn < 14; ++turn)
        ASSERT_TRUE(run.world.wake());
    // Read in pairs after 14 wakes: a pause of 60, an install that fails, then a back-off of 60,
    // 120, 240, 480, 960, 1800 and 1800. Doubling 960 would give 1920, which the limit cuts to
    // 1800. The last 60 is the pause still pending, so the next wake leads straight to a look.
    EXPECT_EQ(run.world.waits, (std::vector<qint64>{60, 60, 60, 120, 60, 240, 60, 480, 60, 960, 60, 1800, 60, 1800, 60}));
    EXPECT_EQ(run.world.installs, 7);

    // The engine is held at the next look: no install, no toast, the loop goes on.
    const qsizetype toastsBefore = run.toasts().size();
    run.world.held = {workingBlocker()};
    ASSERT_TRUE(run.world.wake());
    EXPECT_EQ(run.world.installs, 7);
    EXPECT_EQ(run.toasts().size(), toastsBefore);
    // What the retry's own look finds does not end up as the recorded blocker, unlike in a quiet
    // install that is refused.
    EXPECT_FALSE(run.installation.engineBlocker().has_value());

    run.world.held.clear();
    run.world.outcomes = {Outcome{true, QStringLiteral("ok"), std::nullopt, false}};
    // A single wake reaches the next install, so a held engine costs no back-off: the loop went
    // directly to its next pause.
    ASSERT_TRUE(run.world.wake());
    EXPECT_EQ(run.world.installs, 8);
    // Success ends the loop and refreshes the readiness once; the failures before it refreshed
    // nothing.
    EXPECT_EQ(run.world.readinessRefreshes, 1);
    EXPECT_FALSE(run.installation.retryRunning());
    EXPECT_FALSE(run.world.wake());
}

TEST(EngineInstallation, ACancelledRetryLooksOnceMoreThenEnds)
{
    InstallRun run("retry-cancel");
    run.world.outcomes = {Outcome{false, QStringLiteral("error: no"), std::nullopt, false}};
    run.installation.startRetryTask();
    // Cancelling does not take away the sleep under way, so the first wake still leads to an
    // attempt. That fails and sleeps once more; the second wake finds the cancel and ends the
    // loop, and the third finds no sleep.
    run.installation.cancelRetryTask();
    ASSERT_TRUE(run.world.wake());
    EXPECT_EQ(run.world.installs, 1);
    ASSERT_TRUE(run.world.wake());
    EXPECT_FALSE(run.world.wake());
    EXPECT_EQ(run.world.installs, 1);
}

TEST(EngineInstallation, StoppingLeftoversClosesEachNamedSessionAndLogsAll)
{
    InstallRun run("stop-leftovers");
    run.world.survivors = {EngineBusy::Leftover{4242, QStringLiteral("watchdog.sh")}};
    bool done = false;
    run.installation.stopLeftovers(leftoverBlocker().leftovers,
                                   {QStringLiteral("corvathane-a"), QString(), QStringLiteral("corvathane-ab")},
                                   [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(run.world.closed, (QStringList{QStringLiteral("corvathane-a"), QStringLiteral("corvathane-ab")}));
    ASSERT_EQ(run.events().size(), 1u);
    EXPECT_EQ(run.events()[0].title, QStringLiteral("Не всі залишки зупинились"));
    // The detail lists what was asked to stop, processes before sessions, and not just the
    // survivor; the title tells that something stayed.
    EXPECT_EQ(run.events()[0].detail,
              QStringLiteral("watchdog.sh (4242), message-pump.sh (4343), corvathane-a, corvathane-ab"));
}

// The cleaning removes leading marks and the blank space around the text, and lastLine() is
// applied to its result, the way a failure gets its short text. The marks are tried in a fixed
// order, so "⚠️ 🚫 no" loses both, while in "🗑 ⚠️ x" the turn of the warning sign is over once the
// bin is gone and it stays. Line breaks inside the text are kept as they were.
TEST(EngineInstallation, StatusMarksAndLastLines)
{
    struct Case {
        const char* name;
        QString log;
        QString stripped;
        QString last;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("a\nb"), QStringLiteral("a\nb"), QStringLiteral("b")},
        {"mark and spaces", QStringLiteral("  ❌   failed\n"), QStringLiteral("failed"), QStringLiteral("failed")},
        {"two marks in order", QStringLiteral("⚠️ 🚫 no"), QStringLiteral("no"), QStringLiteral("no")},
        {"mark out of order stays", QStringLiteral("🗑 ⚠️ x"), QStringLiteral("⚠️ x"), QStringLiteral("⚠️ x")},
        {"CR LF and blank lines", QStringLiteral("one\r\ntwo\r\n\r\n"), QStringLiteral("one\r\ntwo"), QStringLiteral("two")},
        {"unicode breaks", QStringLiteral("one\u2028two\u0085three\u2029"), QStringLiteral("one\u2028two\u0085three"),
         QStringLiteral("three")},
        {"vertical tab and form feed", QStringLiteral("a\vb\fc"), QStringLiteral("a\vb\fc"), QStringLiteral("c")},
        {"empty", QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EngineInstallation::stripStatusMark(c.log), c.stripped) << c.name;
        EXPECT_EQ(EngineInstallation::lastLine(EngineInstallation::stripStatusMark(c.log)), c.last) << c.name;
    }
}

// Sessions are closed by their exact name: tmux would take "corvathane-a", gone already, for
// the one session it begins.
TEST(EngineInstallation, ASessionIsClosedByItsExactName)
{
    const QString sockets = makeSocketDir(QStringLiteral("tmux-sockets"));
    // The real closeSession() starts its tmux from this process, so the variable has to be set
    // here for it to reach the private server.
    qputenv("TMUX_TMPDIR", sockets.toUtf8());
    auto tmux = [sockets](const QStringList& args) {
        // The test's own server, by its folder, whatever TMUX_TMPDIR says by then.
        QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
        own.insert(QStringLiteral("TMUX_TMPDIR"), sockets);
        // Set when the tests themselves run inside tmux, it names that server and would win over
        // the folder.
        own.remove(QStringLiteral("TMUX"));
        QProcess p;
        p.setProcessEnvironment(own);
        p.start(QStringLiteral("tmux"), args);
        p.waitForFinished(10000);
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // The private server goes with the test, whatever the test's end.
    const std::shared_ptr<void> server(nullptr, [tmux](void*) {
        tmux({QStringLiteral("kill-server")});
        qunsetenv("TMUX_TMPDIR");
    });
    // The first name begins with the one closed below and no other does, which is just when tmux
    // would accept the shorter name for it. The second session shows that a real close leaves
    // others alone.
    tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"), QStringLiteral("corvathane-ab")});
    tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-s"), QStringLiteral("corvathane-c")});

    EngineInstallNeighbours real;
    bool closed = false;
    QObject context;
    real.closeSession(QStringLiteral("corvathane-a"), &context, [&] { closed = true; });
    // Closing a session that is gone must still call back, or a cleanup that waits for it would
    // never finish.
    ASSERT_TRUE(waitFor("closing a session that does not exist", [&] { return closed; }));
    EXPECT_EQ(tmux({QStringLiteral("list-sessions"), QStringLiteral("-F"), QStringLiteral("#S")}).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("corvathane-ab"), QStringLiteral("corvathane-c")}));

    closed = false;
    real.closeSession(QStringLiteral("corvathane-ab"), &context, [&] { closed = true; });
    ASSERT_TRUE(waitFor("closing corvathane-ab", [&] { return closed; }));
    EXPECT_EQ(tmux({QStringLiteral("list-sessions"), QStringLiteral("-F"), QStringLiteral("#S")}).split(u'\n', Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("corvathane-c")}));
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

// Only while an install is due does anything count as holding the engine back.
TEST(EngineInstallation, TheBlockerIsLookedAtOnlyWhileAnInstallIsDue)
{
    struct Case {
        const char* name;
        EngineInstaller::State state;
        bool looked;
    };
    const Case cases[] = {
        {"stale", EngineInstaller::Stale{QStringLiteral("/e")}, true},
        {"not installed", EngineInstaller::NotInstalled{}, true},
        {"ready", EngineInstaller::Ready{QStringLiteral("/e")}, false},
        {"development", EngineInstaller::Development{QStringLiteral("/d")}, false},
        {"unavailable", EngineInstaller::Unavailable{}, false},
    };
    for (const Case& c : cases) {
        InstallRun run("blocker-refresh");
        // An old finding is put in first: when no install is due, the refresh has to clear it
        // without looking, not merely leave it.
        run.installation.setEngineBlocker(leftoverBlocker());
        run.world.state = c.state;
        run.world.held = {workingBlocker()};
        bool done = false;
        run.installation.refreshEngineBlocker([&] { done = true; });
        EXPECT_TRUE(done) << c.name;
        EXPECT_EQ(run.world.blockerLooks, c.looked ? 1 : 0) << c.name;
        EXPECT_EQ(run.installation.engineBlocker(), c.looked ? std::optional<Blocker>(workingBlocker()) : std::nullopt)
            << c.name;
    }
}

// Stops of runs answer from a table, in order; the rest stop at once.
class FakeStops final : public EngineUpdateStopNeighbours {
public:
    // `onStop` runs before the answer, so that a test can change what holds the engine before the
    // caller takes its next step.
    void stopEngineRun(const QString& projectPath, const QString& session, std::function<void(StopOutcome)> done) override
    {
        stopped.append({projectPath, session});
        if (onStop)
            onStop();
        const StopOutcome outcome = answers.isEmpty() ? StopOutcome{} : answers.takeFirst();
        done(outcome);
    }
    void refreshReadiness(std::function<void()> done) override
    {
        ++forcedRefreshes;
        done();
    }
    QList<StopOutcome> answers;
    std::function<void()> onStop;
    QList<QPair<QString, QString>> stopped;
    int forcedRefreshes = 0;
};

// The text names the first holder alone, while the stops go through both in this order.
Blocker twoWorkers()
{
    Blocker b;
    b.text = QStringLiteral("“shop” is working");
    b.holders = {EngineBusy::Holder{QStringLiteral("shop"), QStringLiteral("/work/shop"), QStringLiteral("corvathane-shop")},
                 EngineBusy::Holder{QStringLiteral("blog"), QStringLiteral("/work/blog"), QStringLiteral("corvathane-blog")}};
    return b;
}

// Adds the stop to an install run. The base is built first and destroyed last, so the model
// pointer and the installation that `stop` holds stay valid for its whole life.
struct StopRun : InstallRun {
    FakeStops stops;
    EngineStop stop;
    bool ended = false;

    explicit StopRun(const char* name)
        : InstallRun(name)
        , stop([m = f.model.get()](ToastMessage toast) { m->postToast(std::move(toast)); }, installation, stops)
    {
    }
    void press()
    {
        ended = false;
        stop.stopWorkAndInstallEngine([this] { ended = true; });
    }
    [[nodiscard]] QStringList eventTitles() const
    {
        QStringList titles;
        for (const AppEvent& e : events())
            titles.append(e.title);
        return titles;
    }
};

TEST(EngineStop, NothingHoldingTakesOneLookThenInstallsAndRefreshes)
{
    StopRun run("stop-free");
    // No stop was needed, so there is nothing to wait out and the smaller wait for that case is
    // asked for.
    run.press();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.world.waitedReadings, (std::vector<int>{EngineStop::kLooksWithoutStops}));
    EXPECT_TRUE(run.stops.stopped.isEmpty());
    EXPECT_EQ(run.world.installs, 1);
    EXPECT_EQ(run.stops.forcedRefreshes, 1);
    EXPECT_FALSE(run.stop.stoppingForEngine());
    ASSERT_EQ(run.toasts().size(), 1);
    EXPECT_EQ(run.toasts().front().kind, ToastMessage::Kind::Success);
}

// The first run that does not stop ends it all: its toast, the next run untouched, nothing
// installed.
TEST(EngineStop, ARunThatDoesNotStopEndsItWithItsOwnText)
{
    struct Case {
        StopOutcome outcome;
        const char* text;
    };
    const Case cases[] = {
        {{StopOutcome::Kind::StillRunning, {}}, "“shop” still counts as running. Try again in a moment."},
        {{StopOutcome::Kind::SessionOpen, {}}, "“shop” stopped, but its session is still open."},
        {{StopOutcome::Kind::Failed, {}}, "Could not stop “shop”."},
        {{StopOutcome::Kind::Failed, QStringLiteral("no such run")}, "Could not stop “shop”: no such run"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StopRun run("stop-fails");
        run.world.held = {twoWorkers()};
        run.stops.answers = {c.outcome};
        run.press();
        ASSERT_TRUE(run.ended);
        // Blog is the second holder and does not appear: the stops run one after the other, and
        // the first failure ends the series.
        EXPECT_EQ(run.stops.stopped, (QList<QPair<QString, QString>>{{QStringLiteral("/work/shop"),
                                                                      QStringLiteral("corvathane-shop")}}));
        EXPECT_EQ(run.world.installs, 0);
        EXPECT_TRUE(run.world.waitedReadings.empty());
        ASSERT_EQ(run.toasts().size(), 1);
        EXPECT_EQ(run.toasts().front().text, QString::fromUtf8(c.text));
        EXPECT_EQ(run.toasts().front().kind, ToastMessage::Kind::Error);
        // The readiness is refreshed after a failed stop as well, since the runs may have changed
        // even though nothing was installed.
        EXPECT_EQ(run.stops.forcedRefreshes, 1);
        EXPECT_FALSE(run.stop.stoppingForEngine());
    }
}

// After the runs stop, what earlier runs left behind is cleared; the install follows only
// when the engine then comes free.
TEST(EngineStop, LeftoversAfterTheStopsAreClearedBeforeTheInstall)
{
    Blocker watchdog;
    watchdog.text = QStringLiteral("a watchdog.sh from an earlier run is still going");
    watchdog.leftovers = {EngineBusy::Leftover{4242, QStringLiteral("watchdog.sh")}};
    watchdog.orphanSessions = {QStringLiteral("corvathane-old")};
    struct Case {
        bool survives;
        const char* eventTitle;
        int installs;
    };
    for (const Case& c : {Case{false, "Залишки попередніх запусків зупинено", 1},
                          Case{true, "Не всі залишки зупинились", 0}}) {
        SCOPED_TRACE(c.eventTitle);
        StopRun run("stop-leftovers");
        run.world.held = {twoWorkers()};
        // Once stopped, the workers no longer hold the engine.
        run.stops.onStop = [&run] { run.world.held.clear(); };
        // One entry for the wait after the stops. The wait after the cleanup then finds the list
        // used up and gets `afterStop`: free in the first case, the watchdog again in the second.
        run.world.looks = {watchdog};
        if (c.survives) {
            run.world.survivors = watchdog.leftovers;
            run.world.afterStop = watchdog;
        }
        run.press();
        ASSERT_TRUE(run.ended);
        EXPECT_EQ(run.stops.stopped.size(), 2);
        // Two waits in this order: one lets the stopped runs disappear, the other gives the
        // left-overs time to go.
        EXPECT_EQ(run.world.waitedReadings,
                  (std::vector<int>{EngineStop::kLooksAfterStops, EngineStop::kLooksAfterLeftovers}));
        EXPECT_EQ(run.world.closed, QStringList{QStringLiteral("corvathane-old")});
        ASSERT_FALSE(run.events().empty());
        // The front is checked because a successful install adds its own event after the cleanup.
        EXPECT_EQ(run.events().front().title, QString::fromUtf8(c.eventTitle));
        EXPECT_EQ(run.events().front().detail, QStringLiteral("watchdog.sh (4242), corvathane-old"));
        EXPECT_EQ(run.world.installs, c.installs);
        EXPECT_EQ(run.installation.engineBlocker().has_value(), c.survives);
        if (c.survives) {
            ASSERT_EQ(run.toasts().size(), 1);
            EXPECT_EQ(run.toasts().front().text,
                      QStringLiteral("The engine cannot be replaced while a watchdog.sh from an earlier run is still "
                                     "going. Try again when the work is done."));
        }
        EXPECT_FALSE(run.stop.stoppingForEngine());
    }
}

TEST(EngineStop, PressingItWhileAnInstallOrAStopRunsDoesNothing)
{
    StopRun run("stop-twice");
    run.world.holdInstall = true;
    run.install(Quiet::No);
    ASSERT_TRUE(run.installation.installingEngine());
    run.press();
    // The press still calls back at once, so a caller waiting for its end is not left hanging.
    EXPECT_TRUE(run.ended);
    EXPECT_FALSE(run.stop.stoppingForEngine());
    EXPECT_EQ(run.world.blockerLooks, 1) << "only the install's own look";

    // Released from the install, a stop that reaches its own install is held there too.
    auto pending = std::move(run.world.pendingInstall);
    pending(Outcome{true, QStringLiteral("installed"), QStringLiteral("/engine"), false});
    run.press();
    ASSERT_TRUE(run.stop.stoppingForEngine());
    bool second = false;
    run.stop.stopWorkAndInstallEngine([&] { second = true; });
    EXPECT_TRUE(second);
    // One install from the plain request and one from the stop; the press in between added none.
    EXPECT_EQ(run.world.installs, 2);
    run.world.pendingInstall(Outcome{true, QStringLiteral("installed"), QStringLiteral("/engine"), false});
    EXPECT_TRUE(run.ended);
    EXPECT_FALSE(run.stop.stoppingForEngine());
}

// A terminal fix's notices, into the model as the application's wiring hands them over.
TerminalCommands::Notices noticesOf(AppModel& model)
{
    return {&model, [&model](ToastMessage toast) { model.postToast(std::move(toast)); }};
}

// A fix that cannot open a terminal leaves its command on the clipboard and says so; a name
// that is no package name is refused and nothing is copied.
TEST(TerminalCommands, WithoutATerminalTheFixIsOnTheClipboardAndTold)
{
    ProductsFixture f(QStringLiteral("terminal-fix"));
    const QByteArray oldPath = qgetenv("PATH");
    // An empty folder as the whole PATH, so that no terminal can be found by name, whatever the
    // machine has installed.
    qputenv("PATH", makeTempDir(QStringLiteral("terminal-none")).toUtf8());
    TerminalCommands::installPackages(noticesOf(*f.model), {QStringLiteral("git"), QStringLiteral("python3")});
    const QString line = QStringLiteral("sudo apt-get install -y git python3");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), line);
    ASSERT_EQ(f.model->toasts().size(), 1);
    EXPECT_EQ(f.model->toasts().front().text,
              QStringLiteral("Orvane could not open Terminal. The command is on your clipboard: ") + line);
    EXPECT_EQ(f.model->toasts().front().kind, ToastMessage::Kind::Error);

    // A known text, so that an untouched clipboard can be told from one that was written again.
    QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
    TerminalCommands::installPackages(noticesOf(*f.model), {QStringLiteral("jq; reboot")});
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("mine"));
    // The first toast is still there, so the refusal is the second one, at the back.
    ASSERT_EQ(f.model->toasts().size(), 2);
    EXPECT_EQ(f.model->toasts().back().text, QStringLiteral("Nothing was installed: “jq; reboot” is not a package name."));
    qputenv("PATH", oldPath);
}

// A terminal that starts but ends with an error at once (it cannot open its window, or cannot
// run the command: GitHub's "Sign in…" on a desktop whose terminal takes no command line) is
// no terminal for the user either: the command goes to the clipboard and a toast says so.
TEST(TerminalCommands, ATerminalThatFailsAtOnceLeavesTheFixOnTheClipboardAndTold)
{
    ProductsFixture f(QStringLiteral("terminal-failing"));
    const QString folder = makeTempDir(QStringLiteral("terminal-failing-bin"));
    QFile stub(folder + QStringLiteral("/x-terminal-emulator"));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write("#!/bin/sh\necho 'cannot open display' >&2\nexit 1\n");
    // Closed before it is started: the text has to be on disk, and Linux refuses to execute a file
    // that is open for writing.
    stub.close();
    stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // The stub's folder comes first, so it is found before a real terminal; the old PATH stays
    // behind it.
    qputenv("PATH", folder.toUtf8() + ':' + oldPath);
    QGuiApplication::clipboard()->setText(QStringLiteral("mine"));

    TerminalCommands::run(noticesOf(*f.model), {QStringLiteral("gh"), QStringLiteral("auth"), QStringLiteral("login")});
    // The failure is known once the started process has ended, so the toast comes later through
    // the event loop, unlike in the test above.
    EXPECT_TRUE(waitFor("the failed terminal told", [&] { return !f.model->toasts().empty(); }));
    qputenv("PATH", oldPath);
    ASSERT_EQ(f.model->toasts().size(), 1);
    EXPECT_EQ(f.model->toasts().front().text,
              QStringLiteral("Orvane could not open Terminal. The command is on your clipboard: gh auth login"));
    EXPECT_EQ(f.model->toasts().front().kind, ToastMessage::Kind::Error);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("gh auth login"));
}

} // namespace
} // namespace orvane::test
