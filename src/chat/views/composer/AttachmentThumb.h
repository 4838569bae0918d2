#pragma once

#include "model/chat/Attachment.h"

#include <QFrame>

namespace orvane {

// One attachment as a chip with its file name: the small form in the composer's row, the
// full form in a sent message's strip. The name comes from the user's file and is shown as
// plain text. Thumbnails and previews are left to the previews area. Main thread only.
class AttachmentThumb final : public QFrame {
    Q_OBJECT
public:
    enum class Form { Compact, Full };
    AttachmentThumb(const Attachment& attachment, Form form, QWidget* parent = nullptr);

    [[nodiscard]] const Attachment& attachment() const { return m_attachment; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Attachment m_attachment;
    Form m_form;
};

} // namespace orvane
