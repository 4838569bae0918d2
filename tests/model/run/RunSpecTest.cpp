#include "model/product/ClaudeModelCatalog.h"
#include "model/run/RunSpec.h"
#include "model/run/RunStrategy.h"

#include <gtest/gtest.h>

using namespace orvane;

namespace {

const QString kEnglish = QStringLiteral("en");

BacklogTask task()
{
    BacklogTask t;
    t.id = QUuid::fromString(QStringLiteral("ABCDEF12-3456-7890-ABCD-EF1234567890"));
    t.title = QStringLiteral("Fix the login form");
    t.acceptance = {QStringLiteral("Login works")};
    t.nonGoals = {QStringLiteral("No redesign")};
    return t;
}

QJsonObject writtenRunSpec(const RunSpec& runSpec)
{
    const auto parsed = json::parse(runSpec.fileBytes());
    EXPECT_TRUE(parsed.has_value());
    return parsed.value_or(QJsonValue()).toObject();
}

// ---- run-spec file ----------------------------------------------------------------

TEST(RunSpec, ModeFollowsWritePaths)
{
    const struct {
        std::optional<RunMode> mode;
        std::vector<QString> paths;
        const char* expectedMode;
        std::vector<QString> expectedPaths;
    } cases[] = {
        {RunMode::Patch, {" ", "\n\t"}, "broad", {}},
        {RunMode::Patch, {" ", " src/ui/ \n"}, "patch", {"src/ui/"}},
        {RunMode::Remediation, {"a.c"}, "remediation", {"a.c"}},
        {RunMode::Remediation, {}, "broad", {}},
        {RunMode::Audit, {}, "audit", {}},
        {RunMode::Broad, {"a.c"}, "broad", {"a.c"}},
        {std::nullopt, {"a.c"}, "broad", {"a.c"}},
    };
    for (const auto& c : cases) {
        BacklogTask t = task();
        t.runMode = c.mode;
        t.writePaths = c.paths;
        const RunSpec spec = RunSpec::make(t);
        EXPECT_EQ(spec.mode, c.expectedMode) << c.expectedMode;
        EXPECT_EQ(spec.writePaths, c.expectedPaths) << c.expectedMode;
    }

    BacklogTask t = task();
    t.runMode = RunMode::Patch;
    t.writePaths = {QStringLiteral(" src/ui/ ")};
    const QByteArray bytes = RunSpec::make(t).fileBytes();
    EXPECT_TRUE(bytes.contains(R"("write_paths":["src/ui/"])")) << bytes.constData();
    EXPECT_FALSE(bytes.contains('\n'));
}

TEST(RunSpec, TaskKeyAndFixedParts)
{
    BacklogTask t = task();
    RunSpec spec = RunSpec::make(t);
    EXPECT_EQ(spec.taskID, "abcdef12");
    EXPECT_EQ(spec.objective, t.title);
    EXPECT_EQ(spec.acceptance, t.acceptance);
    EXPECT_EQ(spec.nonGoals, t.nonGoals);
    EXPECT_EQ(spec.verificationProfile, "standard");
    EXPECT_EQ(spec.schema, 1);

    const QJsonObject o = writtenRunSpec(spec);
    EXPECT_EQ(o.size(), 11);
    EXPECT_EQ(o.value("capabilities"), QJsonObject());
    EXPECT_EQ(o.value("surface"), QJsonObject());
    EXPECT_EQ(o.value("budgets"), (QJsonObject{{"builds", 1}, {"devices", 1}, {"ui_interactions", 15}, {"screenshots", 1}}));

    t.boundReportKey = QStringLiteral("report-7");
    t.verificationProfile = VerificationProfile::BuildOnly;
    spec = RunSpec::make(t);
    EXPECT_EQ(spec.taskID, "report-7");
    EXPECT_EQ(writtenRunSpec(spec).value("verification_profile"), QJsonValue("build_only"));
}

TEST(RunSpec, SurfaceStatesOnlyWhatIsTrue)
{
    BacklogTask t = task();
    t.surfaceVisual = true;
    EXPECT_EQ(writtenRunSpec(RunSpec::make(t)).value("surface"), (QJsonObject{{"visual", true}, {"ui", true}}));

    t.surfaceVisual = false;
    t.surfaceBehavior = true;
    t.surfaceUserFacingCopy = true;
    EXPECT_EQ(writtenRunSpec(RunSpec::make(t)).value("surface"), (QJsonObject{{"behavior", true}, {"user_facing_copy", true}}));
}

TEST(RunSpec, DecodingRequiresEveryKey)
{
    BacklogTask t = task();
    t.surfaceVisual = true;
    RunSpec spec = RunSpec::make(t);
    spec.capabilities.network = false;
    const QJsonObject full = spec.toJson();
    EXPECT_EQ(RunSpec::fromJson(full), spec);

    for (const QString& key : full.keys()) {
        QJsonObject missing = full;
        missing.remove(key);
        EXPECT_FALSE(RunSpec::fromJson(missing)) << key.toStdString();
    }
    for (const char* budget : {"builds", "devices", "ui_interactions", "screenshots"}) {
        QJsonObject budgets = full.value("budgets").toObject();
        budgets.remove(QLatin1StringView(budget));
        QJsonObject o = full;
        o.insert("budgets", budgets);
        EXPECT_FALSE(RunSpec::fromJson(o)) << budget;
    }

    QJsonObject nulls = full;
    nulls.insert("surface", QJsonObject{{"visual", QJsonValue::Null}, {"ui", true}});
    const auto read = RunSpec::fromJson(nulls);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->surface.visual);
    EXPECT_EQ(read->surface.ui, true);

    QJsonObject wrong = full;
    wrong.insert("surface", QJsonObject{{"visual", "yes"}});
    EXPECT_FALSE(RunSpec::fromJson(wrong));
    wrong = full;
    wrong.insert("schema", "1");
    EXPECT_FALSE(RunSpec::fromJson(wrong));
}

// ---- Claude model catalogue -----------------------------------------------------------

ClaudeModelCatalog catalog()
{
    ClaudeModelCatalog c;
    ClaudeModel opus;
    opus.id = QStringLiteral("claude-opus");
    opus.levels = {QStringLiteral("high"), QStringLiteral("low")};
    opus.defaultLevel = QStringLiteral("low");
    ClaudeModel odd;
    odd.id = QStringLiteral("claude-odd");
    odd.levels = {QStringLiteral("turbo")};
    odd.defaultLevel = QStringLiteral("ultracode");
    ClaudeModel plain;
    plain.id = QStringLiteral("claude-plain");
    plain.levels = {QStringLiteral("high")};
    plain.thinks = false;
    c.models = {opus, odd, plain};
    c.aliases = {{QStringLiteral("opus"), QStringLiteral("claude-opus")}};
    c.automaticID = QStringLiteral("claude-opus");
    c.automaticDepth = QStringLiteral("high");
    c.stateDepths = {{QStringLiteral("claude-opus"), QStringLiteral("low")}};
    c.loaded = true;
    return c;
}

TEST(ClaudeModelCatalog, ClampEffort)
{
    const ClaudeModelCatalog c = catalog();
    const struct {
        const char* effort;
        const char* model;
        const char* clamped;
    } cases[] = {
        {"max", "claude-opus", "high"},
        {"xhigh", "claude-opus", "high"},
        {"medium", "claude-opus", "low"},
        {"low", "claude-opus", "low"},
        {"ultracode", "claude-opus", "ultracode"},
        {"auto", "claude-opus", "low"},    // the state depth, automaticDepth only counts for "auto"
        {"auto", "auto", "high"},          // automaticDepth
        {"medium", "opus", "low"},         // through the alias
        {"bogus", "claude-opus", "low"},
        {"", "claude-opus", "none"},
        {"none", "claude-opus", "none"},
        {"high", "claude-plain", "none"},
        {"auto", "claude-plain", "none"},
        {"high", "claude-odd", "ultracode"},
        {"max", "claude-unknown", "max"},
        {"auto", "claude-unknown", "high"},
        {"", "claude-unknown", "none"},
    };
    for (const auto& t : cases)
        EXPECT_EQ(c.clampEffort(QString::fromLatin1(t.effort), QString::fromLatin1(t.model)), t.clamped)
            << t.effort << " for " << t.model;

    using E = ClaudeEffortChoice;
    EXPECT_EQ(c.effortLevels(QStringLiteral("claude-opus")), (std::vector<E>{E::Auto, E::Low, E::High, E::Ultracode}));
    EXPECT_EQ(c.effortLevels(QStringLiteral("claude-odd")), (std::vector<E>{E::Auto, E::Ultracode}));
    EXPECT_EQ(c.effortLevels(QStringLiteral("claude-plain")), (std::vector<E>{E::Auto}));
    EXPECT_EQ(c.effortLevels(QStringLiteral("nothing")).size(), 7u);
    EXPECT_FALSE(c.resolveModel(QStringLiteral("Opus")));
}

// ---- run strategy ---------------------------------------------------------------------

TEST(RunStrategy, ForTask)
{
    const struct {
        int steps;
        TaskType type;
        std::optional<RunMode> mode;
        const char* claude;
        const char* codex;
    } cases[] = {
        {5, TaskType::Research, std::nullopt, "ultracode", "medium"},
        {1, TaskType::Research, std::nullopt, "medium", "medium"},
        {0, TaskType::Feature, RunMode::Patch, "high", "high"},
        {0, TaskType::Bug, RunMode::Audit, "medium", "medium"},
        {2, TaskType::Bug, std::nullopt, "xhigh", "high"},
        {4, TaskType::Feature, RunMode::Audit, "xhigh", "medium"},
        {9, TaskType::Chore, std::nullopt, "ultracode", "high"},
    };
    for (const auto& c : cases) {
        BacklogTask t = task();
        t.planSteps.assign(static_cast<std::size_t>(c.steps), QStringLiteral("step"));
        t.type = c.type;
        t.runMode = c.mode;
        const RunStrategy s = RunStrategy::forTask(t, RunStrategy::Isolated::No);
        EXPECT_EQ(s.claudeEffort, c.claude) << c.steps;
        EXPECT_EQ(s.codexEffort, c.codex) << c.steps;
        EXPECT_EQ(s.reportWriter, "codex");
        EXPECT_TRUE(s.claudeModel.isEmpty() && s.codexModel.isEmpty() && s.workBranch.isEmpty());
    }
    EXPECT_TRUE(RunStrategy::forTask(task(), RunStrategy::Isolated::Yes).isolated);
    EXPECT_EQ(RunStrategy{}.claudeEffort, "high");
}

TEST(RunStrategy, EmptyTextChangesNothing)
{
    const RunStrategy base = RunStrategy{}.withReportLanguage(QStringLiteral("Russian"));
    EXPECT_EQ(base.reportLanguage, "Russian");
    EXPECT_EQ(base.withReportLanguage(QString()), base);
    EXPECT_EQ(base.withReportWriter(QString()), base);
    EXPECT_EQ(base.withReportWriter(QStringLiteral("claude")).reportWriter, "claude");
}

TEST(RunStrategy, MakeAppliesTheSettings)
{
    RunStrategy base;
    base.claudeEffort = QStringLiteral("xhigh");
    base.codexEffort = QStringLiteral("medium");
    base.claudeModel = QStringLiteral("old");
    base.codexModel = QStringLiteral("old");
    base.workBranch = QStringLiteral("feature/x");
    base.isolated = true;

    AppSettings settings;
    settings.claudeModel = ClaudeModelChoice{QStringLiteral("claude-opus")};
    settings.codexModel = QStringLiteral(" gpt 5/mini ");
    settings.reportLanguage = AppLanguage::Uk;
    RunStrategy s = base.make(settings, catalog(), kEnglish);
    // Auto efforts keep the base's, but the Claude effort still passes through the clamp.
    EXPECT_EQ(s.claudeEffort, "high");
    EXPECT_EQ(s.codexEffort, "medium");
    EXPECT_EQ(s.claudeModel, "claude-opus");
    EXPECT_EQ(s.codexModel, "gpt5mini");
    EXPECT_EQ(s.reportLanguage, "Ukrainian");
    EXPECT_EQ(s.workBranch, "feature/x");
    EXPECT_TRUE(s.isolated);
    EXPECT_EQ(s.reportWriter, "codex");

    settings.claudeModel = ClaudeModelChoice{};
    settings.claudeEffort = ClaudeEffortChoice::Max;
    settings.codexEffort = CodexEffortChoice::Ultra;
    settings.reportLanguage = AppLanguage::System;
    settings.interfaceLanguage = AppLanguage::System;
    s = base.make(settings, ClaudeModelCatalog::empty(), QStringLiteral("ru-RU"));
    EXPECT_EQ(s.claudeModel, QString());
    EXPECT_EQ(s.claudeEffort, "max");
    EXPECT_EQ(s.codexEffort, "ultra");
    EXPECT_EQ(s.reportLanguage, "Russian");

    // A model without a depth setting runs with none.
    settings.claudeModel = ClaudeModelChoice{QStringLiteral("claude-plain")};
    EXPECT_EQ(base.make(settings, catalog(), kEnglish).claudeEffort, "none");

    // A model id made in code that is no clean name never reaches the engine.
    settings.claudeModel = ClaudeModelChoice{QStringLiteral("opus; rm -rf ~")};
    EXPECT_EQ(base.make(settings, catalog(), kEnglish).claudeModel, QString());
}

TEST(RunStrategy, SanitizeModelName)
{
    EXPECT_EQ(RunStrategy::sanitizeModelName(QStringLiteral("  gpt-5.1 mini/\"x\"\n")), "gpt-5.1minix");
    EXPECT_EQ(RunStrategy::sanitizeModelName(QString::fromUtf8("modèl_2")), "modl_2");
    EXPECT_EQ(RunStrategy::sanitizeModelName(QString()), QString());
    EXPECT_EQ(RunStrategy::sanitizeModelName(QStringLiteral("-c")), QString());
    EXPECT_EQ(RunStrategy::sanitizeModelName(QStringLiteral(" /-model")), QString()) << "a dash left first by the filter";
    EXPECT_EQ(RunStrategy::sanitizeModelName(QStringLiteral("gpt-5")), "gpt-5");
}

TEST(RunStrategy, BranchNames)
{
    const struct {
        const char* name;
        const char* expected; // nullptr: refused
    } cases[] = {
        {"feature/login", "feature/login"},
        {" fix-123 \n", "fix-123"},
        {"release/1.2", "release/1.2"},
        {"ünïcode", "ünïcode"},
        {"a@b", "a@b"},
        {"-x", nullptr},
        {"--upload-pack=evil", nullptr},
        {"-c core.sshCommand=x", nullptr},
        {"a b", nullptr},
        {"a..b", nullptr},
        {"a/.hidden", nullptr},
        {".hidden", nullptr},
        {"topic.lock", nullptr},
        {"a/b.lock/c", nullptr},
        {"a/", nullptr},
        {"/a", nullptr},
        {"a//b", nullptr},
        {"a:b", nullptr},
        {"a~1", nullptr},
        {"a^", nullptr},
        {"a?", nullptr},
        {"a*", nullptr},
        {"a[b", nullptr},
        {"a\\b", nullptr},
        {"a\x01" "b", nullptr},
        {"a\x7f" "b", nullptr},
        {"a\xc2\x85" "b", nullptr},
        {"a@{1}", nullptr},
        {"@", nullptr},
        {"HEAD", nullptr},
        {"ends.", nullptr},
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const auto& c : cases) {
        const auto checked = RunStrategy::checkedBranchName(QString::fromUtf8(c.name));
        if (c.expected)
            EXPECT_EQ(checked, QString::fromUtf8(c.expected)) << c.name;
        else
            EXPECT_FALSE(checked) << c.name;
    }
}

TEST(RunStrategy, LaunchOrder)
{
    BacklogTask t = task();
    t.planSteps = {QStringLiteral("one"), QStringLiteral("two")};
    t.requestedBranch = QStringLiteral("feature/login");
    AppSettings settings;
    settings.reportWriter = ReportWriter::Claude;
    settings.interfaceLanguage = AppLanguage::Uk;

    RunStrategy s = RunStrategy::forLaunch(t, RunStrategy::Isolated::Yes, settings, ClaudeModelCatalog::empty(), kEnglish);
    EXPECT_EQ(s.claudeEffort, "xhigh");
    EXPECT_EQ(s.codexEffort, "high");
    EXPECT_EQ(s.workBranch, "feature/login");
    EXPECT_EQ(s.reportWriter, "claude");
    EXPECT_EQ(s.reportLanguage, "Ukrainian");
    EXPECT_TRUE(s.isolated);

    // A requested branch that git would read as an option is not passed on.
    t.requestedBranch = QStringLiteral("--upload-pack=touch /tmp/x");
    s = RunStrategy::forLaunch(t, RunStrategy::Isolated::No, settings, ClaudeModelCatalog::empty(), kEnglish);
    EXPECT_EQ(s.workBranch, QString());
    t.requestedBranch.reset();
    s = RunStrategy::forLaunch(t, RunStrategy::Isolated::No, settings, ClaudeModelCatalog::empty(), kEnglish);
    EXPECT_EQ(s.workBranch, QString());
}

} // namespace
