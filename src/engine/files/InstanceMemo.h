#pragma once

#include "engine/files/InstanceDeliveryReader.h"
#include "model/snapshot/EngineInstance.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <mutex>
#include <optional>

namespace orvane {

// The readings of engine instances kept from one poll to the next, so a poll that changed
// nothing does not look at an instance's files at all. Changes are told by inotify: every
// folder of an instance is watched before it is read, and so are the instance's undelivered
// copies, the state folder's decision log and audit states and the instances folder itself
// and Claude Code's session files, whose folder is also looked at on every listing (a folder
// moved in under its name tells the watch nothing). A reading is kept only while no change
// came for it; the parts that follow live processes (the watchdog, a pipeline and Claude
// Code's session, each by the process its file named, and the size of the peers' partial
// output) and a reading that took the poll's own time for an undated record are read again
// every time. When inotify is missing or out of watches, nothing is kept. Safe from any
// thread; one reading at a time (`lock`).
class InstanceMemo final {
public:
    InstanceMemo();
    ~InstanceMemo();
    InstanceMemo(const InstanceMemo&) = delete;
    InstanceMemo& operator=(const InstanceMemo&) = delete;

    // What a kept reading holds besides the instance: what its live parts are read from, as
    // the instance's files said (they did not change since).
    struct Kept {
        SupervisorInstance instance;
        std::optional<qint32> watchdogPid;
        bool pendingMessages = false;
        std::optional<qint64> pipelinePid;
        std::optional<InstanceDeliveryReader::PeerRecord> peerClaude;
        std::optional<InstanceDeliveryReader::PeerRecord> peerCodex;
    };

    // Held for a whole listing.
    [[nodiscard]] std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }

    // Takes in the changes that came since the last call; starts the watches of the state
    // folder's shared files on the first. Under lock().
    void beginListing(const QString& stateDir);
    // The kept reading of the instance when nothing it was read from changed since. Under lock().
    [[nodiscard]] const Kept* unchanged(const QString& name) const;
    // Before the instance's files are read: drops its kept reading and watches its folders,
    // so a change during the reading is seen by the next. Under lock().
    void watchBeforeReading(const QString& stateDir, const QString& name);
    // After the reading (nothing when it gave no instance). Under lock().
    void keep(const QString& name, std::optional<Kept> kept);
    // Only the names of this listing stay. Under lock().
    void keepOnly(const QSet<QString>& names);

    // Claude Code's session files as an earlier listing read them from `folder`, when nothing
    // in it changed since. Under lock().
    [[nodiscard]] const std::vector<InstanceDeliveryReader::ClaudeSessionFile>* sessionsUnchanged(const QString& folder) const;
    // Before the session files are read: drops those kept and watches their folder. Under lock().
    void watchSessionsBeforeReading(const QString& folder);
    // After the reading. Under lock().
    void keepSessions(std::vector<InstanceDeliveryReader::ClaudeSessionFile> files);

    // Instances read from their files since the memo was made (tests count them).
    [[nodiscard]] int readings() const { return m_readings; }
    // Readings of Claude Code's session files since the memo was made (tests count them).
    [[nodiscard]] int sessionReadings() const { return m_sessionReadings; }

private:
    struct Watched {
        QString key;          // the instance it belongs to; empty for the shared files
        enum class Kind { Tree, Names, Shared, Sessions } kind = Kind::Tree;
    };
    struct FolderNode {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FolderNode&) const = default;
    };

    int addWatch(const QString& path, Watched watched);
    bool watchTree(const QString& root, const Watched& watched);
    [[nodiscard]] static std::optional<FolderNode> nodeOf(const QString& folder);
    void drain();
    void changed(const QString& key);
    void allChanged();

    std::mutex m_mutex;
    int m_fd = -1;
    bool m_triedInotify = false;
    bool m_sharedWatched = false;
    QString m_stateDir;
    QHash<int, Watched> m_watches;
    QHash<QString, Kept> m_kept;
    // Instances whose watches could not all be set: never kept.
    QSet<QString> m_unwatched;
    int m_readings = 0;
    QString m_sessionsFolder;
    std::optional<FolderNode> m_sessionsNode;
    bool m_sessionsWatched = false;
    std::optional<std::vector<InstanceDeliveryReader::ClaudeSessionFile>> m_sessions;
    int m_sessionReadings = 0;
};

} // namespace orvane
