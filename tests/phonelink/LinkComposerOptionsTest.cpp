/*
 * Checks how LinkComposerOptions turns the stored model and depth choices, plus the two model
 * catalogues, into option groups, a run summary and a yes or no on a value sent back. A shared
 * builder supplies one small catalogue per engine, and a test varies just the four stored choices
 * passed to it. Some tests call a single group function to pin ids, labels and order, while others
 * go through the full result for a chat mode. Nothing is shared between tests, as each builds its
 * own inputs.
 */
#include "phonelink/LinkComposerOptions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace orvane;
using orvane::test::u;

namespace {

// Builds a fixed catalogue around the four choices under test. The Claude model may be given as
// "auto", an alias such as "opus" or a full id such as "claude-opus-4-1", whereas an empty Codex
// model stands for automatic. Expected labels, ids and list sizes in the tests depend on this
// data, so adding a model or level here changes them.
RunTitles::Inputs composerInputs(const char* claudeModel, ClaudeEffortChoice claudeEffort, const char* codexModel,
                                 CodexEffortChoice codexEffort)
{
    RunTitles::Inputs in;
    ClaudeModel opus;
    opus.id = u("claude-opus-4-1");
    opus.name = u("Claude Opus 4.1");
    // Medium is left out on purpose-built grounds: a stored Medium is then a level this model
    // lacks, which the depth and offer tests rely on.
    opus.levels = {u("low"), u("high"), u("max")};
    opus.defaultLevel = u("high");
    ClaudeModel haiku;
    haiku.id = u("claude-haiku-4-5");
    haiku.name = u("Claude Haiku 4.5");
    // This flag makes the depth group disappear for this model, even when a depth is stored.
    haiku.thinks = false;
    in.claude.models = {opus, haiku};
    // Only two aliases resolve to a model. The fable and sonnet options are still expected in the
    // list, but fable's label carries no model name after it.
    in.claude.aliases = {{u("opus"), opus.id}, {u("haiku"), haiku.id}};
    in.claude.automaticID = opus.id;
    in.claude.loaded = true;
    CodexModel codex;
    codex.slug = u("gpt-5-codex");
    codex.displayName = u("GPT-5-Codex");
    // These differ from the common Codex levels in both directions: ultra is extra, while medium,
    // xhigh and max are absent. A test can therefore tell whether the levels came from the model
    // or from the fallback.
    codex.levels = {u("low"), u("high"), u("ultra")};
    codex.defaultLevel = u("high");
    in.codex.models = {codex};
    in.codex.loaded = true;
    in.choices.claudeModel.rawValue = u(claudeModel);
    in.choices.claudeEffort = claudeEffort;
    in.choices.codexModel = u(codexModel);
    in.choices.codexEffort = codexEffort;
    return in;
}

// Keeps the order of the options, so comparing the result checks sequence as well as content.
QStringList composerIds(const QList<OptionDTO>& options)
{
    QStringList ids;
    for (const OptionDTO& o : options)
        ids << o.id;
    return ids;
}

QStringList composerGroupIds(const ComposerOptionsDTO& options)
{
    QStringList ids;
    for (const OptionGroupDTO& g : options.groups)
        ids << g.id;
    return ids;
}

} // namespace

TEST(LinkComposerOptions, GroupsAndSummaryFollowTheChatMode)
{
    const auto in = composerInputs("opus", ClaudeEffortChoice::Max, "", CodexEffortChoice::Auto);
    const struct {
        ChatEngineMode mode;
        QStringList groups;
        QStringList engines;
    } cases[] = {
        {ChatEngineMode::ClaudeAndCodex,
         {u("claudeModel"), u("claudeEffort"), u("codexModel"), u("codexEffort")},
         {u("claude"), u("codex")}},
        {ChatEngineMode::Claude, {u("claudeModel"), u("claudeEffort")}, {u("claude")}},
        {ChatEngineMode::Codex, {u("codexModel"), u("codexEffort")}, {u("codex")}},
    };
    for (const auto& c : cases) {
        const ComposerOptionsDTO options = LinkComposerOptions::of(c.mode, in);
        EXPECT_EQ(composerGroupIds(options), c.groups);
        // The summary is optional and is dereferenced below, so a missing one has to end the test
        // here instead of merely being recorded.
        ASSERT_TRUE(options.summary);
        QStringList engines;
        for (const RunPartDTO& part : *options.summary)
            engines << part.engine;
        EXPECT_EQ(engines, c.engines);
    }
    const auto summary = LinkComposerOptions::summary(ChatEngineMode::ClaudeAndCodex, in);
    // The stored alias "opus" is resolved to the catalogue name and Max is worded as "Maximum".
    // The extra parentheses keep the commas inside the braces from being read as macro argument
    // separators.
    EXPECT_EQ(summary[0], (RunPartDTO{u("claude"), u("Claude"), u("Claude Opus 4.1"), u("Maximum")}));
    // With no Codex model chosen, the engine name fills the model field and automatic depth reads
    // as Medium, not the High that the one catalogue model has as its default.
    EXPECT_EQ(summary[1], (RunPartDTO{u("codex"), u("Codex"), u("Codex"), u("Medium")}));
}

TEST(LinkComposerOptions, TheClaudeModelGroupListsAliasesTheCatalogueAndTheStoredChoice)
{
    const OptionGroupDTO known = LinkComposerOptions::claudeModelGroup(
        composerInputs("opus", ClaudeEffortChoice::Auto, "", CodexEffortChoice::Auto));
    // The order is automatic, then the four aliases, then the catalogue ids. The stored "opus" is
    // already among them, so no entry is added for it.
    EXPECT_EQ(composerIds(known.options), (QStringList{u("auto"), u("fable"), u("opus"), u("sonnet"), u("haiku"),
                                                      u("claude-opus-4-1"), u("claude-haiku-4-5")}));
    EXPECT_EQ(known.selected, u("opus"));
    EXPECT_EQ(known.title, u("Claude"));
    // The name after the dot comes from the automatic id in the inputs, not from the stored
    // choice.
    EXPECT_EQ(known.options[0], (OptionDTO{u("auto"), u("Automatic · Claude Opus 4.1"),
                                           u("Whatever your subscription answers with by default."), std::nullopt}));
    EXPECT_EQ(known.options[1], (OptionDTO{u("fable"), u("Fable"), u("The newest Fable. Long, careful work."),
                                           u("Newest of each")}));
    EXPECT_EQ(known.options[4].label, u("Haiku · Claude Haiku 4.5"));
    EXPECT_EQ(known.options[5], (OptionDTO{u("claude-opus-4-1"), u("Claude Opus 4.1"), std::nullopt, u("A fixed version")}));

    // A pinned model the catalogue no longer knows is still listed, so the choice shows; its
    // depth group stays with no levels and the stored depth selected.
    const auto gone = composerInputs("claude-opus-3", ClaudeEffortChoice::Xhigh, "", CodexEffortChoice::Auto);
    const OptionGroupDTO unknown = LinkComposerOptions::claudeModelGroup(gone);
    EXPECT_EQ(unknown.options.last(), (OptionDTO{u("claude-opus-3"), u("claude-opus-3"), std::nullopt, u("A fixed version")}));
    // One automatic entry, four aliases, two catalogue models and the stored id make eight.
    EXPECT_EQ(unknown.options.size(), 8);
    const auto depth = LinkComposerOptions::claudeEffortGroup(gone);
    ASSERT_TRUE(depth);
    EXPECT_TRUE(depth->options.isEmpty());
    EXPECT_EQ(depth->selected, u("xhigh"));
}

TEST(LinkComposerOptions, ClaudeDepthLevelsComeFromTheModel)
{
    const auto opus = LinkComposerOptions::claudeEffortGroup(
        composerInputs("claude-opus-4-1", ClaudeEffortChoice::Medium, "", CodexEffortChoice::Auto));
    ASSERT_TRUE(opus);
    // The model supplies low, high and max; auto is put before them and ultracode after them.
    EXPECT_EQ(composerIds(opus->options), (QStringList{u("auto"), u("low"), u("high"), u("max"), u("ultracode")}));
    EXPECT_EQ(opus->options[0].label, u("Automatic · High"));
    EXPECT_EQ(opus->options[1], (OptionDTO{u("low"), u("Low"), u("Fastest and cheapest. For small, well-defined changes."),
                                           std::nullopt}));
    // The stored depth is reported as it is, although medium is not among the options just
    // checked.
    EXPECT_EQ(opus->selected, u("medium"));
    EXPECT_EQ(opus->title, u("Claude thinks"));
    EXPECT_EQ(opus->kind, u("depth"));

    // A known model without a depth setting: no depth group and no depth in the summary.
    const auto haiku = composerInputs("haiku", ClaudeEffortChoice::High, "", CodexEffortChoice::Auto);
    EXPECT_FALSE(LinkComposerOptions::claudeEffortGroup(haiku));
    const auto options = LinkComposerOptions::of(ChatEngineMode::Claude, haiku);
    EXPECT_EQ(composerGroupIds(options), QStringList{u("claudeModel")});
    EXPECT_EQ(options.summary->at(0).depth, std::nullopt);
    // A missing depth must leave the key out of the JSON altogether, not write it as null.
    EXPECT_FALSE(options.toJson().value(u("summary")).toArray().at(0).toObject().contains(u("depth")));
}

TEST(LinkComposerOptions, CodexGroups)
{
    const auto automatic = composerInputs("auto", ClaudeEffortChoice::Auto, "", CodexEffortChoice::Auto);
    const OptionGroupDTO model = LinkComposerOptions::codexModelGroup(automatic);
    EXPECT_EQ(model.selected, u(""));
    // The label is not the catalogue's display name verbatim: "GPT-5-Codex" is shown as "GPT-5
    // Codex".
    EXPECT_EQ(model.options, (QList<OptionDTO>{{u(""), u("Automatic"), std::nullopt, std::nullopt},
                                               {u("gpt-5-codex"), u("GPT-5 Codex"), std::nullopt, std::nullopt}}));
    // Automatic and the unlisted "o9" both get the common levels with Medium as default, while a
    // catalogue model brings its own. Unlike an unknown Claude model, which has no levels, "o9"
    // thus keeps a usable depth list, and it is appended to the model options.
    const struct {
        const char* model;
        CodexEffortChoice effort;
        QStringList levels;
        const char* autoLabel;
        QStringList models;
    } cases[] = {
        {"", CodexEffortChoice::Auto, {u("auto"), u("low"), u("medium"), u("high"), u("xhigh"), u("max")},
         "Automatic · Medium", {u(""), u("gpt-5-codex")}},
        {"gpt-5-codex", CodexEffortChoice::Ultra, {u("auto"), u("low"), u("high"), u("ultra")}, "Automatic · High",
         {u(""), u("gpt-5-codex")}},
        {"o9", CodexEffortChoice::Low, {u("auto"), u("low"), u("medium"), u("high"), u("xhigh"), u("max")},
         "Automatic · Medium", {u(""), u("gpt-5-codex"), u("o9")}},
    };
    for (const auto& c : cases) {
        const auto in = composerInputs("auto", ClaudeEffortChoice::Auto, c.model, c.effort);
        const OptionGroupDTO effort = LinkComposerOptions::codexEffortGroup(in);
        EXPECT_EQ(composerIds(effort.options), c.levels) << c.model;
        EXPECT_EQ(effort.options[0].label, u(c.autoLabel)) << c.model;
        EXPECT_EQ(effort.title, u("Codex thinks"));
        EXPECT_EQ(composerIds(LinkComposerOptions::codexModelGroup(in).options), c.models) << c.model;
    }
}

TEST(LinkComposerOptions, AChoiceSentBackCountsOnlyWhileItIsOnOffer)
{
    // With this model the Claude depths on offer are auto, low, high, max and ultracode, which
    // decides the claudeEffort cases below.
    const auto in = composerInputs("opus", ClaudeEffortChoice::Max, "", CodexEffortChoice::Auto);
    const ComposerOptionsDTO both = LinkComposerOptions::of(ChatEngineMode::ClaudeAndCodex, in);
    const ComposerOptionsDTO claudeOnly = LinkComposerOptions::of(ChatEngineMode::Claude, in);
    // The empty codexModel value is a real option id, so it is accepted while Codex is on and
    // refused once the mode drops that group.
    const struct {
        const ComposerOptionsDTO* options;
        const char* group;
        const char* value;
        bool offered;
    } cases[] = {
        {&both, "claudeModel", "claude-haiku-4-5", true},
        {&both, "claudeModel", "sonnet", true},
        {&both, "codexModel", "", true},
        {&both, "codexModel", "gpt-5-codex", true},
        {&both, "codexEffort", "max", true},
        // With Codex on automatic only the common levels are offered.
        {&both, "codexEffort", "ultra", false},
        {&both, "claudeEffort", "max", true},
        // A level the model does not offer, an option of another group, an unknown group.
        {&both, "claudeEffort", "medium", false},
        {&both, "claudeModel", "gpt-5-codex", false},
        {&both, "claudeTemper", "auto", false},
        // A group of an agent that the chat mode switched off.
        {&claudeOnly, "codexModel", "", false},
        {&claudeOnly, "codexEffort", "auto", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.options->offers(u(c.group), u(c.value)), c.offered) << c.group << " " << c.value;
}
