/*
 * Pins down how the functions that read the engine's state files turn bytes into values, and which
 * input they refuse. Most tests write a small file into the fixture's folder and compare the
 * reading with an expected one: a refusal shows as an empty optional, as false for yes/no
 * questions, or as a default-constructed reading. The pid tests start processes with a chosen
 * command line, so liveness is checked against real processes. GoogleTest builds a new fixture
 * object for each test, so no folder is carried from one to the next.
 */
#include "engine/files/EngineFiles.h"

#include "FakeProcess.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;
using namespace orvane::enginefiles;

namespace {

class EngineFilesTest : public ::testing::Test {
protected:
    QString dir = test::makeTempDir(QStringLiteral("files"));
    // Returns the full path so that a call can sit inside the reader's argument. Loops that reuse
    // one name rely on the write replacing the previous case's content.
    QString put(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir + u'/' + name;
        test::writeFile(path, bytes);
        return path;
    }
};

// A pid no process has: beyond the kernel's pid_max.
constexpr qint64 kNoSuchPid = 2'000'000'000;

} // namespace

TEST_F(EngineFilesTest, TrimmedTextGivesNothingForWhatCannotBeRead)
{
    EXPECT_EQ(readTrimmedText(put("a", " \n main\t\n")), QStringLiteral("main"));
    // Blank text reads as nothing rather than as an empty string, so a caller has one absent case
    // to handle.
    EXPECT_EQ(readTrimmedText(put("blank", " \n\t \n")), std::nullopt);
    // The byte e9 opens a multi-byte UTF-8 sequence that the newline cannot continue, so the whole
    // text is refused instead of being returned with a replacement character.
    EXPECT_EQ(readTrimmedText(put("latin1", "caf\xe9\n")), std::nullopt);
    EXPECT_EQ(readTrimmedText(dir + "/missing"), std::nullopt);
    QDir().mkpath(dir + "/folder");
    EXPECT_EQ(readTrimmedText(dir + "/folder"), std::nullopt);
}

TEST_F(EngineFilesTest, PipeOrDeviceUnderAStateFileNameNeverBlocksOrRunsOn)
{
    const QString fifo = dir + "/done";
    // Nobody writes to this pipe, so a plain blocking open for reading would hang the test here
    // instead of failing it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(readTrimmedText(fifo), std::nullopt);
    ASSERT_TRUE(QFile::link("/dev/zero", dir + "/zero"));
    EXPECT_EQ(readBytes(dir + "/zero"), std::nullopt);
    // The limit is inclusive, and a longer file is refused whole, not cut: with 99, a file of 100
    // bytes gives nothing and one of 99 gives all its bytes.
    EXPECT_EQ(readBytes(put("big", QByteArray(100, 'x')), 99), std::nullopt);
    EXPECT_EQ(readBytes(put("fits", QByteArray(99, 'x')), 99), QByteArray(99, 'x'));
}

TEST_F(EngineFilesTest, JsonMembersByType)
{
    const QString f = put("f.json", R"({"n": 3, "x": 2.5, "s": "  text \n", "e": " ", "b": true})");
    EXPECT_EQ(jsonFileNumber(f, "n"), 3.0);
    EXPECT_EQ(jsonFileNumber(f, "x"), 2.5);
    EXPECT_EQ(jsonFileNumber(f, "s"), std::nullopt);
    EXPECT_EQ(jsonFileString(f, "s"), QStringLiteral("text"));
    EXPECT_EQ(jsonFileString(f, "e"), std::nullopt);
    EXPECT_EQ(jsonFileString(f, "b"), std::nullopt);
    // Valid JSON whose top level is an array has no members to look up, so it reads the same as
    // broken JSON.
    EXPECT_EQ(jsonFileNumber(put("list.json", "[1]"), "n"), std::nullopt);
    EXPECT_EQ(jsonFileNumber(put("bad.json", "{"), "n"), std::nullopt);
}

TEST_F(EngineFilesTest, ReviewRoundNeedsKindAndRoundAndCutsFractions)
{
    struct Case {
        const char* json;
        std::optional<ReviewProgress> expected;
    };
    // Without "max" the third field is 0, and the last four keep their defaults.
    const ReviewProgress nudge{ReviewProgress::Kind::Nudge, 2, 0, {}, {}, {}, {}};
    // Fractions are cut, not rounded: round 2.7 gives 2, max 3.9 gives 3 and prev_findings 1.2
    // gives 1.
    const ReviewProgress cut{ReviewProgress::Kind::Review, 2, 3, 4, 1, 0, 5};
    const Case cases[] = {
        {R"({"kind":"review","round":0})", std::nullopt},
        {R"({"kind":"Review","round":1})", std::nullopt},
        {R"({"round":1})", std::nullopt},
        {R"({"kind":"review","round":"2"})", std::nullopt},
        {R"({"kind":"nudge","round":2})", nudge},
        {R"({"kind":"review","round":2.7,"max":3.9,"findings":4,"prev_findings":1.2,"stall":0,"stall_limit":5})", cut},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readReviewProgress(put("review-progress.json", c.json)), c.expected) << c.json;
}

TEST_F(EngineFilesTest, OutcomeWordIsTrimmedAndSummaryKeptApart)
{
    EXPECT_EQ(readOutcome(put("o1", R"({"result":" blocked\n","summary":""})")),
              (OutcomeReading{WorkerOutcome::Blocked, std::nullopt}));
    // "success" is not an accepted result word, so the outcome stays empty, yet the summary
    // survives with its outer spaces.
    EXPECT_EQ(readOutcome(put("o2", R"({"result":"success","summary":" kept as is "})")),
              (OutcomeReading{std::nullopt, QStringLiteral(" kept as is ")}));
    EXPECT_EQ(readOutcome(put("o3", "[]")), OutcomeReading{});
}

TEST_F(EngineFilesTest, FrozenRecoveryFromTheTwoFiles)
{
    // A null pointer means that the file is not written at all. An unexhausted hung-recovery.json
    // is enough for Restarting, while GaveUp also needs stalled.json to say "hung"; exhausted
    // alone gives nothing. The string "yes" does not count as true.
    struct Case {
        const char* stalled;
        const char* hung;
        std::optional<FrozenRecovery> expected;
    };
    const Case cases[] = {
        {R"({"recovery":"hung"})", R"({"exhausted":true})", FrozenRecovery::GaveUp},
        {nullptr, "{}", FrozenRecovery::Restarting},
        {nullptr, R"({"exhausted":"yes"})", FrozenRecovery::Restarting},
        {R"({"recovery":"other"})", R"({"exhausted":false})", FrozenRecovery::Restarting},
        {nullptr, R"({"exhausted":true})", std::nullopt},
        {nullptr, nullptr, std::nullopt},
        {nullptr, "not json", std::nullopt},
    };
    int i = 0;
    for (const Case& c : cases) {
        // A new folder for each case, because a file left by the previous one would count as
        // present.
        const QString folder = test::makeTempDir(QStringLiteral("inst"));
        if (c.stalled)
            test::writeFile(folder + "/stalled.json", c.stalled);
        if (c.hung)
            test::writeFile(folder + "/hung-recovery.json", c.hung);
        EXPECT_EQ(readFrozenRecovery(folder), c.expected) << "case " << i++;
    }
}

TEST_F(EngineFilesTest, MessageLinesCountEveryLineAndTakeOnlyUuids)
{
    const QString id = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    // Three newlines split these bytes into four pieces, the second empty and the last
    // unterminated. The count is 3 but only one id is taken, so the count cannot be derived from
    // the ids.
    const auto lines = readMessageLines(put("u.jsonl", "not json\n\n{\"id\":\"nope\"}\n{\"id\":\"" + id.toUtf8() + "\"}"));
    EXPECT_EQ(lines.count, 3);
    // Must stop the test on failure, since the next check indexes the first element.
    ASSERT_EQ(lines.ids.size(), 1u);
    EXPECT_EQ(lines.ids[0], QUuid::fromString(id));
    EXPECT_EQ(readMessageLines(dir + "/missing"), MessageLines{});
}

TEST_F(EngineFilesTest, BaseShaAndPidShapes)
{
    EXPECT_EQ(validBaseSHA(QStringLiteral("abcdef")), std::nullopt);
    EXPECT_EQ(validBaseSHA(QStringLiteral("ABCDEF0")), QStringLiteral("ABCDEF0"));
    // Has 40 characters, but the final g is not a hex digit. The shortest accepted length is 7,
    // and letter case is kept.
    EXPECT_EQ(validBaseSHA(QStringLiteral("0123456789abcdef0123456789abcdef0123456g")), std::nullopt);
    EXPECT_EQ(validBaseSHA(QStringLiteral(" 0123456\n")), QStringLiteral("0123456"));

    EXPECT_EQ(parsePid(QStringLiteral(" 4242\n")), 4242);
    EXPECT_EQ(parsePid(QStringLiteral("+7")), 7);
    // Only the shape is judged here, so a negative number parses; isWatchdogAlive is what turns
    // such pids down.
    EXPECT_EQ(parsePid(QStringLiteral("-5")), -5);
    for (const char* bad : {"abc", "", "4242x", "2147483648", "1 2", "0x10"})
        EXPECT_EQ(parsePid(QString::fromLatin1(bad)), std::nullopt) << bad;
}

TEST_F(EngineFilesTest, WatchdogCountsOnlyWhenItsCommandLineNamesScriptAndInstance)
{
    const test::FakeProcess watchdog(QStringLiteral("bash /engine/bin/watchdog.sh app-0123456789ab"));
    // Runs the same script for another instance, so matching the script name alone would wrongly
    // report this one alive.
    const test::FakeProcess other(QStringLiteral("bash /engine/bin/watchdog.sh web-ba9876543210"));
    const test::FakeProcess stranger(QStringLiteral("vim notes.txt"));
    EXPECT_TRUE(isWatchdogAlive(qint32(watchdog.pid()), QStringLiteral("app-0123456789ab")));
    EXPECT_FALSE(isWatchdogAlive(qint32(other.pid()), QStringLiteral("app-0123456789ab")));
    EXPECT_FALSE(isWatchdogAlive(qint32(stranger.pid()), QStringLiteral("app-0123456789ab")));
    EXPECT_FALSE(isWatchdogAlive(std::nullopt, QStringLiteral("app-0123456789ab")));
    EXPECT_FALSE(isWatchdogAlive(0, QStringLiteral("app")));
    EXPECT_FALSE(isWatchdogAlive(-1, QStringLiteral("app")));
    EXPECT_FALSE(isWatchdogAlive(qint32(kNoSuchPid), QStringLiteral("app")));
}

TEST_F(EngineFilesTest, PipelinePidMustStillRunThePipelineScript)
{
    const test::FakeProcess pipeline(QStringLiteral("env A=1 bash /engine/bin/pipeline.sh"));
    // This test process is alive too, but a pid file naming it is stale: the pid was reused.
    const qint64 reused = ::getpid();
    struct Case {
        QJsonValue pid;
        bool alive;
    };
    // 2147483648 is one above the largest 32-bit signed value, 12.5 is not cut to 12, and the
    // string "1" is not converted.
    const Case cases[] = {
        {double(pipeline.pid()), true}, {double(reused), false}, {0, false},   {-3, false},
        {2147483648.0, false},          {12.5, false},           {"1", false}, {double(kNoSuchPid), false},
    };
    for (const Case& c : cases) {
        const QString f = put("pipeline-active.json", QJsonDocument(QJsonObject{{"pid", c.pid}}).toJson());
        EXPECT_EQ(isPipelineActive(f), c.alive) << c.pid.toVariant().toString().toStdString();
    }
    EXPECT_FALSE(isPipelineActive(dir + "/missing.json"));
}

TEST_F(EngineFilesTest, CommandLineOfAProcessFromProc)
{
    const test::FakeProcess p(QStringLiteral("bash /x/queue.sh run"));
    // The trailing 600 is not in the line passed to FakeProcess, so this expectation depends on
    // how that helper launches its process.
    EXPECT_EQ(processCommandLine(p.pid()), QStringLiteral("bash /x/queue.sh run 600"));
    EXPECT_EQ(processCommandLine(kNoSuchPid), std::nullopt);
    // One matching name from the list is enough.
    EXPECT_TRUE(processRuns(p.pid(), {QStringLiteral("pelquist"), QStringLiteral("queue.sh")}));
    EXPECT_FALSE(processRuns(p.pid(), {QStringLiteral("pipeline.sh")}));
}

TEST_F(EngineFilesTest, FileContentAndIds)
{
    EXPECT_FALSE(fileHasContent(put("empty", "")));
    EXPECT_TRUE(fileHasContent(put("one", "x")));
    EXPECT_FALSE(fileHasContent(dir + "/missing"));
    const QString taken = put("answer-taken.json", R"({"id":"a1"})");
    EXPECT_TRUE(fileHasID(taken, "a1"));
    EXPECT_FALSE(fileHasID(taken, "a2"));
    EXPECT_FALSE(fileHasID(put("n.json", R"({"id":1})"), "1"));
}

TEST_F(EngineFilesTest, EngineTimeStampsAreLocalWallClock)
{
    // The stamp carries no zone, so the expected value is built from local time too and the test
    // holds in any time zone.
    EXPECT_EQ(parseEngineDate(QStringLiteral("2025-03-01 07:05:00")),
              QDateTime(QDate(2025, 3, 1), QTime(7, 5), Qt::LocalTime).toUTC());
    // The shape is strict: a T separator, an unpadded month, a day that does not exist and a
    // leading space are each refused.
    for (const char* bad : {"2025-03-01T07:05:00", "2025-3-01 07:05:00", "2025-02-30 07:05:00", " 2025-03-01 07:05:00", ""})
        EXPECT_EQ(parseEngineDate(QString::fromLatin1(bad)), std::nullopt) << bad;
    EXPECT_EQ(readSince(put("offline.json", R"({"since":"2025-03-01 07:05:00"})")),
              QDateTime(QDate(2025, 3, 1), QTime(7, 5), Qt::LocalTime).toUTC());
    EXPECT_EQ(readSince(put("o2.json", R"({"since":1740800000})")), std::nullopt);
}

TEST_F(EngineFilesTest, PathsFromEngineFilesMustResolveInsideTheFolder)
{
    for (const char* good : {"20260301-093000-ab12", "a.b_c-d", "0f8e2c1a"})
        EXPECT_TRUE(isPathComponent(QString::fromLatin1(good))) << good;
    // Dots are allowed within a name, but "." and ".." would lead to another folder.
    for (const char* bad : {"", ".", "..", "../x", "a/b", "a b", "$(x)"})
        EXPECT_FALSE(isPathComponent(QString::fromLatin1(bad))) << bad;

    const QString state = test::makeTempDir(QStringLiteral("state"));
    const QString outside = put("secret", "x");
    test::writeFile(state + "/runs/r1/findings.jsonl", "{}");
    // The link lies inside the state folder while its target does not, so comparing path text
    // would accept it. The write above comes first because the link needs runs/r1 to exist.
    ASSERT_TRUE(QFile::link(outside, state + "/runs/r1/linked"));
    EXPECT_TRUE(resolvesInside(state + "/runs/r1/findings.jsonl", state));
    EXPECT_FALSE(resolvesInside(state + "/runs/r1/linked", state));
    EXPECT_FALSE(resolvesInside(state, state));
    // A path that does not exist yet is refused, so this check cannot approve a file before it is
    // created.
    EXPECT_FALSE(resolvesInside(state + "/runs/r1/missing", state));
}
