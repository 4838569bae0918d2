/*
 * Exercises how a chat's run choices, a model and an effort for Claude and for Codex, relate to
 * the application's defaults. The tests of choices open an AppModel through ModelFixture and use
 * its RunChoiceSettings, whose setters take a chat id, or std::nullopt to change the defaults held
 * in the settings. A chat reads the defaults until a setter or storeRunChoices gives it a stored
 * set, so the checks compare of() with the stored chat record or with the settings. The last two
 * tests cover the version that the installed Claude prints.
 */
#include "CoreTestSupport.h"

#include "core/RunChoiceSettings.h"
#include "persistence/ConversationStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace orvane::test {

namespace {

ClaudeModelChoice claudeChoice(const char* name)
{
    return ClaudeModelChoice{QString::fromLatin1(name)};
}

} // namespace

TEST(RunChoiceSettings, AChatFollowsTheDefaultsUntilItsOwnChoiceIsChanged)
{
    ModelFixture fixture(QStringLiteral("choices-follow"));
    AppModel& model = fixture.open();
    RunChoiceSettings& choices = model.runChoices();
    const Chat chat = model.conversations().createChat(QUuid::createUuid());

    // With std::nullopt the default itself changes; the chat has nothing stored yet, so it must
    // show High at once.
    choices.setCodexEffort(std::nullopt, CodexEffortChoice::High);
    EXPECT_EQ(choices.of(chat.id).codexEffort, CodexEffortChoice::High);
    EXPECT_EQ(choices.of(QUuid::createUuid()), choices.defaults()); // unknown chat

    // Changing one field stores the whole set for the chat: the High it had only inherited is kept
    // along with the new model.
    choices.setClaudeModel(chat.id, claudeChoice("opus"), {ClaudeEffortChoice::Auto, ClaudeEffortChoice::High});
    const RunChoices own = choices.of(chat.id);
    EXPECT_EQ(own.claudeModel, claudeChoice("opus"));
    EXPECT_EQ(own.codexEffort, CodexEffortChoice::High);
    // The default goes to Low, but the chat now has its own set and must stay at High.
    choices.setCodexEffort(std::nullopt, CodexEffortChoice::Low);
    EXPECT_EQ(choices.of(chat.id), own);
    EXPECT_EQ(model.conversations().chat(chat.id)->run, own);
}

// The list passed with a model holds the efforts that model offers. An effort missing from it
// falls back to Auto, even when the list is empty or does not name Auto.
TEST(RunChoiceSettings, AModelChangeKeepsOnlyAnOfferedEffort)
{
    ModelFixture fixture(QStringLiteral("choices-effort"));
    AppModel& model = fixture.open();
    RunChoiceSettings& choices = model.runChoices();
    const Chat chat = model.conversations().createChat(QUuid::createUuid());
    using C = ClaudeEffortChoice;
    const std::vector<std::pair<QList<C>, C>> claudeCases{
        {{C::Auto, C::Low, C::Medium, C::High}, C::High}, {{C::Auto}, C::Auto}, {{}, C::Auto}};
    for (const auto& [levels, expected] : claudeCases) {
        // High is set anew for each case, since a case that ends in Auto would otherwise let the
        // next one pass without testing anything.
        choices.setClaudeEffort(chat.id, C::High);
        choices.setClaudeModel(chat.id, claudeChoice("sonnet"), levels);
        EXPECT_EQ(choices.of(chat.id).claudeEffort, expected) << levels.size();
    }
    using X = CodexEffortChoice;
    // In the second case only Low is offered: High is dropped for Auto, not for the nearest level
    // on offer.
    const std::vector<std::pair<QList<X>, X>> codexCases{{{X::Low, X::Medium, X::High}, X::High}, {{X::Low}, X::Auto}, {{}, X::Auto}};
    for (const auto& [levels, expected] : codexCases) {
        choices.setCodexEffort(chat.id, X::High);
        choices.setCodexModel(chat.id, QStringLiteral("gpt-5-codex"), levels);
        EXPECT_EQ(choices.of(chat.id).codexEffort, expected) << levels.size();
        // A Codex change must leave the Claude side alone, here the model set by the loop above.
        EXPECT_EQ(choices.of(chat.id).claudeModel, claudeChoice("sonnet"));
    }
}

TEST(RunChoiceSettings, AnIndexOutsideTheListIsIgnored)
{
    ModelFixture fixture(QStringLiteral("choices-index"));
    AppModel& model = fixture.open();
    RunChoiceSettings& choices = model.runChoices();
    const Chat chat = model.conversations().createChat(QUuid::createUuid());
    const QList<ClaudeEffortChoice> claudeLevels{ClaudeEffortChoice::Auto, ClaudeEffortChoice::Max};
    const QList<CodexEffortChoice> codexLevels{CodexEffortChoice::Low};
    const RunChoices before = choices.of(chat.id);
    // One below the range, one past the end of the two Claude levels, and 2^40, whose low 32 bits
    // are zero: cut down to a 32-bit int it would become index 0 and wrongly pick a level.
    for (const qsizetype index : {qsizetype(-1), qsizetype(2), qsizetype(1) << 40}) {
        choices.setClaudeEffortAt(chat.id, claudeLevels, index);
        choices.setCodexEffortAt(std::nullopt, codexLevels, index);
    }
    EXPECT_EQ(choices.of(chat.id), before);
    // The Codex calls above went to the defaults, so the settings are checked too. The chat
    // followed them when before was read, which makes its effort the expected value.
    EXPECT_EQ(model.settings().codexEffort, before.codexEffort);
    choices.setClaudeEffortAt(chat.id, claudeLevels, 1);
    choices.setCodexEffortAt(chat.id, codexLevels, 0);
    EXPECT_EQ(choices.of(chat.id).claudeEffort, ClaudeEffortChoice::Max);
    EXPECT_EQ(choices.of(chat.id).codexEffort, CodexEffortChoice::Low);
}

TEST(RunChoiceSettings, WithoutAChatFourSettingsChangesInOrder)
{
    ModelFixture fixture(QStringLiteral("choices-order"));
    AppModel& model = fixture.open();
    std::vector<AppSettings> seen;
    // Copies the settings at each signal, so the states between two changes can be checked and not
    // just the last one.
    QObject::connect(&model, &AppModel::settingsChanged, &model, [&] { seen.push_back(model.settings()); });
    AppSettings start = model.settings();
    start.codexEffort = CodexEffortChoice::High;
    start.claudeEffort = ClaudeEffortChoice::Max;
    model.setSettings(start);
    // The signals of the preparation are dropped; only those of the model change below count.
    seen.clear();

    // High is not among the offered levels, so this one call changes two fields: the first signal
    // shows the new model still with High, the second shows Auto. The Claude effort stays at Max
    // and sends no signal.
    model.runChoices().setCodexModel(std::nullopt, QStringLiteral("gpt-5-codex"), {CodexEffortChoice::Low});
    // Only the fields that differ notify; they do so in the fixed order, Codex model first of them.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].codexModel, QStringLiteral("gpt-5-codex"));
    EXPECT_EQ(seen[0].codexEffort, CodexEffortChoice::High);
    EXPECT_EQ(seen[1].codexEffort, CodexEffortChoice::Auto);
    EXPECT_EQ(model.settings().claudeEffort, ClaudeEffortChoice::Max);
}

TEST(RunChoiceSettings, StoringPinsTheDefaultsOnceOnly)
{
    ModelFixture fixture(QStringLiteral("choices-store"));
    AppModel& model = fixture.open();
    RunChoiceSettings& choices = model.runChoices();
    const Chat chat = model.conversations().createChat(QUuid::createUuid());
    choices.storeRunChoices(chat.id);
    // Reads the stored record, because of() would report the same values for a chat that merely
    // follows the defaults.
    EXPECT_EQ(model.conversations().chat(chat.id)->run, choices.defaults());
    choices.setCodexEffort(std::nullopt, CodexEffortChoice::Max);
    choices.storeRunChoices(chat.id);
    // The second store finds a set already there and keeps it, so the new default of Max does not
    // reach the chat.
    EXPECT_NE(model.conversations().chat(chat.id)->run->codexEffort, CodexEffortChoice::Max);
    choices.storeRunChoices(QUuid::createUuid()); // unknown: nothing
}

// White space before the word is skipped and the word ends at the next white space; output with no
// word in it gives an empty string.
TEST(RunChoiceSettings, VersionWordIsTheFirstWordPrinted)
{
    const std::vector<std::pair<const char*, const char*>> cases{
        {"2.1.3 (Claude Code)", "2.1.3"}, {"  1.0.0\n", "1.0.0"}, {"", ""}, {" \n\t", ""}};
    for (const auto& [output, word] : cases)
        EXPECT_EQ(RunChoiceSettings::versionWord(u(output)), u(word)) << output;
}

TEST(RunChoiceSettings, ProbeAsksTheInstalledClaude)
{
    ModelFixture fixture(QStringLiteral("choices-probe"));
    AppModel& model = fixture.open();
    qputenv("FAKE_CLAUDE_VERSION", "2.4.0 (Claude Code)");
    std::optional<QString> version;
    // The answer comes later through the callback, which writes to a local variable, so the test
    // waits for it before going on.
    model.runChoices().probeClaudeVersion(&model, [&](const QString& v) { version = v; });
    ASSERT_TRUE(waitFor("the version probe", [&] { return version.has_value(); }));
    qunsetenv("FAKE_CLAUDE_VERSION");
    EXPECT_EQ(*version, QStringLiteral("2.4.0"));
}

} // namespace orvane::test
