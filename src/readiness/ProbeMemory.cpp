/*
 * Turns the probe memory into JSON and back, and applies the rules by which verdicts enter and
 * leave it. load reads the bytes under the one settings key and hands the parsed object to
 * fromJson; storedValues goes the other way through toJson and leaves the saving to its caller.
 * Reading is all or nothing, so damaged data does not give a partly filled memory. recordReady and
 * recordFailure move an id from one map to the other, while the two lookups change nothing.
 */
#include "readiness/ProbeMemory.h"

#include <QJsonDocument>
#include <QSettings>
#include <QTimeZone>

namespace orvane {

namespace {

const QDateTime& referenceDate()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    return reference;
}

std::optional<QDateTime> storedDate(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    return ProbeMemory::fromStoredSeconds(value.toDouble());
}

std::optional<ProbeMemory::Verdict> verdictFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QLatin1String("id"));
    const QJsonValue title = object.value(QLatin1String("titleKey"));
    const QJsonValue detail = object.value(QLatin1String("detailKey"));
    const auto at = storedDate(object.value(QLatin1String("at")));
    if (!id.isString() || !title.isString() || !detail.isString() || !at)
        return std::nullopt;
    ProbeMemory::Verdict verdict{id.toString(), title.toString(), detail.toString(), std::nullopt, *at};
    // Evidence is the one optional field: absent or null means none, but any other value that is
    // not a string rejects the verdict.
    const QJsonValue evidence = object.value(QLatin1String("evidence"));
    if (evidence.isString())
        verdict.evidence = evidence.toString();
    else if (!evidence.isUndefined() && !evidence.isNull())
        return std::nullopt;
    return verdict;
}

} // namespace

double ProbeMemory::storedSeconds(const QDateTime& date)
{
    // Dividing by 1000.0 keeps the milliseconds: half a second past midnight on 2 January 2001 UTC
    // is 86,400,500 ms and is stored as 86400.5.
    return static_cast<double>(referenceDate().msecsTo(date)) / 1000.0;
}

QDateTime ProbeMemory::fromStoredSeconds(double seconds)
{
    return referenceDate().addMSecs(static_cast<qint64>(seconds * 1000.0));
}

std::optional<ProbeMemory> ProbeMemory::fromJson(const QJsonObject& object)
{
    const QJsonValue verdicts = object.value(QLatin1String("verdicts"));
    const QJsonValue failedAt = object.value(QLatin1String("failedAt"));
    if (!verdicts.isObject() || !failedAt.isObject())
        return std::nullopt;
    ProbeMemory memory;
    const QJsonObject verdictObject = verdicts.toObject();
    for (auto it = verdictObject.begin(); it != verdictObject.end(); ++it) {
        auto verdict = verdictFromJson(it.value());
        if (!verdict)
            return std::nullopt;
        // The map key is the JSON key, not the id inside the verdict. recordReady files a verdict
        // under its own id, so the two agree in what it recorded.
        memory.verdicts.emplace(it.key(), std::move(*verdict));
    }
    const QJsonObject failedObject = failedAt.toObject();
    for (auto it = failedObject.begin(); it != failedObject.end(); ++it) {
        const auto date = storedDate(it.value());
        if (!date)
            return std::nullopt;
        memory.failedAt.emplace(it.key(), *date);
    }
    return memory;
}

QJsonObject ProbeMemory::toJson() const
{
    QJsonObject verdictObject;
    for (const auto& [id, verdict] : verdicts) {
        QJsonObject object{{QStringLiteral("id"), verdict.id},
                           {QStringLiteral("titleKey"), verdict.titleKey},
                           {QStringLiteral("detailKey"), verdict.detailKey},
                           {QStringLiteral("at"), storedSeconds(verdict.at)}};
        // Left out when there is none, so that no evidence and empty evidence stay apart when read
        // back.
        if (verdict.evidence)
            object.insert(QStringLiteral("evidence"), *verdict.evidence);
        verdictObject.insert(id, object);
    }
    QJsonObject failedObject;
    for (const auto& [id, at] : failedAt)
        failedObject.insert(id, storedSeconds(at));
    return {{QStringLiteral("verdicts"), verdictObject}, {QStringLiteral("failedAt"), failedObject}};
}

ProbeMemory ProbeMemory::load(QSettings& defaults)
{
    const QVariant stored = defaults.value(QString::fromLatin1(kDefaultsKey));
    if (!stored.isValid())
        return {};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(stored.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return fromJson(document.object()).value_or(ProbeMemory{});
}

QVariantMap ProbeMemory::storedValues() const
{
    return {{QString::fromLatin1(kDefaultsKey), QJsonDocument(toJson()).toJson(QJsonDocument::Compact)}};
}

std::optional<QDateTime> ProbeMemory::oldestVerdict(const QStringList& ids) const
{
    std::optional<QDateTime> oldest;
    for (const QString& id : ids) {
        const auto found = verdicts.find(id);
        if (found == verdicts.end())
            return std::nullopt;
        // Verdicts from 09:00 and 11:00 give 09:00. An empty list of ids never gets here and gives
        // none.
        if (!oldest || found->second.at < *oldest)
            oldest = found->second.at;
    }
    return oldest;
}

std::optional<ProbeMemory::Verdict> ProbeMemory::freshVerdict(const QString& id, const QDateTime& start) const
{
    const auto found = verdicts.find(id);
    // The limit is 86,400 times 1000, or 86,400,000 ms, and an age of exactly that much is already
    // too old.
    if (found == verdicts.end() || found->second.at.msecsTo(start) >= kFreshSeconds * 1000)
        return std::nullopt;
    return found->second;
}

void ProbeMemory::recordReady(const Verdict& verdict)
{
    verdicts.insert_or_assign(verdict.id, verdict);
    // An earlier failure has to go, since an id may stand in one map only.
    failedAt.erase(verdict.id);
}

void ProbeMemory::recordFailure(const QString& id, const QDateTime& start)
{
    // With the verdict gone, oldestVerdict finds none for this id, so the next run asks live
    // however recent the lost verdict was.
    verdicts.erase(id);
    failedAt.insert_or_assign(id, start);
}

} // namespace orvane
