#include "platform/FolderEvents.h"

#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>

#include <sys/inotify.h>
#include <unistd.h>

namespace orvane::platform {

namespace {

// In-place rewrites close a written file, so IN_CLOSE_WRITE sees them where a watch on
// modifications of the folder would not.
constexpr uint32_t kFolderMask = IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE | IN_ATTRIB;

class InotifyWatch final : public QObject, public FolderWatch {
public:
    InotifyWatch(int fd, QString path, int coalesceMs, std::function<void()> onChange)
        : m_fd(fd)
        , m_path(std::move(path))
        , m_onChange(std::move(onChange))
        , m_notifier(fd, QSocketNotifier::Read, this)
    {
        m_burst.setSingleShot(true);
        m_burst.setInterval(coalesceMs);
        QObject::connect(&m_burst, &QTimer::timeout, this, [this] {
            if (m_onChange)
                m_onChange();
        });
        QObject::connect(&m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
    }
    ~InotifyWatch() override
    {
        m_notifier.setEnabled(false);
        ::close(m_fd);
    }
    [[nodiscard]] const QString& path() const override { return m_path; }

private:
    void drain()
    {
        alignas(inotify_event) char buffer[16 * 1024];
        bool any = false;
        for (;;) {
            const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
            if (got > 0) {
                any = true;
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            break; // EAGAIN: all read
        }
        // The first change of a burst starts the wait; the rest fold into it.
        if (any && !m_burst.isActive())
            m_burst.start();
    }

    int m_fd;
    QString m_path;
    std::function<void()> m_onChange;
    QSocketNotifier m_notifier;
    QTimer m_burst;
};

} // namespace

InotifyFolderEvents::InotifyFolderEvents(int coalesceMs)
    : m_coalesceMs(coalesceMs)
{
}

std::unique_ptr<FolderWatch> InotifyFolderEvents::watch(const QString& path, std::function<void()> onChange)
{
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (::inotify_add_watch(fd, QFile::encodeName(path).constData(), kFolderMask | IN_ONLYDIR) < 0) {
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<InotifyWatch>(fd, path, m_coalesceMs, std::move(onChange));
}

} // namespace orvane::platform
