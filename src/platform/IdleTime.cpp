#include "platform/IdleTime.h"

#include <QDBusMessage>
#include <QDBusReply>
#include <QLibrary>

namespace orvane {

namespace {

constexpr int kBusWaitMs = 500;

// libXss and libX11 are loaded when present rather than linked: without them (a Wayland-only
// or headless machine) the other sources still serve. The struct is XScreenSaverInfo's
// stable layout.
struct ScreenSaverInfo {
    unsigned long window;
    int state;
    int kind;
    unsigned long tilOrSince;
    unsigned long idle; // milliseconds
    unsigned long eventMask;
};

class X11Source {
public:
    X11Source()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return;
        m_x11.setFileNameAndVersion(QStringLiteral("X11"), 6);
        m_xss.setFileNameAndVersion(QStringLiteral("Xss"), 1);
        if (!m_x11.load() || !m_xss.load())
            return;
        m_open = reinterpret_cast<OpenDisplay>(m_x11.resolve("XOpenDisplay"));
        m_close = reinterpret_cast<CloseDisplay>(m_x11.resolve("XCloseDisplay"));
        m_root = reinterpret_cast<RootWindow>(m_x11.resolve("XDefaultRootWindow"));
        m_free = reinterpret_cast<FreeMemory>(m_x11.resolve("XFree"));
        m_hasExtension = reinterpret_cast<QueryExtension>(m_xss.resolve("XScreenSaverQueryExtension"));
        m_alloc = reinterpret_cast<AllocInfo>(m_xss.resolve("XScreenSaverAllocInfo"));
        m_query = reinterpret_cast<QueryInfo>(m_xss.resolve("XScreenSaverQueryInfo"));
        if (!m_open || !m_close || !m_root || !m_free || !m_hasExtension || !m_alloc || !m_query)
            return;
        m_display = m_open(nullptr);
        int event = 0, error = 0;
        if (m_display && !m_hasExtension(m_display, &event, &error)) {
            m_close(m_display);
            m_display = nullptr;
        }
    }
    ~X11Source()
    {
        if (m_display)
            m_close(m_display);
    }
    X11Source(const X11Source&) = delete;
    X11Source& operator=(const X11Source&) = delete;

    std::optional<qint64> seconds()
    {
        if (!m_display)
            return std::nullopt;
        auto* info = static_cast<ScreenSaverInfo*>(m_alloc());
        if (!info)
            return std::nullopt;
        std::optional<qint64> answer;
        if (m_query(m_display, m_root(m_display), info) != 0)
            answer = static_cast<qint64>(info->idle / 1000);
        m_free(info);
        return answer;
    }

private:
    using OpenDisplay = void* (*)(const char*);
    using CloseDisplay = int (*)(void*);
    using RootWindow = unsigned long (*)(void*);
    using FreeMemory = int (*)(void*);
    using QueryExtension = int (*)(void*, int*, int*);
    using AllocInfo = void* (*)();
    using QueryInfo = int (*)(void*, unsigned long, void*);

    QLibrary m_x11;
    QLibrary m_xss;
    OpenDisplay m_open = nullptr;
    CloseDisplay m_close = nullptr;
    RootWindow m_root = nullptr;
    FreeMemory m_free = nullptr;
    QueryExtension m_hasExtension = nullptr;
    AllocInfo m_alloc = nullptr;
    QueryInfo m_query = nullptr;
    void* m_display = nullptr;
};

std::optional<qint64> busMilliseconds(const QDBusConnection& bus, const QString& service, const QString& path,
                                      const QString& interface, const QString& method)
{
    if (!bus.isConnected())
        return std::nullopt;
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(service, path, interface, method), QDBus::Block, kBusWaitMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong ms = reply.arguments().constFirst().toLongLong(&ok);
    if (!ok || ms < 0)
        return std::nullopt;
    return ms;
}

class SystemIdleTime final : public IdleTime {
public:
    SystemIdleTime(const QDBusConnection& bus, bool withX11)
        : m_bus(bus)
    {
        if (withX11)
            m_x11 = std::make_unique<X11Source>();
    }

    std::optional<qint64> secondsSinceInput() override
    {
        if (m_x11) {
            if (const auto seconds = m_x11->seconds())
                return seconds;
        }
        if (const auto ms = busMilliseconds(m_bus, QStringLiteral("org.freedesktop.ScreenSaver"),
                                            QStringLiteral("/org/freedesktop/ScreenSaver"),
                                            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime")))
            return *ms / 1000;
        if (const auto ms = busMilliseconds(m_bus, QStringLiteral("org.gnome.Mutter.IdleMonitor"),
                                            QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                            QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime")))
            return *ms / 1000;
        return std::nullopt;
    }

private:
    QDBusConnection m_bus;
    std::unique_ptr<X11Source> m_x11;
};

} // namespace

qint64 secondsAway(IdleTime& idle)
{
    return idle.secondsSinceInput().value_or(0);
}

std::unique_ptr<IdleTime> systemIdleTime()
{
    return systemIdleTime(QDBusConnection::sessionBus(), true);
}

std::unique_ptr<IdleTime> systemIdleTime(const QDBusConnection& bus, bool withX11)
{
    return std::make_unique<SystemIdleTime>(bus, withX11);
}

} // namespace orvane
