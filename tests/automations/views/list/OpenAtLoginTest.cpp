/*
 * Checks the desktop entry that starts the program at login, from the quoting of its Exec value to
 * the file that turns it on and off. Quoting is tested twice, against fixed expected strings and
 * by a round trip through a real shell. The other tests work on real files in temporary folders,
 * and treat an empty optional from setEnabled as success and a filled one as the message of a
 * failure.
 */
#include "platform/OpenAtLogin.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane::test {
namespace autostartentry {

using platform::AutostartEntry;

TEST(AutostartEntry, QuotesTheExecutableByTheDesktopEntryRules)
{
    struct Case {
        QString path;
        QString exec;
    };
    // Two layers of escaping stack up here. Inside quotes the shell needs a backslash before a
    // quote, dollar, backtick or backslash, and the entry's string format then doubles each
    // backslash. So one quote becomes two backslashes and a quote, and one backslash becomes four.
    // A space only calls for the surrounding quotes, and a percent sign is doubled without needing
    // them.
    const std::vector<Case> cases = {
        {QStringLiteral("/usr/bin/orvane"), QStringLiteral("/usr/bin/orvane")},
        {QStringLiteral("/opt/My Apps/orvane"), QStringLiteral("\"/opt/My Apps/orvane\"")},
        {QStringLiteral("/opt/100%/orvane"), QStringLiteral("/opt/100%%/orvane")},
        {QStringLiteral("/opt/a \"b\"/o"), QStringLiteral("\"/opt/a \\\\\"b\\\\\"/o\"")},
        {QStringLiteral("/opt/$(touch x)/o"), QStringLiteral("\"/opt/\\\\$(touch x)/o\"")},
        {QStringLiteral("/opt/back\\slash/o"), QStringLiteral("\"/opt/back\\\\\\\\slash/o\"")},
        {QStringLiteral("/opt/`id`/o"), QStringLiteral("\"/opt/\\\\`id\\\\`/o\"")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AutostartEntry::execArgument(c.path), c.exec) << c.path.toStdString();
}

// The Exec line read back as a desktop reads it (the value's string escapes, then the
// shell's quoting rules, then "%%") gives the executable's path again, and runs nothing.
TEST(AutostartEntry, ExecLineReadsBackAsThePathThroughTheShellsQuoting)
{
    const QString dir = makeTempDir(QStringLiteral("autostart-readback"));
    const QString marker = dir + QStringLiteral("/ran");
    // The first path mixes every special character with two command substitutions, each of which
    // would create the marker if the shell ever ran it.
    for (const QString& path : {QStringLiteral("/opt/My Apps/or\"va$ne`touch ") + marker + QStringLiteral("`\\y/100%/$(touch ") + marker + QStringLiteral(")/orvane"),
                                QStringLiteral("/usr/bin/orvane")}) {
        const QString value = AutostartEntry::execArgument(path);
        QString unescaped;
        for (qsizetype i = 0; i < value.size(); ++i) {
            if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
                // Advancing i here consumes both characters, so four backslashes come out as two
                // and the second of a pair never starts a new escape. Any letter other than s, n,
                // t or r stands for itself.
                const QChar n = value[++i];
                unescaped += n == QLatin1Char('s') ? QStringLiteral(" ") : n == QLatin1Char('n') ? QStringLiteral("\n")
                           : n == QLatin1Char('t') ? QStringLiteral("\t") : n == QLatin1Char('r') ? QStringLiteral("\r") : QString(n);
                continue;
            }
            unescaped += value[i];
        }
        QProcess sh;
        // The eval makes the shell parse the value as source text, and set puts the resulting
        // words in the positional parameters. Printing only the first means that a path split at
        // an unquoted space would come back cut short and fail the comparison.
        sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("eval \"set -- $1\"; printf %s \"$1\""),
                                            QStringLiteral("sh"), unescaped});
        ASSERT_TRUE(sh.waitForFinished(60000));
        // Percent signs mean nothing to the shell's quoting, so the doubled ones arrive intact and
        // are folded last.
        EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()).replace(QStringLiteral("%%"), QStringLiteral("%")), path)
            << value.toStdString();
    }
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(AutostartEntry, IsOnWhileItsFileExistsAndNeitherHidesNorSwitchesItselfOff)
{
    const QString config = makeTempDir(QStringLiteral("autostart-config"));
    AutostartEntry entry(QStringLiteral("/opt/My Apps/orvane"), config);
    EXPECT_EQ(entry.path(), config + QStringLiteral("/autostart/orvane.desktop"));
    EXPECT_FALSE(entry.enabled());
    EXPECT_EQ(entry.setEnabled(true), std::nullopt);
    EXPECT_TRUE(entry.enabled());
    const QByteArray text = readFile(entry.path());
    // The newlines on both sides make this match a whole line, not part of a longer value.
    EXPECT_TRUE(text.contains("\nExec=\"/opt/My Apps/orvane\"\n")) << text.constData();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));

    struct Case {
        QByteArray text;
        bool starts;
    };
    // Each text replaces the file under the same entry object, so enabled() has to follow the
    // file's present content, not what setEnabled last did. Spaces around the equals sign do not
    // matter, Hidden=false leaves the entry on, and in the last case Hidden belongs to another
    // group and so does not count.
    const std::vector<Case> cases = {
        {"[Desktop Entry]\nExec=orvane\n", true},
        {"[Desktop Entry]\nExec=orvane\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=orvane\nHidden = true\n", false},
        {"[Desktop Entry]\nExec=orvane\nHidden=false\n", true},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=orvane\n[Desktop Action x]\nHidden=true\n", true},
    };
    for (const Case& c : cases) {
        writeFile(entry.path(), c.text);
        EXPECT_EQ(entry.enabled(), c.starts) << c.text.constData();
    }

    // Turning it off deletes the file, even though its content is now the last case's text and not
    // what setEnabled wrote.
    EXPECT_EQ(entry.setEnabled(false), std::nullopt);
    EXPECT_FALSE(QFile::exists(entry.path()));
    // Turning off an entry that has no file is a success too.
    EXPECT_EQ(entry.setEnabled(false), std::nullopt);
}

TEST(AutostartEntry, FollowsXdgConfigHome)
{
    const QString config = makeTempDir(QStringLiteral("autostart-xdg"));
    const QByteArray before = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    // With no folder given, the location comes from the environment.
    AutostartEntry entry(QStringLiteral("/usr/bin/orvane"));
    EXPECT_EQ(entry.path(), config + QStringLiteral("/autostart/orvane.desktop"));
    // A relative value is not accepted as a base folder, so the path falls back to .config under
    // the home folder.
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(AutostartEntry(QStringLiteral("/usr/bin/orvane")).path(), QDir::homePath() + QStringLiteral("/.config/autostart/orvane.desktop"));
    qputenv("XDG_CONFIG_HOME", before);
}

TEST(AutostartEntry, AFolderThatCannotBeWrittenGivesTheSystemsWordsAndLeavesItOff)
{
    // A file where the folder should be stops anyone, root too.
    const QString blocked = makeTempDir(QStringLiteral("autostart-blocked"));
    writeFile(blocked + QStringLiteral("/autostart"), "not a folder");
    AutostartEntry entry(QStringLiteral("/usr/bin/orvane"), blocked);
    const std::optional<QString> problem = entry.setEnabled(true);
    // Has to stop the test on failure, because the next line dereferences the optional.
    ASSERT_TRUE(problem.has_value());
    EXPECT_FALSE(problem->isEmpty());
    EXPECT_FALSE(entry.enabled());
    // The failed attempt must not have replaced or altered the file that stood in its way.
    EXPECT_EQ(readFile(blocked + QStringLiteral("/autostart")), QByteArray("not a folder"));

    // Permission bits do not hold root back, so the read-only case below would prove nothing
    // there.
    if (::geteuid() == 0)
        return;
    const QString config = makeTempDir(QStringLiteral("autostart-readonly"));
    QDir().mkpath(config + QStringLiteral("/autostart"));
    // Mode 0555 lets the folder be listed and entered but allows no new file in it.
    ASSERT_EQ(::chmod(QFile::encodeName(config + QStringLiteral("/autostart")).constData(), 0555), 0);
    AutostartEntry readOnly(QStringLiteral("/usr/bin/orvane"), config);
    // The result is kept and the folder made writable again before any check, since a failing
    // ASSERT returns at once and would leave a read-only folder behind.
    const std::optional<QString> refused = readOnly.setEnabled(true);
    ::chmod(QFile::encodeName(config + QStringLiteral("/autostart")).constData(), 0755);
    ASSERT_TRUE(refused.has_value());
    EXPECT_FALSE(readOnly.enabled());
}

} // namespace autostartentry
} // namespace orvane::test
