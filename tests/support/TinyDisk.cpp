#include "support/TinyDisk.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace orvane::test {

namespace {

constexpr auto kFolderVariable = "ORVANE_TINY_DISK";

// The command that runs `program` with a tmpfs of `bytes` at `folder`, or nothing.
struct Mounter {
    QString name;
    QString program;
    QStringList arguments;
};

std::optional<Mounter> mounter(const QString& folder, qint64 bytes, const QStringList& command)
{
    const QString size = QString::number(bytes);
    const QString bwrap = QStandardPaths::findExecutable(QStringLiteral("bwrap"));
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    std::vector<Mounter> candidates;
    if (!bwrap.isEmpty())
        candidates.push_back({QStringLiteral("bwrap"), bwrap,
                              QStringList{QStringLiteral("--dev-bind"), QStringLiteral("/"), QStringLiteral("/"),
                                          QStringLiteral("--size"), size, QStringLiteral("--tmpfs"), folder,
                                          QStringLiteral("--die-with-parent"), QStringLiteral("--")}});
    if (!unshare.isEmpty())
        candidates.push_back({QStringLiteral("unshare"), unshare,
                              QStringList{QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                                          QStringLiteral("--kill-child"), QStringLiteral("--"), QStringLiteral("/bin/sh"),
                                          QStringLiteral("-c"),
                                          QStringLiteral("mount -t tmpfs -o size=\"$1\" tmpfs \"$2\" && shift 2 && exec \"$@\""),
                                          QStringLiteral("sh"), size, folder}});
    for (Mounter& candidate : candidates) {
        // Asked with a harmless command first: a namespace this machine refuses is passed over.
        QProcess probe;
        probe.start(candidate.program, QStringList(candidate.arguments) << QStringLiteral("/bin/true"));
        if (!probe.waitForFinished(60'000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            continue;
        candidate.arguments += command;
        return candidate;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> TinyDisk::folder()
{
    const QString folder = qEnvironmentVariable(kFolderVariable);
    if (folder.isEmpty())
        return std::nullopt;
    return folder;
}

TinyDisk::Run TinyDisk::runCurrentTestOnIt(qint64 bytes)
{
    Run run;
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(info->test_suite_name()),
                                                                       QString::fromUtf8(info->name()));
    const QString folder = makeTempDir(QStringLiteral("tiny-disk"));
    const std::optional<Mounter> how = mounter(folder, bytes, {QCoreApplication::applicationFilePath(), filter});
    if (!how) {
        run.output = QStringLiteral("neither bubblewrap nor unshare can mount a small tmpfs here, so the full disk "
                                    "is not tried");
        return run;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kFolderVariable), folder);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(how->program, how->arguments);
    run.ran = true;
    if (!child.waitForStarted(60'000)) {
        run.output = how->name + QStringLiteral(" did not start");
        std::fprintf(stderr, "%s\n", qPrintable(run.output));
        return run;
    }
    // The child's own tests wait with deadlines; this one covers a child that hangs.
    if (!child.waitForFinished(540'000)) {
        child.kill();
        child.waitForFinished(30'000);
    }
    run.output = QString::fromUtf8(child.readAll());
    std::fprintf(stdout, "----- on a tiny disk of %lld bytes (%s) -----\n%s----- end of the tiny disk's run -----\n",
                 static_cast<long long>(bytes), qPrintable(how->name), qPrintable(run.output));
    std::fflush(stdout);
    run.skipped = run.output.contains(QStringLiteral("[  SKIPPED ] 1 test"));
    run.passed = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
                 && (run.skipped || run.output.contains(QStringLiteral("[  PASSED  ] 1 test.")));
    return run;
}

QString TinyDisk::fill(const QString& folder, qint64 leave, const QString& name)
{
    const QString path = folder + QLatin1Char('/') + name;
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0) << "cannot make the filler";
    if (fd < 0)
        return path;
    // Big writes while they go, then ever smaller ones: the last byte the disk takes is taken.
    QByteArray block(1 << 20, 'f');
    for (qsizetype size = block.size(); size > 0;) {
        const ssize_t n = ::write(fd, block.constData(), static_cast<size_t>(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            EXPECT_EQ(errno, ENOSPC) << "the filler stopped for another reason";
            size /= 2;
        }
    }
    ::fsync(fd);
    EXPECT_EQ(freeBytes(folder), 0) << "the disk is not full";
    if (leave > 0) {
        const off_t size = ::lseek(fd, 0, SEEK_END);
        EXPECT_EQ(::ftruncate(fd, size - leave), 0);
        EXPECT_GE(freeBytes(folder), leave);
    }
    ::close(fd);
    return path;
}

void TinyDisk::makeRoom(const QString& filler)
{
    EXPECT_TRUE(QFile::remove(filler)) << "the filler could not go";
}

qint64 TinyDisk::freeBytes(const QString& folder)
{
    struct statvfs space{};
    if (::statvfs(QFile::encodeName(folder).constData(), &space) != 0)
        return -1;
    return static_cast<qint64>(space.f_bavail) * static_cast<qint64>(space.f_frsize);
}

} // namespace orvane::test
