/*
 * Checks how a PATH is put together from a login shell's answer and a fallback list. Many tests
 * hand probeLoginPath a small script as the shell, with a temporary home and a deadline, and
 * compare the whole string, so a wrong order fails as well as a missing folder. Scripts that leave
 * a background process write its pid to a file, which lets the test check that it ends with the
 * shell. The remaining tests use the real user's shell, let several threads ask one object at
 * once, and read the shared instance.
 */
#include "engine/process/ShellEnvironment.h"
#include "support/TestSupport.h"
#include "EngineTestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <unistd.h>

using namespace orvane;
using orvane::test::processAlive;

namespace {

using test::u;

// A stand-in login shell: a script that answers whatever the test wants.
QString fakeShell(const QString& folder, const QByteArray& body)
{
    const QString path = folder + QStringLiteral("/shell");
    test::writeFile(path, "#!/bin/sh\n" + body);
    // The script is started directly through its #! line, which needs the execute permission.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// The fallback for a home without node versions. Its order matters, because the expectations
// compare it as text.
QString fixedPart(const QString& home)
{
    return home + u("/.local/bin:/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin");
}

TEST(ShellEnvironment, MergeKeepsTheLoginOrderAndAddsWhatIsMissing)
{
    // The first place of a folder wins. With login "/a:/a:/b" and fallback "/b:/a:/c", the second
    // /a and the fallback's /b and /a are dropped, leaving "/a:/b:/c". Empty entries go as well;
    // in a PATH they would mean the current directory.
    const struct {
        const char* login;
        const char* fallback;
        const char* merged;
    } cases[] = {
        {"/a:/usr/bin:/b", "/h/.local/bin:/usr/local/bin:/usr/bin:/bin", "/a:/usr/bin:/b:/h/.local/bin:/usr/local/bin:/bin"},
        {"::/a::/b:", "/c", "/a:/b:/c"},
        {"/a:/a:/b", "/b:/a:/c", "/a:/b:/c"},
        {"", "/x:/y", "/x:/y"},
        {"/x", "", "/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellEnvironment::mergePaths(u(c.login), u(c.fallback)), u(c.merged)) << c.login;
}

TEST(ShellEnvironment, FallbackListsToolFoldersThenNodeVersionsNewestFirst)
{
    const QString home = test::makeTempDir(QStringLiteral("home"));
    EXPECT_EQ(ShellEnvironment::fallbackPath(home), fixedPart(home));
    EXPECT_FALSE(ShellEnvironment::fallbackPath(home).contains(u("/opt/homebrew"))) << "no macOS folders";

    const QString nodes = home + u("/.nvm/versions/node");
    // Created out of order, with v9 next to v10: sorted as text, v9.11.2 would come out as the
    // newest, while by number it belongs behind v10.0.0.
    for (const char* name : {"v9.11.2", "v22.1.0", "v10.0.0", "v18.0.0", "v20.1.0"})
        QDir().mkpath(nodes + QLatin1Char('/') + u(name));
    // Entries are taken as they are, folder or not.
    test::writeFile(nodes + u("/v8.0.0"), "not a folder");
    const QString expected = fixedPart(home) + u(":") + nodes + u("/v22.1.0/bin:") + nodes + u("/v20.1.0/bin:") + nodes
        + u("/v18.0.0/bin:") + nodes + u("/v10.0.0/bin:") + nodes + u("/v9.11.2/bin:") + nodes + u("/v8.0.0/bin");
    EXPECT_EQ(ShellEnvironment::fallbackPath(home), expected);
}

TEST(ShellEnvironment, ProbeTakesTheLoginShellsAnswer)
{
    const QString home = test::makeTempDir(QStringLiteral("home"));
    const QString fallback = fixedPart(home);
    // Every expected value ends in what the fallback adds. In the first case /usr/bin is already
    // in the answer, so the fallback's own copy is missing from the tail. An answer without a
    // slash, or one that is not valid UTF-8, is dropped whole, even when it starts with /a.
    const struct {
        const char* name;
        // The last script only answers if its first argument is -lc, then runs the question from
        // the second one. It puts one folder before the PATH it was given, so any starting folder
        // outside the fallback would show up in the result.
        QByteArray shell;
        QString expected;
    } cases[] = {
        {"an answer is merged", "printf %s /a:/usr/bin:/b\n",
         u("/a:/usr/bin:/b:") + home + u("/.local/bin:/usr/local/bin:/bin:/usr/sbin:/sbin")},
        {"white space and line ends are trimmed", "printf '  /a::/b \\n\\n'\n", u("/a:/b:") + fallback},
        {"the exit status does not matter", "printf %s /a\nexit 3\n", u("/a:") + fallback},
        {"nothing answered", "exit 0\n", fallback},
        {"no slash in the answer", "printf %s 'not a path'\n", fallback},
        {"an undecodable answer counts as empty", "printf '/a\\377\\376'\n", fallback},
        // Asked as a login shell for its PATH, starting from the fallback list.
        {"asked the right question", "[ \"$1\" = -lc ] || exit 1\nPATH=/from/profile:$PATH\neval \"$2\"\n",
         u("/from/profile:") + fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shell = fakeShell(test::makeTempDir(QStringLiteral("shell")), c.shell);
        EXPECT_EQ(ShellEnvironment::probeLoginPath({shell, home, std::chrono::milliseconds(5000)}), c.expected);
    }
    // A shell that cannot be started leads to the same result as one that says nothing.
    EXPECT_EQ(ShellEnvironment::probeLoginPath({u("/nonexistent/shell"), home, std::chrono::milliseconds(5000)}), fallback);
}

TEST(ShellEnvironment, SlowStartUpFilesGiveTheFallbackAtTheDeadline)
{
    const QString home = test::makeTempDir(QStringLiteral("home"));
    const QString folder = test::makeTempDir(QStringLiteral("shell"));
    const QString pidFile = folder + u("/sleeper");
    // The wait holds the script for 30 seconds, far beyond the 300 ms deadline, so /late in the
    // result would mean that the deadline was not kept.
    const QString shell = fakeShell(folder, "sleep 30 &\necho $! > '" + pidFile.toUtf8() + "'\nwait\nprintf %s /late\n");
    EXPECT_EQ(ShellEnvironment::probeLoginPath({shell, home, std::chrono::milliseconds(300)}), fixedPart(home));
    // The start-up file's own work ends with the shell.
    const pid_t sleeper = test::readFile(pidFile).trimmed().toInt();
    // An unwritten pid file reads as 0, which is no process to ask about.
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(test::goneSoon(sleeper));
}

// A start-up file that leaves a background process behind, holding the output or not: the
// answer is taken when the shell ends, and that process ends with the shell.
TEST(ShellEnvironment, StartUpFilesBackgroundWorkEndsWithANormalAnswer)
{
    const QString home = test::makeTempDir(QStringLiteral("home"));
    // Without a redirect the sleep inherits the shell's output and keeps it open for 300 seconds,
    // so reading to the end of the output would run into the deadline. With the redirect the
    // output closes, but the process still has to go.
    for (const QByteArray& redirect : {QByteArray(), QByteArray(" >/dev/null 2>&1")}) {
        SCOPED_TRACE(redirect.isEmpty() ? "holding the output" : "output elsewhere");
        const QString folder = test::makeTempDir(QStringLiteral("shell"));
        const QString pidFile = folder + u("/holder");
        const QString shell = fakeShell(folder, "sleep 300" + redirect + " &\necho $! > '" + pidFile.toUtf8() + "'\nprintf %s /a\n");
        // The result must hold /a; giving up at the 20 second deadline would yield the fallback
        // alone.
        EXPECT_EQ(ShellEnvironment::probeLoginPath({shell, home, std::chrono::milliseconds(20000)}), u("/a:") + fixedPart(home));
        const pid_t holder = test::readFile(pidFile).trimmed().toInt();
        ASSERT_GT(holder, 0);
        EXPECT_TRUE(test::goneSoon(holder));
        // Reached even if the check above fails, because EXPECT does not stop the test.
        test::killLeftover(holder);
    }
}

// The shell named in the password database, read here from /etc/passwd itself; neither $SHELL
// nor the /bin/bash fallback may stand in for it.
TEST(ShellEnvironment, LoginShellComesFromThePasswordDatabase)
{
    QFile passwd(u("/etc/passwd"));
    ASSERT_TRUE(passwd.open(QIODevice::ReadOnly));
    QString listed;
    for (const QByteArray& line : passwd.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        // A passwd line has seven fields, with the user id third and the shell last. An empty id
        // would convert to 0 and match root, hence the extra check.
        if (fields.size() >= 7 && fields.at(2).toLongLong() == qlonglong(::getuid()) && !fields.at(2).isEmpty()) {
            listed = QString::fromUtf8(fields.at(6));
            break;
        }
    }
    // Without a usable listed shell there is nothing to compare with, so the test is skipped
    // rather than failed.
    if (listed.isEmpty() || !QFileInfo(listed).isExecutable() || listed.endsWith(u("nologin")) || listed.endsWith(u("/false")))
        GTEST_SKIP() << "this user has no usable login shell in /etc/passwd";
    const QByteArray savedShell = qgetenv("SHELL");
    // A path that does not exist would be easy to spot in the result if $SHELL were consulted.
    qputenv("SHELL", "/nonexistent/other-shell");
    const QString shell = ShellEnvironment::userLoginShell();
    const ShellEnvironment::Probe probe = ShellEnvironment::defaultProbe();
    qputenv("SHELL", savedShell);
    EXPECT_EQ(shell, listed);
    // The probe may hold another shell than the listed one: for a fish user it is /bin/bash.
    EXPECT_EQ(probe.shell, ShellEnvironment::probeShellFor(listed));
}

// A login shell of the sh family is asked itself; one that words the question otherwise
// (fish hands PATH back as a list, csh has no `$PATH` of that form) is stood in for by bash.
TEST(ShellEnvironment, ShellsOutsideTheShFamilyAreAskedThroughBash)
{
    // The whole file name decides, not its ending: "fishy-sh" ends in "sh" and still goes through
    // bash. Accepted shells keep their own path, so /usr/local/bin/ksh93 is asked where it is.
    const struct {
        const char* login;
        const char* asked;
    } cases[] = {
        {"/bin/bash", "/bin/bash"},         {"/usr/bin/zsh", "/usr/bin/zsh"},   {"/bin/sh", "/bin/sh"},
        {"/bin/dash", "/bin/dash"},         {"/bin/mksh", "/bin/mksh"},         {"/usr/local/bin/ksh93", "/usr/local/bin/ksh93"},
        {"/usr/bin/fish", "/bin/bash"},     {"/usr/bin/nu", "/bin/bash"},       {"/bin/tcsh", "/bin/bash"},
        {"/bin/csh", "/bin/bash"},          {"/usr/bin/xonsh", "/bin/bash"},    {"/usr/bin/fishy-sh", "/bin/bash"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShellEnvironment::probeShellFor(u(c.login)), u(c.asked)) << c.login;
}

TEST(ShellEnvironment, RealLoginShellAnswers)
{
    const ShellEnvironment::Probe probe = ShellEnvironment::defaultProbe();
    EXPECT_TRUE(QDir::isAbsolutePath(probe.shell)) << probe.shell.toStdString();
    EXPECT_EQ(probe.deadline, std::chrono::milliseconds(3000));
    // The real answer differs between users, so only what the fallback guarantees is checked, and
    // that no folder appears twice.
    QStringList parts = ShellEnvironment::probeLoginPath(probe).split(QLatin1Char(':'));
    EXPECT_TRUE(parts.contains(u("/usr/bin")));
    EXPECT_TRUE(parts.contains(probe.home + u("/.local/bin")));
    // removeDuplicates returns how many entries it removed.
    EXPECT_EQ(parts.removeDuplicates(), 0);
}

TEST(ShellEnvironment, ConcurrentFirstCallersShareOneComputation)
{
    std::atomic<int> computations{0};
    std::vector<QString> answers(8);
    // Sized once here, since atomics cannot be moved when a vector grows. A 0 means that this
    // caller has not started yet.
    std::vector<std::atomic<int>> callerThreads(answers.size());
    // The computation ends only once every other caller waits for it.
    ShellEnvironment environment([&] {
        ++computations;
        const int self = test::currentThreadID();
        // Bounds the wait, so a caller that never goes to sleep makes the computation end late
        // instead of hanging the test.
        QDeadlineTimer deadline(std::chrono::seconds(60));
        auto othersWait = [&] {
            // The computing thread is awake and is left out by its id; each other caller must have
            // stored its id and be asleep.
            return std::ranges::all_of(callerThreads, [&](const std::atomic<int>& t) { return t == self || (t != 0 && test::threadAsleep(t)); });
        };
        while (!othersWait() && !deadline.hasExpired())
            QThread::msleep(2);
        return u("/probed:/usr/bin");
    });
    std::vector<std::thread> callers;
    for (std::size_t i = 0; i < answers.size(); ++i)
        callers.emplace_back([&, i] {
            // Stored before the call, because a caller blocked in loginPath could no longer report
            // its id and the computation would wait for it until the deadline.
            callerThreads[i] = test::currentThreadID();
            answers[i] = environment.loginPath();
        });
    for (auto& t : callers)
        t.join();
    EXPECT_EQ(computations.load(), 1);
    for (const QString& a : answers)
        EXPECT_EQ(a, u("/probed:/usr/bin"));
    // A later call gets the kept answer, and the count below stays at 1.
    EXPECT_EQ(environment.loginPath(), u("/probed:/usr/bin"));
    EXPECT_EQ(computations.load(), 1);
}

TEST(ShellEnvironment, SharedPathUnderTestsKeepsTheInheritedPathFirst)
{
    const QStringList inherited = qEnvironmentVariable("PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList parts = ShellEnvironment::shared().loginPath().split(QLatin1Char(':'));
    // One extra folder may stand before the inherited ones; it is taken off so that the order
    // behind it can be compared.
    if (!parts.isEmpty() && parts.first().endsWith(u("/codex-bin")))
        parts.removeFirst();
    // Stops here on an empty PATH, as first() must not be called on an empty list.
    ASSERT_FALSE(inherited.isEmpty());
    EXPECT_EQ(parts.first(), inherited.first());
    EXPECT_TRUE(parts.contains(QDir::homePath() + u("/.local/bin")));
}

} // namespace
