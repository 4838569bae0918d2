#include "agents/codex/CodexEvent.h"
#include "agents/codex/CodexTurnReducer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace codexreducer {

using Kind = ConversationBlock::Kind;
using Status = BlockActivity::Status;

CodexEvent only(const char* line)
{
    const QList<CodexEvent> events = CodexEvent::parse(QString::fromUtf8(line));
    EXPECT_EQ(events.size(), 1) << line;
    return events.isEmpty() ? CodexEvent{} : events.first();
}

CodexTurnReducer folded(std::initializer_list<const char*> lines)
{
    CodexTurnReducer reducer;
    for (const char* line : lines)
        reducer.apply(only(line));
    return reducer;
}

TEST(CodexEventParse, ReadsEachKindOfLine)
{
    struct Case {
        const char* line;
        CodexEvent expected;
    };
    const Case cases[] = {
        {R"({"type":"thread.started","thread_id":"t-1"})", {CodexEvent::ThreadStarted{u("t-1")}}},
        {R"({"type":"thread.started","thread_id":""})", {}},
        {R"({"type":"thread.started","thread_id":7})", {}},
        {R"({"type":"turn.started"})", {CodexEvent::TurnStarted{}}},
        {R"(  {"type":"turn.completed","usage":{"input_tokens":2946,"cached_input_tokens":0,"output_tokens":7}}  )",
         {CodexEvent::TurnCompleted{{2946, 0, 7, 0}}}},
        {R"({"type":"turn.completed","usage":{"input_tokens":1.5,"output_tokens":"9","reasoning_output_tokens":4}})",
         {CodexEvent::TurnCompleted{{0, 0, 0, 4}}}},
        {R"({"type":"turn.completed"})", {CodexEvent::TurnCompleted{}}},
        {R"({"type":"turn.failed","error":{"message":"stream disconnected"}})", {CodexEvent::Failed{u("stream disconnected")}}},
        {R"({"type":"error","message":"You've hit your usage limit."})", {CodexEvent::Failed{u("You've hit your usage limit.")}}},
        {R"({"type":"error","error":"plain"})", {CodexEvent::Failed{u("plain")}}},
        {R"( {"type":"error","error":{"code":3}} )", {CodexEvent::Failed{u(R"({"type":"error","error":{"code":3}})")}}},
        {R"({"type":"item.updated","item":{"id":"x"}})", {}},
        {R"({"type":"item.started","item":"not an object"})", {}},
        {R"({"no":"type"})", {}},
        {R"([1,2])", {}},
        {"not json", {}},
        {"   ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(only(c.line), c.expected) << c.line;
}

TEST(CodexEventParse, ReadsItemsAndKeepsTheirJson)
{
    const CodexEvent event = only(R"({"type":"item.completed","item":{"id":"item_1","type":"command_execution","command":"bash -lc ls","aggregated_output":"a\n","exit_code":0,"status":"completed"}})");
    const auto* item = std::get_if<CodexEvent::Item>(&event.value);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->item.id, u("item_1"));
    EXPECT_EQ(item->item.type, u("command_execution"));
    EXPECT_EQ(item->item.command, u("bash -lc ls"));
    EXPECT_EQ(item->item.output, u("a\n"));
    EXPECT_EQ(item->item.exitCode, 0);
    EXPECT_EQ(item->item.status, u("completed"));
    EXPECT_TRUE(item->item.finished);
    EXPECT_EQ(parsed(item->item.raw.toUtf8()).toObject().value(u("aggregated_output")).toString(), u("a\n"));

    const CodexItem bare = CodexItem::parse(QJsonObject{{u("id"), u("")}}, false);
    EXPECT_TRUE(bare.id.startsWith(u("item-"))) << bare.id.toStdString();
    EXPECT_EQ(bare.id.mid(5), bare.id.mid(5).toUpper());
    EXPECT_EQ(bare.type, u("unknown"));
    EXPECT_FALSE(bare.finished);
}

TEST(CodexTurnReducer, CommandShowsRunningThenItsEnd)
{
    struct Case {
        const char* name;
        const char* completed;
        Status status;
        std::optional<QString> detail;
    };
    const Case cases[] = {
        {"exit 0", R"({"type":"item.completed","item":{"id":"c","type":"command_execution","command":"make","aggregated_output":"ok\n","exit_code":0,"status":"completed"}})",
         Status::Done, std::nullopt},
        {"exit 2", R"({"type":"item.completed","item":{"id":"c","type":"command_execution","command":"make","aggregated_output":"one\n\t error: two  \n \n","exit_code":2,"status":"completed"}})",
         Status::Failed, u("error: two")},
        {"exit 0 but failed", R"({"type":"item.completed","item":{"id":"c","type":"command_execution","command":"make","aggregated_output":"last words\n","exit_code":0,"status":"failed"}})",
         Status::Failed, u("last words")},
        {"failed without output", R"({"type":"item.completed","item":{"id":"c","type":"command_execution","command":"make","exit_code":1}})",
         Status::Failed, std::nullopt},
    };
    for (const Case& c : cases) {
        CodexTurnReducer reducer;
        EXPECT_TRUE(reducer.apply(only(R"({"type":"item.started","item":{"id":"c","type":"command_execution","command":"make","aggregated_output":"","status":"in_progress"}})")));
        ASSERT_EQ(reducer.blocks().size(), 1u);
        EXPECT_EQ(reducer.blocks()[0].activity->status, Status::Running);
        EXPECT_TRUE(reducer.apply(only(c.completed))) << c.name;
        ASSERT_EQ(reducer.blocks().size(), 1u) << c.name;
        const ConversationBlock& block = reducer.blocks()[0];
        EXPECT_EQ(block.kind, Kind::Activity);
        EXPECT_EQ(block.text, QString());
        ASSERT_TRUE(block.activity);
        EXPECT_EQ(block.activity->toolCallID, u("c"));
        EXPECT_EQ(block.activity->verbKey, u("runs %@"));
        EXPECT_EQ(block.activity->object, u("make"));
        EXPECT_EQ(block.activity->status, c.status) << c.name;
        EXPECT_EQ(block.activity->detail, c.detail) << c.name;
        // The same line again changes nothing.
        EXPECT_FALSE(reducer.apply(only(c.completed))) << c.name;
    }

    // A started command that already reports a failing code stays running with its detail.
    const CodexTurnReducer early = folded({R"({"type":"item.started","item":{"id":"c","type":"command_execution","command":"x","aggregated_output":"boom","exit_code":3}})"});
    EXPECT_EQ(early.blocks()[0].activity->status, Status::Running);
    EXPECT_EQ(early.blocks()[0].activity->detail, u("boom"));
}

TEST(CodexTurnReducer, CommandTextIsItsFirstLineCut)
{
    const QString long130 = QString(130, QLatin1Char('a'));
    const QString exactly120 = QString(120, QLatin1Char('b'));
    const QString accents = QString(121, QChar(u'e')).replace(QLatin1Char('e'), u("e\u0301"));
    struct Case {
        QString command;
        std::optional<QString> object;
    };
    const Case cases[] = {
        {long130, QString(119, QLatin1Char('a')) + u("…")},
        {exactly120, exactly120},
        {u("\n\n  cd x && make\nsecond line"), u("cd x && make")},
        {accents, accents.left(119 * 2) + u("…")},
        {u("   "), std::nullopt},
    };
    for (const Case& c : cases) {
        QJsonObject item{{u("id"), u("c")}, {u("type"), u("command_execution")}, {u("command"), c.command}};
        const auto block = CodexTurnReducer::block(CodexItem::parse(item, true));
        ASSERT_TRUE(block);
        EXPECT_EQ(block->activity->object, c.object) << c.command.toStdString();
    }
    const auto long201 = CodexTurnReducer::block(CodexItem::parse(
        QJsonObject{{u("id"), u("c")}, {u("type"), u("command_execution")}, {u("exit_code"), 1}, {u("aggregated_output"), QString(201, QLatin1Char('z'))}}, true));
    EXPECT_EQ(long201->activity->detail, QString(199, QLatin1Char('z')) + u("…"));
    EXPECT_EQ(long201->activity->object, std::nullopt);
}

TEST(CodexTurnReducer, MessagesOtherItemsAndFailures)
{
    CodexTurnReducer reducer;
    EXPECT_FALSE(reducer.apply(only(R"({"type":"thread.started","thread_id":"t-9"})")));
    EXPECT_FALSE(reducer.apply(only(R"({"type":"thread.started","thread_id":""})")));
    EXPECT_EQ(reducer.threadID(), u("t-9"));
    EXPECT_FALSE(reducer.apply(only(R"({"type":"item.completed","item":{"id":"m0","type":"agent_message","text":" \n\n "}})")));
    EXPECT_TRUE(reducer.apply(only(R"({"type":"item.completed","item":{"id":"m1","type":"agent_message","text":"\n\nHello\n\n"}})")));
    EXPECT_TRUE(reducer.apply(only(R"({"type":"item.completed","item":{"id":"r","type":"reasoning","text":"**Thinking**"}})")));
    // Items without an id cannot be matched: started and completed make two blocks.
    EXPECT_TRUE(reducer.apply(only(R"({"type":"item.started","item":{"type":"agent_message","text":"a"}})")));
    EXPECT_TRUE(reducer.apply(only(R"({"type":"item.completed","item":{"type":"agent_message","text":"a"}})")));
    ASSERT_EQ(reducer.blocks().size(), 4u);
    EXPECT_EQ(reducer.blocks()[0].kind, Kind::Markdown);
    EXPECT_EQ(reducer.blocks()[0].text, u("\n\nHello\n\n"));
    EXPECT_EQ(reducer.blocks()[1].kind, Kind::Unknown);
    EXPECT_EQ(parsed(reducer.blocks()[1].text.toUtf8()).toObject(),
              (QJsonObject{{u("id"), u("r")}, {u("type"), u("reasoning")}, {u("text"), u("**Thinking**")}}));
    EXPECT_NE(reducer.blocks()[2].id, reducer.blocks()[3].id);
    EXPECT_FALSE(reducer.isFinished());

    EXPECT_TRUE(reducer.apply(only(R"({"type":"turn.failed","error":{"message":"first"}})")));
    EXPECT_TRUE(reducer.apply(only(R"({"type":"error","message":"second"})")));
    EXPECT_TRUE(reducer.isFinished());
    EXPECT_EQ(reducer.failure(), u("second"));
    ASSERT_EQ(reducer.blocks().size(), 5u);
    EXPECT_EQ(reducer.blocks()[4].id, u("codex-failure"));
    EXPECT_EQ(reducer.blocks()[4].kind, Kind::Error);
    EXPECT_EQ(reducer.blocks()[4].text, u("second"));

    const CodexTurnReducer done = folded({R"({"type":"turn.completed"})"});
    EXPECT_TRUE(done.isFinished());
    EXPECT_EQ(done.usage(), CodexUsage{});
    EXPECT_EQ(done.failure(), std::nullopt);
}

// A command whose completed line never came (dropped for its size) is not left running
// when the turn ends, and no exit status is made up for it.
TEST(CodexTurnReducer, TheEndOfTheTurnSettlesCommandsStillRunning)
{
    const char* started = R"({"type":"item.started","item":{"id":"c","type":"command_execution","command":"cat big","status":"in_progress"}})";
    const char* finished = R"({"type":"item.completed","item":{"id":"d","type":"command_execution","command":"true","exit_code":0,"status":"completed"}})";
    struct Case {
        const char* name;
        const char* end;
    };
    const Case cases[] = {
        {"completed", R"({"type":"turn.completed","usage":{"input_tokens":1}})"},
        {"failed", R"({"type":"turn.failed","error":{"message":"gone"}})"},
        {"an error line", R"({"type":"error","message":"gone"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CodexTurnReducer reducer = folded({started, finished});
        ASSERT_EQ(reducer.blocks()[0].activity->status, Status::Running);
        EXPECT_TRUE(reducer.apply(only(c.end)));
        EXPECT_TRUE(reducer.isFinished());
        const BlockActivity& open = *reducer.blocks()[0].activity;
        EXPECT_EQ(open.status, Status::Unknown);
        EXPECT_EQ(open.detail, std::nullopt);
        EXPECT_EQ(reducer.blocks()[1].activity->status, Status::Done) << "a command that ended keeps its end";
        EXPECT_FALSE(reducer.settleOpenBlocks()) << "nothing is left to settle";
    }
    // The unknown end is stored under a word of its own and read back.
    const BlockActivity settled = *folded({started, R"({"type":"turn.completed"})"}).blocks()[0].activity;
    EXPECT_EQ(settled.toJson().value(u("status")), QJsonValue(u("unknown")));
    EXPECT_EQ(BlockActivity::fromJson(settled.toJson()), settled);
}

} // namespace codexreducer
} // namespace orvane::test
