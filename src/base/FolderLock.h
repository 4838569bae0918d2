#pragma once

#include <QString>

namespace orvane {

// An exclusive lock on a folder for as long as the object holds it: flock on the folder
// itself, so nothing is written into it. The kernel lets go when the process ends, in a
// crash too, so a lock is never stale. Other processes, and other FolderLocks of this one,
// are refused while it is held. Not thread-safe.
class FolderLock final {
public:
    enum class Hold {
        Held,
        // Another holder has it.
        HeldElsewhere,
        // No folder given, or it cannot be made or opened, or its file system knows no such locks.
        Unlockable,
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Holds `folder` (made when missing) and lets the folder held before go. The folder
    // already held is kept as it is: a second open of it would be refused by this very lock.
    Hold take(const QString& folder);
    void release();

    [[nodiscard]] bool held() const { return m_fd >= 0; }
    // What the last take answered; Unlockable before any.
    [[nodiscard]] Hold last() const { return m_last; }
    // The folder of the last take, links resolved.
    [[nodiscard]] const QString& folder() const { return m_folder; }

private:
    int m_fd = -1;
    Hold m_last = Hold::Unlockable;
    QString m_folder;
};

} // namespace orvane
