#include "agents/TurnReducer.h"

#include "AgentsTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using E = AgentEvent;
using Kind = ConversationBlock::Kind;
using Status = BlockActivity::Status;

QStringList ids(const TurnReducer& r)
{
    QStringList out;
    for (const ConversationBlock& b : r.blocks())
        out.append(b.id);
    return out;
}

const ConversationBlock& block(const TurnReducer& r, const QString& id)
{
    for (const ConversationBlock& b : r.blocks()) {
        if (b.id == id)
            return b;
    }
    static const ConversationBlock none;
    ADD_FAILURE() << "no block " << id.toStdString();
    return none;
}

TEST(TurnReducerTest, StreamedTextIsReplacedInPlaceByTheCompleteText)
{
    TurnReducer r;
    EXPECT_TRUE(r.apply(E::TextDelta{QStringLiteral("early ")}));
    EXPECT_EQ(ids(r), QStringList{QStringLiteral("msg#0")});
    EXPECT_EQ(r.streamingTextCount(), 1);

    EXPECT_FALSE(r.apply(E::MessageStart{QStringLiteral("m1")}));
    EXPECT_FALSE(r.apply(E::TextBlockStart{0}));
    r.apply(E::TextDelta{QStringLiteral("Hel")});
    r.apply(E::TextDelta{QStringLiteral("lo")});
    r.apply(E::ToolUse{QStringLiteral("t1"), QStringLiteral("Read"), QStringLiteral("reads %@"), QStringLiteral("a.h")});
    r.apply(E::TextBlockStart{2});
    r.apply(E::TextDelta{QStringLiteral("sec")});
    r.apply(E::TextBlockStart{3});
    r.apply(E::TextDelta{QStringLiteral("third, streamed only")});
    EXPECT_EQ(block(r, QStringLiteral("m1#0")).text, QStringLiteral("Hello"));

    EXPECT_TRUE(r.apply(E::AssistantText{QStringLiteral("m1"), QStringLiteral("Hello.")}));
    r.apply(E::AssistantText{QStringLiteral("m1"), QStringLiteral("Second.")});
    EXPECT_EQ(ids(r), (QStringList{QStringLiteral("msg#0"), QStringLiteral("m1#0"), QStringLiteral("t1"),
                                   QStringLiteral("m1#1"), QStringLiteral("m1#2")}));
    EXPECT_EQ(block(r, QStringLiteral("m1#0")).text, QStringLiteral("Hello."));
    EXPECT_EQ(block(r, QStringLiteral("m1#1")).text, QStringLiteral("Second."));
    EXPECT_EQ(block(r, QStringLiteral("m1#2")).text, QStringLiteral("third, streamed only"));

    // A complete text of another message starts its own numbering; earlier blocks stay.
    r.apply(E::AssistantText{QStringLiteral("m2"), QStringLiteral("New message.")});
    EXPECT_EQ(ids(r).last(), QStringLiteral("m2#0"));
    EXPECT_EQ(block(r, QStringLiteral("m1#0")).text, QStringLiteral("Hello."));
    EXPECT_EQ(r.messageID(), QStringLiteral("m2"));
    EXPECT_EQ(r.authoritativeTextCount(), 1);
    EXPECT_EQ(r.streamingTextCount(), 0);
    EXPECT_EQ(r.openStreamKey(), std::nullopt);
}

TEST(TurnReducerTest, ToolCallsConsultsAndTheirResults)
{
    TurnReducer r;
    r.apply(E::ToolUse{QStringLiteral("t1"), QStringLiteral("Bash"), QStringLiteral("runs %@"), QStringLiteral("codex exec")});
    r.apply(E::ConsultStarted{QStringLiteral("t1"), QStringLiteral("Codex"), QStringLiteral("is it safe?")});
    r.apply(E::ToolUse{QStringLiteral("t2"), QStringLiteral("Bash"), QStringLiteral("runs %@"), QStringLiteral("codex exec")});
    r.apply(E::ConsultStarted{QStringLiteral("t2"), QStringLiteral("Codex"), QString()});
    r.apply(E::ToolUse{QStringLiteral("t3"), QStringLiteral("Bash"), QStringLiteral("runs %@"), QStringLiteral("codex exec")});
    r.apply(E::ConsultStarted{QStringLiteral("t3"), QStringLiteral("Codex"), QStringLiteral("q")});
    EXPECT_EQ(block(r, QStringLiteral("consult:t2")).activity->detail, std::nullopt);

    r.apply(E::ToolResult{QStringLiteral("t1"), false, std::nullopt, QStringLiteral("  Yes, it is.\n")});
    r.apply(E::ToolResult{QStringLiteral("t2"), true, QStringLiteral("exit 2"), QStringLiteral("error: no model")});
    r.apply(E::ToolResult{QStringLiteral("t3"), false, std::nullopt, QStringLiteral("Command running in background with ID: 7")});
    // A result for a call never seen.
    r.apply(E::ToolResult{QStringLiteral("t9"), true, QStringLiteral("boom"), std::nullopt});

    const BlockActivity t1 = *block(r, QStringLiteral("t1")).activity;
    EXPECT_EQ(t1, (BlockActivity{QStringLiteral("t1"), QStringLiteral("runs %@"), QStringLiteral("codex exec"), Status::Done, std::nullopt}));
    const ConversationBlock& c1 = block(r, QStringLiteral("consult:t1"));
    EXPECT_EQ(c1.kind, Kind::Consult);
    EXPECT_EQ(c1.text, QStringLiteral("Yes, it is."));
    EXPECT_EQ(*c1.activity, (BlockActivity{QStringLiteral("consult:t1"), QStringLiteral("asks %@"), QStringLiteral("Codex"),
                                           Status::Done, QStringLiteral("is it safe?")}));
    EXPECT_EQ(block(r, QStringLiteral("t2")).activity->detail, QStringLiteral("exit 2"));
    EXPECT_EQ(block(r, QStringLiteral("consult:t2")).text, QStringLiteral("error: no model"));
    EXPECT_EQ(block(r, QStringLiteral("consult:t2")).activity->status, Status::Failed);
    const ConversationBlock& c3 = block(r, QStringLiteral("consult:t3"));
    EXPECT_EQ(c3.text, QStringLiteral("Started in the background — its answer does not come back here."));
    EXPECT_EQ(c3.activity->status, Status::Running);
    EXPECT_EQ(*block(r, QStringLiteral("t9")).activity,
              (BlockActivity{QStringLiteral("t9"), QStringLiteral("working"), std::nullopt, Status::Failed, QStringLiteral("boom")}));
    EXPECT_EQ(ids(r).last(), QStringLiteral("t9"));

    // A clean finish closes the consult that went to the background.
    EXPECT_TRUE(r.apply(E::TurnFinished{QStringLiteral("success"), std::nullopt, false}));
    EXPECT_EQ(block(r, QStringLiteral("consult:t3")).activity->status, Status::Done);
    EXPECT_EQ(block(r, QStringLiteral("t2")).activity->status, Status::Failed);
    EXPECT_TRUE(r.isFinished());
    EXPECT_FALSE(r.failed());
}

TEST(TurnReducerTest, LooseBlocksShareOneCounter)
{
    TurnReducer r;
    r.apply(E::ToolUse{QStringLiteral("t1"), QStringLiteral("Edit"), QStringLiteral("edits %@"), QString()});
    r.apply(E::PermissionDenied{std::nullopt});
    r.apply(E::PermissionDenied{std::nullopt});
    r.apply(E::TurnFinished{QStringLiteral("error_max_turns"), QStringLiteral("s2"), true});
    EXPECT_EQ(ids(r), (QStringList{QStringLiteral("t1"), QStringLiteral("denied-1"), QStringLiteral("denied-2"),
                                   QStringLiteral("failed-3")}));
    EXPECT_EQ(block(r, QStringLiteral("denied-2")).text, QStringLiteral("A permission was refused."));
    EXPECT_EQ(block(r, QStringLiteral("failed-3")).text,
              QStringLiteral("He hit the limit on steps for one answer and stopped there."));
    EXPECT_EQ(block(r, QStringLiteral("t1")).activity->status, Status::Failed);
    EXPECT_EQ(r.sessionID(), QStringLiteral("s2"));
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(TurnReducer::finishWording(QStringLiteral("error_during_execution")),
              QStringLiteral("The session failed part-way through."));
    EXPECT_EQ(TurnReducer::finishWording(QStringLiteral("x")), QStringLiteral("The session ended without an answer."));
}

TEST(TurnReducerTest, BookkeepingEventsShowNothing)
{
    TurnReducer r;
    EXPECT_FALSE(r.apply(E::Initialized{QStringLiteral("s1"), {QStringLiteral("Bash")}, {QStringLiteral("gh")}, std::nullopt}));
    EXPECT_FALSE(r.apply(E::Ignored{}));
    EXPECT_EQ(r.sessionID(), QStringLiteral("s1"));
    EXPECT_EQ(r.observedMCPServers(), QStringList{QStringLiteral("gh")});
    EXPECT_TRUE(r.blocks().empty());
    EXPECT_TRUE(r.apply(E::TurnFinished{QStringLiteral("success"), std::nullopt, false}));
    EXPECT_TRUE(r.blocks().empty());
    EXPECT_EQ(r.sessionID(), QStringLiteral("s1"));
}

TEST(TurnReducerTest, AnswerTexts)
{
    TurnReducer r;
    EXPECT_EQ(r.plainText(), QString());
    r.apply(E::AssistantText{QStringLiteral("m"), QStringLiteral(" \n ")});
    EXPECT_EQ(r.plainText(), QString());
    r.apply(E::AssistantText{QStringLiteral("m"), QStringLiteral("  First\n")});
    r.apply(E::PermissionDenied{QStringLiteral("no")});
    r.apply(E::AssistantText{QStringLiteral("m"), QStringLiteral("Second")});
    EXPECT_EQ(r.plainText(), QStringLiteral("  First\n\n\nSecond"));
    EXPECT_EQ(TurnReducer::displayBlocks(r), QStringLiteral("First\n\nSecond"));
}

} // namespace
} // namespace orvane::test
