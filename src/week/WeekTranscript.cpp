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

#include <cmath>
#include <cstring>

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

void observePrices(const QJsonObject& line, WeekTranscript& transcript)
{
    const QJsonValue usage = line.value(QLatin1String("modelUsage"));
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
    static const QRegularExpression shape(QStringLiteral(
        "\\A(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(Z|z|([+-])(\\d{2}):(\\d{2}))\\z"));
    const auto m = shape.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QString fraction = m.captured(7).left(3).leftJustified(3, u'0');
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), fraction.toInt());
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    if (m.captured(8).compare(QLatin1String("Z"), Qt::CaseInsensitive) != 0) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        offset = (hours * 3600 + minutes * 60) * (m.captured(9) == QLatin1String("-") ? -1 : 1);
    }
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

void readTranscriptLine(const QByteArray& line, WeekTranscript& transcript, const QDateTime& since)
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
        observePrices(o, transcript);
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
        const QByteArrayView rest(at, end - at);
        for (QByteArrayView key : kKeys) {
            if (rest.startsWith(key))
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
        readTranscriptLine(QUtf8StringView(line).isValidUtf8() ? line.toByteArray() : QString::fromUtf8(line).toUtf8(),
                           transcript, since);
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
