#include "core/services/RequestFolderListing.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

uint32_t RequestFolderListing::watchMask()
{
    return IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR
           | IN_DONT_FOLLOW;
}

bool RequestFolderListing::listedName(const char* name, size_t length)
{
    const std::string_view view(name, ::strnlen(name, length));
    if (view == "service.json")
        return false;
    return view.ends_with(".json") || view.ends_with(".done");
}

RequestFolderListing::RequestFolderListing() = default;

RequestFolderListing::~RequestFolderListing()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RequestFolderListing::drainChanges()
{
    if (m_fd < 0 || m_watch < 0)
        return true;
    bool changed = false;
    alignas(inotify_event) std::array<char, 4096> buffer{};
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer.data(), buffer.size());
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return changed;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            if (event->mask & IN_Q_OVERFLOW) {
                changed = true;
                continue;
            }
            if (event->wd != m_watch)
                continue;
            if (event->mask & IN_IGNORED)
                m_watch = -1;
            if (event->len == 0 || (event->mask & IN_IGNORED) || listedName(event->name, event->len))
                changed = true;
        }
    }
}

void RequestFolderListing::forget()
{
    if (m_watch >= 0)
        ::inotify_rm_watch(m_fd, m_watch);
    m_watch = -1;
    m_kept.reset();
    m_replies.clear();
    m_entries.clear();
    m_answered.clear();
}

std::optional<RequestFolderListing::Stamp> RequestFolderListing::follow(const QString& folder)
{
    if (folder != m_folder) {
        forget();
        m_folder = folder;
        m_path = QFile::encodeName(folder);
    }
    const QByteArray& path = m_path;
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        forget();
        return std::nullopt;
    }
    const Stamp stamp{quint64(info.st_dev), quint64(info.st_ino), quint32(info.st_uid), quint32(info.st_mode)};
    m_quietAnswers = 0;
    const bool changed = drainChanges();
    if (!changed && m_kept && *m_kept == stamp)
        return stamp;
    // Another folder moved in under the name: the watch follows the new one.
    if (m_watchedDevice != stamp.device || m_watchedInode != stamp.inode)
        forget();
    m_kept.reset();
    m_watchedDevice = stamp.device;
    m_watchedInode = stamp.inode;
    // Made at the first listing: a service that never lists holds no descriptor.
    if (!m_triedInotify) {
        m_triedInotify = true;
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    // Watched before it is read, so a change during the reading is seen by the next pass.
    if (m_fd >= 0 && m_watch < 0)
        m_watch = ::inotify_add_watch(m_fd, path.constData(), watchMask());
    ++m_listings;
    QStringList names = RequestFiles::names(folder);
    std::sort(names.begin(), names.end());
    m_replies.clear();
    for (const QString& name : std::as_const(names)) {
        if (name.endsWith(QLatin1StringView(".done")))
            m_replies.append(name);
    }
    // Nothing in a folder others can reach is looked at; a change of its mode lists it again.
    const bool closed = stamp.owner == ::geteuid() && (stamp.mode & 0077) == 0;
    m_answered.clear();
    if (closed) {
        const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
        for (const QString& reply : std::as_const(m_replies)) {
            const QString request = reply.chopped(5) + QStringLiteral(".json");
            if (request != QLatin1StringView("service.json") && std::binary_search(names.cbegin(), names.cend(), request))
                m_answered.append({prefix + request, RequestFiles::acceptable(prefix + request)});
        }
    }
    m_entries = closed ? RequestFiles::entries(folder, std::move(names)) : QList<RequestFiles::Entry>();
    if (m_watch >= 0)
        m_kept = stamp;
    return stamp;
}

QList<RequestFiles::Entry> RequestFolderListing::entries(const QString& folder)
{
    const std::lock_guard lock(m_mutex);
    const std::optional<Stamp> stamp = follow(folder);
    // Asked on every pass, so a folder opened to others is not read from then on.
    if (!stamp || !RequestFiles::privateFolder(folder, stamp->owner, stamp->mode))
        return {};
    return m_entries;
}

bool RequestFolderListing::quiet(const QString& folder, Held held)
{
    const std::unique_lock lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock() || folder != m_folder || !m_kept || !m_entries.isEmpty() || m_fd < 0 || m_watch < 0
        || m_quietAnswers >= kQuietPassesBeforeLook || (held == Held::Nothing && !m_replies.isEmpty()))
        return false;
    int waiting = 0;
    if (::ioctl(m_fd, FIONREAD, &waiting) != 0 || waiting != 0)
        return false;
    ++m_quietAnswers;
    return true;
}

QList<RequestFiles::Entry> RequestFolderListing::answered(const QString& folder)
{
    const std::lock_guard lock(m_mutex);
    const std::optional<Stamp> stamp = follow(folder);
    if (!stamp || !RequestFiles::privateFolder(folder, stamp->owner, stamp->mode))
        return {};
    return m_answered;
}

QStringList RequestFolderListing::replies(const QString& folder)
{
    const std::lock_guard lock(m_mutex);
    return follow(folder) ? m_replies : QStringList();
}

int RequestFolderListing::listings() const
{
    const std::lock_guard lock(m_mutex);
    return m_listings;
}

} // namespace orvane
