#include "testdrive/GapTally.h"

#include <algorithm>

namespace orvane {

void GapTally::start(std::chrono::nanoseconds at)
{
    m_gapsMs.clear();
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

void GapTally::stop(std::chrono::nanoseconds at)
{
    if (!m_running)
        return;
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
