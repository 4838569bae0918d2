/*
 * Answers a lookup from the memo while its entry is fresh; otherwise runs the linker unlocked and
 * stores the result, making room first when the memo is full.
 */
#include "prose/views/LinkedSource.h"

#include "prose/FilePathLinks.h"

namespace orvane {

LinkedSource::LinkedSource(Clock clock, Linker linker)
    : m_clock(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); }))
    , m_linker(linker ? std::move(linker) : Linker(&FilePathLinks::linkedText))
{
}

LinkedSource& LinkedSource::shared()
{
    static LinkedSource source;
    return source;
}

QString LinkedSource::linked(const QString& text, const QStringList& roots)
{
    // Read before linking, so an entry ages from when its files were tested: linking that takes 3
    // s leaves 7 s of freshness.
    const auto now = m_clock();
    Key key{text, roots};
    {
        std::scoped_lock guard(m_lock);
        // A hit does not renew the entry's time.
        if (const auto it = m_memo.constFind(key); it != m_memo.constEnd() && now - it->at < kFresh)
            return it->value;
    }
    QString value = m_linker(text, roots);
    std::scoped_lock guard(m_lock);
    if (m_memo.size() >= kLimit) {
        m_memo.removeIf([&](const auto& item) { return !(now - item.value().at < kFresh); });
        // With 600 entries all still fresh, everything is dropped, so the map never outgrows the
        // limit.
        if (m_memo.size() >= kLimit)
            m_memo.clear();
    }
    m_memo.insert(std::move(key), Stored{value, now});
    return value;
}

qsizetype LinkedSource::size() const
{
    std::scoped_lock guard(m_lock);
    return m_memo.size();
}

} // namespace orvane
