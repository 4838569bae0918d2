/*
 * Turns folder listings and small JSON files into values about one engine instance. Names come
 * from listNames in no set order, so the methods that promise an order sort afterwards. Session
 * files and peers are read in two steps: first what a file says (claudeSessionFiles, peerRecord),
 * then what holds at the moment of the call (a running process, a file's size), so the first part
 * can be kept while the second is asked again. The object holds two paths and no other state.
 */
#include "engine/files/InstanceDeliveryReader.h"

#include "engine/files/ClaudeConfigFolder.h"
#include "engine/files/EngineFiles.h"
#include "engine/files/SupervisorPaths.h"
#include "model/common/Json.h"
#include "model/snapshot/SupervisorSnapshot.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace orvane {

namespace {

using json::key;

bool exists(const QString& path)
{
    return QFileInfo::exists(path);
}

// countJSONFiles and pendingMessageIDs both choose their files here, so they look at the same
// names. The count can still be larger than the list of ids, because unreadable files are counted
// too.
std::vector<QString> jsonFileNames(const QString& folder)
{
    std::vector<QString> names;
    for (const QString& name : InstanceDeliveryReader::listNames(folder)) {
        if (!name.startsWith(u'.') && InstanceDeliveryReader::extension(name) == QLatin1StringView("json"))
            names.push_back(name);
    }
    return names;
}

} // namespace

InstanceDeliveryReader::InstanceDeliveryReader(QString stateDir, QString homeFolder)
    : m_stateDir(std::move(stateDir))
    , m_homeFolder(std::move(homeFolder))
{
}

QStringList InstanceDeliveryReader::listNames(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    // The System flag also lets links with a missing target into the list; QDir would leave them
    // out without it.
    return dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
}

QString InstanceDeliveryReader::extension(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in first place starts a hidden name, not an ending: ".json" gives an empty text, while
    // "a.b.json" gives "json".
    if (dot <= 0)
        return {};
    return name.mid(dot + 1);
}

bool InstanceDeliveryReader::owesWork(const QString& instanceFolder, const QString& slug, int pendingCount) const
{
    const QString in = instanceFolder + u'/';
    // These three markers count by being there, even when empty. The two files checked after them
    // need content, so an empty one left behind owes nothing.
    if (exists(in + QStringLiteral("paused-for-limit.json")) || exists(in + QStringLiteral("review-pending")) ||
        exists(in + QStringLiteral("resume-pending")))
        return true;
    if (enginefiles::fileHasContent(in + QStringLiteral("dispatch-held.json")))
        return true;
    if (enginefiles::fileHasContent(m_stateDir + QStringLiteral("/undelivered/") + slug + QStringLiteral("/undelivered.jsonl")))
        return true;
    return pendingCount > 0;
}

std::optional<QString> InstanceDeliveryReader::claudeSessionStatus(const QString& session) const
{
    return claudeSessionStatus(claudeSessionFiles(), session);
}

std::vector<InstanceDeliveryReader::ClaudeSessionFile> InstanceDeliveryReader::claudeSessionFiles() const
{
    const QString folder = ClaudeConfigFolder::sessionsFolder(m_homeFolder);
    std::vector<ClaudeSessionFile> files;
    for (const QString& name : listNames(folder)) {
        if (extension(name) != QLatin1StringView("json"))
            continue;
        const auto object = enginefiles::readObject(folder + u'/' + name);
        if (!object)
            continue;
        const QJsonValue tmux = object->value(key("tmux"));
        if (!tmux.isString())
            continue;
        ClaudeSessionFile file;
        file.tmux = tmux.toString();
        const QJsonValue pid = object->value(key("pid"));
        // A missing or non-numeric pid becomes 0. The range is tested before the cast, since
        // casting a double that does not fit is undefined: 12.5 and 3000000000 both leave file.pid
        // at 0. The entry is still listed, and claudeSessionStatus passes over it.
        const double value = pid.isDouble() ? pid.toDouble() : 0;
        if (value == std::trunc(value) && value >= 1 && value <= double(INT32_MAX))
            file.pid = qint64(value);
        const QJsonValue status = object->value(key("status"));
        if (status.isString())
            file.status = status.toString();
        files.push_back(std::move(file));
    }
    return files;
}

std::optional<QString> InstanceDeliveryReader::claudeSessionStatus(const std::vector<ClaudeSessionFile>& files,
                                                                   const QString& session)
{
    // The colon ends the session name, so "work" matches "work:0" but not "work2:0".
    const QString prefix = session + u':';
    for (const ClaudeSessionFile& file : files) {
        // The text and pid tests come first, so processes are looked up only for files of this
        // session.
        if (!file.tmux.startsWith(prefix) || file.pid == 0)
            continue;
        // The pid of a session that ended may have gone to another program since.
        if (!enginefiles::processRuns(file.pid, {QStringLiteral("claude")}))
            continue;
        if (!file.status)
            continue;
        const QString& word = *file.status;
        // Another word does not end the search: a later file of the same session may still give
        // one of these three.
        if (word == QLatin1StringView("busy") || word == QLatin1StringView("idle") || word == QLatin1StringView("waiting"))
            return word;
    }
    return std::nullopt;
}

int InstanceDeliveryReader::countJSONFiles(const QString& folder)
{
    return int(jsonFileNames(folder).size());
}

std::vector<QUuid> InstanceDeliveryReader::pendingMessageIDs(const QString& folder)
{
    std::vector<QString> names = jsonFileNames(folder);
    // The listing has no set order, so the names are sorted before reading; the ids then come out
    // in the same order on each call.
    listorder::fileNames(names);
    std::vector<QUuid> ids;
    for (const QString& name : names) {
        const auto object = enginefiles::readObject(folder + u'/' + name);
        if (!object)
            continue;
        const QJsonValue id = object->value(key("message_id"));
        if (!id.isString())
            continue;
        // A file without a valid id is passed over and the rest still count. An id found in two
        // files is listed twice.
        if (const auto uuid = json::parseUuid(id.toString()))
            ids.push_back(*uuid);
    }
    return ids;
}

std::optional<QueueWait> InstanceDeliveryReader::queueWait(const QString& file)
{
    const auto object = enginefiles::readObject(file);
    if (!object)
        return std::nullopt;
    // The file's time is handed on as the fallback date for the record. If that cannot be read
    // either, the current time stands in, and the result then differs from one call to the next.
    const QDateTime modified = enginefiles::modificationDate(file).value_or(QDateTime::currentDateTimeUtc());
    return QueueWait::fromJson(*object, modified);
}

std::optional<PeerWork> InstanceDeliveryReader::peerWork(const QString& file) const
{
    const std::optional<PeerRecord> record = peerRecord(file);
    if (!record)
        return std::nullopt;
    return peerWork(*record);
}

std::optional<InstanceDeliveryReader::PeerRecord> InstanceDeliveryReader::peerRecord(const QString& file)
{
    const auto object = enginefiles::readObject(file);
    if (!object)
        return std::nullopt;
    const QJsonValue started = object->value(key("started_at"));
    // The negated comparison refuses zero and negative numbers, and would refuse NaN as well.
    if (!started.isDouble() || !(started.toDouble() > 0))
        return std::nullopt;
    const auto startedAt = json::dateFromEpochSeconds(started.toDouble());
    if (!startedAt)
        return std::nullopt;
    const QJsonValue partial = object->value(key("partial"));
    // A missing or non-text "partial" becomes an empty path, which peerWork takes as no output:
    // the peer is still reported, with 0 bytes.
    return PeerRecord{*startedAt, partial.isString() ? partial.toString() : QString()};
}

// The size is taken at the time of the call, so a record read earlier still gives the present
// size. An output that is missing, outside the state folder or not a regular file leaves it at 0.
PeerWork InstanceDeliveryReader::peerWork(const PeerRecord& record) const
{
    PeerWork work{record.startedAt, 0};
    // The path comes from an engine file: only a file inside the state folder is examined.
    if (!record.partial.isEmpty() && enginefiles::resolvesInside(record.partial, m_stateDir)) {
        const QFileInfo info(record.partial);
        if (info.isFile())
            work.bytes = info.size();
    }
    return work;
}

std::optional<DispatchRecord> InstanceDeliveryReader::readDispatch(const QString& file)
{
    const auto object = enginefiles::readObject(file);
    if (!object)
        return std::nullopt;
    const auto id = enginefiles::jsonNonEmptyString(*object, key("id"));
    const QJsonValue task = object->value(key("task"));
    // Id and task are required, and a task of nothing but spaces is refused. The trimming serves
    // the test alone: the task is stored as written. The fields after this are optional and do not
    // make the record fail.
    if (!id || !task.isString() || task.toString().trimmed().isEmpty())
        return std::nullopt;
    DispatchRecord record;
    record.id = *id;
    record.task = task.toString();
    const QJsonValue at = object->value(key("at"));
    if (at.isString())
        record.at = json::parseDate(at.toString());
    record.reportKey = enginefiles::jsonNonEmptyString(*object, key("report_key"));
    const QJsonValue chat = object->value(key("chat"));
    // Only a JSON true counts; 1 or "true" gives false.
    record.chat = chat.isBool() && chat.toBool();
    return record;
}

std::vector<DispatchRecord> InstanceDeliveryReader::finishedDispatches(const QString& folder) const
{
    std::vector<DispatchRecord> records;
    for (const QString& name : listNames(folder)) {
        // This tests the plain ending and not extension(), so a name that begins with a dot is
        // read here too, unlike in jsonFileNames.
        if (!name.endsWith(QLatin1StringView(".json")))
            continue;
        auto record = readDispatch(folder + u'/' + name);
        if (!record)
            continue;
        // The id names the answer file: it must be one plain name that stays in the state folder.
        if (!SupervisorPaths::isPlainComponent(record->id))
            continue;
        // The answer is found by the id inside the record, not by the record's file name: "a.json"
        // with id "b" is finished by "b.done" in the same folder.
        const QString done = folder + u'/' + record->id + QStringLiteral(".done");
        if (!enginefiles::resolvesInside(done, m_stateDir))
            continue;
        const auto result = enginefiles::readTrimmedText(done);
        // No answer text means the dispatch is not finished yet, so it is left out, not reported
        // as a failure.
        if (!result)
            continue;
        record->result = *result;
        // The record itself holds no finish time; the time of the answer file stands for it.
        record->finishedAt = enginefiles::modificationDate(done);
        records.push_back(std::move(*record));
    }
    listorder::finishedDispatches(records);
    return records;
}

} // namespace orvane
