#include "week/WidgetLeftovers.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using namespace Qt::StringLiterals;

// A stand-in widget: `sleep` copied under the widget's name, so the kernel names the process
// after it.
QString installStandIn(const QString& folder)
{
    QDir().mkpath(folder);
    const QString path = folder + u'/' + QString::fromLatin1(WidgetLeftovers::kExecutable);
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(u"/bin/sleep"_s, path));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

bool startStandIn(QProcess& process, const QString& path)
{
    process.start(path, {u"300"_s});
    if (!process.waitForStarted(30000))
        return false;
    // Started means exec'd: wait until the kernel shows the new name.
    return waitFor([&] {
        QFile comm(u"/proc/%1/comm"_s.arg(process.processId()));
        return comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == QByteArray(WidgetLeftovers::kExecutable).left(15);
    });
}

TEST(WidgetLeftovers, EndsOnlyAReplacedWidgetStartedFromThisInstallation)
{
    const QString root = makeTempDir(u"widget-leftovers"_s);
    const QString bin = root + u"/bin"_s;
    EXPECT_FALSE(WidgetLeftovers::expectedPath(bin)); // nothing installed: nothing to look for
    const QString mine = installStandIn(bin);
    const QString elsewhere = installStandIn(root + u"/other-copy"_s);
    const std::optional<QString> expected = WidgetLeftovers::expectedPath(bin);
    ASSERT_TRUE(expected);

    QProcess current, old, other;
    ASSERT_TRUE(startStandIn(old, mine));
    // An update replaces the file: the running process's executable is now "(deleted)".
    installStandIn(bin);
    ASSERT_TRUE(startStandIn(current, mine));
    ASSERT_TRUE(startStandIn(other, elsewhere));
    EXPECT_EQ(WidgetLeftovers::launchPath(int(old.processId())), expected);

    EXPECT_EQ(WidgetLeftovers::endLeftOvers(*expected), 1);
    EXPECT_TRUE(old.waitForFinished(30000));
    EXPECT_EQ(old.exitStatus(), QProcess::CrashExit); // ended by the signal
    EXPECT_EQ(current.state(), QProcess::Running);
    EXPECT_EQ(other.state(), QProcess::Running);
    EXPECT_EQ(WidgetLeftovers::endLeftOvers(*expected), 0);

    for (QProcess* p : {&current, &other}) {
        p->kill();
        p->waitForFinished(30000);
    }
}

} // namespace
} // namespace orvane::test
