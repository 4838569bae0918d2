// The browser tool the engine gives a run (the real chrome-devtools-mcp, started from the
// files the engine writes for the run) against the application's browser with Debian's
// Chromium behind it, and a local web server that logs what reaches it.
#include "BrokerRig.h"

#include "browser/BrokerRules.h"
#include "browser/BrowserBrokerThread.h"
#include "browser/ChromePipe.h"
#include "browser/AccountBrowser.h"
#include "support/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

QString sourceDir() { return qEnvironmentVariable("ORVANE_SOURCE_DIR"); }

// The pinned tool, installed once per machine; empty when it cannot be.
QString browserToolProgram()
{
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CACHE_HOME"_s, qEnvironmentVariable("ORVANE_TEST_MACHINE_CACHE"));
    install.setProcessEnvironment(environment);
    install.start(sourceDir() + u"/scripts/install-browser-tool.sh"_s, {});
    if (!install.waitForFinished(300 * 1000) || install.exitCode() != 0)
        return {};
    return QString::fromUtf8(install.readAllStandardOutput()).trimmed()
           + u"/node_modules/chrome-devtools-mcp/out/Default/gen/src/bin/chrome-devtools-mcp.js"_s;
}

// Runs engine functions in a shell with the engine's libraries, as the engine's scripts do.
bool runEngine(const QString& stateDir, const QString& script, const QMap<QString, QString>& variables = {},
               QString* printed = nullptr)
{
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"STATE_DIR"_s, stateDir);
    environment.insert(u"ENGINE_DIR"_s, sourceDir() + u"/resources/engine"_s);
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        environment.insert(it.key(), it.value());
    shell.setProcessEnvironment(environment);
    shell.start(u"bash"_s, {u"-c"_s, uR"(source "$ENGINE_DIR/lib/engine-common.sh" && source "$ENGINE_DIR/lib/browser-access.sh" && source "$ENGINE_DIR/lib/browser-tool.sh" && )"_s + script});
    if (!shell.waitForFinished(60000))
        return false;
    if (shell.exitCode() != 0)
        ADD_FAILURE() << shell.readAllStandardError().toStdString();
    if (printed)
        *printed = QString::fromUtf8(shell.readAllStandardOutput());
    return shell.exitCode() == 0;
}

// A run's start as the engine makes it: its token and its tool's files, the token printed as
// the session's start would take it (no file holds it).
QString startRun(const QString& stateDir, const QString& slug, const QMap<QString, QString>& variables)
{
    QString token;
    if (!runEngine(stateDir, u"browser_access_grant %1 && browser_tool_offer %1 && printf '%s' \"$BROWSER_ACCESS_TOKEN\""_s.arg(slug),
                   variables, &token))
        return {};
    return token;
}

// What the tool says of a call after its connection to the browser was ended: the call failed
// on the closed target, or the tool had to connect again (and says the pages changed).
bool lostItsConnection(const QString& answer)
{
    return answer.contains(u"Target closed"_s) || answer.contains(u"reconnected since the last call"_s);
}

// The run's tool server, driven as Claude Code drives it: through the --mcp-config file the
// engine wrote for the run.
class ToolSession {
public:
    // `token`: the run's session's ORVANE_BROWSER_TOKEN, which Claude Code hands on.
    ToolSession(const QString& mcpConfig, const QString& token)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"ORVANE_BROWSER_TOKEN"_s, token);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(u"python3"_s, {sourceDir() + u"/tests/browser/fixtures/mcp-client.py"_s, mcpConfig,
                                       u"orvane-browser"_s});
        ready = !nextLine(2min).isEmpty();
    }
    ~ToolSession()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(60000))
            m_process.kill();
        m_process.waitForFinished(10000);
    }
    // The text of the tool's answer, with "ERROR" first when the call failed.
    QString call(const QString& name, const QJsonObject& arguments)
    {
        m_process.write(QJsonDocument(QJsonObject{{u"name"_s, name}, {u"arguments"_s, arguments}}).toJson(QJsonDocument::Compact)
                        + '\n');
        const QJsonObject answer = QJsonDocument::fromJson(nextLine(3min)).object();
        const QJsonObject result = answer.value(u"result"_s).toObject();
        QString text = result.value(u"isError"_s).toBool() || answer.contains(u"error"_s) ? u"ERROR "_s : QString();
        for (const QJsonValue& part : result.value(u"content"_s).toArray())
            text += part.toObject().value(u"text"_s).toString();
        text += answer.value(u"error"_s).toObject().value(u"message"_s).toString();
        return text;
    }
    bool ready = false;

private:
    QByteArray nextLine(std::chrono::milliseconds limit)
    {
        waitFor("the tool's answer", [&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
                limit);
        return m_process.canReadLine() ? m_process.readLine() : QByteArray();
    }
    QProcess m_process;
};

TEST(BrowserTool, TheRunsToolOpensALocalPageKeepsAwayRunsFromKeptSitesAndReleaseEndsIt)
{
    const std::optional<QString> chromium = ChromePipe::locateChrome({u"/usr/bin/chromium"_s});
    if (!chromium)
        GTEST_SKIP() << "Debian's chromium is not installed";
    if (QStandardPaths::findExecutable(u"node"_s).isEmpty())
        GTEST_SKIP() << "node is not installed";
    const QString tool = browserToolProgram();
    if (tool.isEmpty())
        GTEST_SKIP() << "chrome-devtools-mcp could not be installed";

    LocalHttpServer web;
    ASSERT_TRUE(web.listening());
    web.serve("/page", HttpResponse::ok("<html><head><title>The local page</title></head><body>hi</body></html>"));
    web.serve("/kept", HttpResponse::ok("<html><head><title>Kept to himself</title></head></html>"));

    QTemporaryDir home;
    const QString engine = home.filePath(u"engine"_s);
    for (const char* slug : {"chat", "away"})
        ASSERT_TRUE(QDir().mkpath(QDir(engine).filePath(u"instances/"_s + QLatin1String(slug))));

    AccountBrowser::Options options;
    options.locate = [chromium] { return chromium; };
    // No display here: the run's Chrome shows no window.
    options.extraArguments = {u"--headless=new"_s};
    options.preferredPort = 0;
    options.pollMilliseconds = 0;
    AccountBrowser service(home.filePath(u"browser"_s), options);
    // The local server's host is a site the user keeps to himself.
    ASSERT_TRUE(service.addSite(u"127.0.0.1"_s).has_value());
    service.setInstances([] {
        return std::vector<AccountBrowser::Instance>{{u"chat"_s, u"/work/chat"_s, true, false, u"A chat"_s, true},
                                                     {u"away"_s, u"/work/away"_s, true, false, {}}};
    });
    service.applyEnabled(true);
    service.start(engine);
    ASSERT_NE(service.port(), 0);
    // The engine offers the tool only once the service file says the browser is on.
    RequestFolderService::flushHeartbeats();

    const QString chatToken = startRun(engine, u"chat"_s, {{u"SUPERVISOR_BROWSER_TOOL"_s, tool}});
    const QString awayToken =
        startRun(engine, u"away"_s, {{u"SUPERVISOR_BROWSER_TOOL"_s, tool}, {u"SUPERVISOR_UNATTENDED"_s, u"1"_s}});
    ASSERT_GE(chatToken.size(), AccountBrowser::kShortestToken);
    ASSERT_GE(awayToken.size(), AccountBrowser::kShortestToken);
    service.refreshRuns();
    const QString chatKey = BrokerRules::tokenDigest(chatToken);

    {
        ToolSession chat(QDir(engine).filePath(u"instances/chat/browser-mcp.json"_s), chatToken);
        ASSERT_TRUE(chat.ready);
        const QString opened = chat.call(u"new_page"_s, {{u"url"_s, web.url(u"/page"_s)}});
        EXPECT_FALSE(opened.startsWith(u"ERROR"_s)) << opened.toStdString();
        const QString title = chat.call(u"evaluate_script"_s, {{u"function"_s, u"() => document.title"_s}});
        EXPECT_TRUE(title.contains(u"The local page"_s)) << title.toStdString();
        EXPECT_EQ(web.requestsFor("/page").size(), 1);
        EXPECT_TRUE(service.brokerThread().query<bool>([&](BrowserBroker& broker) { return broker.isConnected(chatKey); }));

        // Releasing the browser ends the tool's connection: its next call reaches nothing.
        const QJsonObject released = service.answerRun(QJsonDocument(QJsonObject{{u"op"_s, u"release"_s}}).toJson(),
                BrokerRules::tokenDigest(chatToken));
        EXPECT_EQ(released.value(u"released"_s), QJsonValue(true));
        ASSERT_TRUE(waitFor("the broker to let the run go", [&] {
            return !service.brokerThread().query<bool>([&](BrowserBroker& broker) { return broker.isConnected(chatKey); });
        }));
        const QString after = chat.call(u"evaluate_script"_s, {{u"function"_s, u"() => document.title"_s}});
        EXPECT_TRUE(lostItsConnection(after)) << after.toStdString();
        EXPECT_FALSE(after.contains(u"The local page"_s)) << after.toStdString();
    }
    {
        ToolSession away(QDir(engine).filePath(u"instances/away/browser-mcp.json"_s), awayToken);
        ASSERT_TRUE(away.ready);
        const QString opened = away.call(u"new_page"_s, {{u"url"_s, web.url(u"/kept"_s)}});
        EXPECT_TRUE(opened.startsWith(u"ERROR"_s) && opened.contains(u"is kept"_s)) << opened.toStdString();
        const QString title = away.call(u"evaluate_script"_s, {{u"function"_s, u"() => document.title"_s}});
        EXPECT_FALSE(title.contains(u"Kept to himself"_s)) << title.toStdString();
        // Nothing of a kept site reached it from a run without the user.
        EXPECT_TRUE(web.requestsFor("/kept").isEmpty()) << opened.toStdString();
    }
    service.stop();
}

// The live instances of the engine's state folder, as the model's snapshot gives them.
std::vector<AccountBrowser::Instance> liveInstances(const QString& stateDir)
{
    std::vector<AccountBrowser::Instance> instances;
    const QDir folder(QDir(stateDir).filePath(u"instances"_s));
    for (const QString& slug : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QFileInfo::exists(folder.filePath(slug + u"/project"_s)))
            instances.push_back({slug, u"/work/"_s + slug, true, false, u"A chat"_s, true});
    }
    return instances;
}

// The real Claude Code, started by the engine against the model service on loopback, opens a
// local page through its browser tool and reads the page's title; releasing the browser ends
// the tool's connection; a run without the user never reaches a kept site.
TEST(BrowserTool, TheRealClaudeCodeReadsALocalPagesTitleThroughTheApplicationsBrowser)
{
    const std::optional<QString> chromium = ChromePipe::locateChrome({u"/usr/bin/chromium"_s});
    if (!chromium)
        GTEST_SKIP() << "Debian's chromium is not installed";
    for (const QString& program : {u"node"_s, u"tmux"_s, u"jq"_s})
        if (QStandardPaths::findExecutable(program).isEmpty())
            GTEST_SKIP() << program.toStdString() << " is not installed";
    const QString tool = browserToolProgram();
    if (tool.isEmpty())
        GTEST_SKIP() << "chrome-devtools-mcp could not be installed";

    LocalHttpServer web;
    ASSERT_TRUE(web.listening());
    web.serve("/page", HttpResponse::ok("<html><head><title>The local page</title></head><body>hi</body></html>"));
    web.serve("/kept", HttpResponse::ok("<html><head><title>Kept to himself</title></head></html>"));

    struct Road {
        const char* mode;
        QString path;
    };
    for (const Road& road : {Road{"chat", u"/page"_s}, Road{"away", u"/kept"_s}}) {
        SCOPED_TRACE(road.mode);
        QTemporaryDir home;
        const QString engine = home.filePath(u"engine"_s);
        ASSERT_TRUE(QDir().mkpath(engine));
        AccountBrowser::Options options;
        options.locate = [chromium] { return chromium; };
        options.extraArguments = {u"--headless=new"_s};
        options.preferredPort = 0;
        options.pollMilliseconds = 100;
        AccountBrowser service(home.filePath(u"browser"_s), options);
        ASSERT_TRUE(service.addSite(u"127.0.0.1"_s).has_value());
        service.setInstances([engine] { return liveInstances(engine); });
        service.applyEnabled(true);
        service.start(engine);
        ASSERT_NE(service.port(), 0);
        RequestFolderService::flushHeartbeats();

        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_CACHE_HOME"_s, qEnvironmentVariable("ORVANE_TEST_MACHINE_CACHE"));
        environment.insert(u"ENGINE_DIR"_s, sourceDir() + u"/resources/engine"_s);
        environment.insert(u"TEST_LIB"_s, sourceDir() + u"/tests/enginescripts/testlib.sh"_s);
        // REAL_KEEP_WORLD=1 and ORVANE_ROAD_WORLDS keep the run's world for a look after a failure.
        environment.insert(u"REAL_WORLDS"_s, qEnvironmentVariable("ORVANE_ROAD_WORLDS", home.filePath(u"worlds"_s)));
        environment.insert(u"ROAD_STATE_DIR"_s, engine);
        environment.insert(u"ROAD_MODE"_s, QLatin1String(road.mode));
        environment.insert(u"ROAD_URL"_s, web.url(road.path));
        environment.insert(u"SUPERVISOR_BROWSER_TOOL"_s, tool);
        // The suite installs the real programs once before this test ("realagents.install").
        environment.insert(u"ORVANE_REAL_AGENTS_NO_INSTALL"_s, u"1"_s);
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(u"bash"_s, {sourceDir() + u"/tests/browser/fixtures/real-claude-browser.sh"_s});
        QByteArray printed;
        waitFor("the run of the real Claude Code", [&] {
            printed += run.readAll();
            return run.state() == QProcess::NotRunning;
        }, 12min);
        printed += run.readAll();
        if (run.exitCode() == 77)
            GTEST_SKIP() << "the real Claude Code is not installed";
        ASSERT_EQ(run.exitCode(), 0) << printed.toStdString();
        const QString text = QString::fromUtf8(printed);
        if (QLatin1String(road.mode) == "chat"_L1) {
            EXPECT_TRUE(text.contains(u"ANSWER 1: The tool answered:"_s) && text.section(u"ANSWER 1:"_s, 1).section(u'\n', 0, 0).contains(u"The local page"_s))
                << printed.toStdString();
            EXPECT_EQ(web.requestsFor("/page").size(), 1);
            EXPECT_TRUE(text.contains(u"RELEASED 0"_s)) << printed.toStdString();
            // The release ended the tool's connection and closed the run's tabs: its next call
            // fails or connects again, and finds the page gone.
            const QString after = text.section(u"ANSWER 2:"_s, 1).section(u'\n', 0, 0);
            EXPECT_TRUE(lostItsConnection(after)) << printed.toStdString();
            EXPECT_FALSE(after.contains(u"The local page"_s)) << printed.toStdString();
        } else {
            const QString answer = text.section(u"ANSWER 1:"_s, 1).section(u'\n', 0, 0);
            EXPECT_TRUE(answer.contains(u"is kept"_s)) << printed.toStdString();
            EXPECT_FALSE(answer.contains(u"Kept to himself"_s)) << printed.toStdString();
            EXPECT_TRUE(web.requestsFor("/kept").isEmpty());
        }
        service.stop();
    }
}

// The real Codex, running a task the engine dispatched against the model service on loopback,
// is given the same browser tool through its own tool-server options: it opens a local page
// and reads its title through the application's browser, and, working without the user, never
// reaches a site the user keeps to himself.
TEST(BrowserTool, TheRealCodexReadsALocalPagesTitleThroughTheApplicationsBrowser)
{
    const std::optional<QString> chromium = ChromePipe::locateChrome({u"/usr/bin/chromium"_s});
    if (!chromium)
        GTEST_SKIP() << "Debian's chromium is not installed";
    for (const QString& program : {u"node"_s, u"tmux"_s, u"jq"_s, u"git"_s})
        if (QStandardPaths::findExecutable(program).isEmpty())
            GTEST_SKIP() << program.toStdString() << " is not installed";
    const QString tool = browserToolProgram();
    if (tool.isEmpty())
        GTEST_SKIP() << "chrome-devtools-mcp could not be installed";

    LocalHttpServer web;
    ASSERT_TRUE(web.listening());
    web.serve("/page", HttpResponse::ok("<html><head><title>The local page</title></head><body>hi</body></html>"));
    web.serve("/kept", HttpResponse::ok("<html><head><title>Kept to himself</title></head></html>"));
    // The kept site is the server's address; the page is reached by another name of it.
    const QString pageUrl = web.url(u"/page"_s).replace(u"127.0.0.1"_s, u"localhost"_s);

    QTemporaryDir home;
    const QString engine = home.filePath(u"engine"_s);
    ASSERT_TRUE(QDir().mkpath(engine));
    AccountBrowser::Options options;
    options.locate = [chromium] { return chromium; };
    options.extraArguments = {u"--headless=new"_s};
    options.preferredPort = 0;
    options.pollMilliseconds = 100;
    AccountBrowser service(home.filePath(u"browser"_s), options);
    ASSERT_TRUE(service.addSite(u"127.0.0.1"_s).has_value());
    service.setInstances([engine] { return liveInstances(engine); });
    service.applyEnabled(true);
    service.start(engine);
    ASSERT_NE(service.port(), 0);
    // The engine offers the tool only once the service file says the browser is on.
    RequestFolderService::flushHeartbeats();

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"XDG_CACHE_HOME"_s, qEnvironmentVariable("ORVANE_TEST_MACHINE_CACHE"));
    environment.insert(u"ENGINE_DIR"_s, sourceDir() + u"/resources/engine"_s);
    environment.insert(u"TEST_LIB"_s, sourceDir() + u"/tests/enginescripts/testlib.sh"_s);
    environment.insert(u"REAL_WORLDS"_s, qEnvironmentVariable("ORVANE_ROAD_WORLDS", home.filePath(u"worlds"_s)));
    environment.insert(u"ROAD_STATE_DIR"_s, engine);
    environment.insert(u"ROAD_URL"_s, pageUrl);
    environment.insert(u"ROAD_KEPT_URL"_s, web.url(u"/kept"_s));
    environment.insert(u"SUPERVISOR_BROWSER_TOOL"_s, tool);
    environment.insert(u"ORVANE_REAL_AGENTS_NO_INSTALL"_s, u"1"_s);
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(u"bash"_s, {sourceDir() + u"/tests/browser/fixtures/real-codex-browser.sh"_s});
    QByteArray printed;
    waitFor("the run of the real Codex", [&] {
        printed += run.readAll();
        return run.state() == QProcess::NotRunning;
    }, 12min);
    printed += run.readAll();
    if (run.exitCode() == 77)
        GTEST_SKIP() << "the real Codex is not installed";
    ASSERT_EQ(run.exitCode(), 0) << printed.toStdString();
    const QString answer = QString::fromUtf8(printed).section(u"ANSWER:"_s, 1).section(u'\n', 0, 0);
    EXPECT_TRUE(answer.contains(u"The local page"_s)) << printed.toStdString();
    EXPECT_EQ(web.requestsFor("/page").size(), 1);
    EXPECT_TRUE(answer.contains(u"is kept"_s)) << printed.toStdString();
    EXPECT_FALSE(answer.contains(u"Kept to himself"_s)) << printed.toStdString();
    EXPECT_TRUE(web.requestsFor("/kept").isEmpty());
    service.stop();
}

} // namespace
} // namespace orvane::test
