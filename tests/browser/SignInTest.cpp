#include "browser/AccountBrowser.h"

#include "BrokerRig.h"
#include "browser/BrokerRules.h"
#include "browser/BrowserBrokerThread.h"
#include "browser/ChromePipe.h"
#include "browser/SignInWindow.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include <unistd.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// Two different tokens give two different digests, and the digest is what tells the runs apart in
// calls to the service.
const QString kSignInToken = u"s"_s.repeated(40);
const QString kSignInOtherToken = u"r"_s.repeated(40);

QString signInStandIn()
{
    // The path hangs on ORVANE_SOURCE_DIR. With the variable unset it would begin at /tests, and
    // the window could not start from there.
    return qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/browser/fixtures/sign-in-chrome"_s;
}

// A Chrome that takes "close" but does not end until the test says so.
class LingeringChrome final : public CDPTransport {
public:
    // Messages and handlers go through to the simulated Chrome, so a run can work with it as
    // usual. The wrapper answers for itself just on closing and on whether it still runs.
    LingeringChrome() : inner(std::make_shared<SimulatedChrome>()) {}
    void send(const QByteArray& message) override { inner->send(message); }
    void start(std::function<void(const QByteArray&)> onMessage, std::function<void()> onExit) override
    {
        inner->start(std::move(onMessage), std::move(onExit));
    }
    [[nodiscard]] bool isRunning() const override { return running.load(); }
    // The call is counted and not passed on, so the inner Chrome never hears of it. Until the test
    // clears running, the service sees a Chrome that was asked to close and is still there.
    void close() override { ++closeCalls; }

    std::shared_ptr<SimulatedChrome> inner;
    // Atomic, so the test can set and read these whichever thread calls the transport.
    std::atomic<bool> running{true};
    std::atomic<int> closeCalls{0};
};

// The browser service with two runs in its table, the sign-in stand-in as its Chrome, a clock
// the test moves, and the notices and phone refreshes it gives counted.
struct SignInRig {
    // Declared first because engine and folder are built from its path as the members are
    // initialised. Being first, it is also destroyed last, after the service that uses the folder.
    QTemporaryDir home;
    QString engine = home.filePath(u"engine"_s);
    QString folder = home.filePath(u"browser"_s);
    // Shared, so that the clock function given to the service keeps its own hold on the value that
    // advance moves.
    std::shared_ptr<std::atomic<qint64>> clockMs = std::make_shared<std::atomic<qint64>>(kNow.toMSecsSinceEpoch());
    std::vector<AccountBrowser::Instance> instances;
    std::vector<ToastMessage> notices;
    QStringList dismissed;
    int phoneRefreshes = 0;
    std::vector<std::pair<QUrl, AccountBrowser::VisitDone>> visits;
    // Last of the members and so destroyed first: the callbacks handed to the service point back
    // into the rig, and the lists they write to must still exist while the service shuts down.
    std::unique_ptr<AccountBrowser> service;

    // The defaults are set first, then adjust may replace any of them, and the service is built
    // from the result. Changes to options after that have no effect on the rig's own copy of the
    // service. Callbacks capture this, so a rig must stay where it was made.
    explicit SignInRig(const std::function<void(AccountBrowser::Options&)>& adjust = {},
                       BrowserBroker::TransportFactory chrome = {})
    {
        QDir().mkpath(engine);
        AccountBrowser::Options options;
        options.locate = [] { return std::optional<QString>(signInStandIn()); };
        // Without a factory from the test the broker is handed a null transport, which suits tests
        // that need no running Chrome. Tests that wait for a lease pass a factory of their own.
        options.makeTransport = chrome ? chrome : [] { return std::shared_ptr<CDPTransport>(); };
        options.makeQuietTransport = options.makeTransport;
        options.preferredPort = 0;
        // The polling test makes its passes by hand and counts them, so no timer should add passes
        // in between.
        options.pollMilliseconds = 0;
        options.quickExitMilliseconds = 0;
        options.takeWaitMilliseconds = 30000;
        // The stand-in's arguments are compared whole; a test of the real Chromium gives the
        // sandbox switch itself.
        options.withoutSandbox = [] { return false; };
        auto ms = clockMs;
        options.clock = [ms] { return QDateTime::fromMSecsSinceEpoch(ms->load(), QTimeZone::utc()); };
        // The visit is kept with its callback and not answered here. The check therefore stays
        // under way until answerVisit is called, which lets a test remove a site or begin a
        // sign-in meanwhile.
        options.visit = [this](const QUrl& url, double, AccountBrowser::VisitDone done) {
            visits.emplace_back(url, std::move(done));
        };
        // Must come after the defaults and before the service is made: earlier, the defaults would
        // overwrite the test's choices; later, the service would not get them.
        if (adjust)
            adjust(options);
        service = std::make_unique<AccountBrowser>(folder, options);
        // Each run gets a browser.json holding the digest of its token, not the token itself. The
        // files are in place before start is given the engine folder, so the broker can find both
        // runs from the beginning. The order matters to tests: alpha is instances[0] and beta is
        // instances[1].
        for (const auto& [slug, token] : {std::pair{u"alpha"_s, kSignInToken}, std::pair{u"beta"_s, kSignInOtherToken}}) {
            writeFile(QDir(engine).filePath(u"instances/"_s + slug + u"/browser.json"_s),
                      QJsonDocument(QJsonObject{{u"tokenSha256"_s, BrokerRules::tokenDigest(token)}}).toJson(QJsonDocument::Compact));
            instances.push_back({slug, u"/work/"_s + slug, true, false, u"Chat "_s + slug, true});
        }
        // The list is read anew at each call, so a test ends a run by erasing it from instances
        // and calling refreshRuns.
        service->setInstances([this] { return instances; });
        service->setNeighbours({[this](ToastMessage notice) { notices.push_back(std::move(notice)); },
                                [this](const QString& key) { dismissed << key; }, [this] { ++phoneRefreshes; }, {}});
    }

    void start(bool enabled = true)
    {
        // Enabled before it is started, so the service comes up already in the state the test
        // asked for.
        service->applyEnabled(enabled);
        service->start(engine);
    }
    // The run the broker knows by the digest of `token`.
    BrowserBroker::Run run(const QString& token)
    {
        // The digest is captured by reference, which holds because query gives its result back
        // before this function returns. A token the broker does not know yields a blank Run, so a
        // test can tell a failed lookup by the empty slug.
        const QString digest = BrokerRules::tokenDigest(token);
        return service->brokerThread()
            .query<std::optional<BrowserBroker::Run>>([&digest](BrowserBroker& broker) { return broker.run(digest); })
            .value_or(BrowserBroker::Run{});
    }
    QString argsFile() const { return QDir(folder).filePath(u"sign-in-args"_s); }
    QStringList windowArguments() const
    {
        QFile file(argsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
    // Hands back a copy as the site is now. A test that wants a later state must ask again, and a
    // removed site gives nullopt.
    std::optional<BrowserSite> site(const QUuid& id) const
    {
        for (const BrowserSite& kept : service->sites()) {
            if (kept.id == id)
                return kept;
        }
        return std::nullopt;
    }
    // The sites as the file holds them now.
    std::vector<BrowserSite> fileSites() const { return BrowserSitesFile(folder).read(); }
    // Moves the time the service reads, in seconds, without waiting. Qt timers and the waits in
    // waitFor still run on real time.
    void advance(qint64 seconds) { clockMs->fetch_add(seconds * 1000); }
    void answerVisit(const std::optional<QUrl>& address)
    {
        ASSERT_FALSE(visits.empty());
        // The callback is moved out and its entry erased before it is called, because answering
        // one visit can start the next, which appends to the same list. Called in place, the
        // callback could be moved by that append while it runs. The events processed afterwards
        // carry out anything the answer queued.
        auto done = std::move(visits.front().second);
        visits.erase(visits.begin());
        done(address);
        QCoreApplication::processEvents();
    }
};

// Raises one request, then tries to displace it with a table of others. The rows build on each
// other: a row that replaces the request leaves its own as the pending one for the next row, so
// their order is part of the test.
TEST(SignIn, OneRequestIsPendingAndOnlyAnotherHostOrRunReplacesIt)
{
    SignInRig rig;
    rig.start();
    const BrowserBroker::Run alpha = rig.run(kSignInToken);
    const BrowserBroker::Run beta = rig.run(kSignInOtherToken);
    ASSERT_EQ(alpha.slug, u"alpha"_s);

    rig.service->requestSignIn(QUrl(u"https://mail.example.org/inbox"_s), alpha, false);
    ASSERT_TRUE(rig.service->signInRequest().has_value());
    const AccountBrowser::SignInRequest first = *rig.service->signInRequest();
    EXPECT_EQ(first.runTitle, u"Chat alpha"_s);
    EXPECT_EQ(first.at, kNow);
    ASSERT_EQ(rig.notices.size(), 1u);
    EXPECT_EQ(rig.notices[0].key, std::optional<QString>(u"browser-sign-in"_s));
    EXPECT_EQ(rig.notices[0].title, std::optional<QString>(u"mail.example.org needs you to sign in"_s));
    ASSERT_EQ(rig.notices[0].actions.size(), 2);
    EXPECT_EQ(rig.notices[0].actions[0].title, u"Sign in"_s);
    EXPECT_TRUE(rig.notices[0].actions[0].primary);
    EXPECT_EQ(rig.notices[0].actions[1].title, u"Later"_s);
    EXPECT_EQ(rig.phoneRefreshes, 1);

    struct Case {
        const char* what;
        QString url;
        BrowserBroker::Run run;
        // Whether the pending request is replaced.
        bool replaces;
    };
    // At the start alpha's request for mail.example.org is pending. The first row changes just the
    // path, which is not enough. The fourth keeps the host and changes the run to beta, which
    // replaces it. The last then keeps beta and changes the host to docs.example.org, so there the
    // host alone makes the difference.
    const std::vector<Case> cases{
        {"same host, same run", u"https://mail.example.org/other"_s, alpha, false},
        {"no host", u"https:///nothing"_s, beta, false},
        {"a run the broker does not know", u"https://docs.example.org/"_s, BrowserBroker::Run{BrokerRules::tokenDigest(u"x"_s.repeated(40)), u"x"_s, u"x"_s, false}, false},
        {"same host, another run", u"https://mail.example.org/"_s, beta, true},
        {"another host", u"https://docs.example.org/"_s, beta, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AccountBrowser::SignInRequest before = *rig.service->signInRequest();
        const size_t notices = rig.notices.size();
        // The clock moves and the request is marked automatic, so a request wrongly rebuilt would
        // carry another time and flag than the one kept in before.
        rig.advance(10);
        rig.service->requestSignIn(QUrl(c.url), c.run, true);
        ASSERT_TRUE(rig.service->signInRequest().has_value());
        if (c.replaces) {
            EXPECT_EQ(rig.service->signInRequest()->url, QUrl(c.url));
            EXPECT_EQ(rig.service->signInRequest()->runToken, c.run.token);
            EXPECT_EQ(rig.notices.size(), notices + 1);
        } else {
            EXPECT_EQ(*rig.service->signInRequest(), before);
            EXPECT_EQ(rig.notices.size(), notices);
        }
    }

    rig.service->dismissSignInRequest();
    EXPECT_FALSE(rig.service->signInRequest().has_value());
    // The whole list is compared, which also shows that replacing the request in the table above
    // dismissed nothing: the new notice has the same key.
    EXPECT_EQ(rig.dismissed, QStringList{u"browser-sign-in"_s});

    // Off, nobody is asked.
    rig.service->applyEnabled(false);
    rig.service->requestSignIn(QUrl(u"https://mail.example.org/"_s), alpha, false);
    EXPECT_FALSE(rig.service->signInRequest().has_value());

    // On again, a request the broker noticed: the notice's "Sign in" opens Google's own page.
    rig.service->applyEnabled(true);
    rig.service->requestSignIn(QUrl(u"https://mail.example.org/u/0"_s), alpha, true);
    ASSERT_FALSE(rig.notices.empty());
    // The newest notice is the one for this request, and its first action is "Sign in". Performing
    // it stands for the user's click and goes the same way into the service.
    rig.notices.back().actions[0].perform();
    ASSERT_TRUE(waitFor("the window", [&] { return rig.windowArguments().size() == 6; }));
    // The address is the last argument, after the five switches.
    const QUrl opened(rig.windowArguments().last());
    EXPECT_EQ(opened.host(), u"accounts.google.com"_s);
    // The wanted page travels as a parameter inside Google's address, so it is fully decoded
    // before it is compared.
    EXPECT_EQ(QUrlQuery(opened).queryItemValue(u"continue"_s, QUrl::FullyDecoded), u"https://mail.example.org/u/0"_s);
    rig.service->finishSignIn();
    // finishSignIn does not mean the window is gone yet. Idle is awaited so that the window's
    // process has ended before the rig is torn down.
    ASSERT_TRUE(waitFor("the end", [&] { return rig.service->mode() == AccountBrowser::Mode::Idle; }));
}

// The requests come in as the JSON a run writes, with the digest naming the run, so this covers
// the way from the request folder into the same pending request that requestSignIn sets.
TEST(SignIn, TheRequestFolderAsksTheUserAndARunThatEndsTakesItsRequestAway)
{
    SignInRig rig;
    rig.start();
    // The scheme and host are in mixed case on purpose: the request must still be taken as a web
    // address.
    const QJsonObject asked = rig.service->answerRun(
        QJsonDocument(QJsonObject{{u"op"_s, u"signIn"_s}, {u"url"_s, u"HTTPS://Mail.Example.org/x"_s}}).toJson(),
        BrokerRules::tokenDigest(kSignInToken));
    EXPECT_EQ(asked, (QJsonObject{{u"ok"_s, true}, {u"asked"_s, true}}));
    ASSERT_TRUE(rig.service->signInRequest().has_value());
    EXPECT_FALSE(rig.service->signInRequest()->automatic);
    EXPECT_EQ(rig.service->signInRequest()->runSlug, u"alpha"_s);

    // Another run asks for another site: its request replaces the first.
    const QJsonObject other = rig.service->answerRun(
        QJsonDocument(QJsonObject{{u"op"_s, u"signIn"_s}, {u"url"_s, u"https://docs.example.org/"_s}}).toJson(),
        BrokerRules::tokenDigest(kSignInOtherToken));
    EXPECT_EQ(other, (QJsonObject{{u"ok"_s, true}, {u"asked"_s, true}}));
    EXPECT_EQ(rig.service->signInRequest()->runSlug, u"beta"_s);

    // The run is no longer in the run table: its request goes at the refresh that misses it.
    rig.instances.erase(rig.instances.begin() + 1);
    rig.service->refreshRuns();
    EXPECT_TRUE(waitFor("the request to go", [&] { return !rig.service->signInRequest().has_value(); }));
    EXPECT_TRUE(rig.dismissed.contains(u"browser-sign-in"_s));
}

TEST(SignIn, AnAutomaticRequestGoesWithItsRunsLeaseAndAnAskedOneStays)
{
    // Each call makes a new simulated Chrome. The broker needs one here because the test turns on
    // leases being given and released.
    SignInRig rig({}, [] { return std::make_shared<SimulatedChrome>(); });
    rig.start();
    BrokerRunClient client(rig.service->port(), kSignInToken);
    ASSERT_TRUE(waitFor("the run's lease", [&] { return rig.service->leases().size() == 1; }));

    // Asked through the request folder: a lease change leaves it.
    rig.service->requestSignIn(QUrl(u"https://docs.example.org/"_s), rig.run(kSignInToken), false);
    // A second client is what changes the leases, from one to two, while the asked request is
    // pending. Its survival is then checked after a change that has certainly happened.
    BrokerRunClient other(rig.service->port(), kSignInOtherToken);
    ASSERT_TRUE(waitFor("the second lease", [&] { return rig.service->leases().size() == 2; }));
    EXPECT_TRUE(rig.service->signInRequest().has_value());

    // Noticed by the broker: it goes once the run no longer holds the browser.
    rig.service->requestSignIn(QUrl(u"https://mail.example.org/"_s), rig.run(kSignInToken), true);
    ASSERT_TRUE(rig.service->signInRequest().has_value());
    EXPECT_TRUE(rig.service->signInRequest()->automatic);
    // Releasing ends alpha's hold while beta's client remains, so the request follows the lease of
    // its own run.
    const QJsonObject released = rig.service->answerRun(QJsonDocument(QJsonObject{{u"op"_s, u"release"_s}}).toJson(),
            BrokerRules::tokenDigest(kSignInToken));
    EXPECT_EQ(released.value(u"released"_s), QJsonValue(true));
    ASSERT_TRUE(waitFor("the request to go with the lease", [&] { return !rig.service->signInRequest().has_value(); }));
    EXPECT_TRUE(rig.dismissed.contains(u"browser-sign-in"_s));
}

// The service's own Chrome is driven over the pipe, with windows for the runs and without for a
// background visit, and locks the profile's secrets the way the sign-in window does, with no
// keyring to ask.
TEST(SignIn, TheServicesChromeIsDrivenOverThePipeAndKeepsItsSecretsAsTheWindowDoes)
{
    struct Case {
        const char* what;
        bool quiet;
    };
    for (const Case c : {Case{"for a run", false}, Case{"for a background visit", true}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir reports;
        const QString report = reports.filePath(u"argv"_s);
        // Set before the rig starts anything, since the child process takes its environment when
        // it is launched. The fake Chrome writes its arguments to the file named here, and the
        // variable is cleared at the end of the round so that later tests do not inherit it.
        qputenv("ORVANE_FAKE_CHROME_ARGV", report.toLocal8Bit());
        // Emptying both factories takes away the rig's null transport, so the service falls back
        // on its own way of launching Chrome, which is what this test looks at.
        SignInRig rig([](AccountBrowser::Options& options) {
            options.locate = [] {
                return std::optional<QString>(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/browser/fixtures/fake-chrome"_s);
            };
            options.makeTransport = {};
            options.makeQuietTransport = {};
        });
        rig.start();
        // Held outside the branch so that the client stays connected while the arguments are
        // awaited. A client declared inside the branch would leave at once.
        std::unique_ptr<BrokerRunClient> run;
        // A visit starts the quiet Chrome with no run connected; a connected run starts the one
        // with windows. Only one of them happens in a round, so the report holds the arguments of
        // the Chrome under test.
        if (c.quiet)
            rig.service->brokerThread().call(
                [](BrowserBroker& broker) { broker.visit(QUrl(u"https://site.test/"_s), 8, [](const std::optional<QUrl>&) {}); });
        else
            run = std::make_unique<BrokerRunClient>(rig.service->port(), kSignInToken);
        QStringList argv;
        // A file that is missing, or whose first line is not yet complete JSON, leaves argv empty
        // and the wait goes on. The list is cleared on each try so that nothing is added twice.
        ASSERT_TRUE(waitFor("the browser's arguments", [&] {
            QFile file(report);
            if (!file.open(QIODevice::ReadOnly))
                return false;
            argv.clear();
            for (const QJsonValue& a : QJsonDocument::fromJson(file.readLine()).array())
                argv.append(a.toString());
            return !argv.isEmpty();
        }));
        QStringList wanted{u"--user-data-dir="_s + QDir(rig.folder).filePath(u"profile"_s), u"--no-first-run"_s,
                           u"--no-default-browser-check"_s, u"--password-store=basic"_s, u"--remote-debugging-pipe"_s};
        if (c.quiet)
            wanted.append(u"--headless=new"_s);
        // The order counts as well as the content. The quiet Chrome differs by one switch at the
        // end.
        EXPECT_EQ(argv, wanted);
        rig.service->stop();
        qunsetenv("ORVANE_FAKE_CHROME_ARGV");
    }
}

TEST(SignIn, TheSignInWindowOpensTheProfileAndItsEndRecordsTheSignIn)
{
    SignInRig rig;
    rig.start();
    const std::optional<BrowserSite> site = rig.service->addSite(u"Mail.Example.org/inbox"_s);
    ASSERT_TRUE(site.has_value());
    // Raised beforehand so that beginSignIn has a request to take away. The refresh count is noted
    // after it, because raising it refreshes the phone too.
    rig.service->requestSignIn(QUrl(u"https://docs.example.org/"_s), rig.run(kSignInToken), false);
    const int refreshes = rig.phoneRefreshes;

    rig.service->beginSignIn(site, std::nullopt);
    EXPECT_EQ(rig.service->mode(), AccountBrowser::Mode::SigningIn);
    // Starting to sign in takes the request away, on the phone too.
    EXPECT_FALSE(rig.service->signInRequest().has_value());
    EXPECT_GT(rig.phoneRefreshes, refreshes);
    ASSERT_TRUE(waitFor("the window to start", [&] { return rig.windowArguments().size() == 6; }));
    const QString profile = QDir(rig.folder).filePath(u"profile"_s);
    // The address was typed without a scheme and gets https, while its path and the case of its
    // letters stay as typed. The profile is the same folder the runs' Chrome uses, which is how a
    // sign-in made here reaches the runs.
    EXPECT_EQ(rig.windowArguments(),
              (QStringList{u"--user-data-dir="_s + profile, u"--no-first-run"_s, u"--no-default-browser-check"_s,
                           u"--password-store=basic"_s, u"--restore-last-session"_s, u"https://Mail.Example.org/inbox"_s}));
    // Qt gives each class of user one hexadecimal digit, so 0x0077 covers group and others. The
    // folder holds the sign-ins, and nobody but its owner may have any right to it.
    EXPECT_EQ(QFileInfo(profile).permissions() & 0x0077, 0);
    EXPECT_TRUE(rig.service->signInWindowRunning());

    // Meanwhile runs are told why they wait, and nothing raises a request or starts another.
    const QJsonObject status = rig.service->answerRun(QJsonDocument(QJsonObject{{u"op"_s, u"status"_s}}).toJson(),
            BrokerRules::tokenDigest(kSignInToken));
    EXPECT_EQ(status.value(u"state"_s), QJsonValue(u"unavailable"_s));
    rig.service->requestSignIn(QUrl(u"https://docs.example.org/"_s), rig.run(kSignInToken), false);
    EXPECT_FALSE(rig.service->signInRequest().has_value());

    // A minute passes between opening and finishing. The recorded time is kNow plus 60 s, which
    // shows that the end of the sign-in is recorded and not its beginning.
    rig.advance(60);
    rig.service->finishSignIn();
    ASSERT_TRUE(waitFor("signing in to end with the window", [&] {
        return rig.service->mode() == AccountBrowser::Mode::Idle;
    }));
    const std::optional<BrowserSite> after = rig.site(site->id);
    ASSERT_TRUE(after.has_value());
    EXPECT_EQ(after->signedInAt, std::optional<QDateTime>(kNow.addSecs(60)));
    // Signing in is not a check: checkedAt stays empty, which makes the site due for its first
    // check.
    EXPECT_FALSE(after->checkedAt.has_value());
    EXPECT_FALSE(after->signedOut);
    ASSERT_EQ(rig.fileSites().size(), 1u);
    EXPECT_EQ(rig.fileSites()[0].signedInAt, after->signedInAt);
    EXPECT_FALSE(rig.service->signingIn().has_value());

    // A sign-in for a run's page, with neither site nor address, opens a blank page and
    // records no site.
    QFile::remove(rig.argsFile());
    rig.service->beginSignIn(std::nullopt, std::nullopt);
    ASSERT_TRUE(waitFor("the blank window", [&] { return rig.windowArguments().size() == 6; }));
    EXPECT_EQ(rig.windowArguments().last(), u"about:blank"_s);
    rig.service->finishSignIn();
    ASSERT_TRUE(waitFor("the end", [&] { return rig.service->mode() == AccountBrowser::Mode::Idle; }));
    EXPECT_EQ(rig.site(site->id)->signedInAt, after->signedInAt);
}

// Three ways to fail lead to the same outcome: the service returns to Idle, the site keeps no
// sign-in time and an error notice with a detail is given. They differ in whether the runs can use
// the browser afterwards.
TEST(SignIn, AWindowThatCannotOpenRecordsNothing)
{
    struct Case {
        const char* what;
        // Readies the rig before the sign-in begins.
        std::function<void(SignInRig&)> prepare;
        QString executable;
    };
    const std::vector<Case> cases{
        // A Chrome of the same profile took the address and this one left at once.
        {"leaves at once", [](SignInRig& rig) { writeFile(QDir(rig.folder).filePath(u"quit-at-once"_s), "x"); },
         signInStandIn()},
        {"not executable", {}, u"/nonexistent/chrome"_s},
        // The runs' Chrome still holds the profile.
        {"profile locked",
         [](SignInRig& rig) {
             // Chromium marks a profile in use with a symbolic link named SingletonLock whose
             // target is the host name, a hyphen and a process id. The test's own id names a
             // process that is certainly alive, so the lock counts as held. The link needs no
             // existing target.
             QDir().mkpath(QDir(rig.folder).filePath(u"profile"_s));
             const QString target = QSysInfo::machineHostName() + u'-' + QString::number(::getpid());
             ASSERT_TRUE(QFile::link(target, QDir(rig.folder).filePath(u"profile/SingletonLock"_s)));
         },
         signInStandIn()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString executable = c.executable;
        // The outer lambda can take the string by reference because it runs inside the
        // constructor. The locate function outlives that call, so it carries a copy.
        SignInRig rig([&executable](AccountBrowser::Options& options) {
            options.locate = [executable] { return std::optional<QString>(executable); };
            // A window that ends within this minute counts as one that did not open. The rig's
            // usual 0 turns that off, so that the other tests can finish a window quickly and
            // still have the sign-in recorded.
            options.quickExitMilliseconds = 60000;
        });
        rig.start();
        const std::optional<BrowserSite> site = rig.service->addSite(u"mail.example.org"_s);
        // Runs after start and before the sign-in, when the rig's folder is known. The row without
        // a preparation fails through its path alone.
        if (c.prepare)
            c.prepare(rig);
        rig.service->beginSignIn(site, std::nullopt);
        ASSERT_TRUE(waitFor("signing in to end", [&] { return rig.service->mode() == AccountBrowser::Mode::Idle; }));
        EXPECT_FALSE(rig.site(site->id)->signedInAt.has_value());
        ASSERT_FALSE(rig.notices.empty());
        EXPECT_EQ(rig.notices.back().text, u"Orvane could not open its browser."_s);
        EXPECT_EQ(rig.notices.back().kind, ToastMessage::Kind::Error);
        EXPECT_FALSE(rig.notices.back().detail.value_or(QString()).isEmpty());
        // The runs have the browser again, unless another Chrome still holds its profile:
        // then a run is told why it cannot start.
        const QJsonObject status = rig.service->answerRun(QJsonDocument(QJsonObject{{u"op"_s, u"status"_s}}).toJson(),
                BrokerRules::tokenDigest(kSignInToken));
        // Only the locked profile outlasts the failed sign-in. The other two rows leave nothing
        // behind, so the run sees the browser as free.
        const bool held = QString::fromLatin1(c.what) == u"profile locked"_s;
        EXPECT_EQ(status.value(u"state"_s), QJsonValue(held ? u"unavailable"_s : u"free"_s));
        if (held)
            EXPECT_EQ(status.value(u"reason"_s).toString(),
                      u"Orvane's browser cannot start: Another Chrome has Orvane's browser profile open, perhaps "
                      u"another copy of Orvane."_s);
    }
}

TEST(SignIn, TheWaitForTheRunsChromeLeavesTheInterfaceFreeAndDoneDuringItOpensNothing)
{
    // The test keeps its own hold on the Chrome that the broker is given, so it can count the
    // close calls and decide when the Chrome ends.
    auto chrome = std::make_shared<LingeringChrome>();
    SignInRig rig({}, [chrome] { return chrome; });
    rig.start();
    BrokerRunClient client(rig.service->port(), kSignInToken);
    ASSERT_TRUE(waitFor("the run's lease", [&] { return rig.service->leases().size() == 1; }));
    const std::optional<BrowserSite> site = rig.service->addSite(u"mail.example.org"_s);

    // The call must return although the Chrome has not ended. The rig lets the service wait 30 s
    // for it, far longer than the steps below take, so the wait is still open when finishSignIn
    // comes.
    rig.service->beginSignIn(site, std::nullopt);
    // Back at once, with the runs' Chrome asked to close and still running.
    EXPECT_EQ(rig.service->mode(), AccountBrowser::Mode::SigningIn);
    EXPECT_EQ(chrome->closeCalls.load(), 1);
    EXPECT_TRUE(rig.service->leases().empty());
    // The lease is gone at once, but the client learns of it through its connection, which takes a
    // moment.
    ASSERT_TRUE(waitFor("the run to be sent away", [&] { return client.closed; }));
    EXPECT_FALSE(QFile::exists(rig.argsFile()));

    // "Done signing in" before the window opened: signing in ends, and when the Chrome ends
    // nothing opens and no sign-in is recorded.
    rig.service->finishSignIn();
    EXPECT_EQ(rig.service->mode(), AccountBrowser::Mode::Idle);
    // This is the event the abandoned sign-in was waiting for. It comes after finishSignIn, so it
    // tests that the wait was really called off and does not open the window late.
    chrome->running.store(false);
    bool later = false;
    // Showing that nothing happens needs some time in which it could. The timer gives the event
    // loop 300 ms to bring up a late window before the file is looked for.
    QTimer::singleShot(300, [&later] { later = true; });
    ASSERT_TRUE(waitFor("a while after the Chrome ended", [&] { return later; }));
    EXPECT_FALSE(QFile::exists(rig.argsFile()));
    EXPECT_FALSE(rig.site(site->id)->signedInAt.has_value());
    // It never really closed: ended now, the broker's handlers let go of it.
    chrome->inner->crash();
}

TEST(SignIn, AutomaticRequestsOpenGooglesOwnPageAndShowTheRealHost)
{
    struct Case {
        QString url;
        QString shown;
    };
    // The second address has U+0430 in place of a Latin a and must not look like the Latin name.
    // The third is Cyrillic throughout, mixes nothing and stays readable.
    const std::vector<Case> cases{
        {u"https://mail.example.org/"_s, u"mail.example.org"_s},
        // A Cyrillic letter among Latin ones is shown encoded.
        {u"https://p\u0430ypal.com/"_s, u"xn--pypal-4ve.com"_s},
        {u"https://\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444/"_s, u"\u043f\u0440\u0438\u043c\u0435\u0440.\u0440\u0444"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccountBrowser::shownHost(QUrl(c.url)), c.shown) << c.url.toStdString();

    // The flag set to true is automatic. The same request is tried again with it cleared, so the
    // two results differ by that flag alone: Google's page with the address inside, or the address
    // itself.
    AccountBrowser::SignInRequest request{QUrl(u"https://mail.example.org/a?b=c"_s), u"s"_s, u"t"_s, u"k"_s, true, kNow};
    const QUrl window = AccountBrowser::windowAddress(request);
    EXPECT_EQ(window.host(), u"accounts.google.com"_s);
    // The wanted address has a query of its own, which must come back whole and not be split into
    // parameters of Google's page.
    EXPECT_EQ(QUrlQuery(window).queryItemValue(u"continue"_s, QUrl::FullyDecoded), u"https://mail.example.org/a?b=c"_s);
    request.automatic = false;
    EXPECT_EQ(AccountBrowser::windowAddress(request), request.url);

    EXPECT_TRUE(AccountBrowser::isGoogleHost(QUrl(u"https://mail.google.com/"_s)));
    // The name ends in the letters google.com but is no subdomain of it, so comparing endings
    // without regard to the dot would be wrong.
    EXPECT_FALSE(AccountBrowser::isGoogleHost(QUrl(u"https://notgoogle.com/"_s)));
}

// Follows a site from typing to removal and looks at both places the change must reach: the saved
// list, and the blocked hosts that the service file gives to the runs.
TEST(KeptSites, AddSwitchAndRemoveSaveTheListAndTheBlockedHosts)
{
    SignInRig rig;
    rig.start();
    const QString file = QDir(rig.folder).filePath(u"sites.json"_s);
    const std::optional<BrowserSite> mail = rig.service->addSite(u"https://www.Mail.example.org/u/0"_s);
    ASSERT_TRUE(mail.has_value());
    // The host is kept in lower case and without the leading www, so different ways of typing one
    // site lead to the same entry.
    EXPECT_EQ(mail->host, u"mail.example.org"_s);
    const std::optional<BrowserSite> docs = rig.service->addSite(u"docs.example.org"_s);
    EXPECT_EQ(rig.service->blockedHosts(), (QStringList{u"mail.example.org"_s, u"docs.example.org"_s}));

    struct Case {
        const char* what;
        std::function<void()> act;
        bool writes;
    };
    // The file is deleted before each row, so its presence afterwards tells whether the action
    // saved. Setting "without me" again and removing an unknown site save even though nothing
    // changes, while adding a host already kept hands back the existing site and writes nothing.
    const std::vector<Case> cases{
        {"a host already kept", [&] { EXPECT_EQ(rig.service->addSite(u"mail.example.org"_s)->id, mail->id); }, false},
        {"not an address", [&] { EXPECT_FALSE(rig.service->addSite(u"not a site"_s).has_value()); }, false},
        {"without me for no kept site", [&] { rig.service->setWithoutMe(QUuid::createUuid(), true); }, false},
        {"without me on", [&] { rig.service->setWithoutMe(mail->id, true); }, true},
        {"without me on again", [&] { rig.service->setWithoutMe(mail->id, true); }, true},
        {"removing no kept site", [&] { rig.service->removeSite(QUuid::createUuid()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::remove(file));
        c.act();
        EXPECT_EQ(QFile::exists(file), c.writes);
        // Puts the file back for the next row, whose removal of it is asserted.
        rig.service->saveSites();
    }
    // "Without me" was switched on for mail.example.org in the table, so runs may use it and only
    // docs.example.org is still blocked.
    EXPECT_EQ(rig.service->blockedHosts(), QStringList{u"docs.example.org"_s});
    // The service file is read from disk next, so its pending writes are flushed first.
    RequestFolderService::flushHeartbeats();
    QFile service(rig.service->serviceFilePath());
    ASSERT_TRUE(service.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(service.readAll()).object().value(u"blocked"_s),
              QJsonValue(QJsonArray{u"docs.example.org"_s}));

    rig.service->removeSite(mail->id);
    ASSERT_EQ(rig.fileSites().size(), 1u);
    EXPECT_EQ(rig.fileSites()[0].id, docs->id);
}

// Each row puts one site on disk and asks a new service about it at kNow. The rig is not used for
// the rows because its constructor makes the service before a test could write the file.
TEST(KeptSites, ACheckIsDueOnlyForASignedInSiteLastCheckedMoreThanSixHoursAgo)
{
    struct Case {
        const char* what;
        // Both are seconds before kNow, and an empty value means it never happened.
        std::optional<qint64> signedInAgo;
        std::optional<qint64> checkedAgo;
        bool due;
    };
    // Six hours are 21600 s, and the limit itself is not yet due: 21601 s is the first age that
    // is. The age of the sign-in plays no part, as the row signed in just 100 s ago and never
    // checked is due.
    const std::vector<Case> cases{
        {"never signed in", {}, {}, false},
        {"signed in, never checked", 100, {}, true},
        {"checked 21601 s ago", 30000, 21601, true},
        {"checked exactly 21600 s ago", 30000, 21600, false},
        {"checked a minute ago", 30000, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        BrowserSite site = *BrowserSite::fromTyped(u"mail.example.org"_s);
        if (c.signedInAgo)
            site.signedInAt = kNow.addSecs(-*c.signedInAgo);
        if (c.checkedAgo)
            site.checkedAt = kNow.addSecs(-*c.checkedAgo);
        ASSERT_TRUE(BrowserSitesFile(home.filePath(u"browser"_s)).write({site}));
        AccountBrowser::Options options;
        options.locate = [] { return std::optional<QString>(u"/usr/bin/true"_s); };
        options.makeTransport = [] { return std::shared_ptr<CDPTransport>(); };
        options.preferredPort = 0;
        options.pollMilliseconds = 0;
        AccountBrowser service(home.filePath(u"browser"_s), options);
        EXPECT_FALSE(service.isSignInCheckDue(kNow)) << "before start, the service is off";
        service.applyEnabled(true);
        service.start(home.filePath(u"engine"_s));
        EXPECT_EQ(service.isSignInCheckDue(kNow), c.due);
        // Switching the service off makes the answer false for the due rows as well.
        service.applyEnabled(false);
        EXPECT_FALSE(service.isSignInCheckDue(kNow));
    }
    SignInRig empty;
    empty.start();
    EXPECT_FALSE(empty.service->isSignInCheckDue(kNow));
}

TEST(KeptSites, ThePollLoopAsksForADueCheckEveryHundredAndTwentiethPass)
{
    SignInRig rig;
    rig.start();
    const QUuid mail = rig.service->addSite(u"mail.example.org"_s)->id;
    // Signed in and never checked, the site is due from the first pass on. What holds the check
    // back is the count of passes alone.
    rig.service->markSignedIn(mail, kNow.addSecs(-100));
    // Makes 119 passes, one short of the check.
    for (int pass = 1; pass < 120; ++pass)
        rig.service->pass();
    // A check asked for too early might still be queued, so the events are run before the test
    // states that there was none.
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.visits.empty());
    rig.service->pass();
    ASSERT_TRUE(waitFor("the check to start", [&] { return !rig.visits.empty(); }));
    EXPECT_TRUE(rig.service->checkingSignIns());
    rig.answerVisit(QUrl(u"https://mail.example.org/"_s));
    EXPECT_FALSE(rig.service->checkingSignIns());
    EXPECT_EQ(rig.site(mail)->checkedAt, std::optional<QDateTime>(kNow));
}

// Passed once a second on the idle services' shared clock, the loop still asks for a due
// check once a minute: the sixtieth pass covers the hundred and twentieth half second.
TEST(KeptSites, ThePollLoopPassedEverySecondAsksForADueCheckEveryMinute)
{
    // A steady time point that the test moves itself. The service reads it through loopClock,
    // apart from the calendar clock in the rig, which stands still here.
    auto at = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    SignInRig rig([at](AccountBrowser::Options& options) {
        options.pollMilliseconds = 500;
        options.loopClock = [at] { return *at; };
    });
    rig.start();
    const QUuid mail = rig.service->addSite(u"mail.example.org"_s)->id;
    rig.service->markSignedIn(mail, kNow.addSecs(-100));
    // At 500 ms a pass, each second counts for two. After 59 seconds that makes 118 and no check;
    // the second added below the loop brings it to 120.
    for (int second = 1; second < 60; ++second) {
        *at += std::chrono::seconds(1);
        rig.service->loopPass();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(rig.visits.empty());
    *at += std::chrono::seconds(1);
    rig.service->loopPass();
    ASSERT_TRUE(waitFor("the check to start", [&] { return !rig.visits.empty(); }));
    EXPECT_TRUE(rig.service->checkingSignIns());
}

// Takes two signed-in sites and one that never was through an unforced check, then a forced one,
// then the sign-in offered by the notice. Answers are the addresses where a visit ended up, and
// from these the service judges whether the site still knows the user.
TEST(KeptSites, ChecksVisitSitesOneByOneAndAnnounceARunOutSignInOnce)
{
    SignInRig rig;
    rig.start();
    const QUuid mail = rig.service->addSite(u"mail.example.org/inbox"_s)->id;
    const QUuid docs = rig.service->addSite(u"docs.example.org"_s)->id;
    // Kept but never signed in to, so there is nothing that could run out. It must be passed over
    // and get no checkedAt.
    const QUuid never = rig.service->addSite(u"never.example.org"_s)->id;
    rig.service->markSignedIn(mail, kNow.addSecs(-100));
    rig.service->markSignedIn(docs, kNow.addSecs(-100));
    ASSERT_TRUE(rig.service->isSignInCheckDue(kNow));

    rig.service->checkSignIns(false);
    EXPECT_TRUE(rig.service->checkingSignIns());
    // Both sites have yet to be checked, but a check under way keeps another from becoming due.
    EXPECT_FALSE(rig.service->isSignInCheckDue(kNow));
    // One at a time: the second waits for the first's answer.
    ASSERT_EQ(rig.visits.size(), 1u);
    EXPECT_EQ(rig.visits[0].first, QUrl(u"https://mail.example.org/inbox"_s));
    // Ending on the site's own sign-in page means the sign-in has run out, although the host is
    // unchanged.
    rig.answerVisit(QUrl(u"https://mail.example.org/signin?next=%2Finbox"_s));
    ASSERT_EQ(rig.visits.size(), 1u);
    EXPECT_EQ(rig.visits[0].first, QUrl(u"https://docs.example.org"_s));
    // The path starts with the letters auth without being a sign-in page, so the site must count
    // as signed in.
    rig.answerVisit(QUrl(u"https://docs.example.org/authors/lessons"_s));
    EXPECT_TRUE(rig.visits.empty());
    EXPECT_FALSE(rig.service->checkingSignIns());

    EXPECT_TRUE(rig.site(mail)->signedOut);
    EXPECT_EQ(rig.site(mail)->checkedAt, std::optional<QDateTime>(kNow));
    EXPECT_FALSE(rig.site(docs)->signedOut);
    EXPECT_FALSE(rig.site(never)->checkedAt.has_value());
    ASSERT_EQ(rig.notices.size(), 1u);
    EXPECT_EQ(rig.notices[0].key, std::optional<QString>(u"browser-signed-out-mail.example.org"_s));
    EXPECT_EQ(rig.notices[0].title, std::optional<QString>(u"mail.example.org: the sign-in has run out"_s));
    EXPECT_TRUE(rig.fileSites()[0].signedOut);

    // Nothing is due a minute later; forced, every signed-in site is visited again, and a
    // site still signed out gets no second notice.
    rig.advance(60);
    EXPECT_FALSE(rig.service->isSignInCheckDue(rig.service->sites()[0].checkedAt->addSecs(60)));
    rig.service->checkSignIns(true);
    // Being sent to another host's sign-in page counts as signed out too. The site was signed out
    // already, so the finding renews checkedAt and gives no notice.
    rig.answerVisit(QUrl(u"https://accounts.google.com/ServiceLogin"_s));
    rig.answerVisit(QUrl(u"https://docs.example.org/"_s));
    EXPECT_EQ(rig.notices.size(), 1u);
    EXPECT_TRUE(rig.site(mail)->signedOut);
    EXPECT_EQ(rig.site(mail)->checkedAt, std::optional<QDateTime>(kNow.addSecs(60)));

    // The notice's "Sign in" opens the site's own address.
    ASSERT_EQ(rig.notices[0].actions.size(), 2);
    rig.notices[0].actions[0].perform();
    EXPECT_EQ(rig.service->mode(), AccountBrowser::Mode::SigningIn);
    ASSERT_TRUE(waitFor("the window", [&] { return rig.windowArguments().size() == 6; }));
    EXPECT_EQ(rig.windowArguments().last(), u"https://mail.example.org/inbox"_s);
    rig.service->finishSignIn();
    ASSERT_TRUE(waitFor("the end", [&] { return rig.service->mode() == AccountBrowser::Mode::Idle; }));
    // A completed sign-in clears the mark that the check had set.
    EXPECT_FALSE(rig.site(mail)->signedOut);
}

// Each failure is made at a known time on the rig's clock, and the wait after it is probed on both
// sides of its end. The wait doubles from 60 s.
TEST(KeptSites, AFailingVisitChangesNothingAndIsTriedAgainAfterALongerWaitEachTime)
{
    SignInRig rig;
    rig.start();
    const QUuid mail = rig.service->addSite(u"mail.example.org"_s)->id;
    rig.service->markSignedIn(mail, kNow.addSecs(-100));
    // Kept whole, so the comparison after a failure covers the site's other fields as well as
    // checkedAt.
    const BrowserSite before = *rig.site(mail);

    // The waits after the first, second and third failure: 60 s, 120 s, 240 s.
    for (const qint64 wait : {60, 120, 240}) {
        SCOPED_TRACE(wait);
        const QDateTime failedAt = QDateTime::fromMSecsSinceEpoch(rig.clockMs->load(), QTimeZone::utc());
        rig.service->checkSignIns(false);
        ASSERT_EQ(rig.visits.size(), 1u);
        // No address means the visit gave no answer. That says nothing about the sign-in, so the
        // site must not be marked signed out.
        rig.answerVisit(std::nullopt);
        EXPECT_FALSE(rig.service->checkingSignIns());
        EXPECT_EQ(*rig.site(mail), before);
        EXPECT_TRUE(rig.notices.empty());
        // For the first failure this asks at 59 s and then at 60 s: not due, then due. The end of
        // the wait itself counts as due.
        EXPECT_FALSE(rig.service->isSignInCheckDue(failedAt.addSecs(wait - 1)));
        EXPECT_TRUE(rig.service->isSignInCheckDue(failedAt.addSecs(wait)));
        // An unforced check before then visits nothing.
        rig.service->checkSignIns(false);
        EXPECT_TRUE(rig.visits.empty());
        // Moves to exactly the end of the wait, where the next unforced check is allowed again.
        // The failures thus follow one another without a success that could shorten the wait.
        rig.advance(wait);
    }
    // A forced check does not wait.
    rig.service->checkSignIns(true);
    EXPECT_EQ(rig.visits.size(), 1u);
}

// Changes the list of sites and the mode while a visit is open. The answers arrive afterwards and
// must fit the state as it is then, not as it was when the check began.
TEST(KeptSites, FindingsGoToTheSiteByIdAndASignInDuringACheckStopsIt)
{
    SignInRig rig;
    rig.start();
    const QUuid mail = rig.service->addSite(u"mail.example.org"_s)->id;
    const QUuid docs = rig.service->addSite(u"docs.example.org"_s)->id;
    rig.service->markSignedIn(mail, kNow.addSecs(-100));
    rig.service->markSignedIn(docs, kNow.addSecs(-100));

    rig.service->checkSignIns(false);
    ASSERT_EQ(rig.visits.size(), 1u);
    // Removed while its visit was under way: the answer is dropped, the next site is visited.
    rig.service->removeSite(mail);
    // This address would mark a kept site signed out and raise a notice. With the site gone it
    // must do neither, and above all not touch docs.example.org, which has moved up to the removed
    // site's place in the list.
    rig.answerVisit(QUrl(u"https://mail.example.org/login"_s));
    EXPECT_TRUE(rig.notices.empty());
    ASSERT_EQ(rig.service->sites().size(), 1u);
    ASSERT_EQ(rig.visits.size(), 1u);

    // Signing in begins meanwhile: what is left is skipped and the check ends.
    const QUuid extra = rig.service->addSite(u"extra.example.org"_s)->id;
    rig.service->markSignedIn(extra, kNow.addSecs(-100));
    rig.service->beginSignIn(std::nullopt, std::nullopt);
    // The visit had begun before the sign-in, so its finding is still recorded for
    // docs.example.org. Only the visits after it are dropped.
    rig.answerVisit(QUrl(u"https://docs.example.org/"_s));
    EXPECT_TRUE(rig.visits.empty());
    EXPECT_FALSE(rig.service->checkingSignIns());
    EXPECT_TRUE(rig.site(docs)->checkedAt.has_value());
    // extra.example.org is signed in and unchecked, so a check would be due now but for the
    // sign-in going on.
    EXPECT_FALSE(rig.service->isSignInCheckDue(kNow)) << "no check while signing in";
    rig.service->finishSignIn();
    ASSERT_TRUE(waitFor("the end of signing in", [&] { return rig.service->mode() == AccountBrowser::Mode::Idle; }));
}

// Debian's Chromium holds its profile while it runs: no sign-in window opens on it then, and
// once it has quit the profile is free again.
TEST(SignIn, TheRealChromiumsProfileLockIsSeenWhileItRuns)
{
    const std::optional<QString> chromium = ChromePipe::locateChrome({u"/usr/bin/chromium"_s});
    if (!chromium)
        GTEST_SKIP() << "Debian's chromium is not installed";
    QTemporaryDir home;
    const QString profile = home.filePath(u"profile"_s);
    // The folder does not exist yet, and a missing profile must count as free.
    EXPECT_FALSE(SignInWindow::profileLocked(profile));
    QStringList extra{u"--remote-debugging-pipe"_s, u"--headless=new"_s};
    // Chromium refuses to run as root inside its sandbox.
    if (::geteuid() == 0)
        extra.append(u"--no-sandbox"_s);
    auto transport = ChromePipe::openTransport(chromium, profile, extra);
    ASSERT_TRUE(transport);
    std::shared_ptr<CDPTransport> chrome = *transport;
    chrome->start([](const QByteArray&) {}, [] {});
    // The lock appears some time after the process starts, and a real browser can start slowly,
    // hence the long limit.
    ASSERT_TRUE(waitFor("chromium to lock its profile", [&] { return SignInWindow::profileLocked(profile); },
                        std::chrono::seconds(120)));
    chrome->close();
    // The lock is looked at again only after the process has ended. Earlier it could still be
    // there rightly.
    ASSERT_TRUE(waitFor("chromium to quit", [&] { return !chrome->isRunning(); }, std::chrono::seconds(120)));
    EXPECT_FALSE(SignInWindow::profileLocked(profile));
}

// Debian's Chromium driven for a run: signing in takes it, waits for it to end, and only then
// opens the window on the profile it let go of.
TEST(SignIn, TheRealChromiumIsTakenAndHasEndedBeforeTheWindowOpens)
{
    const std::optional<QString> chromium = ChromePipe::locateChrome({u"/usr/bin/chromium"_s});
    if (!chromium)
        GTEST_SKIP() << "Debian's chromium is not installed";
    QStringList extra{u"--remote-debugging-pipe"_s, u"--headless=new"_s};
    // Chromium refuses to run as root inside its sandbox.
    if (::geteuid() == 0)
        extra.append(u"--no-sandbox"_s);
    // Keeps every Chromium the broker was given, so the test can still ask the first one whether
    // it runs after the service has let go of it.
    auto started = std::make_shared<std::vector<std::shared_ptr<CDPTransport>>>();
    // The service's own profile, known once the rig is made; the runs' Chrome uses it too.
    auto profile = std::make_shared<QString>();
    SignInRig rig([&](AccountBrowser::Options& options) {
        options.takeWaitMilliseconds = 8000;
        options.makeTransport = [chromium, extra, started, profile]() -> std::shared_ptr<CDPTransport> {
            auto opened = ChromePipe::openTransport(chromium, *profile, extra);
            // A failed launch is passed on as a null transport, and only a Chromium that opened is
            // added to the list.
            if (!opened)
                return nullptr;
            started->push_back(*opened);
            return *opened;
        };
        options.makeQuietTransport = options.makeTransport;
    });
    *profile = QDir(rig.folder).filePath(u"profile"_s);
    rig.start();
    BrokerRunClient client(rig.service->port(), kSignInToken);
    ASSERT_TRUE(waitFor("the run's lease on a running Chromium", [&] {
        return rig.service->leases().size() == 1 && rig.service->mode() == AccountBrowser::Mode::Working;
    }, std::chrono::seconds(120)));
    ASSERT_EQ(started->size(), 1u);
    // The lease alone does not prove that the profile is taken. The sign-in must begin while
    // Chromium holds the lock, or there would be nothing for it to wait for.
    ASSERT_TRUE(waitFor("chromium to lock its profile", [&] { return SignInWindow::profileLocked(*profile); },
                        std::chrono::seconds(120)));

    rig.service->beginSignIn(std::nullopt, QUrl(u"https://mail.example.org/"_s));
    ASSERT_TRUE(waitFor("the window", [&] { return rig.windowArguments().size() == 6; }, std::chrono::seconds(120)));
    // The arguments exist once the window has started, so a Chromium that has ended by now is
    // required for the order this test is about: first the end, then the window.
    EXPECT_FALSE(started->front()->isRunning());
    EXPECT_TRUE(rig.notices.empty() || rig.notices.back().kind != ToastMessage::Kind::Error);
    EXPECT_EQ(rig.windowArguments().last(), u"https://mail.example.org/"_s);
    rig.service->finishSignIn();
    ASSERT_TRUE(waitFor("the end", [&] { return rig.service->mode() == AccountBrowser::Mode::Idle; }));
}

} // namespace
} // namespace orvane::test
