#include "week/WeekDecisions.h"

#include "model/common/Json.h"
#include "persistence/ConversationStoreJournal.h"
#include "persistence/JSONFile.h"
#include "persistence/StoreList.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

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
    // What the week reads of an entry: whether the user wrote it, and when.
    struct Said {
        bool user = false;
        std::optional<QDateTime> at;
    };
    const auto saidIn = [](const QJsonObject& o) {
        return Said{o.value(QLatin1String("kind")) == QJsonValue(QStringLiteral("user")), timeOf(o, "at")};
    };
    QHash<QString, Said> byID;
    std::vector<Said> others;
    const auto keep = [&](const QJsonObject& o) {
        const QJsonValue id = o.value(QLatin1String("id"));
        if (id.isString() && !byID.contains(id.toString()))
            byID.insert(id.toString(), saidIn(o));
        else
            others.push_back(saidIn(o));
    };
    // Element by element as the file is read, a piece at a time: the history is never held
    // whole (the file and its parse tree took five times its size), and a worker thread's
    // freed heap stays with the process.
    bool whole = true;
    storelist::ElementStream entries([&](const QJsonValue& entry) {
        whole = whole && entry.isObject();
        if (whole)
            keep(entry.toObject());
    });
    const auto read = storefile::readRegularFileInPieces(path, kReadLimit, {}, [&](QByteArrayView piece) {
        return entries.feed(piece) && whole;
    });
    if (read) {
        // Only a whole list of entries counts.
        if (!entries.finish() || !whole)
            return;
    } else if (QFileInfo::exists(path)) {
        return;
    }
    // The changes since the file was last written whole: each line puts an entry (replacing
    // the one of its id) or removes one. A line that cannot be read (a write cut short) counts
    // nothing, as the store drops it; a journal that cannot be read counts nothing at all.
    std::vector<std::pair<QString, std::optional<Said>>> changes;
    const auto readLine = [&](const QByteArray& line) {
        if (line.trimmed().isEmpty())
            return;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        if (const QJsonValue put = o.value(QLatin1String("put")); put.isObject()) {
            const QJsonValue id = put.toObject().value(QLatin1String("id"));
            if (id.isString())
                changes.emplace_back(id.toString(), saidIn(put.toObject()));
        } else if (const QJsonValue removed = o.value(QLatin1String("removed")); removed.isString()) {
            changes.emplace_back(removed.toString(), std::nullopt);
        }
    };
    QByteArray line;
    const auto journal = storefile::readRegularFileInPieces(
        ConversationStoreJournal::pathFor(path), kReadLimit, {}, [&](QByteArrayView piece) {
            for (;;) {
                const qsizetype feed = piece.indexOf('\n');
                if (feed < 0)
                    break;
                if (line.isEmpty()) {
                    readLine(QByteArray::fromRawData(piece.data(), feed));
                } else {
                    line.append(piece.first(feed));
                    readLine(line);
                    line.clear();
                }
                piece = piece.sliced(feed + 1);
            }
            line.append(piece);
            return true;
        });
    if (journal) {
        readLine(line);
        for (auto& [id, said] : changes) {
            if (said)
                byID.insert(id, *said);
            else
                byID.remove(id);
        }
    }
    const auto count = [&](const Said& said) {
        if (!said.user || !said.at || !(*said.at < end))
            return;
        if (const std::optional<int> day = WeekCalendar::dayIndex(*said.at, raw.bounds))
            ++raw.prompts[size_t(*day)];
    };
    for (const Said& said : std::as_const(byID))
        count(said);
    for (const Said& said : others)
        count(said);
}

} // namespace orvane::weekcollector
