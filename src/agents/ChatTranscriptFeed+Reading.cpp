#include "agents/ChatTranscriptFeed.h"
#include "base/BoundedFile.h"
#include "model/common/Json.h"

#include "agents/AgentEvent.h"

#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>

#include <algorithm>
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
    return json::objectList(message.value(key("content")));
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

// The texts of a message content: the content itself when it is text, else the texts of
// its "text" items.
QStringList contentTexts(const QJsonValue& content)
{
    QStringList texts;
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
    return texts;
}

// At least one text that is not blank and not put there by Claude Code itself.
bool holdsTypedText(const QStringList& texts)
{
    return std::any_of(texts.begin(), texts.end(), [](const QString& text) {
        const QString trimmed = text.trimmed();
        return !trimmed.isEmpty() && !isInjected(trimmed);
    });
}

// A message pasted into Claude Code's prompt (four lines or more, or one long line) reaches
// the transcript wrapped as "<pasted_content id=…>\nTEXT\n</pasted_content id=…>": its words
// are TEXT.
QString unpasted(const QString& text)
{
    static const QRegularExpression wrapper(
        QStringLiteral(R"re(<pasted_content id="([^"]*)">\n([\s\S]*?)\n</pasted_content id="\1">)re"));
    if (!text.contains(QLatin1String("<pasted_content ")))
        return text;
    QString words = text;
    words.replace(wrapper, QStringLiteral("\\2"));
    return words;
}

// A prompt typed as "!command" runs in Claude Code's shell mode and reaches the transcript
// as "<bash-input>command</bash-input>": its words are what was typed.
QString unbanged(const QString& text)
{
    static const QLatin1String open("<bash-input>");
    static const QLatin1String close("</bash-input>");
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(open) || !trimmed.endsWith(close))
        return text;
    return QLatin1Char('!') + trimmed.mid(open.size(), trimmed.size() - open.size() - close.size());
}

// A queued message that is words for the agent. A queued slash command is run on its own
// later and writes its own prompt line.
bool isQueuedMessage(const QString& text)
{
    return holdsTypedText({text}) && !text.trimmed().startsWith(QLatin1Char('/'));
}

QString lineKey(const QJsonObject& line)
{
    QString lineUuid = lineTextAt(line, "uuid").value_or(QString());
    if (!lineUuid.isEmpty())
        return lineUuid;
    return lineTextAt(line, "timestamp").value_or(QStringLiteral("unknown")) + QLatin1Char(':')
        + lineTextAt(line, "sessionId").value_or(QStringLiteral("session"));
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
    // Claude Code writes the summary of a compaction as a user line; nobody typed it.
    if (isTrue(line, "isCompactSummary"))
        return std::nullopt;
    // Any prompt source counts: sessions started through the SDK or "claude -p" mark their
    // prompts "sdk", not "typed".
    if (const QJsonValue origin = line.value(key("origin")); origin.isObject()) {
        const auto kind = lineTextAt(origin.toObject(), "kind");
        if (kind && *kind != QLatin1String("human"))
            return std::nullopt;
    }
    if (!holdsTypedText(contentTexts(message->value(key("content")))))
        return std::nullopt;
    return std::pair{lineKey(line), lineTime(line).value_or(now)};
}

QString ChatTranscriptFeed::promptText(const QJsonObject& line)
{
    const auto message = messageOf(line);
    if (!message)
        return {};
    QStringList typed;
    for (const QString& text : contentTexts(message->value(key("content")))) {
        if (!text.trimmed().isEmpty() && !isInjected(text.trimmed()))
            typed.append(unbanged(unpasted(text)));
    }
    return typed.join(QLatin1Char('\n'));
}

bool ChatTranscriptFeed::closesAnswer(const QJsonObject& line)
{
    if (!isType(line, "system") || isTrue(line, "isSidechain"))
        return false;
    const auto subtype = lineTextAt(line, "subtype");
    return subtype == QLatin1String("stop_hook_summary") || subtype == QLatin1String("turn_duration");
}

std::optional<ChatTranscriptFeed::Reading::Queued> ChatTranscriptFeed::queuedCommand(const QJsonObject& line,
                                                                                     const QDateTime& now)
{
    if (!isType(line, "attachment") || isTrue(line, "isMeta") || isTrue(line, "isSidechain"))
        return std::nullopt;
    const QJsonObject attachment = line.value(key("attachment")).toObject();
    if (lineTextAt(attachment, "type") != QLatin1String("queued_command") || isTrue(attachment, "isMeta"))
        return std::nullopt;
    // Other modes are shell commands and notices of finished background tasks.
    if (const auto mode = lineTextAt(attachment, "commandMode"); mode && *mode != QLatin1String("prompt"))
        return std::nullopt;
    for (const QJsonObject& holder : {attachment, line}) {
        const auto kind = lineTextAt(holder.value(key("origin")).toObject(), "kind");
        if (kind && *kind != QLatin1String("human"))
            return std::nullopt;
    }
    const QString text = contentTexts(attachment.value(key("prompt"))).join(QLatin1Char('\n'));
    if (!isQueuedMessage(text))
        return std::nullopt;
    return Reading::Queued{lineKey(line), text, lineTime(line).value_or(now)};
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
    // The agent's own file: a pipe planted in its place is never waited on.
    QFile file;
    if (!BoundedFile::openRegular(file, transcript))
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

namespace {

using Reading = ChatTranscriptFeed::Reading;
using Turn = ChatTranscriptFeed::Turn;

// Ends the current answer when it shows something and has not ended: real transcripts
// mark no end on the answer itself, so the next prompt, a new segment, an interruption or
// Claude Code's closing system lines end it. It ended at `at`, else at its last line.
void finishOpenTurn(Reading& reading, bool& changed, const std::optional<QDateTime>& at = std::nullopt)
{
    if (!reading.current)
        return;
    const Turn& current = reading.turn(*reading.current);
    if (current.reducer.isFinished() || current.reducer.blocks().empty())
        return;
    Turn& turn = reading.mutableTurn(*reading.current);
    if (turn.reducer.apply(AgentEvent::TurnFinished{QStringLiteral("success"), std::nullopt, false}))
        changed = true;
    turn.finishedAt = at ? *at : reading.lastLineAt.value_or(turn.at);
}

// Makes the turn of a prompt (or of a taken queued message) current, opening it when new.
void openPromptTurn(Reading& reading, const QString& promptKey, const QDateTime& at, const QString& text)
{
    if (const auto existing = reading.promptTurn(promptKey)) {
        reading.current = *existing;
    } else {
        Turn turn;
        turn.promptKey = promptKey;
        turn.promptText = text;
        turn.at = at;
        reading.current = reading.appendTurn(std::move(turn));
    }
    reading.split = false;
    reading.lastWorkAt = at;
    reading.lastLineAt.reset();
    reading.endedMessageID.clear();
    reading.taken.reset();
}

// A queued message taken mid-answer; a second record of the same message changes nothing.
void noteTaken(Reading& reading, Reading::Queued message)
{
    if (reading.taken && reading.taken->text == message.text)
        return;
    reading.taken = std::move(message);
}

// The queue of messages typed while the agent works: "enqueue" adds one; "remove" takes
// one into the running answer; "dequeue" sends the oldest as the next prompt, whose own
// user line follows; "popAll" hands them all back to the input box.
void applyQueueOperation(const QJsonObject& line, Reading& reading, const QDateTime& now)
{
    const auto operation = lineTextAt(line, "operation");
    if (!operation)
        return;
    const QJsonValue contentValue = line.value(key("content"));
    const std::optional<QString> content =
        contentValue.isUndefined() || contentValue.isNull() ? std::nullopt
                                                             : std::optional(contentTexts(contentValue).join(QLatin1Char('\n')));
    const QDateTime time = ChatTranscriptFeed::lineTime(line).value_or(now);
    if (*operation == QLatin1String("enqueue")) {
        if (content)
            reading.queued.push_back({lineKey(line), *content, time});
    } else if (*operation == QLatin1String("dequeue")) {
        if (!reading.queued.empty())
            reading.queued.erase(reading.queued.begin());
    } else if (*operation == QLatin1String("remove")) {
        auto it = reading.queued.begin();
        if (content) {
            it = std::find_if(reading.queued.begin(), reading.queued.end(),
                              [&](const Reading::Queued& q) { return q.text == *content; });
        }
        std::optional<Reading::Queued> message;
        if (it != reading.queued.end()) {
            message = std::move(*it);
            reading.queued.erase(it);
            message->at = time;
        } else if (content) {
            message = Reading::Queued{lineKey(line), *content, time};
        }
        if (message && isQueuedMessage(message->text))
            noteTaken(reading, std::move(*message));
    } else if (*operation == QLatin1String("popAll")) {
        reading.queued.clear();
    }
}

// A line of the assistant message that already ended the turn.
bool continuesEndedMessage(const QJsonObject& line, const QString& endedMessageID)
{
    if (endedMessageID.isEmpty() || !isType(line, "assistant"))
        return false;
    const auto message = messageOf(line);
    return message && lineTextAt(*message, "id") == endedMessageID;
}

QString messageIDOf(const QJsonObject& line)
{
    const auto message = messageOf(line);
    return message ? lineTextAt(*message, "id").value_or(QString()) : QString();
}

} // namespace

void ChatTranscriptFeed::ingest(const QStringList& lines, Reading& reading, bool& changed, const QDateTime& now)
{
    for (const QString& text : lines) {
        const std::optional<QJsonObject> parsed = json::parseObject(text.toUtf8());
        // A line that is not an object matches no rule and carries no events.
        if (!parsed)
            continue;
        const QJsonObject& line = *parsed;

        if (const auto prompt = promptStart(line, now)) {
            // The next prompt ends the answer before it (a repeated line of the same prompt
            // does not).
            if (reading.current && reading.turn(*reading.current).promptKey != prompt->first)
                finishOpenTurn(reading, changed);
            openPromptTurn(reading, prompt->first, prompt->second, promptText(line));
            continue;
        }
        if (isType(line, "queue-operation")) {
            applyQueueOperation(line, reading, now);
            continue;
        }
        if (auto queued = queuedCommand(line, now)) {
            // Recorded in the queue too when it was removed from there first.
            const auto waiting = std::find_if(reading.queued.begin(), reading.queued.end(),
                                              [&](const Reading::Queued& q) { return q.text == queued->text; });
            if (waiting != reading.queued.end())
                reading.queued.erase(waiting);
            noteTaken(reading, std::move(*queued));
            continue;
        }

        reading.pendingAsks.unite(askIDs(line));
        const bool ends = endsTurn(line);
        if (!reading.current)
            continue;

        bool closes = false;
        bool interrupted = false;
        if (answersAsk(line, reading.pendingAsks))
            closes = true;
        else if ((interrupted = isInterruption(line)))
            closes = true;
        else if (isNonHumanUserLine(line))
            closes = reading.turn(*reading.current).reducer.isFinished();

        std::vector<AgentEvent> events = AgentEvent::parse(line);
        std::erase_if(events, [](const AgentEvent& e) { return e.is<AgentEvent::Initialized>(); });

        const std::optional<QDateTime> time = lineTime(line);
        const bool work = std::any_of(events.begin(), events.end(),
                                      [](const AgentEvent& e) { return !e.is<AgentEvent::ToolResult>(); });
        if (work) {
            if (reading.taken) {
                // The agent now answers the message it took: that answer is the message's
                // own, dated when the message was taken.
                finishOpenTurn(reading, changed);
                const Reading::Queued taken = *reading.taken;
                openPromptTurn(reading, taken.key, taken.at, taken.text);
            }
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
            // The blocks of one message may come one line each, every one marked as the
            // end: the turn ends after the last of them, never inside the message.
            if (reading.split && !continuesEndedMessage(line, reading.endedMessageID)) {
                finishOpenTurn(reading, changed);
                const Turn& previous = reading.turn(*reading.current);
                Turn turn;
                turn.promptKey = previous.promptKey;
                turn.segment = previous.segment + 1;
                turn.at = time ? *time : previous.finishedAt.value_or(previous.at);
                reading.current = reading.appendTurn(std::move(turn));
                reading.split = false;
                reading.lastLineAt.reset();
                reading.endedMessageID.clear();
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
            if (time)
                reading.lastLineAt = time;
        }

        if (ends) {
            const QString messageID = messageIDOf(line);
            if (!reading.turn(*reading.current).reducer.isFinished()) {
                Turn& turn = reading.mutableTurn(*reading.current);
                if (turn.reducer.apply(AgentEvent::TurnFinished{QStringLiteral("success"), std::nullopt, false}))
                    changed = true;
                turn.finishedAt = time.value_or(turn.at);
            } else if (time && !messageID.isEmpty() && messageID == reading.endedMessageID) {
                reading.mutableTurn(*reading.current).finishedAt = *time;
            }
            reading.endedMessageID = messageID;
            reading.split = true;
        } else if (const auto apiError = AgentEvent::apiErrorText(line)) {
            // The request failed and Claude Code wrote why in the answer's place: the
            // answer failed, with that reason.
            if (!reading.turn(*reading.current).reducer.isFinished()) {
                Turn& turn = reading.mutableTurn(*reading.current);
                if (turn.reducer.apply(AgentEvent::TurnFinished{QStringLiteral("api_error"), std::nullopt, true, *apiError}))
                    changed = true;
                turn.finishedAt = time.value_or(turn.at);
            }
            reading.split = true;
        } else if (closesAnswer(line) || interrupted) {
            finishOpenTurn(reading, changed, time);
            reading.split = true;
        } else if (closes) {
            reading.split = true;
        }
    }
}

} // namespace orvane
