#include "DecisionsTestSupport.h"
#include "core/services/RequestProof.h"

#include "core/services/AutomationDoor.h"
#include "decisions/DecisionCenter.h"
#include "decisions/DecisionFiles.h"
#include "decisions/DecisionLogs.h"
#include "decisions/DecisionRequests.h"
#include "decisions/ReportPage.h"
#include "core/services/RequestPass.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvane::test {

namespace {


// A project with an HTML and a Markdown report, both with decisions beside them, and a
// chat working in it.
struct RequestWorld {
    DecisionsFixture fixture;
    QString project;
    Chat chat;

    explicit RequestWorld(const QString& name, bool chatWorks = true)
        : fixture(name)
        , project(QFileInfo(makeTempDir(name + u("-project"))).canonicalFilePath())
    {
        QDir(project).mkpath(u("reports/.cache"));
        writeFile(project + u("/reports/r.html"), "<p>report</p>");
        writeFile(project + u("/reports/UP.HTML"), "<p>report</p>");
        writeFile(project + u("/reports/r.txt"), "text");
        writeFile(project + u("/reports/notes.md"), "# Notes\n\n*done*\n\n<script>alert(1)</script>\n");
        writeFile(project + u("/reports/decisions.json"), threeItems());
        writeFile(project + u("/reports/.cache/r.html"), "<p>hidden</p>");
        writeFile(project + u("/reports/.cache/decisions.json"), threeItems());
        if (chatWorks) {
            chat = fixture.chatWorkingIn(project, u("run-1"), u("Launch chat"));
            token = tokenFor(chat);
        }
    }

    // The secret of the asking chat's session (the world's chat unless a test names another).
    QString token;

    // A request of the asking chat, naming the project as the engine's tool does (the
    // application takes the project from the chat, not from this).
    [[nodiscard]] QJsonObject request(const QString& path, const QString& project) const
    {
        QJsonObject body{{u("path"), path}, {u("project"), project}};
        if (!token.isEmpty())
            body.insert(u("turn"), token);
        return body;
    }
    [[nodiscard]] QString tokenFor(const Chat& asking) const
    {
        return fixture.model->automationDoor().sessionTokens().tokenFor(asking.id);
    }
    QJsonObject ask(const QJsonObject& body) { return answer(QJsonDocument(body).toJson(QJsonDocument::Compact)); }
    // The reply, once handed back (a Markdown report's after its page is written).
    QJsonObject answer(const std::optional<QByteArray>& bytes)
    {
        std::optional<QJsonObject> reply;
        fixture.desk->requests().handleRequest(bytes, [&reply](const QJsonObject& given) { reply = given; });
        EXPECT_TRUE(waitFor("the reply", [&] { return reply.has_value(); }));
        return reply.value_or(QJsonObject{});
    }
    [[nodiscard]] QString folder() const { return QDir(fixture.engineState).filePath(u("decision-requests")); }
};

// One pass of the requests, waited for with its replies: its listing and reading run off this
// thread.
void passOnce(DecisionRequests& requests)
{
    // A pass of the service's own timer ends first, so this call starts one of its own.
    ASSERT_TRUE(waitFor("the timer's pass", [&] { return !requests.passRunning(); }));
    bool ended = false;
    requests.pollRequests([&ended] { ended = true; });
    ASSERT_TRUE(waitFor("the pass", [&] { return ended; }));
}

QJsonObject refused(const char* error)
{
    return {{u("ok"), false}, {u("error"), u(error)}};
}

// Moves a file's modification time by that many seconds from now (a link or pipe itself).
void touchBy(const QString& path, qint64 seconds)
{
    const timespec when{time_t(QDateTime::currentSecsSinceEpoch() + seconds), 0};
    const timespec both[2]{when, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), both, AT_SYMLINK_NOFOLLOW), 0) << path.toStdString();
}

QJsonObject replyIn(const QDir& folder, const QString& id)
{
    return parsed(readFile(folder.filePath(id + u(".done")))).toObject();
}

QJsonObject withoutProof(QJsonObject reply)
{
    reply.remove(u("proof"));
    return reply;
}

} // namespace

// A request in the folder proves its chat without holding the chat's secret: one proven is
// taken; a copy with another body, one without a proof and one holding the secret are each
// refused, saying why.
TEST(DecisionRequests, OnlyARequestProvenUnderItsSessionsSecretIsTaken)
{
    RequestWorld world(u("decision-proofs"));
    world.fixture.neighbours->proofs = true;
    world.fixture.model->decisions().start(world.fixture.engineState);
    const QDir folder(world.folder());
    const auto proven = [&](const QString& id, QJsonObject body) {
        body.insert(u("at"), QDateTime::currentSecsSinceEpoch());
        const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
        return text.chopped(1) + ",\"proof\":\"" + RequestProof::mac(world.token.toUtf8(), id, text) + "\"}";
    };
    const auto answerTo = [&](const QString& id, const QByteArray& bytes) {
        QFile::remove(folder.filePath(id + u(".done")));
        writeFileAtomically(folder.filePath(id + u(".json")), bytes);
        passOnce(world.fixture.desk->requests());
        const QJsonObject reply = replyIn(folder, id);
        QFile::remove(folder.filePath(id + u(".json")));
        return reply;
    };
    const QJsonObject body{{u("path"), u("reports/r.html")}, {u("project"), world.project}};
    const QByteArray good = proven(u("a1"), body);
    EXPECT_TRUE(answerTo(u("a1"), good).value(u("ok")).toBool());
    QByteArray changed = good;
    changed.replace("r.html", "notes.md");
    EXPECT_EQ(answerTo(u("a2"), changed), refused("This chat's turn is over. Ask again in the chat."));
    EXPECT_EQ(answerTo(u("a3"), QJsonDocument(body).toJson()),
              refused("The request does not say which chat asks. Ask again in the chat."));
    EXPECT_EQ(answerTo(u("a4"), QJsonDocument(world.request(u("reports/r.html"), world.project)).toJson()),
              refused("The request holds its session's secret, which no file may hold. Nothing was done."));
}

// A request is taken once and only while it is fresh: the same request written again after its
// writer took it away is not taken again, and one made too long ago is refused, saying why. The
// door's answers are proven to the asking session.
TEST(DecisionRequests, AReplayedOrStaleRequestTiesNothing)
{
    RequestWorld world(u("decision-replay"));
    world.fixture.neighbours->proofs = true;
    world.fixture.model->decisions().start(world.fixture.engineState);
    const QDir folder(world.folder());
    const auto proven = [&](const QString& id, QJsonObject body, qint64 at) {
        body.insert(u("at"), at);
        const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
        return text.chopped(1) + ",\"proof\":\"" + RequestProof::mac(world.token.toUtf8(), id, text) + "\"}";
    };
    const QJsonObject body{{u("path"), u("reports/r.html")}, {u("project"), world.project}};
    const QByteArray good = proven(u("b1"), body, QDateTime::currentSecsSinceEpoch());
    writeFileAtomically(folder.filePath(u("b1.json")), good);
    passOnce(world.fixture.desk->requests());
    EXPECT_TRUE(replyIn(folder, u("b1")).value(u("ok")).toBool());
    EXPECT_TRUE(RequestProof::answerProven(readFile(folder.filePath(u("b1.done"))), u("b1"), world.token.toUtf8()));

    // Its writer takes request and answer away; another agent writes the request again.
    QFile::remove(folder.filePath(u("b1.json")));
    QFile::remove(folder.filePath(u("b1.done")));
    writeFileAtomically(folder.filePath(u("b1.json")), good);
    passOnce(world.fixture.desk->requests());
    passOnce(world.fixture.desk->requests());
    EXPECT_FALSE(folder.exists(u("b1.done"))) << "taken again";

    writeFileAtomically(folder.filePath(u("b2.json")), proven(u("b2"), body, QDateTime::currentSecsSinceEpoch() - 600));
    passOnce(world.fixture.desk->requests());
    EXPECT_EQ(withoutProof(replyIn(folder, u("b2"))), refused("The request is too old. Ask again."));
    EXPECT_TRUE(RequestProof::answerProven(readFile(folder.filePath(u("b2.done"))), u("b2"), world.token.toUtf8()))
        << "the refusal is proven to the session too";
}

// Requests that prove no chat, many more than a pass takes, written before a chat's own: each
// is answered on the worker, and the chat's request is answered in the first pass.
TEST(DecisionRequests, AFloodOfUnprovenRequestsDoesNotKeepAChatsRequestWaiting)
{
    RequestWorld world(u("decision-flood"));
    world.fixture.neighbours->proofs = true;
    const QDir folder(world.folder());
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    ASSERT_TRUE(QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    for (int i = 0; i < 3 * RequestPass::kRequestsPerPass; ++i)
        writeFileAtomically(folder.filePath(u("000-%1.json").arg(i, 3, 10, QLatin1Char('0'))),
                            QJsonDocument(QJsonObject{{u("path"), u("reports/r.html")}}).toJson());
    QJsonObject body{{u("path"), u("reports/r.html")}, {u("project"), world.project}, {u("at"), QDateTime::currentSecsSinceEpoch()}};
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    writeFileAtomically(folder.filePath(u("zz.json")),
                        text.chopped(1) + ",\"proof\":\"" + RequestProof::mac(world.token.toUtf8(), u("zz"), text) + "\"}");
    world.fixture.model->decisions().start(world.fixture.engineState);
    passOnce(world.fixture.desk->requests());
    EXPECT_TRUE(replyIn(folder, u("zz")).value(u("ok")).toBool()) << "in the first pass";
    EXPECT_EQ(replyIn(folder, u("000-000")), refused("The request does not say which chat asks. Ask again in the chat."));
    EXPECT_FALSE(folder.exists(u("000-000.json"))) << "answered junk goes";
}

TEST(DecisionRequests, RequestsAreCheckedInOrder)
{
    RequestWorld world(u("req-checks"));
    const QString outside = makeTempDir(u("req-outside"));
    writeFile(outside + u("/r.html"), "<p>elsewhere</p>");
    writeFile(outside + u("/decisions.json"), threeItems());
    QFile::link(outside + u("/r.html"), world.project + u("/reports/link.html"));
    writeFile(world.project + u("/broken/decisions.json"), R"({"items":[]})");
    writeFile(world.project + u("/broken/r.html"), "x");
    writeFile(world.project + u("/bare/r.html"), "x");
    // Files others may have planted: a pipe as the decisions, a pipe as the page, decisions
    // past their bound.
    writeFile(world.project + u("/piped/r.html"), "x");
    ASSERT_EQ(::mkfifo(QFile::encodeName(world.project + u("/piped/decisions.json")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(world.project + u("/reports/pipe.html")).constData(), 0600), 0);
    writeFile(world.project + u("/big/r.html"), "x");
    writeFile(world.project + u("/big/decisions.json"), threeItems() + QByteArray(DecisionFiles::kMaxBytes, ' '));

    const QString p = world.project;
    const std::vector<std::pair<QJsonObject, QJsonObject>> cases{
        {{{u("path"), u("reports/r.html")}, {u("project"), p}},
         refused("The request does not say which chat asks. Ask again in the chat.")},
        {{{u("path"), u("reports/r.html")}, {u("project"), p}, {u("turn"), 7}},
         refused("The request does not say which chat asks. Ask again in the chat.")},
        {{{u("path"), u("reports/r.html")}, {u("project"), p}, {u("turn"), u("s.guessed")}},
         refused("This chat's turn is over. Ask again in the chat.")},
        {{{u("path"), 4}, {u("project"), p}, {u("turn"), world.token}}, refused("The request is not readable.")},
        {world.request(u("../req-outside/r.html"), p), refused("Only what is inside a project folder Orvane knows can be shared.")},
        {world.request(u("."), p), refused("Only what is inside a project folder Orvane knows can be shared.")},
        {world.request(u("reports/link.html"), p), refused("Only what is inside a project folder Orvane knows can be shared.")},
        {world.request(u("reports/.cache/r.html"), p), refused("Hidden files and folders are never shared.")},
        {world.request(u("bare/r.html"), p), refused("no decisions.json next to r.html")},
        {world.request(u("broken/r.html"), p), refused("decisions.json needs a non-empty \"items\" array")},
        {world.request(u("piped/r.html"), p), refused("no decisions.json next to r.html")},
        {world.request(u("big/r.html"), p), refused("no decisions.json next to r.html")},
        {world.request(u("reports/pipe.html"), p), refused("There is nothing at that path to share.")},
        {world.request(u("reports/r.txt"), p), refused("a report with decisions is an .html or .md file")},
        {world.request(u("reports/missing.html"), p), refused("There is nothing at that path to share.")},
        {world.request(p + u("/reports/r.html"), p),
         {{u("ok"), true}, {u("chat"), u("Launch chat")}, {u("report"), p + u("/reports/r.html")}}},
        {world.request(u("reports/UP.HTML"), p),
         {{u("ok"), true}, {u("chat"), u("Launch chat")}, {u("report"), p + u("/reports/UP.HTML")}}},
    };
    for (const auto& [body, reply] : cases)
        EXPECT_EQ(world.ask(body), reply) << QJsonDocument(body).toJson().constData();
    EXPECT_EQ(world.answer(std::nullopt), refused("The request is not readable."));

    // The accepted report is tied to the chat: its log names the chat, the binding lists the page.
    EXPECT_EQ(world.fixture.desk->logs().answerLog(p + u("/reports/r.html")).chatID, world.chat.id);
    const auto bound = world.fixture.model->conversations().chat(world.chat.id);
    ASSERT_TRUE(bound && bound->session);
    EXPECT_EQ(bound->session->reportPaths,
              (std::vector<QString>{p + u("/reports/r.html"), p + u("/reports/UP.HTML")}));
}

TEST(DecisionRequests, AMarkdownReportGetsItsPageAndTheAskingChat)
{
    RequestWorld world(u("req-markdown"));
    const Chat second = world.fixture.chatWorkingIn(world.project, u("run-2"), u("Second chat"));
    const QJsonObject reply = world.ask(world.request(u("reports/notes.md"), world.project));
    EXPECT_EQ(reply, (QJsonObject{{u("ok"), true}, {u("chat"), u("Launch chat")}, {u("report"), world.project + u("/reports/notes.html")}}));
    const QString page = QString::fromUtf8(readFile(world.project + u("/reports/notes.html")));
    EXPECT_TRUE(page.contains(u("<title>Launch plan</title>")));
    EXPECT_TRUE(page.contains(u("<em>done</em>")));
    EXPECT_FALSE(page.contains(u("<script>"))) << "raw HTML of the agent's text is left out";
    EXPECT_FALSE(world.fixture.model->conversations().chat(second.id)->session->reportPaths.size())
        << "only the asking chat gets the report";

    // A page made here is made again from the newer Markdown.
    writeFile(world.project + u("/reports/notes.md"), "# Notes\n\n*revised*\n");
    EXPECT_EQ(world.ask(world.request(u("reports/notes.md"), world.project)).value(u("ok")), true);
    EXPECT_TRUE(readFile(world.project + u("/reports/notes.html")).contains("<em>revised</em>"));

    // The second chat asking gets the report tied to it.
    world.token = world.tokenFor(second);
    EXPECT_EQ(world.ask(world.request(u("reports/r.html"), world.project)).value(u("chat")), u("Second chat"));
    EXPECT_EQ(world.fixture.desk->logs().answerLog(world.project + u("/reports/r.html")).chatID, second.id);
}

TEST(DecisionRequests, AMarkdownReportNeverOverwritesAPageItDidNotMake)
{
    RequestWorld world(u("req-md-pages"));
    const QString p = world.project;
    const QString outside = makeTempDir(u("req-md-outside"));
    writeFile(outside + u("/victim.html"), "mine");
    const QString dir = p + u("/md");
    QDir().mkpath(dir);
    writeFile(dir + u("/decisions.json"), threeItems());
    // The agent's own HTML report beside a Markdown one, a hand-written page, a planted link.
    writeFile(dir + u("/report.md"), "# short");
    writeFile(dir + u("/report.html"), "<p>the agent's real report</p>");
    writeFile(dir + u("/README.markdown"), "# readme");
    writeFile(dir + u("/README.html"), "<html><head><title>hand-made</title></head></html>");
    writeFile(dir + u("/planted.md"), "# x");
    QFile::link(outside + u("/victim.html"), dir + u("/planted.html"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir + u("/piped.md")).constData(), 0600), 0);
    writeFile(dir + u("/huge.md"), QByteArray(DecisionRequests::kMaxMarkdownBytes + 1, 'x'));
    QDir().mkpath(dir + u("/folder.html"));
    writeFile(dir + u("/folder.md"), "# x");

    const char* nothing = "There is nothing at that path to share.";
    struct Case {
        const char* path;
        QJsonObject reply;
        const char* pageLeft; // the page's bytes afterwards; null: no page made
    };
    const std::vector<Case> cases{
        {"md/gone.md", refused(nothing), nullptr},
        {"md/piped.md", refused(nothing), nullptr},
        {"md/huge.md", refused(nothing), nullptr},
        {"md/report.md", refused("report.html is already there and was not made from the Markdown report"),
         "<p>the agent's real report</p>"},
        {"md/README.markdown", refused("README.html is already there and was not made from the Markdown report"),
         "<html><head><title>hand-made</title></head></html>"},
        {"md/folder.md", refused("folder.html is already there and was not made from the Markdown report"), nullptr},
        {"md/planted.md", refused("Only what is inside a project folder Orvane knows can be shared."), nullptr},
    };
    for (const Case& c : cases) {
        const QString name = u(c.path);
        EXPECT_EQ(world.ask(world.request(name, p)), c.reply) << c.path;
        const QString twin = p + u("/") + name.left(name.lastIndexOf(QLatin1Char('.'))) + u(".html");
        if (c.pageLeft)
            EXPECT_EQ(readFile(twin), QByteArray(c.pageLeft)) << c.path;
        else if (!QFileInfo(twin).isSymLink() && !QFileInfo(twin).isDir())
            EXPECT_FALSE(QFileInfo::exists(twin)) << c.path;
    }
    EXPECT_EQ(readFile(outside + u("/victim.html")), QByteArray("mine"));
    EXPECT_TRUE(world.fixture.model->conversations().chat(world.chat.id)->session->reportPaths.empty());
}

// The page is checked when the request is taken and written later on a pool thread: an agent
// putting a link to a file of the user's at its name, and taking it away, over and over, never
// has the page written through the link, whichever moment the write comes.
TEST(DecisionRequests, AMarkdownPageIsNeverWrittenThroughALinkSwappedInAfterTheCheck)
{
    RequestWorld world(u("req-md-race"));
    const QString victim = makeTempDir(u("req-md-race-home")) + u("/.bashrc");
    writeFile(victim, "mine");
    const QByteArray page = QFile::encodeName(world.project + u("/reports/notes.html"));
    const QByteArray target = QFile::encodeName(victim);
    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop.load()) {
            ::symlink(target.constData(), page.constData());
            ::unlink(page.constData());
        }
    });
    for (int round = 0; round < 100; ++round) {
        world.ask(world.request(u("reports/notes.md"), world.project));
        if (readFile(victim) != "mine")
            break;
    }
    stop = true;
    swapper.join();
    EXPECT_EQ(readFile(victim), QByteArray("mine"));
}

TEST(DecisionRequests, ARefusedMarkdownRequestWritesNothing)
{
    // Every check runs before the page is written: here the last one, the chat.
    RequestWorld world(u("req-md-nochat"), false);
    EXPECT_EQ(world.ask(world.request(u("reports/notes.md"), world.project)),
              refused("The request does not say which chat asks. Ask again in the chat."));
    EXPECT_FALSE(QFileInfo::exists(world.project + u("/reports/notes.html")));
}

// Another product's agent names this project: its own chat's folder is all its request
// reaches, and the report is never tied to the chat that works here.
TEST(DecisionRequests, AChatAsksOnlyForItsOwnFolder)
{
    RequestWorld world(u("req-no-chat"));
    const QString elsewhere = QFileInfo(makeTempDir(u("req-other"))).canonicalFilePath();
    const Chat other = world.fixture.chatWorkingIn(elsewhere, u("run-2"), u("Elsewhere"));
    const QString p = world.project;
    world.token = world.tokenFor(other);
    const QJsonObject outside = refused("Only what is inside a project folder Orvane knows can be shared.");
    EXPECT_EQ(world.ask(world.request(p + u("/reports/r.html"), p)), outside);
    EXPECT_EQ(world.ask(world.request(u("../") + QFileInfo(p).fileName() + u("/reports/r.html"), p)), outside);
    EXPECT_EQ(world.ask(world.request(u("reports/r.html"), p)), refused("no decisions.json next to r.html"))
        << "a relative path is taken in the asking chat's folder";
    EXPECT_FALSE(world.fixture.desk->logs().answerLog(p + u("/reports/r.html")).chatID.has_value());
    EXPECT_TRUE(world.fixture.model->conversations().chat(world.chat.id)->session->reportPaths.empty());

    // A chat without a folder, and a token whose session ended, speak for no one.
    const Chat loose = world.fixture.model->conversations().createChat(QUuid::createUuid());
    world.token = world.tokenFor(loose);
    EXPECT_EQ(world.ask(world.request(u("reports/r.html"), p)), refused("No chat is working in that project now."));
    world.token = world.tokenFor(world.chat);
    world.fixture.model->automationDoor().sessionTokens().end(world.chat.id);
    EXPECT_EQ(world.ask(world.request(u("reports/r.html"), p)), refused("This chat's turn is over. Ask again in the chat."));
}

TEST(DecisionRequests, ThePollAnswersEachRequestOnceAndFollowsTheService)
{
    RequestWorld world(u("req-poll"));
    DecisionCenter& service = world.fixture.model->decisions();
    EXPECT_FALSE(world.fixture.desk->requests().polling());
    service.start(world.fixture.engineState);
    EXPECT_TRUE(world.fixture.desk->requests().polling());
    const QDir folder(world.folder());
    RequestFolderService::flushHeartbeats();
    const QJsonObject heartbeat = parsed(readFile(folder.filePath(u("service.json")))).toObject();
    EXPECT_EQ(heartbeat.value(u("pid")).toInteger(), QCoreApplication::applicationPid());
    EXPECT_NEAR(double(heartbeat.value(u("since")).toInteger()), double(QDateTime::currentSecsSinceEpoch()), 60.0);

    writeFile(folder.filePath(u("a.b.json")), QJsonDocument(world.request(u("reports/r.html"), world.project)).toJson());
    writeFile(folder.filePath(u("late.json.tmp")), QJsonDocument(world.request(u("reports/r.html"), world.project)).toJson());
    ASSERT_TRUE(waitFor("the reply", [&] { return folder.exists(u("a.b.done")); }));
    EXPECT_EQ(parsed(readFile(folder.filePath(u("a.b.done")))).toObject().value(u("ok")), true);
    EXPECT_FALSE(folder.exists(u("service.done")));
    EXPECT_FALSE(folder.exists(u("late.json.done")));
    EXPECT_FALSE(folder.exists(u("late.done")));

    // A request already answered is never handled again, whatever it says now.
    const QByteArray reply = readFile(folder.filePath(u("a.b.done")));
    writeFile(folder.filePath(u("a.b.json")), "garbage");
    passOnce(world.fixture.desk->requests());
    EXPECT_EQ(readFile(folder.filePath(u("a.b.done"))), reply);

    service.stop();
    EXPECT_FALSE(world.fixture.desk->requests().polling());
    RequestFolderService::flushHeartbeats();
    EXPECT_FALSE(folder.exists(u("service.json")));
    EXPECT_TRUE(folder.exists(u("a.b.json")) && folder.exists(u("a.b.done"))) << "requests and replies stay";
}

TEST(DecisionRequests, AHalfWrittenRequestIsAnsweredOnlyOnceItStandsStill)
{
    RequestWorld world(u("req-settle"));
    world.fixture.model->decisions().start(world.fixture.engineState);
    DecisionRequests& requests = world.fixture.desk->requests();
    qint64 ticks = 0;
    requests.setTicks([&ticks] { return ticks; });
    const QDir folder(world.folder());
    const QByteArray whole = QJsonDocument(world.request(u("reports/r.html"), world.project)).toJson();

    // An agent writing in place, first half of its request; junk that stays; a pipe; junk
    // left long before this run. Fresh files are dated ahead so a slow machine keeps them fresh.
    writeFile(folder.filePath(u("half.json")), whole.left(12));
    writeFile(folder.filePath(u("junk.json")), "not json at all");
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.filePath(u("pipe.json"))).constData(), 0600), 0);
    for (const char* fresh : {"half.json", "junk.json", "pipe.json"})
        touchBy(folder.filePath(u(fresh)), 3600);
    writeFile(folder.filePath(u("old.json")), "{\"path\":");
    touchBy(folder.filePath(u("old.json")), -3600);

    const auto answered = [&](const char* id) { return folder.exists(u(id) + u(".done")); };
    passOnce(requests);
    EXPECT_EQ(replyIn(folder, u("old")), refused("The request is not readable."));
    ticks += 1000;
    passOnce(requests);
    for (const char* id : {"half", "junk", "pipe"})
        EXPECT_FALSE(answered(id)) << id << " is answered while it may still be being written";

    // The second step of the write: the whole request, handled at once.
    writeFile(folder.filePath(u("half.json")), whole);
    passOnce(requests);
    EXPECT_EQ(replyIn(folder, u("half")).value(u("ok")), true);

    // What stood still for the whole settling time is answered as it is, once.
    ticks += 1000;
    passOnce(requests);
    EXPECT_EQ(replyIn(folder, u("junk")), refused("The request is not readable."));
    EXPECT_EQ(replyIn(folder, u("pipe")), refused("The request is not readable."));
}

// A flood of junk in the folder is answered off the main thread; the report handed over
// behind it is tied within the first passes, and a pass is never held on this thread.
TEST(DecisionRequests, AFloodOfJunkNeitherHoldsTheWindowNorKeepsAReportWaiting)
{
    RequestWorld world(u("req-flood"));
    const QDir folder(world.folder());
    QDir().mkpath(folder.path());
    for (int i = 0; i < 3000; ++i) {
        const QString name = folder.filePath(u("junk-%1.json").arg(i, 4, 10, QLatin1Char('0')));
        if (i % 10 == 0)
            ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(name).constData()), 0);
        else
            writeFileAtomically(name, i % 2 ? QByteArray("not json") : QByteArray(R"({"path":7})"));
        touchBy(name, -3600);
    }
    writeFileAtomically(folder.filePath(u("zz-good.json")),
                        QJsonDocument(world.request(u("reports/r.html"), world.project)).toJson());
    DecisionRequests& requests = world.fixture.desk->requests();
    world.fixture.model->decisions().start(world.fixture.engineState);
    ASSERT_TRUE(waitFor("the timer's pass", [&] { return !requests.passRunning(); }));

    QSemaphore entered;
    QSemaphore release;
    std::atomic<QThread*> lister{nullptr};
    RequestPass::setListingProbe([&] {
        lister = QThread::currentThread();
        entered.release();
        // A deadline, so a pass held on the main thread fails instead of hanging.
        release.tryAcquire(1, 30000);
    });
    bool ended = false;
    requests.pollRequests([&] { ended = true; });
    ASSERT_TRUE(waitFor("the pass to list", [&] { return entered.available() > 0; }));
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    EXPECT_TRUE(waitFor("the event loop while the pass lists", [&] { return ticked; }));
    EXPECT_FALSE(ended);
    EXPECT_NE(lister.load(), QThread::currentThread());
    RequestPass::setListingProbe({});
    release.release(100);
    ASSERT_TRUE(waitFor("the pass", [&] { return ended; }));

    for (int pass = 0; pass < 2 && !folder.exists(u("zz-good.done")); ++pass)
        passOnce(requests);
    EXPECT_EQ(replyIn(folder, u("zz-good")),
              (QJsonObject{{u("ok"), true}, {u("chat"), u("Launch chat")}, {u("report"), world.project + u("/reports/r.html")}}));
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(replyIn(folder, u("junk-%1").arg(i, 4, 10, QLatin1Char('0'))), refused("The request is not readable.")) << i;
}

// The report, its decisions and its page are looked at on a worker: while that is held, this
// thread's event loop goes on and nothing is answered yet.
TEST(DecisionRequests, TheReportsFilesAreReadOffTheMainThread)
{
    RequestWorld world(u("req-worker"));
    QSemaphore entered;
    QSemaphore release;
    std::atomic<QThread*> checker{nullptr};
    DecisionRequests::setCheckProbe([&] {
        checker = QThread::currentThread();
        entered.release();
        // A deadline, so a pass held on the main thread fails instead of hanging.
        release.tryAcquire(1, 30000);
    });
    std::optional<QJsonObject> reply;
    world.fixture.desk->requests().handleRequest(QJsonDocument(world.request(u("reports/r.html"), world.project)).toJson(),
                                                 [&reply](const QJsonObject& given) { reply = given; });
    EXPECT_FALSE(reply.has_value()) << "nothing was looked at on this thread";
    ASSERT_TRUE(waitFor("the check to start", [&] { return entered.available() > 0; }));
    bool ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    EXPECT_TRUE(waitFor("the event loop while the report is looked at", [&] { return ticked; }));
    EXPECT_FALSE(reply.has_value());
    EXPECT_NE(checker.load(), QThread::currentThread());
    DecisionRequests::setCheckProbe({});
    release.release(100);
    ASSERT_TRUE(waitFor("the reply", [&] { return reply.has_value(); }));
    EXPECT_EQ(*reply, (QJsonObject{{u("ok"), true}, {u("chat"), u("Launch chat")}, {u("report"), world.project + u("/reports/r.html")}}));
}

TEST(DecisionRequests, AReplyThatCannotBeWrittenIsTriedAgainWithoutHandlingTheRequestAgain)
{
    RequestWorld world(u("req-backoff"));
    world.fixture.model->decisions().start(world.fixture.engineState);
    DecisionRequests& requests = world.fixture.desk->requests();
    qint64 ticks = 0;
    requests.setTicks([&ticks] { return ticks; });
    int attempts = 0;
    bool failing = true;
    requests.setReplyWriter([&](const QString& path, const QByteArray& bytes) {
        ++attempts;
        if (failing)
            return false;
        writeFile(path, bytes);
        return true;
    });
    const QDir folder(world.folder());
    const QString page = world.project + u("/reports/notes.html");
    writeFile(folder.filePath(u("m.json")), QJsonDocument(world.request(u("reports/notes.md"), world.project)).toJson());

    passOnce(requests);
    ASSERT_TRUE(waitFor("the first write of the reply", [&] { return attempts == 1; }));
    // Handling it again would make the page again.
    ASSERT_TRUE(QFile::remove(page));

    // The pause doubles from the pass interval: 400 ms, then 800 ms.
    struct Step {
        qint64 advance;
        int attempts;
    };
    for (const Step& step : std::vector<Step>{{0, 1}, {0, 1}, {399, 1}, {1, 2}, {400, 2}, {400, 3}}) {
        ticks += step.advance;
        passOnce(requests);
        EXPECT_EQ(attempts, step.attempts) << "at " << ticks << " ms";
    }
    failing = false;
    ticks += 1600;
    passOnce(requests);
    EXPECT_EQ(attempts, 4);
    EXPECT_EQ(replyIn(folder, u("m")), (QJsonObject{{u("ok"), true}, {u("chat"), u("Launch chat")}, {u("report"), page}}));
    EXPECT_FALSE(QFileInfo::exists(page)) << "the request was handled once";
    passOnce(requests);
    EXPECT_EQ(attempts, 4);
}

TEST(DecisionRequests, AProjectReachedThroughALinkIsKnownByItsCanonicalPath)
{
    RequestWorld world(u("req-link"), false);
    const QString link = makeTempDir(u("req-link-home")) + u("/code");
    ASSERT_TRUE(QFile::link(world.project, link));
    const Chat chat = world.fixture.chatWorkingIn(link, u("run-1"), u("Linked chat"));
    world.token = world.tokenFor(chat);
    const QString canonical = world.project + u("/reports/r.html");
    const QJsonObject tied{{u("ok"), true}, {u("chat"), u("Linked chat")}, {u("report"), canonical}};

    for (const QJsonObject& body : {world.request(u("reports/r.html"), link), world.request(u("reports/r.html"), world.project),
                                    world.request(link + u("/reports/r.html"), world.project), world.request(canonical, link)})
        EXPECT_EQ(world.ask(body), tied) << QJsonDocument(body).toJson().constData();
    for (const QString& folder : {link, world.project, link + u("/")})
        EXPECT_EQ(world.fixture.desk->requests().chatWorkingIn(folder).value_or(Chat{}).id, chat.id) << folder.toStdString();

    EXPECT_EQ(world.fixture.desk->logs().answerLog(canonical).chatID, chat.id);
    const auto bound = world.fixture.model->conversations().chat(chat.id);
    ASSERT_TRUE(bound && bound->session);
    for (const QString& path : bound->session->reportPaths)
        EXPECT_EQ(path, canonical);

    // A link clicked through the linked path opens the page its chat and log know.
    EXPECT_TRUE(world.fixture.desk->requests().reportHasDecisions(link + u("/reports/r.html")));
    ASSERT_EQ(world.fixture.neighbours->opened.size(), 1u);
    EXPECT_EQ(world.fixture.neighbours->opened[0].path, canonical);
}

TEST(DecisionRequests, AClickedReportWithDecisionsOpensInTheViewer)
{
    RequestWorld world(u("req-click"));
    DecisionRequests& requests = world.fixture.desk->requests();
    const QString md = world.project + u("/reports/notes.md");
    EXPECT_FALSE(requests.reportHasDecisions(md)) << "no page before a request made it";
    EXPECT_FALSE(requests.reportHasDecisions(world.project + u("/reports/r.txt")));
    EXPECT_FALSE(requests.reportHasDecisions(world.project + u("/reports/missing.html")));
    EXPECT_TRUE(world.fixture.neighbours->opened.empty());

    EXPECT_TRUE(requests.reportHasDecisions(world.project + u("/reports/r.html")));
    (void)world.ask(world.request(u("reports/notes.md"), world.project));
    EXPECT_TRUE(requests.reportHasDecisions(md));
    ASSERT_EQ(world.fixture.neighbours->opened.size(), 2u);
    EXPECT_EQ(world.fixture.neighbours->opened[1].path, world.project + u("/reports/notes.html"));
    EXPECT_EQ(world.fixture.neighbours->opened[1].title, u("Launch plan"));

    writeFile(world.project + u("/reports/decisions.json"), "{}");
    EXPECT_FALSE(requests.reportHasDecisions(world.project + u("/reports/r.html")));
}

} // namespace orvane::test
