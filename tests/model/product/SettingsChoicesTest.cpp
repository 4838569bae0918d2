/*
 * Pins down the words behind the settings enums, how typed or stored model names are cleaned, and
 * which engine a chat goes to. An enum value turns into a raw word and back, and has separate
 * words for the engine and for the screen. Model names pass through checkedModelName or
 * ClaudeModelChoice::fromJson before they count as valid. ChatRoute::forMode then joins the chosen
 * mode with an optional reason for Claude to stand in for Codex.
 */
#include "model/product/SettingsChoices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace orvane;

namespace {

// Walks allCases<E>(), so a value left out of that list is not checked here. A mismatch does not
// stop the loop, and the streamed raw word tells which value failed.
template <class E>
void expectRawRoundTrip()
{
    for (const E value : allCases<E>())
        EXPECT_EQ(enumFromRaw<E>(enumRaw(value)), value) << enumRaw(value).toStdString();
}

TEST(SettingsChoices, RawWordsParseExactly)
{
    expectRawRoundTrip<AppAppearance>();
    expectRawRoundTrip<AppLanguage>();
    expectRawRoundTrip<DictationLanguage>();
    expectRawRoundTrip<ReportWriter>();
    expectRawRoundTrip<ChatEngineMode>();
    expectRawRoundTrip<ClaudeEffortChoice>();
    expectRawRoundTrip<CodexEffortChoice>();

    // Parsing is case sensitive and does not trim, so "Dark" and " en" give no value. The two
    // effort scales differ at the top: "ultra" is no Claude word and "ultracode" is no Codex word.
    EXPECT_FALSE(enumFromRaw<AppAppearance>(u"Dark"));
    EXPECT_FALSE(enumFromRaw<ChatEngineMode>(u"ClaudeAndCodex"));
    EXPECT_FALSE(enumFromRaw<ClaudeEffortChoice>(u"ultra"));
    EXPECT_FALSE(enumFromRaw<CodexEffortChoice>(u"ultracode"));
    EXPECT_FALSE(enumFromRaw<AppLanguage>(u" en"));
    EXPECT_EQ(enumFromRaw<ChatEngineMode>(u"claudeAndCodex"), ChatEngineMode::ClaudeAndCodex);

    // The dictation language keeps its own order.
    const auto dictation = allCases<DictationLanguage>();
    // Positions are compared, so sorting the list or inserting a value near its front fails here.
    EXPECT_EQ(dictation[1], DictationLanguage::Uk);
    EXPECT_EQ(dictation[3], DictationLanguage::En);
}

TEST(SettingsChoices, EngineWordsAndTitles)
{
    // Auto means different things per engine: Claude gets an empty word, while Codex gets
    // "medium", the same as an explicit Medium. The title "Automatic · Medium" below tells the
    // user so, and has to change together with that word.
    EXPECT_EQ(engineValue(ClaudeEffortChoice::Auto), QString());
    EXPECT_EQ(engineValue(ClaudeEffortChoice::Ultracode), "ultracode");
    EXPECT_EQ(engineValue(ClaudeEffortChoice::Xhigh), "xhigh");
    EXPECT_EQ(engineValue(CodexEffortChoice::Auto), "medium");
    EXPECT_EQ(engineValue(CodexEffortChoice::Medium), "medium");
    EXPECT_EQ(engineValue(CodexEffortChoice::Ultra), "ultra");

    EXPECT_EQ(title(CodexEffortChoice::Auto), QString::fromUtf8("Automatic · Medium"));
    EXPECT_EQ(title(CodexEffortChoice::Xhigh), "Very high");
    EXPECT_EQ(title(CodexEffortChoice::Max), "Maximum");

    EXPECT_EQ(label(ReportWriter::Claude), QString::fromUtf8("Claude — the one that did the work"));
    EXPECT_EQ(label(ReportWriter::Codex), QString::fromUtf8("Codex — the independent reviewer"));
}

TEST(SettingsChoices, DictationCodeFollowsInterfaceLanguage)
{
    // Interface takes the language from the second argument, with "en" when that is System. A
    // language chosen outright ignores the second argument: Ru with a Ukrainian interface still
    // gives "ru".
    EXPECT_EQ(code(DictationLanguage::Interface, AppLanguage::System), "en");
    EXPECT_EQ(code(DictationLanguage::Interface, AppLanguage::Uk), "uk");
    EXPECT_EQ(code(DictationLanguage::Interface, AppLanguage::Ru), "ru");
    EXPECT_EQ(code(DictationLanguage::Ru, AppLanguage::Uk), "ru");
    EXPECT_EQ(code(DictationLanguage::En, AppLanguage::Ru), "en");
}

TEST(SettingsChoices, CheckedModelName)
{
    // Trimming comes before the check: "  claude-opus-4-1 \n" is accepted without its white space,
    // and " -opus" is refused because a dash leads once the blank is gone. A leading dash would
    // read as an option on a command line; a trailing one is fine.
    const struct {
        const char* input;
        std::optional<QString> expected;
    } cases[] = {
        {"gpt-5.1_mini", QStringLiteral("gpt-5.1_mini")},
        {"  claude-opus-4-1 \n", QStringLiteral("claude-opus-4-1")},
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {"gpt 5", std::nullopt},
        {"gpt;rm", std::nullopt},
        {"--upload-pack=x", std::nullopt},
        {"-c", std::nullopt},
        {" -opus", std::nullopt},
        {"opus-", QStringLiteral("opus-")},
        {"opüs", std::nullopt},
        {"opus[1m]", std::nullopt},
        {"a/b", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkedModelName(QString::fromUtf8(c.input)), c.expected) << c.input;
}

TEST(SettingsChoices, ClaudeModelChoiceReading)
{
    // No value means the stored JSON was not a string. A string that is no valid name gives "auto"
    // instead. Trimming has to come before the old names are mapped, or " opus5 " would end as
    // "opus5" and not "opus".
    const struct {
        QJsonValue stored;
        std::optional<QString> expected;
    } cases[] = {
        {QStringLiteral("opus5"), QStringLiteral("opus")},
        {QStringLiteral("sonnet5"), QStringLiteral("sonnet")},
        {QStringLiteral("haiku45"), QStringLiteral("haiku")},
        {QStringLiteral("auto"), QStringLiteral("auto")},
        {QStringLiteral("claude-opus-4-1"), QStringLiteral("claude-opus-4-1")},
        // Kept trimmed: a stored name never reaches the engine with white space around it.
        {QStringLiteral(" opus "), QStringLiteral("opus")},
        {QStringLiteral(" opus5 "), QStringLiteral("opus")},
        {QStringLiteral(""), QStringLiteral("auto")},
        {QStringLiteral("claude opus"), QStringLiteral("auto")},
        {QStringLiteral("-c core.sshCommand=x"), QStringLiteral("auto")},
        {QJsonValue(5), std::nullopt},
        {QJsonValue(), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto read = ClaudeModelChoice::fromJson(c.stored);
        // Fatal on purpose: past this line a read value implies an expected one, so both can be
        // dereferenced.
        ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.stored.toString().toStdString();
        if (read) {
            EXPECT_EQ(read->rawValue, *c.expected) << c.stored.toString().toStdString();
        }
    }
    EXPECT_EQ(ClaudeModelChoice{QStringLiteral("claude-x")}.toJson(), QJsonValue(QStringLiteral("claude-x")));
}

TEST(SettingsChoices, ClaudeModelChoiceTexts)
{
    EXPECT_EQ(ClaudeModelChoice{}.title(), "Automatic");
    EXPECT_EQ(ClaudeModelChoice{}.summary(), "Whatever your subscription answers with by default.");
    EXPECT_EQ(ClaudeModelChoice{QStringLiteral("sonnet")}.title(), "Sonnet");
    EXPECT_EQ(ClaudeModelChoice{QStringLiteral("sonnet")}.summary(), "The newest Sonnet. Quick and even-handed.");

    const QString pinned = QStringLiteral("A pinned version. It stays on this model when a newer one ships.");
    // A name outside the known words is its own title and counts as pinned.
    EXPECT_EQ(ClaudeModelChoice{QStringLiteral("claude-opus-4-1")}.title(), "claude-opus-4-1");
    EXPECT_EQ(ClaudeModelChoice{QStringLiteral("claude-opus-4-1")}.summary(), pinned);
    // A family word with a capital is not the family.
    EXPECT_EQ(ClaudeModelChoice{QStringLiteral("Opus")}.title(), "Opus");
    EXPECT_EQ(ClaudeModelChoice{QStringLiteral("Opus")}.summary(), pinned);
}

TEST(SettingsChoices, ChatRouteForMode)
{
    const CodexStandInReason quota{CodexStandInReason::WeeklyQuotaSpent{100.0, std::nullopt}};
    const ChatRoute claude{ChatRoute::Claude{}};
    const ChatRoute codex{ChatRoute::Codex{}};
    const ChatRoute standIn{ChatRoute::Claude{quota}};

    EXPECT_EQ(ChatRoute::forMode(ChatEngineMode::Codex, std::nullopt), codex);
    EXPECT_EQ(ChatRoute::forMode(ChatEngineMode::Codex, quota), standIn);
    EXPECT_EQ(ChatRoute::forMode(ChatEngineMode::ClaudeAndCodex, quota), claude);
    EXPECT_EQ(ChatRoute::forMode(ChatEngineMode::Claude, std::nullopt), claude);

    EXPECT_NE(claude, standIn);
    EXPECT_NE(claude, codex);
    EXPECT_TRUE(codex.isCodex());
    EXPECT_FALSE(standIn.isCodex());

    const CodexStandInReason refused{CodexStandInReason::RefusedMidTurn{QStringLiteral("quota")}};
    EXPECT_NE(ChatRoute(ChatRoute::Claude{refused}), standIn);
    const auto reset = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    const CodexStandInReason withReset{CodexStandInReason::WeeklyQuotaSpent{100.0, reset}};
    // The reset time counts too: the share is 100.0 in both, but one has a time and the other
    // none.
    EXPECT_NE(withReset, quota);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const CodexStandInReason unknownShare{CodexStandInReason::WeeklyQuotaSpent{nan, std::nullopt}};
    // The share is compared as a plain double, and NaN never equals itself. Code that compares
    // reasons to detect a change would see one each time while the share is NaN.
    EXPECT_NE(unknownShare, unknownShare);
}

} // namespace
