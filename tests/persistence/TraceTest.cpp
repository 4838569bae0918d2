/*
 * Checks how Trace turns a set of fields into one JSON line and how that line reaches a file:
 * folder creation, access modes, rotation by size, choice of path and order. Formatting is
 * compared byte for byte without a file, and append works on temporary folders. Lines sent through
 * Trace::line must be waited for with waitForLines before the file is read. The directory setting
 * is shared by the whole process, so the tests that set it clear it at their end. The last test
 * covers the log message for a failed command.
 */
#include "persistence/Trace.h"

#include "LogCapture.h"
#include "model/common/Log.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orvane;

namespace {

QString traceText(const char16_t* text)
{
    return QString::fromUtf16(text);
}

QByteArray filled(qint64 size)
{
    // The content need not be trace lines, since rotation is judged here by size alone.
    return QByteArray(size, 'x');
}

} // namespace

TEST(Trace, LineFormat)
{
    struct Case {
        Trace::Fields fields;
        QByteArray line;
    };
    // In the row with nine fields the values 1 to 9 give each key's place in the line, while the
    // caller lists them in another order.
    const Case cases[] = {
        {{}, "{}\n"},
        // Keys go in their fixed order whatever the caller listed first; others are dropped.
        {{{"detail", "d"}, {"reason", "r"}, {"kind", "relay"}}, R"({"kind":"relay","detail":"d"})" "\n"},
        {{{"file", "8"}, {"project", "7"}, {"chat", "6"}, {"report", "5"}, {"dispatch", "4"}, {"task", "3"},
          {"kind", "2"}, {"ts", "1"}, {"detail", "9"}},
         R"({"ts":"1","kind":"2","task":"3","dispatch":"4","report":"5","chat":"6","project":"7","file":"8","detail":"9"})"
         "\n"},
        {{{"detail", QStringLiteral("say \"hi\" \\ now\r\nnext\tcol\x01\x1f")}},
         R"({"detail":"say \"hi\" \\ now\r\nnext\tcol\u0001\u001f"})" "\n"},
        // Other characters go as they are, in UTF-8, the slash included.
        {{{"project", traceText(u"проєкт/é ✓")}}, QStringLiteral("{\"project\":\"%1\"}\n").arg(traceText(u"проєкт/é ✓")).toUtf8()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Trace::format(c.fields), c.line);
}

TEST(Trace, HostileValuesStayOneJsonObjectOnOneLine)
{
    // Tries to close the object and start a second one. The zero character is really in the
    // string, because QStringLiteral takes its length from the literal and does not stop at a
    // zero.
    const QString hostile = QStringLiteral("\"}\n{\"kind\":\"forged\\\"\u0000\u2028end");
    const QByteArray line = Trace::format({{"kind", "relay"}, {"detail", hostile}});
    ASSERT_TRUE(line.endsWith('\n'));
    // Readers split the file at line feeds, so a raw one inside a value would turn one record into
    // two.
    EXPECT_EQ(line.count('\n'), 1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << line.constData();
    // Reading the value back unchanged shows that it was escaped, not stripped or shortened.
    EXPECT_EQ(document.object().value("detail").toString(), hostile);
    EXPECT_EQ(document.object().value("kind").toString(), QStringLiteral("relay"));
}

TEST(Trace, TimestampIsLocalWallClock)
{
    const QDateTime moment(QDate(2025, 3, 1), QTime(9, 5, 7), Qt::LocalTime);
    EXPECT_EQ(Trace::timestamp(moment), QStringLiteral("2025-03-01 09:05:07"));
    // The same instant given in UTC is converted back to local time. The expected text holds in
    // any machine zone, because the moment was built from local time.
    EXPECT_EQ(Trace::timestamp(moment.toUTC()), QStringLiteral("2025-03-01 09:05:07"));
}

TEST(Trace, AppendCreatesTheFolderThenAppends)
{
    // Neither a nor b exists yet, so two levels have to be made.
    const QString file = test::makeTempDir(QStringLiteral("trace-new")) + QStringLiteral("/a/b/app-trace.jsonl");
    Trace::append(file, "{\"kind\":\"one\"}\n");
    Trace::append(file, "{\"kind\":\"two\"}\n");
    EXPECT_EQ(test::readFile(file), QByteArray("{\"kind\":\"one\"}\n{\"kind\":\"two\"}\n"));
}

int modeOf(const QString& path)
{
    struct stat info {};
    // The value -1 equals no mode, so a missing path fails the comparison instead of passing by
    // chance.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // Drops the file type and keeps the permission bits along with set-user, set-group and sticky.
    return static_cast<int>(info.st_mode & 07777);
}

TEST(Trace, FileAndFolderAreTheUsersOnly)
{
    const QString root = test::makeTempDir(QStringLiteral("trace-modes"));
    const QString made = root + QStringLiteral("/new/app-trace.jsonl");
    Trace::append(made, "{}\n");
    EXPECT_EQ(modeOf(made), 0600);
    EXPECT_EQ(modeOf(root + QStringLiteral("/new")), 0700);

    // Made open by an earlier version: tightened on the next line.
    const QString old = root + QStringLiteral("/old/app-trace.jsonl");
    test::writeFile(old, "{}\n");
    // Set explicitly, so that the starting modes do not depend on the umask of the test run.
    ASSERT_EQ(::chmod(QFile::encodeName(old).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(root + QStringLiteral("/old")).constData(), 0755), 0);
    Trace::append(old, "{}\n");
    EXPECT_EQ(modeOf(old), 0600);
    EXPECT_EQ(modeOf(root + QStringLiteral("/old")), 0700);
    EXPECT_EQ(test::readFile(old), QByteArray("{}\n{}\n"));
}

TEST(Trace, RotatesOnlyAboveFourMebibytes)
{
    const QString dir = test::makeTempDir(QStringLiteral("trace-rotate"));
    const QString file = dir + QStringLiteral("/app-trace.jsonl");
    const QByteArray line = "{\"kind\":\"next\"}\n";

    // Exactly at the limit: the line is appended.
    test::writeFile(file, filled(Trace::kRotationSize));
    // The size is judged before the line is added, so a file may end up over the limit by the
    // length of its last line.
    Trace::append(file, line);
    EXPECT_EQ(QFileInfo(file).size(), Trace::kRotationSize + line.size());
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".1")));

    // One byte more: moved aside over an older ".1", and a new file holds just the line.
    test::writeFile(file, filled(Trace::kRotationSize + 1));
    test::writeFile(file + QStringLiteral(".1"), "older generation");
    Trace::append(file, line);
    EXPECT_EQ(test::readFile(file), line);
    EXPECT_EQ(QFileInfo(file + QStringLiteral(".1")).size(), Trace::kRotationSize + 1);
    // One earlier generation is kept: the file and its ".1", with nothing left over from the move.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(Trace, RotatingAMissingFileDoesNothing)
{
    const QString dir = test::makeTempDir(QStringLiteral("trace-missing"));
    rotateTraceFile(dir + QStringLiteral("/app-trace.jsonl"));
    // Neither an empty trace file nor an empty ".1" may appear.
    EXPECT_TRUE(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST(Trace, EngineFileFollowsTheDirectorySetting)
{
    // An empty setting means none, and the path then falls back to the folder named in the
    // environment.
    Trace::setDirectory({});
    EXPECT_EQ(Trace::directory(), std::nullopt);
    EXPECT_EQ(Trace::engineFilePath(), qEnvironmentVariable("SUPERVISOR_STATE_DIR") + QStringLiteral("/app-trace.jsonl"));
    const QString folder = test::makeTempDir(QStringLiteral("trace-dir"));
    Trace::setDirectory(folder);
    EXPECT_EQ(Trace::engineFilePath(), folder + QStringLiteral("/app-trace.jsonl"));
    Trace::setDirectory({});
}

TEST(Trace, UnderTestsLinesGoToAPrivateFileInOrder)
{
    const QString engineState = qEnvironmentVariable("SUPERVISOR_STATE_DIR");
    // Points the engine's setting at the real state folder on purpose: if lines followed it under
    // tests, they would land there and the last check would find the file.
    Trace::setDirectory(engineState);
    const QString file = Trace::filePath();
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("orvane-trace-tests.jsonl"));
    EXPECT_FALSE(file.startsWith(engineState + QStringLiteral("/")));
    EXPECT_EQ(QFileInfo(QFileInfo(file).absolutePath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    // Lines left by an earlier run or test would break the exact count below.
    QFile::remove(file);

    for (int i = 0; i < 200; ++i)
        Trace::line({{"kind", "relay"}, {"task", QString::number(i)}});
    // The lines may still be on their way when the loop ends; reading without this wait could find
    // only part of them.
    Trace::waitForLines();

    const QList<QByteArray> lines = test::readFile(file).split('\n');
    ASSERT_EQ(lines.size(), 201); // the last line feed leaves an empty tail
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(lines.at(i), QStringLiteral("{\"kind\":\"relay\",\"task\":\"%1\"}").arg(i).toUtf8());
    EXPECT_FALSE(QFileInfo::exists(engineState + QStringLiteral("/app-trace.jsonl")));
    Trace::setDirectory({});
}

TEST(Trace, LogCommandFailure)
{
    struct Case {
        QString label;
        int status;
        QString output;
        QString logged;
    };
    const QString longLine = QString(1'000, QLatin1Char('y'));
    // Characters are what the user sees: a flag is one character made of two code points.
    QString flags;
    // Each flag is two code points and four UTF-16 units. Cutting at 300 characters keeps 300
    // flags, or 1'200 units, whereas QString::left(300) would keep only 75.
    QString flagsCut;
    for (int i = 0; i < 400; ++i) {
        flags += traceText(u"\U0001F1FA\U0001F1E6");
        if (i < 300)
            flagsCut += traceText(u"\U0001F1FA\U0001F1E6");
    }
    // The first non-empty line of the output is logged, cut to 300 characters. With no such line
    // the message still ends in the colon and space.
    const Case cases[] = {
        {"verify.sh", 2, "\n\nfirst problem\nsecond", "verify.sh failed (exit 2): first problem"},
        {"usage.sh", 1, "", "usage.sh failed (exit 1): "},
        {"usage.sh", -1, "\n\n", "usage.sh failed (exit -1): "},
        {"long", 3, longLine + "\nmore", "long failed (exit 3): " + longLine.left(300)},
        {"flags", 4, flags, "flags failed (exit 4): " + flagsCut},
        // A label holding placeholders is written as it is.
        {"odd %2 %3", 5, "out %1", "odd %2 %3 failed (exit 5): out %1"},
    };
    test::LogCapture capture("app.orvane.engine");
    for (const Case& c : cases) {
        // The whole list is compared below, so a line kept from the previous case would fail this
        // one.
        capture.clear();
        Trace::logCommandFailure(lcEngine(), c.label, c.status, c.output);
        EXPECT_EQ(capture.lines(), QStringList{c.logged});
    }
}
