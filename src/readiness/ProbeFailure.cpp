/*
 * Works out from a failed agent call's exit code and output why it failed, and builds the check
 * that tells the user. classify sorts the output into one failure by looking for known phrases;
 * claudeFailureCheck and codexFailureCheck then turn a failure into texts, evidence and a fix.
 * Both agents share one builder and differ only in their table of texts. The order of the tests in
 * classify decides which cause wins when the output fits several.
 */
#include "readiness/ProbeFailure.h"

#include "core/services/PreflightRunner.h"

#include <array>

namespace orvane {

namespace {

// The phrases must be in lower case, as they are looked for in lowered output. "is damaged and
// can" stops early so that "can't" matches with a straight or a curly apostrophe, and "cannot" as
// well.
constexpr std::array kBlockedPhrases{"contains malware", "is damaged and can", "was not opened because",
                                     "cannot be opened because", "developer cannot be verified"};
// Also in lower case. The space after "401" belongs to the phrase: it keeps a longer number such
// as "4012" from matching.
constexpr std::array kSignInPhrases{"oauth token",     "oauth session",          "not logged in",      "not logged into",
                                    "failed to authenticate", "authentication failed", "not authenticated", "unauthorized",
                                    "session expired", "login expired",          "please run /login",  "invalid api key",
                                    "please log in",   "please sign in",         "credentials are invalid", "401 "};

// The size is a template parameter so that both phrase lists, which differ in length, can use the
// same search.
template <std::size_t N>
bool containsAny(const QString& lower, const std::array<const char*, N>& phrases)
{
    for (const char* phrase : phrases) {
        if (lower.contains(QLatin1String(phrase)))
            return true;
    }
    return false;
}

// What differs between the agents: the check's id, a title for each kind of failure, the name the
// installer fix uses, and the sign-in command as an argument vector.
struct AgentTexts {
    const char* id;
    QString wontRun;
    QString wrongMachine;
    QString blocked;
    QString notSignedIn;
    QString noAnswer;
    const char* agent;
    QStringList signIn;
};

// Whatever the failure, the check is Missing and holds back all work. The failure chooses only the
// texts and the fix.
PreflightCheck failureCheck(const AgentTexts& texts, ProbeFailure failure, const QString& evidence)
{
    PreflightCheck check;
    check.id = QString::fromLatin1(texts.id);
    check.status = PreflightCheck::Status::Missing;
    check.gate = PreflightCheck::Gate::AllWork;
    check.evidence = evidence;
    // Built up front because three of the branches below offer the same fix.
    const auto reinstall = PreflightFix::withItems(PreflightFix::Kind::InstallAgent, {QString::fromLatin1(texts.agent)});
    switch (failure) {
    // Both causes get the same text and fix, as installing again is the answer to either.
    case ProbeFailure::NotOnPath:
    case ProbeFailure::ExecutableMissing:
        check.titleKey = texts.wontRun;
        check.detailKey = textKey("The launcher is on PATH and the program it starts is not there — an install that did "
                                  "not finish, or a file removed since. Installing it again puts the missing file back.");
        check.fix = reinstall;
        break;
    case ProbeFailure::WrongArchitecture:
        check.titleKey = texts.wrongMachine;
        check.detailKey = textKey("The installed binary was made for another processor. Installing it again through "
                                  "Homebrew fetches the one this Mac runs.");
        check.fix = reinstall;
        break;
    case ProbeFailure::BlockedBySystem:
        check.titleKey = texts.blocked;
        check.detailKey = textKey("macOS refused to run it and gave its reason below: a malware signature, a damaged "
                                  "file, or a developer it cannot verify. The Homebrew build is signed by its vendor "
                                  "and notarised by Apple, which is what that check looks for.");
        check.fix = reinstall;
        break;
    case ProbeFailure::NotSignedIn:
        check.titleKey = texts.notSignedIn;
        check.detailKey = textKey("It says the account is the problem. Signing in happens in a terminal — a login "
                                  "cannot be done for you.");
        check.fix = PreflightFix::withCommand(PreflightFix::Kind::SignIn, texts.signIn);
        break;
    // The one case without a fix: the evidence is all the user gets, since the cause is not known.
    case ProbeFailure::Unknown:
        check.titleKey = texts.noAnswer;
        check.detailKey = textKey("The call failed and the output does not say why, so Orvane will not guess. What it "
                                  "printed is below.");
        break;
    }
    return check;
}

} // namespace

// The first match wins, from the most specific cause to the least. Exit code 127 with "please log
// in" in the output is NotOnPath, because a shell uses 127 for a command it did not find.
ProbeFailure ProbeFailures::classify(int exitCode, const QString& output)
{
    const QString lower = output.toLower();
    if (exitCode == 127 || lower.contains(QLatin1String("command not found")))
        return ProbeFailure::NotOnPath;
    if (containsAny(lower, kBlockedPhrases))
        return ProbeFailure::BlockedBySystem;
    if (lower.contains(QLatin1String("bad cpu type")) || lower.contains(QLatin1String("wrong architecture")))
        return ProbeFailure::WrongArchitecture;
    // Both words are needed: "spawn claude ENOENT" means the program could not be started, while
    // ENOENT alone may be about any missing file.
    if (lower.contains(QLatin1String("enoent")) && lower.contains(QLatin1String("spawn")))
        return ProbeFailure::ExecutableMissing;
    // Tested last, because sign-in wording can also appear in output that has one of the causes
    // above. "Error: 401 Unauthorized" matches nothing earlier and ends here.
    if (containsAny(lower, kSignInPhrases))
        return ProbeFailure::NotSignedIn;
    return ProbeFailure::Unknown;
}

// Looks for the sign-in phrases alone, without the exit code or the causes classify tests first,
// so it can be true where classify names another failure.
bool ProbeFailures::mentionsSignIn(const QString& output) { return containsAny(output.toLower(), kSignInPhrases); }

// Passes the question on, so that this and PreflightRunner follow one rule for what a login prompt
// is.
bool ProbeFailures::isLoginPrompt(const QString& text) { return PreflightRunner::isLoginPrompt(text); }

PreflightCheck ProbeFailures::claudeFailureCheck(ProbeFailure failure, const QString& evidence)
{
    // Built on the first call and kept. The texts are keys and not translations, so a later change
    // of language does not make them stale.
    static const AgentTexts texts{"claude-auth",
                                  textKey("Claude will not run"),
                                  textKey("Claude is built for a different Mac"),
                                  textKey("macOS blocked Claude"),
                                  textKey("Claude is not signed in"),
                                  textKey("Claude does not answer"),
                                  "claude-code",
                                  {QStringLiteral("claude"), QStringLiteral("auth"), QStringLiteral("login")}};
    return failureCheck(texts, failure, evidence);
}

PreflightCheck ProbeFailures::codexFailureCheck(ProbeFailure failure, const QString& evidence)
{
    // Same order of fields as for Claude; the titles are plain strings in a row, so a swapped pair
    // would compile and show the wrong title.
    static const AgentTexts texts{"codex-auth",
                                  textKey("Codex will not run"),
                                  textKey("Codex is built for a different Mac"),
                                  textKey("macOS blocked Codex"),
                                  textKey("Codex is not signed in"),
                                  textKey("Codex does not answer"),
                                  "codex",
                                  {QStringLiteral("codex"), QStringLiteral("login")}};
    return failureCheck(texts, failure, evidence);
}

} // namespace orvane
