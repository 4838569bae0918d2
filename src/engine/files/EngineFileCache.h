#pragma once

#include "base/Clock.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace orvane {

// The bytes of engine files kept from one reading to the next, so a poll over many instances
// reads again only what changed. A file is served from here while it is the same file in the
// same state: device and inode, size, and its modification and status-change times to the
// nanosecond (a rewrite or a rename over it moves the status-change time, which no program
// can set back). Timestamps advance in coarse steps, so two writes close together can leave
// the same times: a file whose status changed less than kSettling before it was read is read
// again every time until it has been quiet that long. What it serves is what
// BoundedFile::read would give. Safe from any thread.
class EngineFileCache final {
public:
    // How long a file must have been unchanged when it is read before its bytes are kept.
    static constexpr qint64 kSettlingMs = 2000;
    // Files larger than this are never kept; past kMaxBytes in all, everything is dropped.
    static constexpr qint64 kMaxFileBytes = 1024 * 1024;
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    // `now` is the wall clock the settling is measured on (the system's when empty).
    explicit EngineFileCache(Clock now = {});

    // As BoundedFile::read, from the kept bytes when the file did not change.
    [[nodiscard]] std::optional<QByteArray> read(const QString& path, qint64 maxBytes);

    // As json::parseObject of read's bytes; the object is kept with the bytes, so a file
    // that did not change is not parsed again either.
    [[nodiscard]] std::optional<QJsonObject> readObject(const QString& path, qint64 maxBytes);

    // Called with the path of every read that goes to the disk (tests count them).
    void setReadObserver(std::function<void(const QString& path)> observer);

    // While it lives, enginefiles::readBytes on this thread reads through `cache`.
    class Use final {
    public:
        explicit Use(EngineFileCache& cache);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        EngineFileCache* m_previous;
    };
    // The cache this thread reads through, or null.
    [[nodiscard]] static EngineFileCache* current();

private:
    struct Stamp {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Kept {
        Stamp stamp;
        QByteArray bytes;
        // The bytes parsed as an object, once asked for: nothing inside when they are none.
        std::optional<std::optional<QJsonObject>> object;
    };

    void forget(const QString& path);

    Clock m_now;
    std::mutex m_mutex;
    QHash<QString, Kept> m_kept;
    qint64 m_keptBytes = 0;
    std::function<void(const QString&)> m_observer;
};

} // namespace orvane
