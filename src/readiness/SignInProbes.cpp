#include "readiness/SignInProbes.h"

#include "base/SecretRedaction.h"
#include "base/UserCharacters.h"
#include "engine/client/CodexExec.h"
#include "engine/client/OneShotAgents.h"
#include "engine/process/ProcessRunner.h"
#include "persistence/PrivateTempFolder.h"
#include "readiness/ProbeFailure.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace orvane {

namespace {

const QString kPrompt = QStringLiteral("reply with the single word: ok");

enum class Agent { Claude, Codex };

PreflightCheck answered(Agent agent)
{
    PreflightCheck check;
    check.status = PreflightCheck::Status::Ready;
    check.gate = PreflightCheck::Gate::AllWork;
    if (agent == Agent::Claude) {
        check.id = QStringLiteral("claude-auth");
        check.titleKey = textKey("Claude answers");
        check.detailKey = textKey("A real one-shot call came back, so the subscription is live.");
    } else {
        check.id = QStringLiteral("codex-auth");
        check.titleKey = textKey("Codex answers");
        check.detailKey = textKey("A real read-only call came back, so reviews can run.");
    }
    return check;
}

PreflightCheck notAsked(Agent agent, const QString& error)
{
    PreflightCheck check;
    check.status = PreflightCheck::Status::Missing;
    check.gate = PreflightCheck::Gate::AllWork;
    check.detailKey = textKey("Orvane could not start a shell to reach the CLI.");
    check.evidence = SecretRedaction::redactForDisplay(ProcessRunner::trimTrailingNewlines(error));
    if (agent == Agent::Claude) {
        check.id = QStringLiteral("claude-auth");
        check.titleKey = textKey("Claude could not be asked");
    } else {
        check.id = QStringLiteral("codex-auth");
        check.titleKey = textKey("Codex could not be asked");
    }
    return check;
}

// Lower-cased, trimmed, without the punctuation a model may end a one-word answer with.
QString bareAnswer(const QString& answer)
{
    QString bare = answer.trimmed().toLower();
    while (!bare.isEmpty() && bare.back().isPunct())
        bare.chop(1);
    return bare.trimmed();
}

PreflightCheck verdict(Agent agent, const CommandResult& result)
{
    if (!result.launched)
        return notAsked(agent, result.stderr);
    const QString answer = result.stdout.trimmed();
    const bool ready = result.exitCode == 0
        && (agent == Agent::Claude ? bareAnswer(answer) == QLatin1String("ok") : !answer.isEmpty());
    if (ready)
        return answered(agent);
    const QString failure = answer.isEmpty() ? result.combinedOutput() : answer;
    // Hidden whole before the cut: a key cut in two no longer looks like one.
    const QString evidence =
        UserCharacters::head(SecretRedaction::redactForDisplay(failure.trimmed()), SignInProbes::kEvidenceLength).trimmed();
    const ProbeFailure cause = ProbeFailures::isLoginPrompt(failure) ? ProbeFailure::NotSignedIn
                                                                     : ProbeFailures::classify(result.exitCode, failure);
    return agent == Agent::Claude ? ProbeFailures::claudeFailureCheck(cause, evidence)
                                  : ProbeFailures::codexFailureCheck(cause, evidence);
}

// The call with the engine's reader of the user's Codex settings; a reader the caller names wins.
SignInProbes::Call withReader(SignInProbes::Call call)
{
    for (const auto& [name, value] : CodexExec::environment())
        call.extraEnv.try_emplace(name, value);
    return call;
}

void call(Agent agent, QString script, const SignInProbes::Call& call, QObject* context,
          std::function<void(PreflightCheck)> done)
{
    // A folder of our own for each call, never in the shared temporary folder: any user, and
    // a confined agent, writes there (a CLAUDE.md or settings the agent would read).
    const std::optional<QString> base = PrivateTempFolder::path();
    auto folder = base ? std::make_shared<QTemporaryDir>(*base + QStringLiteral("/sign-in-XXXXXX")) : nullptr;
    if (!folder || !folder->isValid()) {
        done(notAsked(agent, QStringLiteral("failed to launch: no private folder for the call: ")
                                 + (folder ? folder->errorString() : PrivateTempFolder::location())));
        return;
    }
    RunRequest request{.script = std::move(script),
                       .args = {kPrompt},
                       .cwd = folder->path(),
                       .extraEnv = call.extraEnv,
                       .timeout = std::chrono::duration<double>(call.limit).count()};
    ProcessRunner::run(std::move(request), context, [agent, folder, done = std::move(done)](const CommandResult& result) {
        folder->remove();
        done(verdict(agent, result));
    });
}

} // namespace

PreflightCheck SignInProbes::claudeVerdict(const CommandResult& result) { return verdict(Agent::Claude, result); }

PreflightCheck SignInProbes::codexVerdict(const CommandResult& result) { return verdict(Agent::Codex, result); }

void SignInProbes::claude(const Call& c, QObject* context, std::function<void(PreflightCheck)> done)
{
    // The keys of the environment go as they go for every one-shot answer: a user who signs
    // in with a key is signed in, and the check must not hold all work back as signed out.
    call(Agent::Claude,
         QStringLiteral("printf '%s' \"$1\" | { ") +
             OneShotAgents::claudeCommand(QStringLiteral("-p --tools '' --strict-mcp-config 2>&1")) +
             QStringLiteral("; }"),
         c, context, std::move(done));
}

void SignInProbes::codex(const Call& c, QObject* context, std::function<void(PreflightCheck)> done)
{
    call(Agent::Codex,
         CodexExec::prelude() + CodexExec::command()
             + QStringLiteral(" --sandbox read-only --skip-git-repo-check --ephemeral -c "
                              "model_reasoning_effort=\"low\" \"$1\" 2>&1"),
         withReader(c), context, std::move(done));
}

} // namespace orvane
