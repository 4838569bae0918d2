#include "engine/files/DecisionKey.h"
#include "engine/files/EvidenceReader.h"
#include "engine/files/InstanceQuestions.h"
#include "engine/client/SupervisorClient.h"
#include "engine/client/SnapshotReader.h"
#include "engine/client/WorkerEnvironmentProbe.h"
#include "persistence/PrivateTempFolder.h"

#include "model/work/Evidence.h"
#include "model/work/Finding.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include "EngineStateBuilder.h"
#include "FakeProcess.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>

using namespace orvane;
using test::EngineStateBuilder;
using test::StateEntry;

namespace {

QString questionScreen()
{
    return QStringList{
        "────────────────────────────────",
        "Which branch should I use?",
        "❯ 1. main",
        "  2. dev",
        "────────────────────────────────",
        "Enter to select · Tab/Arrow keys to navigate · Esc to cancel",
    }
        .join(u'\n');
}

class SupervisorClientSnapshotTest : public ::testing::Test {
protected:
    QString state = test::makeTempDir(QStringLiteral("engine"));
    EngineStateBuilder builder{state};
    SupervisorClient client{SupervisorPaths{state}, std::nullopt};
    QDateTime t0 = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

    // Screens by session; records which sessions were captured and when.
    std::map<QString, QString> screens;
    std::mutex mutex;
    QStringList captured;
    QDateTime lastCapture;

    void SetUp() override
    {
        client.snapshot().setPaneCapture([this](const QString& session, int lines) {
            const std::lock_guard lock(mutex);
            EXPECT_EQ(lines, 160);
            captured << session;
            lastCapture = QDateTime::currentDateTimeUtc();
            const auto it = screens.find(session);
            return it == screens.end() ? QString() : it->second;
        });
    }

    void TearDown() override { orvane::test::removeTree(QDir::homePath() + "/.claude"); }

    void claudeSession(const QString& session, qint64 pid, const char* status)
    {
        test::writeFile(QDir::homePath() + "/.claude/sessions/" + session + ".json",
                        QJsonDocument(QJsonObject{{"tmux", session + ":0.0"}, {"pid", double(pid)}, {"status", status}}).toJson());
    }
    void instance(const QString& name, std::vector<StateEntry> extra, std::optional<QDateTime> started = {})
    {
        extra.push_back(StateEntry::file("project", "/work/" + name.toUtf8()));
        if (started)
            extra.push_back(StateEntry::file("started-at", "", *started));
        builder.instance(name, extra);
    }
    const SupervisorInstance& find(const SupervisorSnapshot& s, const QString& slug)
    {
        for (const auto& i : s.instances) {
            if (i.slug == slug)
                return i;
        }
        ADD_FAILURE() << "no instance " << slug.toStdString();
        return s.instances.front();
    }
};

} // namespace

TEST_F(SupervisorClientSnapshotTest, ScreensOfWaitingWorkersWithoutAQuestionAreRead)
{
    const test::FakeProcess claude(QStringLiteral("claude"));
    const QJsonObject askUser{{"questions", QJsonArray{QJsonObject{{"question", "From the hook?"}}}}};
    instance("asked", {StateEntry::json("ask-user.json", askUser)}, t0);
    instance("screen", {StateEntry::json("screen-wait.json", {{"at", 1'772'000'000}})}, t0.addSecs(1));
    instance("blank", {StateEntry::json("permission-wait.json", {{"at", 1'772'000'000}})}, t0.addSecs(2));
    instance("waiting", {StateEntry::file("session", "corvathane-waiting")}, t0.addSecs(3));
    instance("capital", {StateEntry::file("session", "corvathane-capital")}, t0.addSecs(4));
    instance("working", {}, t0.addSecs(5));
    claudeSession("corvathane-asked", claude.pid(), "waiting");
    claudeSession("corvathane-waiting", claude.pid(), "waiting");
    claudeSession("corvathane-capital", claude.pid(), "Waiting");
    screens["corvathane-screen"] = questionScreen();
    screens["corvathane-waiting"] = questionScreen();
    screens["corvathane-blank"] = QStringLiteral("$ make\nok\n");

    const QDateTime before = QDateTime::currentDateTimeUtc();
    const SupervisorSnapshot s = client.snapshot().read();
    captured.sort();
    EXPECT_EQ(captured, (QStringList{"corvathane-blank", "corvathane-screen", "corvathane-waiting"}));
    EXPECT_EQ(find(s, "asked").pendingQuestion->questions[0].question, QStringLiteral("From the hook?"));
    ASSERT_TRUE(find(s, "screen").pendingQuestion);
    EXPECT_EQ(find(s, "screen").pendingQuestion->source, PendingUserQuestion::Source::Terminal);
    EXPECT_EQ(find(s, "screen").pendingQuestion->questions[0].options, (std::vector<QString>{"main", "dev"}));
    EXPECT_TRUE(find(s, "waiting").pendingQuestion);
    EXPECT_FALSE(find(s, "blank").pendingQuestion);
    EXPECT_FALSE(find(s, "capital").pendingQuestion);
    EXPECT_GE(s.takenAt, lastCapture);
    EXPECT_GE(lastCapture, before);
    ASSERT_EQ(s.instances.size(), 6u);
    EXPECT_EQ(s.instances.front().slug, QStringLiteral("working"));
}

TEST_F(SupervisorClientSnapshotTest, UsageModeAndQueue)
{
    builder.write({StateEntry::file("usage.json", "{not json"),
                   StateEntry::file("codex-usage.json", R"({"ts":1772000000,"plan":"pro","five_hour":{"used_percentage":40}})"),
                   StateEntry::file("queue/current", "7-fix\n")});
    SupervisorSnapshot s = client.snapshot().read();
    EXPECT_EQ(s.capacity.claude, UsageSnapshot::absent());
    EXPECT_NE(s.capacity.codex, UsageSnapshot::absent());
    EXPECT_FALSE(s.corvathaneModeActive);
    EXPECT_EQ(s.queue.current, QStringLiteral("7-fix"));
    EXPECT_TRUE(s.instances.empty());

    builder.write({StateEntry::file("corvathane-mode", "")});
    EXPECT_TRUE(client.snapshot().read().corvathaneModeActive);
    QFile::remove(state + "/corvathane-mode");
    builder.write({StateEntry::dir("corvathane-mode")});
    EXPECT_TRUE(client.snapshot().read().corvathaneModeActive);
}

TEST_F(SupervisorClientSnapshotTest, MissingStateFolderGivesTheEmptySnapshot)
{
    SupervisorClient none(SupervisorPaths{state + "/missing"}, std::nullopt);
    none.snapshot().setPaneCapture([](const QString&, int) { return QString(); });
    const SupervisorSnapshot s = none.snapshot().read();
    EXPECT_TRUE(s.instances.empty());
    EXPECT_EQ(s.queue, QueueState{});
    EXPECT_EQ(s.capacity, CapacitySnapshot{});
}

TEST_F(SupervisorClientSnapshotTest, TheSnapshotSaysWhetherItsInstanceListingWasWhole)
{
    instance("a", {}, t0);
    EXPECT_TRUE(client.snapshot().read().instancesWhole);
    builder.instance("rewriting", {StateEntry::file("project", "")});
    const SupervisorSnapshot partial = client.snapshot().read();
    EXPECT_FALSE(partial.instancesWhole);
    EXPECT_EQ(partial.instances.size(), 1u);
    orvane::test::removeTree(state + "/instances");
    builder.write({StateEntry::file("instances", "")});
    EXPECT_FALSE(client.snapshot().read().instancesWhole);
    SupervisorClient none(SupervisorPaths{state + "/missing"}, std::nullopt);
    EXPECT_TRUE(none.snapshot().read().instancesWhole) << "no state folder yet lists no instances, wholly";
}

TEST_F(SupervisorClientSnapshotTest, SnapshotArrivesOnTheCallersThread)
{
    instance("a", {}, t0);
    std::optional<SupervisorSnapshot> got;
    QObject receiver;
    client.snapshot().take(&receiver, [&](const SupervisorSnapshot& s) {
        EXPECT_EQ(QThread::currentThread(), receiver.thread());
        got = s;
    });
    ASSERT_TRUE(test::waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(got->instances.size(), 1u);
}

TEST_F(SupervisorClientSnapshotTest, ReadersOfTheStateFolder)
{
    instance("app-1", {StateEntry::json("reports/review.json", {{"findings", "STATE: done\n- a finding"}}),
                       StateEntry::json("evidence/s1/evidence.json", {{"session_id", "s1"}})});
    builder.write({StateEntry::file("runs/r1/findings.jsonl", "{\"text\":\"x\"}\n")});
    const EvidenceReader reader(state);
    EXPECT_EQ(reader.reviewFindings("app-1"), QStringLiteral("- a finding"));
    EXPECT_EQ(reader.runFindings("r1").size(), 1u);
    EXPECT_EQ(EvidenceReader::latestEvidenceFolder(state + "/instances/app-1"), QStringLiteral("s1"));
    EXPECT_EQ(EvidenceReader(state).latestEvidence(state + "/instances/app-1")->sessionID, QStringLiteral("s1"));
    EXPECT_TRUE(InstanceQuestions(state, DecisionKey::shared())
                    .answerCodexDecision("app-1", "42", "wait", QDateTime::currentDateTimeUtc()));
    EXPECT_TRUE(QFileInfo::exists(state + "/instances/app-1/codex-decision-answer.json"));
    EXPECT_TRUE(QFileInfo::exists(state + "/decision-key.pem"));
}

// The default capture asks a real tmux server (a private one: TMUX_TMPDIR is this test's).
TEST_F(SupervisorClientSnapshotTest, DefaultCaptureReadsTheWorkersPane)
{
    const QString tmp = test::makeSocketDir(QStringLiteral("tmux"));
    qputenv("TMUX_TMPDIR", tmp.toUtf8());
    test::writeFile(tmp + "/screen.txt", questionScreen().toUtf8() + "\n");
    SupervisorClient real(SupervisorPaths{state}, std::nullopt);
    // The test's own tmux calls name its server's folder themselves: never another server.
    QProcessEnvironment ownServer = QProcessEnvironment::systemEnvironment();
    ownServer.insert(QStringLiteral("TMUX_TMPDIR"), tmp);
    ownServer.remove(QStringLiteral("TMUX"));
    auto tmux = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(ownServer);
        p.start(QStringLiteral("tmux"), args);
        p.waitForFinished();
        return p.exitCode();
    };
    ASSERT_EQ(tmux({"new-session", "-d", "-x", "200", "-y", "50", "-s", "corvathane-app", "cat " + tmp + "/screen.txt; sleep 600"}), 0);
    // A session whose name starts the same way must not be read instead.
    ASSERT_EQ(tmux({"new-session", "-d", "-s", "corvathane-app-old", "echo other; sleep 600"}), 0);
    instance("app", {StateEntry::json("screen-wait.json", {{"at", 1'772'000'000}})}, t0);
    instance("app-old", {StateEntry::file("session", "corvathane-ap"), StateEntry::json("screen-wait.json", {{"at", 1}})}, t0);
    const bool shown = test::waitFor([&] {
        QProcess p;
        p.setProcessEnvironment(ownServer);
        p.start(QStringLiteral("tmux"), {"capture-pane", "-p", "-t", "=corvathane-app:"});
        p.waitForFinished();
        return p.readAllStandardOutput().contains("Enter to select");
    });
    SupervisorSnapshot s;
    if (shown)
        s = real.snapshot().read();
    tmux({"kill-server"});
    ASSERT_TRUE(shown);
    ASSERT_TRUE(find(s, "app").pendingQuestion);
    EXPECT_EQ(find(s, "app").pendingQuestion->questions[0].question, QStringLiteral("Which branch should I use?"));
    EXPECT_FALSE(find(s, "app-old").pendingQuestion);
}

// ---- worker environment probe ------------------------------------------------------------

namespace {

WorkerEnvironment someEnvironment(const QDateTime& at)
{
    WorkerEnvironment env;
    env.servers = {{"github", "connected"}};
    env.checkedAt = at;
    return env;
}

} // namespace

TEST_F(SupervisorClientSnapshotTest, ProbesAtMostOnceAnHourAndOneAtATime)
{
    int gathers = 0;
    std::function<void(const std::optional<WorkerEnvironment>&)> pending;
    client.environmentProbe().setGather([&](QObject*, std::function<void(const std::optional<WorkerEnvironment>&)> done) {
        ++gathers;
        pending = std::move(done);
    });
    const QDateTime ten = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    std::vector<std::optional<WorkerEnvironment>> answers;
    auto probe = [&](const QDateTime& now) {
        client.environmentProbe().probe(now, &client, [&](const std::optional<WorkerEnvironment>& e) { answers.push_back(e); });
    };

    probe(ten);
    EXPECT_EQ(gathers, 1);
    probe(ten.addSecs(5)); // one runs: answered at once with what is recorded
    EXPECT_EQ(gathers, 1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::nullopt);

    pending(std::nullopt); // the probe found nothing
    probe(ten.addSecs(59 * 60));
    EXPECT_EQ(gathers, 1);
    probe(ten.addSecs(61 * 60));
    EXPECT_EQ(gathers, 2);
    pending(someEnvironment(ten.addSecs(61 * 60)));
    EXPECT_EQ(answers.back(), someEnvironment(ten.addSecs(61 * 60)));
    EXPECT_EQ(client.environmentProbe().recorded(), someEnvironment(ten.addSecs(61 * 60)));

    // The record is on disk for the next process, with its date as seconds since 2001.
    ASSERT_TRUE(test::waitFor("the record written", [&] { return QFileInfo::exists(state + "/worker-environment.json"); }));
    SupervisorClient next(SupervisorPaths{state}, std::nullopt);
    EXPECT_EQ(next.environmentProbe().recorded(), client.environmentProbe().recorded());
    const QJsonObject file = QJsonDocument::fromJson(test::readFile(state + "/worker-environment.json")).object();
    EXPECT_DOUBLE_EQ(file.value("checkedAt").toDouble(), double(ten.addSecs(61 * 60).toSecsSinceEpoch() - 978307200));
}

TEST_F(SupervisorClientSnapshotTest, ARecordOfAnotherFormIsReprobedAndRewritten)
{
    builder.write({StateEntry::json("worker-environment.json", {{"servers", QJsonArray{}}, {"tools", QJsonArray{"git"}},
                                                                {"checkedAt", "2026-03-01T10:00:00Z"}})});
    EXPECT_EQ(client.environmentProbe().recorded(), std::nullopt);
    int gathers = 0;
    client.environmentProbe().setGather([&](QObject*, std::function<void(const std::optional<WorkerEnvironment>&)> done) {
        ++gathers;
        done(someEnvironment(QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC)));
    });
    client.environmentProbe().probe(QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC), &client, [](const auto&) {});
    EXPECT_EQ(gathers, 1);
    ASSERT_TRUE(test::waitFor("the record rewritten", [&] {
        return SupervisorClient(SupervisorPaths{state}, std::nullopt).environmentProbe().recorded().has_value();
    }));
    EXPECT_EQ(SupervisorClient(SupervisorPaths{state}, std::nullopt).environmentProbe().recorded(),
              someEnvironment(QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC)));
}

TEST_F(SupervisorClientSnapshotTest, TheRecordIsWrittenOffTheCallersThread)
{
    // The executor held busy: a write the caller did itself would be on disk at once.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    client.perform(&client, [released] { released.wait(); return 0; }, [](int) {});
    client.environmentProbe().setGather([&](QObject*, std::function<void(const std::optional<WorkerEnvironment>&)> done) {
        done(someEnvironment(QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC)));
    });
    std::optional<WorkerEnvironment> answered;
    client.environmentProbe().probe(QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC), &client,
                                    [&](const std::optional<WorkerEnvironment>& e) { answered = e; });
    EXPECT_EQ(answered, someEnvironment(QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC)));
    EXPECT_FALSE(QFileInfo::exists(state + "/worker-environment.json"));
    release.set_value();
    ASSERT_TRUE(test::waitFor("the record written", [&] { return QFileInfo::exists(state + "/worker-environment.json"); }));
    EXPECT_EQ(SupervisorClient(SupervisorPaths{state}, std::nullopt).environmentProbe().recorded(), answered);
}

TEST_F(SupervisorClientSnapshotTest, ARecordThatCannotBeWrittenIsKeptInMemoryAndLogged)
{
    test::LogCapture log("app.orvane.engine");
    ASSERT_TRUE(QDir().mkpath(state + "/worker-environment.json")); // nothing can be renamed over it
    client.environmentProbe().setGather([&](QObject*, std::function<void(const std::optional<WorkerEnvironment>&)> done) {
        done(someEnvironment(QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC)));
    });
    client.environmentProbe().probe(QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC), &client, [](const auto&) {});
    ASSERT_TRUE(test::waitFor("the failed write logged", [&] {
        return !log.startingWith("the worker environment could not be written").isEmpty();
    }));
    EXPECT_EQ(client.environmentProbe().recorded(), someEnvironment(QDateTime(QDate(2026, 3, 2), QTime(8, 0), Qt::UTC)));
    EXPECT_TRUE(QFileInfo(state + "/worker-environment.json").isDir());
}

TEST_F(SupervisorClientSnapshotTest, GatherFindsServersAndTheToolsOnThePath)
{
    // The fake claude of the test fixtures prints this for "claude mcp list".
    qputenv("FAKE_CLAUDE_OUTPUT", "Checking MCP server health...\n\ngithub: npx server-github - \u2713 Connected\n"
                                  "db: node db.js - \u2717 Failed to connect\n");
    const QString log = test::makeTempDir("mcp-probe-log");
    qputenv("FAKE_AGENT_LOG", log.toUtf8());
    std::optional<std::optional<WorkerEnvironment>> got;
    QObject receiver;
    client.environmentProbe().gather(&receiver, [&](const std::optional<WorkerEnvironment>& e) { got = e; });
    ASSERT_TRUE(test::waitFor([&] { return got.has_value(); }, std::chrono::seconds(90)));
    qunsetenv("FAKE_CLAUDE_OUTPUT");
    qunsetenv("FAKE_AGENT_LOG");
    ASSERT_TRUE(*got);
    EXPECT_EQ((*got)->servers, (std::vector<WorkerEnvironment::Server>{{"github", "connected"}, {"db", "failed"}}));
    // The listing ran in an empty folder of our own, mode 0700, gone afterwards.
    const QString cwd = QString::fromUtf8(test::readFile(log + "/claude.cwd")).trimmed();
    const auto privateFolder = PrivateTempFolder::path();
    ASSERT_TRUE(privateFolder);
    EXPECT_TRUE(cwd.startsWith(QFileInfo(*privateFolder).canonicalFilePath() + "/")) << cwd.toStdString();
    EXPECT_EQ(QString::fromUtf8(test::readFile(log + "/claude.cwdmode")).trimmed(), "700");
    EXPECT_EQ(QString::fromUtf8(test::readFile(log + "/claude.cwdentries")).trimmed(), "0");
    EXPECT_TRUE(test::waitFor("the probe folder removed", [&] { return !QFileInfo::exists(cwd); }));
    EXPECT_TRUE((*got)->tools.contains("git"));
    EXPECT_TRUE((*got)->tools.contains("jq"));
    EXPECT_FALSE((*got)->tools.contains("xcodebuild"));
    EXPECT_TRUE((*got)->checkedAt);
}

TEST_F(SupervisorClientSnapshotTest, IsolatedRunsAnswerOutputAndLaunch)
{
    std::optional<std::pair<QString, bool>> got;
    QObject receiver;
    client.environmentProbe().runIsolated(QStringLiteral("printf '%s-%s' \"$1\" \"$2\""), {"a b", "$(c)"}, std::chrono::seconds(10), &receiver,
                       [&](const QString& out, bool launched) { got = {out, launched}; });
    ASSERT_TRUE(test::waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(got->first, QStringLiteral("a b-$(c)"));
    EXPECT_TRUE(got->second);
}

namespace {

// Runs one of the engine's own shell functions against the test's state folder.
void runEngineFunction(const QString& state, const QString& script, const QProcessEnvironment& extra = {})
{
    QProcess bash;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("STATE_DIR"), state);
    environment.insert(QStringLiteral("ENGINE_DIR"), QStringLiteral(ORVANE_TEST_SOURCE_DIR "/resources/engine"));
    for (const QString& name : extra.keys())
        environment.insert(name, extra.value(name));
    bash.setProcessEnvironment(environment);
    bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral(R"(source "$ENGINE_DIR/lib/engine-common.sh" && source "$ENGINE_DIR/lib/browser-access.sh" && )") + script});
    ASSERT_TRUE(bash.waitForFinished(60000));
    ASSERT_EQ(bash.exitCode(), 0) << bash.readAllStandardError().toStdString();
}

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(ORVANE_TEST_SOURCE_DIR "/tests/fixtures/engine/") + QLatin1StringView(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

} // namespace

// The engine's records of a run, as its own test holds them to the fixtures and as its own
// functions write them: how the worker signed in, and the engine's unattended mode.
TEST_F(SupervisorClientSnapshotTest, TheEnginesRunMarksReachTheSnapshot)
{
    instance("chat", {StateEntry::file("auth-mode", fixture("auth-mode"))});
    builder.write({StateEntry::file("corvathane-mode", fixture("corvathane-mode"))});
    SupervisorSnapshot s = client.snapshot().read();
    EXPECT_EQ(find(s, "chat").authMode, QStringLiteral("subscription"));
    EXPECT_TRUE(s.corvathaneModeActive);
    QFile::remove(state + "/corvathane-mode");

    // A run without the user starts (its token and its mark), then ends.
    instance("night", {});
    QProcessEnvironment key;
    key.insert(QStringLiteral("ANTHROPIC_API_KEY"), QStringLiteral("sk-ant-api03-x"));
    runEngineFunction(state, QStringLiteral("SUPERVISOR_UNATTENDED=1 browser_access_grant night && run_marks_auth_mode night claude"), key);
    s = client.snapshot().read();
    EXPECT_TRUE(s.corvathaneModeActive);
    EXPECT_EQ(find(s, "night").authMode, QStringLiteral("api-key"));
    runEngineFunction(state, QStringLiteral("browser_access_revoke night"));
    EXPECT_FALSE(client.snapshot().read().corvathaneModeActive);

    // A chat with the user does not put the engine in its unattended mode.
    runEngineFunction(state, QStringLiteral("browser_access_grant chat"));
    EXPECT_FALSE(client.snapshot().read().corvathaneModeActive);
}
