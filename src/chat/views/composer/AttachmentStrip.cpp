/*
 * Builds one full-form thumbnail for each attachment at construction, in a flow that wraps, and
 * stays hidden while the list is empty.
 */
#include "chat/views/composer/AttachmentStrip.h"

#include "chat/views/composer/AttachmentThumb.h"
#include "kit/WrappingHStack.h"

namespace orvane {

AttachmentStrip::AttachmentStrip(const QList<Attachment>& attachments, QWidget* parent)
    : QWidget(parent)
    , m_attachments(attachments)
{
    setObjectName(QStringLiteral("attachment.strip"));
    auto* flow = new kit::WrappingHStack(kSpacing, kSpacing, kMaximumUnproposedWidth, this);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const Attachment& a : attachments)
        flow->addWidget(new AttachmentThumb(a, AttachmentThumb::Form::Full, this));
    if (attachments.isEmpty())
        hide();
}

void AttachmentStrip::setVisible(bool visible)
{
    // show() is setVisible(true), so an empty strip turns that call into a hide.
    QWidget::setVisible(visible && !m_attachments.isEmpty());
}

} // namespace orvane
