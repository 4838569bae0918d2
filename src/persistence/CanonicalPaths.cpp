#include "persistence/CanonicalPaths.h"

#include "base/FilePaths.h"

#include <time.h>

namespace orvane {

namespace {

double systemUptime()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

CanonicalPaths::CanonicalPaths(Uptime uptime)
    : m_uptime(uptime ? std::move(uptime) : Uptime(systemUptime))
{
}

CanonicalPaths& CanonicalPaths::shared()
{
    static auto* instance = new CanonicalPaths();
    return *instance;
}

QString CanonicalPaths::resolve(const QString& path)
{
    return FilePaths::resolvedExisting(path);
}

QString CanonicalPaths::canonicalPath(const QString& path)
{
    return shared().canonical(path);
}

QString CanonicalPaths::canonical(const QString& path)
{
    const double now = m_uptime();
    {
        const std::lock_guard guard(m_lock);
        const auto it = m_memo.constFind(path);
        if (it != m_memo.constEnd() && now - it->at < kFreshSeconds)
            return it->value;
    }
    const QString value = resolve(path);
    {
        const std::lock_guard guard(m_lock);
        if (m_memo.size() >= kMemoLimit)
            m_memo.clear();
        m_memo.insert(path, Entry{value, now});
    }
    return value;
}

qsizetype CanonicalPaths::memoSize() const
{
    const std::lock_guard guard(m_lock);
    return m_memo.size();
}

} // namespace orvane
