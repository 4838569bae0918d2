#include "agents/ForeignJsonFile.h"

#include "model/common/Json.h"
#include "model/common/Log.h"
#include "persistence/JSONFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// What the file held at one moment: nothing (missing), or its bytes.
struct Reading {
    bool unreadable = false;
    std::optional<QByteArray> bytes = {}; // none: the file does not exist
    bool operator==(const Reading&) const = default;
};

// The owner's file through the bounded regular-file read: a pipe or a device under its name
// (or behind its link) is unreadable, so it is neither waited on nor written over.
Reading readNow(const QString& path)
{
    auto bytes = storefile::readRegularFile(path);
    if (!bytes)
        return bytes.error().kind == storefile::RefusalKind::Missing ? Reading{} : Reading{.unreadable = true};
    return Reading{.bytes = std::move(*bytes)};
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A new file beside `target`, created owner-only before anything is written into it.
std::optional<QString> writeBeside(const QString& target, const QByteArray& bytes)
{
    const QFileInfo info(target);
    QByteArray pattern = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()
                                           + QStringLiteral(".orvane-XXXXXX"));
    const int fd = ::mkstemp(pattern.data()); // mode 0600
    if (fd < 0)
        return std::nullopt;
    const QString temp = QFile::decodeName(pattern);
    const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        QFile::remove(temp);
        return std::nullopt;
    }
    return temp;
}

} // namespace

ForeignJsonFile::ForeignJsonFile(QString path)
    : m_path(std::move(path))
{
}

QString ForeignJsonFile::resolvedPath(const QString& path)
{
    QString current = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
    const QString existing = QFileInfo(current).canonicalFilePath();
    if (!existing.isEmpty())
        return existing;
    // A dangling link: follow the chain by hand (bounded, as the kernel bounds it).
    for (int hop = 0; hop < 40; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            break;
        const QString target = info.symLinkTarget();
        if (target.isEmpty())
            break;
        current = QDir::cleanPath(target);
    }
    const QFileInfo info(current);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? current : folder + QLatin1Char('/') + info.fileName();
}

ForeignJsonFile::Outcome ForeignJsonFile::update(WhenMissing missing, const Editor& edit) const
{
    const QString target = resolvedPath(m_path);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const Reading before = readNow(target);
        // Only a file that is not there starts empty: one that exists but cannot be read is
        // someone's data.
        if (before.unreadable || (!before.bytes && missing == WhenMissing::Refuse))
            return Outcome::Refused;
        QJsonObject top;
        if (before.bytes) {
            const auto parsed = json::parse(*before.bytes);
            if (!parsed || !parsed->isObject())
                return Outcome::Refused;
            top = parsed->toObject();
        }
        switch (edit(top)) {
        case Edit::Refuse:
            return Outcome::Refused;
        case Edit::Unchanged:
            return Outcome::Unchanged;
        case Edit::Write:
            break;
        }
        const auto bytes = json::write(top, {.layout = json::Layout::Compact, .escapeSlashes = json::EscapeSlashes::No});
        if (!bytes)
            return Outcome::Failed;
        const std::optional<QString> temp = writeBeside(target, *bytes);
        if (!temp) {
            qCWarning(lcState, "cannot write beside %s", qUtf8Printable(target));
            return Outcome::Failed;
        }
        if (m_beforeReplace)
            m_beforeReplace();
        // The owner may have written meanwhile: never replace what we did not read.
        if (readNow(target) != before) {
            QFile::remove(*temp);
            qCInfo(lcState, "%s changed while it was being updated; updating again", qUtf8Printable(target));
            continue;
        }
        if (::rename(QFile::encodeName(*temp).constData(), QFile::encodeName(target).constData()) != 0) {
            QFile::remove(*temp);
            qCWarning(lcState, "cannot replace %s", qUtf8Printable(target));
            return Outcome::Failed;
        }
        return Outcome::Written;
    }
    qCWarning(lcState, "%s kept changing; left as it is", qUtf8Printable(target));
    return Outcome::Failed;
}

} // namespace orvane
