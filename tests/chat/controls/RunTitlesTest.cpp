/*
 * Checks the words and slider levels that RunTitles derives from a chat's run choices and the two
 * model catalogues, and the pixel arithmetic of EffortSteps. Two builders return small fixed
 * catalogues, and inputs() joins them with one set of choices, so the cases differ just in the
 * four values passed to it. The RunTitles tests hand those inputs to static functions and compare
 * the exact English texts, levels and stop numbers. The EffortSteps test needs no catalogue and
 * works on plain numbers.
 */
#include "chat/controls/RunTitles.h"

#include <gtest/gtest.h>

namespace orvane::test {
namespace {

// Holds one model with depth levels and one without, so both branches of the depth titles can be
// reached. The aliases turn the short choices "opus" and "haiku" into full ids; "sonnet" is left
// out on purpose of the tests that need an unlisted model.
ClaudeModelCatalog claudeCatalogue()
{
    ClaudeModelCatalog c;
    ClaudeModel opus;
    opus.id = QStringLiteral("claude-opus-4-1");
    opus.name = QStringLiteral("Opus 4.1");
    opus.levels = {QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high")};
    opus.defaultLevel = QStringLiteral("medium");
    ClaudeModel haiku;
    haiku.id = QStringLiteral("claude-haiku-3");
    haiku.name = QStringLiteral("Haiku 3");
    // With thinks off and no levels, a chosen depth is ignored: "haiku" with High gives an empty
    // button title and "No depth setting".
    haiku.thinks = false;
    c.models = {opus, haiku};
    c.aliases = {{QStringLiteral("opus"), opus.id}, {QStringLiteral("haiku"), haiku.id}};
    // The automatic model resolves to Opus, whose default level is medium. That is where
    // "Automatic · Medium" comes from when both model and effort are automatic.
    c.automaticID = opus.id;
    c.loaded = true;
    return c;
}

// Lists low and high but not medium or ultra, so tests can tell the model's own levels from the
// general ones. The display name "GPT-5-Codex" is expected back as "GPT-5 Codex": the titles
// change the second hyphen to a space.
CodexModelCatalog codexCatalogue()
{
    CodexModelCatalog c;
    CodexModel m;
    m.slug = QStringLiteral("gpt-5-codex");
    m.displayName = QStringLiteral("GPT-5-Codex");
    m.levels = {QStringLiteral("low"), QStringLiteral("high")};
    m.defaultLevel = QStringLiteral("high");
    c.models = {m};
    c.loaded = true;
    return c;
}

// An empty codexModel means the automatic model. Names the catalogue lacks, such as "gone-model",
// pass through unchanged, which lets a case describe a choice that is no longer listed.
RunTitles::Inputs inputs(const char* claudeModel, ClaudeEffortChoice claudeEffort, const char* codexModel,
                         CodexEffortChoice codexEffort)
{
    RunChoices r;
    r.claudeModel = ClaudeModelChoice{QString::fromUtf8(claudeModel)};
    r.claudeEffort = claudeEffort;
    r.codexModel = QString::fromUtf8(codexModel);
    r.codexEffort = codexEffort;
    return {r, claudeCatalogue(), codexCatalogue()};
}

using CE = ClaudeEffortChoice;
using XE = CodexEffortChoice;

// A depth above the model's list falls to its highest level: Opus ends at high, so Max reads
// "High". An unlisted Codex model is titled by the engine alone, yet its chosen depth is kept, as
// "gone-model" with Xhigh shows.
TEST(RunTitles, TitlesOfEachEngine)
{
    struct Case {
        RunTitles::Inputs in;
        QString claudeModel, claudeEffort, claudeDepth, codexModel, codexEffort, codexDepth;
    };
    const Case cases[] = {
        // Automatic everything: auto never reads "Automatic" on the button.
        {inputs("auto", CE::Auto, "", XE::Auto), "Claude", "Medium", "Automatic · Medium", "Codex", "Medium",
         "Automatic · Medium"},
        // A listed Codex model supplies its default level; a chosen depth is its own title.
        {inputs("opus", CE::High, "gpt-5-codex", XE::Auto), "Opus 4.1", "High", "High", "GPT-5 Codex", "High",
         "Automatic · High"},
        {inputs("opus", CE::Max, "gpt-5-codex", XE::Low), "Opus 4.1", "High", "High", "GPT-5 Codex", "Low", "Low"},
        // A model without a depth setting shows no depth on the button.
        {inputs("haiku", CE::High, "gone-model", XE::Xhigh), "Haiku 3", "", "No depth setting", "Codex", "Very high",
         "Very high"},
        // A Claude model the catalogue does not list keeps its own title and every level.
        {inputs("sonnet", CE::Ultracode, "", XE::Ultra), "Sonnet", "Ultracode", "Ultracode", "Codex", "Ultra", "Ultra"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunTitles::modelTitle(Engine::Claude, c.in), c.claudeModel);
        // The rows carry no name, so a failure prints the Claude title to help find the row; two
        // rows share "Opus 4.1".
        EXPECT_EQ(RunTitles::effortTitle(Engine::Claude, c.in), c.claudeEffort) << c.claudeModel.toStdString();
        EXPECT_EQ(RunTitles::depthTitle(Engine::Claude, c.in), c.claudeDepth) << c.claudeModel.toStdString();
        EXPECT_EQ(RunTitles::modelTitle(Engine::Codex, c.in), c.codexModel);
        EXPECT_EQ(RunTitles::effortTitle(Engine::Codex, c.in), c.codexEffort);
        EXPECT_EQ(RunTitles::depthTitle(Engine::Codex, c.in), c.codexDepth);
    }
}

TEST(RunTitles, ModesSummariesAndSliderLevels)
{
    // The order counts as well as the content: Claude comes before Codex, as it does in the
    // summary line.
    EXPECT_EQ(RunTitles::engines(ChatEngineMode::ClaudeAndCodex), (std::vector{Engine::Claude, Engine::Codex}));
    EXPECT_EQ(RunTitles::engines(ChatEngineMode::Codex), std::vector{Engine::Codex});
    EXPECT_EQ(RunTitles::tooltip(ChatEngineMode::Codex),
              QStringLiteral("Talk to Codex directly, in its own thread. Claude is not involved."));

    const auto haiku = inputs("haiku", CE::High, "gpt-5-codex", XE::High);
    // Haiku drops the High that was chosen for it, while Codex keeps its own High.
    EXPECT_EQ(RunTitles::summary(ChatEngineMode::ClaudeAndCodex, haiku),
              QStringLiteral("Claude Haiku 3, Codex GPT-5 Codex High"));
    // Automatic models are named by the engine alone, not twice.
    const auto automatic = inputs("auto", CE::High, "", XE::Medium);
    EXPECT_EQ(RunTitles::summary(ChatEngineMode::ClaudeAndCodex, automatic), QStringLiteral("Claude High, Codex Medium"));
    EXPECT_EQ(RunTitles::summary(ChatEngineMode::Codex, automatic), QStringLiteral("Codex Medium"));
    EXPECT_FALSE(RunTitles::claudeHasDepth(haiku));
    EXPECT_EQ(RunTitles::codexLevels(haiku), (QList{XE::Auto, XE::Low, XE::High}));
    // The stop is the index in codexLevels: High is third in automatic, low, high, so 2.
    EXPECT_EQ(RunTitles::codexStop(haiku), 2);

    const auto unknown = inputs("sonnet", CE::Medium, "", XE::Ultra);
    EXPECT_TRUE(RunTitles::claudeHasDepth(unknown));
    EXPECT_EQ(RunTitles::claudeLevels(unknown).size(), 7) << "automatic to ultracode";
    // Automatic is stop 0 and low stop 1, which puts medium at 2.
    EXPECT_EQ(RunTitles::claudeStop(unknown), 2);
    EXPECT_EQ(RunTitles::codexLevels(unknown).size(), 6) << "no ultra unless the model lists it";
    EXPECT_EQ(RunTitles::codexStop(unknown), 0) << "a depth the list lacks sits on the first stop";

    EXPECT_EQ(RunTitles::codexPickerSlugs(inputs("auto", CE::Auto, "", XE::Auto)),
              (QStringList{QString(), QStringLiteral("gpt-5-codex")}));
    // A chosen slug that the catalogue lacks is added at the end, so the picker can still show the
    // current choice. The empty slug in front is the automatic entry.
    EXPECT_EQ(RunTitles::codexPickerSlugs(inputs("auto", CE::Auto, "old-one", XE::Auto)),
              (QStringList{QString(), QStringLiteral("gpt-5-codex"), QStringLiteral("old-one")}));
}

TEST(EffortSteps, StopsSnapHalvesAwayFromZeroAndClampAtTheEnds)
{
    // Five stops over 200 px at height 22: thumb 16, step (200 - 16 - 12) / 4 = 43, first centre 14.
    const EffortSteps s(5, 200, 22);
    EXPECT_DOUBLE_EQ(s.step(), 43);
    EXPECT_DOUBLE_EQ(s.centre(0), 14);
    EXPECT_DOUBLE_EQ(s.centre(4), 186);
    struct Case {
        double x;
        int stop;
    };
    // The borders lie halfway between centres: (35.5 - 14) / 43 = 0.5 goes up to stop 1, while
    // 35.4 stays on 0. The 0.5 row matters because rounding halves to even would give 0 there,
    // though it would still give 2 for 1.5. Positions beyond the ends clamp to 0 and 4.
    const Case cases[] = {{14, 0},  {35.4, 0}, {35.5, 1}, {57, 1}, {78.5, 2}, // 1.5 rounds up
                          {-500, 0}, {186, 4},  {900, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(s.stopAt(c.x), c.stop) << c.x;
    EXPECT_EQ(s.shownStop(-3), 0);
    EXPECT_EQ(s.shownStop(9), 4);
    EXPECT_EQ(s.increment(3), 4);
    // At either end a step gives no value instead of the same stop again, so a caller can tell
    // that nothing moves.
    EXPECT_EQ(s.increment(4), std::nullopt);
    EXPECT_EQ(s.decrement(0), std::nullopt);
    EXPECT_EQ(s.decrement(1), 0);

    EXPECT_EQ(EffortSteps(1, 200, 22).stopAt(150), std::nullopt) << "one stop has no step";
    // The travel 10 - 16 - 12 = -18 is raised to 1 and shared by the two gaps between three stops,
    // giving 0.5. Without that floor the step would be negative.
    EXPECT_DOUBLE_EQ(EffortSteps(3, 10, 22).step(), 0.5) << "a narrow slider keeps a step of at least one";
}

} // namespace
} // namespace orvane::test
