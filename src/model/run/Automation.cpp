/*
 * Turns one stored automation into its struct and back without losing what could not be read.
 * Reading is strict for the three ids and lenient for the rest: an unreadable field takes its
 * fallback, and the stored value is kept in `unread`. Writing builds an object from the typed
 * fields, then lets `unread` put the kept values back. Fallbacks are reported through
 * noteFallbacks, which run records use as well; its set of keys already logged is the only
 * changing state that outlives a call, and a mutex guards it.
 */
#include "model/run/Automation.h"

#include "model/common/Log.h"

#include <QMutex>
#include <QSet>

namespace orvane {

namespace {

// fromJson and toJson share these keys, so a new spelling here changes both at once. Records
// stored under the old spelling would then take the fallback for that field, or be refused if it
// is one of the ids.
const QString kId = QStringLiteral("id");
const QString kProductID = QStringLiteral("productID");
const QString kProjectID = QStringLiteral("projectID");
const QString kName = QStringLiteral("name");
const QString kBrief = QStringLiteral("brief");
const QString kBriefRevision = QStringLiteral("briefRevision");
const QString kTrigger = QStringLiteral("trigger");
const QString kBaseBranch = QStringLiteral("baseBranch");
const QString kConfirmFirst = QStringLiteral("confirmFirst");
const QString kEnabled = QStringLiteral("enabled");
const QString kPausedReason = QStringLiteral("pausedReason");
const QString kTemplateID = QStringLiteral("templateID");
const QString kCreatedAt = QStringLiteral("createdAt");
const QString kUpdatedAt = QStringLiteral("updatedAt");
const QString kEvaluatedThrough = QStringLiteral("evaluatedThrough");
const QString kWatch = QStringLiteral("watch");
const QString kWorkMode = QStringLiteral("workMode");
const QString kCarryFiles = QStringLiteral("carryFiles");
const QString kPipelineID = QStringLiteral("pipelineID");
const QString kReadFolders = QStringLiteral("readFolders");
const QString kAllowedTools = QStringLiteral("allowedTools");
const QString kWritesReport = QStringLiteral("writesReport");
const QString kAgentBriefRevision = QStringLiteral("agentBriefRevision");

// A missing or unreadable list gives nullopt, while a stored empty list stays present and empty,
// so the two remain distinct.
std::optional<QStringList> stringList(const json::ObjectReader& r, const QString& key)
{
    const auto list = r.lenientOptional<std::vector<QString>>(key);
    if (!list)
        return std::nullopt;
    return QStringList(list->begin(), list->end());
}

// The way back for toJson, keeping the same distinction between no list and an empty one.
std::optional<std::vector<QString>> asVector(const std::optional<QStringList>& list)
{
    if (!list)
        return std::nullopt;
    return std::vector<QString>(list->begin(), list->end());
}

} // namespace

void json::noteFallbacks(const char* record, const QString& id, const Unread& unread)
{
    // A record without fallbacks leaves before the lock is taken.
    if (unread.values.empty())
        return;
    // The lock covers lookup and insert together, so two threads that meet the same key cannot
    // both log it.
    static QMutex mutex;
    static QSet<QString> noted;
    const QMutexLocker lock(&mutex);
    for (const auto& [key, value] : unread.values) {
        // The id is not part of the mark: two automations with a damaged trigger both give
        // "automation.trigger", and only the first one's id reaches the log.
        const QString mark = QString::fromLatin1(record) + u'.' + key;
        if (noted.contains(mark))
            continue;
        noted.insert(mark);
        qCWarning(lcState) << record << id << "kept an unreadable" << key << "and uses its fallback;"
                           << "the stored value is written back unchanged";
    }
}

std::expected<Automation, json::DecodeError> Automation::fromJson(const QJsonValue& value, const QDateTime& now)
{
    json::ObjectReader r(value);
    Automation a;
    a.id = r.required<QUuid>(kId);
    a.productID = r.required<QUuid>(kProductID);
    a.projectID = r.required<QUuid>(kProjectID);
    // Checked before the lenient reads, so a refused record logs no fallbacks.
    if (!r.ok())
        return std::unexpected(r.error());
    a.name = r.lenient<QString>(kName);
    a.brief = r.lenient<QString>(kBrief);
    a.briefRevision = r.lenient<int>(kBriefRevision, 1);
    a.trigger = r.lenient<AutomationTrigger>(kTrigger, AutomationTrigger{});
    a.baseBranch = r.lenientOptional<QString>(kBaseBranch);
    a.confirmFirst = r.lenient<bool>(kConfirmFirst, false);
    a.enabled = r.lenient<bool>(kEnabled, false);
    a.pausedReason = r.lenientOptional<QString>(kPausedReason);
    a.templateID = r.lenientOptional<QString>(kTemplateID);
    a.createdAt = r.lenient<QDateTime>(kCreatedAt, now);
    // Needs `createdAt` to be read already. With both dates missing and `now` at 12:00:00, both
    // become 12:00:00.
    a.updatedAt = r.lenient<QDateTime>(kUpdatedAt, a.createdAt);
    a.evaluatedThrough = r.lenientOptional<QDateTime>(kEvaluatedThrough);
    a.watch = r.lenientOptional<WatchState>(kWatch);
    a.workMode = r.lenientOptional<AutomationWorkMode>(kWorkMode);
    a.carryFiles = stringList(r, kCarryFiles);
    a.pipelineID = r.lenientOptional<QString>(kPipelineID);
    a.readFolders = stringList(r, kReadFolders);
    a.allowedTools = stringList(r, kAllowedTools);
    a.writesReport = r.lenientOptional<bool>(kWritesReport);
    a.agentBriefRevision = r.lenientOptional<int>(kAgentBriefRevision);
    // Taken after the last read so that it covers every field above.
    a.unread = r.unread();
    json::noteFallbacks("automation", json::uuidText(a.id), a.unread);
    return a;
}

std::expected<Automation, json::DecodeError> Automation::fromJson(const QJsonValue& value)
{
    // Cut to whole seconds because this moment may become a `createdAt`, and a stored date with a
    // fraction counts as unreadable.
    return fromJson(value, json::wholeSeconds(QDateTime::currentDateTimeUtc()));
}

// A field added to the struct needs a line here and one in fromJson, or its value is lost between
// saving and loading.
QJsonObject Automation::toJson() const
{
    const QJsonObject typed = json::ObjectWriter()
                                  .set(kId, id)
                                  .set(kProductID, productID)
                                  .set(kProjectID, projectID)
                                  .set(kName, name)
                                  .set(kBrief, brief)
                                  .set(kBriefRevision, briefRevision)
                                  .set(kTrigger, trigger)
                                  .set(kBaseBranch, baseBranch)
                                  .set(kConfirmFirst, confirmFirst)
                                  .set(kEnabled, enabled)
                                  .set(kPausedReason, pausedReason)
                                  .set(kTemplateID, templateID)
                                  .set(kCreatedAt, createdAt)
                                  .set(kUpdatedAt, updatedAt)
                                  .set(kEvaluatedThrough, evaluatedThrough)
                                  .set(kWatch, watch)
                                  .set(kWorkMode, workMode)
                                  .set(kCarryFiles, asVector(carryFiles))
                                  .set(kPipelineID, pipelineID)
                                  .set(kReadFolders, asVector(readFolders))
                                  .set(kAllowedTools, asVector(allowedTools))
                                  .set(kWritesReport, writesReport)
                                  .set(kAgentBriefRevision, agentBriefRevision);
    // Has to come last: `typed` holds the fallbacks, for example a manual trigger in place of a
    // damaged one, and the stored value must win over it.
    return unread.restore(typed);
}

} // namespace orvane
