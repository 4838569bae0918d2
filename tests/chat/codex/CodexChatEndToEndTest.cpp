/*
 * Runs chat sending, the Codex turns and the process runner together against a fake codex program
 * that replays events. Each test sets the events through environment variables, sends a message
 * and waits until the chat leaves the sending state. It then checks the stored entries and session
 * and, for the recorded runs, the prompt, arguments and folder the fake logged. The events must be
 * set before the send, since the send starts the process.
 */
#include "CodexTestSupport.h"

#include <gtest/gtest.h>

namespace orvane::test::codexendtoend {

TEST(CodexChatEndToEnd, RecordedCodexAnswersStreamIntoTheChatAndTheThreadIsResumed)
{
    const QString listing = recordedCodexRun("stream-output-2.jsonl");
    const QString arithmetic = recordedCodexRun("stream-output-1.jsonl");
    // The recordings live outside the test's own sources, so their absence skips the test instead
    // of failing it.
    if (listing.isEmpty() || arithmetic.isEmpty())
        GTEST_SKIP() << "no recorded Codex output beside the sources";
    CodexFixture f(u("codex-e2e"));
    PlayedCodex codex;
    codex.play(listing);

    const QUuid first = f.send(u("What files are here?"));
    ASSERT_TRUE(waitFor("the first turn", [&] { return f.idle() && !f.answers().isEmpty(); }));
    const ConversationEntry answer = f.answers().constFirst();
    EXPECT_EQ(answer.text, u("Files here: `stream-output-1.jsonl`, `stream-output-2.jsonl`, `test.js`."));
    EXPECT_TRUE(std::any_of(answer.blocks.cbegin(), answer.blocks.cend(), [](const ConversationBlock& b) {
        return b.kind == ConversationBlock::Kind::Activity;
    })) << "the command Codex ran stays in the answer's blocks";
    EXPECT_TRUE(f.state.confirmedDeliveries().contains(first));
    // No delivery state is left on a message that arrived; Queued and Failed are states of
    // messages that did not get through.
    EXPECT_EQ(f.entry(first).delivery, std::nullopt);
    EXPECT_EQ(f.chat().session->codexThreadID, u("019a2d7a-6455-7170-a661-c6d8b94c630a"));
    EXPECT_TRUE(f.chat().session->codexContextDigest);
    EXPECT_TRUE(codex.read("codex.prompt").startsWith(u("<orvane-context>\n")));
    EXPECT_TRUE(codex.read("codex.prompt").endsWith(u("\n\nWhat files are here?")));
    // The temporary folder may be reached through a symlink, so the expected path is resolved
    // before it is compared with the folder the process saw.
    EXPECT_EQ(codex.read("codex.cwd").trimmed(), QFileInfo(f.main.path).canonicalFilePath());
    EXPECT_FALSE(codex.read("codex.args").contains(u("resume")));
    EXPECT_TRUE(f.model->codexTurns().isEmpty());

    // The next turn continues the thread with the message alone. The recorded run reports a
    // thread of its own, as a real Codex starting afresh would: the stored thread follows it.
    codex.play(arithmetic);
    const QUuid second = f.send(u("2+2?"));
    ASSERT_TRUE(waitFor("the second turn", [&] { return f.idle() && f.answers().size() == 2; }));
    // An exact match: the context was stored under its digest after the first turn and has not
    // changed, so it is not repeated.
    EXPECT_EQ(codex.read("codex.prompt"), u("2+2?"));
    const QStringList args = codex.read("codex.args").split(QLatin1Char('\n'));
    EXPECT_TRUE(args.contains(u("resume")));
    // The resumed thread is the one from the first recording, although this run then reports
    // another.
    EXPECT_TRUE(args.contains(u("019a2d7a-6455-7170-a661-c6d8b94c630a")));
    EXPECT_EQ(f.answers()[1].text, u("4"));
    EXPECT_TRUE(f.state.confirmedDeliveries().contains(second));
    EXPECT_EQ(f.chat().session->codexThreadID, u("019a2d7a-41c4-78b1-b7cc-a45d62a89cd5"));
    EXPECT_FALSE(f.chat().session->codexContextDigest) << "a digest never carries over to another thread";
}

TEST(CodexChatEndToEnd, AQuotaRefusalFromCodexIsAnsweredByClaude)
{
    CodexFixture f(u("codex-e2e-quota"));
    f.setSettings([](AppSettings& s) { s.claudeStandsInForCodex = true; });
    PlayedCodex codex;
    // The refusal arrives after a thread was opened, so an open thread alone does not keep Claude
    // from taking over.
    codex.script(R"({"type":"thread.started","thread_id":"019a0000-0000-7000-8000-000000000001"}
{"type":"turn.started"}
{"type":"turn.failed","error":{"message":"You've hit your usage limit. Upgrade to Pro or try again later."}}
@exit 1
)");
    const QUuid id = f.send(u("Please help"));
    ASSERT_TRUE(waitFor("Claude's takeover", [&] { return f.claude.size() == 1; }));
    EXPECT_EQ(f.claude[0].turn.entryID, id);
    EXPECT_EQ(f.claude[0].turn.agentText, u("Please help"));
    EXPECT_TRUE(f.model->sendingChatIDs().contains(f.chat().id));
    EXPECT_TRUE(f.model->codexTurns().isEmpty());
    // The fixture only records Claude's turn. Until its callback is run the chat stays in the
    // sending state and the wait below could not end.
    f.claude[0].done();
    ASSERT_TRUE(waitFor("the chat to go idle", [&] { return f.idle(); }));
}

TEST(CodexChatEndToEnd, ACodexThatFailsBeforeItsThreadLeavesTheMessageFailed)
{
    CodexFixture f(u("codex-e2e-early"));
    PlayedCodex codex;
    // No thread.started event is played, so there is no thread id and the error text can only come
    // from stderr.
    codex.script("@stderr error: the argument '--bogus' is not known\n@exit 2\n");
    const QUuid id = f.send(u("hello"));
    ASSERT_TRUE(waitFor("the failed turn", [&] { return f.idle() && !f.model->chatErrors().isEmpty(); }));
    EXPECT_EQ(f.entry(id).delivery, ConversationEntry::Delivery::Failed);
    EXPECT_EQ(f.model->chatErrors().value(f.chat().id), u("error: the argument '--bogus' is not known"));
    ASSERT_EQ(f.neighbours->repairs.size(), 1);
    // Mode 0 goes with a message that Codex never took; the turns tests expect 1 once a thread was
    // opened.
    EXPECT_EQ(f.neighbours->repairs[0].mode, 0);
}

} // namespace orvane::test::codexendtoend
