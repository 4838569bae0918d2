/*
 * Tests the choice of one Codex program when PATH holds several: the search passes over wrappers,
 * asks a version reader about the real ones, links the newest into a pin folder and returns PATH
 * with that folder in front. When there is nothing to choose or the link cannot be made, PATH
 * comes back unchanged. Helpers plant ELF copies, shell wrappers and npm layouts in temporary
 * folders, and a table replaces the version reader except where the real one is under test.
 * Version parsing, version order and a cache with a settable clock are checked on their own.
 */
#include "engine/client/CodexBinaryPin.h"
#include "engine/process/ProcessRunner.h"
#include "support/TestSupport.h"
#include "EngineTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>

using namespace orvane;

namespace {

using test::u;

void makeExecutable(const QString& path)
{
    // Replaces the whole permission set rather than adding one bit, so group and others get
    // nothing.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A native executable named codex (a copy of an ELF program from the system).
QString elfCodex(const QString& folder)
{
    QDir().mkpath(folder);
    const QString path = folder + u("/codex");
    // QFile::copy does not overwrite, so a folder can be used once only. The copied program prints
    // no version, which is why tests using it hand in a table of versions.
    EXPECT_TRUE(QFile::copy(u("/bin/true"), path));
    makeExecutable(path);
    return path;
}

// A shell script named codex: a wrapper, no real Codex.
QString scriptCodex(const QString& folder, const QByteArray& says)
{
    const QString path = folder + u("/codex");
    // The text is put between single quotes in the script, so it must not contain one.
    test::writeFile(path, "#!/bin/sh\necho '" + says + "'\n");
    makeExecutable(path);
    return path;
}

// Codex as npm installs it: bin/codex, a link into the package's folder.
QString npmCodex(const QString& prefix, const QByteArray& version)
{
    const QString script = prefix + u("/lib/node_modules/@openai/codex/bin/codex.js");
    QDir().mkpath(QFileInfo(script).path());
    // The version becomes part of a printf format in single quotes, so it must hold neither a
    // quote nor a percent sign.
    test::writeFile(script, "#!/bin/sh\nprintf 'codex-cli " + version + "\\n'\n");
    makeExecutable(script);
    QDir().mkpath(prefix + u("/bin"));
    // The target is a shell script just like the one scriptCodex() writes, so only its place
    // inside the package folder can mark it as real.
    QFile::link(script, prefix + u("/bin/codex"));
    return prefix + u("/bin/codex");
}

// Lists hidden and system entries as well, so a temporary name or a broken link left in the folder
// would show up.
QStringList leftovers(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The table is copied into the reader and looked up by exact path. A path not listed gives
// nullopt, like a program whose version cannot be read.
CodexBinaryPin::VersionReader versions(std::map<QString, QString> table)
{
    return [table](const QString& path) -> std::optional<QString> {
        const auto found = table.find(path);
        return found == table.end() ? std::nullopt : std::optional<QString>(found->second);
    };
}

TEST(CodexBinaryPin, PinsTheNewestOfTwoRealOnes)
{
    const QString root = test::makeTempDir(u("pin"));
    const QString pinned = root + u("/codex-bin");
    const QString older = elfCodex(root + u("/older"));
    const QString newer = elfCodex(root + u("/newer"));
    const QString same = elfCodex(root + u("/same"));
    // A pin folder already on PATH is passed over, so the pin never points at itself.
    const QString path = pinned + u(":/nonexistent:") + root + u("/older:") + root + u("/newer");
    const auto reader = versions({{older, u("0.40.0")}, {newer, u("0.41.2")}, {same, u("0.40.0")}});
    // The returned PATH names the pin folder twice, since it is put in front without removing the
    // entry that was already there.
    EXPECT_EQ(CodexBinaryPin::pinCodexBinary(path, pinned, reader), pinned + u(":") + path);
    EXPECT_EQ(CodexBinaryPin::linkTarget(pinned + u("/codex")), newer);
    EXPECT_EQ(leftovers(pinned), QStringList{u("codex")});
    // Again: the link already points there and stays.
    EXPECT_EQ(CodexBinaryPin::pinCodexBinary(path, pinned, reader), pinned + u(":") + path);

    // Equal versions keep the earlier one.
    const QString tie = root + u("/older:") + root + u("/same");
    // The link moves from newer back to older: the choice is made among the folders on the PATH
    // given now, not against the earlier pin. Both candidates say 0.40.0, so the first one wins.
    EXPECT_EQ(CodexBinaryPin::pinCodexBinary(tie, pinned, reader), pinned + u(":") + tie);
    EXPECT_EQ(CodexBinaryPin::linkTarget(pinned + u("/codex")), older);
}

TEST(CodexBinaryPin, LeavesThePathAlone)
{
    const QString root = test::makeTempDir(u("pin"));
    const QString pinned = root + u("/codex-bin");
    const QString a = elfCodex(root + u("/a"));
    const QString b = elfCodex(root + u("/b"));
    QDir().mkpath(root + u("/wrapper"));
    scriptCodex(root + u("/wrapper"), "codex-cli 9.9.9");
    QDir().mkpath(root + u("/notexec"));
    // Written without the execute bit, so it is no candidate and the case using it is left with a
    // single Codex.
    test::writeFile(root + u("/notexec/codex"), "x");
    const auto reader = versions({{a, u("0.40.0")}, {b, u("0.41.0")}});
    struct Case {
        const char* name;
        QString path;
        CodexBinaryPin::VersionReader reader;
    };
    // The reasons differ: a single real Codex leaves nothing to choose, a wrapper in front stops
    // the pin even with two real ones behind it, and without versions there is nothing to rank.
    const Case cases[] = {
        {"one codex", root + u("/a"), reader},
        {"one codex and one not executable", root + u("/notexec:") + root + u("/a"), reader},
        {"a wrapper first", root + u("/wrapper:") + root + u("/a:") + root + u("/b"), reader},
        {"one real after the wrapper check", root + u("/a:") + root + u("/wrapper"), reader},
        {"no versions", root + u("/a:") + root + u("/b"), versions({})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CodexBinaryPin::pinCodexBinary(c.path, pinned, c.reader), c.path) << c.name;
        // The cases share one pin folder, so this also shows that no case leaves a link behind for
        // the next.
        EXPECT_FALSE(QFileInfo(pinned + u("/codex")).isSymLink()) << c.name;
    }

    // A link left from earlier stays on disk but does not go on PATH.
    QDir().mkpath(pinned);
    QFile::link(a, pinned + u("/codex"));
    EXPECT_EQ(CodexBinaryPin::pinCodexBinary(root + u("/b"), pinned, reader), root + u("/b"));
    EXPECT_EQ(CodexBinaryPin::linkTarget(pinned + u("/codex")), a);

    // A folder in the link's place, or a file where the pin folder should be.
    const QString blocked = root + u("/blocked");
    // A folder that is not empty cannot be swapped for a link. The old PATH is returned, and the
    // listing below shows that no half-made name stays beside it.
    QDir().mkpath(blocked + u("/codex/inside"));
    const QString both = root + u("/a:") + root + u("/b");
    EXPECT_EQ(CodexBinaryPin::pinCodexBinary(both, blocked, reader), both);
    EXPECT_EQ(leftovers(blocked), QStringList{u("codex")});
    test::writeFile(root + u("/file"), "x");
    EXPECT_EQ(CodexBinaryPin::pinCodexBinary(both, root + u("/file"), reader), both);
}

TEST(CodexBinaryPin, RecognisesRealCodex)
{
    const QString root = test::makeTempDir(u("real"));
    EXPECT_TRUE(CodexBinaryPin::isCodexBinary(elfCodex(root + u("/elf"))));
    EXPECT_TRUE(CodexBinaryPin::isCodexBinary(npmCodex(root + u("/npm"), "0.41.0")));
    QDir().mkpath(root + u("/sh"));
    EXPECT_FALSE(CodexBinaryPin::isCodexBinary(scriptCodex(root + u("/sh"), "x")));
    // Mach-O headers are not programs here.
    test::writeFile(root + u("/macho"), QByteArray::fromHex("CFFAEDFE0000"));
    EXPECT_FALSE(CodexBinaryPin::isCodexBinary(root + u("/macho")));
    EXPECT_FALSE(CodexBinaryPin::isCodexBinary(root + u("/missing")));
    // The literal is split because "\x7FE" would be read as one hex escape. Two bytes are fewer
    // than the four that open an ELF file, so a short read must not count as a match.
    test::writeFile(root + u("/short"), "\x7F" "E");
    EXPECT_FALSE(CodexBinaryPin::isCodexBinary(root + u("/short")));
}

TEST(CodexBinaryPin, VersionsAreReadAndCompared)
{
    struct Case {
        const char* output;
        std::optional<QString> version;
    };
    // Blank lines ahead are skipped, but the first line with text has to begin with "codex-cli "
    // and a number; what follows the number is dropped. Leading spaces on that line are not
    // forgiven.
    for (const Case& c : {Case{"codex-cli 0.41.2\n", u("0.41.2")}, Case{"\n\ncodex-cli 1.0.0 (abc)\nmore", u("1.0.0")},
                          Case{"codex 0.41.2", std::nullopt}, Case{"codex-cli beta", std::nullopt}, Case{"", std::nullopt},
                          Case{"  codex-cli 0.1", std::nullopt}})
        EXPECT_EQ(CodexBinaryPin::versionFromOutput(u(c.output)), c.version) << c.output;

    struct Order {
        const char* a;
        const char* b;
        int sign;
    };
    // Parts are compared as numbers, so 1.10 is above 1.9 because 10 > 9. A missing part counts as
    // zero (0.41 equals 0.41.0), and text after the digits is ignored.
    for (const Order& o : {Order{"0.40.0", "0.41.2", -1}, Order{"0.41", "0.41.0", 0}, Order{"1.2rc1", "1.2", 0},
                           Order{"1.10", "1.9", 1}, Order{"x", "0", 0}, Order{"0.9.1", "0.9", 1}}) {
        const int c = CodexBinaryPin::compareVersions(u(o.a), u(o.b));
        // Reduces the result to -1, 0 or 1, so the test does not depend on how large a difference
        // compareVersions() returns.
        EXPECT_EQ((c > 0) - (c < 0), o.sign) << o.a << " vs " << o.b;
    }
}

// npm installs are real Codex; their versions come from running them, and children started
// with the pinned PATH run the newest.
TEST(CodexBinaryPin, PinsThroughTheRealVersionReader)
{
    const QString root = test::makeTempDir(u("npm"));
    const QString pinned = root + u("/codex-bin");
    npmCodex(root + u("/one"), "0.40.0");
    const QString newest = npmCodex(root + u("/two"), "0.41.2");
    EXPECT_EQ(CodexBinaryPin::cliVersion(newest), u("0.41.2"));
    const QString path = root + u("/one/bin:") + root + u("/two/bin");
    const QString result = CodexBinaryPin::pinCodexBinary(path, pinned);
    EXPECT_EQ(result, pinned + u(":") + path);
    // A bare "codex" is looked up along the new PATH. Folder one still comes before folder two
    // there, so only the pin folder in front can make the answer 0.41.2.
    const CommandResult r = test::runOffMain({.script = u("codex"), .extraEnv = {{u("PATH"), result + u(":/usr/bin:/bin")}}, .timeout = 20});
    EXPECT_EQ(r.stdout, u("codex-cli 0.41.2"));

    const QString silent = root + u("/silent");
    QDir().mkpath(silent);
    // The script runs and prints something, but not in the "codex-cli" form, so it has no version,
    // just like a program that does not exist.
    EXPECT_EQ(CodexBinaryPin::cliVersion(scriptCodex(silent, "codex 1.0")), std::nullopt);
    EXPECT_EQ(CodexBinaryPin::cliVersion(root + u("/missing/codex")), std::nullopt);
}

TEST(CodexUpdateCache, KeepsEntriesForSixHours)
{
    QDateTime now = test::kNow;
    // The clock reads now by reference, so assigning to now moves the cache's time without any
    // waiting.
    CodexUpdateCache cache([&] { return now; });
    EXPECT_EQ(cache.lookup(u("latest")), std::nullopt);
    cache.store(u("latest"), u("0.41.2"));
    // Six hours are 21,600 seconds: one second earlier the entry still counts, and at exactly that
    // age it is gone.
    now = test::kNow.addSecs(21'599);
    EXPECT_EQ(cache.lookup(u("latest")), u("0.41.2"));
    now = test::kNow.addSecs(21'600);
    EXPECT_EQ(cache.lookup(u("latest")), std::nullopt);
}

} // namespace
