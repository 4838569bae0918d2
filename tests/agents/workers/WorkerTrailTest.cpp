#include "agents/workers/WorkerTrail.h"

#include "agents/AgentEvent.h"
#include "agents/WorkerActivity.h"
#include "model/work/BacklogTask.h"

#include "TranscriptLines.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

namespace tl = transcript;
using Pick = WorkerTrail::Pick;

const QDateTime kDispatch(QDate(2026, 4, 1), QTime(9, 0), Qt::UTC);

void writeTranscriptAt(const QString& path, const QDateTime& modified, const QByteArray& bytes = "{}\n")
{
    QDir().mkpath(QFileInfo(path).path());
    writeFile(path, bytes);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

QString transcriptOf(const QString& folder, const char* session)
{
    return WorkerActivity::transcriptFolder(folder) + QLatin1Char('/') + QString::fromLatin1(session) + QStringLiteral(".jsonl");
}

TEST(WorkerTrailTest, PicksTheTasksTranscript)
{
    const QString root = makeTempDir(QStringLiteral("trail-pick"));
    const QString project = root + QStringLiteral("/my_app");
    const QString copy = root + QStringLiteral("/copies/task 1");
    BacklogTask task;
    EXPECT_EQ(WorkerTrail::pick(task), Pick{}) << "no folder at all";

    task.projectPath = project;
    task.worktree = copy;
    task.boundSessionID = QStringLiteral("sess-a");
    EXPECT_EQ(WorkerTrail::trail(task).miss, WorkerTrail::Miss::NoRecord) << "no session file and no dispatch";

    // The bound session's file under the project folder, none under the work copy.
    writeTranscriptAt(transcriptOf(project, "sess-a"), kDispatch.addDays(-3));
    EXPECT_EQ(WorkerTrail::pick(task), (Pick{Pick::Kind::One, transcriptOf(project, "sess-a")}));

    // Without it: the one transcript changed since the dispatch (the dispatch itself counts).
    task.boundSessionID = QStringLiteral("sess-gone");
    task.dispatchedAt = kDispatch;
    EXPECT_EQ(WorkerTrail::pick(task), Pick{}) << "the old file is older than the dispatch";
    writeTranscriptAt(transcriptOf(copy, "sess-b"), kDispatch);
    EXPECT_EQ(WorkerTrail::pick(task), (Pick{Pick::Kind::One, transcriptOf(copy, "sess-b")}));

    // Two different ones: which ran the task cannot be told.
    writeTranscriptAt(transcriptOf(project, "sess-c"), kDispatch.addSecs(60));
    EXPECT_EQ(WorkerTrail::pick(task).kind, Pick::Kind::Ambiguous);
    EXPECT_EQ(WorkerTrail::trail(task).miss, WorkerTrail::Miss::Ambiguous);

    // The same file reached twice counts once.
    QFile::remove(transcriptOf(project, "sess-c"));
    task.retiredWorktrees = {copy};
    EXPECT_EQ(WorkerTrail::pick(task), (Pick{Pick::Kind::One, transcriptOf(copy, "sess-b")}));
    const QString linked = root + QStringLiteral("/linked");
    ASSERT_TRUE(QFile::link(WorkerActivity::transcriptFolder(copy), WorkerActivity::transcriptFolder(linked)));
    task.retiredWorktrees = {linked};
    EXPECT_EQ(WorkerTrail::pick(task), (Pick{Pick::Kind::One, transcriptOf(copy, "sess-b")}));
}

std::vector<std::tuple<QString, BlockActivity::Status, QString>> stepsOf(const WorkerTrail::Trail& trail)
{
    std::vector<std::tuple<QString, BlockActivity::Status, QString>> out;
    for (const ConversationBlock& block : trail.blocks) {
        EXPECT_EQ(block.kind, ConversationBlock::Kind::Activity);
        EXPECT_TRUE(block.text.isEmpty());
        out.emplace_back(block.id, block.activity->status, block.activity->verbKey);
    }
    return out;
}

TEST(WorkerTrailTest, ReadsTheStepsSinceTheDispatch)
{
    const QString dir = makeTempDir(QStringLiteral("trail-read"));
    const QString path = dir + QStringLiteral("/s.jsonl");
    const QString before = QStringLiteral("2026-04-01T08:59:59.999Z");
    const QString after = QStringLiteral("2026-04-01T09:00:01Z");
    QString failedResult = jsonLine(tl::merged(
        tl::object(tl::toolResult(QStringLiteral("t-fail"), QStringLiteral("exit 2"), after)),
        {{QStringLiteral("message"),
          QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                      {QStringLiteral("content"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("tool_result")},
                                                                         {QStringLiteral("tool_use_id"), QStringLiteral("t-fail")},
                                                                         {QStringLiteral("is_error"), true},
                                                                         {QStringLiteral("content"), QStringLiteral("exit 2")}}}}}}}));
    const QStringList lines{
        tl::assistant(QStringLiteral("m0"), {tl::toolUseItem(QStringLiteral("t-old"), QStringLiteral("Read"))}, before),
        tl::say(QStringLiteral("m0"), QStringLiteral("said before the dispatch"), before),
        tl::assistant(QStringLiteral("m1"), {tl::toolUseItem(QStringLiteral("t-ok"), QStringLiteral("Grep"))}, after),
        tl::toolResult(QStringLiteral("t-ok"), QStringLiteral("found"), after),
        tl::assistant(QStringLiteral("m1"), {tl::toolUseItem(QStringLiteral("t-fail"), QStringLiteral("Bash"))}, after),
        failedResult,
        tl::say(QStringLiteral("m2"), QStringLiteral("  The tests pass.\n"), QString()),
        tl::say(QStringLiteral("m3"), QStringLiteral(" \n "), after),
        // The same call written again keeps its place and status and takes the new phrase.
        tl::assistant(QStringLiteral("m3"), {tl::toolUseItem(QStringLiteral("t-ok"), QStringLiteral("Read"))}, after),
        QStringLiteral("not json"),
        tl::assistant(QStringLiteral("m4"), {tl::toolUseItem(QStringLiteral("t-open"), QStringLiteral("Edit"))}, after),
    };
    // The last line has no line feed.
    writeFile(path, lines.join(QLatin1Char('\n')).toUtf8());

    const WorkerTrail::Trail trail = WorkerTrail::read(path, kDispatch);
    using S = BlockActivity::Status;
    const std::vector<std::tuple<QString, S, QString>> expected{
        {"t-ok", S::Done, "reads %@"}, {"t-fail", S::Failed, "runs %@"}, {"t-open", S::Failed, "edits %@"}};
    EXPECT_EQ(stepsOf(trail), expected);
    EXPECT_EQ(trail.blocks[1].activity->detail, AgentEvent::parse(failedResult).at(0).as<AgentEvent::ToolResult>()->detail);
    EXPECT_EQ(trail.lastSaid, QStringLiteral("The tests pass."));
    EXPECT_EQ(trail.omitted, 0);
    EXPECT_EQ(trail.source, path);
    EXPECT_EQ(trail.miss, std::nullopt);

    // Without a dispatch date every line counts.
    EXPECT_EQ(WorkerTrail::read(path, std::nullopt).blocks.front().id, QStringLiteral("t-old"));
    EXPECT_EQ(WorkerTrail::timestamp(lines[0]), tl::at("2026-04-01T08:59:59.999Z"));
    EXPECT_EQ(WorkerTrail::timestamp(lines[2]), tl::at("2026-04-01T09:00:01.000Z"));
    EXPECT_EQ(WorkerTrail::timestamp(lines[6]), std::nullopt);

    const WorkerTrail::Trail missing = WorkerTrail::read(dir + QStringLiteral("/none.jsonl"), std::nullopt);
    EXPECT_EQ(missing, (WorkerTrail::Trail{{}, 0, std::nullopt, dir + QStringLiteral("/none.jsonl"), std::nullopt}));
}

TEST(WorkerTrailTest, KeepsTheNewestTwoHundredSteps)
{
    const QString path = makeTempDir(QStringLiteral("trail-many")) + QStringLiteral("/s.jsonl");
    QStringList lines;
    for (int i = 0; i < 250; ++i) {
        const QString id = QStringLiteral("t%1").arg(i);
        lines << tl::assistant(QStringLiteral("m%1").arg(i), {tl::toolUseItem(id, QStringLiteral("Read"))}, {})
              << tl::toolResult(id, QStringLiteral("ok"), {});
    }
    writeFile(path, lines.join(QLatin1Char('\n')).toUtf8() + "\n");
    const WorkerTrail::Trail trail = WorkerTrail::read(path, std::nullopt);
    ASSERT_EQ(trail.blocks.size(), 200U);
    EXPECT_EQ(trail.blocks.front().id, QStringLiteral("t50"));
    EXPECT_EQ(trail.blocks.back().id, QStringLiteral("t249"));
    EXPECT_EQ(trail.omitted, 50);
}

// Every real recorded session folds into a trail of its main agent's tool calls, each once,
// none left running.
TEST(WorkerTrailTest, RealTranscripts)
{
    const std::vector<RecordedFolder> folders = claudeTranscriptFolders();
    if (folders.empty())
        GTEST_SKIP() << "no recorded agent output: neither ../shared/realdata nor ../shared/real-agents/recordings is beside the sources";
    for (const RecordedFolder& folder : folders) {
        SCOPED_TRACE(folder.path.toStdString());
        QDirIterator it(folder.path, {QStringLiteral("*.jsonl")}, QDir::Files, QDirIterator::Subdirectories);
        int files = 0;
        int steps = 0;
        int failed = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            SCOPED_TRACE(path.toStdString());
            ++files;
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QStringList calls;
            std::optional<QString> lastText;
            for (const QByteArray& raw : file.readAll().split('\n')) {
                const QJsonObject line = QJsonDocument::fromJson(raw).object();
                if (line.value(QStringLiteral("type")).toString() != QLatin1String("assistant"))
                    continue;
                const QJsonObject message = line.value(QStringLiteral("message")).toObject();
                // Claude Code's own texts (API errors) are not the worker's words.
                const bool synthetic = message.value(QStringLiteral("model")).toString() == QLatin1String("<synthetic>");
                for (const QJsonValue& v : message.value(QStringLiteral("content")).toArray()) {
                    const QJsonObject item = v.toObject();
                    const QString type = item.value(QStringLiteral("type")).toString();
                    if (type == QLatin1String("tool_use") && !calls.contains(item.value(QStringLiteral("id")).toString()))
                        calls.append(item.value(QStringLiteral("id")).toString());
                    else if (type == QLatin1String("text") && !synthetic && !item.value(QStringLiteral("text")).toString().trimmed().isEmpty())
                        lastText = item.value(QStringLiteral("text")).toString().trimmed();
                }
            }
            const WorkerTrail::Trail trail = WorkerTrail::read(path, std::nullopt);
            QStringList shown;
            for (const ConversationBlock& block : trail.blocks) {
                shown.append(block.id);
                EXPECT_NE(block.activity->status, BlockActivity::Status::Running);
                EXPECT_NE(block.activity->verbKey, QStringLiteral("working")) << block.id.toStdString();
                failed += block.activity->status == BlockActivity::Status::Failed ? 1 : 0;
            }
            EXPECT_EQ(shown, calls.mid(std::max<qsizetype>(0, calls.size() - WorkerTrail::kMaxBlocks)));
            EXPECT_EQ(trail.omitted, std::max<qsizetype>(0, calls.size() - WorkerTrail::kMaxBlocks));
            EXPECT_EQ(trail.lastSaid, lastText);
            steps += int(shown.size());
        }
        if (folder.isRealData()) {
            EXPECT_GE(files, 29);
            EXPECT_GT(steps, 50);
        } else {
            // The shell step, the question answered in the application, the file write: all done.
            EXPECT_GE(files, 3);
            EXPECT_GE(steps, 3);
            EXPECT_EQ(failed, 0);
        }
    }
}

} // namespace
} // namespace orvane::test
