#include "DecisionsTestSupport.h"

#include "core/services/DecisionCenter.h"
#include "decisions/DecisionLogs.h"
#include "decisions/DecisionRequests.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

QJsonObject request(const QString& path, const QString& project)
{
    return {{u("path"), path}, {u("project"), project}};
}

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
        if (chatWorks)
            chat = fixture.chatWorkingIn(project, u("run-1"), u("Launch chat"));
    }

    QJsonObject ask(const QJsonObject& body)
    {
        return fixture.desk->requests().handleRequest(QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    [[nodiscard]] QString folder() const { return QDir(fixture.engineState).filePath(u("decision-requests")); }
};

QJsonObject refused(const char* error)
{
    return {{u("ok"), false}, {u("error"), u(error)}};
}

} // namespace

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

    const QString p = world.project;
    const std::vector<std::pair<QJsonObject, QJsonObject>> cases{
        {{{u("path"), u("reports/r.html")}}, refused("The request is not readable.")},
        {{{u("path"), 4}, {u("project"), p}}, refused("The request is not readable.")},
        {request(u("../req-outside/r.html"), p), refused("Only what is inside a project folder Orvane knows can be shared.")},
        {request(u("."), p), refused("Only what is inside a project folder Orvane knows can be shared.")},
        {request(u("reports/link.html"), p), refused("Only what is inside a project folder Orvane knows can be shared.")},
        {request(u("reports/.cache/r.html"), p), refused("Hidden files and folders are never shared.")},
        {request(u("bare/r.html"), p), refused("no decisions.json next to r.html")},
        {request(u("broken/r.html"), p), refused("decisions.json needs a non-empty \"items\" array")},
        {request(u("reports/r.txt"), p), refused("a report with decisions is an .html or .md file")},
        {request(u("reports/missing.html"), p), refused("There is nothing at that path to share.")},
        {request(p + u("/reports/r.html"), p),
         {{u("ok"), true}, {u("chat"), u("Launch chat")}, {u("report"), p + u("/reports/r.html")}}},
        {request(u("reports/UP.HTML"), p),
         {{u("ok"), true}, {u("chat"), u("Launch chat")}, {u("report"), p + u("/reports/UP.HTML")}}},
    };
    for (const auto& [body, reply] : cases)
        EXPECT_EQ(world.ask(body), reply) << QJsonDocument(body).toJson().constData();
    EXPECT_EQ(world.fixture.desk->requests().handleRequest(std::nullopt), refused("The request is not readable."));

    // The accepted report is tied to the chat: its log names the chat, the binding lists the page.
    EXPECT_EQ(world.fixture.desk->logs().answerLog(p + u("/reports/r.html")).chatID, world.chat.id);
    const auto bound = world.fixture.model->conversations().chat(world.chat.id);
    ASSERT_TRUE(bound && bound->session);
    EXPECT_EQ(bound->session->reportPaths,
              (std::vector<QString>{p + u("/reports/r.html"), p + u("/reports/UP.HTML")}));
}

TEST(DecisionRequests, AMarkdownReportGetsItsPageAndTheFirstWorkingChat)
{
    RequestWorld world(u("req-markdown"));
    const Chat second = world.fixture.chatWorkingIn(world.project, u("run-2"), u("Second chat"));
    const QJsonObject reply = world.ask(request(u("reports/notes.md"), world.project));
    EXPECT_EQ(reply, (QJsonObject{{u("ok"), true}, {u("chat"), u("Launch chat")}, {u("report"), world.project + u("/reports/notes.html")}}));
    const QString page = QString::fromUtf8(readFile(world.project + u("/reports/notes.html")));
    EXPECT_TRUE(page.contains(u("<title>Launch plan</title>")));
    EXPECT_TRUE(page.contains(u("<em>done</em>")));
    EXPECT_FALSE(page.contains(u("<script>"))) << "raw HTML of the agent's text is left out";
    EXPECT_FALSE(world.fixture.model->conversations().chat(second.id)->session->reportPaths.size())
        << "only the first chat in stored order gets the report";

    // A missing Markdown file still gets a page of its own.
    writeFile(world.project + u("/empty/decisions.json"), threeItems("Empty <b>one</b>"));
    const QJsonObject empty = world.ask(request(u("empty/gone.md"), world.project));
    EXPECT_EQ(empty.value(u("ok")), true);
    EXPECT_TRUE(readFile(world.project + u("/empty/gone.html")).contains("<title>Empty &lt;b&gt;one&lt;/b&gt;</title>"));

    // A link planted where the page goes is never written through.
    const QString outside = makeTempDir(u("req-md-outside"));
    writeFile(outside + u("/victim.html"), "mine");
    QFile::link(outside + u("/victim.html"), world.project + u("/reports/planted.html"));
    writeFile(world.project + u("/reports/planted.md"), "# x");
    EXPECT_EQ(world.ask(request(u("reports/planted.md"), world.project)),
              refused("Only what is inside a project folder Orvane knows can be shared."));
    EXPECT_EQ(readFile(outside + u("/victim.html")), QByteArray("mine"));
}

TEST(DecisionRequests, NoChatWorkingInTheProjectIsRefused)
{
    RequestWorld world(u("req-no-chat"), false);
    world.fixture.chatWorkingIn(world.project, u("run-1"), u("Idle chat"), false);
    world.fixture.chatWorkingIn(makeTempDir(u("req-other")), u("run-2"), u("Elsewhere"));
    EXPECT_EQ(world.ask(request(u("reports/r.html"), world.project)), refused("No chat is working in that project now."));
}

TEST(DecisionRequests, ThePollAnswersEachRequestOnceAndFollowsTheService)
{
    RequestWorld world(u("req-poll"));
    DecisionCenter& service = world.fixture.model->decisions();
    EXPECT_FALSE(world.fixture.desk->requests().polling());
    service.start(world.fixture.engineState);
    EXPECT_TRUE(world.fixture.desk->requests().polling());
    const QDir folder(world.folder());
    const QJsonObject heartbeat = parsed(readFile(folder.filePath(u("service.json")))).toObject();
    EXPECT_EQ(heartbeat.value(u("pid")).toInteger(), QCoreApplication::applicationPid());
    EXPECT_NEAR(double(heartbeat.value(u("since")).toInteger()), double(QDateTime::currentSecsSinceEpoch()), 60.0);

    writeFile(folder.filePath(u("a.b.json")), QJsonDocument(request(u("reports/r.html"), world.project)).toJson());
    writeFile(folder.filePath(u("late.json.tmp")), QJsonDocument(request(u("reports/r.html"), world.project)).toJson());
    ASSERT_TRUE(waitFor("the reply", [&] { return folder.exists(u("a.b.done")); }));
    EXPECT_EQ(parsed(readFile(folder.filePath(u("a.b.done")))).toObject().value(u("ok")), true);
    EXPECT_FALSE(folder.exists(u("service.done")));
    EXPECT_FALSE(folder.exists(u("late.json.done")));
    EXPECT_FALSE(folder.exists(u("late.done")));

    // A request already answered is never handled again, whatever it says now.
    const QByteArray reply = readFile(folder.filePath(u("a.b.done")));
    writeFile(folder.filePath(u("a.b.json")), "garbage");
    world.fixture.desk->requests().pollRequests();
    EXPECT_EQ(readFile(folder.filePath(u("a.b.done"))), reply);

    service.stop();
    EXPECT_FALSE(world.fixture.desk->requests().polling());
    EXPECT_FALSE(folder.exists(u("service.json")));
    EXPECT_TRUE(folder.exists(u("a.b.json")) && folder.exists(u("a.b.done"))) << "requests and replies stay";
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
    (void)world.ask(request(u("reports/notes.md"), world.project));
    EXPECT_TRUE(requests.reportHasDecisions(md));
    ASSERT_EQ(world.fixture.neighbours->opened.size(), 2u);
    EXPECT_EQ(world.fixture.neighbours->opened[1].path, world.project + u("/reports/notes.html"));
    EXPECT_EQ(world.fixture.neighbours->opened[1].title, u("Launch plan"));

    writeFile(world.project + u("/reports/decisions.json"), "{}");
    EXPECT_FALSE(requests.reportHasDecisions(world.project + u("/reports/r.html")));
}

} // namespace orvane::test
