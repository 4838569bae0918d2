// Terminal windows start through a stub `x-terminal-emulator` first on the PATH that writes
// down the arguments it was given, one per line.
#include "platform/TerminalLauncher.h"

#include "support/TestSupport.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QFileDevice>

#include <gtest/gtest.h>

using namespace orvane;
using platform::TerminalLauncher;

namespace {

// Puts its folder first on the PATH for as long as it lives. The old PATH stays behind it, so the
// stub still finds mv. The PATH belongs to the whole process, and the destructor puts it back for
// the tests that follow.
struct StubTerminal {
    QString folder = test::makeTempDir(QStringLiteral("terminal-stub"));
    QString log = folder + QStringLiteral("/argv.log");
    QByteArray oldPath = qgetenv("PATH");

    StubTerminal()
    {
        QFile stub(folder + QStringLiteral("/x-terminal-emulator"));
        EXPECT_TRUE(stub.open(QIODevice::WriteOnly));
        // Written aside and renamed, so the test never reads half a log.
        stub.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.part' && mv '%1.part' '%1'\n")
                       .arg(log)
                       .toUtf8());
        // Closed before it is run: this flushes the script, and Linux refuses to execute a file
        // that is still open for writing.
        stub.close();
        stub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", folder.toUtf8() + ':' + oldPath);
    }
    ~StubTerminal() { qputenv("PATH", oldPath); }

    // An empty list means the stub has not finished writing, which is what the tests poll for.
    [[nodiscard]] QStringList argv() const
    {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        // Each argument ends in a newline, so the split leaves one empty piece at the end:
        // "-e\nclaude\n" gives "-e", "claude" and "". Only that one goes, so an empty last
        // argument would still be seen.
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }
};

TEST(TerminalLauncher, RunsTheProgramWithEachArgumentAsItsOwn)
{
    StubTerminal terminal;
    // A hostile argument stays one argument: nothing goes through a shell.
    ASSERT_TRUE(TerminalLauncher::run({QStringLiteral("claude"), QStringLiteral("auth"), QStringLiteral("login; touch x")}));
    ASSERT_TRUE(test::waitFor("the terminal's arguments", [&] { return !terminal.argv().isEmpty(); }));
    EXPECT_EQ(terminal.argv(), (QStringList{QStringLiteral("-e"), QStringLiteral("claude"), QStringLiteral("auth"),
                                            QStringLiteral("login; touch x")}));
    // With no program to run, the call fails even though a terminal is there.
    EXPECT_FALSE(TerminalLauncher::run({}));
}

TEST(TerminalLauncher, InstallsOnlyWhatArePackageNames)
{
    StubTerminal terminal;
    // Refused here are a shell separator, a leading dash that apt-get would take for an option, a
    // bad name after a good one, a capital letter and an empty list. One bad name refuses the
    // whole list: jq is not installed on its own.
    for (const QStringList& refused : {QStringList{QStringLiteral("tmux; reboot")}, QStringList{QStringLiteral("-y")},
                                       QStringList{QStringLiteral("jq"), QStringLiteral("$(id)")},
                                       QStringList{QStringLiteral("Tmux")}, QStringList{}})
        EXPECT_FALSE(TerminalLauncher::installPackages(refused)) << refused.join(u' ').toStdString();

    ASSERT_TRUE(TerminalLauncher::installPackages({QStringLiteral("tmux"), QStringLiteral("jq"), QStringLiteral("g++")}));
    ASSERT_TRUE(test::waitFor("the terminal's arguments", [&] { return !terminal.argv().isEmpty(); }));
    // Only the accepted call reached the terminal.
    EXPECT_EQ(terminal.argv(), (QStringList{QStringLiteral("-e"), QStringLiteral("sudo"), QStringLiteral("apt-get"),
                                            QStringLiteral("install"), QStringLiteral("-y"), QStringLiteral("tmux"),
                                            QStringLiteral("jq"), QStringLiteral("g++")}));
}

TEST(TerminalLauncher, AMissingTerminalIsReportedAsNotStarted)
{
    const QByteArray oldPath = qgetenv("PATH");
    // Replaces the PATH where the stub only extends it, so a terminal installed on the machine is
    // not found either.
    qputenv("PATH", test::makeTempDir(QStringLiteral("terminal-none")).toUtf8());
    // An EXPECT and not an ASSERT: a failure must still reach the line that restores the PATH.
    EXPECT_FALSE(TerminalLauncher::run({QStringLiteral("claude")}));
    qputenv("PATH", oldPath);
}

// With no terminal to start, the command goes to the clipboard as a user would type it, so
// pasting it runs exactly the arguments that were meant.
TEST(TerminalLauncher, WithoutATerminalTheCommandLineGoesToTheClipboard)
{
    // Plain words stay bare, g++ among them, and the rest gets single quotes. A quote inside
    // closes the quoting, adds an escaped quote and opens it again, so it's becomes 'it'\''s'. An
    // empty argument is written as '', or it would vanish when pasted.
    const struct {
        QStringList argv;
        const char* line;
    } cases[] = {
        {{QStringLiteral("sudo"), QStringLiteral("apt-get"), QStringLiteral("install"), QStringLiteral("-y"),
          QStringLiteral("g++")},
         "sudo apt-get install -y g++"},
        {{QStringLiteral("claude"), QStringLiteral("auth"), QStringLiteral("login; touch x")}, "claude auth 'login; touch x'"},
        {{QStringLiteral("echo"), QStringLiteral("it's"), QString()}, "echo 'it'\\''s' ''"},
    };
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", test::makeTempDir(QStringLiteral("terminal-none")).toUtf8());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(TerminalLauncher::commandLine(c.argv), QString::fromUtf8(c.line));
        // Reset in each round, so a text left by the round before cannot pass for this one's.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // False says that no terminal started, even though the command was copied.
        EXPECT_FALSE(TerminalLauncher::runOrCopy(c.argv));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(c.line));
    }
    // Nothing to run leaves the clipboard alone.
    EXPECT_FALSE(TerminalLauncher::runOrCopy({}));
    // The text is still that of the last round, the third case.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(cases[2].line));
    qputenv("PATH", oldPath);
}

TEST(TerminalLauncher, AStartedTerminalLeavesTheClipboardAlone)
{
    StubTerminal terminal;
    QGuiApplication::clipboard()->setText(QStringLiteral("mine"));
    EXPECT_TRUE(TerminalLauncher::runOrCopy({QStringLiteral("claude")}));
    // Waits until the stub has run, so the clipboard is looked at after the start has gone
    // through.
    ASSERT_TRUE(test::waitFor("the terminal's arguments", [&] { return !terminal.argv().isEmpty(); }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("mine"));
}

} // namespace
