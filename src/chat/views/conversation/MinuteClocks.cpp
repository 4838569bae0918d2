/*
 * Looks a moment's text up by its minute and runs the formatter only on a miss or for a moment
 * without a usable minute.
 */
#include "chat/views/conversation/MinuteClocks.h"

namespace orvane {

namespace {

constexpr qint64 kWholeMinuteOffsetsMs = 63'072'000'000; // 1972-01-01T00:00:00Z

} // namespace

MinuteClocks::MinuteClocks(Format format)
    : m_format(std::move(format))
{
}

QString MinuteClocks::text(const QDateTime& moment)
{
    if (!moment.isValid() || moment.toMSecsSinceEpoch() < kWholeMinuteOffsetsMs)
        return m_format(moment);
    const qint64 minute = moment.toMSecsSinceEpoch() / 60'000;
    if (const auto known = m_texts.constFind(minute); known != m_texts.cend())
        return *known;
    // Emptied before the insert, so the map holds at most kKept texts.
    if (m_texts.size() >= kKept)
        m_texts.clear();
    return *m_texts.insert(minute, m_format(moment));
}

} // namespace orvane
