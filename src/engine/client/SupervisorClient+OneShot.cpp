/*
 * Runs single commands and turns what they print into one answer: a repository's origin and
 * default branch, a reply from Codex or Claude Code, or a look at a project. Each asking method
 * builds a RunRequest, hands it to ProcessRunner and reads the CommandResult in the callback,
 * through cleanAnswer() for plain text or lookResult() for a JSON stream. A request refused before
 * any process starts is answered through the context's event loop, so the callback does not run
 * inside the call. The last method is separate and only collects message ids from a file.
 */
#include "engine/files/EngineFiles.h"

#include "base/UserCharacters.h"
#include "engine/client/SupervisorClient.h"

#include "persistence/PrivateTempFolder.h"
#include "model/common/Log.h"
#include "persistence/Persistence.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace orvane {

namespace {

// Prints the origin address on the first line and the default branch on the second, either of them
// possibly empty, so gitOrigin() can tell them apart by position. "origin/main" from the remote's
// HEAD is cut to "main"; without that reference, the first local branch found among main, master
// and develop is taken.
const QString kGitOriginScript = QStringLiteral(
    "r=\"$(git remote get-url origin 2>/dev/null)\"\n"
    "d=\"$(git symbolic-ref --short refs/remotes/origin/HEAD 2>/dev/null | sed 's#^origin/##')\"\n"
    "if [ -z \"$d\" ]; then for b in main master develop; do git show-ref --verify --quiet \"refs/heads/$b\" && d=\"$b\" && break; done; fi\n"
    "printf '%s\\n%s\\n' \"$r\" \"$d\"");

// "-" as the prompt makes Codex read it from standard input, so a prompt that begins with "-"
// is never taken for an option and no prompt is bounded by the size of one argument.
const QString kCodexScript = QStringLiteral("codex exec --sandbox read-only --skip-git-repo-check - 2>/dev/null");

// Both variables are removed so that a key inherited from the environment does not decide how the
// run signs in. The empty tool list leaves the model with text only, and strict MCP configuration
// with no file given loads no servers. Error output is dropped, so a failure shows only through
// the exit status.
const QString kPlainClaudeScript =
    QStringLiteral("env -u ANTHROPIC_API_KEY -u ANTHROPIC_AUTH_TOKEN claude -p --tools '' --strict-mcp-config 2>/dev/null");
// The same run with Read allowed, since attachments have to be opened by name.
const QString kReadingClaudeScript =
    QStringLiteral("env -u ANTHROPIC_API_KEY -u ANTHROPIC_AUTH_TOKEN claude -p --tools 'Read' --strict-mcp-config 2>/dev/null");
// Stream output puts one JSON object on each line, so texts written before a run is stopped can
// still be recovered by lookAnswerText(). Unlike the other scripts, this one keeps error output,
// because lookResult() quotes it when there is no answer.
const QString kLookingClaudeScript = QStringLiteral(
    "env -u ANTHROPIC_API_KEY -u ANTHROPIC_AUTH_TOKEN claude -p --tools 'Read,Grep,Glob' --strict-mcp-config "
    "--permission-mode plan --output-format stream-json --verbose");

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
    // Output of nothing but white space becomes no answer, not an empty one.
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
    // Shared ownership lets a copyable callback hold the folder; QTemporaryDir deletes it from
    // disk when the last holder goes.
    auto folder = std::make_shared<QTemporaryDir>(base + QStringLiteral("/ask-XXXXXX")); // created 0700
    if (!folder->isValid()) {
        qCWarning(lcEngine, "no private folder for a one-shot answer in %s", qUtf8Printable(base));
        return nullptr;
    }
    return folder;
}

// The prompt travels as UTF-8 on standard input, so its quotes, dollar signs and line breaks never
// pass through the shell script. No idle limit is set here; lookAtProject() adds its own.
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

int wholeMinutes(double seconds)
{
    // Rounds down but never below one: 150 seconds gives 2, and 40 seconds gives 1 instead of a
    // message about 0 minutes.
    return std::max(1, static_cast<int>(std::floor(seconds / 60.0)));
}

} // namespace

// ---- git origin ---------------------------------------------------------------------------

void SupervisorClient::gitOrigin(const QString& folder, QObject* context, std::function<void(const GitOrigin&)> done) const
{
    RunRequest request{.script = kGitOriginScript, .cwd = folder, .timeout = kGitOriginLimit};
    ProcessRunner::run(std::move(request), context, [done = std::move(done)](const CommandResult& result) {
        // Read whatever the exit status: each half stands on its own.
        const QStringList lines = result.stdout.split(QLatin1Char('\n'));
        // With no remote but a main branch, the output is an empty line and then "main", so only
        // the default branch is set. The size check covers output that has just one line.
        GitOrigin answer;
        if (!lines.isEmpty() && !lines.at(0).isEmpty())
            answer.origin = withoutCredentials(lines.at(0));
        if (lines.size() > 1 && !lines.at(1).isEmpty())
            answer.defaultBranch = lines.at(1);
        if (done)
            done(answer);
    });
}

QString SupervisorClient::withoutCredentials(const QString& address)
{
    // scheme://userinfo@host...; the user part ends at the last "@" before the path.
    static const QRegularExpression url(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://([^/?#]*)@"));
    const QRegularExpressionMatch match = url.match(address);
    // An address with no user part, or the short ssh form without "://", comes back unchanged.
    if (!match.hasMatch())
        return address;
    // Lower case serves the comparison only; the result is rebuilt with the scheme as it was
    // written.
    const QString scheme = match.captured(1).toLower();
    const QString userInfo = match.captured(2);
    QString kept;
    // An ssh user name says whom to log in as and is no secret; its password is.
    if (scheme == QLatin1String("ssh") || scheme == QLatin1String("git+ssh") || scheme == QLatin1String("ssh+git")) {
        // For ssh, "git:pw" keeps "git". A user part such as ":pw" has no name, so nothing is
        // kept, not even the "@".
        const QString user = userInfo.section(QLatin1Char(':'), 0, 0);
        if (!user.isEmpty())
            kept = user + QLatin1Char('@');
    }
    // For schemes other than the ssh ones, kept is empty here, so the user name goes together with
    // the password: a token is often placed in either position. The rest is copied from just after
    // the matched "@".
    return match.captured(1) + QStringLiteral("://") + kept + address.mid(match.capturedEnd(0));
}

// ---- Codex and Claude Code answers --------------------------------------------------------

void SupervisorClient::askCodex(const QString& prompt, const std::optional<QString>& folder, QObject* context,
                                TextAnswer done) const
{
    ProcessRunner::run(agentRequest(kCodexScript, prompt, folder, kCodexLimit), context,
                       [done = std::move(done)](const CommandResult& result) {
                           if (done)
                               done(cleanAnswer(result));
                       });
}

void SupervisorClient::askClaude(const QString& prompt, double timeout, QObject* context, TextAnswer done) const
{
    std::shared_ptr<QTemporaryDir> scratch = privateScratchFolder();
    if (!scratch) {
        // Queued instead of called directly, so a caller gets its answer after this method has
        // returned, as it would from a real run.
        QMetaObject::invokeMethod(context, [done = std::move(done)] {
            if (done)
                done(std::nullopt);
        }, Qt::QueuedConnection);
        return;
    }
    // The callback captures the scratch folder only to keep it alive: without that copy it would
    // be deleted when this method returns, while the command still works in it.
    ProcessRunner::run(agentRequest(kPlainClaudeScript, prompt, scratch->path(), timeout), context,
                       [scratch, done = std::move(done)](const CommandResult& result) {
                           if (done)
                               done(cleanAnswer(result));
                       });
}

// Builds the prompt for readAttachments(), or gives nothing when no usable name is left, in which
// case no process is started.
std::optional<QString> SupervisorClient::attachmentsPrompt(const QStringList& names, const QString& message)
{
    QStringList kept;
    for (const QString& name : names) {
        // Keeps plain visible names only, because the prompt speaks of files in the current
        // folder: from "a.png", "../b.txt" and ".env" just "a.png" is listed.
        if (!name.contains(QLatin1Char('/')) && !name.startsWith(QLatin1Char('.')))
            kept.append(name);
    }
    if (kept.isEmpty())
        return std::nullopt;
    const QString said = message.trimmed();
    QStringList lines{QStringLiteral("Прочитай ці файли з поточної теки (це вкладення, які користувач щойно надіслав у чат):")};
    for (const QString& name : kept)
        lines.append(QStringLiteral("- ") + name);
    lines.append(QString());
    // A blank message is replaced by a sentence saying that the attachments themselves are the
    // message, so the model is not shown empty quotation marks.
    lines.append(said.isEmpty() ? QStringLiteral("Він не написав нічого — вкладення і є повідомлення.")
                                : QStringLiteral("Він написав: «") + said + QStringLiteral("»"));
    // The fixed ending asks for a faithful retelling that can stand in for the file, without
    // guesses or advice, and for one line when a file cannot be read. The reply should follow the
    // language of the user's message, or of the files when there is none, not that of these
    // instructions.
    lines += {
        QString(),
        QStringLiteral("Перекажи ДОСЛІВНО і по суті, що в них — так, щоб за твоїм переказом можна було зробити"),
        QStringLiteral("роботу, не відкриваючи файл. Якщо це список вимог — випиши всі пункти. Якщо це скріншот"),
        QStringLiteral("екрана з дефектом — опиши, що на екрані й що саме не так. Якщо це листування — передай,"),
        QStringLiteral("хто що просить."),
        QString(),
        QStringLiteral("Тільки те, що справді видно. Нічого не додумуй, не давай порад і не пропонуй рішень."),
        QStringLiteral("Якщо файл не читається — скажи це одним рядком."),
        QString(),
        QStringLiteral("Пиши мовою, якою він написав своє повідомлення (якщо не написав нічого — мовою файлів), а не"),
        QStringLiteral("мовою цих інструкцій."),
    };
    return lines.join(QLatin1Char('\n'));
}

void SupervisorClient::readAttachments(const QStringList& names, const QString& folder, const QString& message,
                                       double timeout, QObject* context, TextAnswer done) const
{
    const std::optional<QString> prompt = attachmentsPrompt(names, message);
    if (!prompt) {
        QMetaObject::invokeMethod(context, [done = std::move(done)] {
            if (done)
                done(std::nullopt);
        }, Qt::QueuedConnection);
        return;
    }
    // The attachments' own folder is the working folder, since the prompt gives bare names without
    // a path.
    ProcessRunner::run(agentRequest(kReadingClaudeScript, *prompt, folder, timeout), context,
                       [done = std::move(done)](const CommandResult& result) {
                           if (done)
                               done(cleanAnswer(result));
                       });
}

// ---- a look at a project ----------------------------------------------------------------

void SupervisorClient::lookAtProject(const QString& prompt, const std::optional<QString>& folder, double idle,
                                     double timeout, QObject* context, std::function<void(const LookResult&)> done) const
{
    // Both refusals are settled before the run and carry their reason as CouldNotLook, which keeps
    // them apart from a look that started and failed.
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
    RunRequest request = agentRequest(kLookingClaudeScript, prompt, *folder, timeout);
    // Two separate limits: idle bounds the silence between outputs, timeout the whole run.
    // lookResult() reports whichever ended it.
    request.idle = idle;
    ProcessRunner::run(std::move(request), context, [done = std::move(done)](const CommandResult& result) {
        if (done)
            done(lookResult(result));
    });
}

// The order of the checks decides the outcome: a run that never started, then one that was
// stopped, then the final text, an error, loose assistant texts and at last nothing at all. The
// exit status is not consulted, because the stream itself says how the look went.
LookResult SupervisorClient::lookResult(const CommandResult& result)
{
    const QString errors = result.stderr.trimmed();
    const LookAnswer answer = lookAnswerText(result.stdout);
    const auto couldNotStart = [&] {
        return LookResult{LookResult::CouldNotLook{errors.isEmpty() ? QStringLiteral("could not start claude") : clipFirstLine(errors)}};
    };
    if (!result.launched || result.endedBy.isNeverStarted())
        return couldNotStart();
    // A stopped run is reported as stopped whatever it printed, along with the texts it had
    // produced. A quiet limit of 300 seconds is given as 5 minutes.
    if (const auto* quiet = std::get_if<CommandEnd::WentQuiet>(&result.endedBy.value))
        return LookResult{LookResult::Stopped{wholeMinutes(quiet->idle), answer.assistantTexts}};
    if (const auto* ceiling = std::get_if<CommandEnd::HitCeiling>(&result.endedBy.value))
        return LookResult{LookResult::Stopped{wholeMinutes(ceiling->after), answer.assistantTexts}};
    if (answer.finalText)
        return LookResult{LookResult::Answer{*answer.finalText}};
    // A result marked as an error is a failure even when texts came before it.
    if (answer.errorText)
        return LookResult{LookResult::Failed{*answer.errorText}};
    // Without a usable result line, the texts written along the way serve as the answer.
    if (answer.assistantTexts)
        return LookResult{LookResult::Answer{*answer.assistantTexts}};
    return LookResult{LookResult::Failed{errors.isEmpty() ? QStringLiteral("it answered with nothing") : clipFirstLine(errors)}};
}

// Reads the stream line by line and sorts it into a final text, an error and the assistant's
// texts; lookResult() chooses between them.
LookAnswer SupervisorClient::lookAnswerText(const QString& output)
{
    LookAnswer answer;
    QStringList texts;
    std::optional<QString> synthetic;
    for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
        // Lines that are not a whole JSON object are passed over, which also covers a last line
        // cut off when the run was stopped.
        if (!document.isObject())
            continue;
        const QJsonObject object = document.object();
        const QJsonValue type = object.value(QStringLiteral("type"));
        if (!type.isString())
            continue;
        if (type.toString() == QLatin1String("result")) {
            const QJsonValue value = object.value(QStringLiteral("result"));
            // An empty final text is not stored, so lookResult() can still fall back to the
            // assistant's texts. With several result lines, a later text replaces an earlier one.
            const std::optional<QString> text = value.isString() ? std::optional(value.toString().trimmed()) : std::nullopt;
            if (object.value(QStringLiteral("is_error")) == QJsonValue(true))
                answer.errorText = text;
            else if (text && !text->isEmpty())
                answer.finalText = text;
        } else if (type.toString() == QLatin1String("assistant")) {
            // A sub-agent's words are not the answer.
            const QJsonValue parent = object.value(QStringLiteral("parent_tool_use_id"));
            // A null or absent parent marks the main agent's own message, which is kept.
            if (parent.isString() && !parent.toString().isEmpty())
                continue;
            const QJsonValue message = object.value(QStringLiteral("message"));
            const QJsonValue content = message.isObject() ? message.toObject().value(QStringLiteral("content")) : QJsonValue();
            if (!content.isArray())
                continue;
            // Claude Code writes a failed request's error in the model's place.
            const bool isSynthetic = message.toObject().value(QStringLiteral("model")) == QJsonValue(QStringLiteral("<synthetic>"));
            for (const QJsonValue& block : content.toArray()) {
                const QJsonObject o = block.toObject();
                if (o.value(QStringLiteral("type")) != QJsonValue(QStringLiteral("text")))
                    continue;
                const QJsonValue text = o.value(QStringLiteral("text"));
                const QString trimmed = text.isString() ? text.toString().trimmed() : QString();
                if (trimmed.isEmpty())
                    continue;
                // Kept apart so that an error message is not joined into the answer; the last one
                // wins.
                if (isSynthetic)
                    synthetic = trimmed;
                else
                    texts.append(trimmed);
            }
        }
    }
    if (!texts.isEmpty())
        answer.assistantTexts = texts.join(QStringLiteral("\n\n"));
    if (!answer.errorText && !answer.finalText && synthetic)
        answer.errorText = synthetic;
    return answer;
}

QString SupervisorClient::clipFirstLine(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Text made only of line feeds yields no lines, so the text itself is used and first() is not
    // called on an empty list.
    const QString first = lines.isEmpty() ? text : lines.first();
    return UserCharacters::capped(first, 200, u"…");
}

// ---- undelivered messages ----------------------------------------------------------------

QSet<QUuid> SupervisorClient::undeliveredIDs(const QString& folder, const QString& fileName)
{
    // Going into a set drops repeated ids and their order in the file, so the result answers only
    // whether a message is still listed.
    const enginefiles::MessageLines lines = enginefiles::readMessageLines(folder + QLatin1Char('/') + fileName);
    return QSet<QUuid>(lines.ids.begin(), lines.ids.end());
}

} // namespace orvane
