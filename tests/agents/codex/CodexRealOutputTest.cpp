// What real Codex 0.46 printed for `codex exec --json`, folded as the chat shows it.
#include "agents/codex/CodexChatRunner.h"
#include "agents/codex/CodexEvent.h"
#include "agents/codex/CodexTurnReducer.h"

#include "CodexTestSupport.h"

#include <QObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace codexreal {

using codex::codexRealData;
using Kind = ConversationBlock::Kind;
using Status = BlockActivity::Status;

#define REQUIRE_CODEX_REALDATA(folder)                                                                \
    const QString folder = codexRealData();                                                           \
    if (folder.isEmpty())                                                                             \
    GTEST_SKIP() << "no recorded Codex output: ../shared/realdata/codex-exec is absent beside the sources"

CodexTurnReducer foldFile(const QString& path)
{
    CodexTurnReducer reducer;
    const QStringList lines = QString::fromUtf8(readFile(path)).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        for (const CodexEvent& event : CodexEvent::parse(line))
            reducer.apply(event);
    }
    return reducer;
}

struct Expected {
    const char* file;
    const char* thread;
    std::optional<CodexUsage> usage;
    // One letter per block: m markdown, a activity (done), u unknown.
    const char* shape;
    const char* lastMessage;
    const char* command;
};

const Expected kRecorded[] = {
    {"stream-output-1.jsonl", "019a2d7a-41c4-78b1-b7cc-a45d62a89cd5", CodexUsage{2946, 0, 7, 0}, "um", "4", nullptr},
    {"stream-output-2.jsonl", "019a2d7a-6455-7170-a661-c6d8b94c630a", CodexUsage{6040, 4992, 129, 0}, "uam",
     "Files here: `stream-output-1.jsonl`, `stream-output-2.jsonl`, `test.js`.", "bash -lc ls"},
    {"stream-output-3.jsonl", "019a2d7a-8e1c-7111-b1a6-8cec551a55a0", CodexUsage{6008, 4096, 51, 0}, "uum",
     "Created `hello.txt` containing `Hello from Codex`.", nullptr},
    {"stream-output-4.jsonl", "019a2d7b-231d-7290-acc1-6bc6571440da", CodexUsage{6087, 5120, 204, 0}, "uaum", nullptr,
     "bash -lc 'cat test.js'"},
    {"stream-output-5.jsonl", "019a2d7b-7fb8-78e1-8cfa-5bdbe274a3aa", CodexUsage{6086, 2944, 223, 0}, "uaum", nullptr, "zsh -lc ls"},
    // Cut after the turn started: a thread, nothing else.
    {"stream-output-multi-1.jsonl", "019a2d7b-c0ed-75a0-8908-de832785d47f", std::nullopt, "", nullptr, nullptr},
};

QString shapeOf(const std::vector<ConversationBlock>& blocks)
{
    QString shape;
    for (const ConversationBlock& b : blocks)
        shape += b.kind == Kind::Markdown ? u("m") : b.kind == Kind::Activity ? u("a") : b.kind == Kind::Unknown ? u("u") : u("?");
    return shape;
}

TEST(CodexRealOutput, RecordedRunsFoldIntoTheirAnswers)
{
    REQUIRE_CODEX_REALDATA(folder);
    for (const Expected& e : kRecorded) {
        SCOPED_TRACE(e.file);
        const CodexTurnReducer reducer = foldFile(folder + u("/") + u(e.file));
        EXPECT_EQ(reducer.threadID(), u(e.thread));
        EXPECT_EQ(reducer.usage(), e.usage);
        EXPECT_EQ(reducer.isFinished(), e.usage.has_value());
        EXPECT_EQ(reducer.failure(), std::nullopt);
        EXPECT_EQ(shapeOf(reducer.blocks()), u(e.shape));
        for (const ConversationBlock& block : reducer.blocks()) {
            if (block.kind == Kind::Activity) {
                // Started and completed lines of one command end as one finished step.
                EXPECT_EQ(block.activity->status, Status::Done);
                EXPECT_EQ(block.activity->object, u(e.command));
                EXPECT_EQ(block.activity->detail, std::nullopt);
            }
            if (block.kind == Kind::Unknown) {
                // Reasoning and file changes (which the chat has no view of) keep their JSON.
                const QString type = parsed(block.text.toUtf8()).toObject().value(u("type")).toString();
                EXPECT_TRUE(type == u("reasoning") || type == u("file_change")) << type.toStdString();
            }
        }
        if (e.lastMessage)
            EXPECT_EQ(reducer.blocks().back().text, u(e.lastMessage));
    }
}

// The recorded lines played by the fake codex through the runner give the same blocks; the
// cut run ends with the runner's own failure.
TEST(CodexRealOutput, RecordedRunsThroughTheRunner)
{
    REQUIRE_CODEX_REALDATA(folder);
    for (const Expected& e : kRecorded) {
        SCOPED_TRACE(e.file);
        const QString path = folder + u("/") + u(e.file);
        CodexTurnRequest request;
        request.prompt = u("what is 2+2?");
        request.cwd = makeTempDir(u("chat"));
        request.environment = {{u("FAKE_CODEX"), u("events")}, {u("FAKE_CODEX_EVENTS_FILE"), path}};
        std::optional<CodexChatRunner::Outcome> outcome;
        QObject context;
        CodexChatRunner::runTurn(request, &context, [&](const CodexChatRunner::Outcome& o) { outcome = o; });
        ASSERT_TRUE(waitFor("the turn's outcome", [&] { return outcome.has_value(); }));
        const CodexTurnReducer reducer = foldFile(path);
        EXPECT_EQ(outcome->threadID, u(e.thread));
        EXPECT_EQ(outcome->usage, e.usage);
        EXPECT_EQ(outcome->exitCode, 0);
        if (e.usage) {
            EXPECT_EQ(outcome->failure, std::nullopt);
            EXPECT_TRUE(outcome->blocks == reducer.blocks());
        } else {
            EXPECT_EQ(outcome->failure, u("Codex stopped without answering (exit 0)."));
            ASSERT_EQ(outcome->blocks.size(), 1u);
            EXPECT_EQ(outcome->blocks[0].id, u("codex-failure"));
        }
    }
}

} // namespace codexreal
} // namespace orvane::test
