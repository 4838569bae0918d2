#include "browser/AccountBrowser.h"

#include "BrokerRig.h"
#include "browser/BrowserBrokerThread.h"
#include "browser/ChromePipe.h"
#include "base/LatestWrites.h"
#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QSysInfo>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

const QString kToken = u"t"_s.repeated(40);
const QString kOtherToken = u"o"_s.repeated(40);

// A browser service over temporary folders, with a clock the test moves and no poll loop:
// the test runs the passes itself.
struct ServiceRig {
    QTemporaryDir home;
    QString engine = home.filePath(u"engine"_s);
    std::shared_ptr<std::atomic<qint64>> clockMs = std::make_shared<std::atomic<qint64>>(kNow.toMSecsSinceEpoch());
    std::vector<AccountBrowser::Instance> instances;
    std::unique_ptr<AccountBrowser> service;

    // Without `chrome`, no Chrome is ever started: no run connects.
    explicit ServiceRig(bool chromeFound = true, BrowserBroker::TransportFactory chrome = {},
                        const std::function<void(AccountBrowser::Options&)>& adjust = {})
    {
        QDir().mkpath(engine);
        AccountBrowser::Options options;
        options.locate = [chromeFound]() -> std::optional<QString> {
            return chromeFound ? std::optional<QString>(u"/usr/bin/true"_s) : std::nullopt;
        };
        options.makeTransport = chrome ? chrome : [] { return std::shared_ptr<CDPTransport>(); };
        options.makeQuietTransport = options.makeTransport;
        options.preferredPort = 0;
        options.pollMilliseconds = 0;
        auto ms = clockMs;
        options.clock = [ms] { return QDateTime::fromMSecsSinceEpoch(ms->load(), QTimeZone::utc()); };
        if (adjust)
            adjust(options);
        service = std::make_unique<AccountBrowser>(home.filePath(u"browser"_s), options);
        service->setInstances([this] { return instances; });
    }

    QString requests() const { return QDir(engine).filePath(u"browser-requests"_s); }
    QString request(const QString& name) const { return QDir(requests()).filePath(name); }
    void runFile(const QString& slug, const QByteArray& bytes)
    {
        writeFile(QDir(engine).filePath(u"instances/"_s + slug + u"/browser.json"_s), bytes);
    }
    // The run the broker knows by the digest of `token`.
    std::optional<BrowserBroker::Run> brokerRun(const QString& token)
    {
        const QString digest = key(token);
        return service->brokerThread().query<std::optional<BrowserBroker::Run>>(
            [&digest](BrowserBroker& broker) { return broker.run(digest); });
    }
    // The request written and made old enough to be taken as whole.
    void ask(const QString& name, const QByteArray& bytes)
    {
        writeFile(request(name), bytes);
        settle(request(name));
    }
    void settle(const QString& path)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(kNow.addSecs(-5), QFileDevice::FileModificationTime));
    }
    std::optional<QJsonObject> reply(const QString& id)
    {
        QFile file(request(id + u".done"_s));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    // The service file once what was asked of it has landed.
    std::optional<QJsonObject> serviceFile() const
    {
        RequestFolderService::flushHeartbeats();
        QFile file(service->serviceFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QJsonDocument::fromJson(file.readAll()).object();
    }
    static QByteArray json(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }
};

// A run file as the engine writes it: the digest of the run's token, never the token.
QByteArray runJson(const QString& token, std::optional<bool> unattended = std::nullopt)
{
    QJsonObject object{{u"tokenSha256"_s, key(token)}};
    if (unattended)
        object.insert(u"unattended"_s, *unattended);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject accountFailure(const QString& error)
{
    return QJsonObject{{u"ok"_s, false}, {u"error"_s, error}};
}

const QString kTokenInFile =
    u"The request shows the run's browser token in a file every agent can read, so Orvane refuses it. "
    u"Ask with the engine's own browser command, which keeps the token out of files."_s;
const QString kAskTheBroker = u"While Orvane's browser is on, a run asks it directly, proven by its own token: "
                              u"ask again with the engine's browser command."_s;

TEST(AccountBrowser, ServiceFileCarriesPortSitesAndBlockedHosts)
{
    QTemporaryDir home;
    writeFile(home.filePath(u"browser/sites.json"_s),
              R"([{"id":"5C3F5A8E-8D4B-4B43-9E7D-2B1C0F1A2B3C","url":"https://mail.example.org","host":"mail.example.org",
                   "withoutMe":false,"addedAt":700000000,"signedOut":false},
                  {"id":"6C3F5A8E-8D4B-4B43-9E7D-2B1C0F1A2B3C","url":"https://docs.example.org","host":"docs.example.org",
                   "withoutMe":true,"addedAt":700000000,"signedOut":true}])");
    const QString engine = home.filePath(u"engine"_s);
    AccountBrowser::Options options;
    options.locate = [] { return std::optional<QString>(u"/usr/bin/true"_s); };
    options.makeTransport = [] { return std::shared_ptr<CDPTransport>(); };
    options.preferredPort = 0;
    options.pollMilliseconds = 0;
    AccountBrowser service(home.filePath(u"browser"_s), options);
    ASSERT_EQ(service.sites().size(), 2u);

    service.applyEnabled(true);
    service.start(engine);
    ASSERT_TRUE(service.enabled());
    ASSERT_NE(service.port(), 0);
    EXPECT_TRUE(QFileInfo(QDir(engine).filePath(u"browser-requests"_s)).isDir());

    RequestFolderService::flushHeartbeats();
    QFile file(service.serviceFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QString expected =
        uR"({"blocked":["mail.example.org"],"enabled":true,"pid":%1,"port":%2,"sites":[)"
        uR"({"host":"mail.example.org","signedOut":false,"withoutMe":false},)"
        uR"({"host":"docs.example.org","signedOut":true,"withoutMe":true}]})"_s.arg(QCoreApplication::applicationPid())
            .arg(service.port());
    EXPECT_EQ(QString::fromUtf8(bytes), expected);

    service.applyEnabled(false);
    EXPECT_FALSE(service.enabled());
    EXPECT_EQ(service.port(), 0);
    RequestFolderService::flushHeartbeats();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject off = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    EXPECT_EQ(off.value(u"enabled"_s), QJsonValue(false));
    EXPECT_EQ(off.value(u"port"_s), QJsonValue(0));

    service.stop();
    RequestFolderService::flushHeartbeats();
    EXPECT_FALSE(QFile::exists(service.serviceFilePath()));
    service.stop();
    RequestFolderService::flushHeartbeats();
    EXPECT_FALSE(QFile::exists(service.serviceFilePath()));
}

// The service file is synced: it is written and removed on the heartbeat writer, in the
// order asked, and the way out lands both. A writer held busy shows the caller never waits.
TEST(AccountBrowser, TheServiceFileIsWrittenAndRemovedOnTheHeartbeatWriterInOrder)
{
    ServiceRig rig;
    std::mutex lock;
    std::condition_variable changed;
    bool release = false;
    RequestFolderService::heartbeatWriter().put(u"held by the test"_s, [&] {
        std::unique_lock guard(lock);
        changed.wait(guard, [&release] { return release; });
    });
    const auto letGo = [&] {
        {
            std::lock_guard guard(lock);
            release = true;
        }
        changed.notify_all();
    };
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    const bool writtenAtOnce = QFile::exists(rig.service->serviceFilePath());
    letGo();
    EXPECT_FALSE(writtenAtOnce) << "the start waited for the service file's write";
    const std::optional<QJsonObject> on = rig.serviceFile();
    ASSERT_TRUE(on);
    EXPECT_EQ(on->value(u"enabled"_s), QJsonValue(true));

    // Switched off and stopped at once: the last write and the removal land in that order.
    rig.service->applyEnabled(false);
    rig.service->stop();
    RequestFolderService::flushHeartbeats();
    EXPECT_FALSE(QFile::exists(rig.service->serviceFilePath()));

    // A failed write is logged as before: its folder is a file now.
    ASSERT_TRUE(orvane::test::removeTree(rig.engine + u"/browser"_s));
    writeFile(rig.engine + u"/browser"_s, "not a folder");
    const LogCapture state("app.orvane.state");
    rig.service->start(rig.engine);
    RequestFolderService::flushHeartbeats();
    EXPECT_FALSE(state.startingWith(u"request folder file not written:"_s).isEmpty()) << state.lines().join(u'\n').toStdString();
}

TEST(AccountBrowser, StaysOffWithoutChrome)
{
    ServiceRig rig(false);
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    EXPECT_FALSE(rig.service->enabled());
    EXPECT_EQ(rig.service->port(), 0);
    RequestFolderService::flushHeartbeats();
    QFile file(rig.service->serviceFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value(u"enabled"_s), QJsonValue(false));
}

// Agents write the engine state folder: a link to a file of the user's at the service file's
// name is replaced, and the file it led to keeps its bytes.
TEST(AccountBrowser, TheServiceFileReplacesALinkPlantedAtItsName)
{
    ServiceRig rig(false);
    const QString victim = rig.home.filePath(u".bashrc"_s);
    QFile bashrc(victim);
    ASSERT_TRUE(bashrc.open(QIODevice::WriteOnly));
    bashrc.write("the user's own\n");
    bashrc.close();
    ASSERT_TRUE(QDir().mkpath(rig.engine + u"/browser"_s));
    ASSERT_TRUE(QFile::link(victim, rig.engine + u"/browser/service.json"_s));
    rig.service->start(rig.engine);
    RequestFolderService::flushHeartbeats();
    const QFileInfo written(rig.service->serviceFilePath());
    EXPECT_FALSE(written.isSymLink());
    EXPECT_TRUE(written.isFile());
    ASSERT_TRUE(bashrc.open(QIODevice::ReadOnly));
    EXPECT_EQ(bashrc.readAll(), QByteArray("the user's own\n"));
}

TEST(AccountBrowser, RunTableIsMadeFromTheRunFilesOfLiveInstances)
{
    struct Case {
        const char* slug;
        QByteArray file;
        bool alive;
        bool done;
        std::optional<QString> chatTitle;
        // The bound chat is one the user works in.
        bool userChat;
        // The run expected, by its token; none for no run.
        std::optional<QString> token;
        QString title;
        bool unattended;
    };
    const QString c40 = u"c"_s.repeated(40);
    const QString e40 = u"e"_s.repeated(40);
    const QString u40 = u"u"_s.repeated(40);
    const QString w40 = u"w"_s.repeated(40);
    const QByteArray shortDigest = key(u"s"_s.repeated(40)).left(63).toUtf8();
    const QByteArray upperDigest = key(u"p"_s.repeated(40)).toUpper().toUtf8();
    const std::vector<Case> cases{
        {"short", R"({"tokenSha256":")" + shortDigest + R"("})", true, false, {}, false, {}, {}, false},
        {"upper", R"({"tokenSha256":")" + upperDigest + R"("})", true, false, {}, false, {}, {}, false},
        // An older engine's file with the token in the clear, which every agent could read.
        {"clear", R"({"token":")" + c40.toUtf8() + R"(","unattended":false})", true, false, u"Chat title"_s, true, {}, {}, false},
        {"chat", runJson(w40, false), true, false, u"Chat title"_s, true, w40, u"Chat title"_s, false},
        {"quoted", runJson(u40).chopped(1) + R"(,"unattended":"true"})", true, false, u"Chat title"_s, true, u40,
         u"Chat title"_s, false},
        // A run no chat the user works in is bound to (a task, an automation's run) works without
        // him, whatever its file says.
        {"task", runJson(u"t"_s.repeated(40), false), true, false, {}, false, u"t"_s.repeated(40), u"task-project"_s, true},
        {"automation", runJson(u"a"_s.repeated(40), false), true, false, u"Automation"_s, false, u"a"_s.repeated(40),
         u"Automation"_s, true},
        {"number", R"({"tokenSha256":12345678901234567890123456789012345})", true, false, {}, false, {}, {}, false},
        {"array", R"(["tokenSha256"])", true, false, {}, false, {}, {}, false},
        // A finished instance whose watchdog is gone gets nothing, even with its file still there.
        {"finished", runJson(u"d"_s.repeated(40)), false, true, {}, false, {}, {}, false},
        {"waiting", runJson(e40, true), false, false, {}, false, e40, u"waiting-project"_s, true},
        {"missing", {}, true, false, {}, false, {}, {}, false},
    };
    ServiceRig rig;
    for (const Case& c : cases) {
        const QString slug = QString::fromLatin1(c.slug);
        if (!c.file.isEmpty())
            rig.runFile(slug, c.file);
        rig.instances.push_back({slug, u"/work/"_s + slug + u"-project/"_s, c.alive, c.done, c.chatTitle, c.userChat});
    }
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slug);
        if (!c.token) {
            continue;
        }
        const auto run = rig.brokerRun(*c.token);
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->slug, QString::fromLatin1(c.slug));
        EXPECT_EQ(run->title, c.title);
        EXPECT_EQ(run->unattended, c.unattended);
    }
    for (const QString& refused : {c40, u"d"_s.repeated(40), u"s"_s.repeated(40), u"p"_s.repeated(40)})
        EXPECT_FALSE(rig.brokerRun(refused).has_value());
}

// The run file as the engine writes it: the fixture the engine's own test holds its file to,
// and a file the engine's own function writes here. The broker admits each by its token.
TEST(AccountBrowser, TheEnginesRunFilesAdmitTheirRunsToTheBroker)
{
    ServiceRig rig(true, [] { return std::make_shared<SimulatedChrome>(); });
    const QString source = qEnvironmentVariable("ORVANE_SOURCE_DIR");
    QFile fixture(source + u"/tests/fixtures/engine/browser.json"_s);
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray fixtureBytes = fixture.readAll();
    rig.runFile(u"fixture"_s, fixtureBytes);
    rig.instances.push_back({u"fixture"_s, u"/work/fixture-project"_s, true, false, u"A chat"_s, true});
    // The token whose digest the fixture holds: the run's session has it, no file does.
    const QString fixtureToken = u"5f0c2b7e9a1d4c38b6e2f7a90d3c5e1b8a4f6d2c0e9b7a5c3d1f8e6b4a2c0d9e"_s;

    QDir().mkpath(QDir(rig.engine).filePath(u"instances/engine"_s));
    QProcess grant;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"STATE_DIR"_s, rig.engine);
    environment.insert(u"ENGINE_DIR"_s, source + u"/resources/engine"_s);
    environment.insert(u"SUPERVISOR_UNATTENDED"_s, u"1"_s);
    grant.setProcessEnvironment(environment);
    // The token the grant hands to the session's start, as the start would take it.
    grant.start(u"bash"_s, {u"-c"_s, uR"(source "$ENGINE_DIR/lib/engine-common.sh" && source "$ENGINE_DIR/lib/browser-access.sh" && browser_access_grant engine && printf '%s' "$BROWSER_ACCESS_TOKEN")"_s});
    ASSERT_TRUE(grant.waitForFinished(60000));
    ASSERT_EQ(grant.exitCode(), 0) << grant.readAllStandardError().toStdString();
    const QString engineToken = QString::fromUtf8(grant.readAllStandardOutput());
    rig.instances.push_back({u"engine"_s, u"/work/automation-project"_s, true, false, {}});

    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    ASSERT_NE(rig.service->port(), 0);
    QFile written(QDir(rig.engine).filePath(u"instances/engine/browser.json"_s));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray writtenBytes = written.readAll();
    ASSERT_GE(engineToken.size(), AccountBrowser::kShortestToken);
    EXPECT_FALSE(writtenBytes.contains(engineToken.toUtf8())) << "the run file holds the token in the clear";

    const auto chat = rig.brokerRun(fixtureToken);
    ASSERT_TRUE(chat.has_value());
    EXPECT_EQ(chat->slug, u"fixture"_s);
    EXPECT_FALSE(chat->unattended);
    const auto automation = rig.brokerRun(engineToken);
    ASSERT_TRUE(automation.has_value());
    EXPECT_EQ(automation->title, u"automation-project"_s);
    EXPECT_TRUE(automation->unattended);

    BrokerRunClient admitted(rig.service->port(), engineToken);
    BrokerRunClient stranger(rig.service->port(), u"x"_s.repeated(64));
    // What any agent reads in the run file admits nobody.
    BrokerRunClient byDigest(rig.service->port(), key(engineToken));
    ASSERT_TRUE(waitFor("the engine's run to be admitted and the stranger refused",
                        [&] { return admitted.opened && stranger.closed && byDigest.closed; }));
    EXPECT_FALSE(stranger.opened);
    EXPECT_FALSE(byDigest.opened);
    EXPECT_FALSE(admitted.closed);
}

// An agent can rewrite its run's file: a run the application knows to work without the user (a
// task, an automation's run) whose file says "unattended": false still never reaches a site
// the user keeps to himself; a chat he works in does.
TEST(AccountBrowser, ARunFileRewrittenToAttendedGivesARunWithoutTheUserNoKeptSite)
{
    struct Case {
        const char* what;
        std::optional<QString> chatTitle;
        bool userChat;
        bool refused;
    };
    const std::vector<Case> cases{
        {"a task", {}, false, true},
        {"an automation's run", u"Nightly"_s, false, true},
        {"a chat the user works in", u"Mine"_s, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceRig rig(true, [] { return std::make_shared<SimulatedChrome>(); });
        ASSERT_TRUE(rig.service->addSite(u"bank.example"_s).has_value());
        rig.runFile(u"one"_s, runJson(kToken, false));
        rig.instances.push_back({u"one"_s, u"/work/one"_s, true, false, c.chatTitle, c.userChat});
        rig.service->applyEnabled(true);
        rig.service->start(rig.engine);
        const QString digest = key(kToken);
        BrokerRunClient client(rig.service->port(), kToken);
        ASSERT_TRUE(waitFor("the run and its tab", [&] {
            return client.closed || (client.opened && rig.service->brokerThread().query<qsizetype>([&](BrowserBroker& broker) {
                                         return broker.tabs(digest).size();
                                     }) == 1);
        }));
        ASSERT_FALSE(client.closed);
        const QString page =
            rig.service->brokerThread().query<QStringList>([&](BrowserBroker& broker) { return broker.tabs(digest); }).value(0);
        const QString session = client.call(1, u"Target.attachToTarget"_s, QJsonObject{{u"targetId"_s, page}, {u"flatten"_s, true}})
                                    .value(u"result"_s).toObject().value(u"sessionId"_s).toString();
        ASSERT_FALSE(session.isEmpty());
        const QJsonObject reply = client.call(2, u"Page.navigate"_s, QJsonObject{{u"url"_s, u"https://bank.example/"_s}}, session);
        EXPECT_EQ(reply.contains(u"error"_s), c.refused) << QJsonDocument(reply).toJson().toStdString();
    }
}

// A Chrome that never says a word: it has ended by the time it is started.
class EndedAtOnce final : public CDPTransport {
public:
    void send(const QByteArray&) override {}
    void start(std::function<void(const QByteArray&)>, std::function<void()> onExit) override
    {
        m_running = false;
        onExit();
    }
    [[nodiscard]] bool isRunning() const override { return m_running; }
    void close() override {}

private:
    bool m_running = true;
};

// A browser that cannot start is said to be one, to the run asking and on the screen, never
// "ready": Chrome not started at all, Chrome ended at once, the profile held by another
// Chrome (another copy of Orvane).
TEST(AccountBrowser, ABrowserThatCannotStartSaysWhyToTheRunAndTheScreen)
{
    struct Case {
        const char* name;
        BrowserBroker::TransportFactory chrome;
        bool heldProfile;
        QString reason;
    };
    const std::vector<Case> cases{
        {"not started", [] { return std::shared_ptr<CDPTransport>(); }, false,
         u"Chrome did not start, or ended as soon as it started."_s},
        {"ended at once", [] { return std::make_shared<EndedAtOnce>(); }, false,
         u"Chrome did not start, or ended as soon as it started."_s},
        {"profile held", [] { return std::make_shared<SimulatedChrome>(); }, true,
         u"Another Chrome has Orvane's browser profile open, perhaps another copy of Orvane."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceRig rig(true, c.chrome);
        if (c.heldProfile) {
            // Chrome's own lock, held by a live process of this host.
            const QString profile = rig.home.filePath(u"browser/profile"_s);
            ASSERT_TRUE(QDir().mkpath(profile));
            const QByteArray target = QSysInfo::machineHostName().toLocal8Bit() + '-' + QByteArray::number(qint64(::getpid()));
            ASSERT_EQ(::symlink(target.constData(), QFile::encodeName(profile + u"/SingletonLock"_s).constData()), 0);
        }
        rig.runFile(u"one"_s, runJson(kToken));
        rig.instances.push_back({u"one"_s, u"/work/one"_s, true, false, u"A chat"_s});
        rig.service->applyEnabled(true);
        rig.service->start(rig.engine);
        ASSERT_NE(rig.service->port(), 0);
        if (!c.heldProfile) {
            EXPECT_FALSE(rig.service->trouble().has_value());
            BrokerRunClient client(rig.service->port(), kToken);
            ASSERT_TRUE(waitFor("the run to be turned away", [&] { return client.closed; }));
            ASSERT_TRUE(waitFor("the service to learn why", [&] { return rig.service->trouble().has_value(); }));
        }
        EXPECT_EQ(rig.service->trouble(), std::optional<QString>(c.reason));
        const QJsonObject reply = rig.service->answerRun(ServiceRig::json({{u"op"_s, u"status"_s}}), key(kToken));
        EXPECT_EQ(reply.value(u"state"_s), QJsonValue(u"unavailable"_s));
        EXPECT_EQ(reply.value(u"reason"_s), QJsonValue(u"Orvane's browser cannot start: "_s + c.reason));
        // Switched off, nothing is held against it.
        rig.service->applyEnabled(false);
        EXPECT_FALSE(rig.service->trouble().has_value());
    }
}

// Debian's Chromium, started the way the application starts it, admits a run whatever the
// user the application runs as (as root only without its sandbox).
TEST(AccountBrowser, TheRealChromiumStartsForARunAsAnyUser)
{
    const std::optional<QString> chromium = ChromePipe::locateChrome({u"/usr/bin/chromium"_s});
    if (!chromium)
        GTEST_SKIP() << "Debian's chromium is not installed";
    ServiceRig rig(true, {}, [chromium](AccountBrowser::Options& options) {
        options.locate = [chromium] { return chromium; };
        options.makeTransport = {};
        options.makeQuietTransport = {};
        // No display here: the window a run's Chrome would show is left out.
        options.extraArguments = {u"--headless=new"_s};
    });
    rig.runFile(u"one"_s, runJson(kToken));
    rig.instances.push_back({u"one"_s, u"/work/one"_s, true, false, u"A chat"_s});
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    EXPECT_EQ(rig.service->withoutSandbox(), ::geteuid() == 0);
    BrokerRunClient client(rig.service->port(), kToken);
    ASSERT_TRUE(waitFor("the run to be admitted", [&] { return client.opened || client.closed; }, std::chrono::minutes(2)));
    const QJsonObject targets = client.call(1, u"Target.getTargets"_s);
    EXPECT_FALSE(client.closed) << "closed with " << client.closeCode;
    EXPECT_TRUE(targets.contains(u"result"_s));
    EXPECT_FALSE(rig.service->trouble().has_value());
    rig.service->stop();
}

// The broker's thread may be held up for a while (a run's request, a Chrome starting, a run
// file on a busy disk): the passes the interface makes every second, and what follows a
// refresh of the runs on this thread, never wait for it.
TEST(AccountBrowser, ItsPassesNeverWaitForTheBrokersThread)
{
    ServiceRig rig;
    rig.instances.push_back({u"one"_s, u"/work/one"_s, true, false, {}});
    rig.runFile(u"one"_s, runJson(kToken));
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    ASSERT_TRUE(waitFor("the run to be taken", [&] { return rig.brokerRun(kToken).has_value(); }));

    // The fourth pass refreshes the runs; the broker's thread is held right after it.
    for (int pass = 0; pass < 4; ++pass)
        rig.service->pass();
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::promise<bool> heldUntilReleased;
    std::future<bool> outcome = heldUntilReleased.get_future();
    auto reached = std::make_shared<std::atomic<bool>>(false);
    rig.service->brokerThread().post([released, reached, &heldUntilReleased](BrowserBroker&) {
        // Reaches this thread after the refresh's end.
        QMetaObject::invokeMethod(qApp, [reached] { reached->store(true); }, Qt::QueuedConnection);
        heldUntilReleased.set_value(released.wait_for(std::chrono::seconds(30)) == std::future_status::ready);
    });
    EXPECT_TRUE(waitFor("the refresh to end here", [&] { return reached->load(); }));
    // The next refresh, asked while the broker's thread is held, reads the run's file there
    // once it is free: not here, where the file still named the first token.
    for (int pass = 0; pass < 4; ++pass)
        rig.service->pass();
    const QString next = u"n"_s.repeated(40);
    rig.runFile(u"one"_s, runJson(next));
    release.set_value();
    EXPECT_TRUE(outcome.get()) << "this thread waited for the broker's";
    EXPECT_TRUE(waitFor("the rewritten run file to be read", [&] { return rig.brokerRun(next).has_value(); }));
}

TEST(AccountBrowser, RunFileCaughtMidWriteKeepsTheRunUntilItIsGone)
{
    ServiceRig rig;
    rig.instances.push_back({u"one"_s, u"/work/one"_s, true, false, {}});
    rig.runFile(u"one"_s, runJson(kToken));
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    ASSERT_TRUE(rig.brokerRun(kToken).has_value());

    // The engine rewrites the file in place: half of it stays there for a while.
    rig.runFile(u"one"_s, R"({"tok)");
    for (int refresh = 0; refresh < 3; ++refresh) {
        rig.service->refreshRuns();
        EXPECT_TRUE(rig.brokerRun(kToken).has_value()) << refresh;
    }

    // Gone for good: the broker lets the run go at the second refresh without it.
    QFile::remove(QDir(rig.engine).filePath(u"instances/one/browser.json"_s));
    rig.service->refreshRuns();
    rig.service->refreshRuns();
    EXPECT_FALSE(rig.brokerRun(kToken).has_value());

    // A file that was never whole gives nothing to keep.
    rig.runFile(u"one"_s, R"({"tok)");
    rig.service->refreshRuns();
    EXPECT_FALSE(rig.brokerRun(kToken).has_value());
}

TEST(AccountBrowser, RunFileThatIsAPipeGivesNoRunAndDoesNotHang)
{
    ServiceRig rig;
    rig.instances.push_back({u"pipe"_s, u"/work/pipe"_s, true, false, {}});
    const QString folder = QDir(rig.engine).filePath(u"instances/pipe"_s);
    QDir().mkpath(folder);
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder + u"/browser.json"_s).constData(), 0600), 0);
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    rig.service->refreshRuns();
    EXPECT_FALSE(rig.brokerRun(kToken).has_value());
}

TEST(AccountBrowser, EveryRequestGetsOneReply)
{
    struct Case {
        const char* name;
        QByteArray request;
        QJsonObject reply;
    };
    const QByteArray token = kToken.toUtf8();
    // The request folder: every agent reads it, so it names no run while the browser is on.
    const std::vector<Case> files{
        {"array", R"(["status"])", accountFailure(u"unreadable request"_s)},
        {"notoken", R"({"op":"status"})", accountFailure(kAskTheBroker)},
        {"numbertoken", R"({"op":"status","token":5})", accountFailure(kTokenInFile)},
        {"garbage", R"({"op":"sta)", accountFailure(u"unreadable request"_s)},
        {"unknown", R"({"op":"Status","token":")" + token + R"("})", accountFailure(kTokenInFile)},
        {"release", R"({"op":"release","token":")" + token + R"("})", accountFailure(kTokenInFile)},
        // The digest any agent reads in the run's file proves nothing.
        {"digest", R"({"op":"release","tokenSha256":")" + key(kToken).toUtf8() + R"("})", accountFailure(kAskTheBroker)},
        {"big", R"({"op":"status","token":")" + token + R"(","pad":")" + QByteArray(70 * 1024, 'x') + R"("})",
         accountFailure(u"unreadable request"_s)},
    };
    // What the broker hands over for the run whose token it was shown: the digest names the run.
    const std::vector<std::pair<Case, QString>> proven{
        {{"array", R"(["status"])", accountFailure(u"unreadable request"_s)}, key(kToken)},
        {{"unknown", R"({"op":"Status"})", accountFailure(u"unknown op Status"_s)}, key(kToken)},
        {{"release", R"({"op":"release"})", QJsonObject{{u"ok"_s, true}, {u"released"_s, false}}}, key(kToken)},
        {{"ftp", R"({"op":"signIn","url":"ftp://example.org/"})",
          accountFailure(u"sign-in needs the address of the site's page, http(s)://\u2026"_s)},
         key(kToken)},
        {{"nohost", R"({"op":"signIn","url":"https:///path"})",
          accountFailure(u"sign-in needs the address of the site's page, http(s)://\u2026"_s)},
         key(kToken)},
        {{"stranger", R"({"op":"signIn","url":"HTTPS://example.org/"})",
          accountFailure(u"this run may not use Orvane's browser now"_s)},
         key(kOtherToken)},
        // The digest shown as if it were the token.
        {{"digest", R"({"op":"signIn","url":"https://example.org/"})",
          accountFailure(u"this run may not use Orvane's browser now"_s)},
         key(key(kToken))},
    };
    ServiceRig rig;
    rig.instances.push_back({u"one"_s, u"/work/one"_s, true, false, {}});
    rig.runFile(u"one"_s, runJson(kToken));
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    for (const Case& c : files)
        rig.ask(QString::fromLatin1(c.name) + u".json"_s, c.request);
    // Names that are not requests, and a request answered before.
    rig.ask(u"upper.JSON"_s, R"({"op":"status"})");
    rig.ask(u"answered.json"_s, R"({"op":"status"})");
    writeFile(rig.request(u"answered.done"_s), R"({"ok":true,"before":true})");
    ASSERT_EQ(::mkfifo(QFile::encodeName(rig.request(u"x.json"_s)).constData(), 0600), 0);

    rig.service->pollRequests();
    for (const Case& c : files) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rig.reply(QString::fromLatin1(c.name)), c.reply);
    }
    EXPECT_EQ(rig.reply(u"x"_s), accountFailure(u"unreadable request"_s));
    EXPECT_FALSE(QFile::exists(rig.request(u"upper.done"_s)));
    EXPECT_FALSE(QFile::exists(rig.request(u"upper.JSON.done"_s)));
    EXPECT_EQ(rig.reply(u"answered"_s), (QJsonObject{{u"ok"_s, true}, {u"before"_s, true}}));
    for (const auto& [c, digest] : proven) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rig.service->answerRun(c.request, digest), c.reply);
    }
}

TEST(AccountBrowser, StatusTellsOtherRunsOnlyToRunsTheEngineLetIn)
{
    ServiceRig rig;
    rig.instances.push_back({u"one"_s, u"/work/one"_s, true, false, {}});
    rig.runFile(u"one"_s, runJson(kToken));
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    const QJsonObject known = rig.service->answerRun(ServiceRig::json({{u"op"_s, u"status"_s}}), key(kToken));
    EXPECT_EQ(known.value(u"state"_s), QJsonValue(u"free"_s));
    EXPECT_EQ(known.value(u"others"_s), QJsonValue(QJsonArray{}));
    EXPECT_EQ(known.value(u"tabs"_s), QJsonValue(0));
    const QJsonObject stranger = rig.service->answerRun(ServiceRig::json({{u"op"_s, u"status"_s}}), key(kOtherToken));
    EXPECT_EQ(stranger.value(u"state"_s), QJsonValue(u"free"_s));
    EXPECT_EQ(stranger.value(u"enabled"_s), QJsonValue(true));
    EXPECT_FALSE(stranger.contains(u"others"_s));
    EXPECT_FALSE(stranger.contains(u"tabs"_s));

    rig.service->applyEnabled(false);
    // Off, the request file needs no run.
    rig.ask(u"off.json"_s, ServiceRig::json({{u"op"_s, u"status"_s}}));
    rig.service->pollRequests();
    EXPECT_EQ(rig.reply(u"off"_s),
              (QJsonObject{{u"ok"_s, true}, {u"enabled"_s, false}, {u"sites"_s, QJsonArray{}}, {u"state"_s, u"off"_s}}));
}

TEST(AccountBrowser, StatusAndReleaseFollowTheRunsConnectedToTheBroker)
{
    ServiceRig rig(true, [] { return std::make_shared<SimulatedChrome>(); });
    const QString alpha = u"a"_s.repeated(40);
    const QString beta = u"b"_s.repeated(40);
    const QString gamma = u"g"_s.repeated(40);
    const std::pair<QString, QString> runs[] = {{u"alpha"_s, alpha}, {u"beta"_s, beta}, {u"gamma"_s, gamma}};
    for (const auto& [slug, token] : runs) {
        rig.runFile(slug, runJson(token));
        rig.instances.push_back({slug, u"/work/"_s + slug, true, false, u"Chat "_s + slug});
    }
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    ASSERT_NE(rig.service->port(), 0);
    EXPECT_EQ(rig.service->mode(), AccountBrowser::Mode::Idle);

    // Beta comes first, then alpha, then gamma: the leases keep that order.
    std::vector<std::unique_ptr<BrokerRunClient>> clients;
    for (const QString& token : {beta, alpha, gamma}) {
        rig.clockMs->fetch_add(1000);
        clients.push_back(std::make_unique<BrokerRunClient>(rig.service->port(), token));
        const size_t expected = clients.size();
        ASSERT_TRUE(waitFor("the service to see the run's lease and its tab", [&] {
            return rig.service->leases().size() == expected && rig.service->leases().back().run.token == key(token)
                   && rig.service->brokerThread().query<qsizetype>(
                          [&token](BrowserBroker& broker) { return broker.tabs(key(token)).size(); })
                          == 1;
        }));
    }
    EXPECT_EQ(rig.service->mode(), AccountBrowser::Mode::Working);

    const auto ask = [&](const QString& op) {
        return rig.service->answerRun(ServiceRig::json({{u"op"_s, op}}), key(alpha));
    };
    EXPECT_EQ(ask(u"status"_s), (QJsonObject{{u"ok"_s, true},
                                                     {u"enabled"_s, true},
                                                     {u"sites"_s, QJsonArray{}},
                                                     {u"state"_s, u"yours"_s},
                                                     {u"others"_s, QJsonArray{u"Chat beta"_s, u"Chat gamma"_s}},
                                                     {u"tabs"_s, 1}}));
    EXPECT_EQ(ask(u"release"_s), (QJsonObject{{u"ok"_s, true}, {u"released"_s, true}}));
    const QJsonObject after = ask(u"status"_s);
    EXPECT_EQ(after.value(u"state"_s), QJsonValue(u"free"_s));
    EXPECT_EQ(after.value(u"others"_s), QJsonValue(QJsonArray{u"Chat beta"_s, u"Chat gamma"_s}));
    EXPECT_EQ(after.value(u"tabs"_s), QJsonValue(0));
    EXPECT_EQ(ask(u"release"_s), (QJsonObject{{u"ok"_s, true}, {u"released"_s, false}}));
    ASSERT_TRUE(waitFor("the released run to be closed", [&] { return clients[1]->closed; }));
    ASSERT_TRUE(waitFor("the service to drop the released run's lease", [&] { return rig.service->leases().size() == 2; }));
    EXPECT_TRUE(clients[0]->opened && !clients[0]->closed);

    // Switching off empties the leases at once and closes the other runs.
    rig.service->applyEnabled(false);
    EXPECT_TRUE(rig.service->leases().empty());
    EXPECT_EQ(rig.service->port(), 0);
    ASSERT_TRUE(waitFor("the other runs to be closed", [&] { return clients[0]->closed && clients[2]->closed; }));
}

TEST(AccountBrowser, PassesAnswerEveryTimeRefreshEveryFourthAndRewriteTheFileEveryTenth)
{
    ServiceRig rig;
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    // A run that turns up after start, and a service file someone removed.
    rig.instances.push_back({u"late"_s, u"/work/late"_s, true, false, {}});
    rig.runFile(u"late"_s, runJson(kToken));
    RequestFolderService::flushHeartbeats();
    ASSERT_TRUE(QFile::remove(rig.service->serviceFilePath()));
    for (int pass = 1; pass <= 10; ++pass) {
        SCOPED_TRACE(pass);
        // An unreadable request is answered without a refresh of its own.
        const QString id = u"bad-%1"_s.arg(pass, 2, 10, QChar(u'0'));
        rig.ask(id + u".json"_s, "[]");
        rig.service->pass();
        EXPECT_EQ(rig.reply(id), accountFailure(u"unreadable request"_s));
        EXPECT_EQ(rig.brokerRun(kToken).has_value(), pass >= 4);
        EXPECT_EQ(rig.serviceFile().has_value(), pass >= 10);
    }
}

// The loop is passed on the idle services' shared clock, once a second, where it was passed
// every half second: each pass counts as the half seconds its time covers, so the refresh
// still comes every 2 s and the service file every 5 s, whether the passes come each second,
// faster than the pause or after a long hold-up.
TEST(AccountBrowser, ALoopPassCountsAsThePausesItsTimeCovers)
{
    auto at = std::make_shared<std::chrono::steady_clock::time_point>(std::chrono::steady_clock::now());
    ServiceRig rig(true, {}, [at](AccountBrowser::Options& options) {
        options.pollMilliseconds = 500;
        options.loopClock = [at] { return *at; };
    });
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    const auto lateRunAndNoFile = [&](const QString& slug) {
        rig.instances.push_back({slug, u"/work/"_s + slug, true, false, {}});
        rig.runFile(slug, runJson(slug + u"-token-of-the-late-run"_s));
        RequestFolderService::flushHeartbeats();
        ASSERT_TRUE(QFile::remove(rig.service->serviceFilePath()));
    };
    const auto known = [&](const QString& slug) { return rig.brokerRun(slug + u"-token-of-the-late-run"_s).has_value(); };

    lateRunAndNoFile(u"every-second"_s);
    for (int second = 1; second <= 5; ++second) {
        SCOPED_TRACE(second);
        *at += std::chrono::seconds(1);
        rig.service->loopPass();
        EXPECT_EQ(known(u"every-second"_s), second >= 2);
        EXPECT_EQ(rig.serviceFile().has_value(), second >= 5);
    }

    // Passes closer together than the pause carry their time over to the next: five seconds
    // on, the next refresh is due after another second and the file after five.
    lateRunAndNoFile(u"often"_s);
    for (int pass = 1; pass <= 20; ++pass) {
        SCOPED_TRACE(pass);
        *at += std::chrono::milliseconds(250);
        rig.service->loopPass();
        EXPECT_EQ(known(u"often"_s), pass >= 4);
        EXPECT_EQ(rig.serviceFile().has_value(), pass >= 20);
    }

    // A loop held up for an hour refreshes and writes the file at its next pass.
    lateRunAndNoFile(u"held-up"_s);
    *at += std::chrono::hours(1);
    rig.service->loopPass();
    EXPECT_TRUE(known(u"held-up"_s));
    EXPECT_TRUE(rig.serviceFile().has_value());
}

// The service file holds no time: a tenth pass that would write what the file holds leaves
// it alone, and one after the file was removed or written by another rewrites it.
TEST(AccountBrowser, TheTenthPassRewritesTheServiceFileOnlyWhenItWouldChange)
{
    ServiceRig rig;
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    const QString path = rig.service->serviceFilePath();
    const std::optional<QJsonObject> written = rig.serviceFile();
    ASSERT_TRUE(written);
    const auto inode = [&path] {
        struct stat info {};
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_ino) : qint64(-1);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        bool rewritten;
    };
    const Case cases[] = {
        {"nothing changed", [] {}, false},
        {"the file removed", [&] { ASSERT_TRUE(QFile::remove(path)); }, true},
        {"the file written over by another", [&] { writeFile(path, "{}"); }, true},
        {"the file replaced by another", [&] {
             writeFile(path + u".aside"_s, ServiceRig::json(*written));
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(path + u".aside"_s, path));
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const qint64 before = inode();
        for (int pass = 0; pass < 10; ++pass)
            rig.service->pass();
        RequestFolderService::flushHeartbeats();
        EXPECT_EQ(rig.serviceFile(), written);
        EXPECT_EQ(inode() != before, c.rewritten);
    }
}

TEST(AccountBrowser, ThePollLoopRunsByItselfUntilStopped)
{
    ServiceRig rig(true, {}, [](AccountBrowser::Options& options) { options.pollMilliseconds = 10; });
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    rig.ask(u"first.json"_s, R"({"op":"release"})");
    ASSERT_TRUE(waitFor("the loop to answer", [&] { return rig.reply(u"first"_s).has_value(); }));
    rig.service->stop();
    EXPECT_FALSE(rig.serviceFile().has_value());
    // Stopped, the service has let go of the folder: even a pass answers nothing there.
    EXPECT_FALSE(rig.service->running());
    rig.ask(u"second.json"_s, R"({"op":"release"})");
    rig.service->pass();
    EXPECT_FALSE(rig.reply(u"second"_s).has_value());
    EXPECT_FALSE(rig.serviceFile().has_value());
}

TEST(AccountBrowser, ATakenPortGivesAnotherAndSwitchingOnAgainKeepsIt)
{
    QTcpServer squatter;
    ASSERT_TRUE(squatter.listen(QHostAddress::LocalHost, 0));
    const quint16 taken = squatter.serverPort();
    ServiceRig rig(true, {}, [taken](AccountBrowser::Options& options) { options.preferredPort = taken; });
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    const quint16 port = rig.service->port();
    ASSERT_NE(port, 0);
    EXPECT_NE(port, taken);
    EXPECT_EQ(rig.serviceFile().value_or(QJsonObject{}).value(u"port"_s), QJsonValue(int(port)));
    EXPECT_EQ(rig.serviceFile().value_or(QJsonObject{}).value(u"enabled"_s), QJsonValue(true));

    // On again: the broker keeps listening where it does, the runs are handed over again and
    // the file is rewritten.
    rig.instances.push_back({u"one"_s, u"/work/one"_s, true, false, {}});
    rig.runFile(u"one"_s, runJson(kToken));
    RequestFolderService::flushHeartbeats();
    ASSERT_TRUE(QFile::remove(rig.service->serviceFilePath()));
    int changes = 0;
    QObject::connect(rig.service.get(), &AccountBrowser::changed, [&changes] { ++changes; });
    rig.service->applyEnabled(true);
    EXPECT_EQ(rig.service->port(), port);
    // Nothing it shows changed, so nobody is told.
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(rig.brokerRun(kToken).has_value());
    EXPECT_EQ(rig.serviceFile().value_or(QJsonObject{}).value(u"port"_s), QJsonValue(int(port)));
}

TEST(AccountBrowser, HalfWrittenRequestWaitsUntilItHasSettled)
{
    ServiceRig rig;
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    writeFile(rig.request(u"half.json"_s), R"({"op":"sta)");
    QFile file(rig.request(u"half.json"_s));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(kNow.addMSecs(-200), QFileDevice::FileModificationTime));
    file.close();

    rig.service->pollRequests();
    EXPECT_FALSE(rig.reply(u"half"_s).has_value());

    // Completed meanwhile: answered as it now reads.
    writeFile(rig.request(u"half.json"_s), R"({"op":"release"})");
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(kNow.addMSecs(-100), QFileDevice::FileModificationTime));
    file.close();
    rig.service->pollRequests();
    EXPECT_EQ(rig.reply(u"half"_s), accountFailure(kAskTheBroker));

    // One that stays broken is answered once it has been still for a second.
    writeFile(rig.request(u"broken.json"_s), R"({"op":)");
    QFile broken(rig.request(u"broken.json"_s));
    ASSERT_TRUE(broken.open(QIODevice::ReadWrite));
    ASSERT_TRUE(broken.setFileTime(kNow.addMSecs(-300), QFileDevice::FileModificationTime));
    broken.close();
    rig.service->pollRequests();
    EXPECT_FALSE(rig.reply(u"broken"_s).has_value());
    rig.clockMs->store(kNow.addMSecs(1500).toMSecsSinceEpoch());
    rig.service->pollRequests();
    EXPECT_EQ(rig.reply(u"broken"_s), accountFailure(u"unreadable request"_s));
}

TEST(AccountBrowser, OldRequestAndReplyPairsAreRemovedTogether)
{
    ServiceRig rig;
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    for (const QString& id : {u"old"_s, u"recent"_s})
        rig.ask(id + u".json"_s, R"({"op":"release"})");
    rig.service->pollRequests();
    ASSERT_TRUE(rig.reply(u"old"_s).has_value());
    ASSERT_TRUE(rig.reply(u"recent"_s).has_value());
    for (const QString& name : {u"old.json"_s, u"old.done"_s}) {
        QFile file(rig.request(name));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(kNow.addSecs(-25 * 3600), QFileDevice::FileModificationTime));
    }
    rig.service->pollRequests();
    EXPECT_FALSE(QFile::exists(rig.request(u"old.json"_s)));
    EXPECT_FALSE(QFile::exists(rig.request(u"old.done"_s)));
    EXPECT_TRUE(QFile::exists(rig.request(u"recent.json"_s)));
    EXPECT_TRUE(QFile::exists(rig.request(u"recent.done"_s)));
}

} // namespace
} // namespace orvane::test
