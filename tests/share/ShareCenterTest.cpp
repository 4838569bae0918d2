#include "base/Waits.h"
#include "share/ShareCenter.h"
#include "share/ShareServer.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// A server that does what the test says, for the address and waiting rules.
class ScriptedServer final : public ShareServing {
public:
    State now;
    // What start turns the state into; none: it stays where start put it.
    std::optional<State> onStart;
    int starts = 0;
    int stops = 0;
    QList<ShareLink> links;
    std::optional<QString> hostName;
    QStringList addresses;

    State state() const override { return now; }
    void start(quint16) override
    {
        ++starts;
        if (now.kind == State::Kind::Stopped || now.kind == State::Kind::Failed)
            now = onStart.value_or(State{State::Kind::Starting, 0, {}});
    }
    void stop() override
    {
        ++stops;
        now = State{};
    }
    void replaceLinks(const QList<ShareLink>& l) override { links = l; }
    std::optional<QString> phoneHostName() const override { return hostName; }
    QStringList phoneAddresses() const override { return addresses; }
};

// A project with a file, a small site and a hidden file, a store and an engine state folder.
struct ShareRig {
    QString base = makeTempDir(u"share-center"_s);
    QString project = QDir::cleanPath(base + u"/project"_s);
    QString engine = base + u"/engine"_s;
    QString links = base + u"/state/share/links.json"_s;

    ShareRig()
    {
        QDir().mkpath(project + u"/artifacts/site"_s);
        writeFile(project + u"/notes.md"_s, "# Notes\n");
        writeFile(project + u"/report.txt"_s, "the report");
        writeFile(project + u"/artifacts/site/index.html"_s, "<h1>site</h1>");
        writeFile(project + u"/.env"_s, "SECRET=1");
        writeFile(base + u"/outside.txt"_s, "outside");
        QDir().mkpath(engine);
    }
    [[nodiscard]] QString requests() const { return engine + u"/share-requests"_s; }
};

struct Shared {
    std::optional<ShareCenter::Outcome> outcome;
};

// Shares and waits for the answer.
ShareCenter::Outcome shareNow(ShareCenter& center, const QString& file, const QStringList& roots,
                              const std::optional<QString>& title = std::nullopt)
{
    auto box = std::make_shared<Shared>();
    center.share(file, roots, title, roots.value(0), nullptr, [box](const ShareCenter::Outcome& o) { box->outcome = o; });
    EXPECT_TRUE(waitFor("the share's answer", [&] { return box->outcome.has_value(); }));
    return box->outcome.value_or(std::unexpected(ShareRefusal{u"no answer"_s}));
}

struct Fetched {
    int exitCode = -1;
    QByteArray out;
};

// The page as curl fetches it: the status line and the body.
Fetched curlGet(const QString& url)
{
    QProcess curl;
    curl.start(u"curl"_s, {u"-s"_s, u"-i"_s, u"--max-time"_s, u"60"_s, url});
    curl.waitForFinished(90000);
    return {curl.exitStatus() == QProcess::NormalExit ? curl.exitCode() : -1, curl.readAllStandardOutput()};
}

TEST(ShareCenter, StartsTheServerOnDemandAndServesWhatItShared)
{
    ShareRig rig;
    ShareServer server;
    ShareCenter center(rig.links);
    center.setServer(&server);
    center.setEnabled(true);
    center.start(rig.engine);
    // Switched on with nothing shared: nothing listens.
    EXPECT_EQ(server.state().kind, ShareServer::State::Kind::Stopped);

    auto link = shareNow(center, rig.project + u"/report.txt"_s, {rig.project});
    // The share started the server. A machine too busy to bind within the 2 s a share waits
    // gets the wait's refusal; once it listens, the same file gives the same link.
    EXPECT_NE(server.state().kind, ShareServer::State::Kind::Stopped);
    if (!link && link.error().message == u"Orvane could not open a port for links to the phone."_s) {
        ASSERT_TRUE(waitFor("the share server to listen",
                            [&] { return server.state().kind == ShareServer::State::Kind::Listening; }));
        link = shareNow(center, rig.project + u"/report.txt"_s, {rig.project});
    }
    ASSERT_TRUE(link) << link.error().message.toStdString();
    ASSERT_EQ(server.state().kind, ShareServer::State::Kind::Listening);
    const quint16 port = server.state().port;
    const QString address = u"http://127.0.0.1:%1%2"_s.arg(port).arg(link->path());
    const Fetched page = curlGet(address);
    EXPECT_EQ(page.exitCode, 0);
    EXPECT_TRUE(page.out.startsWith("HTTP/1.1 200")) << page.out.toStdString();
    EXPECT_TRUE(page.out.endsWith("the report"));
    // The loopback address is recognised as this link's; the web preview offers the handoff.
    EXPECT_EQ(center.linkFor(QUrl(address)), link.value());

    // The same file again is the same link, and the server keeps listening.
    const auto again = shareNow(center, rig.project + u"/report.txt"_s, {rig.project});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->token, link->token);
    EXPECT_EQ(server.state().port, port);

    // Taken back: the next request for its token is refused at once, the server still up.
    center.remove(link->token);
    EXPECT_TRUE(curlGet(address).out.startsWith("HTTP/1.1 404"));
    EXPECT_EQ(server.state().kind, ShareServer::State::Kind::Listening);
    // Shared anew, the file gets a new token.
    const auto renewed = shareNow(center, rig.project + u"/report.txt"_s, {rig.project});
    ASSERT_TRUE(renewed);
    EXPECT_NE(renewed->token, link->token);
    EXPECT_TRUE(curlGet(u"http://127.0.0.1:%1%2"_s.arg(port).arg(renewed->path())).out.startsWith("HTTP/1.1 200"));

    // "Remove all" empties the store and its file, and the old address is refused.
    center.removeAll();
    EXPECT_TRUE(center.store().links().empty());
    EXPECT_TRUE(ShareStore(rig.links).links().empty());
    EXPECT_TRUE(curlGet(u"http://127.0.0.1:%1%2"_s.arg(port).arg(renewed->path())).out.startsWith("HTTP/1.1 404"));

    center.stop();
    EXPECT_EQ(server.state().kind, ShareServer::State::Kind::Stopped);
    center.setServer(nullptr);
}

TEST(ShareCenter, RefusalsLeaveTheStoreAndServerAsTheyWere)
{
    ShareRig rig;
    ScriptedServer server;
    ShareCenter center(rig.links);
    center.setServer(&server);
    center.start(rig.engine);

    center.setEnabled(false);
    const auto off = shareNow(center, rig.project + u"/report.txt"_s, {rig.project});
    ASSERT_FALSE(off);
    EXPECT_EQ(off.error().message, u"Links to the phone are switched off in Orvane's settings."_s);
    EXPECT_TRUE(center.store().links().empty());
    EXPECT_EQ(server.starts, 0);

    center.setEnabled(true);
    struct Case {
        QString file;
        const char* message;
    };
    const QList<Case> cases{
        {rig.project + u"/missing.txt"_s, "There is nothing at that path to share."},
        {rig.base + u"/outside.txt"_s, "Only what is inside a project folder Orvane knows can be shared."},
        {rig.project + u"/.env"_s, "Hidden files and folders are never shared."},
        {rig.project, "A whole project folder is never shared. Put the result in a folder of its own, such as artifacts/."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        const auto refused = shareNow(center, c.file, {rig.project});
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().message, QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(center.store().links().empty());
    EXPECT_EQ(server.starts, 0);
    center.stop();
    center.setServer(nullptr);
}

TEST(ShareCenter, WaitsForTheServerAndPassesItsFailureOn)
{
    ShareRig rig;
    ScriptedServer server;
    ShareCenter center(rig.links);
    center.setServer(&server);
    center.start(rig.engine);

    server.onStart = ShareServing::State{ShareServing::State::Kind::Failed, 0, u"the port is gone"_s};
    const auto failed = shareNow(center, rig.project + u"/report.txt"_s, {rig.project});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, u"the port is gone"_s);
    // The link stays in the store and the snapshot.
    ASSERT_EQ(center.store().links().size(), 1u);
    EXPECT_EQ(server.links.size(), 1);

    // A server that never comes up: refused after the wait, at most 2 s.
    server.now = {};
    server.onStart = ShareServing::State{ShareServing::State::Kind::Starting, 0, {}};
    const auto late = shareNow(center, rig.project + u"/notes.md"_s, {rig.project});
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().message, u"Orvane could not open a port for links to the phone."_s);

    // Listening during the wait gives the link.
    server.now = {};
    auto box = std::make_shared<Shared>();
    center.share(rig.project + u"/artifacts/site"_s, {rig.project}, std::nullopt, rig.project, nullptr,
                 [box](const ShareCenter::Outcome& o) { box->outcome = o; });
    server.now = ShareServing::State{ShareServing::State::Kind::Listening, 47292, {}};
    ASSERT_TRUE(waitFor("the share's answer", [&] { return box->outcome.has_value(); }));
    ASSERT_TRUE(*box->outcome);
    EXPECT_EQ((*box->outcome)->scope, ShareLink::Scope::Site);
    center.stop();
    center.setServer(nullptr);
}

// The pauses for the server and the request-folder poll count the time the machine sleeps:
// what came due in a sleep runs as it wakes, and a server that never listens is given up
// after the 40th pause, not before.
TEST(ShareCenter, PausesAndPollingEndInSleepOnWaking)
{
    ShareRig rig;
    ManualWaits waits;
    ScriptedServer server;
    server.hostName = u"desk.local"_s;
    ShareCenter center(rig.links);
    center.setWaits(&waits);
    center.setServer(&server);
    ShareCenter::Neighbours neighbours;
    neighbours.projectFolders = [&] { return QStringList{rig.project}; };
    neighbours.askingFolder = [&](const QString& token) {
        return token == u"s.project"_s ? std::optional<QString>(rig.project) : std::nullopt;
    };
    center.setNeighbours(std::move(neighbours));
    center.start(rig.engine);

    const struct {
        int listensAfter; // -1: never
        bool linked;
    } cases[] = {{1, true}, {40, true}, {-1, false}};
    for (const auto& c : cases) {
        server.now = {};
        auto box = std::make_shared<Shared>();
        center.share(rig.project + u"/report.txt"_s, {rig.project}, std::nullopt, rig.project, nullptr,
                     [box](const ShareCenter::Outcome& o) { box->outcome = o; });
        int answeredAt = 0;
        for (int pause = 1; pause <= ShareCenter::kListenPauses && !box->outcome; ++pause) {
            if (pause == c.listensAfter)
                server.now = ShareServing::State{ShareServing::State::Kind::Listening, 47292, {}};
            waits.sleep(ShareCenter::kListenPause.count());
            answeredAt = pause;
        }
        ASSERT_TRUE(box->outcome.has_value()) << c.listensAfter;
        EXPECT_EQ(answeredAt, c.linked ? c.listensAfter : ShareCenter::kListenPauses);
        EXPECT_EQ(bool(*box->outcome), c.linked) << c.listensAfter;
        if (!c.linked)
            EXPECT_EQ(box->outcome->error().message, u"Orvane could not open a port for links to the phone."_s);
    }

    server.now = ShareServing::State{ShareServing::State::Kind::Listening, 47292, {}};
    // A pass the sleeps above began ends first and arms the next poll.
    ASSERT_TRUE(waitFor("the next poll to be armed", [&] { return waits.waiting() == 1; }));
    writeFile(rig.requests() + u"/asked.json"_s,
              QJsonDocument(QJsonObject{{u"path"_s, u"notes.md"_s}, {u"turn"_s, u"s.project"_s}}).toJson());
    waits.sleep(60000);
    ASSERT_TRUE(waitFor("the poll on waking", [&] { return QFileInfo::exists(rig.requests() + u"/asked.done"_s); }));
    EXPECT_TRUE(QJsonDocument::fromJson(readFile(rig.requests() + u"/asked.done"_s)).object().value(u"ok"_s).toBool());
    center.stop();
    EXPECT_EQ(waits.waiting(), 0u);
    center.setServer(nullptr);
}

// An idle center polls seldom, but a request renamed into its folder brings the next poll
// forward at once, and a flood of them does not keep putting it off.
TEST(ShareCenter, ARequestRenamedInBringsAnIdlePollForward)
{
    ShareRig rig;
    ManualWaits waits;
    ScriptedServer server;
    server.hostName = u"desk.local"_s;
    server.now = ShareServing::State{ShareServing::State::Kind::Listening, 47292, {}};
    ShareCenter center(rig.links);
    center.setWaits(&waits);
    center.setServer(&server);
    ShareCenter::Neighbours neighbours;
    neighbours.projectFolders = [&] { return QStringList{rig.project}; };
    neighbours.askingFolder = [&](const QString& token) {
        return token == u"s.project"_s ? std::optional<QString>(rig.project) : std::nullopt;
    };
    center.setNeighbours(std::move(neighbours));
    center.start(rig.engine);
    const auto armed = [&] { return waitFor("the next poll to be armed", [&] { return waits.waiting() == 1; }); };
    for (int poll = 0; poll < RequestWake::kBusyTicks; ++poll) {
        ASSERT_TRUE(armed());
        EXPECT_EQ(waits.nextDueIn(), ShareCenter::kPollInterval.count()) << poll;
        waits.advance(waits.nextDueIn());
    }
    ASSERT_TRUE(armed());
    ASSERT_EQ(waits.nextDueIn(), RequestWake::kIdleInterval.count()) << "no request came: the poll is an idle one";

    const QByteArray request = QJsonDocument(QJsonObject{{u"path"_s, u"notes.md"_s}, {u"turn"_s, u"s.project"_s}}).toJson();
    writeFile(rig.requests() + u"/.asked.tmp"_s, request);
    ASSERT_TRUE(QFile::rename(rig.requests() + u"/.asked.tmp"_s, rig.requests() + u"/asked.json"_s));
    ASSERT_TRUE(waitFor("the poll brought forward", [&] { return waits.nextDueIn() == RequestWake::kLeastGap.count(); }));
    waits.advance(RequestWake::kLeastGap.count() / 2);
    writeFile(rig.requests() + u"/other.json"_s, request);
    // The kernel queued the watch's event as the file was made: the next turns of the loop read it.
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(waits.nextDueIn(), RequestWake::kLeastGap.count() / 2) << "a later request put the poll off";
    waits.advance(waits.nextDueIn());
    ASSERT_TRUE(waitFor("the answer", [&] { return QFileInfo::exists(rig.requests() + u"/asked.done"_s); }));
    EXPECT_TRUE(QJsonDocument::fromJson(readFile(rig.requests() + u"/asked.done"_s)).object().value(u"ok"_s).toBool());
    ASSERT_TRUE(armed());
    EXPECT_EQ(waits.nextDueIn(), ShareCenter::kPollInterval.count()) << "requests came: the polls are busy ones";
    center.stop();
    center.setServer(nullptr);
}

// The center's own replies, whose watch events the loop reads only after the pass arms the
// next poll, bring no poll forward: the pass already answered what it found.
TEST(ShareCenter, ItsOwnRepliesBringNoPollForward)
{
    ShareRig rig;
    ManualWaits waits;
    ScriptedServer server;
    server.hostName = u"desk.local"_s;
    server.now = ShareServing::State{ShareServing::State::Kind::Listening, 47292, {}};
    ShareCenter center(rig.links);
    center.setWaits(&waits);
    center.setServer(&server);
    ShareCenter::Neighbours neighbours;
    neighbours.projectFolders = [&] { return QStringList{rig.project}; };
    neighbours.askingFolder = [&](const QString& token) {
        return token == u"s.project"_s ? std::optional<QString>(rig.project) : std::nullopt;
    };
    center.setNeighbours(std::move(neighbours));
    center.start(rig.engine);
    const QByteArray request = QJsonDocument(QJsonObject{{u"path"_s, u"notes.md"_s}, {u"turn"_s, u"s.project"_s}}).toJson();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(waitFor("the next poll to be armed", [&] { return waits.waiting() == 1; })) << round;
        const QString name = u"asked-%1"_s.arg(round);
        writeFile(rig.requests() + u"/"_s + name + u".json"_s, request);
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        waits.advance(waits.nextDueIn());
        // Only queued calls run, the pass's end among them; the watch is read after it.
        ASSERT_TRUE(waitFor("the pass to arm the next poll", [&] {
            QCoreApplication::sendPostedEvents();
            return waits.waiting() == 1;
        })) << round;
        ASSERT_TRUE(QFileInfo::exists(rig.requests() + u"/"_s + name + u".done"_s)) << round;
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(waits.nextDueIn(), ShareCenter::kPollInterval.count()) << round;
    }
    center.stop();
    center.setServer(nullptr);
}

TEST(ShareCenter, PhoneAddressesAndOwnLoopbackAddresses)
{
    ShareRig rig;
    ScriptedServer server;
    ShareCenter center(rig.links);
    center.setServer(&server);
    center.start(rig.engine);
    server.onStart = ShareServing::State{ShareServing::State::Kind::Listening, 47292, {}};
    server.hostName = u"studio.local"_s;
    server.addresses = {u"10.0.0.7"_s, u"192.168.1.20"_s, u"fd00::1:2"_s};
    const auto link = shareNow(center, rig.project + u"/artifacts/site"_s, {rig.project});
    ASSERT_TRUE(link);

    const QList<QUrl> urls = center.urls(*link);
    const QStringList texts{u"http://studio.local:47292"_s + link->path(), u"http://10.0.0.7:47292"_s + link->path(),
                            u"http://192.168.1.20:47292"_s + link->path(), u"http://[fd00::1:2]:47292"_s + link->path()};
    ASSERT_EQ(urls.size(), texts.size());
    for (qsizetype i = 0; i < urls.size(); ++i)
        EXPECT_EQ(urls[i].toString(QUrl::FullyEncoded), texts[i]);
    // Without a resolvable name the first address is the first IPv4 one.
    server.hostName.reset();
    EXPECT_EQ(center.urls(*link).value(0).host(), u"10.0.0.7"_s);

    struct Case {
        QString url;
        bool found;
    };
    const QString path = link->path();
    const QList<Case> cases{
        {u"http://127.0.0.1:47292"_s + path, true},
        {u"http://localhost:47292"_s + path, true},
        {u"http://127.0.0.1:47292/s/"_s + link->token + u"/assets/app.js"_s, true},
        {u"https://127.0.0.1:47292"_s + path, false},
        {u"http://127.0.0.1:47293"_s + path, false},
        {u"http://studio.local:47292"_s + path, false},
        {u"http://10.0.0.7:47292"_s + path, false},
        {u"http://127.0.0.1"_s + path, false},
        {u"http://127.0.0.1:47292/x/"_s + link->token, false},
        {u"http://127.0.0.1:47292/s/"_s, false},
        {u"http://127.0.0.1:47292/s/NotAKnownTokenAtAll01/index.html"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(center.linkFor(QUrl(c.url)).has_value(), c.found);
    }

    // Stopped: no phone addresses, and only an address without a port is this server's.
    server.stop();
    EXPECT_TRUE(center.urls(*link).isEmpty());
    EXPECT_FALSE(center.linkFor(QUrl(u"http://127.0.0.1:47292"_s + path)));
    EXPECT_TRUE(center.linkFor(QUrl(u"http://127.0.0.1"_s + path)));
    server.now = ShareServing::State{ShareServing::State::Kind::Failed, 0, u"failed"_s};
    EXPECT_TRUE(center.urls(*link).isEmpty());
    center.stop();
    center.setServer(nullptr);
}

TEST(ShareCenter, SwitchFollowsTheStoreAndTheHeartbeat)
{
    ShareRig rig;
    ScriptedServer server;
    {
        // A stored link whose file is gone is dropped at start and never served.
        ShareStore stored(rig.links);
        ASSERT_TRUE(stored.add(rig.project + u"/report.txt"_s, {rig.project}, std::nullopt, rig.project));
        ASSERT_TRUE(stored.add(rig.project + u"/notes.md"_s, {rig.project}, std::nullopt, rig.project));
    }
    QFile::remove(rig.project + u"/notes.md"_s);
    ShareCenter center(rig.links);
    center.setServer(&server);
    EXPECT_EQ(server.links.size(), 2) << "the snapshot is filled at once";
    center.setEnabled(true);
    EXPECT_EQ(server.starts, 0) << "nothing listens before the center runs";
    center.start(rig.engine);
    ASSERT_EQ(server.links.size(), 1);
    EXPECT_EQ(server.links.first().entry, u"report.txt"_s);
    EXPECT_EQ(server.starts, 1) << "a stored link starts the server";

    const QString heartbeat = rig.requests() + u"/service.json"_s;
    const auto beat = [&] {
        RequestFolderService::flushHeartbeats();
        return QJsonDocument::fromJson(readFile(heartbeat)).object();
    };
    EXPECT_EQ(beat().value(u"pid"_s).toInteger(), QCoreApplication::applicationPid());
    EXPECT_NEAR(double(beat().value(u"since"_s).toInteger()), double(QDateTime::currentSecsSinceEpoch()), 60.0);
    EXPECT_TRUE(beat().value(u"enabled"_s).toBool());
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(rig.requests()).constData(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    center.setEnabled(false);
    EXPECT_EQ(server.now.kind, ShareServing::State::Kind::Stopped);
    EXPECT_FALSE(beat().value(u"enabled"_s).toBool(true));
    center.setEnabled(true);
    EXPECT_EQ(server.starts, 2);
    EXPECT_TRUE(beat().value(u"enabled"_s).toBool());

    center.stop();
    RequestFolderService::flushHeartbeats();
    EXPECT_FALSE(QFileInfo::exists(heartbeat));
    EXPECT_FALSE(center.polling());
    center.setServer(nullptr);
}

// The request folder with real files, a real server and the center's own polling.
class ShareRequests : public ::testing::Test {
protected:
    ShareRig rig;
    ShareServer server;
    std::unique_ptr<ShareCenter> center;
    QStringList agentShares;

    void SetUp() override
    {
        center = std::make_unique<ShareCenter>(rig.links);
        center->setServer(&server);
        ShareCenter::Neighbours neighbours;
        neighbours.projectFolders = [this] { return QStringList{rig.project}; };
        neighbours.instanceFolders = [this] { return QStringList{rig.base + u"/instance-project"_s}; };
        // The chats' secrets: each speaks for the folder its chat works in.
        neighbours.askingFolder = [this](const QString& token) -> std::optional<QString> {
            if (token == u"s.project"_s)
                return rig.project;
            if (token == u"s.via-link"_s)
                return rig.base + u"/via-link"_s;
            if (token == u"s.other"_s)
                return rig.base + u"/instance-project"_s;
            return std::nullopt;
        };
        neighbours.agentShared = [this](const ShareLink& link, const QString& project) {
            agentShares << link.title + u" from "_s + project;
        };
        center->setNeighbours(std::move(neighbours));
        center->setEnabled(true);
        // Listening before the first request, so no answer depends on how fast a busy
        // machine binds a port.
        server.start(0);
        ASSERT_TRUE(waitFor("the share server to listen",
                            [&] { return server.state().kind == ShareServer::State::Kind::Listening; }));
        center->start(rig.engine);
        ASSERT_TRUE(QFileInfo(rig.requests()).isDir());
    }
    void TearDown() override
    {
        center->stop();
        center->setServer(nullptr);
    }

    void request(const QString& id, const QByteArray& bytes) const { writeFile(rig.requests() + u'/' + id, bytes); }
    [[nodiscard]] QString done(const QString& id) const { return rig.requests() + u'/' + id + u".done"_s; }
    // The reply to a request, once the polling wrote it.
    QJsonObject reply(const QString& id) const
    {
        EXPECT_TRUE(waitFor("the reply", [&] { return QFileInfo::exists(done(id)); })) << id.toStdString();
        return QJsonDocument::fromJson(readFile(done(id))).object();
    }
    // A request of the chat whose secret is `turn` (none: no "turn"), naming `project`.
    static QByteArray ask(const QString& path, const QString& project, const QJsonValue& title = {},
                          const QString& turn = u"s.project"_s)
    {
        QJsonObject object{{u"path"_s, path}, {u"project"_s, project}};
        if (!turn.isEmpty())
            object.insert(u"turn"_s, turn);
        if (!title.isUndefined())
            object.insert(u"title"_s, title);
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
};

TEST_F(ShareRequests, AnswersEachRequestOnceWithTheLinkOrTheReason)
{
    ::symlink(QFile::encodeName(rig.project).constData(), QFile::encodeName(rig.base + u"/via-link"_s).constData());
    QByteArray large = "{\"path\": \"notes.md\", \"project\": \"" + rig.project.toUtf8() + "\", \"pad\": \"";
    large += QByteArray(70 * 1024, 'x') + "\"}";
    struct Case {
        QString id;
        QByteArray bytes;
        std::optional<QString> error;
    };
    const QList<Case> cases{
        {u"a-relative"_s, ask(u"report.txt"_s, rig.project, u"The report"_s), std::nullopt},
        {u"b-site"_s, ask(u"artifacts/site"_s, rig.project, 42), std::nullopt},
        {u"c-through-link"_s, ask(u"notes.md"_s, rig.base + u"/via-link"_s, {}, u"s.via-link"_s), std::nullopt},
        {u"d-outside"_s, ask(rig.base + u"/outside.txt"_s, rig.project),
         u"Only what is inside a project folder Orvane knows can be shared."_s},
        {u"e-no-turn"_s, ask(u"report.txt"_s, rig.project, {}, QString()),
         u"The request does not say which chat asks. Ask again in the chat."_s},
        {u"e-unknown-turn"_s, ask(u"report.txt"_s, rig.project, {}, u"s.guessed"_s),
         u"This chat's turn is over. Ask again in the chat."_s},
        // Another product's chat names this project: its own folder is all it reaches.
        {u"e-other-product"_s, ask(rig.project + u"/report.txt"_s, rig.project, {}, u"s.other"_s),
         u"Only what is inside a project folder Orvane knows can be shared."_s},
        {u"e-other-relative"_s, ask(u"report.txt"_s, rig.project, {}, u"s.other"_s),
         u"There is nothing at that path to share."_s},
        {u"f-no-path"_s, R"({"project": "/tmp"})", u"The request is not readable."_s},
        {u"g-number-path"_s, R"({"path": 3, "project": "/tmp"})", u"The request is not readable."_s},
        {u"h-list"_s, R"(["report.txt"])", u"The request is not readable."_s},
        {u"i-too-large"_s, large, u"The request is not readable."_s},
        {u"j-dotdot"_s, ask(u"../outside.txt"_s, rig.project),
         u"Only what is inside a project folder Orvane knows can be shared."_s},
    };
    for (const Case& c : cases)
        request(c.id + u".json"_s, c.bytes);
    // Files that are no requests, and one answered before.
    request(u"upper.JSON"_s, ask(u"report.txt"_s, rig.project));
    request(u"note.txt"_s, ask(u"report.txt"_s, rig.project));
    writeFile(done(u"answered"_s), "{\"ok\":true,\"token\":\"kept\"}");
    request(u"answered.json"_s, ask(u"report.txt"_s, rig.project));
    ::mkfifo(QFile::encodeName(rig.requests() + u"/k-pipe.json"_s).constData(), 0600);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const QJsonObject answer = reply(c.id);
        if (c.error) {
            EXPECT_FALSE(answer.value(u"ok"_s).toBool(true));
            EXPECT_EQ(answer.value(u"error"_s).toString(), *c.error);
            continue;
        }
        ASSERT_TRUE(answer.value(u"ok"_s).toBool()) << answer.value(u"error"_s).toString().toStdString();
        const auto link = center->store().link(answer.value(u"token"_s).toString());
        ASSERT_TRUE(link);
        EXPECT_EQ(answer.value(u"scope"_s).toString(), link->scope == ShareLink::Scope::Site ? u"site"_s : u"file"_s);
        const QJsonArray urls = answer.value(u"urls"_s).toArray();
        QStringList expected;
        for (const QUrl& url : center->urls(*link))
            expected << url.toString(QUrl::FullyEncoded);
        QStringList got;
        for (const QJsonValue& url : urls)
            got << url.toString();
        EXPECT_EQ(got, expected);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(done(c.id)).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << "a reply holds a token";
    }
    // A pipe is answered as unreadable without being opened, and the window never waits on it.
    EXPECT_EQ(reply(u"k-pipe"_s).value(u"error"_s).toString(), u"The request is not readable."_s);

    const auto& links = center->store().links();
    ASSERT_EQ(links.size(), 3u);
    // Answered in name order; a title that is no text gives the default title.
    EXPECT_EQ(links[0].title, u"The report"_s);
    EXPECT_EQ(links[1].scope, ShareLink::Scope::Site);
    EXPECT_EQ(links[1].title, u"index.html"_s);
    EXPECT_EQ(links[2].entry, u"notes.md"_s);
    EXPECT_EQ(links[2].project, QFileInfo(rig.project).canonicalFilePath()) << "the project given through a link is the folder it points at";
    EXPECT_EQ(agentShares, (QStringList{u"The report from project"_s, u"index.html from project"_s,
                                        u"notes.md from project"_s}));

    EXPECT_EQ(readFile(done(u"answered"_s)), "{\"ok\":true,\"token\":\"kept\"}");
    EXPECT_FALSE(QFileInfo::exists(done(u"upper"_s)));
    EXPECT_FALSE(QFileInfo::exists(rig.requests() + u"/note.done"_s));
    EXPECT_FALSE(QFileInfo::exists(done(u"service"_s)));
    // A request stays beside its reply until its writer takes both away.
    EXPECT_TRUE(QFileInfo::exists(rig.requests() + u"/a-relative.json"_s));
}

// What is no request and stood still is answered and taken away, so a writer of junk fills
// neither the folder nor the window's time; a request beside it is answered as ever.
TEST_F(ShareRequests, WhatIsNoRequestIsAnsweredAndTakenAwaySoJunkDoesNotPileUp)
{
    QByteArray large = "{\"path\": \"notes.md\", \"pad\": \"" + QByteArray(70 * 1024, 'x') + "\"}";
    const QList<QByteArray> junk{"[\"report.txt\"]", "{\"path\":", large, "\x01\x02 not json"};
    const timeval old[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    QStringList names;
    for (int i = 0; i < 24; ++i) {
        const QString name = u"junk-%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        request(name + u".json"_s, junk.at(i % junk.size()));
        ASSERT_EQ(::utimes(QFile::encodeName(rig.requests() + u'/' + name + u".json"_s).constData(), old), 0);
        names << name;
    }
    request(u"good.json"_s, ask(u"report.txt"_s, rig.project));
    EXPECT_TRUE(reply(u"good"_s).value(u"ok"_s).toBool());
    for (const QString& name : std::as_const(names)) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(reply(name).value(u"error"_s).toString(), u"The request is not readable."_s);
        EXPECT_TRUE(waitFor("the junk to go", [&] { return !QFileInfo::exists(rig.requests() + u'/' + name + u".json"_s); }));
    }
    EXPECT_TRUE(QFileInfo::exists(rig.requests() + u"/good.json"_s)) << "a request stays until its writer read the reply";
}

// Who asks is proven off the window's thread: a request that proves no chat is refused and
// taken away there, and one chat asking without end leaves another its turn.
TEST_F(ShareRequests, OnlyProvenRequestsComeInAndEachChatHasItsShareOfAPass)
{
    ShareCenter::Neighbours neighbours;
    neighbours.projectFolders = [this] { return QStringList{rig.project}; };
    neighbours.instanceFolders = [this] { return QStringList{rig.base + u"/instance-project"_s}; };
    neighbours.askingFolder = [this](const QString& token) -> std::optional<QString> {
        if (token == u"s.project"_s)
            return rig.project;
        if (token == u"s.other"_s)
            return rig.base + u"/instance-project"_s;
        return std::nullopt;
    };
    const Qt::HANDLE window = QThread::currentThreadId();
    std::atomic<int> provenOnTheWindowsThread{0};
    // A stand-in for the chats' proofs: "turn" names the writer, and only these two prove one.
    neighbours.prover = [&](RequestProof::Refusals refusals) {
        return [&, refusals](const QString&, const QByteArray& bytes) -> RequestPass::Rules::Proof {
            if (QThread::currentThreadId() == window)
                ++provenOnTheWindowsThread;
            const QString turn = QJsonDocument::fromJson(bytes).object().value(u"turn"_s).toString();
            if (turn == u"s.project"_s || turn == u"s.other"_s)
                return {turn, {}, std::nullopt, {}, turn};
            return {std::nullopt, refusals.of(RequestProof::Verdict::unproven), std::nullopt, {}, {}};
        };
    };
    center->setNeighbours(std::move(neighbours));
    QDir().mkpath(rig.base + u"/instance-project"_s);
    writeFile(rig.base + u"/instance-project/out.txt"_s, "out");
    constexpr int kBusy = 3 * RequestPass::kRequestsPerPass;
    for (int i = 0; i < kBusy; ++i)
        request(u"a-busy-%1.json"_s.arg(i, 3, 10, QLatin1Char('0')), ask(u"report.txt"_s, rig.project));
    request(u"b-forged.json"_s, ask(u"report.txt"_s, rig.project, {}, u"s.guessed"_s));
    request(u"c-quiet.json"_s, ask(u"out.txt"_s, rig.project, {}, u"s.other"_s));
    ASSERT_TRUE(waitFor("the quiet chat's reply", [&] { return QFileInfo::exists(done(u"c-quiet"_s)); }));
    int busyAnswered = 0;
    for (int i = 0; i < kBusy; ++i)
        busyAnswered += QFileInfo::exists(done(u"a-busy-%1"_s.arg(i, 3, 10, QLatin1Char('0')))) ? 1 : 0;
    EXPECT_LT(busyAnswered, kBusy) << "the busy chat's requests did not all go first";
    EXPECT_TRUE(reply(u"c-quiet"_s).value(u"ok"_s).toBool());
    EXPECT_EQ(reply(u"b-forged"_s).value(u"error"_s).toString(), RequestProof::refusal(RequestProof::Verdict::unproven));
    EXPECT_TRUE(waitFor("the forged request to go", [&] { return !QFileInfo::exists(rig.requests() + u"/b-forged.json"_s); }));
    for (int i = 0; i < kBusy; ++i)
        EXPECT_TRUE(reply(u"a-busy-%1"_s.arg(i, 3, 10, QLatin1Char('0'))).value(u"ok"_s).toBool()) << i;
    EXPECT_EQ(provenOnTheWindowsThread.load(), 0);
}

// The agent puts a link to a file of the user's at the reply's name while its share is made:
// the reply replaces the link; the file it led to keeps its bytes and its mode.
TEST_F(ShareRequests, AReplyReplacesALinkPlantedAtItsNameAndLeavesItsTargetAlone)
{
    const QString victim = rig.base + u"/bashrc"_s;
    writeFile(victim, "the user's own\n");
    ASSERT_EQ(::chmod(QFile::encodeName(victim).constData(), 0644), 0);
    ShareCenter::Neighbours neighbours;
    neighbours.projectFolders = [this] { return QStringList{rig.project}; };
    neighbours.instanceFolders = [this] { return QStringList{rig.base + u"/instance-project"_s}; };
    neighbours.askingFolder = [this](const QString& token) -> std::optional<QString> {
        return token == u"s.project"_s ? std::optional<QString>(rig.project) : std::nullopt;
    };
    neighbours.agentShared = [&](const ShareLink&, const QString&) {
        ::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(done(u"raced"_s)).constData());
    };
    center->setNeighbours(std::move(neighbours));
    request(u"raced.json"_s, ask(u"report.txt"_s, rig.project));
    ASSERT_TRUE(waitFor("the reply", [&] { return QFileInfo(done(u"raced"_s)).isFile() && !QFileInfo(done(u"raced"_s)).isSymLink(); }))
        << "the reply was written through the link";
    EXPECT_TRUE(QJsonDocument::fromJson(readFile(done(u"raced"_s))).object().value(u"ok"_s).toBool());
    EXPECT_EQ(readFile(victim), "the user's own\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(victim).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    ASSERT_EQ(::lstat(QFile::encodeName(done(u"raced"_s)).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(ShareRequests, HalfWrittenRequestWaitsForItsWriter)
{
    const QByteArray whole = ask(u"report.txt"_s, rig.project);
    request(u"half.json"_s, whole.left(whole.size() / 2));
    // Written just now as far as any pass can tell, however slow this machine is.
    const timeval soon[2] = {{::time(nullptr) + 3600, 0}, {::time(nullptr) + 3600, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(rig.requests() + u"/half.json"_s).constData(), soon), 0);
    // A later name, answered after the half one in the same pass.
    request(u"later.json"_s, ask(u"notes.md"_s, rig.project));
    ASSERT_TRUE(reply(u"later"_s).value(u"ok"_s).toBool());
    EXPECT_FALSE(QFileInfo::exists(done(u"half"_s))) << "a fresh half request is not answered as unreadable";

    request(u"half.json"_s, whole);
    EXPECT_TRUE(reply(u"half"_s).value(u"ok"_s).toBool());

    // One that stays broken is answered once it is old enough.
    request(u"broken.json"_s, "{\"path\":");
    const timeval old[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimes(QFile::encodeName(rig.requests() + u"/broken.json"_s).constData(), old), 0);
    EXPECT_EQ(reply(u"broken"_s).value(u"error"_s).toString(), u"The request is not readable."_s);
}

TEST_F(ShareRequests, SwitchedOffEveryRequestIsRefused)
{
    center->setEnabled(false);
    RequestFolderService::flushHeartbeats();
    EXPECT_FALSE(QJsonDocument::fromJson(readFile(rig.requests() + u"/service.json"_s)).object().value(u"enabled"_s).toBool(true));
    request(u"off.json"_s, ask(u"report.txt"_s, rig.project));
    EXPECT_EQ(reply(u"off"_s).value(u"error"_s).toString(), u"Links to the phone are switched off in Orvane's settings."_s);
    EXPECT_TRUE(center->store().links().empty());
    // The asking chat's folder counts whatever project the request names.
    center->setEnabled(true);
    QDir().mkpath(rig.base + u"/instance-project"_s);
    writeFile(rig.base + u"/instance-project/out.txt"_s, "out");
    request(u"instance.json"_s, ask(u"out.txt"_s, rig.project, {}, u"s.other"_s));
    EXPECT_TRUE(reply(u"instance"_s).value(u"ok"_s).toBool());
}

} // namespace
} // namespace orvane::test
