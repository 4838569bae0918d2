#include "support/LogCapture.h"

#include <atomic>

namespace orvane::test {

namespace {
std::atomic<LogCapture*> g_current{nullptr};
} // namespace

LogCapture::LogCapture(const char* category)
    : m_category(category)
{
    g_current = this;
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    g_current = nullptr;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    LogCapture* self = g_current;
    if (self && context.category && self->m_category == context.category) {
        std::lock_guard guard(self->m_mutex);
        self->m_lines.append(message);
        return;
    }
    if (self && self->m_previous)
        self->m_previous(type, context, message);
}

QStringList LogCapture::lines() const
{
    std::lock_guard guard(m_mutex);
    return m_lines;
}

QStringList LogCapture::startingWith(const QString& prefix) const
{
    QStringList out;
    for (const QString& line : lines())
        if (line.startsWith(prefix))
            out.append(line);
    return out;
}

void LogCapture::clear()
{
    std::lock_guard guard(m_mutex);
    m_lines.clear();
}

} // namespace orvane::test
