// The asks a held message of the user shows on the phone: which show, in which order, with
// which buttons, and which buttons have handlers.
#include "phonelink/projection/LinkEntryAsks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

using namespace orvane;
using orvane::test::u;

namespace {

// Records which answer each handler would give.
class NamedAskActions final : public LinkAskActions {
public:
    QStringList ran;
    LinkProjection::Handler named(QString name)
    {
        return [this, name](std::optional<QJsonValue>, LinkProjection::Answer answer) {
            ran.append(name);
            answer(std::nullopt);
        };
    }
    LinkProjection::Handler trust(const QUuid&, const QUuid&, const QString& folder) override
    {
        return named(u("trust ") + folder);
    }
    LinkProjection::Handler setup(const QUuid&, const QUuid&) override { return named(u("setup")); }
    LinkProjection::Handler git(const QUuid&, const QUuid&, const QString& folder) override
    {
        return named(u("git ") + folder);
    }
    LinkProjection::Handler toolServers(const QUuid&, const QUuid&, const QStringList& names, bool enable) override
    {
        return named((enable ? u("enable ") : u("skip ")) + names.join(u(",")));
    }
    LinkProjection::Handler handoff(const QUuid&, const QUuid&, const PendingHandoff& seen) override
    {
        return named(u("handoff ") + seen.holderTitle);
    }
    LinkProjection::Handler codexOut(const QUuid&, const QUuid&) override { return named(u("claude")); }
};

LinkAskFacts everyBlock()
{
    LinkAskFacts facts;
    facts.chatID = QUuid::createUuid();
    facts.entryID = QUuid::createUuid();
    facts.failed = true;
    facts.trustFolder = u("/w/shop");
    facts.setup = true;
    facts.gitFolder = u("/w/plain");
    facts.toolServers = QStringList{u("a"), u("b"), u("c"), u("d"), u("e"), u("f")};
    facts.handoff = PendingHandoff{u("Build"), u("/w/shop"), u("s1"), false};
    facts.codexWall = u("Codex has no window left today.");
    facts.signInAsked = true;
    return facts;
}

QString askKey(const LinkAskFacts& facts)
{
    return facts.chatID.toString(QUuid::WithoutBraces).toUpper() + u(":")
           + facts.entryID.toString(QUuid::WithoutBraces).toUpper();
}

QStringList askIDs(const QJsonArray& asks)
{
    QStringList ids;
    for (const QJsonValue& ask : asks)
        ids.append(ask.toObject().value(u("id")).toString());
    return ids;
}

} // namespace

TEST(LinkEntryAsks, AFailedMessageShowsEveryQuestionThatHoldsItInOrder)
{
    const LinkAskFacts facts = everyBlock();
    const QString key = askKey(facts);
    NamedAskActions actions;
    LinkProjection into;
    const QJsonArray asks = LinkEntryAsks::of(facts, actions, into);
    EXPECT_EQ(askIDs(asks), (QStringList{u("trust:") + key, u("setup:") + key, u("git:") + key, u("mcp:") + key,
                                         u("handoff:") + key, u("codexOut:") + key, u("signIn:") + key}));
    for (const QJsonValue& ask : asks)
        EXPECT_EQ(ask.toObject().value(u("tone")).toString(), u("attention"));
    EXPECT_EQ(asks.at(0).toObject().value(u("code")).toString(), u("/w/shop"));
    const QJsonObject tools = asks.at(3).toObject();
    EXPECT_EQ(tools.value(u("code")).toString(), u("a, b, c, d and 2 more"));
    const QJsonArray toolButtons = tools.value(u("actions")).toArray();
    ASSERT_EQ(toolButtons.size(), 2);
    EXPECT_EQ(toolButtons.at(0).toObject().value(u("id")).toString(), u("mcp.no:") + key);
    EXPECT_EQ(toolButtons.at(1).toObject().value(u("id")).toString(), u("mcp.yes:") + key);
    const QJsonObject stop = asks.at(4).toObject().value(u("actions")).toArray().at(0).toObject();
    EXPECT_EQ(stop.value(u("label")).toString(), u("Stop “Build” and send"));
    EXPECT_EQ(stop.value(u("confirm")).toString(), u("Stopping it ends whatever it is doing now."));
    EXPECT_EQ(asks.at(5).toObject().value(u("title")).toString(), u("Codex has no window left today."));
    const QJsonObject signIn = asks.at(6).toObject();
    EXPECT_EQ(signIn.value(u("code")).toString(), u("claude auth login"));
    EXPECT_EQ(signIn.value(u("actions")).toArray().at(0).toObject().value(u("kind")).toString(), u("mac"));

    // Every button but the sign-in's runs its own answer.
    EXPECT_FALSE(into.actions.contains(u("mac")));
    const QStringList invoked{u("trust:") + key, u("setup:") + key,   u("git:") + key,     u("mcp.no:") + key,
                              u("mcp.yes:") + key, u("handoff:") + key, u("codexOut:") + key};
    EXPECT_EQ(into.actions.size(), invoked.size());
    for (const QString& id : invoked) {
        ASSERT_TRUE(into.actions.contains(id)) << id.toStdString();
        into.actions.value(id)(std::nullopt, [](std::optional<LinkError>) {});
    }
    EXPECT_EQ(actions.ran, (QStringList{u("trust /w/shop"), u("setup"), u("git /w/plain"), u("skip a,b,c,d,e,f"),
                                        u("enable a,b,c,d,e,f"), u("handoff Build"), u("claude")}));
}

// A message that went out or only waits in the queue shows no start question, whatever holds
// the chat; it can still show the sign-in ask, and only the message the sign-in asked about.
TEST(LinkEntryAsks, OnlyAFailedMessageShowsTheStartQuestions)
{
    LinkAskFacts facts = everyBlock();
    facts.failed = false;
    NamedAskActions actions;
    LinkProjection into;
    EXPECT_EQ(askIDs(LinkEntryAsks::of(facts, actions, into)), QStringList{u("signIn:") + askKey(facts)});
    EXPECT_TRUE(into.actions.isEmpty());
    facts.signInAsked = false;
    EXPECT_TRUE(LinkEntryAsks::of(facts, actions, into).isEmpty());
}
