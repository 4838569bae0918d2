/*
 * Checks the text handling behind the diagnostics and the next-run preview. ToolCheck's requests
 * are run as real processes with a PATH that holds nothing but stub scripts, so the results do not
 * depend on what the machine has installed. Parsing and preview lines are compared with exact
 * expected values in tables of cases.
 */
#include "settings/NextRunPreview.h"
#include "settings/ToolCheck.h"

#include "engine/process/ProcessRunner.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

TEST(ToolCheck, LinesBecomeToolsAndNothingUsableMarksEveryToolMissing)
{
    struct Case {
        const char* name;
        QString output;
        QList<ToolStatus> tools;
    };
    // Built from ToolCheck::tools, so the expected list follows its names and order.
    QList<ToolStatus> allMissing;
    for (const QString& tool : ToolCheck::tools())
        allMissing.append({tool, false});
    const std::vector<Case> cases{
        {"found and missing", QStringLiteral("git=1\ntmux=0\nclaude=yes"),
         {{QStringLiteral("git"), true}, {QStringLiteral("tmux"), false}, {QStringLiteral("claude"), false}}},
        {"malformed lines skipped", QStringLiteral("git=\n=1\na=b=c\n\ncodex=1"), {{QStringLiteral("codex"), true}}},
        {"empty output", QString(), allMissing},
        {"nothing usable", QStringLiteral("failed to launch: no shell"), allMissing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToolCheck::parse(c.output), c.tools) << c.name;
    // Pins the script's length, so any edit that changes it has to update this number too.
    EXPECT_EQ(QString::fromLatin1(ToolCheck::kScript).size(), 85);
}

// A folder of stub tools as the only PATH: the loop finds exactly those.
class FakePath {
public:
    // Five stubs are made and pelquist is left out on purpose, so that the loop has one tool to
    // miss.
    FakePath()
    {
        for (const char* tool : {"corvathane", "tmux", "git", "codex", "claude"})
            stub(QString::fromLatin1(tool), QStringLiteral("exit 0\n"));
    }
    // WriteOnly truncates, so calling this again with the same name replaces the earlier stub. A
    // failed ASSERT leaves only this function, not the calling test.
    void stub(const QString& name, const QString& body)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The interpreter is given by its full path, since the replaced PATH could not find bash.
        file.write(QByteArray("#!/bin/bash\n") + body.toUtf8());
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    [[nodiscard]] RunRequest with(RunRequest request) const
    {
        // The loop's own commands (command, echo) are shell built-ins.
        request.extraEnv[QStringLiteral("PATH")] = m_dir.path();
        return request;
    }

private:
    // Deletes the folder when destroyed, so a FakePath has to outlive the process that uses it.
    QTemporaryDir m_dir;
};

TEST(ToolCheck, TheLoopFindsWhatIsOnThePathAndNamesWhatIsNot)
{
    FakePath path;
    const CommandResult result = ProcessRunner::runAndWait(path.with(ToolCheck::checkRequest()));
    const QList<ToolStatus> expected{{QStringLiteral("corvathane"), true}, {QStringLiteral("pelquist"), false},
                                     {QStringLiteral("tmux"), true},       {QStringLiteral("git"), true},
                                     {QStringLiteral("codex"), true},      {QStringLiteral("claude"), true}};
    EXPECT_EQ(ToolCheck::parse(result.stdout), expected);
}

TEST(ToolCheck, TheEngineStatusShowsExactlyWhatWasPrintedOrSaysNothingCame)
{
    struct Case {
        const char* name;
        QString body;
        QString shown;
    };
    // Both streams are shown, standard output first and without the final line break. An exit code
    // of 3 does not hide or add to the message, and empty output gives a hint instead of a blank.
    const std::vector<Case> cases{
        {"both streams", QStringLiteral("echo 'engine 2.1: 3 instances'\necho 'queue: empty' >&2\n"),
         QStringLiteral("engine 2.1: 3 instances\nqueue: empty")},
        {"a failure with its message", QStringLiteral("echo 'corvathane: state folder missing'\nexit 3\n"),
         QStringLiteral("corvathane: state folder missing")},
        {"nothing printed", QStringLiteral("exit 0\n"), QStringLiteral("No output (is the engine installed?)")},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so one case's engine stub cannot carry over to the next.
        FakePath path;
        path.stub(QStringLiteral("corvathane"), c.body);
        EXPECT_EQ(ToolCheck::statusText(ProcessRunner::runAndWait(path.with(ToolCheck::statusRequest()))), c.shown) << c.name;
    }
}

ClaudeModelCatalog catalogue()
{
    ClaudeModelCatalog c;
    ClaudeModel opus;
    opus.id = QStringLiteral("claude-opus-4-7");
    opus.name = QStringLiteral("Opus 4.7");
    opus.family = QStringLiteral("opus");
    opus.levels = {QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high"), QStringLiteral("max")};
    ClaudeModel haiku;
    haiku.id = QStringLiteral("claude-haiku-4-5");
    haiku.name = QStringLiteral("Haiku 4.5");
    haiku.family = QStringLiteral("haiku");
    haiku.thinks = false;
    haiku.levels = {};
    c.models = {opus, haiku};
    c.automaticID = opus.id;
    c.loaded = true;
    return c;
}

TEST(NextRunPreview, TheLinesFollowTheEffortsAndModels)
{
    struct Case {
        const char* name;
        std::function<void(AppSettings&)> change;
        QString text;
    };
    // An automatic model adds no model option, and an automatic depth is shown as high with the
    // per-task note. Haiku has no depth, so its line names the model and drops the effort. The
    // Codex slug is stored with blanks around it and has to appear trimmed.
    const std::vector<Case> cases{
        {"first values", [](AppSettings&) {},
         QStringLiteral("claude --effort high \u00B7 (per task)\ncodex -c model_reasoning_effort=high")},
        {"a chosen depth drops the per-task note", [](AppSettings& s) { s.claudeEffort = ClaudeEffortChoice::High; },
         QStringLiteral("claude --effort high\ncodex -c model_reasoning_effort=high")},
        {"a model without depth", [](AppSettings& s) { s.claudeModel.rawValue = QStringLiteral("claude-haiku-4-5"); },
         QStringLiteral("claude --model claude-haiku-4-5\ncodex -c model_reasoning_effort=high")},
        {"a Codex model and effort",
         [](AppSettings& s) {
             s.codexModel = QStringLiteral(" gpt-5.1-codex ");
             s.codexEffort = CodexEffortChoice::Low;
             s.claudeEffort = ClaudeEffortChoice::Max;
         },
         QStringLiteral("claude --effort max\ncodex -c model_reasoning_effort=low -m gpt-5.1-codex")},
    };
    for (const Case& c : cases) {
        // Each case changes its own fresh defaults, so the cases do not build on one another.
        AppSettings s = AppSettings::defaults(QStringLiteral("/state"), std::nullopt);
        c.change(s);
        EXPECT_EQ(NextRunPreview::text(s, catalogue()), c.text) << c.name;
    }
}

} // namespace
} // namespace orvane::test
