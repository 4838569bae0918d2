/*
 * Checks how RepairWiring joins the repairs to the application: attach() ends left-over agents and
 * settles the pending reports, request() turns a repair into what the agent is asked, and
 * failure() turns an incident into a report's input. The report tests use the process-wide
 * ReportOutbox and an environment variable, so RelayReports sets both up and clears them again
 * around each test. An incident goes from ChatAreaRepairs through the outbox to a relay on the
 * loopback, where the body that was really sent can be read.
 */
#include "care/repair/RepairAgents.h"
#include "app/wiring/RepairWiring.h"
#include "care/reports/ReportEndpoint.h"
#include "care/reports/ReportOutbox.h"
#include "chat/ChatArea.h"
#include "chat/repair/ChatAreaRepairs.h"
#include "chat/repair/RepairProcess.h"
#include "core/AppModel.h"
#include "core/CoreTestSupport.h"
#include "core/ModelRun.h"
#include "engine/files/InstanceNames.h"
#include "reports/LoopbackRelay.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace orvane {
namespace {

TEST(RepairWiring, AttachingEndsTheLeftOversAndGivesTheRepairsTheirAgents)
{
    test::ModelFixture base(QStringLiteral("repair-wiring"));
    AppModel& model = base.open();
    auto [run, area] = ChatArea::createRun(model);
    ASSERT_NE(area, nullptr);
    ChatAreaRepairs* repairs = area->findChild<ChatAreaRepairs*>();
    ASSERT_NE(repairs, nullptr);
    // A live process with a proper pid file, as a run that ended early would leave it. It has to
    // be in place before attach(), which does the clearing.
    QProcess leftover;
    leftover.start("sleep", {"120"});
    ASSERT_TRUE(leftover.waitForStarted());
    ASSERT_TRUE(RepairProcess::writePidFile(RepairProcess::pidFilePath(repairs->stateDir(), QUuid::createUuid()),
                                            leftover.processId()));

    RepairAgents* agents = RepairWiring::attach(model, *area);
    ASSERT_NE(agents, nullptr);
    // The sleep would last 120 seconds, so ending within 30 shows that it was stopped.
    EXPECT_TRUE(leftover.waitForFinished(30'000));
    EXPECT_TRUE(QDir(repairs->stateDir() + "/repairs").isEmpty());
}

TEST(RepairWiring, TheRequestNamesOnlyTheFoldersThatExist)
{
    test::ModelFixture base(QStringLiteral("repair-request"));
    AppModel& model = base.open();
    const QString folder = test::makeTempDir("repair-request-folder");
    ChatRepair repair;
    // Only the error is set, so the values below show what a request holds for a repair with no
    // agent chosen and no folders on disk.
    repair.error = "index.lock exists";
    RepairSession::Request r = RepairWiring::request(model, repair, folder);
    EXPECT_EQ(r.errorText, "index.lock exists");
    EXPECT_EQ(r.folder, folder);
    // The state folder is left out because it does not exist yet; the same call names it further
    // down once it has been made.
    EXPECT_FALSE(r.stateFolder);
    EXPECT_EQ(r.languageName, "English");
    EXPECT_FALSE(r.preferClaude);

    // Both folders carry the instance name worked out from the project folder, so a name made in
    // any other way would not be found.
    const QString instance = InstanceNames::instanceName(folder);
    const QString state = QDir(base.engineState).filePath("instances/" + instance);
    const QString undelivered = QDir(base.engineState).filePath("undelivered/" + instance);
    QDir().mkpath(state);
    QDir().mkpath(undelivered);
    // A repair that already names Claude as its agent makes the request prefer it.
    repair.agent = ChatRepair::Agent::Claude;
    r = RepairWiring::request(model, repair, folder);
    EXPECT_EQ(r.stateFolder, state);
    ASSERT_FALSE(r.readOnly.isEmpty());
    // Only the last entry is compared, as other read-only folders may stand before it. The ASSERT
    // above keeps last() from being called on an empty list.
    EXPECT_EQ(r.readOnly.last(), undelivered);
    EXPECT_TRUE(r.preferClaude);
}

TEST(RepairWiring, AnIncidentBecomesTheFailureTheReportsTake)
{
    const QUuid report = QUuid::createUuid();
    const QUuid chat = QUuid::createUuid();
    // The project is the cause, yet a product bug is noted as well; both have to reach the report.
    const RepairFinding finding{.fixed = false, .cause = "project", .summary = "a lock", .changed = {},
                                .productBug = "the lock outlived its run", .retrySafe = true};
    struct Case {
        RepairIncident incident;
        IncidentFailure::Finding expectedFinding;
        bool hasFinding;
    };
    // One incident with a finding and one where no agent was tried. The duration of 12.6 has to
    // arrive unrounded, and a missing finding has to stay missing and not become an empty one.
    const Case cases[] = {
        {{report, "chat.send_failed", "index.lock exists", chat, "not_fixed", 12.6, finding, "claude"},
         {"project", "the lock outlived its run"},
         true},
        {{report, "chat.mode_failed", "no mode", chat, "not_attempted", 0, std::nullopt, "none"}, {}, false},
    };
    for (const Case& c : cases) {
        const IncidentFailure f = RepairWiring::failure(c.incident);
        EXPECT_EQ(f.code, c.incident.code);
        EXPECT_EQ(f.text, c.incident.error);
        EXPECT_EQ(f.chatID, chat);
        EXPECT_EQ(f.reportID, report);
        EXPECT_EQ(f.outcome, c.incident.outcome);
        EXPECT_EQ(f.durationSeconds, c.incident.duration);
        EXPECT_EQ(f.agent, c.incident.agent);
        // Asserted, because the lines below dereference the finding.
        ASSERT_EQ(f.finding.has_value(), c.hasFinding);
        if (c.hasFinding) {
            EXPECT_EQ(f.finding->cause, c.expectedFinding.cause);
            EXPECT_EQ(f.finding->productBug, c.expectedFinding.productBug);
        }
    }
}

// The relay's address for as long as the test runs; the shared outbox starts empty.
class RelayReports {
public:
    RelayReports()
    {
        // Members are constructed before this body runs, so the relay already has its address. The
        // variable has to be set before anything is sent.
        qputenv(ReportEndpoint::kEnvironmentVariable, relay.url().toString().toUtf8());
        ReportOutbox::shared().discardAll();
    }
    // A pass still out would keep the next test's from starting.
    ~RelayReports()
    {
        // The relay is destroyed only after this body, so a pass under way still finds it. The
        // address and the pending reports are cleared once the pass has ended, as clearing them
        // earlier would change things under it.
        test::waitFor("the outbox's pass to end", [] { return !ReportOutbox::shared().sending(); });
        qunsetenv(ReportEndpoint::kEnvironmentVariable);
        ReportOutbox::shared().discardAll();
    }
    RelayReports(const RelayReports&) = delete;
    RelayReports& operator=(const RelayReports&) = delete;

    // Request i must have arrived already, since at() does not allow an index out of range; wait
    // for it first.
    [[nodiscard]] QJsonObject body(int i) const { return QJsonDocument::fromJson(relay.requests().at(i).body).object(); }

    test::LoopbackRelay relay;
};

// A complete report as an earlier run of the application could have left it. Each call makes a new
// id, so two of them are separate reports.
IncidentReport leftOver()
{
    IncidentReport r;
    r.v = 1;
    r.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    r.code = "engine.install_failed";
    r.message = "rsync failed";
    r.fingerprint = "0123456789abcdef";
    r.outcome = "not_attempted";
    r.cause = "unknown";
    r.agent = "none";
    r.app = "0.1.0 (?)";
    r.engine = "dev";
    r.os = "12.0.0";
    r.channel = "dev";
    r.language = "en";
    r.arch = "x86_64";
    return r;
}

TEST(RepairWiring, TheRepairsIncidentsReachTheRelayScrubbed)
{
    // Declared first and so destroyed last: the model and the chat area are gone before the outbox
    // is cleared.
    RelayReports reports;
    reports.relay.script({202});
    test::ModelFixture base(QStringLiteral("repair-incidents"));
    AppModel& model = base.open();
    auto [run, area] = ChatArea::createRun(model);
    ASSERT_NE(area, nullptr);
    ASSERT_NE(RepairWiring::attach(model, *area), nullptr);
    ChatAreaRepairs* repairs = area->findChild<ChatAreaRepairs*>();
    const QUuid incident = QUuid::createUuid();

    // The error holds a home folder with a user name and the product bug holds a token, so the
    // scrubbing has to cover both texts.
    repairs->fileIncident({incident, "chat.send_failed", "cannot write /home/ada/shop/.git/index.lock", QUuid::createUuid(),
                           "unverified", 7.5, RepairFinding{.cause = "orvane_bug", .summary = {}, .changed = {}, .productBug = "token=abcdef123"},
                           "codex"});
    // The request reaches the relay before the outbox has dealt with the reply, so the wait also
    // asks for the pass to be over.
    ASSERT_TRUE(test::waitFor("the report at the relay", [&] {
        return reports.relay.requests().size() == 1 && !ReportOutbox::shared().sending();
    }));
    const QJsonObject sent = reports.body(0);
    EXPECT_EQ(sent.value("id").toString(), incident.toString(QUuid::WithoutBraces).toLower());
    EXPECT_EQ(sent.value("code").toString(), "chat.send_failed");
    EXPECT_EQ(sent.value("outcome").toString(), "unverified");
    EXPECT_EQ(sent.value("cause").toString(), "orvane_bug");
    EXPECT_EQ(sent.value("agent").toString(), "codex");
    // The raw body is searched, not single fields, so a leak in a field not listed above is caught
    // too.
    const QByteArray raw = reports.relay.requests().at(0).body;
    EXPECT_FALSE(raw.contains("/home/ada")) << raw.toStdString();
    EXPECT_FALSE(raw.contains("abcdef123")) << raw.toStdString();
}

TEST(RepairWiring, AtStartWhatIsPendingGoesWhileSharingAndIsForgottenOnceSharingIsOff)
{
    RelayReports reports;
    reports.relay.script({202});
    ReportOutbox& outbox = ReportOutbox::shared();
    // Queued before attach(), so it counts as pending from an earlier start.
    outbox.enqueue(leftOver());
    test::ModelFixture base(QStringLiteral("repair-sharing"));
    AppModel& model = base.open();
    auto [run, area] = ChatArea::createRun(model);
    ASSERT_NE(RepairWiring::attach(model, *area), nullptr);
    // The relay's 202 has to take the report out of the outbox; arrival alone would leave it to be
    // sent again.
    ASSERT_TRUE(test::waitFor("the left-over report at the relay",
                              [&] { return reports.relay.requests().size() == 1 && outbox.pending().empty(); }));

    // Another report waits in the outbox when the switch goes off.
    outbox.enqueue(leftOver());
    // Shows that the report really is on disk, without which its absence below would prove
    // nothing.
    ASSERT_TRUE(QFile::exists(outbox.file()));
    AppSettings settings = model.settings();
    settings.shareErrorReports = false;
    // There is no wait after this: the outbox and its file have to be empty by the time
    // setSettings() returns.
    model.setSettings(settings);
    EXPECT_TRUE(outbox.pending().empty());
    EXPECT_FALSE(QFile::exists(outbox.file()));
}

TEST(RepairWiring, AtStartWithSharingOffWhatIsPendingIsForgotten)
{
    RelayReports reports;
    ReportOutbox& outbox = ReportOutbox::shared();
    outbox.enqueue(leftOver());
    test::ModelFixture base(QStringLiteral("repair-sharing-off"));
    AppModel& model = base.open();
    AppSettings settings = model.settings();
    settings.shareErrorReports = false;
    // Sharing goes off before attach(), so no change of the setting follows and attach() itself
    // has to look at its value.
    model.setSettings(settings);
    auto [run, area] = ChatArea::createRun(model);
    ASSERT_NE(RepairWiring::attach(model, *area), nullptr);
    EXPECT_TRUE(outbox.pending().empty());
    EXPECT_FALSE(QFile::exists(outbox.file()));
    // Forgotten must mean dropped, not sent one last time.
    EXPECT_TRUE(reports.relay.requests().isEmpty());
}

} // namespace
} // namespace orvane
