#include "engine/files/MCPInventory.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

MCPServer::Scope scopeOf(const char* answer)
{
    const MCPInventory inventory = MCPInventory::fromAnswer(
        QStringLiteral(R"({"servers":[{"name":"s","scope":%1}]})").arg(QString::fromUtf8(answer)), false);
    return inventory.servers.empty() ? MCPServer::Scope{MCPServer::Unknown{}} : inventory.servers.front().scope;
}

TEST(MCPInventory, UnreadableAnswersGiveTheEmptyInventory)
{
    for (const char* answer : {"", "not json", "[]", R"({"counted":true})", R"({"servers":{}})", R"({"servers":[{"name":"a"},3]})"}) {
        const MCPInventory inventory = MCPInventory::fromAnswer(QString::fromUtf8(answer), false);
        EXPECT_EQ(inventory, MCPInventory::empty()) << answer;
        EXPECT_FALSE(inventory.loaded) << answer;
    }
}

TEST(MCPInventory, CountedFollowsTheAnswerElseTheOppositeOfFast)
{
    EXPECT_TRUE(MCPInventory::fromAnswer(R"({"servers":[]})", false).counted);
    EXPECT_FALSE(MCPInventory::fromAnswer(R"({"servers":[]})", true).counted);
    EXPECT_FALSE(MCPInventory::fromAnswer(R"({"servers":[],"counted":false})", false).counted);
    EXPECT_TRUE(MCPInventory::fromAnswer(R"({"servers":[],"counted":true})", true).counted);
    const MCPInventory none = MCPInventory::fromAnswer(R"({"servers":[]})", true);
    EXPECT_TRUE(none.loaded) << "an engine that reports no servers is still an answer";
    EXPECT_TRUE(none.servers.empty());
}

TEST(MCPInventory, ServersInOrderWithDefaultsForMissingOrWrongFields)
{
    const MCPInventory inventory = MCPInventory::fromAnswer(QStringLiteral(R"({"servers":[
        {"name":"github","target":"npx gh-mcp","status":"needs_auth","transport":"http","scope":"user",
         "description":"GitHub","uses":12,"last":"2 days ago"},
        {"name":""},
        {"target":"nameless"},
        {"name":"browser","status":"Connected","uses":"12","last":"","transport":7}
    ]})"),
                                                            false);
    ASSERT_EQ(inventory.servers.size(), 2u);
    const MCPServer& first = inventory.servers[0];
    EXPECT_EQ(first.name, "github");
    EXPECT_EQ(first.target, "npx gh-mcp");
    EXPECT_EQ(first.health, MCPServer::Health::NeedsAuth);
    EXPECT_EQ(first.transport, "http");
    EXPECT_EQ(first.scope, MCPServer::Scope{MCPServer::User{}});
    EXPECT_EQ(first.uses, 12);
    EXPECT_EQ(first.lastUsed, QStringLiteral("2 days ago"));

    const MCPServer& second = inventory.servers[1];
    EXPECT_EQ(second.health, MCPServer::Health::Unknown) << "raw values are exact";
    EXPECT_EQ(second.uses, 0) << "a string of digits is not a number";
    EXPECT_FALSE(second.lastUsed);
    EXPECT_EQ(second.transport, "stdio");
    EXPECT_EQ(second.target, "");
    EXPECT_EQ(second.scope, MCPServer::Scope{MCPServer::Unknown{}});
}

TEST(MCPInventory, Scopes)
{
    EXPECT_EQ(scopeOf("\"account\""), MCPServer::Scope{MCPServer::Account{}});
    EXPECT_EQ(scopeOf("\"project:/home/me/app\""), MCPServer::Scope{MCPServer::Project{"/home/me/app"}});
    EXPECT_EQ(scopeOf("\"project:\""), MCPServer::Scope{MCPServer::Project{""}});
    EXPECT_EQ(scopeOf("\"project\""), MCPServer::Scope{MCPServer::Unknown{}});
    EXPECT_EQ(scopeOf("\"Account\""), MCPServer::Scope{MCPServer::Unknown{}});
    EXPECT_EQ(scopeOf("1"), MCPServer::Scope{MCPServer::Unknown{}});
    EXPECT_NE(MCPServer::Scope{MCPServer::Project{"/a"}}, MCPServer::Scope{MCPServer::Project{"/b"}});
}

} // namespace
} // namespace orvane
