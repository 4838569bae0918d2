#include "agents/NDJSONFramer.h"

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

QStringList NDJSONFramer::feed(const QByteArray& chunk)
{
    m_buffer.append(chunk);
    qsizetype next = m_buffer.indexOf('\n', m_searched);
    if (next < 0) {
        if (m_buffer.size() > kBufferLimit) {
            m_buffer.clear();
            m_searched = 0;
        } else {
            m_searched = m_buffer.size();
        }
        return {};
    }

    QStringList lines;
    const char* data = m_buffer.constData();
    qsizetype start = 0;
    while (next >= 0) {
        appendLine(lines, data + start, next - start);
        start = next + 1;
        next = m_buffer.indexOf('\n', start);
    }
    m_buffer.remove(0, start);
    if (m_buffer.size() > kBufferLimit)
        m_buffer.clear();
    m_searched = m_buffer.size();
    return lines;
}

QStringList NDJSONFramer::finish()
{
    QStringList lines;
    appendLine(lines, m_buffer.constData(), m_buffer.size());
    m_buffer.clear();
    m_searched = 0;
    return lines;
}

} // namespace orvane
