// The broker with a real Chrome process behind it: the fake on the pipe for its faults, and
// Debian's Chromium driven by two runs through Node's `ws`.
#include "BrokerRig.h"

#include "browser/ChromePipe.h"
#include "support/LocalHttpServer.h"

#include <QProcess>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

#include <unistd.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

struct PipeBroker {
    std::unique_ptr<BrowserBroker> broker;
    std::vector<std::shared_ptr<CDPTransport>> started;
    quint16 port = 0;

    PipeBroker(const QString& executable, const QStringList& extra)
    {
        broker = std::make_unique<BrowserBroker>();
        const QString profile = makeTempDir(u"broker-profile"_s) + u"/profile"_s;
        const auto make = [this, executable, extra, profile]() -> std::shared_ptr<CDPTransport> {
            auto transport = ChromePipe::openTransport(executable, profile, extra);
            if (!transport)
                return nullptr;
            started.push_back(*transport);
            return *transport;
        };
        broker->makeTransport = make;
        broker->makeQuietTransport = make;
        port = broker->listen(0);
    }
    ~PipeBroker()
    {
        broker->stop();
        for (const auto& transport : started)
            waitFor("the browser to end", [&] { return !transport->isRunning(); }, 60s);
    }
};

// A Chrome that stops reading must hold up nothing: the broker goes on admitting runs, and
// stopping it still ends that Chrome.
TEST(BrokerProcesses, AChromeThatStopsReadingHoldsUpNeitherTheBrokerNorItsShutDown)
{
    PipeBroker rig(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/browser/fixtures/fake-chrome"_s,
                   {u"--fake=stop-reading"_s});
    rig.broker->setRuns({brokerRun(kTokenA), brokerRun(kTokenB)});
    BrokerRunClient a(rig.port, kTokenA);
    ASSERT_TRUE(waitFor("the first run", [&] { return a.opened; }));
    ASSERT_EQ(rig.started.size(), 1u);
    // Far more than a pipe holds: each visit asks Chrome for a tab at a long address.
    const QUrl address(u"https://site.test/?"_s + QString(200000, u'x'));
    int completions = 0;
    for (int i = 0; i < 40; ++i)
        rig.broker->visit(address, 8, [&](const std::optional<QUrl>&) { ++completions; });
    BrokerRunClient b(rig.port, kTokenB);
    ASSERT_TRUE(waitFor("the second run", [&] { return b.opened; }));
    EXPECT_EQ(rig.broker->leases().size(), 2u);
    rig.broker->stop();
    EXPECT_EQ(completions, 40);
    ASSERT_TRUE(waitFor("the runs to be closed", [&] { return a.closed && b.closed; }));
    ASSERT_TRUE(waitFor("the fake to be ended by signal", [&] { return !rig.started[0]->isRunning(); }, 60s));
}

TEST(BrokerProcesses, AChromeThatExitsByItselfClosesTheRunsWith1011)
{
    PipeBroker rig(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/browser/fixtures/fake-chrome"_s, {});
    rig.broker->setRuns({brokerRun(kTokenA)});
    BrokerRunClient a(rig.port, kTokenA);
    ASSERT_TRUE(waitFor("the run", [&] { return a.opened; }));
    // The fake takes "Test.partial" as its cue to quit half-way through a message.
    rig.started[0]->send(R"({"id":99,"method":"Test.partial"})"_ba);
    ASSERT_TRUE(waitFor("the run to be closed", [&] { return a.closed; }, 60s));
    EXPECT_EQ(a.closeCode, 1011);
    EXPECT_FALSE(rig.broker->chromeRunning());
    EXPECT_TRUE(rig.broker->leases().empty());
}

QString nodeModules()
{
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CACHE_HOME"_s, qEnvironmentVariable("ORVANE_TEST_MACHINE_CACHE"));
    install.setProcessEnvironment(environment);
    install.start(qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/scripts/install-node-ws.sh"_s, {});
    if (!install.waitForFinished(280 * 1000) || install.exitCode() != 0)
        return {};
    return QString::fromUtf8(install.readAllStandardOutput()).trimmed() + u"/node_modules"_s;
}

std::vector<QJsonObject> printedLines(const QByteArray& printed)
{
    std::vector<QJsonObject> lines;
    for (const QByteArray& line : printed.split('\n')) {
        if (!line.trimmed().isEmpty())
            lines.push_back(QJsonDocument::fromJson(line).object());
    }
    return lines;
}

// Debian's Chromium, headless, shared by two runs that each see only their own pages.
TEST(BrokerProcesses, TwoRealClientsDriveTheRealChromiumAndEachSeesOnlyItsOwnPages)
{
    const std::optional<QString> chromium = ChromePipe::locateChrome({u"/usr/bin/chromium"_s});
    if (!chromium)
        GTEST_SKIP() << "Debian's chromium is not installed";
    const QString modules = nodeModules();
    if (modules.isEmpty())
        GTEST_SKIP() << "Node's ws could not be installed";
    QStringList extra{u"--remote-debugging-pipe"_s, u"--headless=new"_s};
    // Chromium refuses to run as root inside its sandbox.
    if (::geteuid() == 0)
        extra.append(u"--no-sandbox"_s);
    PipeBroker rig(*chromium, extra);
    rig.broker->setRuns({brokerRun(kTokenA), brokerRun(kTokenB)});

    struct Client {
        QString page;
        std::unique_ptr<QProcess> process;
        QByteArray printed;
        QString created;
    };
    std::vector<Client> clients;
    for (const QString& token : {kTokenA, kTokenB}) {
        Client client;
        client.page = u"data:text/html,<title>"_s + token.left(5) + u"</title>"_s;
        client.process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"NODE_PATH"_s, modules);
        client.process->setProcessEnvironment(environment);
        client.process->start(u"node"_s, {qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/tests/browser/fixtures/cdp_client.js"_s,
                                         u"ws://127.0.0.1:%1/devtools/browser"_s.arg(rig.port), token, client.page});
        clients.push_back(std::move(client));
    }
    const auto read = [&] {
        for (Client& c : clients)
            c.printed += c.process->readAllStandardOutput();
    };
    const auto find = [](const QByteArray& printed, const QString& event) {
        for (const QJsonObject& line : printedLines(printed)) {
            if (line.value(u"event"_s).toString() == event)
                return line;
        }
        return QJsonObject{};
    };
    ASSERT_TRUE(waitFor("both pages", [&] {
        read();
        return std::all_of(clients.begin(), clients.end(), [&](const Client& c) {
            return !find(c.printed, u"created"_s).isEmpty() || c.process->state() == QProcess::NotRunning;
        });
    }, 120s));
    for (Client& c : clients) {
        SCOPED_TRACE(c.printed.toStdString());
        c.created = find(c.printed, u"created"_s).value(u"targetId"_s).toString();
        ASSERT_FALSE(c.created.isEmpty());
    }
    EXPECT_EQ(rig.started.size(), 1u);
    clients[0].process->write((clients[1].created + u'\n').toUtf8());
    clients[1].process->write((clients[0].created + u'\n').toUtf8());
    ASSERT_TRUE(waitFor("both clients to end", [&] {
        read();
        return std::all_of(clients.begin(), clients.end(),
                           [](const Client& c) { return c.process->state() == QProcess::NotRunning; });
    }, 120s));
    read();
    const QStringList tokens{kTokenA, kTokenB};
    for (size_t i = 0; i < clients.size(); ++i) {
        const Client& c = clients[i];
        SCOPED_TRACE(c.printed.toStdString() + c.process->readAllStandardError().toStdString());
        EXPECT_EQ(c.process->exitCode(), 0);
        QStringList seen;
        for (const QJsonValue& id : find(c.printed, u"targets"_s).value(u"ids"_s).toArray())
            seen.append(id.toString());
        seen.sort();
        // Its first tab and its own page; never the other run's.
        EXPECT_EQ(seen, rig.broker->tabs(key(tokens[int(i)])));
        EXPECT_TRUE(seen.contains(c.created));
        EXPECT_FALSE(seen.contains(clients[1 - i].created));
        EXPECT_EQ(find(c.printed, u"evaluated"_s).value(u"value"_s).toString(), c.page);
        EXPECT_EQ(find(c.printed, u"foreign"_s).value(u"error"_s).toString(),
                  u"No such tab for this run: each run sees only the tabs it opened."_s);
        EXPECT_EQ(find(c.printed, u"close"_s).value(u"code"_s).toInt(), 1000);
    }
}

// The rules the broker sets for a run working without the user, on the real Chromium: its page
// cannot reach a kept host, while a run working with the user reaches it from the same page.
TEST(BrokerProcesses, OnTheRealChromiumAKeptHostIsOutOfReachOnlyForARunWithoutTheUser)
{
    const std::optional<QString> chromium = ChromePipe::locateChrome({u"/usr/bin/chromium"_s});
    if (!chromium)
        GTEST_SKIP() << "Debian's chromium is not installed";
    LocalHttpServer server;
    ASSERT_TRUE(server.listening());
    server.serve("/", HttpResponse::ok("<title>page</title>"));
    server.serve("/x-a", HttpResponse::ok("a"));
    server.serve("/x-b", HttpResponse::ok("b"));
    const QString mapped = u"127.0.0.1:%1"_s.arg(server.port());
    QStringList extra{u"--remote-debugging-pipe"_s, u"--headless=new"_s,
                      u"--host-resolver-rules=MAP bank.example %1,MAP page.test %1"_s.arg(mapped)};
    if (::geteuid() == 0)
        extra.append(u"--no-sandbox"_s);
    PipeBroker rig(*chromium, extra);
    rig.broker->setRuns({brokerRun(kTokenA, true), brokerRun(kTokenB, false)});
    rig.broker->setBlocked({u"bank.example"_s});

    struct Case {
        QString token;
        QString path;
        QString outcome;
    };
    for (const Case& c : {Case{kTokenA, u"/x-a"_s, u"blocked"_s}, Case{kTokenB, u"/x-b"_s, u"reached"_s}}) {
        SCOPED_TRACE(c.path.toStdString());
        BrokerRunClient run(rig.port, c.token);
        ASSERT_TRUE(waitFor("the run and its tab", [&] { return run.opened && rig.broker->tabs(key(c.token)).size() == 1; }, 120s));
        const QString page = rig.broker->tabs(key(c.token)).value(0);
        qint64 id = 1;
        const QString session = run.call(id++, u"Target.attachToTarget"_s, QJsonObject{{u"targetId"_s, page}, {u"flatten"_s, true}})
                                    .value(u"result"_s).toObject().value(u"sessionId"_s).toString();
        ASSERT_FALSE(session.isEmpty());
        run.call(id++, u"Page.navigate"_s, QJsonObject{{u"url"_s, u"http://page.test/"_s}}, session);
        const auto evaluate = [&](const QString& expression) {
            return run.call(id++, u"Runtime.evaluate"_s,
                            QJsonObject{{u"expression"_s, expression}, {u"awaitPromise"_s, true}, {u"returnByValue"_s, true}},
                            session)
                .value(u"result"_s).toObject().value(u"result"_s).toObject().value(u"value"_s).toString();
        };
        ASSERT_TRUE(waitFor("the page", [&] { return evaluate(u"location.host"_s) == u"page.test"; }, 60s));
        // Written so that no address stands in the command for the broker to refuse.
        EXPECT_EQ(evaluate(u"fetch('http://bank.' + 'example%1', {mode: 'no-cors'}).then(() => 'reached', () => 'blocked')"_s.arg(c.path)),
                  c.outcome);
        EXPECT_EQ(server.requestsFor(c.path.toUtf8()).isEmpty(), c.outcome == u"blocked");
    }
}

// One run's page on Debian's Chromium behind the broker, with a kept host and a page host both
// served by the test on the loopback.
struct KeptHostChromium {
    LocalHttpServer server;
    std::unique_ptr<PipeBroker> rig;

    bool start(const QStringList& blocked = {u"bank.example"_s})
    {
        const std::optional<QString> chromium = ChromePipe::locateChrome({u"/usr/bin/chromium"_s});
        if (!chromium || !server.listening())
            return false;
        server.serve("/", HttpResponse::ok("<title>page</title>"));
        const QString mapped = u"127.0.0.1:%1"_s.arg(server.port());
        // Service workers need a secure page; the test's pages are plain http.
        QStringList extra{u"--remote-debugging-pipe"_s, u"--headless=new"_s,
                          u"--host-resolver-rules=MAP bank.example %1,MAP page.test %1,MAP other.test %1"_s.arg(mapped),
                          u"--unsafely-treat-insecure-origin-as-secure=http://page.test,http://other.test"_s};
        if (::geteuid() == 0)
            extra.append(u"--no-sandbox"_s);
        rig = std::make_unique<PipeBroker>(*chromium, extra);
        rig->broker->setRuns({brokerRun(kTokenA, true), brokerRun(kTokenB, false)});
        rig->broker->setBlocked(blocked);
        return true;
    }

    // The run's first tab at http://<host>/, and a way to run script there with a click's
    // activation (so popups open).
    struct Page {
        std::unique_ptr<BrokerRunClient> run;
        QString session;
        qint64 id = 1;
        QString evaluate(const QString& expression)
        {
            return run->call(id++, u"Runtime.evaluate"_s,
                             QJsonObject{{u"expression"_s, expression}, {u"awaitPromise"_s, true},
                                         {u"returnByValue"_s, true}, {u"userGesture"_s, true}},
                             session)
                .value(u"result"_s).toObject().value(u"result"_s).toObject().value(u"value"_s).toString();
        }
    };
    Page open(const QString& token, const QString& host = u"page.test"_s)
    {
        Page page;
        page.run = std::make_unique<BrokerRunClient>(rig->port, token);
        if (!waitFor("the run and its tab", [&] { return page.run->opened && rig->broker->tabs(key(token)).size() == 1; }, 120s))
            return page;
        page.session = page.run
                           ->call(page.id++, u"Target.attachToTarget"_s,
                                  QJsonObject{{u"targetId"_s, rig->broker->tabs(key(token)).value(0)}, {u"flatten"_s, true}})
                           .value(u"result"_s).toObject().value(u"sessionId"_s).toString();
        if (page.session.isEmpty())
            return page;
        page.run->call(page.id++, u"Page.navigate"_s, QJsonObject{{u"url"_s, u"http://"_s + host + u'/'}}, page.session);
        if (!waitFor("the page", [&] { return page.evaluate(u"location.host"_s) == host; }, 60s))
            page.session.clear();
        return page;
    }
};

// A window a run's page opens starts loading at once, before the broker could set a thing on
// it: Chrome holds it until its guard stands, so a run without the user reaches no kept host
// through it, not even with its very first request.
TEST(BrokerProcesses, OnTheRealChromiumAPopupsFirstRequestToAKeptHostIsStoppedForARunWithoutTheUser)
{
    KeptHostChromium chromium;
    if (!chromium.start())
        GTEST_SKIP() << "Debian's chromium is not installed";
    struct Case {
        QString token;
        QString suffix;
        bool reached;
    };
    for (const Case& c : {Case{kTokenA, u"a"_s, false}, Case{kTokenB, u"b"_s, true}}) {
        SCOPED_TRACE(c.suffix.toStdString());
        const QByteArray direct = "/direct-" + c.suffix.toUtf8();
        const QByteArray first = "/first-" + c.suffix.toUtf8();
        const QByteArray done = "/done-" + c.suffix.toUtf8();
        chromium.server.serve(direct, HttpResponse::ok("kept"));
        chromium.server.serve(first, HttpResponse::ok("kept"));
        // The popup's first request to the kept host is its picture; once that has loaded or
        // failed, it says so.
        chromium.server.serve("/pop-" + c.suffix.toUtf8(),
                              HttpResponse::ok("<script>function done(){fetch('" + done + "')}</script>"
                                               "<img src=\"http://bank.example" + first + "\" onload=\"done()\" onerror=\"done()\">"));
        chromium.server.serve(done, HttpResponse::ok("done"));
        KeptHostChromium::Page page = chromium.open(c.token);
        ASSERT_FALSE(page.session.isEmpty());
        // Written so that no address stands in the command for the broker to refuse; one window
        // for each click.
        EXPECT_EQ(page.evaluate(u"window.open('http://bank.' + 'example%1') ? 'opened' : 'refused'"_s.arg(QString::fromUtf8(direct))),
                  u"opened"_s);
        EXPECT_EQ(page.evaluate(u"window.open('/pop-%1') ? 'opened' : 'refused'"_s.arg(c.suffix)), u"opened"_s);
        ASSERT_TRUE(waitFor("the second popup to be done", [&] { return !chromium.server.requestsFor(done).isEmpty(); }, 60s));
        if (c.reached)
            ASSERT_TRUE(waitFor("the first popup's page", [&] { return !chromium.server.requestsFor(direct).isEmpty(); }, 60s));
        EXPECT_EQ(!chromium.server.requestsFor(first).isEmpty(), c.reached);
        EXPECT_EQ(!chromium.server.requestsFor(direct).isEmpty(), c.reached);
    }
}

// A worker's requests leave from no page: a dedicated, shared or service worker started by a
// page of a run without the user reaches no kept host either, while a dedicated or service
// worker of a run with the user (on a site of its own) does. A shared worker is no page's, so
// while a run without the user has the browser it is kept from kept hosts for every run.
TEST(BrokerProcesses, OnTheRealChromiumAWorkerOfARunWithoutTheUserReachesNoKeptHost)
{
    KeptHostChromium chromium;
    if (!chromium.start())
        GTEST_SKIP() << "Debian's chromium is not installed";
    // Each worker fetches its kept address when told and says how that went.
    const QByteArray fetchKept = "fetch('http://bank.' + 'example/%1', {mode: 'no-cors'}).then(() => 'reached', () => 'blocked')";
    struct Kind {
        const char* name;
        QByteArray script;
        QString start;
    };
    const std::vector<Kind> kinds{
        {"worker", "postMessage(0); onmessage = () => FETCH.then(r => postMessage(r));",
         u"new Promise(done => { const w = new Worker('/%1.js'); w.onmessage = e => { if (e.data) done(e.data); else w.postMessage(1); }; })"_s},
        {"shared_worker", "onconnect = e => { const port = e.ports[0]; FETCH.then(r => port.postMessage(r)); };",
         u"new Promise(done => { const w = new SharedWorker('/%1.js'); w.port.onmessage = e => done(e.data); })"_s},
        {"service_worker", "onmessage = e => FETCH.then(r => e.source.postMessage(r));",
         u"navigator.serviceWorker.register('/%1.js', {scope: '/%1/'}).then(r => new Promise(done => {"
         u" navigator.serviceWorker.onmessage = e => done(e.data);"
         u" const go = () => r.active.postMessage(1);"
         u" if (r.active) go(); else (r.installing || r.waiting).addEventListener('statechange', () => { if (r.active) go(); }); }))"_s},
    };
    // Both runs have the browser throughout.
    std::map<QString, KeptHostChromium::Page> pages;
    pages[kTokenA] = chromium.open(kTokenA);
    pages[kTokenB] = chromium.open(kTokenB, u"other.test"_s);
    struct Case {
        QString token;
        const char* kind;
        QString outcome;
    };
    const std::vector<Case> cases{
        {kTokenA, "worker", u"blocked"_s},         {kTokenA, "shared_worker", u"blocked"_s},
        {kTokenA, "service_worker", u"blocked"_s}, {kTokenB, "worker", u"reached"_s},
        {kTokenB, "shared_worker", u"blocked"_s},  {kTokenB, "service_worker", u"reached"_s},
    };
    for (const Case& c : cases) {
        KeptHostChromium::Page& page = pages[c.token];
        ASSERT_FALSE(page.session.isEmpty());
        const Kind& kind = *std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) { return qstrcmp(k.name, c.kind) == 0; });
        const QString name = QString::fromLatin1(kind.name) + u'-' + c.token.left(5);
        SCOPED_TRACE(name.toStdString());
        QByteArray script = kind.script;
        script.replace("FETCH", QString::fromLatin1(fetchKept).arg(name).toUtf8());
        chromium.server.serve("/" + name.toUtf8() + ".js", HttpResponse::ok(script, "text/javascript"));
        chromium.server.serve("/" + name.toUtf8(), HttpResponse::ok("kept"));
        EXPECT_EQ(page.evaluate(kind.start.arg(name)), c.outcome);
        EXPECT_EQ(!chromium.server.requestsFor("/" + name.toUtf8()).isEmpty(), c.outcome == u"reached");
    }
}

// A frame of another site runs in a process and a target of its own, out of reach of its
// page's interception: in a page of a run without the user it reaches no kept host, and
// neither does a frame of the kept host itself; in a page of a run with the user both do.
TEST(BrokerProcesses, OnTheRealChromiumAFrameOfAnotherSiteInAPageOfARunWithoutTheUserReachesNoKeptHost)
{
    KeptHostChromium chromium;
    if (!chromium.start())
        GTEST_SKIP() << "Debian's chromium is not installed";
    struct Case {
        QString token;
        bool reached;
    };
    for (const Case& c : {Case{kTokenA, false}, Case{kTokenB, true}}) {
        const QString suffix = c.token.left(5);
        SCOPED_TRACE(suffix.toStdString());
        const QByteArray fetched = "/fetched-" + suffix.toUtf8();
        const QByteArray framed = "/framed-" + suffix.toUtf8();
        chromium.server.serve(fetched, HttpResponse::ok("kept"));
        chromium.server.serve(framed, HttpResponse::ok("<title>kept</title>"));
        // Written so that no kept address stands in a command for the broker to refuse.
        chromium.server.serve("/frame-" + suffix.toUtf8(),
                              HttpResponse::ok("<script>fetch('http://bank.' + 'example" + fetched +
                                               "', {mode: 'no-cors'}).then(() => 'reached', () => 'blocked')"
                                               ".then(r => parent.postMessage(r, '*'))</script>"));
        KeptHostChromium::Page page = chromium.open(c.token);
        ASSERT_FALSE(page.session.isEmpty());
        EXPECT_EQ(page.evaluate(u"new Promise(done => { addEventListener('message', e => done(e.data));"
                                u" const f = document.createElement('iframe'); f.src = 'http://other.test/frame-%1';"
                                u" document.body.appendChild(f); })"_s.arg(suffix)),
                  c.reached ? u"reached"_s : u"blocked"_s);
        EXPECT_EQ(!chromium.server.requestsFor(fetched).isEmpty(), c.reached);
        // A frame that failed to load has loaded its error page.
        EXPECT_EQ(page.evaluate(u"new Promise(done => { const f = document.createElement('iframe');"
                                u" f.onload = () => done('loaded'); f.src = 'http://bank.' + 'example%1';"
                                u" document.body.appendChild(f); })"_s.arg(QString::fromUtf8(framed))),
                  u"loaded"_s);
        EXPECT_EQ(!chromium.server.requestsFor(framed).isEmpty(), c.reached);
    }
}

// A shared worker that already runs when the first site is kept is kept from it from then on.
TEST(BrokerProcesses, OnTheRealChromiumASharedWorkerStartedBeforeTheFirstKeptSiteIsKeptFromItThen)
{
    KeptHostChromium chromium;
    if (!chromium.start({}))
        GTEST_SKIP() << "Debian's chromium is not installed";
    // The worker fetches the kept host's path it is sent and says how that went.
    chromium.server.serve("/early-worker.js",
                          HttpResponse::ok("onconnect = e => { const port = e.ports[0]; port.onmessage = m =>"
                                           " fetch('http://bank.' + 'example/' + m.data, {mode: 'no-cors'})"
                                           ".then(() => 'reached', () => 'blocked').then(r => port.postMessage(r)); };",
                                           "text/javascript"));
    for (const char* path : {"/before", "/after"})
        chromium.server.serve(path, HttpResponse::ok("kept"));
    KeptHostChromium::Page page = chromium.open(kTokenA);
    ASSERT_FALSE(page.session.isEmpty());
    page.evaluate(u"window.early = new SharedWorker('/early-worker.js'); 'started'"_s);
    const auto ask = [&](const QString& path) {
        return page.evaluate(u"new Promise(done => { early.port.onmessage = e => done(e.data); early.port.postMessage('%1'); })"_s.arg(path));
    };
    EXPECT_EQ(ask(u"before"_s), u"reached"_s);
    chromium.rig->broker->setBlocked({u"bank.example"_s});
    // Chrome takes the guard a moment after it is set; from then on nothing passes.
    int tries = 0;
    ASSERT_TRUE(waitFor("the worker to be kept from the kept host", [&] {
        chromium.server.serve("/try-" + QByteArray::number(++tries), HttpResponse::ok("kept"));
        return ask(u"try-%1"_s.arg(tries)) == u"blocked";
    }, 60s));
    EXPECT_EQ(ask(u"after"_s), u"blocked"_s);
    EXPECT_TRUE(chromium.server.requestsFor("/after").isEmpty());
}

} // namespace
} // namespace orvane::test
