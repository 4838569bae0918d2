#pragma once

#include "engine/process/ContinuousClock.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

namespace orvane::test::codex {

// Time moves only when a test moves it; counts how often it was read.
class SteppedClock final : public ContinuousClock {
public:
    Duration now() const override
    {
        ++reads;
        return Duration(m_now.load());
    }
    void sleepUntil(Duration deadline) override { m_now = std::max(m_now.load(), deadline.count()); }
    void advance(Duration by) { m_now += by.count(); }

    mutable std::atomic<int> reads{0};

private:
    std::atomic<Duration::rep> m_now{Duration(std::chrono::hours(1)).count()};
};

// True once the process has ended (gone, or a zombie waiting for its parent).
inline bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

} // namespace orvane::test::codex
