/*
 * Turns each operation on the engine's helper into one bash command and translates what comes back
 * into a small value for the caller. The path from scriptPath() goes into every operation;
 * setKey() and removeKey() also have forms that look it up at the moment of the call. request()
 * builds the command, ProcessRunner runs it, and the lambda passed along judges the result. Output
 * is read strictly: decode() yields a whole status or none. Nothing is kept here between calls.
 */
#include "engine/files/VuskStatus.h"

#include "engine/process/ProcessRunner.h"
#include "engine/files/SupervisorPaths.h"
#include "model/common/Json.h"
#include "model/common/UiText.h"

#include <QFileInfo>

namespace orvane {

std::optional<QJsonValue> VuskStatus::parseOutput(const QString& output)
{
    // The runner decodes output with replacement: a replacement character means the bytes
    // were not valid UTF-8.
    if (output.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    // The check above has to come first: encoding a replacement character again gives valid UTF-8,
    // so the damage would no longer show here.
    auto parsed = json::parse(output.toUtf8());
    if (!parsed)
        return std::nullopt;
    return *parsed;
}

// The tail is shell source and joins the command as it stands, so text that varies belongs in
// `values`, which the tail names as quoted parameters. Turning the mode on gives `bash "$1" mode
// "$2"` with the arguments {script, "on"}: the script takes $1, so the first value is $2.
RunRequest VuskStatus::request(const QString& script, const QString& tail, const QStringList& values, double timeout)
{
    QStringList args{script};
    args += values;
    return RunRequest{.script = QStringLiteral("bash \"$1\" ") + tail, .args = args, .timeout = timeout};
}

std::optional<VuskStatus> VuskStatus::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    VuskStatus status;
    status.mode = r.required<QString>(QStringLiteral("mode"));
    status.key = r.required<bool>(QStringLiteral("key"));
    status.model = r.required<QString>(QStringLiteral("model"));
    status.decisions = r.required<qint64>(QStringLiteral("decisions"));
    // One check after all the reads, so a half-filled status never gets out. The mode is taken as
    // any text, without comparing it with the known words.
    if (!r.ok())
        return std::nullopt;
    return status;
}

std::optional<VuskStatus> VuskStatus::decode(const QString& output)
{
    const auto value = parseOutput(output);
    return value ? fromJson(*value) : std::nullopt;
}

std::optional<QString> VuskStatus::scriptPath()
{
    const auto root = SupervisorPaths::engineRoot();
    if (!root)
        return std::nullopt;
    const QString script = *root + QStringLiteral("/bin/vusk.sh");
    // Existence is enough, without the execute bit, because bash gets the script as an argument.
    if (!QFileInfo::exists(script))
        return std::nullopt;
    return script;
}

void VuskStatus::fetch(const std::optional<QString>& scriptPath, QObject* context,
                       std::function<void(const std::optional<VuskStatus>&)> done)
{
    if (!scriptPath) {
        done(std::nullopt);
        return;
    }
    ProcessRunner::run(request(*scriptPath, QStringLiteral("status --json"), {}, 15), context,
                       [done = std::move(done)](const CommandResult& result) {
                           // A non-zero exit gives none even when the output would decode.
                           if (!result.launched || result.exitCode != 0) {
                               done(std::nullopt);
                               return;
                           }
                           done(decode(result.stdout));
                       });
}

void VuskStatus::setMode(bool on, const std::optional<QString>& scriptPath, QObject* context, std::function<void(bool)> done)
{
    if (!scriptPath) {
        done(false);
        return;
    }
    ProcessRunner::run(request(*scriptPath, QStringLiteral("mode \"$2\""), {on ? QStringLiteral("on") : QStringLiteral("off")}, 15),
                       context, [done = std::move(done)](const CommandResult& result) { done(result.launched && result.exitCode == 0); });
}

void VuskStatus::setKey(const QString& key, QObject* context, std::function<void(const std::optional<QString>&)> done)
{
    setKey(key, scriptPath(), context, std::move(done));
}

void VuskStatus::setKey(const QString& key, const std::optional<QString>& scriptPath, QObject* context,
                        std::function<void(const std::optional<QString>&)> done)
{
    if (!scriptPath) {
        done(uiText("This engine has no Vusk yet."));
        return;
    }
    // Only the ends are trimmed: a line end copied along with the key is dropped, and a key of
    // blanks alone counts as empty and starts no process.
    const QString trimmed = key.trimmed();
    if (trimmed.isEmpty()) {
        done(uiText("Paste the key first."));
        return;
    }
    RunRequest keyRequest = request(*scriptPath, QStringLiteral("key set --stdin"), {}, 20);
    // Standard input keeps the key out of the argument list, which other processes can often read.
    keyRequest.stdinBytes = trimmed.toUtf8();
    // The result carries the script's answer only; it is never logged.
    ProcessRunner::run(std::move(keyRequest), context, [done = std::move(done)](const CommandResult& result) {
        if (result.launched && result.exitCode == 0) {
            done(std::nullopt);
            return;
        }
        // Only the script's wording tells a malformed key from other failures, and it is looked
        // for in both streams. If the script's phrase changes, this one must follow, or the
        // keyring text is shown instead.
        if (result.combinedOutput().contains(QStringLiteral("does not look like an API key")))
            done(uiText("That does not look like a TypeSafe API key."));
        else
            done(uiText("The system keyring did not take the key."));
    });
}

void VuskStatus::removeKey(QObject* context, std::function<void()> done)
{
    removeKey(scriptPath(), context, std::move(done));
}

void VuskStatus::removeKey(const std::optional<QString>& scriptPath, QObject* context, std::function<void()> done)
{
    // `done` may be empty here, as its default is, and calling an empty std::function throws;
    // hence the test on both paths. The other operations call theirs untested.
    if (!scriptPath) {
        if (done)
            done();
        return;
    }
    ProcessRunner::run(request(*scriptPath, QStringLiteral("key remove"), {}, 15), context,
                       [done = std::move(done)](const CommandResult&) {
                           if (done)
                               done();
                       });
}

} // namespace orvane
