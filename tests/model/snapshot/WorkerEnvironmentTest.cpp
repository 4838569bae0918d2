#include "model/snapshot/WorkerEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvane;

// Lines as Claude Code prints them (public reports of "claude mcp list", anthropics/claude-code
// issues 7404 and 39443), the older marks, and lines that only look like servers.
TEST(WorkerEnvironmentTest, ServerListingLines)
{
    const QString listing = QString::fromUtf8(
        "Checking MCP server health...\n"
        "\n"
        "Aina MCP: /path/to/server --transport stdio - \u2717 Failed to connect\n"
        "granola: https://mcp.granola.ai/mcp (HTTP) - \u2713 Connected\n"
        "figma: https://mcp.figma.com/mcp (HTTP) - \u26a0 Needs authentication\n"
        "github: npx -y @modelcontextprotocol/server-github - ✔ Connected\n"
        "  linear: https://mcp.linear.app/sse (SSE) - ! Needs authentication\n"
        "broken: node server.js - ✘ Failed to connect\n"
        "plain: node plain.js - Connected\n"
        "gone: node gone.js - Failed to connect\n"
        "old: node old.js ✔\n"
        "quiet: node server.js - nothing to say\n"
        "Checking: x - ✔ Connected\n"
        ": nameless ✔\n"
        "Error: something went wrong!\n"
        "shouty: node serve.js --banner=hi! - \u2713 Connected\n"
        "loud: https://example.com/!/mcp - \u2717 Failed to connect\n");
    const std::vector<WorkerEnvironment::Server> expected = {
        {"Aina MCP", "failed"}, {"granola", "connected"}, {"figma", "needs_auth"}, {"github", "connected"},
        {"linear", "needs_auth"}, {"broken", "failed"}, {"plain", "connected"}, {"gone", "failed"},
        {"old", "connected"}, {"shouty", "connected"}, {"loud", "failed"}};
    EXPECT_EQ(WorkerEnvironment::parseServerList(listing), expected);
}

TEST(WorkerEnvironmentTest, PromptBlock)
{
    WorkerEnvironment env;
    EXPECT_EQ(env.promptBlock(), QString());

    env.servers = {{"zeta", "connected"}, {"web", "needs_auth"}, {"Alpha", "connected"}, {"db", "failed"}};
    env.tools = {"git", "jq"};
    EXPECT_EQ(env.availableServers(), (QStringList{"Alpha", "zeta"}));
    EXPECT_EQ(env.promptBlock(),
              QStringLiteral("<worker-environment source=\"recorded by orvane; this is what the CORVATHANE RUN can reach, not "
                             "what you can reach right now\">\n"
                             "MCP servers available to the run: Alpha, zeta\n"
                             "Configured but not usable: web (needs sign-in), db (failing)\n"
                             "Command-line tools on PATH: git, jq\n"
                             "</worker-environment>"));

    env.servers = {{"db", "failed"}};
    env.tools.clear();
    EXPECT_EQ(env.promptBlock().split('\n').size(), 3);
    EXPECT_TRUE(env.promptBlock().contains("\nConfigured but not usable: db (failing)\n"));
}

TEST(WorkerEnvironmentTest, FileFormWithDatesSince2001)
{
    WorkerEnvironment env;
    env.servers = {{"github", "connected"}};
    env.tools = {"git", "jq"};
    env.checkedAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    const QJsonObject o = env.toJson();
    EXPECT_DOUBLE_EQ(o.value("checkedAt").toDouble(), double(env.checkedAt->toSecsSinceEpoch() - 978307200));
    EXPECT_EQ(WorkerEnvironment::fromJson(o), env);

    env.checkedAt.reset();
    EXPECT_FALSE(env.toJson().contains("checkedAt"));
    EXPECT_EQ(WorkerEnvironment::fromJson(env.toJson()), env);

    for (const char* bad : {R"({"servers":[]})", R"({"tools":[]})", R"({"servers":[],"tools":[],"checkedAt":"2026-03-01"})",
                            R"({"servers":[{"name":"x"}],"tools":[]})", R"({"servers":[],"tools":[1]})", "[]"})
        EXPECT_EQ(WorkerEnvironment::fromJson(QJsonDocument::fromJson(bad).isArray()
                                                  ? QJsonValue(QJsonDocument::fromJson(bad).array())
                                                  : QJsonValue(QJsonDocument::fromJson(bad).object())),
                  std::nullopt)
            << bad;
}
