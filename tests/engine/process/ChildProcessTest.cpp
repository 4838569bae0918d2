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

ChildProcess::Options zsh(const char* script)
{
    ChildProcess::Options options;
    options.program = "/bin/zsh";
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

TEST(ChildProcess, FindsTheSessionItsChildLeads)
{
    auto options = zsh("trap '' TERM; /usr/bin/perl -MPOSIX -e 'POSIX::setsid(); exec @ARGV' /bin/sleep 60 & print -r -- $!; wait");
    options.processGroup = ChildProcess::ProcessGroup::OwnGroup;
    auto child = ChildProcess::start(options);
    ASSERT_TRUE(child.has_value()) << child.error().toStdString();
    const pid_t leader = firstLine(*child).toInt();
    ASSERT_GT(leader, 0);
    // The session exists once the child has called setsid.
    ASSERT_TRUE(test::waitFor([&] { return !child->groupsLedByChildren().isEmpty(); }));
    EXPECT_EQ(child->groupsLedByChildren(), QList<pid_t>{leader});

    // The shell first: once its session is gone, its wait returns and it may end on its own.
    const QList<pid_t> groups = child->groupsLedByChildren();
    child->signal(SIGKILL);
    EXPECT_EQ(child->reap(), SIGKILL);
    for (const pid_t group : groups)
        ::kill(-group, SIGKILL);
    EXPECT_TRUE(test::goneSoon(leader));
    EXPECT_TRUE(child->groupsLedByChildren().isEmpty());
}

TEST(ChildProcess, AChildNeverWaitedForIsKilledAndReaped)
{
    pid_t pid = -1;
    {
        auto child = ChildProcess::start(zsh("sleep 60"));
        ASSERT_TRUE(child.has_value());
        pid = child->pid();
        EXPECT_TRUE(processAlive(pid));
    }
    EXPECT_FALSE(processAlive(pid));
    EXPECT_TRUE(test::liveChildren().isEmpty());
}

TEST(ChildProcess, StartFailureIsDescribed)
{
    auto options = zsh("true");
    options.program = "/nonexistent/program";
    const auto child = ChildProcess::start(options);
    ASSERT_FALSE(child.has_value());
    EXPECT_FALSE(child.error().isEmpty());
}

} // namespace
