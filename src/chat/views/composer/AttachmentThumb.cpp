#include "chat/views/composer/AttachmentThumb.h"

#include "kit/Buttons.h"
#include "kit/Theme.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace orvane {

namespace {
constexpr int kCompactHeight = 44;
constexpr int kFullHeight = 64;
constexpr int kCompactMaxWidth = 160;
constexpr int kFullMaxWidth = 220;
} // namespace

AttachmentThumb::AttachmentThumb(const Attachment& attachment, Form form, QWidget* parent)
    : QFrame(parent)
    , m_attachment(attachment)
    , m_form(form)
{
    setObjectName(QStringLiteral("attachment.thumb"));
    setAccessibleName(attachment.filename);
    setFont(form == Form::Compact ? kit::fonts::captionText() : kit::fonts::smallText());
    setToolTip(attachment.filename);
}

QSize AttachmentThumb::sizeHint() const
{
    const int maxWidth = m_form == Form::Compact ? kCompactMaxWidth : kFullMaxWidth;
    const int text = QFontMetrics(font()).horizontalAdvance(m_attachment.filename) + 24;
    return {std::clamp(text, 60, maxWidth), m_form == Form::Compact ? kCompactHeight : kFullHeight};
}

void AttachmentThumb::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kit::colors::sunkenField().now());
    p.drawRoundedRect(box, 8, 8);
    kit::strokeInside(p, QRectF(rect()), 8, kit::colors::line().now());
    p.setPen(kit::colors::textSecondary().now());
    p.setFont(font());
    const QRect textBox = rect().adjusted(12, 0, -12, 0);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font()).elidedText(m_attachment.filename, Qt::ElideMiddle, textBox.width()));
}

} // namespace orvane
