#include "agents/ChatTranscriptFeed.h"
#include "model/common/Json.h"

#include "agents/AgentEvent.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <array>

namespace orvane {

namespace {

using json::key;

std::optional<QString> lineTextAt(const QJsonObject& o, const char* name)
{
    const QJsonValue v = o.value(key(name));
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

bool isTrue(const QJsonObject& o, const char* name)
{
    const QJsonValue v = o.value(key(name));
    return v.isBool() && v.toBool();
}

bool has(const QJsonObject& o, const char* name) { return o.contains(key(name)); }

bool isType(const QJsonObject& line, const char* type) { return lineTextAt(line, "type") == QLatin1String(type); }

std::optional<QJsonObject> messageOf(const QJsonObject& line)
{
    const QJsonValue v = line.value(key("message"));
    if (!v.isObject())
        return std::nullopt;
    return v.toObject();
}

// The message's content when it is a list whose every element is an object.
std::optional<QJsonArray> contentObjects(const QJsonObject& message)
{
    const QJsonValue v = message.value(key("content"));
    if (!v.isArray())
        return std::nullopt;
    QJsonArray array = v.toArray();
    for (const QJsonValue& element : array) {
        if (!element.isObject())
            return std::nullopt;
    }
    return array;
}

// Texts that Claude Code itself puts into a user line: never the human typing.
constexpr std::array kInjectedPrefixes{
    "[Request interrupted by user", "<task-notification>", "<system-reminder>",
    "<local-command-stdout>",        "<local-command-caveat>",
};

bool isInjected(const QString& text)
{
    return std::any_of(kInjectedPrefixes.begin(), kInjectedPrefixes.end(),
                       [&](const char* prefix) { return text.startsWith(QLatin1String(prefix)); });
}

std::optional<QDateTime> internetDate(const QString& text)
{
    // A full date and time with a zone; the fraction is optional.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|z|[+-]\d{2}:\d{2}))")));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date.toUTC();
}

} // namespace

// ---- line rules --------------------------------------------------------------------------

std::optional<QDateTime> ChatTranscriptFeed::lineTime(const QJsonObject& line)
{
    const auto stamp = lineTextAt(line, "timestamp");
    if (!stamp)
        return std::nullopt;
    return internetDate(*stamp);
}

std::optional<std::pair<QString, QDateTime>> ChatTranscriptFeed::promptStart(const QJsonObject& line,
                                                                             const QDateTime& now)
{
    if (!isType(line, "user"))
        return std::nullopt;
    const auto message = messageOf(line);
    if (!message)
        return std::nullopt;
    if (isTrue(line, "isMeta") || isTrue(line, "isSidechain") || has(line, "interruptedMessageId"))
        return std::nullopt;
    if (const auto source = lineTextAt(line, "promptSource"); source && *source != QLatin1String("typed"))
        return std::nullopt;
    if (const QJsonValue origin = line.value(key("origin")); origin.isObject()) {
        const auto kind = lineTextAt(origin.toObject(), "kind");
        if (kind && *kind != QLatin1String("human"))
            return std::nullopt;
    }

    QStringList texts;
    const QJsonValue content = message->value(key("content"));
    if (content.isString()) {
        texts.append(content.toString());
    } else if (content.isArray()) {
        for (const QJsonValue& item : content.toArray()) {
            const QJsonObject o = item.toObject();
            if (lineTextAt(o, "type") == QLatin1String("text")) {
                if (auto text = lineTextAt(o, "text"))
                    texts.append(std::move(*text));
            }
        }
    }
    bool typed = false;
    for (const QString& text : texts) {
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty() && !isInjected(trimmed)) {
            typed = true;
            break;
        }
    }
    if (!typed)
        return std::nullopt;

    QString promptKey = lineTextAt(line, "uuid").value_or(QString());
    if (promptKey.isEmpty()) {
        promptKey = lineTextAt(line, "timestamp").value_or(QStringLiteral("unknown")) + QLatin1Char(':')
            + lineTextAt(line, "sessionId").value_or(QStringLiteral("session"));
    }
    return std::pair{std::move(promptKey), lineTime(line).value_or(now)};
}

std::optional<QString> ChatTranscriptFeed::askID(const QJsonObject& item)
{
    if (lineTextAt(item, "type") != QLatin1String("tool_use") || lineTextAt(item, "name") != QLatin1String("AskUserQuestion"))
        return std::nullopt;
    return lineTextAt(item, "id");
}

QSet<QString> ChatTranscriptFeed::askIDs(const QJsonObject& line)
{
    QSet<QString> ids;
    if (!isType(line, "assistant"))
        return ids;
    const auto message = messageOf(line);
    if (!message)
        return ids;
    const auto content = contentObjects(*message);
    if (!content)
        return ids;
    for (const QJsonValue& item : *content) {
        if (auto id = askID(item.toObject()))
            ids.insert(std::move(*id));
    }
    return ids;
}

bool ChatTranscriptFeed::endsTurn(const QJsonObject& line)
{
    if (!isType(line, "assistant"))
        return false;
    const auto message = messageOf(line);
    return message && lineTextAt(*message, "stop_reason") == QLatin1String("end_turn");
}

bool ChatTranscriptFeed::answersAsk(const QJsonObject& line, QSet<QString>& pendingAsks)
{
    if (pendingAsks.isEmpty() || !isType(line, "user"))
        return false;
    const auto message = messageOf(line);
    if (!message)
        return false;
    const auto content = contentObjects(*message);
    if (!content)
        return false;
    QSet<QString> answered;
    for (const QJsonValue& item : *content) {
        const QJsonObject o = item.toObject();
        if (lineTextAt(o, "type") != QLatin1String("tool_result"))
            continue;
        if (auto id = lineTextAt(o, "tool_use_id"); id && pendingAsks.contains(*id))
            answered.insert(std::move(*id));
    }
    if (answered.isEmpty())
        return false;
    pendingAsks.subtract(answered);
    return true;
}

bool ChatTranscriptFeed::isInterruption(const QJsonObject& line)
{
    if (!isType(line, "user"))
        return false;
    if (has(line, "interruptedMessageId"))
        return true;
    const auto message = messageOf(line);
    if (!message)
        return false;
    const QLatin1String marker("[Request interrupted");
    const QJsonValue content = message->value(key("content"));
    if (content.isString())
        return content.toString().startsWith(marker);
    if (!content.isArray())
        return false;
    const QJsonArray items = content.toArray();
    return std::any_of(items.begin(), items.end(), [&](const QJsonValue& item) {
        const QJsonObject o = item.toObject();
        return lineTextAt(o, "type") == QLatin1String("text") && lineTextAt(o, "text").value_or(QString()).startsWith(marker);
    });
}

bool ChatTranscriptFeed::isNonHumanUserLine(const QJsonObject& line)
{
    if (!isType(line, "user"))
        return false;
    const auto message = messageOf(line);
    if (!message)
        return false;
    const QJsonValue content = message->value(key("content"));
    if (content.isArray()) {
        const QJsonArray items = content.toArray();
        const bool carriesResult = std::any_of(items.begin(), items.end(), [](const QJsonValue& item) {
            return lineTextAt(item.toObject(), "type") == QLatin1String("tool_result");
        });
        if (carriesResult)
            return false;
    }
    if (isTrue(line, "isMeta") || has(line, "interruptedMessageId"))
        return true;
    if (const auto source = lineTextAt(line, "promptSource"); source && *source != QLatin1String("typed"))
        return true;
    const QJsonValue origin = line.value(key("origin"));
    if (!origin.isObject())
        return false;
    const auto kind = lineTextAt(origin.toObject(), "kind");
    return kind && *kind != QLatin1String("human");
}

// ---- reading -----------------------------------------------------------------------------

std::pair<ChatTranscriptFeed::Reading, bool> ChatTranscriptFeed::read(Reading reading, const QString& transcript,
                                                                      const QDateTime& now)
{
    bool changed = false;
    QFile file(transcript);
    if (!file.open(QIODevice::ReadOnly))
        return {std::move(reading), false};

    const qint64 reported = file.size();
    const quint64 size = reported > 0 ? quint64(reported) : 0;
    if (size < reading.offset) {
        // Shrunk or replaced by something shorter: read it again from its first byte. The
        // turns come back under the same keys, so they land on the same entries.
        Reading fresh;
        fresh.screenAnswers = std::move(reading.screenAnswers);
        reading = std::move(fresh);
    }
    if (reading.offset < size && file.seek(qint64(reading.offset))) {
        for (;;) {
            const QByteArray chunk = file.read(kReadChunk);
            if (chunk.isEmpty())
                break;
            reading.offset += quint64(chunk.size());
            ingest(reading.framer.feed(chunk), reading, changed, now);
        }
    }
    file.close();
    return {std::move(reading), changed};
}

void ChatTranscriptFeed::ingest(const QStringList& lines, Reading& reading, bool& changed, const QDateTime& now)
{
    for (const QString& text : lines) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        // A line that is not an object matches no rule and carries no events.
        if (error.error != QJsonParseError::NoError || !document.isObject())
            continue;
        const QJsonObject line = document.object();

        if (const auto prompt = promptStart(line, now)) {
            if (const auto existing = reading.promptTurn(prompt->first)) {
                reading.current = *existing;
            } else {
                Turn turn;
                turn.promptKey = prompt->first;
                turn.at = prompt->second;
                reading.current = reading.appendTurn(std::move(turn));
            }
            reading.split = false;
            reading.lastWorkAt = prompt->second;
            continue;
        }

        reading.pendingAsks.unite(askIDs(line));
        const bool ends = endsTurn(line);
        if (!reading.current)
            continue;

        bool closes = false;
        if (answersAsk(line, reading.pendingAsks))
            closes = true;
        else if (isInterruption(line))
            closes = true;
        else if (isNonHumanUserLine(line))
            closes = reading.turn(*reading.current).reducer.isFinished();

        std::vector<AgentEvent> events = AgentEvent::parse(line);
        std::erase_if(events, [](const AgentEvent& e) { return e.is<AgentEvent::Initialized>(); });

        const std::optional<QDateTime> time = lineTime(line);
        const bool work = std::any_of(events.begin(), events.end(),
                                      [](const AgentEvent& e) { return !e.is<AgentEvent::ToolResult>(); });
        if (work) {
            if (time) {
                if (reading.lastWorkAt) {
                    const QDateTime& last = *reading.lastWorkAt;
                    const bool answeredBetween = std::any_of(
                        reading.screenAnswers.begin(), reading.screenAnswers.end(),
                        [&](const QDateTime& answer) { return answer <= *time && answer > last; });
                    if (answeredBetween)
                        reading.split = true;
                }
                reading.lastWorkAt = *time;
            }
            if (reading.split) {
                const Turn& previous = reading.turn(*reading.current);
                Turn turn;
                turn.promptKey = previous.promptKey;
                turn.segment = previous.segment + 1;
                turn.at = time ? *time : previous.finishedAt.value_or(previous.at);
                reading.current = reading.appendTurn(std::move(turn));
                reading.split = false;
            }
        }

        if (!events.empty()) {
            Turn& turn = reading.mutableTurn(*reading.current);
            for (const AgentEvent& event : events) {
                if (turn.reducer.apply(event))
                    changed = true;
                if (event.is<AgentEvent::TurnFinished>())
                    turn.finishedAt = time.value_or(turn.at);
            }
        }

        if (ends) {
            if (!reading.turn(*reading.current).reducer.isFinished()) {
                Turn& turn = reading.mutableTurn(*reading.current);
                if (turn.reducer.apply(AgentEvent::TurnFinished{QStringLiteral("success"), std::nullopt, false}))
                    changed = true;
                turn.finishedAt = time.value_or(turn.at);
            }
            reading.split = true;
        } else if (closes) {
            reading.split = true;
        }
    }
}

} // namespace orvane
