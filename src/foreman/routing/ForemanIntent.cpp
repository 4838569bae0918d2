/*
 * Turns the routing agent's free-form answer into a checked intent. parse() cuts out the JSON
 * object, insists on a known action and reads the other fields leniently, so a badly typed
 * optional field is dropped without losing the intent. The helpers in intentparse settle what
 * counts as an absent value.
 */
#include "foreman/routing/ForemanIntent.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace orvane {

namespace intentparse {

// Spaces and tabs only: a line break inside a value is the agent's and stays.
QString trimHorizontal(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text.at(start)))
        ++start;
    while (end > start && blank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

std::optional<QString> optionalText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    const QString trimmed = trimHorizontal(value.toString());
    // The quoted word "null" in any case counts as absent, because an agent asked for a name or
    // null may well write it as a string.
    if (trimmed.isEmpty() || trimmed.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return trimmed;
}

bool visualFlag(const QJsonValue& value)
{
    // Only true and the number 1 set the flag; the string "true" gives false.
    if (value.isBool())
        return value.toBool();
    if (value.isDouble()) {
        const double number = value.toDouble();
        return number == 1.0; // 0 reads false, like every other number
    }
    return false;
}

} // namespace intentparse

std::optional<ForemanIntent::Action> ForemanIntent::actionFromRaw(const QString& raw)
{
    return enumFromRaw<Action>(raw);
}

std::optional<ForemanIntent> ForemanIntent::parse(const QString& answer)
{
    const QString trimmed = answer.trimmed();
    // From the first opening brace to the last closing one: 'Sure: {"action":"look"} ok' leaves
    // just the object. A stray brace in the prose widens the slice, and the JSON parser then
    // rejects it.
    const qsizetype open = trimmed.indexOf(u'{');
    const qsizetype close = trimmed.lastIndexOf(u'}');
    if (open < 0 || close < 0 || close <= open)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(trimmed.mid(open, close - open + 1).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    const QJsonValue actionValue = object.value(QLatin1String("action"));
    // Raw values match case-sensitively, so "Run_Queue " is first brought to "run_queue". A
    // missing or non-string action becomes an empty word, which matches nothing.
    const QString word = actionValue.isString() ? intentparse::trimHorizontal(actionValue.toString()).toLower() : QString();
    const std::optional<Action> action = actionFromRaw(word);
    // "unknown" is a listed raw value and would be found, so it needs its own refusal.
    if (!action || *action == Action::Unknown)
        return std::nullopt;

    ForemanIntent intent;
    intent.action = *action;
    intent.target = intentparse::optionalText(object, "target");
    const QJsonValue reply = object.value(QLatin1String("reply"));
    // Kept untrimmed, and empty when absent or not a string.
    intent.reply = reply.isString() ? reply.toString() : QString();
    intent.taskTitle = intentparse::optionalText(object, "task_title");
    intent.visual = intentparse::visualFlag(object.value(QLatin1String("visual")));
    return intent;
}

} // namespace orvane
