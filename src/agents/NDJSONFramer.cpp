#include "agents/NDJSONFramer.h"

#include "model/common/Log.h"

namespace orvane {

namespace {

void appendLine(QStringList& lines, const char* data, qsizetype size)
{
    if (size <= 0)
        return;
    QString text = QString::fromUtf8(data, size).trimmed();
    if (!text.isEmpty())
        lines.append(std::move(text));
}

} // namespace

void NDJSONFramer::drop(qsizetype size)
{
    ++m_droppedLines;
    qCWarning(lcState, "dropped an output line of %lld bytes: longer than the %lld bytes one line may hold",
              static_cast<long long>(size), static_cast<long long>(m_limit));
}

QStringList NDJSONFramer::feed(const QByteArray& chunk)
{
    qsizetype from = 0;
    if (m_skipping) {
        const qsizetype end = chunk.indexOf('\n');
        if (end < 0) {
            *m_skipping += chunk.size();
            return {};
        }
        drop(*m_skipping + end);
        m_skipping.reset();
        from = end + 1;
    }
    m_buffer.append(chunk.constData() + from, chunk.size() - from);

    QStringList lines;
    qsizetype start = 0;
    qsizetype next = m_buffer.indexOf('\n', m_searched);
    while (next >= 0) {
        if (next - start > m_limit)
            drop(next - start);
        else
            appendLine(lines, m_buffer.constData() + start, next - start);
        start = next + 1;
        next = m_buffer.indexOf('\n', start);
    }
    if (start > 0)
        m_buffer.remove(0, start);
    if (m_buffer.size() > m_limit) {
        // The rest of this line is only counted until its line feed comes.
        m_skipping = m_buffer.size();
        m_buffer.clear();
    }
    m_searched = m_buffer.size();
    return lines;
}

QStringList NDJSONFramer::finish()
{
    QStringList lines;
    if (m_skipping)
        drop(*m_skipping);
    else
        appendLine(lines, m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    m_searched = 0;
    m_skipping.reset();
    return lines;
}

} // namespace orvane
