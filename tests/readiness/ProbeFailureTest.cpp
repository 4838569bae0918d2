#include "readiness/ProbeFailure.h"

#include "base/SecretRedaction.h"

#include <gtest/gtest.h>

using namespace orvane;

TEST(ProbeFailureTest, ClassifiesByTheFirstRuleThatHolds)
{
    struct Case {
        int exitCode;
        const char* output;
        ProbeFailure expected;
    };
    const Case cases[] = {
        {127, "", ProbeFailure::NotOnPath},
        {1, "zsh:1: command not found: claude", ProbeFailure::NotOnPath},
        {1, "API Error: 401 and then zsh: command not found: x", ProbeFailure::NotOnPath},
        {1, "“claude” cannot be opened because the developer cannot be verified. Please run /login", ProbeFailure::BlockedBySystem},
        {1, "zsh: BAD CPU TYPE in executable: claude", ProbeFailure::WrongArchitecture},
        {1, "exec format error: wrong architecture", ProbeFailure::WrongArchitecture},
        {126, "zsh:1: exec format error: /usr/local/bin/claude", ProbeFailure::WrongArchitecture},
        {1, "Error: SPAWN /usr/lib/node_modules/@openai/codex/bin/codex ENOENT", ProbeFailure::ExecutableMissing},
        {1, "ENOENT: no such file", ProbeFailure::Unknown},
        {1, "ENOENT: not logged in", ProbeFailure::NotSignedIn},
        {1, "Invalid API key · Please run /login", ProbeFailure::NotSignedIn},
        {0, "API Error: 401 {\"type\":\"error\"}", ProbeFailure::NotSignedIn},
        {1, "status 4010 from the server", ProbeFailure::Unknown},
        {1, "HTTP 401.", ProbeFailure::Unknown},
        {1, "OAuth token has expired", ProbeFailure::NotSignedIn},
        {1, "You are not logged into Codex", ProbeFailure::NotSignedIn},
        {1, "", ProbeFailure::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProbeFailures::classify(c.exitCode, QString::fromUtf8(c.output)), c.expected) << c.output;
}

TEST(ProbeFailureTest, TellsClaudeCodesOneLineRequestToSignInAgain)
{
    const QString dot = QStringLiteral("\u00B7");
    const QString tail = QStringLiteral(" Please run /login");
    auto padded = [&](int length, const QString& filler) {
        QString text = dot + tail;
        while (text.size() < length)
            text.prepend(filler);
        return text;
    };
    // An emoji of two UTF-16 units is one character as the user sees it.
    QString emojis = dot + tail;
    for (int i = 0; i < 101; ++i)
        emojis.prepend(QStringLiteral("\U0001F600"));
    struct Case {
        QString text;
        bool prompt;
    };
    const Case cases[] = {
        {QStringLiteral("Invalid API key \u00B7 Please run /login"), true},
        {QStringLiteral("  OAuth token has expired \u00B7 please run /LOGIN.\n"), true},
        {QStringLiteral("Invalid API key \u00B7 Please run /login\nsecond line"), false},
        {QStringLiteral("Invalid API key - Please run /login"), false},
        {QStringLiteral("\u00B7 Please run /login now"), false},
        {QString(), false},
        {padded(120, QStringLiteral("a")), true},
        {padded(121, QStringLiteral("a")), false},
        {emojis, true},
        {QStringLiteral("\U0001F600") + emojis, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProbeFailures::isLoginPrompt(c.text), c.prompt) << c.text.toStdString();
    // A second line stops it being the prompt, not the sign-in cause.
    EXPECT_EQ(ProbeFailures::classify(0, cases[2].text), ProbeFailure::NotSignedIn);
}

TEST(ProbeFailureTest, EachCauseHasItsTextsAndFixPerAgent)
{
    struct Case {
        ProbeFailure failure;
        const char* claudeTitle;
        const char* codexTitle;
        std::optional<PreflightFix::Kind> fix;
    };
    const Case cases[] = {
        {ProbeFailure::NotOnPath, "Claude will not run", "Codex will not run", PreflightFix::Kind::InstallAgent},
        {ProbeFailure::ExecutableMissing, "Claude will not run", "Codex will not run", PreflightFix::Kind::InstallAgent},
        {ProbeFailure::WrongArchitecture, "Claude is built for a different Mac", "Codex is built for a different Mac",
         PreflightFix::Kind::InstallAgent},
        {ProbeFailure::BlockedBySystem, "macOS blocked Claude", "macOS blocked Codex", PreflightFix::Kind::InstallAgent},
        {ProbeFailure::NotSignedIn, "Claude is not signed in", "Codex is not signed in", PreflightFix::Kind::SignIn},
        {ProbeFailure::Unknown, "Claude does not answer", "Codex does not answer", std::nullopt},
    };
    for (const Case& c : cases) {
        const PreflightCheck claude = ProbeFailures::claudeFailureCheck(c.failure, QStringLiteral("…"));
        const PreflightCheck codex = ProbeFailures::codexFailureCheck(c.failure, QStringLiteral("…"));
        EXPECT_EQ(claude.id, QStringLiteral("claude-auth"));
        EXPECT_EQ(codex.id, QStringLiteral("codex-auth"));
        EXPECT_EQ(claude.titleKey, QString::fromUtf8(c.claudeTitle));
        EXPECT_EQ(codex.titleKey, QString::fromUtf8(c.codexTitle));
        EXPECT_EQ(claude.detailKey, codex.detailKey) << c.claudeTitle;
        for (const PreflightCheck& check : {claude, codex}) {
            EXPECT_EQ(check.status, PreflightCheck::Status::Missing);
            EXPECT_EQ(check.gate, PreflightCheck::Gate::AllWork);
            EXPECT_EQ(check.evidence, QStringLiteral("…"));
            EXPECT_FALSE(check.note);
            EXPECT_FALSE(check.settingsURL);
            EXPECT_EQ(check.fix ? std::optional(check.fix->kind) : std::nullopt, c.fix) << c.claudeTitle;
        }
    }
    EXPECT_EQ(ProbeFailures::claudeFailureCheck(ProbeFailure::NotSignedIn, {}).fix->command,
              (QStringList{"claude", "auth", "login"}));
    EXPECT_EQ(ProbeFailures::codexFailureCheck(ProbeFailure::NotSignedIn, {}).fix->command, (QStringList{"codex", "login"}));
    EXPECT_EQ(ProbeFailures::codexFailureCheck(ProbeFailure::NotOnPath, {}).fix->items, QStringList{"codex"});
    EXPECT_EQ(ProbeFailures::claudeFailureCheck(ProbeFailure::NotOnPath, {}).fix->items, QStringList{"claude-code"});
}

// Evidence goes through the one redaction: what it hides everywhere, and the account names
// and addresses a program prints, while paths and the program's own words stay.
TEST(EvidenceRedactionTest, MasksTokensAndAccountsAndKeepsTheRest)
{
    struct Case {
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"OAuth token has expired · Please run /login", "OAuth token has expired · Please run /login"},
        {"Invalid API key: sk-ant-api03-abcdefghijklmnop", "Invalid API key: •••"},
        {"Authorization: Bearer abc.def.ghi", "Authorization=•••"},
        {"token=ghp_1234567890abcdef", "token=•••"},
        {"✓ Logged in to github.com account alice (keyring)", "✓ Logged in to github.com account ••• (keyring)"},
        {"signed in as bob@example.com", "signed in as •••"},
        {"key 0123456789abcdef0123456789abcdef0123 leaked", "key ••• leaked"},
        {"/usr/local/bin/claude: No such file or directory", "/usr/local/bin/claude: No such file or directory"},
        {"fetch https://ann:s3cret@proxy.example.com failed", "fetch https://•••@proxy.example.com failed"},
        {"id AKIAABCDEFGHIJKLMNOP here", "id ••• here"},
        {"-----BEGIN OPENSSH PRIVATE KEY-----\nb3Blbn\n-----END OPENSSH PRIVATE KEY-----", "•••"},
        {"/home/ann/projects/a-rather-long-folder-name-for-the-shop/src", "/home/ann/projects/a-rather-long-folder-name-for-the-shop/src"},
        {"codex-cli 0.10.0", "codex-cli 0.10.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SecretRedaction::redactForDisplay(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown)) << c.text;
}
