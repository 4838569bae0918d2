#include "dispatch/launch/DispatchLog.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

const QDateTime kAt(QDate(2025, 3, 1), QTime(21, 5, 9), Qt::LocalTime);

TEST(DispatchLog, TheFileLivesAtItsFixedPlaceInTheHomeFolder)
{
    EXPECT_EQ(DispatchLog::filePath(), QDir::homePath() + u("/.claude/supervisor/app-dispatch.log"));
}

TEST(DispatchLog, AppendingCreatesTheFoldersAndAddsOneLineAfterWhatIsThere)
{
    const QString file = makeTempDir(u("dispatch-log")) + u("/a/b/app-dispatch.log");
    DispatchLog::append(file, u("first"), kAt);
    EXPECT_EQ(readFile(file), QByteArray("2025-03-01 21:05:09  first\n"));

    // A file without a trailing line feed, and a message with line breaks, as they are.
    writeFile(file, "kept by hand");
    DispatchLog::append(file, u("two\nlines — ü"), kAt);
    EXPECT_EQ(readFile(file), QByteArray("kept by hand2025-03-01 21:05:09  two\nlines — ü\n").replace("ü", "\xc3\xbc"));
}

// A log that cannot be opened for appending keeps what it holds: the line is lost, not the log.
TEST(DispatchLog, ALogThatCannotBeOpenedIsNeverReplaced)
{
    const QString folder = makeTempDir(u("dispatch-log-busy"));
    // A folder in the log's place cannot be opened as a file by anyone, root included.
    const QString file = folder + u("/app-dispatch.log");
    QDir().mkpath(file + u("/inside"));
    DispatchLog::append(file, u("lost"), kAt);
    EXPECT_TRUE(QFileInfo(file).isDir());
    EXPECT_TRUE(QFileInfo::exists(file + u("/inside")));
}

TEST(DispatchLog, MessagesOfTheLaunch)
{
    EXPECT_EQ(DispatchLog::orphanSessionMessage(u("corvathane-app-1")),
              u("orphan session corvathane-app-1 (no instance) — closing before dispatch"));
    EXPECT_EQ(DispatchLog::outcomeMessage(u("/work/app"), true, 0, true, u("started\nrun=7\n")),
              u("project=/work/app launched=true exit=0 ok=true out=[started | run=7 | ]"));
    // The output is cut after its line feeds became " | ".
    const QString output = QString(998, QLatin1Char('x')) + u("\nyz");
    EXPECT_EQ(DispatchLog::outcomeMessage(u("/w"), false, -1, false, output),
              u("project=/w launched=false exit=-1 ok=false out=[") + QString(998, QLatin1Char('x')) + u(" |]"));
}

} // namespace
} // namespace orvane::test
