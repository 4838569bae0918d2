#include "foreman/live/AgentProcess.h"
#include "foreman/sandbox/ForemanSandbox.h"
#include "foreman/sandbox/SandboxedLauncher.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

ForemanSandbox::Paths annPaths(const char* product, const char* real)
{
    return {u(product), u(real), u("/Users/ann"), u("501"), u("/Users/ann/.claude")};
}

TEST(ForemanSandboxProfile, FollowsTheRulesOfTheProductFolder)
{
    const QStringList lines = ForemanSandbox::profileText(annPaths("/Users/ann/Code/shop", "/Users/ann/Code/shop")).split(u'\n');
    // 25 lines, one per writable folder (12) and what follows the final line feed.
    ASSERT_EQ(lines.size(), 38);
    EXPECT_EQ(lines[0], u("(version 1)"));
    EXPECT_TRUE(lines[4].startsWith(u("(deny file-read-data (subpath \"/Users\") (subpath \"/Users/ann\") ")));
    EXPECT_EQ(lines[8], u("  (subpath \"/private/tmp/claude-501/-Users-ann-Code-shop\") "
                          "(subpath \"/tmp/claude-501/-Users-ann-Code-shop\")"));
    EXPECT_EQ(lines[9], u("  (subpath \"/Users/ann/.claude/projects/-Users-ann-Code-shop\"))"));
    EXPECT_EQ(lines[16], u("  (literal \"/private/tmp/claude-501\") (literal \"/tmp/claude-501\"))"));
    EXPECT_EQ(lines[19], u("(allow file-read-data (subpath \"/Users/ann/Code/shop\"))"));
    EXPECT_EQ(lines[20], QString()); // no second product rule
    EXPECT_EQ(lines[23], u("(deny file-write*)"));
    EXPECT_EQ(lines[24], u("(allow file-write*"));
    EXPECT_EQ(lines[25], u("  (subpath \"/Users/ann/.claude/sessions\")"));
    EXPECT_EQ(lines[lines.size() - 2], u("  (subpath \"/tmp/claude-501/-Users-ann-Code-shop\"))"));
    EXPECT_EQ(lines.last(), QString()); // exactly one line feed at the end
}

TEST(ForemanSandboxProfile, ALinkedFolderIsReadByBothPathsAndWrittenByItsRealSlug)
{
    const ForemanSandbox::Paths paths = annPaths("/Users/ann/shop-link", "/Users/ann/Code/shop");
    const QString text = ForemanSandbox::profileText(paths);
    EXPECT_TRUE(text.contains(u("(allow file-read-data (subpath \"/Users/ann/Code/shop\"))\n"
                                "(allow file-read-data (subpath \"/Users/ann/shop-link\"))\n")));
    EXPECT_EQ(ForemanSandbox::scratchFolders(paths),
              (QStringList{u("/private/tmp/claude-501/-Users-ann-Code-shop"), u("/tmp/claude-501/-Users-ann-Code-shop"),
                           u("/private/tmp/claude-501/-Users-ann-shop-link"), u("/tmp/claude-501/-Users-ann-shop-link")}));
    EXPECT_EQ(ForemanSandbox::transcriptFolder(paths), u("/Users/ann/.claude/projects/-Users-ann-Code-shop"));
    EXPECT_FALSE(text.contains(u(".claude/projects/-Users-ann-shop-link")));
}

TEST(ForemanSandboxProfile, QuotesAndBackslashesStayInsideTheirRule)
{
    ForemanSandbox::Paths paths = annPaths("/srv/a\"b\\c", "/srv/a\"b\\c");
    paths.home = u("/home/ann");
    const QString text = ForemanSandbox::profileText(paths);
    EXPECT_TRUE(text.contains(u("(allow file-read-data (subpath \"/srv/a\\\"b\\\\c\"))")));
    // A home outside /Users is denied as the second root.
    EXPECT_TRUE(text.contains(u("(deny file-read-data (subpath \"/Users\") (subpath \"/home/ann\") ")));
}

TEST(ForemanSandboxProfile, IsWrittenUnderANameOfThePathOnly)
{
    EXPECT_EQ(ForemanSandbox::profileName(u("/srv/shop")), ForemanSandbox::profileName(u("/srv/shop")));
    EXPECT_NE(ForemanSandbox::profileName(u("/srv/shop")), ForemanSandbox::profileName(u("/srv/shop2")));
    EXPECT_EQ(ForemanSandbox::profileName(u("/srv/shop")).size(), QStringLiteral("fence-.sb").size() + 16);

    const QString base = makeTempDir(u("fence-base"));
    const QString product = makeTempDir(u("fence-product"));
    const ForemanSandbox::Paths paths = ForemanSandbox::pathsFor(product);
    const std::optional<QString> written = ForemanSandbox::writeProfile(paths, base);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, base + u("/fences/") + ForemanSandbox::profileName(product));
    EXPECT_EQ(QString::fromUtf8(readFile(*written)), ForemanSandbox::profileText(paths));
    EXPECT_TRUE(QFileInfo(ForemanSandbox::transcriptFolder(paths)).isDir());

    // A regular file where the folder should be: no profile, so no launch.
    const QString blocked = makeTempDir(u("fence-blocked"));
    writeFile(blocked + u("/fences"), "in the way");
    EXPECT_EQ(ForemanSandbox::writeProfile(paths, blocked), std::nullopt);
}

// A real bubblewrap run of a small shell command in the fence of a product in the home.
TEST(ForemanSandboxFence, TheProductIsReadableAndTheRestOfTheHomeIsNot)
{
    const std::optional<QString> bwrap = ForemanSandbox::bubblewrap(u("/usr/bin:/bin"));
    ASSERT_TRUE(bwrap) << "bubblewrap is installed with the build tools";
    const QString home = QDir::homePath();
    const QString product = home + u("/Code/shop");
    QDir().mkpath(product);
    writeFile(product + u("/inside.txt"), "product text\n");
    writeFile(home + u("/secret.txt"), "secret text\n");
    QDir().mkpath(home + u("/.local/share/keyrings"));
    writeFile(home + u("/.local/share/keyrings/login.keyring"), "keys\n");

    const ForemanSandbox::Paths paths = ForemanSandbox::pathsFor(product);
    ForemanSandbox::makeClaudeStorage(paths);
    const QString script = u(
        "cat inside.txt; "
        "cat \"$HOME/secret.txt\" 2>/dev/null || echo secret-unreadable; "
        "cat \"$HOME/.local/share/keyrings/login.keyring\" 2>/dev/null || echo keyring-unreadable; "
        "(echo x > \"$HOME/new.txt\") 2>/dev/null && echo home-written || echo home-unwritable; "
        "(echo x > inside-new.txt) 2>/dev/null && echo product-written || echo product-unwritable; "
        "(echo x > \"$HOME/.claude/sessions/s.json\") 2>/dev/null && echo sessions-written || echo sessions-unwritable; "
        "(echo x > \"$HOME/.claude/settings.json\") 2>/dev/null && echo settings-written || echo settings-unwritable");
    AgentProcess process;
    QStringList lines;
    bool ended = false;
    QObject::connect(&process, &AgentProcess::line, &process, [&](const QString& text) { lines << text; });
    QString errorText;
    QObject::connect(&process, &AgentProcess::ended, &process, [&](int, const QString& text) {
        ended = true;
        errorText = text;
    });
    AgentProcess::Launch launch{*bwrap,
                                ForemanSandbox::bubblewrapArguments(paths, u("/bin/sh"))
                                    + QStringList{u("/bin/sh"), u("-c"), script},
                                product,
                                {u("PATH=/usr/bin:/bin"), u("HOME=") + home}};
    ASSERT_TRUE(process.start(launch));
    ASSERT_TRUE(waitFor("the fenced command", [&] { return ended; }));
    EXPECT_EQ(lines, (QStringList{u("product text"), u("secret-unreadable"), u("keyring-unreadable"), u("home-unwritable"),
                                  u("product-unwritable"), u("sessions-written"), u("settings-unwritable")}))
        << errorText.toStdString();
    EXPECT_FALSE(QFile::exists(home + u("/new.txt")));
    EXPECT_FALSE(QFile::exists(product + u("/inside-new.txt")));
    EXPECT_EQ(readFile(home + u("/secret.txt")), "secret text\n");
    // Claude Code's own session storage is the home's, not a throwaway copy.
    EXPECT_EQ(readFile(home + u("/.claude/sessions/s.json")), "x\n");
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

// Tokens of other services never reach the fenced agent; Claude Code's own sign-in and switches
// do (the real Claude Code answers "Not logged in" to everything without them).
TEST(ForemanSandboxEnvironment, OnlyTheAllowedVariablesPass)
{
    QProcessEnvironment environment;
    for (const char* name : {"HOME", "USER", "LANG", "LC_ALL", "TERM", "XDG_CONFIG_HOME", "CLAUDE_CONFIG_DIR", "HTTPS_PROXY",
                             "PATH", "ANTHROPIC_API_KEY", "ANTHROPIC_AUTH_TOKEN", "GITHUB_TOKEN", "AWS_SECRET_ACCESS_KEY",
                             "SSH_AUTH_SOCK", "OPENAI_API_KEY", "ANTHROPIC_BASE_URL", "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC",
                             "DISABLE_AUTOUPDATER", "NPM_TOKEN"})
        environment.insert(QString::fromLatin1(name), u("value"));
    QStringList names;
    for (const QString& variable : SandboxedLauncher::allowedEnvironment(environment, u("/opt/bin:/usr/bin")))
        names << variable.section(u'=', 0, 0);
    names.sort();
    EXPECT_EQ(names, (QStringList{u("ANTHROPIC_API_KEY"), u("ANTHROPIC_AUTH_TOKEN"), u("ANTHROPIC_BASE_URL"),
                                  u("CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC"), u("CLAUDE_CONFIG_DIR"), u("DISABLE_AUTOUPDATER"),
                                  u("HOME"), u("HTTPS_PROXY"), u("LANG"), u("LC_ALL"), u("PATH"), u("TERM"), u("USER"),
                                  u("XDG_CONFIG_HOME")}));
    EXPECT_TRUE(SandboxedLauncher::allowedEnvironment(environment, u("/opt/bin:/usr/bin")).contains(u("PATH=/opt/bin:/usr/bin")));
}

} // namespace
} // namespace orvane::test
