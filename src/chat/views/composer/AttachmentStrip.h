#pragma once

#include "model/chat/Attachment.h"

#include <QList>
#include <QWidget>

namespace orvane {

// A sent message's attachments as full-size thumbnails that wrap onto further lines.
// Draws nothing without attachments. Main thread only.
class AttachmentStrip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 7;
    static constexpr int kMaximumUnproposedWidth = 328;

    explicit AttachmentStrip(const QList<Attachment>& attachments, QWidget* parent = nullptr);
    [[nodiscard]] const QList<Attachment>& attachments() const { return m_attachments; }
    // A parent's show() would show an empty strip again: it stays hidden while it has nothing.
    void setVisible(bool visible) override;

private:
    QList<Attachment> m_attachments;
};

} // namespace orvane
