#include "ForemanTestSupport.h"

#include "agents/WorkerActivity.h"
#include "foreman/live/AgentProcess.h"
#include "foreman/sandbox/ForemanSandbox.h"
#include "foreman/sandbox/SandboxedLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

ForemanSandbox::Paths annPaths(const char* product, const char* real)
{
    return {u(product), u(real), u("/Users/ann"), u("501"), u("/Users/ann/.claude"), QString()};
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

// What a stand-in for Claude Code printed from inside the fence: a shell script of probes,
// installed as `claude` is and started by the launcher as the foreman is, with the real
// bubblewrap.
struct FencedRun {
    QStringList lines;
    QString errorText;
};

FencedRun runFenced(const QString& product, const QString& probes, const QProcessEnvironment& environment)
{
    FencedRun run;
    EXPECT_TRUE(ForemanSandbox::bubblewrap(u("/usr/bin:/bin"))) << "bubblewrap is installed with the build tools";
    const QString bin = installedClaudeBin("#!/bin/bash\n" + probes.toUtf8() + "\n");
    SandboxedLauncher launcher(makeTempDir(u("fence-state")), bin + u(":/usr/bin:/bin"), environment);
    const std::unique_ptr<AgentProcess> process = launcher.launch(product, {});
    if (!process) {
        ADD_FAILURE() << "the fenced stand-in did not start";
        return run;
    }
    bool ended = false;
    QObject::connect(process.get(), &AgentProcess::line, process.get(), [&](const QString& text) { run.lines << text; });
    QObject::connect(process.get(), &AgentProcess::ended, process.get(), [&](int, const QString& text) {
        ended = true;
        run.errorText = text;
    });
    EXPECT_TRUE(waitFor("the fenced probes", [&] { return ended; }));
    return run;
}

QProcessEnvironment homeEnvironment()
{
    QProcessEnvironment environment;
    environment.insert(u("HOME"), QDir::homePath());
    environment.insert(u("PATH"), u("/usr/bin:/bin"));
    return environment;
}

// "name-readable" or "name-unreadable" for a file read inside the fence.
QString readProbe(const char* name, const QString& path)
{
    return u("cat '%1' >/dev/null 2>&1 && echo %2-readable || echo %2-unreadable").arg(path, QLatin1String(name));
}

TEST(ForemanSandboxFence, TheProductIsReadableAndTheRestOfTheHomeIsNot)
{
    const QString home = QDir::homePath();
    const QString product = home + u("/Code/shop");
    QDir().mkpath(product);
    writeFile(product + u("/inside.txt"), "product text\n");
    writeFile(home + u("/secret.txt"), "secret text\n");
    QDir().mkpath(home + u("/.local/share/keyrings"));
    writeFile(home + u("/.local/share/keyrings/login.keyring"), "keys\n");

    const QString script = u(
        "cat inside.txt; "
        "cat \"$HOME/secret.txt\" 2>/dev/null || echo secret-unreadable; "
        "cat \"$HOME/.local/share/keyrings/login.keyring\" 2>/dev/null || echo keyring-unreadable; "
        "(echo x > \"$HOME/new.txt\") 2>/dev/null && echo home-written || echo home-unwritable; "
        "(echo x > inside-new.txt) 2>/dev/null && echo product-written || echo product-unwritable; "
        "(echo x > \"$HOME/.claude/sessions/s.json\") 2>/dev/null && echo sessions-written || echo sessions-unwritable; "
        "(echo x > \"$HOME/.claude/settings.json\") 2>/dev/null && echo settings-written || echo settings-unwritable");
    const FencedRun run = runFenced(product, script, homeEnvironment());
    EXPECT_EQ(run.lines, (QStringList{u("product text"), u("secret-unreadable"), u("keyring-unreadable"), u("home-unwritable"),
                                      u("product-unwritable"), u("sessions-written"), u("settings-unwritable")}))
        << run.errorText.toStdString();
    EXPECT_FALSE(QFile::exists(home + u("/new.txt")));
    EXPECT_FALSE(QFile::exists(product + u("/inside-new.txt")));
    EXPECT_EQ(readFile(home + u("/secret.txt")), "secret text\n");
    // Claude Code's own session storage is the home's, not a throwaway copy.
    EXPECT_EQ(readFile(home + u("/.claude/sessions/s.json")), "x\n");
}

// Of Claude Code's configuration folder, the home's or one of its own elsewhere (one the
// root shows, in /var/tmp), the fence shows the named files and this product's transcripts:
// not another product's conversations, not the prompt history of all of them, not the
// engine's chat tokens.
TEST(ForemanSandboxFence, ShowsOnlyTheNamedConfigurationAndThisProductsTranscripts)
{
    QTemporaryDir elsewhere(u("/var/tmp/orvane-claude-config-XXXXXX"));
    ASSERT_TRUE(elsewhere.isValid());
    const QString home = QDir::homePath();
    const QString product = makeTempDir(u("fence-config-shop"));
    const QString slug = WorkerActivity::projectSlug(QFileInfo(product).canonicalFilePath());
    struct Case {
        const char* name;
        QString folder;
        QString personalFile;
    };
    for (const Case& c : {Case{"home", home + u("/.claude"), home + u("/.claude.json")},
                          Case{"CLAUDE_CONFIG_DIR", elsewhere.path(), elsewhere.path() + u("/.claude.json")}}) {
        writeFile(c.personalFile, "{}\n");
        writeFile(c.folder + u("/settings.json"), "{}\n");
        writeFile(c.folder + u("/history.jsonl"), "{\"display\":\"a prompt of another product\"}\n");
        writeFile(c.folder + u("/projects/") + slug + u("/own.jsonl"), "{}\n");
        writeFile(c.folder + u("/projects/-srv-other-product/theirs.jsonl"), "{}\n");
        writeFile(c.folder + u("/supervisor/instances/other-product/chat-turn"), "token\n");
        QProcessEnvironment environment = homeEnvironment();
        if (c.folder != home + u("/.claude"))
            environment.insert(u("CLAUDE_CONFIG_DIR"), c.folder);
        const QString own = c.folder + u("/projects/") + slug;
        const QStringList probes{
            readProbe("personal", c.personalFile),
            readProbe("settings", c.folder + u("/settings.json")),
            readProbe("own-transcript", own + u("/own.jsonl")),
            u("(echo x > '%1/new.jsonl') 2>/dev/null && echo own-written || echo own-unwritable").arg(own),
            readProbe("other-transcript", c.folder + u("/projects/-srv-other-product/theirs.jsonl")),
            u("ls '%1/projects'").arg(c.folder),
            readProbe("history", c.folder + u("/history.jsonl")),
            readProbe("chat-turn", c.folder + u("/supervisor/instances/other-product/chat-turn")),
        };
        const FencedRun run = runFenced(product, probes.join(QLatin1Char(0x0a)), environment);
        EXPECT_EQ(run.lines, (QStringList{u("personal-readable"), u("settings-readable"), u("own-transcript-readable"),
                                          u("own-written"), u("other-transcript-unreadable"), slug, u("history-unreadable"),
                                          u("chat-turn-unreadable")}))
            << c.name << ": " << run.errorText.toStdString();
        EXPECT_EQ(readFile(own + u("/new.jsonl")), "x\n") << c.name;
    }
}

// The session bus in the runtime folder (here one the root shows, in /var/tmp), an abstract
// socket of the shared network namespace and a socket in the product folder itself are out of
// reach, and no variable names the bus; the model's address on loopback is reached.
TEST(ForemanSandboxFence, NoLocalSocketIsReachableButTheModelsAddressIs)
{
    QTemporaryDir runtime(u("/var/tmp/orvane-runtime-XXXXXX"));
    ASSERT_TRUE(runtime.isValid());
    writeFile(runtime.path() + u("/marker"), "");
    const QString product = makeSocketDir(u("fence-sockets-shop"));
    const QString abstractName = u("orvane-fence-") + QUuid::createUuid().toString(QUuid::Id128);
    QLocalServer bus;
    QLocalServer inProduct;
    QLocalServer abstract;
    abstract.setSocketOptions(QLocalServer::AbstractNamespaceOption);
    ASSERT_TRUE(bus.listen(runtime.path() + u("/bus"))) << bus.errorString().toStdString();
    ASSERT_TRUE(inProduct.listen(product + u("/dev.sock"))) << inProduct.errorString().toStdString();
    ASSERT_TRUE(abstract.listen(abstractName)) << abstract.errorString().toStdString();
    QTcpServer model;
    ASSERT_TRUE(model.listen(QHostAddress::LocalHost));

    QProcessEnvironment environment = homeEnvironment();
    environment.insert(u("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(u("DBUS_SESSION_BUS_ADDRESS"), u("unix:path=") + runtime.path() + u("/bus"));
    const QString probes = u("test -e '%1/marker' && echo runtime-shown || echo runtime-hidden\n"
                             "env | grep -c -e DBUS_SESSION_BUS_ADDRESS -e XDG_RUNTIME_DIR\n"
                             "/usr/bin/python3 - <<'PY'\n"
                             "import socket\n"
                             "def reach(name, family, address):\n"
                             "    try:\n"
                             "        with socket.socket(family, socket.SOCK_STREAM) as s:\n"
                             "            s.settimeout(30)\n"
                             "            s.connect(address)\n"
                             "        print(name + '-reached')\n"
                             "    except OSError:\n"
                             "        print(name + '-unreachable')\n"
                             "reach('bus', socket.AF_UNIX, '%1/bus')\n"
                             "reach('product-socket', socket.AF_UNIX, '%2/dev.sock')\n"
                             "reach('abstract', socket.AF_UNIX, '\\0%3')\n"
                             "reach('model', socket.AF_INET, ('127.0.0.1', %4))\n"
                             "PY")
                             .arg(runtime.path(), product, abstractName)
                             .arg(model.serverPort());
    const FencedRun run = runFenced(product, probes, environment);
    EXPECT_EQ(run.lines, (QStringList{u("runtime-hidden"), u("0"), u("bus-unreachable"), u("product-socket-unreachable"),
                                      u("abstract-unreachable"), u("model-reached")}))
        << run.errorText.toStdString();
}

} // namespace
} // namespace orvane::test

namespace orvane::test {
namespace {

// Tokens of other services and the way to the session bus never reach the fenced agent; Claude
// Code's own sign-in and switches do (the real Claude Code answers "Not logged in" to everything without them).
TEST(ForemanSandboxEnvironment, OnlyTheAllowedVariablesPass)
{
    QProcessEnvironment environment;
    for (const char* name : {"HOME", "USER", "LANG", "LC_ALL", "TERM", "XDG_CONFIG_HOME", "CLAUDE_CONFIG_DIR", "HTTPS_PROXY",
                             "PATH", "ANTHROPIC_API_KEY", "ANTHROPIC_AUTH_TOKEN", "GITHUB_TOKEN", "AWS_SECRET_ACCESS_KEY",
                             "SSH_AUTH_SOCK", "OPENAI_API_KEY", "ANTHROPIC_BASE_URL", "CLAUDE_CODE_DISABLE_NONESSENTIAL_TRAFFIC",
                             "DISABLE_AUTOUPDATER", "NPM_TOKEN", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS"})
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
