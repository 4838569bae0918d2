#pragma once

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace orvane::platform {

// One folder being watched; the watch ends when this goes.
class FolderWatch {
public:
    virtual ~FolderWatch() = default;
    [[nodiscard]] virtual const QString& path() const = 0;
};

// Changes in a folder (one level: files made, written and closed, moved in, removed, their
// attributes changed), reported on the main thread once per burst. Main thread only.
class FolderEvents {
public:
    virtual ~FolderEvents() = default;
    // None when the folder cannot be watched (missing, not readable, no watches left): the
    // caller tries again later. `onChange` never comes once the watch is gone.
    [[nodiscard]] virtual std::unique_ptr<FolderWatch> watch(const QString& path, std::function<void()> onChange) = 0;
};

// Linux inotify, one descriptor per watch read through a socket notifier; the changes of a
// burst come as one `onChange`, `coalesceMs` after its first change.
class InotifyFolderEvents final : public FolderEvents {
public:
    static constexpr int kCoalesceMs = 3000;
    explicit InotifyFolderEvents(int coalesceMs = kCoalesceMs);
    [[nodiscard]] std::unique_ptr<FolderWatch> watch(const QString& path, std::function<void()> onChange) override;

private:
    int m_coalesceMs;
};

} // namespace orvane::platform
