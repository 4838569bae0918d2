#include "browser/AccountBrowser.h"

#include "BrokerRig.h"
#include "SimulatedChrome.h"
#include "browser/BrowserBrokerThread.h"
#include "core/services/AutomationDoor.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QString kAlpha = u"alpha-0123456789abcdef0123456789abcdef"_s;
const QString kBeta = u"beta-0123456789abcdef0123456789abcdef0"_s;

// Reads every file of a folder as often as it can until told to stop, the way an agent
// watching the request folder would, and keeps each content it saw.
const char* const kWatcher = R"(
import json, os, sys
folder, out, stop = sys.argv[1:4]
seen = set()
while not os.path.exists(stop):
    try:
        names = os.listdir(folder)
    except OSError:
        names = []
    for name in names:
        try:
            fd = os.open(os.path.join(folder, name), os.O_RDONLY | os.O_NOFOLLOW | os.O_NONBLOCK)
            with os.fdopen(fd, 'rb') as f:
                seen.add((name, f.read(1 << 20).decode('utf-8', 'replace')))
        except OSError:
            pass
with open(out + '.part', 'w') as f:
    json.dump(sorted(seen), f)
os.rename(out + '.part', out)
)";

struct Answer {
    int code = -1;
    QJsonObject reply;
    QString error;
};

// The application's browser service with a simulated Chrome and its own poll loop, and the
// engine's real browser command run against it.
struct RequestRig {
    QTemporaryDir home;
    QString engine = home.filePath(u"engine"_s);
    std::unique_ptr<AccountBrowser> service;
    // The asking sessions' secrets, as the application keeps them: a request file proves its
    // session, and its answer is proven to that session alone.
    AutomationDoor door;
    QString secret = door.runSecrets().secretFor({u"D-1"_s, u"alpha"_s, {}});

    RequestRig()
    {
        QDir().mkpath(engine);
        AccountBrowser::Options options;
        options.locate = [] { return std::optional<QString>(u"/usr/bin/true"_s); };
        options.makeTransport = [] { return std::make_shared<SimulatedChrome>(); };
        options.makeQuietTransport = options.makeTransport;
        options.preferredPort = 0;
        options.pollMilliseconds = 20;
        service = std::make_unique<AccountBrowser>(home.filePath(u"browser"_s), options);
        std::vector<AccountBrowser::Instance> instances;
        for (const auto& [slug, token] : {std::pair{u"alpha"_s, kAlpha}, std::pair{u"beta"_s, kBeta}}) {
            writeFile(QDir(engine).filePath(u"instances/"_s + slug + u"/browser.json"_s),
                      QJsonDocument(QJsonObject{{u"tokenSha256"_s, key(token)}, {u"unattended"_s, false}})
                          .toJson(QJsonDocument::Compact));
            instances.push_back({slug, u"/work/"_s + slug, true, false, u"Chat "_s + slug, true});
        }
        service->setInstances([instances] { return instances; });
        AccountBrowser::Neighbours neighbours;
        neighbours.prover = [this](RequestProof::Refusals refusals) {
            return door.prover(std::move(refusals), QDateTime::currentDateTimeUtc(), u"at"_s, AutomationDoor::Askers::chatsAndRuns);
        };
        service->setNeighbours(std::move(neighbours));
    }
    ~RequestRig() { service->stop(); }

    QString requests() const { return QDir(engine).filePath(u"browser-requests"_s); }

    // `browser ARGS…` as the run of `token` runs it.
    Answer ask(const QStringList& arguments, const QString& token)
    {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home.path());
        environment.insert(u"SUPERVISOR_STATE_DIR"_s, engine);
        environment.insert(u"ORVANE_BROWSER_TOKEN"_s, token);
        environment.insert(u"ORVANE_CHAT_TURN"_s, secret);
        environment.insert(u"SUPERVISOR_REQUEST_WAIT"_s, u"120"_s);
        run.setProcessEnvironment(environment);
        const QString command = qEnvironmentVariable("ORVANE_SOURCE_DIR") + u"/resources/engine/idir/browser"_s;
        run.start(u"bash"_s, QStringList{command} + arguments);
        Answer answer;
        if (!waitFor("the browser command to end", [&] { return run.state() == QProcess::NotRunning; }, 2min))
            return answer;
        answer.code = run.exitCode();
        answer.reply = QJsonDocument::fromJson(run.readAllStandardOutput()).object();
        answer.error = QString::fromUtf8(run.readAllStandardError()).trimmed();
        return answer;
    }
};

// One raw exchange with the broker's port: the status of the reply and its body.
std::pair<int, QJsonObject> exchange(quint16 port, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!waitFor("the connection", [&] { return socket.state() == QAbstractSocket::ConnectedState; }, 1min))
        return {-1, {}};
    socket.write(request);
    QByteArray got;
    waitFor("the reply", [&] {
        got += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 1min);
    got += socket.readAll();
    const QList<QByteArray> first = got.left(got.indexOf("\r\n")).split(' ');
    const qsizetype body = got.indexOf("\r\n\r\n");
    return {first.size() >= 2 ? first[1].toInt() : -1,
            body < 0 ? QJsonObject{} : QJsonDocument::fromJson(got.mid(body + 4)).object()};
}

QByteArray post(const QByteArray& headers, const QByteArray& body, const QByteArray& path = "/orvane/browser-request")
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
           + "\r\n\r\n" + body;
}

QByteArray bearer(const QString& token)
{
    return "Authorization: Bearer " + token.toUtf8() + "\r\n";
}

TEST(BrowserRequest, TheEnginesCommandAsksTheBrokerAsItsOwnRunAndNoFileEverHoldsTheToken)
{
    RequestRig rig;
    rig.service->applyEnabled(false);
    rig.service->start(rig.engine);
    // The engine's command reads the service file, written off this thread: it lands first.
    RequestFolderService::flushHeartbeats();
    QDir().mkpath(rig.requests());
    const QString seen = rig.home.filePath(u"watched.json"_s);
    const QString stop = rig.home.filePath(u"watch.stop"_s);
    QProcess watcher;
    watcher.start(u"python3"_s, {u"-c"_s, QString::fromLatin1(kWatcher), rig.requests(), seen, stop});
    ASSERT_TRUE(watcher.waitForStarted());

    // Off: the request file asks what needs no run.
    const Answer off = rig.ask({u"status"_s}, kAlpha);
    EXPECT_EQ(off.code, 0) << off.error.toStdString();
    EXPECT_EQ(off.reply.value(u"state"_s), QJsonValue(u"off"_s));

    rig.service->applyEnabled(true);
    RequestFolderService::flushHeartbeats();
    const quint16 port = rig.service->port();
    ASSERT_NE(port, 0);
    const Answer free = rig.ask({u"status"_s}, kAlpha);
    EXPECT_EQ(free.code, 0) << free.error.toStdString();
    EXPECT_EQ(free.reply, (QJsonObject{{u"ok"_s, true}, {u"enabled"_s, true}, {u"sites"_s, QJsonArray{}}, {u"state"_s, u"free"_s},
                                      {u"others"_s, QJsonArray{}}, {u"tabs"_s, 0}}));

    BrokerRunClient alpha(port, kAlpha);
    ASSERT_TRUE(waitFor("alpha's tab", [&] {
        return alpha.closed || rig.service->brokerThread().query<qsizetype>(
                                   [](BrowserBroker& broker) { return broker.tabs(key(kAlpha)).size(); }) == 1;
    }));
    ASSERT_FALSE(alpha.closed);
    const Answer yours = rig.ask({u"status"_s}, kAlpha);
    EXPECT_EQ(yours.reply.value(u"state"_s), QJsonValue(u"yours"_s));
    EXPECT_EQ(yours.reply.value(u"tabs"_s), QJsonValue(1));
    const Answer other = rig.ask({u"status"_s}, kBeta);
    EXPECT_EQ(other.reply.value(u"state"_s), QJsonValue(u"free"_s));
    EXPECT_EQ(other.reply.value(u"others"_s), QJsonValue(QJsonArray{u"Chat alpha"_s}));

    const Answer signIn = rig.ask({u"sign-in"_s, u"https://mail.example.org/login"_s}, kBeta);
    EXPECT_EQ(signIn.code, 0) << signIn.error.toStdString();
    EXPECT_EQ(signIn.reply, (QJsonObject{{u"ok"_s, true}, {u"asked"_s, true}}));
    EXPECT_EQ(rig.service->signInRequest().value_or(AccountBrowser::SignInRequest{}).runSlug, u"beta"_s);

    // Another run's release lets alpha keep its tab; alpha's own ends it.
    const Answer notYours = rig.ask({u"release"_s}, kBeta);
    EXPECT_EQ(notYours.reply, (QJsonObject{{u"ok"_s, true}, {u"released"_s, false}}));
    EXPECT_FALSE(alpha.closed);
    const Answer released = rig.ask({u"release"_s}, kAlpha);
    EXPECT_EQ(released.reply, (QJsonObject{{u"ok"_s, true}, {u"released"_s, true}}));
    EXPECT_TRUE(waitFor("alpha to be let go", [&] { return alpha.closed; }));

    writeFile(stop, "");
    ASSERT_TRUE(waitFor("the watcher to end", [&] { return watcher.state() == QProcess::NotRunning; }, 1min));
    QFile watched(seen);
    ASSERT_TRUE(watched.open(QIODevice::ReadOnly));
    const QJsonArray contents = QJsonDocument::fromJson(watched.readAll()).array();
    // The watcher saw the request of the browser that was off, and no token.
    bool sawRequest = false;
    for (const QJsonValue& each : contents) {
        const QString name = each.toArray().at(0).toString();
        const QString text = each.toArray().at(1).toString();
        sawRequest = sawRequest || (name.endsWith(u".json"_s) && text.contains(u"status"_s));
        EXPECT_FALSE(text.contains(kAlpha) || text.contains(kBeta) || text.contains(rig.secret))
            << name.toStdString() << ": " << text.toStdString();
    }
    EXPECT_TRUE(sawRequest);
    // Nor does any file of the user's.
    QDirIterator files(rig.home.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.read(1 << 20);
            EXPECT_FALSE(bytes.contains(kAlpha.toUtf8()) || bytes.contains(kBeta.toUtf8()) || bytes.contains(rig.secret.toUtf8()))
                << file.fileName().toStdString();
        }
    }
}

// While the browser is off, a request file proves its session and its answer is proven to that
// session; another agent's text at the answer's name, there before the service looked, holds
// the answer back no more: the service's answer replaces it.
TEST(BrowserRequest, ARequestFilesAnswerProvesTheServiceAndReplacesAnotherAgentsText)
{
    RequestRig rig;
    rig.service->applyEnabled(false);
    rig.service->start(rig.engine);
    RequestFolderService::flushHeartbeats();
    QDir().mkpath(rig.requests());
    QFile::setPermissions(rig.requests(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString done = QDir(rig.requests()).filePath(u"f1.done"_s);
    writeFileAtomically(done, R"({"ok":true,"enabled":true,"state":"yours","sites":[]})");
    const QByteArray body = R"({"at":)" + QByteArray::number(QDateTime::currentSecsSinceEpoch()) + R"(,"op":"status"})";
    writeFileAtomically(QDir(rig.requests()).filePath(u"f1.json"_s),
                        body.chopped(1) + ",\"proof\":\"" + RequestProof::mac(rig.secret.toUtf8(), u"f1"_s, body) + "\"}");
    ASSERT_TRUE(waitFor("the service's answer", [&] { return RequestProof::answerProven(readFile(done), u"f1"_s, rig.secret.toUtf8()); }));
    EXPECT_EQ(QJsonDocument::fromJson(readFile(done)).object().value(u"state"_s), QJsonValue(u"off"_s));
}

TEST(BrowserRequest, RequestsWithoutTheRunsTokenAndHostileOnesAreRefusedAndBreakNothing)
{
    RequestRig rig;
    rig.service->applyEnabled(true);
    rig.service->start(rig.engine);
    RequestFolderService::flushHeartbeats();
    const quint16 port = rig.service->port();
    ASSERT_NE(port, 0);
    BrokerRunClient alpha(port, kAlpha);
    ASSERT_TRUE(waitFor("alpha to be admitted", [&] { return alpha.opened || alpha.closed; }));
    ASSERT_FALSE(alpha.closed);
    const QByteArray release = R"({"op":"release"})";

    struct Case {
        const char* name;
        QByteArray request;
        int status;
    };
    const std::vector<Case> cases{
        {"no token", post({}, release), 401},
        // The digest every agent reads in the run's file, and a captured request's body, prove nothing.
        {"another run's digest", post(bearer(key(kAlpha)), release), 401},
        {"a guessed token", post(bearer(kAlpha.chopped(1) + u'x'), release), 401},
        {"from a web page", post(bearer(kAlpha) + "Origin: https://evil.example\r\n", release), 403},
        {"another path", post(bearer(kAlpha), release, "/json/version"), 404},
        {"no length", "POST /orvane/browser-request HTTP/1.1\r\n" + bearer(kAlpha) + "\r\n" + release, 411},
        // Refused on its length alone, before a byte of it is read.
        {"a huge body", "POST /orvane/browser-request HTTP/1.1\r\n" + bearer(kAlpha) + "Content-Length: 104857600\r\n\r\n", 413},
        {"junk", post(bearer(kBeta), QByteArray("{\"op\":\x01\xff", 8)), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, body] = exchange(port, c.request);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(body.value(u"ok"_s), QJsonValue(false));
        EXPECT_FALSE(body.value(u"error"_s).toString().isEmpty());
    }

    // Request files: the token in the clear, another run's digest, and a replay of what the
    // engine's command writes while the browser is off: none of them acts for a run.
    QDir().mkpath(rig.requests());
    const std::vector<std::pair<QString, QByteArray>> files{
        {u"clear"_s, R"({"op":"release","token":")" + kAlpha.toUtf8() + R"("})"},
        {u"digest"_s, R"({"op":"release","tokenSha256":")" + key(kAlpha).toUtf8() + R"("})"},
        {u"replay"_s, release},
    };
    for (const auto& [id, bytes] : files)
        writeFileAtomically(QDir(rig.requests()).filePath(id + u".json"_s), bytes);
    for (const auto& [id, bytes] : files) {
        SCOPED_TRACE(id.toStdString());
        const QString done = QDir(rig.requests()).filePath(id + u".done"_s);
        ASSERT_TRUE(waitFor("the reply", [&] { return QFile::exists(done); }));
        QFile file(done);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject reply = QJsonDocument::fromJson(file.readAll()).object();
        EXPECT_EQ(reply.value(u"ok"_s), QJsonValue(false));
        EXPECT_TRUE(reply.value(u"error"_s).toString().contains(id == u"clear"_s ? u"token in a file"_s : u"asks it directly"_s))
            << reply.value(u"error"_s).toString().toStdString();
    }
    EXPECT_FALSE(alpha.closed);
    EXPECT_TRUE(rig.service->brokerThread().query<bool>([](BrowserBroker& broker) { return broker.isConnected(key(kAlpha)); }));

    // The run itself is still answered, and still holds the browser.
    const Answer status = rig.ask({u"status"_s}, kAlpha);
    EXPECT_EQ(status.code, 0) << status.error.toStdString();
    EXPECT_EQ(status.reply.value(u"state"_s), QJsonValue(u"yours"_s));
}

} // namespace
} // namespace orvane::test
