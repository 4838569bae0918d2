/*
 * Builds real git repositories for the work copy tests and lets a test change how git behaves.
 * Before the first test a global environment notes where the real git is and puts a wrapper ahead
 * of it on the PATH. The helpers here call the real git directly, so their setup commands bypass
 * the wrapper. Rules fills the rules file whose path is handed over in ORVANE_GIT_RULES, and
 * removes it afterwards.
 */
#include "GitFixture.h"

#include "support/TestSupport.h"
#include "persistence/WorkCopies.h"
#include "workcopies/WorkCopyGit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace orvane::test::git {

namespace {

// One path for the whole process, so two Rules objects alive together would write to and delete
// the same file.
QString rulesPath()
{
    return test::tempRoot() + QStringLiteral("/git-rules");
}

// Puts the wrapper first on the PATH before any command runs (the runner takes its PATH once)
// and gives every repository an author.
class WrapperEnvironment final : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Must come before PATH is changed below. Afterwards the search would find the wrapper,
        // and realGit() would return that.
        const QString real = QStandardPaths::findExecutable(QStringLiteral("git"));
        ASSERT_FALSE(real.isEmpty()) << "git is needed by these tests";
        qputenv("ORVANE_REAL_GIT", QFile::encodeName(real));
        qputenv("ORVANE_GIT_RULES", QFile::encodeName(rulesPath()));
        const QString wrapper = qEnvironmentVariable("ORVANE_SOURCE_DIR") + QStringLiteral("/tests/workcopies/fixtures/gitwrap");
        qputenv("PATH", QFile::encodeName(wrapper + QLatin1Char(':') + qEnvironmentVariable("PATH")));
        // Commits need a name and an email. `defaultBranch` makes makeEmptyRepository, which
        // passes no -b, start on main.
        test::writeFile(QDir::homePath() + QStringLiteral("/.gitconfig"),
                        "[user]\n\tname = Test\n\temail = test@example.invalid\n[init]\n\tdefaultBranch = main\n"
                        "[advice]\n\tdetachedHead = false\n[protocol \"file\"]\n\tallow = always\n");
    }
};

// Registered while static objects are set up, before main runs the tests. GoogleTest takes
// ownership of the environment and deletes it, and nothing needs to read the constant.
[[maybe_unused]] ::testing::Environment* const kWrapper = ::testing::AddGlobalTestEnvironment(new WrapperEnvironment);

// Also waits for the command, for up to two minutes. The caller owns the returned process.
QProcess* started(const QString& folder, const QStringList& args)
{
    auto* process = new QProcess;
    process->setProgram(realGit());
    process->setArguments(args);
    process->setWorkingDirectory(folder);
    // Puts error output into the same text, so that run can show git's own message when a command
    // fails.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->start();
    process->waitForFinished(120000);
    return process;
}

} // namespace

QString realGit()
{
    return qEnvironmentVariable("ORVANE_REAL_GIT");
}

// A failed command is recorded with EXPECT, so the test goes on and the caller gets whatever git
// printed. The trimming is what lets rev return a bare hash.
QString run(const QString& folder, const QStringList& args)
{
    std::unique_ptr<QProcess> process(started(folder, args));
    const QString out = QString::fromUtf8(process->readAll()).trimmed();
    EXPECT_TRUE(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0)
        << "git " << args.join(QLatin1Char(' ')).toStdString() << " in " << folder.toStdString() << ": " << out.toStdString();
    return out;
}

// For commands that are allowed to fail: the result is returned and no test failure is recorded.
bool tryRun(const QString& folder, const QStringList& args)
{
    std::unique_ptr<QProcess> process(started(folder, args));
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

QString commitFile(const QString& folder, const QString& relative, const QByteArray& content, const QString& message)
{
    const QString path = folder + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    test::writeFile(path, content);
    // The "--" keeps a file name that starts with a dash from being read as an option.
    run(folder, {QStringLiteral("add"), QStringLiteral("--"), relative});
    // Git refuses a commit without changes, so writing content that is already committed shows up
    // as a failure in run.
    run(folder, {QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"), message});
    return rev(folder, QStringLiteral("HEAD"));
}

QString rev(const QString& folder, const QString& revision)
{
    return run(folder, {QStringLiteral("rev-parse"), revision});
}

QString makeRepository(const QString& name)
{
    // The repository sits one level below its temporary folder, which leaves room beside it for
    // the origin.git that addOrigin creates.
    const QString top = test::makeTempDir(name) + QStringLiteral("/") + name;
    QDir().mkpath(top);
    run(top, {QStringLiteral("init"), QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("main")});
    // Written before the first commit but not part of it, since commitFile adds only the file it
    // is given. The result is two commits on main, and master and develop both point at the
    // second.
    test::writeFile(top + QStringLiteral("/.gitignore"), ".env\nnode_modules/\nbuild/\n*.log\n");
    commitFile(top, QStringLiteral("app/main.txt"), "first\n", QStringLiteral("first"));
    run(top, {QStringLiteral("add"), QStringLiteral(".gitignore")});
    run(top, {QStringLiteral("commit"), QStringLiteral("--quiet"), QStringLiteral("-m"), QStringLiteral("ignore")});
    run(top, {QStringLiteral("branch"), QStringLiteral("master")});
    run(top, {QStringLiteral("branch"), QStringLiteral("develop")});
    return top;
}

// There is no commit yet, so HEAD names a branch that does not exist and rev on it would fail.
QString makeEmptyRepository(const QString& name)
{
    const QString top = test::makeTempDir(name) + QStringLiteral("/") + name;
    QDir().mkpath(top);
    run(top, {QStringLiteral("init"), QStringLiteral("--quiet")});
    return top;
}

// Expects local branches main and develop, as makeRepository leaves them, because both are pushed
// by name.
QString addOrigin(const QString& repository, const QString& originHead)
{
    const QString origin = QFileInfo(repository).absolutePath() + QStringLiteral("/origin.git");
    run(QFileInfo(repository).absolutePath(),
        {QStringLiteral("init"), QStringLiteral("--quiet"), QStringLiteral("--bare"), origin});
    run(repository, {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), origin});
    run(repository, {QStringLiteral("push"), QStringLiteral("--quiet"), QStringLiteral("origin"), QStringLiteral("main"),
                     QStringLiteral("develop")});
    // Pushes main under another name, which gives a branch that exists on origin but has no local
    // counterpart.
    run(repository, {QStringLiteral("push"), QStringLiteral("--quiet"), QStringLiteral("origin"),
                     QStringLiteral("main:refs/heads/remote-only")});
    run(repository, {QStringLiteral("fetch"), QStringLiteral("--quiet"), QStringLiteral("origin")});
    // Sets which branch counts as origin's default. Git does not check that the target exists, so
    // originHead may name a branch that was never pushed.
    run(repository, {QStringLiteral("symbolic-ref"), QStringLiteral("refs/remotes/origin/HEAD"),
                     QStringLiteral("refs/remotes/origin/") + originHead});
    return origin;
}

void sparseFile(const QString& path, int mebibytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sets the length without writing data, so a file system with sparse files uses hardly any
    // space. The cast comes first because 2048 * 1024 * 1024 is 2147483648, one more than a 32-bit
    // int holds.
    ASSERT_TRUE(file.resize(qint64(mebibytes) * 1024 * 1024));
}

WorkCopy makeCopy(const QString& repository, const QString& folder, const QString& branch, const QString& base)
{
    // Creates the branch as well, so it must not exist yet, and `base` must name a commit in the
    // repository.
    run(repository, {QStringLiteral("worktree"), QStringLiteral("add"), QStringLiteral("--quiet"), QStringLiteral("-b"), branch,
                     folder, base});
    WorkCopy copy;
    copy.id = QUuid::createUuid();
    copy.checkoutRoot = folder;
    copy.path = folder;
    copy.sourceRoot = repository;
    copy.sourcePath = repository;
    copy.branch = branch;
    copy.baseRef = base;
    copy.baseSHA = rev(repository, base);
    copy.state = WorkCopy::State::Active;
    // For a linked worktree this is its own folder under the repository's .git/worktrees, so the
    // mark written there never appears as an untracked file in the copy.
    const QString gitFolder = run(folder, {QStringLiteral("rev-parse"), QStringLiteral("--absolute-git-dir")});
    test::writeFile(gitFolder + QStringLiteral("/orvane-copy"), WorkCopies::liveMark(copy.id).toUtf8() + "\n");
    return copy;
}

// Starts from no rules, even if an earlier process left a file behind.
Rules::Rules()
{
    QFile::remove(rulesPath());
}

// Runs even when a failed ASSERT ends the test early, so neither rules nor shortened timeouts
// reach the next test.
Rules::~Rules()
{
    QFile::remove(rulesPath());
    WorkCopies::shortenTimeouts(std::nullopt);
}

// Appends one line, such as `pattern|action|payload`, after those already there. Nothing is
// escaped, so a pattern or action must not contain "|" or a line break.
void Rules::add(const QString& pattern, const QString& action, const QString& payload)
{
    QFile file(rulesPath());
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write((pattern + QLatin1Char('|') + action + QLatin1Char('|') + payload + QLatin1Char('\n')).toUtf8());
}

void Rules::shortenTimeouts(double seconds)
{
    WorkCopies::shortenTimeouts(seconds);
}

} // namespace orvane::test::git
