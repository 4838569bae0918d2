/*
 * Turns tick times into a list of gaps and judges them. start sets the zero point, each tick
 * closes the gap since the one before, and stop closes the last; calls to tick or stop outside a
 * running stretch are ignored. The figures are worked out from the stored gaps on demand.
 */
#include "testdrive/GapTally.h"

#include <QStringList>

#include <algorithm>

namespace orvane {

void GapTally::start(std::chrono::nanoseconds at)
{
    m_gapsMs.clear();
    m_long.clear();
    m_start = at;
    m_last = at;
    m_running = true;
}

void GapTally::tick(std::chrono::nanoseconds at)
{
    if (!m_running)
        return;
    m_gapsMs.push_back(std::chrono::duration<double, std::milli>(at - m_last).count());
    m_last = at;
}

void GapTally::tick(std::chrono::nanoseconds at, const Share& share)
{
    if (!m_running)
        return;
    // Taken before the plain tick, which moves m_last and would leave a gap of zero.
    const double ms = std::chrono::duration<double, std::milli>(at - m_last).count();
    tick(at);
    if (ms > kTwoFramesMs)
        m_long.push_back({ms, share});
}

double GapTally::Gap::waitedMs() const
{
    // The shares are measured apart from the gap and may add up to more than it, hence the floor
    // at zero.
    return std::max(0.0, ms - share.ranMs - share.noCoreMs);
}

QString GapTally::Gap::cause() const
{
    // Stolen time is taken out of the running time and capped by it, so own work cannot go
    // negative. For 47 ms with 30 ran, 12 no core and 10 stolen, own is 20, no core 22 and waited
    // 5: "no core". Ties go to the wait first, then to own work.
    const double stolen = std::min(share.stolenMs, share.ranMs);
    const double own = share.ranMs - stolen;
    const double noCore = share.noCoreMs + stolen;
    const double waited = waitedMs();
    if (waited >= own && waited >= noCore)
        return QStringLiteral("a wait");
    return own >= noCore ? QStringLiteral("own work") : QStringLiteral("no core");
}

QString GapTally::Gap::describe() const
{
    const auto ms = [](double v) { return QString::number(v, 'f', 1); };
    return QStringLiteral("%1 ms: ran %2, no core %3, waited %4, stolen %5 (%6)")
        .arg(ms(this->ms), ms(share.ranMs), ms(share.noCoreMs), ms(waitedMs()), ms(share.stolenMs), cause());
}

QString GapTally::causes() const
{
    if (m_long.empty())
        return {};
    constexpr std::size_t kListed = 8;
    QStringList listed;
    int own = 0, noCore = 0, waits = 0;
    for (const Gap& gap : m_long) {
        const QString cause = gap.cause();
        own += cause == QLatin1String("own work");
        noCore += cause == QLatin1String("no core");
        waits += cause == QLatin1String("a wait");
        // Only the listing stops at eight; the three counts go on over all long gaps.
        if (std::size_t(listed.size()) < kListed)
            listed.push_back(gap.describe());
    }
    return QStringLiteral("; over 33 ms: %1 own work, %2 no core, %3 a wait: %4%5")
        .arg(own)
        .arg(noCore)
        .arg(waits)
        .arg(listed.join(QStringLiteral(", ")), m_long.size() > kListed ? QStringLiteral(", …") : QString());
}

void GapTally::stop(std::chrono::nanoseconds at)
{
    if (!m_running)
        return;
    // Must run while m_running is still set, or tick would drop it. This gap has no share, so it
    // never appears among the long gaps.
    if (at > m_last)
        tick(at);
    m_running = false;
}

int GapTally::overFrame() const
{
    return int(std::count_if(m_gapsMs.begin(), m_gapsMs.end(), [](double ms) { return ms > kFrameMs; }));
}

int GapTally::overTwoFrames() const
{
    return int(std::count_if(m_gapsMs.begin(), m_gapsMs.end(), [](double ms) { return ms > kTwoFramesMs; }));
}

double GapTally::worstMs() const
{
    return m_gapsMs.empty() ? 0.0 : *std::max_element(m_gapsMs.begin(), m_gapsMs.end());
}

double GapTally::seconds() const
{
    return std::chrono::duration<double>(m_last - m_start).count();
}

bool GapTally::meetsGoal() const
{
    // A gap over 33 ms fails at once. Otherwise 2.5 s allows two gaps over 16 ms, and a stretch
    // under a second still allows one.
    return overTwoFrames() == 0 && double(overFrame()) <= std::max(seconds(), 1.0);
}

QString GapTally::summary() const
{
    const double s = seconds();
    const double rate = s > 0 ? double(overFrame()) / s : 0.0;
    return QStringLiteral("%1 over 16 ms, %2 over 33 ms, worst %3 ms in %4 s (%5 over 16 ms a second)")
        .arg(overFrame())
        .arg(overTwoFrames())
        .arg(QString::number(worstMs(), 'f', 1), QString::number(s, 'f', 1), QString::number(rate, 'f', 2));
}

} // namespace orvane
