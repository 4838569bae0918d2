// What real Claude Code writes, read from the recorded output in ../shared/realdata: the
// readers must fold it into answers that finish, each step shown once in its own answer.
#include "agents/AgentEvent.h"
#include "agents/ChatTranscriptFeed.h"
#include "agents/TurnReducer.h"
#include "engine/process/CommandResult.h"
#include "engine/client/OneShotReadings.h"
#include "engine/files/LookResult.h"
#include "persistence/CoalescedWrites.h"
#include "persistence/ManualScheduler.h"

#include "TranscriptLines.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QProcess>

#include <gtest/gtest.h>

#include <map>

namespace orvane::test {
namespace realoutput {

using Feed = ChatTranscriptFeed;
using E = AgentEvent;
const QDateTime kNow = transcript::at("2027-01-01T00:00:00.000Z");

// The recorded output sits beside the repository ("../shared/realdata"); worktrees may sit
// deeper, so every folder above the sources is tried.
QString realData()
{
    if (const QString set = qEnvironmentVariable("ORVANE_REALDATA_DIR"); !set.isEmpty())
        return set;
    QDir dir(qEnvironmentVariable("ORVANE_SOURCE_DIR"));
    while (dir.cdUp()) {
        const QString candidate = dir.filePath(QStringLiteral("shared/realdata"));
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    return {};
}

#define REQUIRE_REALDATA(folder)                                                                          \
    const QString folder = realData();                                                                    \
    if (folder.isEmpty())                                                                                 \
    GTEST_SKIP() << "no recorded agent output: ../shared/realdata is absent beside the sources (set " \
                    "ORVANE_REALDATA_DIR to point at it)"

QStringList linesOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString str(const QJsonObject& o, const char* name) { return o.value(QLatin1String(name)).toString(); }
QJsonObject obj(const QJsonObject& o, const char* name) { return o.value(QLatin1String(name)).toObject(); }

Feed::Reading fold(const QStringList& lines)
{
    Feed::Reading reading;
    bool changed = false;
    Feed::ingest(lines, reading, changed, kNow);
    return reading;
}

struct TurnView {
    QString key;
    QDateTime at;
    std::optional<QDateTime> finishedAt;
    bool finished = false;
    QString text;
    QStringList steps;
    bool operator==(const TurnView&) const = default;
};

void PrintTo(const TurnView& t, std::ostream* os)
{
    *os << t.key.toStdString() << " at " << t.at.toString(Qt::ISODateWithMs).toStdString() << " finished "
        << t.finished << " " << (t.finishedAt ? t.finishedAt->toString(Qt::ISODateWithMs).toStdString() : "-") << " \""
        << t.text.left(40).toStdString() << "\" steps " << t.steps.join(QLatin1Char(',')).toStdString();
}

std::vector<TurnView> turnsOf(const Feed::Reading& reading)
{
    std::vector<TurnView> out;
    for (std::size_t i = 0; i < reading.turnCount(); ++i) {
        const Feed::Turn& t = reading.turn(i);
        QStringList steps;
        for (const ConversationBlock& b : t.reducer.blocks()) {
            if (b.activity)
                steps.append(b.activity->toolCallID + QLatin1Char(':') + b.activity->verbKey);
        }
        out.push_back({t.key(), t.at, t.finishedAt, t.reducer.isFinished(), TurnReducer::displayBlocks(t.reducer), steps});
    }
    return out;
}

// The turns that show something.
std::vector<TurnView> shownTurns(const Feed::Reading& reading)
{
    std::vector<TurnView> out;
    for (std::size_t i = 0; i < reading.turnCount(); ++i) {
        if (!ConversationBlock::dropEmpty(reading.turn(i).reducer.blocks()).empty())
            out.push_back(turnsOf(reading)[i]);
    }
    return out;
}

#define REQUIRE_RECORDED_TRANSCRIPTS(folders)                                                              \
    const std::vector<RecordedFolder> folders = claudeTranscriptFolders();                                 \
    if (folders.empty())                                                                                   \
    GTEST_SKIP() << "no recorded agent output: neither ../shared/realdata nor ../shared/real-agents/recordings " \
                    "is beside the sources"

QStringList transcriptsIn(const RecordedFolder& folder)
{
    QStringList out;
    QDirIterator it(folder.path, {QStringLiteral("*.jsonl")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out.append(it.next());
    out.sort();
    return out;
}

struct FoldTally {
    int answers = 0;
    int open = 0;
    int nullStops = 0;
};

// Every answer ends, and every text and tool call of the agent shows once, in the answer
// of the prompt its line descends from (found through the lines' parentUuid chain).
FoldTally checkFolds(const QStringList& files)
{
    int answers = 0;
    int open = 0;
    int nullStops = 0;
    for (const QString& path : files) {
        SCOPED_TRACE(path.toStdString());
        const QStringList lines = linesOf(path);
        const Feed::Reading reading = fold(lines);
        // Whether the agent's last line is followed by a mark that its answer is over.
        bool closedAtEnd = false;
        for (const QString& text : lines) {
            const QJsonObject line = transcript::object(text);
            const QString type = str(line, "type");
            if (type == QLatin1String("assistant"))
                closedAtEnd = false;
            else if (type == QLatin1String("system") && Feed::closesAnswer(line))
                closedAtEnd = true;
            else if (type == QLatin1String("user") && text.contains(QLatin1String("[Request interrupted")))
                closedAtEnd = true;
        }

        // Where each block went.
        std::map<QString, std::vector<QString>> homes; // block id or text -> turn prompt keys
        for (std::size_t i = 0; i < reading.turnCount(); ++i) {
            const Feed::Turn& turn = reading.turn(i);
            const bool shows = !ConversationBlock::dropEmpty(turn.reducer.blocks()).empty();
            // A recording that stops with no end mark after the agent's last line looks like
            // a live session that is still working: its last answer may not end yet.
            const bool awaitsMore = i + 1 == reading.turnCount() && !closedAtEnd;
            if (awaitsMore && shows)
                ++open;
            if (shows && !awaitsMore) {
                ++answers;
                EXPECT_TRUE(turn.reducer.isFinished()) << turn.key().toStdString();
                EXPECT_TRUE(turn.finishedAt.has_value()) << turn.key().toStdString();
                if (turn.finishedAt)
                    EXPECT_GE(*turn.finishedAt, turn.at) << turn.key().toStdString();
            }
            for (const ConversationBlock& block : turn.reducer.blocks()) {
                if (block.activity && !awaitsMore)
                    EXPECT_NE(block.activity->status, BlockActivity::Status::Running) << block.id.toStdString();
                homes[block.kind == ConversationBlock::Kind::Markdown ? block.text.toString() : block.id].push_back(turn.promptKey);
            }
        }

        std::map<QString, QJsonObject> byUuid;
        for (const QString& text : lines) {
            const QJsonObject line = transcript::object(text);
            if (!str(line, "uuid").isEmpty())
                byUuid[str(line, "uuid")] = line;
        }
        const auto promptOf = [&](QJsonObject line) -> std::optional<QString> {
            for (int hops = 0; hops < 10'000; ++hops) {
                if (const auto prompt = Feed::promptStart(line, kNow))
                    return prompt->first;
                const auto parent = byUuid.find(str(line, "parentUuid"));
                if (parent == byUuid.end())
                    return std::nullopt;
                line = parent->second;
            }
            return std::nullopt;
        };
        for (const QString& text : lines) {
            const QJsonObject line = transcript::object(text);
            if (str(line, "type") != QLatin1String("assistant"))
                continue;
            const QJsonObject message = obj(line, "message");
            if (message.value(QLatin1String("stop_reason")).isNull())
                ++nullStops;
            const auto prompt = promptOf(line);
            if (!prompt)
                continue; // before the first prompt: nothing to answer
            for (const QJsonValue& value : message.value(QLatin1String("content")).toArray()) {
                const QJsonObject item = value.toObject();
                QString what;
                if (str(item, "type") == QLatin1String("tool_use"))
                    what = str(item, "id");
                else if (str(item, "type") == QLatin1String("text") && !str(item, "text").trimmed().isEmpty())
                    what = str(item, "text");
                if (what.isEmpty())
                    continue;
                EXPECT_EQ(homes[what], std::vector<QString>{*prompt}) << what.left(60).toStdString();
            }
        }
    }
    return {answers, open, nullStops};
}

TEST(RealOutputTest, EveryRealTranscriptFoldsIntoAnswersThatFinish)
{
    REQUIRE_RECORDED_TRANSCRIPTS(folders);
    for (const RecordedFolder& folder : folders) {
        SCOPED_TRACE(folder.path.toStdString());
        const QStringList files = transcriptsIn(folder);
        const FoldTally tally = checkFolds(files);
        if (folder.isRealData()) {
            ASSERT_GE(files.size(), 29);
            // What the recorded versions write: no end mark on the answers themselves.
            EXPECT_GT(tally.nullStops, 100);
            EXPECT_GE(tally.answers, 14);
            EXPECT_LE(tally.open, 5); // the five recorded agentcmd sessions each stop mid-answer
        } else {
            // A chat, a task and a scratch session; later versions mark the end of each
            // message, all but the one cut by the interruption.
            ASSERT_GE(files.size(), 3);
            EXPECT_GE(tally.nullStops, 1);
            EXPECT_GE(tally.answers, 11);
            EXPECT_LE(tally.open, 1); // the scratch session ends with no closing line
        }
    }
}

#define REQUIRE_RECORDING(path, name)                                                                     \
    const QString path = realAgentRecordings() + QStringLiteral("/claude-2.1.353/") + QStringLiteral(name); \
    if (!QFileInfo(path).isFile())                                                                         \
    GTEST_SKIP() << "no recording of real Claude Code 2.1.353: ../shared/real-agents/recordings is absent beside the sources"

struct ShownTurn {
    const char* key;
    const char* prompt;
    const char* text;
    QStringList steps;
    const char* finishedAt;
};

// The chat the real Claude Code 2.1.353 held: an answer, a shell step, a slow answer, a
// three-line message typed and a four-line one pasted, an answer interrupted after its first
// piece, a question answered in the application, and a message after a pause. Its new line
// kinds (requests, routes, modes, costs, prompt snapshots, tool and agent listings) are
// neither prompts nor answers.
TEST(RealOutputTest, RecordedChatOfClaudeCode2_1_353)
{
    REQUIRE_RECORDING(path, "-srv-real-agents-work-chat--1--8ab095e0-6338-4022-bc2f-5f526ca4ada0.jsonl");
    const Feed::Reading reading = fold(linesOf(path));
    const std::vector<ShownTurn> want{
        {"ec7f1d85-6495-42f2-abda-fe3920b22743", "-n first $(rm -rf x) 'q'", "Answer to: -n first $(rm -rf x) 'q'", {},
         "2026-12-19T08:10:58.654Z"},
        {"73d07382-c739-4240-bd92-35950eec5a17", "please [bash echo hi-from-bash]",
         "I will run a command.\n\nThe tool answered: hi-from-bash",
         {QStringLiteral("toolu_092733501cc14da1adf9034b:described %@:done")}, "2026-12-19T08:11:04.438Z"},
        {"d48bac17-2f26-4751-b9c3-5ce7ae08eaad", "think slowly [slow 20]", nullptr, {}, "2026-12-19T08:11:25.822Z"},
        {"a903c91a-9783-4a47-8555-0094288f0838", "and then this", "Answer to: and then this", {}, "2026-12-19T08:11:27.155Z"},
        {"295f696e-17c6-408d-87be-6a143c108810", "line 1 of 3\nline 2 of 3\nline 3 of 3", "Answer to: line 1 of 3", {},
         "2026-12-19T08:11:29.423Z"},
        // Pasted: the words without Claude Code's wrapper.
        {"07b7f283-eb66-4dec-8fb6-f0539d090fb3", "line 1 of 4\nline 2 of 4\nline 3 of 4\nline 4 of 4", nullptr, {},
         "2026-12-19T08:11:30.937Z"},
        // Interrupted after its first piece: over when the interruption came, the piece shown.
        {"4e40c6f0-9383-4049-8afe-4968e89f922a", "a long one [slow 30]", "piece 0.", {}, "2026-12-19T08:11:51.211Z"},
        // The question answered in the application is an answered step, not a failed one.
        {"006427d5-1ec6-4bf4-91a6-1a4a341b42fd", "question please [ask]", "",
         {QStringLiteral("toolu_1a434c82008548c59840bf14:asks you: %@:done")}, "2026-12-19T08:11:53.259Z"},
        {"006427d5-1ec6-4bf4-91a6-1a4a341b42fd#1", "", nullptr, {}, "2026-12-19T08:11:53.354Z"},
        {"9db29032-59bc-4edf-849c-9e36ef4f3d98", "-after a pause", "Answer to: -after a pause", {}, "2026-12-19T08:12:06.522Z"},
    };
    ASSERT_EQ(reading.turnCount(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        const Feed::Turn& turn = reading.turn(i);
        const ShownTurn& w = want[i];
        SCOPED_TRACE(w.key);
        EXPECT_EQ(turn.key(), QString::fromLatin1(w.key));
        EXPECT_EQ(turn.promptText.trimmed(), QString::fromUtf8(w.prompt));
        if (w.text)
            EXPECT_EQ(TurnReducer::displayBlocks(turn.reducer), QString::fromUtf8(w.text));
        else
            EXPECT_FALSE(TurnReducer::displayBlocks(turn.reducer).isEmpty());
        QStringList steps;
        for (const ConversationBlock& b : turn.reducer.blocks()) {
            if (b.activity) {
                steps.append(b.activity->toolCallID + QLatin1Char(':') + b.activity->verbKey + QLatin1Char(':')
                             + (b.activity->status == BlockActivity::Status::Done ? QStringLiteral("done") : QStringLiteral("not done")));
                EXPECT_EQ(b.activity->detail, std::nullopt) << b.id.toStdString();
            }
        }
        EXPECT_EQ(steps, w.steps);
        EXPECT_FALSE(turn.reducer.failed());
        EXPECT_TRUE(turn.reducer.isFinished());
        EXPECT_EQ(turn.finishedAt, transcript::at(w.finishedAt));
    }
    EXPECT_TRUE(reading.pendingAsks.isEmpty());
    EXPECT_TRUE(reading.queued.empty());
    EXPECT_FALSE(reading.taken.has_value());
}

// The real end of an answer is a closing system line; the chat's binding learns of it.
TEST(RealOutputTest, CompletedTurnReachesTheChatBinding)
{
    REQUIRE_REALDATA(folder);
    const QString dir = makeTempDir(QStringLiteral("realfeed"));
    auto writer = std::make_unique<CoalescedWrites>(std::make_unique<ManualScheduler>());
    ConversationStore store(dir + QStringLiteral("/conversations.json"), dir + QStringLiteral("/chats.json"), *writer,
                            [] { return kNow; });
    const QUuid product = QUuid::createUuid();
    const QUuid chat = store.createChat(product).id;
    ChatSessionBinding binding;
    binding.projectPath = QStringLiteral("/app");
    binding.claudeSessionID = QStringLiteral("s");
    store.setSession(binding, chat);
    const QString path = dir + QStringLiteral("/s.jsonl");
    ASSERT_TRUE(QFile::copy(folder + QStringLiteral("/claude-transcripts/spotter/subagent.jsonl"), path));

    Feed feed(chat, product, QStringLiteral("s"), path, store, [] { return kNow; });
    feed.tick();
    ASSERT_TRUE(waitFor([&] { return !feed.isFolding(); }));
    feed.flush(ConversationStore::Persist::No);

    // The first prompt was answered in two segments (before the question it asked, and
    // after), ended by the second prompt; the second answer by a stop_hook_summary line.
    const std::vector<TurnView> turns = shownTurns(feed.reading());
    ASSERT_EQ(turns.size(), 3U);
    EXPECT_EQ(turns[1].key, turns[0].key + QStringLiteral("#1"));
    for (const TurnView& turn : turns)
        EXPECT_TRUE(turn.finished) << turn.key.toStdString();
    EXPECT_EQ(turns[0].finishedAt, transcript::at("2026-02-10T21:57:59.162Z")); // the question's answer
    EXPECT_EQ(turns[2].finishedAt, transcript::at("2026-02-10T22:03:51.807Z"));
    const auto bound = store.chat(chat)->session;
    EXPECT_EQ(bound->lastCompletedTurnKey, turns[2].key);
    EXPECT_EQ(bound->outcomeAt, transcript::at("2026-02-10T22:03:51.807Z"));
    const auto entry = store.entry(Feed::entryID(chat, QStringLiteral("s"), turns[2].key));
    ASSERT_TRUE(entry.has_value());
    EXPECT_TRUE(entry->turnFinished.value_or(false));
}

// The other sessions of that run: a one-shot scratch prompt queued and taken at once (its
// queue lines open no turn of their own), and a task that writes a file in acceptEdits mode
// (its call-started and file-history lines are no steps of their own).
TEST(RealOutputTest, RecordedScratchAndTaskOfClaudeCode2_1_353)
{
    REQUIRE_RECORDING(scratch, "-srv-real-agents-work-scratch--945eae9d-bf12-4001-8f75-650a85b509b3.jsonl");
    const Feed::Reading once = fold(linesOf(scratch));
    ASSERT_EQ(once.turnCount(), 1U);
    EXPECT_EQ(once.turn(0).key(), QStringLiteral("eea81fbf-65b6-42ee-a7f0-a416771a6c2e"));
    EXPECT_EQ(once.turn(0).promptText, QStringLiteral("hello"));
    EXPECT_EQ(TurnReducer::displayBlocks(once.turn(0).reducer), QStringLiteral("Answer to: hello"));
    EXPECT_TRUE(once.turn(0).reducer.isFinished());
    EXPECT_TRUE(once.queued.empty());
    EXPECT_FALSE(once.taken.has_value());

    const QString task = realAgentRecordings() + QStringLiteral(
                             "/claude-2.1.353/-srv-real-agents-work-task-claude--441b2fe9-330d-48f1-bdaf-97fda2c8f407.jsonl");
    const std::vector<TurnView> turns = turnsOf(fold(linesOf(task)));
    ASSERT_EQ(turns.size(), 1U);
    EXPECT_EQ(turns[0].key, QStringLiteral("6956f938-5fe9-42b0-ae60-31ffc69fd848"));
    EXPECT_EQ(turns[0].steps, QStringList{QStringLiteral("toolu_89785f06ed0c41799a42ec4a:edits %@")});
    EXPECT_TRUE(turns[0].text.startsWith(QStringLiteral("I will write work.txt.\n\nThe tool answered: File created")));
    EXPECT_TRUE(turns[0].finished);
    EXPECT_EQ(turns[0].finishedAt, transcript::at("2026-12-19T08:12:19.692Z"));
}

// The recorded chat of Claude Code 2.1.353 followed by a chat that holds none of its
// messages: each comes back above its answer as it was typed or pasted, the interruption is
// none of them, and the binding learns of the last answer's end.
TEST(RealOutputTest, RecordedChatReachesTheChatBinding)
{
    REQUIRE_RECORDING(recorded, "-srv-real-agents-work-chat--1--8ab095e0-6338-4022-bc2f-5f526ca4ada0.jsonl");
    const QString dir = makeTempDir(QStringLiteral("realfeed"));
    auto writer = std::make_unique<CoalescedWrites>(std::make_unique<ManualScheduler>());
    ConversationStore store(dir + QStringLiteral("/conversations.json"), dir + QStringLiteral("/chats.json"), *writer,
                            [] { return kNow; });
    const QUuid product = QUuid::createUuid();
    const QUuid chat = store.createChat(product).id;
    const QString session = QStringLiteral("8ab095e0-6338-4022-bc2f-5f526ca4ada0");
    ChatSessionBinding binding;
    binding.projectPath = QStringLiteral("/srv/real-agents/work/chat -1");
    binding.claudeSessionID = session;
    store.setSession(binding, chat);
    const QString path = dir + QStringLiteral("/s.jsonl");
    ASSERT_TRUE(QFile::copy(recorded, path));

    Feed feed(chat, product, session, path, store, [] { return kNow; });
    feed.tick();
    ASSERT_TRUE(waitFor([&] { return !feed.isFolding(); }));
    feed.flush(ConversationStore::Persist::No);

    QStringList said;
    for (const ConversationEntry& entry : store.entriesInChat(chat)) {
        if (entry.kind == ConversationEntry::Kind::User)
            said.append(entry.text);
    }
    EXPECT_EQ(said, (QStringList{QStringLiteral("-n first $(rm -rf x) 'q'"), QStringLiteral("please [bash echo hi-from-bash]"),
                                 QStringLiteral("think slowly [slow 20]"), QStringLiteral("and then this"),
                                 QStringLiteral("line 1 of 3\nline 2 of 3\nline 3 of 3"),
                                 QStringLiteral("line 1 of 4\nline 2 of 4\nline 3 of 4\nline 4 of 4"),
                                 QStringLiteral("a long one [slow 30]"), QStringLiteral("question please [ask]"),
                                 QStringLiteral("-after a pause")}));
    const auto bound = store.chat(chat)->session;
    EXPECT_EQ(bound->lastCompletedTurnKey, QStringLiteral("9db29032-59bc-4edf-849c-9e36ef4f3d98"));
    EXPECT_EQ(bound->outcomeAt, transcript::at("2026-12-19T08:12:06.522Z"));
}

QString withFields(const QString& text, const QJsonObject& fields)
{
    return jsonLine(transcript::merged(transcript::object(text), fields));
}

// Later versions mark every block line of the final message, thinking included, as the
// end: the answer ends after the message's last line, in one entry.
TEST(RealOutputTest, EndMarkOnEveryBlockLineEndsAfterTheMessage)
{
    REQUIRE_REALDATA(folder);
    QStringList lines = linesOf(folder + QStringLiteral("/claude-transcripts/spotter/short.jsonl")).mid(0, 7);
    ASSERT_EQ(lines.size(), 7);
    for (QString& line : lines) {
        QJsonObject o = transcript::object(line);
        if (str(o, "type") != QLatin1String("assistant"))
            continue;
        QJsonObject message = obj(o, "message");
        message.insert(QStringLiteral("stop_reason"), QStringLiteral("end_turn"));
        o.insert(QStringLiteral("message"), message);
        line = jsonLine(o);
    }
    const std::vector<TurnView> turns = turnsOf(fold(lines));
    ASSERT_EQ(turns.size(), 1U);
    EXPECT_EQ(turns[0].key, str(transcript::object(lines[3]), "uuid"));
    EXPECT_TRUE(turns[0].finished);
    EXPECT_EQ(turns[0].finishedAt, transcript::at("2026-02-10T21:12:00.373Z"));
    EXPECT_TRUE(turns[0].text.startsWith(QStringLiteral("Let me check the project structure")));
}

// Sessions started through the SDK or "claude -p" mark their prompts "sdk": the same
// session reads the same.
TEST(RealOutputTest, PromptsOfSdkSessionsCount)
{
    REQUIRE_RECORDED_TRANSCRIPTS(folders);
    QStringList paths;
    for (const RecordedFolder& folder : folders)
        paths.append(transcriptsIn(folder));
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QStringList lines = linesOf(path);
        QStringList sdk;
        for (const QString& line : lines) {
            sdk.append(str(transcript::object(line), "type") == QLatin1String("user")
                           ? withFields(line, {{QStringLiteral("promptSource"), QStringLiteral("sdk")},
                                               {QStringLiteral("entrypoint"), QStringLiteral("sdk-cli")}})
                           : line);
        }
        EXPECT_EQ(turnsOf(fold(sdk)), turnsOf(fold(lines)));
    }
    if (folders.front().isRealData())
        EXPECT_FALSE(shownTurns(fold(linesOf(folders.front().path + QStringLiteral("/agentcmd/full-session-four.jsonl")))).empty());
}

// A message typed while the agent works is queued; once the agent takes it, its reply is
// an answer of its own, dated when it was taken. The steps before it stay where they were.
TEST(RealOutputTest, TakenQueuedMessageOpensItsOwnTurn)
{
    REQUIRE_REALDATA(folder);
    const QStringList real = linesOf(folder + QStringLiteral("/claude-transcripts/spotter/tool_heavy.jsonl"));
    const QString session = str(transcript::object(real[3]), "sessionId");
    const QString first = str(transcript::object(real[3]), "uuid");

    // As recorded, the queued entry is a slash command, which runs later as a prompt of
    // its own: no turn for the queue.
    {
        const std::vector<TurnView> turns = turnsOf(fold(real));
        ASSERT_EQ(turns.size(), 3U);
        EXPECT_EQ(turns[0].key, first);
        EXPECT_TRUE(turns[1].text.isEmpty());
    }

    const QString typed = QStringLiteral("also check the logs please");
    int enqueue = -1;
    int remove = -1;
    for (int i = 0; i < real.size(); ++i) {
        const QJsonObject o = transcript::object(real[i]);
        if (str(o, "operation") == QLatin1String("enqueue"))
            enqueue = i;
        if (str(o, "operation") == QLatin1String("remove"))
            remove = i;
    }
    ASSERT_GE(enqueue, 0);
    ASSERT_EQ(remove, enqueue + 1);
    QStringList queued = real;
    queued[enqueue] = withFields(real[enqueue], {{QStringLiteral("content"), typed}});
    const QString queuedKey = str(transcript::object(real[enqueue]), "timestamp") + QLatin1Char(':') + session;

    const auto expectQueuedTurn = [&](const QStringList& lines, const QString& key) {
        const std::vector<TurnView> turns = turnsOf(fold(lines));
        ASSERT_EQ(turns.size(), 4U);
        EXPECT_EQ(turns[0].key, first);
        EXPECT_TRUE(turns[0].finished);
        EXPECT_EQ(turns[0].steps, QStringList{QStringLiteral("toolu_018GZVh9ymkrdx1TnR8reg5Y:described %@")});
        EXPECT_EQ(turns[1].key, key);
        EXPECT_EQ(turns[1].at, transcript::at("2026-02-10T22:57:59.116Z"));
        EXPECT_TRUE(turns[1].text.startsWith(QStringLiteral("Phoenix server is starting")));
        EXPECT_EQ(turns[1].steps, QStringList{QStringLiteral("toolu_01FZ9TWbiy1LPzHm1AAyUazo:described %@")});
        EXPECT_TRUE(turns[1].finished);
    };
    expectQueuedTurn(queued, queuedKey);

    // Newer versions also write the taken message as an attachment: still one turn.
    QStringList both = queued;
    const QJsonObject attachment{
        {QStringLiteral("type"), QStringLiteral("attachment")},
        {QStringLiteral("uuid"), QStringLiteral("att-1")},
        {QStringLiteral("sessionId"), session},
        {QStringLiteral("timestamp"), QStringLiteral("2026-02-10T22:57:59.116Z")},
        {QStringLiteral("attachment"), QJsonObject{{QStringLiteral("type"), QStringLiteral("queued_command")},
                                                   {QStringLiteral("commandMode"), QStringLiteral("prompt")},
                                                   {QStringLiteral("origin"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("human")}}},
                                                   {QStringLiteral("prompt"), typed}}}};
    both.insert(remove + 1, jsonLine(attachment));
    expectQueuedTurn(both, queuedKey);

    // And with the attachment alone, the attachment's line is the key.
    QStringList attached = real;
    attached.removeAt(remove);
    attached.removeAt(enqueue);
    attached.insert(enqueue, jsonLine(attachment));
    expectQueuedTurn(attached, QStringLiteral("att-1"));

    // A notice of a finished background task queued the same way is not a message.
    QJsonObject notice = attachment;
    notice.insert(QStringLiteral("attachment"),
                  QJsonObject{{QStringLiteral("type"), QStringLiteral("queued_command")},
                              {QStringLiteral("commandMode"), QStringLiteral("task-notification")},
                              {QStringLiteral("prompt"), QStringLiteral("<task-notification>done</task-notification>")}});
    attached[enqueue] = jsonLine(notice);
    EXPECT_EQ(turnsOf(fold(attached)).size(), 3U);
}

// Claude Code writes the summary of a compaction as a user line: the work after it goes
// on in the same answer.
TEST(RealOutputTest, CompactionContinuesTheAnswer)
{
    REQUIRE_REALDATA(folder);
    const QStringList real = linesOf(folder + QStringLiteral("/claude-transcripts/spotter/subagent.jsonl"));
    int task = -1;
    for (int i = 0; i < real.size() && task < 0; ++i) {
        if (real[i].contains(QLatin1String("\"name\":\"Task\"")))
            task = i;
    }
    ASSERT_GT(task, 0);
    const QJsonObject base = transcript::object(real[task]);
    const QJsonObject summary{
        {QStringLiteral("type"), QStringLiteral("user")},
        {QStringLiteral("isCompactSummary"), true},
        {QStringLiteral("isVisibleInTranscriptOnly"), true},
        {QStringLiteral("uuid"), QStringLiteral("compact-1")},
        {QStringLiteral("parentUuid"), str(base, "uuid")},
        {QStringLiteral("sessionId"), str(base, "sessionId")},
        {QStringLiteral("timestamp"), str(base, "timestamp")},
        {QStringLiteral("message"),
         QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                     {QStringLiteral("content"), QStringLiteral("This session is being continued from a previous conversation "
                                                                "that ran out of context. The conversation is summarized below:")}}}};
    QStringList compacted = real;
    compacted.insert(task + 1, jsonLine(summary));
    EXPECT_EQ(turnsOf(fold(compacted)), turnsOf(fold(real)));
}

// stream-json of the recorded session: the main agent's lines, and the sub-agent's lines
// that the transcript keeps inside its progress lines, marked with their parent tool call.
TEST(RealOutputTest, SubAgentStepsAreNotTheMainAgents)
{
    REQUIRE_REALDATA(folder);
    QStringList stream;
    QSet<QString> mainCalls;
    QSet<QString> subCalls;
    for (const QString& text : linesOf(folder + QStringLiteral("/claude-transcripts/spotter/subagent.jsonl"))) {
        const QJsonObject line = transcript::object(text);
        const QString type = str(line, "type");
        if (type == QLatin1String("assistant") || type == QLatin1String("user")) {
            stream.append(withFields(text, {{QStringLiteral("parent_tool_use_id"), QJsonValue::Null}}));
            for (const QJsonValue& item : obj(line, "message").value(QLatin1String("content")).toArray()) {
                if (str(item.toObject(), "type") == QLatin1String("tool_use"))
                    mainCalls.insert(str(item.toObject(), "id"));
            }
        } else if (type == QLatin1String("progress") && str(obj(line, "data"), "type") == QLatin1String("agent_progress")) {
            QJsonObject sub = obj(obj(line, "data"), "message");
            sub.insert(QStringLiteral("parent_tool_use_id"), str(line, "parentToolUseID"));
            stream.append(jsonLine(sub));
            for (const QJsonValue& item : obj(sub, "message").value(QLatin1String("content")).toArray()) {
                if (str(item.toObject(), "type") == QLatin1String("tool_use"))
                    subCalls.insert(str(item.toObject(), "id"));
            }
        }
    }
    ASSERT_FALSE(subCalls.isEmpty());
    TurnReducer reducer;
    for (const QString& line : stream) {
        for (const AgentEvent& event : AgentEvent::parse(line))
            reducer.apply(event);
    }
    QSet<QString> shown;
    for (const ConversationBlock& block : reducer.blocks()) {
        if (block.activity)
            shown.insert(block.activity->toolCallID);
    }
    EXPECT_EQ(shown, mainCalls);
}

struct FakeRun {
    QString stdout;
    int exitCode = -1;
};

FakeRun runFakeClaude(const char* mode)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FAKE_CLAUDE"), QString::fromLatin1(mode));
    env.remove(QStringLiteral("FAKE_AGENT_LOG"));
    process.setProcessEnvironment(env);
    process.start(qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/fixtures/bin/claude"),
                  {QStringLiteral("-p"), QStringLiteral("--output-format"), QStringLiteral("stream-json"), QStringLiteral("--verbose")});
    process.closeWriteChannel();
    if (!process.waitForFinished(120'000))
        return {};
    return {QString::fromUtf8(process.readAllStandardOutput()), process.exitCode()};
}

TurnReducer reduced(const QString& output)
{
    TurnReducer reducer;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        for (const AgentEvent& event : AgentEvent::parse(line))
            reducer.apply(event);
    }
    return reducer;
}

// The fake claude of the tests writes the shapes real Claude Code writes.
TEST(RealOutputTest, SubAgentTextsAreNotTheAnswer)
{
    const FakeRun run = runFakeClaude("subagent");
    ASSERT_EQ(run.exitCode, 0);
    const LookAnswer answer = OneShotReadings::lookAnswerText(run.stdout);
    EXPECT_EQ(answer.assistantTexts, QStringLiteral("I will ask a helper to look.\n\nThe window size is stored in settings.cpp."));
    const TurnReducer reducer = reduced(run.stdout);
    EXPECT_EQ(reducer.plainText(), *answer.assistantTexts);
    EXPECT_TRUE(reducer.isFinished());
    QStringList steps;
    for (const ConversationBlock& block : reducer.blocks()) {
        if (block.activity)
            steps.append(block.activity->toolCallID);
    }
    EXPECT_EQ(steps, QStringList{QStringLiteral("toolu_task")});
}

// A run that fails before the model answers writes its error in the model's place and a
// result marked as an error, even with the subtype "success": a failure, not an answer.
TEST(RealOutputTest, AnErrorIsNotAnAnswer)
{
    const QString reason = QStringLiteral(
        R"(Failed to authenticate. API Error: 403 {"type":"error","error":{"type":"permission_error","message":"Request not allowed"}})");
    const FakeRun run = runFakeClaude("auth-error");
    ASSERT_EQ(run.exitCode, 1);
    CommandResult result;
    result.stdout = run.stdout.trimmed();
    result.exitCode = run.exitCode;
    result.launched = true;
    result.endedBy = CommandEnd::exited();
    EXPECT_EQ(OneShotReadings::lookResult(result), LookResult{LookResult::Failed{reason}});
    // Only the synthetic text, no result line: still no answer.
    const QString synthetic = run.stdout.split(QLatin1Char('\n'))[1];
    result.stdout = synthetic;
    EXPECT_EQ(OneShotReadings::lookResult(result), LookResult{LookResult::Failed{reason}});

    const TurnReducer reducer = reduced(run.stdout);
    EXPECT_TRUE(reducer.isFinished());
    EXPECT_TRUE(reducer.failed());
    EXPECT_EQ(reducer.plainText(), QString());
    ASSERT_EQ(reducer.blocks().size(), 1U);
    EXPECT_EQ(reducer.blocks()[0].kind, ConversationBlock::Kind::Error);
    EXPECT_EQ(reducer.blocks()[0].text, reason);
}

// In a transcript the failed request leaves only its synthetic line: the answer failed.
TEST(RealOutputTest, ApiErrorInTranscriptFailsTheAnswer)
{
    REQUIRE_REALDATA(folder);
    QStringList lines = linesOf(folder + QStringLiteral("/claude-transcripts/spotter/short.jsonl")).mid(0, 4);
    const QJsonObject prompt = transcript::object(lines[3]);
    lines.append(jsonLine(QJsonObject{
        {QStringLiteral("type"), QStringLiteral("assistant")},
        {QStringLiteral("uuid"), QStringLiteral("err-1")},
        {QStringLiteral("parentUuid"), str(prompt, "uuid")},
        {QStringLiteral("timestamp"), QStringLiteral("2026-02-10T21:12:30.000Z")},
        {QStringLiteral("isApiErrorMessage"), true},
        {QStringLiteral("error"), QStringLiteral("server_error")},
        {QStringLiteral("message"),
         QJsonObject{{QStringLiteral("id"), QStringLiteral("e1")},
                     {QStringLiteral("model"), QStringLiteral("<synthetic>")},
                     {QStringLiteral("role"), QStringLiteral("assistant")},
                     {QStringLiteral("content"), QJsonArray{transcript::textItem(QStringLiteral("API Error: 500 Internal server error"))}}}}}));
    const Feed::Reading reading = fold(lines);
    ASSERT_EQ(reading.turnCount(), 1U);
    const Feed::Turn& turn = reading.turn(0);
    EXPECT_TRUE(turn.reducer.failed());
    EXPECT_EQ(TurnReducer::displayBlocks(turn.reducer), QString());
    ASSERT_EQ(turn.reducer.blocks().size(), 1U);
    EXPECT_EQ(turn.reducer.blocks()[0].text, QStringLiteral("API Error: 500 Internal server error"));
    EXPECT_EQ(turn.finishedAt, transcript::at("2026-02-10T21:12:30.000Z"));
}

} // namespace realoutput
} // namespace orvane::test
