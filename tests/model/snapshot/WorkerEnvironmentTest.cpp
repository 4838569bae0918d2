#include "model/snapshot/WorkerEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace orvane;

TEST(WorkerEnvironmentTest, ServerListingLines)
{
    const QString listing = QString::fromUtf8(
        "Checking MCP server health...\n"
        "\n"
        "github: npx -y @modelcontextprotocol/server-github - ✔ Connected\n"
        "  linear: https://mcp.linear.app/sse (SSE) - ! Needs authentication\n"
        "broken: node server.js - ✘ Failed to connect\n"
        "quiet: node server.js - nothing to say\n"
        "Checking: x - ✔ Connected\n"
        ": nameless ✔\n"
        "Error: something went wrong!\n"
        "web: http://localhost:3000 - ✔ Connected\n");
    const std::vector<WorkerEnvironment::Server> expected = {
        {"github", "connected"}, {"linear", "needs_auth"}, {"broken", "failed"}, {"Error", "needs_auth"}, {"web", "connected"}};
    EXPECT_EQ(WorkerEnvironment::parseServerList(listing), expected);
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
