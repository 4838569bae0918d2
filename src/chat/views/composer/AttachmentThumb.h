#pragma once

#include "model/chat/Attachment.h"

#include <QFrame>
#include <QPixmap>
#include <QUrl>

#include <optional>

namespace orvane {

namespace media {
class AudioPlayback;
}

// One attachment: a tile with its picture (a thumbnail, else its type's icon), name and
// detail line for images and files; a pill for a web link; a play pill for a voice
// recording. The small form sits in the composer's row, the full form in a sent message's
// strip. Names come from the user's files and are drawn as plain text. Main thread only.
class AttachmentThumb final : public QFrame {
    Q_OBJECT
public:
    enum class Form { Compact, Full };
    // `folder` is the attachments folder the record's file lies in.
    AttachmentThumb(const Attachment& attachment, Form form, QWidget* parent = nullptr, QString folder = {});

    [[nodiscard]] const Attachment& attachment() const { return m_attachment; }
    [[nodiscard]] QSize sizeHint() const override;
    // The stored file, when it is one inside the attachments folder.
    [[nodiscard]] std::optional<QString> file() const { return m_file; }
    [[nodiscard]] const std::optional<QPixmap>& thumbnail() const { return m_thumbnail; }
    [[nodiscard]] QString detailLine() const { return m_detail; }
    [[nodiscard]] bool playing() const;

    // The press: opens the file, the link or plays the recording.
    void activate();

signals:
    // A link pill was pressed with a web address.
    void linkOpened(const QUrl& url);
    // The file of a tile is gone.
    void fileMissing();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    [[nodiscard]] bool isTile() const;
    [[nodiscard]] QString pillText() const;

    Attachment m_attachment;
    Form m_form;
    std::optional<QString> m_file;
    std::optional<QPixmap> m_thumbnail;
    QString m_detail;
    bool m_hovering = false;
    media::AudioPlayback* m_playback = nullptr;
};

} // namespace orvane
