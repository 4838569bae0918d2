#include "engine/files/EngineFileCache.h"

#include "base/BoundedFile.h"
#include "model/common/Json.h"

#include <QFile>

#include <cerrno>

#include <sys/stat.h>

namespace orvane {

namespace {

thread_local EngineFileCache* t_current = nullptr;

qint64 nanoseconds(const timespec& t)
{
    return qint64(t.tv_sec) * 1'000'000'000 + qint64(t.tv_nsec);
}

} // namespace

EngineFileCache::EngineFileCache(Clock now)
    : m_now(std::move(now))
{
}

void EngineFileCache::setReadObserver(std::function<void(const QString& path)> observer)
{
    const std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
}

std::optional<QByteArray> EngineFileCache::read(const QString& path, qint64 maxBytes)
{
    // Taken before the file is looked at: a change after this moment gets a later time.
    const qint64 readingNs = timeNow(m_now).toMSecsSinceEpoch() * 1'000'000;
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        const int error = errno;
        forget(path);
        // Gone: BoundedFile::read gives nothing either. Anything else it decides itself.
        if (error == ENOENT || error == ENOTDIR)
            return std::nullopt;
        return BoundedFile::read(path, maxBytes);
    }
    if (!S_ISREG(info.st_mode)) {
        forget(path);
        return BoundedFile::read(path, maxBytes);
    }
    const Stamp stamp{quint64(info.st_dev), quint64(info.st_ino), qint64(info.st_size), nanoseconds(info.st_mtim),
                      nanoseconds(info.st_ctim)};
    std::function<void(const QString&)> observer;
    {
        const std::lock_guard lock(m_mutex);
        if (const auto it = m_kept.constFind(path); it != m_kept.constEnd()) {
            if (it->stamp == stamp && stamp.size <= maxBytes)
                return it->bytes;
            m_keptBytes -= it->bytes.size();
            m_kept.erase(it);
        }
        observer = m_observer;
    }
    if (observer)
        observer(path);
    std::optional<QByteArray> bytes = BoundedFile::read(path, maxBytes);
    const bool settled = stamp.changedNs + kSettlingMs * 1'000'000 < readingNs;
    if (!bytes || !settled || bytes->size() != stamp.size || stamp.size > kMaxFileBytes)
        return bytes;
    const std::lock_guard lock(m_mutex);
    if (m_keptBytes + bytes->size() > kMaxBytes) {
        m_kept.clear();
        m_keptBytes = 0;
    }
    m_kept.insert(path, Kept{stamp, *bytes, {}});
    m_keptBytes += bytes->size();
    return bytes;
}

std::optional<QJsonObject> EngineFileCache::readObject(const QString& path, qint64 maxBytes)
{
    const std::optional<QByteArray> bytes = read(path, maxBytes);
    if (!bytes)
        return std::nullopt;
    // Served from what is kept when it shares the kept bytes; a file read again since (or
    // never kept) is parsed from what was read.
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_kept.constFind(path);
        if (it != m_kept.constEnd() && it->bytes.isSharedWith(*bytes) && it->object)
            return *it->object;
    }
    std::optional<QJsonObject> object = json::parseObject(*bytes);
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_kept.find(path); it != m_kept.end() && it->bytes.isSharedWith(*bytes))
        it->object = object;
    return object;
}

void EngineFileCache::forget(const QString& path)
{
    const std::lock_guard lock(m_mutex);
    if (const auto it = m_kept.constFind(path); it != m_kept.constEnd()) {
        m_keptBytes -= it->bytes.size();
        m_kept.erase(it);
    }
}

EngineFileCache::Use::Use(EngineFileCache& cache)
    : m_previous(t_current)
{
    t_current = &cache;
}

EngineFileCache::Use::~Use()
{
    t_current = m_previous;
}

EngineFileCache* EngineFileCache::current()
{
    return t_current;
}

} // namespace orvane
