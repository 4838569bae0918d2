/*
 * Checks how ProjectChecks judges a project from the files in its folder, without a real project
 * or any tool installed. Each table row describes a small folder, which folderWith builds on disk
 * before the check runs on it. The tests go from the broad question of whether a test setup
 * exists, through whether a given command can work there, down to how a makefile target is
 * recognised.
 */
#include "foreman/plans/ProjectChecks.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace orvane::test {
namespace projectchecks_test {

// A fresh folder holding the given names: a name ending in "/" is a folder, any other a file
// with the given text.
QString folderWith(const std::map<QString, QByteArray>& entries)
{
    // The counter gives each call a folder name of its own, so files from one row cannot affect
    // the next.
    static int serial = 0;
    const QString folder = makeTempDir(QStringLiteral("checks-%1").arg(++serial));
    for (const auto& [name, text] : entries) {
        // The text of a folder entry is ignored, which is why the tables give it empty braces.
        if (name.endsWith(u'/'))
            QDir(folder).mkpath(name);
        else
            writeFile(folder + u'/' + name, text);
    }
    return folder;
}

TEST(ProjectChecks, TestSetupIsToldByTopLevelNamesAndFiles)
{
    struct Case {
        const char* name;
        std::map<QString, QByteArray> entries;
        bool expected;
    };
    // The negative rows matter as much as the positive ones. A makefile needs a test or check
    // rule, package.json needs a test script and pyproject.toml needs a sign of pytest or poetry;
    // the mere presence of the file is not enough. The README row holds "test:" to show that only
    // makefiles are searched for rules.
    const std::vector<Case> cases{
        {"empty folder", {}, false},
        {"xcode project", {{u("App.xcodeproj/"), {}}}, true},
        {"xcode workspace file", {{u("App.xcworkspace"), "x"}}, true},
        {"makefile with test rule", {{u("Makefile"), "all:\n\tcc main.c\ntest:\n\t./run\n"}}, true},
        {"makefile with check rule", {{u("makefile"), "check:\n\t./run\n"}}, true},
        {"makefile with only a build rule", {{u("Makefile"), "all:\n\tcc main.c\n"}}, false},
        {"Makefile not UTF-8, makefile read instead", {{u("Makefile"), "all:\xff\xfe\n"}, {u("makefile"), "check:\n"}}, true},
        {"package.json with a test script", {{u("package.json"), R"({"scripts":{"test":"jest"}})"}}, true},
        {"package.json without one", {{u("package.json"), R"({"scripts":{"build":"tsc"}})"}}, false},
        {"go module", {{u("go.mod"), "module x\n"}}, true},
        {"cargo", {{u("Cargo.toml"), "[package]\n"}}, true},
        {"pytest.ini", {{u("pytest.ini"), ""}}, true},
        {"tox.ini", {{u("tox.ini"), ""}}, true},
        {"pyproject with pytest", {{u("pyproject.toml"), "[tool.pytest.ini_options]\n"}}, true},
        {"pyproject with poetry", {{u("pyproject.toml"), "[tool.poetry]\nname='x'\n"}}, true},
        {"plain pyproject", {{u("pyproject.toml"), "[project]\nname='x'\n"}}, false},
        {"tests folder", {{u("tests/"), {}}}, true},
        {"test folder", {{u("test/"), {}}}, true},
        {"Tests folder", {{u("Tests/"), {}}}, true},
        {"only a spec folder", {{u("spec/"), {}}}, true},
        {"only setup.py", {{u("setup.py"), "from setuptools import setup\n"}}, false},
        {"only a README", {{u("README.md"), "# test:\n"}}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectChecks::hasTestSetup(folderWith(c.entries)), c.expected) << c.name;
}

TEST(ProjectChecks, AMissingFolderHasNoTestSetup)
{
    // A folder that does not exist gives a plain no, the same answer as an empty one.
    EXPECT_FALSE(ProjectChecks::hasTestSetup(tempRoot() + u("/no-such-folder")));
}

TEST(ProjectChecks, CommandsFitWhatTheirToolNeeds)
{
    struct Case {
        const char* command;
        std::map<QString, QByteArray> entries;
        bool expected;
    };
    // The first rule is build, while all comes second and test last. A bare make is accepted here
    // because of all; the row whose makefile has only a test rule expects no, although make itself
    // would run that first rule.
    const QByteArray makefile = "build:\n\tcc\nall: build\ntest: all\n\t./t\n";
    // Every row pairs a command with the file its tool depends on, and most tools also appear
    // without it. Blank commands fit nowhere, even beside a good makefile. A shell needs a script
    // to run, so "zsh" alone fails, and so does "./", which names no file. For "bash run-tests.sh
    // --fast" the script is found and the option after it does no harm. Python commands accept
    // either a tests folder or setup.py, but not a bare src folder.
    const std::vector<Case> cases{
        {"", {{u("Makefile"), makefile}}, false},
        {"   \t \n", {{u("Makefile"), makefile}}, false},
        {"make test", {{u("Makefile"), makefile}}, true},
        // The tool is known in any case; the target is looked for as written.
        {"  MAKE   test ", {{u("Makefile"), makefile}}, true},
        {"  MAKE   Test ", {{u("Makefile"), makefile}}, false},
        {"make Test", {{u("Makefile"), "Test:\n\t./t\n"}}, true},
        {"make\ttest", {{u("Makefile"), makefile}}, true},
        {"make", {{u("Makefile"), makefile}}, true},
        {"make", {{u("Makefile"), "test:\n\t./t\n"}}, false},
        {"make lint", {{u("Makefile"), makefile}}, false},
        {"make check", {{u("GNUmakefile"), "check:\n"}}, true},
        {"make test", {}, false},
        {"npm test", {{u("package.json"), R"({"scripts":{"test":"jest"}})"}}, true},
        {"npm run build", {{u("package.json"), R"({"scripts":{"build":"tsc"}})"}}, true},
        {"yarn lint", {{u("package.json"), R"({"name":"x"})"}}, false},
        {"pnpm test", {}, false},
        {"bun test", {{u("package.json"), "\xff\xfe\"scripts\""}}, false},
        {"pytest -q", {{u("tests/"), {}}}, true},
        {"python3 -m unittest", {{u("setup.py"), ""}}, true},
        {"python -m pytest", {{u("src/"), {}}}, false},
        {"go test ./...", {{u("go.mod"), ""}}, true},
        {"go test ./...", {}, false},
        {"cargo test", {{u("Cargo.toml"), ""}}, true},
        {"swift test", {{u("Package.swift"), ""}}, true},
        {"swift test", {}, false},
        {"xcodebuild test", {{u("App.xcodeproj/"), {}}}, true},
        {"xcodebuild test", {}, false},
        {"./run-tests.sh", {{u("run-tests.sh"), "#!/bin/sh\n"}}, true},
        {"./run-tests.sh", {}, false},
        {"sh ./scripts/check.sh", {{u("scripts/check.sh"), ""}}, true},
        {"bash run-tests.sh --fast", {{u("run-tests.sh"), ""}}, true},
        {"zsh", {{u("run-tests.sh"), ""}}, false},
        {"./", {{u("run-tests.sh"), ""}}, false},
        // Names on disk are told apart by case.
        {"Check.SH", {{u("check.sh"), ""}}, false},
        {"./Build.sh", {{u("Build.sh"), "#!/bin/sh\n"}}, true},
        {"./build.sh", {{u("Build.sh"), "#!/bin/sh\n"}}, false},
        {"BASH ./Build.sh", {{u("Build.sh"), ""}}, true},
        {"ctest --output-on-failure", {}, false},
    };
    // A fresh folder is built for each row, so a script or makefile from an earlier row cannot
    // make a later command fit.
    for (const Case& c : cases)
        EXPECT_EQ(ProjectChecks::commandFits(u(c.command), folderWith(c.entries)), c.expected) << '"' << c.command << '"';
}

// A target counts only when its name begins a line and the colon follows at once. Finding "test:"
// anywhere in the text would wrongly accept the recipe line that echoes it, and also "unit-test:".
TEST(ProjectChecks, AMakefileTargetStartsALine)
{
    struct Case {
        const char* target;
        QByteArray text;
        bool expected;
    };
    // The first row has the target at the very start of the text, the second after a line break;
    // both are line starts. "test :" is not recognised, though make itself allows the space.
    const std::vector<Case> cases{
        {"all", "all: main.o\n", true},
        {"test", "all:\n\tcc\ntest:\n", true},
        {"test", "all:\n\techo test: done\n", false},
        {"test", "unit-test:\n", false},
        {"test", "test :\n", false},
        {"check", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProjectChecks::makefileHasTarget(u(c.target), folderWith({{u("Makefile"), c.text}})), c.expected)
            << c.target << " in " << c.text.constData();
    }
    // An unreadable first makefile is skipped, not the end of the search.
    EXPECT_TRUE(ProjectChecks::makefileHasTarget(
        u("check"), folderWith({{u("Makefile"), "\xff\xfe"}, {u("GNUmakefile"), "all:\ncheck:\n"}})));
}

} // namespace projectchecks_test
} // namespace orvane::test
