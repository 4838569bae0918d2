// Failures of the running application become incident reports at the relay: an engine install
// that fails and a repair's incident, wired as the application wires them, each reach a
// loopback relay redacted while the user shares error reports, and nothing leaves otherwise.
#include "AppTestSupport.h"

#include "app/wiring/ProductsWiring.h"
#include "app/wiring/ReadinessWiring.h"
#include "app/wiring/RepairWiring.h"
#include "care/reports/ReportEndpoint.h"
#include "care/reports/ReportOutbox.h"
#include "chat/ChatArea.h"
#include "chat/repair/ChatAreaRepairs.h"
#include "core/ModelRun.h"
#include "products/EngineInstallation.h"
#include "products/ProductsArea.h"
#include "support/LocalHttpServer.h"

#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace orvane;

namespace {

// Planted in both failures' text, so the tests can search the outgoing reports for it; the
// install's message is expected to carry "token=<secret>" where this stood.
constexpr const char* kSecret = "ghp_abcdefgh12345678";

// The relay's address for as long as the test runs.
class ReportsURL {
public:
    // The variable belongs to the whole process, so it has to be cleared again or later tests
    // would inherit a relay that no longer listens.
    explicit ReportsURL(const QString& url) { qputenv(ReportEndpoint::kEnvironmentVariable, url.toUtf8()); }
    ~ReportsURL() { qunsetenv(ReportEndpoint::kEnvironmentVariable); }
    // A copy's destructor would unset the variable while the original still counts on it.
    ReportsURL(const ReportsURL&) = delete;
    ReportsURL& operator=(const ReportsURL&) = delete;
};

// The readiness wiring, the chats' run and run care joined as the application's start joins
// them, with an engine installer that fails.
class WiredApp {
public:
    // The order in here matters. The outbox is shared by the whole process, so leftovers of an
    // earlier test go first; the sharing setting is in place before any wiring exists to read it;
    // the two wirings then add to the run's options before the run is made, and attach to the run
    // and its chats once there are some.
    explicit WiredApp(bool sharing)
    {
        ReportOutbox::shared().discardAll();
        AppSettings settings = base.model->settings();
        settings.shareErrorReports = sharing;
        base.model->setSettings(settings);
        readiness = new app::ReadinessWiring(*base.model);
        products = new app::ProductsWiring(*base.model, *readiness, [](QObject* context, auto done) {
            QTimer::singleShot(0, context, [done] {
                // The log holds both things a report must lose, a path under the home folder and a
                // token, so a single failure exercises both redactions.
                done(EngineInstaller::Outcome{
                    .ok = false,
                    .log = QStringLiteral("✗ rsync: mkdir \"/home/ada/.local/share/orvane/engine\" failed\n"
                                          "token=%1\n\n").arg(QString::fromLatin1(kSecret))});
            });
        });
        readiness->meetProducts(*products);
        ModelRun::Options options;
        products->joinRun(options);
        readiness->joinRun(options);
        // The options are moved away here, so a wiring that joins after this line would have no
        // effect on the run.
        made = ChatArea::createRun(*base.model, std::move(options));
        RepairWiring::attach(*base.model, *made.chats);
        products->attach(*made.run, QPointer<ChatArea>(made.chats));
        readiness->attach(*made.run, QPointer<ChatArea>(made.chats));
        // Stays null if the repairs are not a child of the chats; fileRepairIncident checks for
        // that before using it.
        repairs = made.chats->findChild<ChatAreaRepairs*>();
    }

    // Returns when the installation has reported its end, which is not yet the report's arrival at
    // the relay; a test that expects one waits for it separately. The callback writes to a local
    // by reference, so the wait also keeps that local alive until the callback has run.
    void failInstall()
    {
        bool ended = false;
        products->installation().installEngine(EngineInstallation::Quiet::Yes, [&](bool) { ended = true; });
        test::waitFor("the install's end", [&] { return ended; });
    }

    void fileRepairIncident()
    {
        // A failed assertion leaves only this function, and the calling test carries on.
        ASSERT_NE(repairs, nullptr);
        // The message and the finding's productBug each name a path under the home folder, and the
        // message carries the token too. The duration has a fraction on purpose: 42.4 seconds
        // should be reported as 42.
        repairs->fileIncident(RepairIncident{incidentID, QStringLiteral("chat.send_failed"),
                                             QStringLiteral("fatal: could not write /home/ada/shop/.git/index.lock: %1")
                                                 .arg(QString::fromLatin1(kSecret)),
                                             QUuid::createUuid(), QStringLiteral("not_fixed"), 42.4,
                                             RepairFinding{.cause = QStringLiteral("project"),
                                                           .productBug = QStringLiteral("see /home/ada/shop/x")},
                                             QStringLiteral("codex")});
    }

    // Gives null when no report has the code. The result points at the outbox's entry instead of a
    // copy, so the test finishes with the install's report before it empties the outbox.
    [[nodiscard]] static const IncidentReport* pending(const QString& code)
    {
        for (const IncidentReport& report : ReportOutbox::shared().pending()) {
            if (report.code == code)
                return &report;
        }
        return nullptr;
    }

    // Declared first, so the model is built before everything wired to it and, as members are
    // destroyed in reverse, outlives the run.
    test::AppModelFixture base{QStringLiteral("incident-filing")};
    app::ReadinessWiring* readiness = nullptr;
    app::ProductsWiring* products = nullptr;
    ChatArea::Run made;
    ChatAreaRepairs* repairs = nullptr;
    const QUuid incidentID = QUuid::createUuid();
};

// Tests only for absence, so an empty text passes as well. The callers therefore check separately
// that the install's message kept its masked token and that the repair's productBug is not empty.
void expectRedacted(const IncidentReport& report)
{
    for (const QString& text : {report.message, report.productBug}) {
        EXPECT_FALSE(text.contains(QStringLiteral("/home/ada"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromLatin1(kSecret))) << text.toStdString();
    }
}

TEST(IncidentFiling, WhileSharingAFailedInstallAndARepairIncidentReachTheRelayRedacted)
{
    test::LocalHttpServer relay;
    ASSERT_TRUE(relay.listening());
    // The relay keeps refusing for now, so what it was sent stays in the outbox to be read.
    relay.serve("/v1/reports", test::HttpResponse::code(503));
    // Set before the app is built and, since locals are destroyed in reverse order, unset only
    // after the app is gone.
    const ReportsURL url(relay.url(QStringLiteral("/v1/reports")));
    WiredApp app(true);
    ReportOutbox& outbox = ReportOutbox::shared();

    app.failInstall();
    // The request counts at the relay before the outbox has dealt with the 503, so the wait also
    // asks for the sending to be over; only then is the pending list settled.
    test::waitFor("the install's report at the relay",
                  [&] { return relay.requestsFor("/v1/reports").size() == 1 && !outbox.sending(); });
    const IncidentReport* install = WiredApp::pending(QStringLiteral("engine.install_failed"));
    ASSERT_NE(install, nullptr);
    const test::HttpRequest sent = relay.requestsFor("/v1/reports").first();
    EXPECT_EQ(sent.method, "POST");
    // The length sent matches the encoding of the report still queued, which ties the request seen
    // at the relay to the report examined below.
    EXPECT_EQ(sent.header("Content-Length"), QByteArray::number(install->encode().size()));
    // No repair was run for a failed install, so the fields that describe one hold these fixed
    // values and a duration of zero.
    EXPECT_EQ(install->outcome, "not_attempted");
    EXPECT_EQ(install->agent, "none");
    EXPECT_EQ(install->cause, "unknown");
    EXPECT_EQ(install->durationSeconds, 0);
    EXPECT_TRUE(install->message.contains(QStringLiteral("token=<secret>"))) << install->message.toStdString();
    expectRedacted(*install);

    // A refusal ends a pass: with the install's report gone, the repair's is the one sent.
    outbox.discardAll();
    app.fileRepairIncident();
    // The relay's count is cumulative: the install's request is the first and the repair's makes
    // it two.
    test::waitFor("the repair's report at the relay",
                  [&] { return relay.requestsFor("/v1/reports").size() == 2 && !outbox.sending(); });
    const IncidentReport* repair = WiredApp::pending(QStringLiteral("chat.send_failed"));
    ASSERT_NE(repair, nullptr);
    // The report carries the incident's own id, written without braces and in lower case.
    EXPECT_EQ(repair->id, app.incidentID.toString(QUuid::WithoutBraces).toLower());
    EXPECT_EQ(repair->outcome, "not_fixed");
    EXPECT_EQ(repair->cause, "project");
    EXPECT_EQ(repair->agent, "codex");
    EXPECT_EQ(repair->durationSeconds, 42);
    EXPECT_FALSE(repair->productBug.isEmpty());
    expectRedacted(*repair);
}

TEST(IncidentFiling, WithSharingOffNeitherFailureLeavesAnything)
{
    test::LocalHttpServer relay;
    ASSERT_TRUE(relay.listening());
    // This relay would accept a report, so finding no request below is down to the sharing setting
    // and not to a refusal.
    relay.serve("/v1/reports", test::HttpResponse::code(202));
    const ReportsURL url(relay.url(QStringLiteral("/v1/reports")));
    WiredApp app(false);

    app.failInstall();
    app.fileRepairIncident();
    // Nothing is queued, so no pass can start later.
    EXPECT_TRUE(ReportOutbox::shared().pending().empty());
    EXPECT_FALSE(ReportOutbox::shared().sending());
    // Nothing may be left on disk either, where a report could outlast this run.
    EXPECT_FALSE(QFile::exists(ReportOutbox::shared().file()));
    // Looks at requests to every path, not just the reports' one.
    EXPECT_TRUE(relay.requests().isEmpty());
}

} // namespace
