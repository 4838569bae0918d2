/*
 * Decodes one line of Codex's JSON output into typed events. CodexEvent::parse() picks the event
 * by the object's "type" and hands item objects to CodexItem::parse(). A line that is blank,
 * malformed or of an unknown type gives a default CodexEvent instead of an error, so the caller
 * can go on with the next line.
 */
#include "agents/codex/CodexEvent.h"

#include "model/common/Json.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QUuid>

namespace orvane {

namespace {

std::optional<QString> codexText(const QJsonObject& object, const char* key)
{
    // A missing key, a null and a value of another type all give nothing. An empty string is
    // returned as it is, so callers that need content check for it.
    const QJsonValue v = object.value(QLatin1String(key));
    if (v.isString())
        return v.toString();
    return std::nullopt;
}

// JSON numbers are doubles; only a whole number in the exact range counts as an integer.
std::optional<qint64> codexInteger(const QJsonValue& v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The first test catches NaN. The range, just inside 2^53, is tested before the cast because
    // converting an out-of-range double is undefined. 3.0 gives 3; 2.5 gives nothing.
    if (d != d || d < -9.0e15 || d > 9.0e15 || static_cast<double>(static_cast<qint64>(d)) != d)
        return std::nullopt;
    return static_cast<qint64>(d);
}

QString codexFailureMessage(const QJsonObject& object, const QString& trimmedLine)
{
    // The top-level message wins, then error.message, then error as a plain string. Failing those,
    // the whole line is the message, so the details Codex sent are kept.
    if (const auto message = codexText(object, "message"))
        return *message;
    const QJsonValue error = object.value(QLatin1String("error"));
    if (error.isObject()) {
        const QJsonValue inner = error.toObject().value(QLatin1String("message"));
        if (inner.isString())
            return inner.toString();
    }
    if (error.isString())
        return error.toString();
    return trimmedLine;
}

} // namespace

CodexItem CodexItem::parse(const QJsonObject& item, bool finished)
{
    CodexItem parsed;
    const auto id = codexText(item, "id");
    // An item without an id gets a random one at each parse, so its started and completed events
    // cannot be paired by id.
    parsed.id = id && !id->isEmpty()
        ? *id
        : QStringLiteral("item-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (const auto type = codexText(item, "type"))
        parsed.type = *type;
    parsed.text = codexText(item, "text");
    parsed.command = codexText(item, "command");
    parsed.output = codexText(item, "aggregated_output");
    parsed.status = codexText(item, "status");
    parsed.exitCode = codexInteger(item.value(QLatin1String("exit_code")));
    parsed.finished = finished;
    parsed.raw = QString::fromUtf8(QJsonDocument(item).toJson(QJsonDocument::Compact));
    return parsed;
}

QList<CodexEvent> CodexEvent::parse(const QString& line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return {CodexEvent{}};
    const std::optional<QJsonObject> parsed = json::parseObject(trimmed.toUtf8());
    if (!parsed)
        return {CodexEvent{}};
    const QJsonObject& object = *parsed;
    const QJsonValue typeValue = object.value(QLatin1String("type"));
    if (!typeValue.isString())
        return {CodexEvent{}};
    const QString type = typeValue.toString();

    if (type == QLatin1String("thread.started")) {
        const auto id = codexText(object, "thread_id");
        if (id && !id->isEmpty())
            return {CodexEvent{ThreadStarted{*id}}};
        return {CodexEvent{}};
    }
    if (type == QLatin1String("turn.started"))
        return {CodexEvent{TurnStarted{}}};
    if (type == QLatin1String("item.started") || type == QLatin1String("item.completed")) {
        const QJsonValue item = object.value(QLatin1String("item"));
        if (!item.isObject())
            return {CodexEvent{}};
        return {CodexEvent{Item{CodexItem::parse(item.toObject(), type == QLatin1String("item.completed"))}}};
    }
    if (type == QLatin1String("turn.completed")) {
        // A missing or malformed usage becomes an empty object, and every count is then 0.
        const QJsonObject usage = object.value(QLatin1String("usage")).toObject();
        auto count = [&](const char* key) { return codexInteger(usage.value(QLatin1String(key))).value_or(0); };
        return {CodexEvent{TurnCompleted{CodexUsage{count("input_tokens"), count("cached_input_tokens"),
                                                    count("output_tokens"), count("reasoning_output_tokens")}}}};
    }
    if (type == QLatin1String("turn.failed") || type == QLatin1String("error"))
        return {CodexEvent{Failed{codexFailureMessage(object, trimmed)}}};
    return {CodexEvent{}};
}

} // namespace orvane
