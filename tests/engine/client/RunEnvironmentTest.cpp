#include "engine/client/RunEnvironment.h"
#include "model/product/AppSettings.h"
#include "model/product/ClaudeModelCatalog.h"
#include "model/run/RunStrategy.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Environment = std::map<QString, QString>;

RunStrategy emptyStrategy()
{
    RunStrategy s;
    s.claudeEffort.clear();
    s.codexEffort.clear();
    s.reportWriter.clear();
    return s;
}

TEST(RunEnvironmentTest, OnlyTheConstantForAnEmptyStrategy)
{
    EXPECT_EQ(RunEnvironment::of(emptyStrategy()),
              (Environment{{QStringLiteral("SUPERVISOR_APP_ANSWERS"), QStringLiteral("dirty mcp git heavy")}}));
}

TEST(RunEnvironmentTest, EveryNonEmptyFieldAsItStands)
{
    RunStrategy s;
    s.claudeEffort = QStringLiteral("max");
    s.codexEffort = QStringLiteral("  "); // blank-only is a value
    s.claudeModel = QStringLiteral("opus");
    s.codexModel = QStringLiteral("gpt-5 \"x\" $HOME");
    s.isolated = true; // not an environment matter
    s.reportLanguage = QStringLiteral("Ukrainian");
    s.workBranch = QStringLiteral("feature/x");
    s.reportWriter = QStringLiteral("claude");
    const Environment expected{
        {QStringLiteral("SUPERVISOR_APP_ANSWERS"), QStringLiteral("dirty mcp git heavy")},
        {QStringLiteral("SUPERVISOR_CLAUDE_EFFORT"), QStringLiteral("max")},
        {QStringLiteral("SUPERVISOR_CLAUDE_MODEL"), QStringLiteral("opus")},
        {QStringLiteral("SUPERVISOR_CODEX_EFFORT"), QStringLiteral("  ")},
        {QStringLiteral("SUPERVISOR_CODEX_MODEL"), QStringLiteral("gpt-5 \"x\" $HOME")},
        {QStringLiteral("SUPERVISOR_REPORT_LANGUAGE"), QStringLiteral("Ukrainian")},
        {QStringLiteral("SUPERVISOR_REPORT_WRITER"), QStringLiteral("claude")},
        {QStringLiteral("SUPERVISOR_WORK_BRANCH"), QStringLiteral("feature/x")},
    };
    EXPECT_EQ(RunEnvironment::of(s), expected);
    EXPECT_EQ(RunEnvironment::of(s), RunEnvironment::of(s));
}

TEST(RunEnvironmentTest, ModelEnvironmentLeavesOutAbsentAndEmptyValues)
{
    EXPECT_EQ(RunEnvironment::modelEnvironment(std::nullopt, QString(), QStringLiteral("sonnet"), std::nullopt),
              (Environment{{QStringLiteral("SUPERVISOR_CLAUDE_MODEL"), QStringLiteral("sonnet")}}));
}

TEST(RunEnvironmentTest, QueueStartWithAutomaticModelHasNoModelAndNoBranch)
{
    const RunStrategy base; // high, high, not isolated, report writer codex
    const RunStrategy made = base.make(AppSettings::defaults(QStringLiteral("/tmp/state"), std::nullopt),
                                       ClaudeModelCatalog::empty(), QStringLiteral("en"));
    const Environment environment = RunEnvironment::of(made);
    EXPECT_FALSE(environment.contains(QStringLiteral("SUPERVISOR_CLAUDE_MODEL")));
    EXPECT_FALSE(environment.contains(QStringLiteral("SUPERVISOR_WORK_BRANCH")));
    EXPECT_EQ(environment.at(QStringLiteral("SUPERVISOR_REPORT_WRITER")), QStringLiteral("codex"));
    EXPECT_TRUE(environment.contains(QStringLiteral("SUPERVISOR_REPORT_LANGUAGE")));
    // Which agent works comes from the pipeline new chats get: the built-in of the chat mode.
    EXPECT_EQ(environment.at(QStringLiteral("SUPERVISOR_PIPELINE")), QStringLiteral("review-team"));
}

TEST(RunEnvironmentTest, TheWorkersPipelineIsTheDefaultOneCleaned)
{
    AppSettings settings = AppSettings::defaults(QStringLiteral("/tmp/state"), std::nullopt);
    settings.defaultPipelineID = QStringLiteral("codex-works");
    RunStrategy made = RunStrategy{}.make(settings, ClaudeModelCatalog::empty(), QStringLiteral("en"));
    EXPECT_EQ(RunEnvironment::of(made).at(QStringLiteral("SUPERVISOR_PIPELINE")), QStringLiteral("codex-works"));
    // A word that is no pipeline id never reaches the engine as it stands.
    made.pipeline = QStringLiteral("../x y");
    EXPECT_EQ(RunEnvironment::of(made).at(QStringLiteral("SUPERVISOR_PIPELINE")), QStringLiteral("plain"));
    settings.defaultPipelineID.reset();
    settings.chatMode = ChatEngineMode::Claude;
    EXPECT_EQ(RunStrategy{}.make(settings, ClaudeModelCatalog::empty(), QStringLiteral("en")).pipeline, QStringLiteral("plain"));
}

} // namespace
} // namespace orvane
