#include "engine/process/ChildProcess.h"
#include "support/TestSupport.h"
#include "EngineTestSupport.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

using namespace orvane;
using orvane::test::processAlive;

namespace {

ChildProcess::Options bash(const char* script)
{
    ChildProcess::Options options;
    options.program = "/bin/bash";
    options.arguments = {"-c", script};
    for (const QString& entry : QProcessEnvironment::systemEnvironment().toStringList())
        options.environment.append(entry.toUtf8());
    options.input = ChildProcess::Input::Null;
    return options;
}

// The first line the child writes, read without blocking for ever.
QByteArray firstLine(ChildProcess& child)
{
    QByteArray bytes;
    test::waitFor([&] {
        pollfd p{child.outputFd(), POLLIN, 0};
        if (::poll(&p, 1, 10) > 0) {
            char buffer[256];
            const ssize_t n = ::read(child.outputFd(), buffer, sizeof buffer);
            if (n > 0)
                bytes.append(buffer, n);
        }
        return bytes.contains('\n');
    });
    return bytes.left(bytes.indexOf('\n'));
}

// The session is made in the child itself, between fork and exec: no helper program stands
// between the caller and the command. A signal reaches the whole group.
TEST(ChildProcess, OwnSessionLeadsASessionAndItsGroup)
{
    auto options = bash("sleep 60 & s=$!; read -r sid pgid < <(ps -o sid= -o pgid= -p $$); "
                        "echo \"$$ $sid $pgid $s\"; wait");
    options.processGroup = ChildProcess::ProcessGroup::OwnSession;
    auto child = ChildProcess::start(options);
    ASSERT_TRUE(child.has_value()) << child.error().toStdString();
    const QList<QByteArray> ids = firstLine(*child).split(' ');
    ASSERT_EQ(ids.size(), 4);
    EXPECT_EQ(ids[0].toInt(), child->pid());
    EXPECT_EQ(ids[1].toInt(), child->pid()) << "the child leads its session";
    EXPECT_EQ(ids[2].toInt(), child->pid()) << "and its group";
    const pid_t sleeper = ids[3].toInt();
    ASSERT_GT(sleeper, 0);

    child->signal(SIGKILL);
    EXPECT_EQ(child->reap(), SIGKILL);
    EXPECT_TRUE(test::goneSoon(sleeper)) << "the signal went to the whole group";
}

TEST(ChildProcess, AChildNeverWaitedForIsKilledAndReaped)
{
    pid_t pid = -1;
    {
        auto child = ChildProcess::start(bash("sleep 60"));
        ASSERT_TRUE(child.has_value());
        pid = child->pid();
        EXPECT_TRUE(processAlive(pid));
    }
    EXPECT_FALSE(processAlive(pid));
    EXPECT_TRUE(test::liveChildren().isEmpty());
}

TEST(ChildProcess, StartFailureIsDescribed)
{
    auto options = bash("true");
    options.program = "/nonexistent/program";
    const auto child = ChildProcess::start(options);
    ASSERT_FALSE(child.has_value());
    EXPECT_FALSE(child.error().isEmpty());
}

// Files asked for are open read-only at their own descriptors (as bubblewrap reads its
// socket filter); one that cannot be opened, or a standard stream's number, fails the start.
TEST(ChildProcess, ReadFilesAreOpenAtTheirDescriptors)
{
    const QString folder = test::makeTempDir(QStringLiteral("child-read-files"));
    test::writeFile(folder + QStringLiteral("/three"), "three\n");
    test::writeFile(folder + QStringLiteral("/five"), "five\n");
    auto options = bash("read -r a <&3; read -r b <&5; echo \"$a $b\"");
    options.readFiles = {{3, (folder + QStringLiteral("/three")).toUtf8()}, {5, (folder + QStringLiteral("/five")).toUtf8()}};
    auto child = ChildProcess::start(options);
    ASSERT_TRUE(child.has_value()) << child.error().toStdString();
    EXPECT_EQ(firstLine(*child), QByteArray("three five"));
    EXPECT_EQ(child->reap(), 0);

    auto missing = bash("true");
    missing.readFiles = {{3, (folder + QStringLiteral("/absent")).toUtf8()}};
    const auto notStarted = ChildProcess::start(missing);
    ASSERT_FALSE(notStarted.has_value());
    EXPECT_FALSE(notStarted.error().isEmpty());

    auto standard = bash("true");
    standard.readFiles = {{0, (folder + QStringLiteral("/three")).toUtf8()}};
    EXPECT_FALSE(ChildProcess::start(standard).has_value());
}

} // namespace
