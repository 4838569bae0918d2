/*
 * Puts new content under a file name through a QSaveFile that is renamed only at commit. Callers
 * run open, write and commit in that order; the first step to fail leaves its reason in m_failure,
 * which makes the later ones refuse until open is called again. The static helpers run the
 * sequence on a local object, so leaving early drops the unfinished file.
 */
#include "base/WholeFileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

} // namespace

bool WriteFailure::diskFull() const
{
    return code == ENOSPC || code == EDQUOT;
}

WholeFileWrite::WholeFileWrite(const QString& path, Mode mode)
    : m_path(path)
    , m_mode(mode)
{
}

WholeFileWrite::~WholeFileWrite()
{
    cancel();
}

bool WholeFileWrite::fail(int code, QString text)
{
    // The first reason is kept: after a write fails with ENOSPC, a commit ends here with code 0,
    // and failure() still tells of the full disk.
    if (!m_failure)
        m_failure = WriteFailure{code, text.isEmpty() && code != 0 ? systemText(code) : std::move(text)};
    if (m_file && !m_committed)
        m_file->cancelWriting();
    return false;
}

bool WholeFileWrite::open()
{
    m_failure.reset();
    m_committed = false;
    m_file = std::make_unique<QSaveFile>(m_path);
    errno = 0;
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const int code = errno;
        return fail(code, m_file->errorString());
    }
    // Set through the open handle before the first write, so no byte is written under the earlier
    // mode.
    if (m_mode == Mode::OwnerOnly && !QFileInfo(m_path).isSymLink() && ::fchmod(m_file->handle(), S_IRUSR | S_IWUSR) != 0) {
        const int code = errno;
        return fail(code, systemText(code));
    }
    return true;
}

bool WholeFileWrite::write(QByteArrayView bytes)
{
    if (!m_file || m_failure || m_committed)
        return fail(0, QStringLiteral("the file is not open for writing"));
    qsizetype done = 0;
    // One call may take less than it was given: of 10 bytes, 4 taken leaves 6 for the next round.
    // A count of 0 is a failure too, or the loop would never end.
    while (done < bytes.size()) {
        errno = 0;
        const qint64 n = m_file->write(bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            int code = errno;
            // Qt says ResourceError for a write only when the disk is full.
            if (code == 0 && m_file->error() == QFileDevice::ResourceError)
                code = ENOSPC;
            return fail(code, code != 0 ? systemText(code) : m_file->errorString());
        }
        done += n;
    }
    return true;
}

bool WholeFileWrite::commit()
{
    if (!m_file || m_failure || m_committed)
        return fail(0, QStringLiteral("the file is not open for writing"));
    if (!m_file->flush()) {
        const int code = errno;
        return fail(code, m_file->errorString());
    }
    // Synced before the rename, or a crash could leave the name on content that never reached the
    // disk.
    int synced = ::fdatasync(m_file->handle());
    while (synced != 0 && errno == EINTR)
        synced = ::fdatasync(m_file->handle());
    if (synced != 0) {
        const int code = errno;
        return fail(code, systemText(code));
    }
    if (m_file->error() != QFileDevice::NoError)
        return fail(m_file->error() == QFileDevice::ResourceError ? ENOSPC : 0, m_file->errorString());
    errno = 0;
    if (!m_file->commit()) {
        const int code = errno;
        // Set on failure too: QSaveFile closes the file in commit either way, so nothing is left
        // to cancel or try again.
        m_committed = true;
        m_failure = WriteFailure{code, m_file->errorString()};
        return false;
    }
    m_committed = true;
    return true;
}

void WholeFileWrite::cancel()
{
    if (m_file && !m_committed && m_file->isOpen())
        m_file->cancelWriting();
    if (m_file && !m_committed)
        m_file.reset();
}

std::optional<WriteFailure> WholeFileWrite::writeFile(const QString& path, QByteArrayView bytes, Mode mode)
{
    WholeFileWrite file(path, mode);
    if (file.open() && file.write(bytes) && file.commit())
        return std::nullopt;
    return file.failure() ? *file.failure() : WriteFailure{0, QStringLiteral("the file was not written")};
}

std::optional<WriteFailure> WholeFileWrite::copyFile(const QString& source, const QString& path, Mode mode)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return WriteFailure{0, in.errorString()};
    WholeFileWrite out(path, mode);
    if (!out.open())
        return out.failure();
    constexpr qint64 kBlock = qint64(1) << 20;
    for (;;) {
        const QByteArray block = in.read(kBlock);
        if (block.isEmpty())
            break;
        if (!out.write(block))
            return out.failure();
    }
    // An empty block means the end or a read error, and only error() tells them apart; unchecked,
    // half a source would replace the whole old file.
    if (in.error() != QFileDevice::NoError) {
        out.cancel();
        return WriteFailure{0, in.errorString()};
    }
    if (!out.commit())
        return out.failure();
    return std::nullopt;
}

} // namespace orvane
