/*
 * Takes in one file: begin creates it, append adds chunks in order, and finish either hands out an
 * Attachment or removes the partial file. m_received is both the count of bytes and the place of
 * the next write. m_done says the file is no longer this object's to delete; until it is set,
 * discard and the destructor remove the file.
 */
#include "phonelink/endpoint/LinkUpload.h"


#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {

namespace {

// The extension kept on the stored name: letters and digits only, so nothing the phone sends
// can add a separator or a second name to it.
QString uploadExtensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading or a closing dot starts no extension: ".profile" and "notes." give none, while
    // "a.tar.gz" gives "gz".
    if (dot <= 0 || dot + 1 >= name.size())
        return {};
    const QString extension = name.mid(dot + 1);
    if (extension.size() > 16)
        return {};
    for (const QChar c : extension) {
        // The limit of 127 is needed because isLetterOrNumber also accepts the letters of other
        // scripts.
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return {};
    }
    return extension;
}

} // namespace

LinkUpload::~LinkUpload()
{
    if (!m_done)
        discard();
}

std::unique_ptr<LinkUpload> LinkUpload::begin(const QString& name, AttachmentKind kind, qint64 expected,
                                              const QString& folder)
{
    if (expected < 1 || expected > kMaxBytes)
        return nullptr;
    std::unique_ptr<LinkUpload> upload(new LinkUpload);
    upload->m_id = QUuid::createUuid();
    upload->m_filename = displayName(name);
    upload->m_kind = kind == AttachmentKind::Link ? AttachmentKind::File : kind;
    upload->m_expected = expected;
    const QString extension = uploadExtensionOf(upload->m_filename);
    // The stored name comes from the new id, so two uploads called "photo.jpg" get separate files.
    upload->m_relativePath = upload->idText() + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
    upload->m_path = QDir(folder).filePath(upload->m_relativePath);
    // Made new, private from the start: what a phone sends may be anything the user keeps.
    upload->m_fd = ::open(QFile::encodeName(upload->m_path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (upload->m_fd < 0) {
        // The open may have failed because a file of that name exists. Marking the upload done
        // keeps the destructor from deleting a file it did not create.
        upload->m_done = true;
        return nullptr;
    }
    return upload;
}

AttachmentKind LinkUpload::kindOf(const std::optional<QString>& kind)
{
    if (kind == QLatin1StringView("image"))
        return AttachmentKind::Image;
    if (kind == QLatin1StringView("audio"))
        return AttachmentKind::Audio;
    return AttachmentKind::File;
}

QString LinkUpload::displayName(const QString& name)
{
    QString last = name;
    // Closing slashes go first, or the last component would be empty: "a/b.txt/" gives "b.txt".
    while (last.endsWith(QLatin1Char('/')))
        last.chop(1);
    last = last.mid(last.lastIndexOf(QLatin1Char('/')) + 1).trimmed();
    last.remove(QChar(u'\0'));
    last = last.left(kNameLimit);
    return last.isEmpty() ? QStringLiteral("Attachment") : last;
}

QString LinkUpload::idText() const
{
    return m_id.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<LinkError> LinkUpload::append(qint64 offset, const QByteArray& bytes)
{
    if (m_fd < 0)
        return LinkError{QStringLiteral("failed"), QStringLiteral("Upload closed.")};
    // Chunks must follow each other without gap or overlap. After a first chunk of 262144 bytes
    // only offset 262144 is accepted, and the refusal names the offset to go on from.
    if (offset != m_received)
        return LinkError{QStringLiteral("bad_request"),
                         QStringLiteral("Expected offset ") + QString::number(m_received) + QLatin1Char('.')};
    if (offset + bytes.size() > m_expected)
        return LinkError{QStringLiteral("too_large"), QStringLiteral("More bytes than announced.")};
    qint64 written = 0;
    while (written < bytes.size()) {
        // One call may write less than asked, so the loop goes on behind what was written.
        // m_received stays put until the whole chunk is in.
        const ssize_t n = ::pwrite(m_fd, bytes.constData() + written, size_t(bytes.size() - written),
                                   off_t(m_received + written));
        // The error text is made before the file is cut back, since that call can overwrite errno.
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Nothing of the chunk counts: the phone sends it again from the same offset.
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            (void)::ftruncate(m_fd, off_t(m_received));
            return LinkError{QStringLiteral("failed"), reason};
        }
        written += n;
    }
    m_received += written;
    return std::nullopt;
}

std::optional<Attachment> LinkUpload::finish()
{
    // Closed in either case, so a later append is refused.
    closeFile();
    if (m_received != m_expected) {
        discard();
        return std::nullopt;
    }
    // From here the file belongs to the attachment, and neither the destructor nor discard removes
    // it.
    m_done = true;
    Attachment attachment;
    attachment.id = m_id;
    attachment.kind = m_kind;
    attachment.filename = m_filename;
    attachment.relativePath = m_relativePath;
    return attachment;
}

void LinkUpload::discard()
{
    closeFile();
    if (!m_done)
        QFile::remove(m_path);
    m_done = true;
}

void LinkUpload::closeFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Marks the file as closed for append and keeps a second call from closing a descriptor number
    // the system may have given out again.
    m_fd = -1;
}

} // namespace orvane
