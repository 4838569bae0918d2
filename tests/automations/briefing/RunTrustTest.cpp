// A run's folder is trusted only after the folder it stands for.
#include "agents/ClaudeCodeConfig.h"
#include "automations/briefing/RunTrust.h"

#include "../WatchTestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace orvane;
using namespace orvane::test;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

// Claude Code's configuration is the user's file that agents can write: a pipe there is
// read as no trust, never waited on.
TEST(RunTrust, APipeForTheConfigurationIsNeverWaitedOn)
{
    const QString root = QDir(makeTempDir(u("run-trust-pipe"))).canonicalPath();
    const QString file = root + u("/.claude.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    RunTrust::Answer answer = RunTrust::Answer::Marked;
    EXPECT_TRUE(returnsWithoutWaitingOn(file, [&] { answer = RunTrust::trustRunFolder(root + u("/copy"), root + u("/source"), file); }));
    EXPECT_EQ(answer, RunTrust::Answer::SourceNotTrusted);
}

TEST(RunTrust, ACopyIsTrustedOnlyWhenItsSourceIs)
{
    for (const bool sourceTrusted : {false, true}) {
        SCOPED_TRACE(sourceTrusted);
        const QString root = QDir(makeTempDir(u("run-trust"))).canonicalPath();
        const QString source = makeRepository(u("run-trust-source"));
        const QString copy = root + u("/copies/app-1234abcd");
        QDir().mkpath(copy);
        const QString file = root + u("/.claude.json");
        write(file, "{\"projects\":{}}");
        if (sourceTrusted)
            ASSERT_TRUE(ClaudeCodeConfig::markTrusted(source, file));
        const QByteArray before = readAll(file);

        const RunTrust::Answer answer = RunTrust::trustRunFolder(copy, source, file);
        const ClaudeCodeConfig::Trust now = ClaudeCodeConfig::isTrusted(copy, readAll(file), std::nullopt);
        if (sourceTrusted) {
            EXPECT_EQ(answer, RunTrust::Answer::Marked);
            EXPECT_EQ(now, ClaudeCodeConfig::Trust::Trusted);
        } else {
            EXPECT_EQ(answer, RunTrust::Answer::SourceNotTrusted);
            EXPECT_EQ(readAll(file), before) << "nothing written: the start gate asks";
            EXPECT_NE(now, ClaudeCodeConfig::Trust::Trusted);
        }
    }
}
