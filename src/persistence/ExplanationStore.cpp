/*
 * Keeps explanations in a map by text key and mirrors them to one JSON object on the disk. The
 * constructor loads the file; after that, store is the path for changes: it copies the map, adds
 * the entry, prunes, swaps the map in through setByKey and saves. Entries that cannot be parsed
 * live apart in m_unreadable and are merged back in by save, so both containers together make up
 * the file.
 */
#include "persistence/ExplanationStore.h"

#include "model/common/Json.h"
#include "model/common/Log.h"
#include "persistence/CoalescedWrites.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace orvane {

ExplanationStore::ExplanationStore(const QString& path, CoalescedWrites& writer, QObject* parent)
    : QObject(parent)
    , m_file(path, writer)
    , m_writer(&writer)
{
    load();
}

ExplanationStore::ExplanationStore(const QString& path, QObject* parent)
    : ExplanationStore(path, CoalescedWrites::shared(), parent)
{
}

QString ExplanationStore::key(const ExplainAnchor& anchor, ExplainProfile depth)
{
    // The prefix keeps a turn and a task with the same id apart.
    const QString kind = std::holds_alternative<ExplainAnchor::Turn>(anchor.value) ? QStringLiteral("turn:")
                                                                                   : QStringLiteral("task:");
    return kind + json::uuidText(anchor.id()) + QLatin1Char('#') + enumRaw(depth);
}

std::optional<Explanation> ExplanationStore::explanation(const ExplainAnchor& anchor, ExplainProfile depth) const
{
    const auto found = m_byKey.find(key(anchor, depth));
    if (found == m_byKey.end())
        return std::nullopt;
    return found->second;
}

void ExplanationStore::store(const Explanation& explanation, const ExplainAnchor& anchor, ExplainProfile depth)
{
    const QString k = key(anchor, depth);
    // The new explanation takes the place of an unreadable one under this key. Left there, the old
    // one would return to the file once the new one is pruned.
    m_unreadable.remove(k);
    Entries entries = m_byKey;
    entries[k] = explanation;
    // An explanation older than the 300 newest is pruned again right here, so a lookup straight
    // after store can find nothing.
    setByKey(prune(entries, kLimit));
    save();
}

ExplanationStore::Entries ExplanationStore::prune(const Entries& entries, int limit)
{
    if (static_cast<qsizetype>(entries.size()) <= limit)
        return entries;
    // Sorts pointers into `entries`, so just the kept explanations are copied.
    std::vector<const Entries::value_type*> order;
    order.reserve(entries.size());
    for (const auto& entry : entries)
        order.push_back(&entry);
    std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) {
        if (a->second.at != b->second.at)
            return a->second.at > b->second.at;
        // Keys are unique, so ties have a fixed order. With limit 2 and "a" at 10:00, "b" at 10:05
        // and "c" at 10:00, "b" and "a" stay.
        return a->first < b->first;
    });
    Entries kept;
    for (int i = 0; i < limit && i < static_cast<int>(order.size()); ++i)
        kept.insert(*order[static_cast<size_t>(i)]);
    return kept;
}

void ExplanationStore::load()
{
    const QByteArray name = QFileInfo(m_file.path()).fileName().toUtf8();
    const storefile::Reading reading = storefile::read(*m_writer, m_file.path(), [](const QJsonValue& json) {
        return json.isObject() ? std::optional<QString>() : std::optional<QString>(QStringLiteral("not an object of explanations"));
    });
    m_loadStatus = reading.status;
    // Without a loaded file the map stays empty, and loadStatus tells the caller why.
    if (reading.status != LoadStatus::Loaded)
        return;
    const QJsonObject object = reading.json.toObject();
    Entries entries;
    for (auto it = object.begin(); it != object.end(); ++it) {
        auto explanation = Explanation::fromJson(it.value());
        if (explanation) {
            entries.emplace(it.key(), std::move(*explanation));
            continue;
        }
        qCWarning(lcLifecycle, "%s: the entry %s cannot be read (%s); it is kept as it is", name.constData(),
                  qUtf8Printable(it.key()), qUtf8Printable(explanation.error().text()));
        m_unreadable.insert(it.key(), it.value());
    }
    // Pruned in memory only: the next save writes the pruned set.
    m_byKey = prune(entries, kLimit);
}

void ExplanationStore::setByKey(Entries entries)
{
    // The signal is for real changes: storing an equal explanation again emits nothing, though
    // store still writes the file.
    if (entries == m_byKey)
        return;
    m_byKey = std::move(entries);
    emit explanationsChanged();
}

void ExplanationStore::save() const
{
    // Unreadable entries go in first, so a readable one with the same key would win.
    QJsonObject object = m_unreadable;
    for (const auto& [key, explanation] : m_byKey)
        object.insert(key, explanation.toJson());
    // A failed write is logged by the writer; the entries stay in memory for the next save.
    m_file.save(object);
}

} // namespace orvane
