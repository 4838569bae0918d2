#include "persistence/SettingsLock.h"

#include "base/LiveProcess.h"
#include "model/common/Log.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSysInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// A process writes its lock after it started: one that started later than this after the
// lock's time is another process given the same number. The margin covers the clock tick
// the start is counted in and a coarse file time.
constexpr qint64 kStartMarginMs = 250;

constexpr qint64 kMostLockBytes = 4096;

// How often a held lock is looked at again while a save waits for it.
constexpr int kLookAgainMs = 50;

QString fileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

} // namespace

SettingsLock::SettingsLock(const QString& path)
    : m_path(path)
    , m_lock(path)
{
}

SettingsLock::~SettingsLock()
{
    release();
}

void SettingsLock::release()
{
    if (m_lock.isLocked())
        m_lock.unlock();
}

SettingsLock::Holder SettingsLock::holder(const QString& path)
{
    Holder held;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        held.owner = errno == ENOENT ? Owner::None : Owner::NotAFile;
        return held;
    }
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        held.owner = Owner::NotAFile;
        return held;
    }
    held.writtenAt = QDateTime::fromMSecsSinceEpoch(qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000,
                                                    Qt::UTC);
    // QLockFile keeps a native lock on its file for as long as it holds it: taken, the owner lives.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        const bool taken = errno == EWOULDBLOCK;
        ::close(fd);
        held.owner = taken ? Owner::Live : Owner::Unknown;
        return held;
    }
    QByteArray content(kMostLockBytes, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < content.size()) {
        const ssize_t n = ::read(fd, content.data() + got, size_t(content.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    content.truncate(got);
    // pid, program, host name, then what newer versions add.
    const QList<QByteArray> lines = content.split('\n');
    bool ok = false;
    held.pid = lines.isEmpty() ? 0 : lines.at(0).trimmed().toLongLong(&ok);
    if (!ok || held.pid <= 0 || lines.size() < 3) {
        held.owner = Owner::Unknown;
        held.pid = 0;
        return held;
    }
    held.program = QString::fromUtf8(lines.at(1));
    if (QString::fromUtf8(lines.at(2)) != QSysInfo::machineHostName()) {
        held.owner = Owner::OtherHost;
        return held;
    }
    const std::optional<QDateTime> started = LiveProcess::startedAt(held.pid);
    if (!started) {
        held.owner = Owner::Gone;
        return held;
    }
    held.owner = held.writtenAt.msecsTo(*started) > kStartMarginMs ? Owner::Gone : Owner::Live;
    return held;
}

bool SettingsLock::take(std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    bool told = false;
    for (;;) {
        if (m_lock.tryLock(0))
            return true;
        if (m_lock.error() != QLockFile::LockFailedError) {
            qCCritical(lcState, "cannot make the settings lock %s (%s)", qUtf8Printable(fileNameOf(m_path)),
                       m_lock.error() == QLockFile::PermissionError ? "no permission" : "unknown error");
            return false;
        }
        const Holder held = holder(m_path);
        if (held.owner == Owner::Gone || held.owner == Owner::Unknown) {
            // The native lock is taken for the removal: a live owner that took it meanwhile keeps it.
            if (m_lock.removeStaleLockFile()) {
                if (held.owner == Owner::Gone)
                    qCWarning(lcState, "took over the settings lock %s of process %lld (%s), which is gone",
                              qUtf8Printable(fileNameOf(m_path)), static_cast<long long>(held.pid),
                              qUtf8Printable(held.program));
                else
                    qCWarning(lcState, "took over the settings lock %s, whose owner it does not name (left by a kill)",
                              qUtf8Printable(fileNameOf(m_path)));
                continue;
            }
        }
        if (held.owner == Owner::None)
            continue;
        if (!told) {
            told = true;
            qCWarning(lcState, "a settings save waits for the lock %s, held by process %lld (%s)",
                      qUtf8Printable(fileNameOf(m_path)), static_cast<long long>(held.pid),
                      held.program.isEmpty() ? "unnamed" : qUtf8Printable(held.program));
        }
        if (deadline.hasExpired()) {
            qCCritical(lcState, "a settings save gave up waiting for the lock %s", qUtf8Printable(fileNameOf(m_path)));
            return false;
        }
        // QLockFile waits here with its own short sleeps, and takes a lock that goes meanwhile.
        if (m_lock.tryLock(std::min<qint64>(kLookAgainMs, std::max<qint64>(deadline.remainingTime(), 0))))
            return true;
    }
}

} // namespace orvane
