/*
 * Tests what the reader says about the work of one instance: whether work is still owed, what its
 * Claude session is doing, which messages wait, and which dispatches are finished. Engine files
 * are written below a temporary state folder and session files below a temporary home. Most cases
 * put entries that must be ignored beside the ones that count, so a rule that is too loose shows
 * up as an extra result. Processes with chosen command lines supply the pids that session files
 * name.
 */
#include "engine/files/InstanceDeliveryReader.h"

#include "EngineStateBuilder.h"
#include "FakeProcess.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace orvane;
using test::EngineStateBuilder;
using test::StateEntry;

namespace {

class InstanceDeliveryReaderTest : public ::testing::Test {
protected:
    QString state = test::makeTempDir(QStringLiteral("engine"));
    QString home = test::makeTempDir(QStringLiteral("home"));
    EngineStateBuilder builder{state};
    // The reader gets both paths, state for the engine's files and home for Claude's session
    // files, so neither is taken from the machine the test runs on.
    InstanceDeliveryReader reader{state, home};

    // The base is the same number the JSON entries use for "since" and "started_at", so a record
    // with 1'772'000'000 is expected as at(0).
    QDateTime at(int seconds) const { return QDateTime::fromSecsSinceEpoch(1'772'000'000 + seconds, Qt::UTC); }
};

const QString kA = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QString kB = QStringLiteral("0B8E9A52-3D44-4C59-9B0E-1F7F5C7B2A10");

} // namespace

TEST_F(InstanceDeliveryReaderTest, OwesWorkForMarkersNonEmptyFilesOrPendingMessages)
{
    struct Case {
        std::vector<StateEntry> files;
        int pending;
        bool owes;
    };
    // The held dispatch counts only when its file has content, since "{}" owes work and an empty
    // file does not. The other three markers count by being there, even with no bytes. A pending
    // count above zero is enough without any file.
    const std::vector<Case> cases = {
        {{}, 0, false},
        {{StateEntry::file("dispatch-held.json", "")}, 0, false},
        {{StateEntry::file("dispatch-held.json", "{}")}, 0, true},
        {{StateEntry::file("review-pending", "")}, 0, true},
        {{StateEntry::file("resume-pending", "")}, 0, true},
        {{StateEntry::file("paused-for-limit.json", "")}, 0, true},
        {{}, 2, true},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Each case gets an instance of its own, so a marker from an earlier case can't decide a
        // later one.
        const QString name = QStringLiteral("p-%1").arg(i);
        const QString folder = builder.instance(name, c.files);
        EXPECT_EQ(reader.owesWork(folder, name, c.pending), c.owes) << "case " << i;
        ++i;
    }
    const QString folder = builder.instance("q", {});
    // This file lies in the state folder under the instance's name, not in the instance's folder.
    // Empty it owes nothing, and one line in it is enough to change the answer.
    builder.write({StateEntry::file("undelivered/q/undelivered.jsonl", "")});
    EXPECT_FALSE(reader.owesWork(folder, "q", 0));
    builder.write({StateEntry::file("undelivered/q/undelivered.jsonl", "{}\n")});
    EXPECT_TRUE(reader.owesWork(folder, "q", 0));
}

TEST_F(InstanceDeliveryReaderTest, SessionStatusFromTheLiveClaudeSessionOfExactlyThisSession)
{
    // The pids must belong to running processes, because a session counts only while its process
    // lives and is Claude. Both objects stay in scope until the last check.
    const test::FakeProcess claude(QStringLiteral("claude --resume"));
    const test::FakeProcess reused(QStringLiteral("python3 server.py"));
    const QString sessions = home + "/.claude/sessions/";
    auto session = [&](const char* name, const QString& tmux, qint64 pid, const char* status) {
        test::writeFile(sessions + name,
                        QJsonDocument(QJsonObject{{"tmux", tmux}, {"pid", double(pid)}, {"status", status}}).toJson());
    };
    // The first five files each miss a match in one point, so nullopt shows that every one of
    // these checks is made. Here the wanted name is only the beginning of a longer one, so a plain
    // prefix test would take it.
    session("a.json", "corvathane-app-1234-old:0.0", claude.pid(), "busy");     // longer name
    session("b.json", "corvathane-app-1234:0.0", 2'000'000'000, "busy");        // process gone
    session("c.json", "corvathane-app-1234:0.0", reused.pid(), "busy");         // pid reused
    session("d.txt", "corvathane-app-1234:0.0", claude.pid(), "busy");          // not json
    session("e.json", "corvathane-app-1234:0.0", claude.pid(), "thinking");     // unknown word
    EXPECT_EQ(reader.claudeSessionStatus("corvathane-app-1234"), std::nullopt);
    // The part after the colon is 1.0 here and 0.0 above. Just the name before the colon has to be
    // equal.
    session("f.json", "corvathane-app-1234:1.0", claude.pid(), "waiting");
    EXPECT_EQ(reader.claudeSessionStatus("corvathane-app-1234"), QStringLiteral("waiting"));
    EXPECT_EQ(InstanceDeliveryReader(state, home + "/nowhere").claudeSessionStatus("x"), std::nullopt);
}

TEST_F(InstanceDeliveryReaderTest, SessionFilesFollowClaudeConfigDir)
{
    const test::FakeProcess claude(QStringLiteral("claude --resume"));
    const QString config = test::makeTempDir(QStringLiteral("claude-config"));
    auto session = [&](const QString& folder, const char* status) {
        test::writeFile(folder + "/s.json", QJsonDocument(QJsonObject{{"tmux", "corvathane-app-9:0.0"},
                                                                      {"pid", double(claude.pid())},
                                                                      {"status", status}})
                                                .toJson());
    };
    // Both files name the same session and the same process and differ in status alone, so the
    // status tells which folder was read.
    session(home + "/.claude/sessions", "busy");
    session(config + "/sessions", "idle");
    // The reader was made before the variable is set, so it must look the folder up at the time of
    // the call.
    qputenv("CLAUDE_CONFIG_DIR", config.toUtf8());
    const auto moved = reader.claudeSessionStatus("corvathane-app-9");
    // The variable belongs to the whole process. It is removed before any check, so it can't reach
    // the tests that run later.
    qunsetenv("CLAUDE_CONFIG_DIR");
    EXPECT_EQ(moved, QStringLiteral("idle"));
    EXPECT_EQ(reader.claudeSessionStatus("corvathane-app-9"), QStringLiteral("busy"));
}

TEST_F(InstanceDeliveryReaderTest, PendingFilesCountedAndIdsInNameOrder)
{
    const QString folder = builder.instance(
        "i", {StateEntry::json("pending/9.json", {{"message_id", kA}}), StateEntry::json("pending/10.json", {{"message_id", kB}}),
              StateEntry::json("pending/11.json", {{"message_id", "not-a-uuid"}}), StateEntry::file("pending/.hidden.json", "{}"),
              StateEntry::file("pending/upper.JSON", "{}"), StateEntry::file("pending/note.txt", "")});
    // 9, 10 and 11 are counted. The hidden file, the one ending in upper-case JSON and the text
    // file are not.
    EXPECT_EQ(InstanceDeliveryReader::countJSONFiles(folder + "/pending"), 3);
    // The names are sorted as text, which puts "10" before "9", so the id from 10.json comes
    // first. 11.json was counted above but gives no id, because its value is no UUID.
    EXPECT_EQ(InstanceDeliveryReader::pendingMessageIDs(folder + "/pending"),
              (std::vector<QUuid>{QUuid::fromString(kB), QUuid::fromString(kA)}));
    EXPECT_EQ(InstanceDeliveryReader::countJSONFiles(folder + "/missing"), 0);
}

TEST_F(InstanceDeliveryReaderTest, QueueWaitNeedsAReason)
{
    const QString folder = builder.instance(
        "i", {StateEntry::json("a.json", {{"reason", ""}, {"since", 5}}),
              StateEntry::json("b.json", {{"reason", "two workers run"}, {"since", 1'772'000'000}}),
              StateEntry::json("c.json", {{"reason", "busy"}}, at(30))});
    // An empty reason means no wait, even though "since" is there.
    EXPECT_EQ(InstanceDeliveryReader::queueWait(folder + "/a.json"), std::nullopt);
    EXPECT_EQ(InstanceDeliveryReader::queueWait(folder + "/b.json"), (QueueWait{"two workers run", at(0)}));
    // Without "since", the start is the file's own time, so it stays put between refreshes.
    EXPECT_EQ(InstanceDeliveryReader::queueWait(folder + "/c.json"), (QueueWait{"busy", at(30)}));
}

TEST_F(InstanceDeliveryReaderTest, PeerWorkSizeOnlyOfAPartialFileInsideTheStateFolder)
{
    // The file outside holds five bytes, so a size of 0 further down proves that it was not
    // measured.
    const QString outside = test::makeTempDir(QStringLiteral("elsewhere")) + "/partial.txt";
    test::writeFile(outside, "12345");
    const QString folder = builder.instance(
        "i", {StateEntry::file("runs-partial.txt", "abc"),
              StateEntry::json("zero.running", {{"started_at", 0}}),
              StateEntry::json("in.running", {{"started_at", 1'772'000'000}, {"partial", state + "/instances/i/runs-partial.txt"}}),
              StateEntry::json("out.running", {{"started_at", 1'772'000'000}, {"partial", outside}}),
              StateEntry::json("gone.running", {{"started_at", 1'772'000'000}, {"partial", state + "/nothing"}})});
    // A start of 0 counts as no start, and then there is no peer work at all.
    EXPECT_EQ(reader.peerWork(folder + "/zero.running"), std::nullopt);
    // The partial file holds "abc", hence 3.
    EXPECT_EQ(reader.peerWork(folder + "/in.running"), (PeerWork{at(0), 3}));
    // A path outside the state folder costs only the size. The work itself is still reported with
    // its start.
    EXPECT_EQ(reader.peerWork(folder + "/out.running"), (PeerWork{at(0), 0}));
    EXPECT_EQ(reader.peerWork(folder + "/gone.running"), (PeerWork{at(0), 0}));
}

TEST_F(InstanceDeliveryReaderTest, DispatchRecordRules)
{
    const QString folder = builder.instance(
        "i", {StateEntry::json("full.json", {{"id", "d1"}, {"task", "  Fix it \n"}, {"at", "2026-03-01T11:30:00+02:00"},
                                            {"report_key", "rk"}, {"chat", true}}),
              StateEntry::json("blank-task.json", {{"id", "d2"}, {"task", " \n"}}),
              StateEntry::json("no-id.json", {{"task", "x"}}),
              StateEntry::json("fraction.json", {{"id", "d3"}, {"task", "x"}, {"at", "2026-03-01T09:30:00.5Z"}, {"chat", "yes"}})});
    const auto full = InstanceDeliveryReader::readDispatch(folder + "/full.json");
    ASSERT_TRUE(full);
    // The task keeps its spaces and its newline. Trimming matters only for deciding whether it is
    // blank, as with d2.
    EXPECT_EQ(full->task, QStringLiteral("  Fix it \n"));
    // 11:30 at an offset of +02:00 is 09:30 UTC.
    EXPECT_EQ(full->at, QDateTime(QDate(2026, 3, 1), QTime(9, 30), Qt::UTC));
    EXPECT_EQ(full->reportKey, QStringLiteral("rk"));
    EXPECT_TRUE(full->chat);
    EXPECT_EQ(InstanceDeliveryReader::readDispatch(folder + "/blank-task.json"), std::nullopt);
    EXPECT_EQ(InstanceDeliveryReader::readDispatch(folder + "/no-id.json"), std::nullopt);
    const auto fraction = InstanceDeliveryReader::readDispatch(folder + "/fraction.json");
    ASSERT_TRUE(fraction);
    // A time with a fraction of a second is not read, but the record is kept without it.
    EXPECT_EQ(fraction->at, std::nullopt);
    // The text "yes" does not count as true.
    EXPECT_FALSE(fraction->chat);
}

TEST_F(InstanceDeliveryReaderTest, FinishedDispatchesByTheirIdsAnswerOldestFirst)
{
    const QString outside = test::makeTempDir(QStringLiteral("elsewhere")) + "/x.done";
    test::writeFile(outside, "stolen");
    // Seven dispatches are written and two of them are finished. The id inside the record names
    // the .done file, not the name of the JSON file, so "late" is found although its record is
    // stored under another name. A .done file of mere whitespace leaves "blank" unfinished, and
    // "running" has none.
    const QString folder = builder.instance(
        "i", {StateEntry::json("dispatches/stored-under-another-name.json", {{"id", "late"}, {"task", "b"}}),
              StateEntry::file("dispatches/late.done", " passed\n", at(200)),
              StateEntry::json("dispatches/early.json", {{"id", "early"}, {"task", "a"}}),
              StateEntry::file("dispatches/early.done", "debt", at(100)),
              StateEntry::json("dispatches/blank.json", {{"id", "blank"}, {"task", "c"}}),
              StateEntry::file("dispatches/blank.done", " \n"),
              StateEntry::json("dispatches/running.json", {{"id", "running"}, {"task", "d"}}),
              StateEntry::json("dispatches/escape.json", {{"id", "../../../x"}, {"task", "e"}}),
              StateEntry::json("dispatches/linked.json", {{"id", "linked"}, {"task", "f"}})});
    // The link has the right name but points out of the state folder, so the text behind it must
    // not become a result.
    ASSERT_TRUE(QFile::link(outside, folder + "/dispatches/linked.done"));
    // From the dispatches folder, "../../../x" climbs past the instance and "instances" to the
    // state folder. With x.done really there, the id must be refused for its form, not for want of
    // a file.
    builder.write({StateEntry::file("x.done", "escaped")});
    const auto done = reader.finishedDispatches(folder + "/dispatches");
    ASSERT_EQ(done.size(), 2u);
    // "late" was written first but finished at 200, and "early" at 100, so the order comes from
    // the file times of the .done files.
    EXPECT_EQ(done[0].id, QStringLiteral("early"));
    EXPECT_EQ(done[0].result, QStringLiteral("debt"));
    EXPECT_EQ(done[0].finishedAt, at(100));
    EXPECT_EQ(done[1].id, QStringLiteral("late"));
    EXPECT_EQ(done[1].result, QStringLiteral("passed"));
    EXPECT_TRUE(reader.finishedDispatches(folder + "/missing").empty());
}

// The record a pipeline run's report output leaves (tests/enginescripts/pipeline-run.test.sh
// compares its own with this fixture): a finished dispatch of the chat that names its report.
TEST_F(InstanceDeliveryReaderTest, APipelineRunsReportIsAFinishedDispatchOfTheChat)
{
    // The macro has to be a string literal, because it is joined to the path at compile time.
    const QByteArray fixture =
        test::readFile(QStringLiteral(ORVANE_TEST_SOURCE_DIR "/tests/fixtures/engine/chat-run-report.dispatch.json"));
    // Stopping here keeps an unreadable fixture from looking like a dispatch that was not
    // recognised.
    ASSERT_FALSE(fixture.isEmpty());
    // The .done file is called KEY because that is the id in the fixture. If the id there changes,
    // this name has to change with it.
    const QString folder = builder.instance("i", {StateEntry::file("dispatches/KEY.json", fixture),
                                                  StateEntry::file("dispatches/KEY.done", "passed\n", at(10))});
    const auto done = reader.finishedDispatches(folder + "/dispatches");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].id, QStringLiteral("KEY"));
    EXPECT_EQ(done[0].reportKey, QStringLiteral("KEY"));
    EXPECT_EQ(done[0].task, QStringLiteral("add a note"));
    EXPECT_TRUE(done[0].chat);
    EXPECT_EQ(done[0].result, QStringLiteral("passed"));
    EXPECT_EQ(done[0].at, QDateTime(QDate(2026, 12, 31), QTime(9, 0), Qt::UTC));
}
