/*
 * Runs the script's own check and turns its JSON answer into a result, leaning on VuskStatus for
 * the path, the command and the parsing. Without a script `done` gets none at once; otherwise the
 * runner's callback passes the output through decode() and fromJson().
 */
#include "engine/files/VuskTestResult.h"

#include "engine/process/ProcessRunner.h"
#include "engine/files/VuskStatus.h"
#include "model/common/Json.h"

namespace orvane {

std::optional<VuskTestResult> VuskTestResult::fromJson(const QJsonValue& value)
{
    json::ObjectReader r(value);
    VuskTestResult result;
    result.ok = r.required<bool>(QStringLiteral("ok"));
    result.model = r.optional<QString>(QStringLiteral("model"));
    result.seconds = r.optional<double>(QStringLiteral("seconds"));
    result.inputTokens = r.optional<qint64>(QStringLiteral("input_tokens"));
    result.verdict = r.optional<QString>(QStringLiteral("verdict"));
    result.error = r.optional<QString>(QStringLiteral("error"));
    // {"ok": false} decodes with the other fields absent, while {"error": "x"} gives none because
    // "ok" is missing.
    if (!r.ok())
        return std::nullopt;
    return result;
}

std::optional<VuskTestResult> VuskTestResult::decode(const QString& output)
{
    const auto value = VuskStatus::parseOutput(output);
    return value ? fromJson(*value) : std::nullopt;
}

void VuskTestResult::run(QObject* context, std::function<void(const std::optional<VuskTestResult>&)> done)
{
    run(VuskStatus::scriptPath(), context, std::move(done));
}

void VuskTestResult::run(const std::optional<QString>& scriptPath, QObject* context,
                         std::function<void(const std::optional<VuskTestResult>&)> done)
{
    if (!scriptPath) {
        done(std::nullopt);
        return;
    }
    // Unlike VuskStatus::fetch(), this ignores the exit status: a check that exits with 1 after
    // printing "ok": false still delivers that answer.
    ProcessRunner::run(VuskStatus::request(*scriptPath, QStringLiteral("test --json"), {}, 30), context,
                       [done = std::move(done)](const CommandResult& result) { done(decode(result.stdout)); });
}

} // namespace orvane
