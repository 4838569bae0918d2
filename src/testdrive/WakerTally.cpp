/*
 * Counts wakes between start and stop from the sleeps and deliveries the caller reports. Two flags
 * carry the state: a sleep sets sleeping and clears delivered, and the first delivery after it
 * sets delivered, which shuts out further deliveries until the next sleep.
 */
#include "testdrive/WakerTally.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace orvane {

namespace {

const QString& unnamedWake()
{
    static const QString name = QStringLiteral("nothing delivered (the toolkit's own)");
    return name;
}

} // namespace

void WakerTally::start(std::chrono::nanoseconds at)
{
    m_counts.clear();
    m_start = at;
    m_stop = at;
    m_running = true;
    m_sleeping = false;
    m_delivered = false;
    m_wakes = 0;
    m_unnamed = 0;
}

// Sleep counts 10 then 11 with no delivery between them make one unnamed wake; 10 then 10 means
// the thread did not block in between, so nothing is counted.
void WakerTally::asleep(long long sleeps)
{
    if (!m_running)
        return;
    // Two sleeps with nothing between them: the loop woke and found nothing it delivers.
    if (m_sleeping && !m_delivered && sleeps != m_sleepsAtSleep) {
        ++m_wakes;
        ++m_unnamed;
        ++m_counts[unnamedWake()];
    }
    m_sleeping = true;
    m_delivered = false;
    m_sleepsAtSleep = sleeps;
}

void WakerTally::delivered(const QString& name, long long sleeps)
{
    if (!awaitsWaker())
        return;
    // An unchanged count also clears the sleeping flag, so the next sleep is not taken for an
    // unnamed wake.
    if (sleeps == m_sleepsAtSleep) {
        // The loop did not block: this belongs to the work before.
        m_sleeping = false;
        return;
    }
    m_delivered = true;
    ++m_wakes;
    ++m_counts[name];
}

void WakerTally::stop(std::chrono::nanoseconds at)
{
    if (!m_running)
        return;
    m_stop = at;
    m_running = false;
}

double WakerTally::seconds() const
{
    return std::chrono::duration<double>((m_running ? m_start : m_stop) - m_start).count();
}

QString WakerTally::summary(int limit) const
{
    const double s = seconds();
    const auto rate = [s](int n) { return QString::number(s > 0 ? n / s : 0.0, 'f', 2); };
    std::vector<std::pair<QString, int>> ranked(m_counts.begin(), m_counts.end());
    // The map yields names in string order and the sort is stable, so equal counts keep that
    // order.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    QStringList named;
    int rest = 0;
    // With a limit of 2, counts 9, 5, 3 and 1 name the first two and put 4 in the rest.
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        if (int(i) < limit)
            named.append(rate(ranked[i].second) + QStringLiteral("/s ") + ranked[i].first);
        else
            rest += ranked[i].second;
    }
    if (rest > 0)
        named.append(rate(rest) + QStringLiteral("/s the rest"));
    QString text = QString::number(m_wakes) + QStringLiteral(" wakes in ") + QString::number(s, 'f', 1) + QStringLiteral(" s (")
                   + rate(m_wakes) + QStringLiteral(" a second)");
    if (!named.isEmpty())
        text += QStringLiteral(": ") + named.join(QStringLiteral(", "));
    return text;
}

} // namespace orvane
