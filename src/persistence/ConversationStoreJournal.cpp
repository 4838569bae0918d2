/*
 * Keeps a log of entry changes beside a larger entries file: open replays what an earlier run
 * left, append adds lines, and landed cuts away what a full save already holds. m_lock guards the
 * file and its offsets, m_syncLock the queue of open descriptors that append hands to the
 * background thread in syncLoop. The byte at offset x sits at position x - m_base in the file, and
 * m_end - m_base is the length the file should have. open belongs before the first append, because
 * it removes a torn tail that a new line would otherwise be glued to.
 */
#include "persistence/ConversationStoreJournal.h"

#include "base/WholeFileWrite.h"
#include "model/common/Json.h"
#include "model/common/Log.h"
#include "persistence/JSONFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <expected>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// These two words are the format on the disk: after a change of either, readLine refuses the lines
// already written with the old one.
const QString kPut = QStringLiteral("put");
const QString kRemoved = QStringLiteral("removed");

// Reads errno, so it has to run before another call can overwrite it; append and syncLoop take the
// text before they truncate or close.
QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

std::expected<ConversationStoreJournal::Record, QString> readLine(const QByteArray& line, const QDateTime& readingTime)
{
    auto parsed = json::parse(line);
    if (!parsed)
        return std::unexpected(QStringLiteral("not JSON: ") + parsed.error());
    if (!parsed->isObject())
        return std::unexpected(QStringLiteral("not an object"));
    const QJsonObject object = parsed->toObject();
    // Tested first, so a line that holds both keys counts as a put.
    if (object.contains(kPut)) {
        auto entry = ConversationEntry::fromJson(object.value(kPut), readingTime);
        if (!entry)
            return std::unexpected(entry.error().text());
        const QUuid id = entry->id;
        return ConversationStoreJournal::Record{id, std::move(*entry)};
    }
    if (object.contains(kRemoved)) {
        const auto id = json::decode<QUuid>(object.value(kRemoved));
        if (!id)
            return std::unexpected(QStringLiteral("the removed entry has no id"));
        return ConversationStoreJournal::Record{*id, std::nullopt};
    }
    return std::unexpected(QStringLiteral("neither a put nor a removal"));
}

QByteArray line(const QJsonObject& object)
{
    // Compact JSON holds no line feed: every one inside a string is escaped.
    const auto bytes = storefile::encode(object, json::Layout::Compact);
    return bytes ? *bytes + '\n' : QByteArray();
}

} // namespace

ConversationStoreJournal::ConversationStoreJournal(QString path, Sync sync)
    : m_path(std::move(path))
    , m_sync(sync ? std::move(sync) : Sync([](int fd) { return ::fdatasync(fd); }))
{
}

ConversationStoreJournal::~ConversationStoreJournal()
{
    {
        std::lock_guard guard(m_syncLock);
        // Set under the lock that the thread tests it with. Without it the change could fall
        // between that test and the sleep, the wake-up would be missed, and join would wait
        // forever.
        m_stopping = true;
    }
    m_syncWanted.notify_all();
    // The thread flushes what was handed to it before it ends.
    if (m_syncer.joinable())
        m_syncer.join();
}

void ConversationStoreJournal::setSyncFailed(std::function<void()> failed)
{
    std::lock_guard guard(m_failedLock);
    m_failed = std::move(failed);
}

void ConversationStoreJournal::finishSyncs()
{
    std::unique_lock guard(m_syncLock);
    // The goal is fixed on entry, so appends that arrive during the wait do not prolong it. With 5
    // handed over and 3 synced, this returns once m_synced reaches 5, even if m_handed is 7 by
    // then.
    const quint64 wanted = m_handed;
    m_syncDone.wait(guard, [&] { return m_synced >= wanted; });
}

void ConversationStoreJournal::syncLoop()
{
    std::unique_lock guard(m_syncLock);
    for (;;) {
        m_syncWanted.wait(guard, [&] { return m_stopping || !m_unsynced.empty(); });
        // The empty queue ends the loop, not m_stopping: a stop that comes with files still queued
        // gets another round first.
        if (m_unsynced.empty())
            return;
        std::vector<int> files;
        // Takes the whole batch and then lets go of the lock, so append can queue more while the
        // disk is busy. The descriptors now belong to this thread.
        files.swap(m_unsynced);
        guard.unlock();
        bool failed = false;
        QString reason;
        // Every file, in order: a rewrite between two appends makes them different files.
        for (const int fd : files) {
            int result = m_sync(fd);
            while (result != 0 && errno == EINTR)
                result = m_sync(fd);
            if (result != 0 && !failed) {
                failed = true;
                reason = systemError();
            }
            ::close(fd);
        }
        if (failed) {
            qCCritical(lcLifecycle, "cannot flush %s to the disk: %s", qUtf8Printable(QFileInfo(m_path).fileName()),
                       qUtf8Printable(reason));
            // Runs before m_synced is raised, so a finishSyncs waiting for this batch returns
            // after the callback is done. The callback must therefore not call finishSyncs, nor
            // setSyncFailed, whose lock is held here: either would block this thread for good.
            std::lock_guard told(m_failedLock);
            if (m_failed)
                m_failed();
        }
        guard.lock();
        // Failed flushes count as well; otherwise finishSyncs would wait forever after a disk
        // error.
        m_synced += files.size();
        m_syncDone.notify_all();
    }
}

QString ConversationStoreJournal::pathFor(const QString& entriesPath)
{
    // Cuts off the last extension and keeps earlier dots: "a.b.json" gives "a.b.journal".
    const QFileInfo info(entriesPath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".journal"));
}

QByteArray ConversationStoreJournal::putLine(const ConversationEntry& entry)
{
    return line(QJsonObject{{kPut, entry.toJson()}});
}

QByteArray ConversationStoreJournal::removedLine(const QUuid& id)
{
    return line(QJsonObject{{kRemoved, json::uuidText(id)}});
}

ConversationStoreJournal::Opening ConversationStoreJournal::open(const QDateTime& readingTime)
{
    std::lock_guard guard(m_lock);
    const QByteArray name = QFileInfo(m_path).fileName().toUtf8();
    Opening opening;
    // Offsets go on from where they stand instead of starting again at 0. The early returns below
    // leave the two equal, which reads as size 0.
    m_base = m_end;
    // Left by a rewrite of the journal that a kill cut short; nothing of it counts.
    storefile::removeStaleTemporaries(m_path);
    auto bytes = storefile::readRegularFile(m_path);
    if (!bytes) {
        const storefile::ReadRefusal& refusal = bytes.error();
        // A link whose target is gone can look missing too, yet its name is taken and append
        // refuses to open links. Such a link goes on to be set aside below.
        if (refusal.kind == storefile::RefusalKind::Missing && !QFileInfo(m_path).isSymLink()) {
            opening.whole = !storefile::setAsideUnseen(m_path);
            return opening;
        }
        opening.whole = false;
        if (refusal.kind == storefile::RefusalKind::NotRegular) {
            // Not a file this program wrote: left where it is and never written to.
            m_usable = false;
            qCCritical(lcLifecycle, "cannot read %s: %s; it is left in place and not written to", name.constData(),
                       qUtf8Printable(refusal.reason));
            return opening;
        }
        if (storefile::setAsideNoted(m_path, refusal.reason).isEmpty())
            m_usable = false;
        return opening;
    }

    // A line is whole only with its line feed: what follows the last one is a write that was
    // cut short, of a message that was never shown as sent.
    const qsizetype lastFeed = bytes->lastIndexOf('\n');
    // With 120 bytes and the last feed at 99, the first 100 are complete and 20 are torn. With no
    // feed at all lastFeed is -1, so nothing is complete and the whole file is the tail.
    const QByteArray complete = bytes->left(lastFeed + 1);
    const qsizetype tornBytes = bytes->size() - complete.size();
    const bool torn = tornBytes > 0;
    std::optional<QString> failure;
    if (tornBytes > kLongestAppend) {
        // No write of ours was that long: something else wrote it, and it is kept aside.
        qCCritical(lcState, "the last line of %s has no line feed and is %lld bytes long, more than any write of it",
                   name.constData(), static_cast<long long>(tornBytes));
        failure = QStringLiteral("an unfinished last line of %1 bytes").arg(tornBytes);
    } else if (torn) {
        qCWarning(lcState, "dropped the unfinished last line of %s (%lld bytes): its write was cut short",
                  name.constData(), static_cast<long long>(tornBytes));
    }

    QByteArray readable;
    qsizetype at = 0;
    int lineNumber = 0;
    while (at < complete.size()) {
        const qsizetype feed = complete.indexOf('\n', at);
        const QByteArray text = complete.mid(at, feed - at);
        at = feed + 1;
        // Blank lines are counted too, so the number in the log matches the place in the file.
        ++lineNumber;
        if (text.trimmed().isEmpty())
            continue;
        auto record = readLine(text, readingTime);
        if (!record) {
            qCCritical(lcState, "line %d of %s cannot be read: %s", lineNumber, name.constData(),
                       qUtf8Printable(record.error()));
            // Each bad line is logged, but the first problem is the one noted with the copy set
            // aside; a tail that is too long comes before them.
            if (!failure)
                failure = QStringLiteral("line %1: %2").arg(lineNumber).arg(record.error());
            continue;
        }
        opening.records.push_back(std::move(*record));
        readable += text + '\n';
    }

    // Setting aside comes before the rewrite, which would otherwise destroy the unreadable bytes.
    // If no line was readable, the rewrite removes the file.
    if (failure) {
        opening.whole = false;
        if (storefile::setAsideNoted(m_path, *failure).isEmpty()) {
            // Neither moved nor copied: the only copy of the unreadable line stays untouched.
            m_usable = false;
            return opening;
        }
        if (!rewrite(readable))
            m_usable = false;
    } else if (torn && !rewrite(readable)) {
        m_usable = false;
    }
    opening.whole = opening.whole && !storefile::setAsideUnseen(m_path);
    // Measured after any rewrite, so dropped lines and a torn tail are not counted.
    m_end = m_base + static_cast<quint64>(QFileInfo(m_path).exists() ? QFileInfo(m_path).size() : 0);
    return opening;
}

bool ConversationStoreJournal::append(const QByteArray& lines)
{
    if (lines.isEmpty())
        return true;
    std::lock_guard guard(m_lock);
    const QByteArray name = QFileInfo(m_path).fileName().toUtf8();
    if (!m_usable)
        return false;
    // Refused before the file is touched. open relies on this limit when it takes a longer
    // unfinished tail for someone else's.
    if (lines.size() > kLongestAppend) {
        qCWarning(lcState, "%lld bytes are more than %s takes at once; they go to the entries file",
                  static_cast<long long>(lines.size()), name.constData());
        return false;
    }
    // Not through a link, and never blocking on something that is not a file.
    const int fd = ::open(QFile::encodeName(m_path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        qCCritical(lcLifecycle, "cannot open %s: %s", name.constData(), qUtf8Printable(systemError()));
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        qCCritical(lcLifecycle, "cannot write %s: it is not a regular file", name.constData());
        return false;
    }
    const auto size = static_cast<quint64>(info.st_size);
    // Changed behind this store's back: what is there counts as just before the new lines.
    if (size != m_end - m_base) {
        // m_end does not go back, since a save under way may have recorded it. With base 100, end
        // 150 and a file of 30 bytes, the end stays 150 and the base becomes 120. With base 0, end
        // 50 and 80 bytes, the end becomes 80; without the max, the unsigned subtraction would
        // wrap.
        m_end = std::max(m_end, size);
        m_base = m_end - size;
    }
    qsizetype written = 0;
    bool failed = false;
    // One write may take just part of the bytes, so the loop goes on from where it stopped.
    while (written < lines.size()) {
        const ssize_t n = ::write(fd, lines.constData() + written, static_cast<size_t>(lines.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed = true;
            break;
        }
        written += n;
    }
    if (failed) {
        const QString reason = systemError();
        // Half a line would glue itself to the next one.
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            qCCritical(lcLifecycle, "cannot cut %s back: %s", name.constData(), qUtf8Printable(systemError()));
            // A line glued to that half would be lost at the replay: messages go whole into the file.
            m_usable = false;
        }
        ::close(fd);
        qCCritical(lcLifecycle, "cannot write %s: %s", name.constData(), qUtf8Printable(reason));
        return false;
    }
    // Moved after the last byte is written: on the failure path the offsets still fit a file cut
    // back to `size`.
    m_end += static_cast<quint64>(lines.size());
    // Flushed on the journal's thread, which closes the file.
    {
        // m_lock is still held here, so the queue has the order of the writes. With the push the
        // descriptor passes to the thread, and append must not use it again.
        std::lock_guard handing(m_syncLock);
        m_unsynced.push_back(fd);
        ++m_handed;
        if (!m_syncer.joinable())
            m_syncer = std::thread([this] { syncLoop(); });
    }
    m_syncWanted.notify_one();
    return true;
}

quint64 ConversationStoreJournal::end() const
{
    std::lock_guard guard(m_lock);
    return m_end;
}

quint64 ConversationStoreJournal::size() const
{
    std::lock_guard guard(m_lock);
    return m_end - m_base;
}

quint64 ConversationStoreJournal::landedChange() const
{
    std::lock_guard guard(m_lock);
    return m_landedChange;
}

void ConversationStoreJournal::landed(quint64 end, quint64 change)
{
    std::lock_guard guard(m_lock);
    // Raised even when no cut follows, because the save itself is on the disk. The max keeps an
    // older save that reports late from lowering it.
    m_landedChange = std::max(m_landedChange, change);
    if (!m_usable || end <= m_base)
        return;
    // Nothing was added after the snapshot, so the file can go. Its length is then 0, as is m_end
    // - m_base, and the next append creates it again.
    if (end >= m_end) {
        if (rewrite({}))
            m_base = m_end;
        return;
    }
    // Lines written after the save's snapshot stay.
    auto bytes = storefile::readRegularFile(m_path);
    // With base 100, end() at 250 and a save up to 180, cut is 80: the first 80 bytes go, the
    // other 70 stay, and the base becomes 180.
    const auto cut = static_cast<qsizetype>(end - m_base);
    if (!bytes || bytes->size() < cut) {
        qCWarning(lcState, "%s changed behind the store; it is left as it is", qUtf8Printable(QFileInfo(m_path).fileName()));
        return;
    }
    // The base moves after a successful rewrite only. If it fails, the old lines are still there
    // and a later save can cut them.
    if (rewrite(bytes->mid(cut)))
        m_base = end;
}

// Callers hold m_lock and correct the offsets themselves: open measures the file again, landed
// moves m_base.
bool ConversationStoreJournal::rewrite(const QByteArray& bytes)
{
    const QByteArray name = QFileInfo(m_path).fileName().toUtf8();
    if (bytes.isEmpty()) {
        // A file that is already gone is the wanted result, so ENOENT counts as success.
        if (::unlink(QFile::encodeName(m_path).constData()) == 0 || errno == ENOENT)
            return true;
        qCCritical(lcLifecycle, "cannot remove %s: %s", name.constData(), qUtf8Printable(systemError()));
        return false;
    }
    // Whole or not at all: a journal cut short on a full disk would lose the lines it keeps.
    if (const auto failure = WholeFileWrite::writeFile(m_path, bytes, WholeFileWrite::Mode::OwnerOnly)) {
        qCCritical(lcLifecycle, "cannot write %s: %s", name.constData(), qUtf8Printable(failure->text));
        return false;
    }
    return true;
}

} // namespace orvane
