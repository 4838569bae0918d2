#include "persistence/JSONFile.h"
#include "base/SetAside.h"

#include "model/common/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::storefile {

namespace {

bool present(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QString markerPath(const QString& path)
{
    return path + QStringLiteral(".set-aside");
}

// Notes the aside name in the marker, which outlives this launch: repairs stay off until
// the user has seen what was set aside.
void noteSetAside(const QString& path, const QString& aside)
{
    QFile marker(markerPath(path));
    const QByteArray line = QFileInfo(aside).fileName().toUtf8() + '\n';
    // Unbuffered: a note that did not land on a full disk is told, not taken for written.
    if (marker.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)
        && marker.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && marker.write(line) == line.size())
        return;
    qCCritical(lcLifecycle, "could not note that %s was set aside: %s", QFileInfo(path).fileName().toUtf8().constData(),
               qUtf8Printable(marker.errorString()));
}

// Moves aside and notes it in the marker; when the file cannot be set aside, the writer is
// told to leave it alone.
QString setAside(CoalescedWrites& writer, const QString& path, const QString& reason)
{
    const QString aside = moveAside(path, reason);
    if (!aside.isEmpty()) {
        noteSetAside(path, aside);
        return aside;
    }
    writer.holdBack(path);
    return {};
}

} // namespace

// QSaveFile writes beside the file as "NAME.XXXXXX" (six letters and digits) and renames;
// a process killed in between leaves that file behind for good. Removed when the store
// loads, under the file's lock, so no write of this process is under way. A suffix of
// lower-case letters only reads like a name a person chose ("NAME.backup") and is left.
void removeStaleTemporaries(const QString& path)
{
    const QFileInfo info(path);
    static const QRegularExpression suffix(QStringLiteral("^[A-Za-z0-9]{6}$"));
    static const QRegularExpression word(QStringLiteral("^[a-z]{6}$"));
    const QDir folder = info.absoluteDir();
    const QString prefix = info.fileName() + QLatin1Char('.');
    const QStringList candidates
        = folder.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : candidates) {
        const QString tail = name.mid(prefix.size());
        if (!name.startsWith(prefix) || !suffix.match(tail).hasMatch() || word.match(tail).hasMatch())
            continue;
        const QString candidate = folder.filePath(name);
        struct stat status {};
        if (::lstat(QFile::encodeName(candidate).constData(), &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_uid != ::geteuid())
            continue;
        if (QFile::remove(candidate))
            qCInfo(lcLifecycle, "removed %s, left by a write that did not finish", name.toUtf8().constData());
    }
}

QString moveAside(const QString& path, const QString& reason)
{
    const QByteArray name = QFileInfo(path).fileName().toUtf8();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (const std::optional<QString> moved = setAsideCorrupt(path, now)) {
        qCCritical(lcLifecycle, "moved unreadable %s aside as %s: %s", name.constData(),
                   QFileInfo(*moved).fileName().toUtf8().constData(), qUtf8Printable(reason));
        return *moved;
    }
    // What cannot be moved is copied aside instead, under a name of its own.
    for (int n = 1; n <= 100; ++n) {
        const QString candidate = corruptName(path, now, n);
        if (present(candidate))
            continue;
        const QByteArray asideName = QFileInfo(candidate).fileName().toUtf8();
        if (QFile::copy(path, candidate)) {
            qCCritical(lcLifecycle, "copied unreadable %s aside as %s: %s", name.constData(), asideName.constData(),
                       qUtf8Printable(reason));
            return candidate;
        }
        break;
    }
    qCCritical(lcLifecycle, "could not set unreadable %s aside; it will not be written over: %s", name.constData(),
               qUtf8Printable(reason));
    return {};
}

std::expected<void, ReadRefusal> readRegularFileInPieces(const QString& path, qint64 maxBytes,
                                                        const std::function<bool(qint64)>& sized,
                                                        const std::function<bool(QByteArrayView)>& piece)
{
    const auto failure = [](RefusalKind kind, QString reason) { return std::unexpected(ReadRefusal{kind, std::move(reason)}); };
    const auto systemError = [] { return QString::fromLocal8Bit(std::strerror(errno)); };
    // Non-blocking, so that a pipe under the file's name cannot hold the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return failure(errno == ENOENT ? RefusalKind::Missing : RefusalKind::Unreadable, systemError());
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const QString reason = systemError();
        ::close(fd);
        return failure(RefusalKind::Unreadable, reason);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return failure(RefusalKind::Unreadable, QStringLiteral("it is a folder"));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return failure(RefusalKind::NotRegular, QStringLiteral("it is not a regular file"));
    }
    if (info.st_size > maxBytes) {
        ::close(fd);
        return failure(RefusalKind::Unreadable, QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
    }
    if (sized && !sized(static_cast<qint64>(info.st_size))) {
        ::close(fd);
        return {};
    }
    qint64 total = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const QString reason = systemError();
            ::close(fd);
            return failure(RefusalKind::Unreadable, reason);
        }
        if (n == 0)
            break;
        // A file that grows while it is read is still bounded.
        if (total + n > maxBytes) {
            ::close(fd);
            return failure(RefusalKind::Unreadable, QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
        }
        total += n;
        if (!piece(QByteArrayView(buffer, n)))
            break;
    }
    ::close(fd);
    return {};
}

std::expected<QByteArray, ReadRefusal> readRegularFile(const QString& path, qint64 maxBytes)
{
    QByteArray bytes;
    const auto read = readRegularFileInPieces(
        path, maxBytes,
        [&](qint64 size) {
            bytes.reserve(static_cast<qsizetype>(size));
            return true;
        },
        [&](QByteArrayView piece) {
            bytes.append(piece);
            return true;
        });
    if (!read)
        return std::unexpected(read.error());
    return bytes;
}

std::optional<QByteArray> readUnwrittenFile(const QString& path, qint64 maxBytes)
{
    auto bytes = readRegularFile(path, maxBytes);
    if (bytes)
        return std::move(*bytes);
    // A link to nothing is present but missing: that is worth a word.
    if (bytes.error().kind == RefusalKind::Missing && !present(path))
        return std::nullopt;
    qCCritical(lcLifecycle, "cannot read %s: %s; it is left as it is", QFileInfo(path).fileName().toUtf8().constData(),
               qUtf8Printable(bytes.error().reason));
    return std::nullopt;
}

namespace {

Reading readLocked(CoalescedWrites& writer, const QString& path, const Acceptor& accept, const Parser& parse)
{
    removeStaleTemporaries(path);
    if (!present(path))
        return {};

    std::optional<QString> failure;
    QJsonValue json;
    if (auto bytes = readRegularFile(path); !bytes) {
        if (bytes.error().kind == RefusalKind::NotRegular) {
            // A pipe or a device is nothing this program wrote: it stays where it is, and
            // no write replaces it while this process runs.
            writer.holdBack(path);
            qCCritical(lcLifecycle, "cannot read %s: %s; it is left in place and will not be written over",
                       QFileInfo(path).fileName().toUtf8().constData(), qUtf8Printable(bytes.error().reason));
            return {LoadStatus::Corrupt, {}, {}};
        }
        // Missing here means a link to nothing: set aside like any unreadable file, so no
        // write follows the link out of the folder.
        failure = bytes.error().reason;
    } else if (auto parsed = parse ? parse(*bytes) : json::parse(*bytes); !parsed) {
        failure = QStringLiteral("not JSON: ") + parsed.error();
    } else if (auto rejected = accept(*parsed)) {
        failure = *rejected;
    } else {
        json = std::move(*parsed);
    }
    if (!failure)
        return {LoadStatus::Loaded, json, {}};
    return {LoadStatus::Corrupt, {}, setAside(writer, path, *failure)};
}

} // namespace

Reading read(CoalescedWrites& writer, const QString& path, const Acceptor& accept, const Parser& parse)
{
    writer.flush(path);
    const std::unique_lock fileGuard = writer.lockFile(path);
    Reading reading = readLocked(writer, path, accept, parse);
    reading.setAsideUnseen = setAsideUnseen(path);
    return reading;
}

QString setAsideNoted(const QString& path, const QString& reason)
{
    const QString aside = moveAside(path, reason);
    if (!aside.isEmpty())
        noteSetAside(path, aside);
    return aside;
}

bool setAsideUnseen(const QString& path)
{
    return QFileInfo::exists(markerPath(path));
}

void acknowledgeSetAside(const QString& path)
{
    QFile::remove(markerPath(path));
}

std::optional<QByteArray> encode(const QJsonValue& value, json::Layout layout)
{
    auto bytes = json::write(value, json::WriteOptions{layout, json::EscapeSlashes::No});
    if (!bytes)
        return std::nullopt;
    return std::move(*bytes);
}

} // namespace orvane::storefile
