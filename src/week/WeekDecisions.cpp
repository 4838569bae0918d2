#include "week/WeekDecisions.h"

#include "model/common/Json.h"
#include "persistence/JSONFile.h"
#include "persistence/StoreList.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <array>
#include <map>

namespace orvane::weekcollector {

namespace {

// Files other programs write are read as regular files, up to a size no real one reaches.
constexpr qint64 kReadLimit = qint64(1) << 30;

std::optional<QByteArray> readWhole(const QString& path)
{
    const auto bytes = storefile::readRegularFile(path, kReadLimit);
    return bytes ? std::optional(*bytes) : std::nullopt;
}

std::optional<QDateTime> timeOf(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? json::parseDate(v.toString()) : std::nullopt;
}

} // namespace

void readDecisions(WeekRaw& raw, const QString& path, const QDateTime& start, const QDateTime& end)
{
    const std::optional<QByteArray> bytes = readWhole(path);
    if (!bytes)
        return;
    struct Ending {
        QDateTime at;
        QString outcome;
    };
    std::map<QString, Ending> endings;
    for (const QByteArray& line : bytes->split('\n')) {
        // A line without the key cannot matter: it is not parsed.
        if (line.isEmpty() || !line.contains("\"ts\""))
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (!document.isObject())
            continue;
        const QJsonObject o = document.object();
        const std::optional<QDateTime> ts = timeOf(o, "ts");
        if (!ts || *ts < start || !(*ts < end))
            continue;
        const QJsonValue kind = o.value(QLatin1String("kind"));
        if (!kind.isString())
            continue;
        const QString k = kind.toString();
        if (k == QLatin1String("terminal")) {
            const QJsonValue dispatch = o.value(QLatin1String("dispatch_id"));
            const QJsonValue event = o.value(QLatin1String("event_id"));
            const QString key = dispatch.isString() ? dispatch.toString()
                                : event.isString()  ? event.toString()
                                                    : QUuid::createUuid().toString(QUuid::WithoutBraces);
            const QJsonValue disposition = o.value(QLatin1String("disposition"));
            endings[key] = {*ts, disposition.isString() ? disposition.toString() : QString()};
        } else if (k == QLatin1String("dispatch-delivered")) {
            ++raw.tasksGiven;
        } else if (k == QLatin1String("peer-consultation")) {
            ++raw.codexConsults;
        } else if (k == QLatin1String("question") || k == QLatin1String("codex-decision-asked")) {
            ++raw.questions;
        }
    }
    for (const auto& [key, ending] : endings) {
        const std::optional<int> day = WeekCalendar::dayIndex(ending.at, raw.bounds);
        if (!day)
            continue;
        const auto d = size_t(*day);
        if (ending.outcome == QLatin1String("passed"))
            ++raw.passed[d];
        else if (ending.outcome == QLatin1String("debt"))
            ++raw.debt[d];
        else if (ending.outcome == QLatin1String("needs-user") || ending.outcome == QLatin1String("scope_violation"))
            ++raw.waiting[d];
    }
}

void readConversations(WeekRaw& raw, const QString& path, const QDateTime& end)
{
    const std::optional<QByteArray> bytes = readWhole(path);
    if (!bytes)
        return;
    // Element by element: the whole history parsed at once took five times the file's size,
    // and a worker thread's freed heap stays with the process.
    std::array<qint64, 7> prompts{};
    bool whole = true;
    const bool list = storelist::forEachElement(*bytes, [&](const QJsonValue& entry) {
        if (!entry.isObject()) {
            whole = false;
            return;
        }
        if (!whole)
            return;
        const QJsonObject o = entry.toObject();
        if (o.value(QLatin1String("kind")) != QJsonValue(QStringLiteral("user")))
            return;
        const std::optional<QDateTime> at = timeOf(o, "at");
        if (!at || !(*at < end))
            return;
        if (const std::optional<int> day = WeekCalendar::dayIndex(*at, raw.bounds))
            ++prompts[size_t(*day)];
    });
    // Only a whole list of entries counts.
    if (!list || !whole)
        return;
    for (std::size_t d = 0; d < prompts.size(); ++d)
        raw.prompts[d] += prompts[d];
}

} // namespace orvane::weekcollector
