#include "week/WeekRollouts.h"

#include "agents/NDJSONFramer.h"
#include "base/BoundedFile.h"
#include "week/WeekTranscript.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cmath>
#include <limits>

namespace orvane::weekcollector {

namespace {

// Codex writes its times with a fraction of a second; a time without one is not its.
std::optional<QDateTime> rolloutTime(const QString& text)
{
    const qsizetype t = text.indexOf(u'T');
    if (t < 0 || text.indexOf(u'.', t) < 0)
        return std::nullopt;
    return parseTimestamp(text);
}

// One token_count reading: the session's running total and what its last request used.
struct RolloutReading {
    qint64 total = 0;
    qint64 last = 0;
};

// A count a session can hold, or nothing: input and output tokens of one usage object.
std::optional<qint64> usageTokens(const QJsonValue& usage)
{
    if (!usage.isObject())
        return std::nullopt;
    const QJsonObject u = usage.toObject();
    const double total = jsonNumber(u.value(QLatin1String("input_tokens"))) + jsonNumber(u.value(QLatin1String("output_tokens")));
    // A total beyond what a session can hold is not a reading.
    if (!std::isfinite(total) || total < 0 || total > 9.0e18)
        return std::nullopt;
    return qint64(std::trunc(total));
}

std::optional<RolloutReading> lineReading(const QString& line, QDateTime& at)
{
    if (!line.contains(QLatin1String("\"token_count\"")))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject o = document.object();
    const QJsonValue stamp = o.value(QLatin1String("timestamp"));
    if (!stamp.isString())
        return std::nullopt;
    const std::optional<QDateTime> time = rolloutTime(stamp.toString());
    if (!time)
        return std::nullopt;
    const QJsonValue payload = o.value(QLatin1String("payload"));
    const QJsonValue info = payload.toObject().value(QLatin1String("info"));
    if (!payload.isObject() || !info.isObject())
        return std::nullopt;
    const std::optional<qint64> total = usageTokens(info.toObject().value(QLatin1String("total_token_usage")));
    if (!total)
        return std::nullopt;
    at = *time;
    const std::optional<qint64> last = usageTokens(info.toObject().value(QLatin1String("last_token_usage")));
    return RolloutReading{*total, last ? std::min(*last, *total) : *total};
}

} // namespace

std::optional<qint64> rolloutGrowth(const QString& path, const QDateTime& start, const QDateTime& end)
{
    // Codex writes the rollout, and its worker can put a pipe in its place: never waited on.
    QFile file;
    if (!BoundedFile::openRegular(file, path))
        return std::nullopt;
    qint64 before = 0;
    std::optional<qint64> last;
    bool first = true;
    NDJSONFramer framer;
    const auto take = [&](const QStringList& lines) {
        for (const QString& line : lines) {
            QDateTime at;
            const std::optional<RolloutReading> reading = lineReading(line, at);
            if (!reading)
                continue;
            // A forked session's file starts from its parent's running total: only its own
            // first request is new, the rest was counted in the parent's file.
            if (first)
                before = reading->total - reading->last;
            first = false;
            if (at < start)
                before = reading->total;
            else if (at < end)
                last = reading->total;
        }
    };
    for (;;) {
        const QByteArray chunk = file.read(4 * 1024 * 1024);
        if (chunk.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return std::nullopt;
            break;
        }
        take(framer.feed(chunk));
    }
    take(framer.finish());
    if (!last)
        return qint64(0);
    return std::max<qint64>(0, *last - before);
}

void scanRollouts(WeekRaw& raw, const QString& folder, RolloutCache& cache, const QDateTime& start, const QDateTime& end)
{
    if (!QFileInfo(folder).isDir())
        return;
    QSet<QString> seen;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        if (info.suffix() != QLatin1String("jsonl") || !info.completeSuffix().endsWith(QLatin1String("jsonl")))
            continue;
        const QDateTime modified = info.lastModified();
        if (!modified.isValid() || modified < start)
            continue;
        const auto size = quint64(std::max<qint64>(0, info.size()));
        seen.insert(path);
        const auto known = cache.find(path);
        if (known != cache.end() && known->second.size == size && known->second.modified == modified)
            continue;
        // A file that could not be read keeps what it gave before and is read again next time.
        if (const std::optional<qint64> growth = rolloutGrowth(path, start, end))
            cache[path] = {size, modified, *growth};
    }
    qint64 sum = 0;
    for (auto entry = cache.begin(); entry != cache.end();) {
        if (!seen.contains(entry->first)) {
            entry = cache.erase(entry);
            continue;
        }
        // Held at the end of the range rather than wrapping.
        sum = entry->second.growth > std::numeric_limits<qint64>::max() - sum ? std::numeric_limits<qint64>::max()
                                                                                : sum + entry->second.growth;
        ++entry;
    }
    raw.codexTokens = sum;
}

} // namespace orvane::weekcollector
