#pragma once

#include "model/chat/Attachment.h"
#include "phone/LinkError.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvane {

// One file the phone sends in chunks, written straight into the attachments folder under a
// name of its own (the id and a plain extension), so the name the phone gives can never lead
// the file out of the folder or onto another file. Main thread only.
class LinkUpload final {
public:
    static constexpr qint64 kMaxBytes = 52428800;
    static constexpr qint64 kChunkSize = 262144;
    static constexpr qsizetype kNameLimit = 120;

    ~LinkUpload();
    LinkUpload(const LinkUpload&) = delete;
    LinkUpload& operator=(const LinkUpload&) = delete;

    // A new upload and its empty file (created, never opened over an existing one); nothing for
    // a size outside 1 … kMaxBytes or a file that cannot be made.
    [[nodiscard]] static std::unique_ptr<LinkUpload> begin(const QString& name, AttachmentKind kind, qint64 expected,
                                                           const QString& folder);
    // What the phone's kind names: image, audio, else file (a link is no upload).
    [[nodiscard]] static AttachmentKind kindOf(const std::optional<QString>& kind);
    // The last path component of the phone's name, trimmed and cut to kNameLimit characters;
    // "Attachment" when nothing is left.
    [[nodiscard]] static QString displayName(const QString& name);

    [[nodiscard]] const QUuid& id() const { return m_id; }
    // The id as the phone names the upload: upper case, without braces.
    [[nodiscard]] QString idText() const;
    [[nodiscard]] qint64 received() const { return m_received; }
    [[nodiscard]] qint64 expected() const { return m_expected; }
    [[nodiscard]] const QString& path() const { return m_path; }

    // One chunk, exactly at the bytes received so far and within the announced size; a refused
    // chunk writes nothing.
    [[nodiscard]] std::optional<LinkError> append(qint64 offset, const QByteArray& bytes);
    // The attachment once every announced byte arrived; otherwise the partial file is removed.
    [[nodiscard]] std::optional<Attachment> finish();
    // Closes and removes the file; errors are ignored.
    void discard();

private:
    LinkUpload() = default;
    void closeFile();

    QUuid m_id;
    QString m_filename;
    AttachmentKind m_kind = AttachmentKind::File;
    qint64 m_expected = 0;
    qint64 m_received = 0;
    QString m_relativePath;
    QString m_path;
    int m_fd = -1;
    bool m_done = false;
};

} // namespace orvane
