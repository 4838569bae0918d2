/*
 * Keeps readings by instance name and lets inotify events decide when they are dropped. Under the
 * lock, a listing starts with beginListing, which works off the queued events, and then asks
 * unchanged for a name; on null the order is watchBeforeReading, the reading itself, then keep.
 * Session files follow the same steps through their own three methods. m_watches ties a watch
 * number to its owner, which tells drain what to drop. Where the code cannot be sure, it drops:
 * that costs one more reading, while a stale one would give wrong answers.
 */
#include "engine/files/InstanceMemo.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// The last two flags make the call fail on anything but a real folder, so a folder swapped for a
// link after it was listed counts as a failed watch.
constexpr uint32_t kMask = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_DELETE_SELF |
                           IN_MOVE_SELF | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR | IN_DONT_FOLLOW;

// The state folder's own files an instance reading looks at, and the folders that hold the rest.
bool sharedName(const QString& name)
{
    // An empty name is an event on the state folder itself.
    return name.isEmpty() || name == QLatin1StringView("decisions.jsonl") || name.startsWith(QLatin1StringView("audit-state-")) ||
           name == QLatin1StringView("instances") || name == QLatin1StringView("undelivered");
}

} // namespace

InstanceMemo::InstanceMemo() = default;

InstanceMemo::~InstanceMemo()
{
    // Closing the descriptor also ends the watches made on it.
    if (m_fd >= 0)
        ::close(m_fd);
}

int InstanceMemo::addWatch(const QString& path, Watched watched)
{
    const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), kMask);
    // Watching the same folder again returns the same number, so this replaces the owner and adds
    // no second entry.
    if (wd >= 0)
        m_watches.insert(wd, std::move(watched));
    return wd;
}

bool InstanceMemo::watchTree(const QString& root, const Watched& watched)
{
    // The watch comes before the listing: a folder made in between is then either listed or told
    // by an event. The other way round it could be missed.
    if (addWatch(root, watched) < 0)
        return false;
    const QByteArray path = QFile::encodeName(root);
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return false;
    bool whole = true;
    std::vector<QString> folders;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        unsigned char type = entry->d_type;
        // Some file systems do not fill in the type, so lstat is asked. It does not follow links,
        // which must be recognised as such below.
        if (type == DT_UNKNOWN) {
            struct stat info {};
            if (::lstat((path + '/' + entry->d_name).constData(), &info) != 0) {
                whole = false;
                continue;
            }
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_REG;
        }
        // What a link leads to changes without a word to the watches here.
        if (type == DT_LNK)
            whole = false;
        else if (type == DT_DIR)
            folders.push_back(root + u'/' + QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    // The recursion starts after closedir, so a deep tree does not hold one open folder per level.
    // The call stands before "&& whole" so that the remaining folders are watched even after one
    // failed.
    for (const QString& folder : folders)
        whole = watchTree(folder, watched) && whole;
    return whole;
}

void InstanceMemo::beginListing(const QString& stateDir)
{
    // Made at the first listing: a client that never lists holds no descriptor.
    if (!m_triedInotify) {
        m_triedInotify = true;
        m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    }
    if (m_fd < 0)
        return;
    if (stateDir != m_stateDir) {
        m_stateDir = stateDir;
        m_sharedWatched = false;
    }
    // This must come before the test of m_sharedWatched, because an event may clear it; the
    // watches are then set again in this same call.
    drain();
    if (m_sharedWatched)
        return;
    // Changes may have gone unseen while the shared watches were not in place, so nothing kept
    // before can be relied on.
    allChanged();
    m_sharedWatched = addWatch(stateDir, {QString(), Watched::Kind::Shared}) >= 0 &&
                      addWatch(stateDir + QStringLiteral("/instances"), {QString(), Watched::Kind::Names}) >= 0;
    // Missing now: its making is seen in the state folder, and watched then.
    addWatch(stateDir + QStringLiteral("/undelivered"), {QString(), Watched::Kind::Names});
}

void InstanceMemo::drain()
{
    // The events are read in place as inotify_event, so the buffer needs that type's alignment.
    alignas(inotify_event) std::array<char, 16384> buffer{};
    for (;;) {
        const ssize_t length = ::read(m_fd, buffer.data(), buffer.size());
        if (length <= 0) {
            if (length < 0 && errno == EINTR)
                continue;
            return;
        }
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + at);
            // An event is the header plus a padded name of len bytes: 16 and 16 move on by 32. The
            // step is taken before the event is handled, so each "continue" below already points
            // to the next one.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // The queue was full and events were lost, with no way to tell whose, so everything
            // goes.
            if (event->mask & IN_Q_OVERFLOW) {
                allChanged();
                m_sharedWatched = false;
                continue;
            }
            const auto it = m_watches.constFind(event->wd);
            if (it == m_watches.constEnd())
                continue;
            // A copy, because removing the entry below would leave a reference into the hash
            // dangling.
            const Watched watched = *it;
            const QString name = event->len ? QFile::decodeName(event->name) : QString();
            if (event->mask & IN_IGNORED)
                m_watches.remove(event->wd);
            switch (watched.kind) {
            case Watched::Kind::Tree:
                changed(watched.key);
                break;
            case Watched::Kind::Sessions:
                m_sessions.reset();
                if (event->mask & IN_IGNORED)
                    m_sessionsWatched = false;
                break;
            case Watched::Kind::Names:
                // A name here is an instance's name: an event for "demo" drops only that reading.
                // Without a name the event concerns the watched folder itself, and so all
                // instances.
                if (name.isEmpty() || (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF))) {
                    allChanged();
                    m_sharedWatched = false;
                } else {
                    changed(name);
                }
                break;
            case Watched::Kind::Shared:
                if (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
                    allChanged();
                    m_sharedWatched = false;
                } else if (sharedName(name)) {
                    allChanged();
                    // A folder made anew under this name is not the one being watched, so the
                    // watches must be set again.
                    if (name == QLatin1StringView("instances") || name == QLatin1StringView("undelivered"))
                        m_sharedWatched = false;
                }
                break;
            }
        }
    }
}

std::optional<InstanceMemo::FolderNode> InstanceMemo::nodeOf(const QString& folder)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    // Device and inode together tell one folder from another, whatever name it has.
    return FolderNode{quint64(info.st_dev), quint64(info.st_ino)};
}

const std::vector<InstanceDeliveryReader::ClaudeSessionFile>* InstanceMemo::sessionsUnchanged(const QString& folder) const
{
    if (m_fd < 0 || !m_sessionsWatched || !m_sessions || folder != m_sessionsFolder)
        return nullptr;
    // Another folder moved in under the name (or a folder above it moved) leaves the watch on the old one.
    if (!m_sessionsNode || nodeOf(folder) != m_sessionsNode)
        return nullptr;
    // An empty list is a valid answer too: it means no session files, while null means read again.
    // The pointer holds until the kept list is next dropped or replaced.
    return &*m_sessions;
}

void InstanceMemo::watchSessionsBeforeReading(const QString& folder)
{
    m_sessions.reset();
    ++m_sessionReadings;
    if (m_fd < 0)
        return;
    // The node is taken before the watch is set. If the folder is swapped in between, the node is
    // the old one's, and sessionsUnchanged refuses the list.
    const std::optional<FolderNode> node = nodeOf(folder);
    m_sessionsFolder = folder;
    m_sessionsNode = node;
    // Every name in it is followed; a link's target changes without a word to the watch.
    m_sessionsWatched = node && watchTree(folder, {QString(), Watched::Kind::Sessions});
}

void InstanceMemo::keepSessions(std::vector<InstanceDeliveryReader::ClaudeSessionFile> files)
{
    if (m_fd >= 0 && m_sessionsWatched)
        m_sessions = std::move(files);
}

void InstanceMemo::changed(const QString& key)
{
    m_kept.remove(key);
}

void InstanceMemo::allChanged()
{
    m_kept.clear();
    m_sessions.reset();
}

const InstanceMemo::Kept* InstanceMemo::unchanged(const QString& name) const
{
    if (m_fd < 0 || !m_sharedWatched)
        return nullptr;
    const auto it = m_kept.constFind(name);
    // The pointer leads into the hash, so it must not be used after a later keep, keepOnly or
    // beginListing.
    return it == m_kept.constEnd() ? nullptr : &*it;
}

void InstanceMemo::watchBeforeReading(const QString& stateDir, const QString& name)
{
    m_kept.remove(name);
    m_unwatched.remove(name);
    ++m_readings;
    if (m_fd < 0)
        return;
    bool whole = watchTree(stateDir + QStringLiteral("/instances/") + name, {name, Watched::Kind::Tree});
    const QString undelivered = stateDir + QStringLiteral("/undelivered/") + name;
    struct stat info {};
    // No undelivered folder is no failure: its making is told by the watches above it. If
    // something is there, it must be a real folder that can be watched whole.
    if (::lstat(QFile::encodeName(undelivered).constData(), &info) == 0)
        whole = S_ISDIR(info.st_mode) && watchTree(undelivered, {name, Watched::Kind::Tree}) && whole;
    if (!whole)
        m_unwatched.insert(name);
}

void InstanceMemo::keep(const QString& name, std::optional<Kept> kept)
{
    // A change during the reading does not stop the keeping here: its event waits in the queue,
    // and the next beginListing drops the reading.
    if (!kept || m_fd < 0 || !m_sharedWatched || m_unwatched.contains(name))
        return;
    m_kept.insert(name, std::move(*kept));
}

void InstanceMemo::keepOnly(const QSet<QString>& names)
{
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (names.contains(it.key()))
            ++it;
        else
            it = m_kept.erase(it);
    }
    // Names that are gone leave this set too, so it does not grow with instances that no longer
    // exist.
    m_unwatched.intersect(names);
}

} // namespace orvane
