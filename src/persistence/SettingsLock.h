#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QString>

#include <chrono>
#include <optional>

namespace orvane {

// The lock of the settings file ("NAME.lock", in QLockFile's own form, so that any Qt program
// writing the same file waits for it too), taken over at once when nobody can be holding it:
// a lock whose content cannot be read (left empty by a kill between its creation and its
// content), of a process that is gone, or of a number that came round to a process started
// after the lock was written. QLockFile alone takes an empty lock for a live one for its 30 s
// stale time. A lock held by a live process (its native lock is taken) is waited for, once
// said in the log, up to the patience given. Not shared between threads.
class SettingsLock final {
public:
    enum class Owner { None, Live, Gone, Unknown, OtherHost, NotAFile };
    struct Holder {
        Owner owner = Owner::None;
        qint64 pid = 0;
        QString program;
        QDateTime writtenAt;
    };

    explicit SettingsLock(const QString& path);
    ~SettingsLock();
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;

    // True once held. False when a live owner kept it for the whole patience, or the lock
    // cannot be made (the reason in the log).
    [[nodiscard]] bool take(std::chrono::milliseconds patience);
    void release();

    // Who holds the lock at `path` now, as far as can be told without taking it.
    [[nodiscard]] static Holder holder(const QString& path);

private:
    QString m_path;
    QLockFile m_lock;
};

} // namespace orvane
