#include "engine/client/OneShotAgents.h"

#include "base/GitGuard.h"
#include "engine/client/CodexExec.h"
#include "engine/client/OneShotReadings.h"
#include "engine/process/ProcessRunner.h"

#include "persistence/PrivateTempFolder.h"
#include "model/common/Log.h"
#include "persistence/Persistence.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace orvane {

namespace {

const QString kGitOriginScript = GitGuard::shellPrelude() + QStringLiteral(
    "r=\"$(git remote get-url origin 2>/dev/null)\"\n"
    "d=\"$(git symbolic-ref --short refs/remotes/origin/HEAD 2>/dev/null | sed 's#^origin/##')\"\n"
    "if [ -z \"$d\" ]; then for b in main master develop; do git show-ref --verify --quiet \"refs/heads/$b\" && d=\"$b\" && break; done; fi\n"
    "printf '%s\\n%s\\n' \"$r\" \"$d\"");

// "-" as the prompt makes Codex read it from standard input, so a prompt that begins with "-"
// is never taken for an option and no prompt is bounded by the size of one argument.
const QString kCodexScript =
    CodexExec::prelude() + CodexExec::command() + QStringLiteral(" --sandbox read-only --skip-git-repo-check - 2>/dev/null");

const QString kPlainClaudeScript =
    OneShotAgents::claudeCommand(QStringLiteral("-p --tools '' --strict-mcp-config 2>/dev/null"));
const QString kReadingClaudeScript =
    OneShotAgents::claudeCommand(QStringLiteral("-p --tools 'Read' --strict-mcp-config 2>/dev/null"));
const QString kLookingClaudeScript = OneShotAgents::claudeCommand(QStringLiteral(
    "-p --tools 'Read,Grep,Glob' --strict-mcp-config --permission-mode plan --output-format stream-json --verbose"));

constexpr double kGitOriginLimit = 15;
constexpr double kCodexLimit = 150;

std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

// An answer counts only from a run that ended by itself with status 0: what a failed or
// stopped run printed is partial.
std::optional<QString> cleanAnswer(const CommandResult& result)
{
    if (!result.launched || !result.endedBy.isExited() || result.exitCode != 0)
        return std::nullopt;
    return nonEmpty(result.stdout.trimmed());
}

// A fresh empty folder only this user can enter, for a run that must not pick up files
// someone else placed in a shared temporary folder (CLAUDE.md, .claude/settings.json).
std::shared_ptr<QTemporaryDir> privateScratchFolder()
{
    const auto privateFolder = PrivateTempFolder::path();
    if (!privateFolder) {
        qCWarning(lcEngine, "no private folder for a one-shot answer");
        return nullptr;
    }
    const QString base = *privateFolder;
    auto folder = std::make_shared<QTemporaryDir>(base + QStringLiteral("/ask-XXXXXX")); // created 0700
    if (!folder->isValid()) {
        qCWarning(lcEngine, "no private folder for a one-shot answer in %s", qUtf8Printable(base));
        return nullptr;
    }
    return folder;
}

RunRequest agentRequest(const QString& script, const QString& prompt, std::optional<QString> cwd, double timeout)
{
    return RunRequest{
        .script = script,
        .cwd = std::move(cwd),
        .timeout = timeout,
        .processTree = ProcessTree::Isolated,
        .stdinBytes = prompt.toUtf8(),
    };
}



} // namespace

QString OneShotAgents::claudeCommand(const QString& arguments)
{
    // Claude Code keeps its own sign-in in the credentials file of its configuration folder.
    // The application's own question needs nothing of a project's: none of its settings,
    // skills, agents or commands is read, whatever folder the answer is asked in.
    return QStringLiteral("if [ -e \"${CLAUDE_CONFIG_DIR:-$HOME/.claude}/.credentials.json\" ]; then "
                          "unset ANTHROPIC_API_KEY ANTHROPIC_AUTH_TOKEN; fi; claude --setting-sources user ") +
           arguments;
}

// ---- git origin ---------------------------------------------------------------------------

void OneShotAgents::gitOrigin(const QString& folder, QObject* context, std::function<void(const GitOrigin&)> done) const
{
    RunRequest request{.script = kGitOriginScript, .cwd = folder, .timeout = kGitOriginLimit};
    ProcessRunner::run(std::move(request), context, [done = std::move(done)](const CommandResult& result) {
        // Read whatever the exit status: each half stands on its own.
        const QStringList lines = result.stdout.split(QLatin1Char('\n'));
        GitOrigin answer;
        if (!lines.isEmpty() && !lines.at(0).isEmpty())
            answer.origin = OneShotReadings::withoutCredentials(lines.at(0));
        if (lines.size() > 1 && !lines.at(1).isEmpty())
            answer.defaultBranch = lines.at(1);
        if (done)
            done(answer);
    });
}


// ---- Codex and Claude Code answers --------------------------------------------------------

void OneShotAgents::askCodex(const QString& prompt, const std::optional<QString>& folder, QObject* context,
                                TextAnswer done) const
{
    RunRequest request = agentRequest(kCodexScript, prompt, folder, kCodexLimit);
    request.extraEnv = CodexExec::environment();
    ProcessRunner::run(std::move(request), context,
                       [done = std::move(done)](const CommandResult& result) {
                           if (done)
                               done(cleanAnswer(result));
                       });
}

void OneShotAgents::askClaude(const QString& prompt, std::chrono::seconds timeout, QObject* context, TextAnswer done) const
{
    std::shared_ptr<QTemporaryDir> scratch = privateScratchFolder();
    if (!scratch) {
        QMetaObject::invokeMethod(context, [done = std::move(done)] {
            if (done)
                done(std::nullopt);
        }, Qt::QueuedConnection);
        return;
    }
    ProcessRunner::run(agentRequest(kPlainClaudeScript, prompt, scratch->path(), double(timeout.count())), context,
                       [scratch, done = std::move(done)](const CommandResult& result) {
                           if (done)
                               done(cleanAnswer(result));
                       });
}


void OneShotAgents::readAttachments(const QStringList& names, const QString& folder, const QString& message,
                                      std::chrono::seconds timeout, QObject* context, TextAnswer done) const
{
    const std::optional<QString> prompt = OneShotReadings::attachmentsPrompt(names, message);
    if (!prompt) {
        QMetaObject::invokeMethod(context, [done = std::move(done)] {
            if (done)
                done(std::nullopt);
        }, Qt::QueuedConnection);
        return;
    }
    ProcessRunner::run(agentRequest(kReadingClaudeScript, *prompt, folder, double(timeout.count())), context,
                       [done = std::move(done)](const CommandResult& result) {
                           if (done)
                               done(cleanAnswer(result));
                       });
}

// ---- a look at a project ----------------------------------------------------------------

void OneShotAgents::lookAtProject(const QString& prompt, const std::optional<QString>& folder,
                                  std::chrono::seconds idle, std::chrono::seconds timeout, QObject* context, std::function<void(const LookResult&)> done) const
{
    std::optional<LookResult> refusal;
    if (!folder || folder->isEmpty())
        refusal = LookResult{LookResult::CouldNotLook{QStringLiteral("no project to look at")}};
    else if (!QFileInfo::exists(*folder))
        refusal = LookResult{LookResult::CouldNotLook{QStringLiteral("the folder is not there: ") + *folder}};
    if (refusal) {
        QMetaObject::invokeMethod(context, [refusal = *refusal, done = std::move(done)] {
            if (done)
                done(refusal);
        }, Qt::QueuedConnection);
        return;
    }
    RunRequest request = agentRequest(kLookingClaudeScript, prompt, *folder, double(timeout.count()));
    request.idle = double(idle.count());
    ProcessRunner::run(std::move(request), context, [done = std::move(done)](const CommandResult& result) {
        if (done)
            done(OneShotReadings::lookResult(result));
    });
}




} // namespace orvane
