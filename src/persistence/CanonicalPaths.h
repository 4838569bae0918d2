#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <mutex>

namespace orvane {

// One canonical form of a folder path, so folders named two ways compare equal: symbolic
// links that exist resolved, "." and ".." removed, no trailing "/" except for the root.
// Components that do not exist stay as written. Safe from any thread.
class CanonicalPaths final {
public:
    // Seconds of system uptime (not wall-clock time, so clock changes do not disturb the memo).
    using Uptime = std::function<double()>;

    // A memo of its own with `uptime` as its clock (tests); the system uptime when empty.
    explicit CanonicalPaths(Uptime uptime = {});

    // The process's memo: created on first use, never freed.
    [[nodiscard]] static CanonicalPaths& shared();

    // Computed afresh every time. A relative path is taken against the current folder.
    [[nodiscard]] static QString resolve(const QString& path);

    // Through the shared memo.
    [[nodiscard]] static QString canonicalPath(const QString& path);

    // Through this memo: an answer younger than 5 s of uptime is reused, keyed by the path
    // exactly as given; the memo is emptied when it holds 2,000 answers and another is stored.
    [[nodiscard]] QString canonical(const QString& path);
    [[nodiscard]] qsizetype memoSize() const;

    static constexpr double kFreshSeconds = 5.0;
    static constexpr qsizetype kMemoLimit = 2000;

private:
    struct Entry {
        QString value;
        double at = 0.0;
    };

    Uptime m_uptime;
    mutable std::mutex m_lock; // guards m_memo; never held while the file system is asked
    QHash<QString, Entry> m_memo;
};

} // namespace orvane
