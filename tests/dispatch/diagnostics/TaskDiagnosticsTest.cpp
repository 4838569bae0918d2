// The words of a task's diagnostics sheet, the lines of its two terminal panes and the
// services over the application model, without a display.
#include "../review/ReviewTestSupport.h"
#include "dispatch/diagnostics/ModelDiagnosticsServices.h"
#include "dispatch/diagnostics/TaskDiagnostics.h"
#include "kit/TerminalLines.h"
#include "persistence/BacklogStore.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

using Row = TaskDiagnostics::ScopeRow;

Row value(const char* label, const char* text)
{
    return Row{Row::Kind::Value, u(label), u(text), {}};
}

BacklogTask plainTask()
{
    BacklogTask task;
    task.id = QUuid::createUuid();
    task.title = u("Add the greeting");
    task.createdAt = kNow;
    task.updatedAt = kNow;
    return task;
}

TEST(TaskDiagnostics, ScopeRowsShowOnlyWhatTheForemanChoseInTheirOrder)
{
    BacklogTask bare = plainTask();
    EXPECT_EQ(TaskDiagnostics::scopeRows(bare), (std::vector<Row>{value("Mode", "Broad"), value("Verification", "Standard")}))
        << "a task with nothing chosen shows the two rows that always stand";

    BacklogTask full = plainTask();
    full.runMode = RunMode::Patch;
    full.verificationProfile = VerificationProfile::LocalVisual;
    full.writePaths = {u("src/app.ts"), u("docs/")};
    full.acceptance = {u("the page greets"), u("the tests pass")};
    full.boundBranch = u("corvathane/task-1");
    EXPECT_EQ(TaskDiagnostics::scopeRows(full),
              (std::vector<Row>{value("Mode", "Patch"), value("Verification", "Local visual"),
                                value("May change", "src/app.ts, docs/"),
                                Row{Row::Kind::Acceptance, u("Must be true when done"), {},
                                    {u("• the page greets"), u("• the tests pass")}},
                                value("Branch", "corvathane/task-1")}));

    // Each part stands alone: a branch without paths or criteria comes right after the two.
    BacklogTask branchOnly = plainTask();
    branchOnly.boundBranch = u("feature/x");
    EXPECT_EQ(TaskDiagnostics::scopeRows(branchOnly).back(), value("Branch", "feature/x"));
    EXPECT_EQ(TaskDiagnostics::scopeRows(branchOnly).size(), 3u);
}

TEST(TaskDiagnostics, ModeAndVerificationWords)
{
    const std::vector<std::pair<std::optional<RunMode>, const char*>> modes{
        {RunMode::Patch, "Patch"}, {RunMode::Remediation, "Remediation"}, {RunMode::Audit, "Audit"},
        {RunMode::Broad, "Broad"}, {std::nullopt, "Broad"}};
    for (const auto& [mode, word] : modes)
        EXPECT_EQ(TaskDiagnostics::runModeWord(mode), u(word));
    const std::vector<std::pair<std::optional<VerificationProfile>, const char*>> profiles{
        {VerificationProfile::LocalVisual, "Local visual"}, {VerificationProfile::BuildOnly, "Build only"},
        {VerificationProfile::Full, "Full"}, {VerificationProfile::Standard, "Standard"}, {std::nullopt, "Standard"}};
    for (const auto& [profile, word] : profiles)
        EXPECT_EQ(TaskDiagnostics::verificationWord(profile), u(word));
}

TEST(TaskDiagnostics, WhatWasAskedFallsBackToTheTitle)
{
    struct Case {
        const char* detail;
        const char* shown;
    };
    for (const Case& c : {Case{"", "Add the greeting"}, Case{" \t ", "Add the greeting"},
                          Case{"Say hello on the first page.\nKeep it short.", "Say hello on the first page.\nKeep it short."}}) {
        BacklogTask task = plainTask();
        task.detail = u(c.detail);
        EXPECT_EQ(TaskDiagnostics::askedText(task), u(c.shown)) << c.detail;
    }
}

TEST(TaskDiagnostics, ChangesSummaryCountsFilesAndLinesAndIsTranslated)
{
    ReviewPackage package = ReviewPackage::empty(u("/work/app"), kNow);
    package.setChangedFiles({DiffFile{u("a.txt"), 5, 1}, DiffFile{u("b.png"), 0, 0}, DiffFile{u("c.txt"), 0, 2}});
    EXPECT_EQ(TaskDiagnostics::changesSummary(package), u("3 files · +5 −3"));

    QTranslator ukrainian;
    ASSERT_TRUE(ukrainian.load(u(":/i18n/dispatch_diagnostics_uk.qm")));
    QCoreApplication::installTranslator(&ukrainian);
    EXPECT_EQ(TaskDiagnostics::changesSummary(package), u("Файлів: 3 · +5 −3"));
    BacklogTask task = plainTask();
    task.acceptance = {u("вітає")};
    EXPECT_EQ(TaskDiagnostics::scopeRows(task).front().label, u("Режим"));
    EXPECT_EQ(TaskDiagnostics::scopeRows(task).back().bullets, QStringList{u("• вітає")});
    QCoreApplication::removeTranslator(&ukrainian);
}

TEST(TaskDiagnosticsTexts, TablesAreComplete)
{
    const QStringList keys = uiTextKeys(QStringLiteral("src/dispatch/diagnostics"));
    ASSERT_GE(keys.size(), 7);
    for (const char* language : {"uk", "ru"})
        EXPECT_EQ(untranslatedKeys(QStringLiteral(":/i18n/dispatch_diagnostics_%1.qm").arg(QString::fromLatin1(language)), keys),
                  QStringList())
            << language;
}

TEST(TerminalLines, ThePaneTailDropsTheBlankEndAndKeepsTheLastLines)
{
    struct Case {
        const char* text;
        int tail;
        QStringList lines;
    };
    const std::vector<Case> cases{
        {"", 200, {}},
        {"  \n\t\n", 200, {}},
        // Blank lines inside stay; a line of spaces at the end goes, as tmux pads its rows.
        {"$ make\n\nok\n   \n\n", 200, {u("$ make"), u(""), u("ok")}},
        {"one\ntwo\nthree", 2, {u("two"), u("three")}},
        {"only", 5, {u("only")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TerminalLines::paneTail(u(c.text), c.tail), c.lines) << c.text;

    QStringList many;
    for (int i = 1; i <= 300; ++i)
        many.append(u("line %1").arg(i));
    const QStringList tail = TerminalLines::paneTail(many.join(QLatin1Char('\n')) + u("\n\n"), 200);
    ASSERT_EQ(tail.size(), 200);
    EXPECT_EQ(tail.front(), u("line 101"));
    EXPECT_EQ(tail.back(), u("line 300"));
}

TEST(TerminalLines, DiffLinesAreCutWithoutANoteAndKeepEmptyOnes)
{
    EXPECT_EQ(TerminalLines::diffLines(u("a\n\nb\n"), 400), (QStringList{u("a"), u(""), u("b"), u("")}));
    EXPECT_EQ(TerminalLines::diffLines(u("a\nb\nc\nd"), 2), (QStringList{u("a"), u("b")}));
}

TEST(TerminalLines, EachDiffLineTakesTheColourOfTheFirstRuleItMeets)
{
    using K = TerminalLines::DiffKind;
    struct Case {
        const char* line;
        K kind;
        quint32 color;
    };
    const std::vector<Case> cases{
        {"--- a/work.txt", K::FileHeader, 0x9A9AA2},   // not red
        {"+++ b/work.txt", K::FileHeader, 0x9A9AA2},   // not green
        {"diff --git a/work.txt b/work.txt", K::FileHeader, 0x9A9AA2},
        {"index 1234567..89abcde 100644", K::FileHeader, 0x9A9AA2},
        {"@@ -1,2 +1,3 @@ greet()", K::Hunk, 0xA5A8FF},
        {"+hello", K::Added, 0x69C58C},
        {"++ two pluses", K::Added, 0x69C58C},
        {"-goodbye", K::Removed, 0xEF7770},
        {"-- two minuses", K::Removed, 0xEF7770},
        {" unchanged", K::Plain, 0xD5D5DA},
        {"indexed", K::Plain, 0xD5D5DA},
        {"", K::Plain, 0xD5D5DA},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerminalLines::diffKind(u(c.line)), c.kind) << c.line;
        EXPECT_EQ(TerminalLines::diffColor(TerminalLines::diffKind(u(c.line))), c.color) << c.line;
    }
}

// Read from the top, a line inside a hunk is what its first character says as far as the
// hunk's counts reach: a removed SQL comment "-- x", a removed YAML rule "---" and an added
// "++x" keep their colours, and file headers are read only between hunks.
TEST(TerminalLines, InsideAHunkEveryLineIsReadByItsCounts)
{
    using K = TerminalLines::DiffKind;
    struct Line {
        const char* text;
        K kind;
    };
    const std::vector<Line> diff{
        {"diff --git a/q.sql b/q.sql", K::FileHeader},
        {"index 1..2 100644", K::FileHeader},
        {"--- a/q.sql", K::FileHeader},
        {"+++ b/q.sql", K::FileHeader},
        {"@@ -1,4 +1,4 @@ select", K::Hunk},
        {"--- a rule that was removed", K::Removed},
        {"-- a comment that was removed", K::Removed},
        {"+++x added", K::Added},
        {"++x added", K::Added},
        {" select 1;\r", K::Plain},
        {"", K::Plain},
        {"\\ No newline at end of file", K::Plain},
        // The hunk is over: this is the next file's header again.
        {"diff --git a/c.yml b/c.yml", K::FileHeader},
        {"--- a/c.yml", K::FileHeader},
        {"+++ b/c.yml", K::FileHeader},
        {"@@ -3 +3,2 @@", K::Hunk},
        {"----", K::Removed},
        {"+---", K::Added},
        {"+--- twice", K::Added},
        {"--- not counted", K::FileHeader},
        // Counts that are wrong: the line that does not fit is read alone.
        {"@@ -1,5 +1,5 @@", K::Hunk},
        {" kept", K::Plain},
        {"diff --git a/d b/d", K::FileHeader},
        {"-gone", K::Removed},
        // A header whose counts cannot be read leaves the lines read alone.
        {"@@@ -1,2 -1,2 +1,2 @@@", K::Hunk},
        {"--- read alone", K::FileHeader},
    };
    QStringList lines;
    std::vector<K> expected;
    for (const Line& line : diff) {
        lines.append(u(line.text));
        expected.push_back(line.kind);
    }
    const std::vector<K> kinds = TerminalLines::diffKinds(lines);
    ASSERT_EQ(kinds.size(), expected.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(kinds[i], expected[i]) << i << ": " << diff[i].text;
}

// The instance that runs the task in the model's current snapshot gives the session; a task
// with no live instance, or one whose instance names no session, has none.
TEST(ModelDiagnosticsServices, TheWorkerSessionFollowsTheSnapshot)
{
    review::ReviewModel state(u("diagnostics-services"));
    ModelDiagnosticsServices services(*state.model);
    BacklogTask task = plainTask();
    task.projectPath = u("/work/app");
    task.state = TaskState::Executing;
    task.boundRunID = u("run-1");
    task = state.model->backlog().add(task);
    EXPECT_EQ(services.workerSession(task), std::nullopt);

    SupervisorSnapshot snapshot = SupervisorSnapshot::empty(kNow);
    SupervisorInstance instance;
    instance.slug = u("app");
    instance.projectPath = u("/work/app");
    instance.watchdogAlive = true;
    instance.runID = u("run-1");
    instance.session = u("corvathane-app");
    snapshot.instances.push_back(instance);
    state.model->setSnapshot(snapshot);
    EXPECT_EQ(services.workerSession(task), u("corvathane-app"));

    snapshot.instances.front().session.clear();
    state.model->setSnapshot(snapshot);
    EXPECT_EQ(services.workerSession(task), std::nullopt);

    snapshot.instances.front().session = u("corvathane-app");
    snapshot.instances.front().watchdogAlive = false;
    state.model->setSnapshot(snapshot);
    EXPECT_EQ(services.workerSession(task), std::nullopt) << "a stopped instance runs nothing";

    // The sheet holds the task as it was when it opened: the task as the backlog has it now
    // decides, so work started meanwhile shows its pane.
    snapshot.instances.front().watchdogAlive = true;
    state.model->setSnapshot(snapshot);
    BacklogTask opened = task;
    opened.boundRunID.reset();
    opened.state = TaskState::Ready;
    opened.dispatchedAt.reset();
    EXPECT_EQ(services.workerSession(opened), u("corvathane-app"));
}

// A task without a project has no package; a session tmux does not know captures nothing.
TEST(ModelDiagnosticsServices, MissingThingsAnswerNothing)
{
    review::ReviewModel state(u("diagnostics-missing"));
    ModelDiagnosticsServices services(*state.model);
    QObject context;
    std::optional<std::optional<ReviewPackage>> loaded;
    services.loadReviewPackage(plainTask(), &context, [&](std::optional<ReviewPackage> package) { loaded = package; });
    ASSERT_TRUE(waitFor("the package load", [&] { return loaded.has_value(); }));
    EXPECT_EQ(*loaded, std::nullopt);

    std::optional<QString> pane;
    services.capturePane(u("corvathane-nobody-here"), 200, &context, [&](const QString& text) { pane = text; });
    ASSERT_TRUE(waitFor("the capture", [&] { return pane.has_value(); }));
    EXPECT_EQ(*pane, QString());
}

} // namespace
} // namespace orvane::test
