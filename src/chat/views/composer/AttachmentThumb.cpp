/*
 * Draws one attachment and answers presses on it. The constructor resolves the stored file and the
 * detail line once, then either creates a player (audio) or asks the shared cache for a preview
 * (images and files), which arrives by callback and changes both the size and the picture.
 * sizeHint() and paintEvent() repeat the same margins and have to be changed together. Clicks and
 * the menu's Open both end in activate(), which plays, opens the file, or emits a signal for the
 * owner to act on.
 */
#include "chat/views/composer/AttachmentThumb.h"

#include "kit/Buttons.h"
#include "kit/Theme.h"
#include "kit/ThumbnailCache.h"
#include "media/AttachmentLines.h"
#include "media/AudioPlayback.h"
#include "model/common/UiText.h"
#include "persistence/AttachmentFiles.h"
#include "persistence/Persistence.h"
#include "platform/FolderReveal.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QDesktopServices>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>

namespace orvane {

namespace {
constexpr int kThumbCompactHeight = 50;
constexpr int kThumbFullHeight = 58;
constexpr int kThumbCompactMaxWidth = 210;
constexpr int kThumbFullMaxWidth = 260;
constexpr int kPillHeight = 28;

// With a stored file the icon comes from the file itself. Without one the type is judged by the
// filename's extension alone, as there is no content to read; the icon theme is asked for that
// type, then for its generic form, and a plain file icon is the last resort.
QIcon thumbFileIcon(const Attachment& attachment, const std::optional<QString>& file)
{
    static QFileIconProvider provider;
    if (file)
        return provider.icon(QFileInfo(*file));
    const QMimeType type = QMimeDatabase().mimeTypeForFile(attachment.filename, QMimeDatabase::MatchExtension);
    const QIcon themed = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    return themed.isNull() ? provider.icon(QFileIconProvider::File) : themed;
}
} // namespace

AttachmentThumb::AttachmentThumb(const Attachment& attachment, Form form, QWidget* parent, QString folder)
    : QFrame(parent)
    , m_attachment(attachment)
    , m_form(form)
{
    setObjectName(QStringLiteral("attachment.thumb"));
    setAccessibleName(attachment.filename);
    setFont(form == Form::Compact ? kit::fonts::captionText() : kit::fonts::smallText());
    // Qt shows tooltip text that looks like markup as rich text, so the name or address is escaped
    // first.
    setToolTip((attachment.kind == AttachmentKind::Link ? attachment.urlString.value_or(attachment.filename)
                                                         : attachment.filename)
                   .toHtmlEscaped());
    setCursor(Qt::PointingHandCursor);
    // An empty folder argument means the application's own attachments folder. m_file stays empty
    // when no file is resolved, and everything below has to cope with that.
    m_file = AttachmentFiles::fileURL(attachment, folder.isEmpty() ? Persistence::attachmentsFolder() : folder);
    m_detail = media::AttachmentLines::detailLine(attachment, m_file);
    if (attachment.kind == AttachmentKind::Audio) {
        // Created even without a file, with an empty path, so a non-null m_playback goes with the
        // audio kind and not with a file being there.
        m_playback = new media::AudioPlayback(m_file.value_or(QString()), this);
        connect(m_playback, &media::AudioPlayback::playingChanged, this, qOverload<>(&QWidget::update));
    }
    if (isTile() && m_file) {
        // The preview can arrive after this widget is gone, for instance when the composer
        // rebuilds its row, so the callback holds a guarded pointer instead of a bare this.
        QPointer<AttachmentThumb> self(this);
        kit::ThumbnailCache::shared().preview(QUrl::fromLocalFile(*m_file), {208, 156}, [self](std::optional<QPixmap> p) {
            if (!self)
                return;
            self->m_thumbnail = std::move(p);
            // In the compact form sizeHint() shrinks to a square once there is a thumbnail, so the
            // layout has to be told.
            self->updateGeometry();
            self->update();
        });
    }
}

bool AttachmentThumb::isTile() const
{
    return m_attachment.kind == AttachmentKind::Image || m_attachment.kind == AttachmentKind::File;
}

bool AttachmentThumb::playing() const
{
    return m_playback && m_playback->playing();
}

QString AttachmentThumb::pillText() const
{
    if (m_attachment.kind == AttachmentKind::Link)
        return m_attachment.urlString.value_or(m_attachment.filename);
    // A recording of unknown length gives an empty string, and paintEvent() then leaves the length
    // out.
    return m_attachment.durationSeconds ? media::AttachmentLines::durationText(*m_attachment.durationSeconds) : QString();
}

QSize AttachmentThumb::sizeHint() const
{
    const QFontMetrics metrics(font());
    if (!isTile()) {
        const int text = metrics.horizontalAdvance(pillText());
        // A link stops growing at 220 pixels and its address is elided in the middle. For a voice
        // pill the 20 + 40 equals the 50 on the left and 10 on the right that paintEvent() keeps
        // free around the length, so a length 30 pixels wide gives a pill of 90.
        const int width = m_attachment.kind == AttachmentKind::Link ? std::min(text + 18 + 17, 220) : text + 20 + 40;
        return {std::max(width, 48), kPillHeight};
    }
    const bool compact = m_form == Form::Compact;
    const int well = compact ? 38 : 46;
    // A compact tile with a picture is that picture alone: 38 + 12 makes a 50 pixel square, and
    // paintEvent() leaves out both text lines. The name is still in the tooltip.
    if (compact && m_thumbnail)
        return {well + 12, well + 12};
    // The wider of the two lines decides. In the full form a 100 pixel line gives 12 + 46 + 9 +
    // 100 + 4 = 171; a 300 pixel line would give 371 and is held at 260, where the text is elided.
    const int text = std::max(metrics.horizontalAdvance(m_attachment.filename), metrics.horizontalAdvance(m_detail));
    const int maxWidth = compact ? kThumbCompactMaxWidth : kThumbFullMaxWidth;
    // A few pixels of slack: elision measures in whole pixels.
    return {std::clamp(12 + well + 9 + text + 4, 90, maxWidth), compact ? kThumbCompactHeight : kThumbFullHeight};
}

// Links and recordings are painted as pills and return early; what follows the first block is for
// tiles only.
void AttachmentThumb::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(rect());
    const QColor chip = kit::colors::neutralWash().now();
    if (!isTile()) {
        p.setPen(Qt::NoPen);
        p.setBrush(chip);
        p.drawRoundedRect(box, 6, 6);
        p.setFont(font());
        if (m_attachment.kind == AttachmentKind::Link) {
            // A chain link: two rounded links across each other.
            p.setPen(QPen(kit::colors::textSecondary().now(), 1.4));
            p.setBrush(Qt::NoBrush);
            const QPointF c(16, box.center().y());
            p.drawRoundedRect(QRectF(c.x() - 6, c.y() - 3, 7, 5), 2.5, 2.5);
            p.drawRoundedRect(QRectF(c.x() - 1, c.y() - 2, 7, 5), 2.5, 2.5);
            const QRect text = rect().adjusted(27, 0, -9, 0);
            p.setPen(kit::colors::textSecondary().now());
            p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                       QFontMetrics(font()).elidedText(pillText(), Qt::ElideMiddle, text.width()));
            return;
        }
        // Voice: play or pause, a waveform, the length.
        const qreal cy = box.center().y();
        p.setPen(Qt::NoPen);
        p.setBrush(kit::colors::accent().now());
        if (playing()) {
            p.drawRect(QRectF(11, cy - 5, 3, 10));
            p.drawRect(QRectF(16, cy - 5, 3, 10));
        } else {
            QPainterPath play;
            play.moveTo(11, cy - 5.5);
            play.lineTo(20, cy);
            play.lineTo(11, cy + 5.5);
            play.closeSubpath();
            p.drawPath(play);
        }
        p.setPen(QPen(kit::colors::textSecondary().now(), 1.6, Qt::SolidLine, Qt::RoundCap));
        // Fixed heights: the waveform is decoration and isn't measured from the recording. The six
        // bars run from x = 28 to 44, ahead of the length at 50.
        const qreal heights[] = {3, 7, 10, 6, 9, 4};
        for (int i = 0; i < 6; ++i)
            p.drawLine(QPointF(28 + i * 3.2, cy - heights[i] / 2), QPointF(28 + i * 3.2, cy + heights[i] / 2));
        const QString length = pillText();
        if (!length.isEmpty()) {
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            mono.setPixelSize(11);
            p.setFont(mono);
            p.setPen(kit::colors::textTertiary().now());
            p.drawText(rect().adjusted(50, 0, -10, 0), Qt::AlignVCenter | Qt::AlignLeft, length);
        }
        return;
    }

    p.setPen(Qt::NoPen);
    p.setBrush(m_hovering ? chip : kit::colors::panel().now());
    p.drawRoundedRect(box, 6, 6);
    kit::strokeInside(p, box, 6, kit::colors::line().now());
    const bool compact = m_form == Form::Compact;
    const int side = compact ? 38 : 46;
    const QRectF well(6, (height() - side) / 2.0, side, side);
    QPainterPath clip;
    clip.addRoundedRect(well, 6, 6);
    // The clip must end with the well, or the border and the text painted after restore() would be
    // cut off by it.
    p.save();
    p.setClipPath(clip);
    p.fillRect(well, chip);
    if (m_thumbnail && !m_thumbnail->isNull()) {
        // Filling the square, cropped.
        const QSizeF source = m_thumbnail->size();
        // The larger ratio covers the whole square. A 208 by 156 picture in a 46 pixel well scales
        // by 46 / 156, is drawn about 61 by 46, and loses nearly 8 pixels on each side to the
        // clip.
        const qreal scale = std::max(side / source.width(), side / source.height());
        const QSizeF drawn = source * scale;
        p.drawPixmap(QRectF(well.center().x() - drawn.width() / 2, well.center().y() - drawn.height() / 2, drawn.width(),
                            drawn.height()),
                     *m_thumbnail, QRectF(QPointF(0, 0), source));
    } else {
        const qreal inset = side * 0.18;
        thumbFileIcon(m_attachment, m_file).paint(&p, well.adjusted(inset, inset, -inset, -inset).toRect());
    }
    p.restore();
    kit::strokeInside(p, well, 6, kit::colors::line().now());
    if (compact && m_thumbnail)
        return;
    const QRect text(int(well.right()) + 9, 6, width() - int(well.right()) - 9 - 6, height() - 12);
    const QFontMetrics metrics(font());
    p.setPen(kit::colors::textPrimary().now());
    p.setFont(font());
    const int lineHeight = metrics.height();
    // Centres two lines with a 2 pixel gap. At height 58 and a line height of 16 that is 6 + (46 -
    // 34) / 2 = 12.
    const int top = text.top() + (text.height() - 2 * lineHeight - 2) / 2;
    p.drawText(QRect(text.left(), top, text.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(m_attachment.filename, Qt::ElideMiddle, text.width()));
    p.setPen(kit::colors::textFaint().now());
    p.drawText(QRect(text.left(), top + lineHeight + 2, text.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(m_detail, Qt::ElideRight, text.width()));
}

// Images and files leave the switch and share the code after it; the other kinds return inside it.
void AttachmentThumb::activate()
{
    switch (m_attachment.kind) {
    case AttachmentKind::Audio:
        if (m_playback)
            m_playback->toggle();
        return;
    case AttachmentKind::Link: {
        if (!m_attachment.urlString)
            return;
        // Strict parsing turns a malformed address into an invalid URL instead of repairing it,
        // and the press then does nothing. The thumb doesn't open a link itself; whoever listens
        // to linkOpened does.
        const QUrl url(*m_attachment.urlString, QUrl::StrictMode);
        if (url.isValid())
            emit linkOpened(url);
        return;
    }
    case AttachmentKind::Image:
    case AttachmentKind::File:
        break;
    }
    // Asked at the time of the press, because the file found at construction may have been deleted
    // since. A file that was never resolved ends here too.
    if (!m_file || !QFileInfo(*m_file).isFile()) {
        emit fileMissing();
        return;
    }
    // The attachments folder holds copies made by the application; the system's viewer
    // gets the plain file, never anything it would run.
    const QFileInfo info(*m_file);
    // The suffix is compared without regard to case, so "X.DESKTOP" counts as well. A file turned
    // away here gives no signal: the press has no effect.
    if (!info.isExecutable() && info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) != 0)
        QDesktopServices::openUrl(QUrl::fromLocalFile(*m_file));
}

void AttachmentThumb::mouseReleaseEvent(QMouseEvent* event)
{
    // Dragging off the thumb before letting go cancels the press.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
    QFrame::mouseReleaseEvent(event);
}

void AttachmentThumb::contextMenuEvent(QContextMenuEvent* event)
{
    // Pills have no menu of their own.
    if (!isTile())
        return;
    QMenu menu(this);
    menu.addAction(uiText("Open"), this, &AttachmentThumb::activate);
    if (m_attachment.relativePath && m_file) {
        // The action keeps its own copy of the path.
        const QString file = *m_file;
        menu.addAction(uiText("Reveal in Finder"), this, [this, file] { platform::FolderReveal::reveal(file, this, [](bool) {}); });
    }
    menu.exec(event->globalPos());
}

void AttachmentThumb::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QFrame::enterEvent(event);
}

void AttachmentThumb::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QFrame::leaveEvent(event);
}

// Stopping here covers every way of being hidden, such as the composer hiding its attachment row.
void AttachmentThumb::hideEvent(QHideEvent* event)
{
    // Off screen, the recording stops.
    if (m_playback && m_playback->playing())
        m_playback->stop();
    QFrame::hideEvent(event);
}

} // namespace orvane
