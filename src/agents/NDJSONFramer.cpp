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
    QStringList lines;
    split(chunk, [&](const char* data, qsizetype size) { appendLine(lines, data, size); });
    return lines;
}

void NDJSONFramer::feedLines(QByteArrayView chunk, const std::function<void(QByteArrayView)>& line)
{
    split(chunk, [&](const char* data, qsizetype size) {
        const QByteArrayView trimmed = QByteArrayView(data, size).trimmed();
        if (!trimmed.isEmpty())
            line(trimmed);
    });
}

void NDJSONFramer::split(QByteArrayView chunk, const std::function<void(const char*, qsizetype)>& line)
{
    qsizetype from = 0;
    if (m_skipping) {
        const qsizetype end = chunk.indexOf('\n');
        if (end < 0) {
            *m_skipping += chunk.size();
            return;
        }
        drop(*m_skipping + end);
        m_skipping.reset();
        from = end + 1;
    }
    // The line held from before ends at the chunk's first line feed.
    if (!m_buffer.isEmpty()) {
        const qsizetype end = chunk.indexOf('\n', from);
        if (end < 0) {
            m_buffer.append(chunk.data() + from, chunk.size() - from);
            if (m_buffer.size() > m_limit) {
                // The rest of this line is only counted until its line feed comes.
                m_skipping = m_buffer.size();
                m_buffer.clear();
            }
            return;
        }
        const qsizetype size = m_buffer.size() + (end - from);
        if (size > m_limit) {
            drop(size);
        } else {
            m_buffer.append(chunk.data() + from, end - from);
            line(m_buffer.constData(), m_buffer.size());
        }
        m_buffer.clear();
        from = end + 1;
    }
    // Whole lines go on straight from the chunk, never copied.
    qsizetype start = from;
    for (qsizetype next = chunk.indexOf('\n', start); next >= 0; next = chunk.indexOf('\n', start)) {
        if (next - start > m_limit)
            drop(next - start);
        else if (next > start)
            line(chunk.data() + start, next - start);
        start = next + 1;
    }
    const qsizetype rest = chunk.size() - start;
    if (rest > m_limit)
        m_skipping = rest;
    else
        m_buffer.append(chunk.data() + start, rest);
}

QStringList NDJSONFramer::finish()
{
    QStringList lines;
    if (m_skipping)
        drop(*m_skipping);
    else
        appendLine(lines, m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    m_skipping.reset();
    return lines;
}

} // namespace orvane
