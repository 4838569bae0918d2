// What real Codex printed for `codex exec --json` (0.46, and 0.177 run by the engine), folded as
// the chat shows it.
#include "agents/codex/CodexChatRunner.h"
#include "agents/codex/CodexEvent.h"
#include "agents/codex/CodexTurnReducer.h"

#include "AgentsTestSupport.h"
#include "CodexTestSupport.h"

#include <QObject>

#include <gtest/gtest.h>

namespace orvane::test {
namespace codexreal {

using Kind = ConversationBlock::Kind;
using Status = BlockActivity::Status;

#define REQUIRE_CODEX_REALDATA(runs)                                                                      \
    const std::vector<RecordedRuns> runs = recordedRuns();                                                \
    if (runs.empty())                                                                                     \
    GTEST_SKIP() << "no recorded Codex output: neither ../shared/realdata/codex-exec nor "               \
                    "../shared/real-agents/recordings is beside the sources"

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

// codex-cli 0.177.3 run by the engine: workers that write a file with a shell command,
// reviews, and a fix round resumed in the worker's thread.
const char* const kWrite = "/bin/bash -lc \"printf 'written by the fake model\\\\n' > work.txt\"";
const Expected kRecorded0177[] = {
    {"run-20261219-081207-441b2fe9_codex_review-20261219T081222Z-1.jsonl", "01a28d5b-f232-7391-aaa3-55d2e36bbbe9",
     CodexUsage{200, 0, 20, 0}, "m", "STATE: done\nVERDICT: PASS\nNo findings.", nullptr},
    {"run-20261219-081229-4492ba05_codex_worker.jsonl", "01a28d5c-0f24-7680-abd9-cb445ddf79d4", CodexUsage{400, 0, 40, 0}, "am",
     "The command finished: Chunk ID: c77c65\nWall time: 0.0885 seconds\nProcess exited with code 0\nOriginal token count: 0\nOutput:",
     kWrite},
    {"run-20261219-081229-4492ba05_codex_review-20261219T081233Z-1.jsonl", "01a28d5c-1f78-7d70-aeb3-7143f2159f0d",
     CodexUsage{200, 0, 20, 0}, "m", "STATE: done\nVERDICT: PASS\nNo findings.", nullptr},
    {"run-20261219-081238-0ec63722_codex_worker.jsonl", "01a28d5c-32ba-7ec2-9fef-08771d70d015", CodexUsage{400, 0, 40, 0}, "am",
     "The command finished: Chunk ID: 657401\nWall time: 0.0857 seconds\nProcess exited with code 0\nOriginal token count: 0\nOutput:",
     kWrite},
    {"run-20261219-081238-0ec63722_codex_review-20261219T081242Z-1.jsonl", "01a28d5c-4015-7531-8537-4ac3fa7501f2",
     CodexUsage{200, 0, 20, 0}, "m", "STATE: done\nVERDICT: FAIL\nNo findings.", nullptr},
    // The fix round, resumed in the worker's thread: the same thread, its own answer.
    {"run-20261219-081238-0ec63722_codex_worker-2.jsonl", "01a28d5c-32ba-7ec2-9fef-08771d70d015", CodexUsage{600, 0, 60, 0}, "m",
     "STATE: done\nVERDICT: PASS\nNo findings.", nullptr},
    {"run-20261219-081238-0ec63722_codex_review-20261219T081246Z-1.jsonl", "01a28d5c-5158-7421-8278-c79400a74beb",
     CodexUsage{200, 0, 20, 0}, "m", "STATE: done\nVERDICT: PASS\nNo findings.", nullptr},
};

// The recorded runs of each folder of recorded Codex output that is there, with what each
// run folds into.
struct RecordedRuns {
    QString folder;
    std::vector<Expected> runs;
};

std::vector<RecordedRuns> recordedRuns()
{
    std::vector<RecordedRuns> out;
    for (const RecordedFolder& folder : codexEventFolders()) {
        if (folder.isRealData())
            out.push_back({folder.path, {std::begin(kRecorded), std::end(kRecorded)}});
        else if (folder.name == QLatin1String("codex-0.177"))
            out.push_back({folder.path, {std::begin(kRecorded0177), std::end(kRecorded0177)}});
    }
    return out;
}

QString shapeOf(const std::vector<ConversationBlock>& blocks)
{
    QString shape;
    for (const ConversationBlock& b : blocks)
        shape += b.kind == Kind::Markdown ? u("m") : b.kind == Kind::Activity ? u("a") : b.kind == Kind::Unknown ? u("u") : u("?");
    return shape;
}

TEST(CodexRealOutput, RecordedRunsFoldIntoTheirAnswers)
{
    REQUIRE_CODEX_REALDATA(runs);
    for (const auto& [folder, expected] : runs) {
        for (const Expected& e : expected) {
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
}

// The recorded lines played by the fake codex through the runner give the same blocks; the
// cut run ends with the runner's own failure.
TEST(CodexRealOutput, RecordedRunsThroughTheRunner)
{
    REQUIRE_CODEX_REALDATA(runs);
    for (const auto& [folder, expected] : runs) {
        for (const Expected& e : expected) {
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
}

} // namespace codexreal
} // namespace orvane::test
