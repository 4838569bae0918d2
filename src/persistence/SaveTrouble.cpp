/*
 * Keeps a table, keyed by file path, of the writes that did not land, and signals when it changes.
 * Writers call failed() and landed(), which edit the table under one mutex and then call
 * announce(), which queues a single changed() on the object's own thread. The signal carries no
 * details: the listener calls failing() for a sorted copy. When a reporter names no kind of data,
 * dataOf() derives it from the path.
 */
#include "persistence/SaveTrouble.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>

namespace orvane {

SaveTrouble& SaveTrouble::shared()
{
    // Never released: writers on other threads may report while the process ends.
    static SaveTrouble* const trouble = [] {
        auto* made = new SaveTrouble;
        // Made by whichever writer reports first; its signal belongs to the main thread.
        if (QCoreApplication* const app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *trouble;
}

void SaveTrouble::failed(const QString& path, const WriteFailure& failure)
{
    failed(path, failure, dataOf(path));
}

void SaveTrouble::failed(const QString& path, const WriteFailure& failure, Data data)
{
    {
        std::lock_guard guard(m_lock);
        const auto it = m_failing.find(path);
        if (it != m_failing.end()) {
            // A retry that fails the same way alters nothing a listener could see, so no signal
            // goes out.
            if (it->failure == failure && it->data == data)
                return;
            // `since` is left alone: a file that fails at 10:00, and for another reason at 10:05,
            // still counts from 10:00 until landed() removes its entry.
            it->failure = failure;
            it->data = data;
        } else {
            m_failing.insert(path, Failing{path, data, failure, QDateTime::currentDateTimeUtc()});
        }
    }
    announce();
}

void SaveTrouble::landed(const QString& path)
{
    {
        std::lock_guard guard(m_lock);
        // A write of a file that was not failing ends here, without a signal.
        if (m_failing.isEmpty() || m_failing.remove(path) == 0)
            return;
    }
    announce();
}

std::vector<SaveTrouble::Failing> SaveTrouble::failing() const
{
    std::vector<Failing> list;
    {
        std::lock_guard guard(m_lock);
        list.reserve(static_cast<std::size_t>(m_failing.size()));
        for (const Failing& f : m_failing)
            list.push_back(f);
    }
    // The hash gives no order of its own; the path settles equal times.
    std::sort(list.begin(), list.end(), [](const Failing& a, const Failing& b) {
        return a.since != b.since ? a.since < b.since : a.path < b.path;
    });
    return list;
}

bool SaveTrouble::failingNow(const QString& path) const
{
    std::lock_guard guard(m_lock);
    return m_failing.contains(path);
}

void SaveTrouble::announce()
{
    // One signal for a burst: the listener reads the list as it is when it runs.
    if (m_announcing.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the signal, so a report that comes while listeners run queues another
            // one. Cleared after it, a change made once the list had been read would go untold.
            m_announcing = false;
            emit changed();
        },
        Qt::QueuedConnection);
}

SaveTrouble::Data SaveTrouble::dataOf(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The folder is tested before the name, and the first match wins: "automation.conf" elsewhere
    // is Automations, not Settings.
    if (QFileInfo(info.absolutePath()).fileName() == QLatin1String("attachments"))
        return Data::Attachments;
    if (name == QLatin1String("products.json") || name.startsWith(QLatin1String("products-"))
        || name == QLatin1String("projects.json"))
        return Data::Products;
    if (name == QLatin1String("chats.json") || name == QLatin1String("session-tokens.json"))
        return Data::Chats;
    if (name.startsWith(QLatin1String("conversations.")))
        return Data::Messages;
    if (name == QLatin1String("backlog.json") || name == QLatin1String("work-items.json")
        || name == QLatin1String("adopted.json"))
        return Data::Tasks;
    if (name.startsWith(QLatin1String("automation")))
        return Data::Automations;
    if (name.endsWith(QLatin1String(".conf")))
        return Data::Settings;
    return Data::Other;
}

} // namespace orvane
