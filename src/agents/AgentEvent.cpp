#include "agents/AgentEvent.h"

#include "agents/AgentConsult.h"
#include "base/UserCharacters.h"
#include "agents/WorkerActivity.h"
#include "model/common/Json.h"

#include <QJsonArray>

#include <algorithm>

namespace orvane {

namespace {

using json::key;
using json::objectList;

const QString& unrecognised()
{
    static const QString text = QStringLiteral("«unrecognised»");
    return text;
}

std::optional<QString> textAt(const QJsonObject& o, const char* name)
{
    const QJsonValue v = o.value(key(name));
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

QStringList stringList(const QJsonValue& v)
{
    QStringList out;
    if (!v.isArray())
        return out;
    const QJsonArray array = v.toArray();
    out.reserve(array.size());
    for (const QJsonValue& element : array) {
        if (!element.isString())
            return {};
        out.append(element.toString());
    }
    return out;
}

void parseSystem(const QJsonObject& line, std::vector<AgentEvent>& out)
{
    const auto subtype = textAt(line, "subtype");
    if (!subtype)
        return;
    if (*subtype == QLatin1String("init")) {
        out.push_back(AgentEvent::Initialized{textAt(line, "session_id").value_or(QString()),
                                              stringList(line.value(key("tools"))),
                                              AgentEvent::mcpServerNames(line.value(key("mcp_servers"))),
                                              textAt(line, "model")});
    } else if (*subtype == QLatin1String("permission_denied")) {
        const QJsonValue message = line.value(key("message"));
        const QJsonValue source = message.isUndefined() ? line.value(key("reason")) : message;
        out.push_back(AgentEvent::PermissionDenied{AgentEvent::shortText(source)});
    }
}

void parseStreamEvent(const QJsonObject& line, std::vector<AgentEvent>& out)
{
    const QJsonValue eventValue = line.value(key("event"));
    if (!eventValue.isObject())
        return;
    const QJsonObject event = eventValue.toObject();
    const auto type = textAt(event, "type");
    if (!type)
        return;
    if (*type == QLatin1String("message_start")) {
        const QJsonObject message = event.value(key("message")).toObject();
        out.push_back(AgentEvent::MessageStart{textAt(message, "id").value_or(QString())});
    } else if (*type == QLatin1String("content_block_start")) {
        const QJsonObject block = event.value(key("content_block")).toObject();
        if (textAt(block, "type") != QLatin1String("text"))
            return;
        const auto index = json::decode<qint64>(event.value(key("index")));
        out.push_back(AgentEvent::TextBlockStart{index.value_or(0)});
    } else if (*type == QLatin1String("content_block_delta")) {
        const QJsonObject delta = event.value(key("delta")).toObject();
        if (textAt(delta, "type") != QLatin1String("text_delta"))
            return;
        if (auto text = textAt(delta, "text"))
            out.push_back(AgentEvent::TextDelta{std::move(*text)});
    }
}

void parseAssistant(const QJsonObject& line, std::vector<AgentEvent>& out)
{
    const QJsonValue messageValue = line.value(key("message"));
    if (!messageValue.isObject())
        return;
    const QJsonObject message = messageValue.toObject();
    const auto content = objectList(message.value(key("content")));
    if (!content)
        return;
    // Written by Claude Code itself, never by the model: not a word of the answer.
    const bool synthetic = textAt(message, "model") == QLatin1String("<synthetic>");
    const QString messageID = textAt(message, "id").value_or(QString());
    for (const QJsonValue& value : *content) {
        const QJsonObject element = value.toObject();
        const auto type = textAt(element, "type");
        if (!type)
            continue;
        if (*type == QLatin1String("text")) {
            if (synthetic)
                continue;
            QString text = textAt(element, "text").value_or(QString());
            if (!text.isEmpty())
                out.push_back(AgentEvent::AssistantText{messageID, std::move(text)});
        } else if (*type == QLatin1String("tool_use")) {
            const auto id = textAt(element, "id");
            const auto name = textAt(element, "name");
            if (!id || !name)
                continue;
            const QJsonObject input = element.value(key("input")).toObject();
            WorkerActivity::Phrase phrase = WorkerActivity::phrase(*name, input);
            out.push_back(AgentEvent::ToolUse{*id, *name, std::move(phrase.key), std::move(phrase.object)});
            if (auto consult = AgentConsult::recognise(*name, input))
                out.push_back(AgentEvent::ConsultStarted{*id, std::move(consult->agent), std::move(consult->ask)});
        }
    }
}

void parseUser(const QJsonObject& line, std::vector<AgentEvent>& out)
{
    const QJsonValue messageValue = line.value(key("message"));
    if (!messageValue.isObject())
        return;
    const auto content = objectList(messageValue.toObject().value(key("content")));
    if (!content)
        return;
    for (const QJsonValue& value : *content) {
        if (auto result = AgentEvent::parseToolResults(value.toObject()))
            out.push_back(std::move(*result));
    }
}

void parseResult(const QJsonObject& line, std::vector<AgentEvent>& out)
{
    QString subtype = textAt(line, "subtype").value_or(QStringLiteral("unknown"));
    const QJsonValue flag = line.value(key("is_error"));
    const bool isError = flag.isBool() ? flag.toBool() : subtype != QLatin1String("success");
    std::optional<QString> reason;
    if (isError) {
        if (auto text = textAt(line, "result"); text && !text->trimmed().isEmpty())
            reason = text->trimmed();
    }
    out.push_back(AgentEvent::TurnFinished{std::move(subtype), textAt(line, "session_id"), isError, std::move(reason)});
}

// A line of a sub-agent's own conversation in stream-json output.
bool isSubAgentLine(const QJsonObject& line)
{
    const QJsonValue parent = line.value(key("parent_tool_use_id"));
    return parent.isString() && !parent.toString().isEmpty();
}

} // namespace

std::vector<AgentEvent> AgentEvent::parse(const QString& line)
{
    const std::optional<QJsonObject> object = json::parseObject(line.toUtf8());
    if (!object)
        return {};
    return parse(*object);
}

std::vector<AgentEvent> AgentEvent::parse(const QJsonObject& line)
{
    std::vector<AgentEvent> out;
    const auto type = textAt(line, "type");
    if (!type)
        return out;
    if (isSubAgentLine(line))
        return out;
    if (*type == QLatin1String("system"))
        parseSystem(line, out);
    else if (*type == QLatin1String("stream_event"))
        parseStreamEvent(line, out);
    else if (*type == QLatin1String("assistant"))
        parseAssistant(line, out);
    else if (*type == QLatin1String("user"))
        parseUser(line, out);
    else if (*type == QLatin1String("result"))
        parseResult(line, out);
    return out;
}

std::optional<QString> AgentEvent::apiErrorText(const QJsonObject& line)
{
    if (textAt(line, "type") != QLatin1String("assistant"))
        return std::nullopt;
    const QJsonValue flag = line.value(key("isApiErrorMessage"));
    if (!flag.isBool() || !flag.toBool())
        return std::nullopt;
    const QJsonObject message = line.value(key("message")).toObject();
    if (textAt(message, "model") != QLatin1String("<synthetic>"))
        return std::nullopt;
    const auto content = objectList(message.value(key("content")));
    if (!content)
        return std::nullopt;
    for (const QJsonValue& value : *content) {
        const QJsonObject element = value.toObject();
        if (textAt(element, "type") != QLatin1String("text"))
            continue;
        if (auto text = textAt(element, "text"); text && !text->trimmed().isEmpty())
            return text->trimmed();
    }
    return std::nullopt;
}

std::optional<AgentEvent> AgentEvent::parseToolResults(const QJsonObject& element)
{
    if (textAt(element, "type") != QLatin1String("tool_result"))
        return std::nullopt;
    auto id = textAt(element, "tool_use_id");
    if (!id)
        return std::nullopt;
    const QJsonValue isErrorValue = element.value(key("is_error"));
    const QJsonValue content = element.value(key("content"));
    // The engine's question hook used to hand the user's answer to Claude Code as a refusal
    // of the form: the question was answered, nothing failed.
    const bool answeredByHook = outputText(content).value_or(QString()).contains(
        QLatin1String("The user answered in the application instead of this form."));
    const bool isError = isErrorValue.isBool() && isErrorValue.toBool() && !answeredByHook;
    return AgentEvent(ToolResult{std::move(*id), isError, isError ? shortText(content) : std::nullopt,
                                 outputText(content)});
}

QStringList AgentEvent::mcpServerNames(const QJsonValue& value)
{
    if (!value.isArray())
        return {unrecognised()};
    const QJsonArray array = value.toArray();
    if (array.isEmpty())
        return {};
    const bool allTexts = std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return v.isString(); });
    if (allTexts)
        return stringList(value);
    const bool allObjects = std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return v.isObject(); });
    if (!allObjects)
        return {unrecognised()};
    QStringList names;
    names.reserve(array.size());
    for (const QJsonValue& element : array)
        names.append(textAt(element.toObject(), "name").value_or(unrecognised()));
    return names;
}

std::optional<QString> AgentEvent::shortText(const QJsonValue& value)
{
    std::optional<QString> text;
    if (value.isString()) {
        text = value.toString();
    } else if (const auto list = objectList(value)) {
        for (const QJsonValue& element : *list) {
            if ((text = textAt(element.toObject(), "text")))
                break;
        }
    }
    if (!text)
        return std::nullopt;
    const QStringList pieces = text->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString first = (pieces.isEmpty() ? *text : pieces.first()).trimmed();
    if (first.isEmpty())
        return std::nullopt;
    return UserCharacters::capped(first, kShortTextLength, u"…");
}

std::optional<QString> AgentEvent::outputText(const QJsonValue& value)
{
    QString text;
    if (value.isString()) {
        text = value.toString();
    } else if (const auto list = objectList(value)) {
        QStringList parts;
        for (const QJsonValue& element : *list) {
            if (auto part = textAt(element.toObject(), "text"))
                parts.append(std::move(*part));
        }
        text = parts.join(QLatin1Char('\n'));
    } else {
        return std::nullopt;
    }
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return UserCharacters::capped(text, kOutputLength, u"\n\n…");
}

} // namespace orvane
