#include "agents/TurnReducer.h"

#include "AgentsTestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QSet>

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


// A real recorded session written as Claude Code's stream-json output of one turn: the init
// line, the main agent's lines with their streamed text pieces before each complete text
// (partial messages), the sub-agent's lines marked with their parent call, and the result.
struct RealStream {
    QStringList lines;
    QStringList withoutPieces;
    QString session;
    QStringList calls; // the main agent's tool calls (or their results), first seen first
    QSet<QString> failedCalls;
    QStringList texts; // the main agent's complete texts, in order
};

RealStream realStream(const QString& path)
{
    RealStream out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QList<QByteArray> raw = file.readAll().split('\n');
    for (const QByteArray& bytes : raw) {
        out.session = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("sessionId")).toString();
        if (!out.session.isEmpty())
            break;
    }
    const auto both = [&](const QJsonObject& line) {
        out.lines.append(jsonLine(line));
        out.withoutPieces.append(jsonLine(line));
    };
    const auto piece = [&](const QJsonObject& event) {
        out.lines.append(jsonLine({{QStringLiteral("type"), QStringLiteral("stream_event")}, {QStringLiteral("event"), event}}));
    };
    both({{QStringLiteral("type"), QStringLiteral("system")}, {QStringLiteral("subtype"), QStringLiteral("init")},
          {QStringLiteral("session_id"), out.session}, {QStringLiteral("tools"), QJsonArray{QStringLiteral("Read"), QStringLiteral("Bash")}},
          {QStringLiteral("mcp_servers"), QJsonArray{}}, {QStringLiteral("model"), QStringLiteral("claude-sonnet-4-5")}});
    QString current;
    for (const QByteArray& bytes : raw) {
        QJsonObject line = QJsonDocument::fromJson(bytes).object();
        const QString type = line.value(QStringLiteral("type")).toString();
        if (type == QLatin1String("progress")) {
            const QJsonObject data = line.value(QStringLiteral("data")).toObject();
            QJsonObject sub = data.value(QStringLiteral("message")).toObject();
            if (data.value(QStringLiteral("type")).toString() != QLatin1String("agent_progress") || sub.isEmpty())
                continue;
            sub.insert(QStringLiteral("parent_tool_use_id"), line.value(QStringLiteral("parentToolUseID")).toString());
            both(sub);
            continue;
        }
        if (type != QLatin1String("assistant") && type != QLatin1String("user"))
            continue;
        line.insert(QStringLiteral("parent_tool_use_id"), QJsonValue::Null);
        line.insert(QStringLiteral("session_id"), out.session);
        const QJsonObject message = line.value(QStringLiteral("message")).toObject();
        const QJsonArray content = message.value(QStringLiteral("content")).toArray();
        if (type == QLatin1String("user")) {
            for (const QJsonValue& v : content) {
                const QJsonObject item = v.toObject();
                if (item.value(QStringLiteral("type")).toString() != QLatin1String("tool_result"))
                    continue;
                const QString call = item.value(QStringLiteral("tool_use_id")).toString();
                // A result whose call the recording does not hold still shows as a step.
                if (!out.calls.contains(call))
                    out.calls.append(call);
                // The engine's question hook answered by refusing the form: an answer.
                const bool answered = item.value(QStringLiteral("content")).toString().contains(
                    QLatin1String("The user answered in the application instead of this form."));
                if (item.value(QStringLiteral("is_error")).toBool() && !answered)
                    out.failedCalls.insert(call);
            }
            both(line);
            continue;
        }
        const QString id = message.value(QStringLiteral("id")).toString();
        const bool synthetic = message.value(QStringLiteral("model")).toString() == QLatin1String("<synthetic>");
        if (id != current) {
            current = id;
            piece({{QStringLiteral("type"), QStringLiteral("message_start")}, {QStringLiteral("message"), QJsonObject{{QStringLiteral("id"), id}}}});
        }
        for (int i = 0; i < content.size(); ++i) {
            const QJsonObject item = content.at(i).toObject();
            const QString itemType = item.value(QStringLiteral("type")).toString();
            if (itemType == QLatin1String("tool_use") && !out.calls.contains(item.value(QStringLiteral("id")).toString()))
                out.calls.append(item.value(QStringLiteral("id")).toString());
            const QString text = item.value(QStringLiteral("text")).toString();
            if (itemType != QLatin1String("text") || synthetic || text.isEmpty())
                continue;
            out.texts.append(text);
            piece({{QStringLiteral("type"), QStringLiteral("content_block_start")}, {QStringLiteral("index"), i},
                   {QStringLiteral("content_block"), QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), QString()}}}});
            // Pieces cut anywhere, the way the stream hands them over.
            for (qsizetype at = 0; at < text.size(); at += 7) {
                piece({{QStringLiteral("type"), QStringLiteral("content_block_delta")}, {QStringLiteral("index"), i},
                       {QStringLiteral("delta"), QJsonObject{{QStringLiteral("type"), QStringLiteral("text_delta")},
                                                             {QStringLiteral("text"), text.mid(at, 7)}}}});
            }
        }
        both(line);
    }
    both({{QStringLiteral("type"), QStringLiteral("result")}, {QStringLiteral("subtype"), QStringLiteral("success")},
          {QStringLiteral("is_error"), false}, {QStringLiteral("session_id"), out.session}});
    return out;
}

TurnReducer reducedStream(const QStringList& lines, int* changes = nullptr)
{
    TurnReducer reducer;
    for (const QString& line : lines) {
        for (const AgentEvent& event : AgentEvent::parse(line)) {
            if (reducer.apply(event) && changes)
                ++*changes;
        }
    }
    return reducer;
}

// Every recorded real session, read as one turn of stream-json: each tool call of the main
// agent is one activity block that ends done or failed as its result says, each complete
// text one block in order, the streamed pieces end as exactly the complete texts, and the
// session's own facts are kept.
TEST(TurnReducerTest, RealSessionsAsStreamJson)
{
    const std::vector<RecordedFolder> folders = claudeTranscriptFolders();
    if (folders.empty())
        GTEST_SKIP() << "no recorded agent output: neither ../shared/realdata nor ../shared/real-agents/recordings is beside the sources";
    for (const RecordedFolder& folder : folders) {
        SCOPED_TRACE(folder.path.toStdString());
        QDirIterator it(folder.path, {QStringLiteral("*.jsonl")}, QDir::Files, QDirIterator::Subdirectories);
        int sessions = 0;
        int calls = 0;
        int failures = 0;
        int pieces = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            SCOPED_TRACE(path.toStdString());
            const RealStream stream = realStream(path);
            ASSERT_FALSE(stream.lines.isEmpty());
            ++sessions;
            int changes = 0;
            const TurnReducer reducer = reducedStream(stream.lines, &changes);
            EXPECT_TRUE(reducer.blocks() == reducedStream(stream.withoutPieces).blocks())
                << "the complete texts win, in their streamed places";
            pieces += int(stream.lines.size() - stream.withoutPieces.size());

            EXPECT_TRUE(reducer.isFinished());
            EXPECT_FALSE(reducer.failed());
            EXPECT_EQ(reducer.sessionID(), stream.session);
            EXPECT_EQ(reducer.model(), QStringLiteral("claude-sonnet-4-5"));
            EXPECT_EQ(reducer.observedTools(), (QStringList{QStringLiteral("Read"), QStringLiteral("Bash")}));

            QStringList activities;
            QStringList texts;
            QSet<QString> seen;
            for (const ConversationBlock& b : reducer.blocks()) {
                EXPECT_FALSE(seen.contains(b.id)) << b.id.toStdString();
                seen.insert(b.id);
                if (b.kind == Kind::Activity) {
                    activities.append(b.id);
                    EXPECT_EQ(b.activity->status, stream.failedCalls.contains(b.id) ? Status::Failed : Status::Done) << b.id.toStdString();
                    failures += b.activity->status == Status::Failed ? 1 : 0;
                } else if (b.kind == Kind::Markdown) {
                    texts.append(b.text);
                }
                if (b.activity)
                    EXPECT_NE(b.activity->status, Status::Running) << b.id.toStdString();
            }
            EXPECT_EQ(activities, stream.calls);
            EXPECT_EQ(texts, stream.texts);
            calls += int(activities.size());
            EXPECT_GT(changes, 0);
        }
        if (folder.isRealData()) {
            EXPECT_GE(sessions, 29);
            EXPECT_GT(calls, 50);
            EXPECT_GT(failures, 0);
            EXPECT_GT(pieces, 100);
        } else {
            // A shell step, a question and a file write; nothing failed.
            EXPECT_GE(sessions, 3);
            EXPECT_GE(calls, 3);
            EXPECT_EQ(failures, 0);
            EXPECT_GT(pieces, 10);
        }
    }
}

} // namespace
} // namespace orvane::test
