#include "week/WeekTranscript.h"

#include "agents/NDJSONFramer.h"
#include "base/BoundedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace orvane::weekcollector {

namespace {

const QStringList& temporaryFolders()
{
    static const QStringList folders{QStringLiteral("/private/var/"), QStringLiteral("/var/folders/"),
                                     QStringLiteral("/private/tmp/"), QStringLiteral("/tmp/")};
    return folders;
}

bool startsWithAny(const QString& text, const QStringList& prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const QString& p) { return text.startsWith(p); });
}

// A count as the transcript gives it, truncated toward zero; one beyond 64 bits is held at the end.
qint64 tokenCount(const QJsonValue& value)
{
    const double n = jsonNumber(value);
    if (!std::isfinite(n))
        return 0;
    if (n >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (n <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(n));
}

void observePrices(const QJsonValue& usage, WeekTranscript& transcript)
{
    if (!usage.isObject())
        return;
    const QJsonObject models = usage.toObject();
    for (auto it = models.begin(); it != models.end(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject totals = it.value().toObject();
        const double cost = jsonNumber(totals.value(QLatin1String("costUSD")));
        if (!(cost > 0))
            continue;
        const double weighted = weightedTokens(jsonNumber(totals.value(QLatin1String("inputTokens"))),
                                               jsonNumber(totals.value(QLatin1String("outputTokens"))),
                                               jsonNumber(totals.value(QLatin1String("cacheReadInputTokens"))),
                                               jsonNumber(totals.value(QLatin1String("cacheCreationInputTokens"))));
        // Only a session of some size says what a token costs.
        if (weighted > 1'000'000)
            transcript.prices[modelKey(it.key())].push_back(cost / weighted);
    }
}

void readTurn(const QJsonObject& line, const QString& uuid, const QDateTime& time, WeekTranscript& transcript,
              const QDateTime& since)
{
    if (line.value(QLatin1String("subtype")).toString() != QLatin1String("turn_duration"))
        return;
    if (transcript.isSubagent || line.value(QLatin1String("isSidechain")) == QJsonValue(true))
        return;
    const double duration = jsonNumber(line.value(QLatin1String("durationMs")));
    if (!(duration > 0))
        return;
    const QDateTime start = time.addMSecs(-qint64(std::llround(std::min(duration, 1e15))));
    transcript.turns.push_back({uuid, std::max(start, since), time});
}

void readAnswer(const QJsonObject& line, const QDateTime& time, WeekTranscript& transcript)
{
    const QJsonValue message = line.value(QLatin1String("message"));
    if (!message.isObject())
        return;
    const QJsonObject m = message.toObject();
    const QJsonValue id = m.value(QLatin1String("id"));
    if (!id.isString())
        return;
    const QString key = modelKey(m.value(QLatin1String("model")).toString());
    if (key.isEmpty() || key == QLatin1String("<synthetic>"))
        return;
    const QJsonObject usage = m.value(QLatin1String("usage")).toObject();
    transcript.answers.push_back({id.toString(), time, key, tokenCount(usage.value(QLatin1String("input_tokens"))),
                                  tokenCount(usage.value(QLatin1String("output_tokens"))),
                                  tokenCount(usage.value(QLatin1String("cache_read_input_tokens"))),
                                  tokenCount(usage.value(QLatin1String("cache_creation_input_tokens")))});
}

void readEdit(const QJsonObject& line, const QString& uuid, const QDateTime& time, WeekTranscript& transcript)
{
    const QJsonValue result = line.value(QLatin1String("toolUseResult"));
    if (!result.isObject())
        return;
    const QJsonObject r = result.toObject();
    const QJsonValue filePath = r.value(QLatin1String("filePath"));
    if (!filePath.isString())
        return;
    qint64 added = 0;
    qint64 removed = 0;
    const QJsonValue content = r.value(QLatin1String("content"));
    if (r.value(QLatin1String("type")).toString() == QLatin1String("create") && content.isString()) {
        const QString text = content.toString();
        added = text.count(u'\n') + (!text.isEmpty() && !text.endsWith(u'\n') ? 1 : 0);
    }
    for (const QJsonValue& hunk : r.value(QLatin1String("structuredPatch")).toArray()) {
        for (const QJsonValue& patchLine : hunk.toObject().value(QLatin1String("lines")).toArray()) {
            const QString text = patchLine.toString();
            if (text.startsWith(u'+'))
                ++added;
            else if (text.startsWith(u'-'))
                ++removed;
        }
    }
    if (added + removed >= 1)
        transcript.edits.push_back({uuid, time, filePath.toString(), added, removed});
}


// A transcript line walked as JSON without building it: most of a line is message text and
// tool output, which a whole parse would copy into strings only to drop. The walk checks the
// whole line; what it is not sure of (anything but plain JSON) is left to the whole parse,
// which decides.
class JsonWalk {
public:
    explicit JsonWalk(QByteArrayView line) : m_at(line.data()), m_end(line.data() + line.size()) {}

protected:
    static constexpr int kDepth = 200;

    void space()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    // At a member's opening quote: its key, then past the colon and the space after it. An
    // escaped key is left to the whole parse, which reads it as the reader would.
    bool key(QByteArrayView& raw, const char*& start)
    {
        space();
        if (m_at == m_end || *m_at != '"')
            return false;
        start = m_at;
        if (!string())
            return false;
        raw = QByteArrayView(start + 1, m_at - start - 2);
        if (raw.contains('\\'))
            return false;
        space();
        if (m_at == m_end || *m_at != ':')
            return false;
        ++m_at;
        space();
        return m_at != m_end;
    }

    // After a member's value: true with `more` when a comma follows, true without it at the
    // closing brace (passed).
    bool next(bool& more)
    {
        space();
        if (m_at == m_end)
            return false;
        if (*m_at == ',') {
            ++m_at;
            more = true;
            return true;
        }
        if (*m_at != '}')
            return false;
        ++m_at;
        more = false;
        return true;
    }

    // At an opening brace: past the object, which is checked and kept nowhere.
    bool plainObject(int depth)
    {
        if (depth > kDepth)
            return false;
        ++m_at;
        space();
        if (m_at != m_end && *m_at == '}') {
            ++m_at;
            return true;
        }
        for (bool more = true; more;) {
            QByteArrayView raw;
            const char* start = nullptr;
            if (!key(raw, start) || !value(depth + 1) || !next(more))
                return false;
        }
        return true;
    }

    bool array(int depth)
    {
        if (depth > kDepth)
            return false;
        ++m_at;
        space();
        if (m_at != m_end && *m_at == ']') {
            ++m_at;
            return true;
        }
        for (;;) {
            space();
            if (!value(depth + 1))
                return false;
            space();
            if (m_at == m_end)
                return false;
            if (*m_at == ',') {
                ++m_at;
                continue;
            }
            if (*m_at != ']')
                return false;
            ++m_at;
            return true;
        }
    }

    bool value(int depth)
    {
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '"':
            return string();
        case '{':
            return plainObject(depth);
        case '[':
            return array(depth);
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    bool literal(QByteArrayView word)
    {
        if (QByteArrayView(m_at, m_end - m_at).startsWith(word)) {
            m_at += word.size();
            return true;
        }
        return false;
    }

    // At the opening quote; after the closing one. Escapes are the standard ones; the text
    // between them is taken as it is (the line is valid UTF-8 already).
    bool string()
    {
        const char* at = m_at + 1;
        const char* quote = nullptr;
        for (;;) {
            if (!quote || quote < at) {
                quote = static_cast<const char*>(std::memchr(at, '"', size_t(m_end - at)));
                if (!quote)
                    return false;
            }
            const auto* escape = static_cast<const char*>(std::memchr(at, '\\', size_t(quote - at)));
            if (!escape) {
                m_at = quote + 1;
                return true;
            }
            if (m_end - escape < 2)
                return false;
            switch (escape[1]) {
            case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't':
                at = escape + 2;
                break;
            case 'u':
                if (m_end - escape < 6)
                    return false;
                for (int i = 2; i < 6; ++i) {
                    if (!std::isxdigit(static_cast<unsigned char>(escape[i])))
                        return false;
                }
                at = escape + 6;
                break;
            default:
                return false;
            }
        }
    }

    // A number as JSON writes it, within a double's normal range (what lies outside it the
    // whole parse decides on).
    bool number()
    {
        const char* start = m_at;
        const char* at = m_at;
        const auto digits = [&] {
            const char* from = at;
            while (at != m_end && *at >= '0' && *at <= '9')
                ++at;
            return at - from;
        };
        if (at != m_end && *at == '-')
            ++at;
        if (at != m_end && *at == '0')
            ++at;
        else if (digits() == 0)
            return false;
        bool nonzero = false;
        for (const char* c = start; c != at; ++c)
            nonzero = nonzero || (*c >= '1' && *c <= '9');
        if (at != m_end && *at == '.') {
            ++at;
            const char* from = at;
            if (digits() == 0)
                return false;
            for (const char* c = from; c != at; ++c)
                nonzero = nonzero || *c != '0';
        }
        const bool plain = !(at != m_end && (*at == 'e' || *at == 'E'));
        if (!plain) {
            ++at;
            if (at != m_end && (*at == '+' || *at == '-'))
                ++at;
            if (digits() == 0)
                return false;
        }
        m_at = at;
        // Short integers are always in range; anything else is checked as a double.
        if (plain && at - start < 16)
            return true;
        double parsed = 0;
        const auto [end, error] = std::from_chars(start, at, parsed);
        if (error != std::errc() || end != at || !std::isfinite(parsed))
            return false;
        return parsed == 0 ? !nonzero : std::fabs(parsed) >= std::numeric_limits<double>::min();
    }

    // The whole line: at most space around one object.
    template <class Object>
    bool line(Object&& object)
    {
        space();
        if (m_at == m_end || *m_at != '{' || !object())
            return false;
        space();
        return m_at == m_end;
    }

    const char* m_at;
    const char* const m_end;
};

// The line cut down to what the reader looks at, for the whole parse: the kept members as the
// line wrote them, in order (a key given twice is given twice, so the last still wins).
class LineCut : JsonWalk {
public:
    using JsonWalk::JsonWalk;

    std::optional<QByteArray> cut()
    {
        if (!line([this] { return object(0, Level::Line, m_out); }))
            return std::nullopt;
        return std::move(m_out);
    }

private:
    enum class Level { Line, Message, Result, Whole };

    // Which members of an object at this level are kept, and at which level a kept object is cut
    // (`Whole`: kept as it is).
    static std::optional<Level> kept(Level level, QByteArrayView key)
    {
        switch (level) {
        case Level::Line:
            if (key == "message")
                return Level::Message;
            if (key == "toolUseResult")
                return Level::Result;
            for (QByteArrayView k : {"type", "cwd", "sessionId", "timestamp", "uuid", "subtype", "isSidechain",
                                     "durationMs", "modelUsage"}) {
                if (key == k)
                    return Level::Whole;
            }
            return std::nullopt;
        case Level::Message:
            for (QByteArrayView k : {"id", "model", "usage"}) {
                if (key == k)
                    return Level::Whole;
            }
            return std::nullopt;
        case Level::Result:
            for (QByteArrayView k : {"filePath", "type", "content", "structuredPatch"}) {
                if (key == k)
                    return Level::Whole;
            }
            return std::nullopt;
        case Level::Whole:
            return std::nullopt;
        }
        return std::nullopt;
    }

    // At an opening brace; `out` gets the cut object.
    bool object(int depth, Level level, QByteArray& out)
    {
        if (depth > kDepth)
            return false;
        ++m_at;
        out.append('{');
        std::vector<Member> members;
        space();
        if (m_at != m_end && *m_at == '}') {
            ++m_at;
            out.append('}');
            return true;
        }
        for (bool more = true; more;) {
            QByteArrayView rawKey;
            const char* keyStart = nullptr;
            if (!key(rawKey, keyStart))
                return false;
            if (const std::optional<Level> keep = kept(level, rawKey)) {
                QByteArray member = QByteArrayView(keyStart, rawKey.size() + 2).toByteArray() + ':';
                const char* valueStart = m_at;
                if (*keep != Level::Whole && *m_at == '{') {
                    if (!object(depth + 1, *keep, member))
                        return false;
                } else {
                    if (!value(depth + 1))
                        return false;
                    member.append(valueStart, m_at - valueStart);
                }
                members.push_back({rawKey, QByteArrayView(valueStart, m_at - valueStart), std::move(member)});
            } else if (!value(depth + 1)) {
                return false;
            }
            if (!next(more))
                return false;
        }
        closeCut(level, members, out);
        return true;
    }

    struct Member {
        QByteArrayView key, value;
        QByteArray text;
    };

    // The kept members in the line's order. A tool's result keeps its text only where it
    // is a file's creation, the one place the reader counts it: a sub-agent's or a search's
    // result text is most of its line.
    static void closeCut(Level level, const std::vector<Member>& members, QByteArray& out)
    {
        const auto last = [&](QByteArrayView key) {
            QByteArrayView found;
            for (const Member& m : members) {
                if (m.key == key)
                    found = m.value;
            }
            return found;
        };
        const QByteArrayView type = level == Level::Result ? last("type") : QByteArrayView();
        const bool creation = level != Level::Result
                              || (last("filePath").startsWith('"') && (type == "\"create\"" || (type.startsWith('"') && type.contains('\\'))));
        bool first = true;
        for (const Member& m : members) {
            if (level == Level::Result && m.key == "content" && !creation)
                continue;
            if (!first)
                out.append(',');
            first = false;
            out.append(m.text);
        }
        out.append('}');
    }

    QByteArray m_out;
};

// The values the reader takes from a line, as the line wrote them (a member given twice is
// the last one, as in a whole parse; an absent one is empty), found in one walk that builds
// nothing.
struct LineFields {
    QByteArrayView type, cwd, sessionId, timestamp, uuid, subtype, isSidechain, durationMs;
    // The last "message" and "toolUseResult", and whether each is an object.
    bool message = false, result = false;
    QByteArrayView id, model;
    bool usage = false;
    QByteArrayView input, output, cacheRead, cacheWrite;
    QByteArrayView filePath;
};

class FieldWalk : JsonWalk {
public:
    using JsonWalk::JsonWalk;

    std::optional<LineFields> fields()
    {
        if (!line([this] { return object(0, Level::Line); }))
            return std::nullopt;
        return m_fields;
    }

private:
    enum class Level { Line, Message, Usage, Result };

    // The member's place in the fields, and the level of its object when the reader looks into it.
    struct Place {
        QByteArrayView* value = nullptr;
        std::optional<Level> inner;
    };

    // A key compared by its length first: most keys of a line are none of these.
    template <std::size_t N>
    static bool is(QByteArrayView key, const char (&name)[N])
    {
        return key.size() == qsizetype(N - 1) && std::memcmp(key.data(), name, N - 1) == 0;
    }

    Place place(Level level, QByteArrayView key)
    {
        LineFields& f = m_fields;
        switch (level) {
        case Level::Line:
            if (is(key, "type"))
                return {&f.type, std::nullopt};
            if (is(key, "cwd"))
                return {&f.cwd, std::nullopt};
            if (is(key, "sessionId"))
                return {&f.sessionId, std::nullopt};
            if (is(key, "timestamp"))
                return {&f.timestamp, std::nullopt};
            if (is(key, "uuid"))
                return {&f.uuid, std::nullopt};
            if (is(key, "subtype"))
                return {&f.subtype, std::nullopt};
            if (is(key, "isSidechain"))
                return {&f.isSidechain, std::nullopt};
            if (is(key, "durationMs"))
                return {&f.durationMs, std::nullopt};
            if (is(key, "message"))
                return {nullptr, Level::Message};
            if (is(key, "toolUseResult"))
                return {nullptr, Level::Result};
            return {};
        case Level::Message:
            if (is(key, "id"))
                return {&f.id, std::nullopt};
            if (is(key, "model"))
                return {&f.model, std::nullopt};
            if (is(key, "usage"))
                return {nullptr, Level::Usage};
            return {};
        case Level::Usage:
            if (is(key, "input_tokens"))
                return {&f.input, std::nullopt};
            if (is(key, "output_tokens"))
                return {&f.output, std::nullopt};
            if (is(key, "cache_read_input_tokens"))
                return {&f.cacheRead, std::nullopt};
            if (is(key, "cache_creation_input_tokens"))
                return {&f.cacheWrite, std::nullopt};
            return {};
        case Level::Result:
            if (is(key, "filePath"))
                return {&f.filePath, std::nullopt};
            return {};
        }
        return {};
    }

    // A member given again replaces all that the earlier one gave.
    void restart(Level inner, bool isObject)
    {
        LineFields& f = m_fields;
        switch (inner) {
        case Level::Message:
            f.message = isObject;
            f.id = f.model = {};
            restart(Level::Usage, false);
            break;
        case Level::Usage:
            f.usage = isObject;
            f.input = f.output = f.cacheRead = f.cacheWrite = {};
            break;
        case Level::Result:
            f.result = isObject;
            f.filePath = {};
            break;
        case Level::Line:
            break;
        }
    }

    // At an opening brace.
    bool object(int depth, Level level)
    {
        if (depth > kDepth)
            return false;
        ++m_at;
        space();
        if (m_at != m_end && *m_at == '}') {
            ++m_at;
            return true;
        }
        for (bool more = true; more;) {
            QByteArrayView rawKey;
            const char* keyStart = nullptr;
            if (!key(rawKey, keyStart))
                return false;
            const Place at = place(level, rawKey);
            const char* valueStart = m_at;
            if (at.inner) {
                const bool isObject = *m_at == '{';
                restart(*at.inner, isObject);
                if (!(isObject ? object(depth + 1, *at.inner) : value(depth + 1)))
                    return false;
            } else if (!value(depth + 1)) {
                return false;
            }
            if (at.value)
                *at.value = QByteArrayView(valueStart, m_at - valueStart);
            if (!next(more))
                return false;
        }
        return true;
    }

    LineFields m_fields;
};

bool isText(QByteArrayView value)
{
    return value.startsWith('"');
}

// A text value as a whole parse gives it; one with an escape is not read here.
std::optional<QString> plainText(QByteArrayView value)
{
    if (!isText(value) || value.contains('\\'))
        return std::nullopt;
    return QString::fromUtf8(value.sliced(1, value.size() - 2));
}

// jsonNumber of a value as the line wrote it.
double numberOf(QByteArrayView value)
{
    if (value == "true")
        return 1;
    if (value.isEmpty() || !(value[0] == '-' || (value[0] >= '0' && value[0] <= '9')))
        return 0;
    double parsed = 0;
    std::from_chars(value.data(), value.data() + value.size(), parsed);
    return parsed;
}

// The line read from its fields alone, as readTranscriptLineWhole reads it; false, with the
// record untouched, where that takes more than the fields: an escaped text the reader looks
// at, a line of prices, or a tool's result that names a file.
bool readFields(const LineFields& f, WeekTranscript& transcript, const QDateTime& since)
{
    const auto plainOrAbsent = [](QByteArrayView value) { return !isText(value) || !value.contains('\\'); };
    for (QByteArrayView value : {f.type, f.cwd, f.sessionId, f.timestamp, f.uuid, f.subtype, f.id, f.model}) {
        if (!plainOrAbsent(value))
            return false;
    }
    if (f.type == "\"cost-state\"" || (f.type == "\"user\"" && f.result && isText(f.filePath)))
        return false;
    if (!transcript.cwd && isText(f.cwd))
        transcript.cwd = plainText(f.cwd);
    if (!transcript.session && isText(f.sessionId))
        transcript.session = plainText(f.sessionId);
    if (!isText(f.timestamp))
        return true;
    const std::optional<QDateTime> time = parseTimestamp(*plainText(f.timestamp));
    if (!time || *time < since)
        return true;
    // A line without its own id never meets a duplicate.
    const auto uuid = [&] {
        return isText(f.uuid) ? *plainText(f.uuid) : QUuid::createUuid().toString(QUuid::WithoutBraces);
    };
    if (f.type == "\"system\"") {
        if (f.subtype != "\"turn_duration\"" || transcript.isSubagent || f.isSidechain == "true")
            return true;
        const double duration = numberOf(f.durationMs);
        if (!(duration > 0))
            return true;
        const QDateTime start = time->addMSecs(-qint64(std::llround(std::min(duration, 1e15))));
        transcript.turns.push_back({uuid(), std::max(start, since), *time});
    } else if (f.type == "\"assistant\"") {
        if (!f.message || !isText(f.id))
            return true;
        const QString key = modelKey(isText(f.model) ? *plainText(f.model) : QString());
        if (key.isEmpty() || key == QLatin1String("<synthetic>"))
            return true;
        const auto count = [](QByteArrayView value) { return tokenCount(QJsonValue(numberOf(value))); };
        transcript.answers.push_back({*plainText(f.id), *time, key, count(f.input), count(f.output),
                                      count(f.cacheRead), count(f.cacheWrite)});
    }
    // A user's line counts only a tool's result that names a file, read above from the cut.
    return true;
}

} // namespace

double jsonNumber(const QJsonValue& value)
{
    if (value.isDouble())
        return value.toDouble();
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    return 0;
}

double weightedTokens(double input, double output, double cacheRead, double cacheWrite)
{
    double total = input;
    total += 5 * output;
    total += 0.1 * cacheRead;
    total += 1.25 * cacheWrite;
    return total;
}

QString modelKey(const QString& model)
{
    const QStringList pieces = model.split(u'[', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? model : pieces.first();
}

std::optional<QDateTime> parseTimestamp(const QString& text)
{
    // "YYYY-MM-DDTHH:MM:SS", a fraction of any length, then "Z" (or "z") or "+HH:MM"/"-HH:MM",
    // in ASCII digits: read by place, as every line of a transcript has one.
    const QStringView t(text);
    const auto digits = [t](qsizetype at, qsizetype count) -> int {
        int value = 0;
        for (qsizetype i = at; i < at + count; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + int(c - u'0');
        }
        return value;
    };
    if (t.size() < 20 || t[4] != u'-' || t[7] != u'-' || t[10] != u'T' || t[13] != u':' || t[16] != u':')
        return std::nullopt;
    const int year = digits(0, 4), month = digits(5, 2), dayOfMonth = digits(8, 2);
    const int hour = digits(11, 2), minute = digits(14, 2), second = digits(17, 2);
    if (year < 0 || month < 0 || dayOfMonth < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    qsizetype at = 19;
    int millisecond = 0;
    if (t[at] == u'.') {
        const qsizetype first = ++at;
        while (at < t.size() && t[at] >= u'0' && t[at] <= u'9')
            ++at;
        if (at == first)
            return std::nullopt;
        // The first three digits, a shorter fraction padded with zeros.
        for (qsizetype i = first; i < first + 3; ++i)
            millisecond = millisecond * 10 + (i < at ? int(t[i].unicode() - u'0') : 0);
    }
    int offset = 0;
    if (at < t.size() && (t[at] == u'Z' || t[at] == u'z') && at + 1 == t.size()) {
        offset = 0;
    } else if (at + 6 == t.size() && (t[at] == u'+' || t[at] == u'-') && t[at + 3] == u':') {
        const int hours = digits(at + 1, 2), minutes = digits(at + 4, 2);
        if (hours < 0 || minutes < 0 || hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 3600 + minutes * 60) * (t[at] == u'-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    const QDate day(year, month, dayOfMonth);
    const QTime time(hour, minute, second, millisecond);
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, Qt::UTC).addSecs(-offset);
}

bool isServiceFolder(const QString& folderName)
{
    for (const char* part : {"orvane-cap", "orvane-phone-e2e", "e2e-copies"}) {
        if (folderName.contains(QLatin1String(part)))
            return true;
    }
    return false;
}

bool isServiceWorkFolder(const QString& cwd, const QStringList& ownFolders)
{
    return std::any_of(ownFolders.begin(), ownFolders.end(), [&](const QString& folder) {
        if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
            return false;
        const QString clean = QDir::cleanPath(folder);
        return cwd == clean || cwd.startsWith(clean.endsWith(u'/') ? clean : clean + u'/');
    });
}

bool countsEditPath(const QString& path, const QString& home, const std::optional<QString>& cwd)
{
    // The temporary folder itself is nobody's project: a session there has no files of its own.
    const bool inOwnFolder = cwd && QDir::isAbsolutePath(*cwd) && !temporaryFolders().contains(QDir::cleanPath(*cwd) + u'/')
                             && path.startsWith(QDir::cleanPath(*cwd) + u'/');
    if (startsWithAny(path + u'/', temporaryFolders()) && !inOwnFolder)
        return false;
    if (!home.isEmpty() && path.startsWith(home + QStringLiteral("/.claude/")))
        return false;
    if (path.contains(QLatin1String("/artifacts/")))
        return false;
    const QString name = path.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot > 0 ? name.mid(dot + 1) : QString();
    static const QStringList generated{QStringLiteral("xcstrings"), QStringLiteral("lock"), QStringLiteral("resolved"),
                                       QStringLiteral("pbxproj"),   QStringLiteral("svg"),  QStringLiteral("map"),
                                       QStringLiteral("snap")};
    if (generated.contains(extension))
        return false;
    static const QStringList lockFiles{QStringLiteral("package-lock.json"), QStringLiteral("yarn.lock"),
                                       QStringLiteral("pnpm-lock.yaml"), QStringLiteral("Podfile.lock"),
                                       QStringLiteral("Cargo.lock")};
    return !lockFiles.contains(name);
}

void readTranscriptLineWhole(const QByteArray& line, WeekTranscript& transcript, const QDateTime& since)
{
    const QJsonDocument document = QJsonDocument::fromJson(line);
    if (!document.isObject())
        return;
    const QJsonObject o = document.object();
    const QJsonValue typeValue = o.value(QLatin1String("type"));
    const QString type = typeValue.isString() ? typeValue.toString() : QString();
    if (!transcript.cwd) {
        const QJsonValue cwd = o.value(QLatin1String("cwd"));
        if (cwd.isString()) {
            transcript.cwd = cwd.toString();
        }
    }
    if (!transcript.session) {
        const QJsonValue session = o.value(QLatin1String("sessionId"));
        if (session.isString())
            transcript.session = session.toString();
    }
    if (type == QLatin1String("cost-state")) {
        observePrices(o.value(QLatin1String("modelUsage")), transcript);
        return;
    }
    const QJsonValue stamp = o.value(QLatin1String("timestamp"));
    if (!stamp.isString())
        return;
    const std::optional<QDateTime> time = parseTimestamp(stamp.toString());
    if (!time || *time < since)
        return;
    const QJsonValue uuidValue = o.value(QLatin1String("uuid"));
    // A line without its own id never meets a duplicate.
    const QString uuid = uuidValue.isString() ? uuidValue.toString() : QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (type == QLatin1String("system"))
        readTurn(o, uuid, *time, transcript, since);
    else if (type == QLatin1String("assistant"))
        readAnswer(o, *time, transcript);
    else if (type == QLatin1String("user"))
        readEdit(o, uuid, *time, transcript);
}

void readTranscriptLine(QByteArrayView line, WeekTranscript& transcript, const QDateTime& since)
{
    if (const std::optional<LineFields> fields = FieldWalk(line).fields(); fields && readFields(*fields, transcript, since))
        return;
    if (std::optional<QByteArray> cut = LineCut(line).cut())
        readTranscriptLineWhole(*cut, transcript, since);
    else
        readTranscriptLineWhole(line.toByteArray(), transcript, since);
}

bool mayGiveRecord(QByteArrayView line, const WeekTranscript& transcript)
{
    // Until both are known any line may name the working folder or the session.
    if (!transcript.cwd || !transcript.session)
        return true;
    // One pass from quote to quote: tool output is most of a transcript, and most of it is
    // long strings with few quotes.
    static constexpr QByteArrayView kKeys[] = {"assistant\"", "turn_duration\"", "toolUseResult\"", "cost-state\""};
    const char* at = line.data();
    const char* const end = line.data() + line.size();
    while ((at = static_cast<const char*>(std::memchr(at, '"', size_t(end - at))))) {
        ++at;
        if (at == end || (*at != 'a' && *at != 't' && *at != 'c'))
            continue;
        const QByteArrayView rest(at, end - at);
        for (QByteArrayView key : kKeys) {
            if (rest.size() >= key.size() && std::memcmp(at, key.data(), size_t(key.size())) == 0)
                return true;
        }
    }
    return false;
}

bool readTranscript(const QString& path, WeekTranscript& transcript, const QDateTime& since)
{
    // The agent's own file: a pipe planted in its place is never waited on.
    QFile file;
    if (!BoundedFile::openRegular(file, path))
        return false;
    // Reading from elsewhere than the offset would count the lines before it twice.
    if (!file.seek(qint64(transcript.offset)))
        return false;
    const qint64 from = file.pos();
    // A long transcript is read a piece at a time into one buffer: what a read holds is its
    // whole lines.
    constexpr qint64 kChunk = 4 * 1024 * 1024;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    NDJSONFramer framer;
    qint64 read = 0;
    bool failed = false;
    const auto take = [&](QByteArrayView line) {
        if (!mayGiveRecord(line, transcript))
            return;
        // Bytes that are not UTF-8 are read as the rest of the agents' output is.
        if (QUtf8StringView(line).isValidUtf8())
            readTranscriptLine(line, transcript, since);
        else
            readTranscriptLine(QString::fromUtf8(line).toUtf8(), transcript, since);
    };
    for (;;) {
        const qint64 got = file.read(chunk.data(), kChunk);
        if (got <= 0) {
            failed = got < 0 || file.error() != QFileDevice::NoError;
            break;
        }
        read += got;
        framer.feedLines(QByteArrayView(chunk.constData(), got), take);
    }
    // The unfinished last line waits for its line feed.
    const qint64 consumed = read - framer.buffered();
    if (consumed > 0)
        transcript.offset = quint64(from + consumed);
    // What was read counts; the rest is read from the new offset next time.
    return !failed;
}

} // namespace orvane::weekcollector
