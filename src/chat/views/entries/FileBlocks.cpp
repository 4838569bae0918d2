/*
 * Turns the file references of a turn into widgets: a card for one file and a gallery of
 * thumbnails, both resolving references against the artifact base that the environment's
 * operations supply. The free rules choose wording, glyph and way of opening; the widgets lay out,
 * paint and route mouse input. A card resolves again before it acts, so its stored missing flag
 * drives appearance only. A gallery resolves its list when it is filled, gives each path to a
 * thumbnail that reads its picture in the background, and resolves once more when a click presents
 * it. A left press arms a flag that ends either as a drag or as a click, not as both.
 */
#include "chat/views/entries/FileBlocks.h"

#include "chat/views/entries/BlockGroups.h"
#include "chat/views/entries/CardParts.h"
#include "chat/views/entries/ThumbnailReader.h"
#include "engine/process/Background.h"
#include "kit/Buttons.h"
#include "kit/ThumbnailCache.h"
#include "kit/Transitions.h"
#include "kit/WrappingHStack.h"
#include "model/common/UiText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace orvane {

namespace FileBlockRules {

// Order is kept but positions are not: of three references whose second does not resolve, two
// paths come back and the third file sits at index 1. The gallery gets its count of missing files
// from the difference in size.
QStringList resolved(const std::vector<ArtifactRef>& refs, const QString& base)
{
    QStringList out;
    for (const ArtifactRef& ref : refs) {
        if (const std::optional<QString> path = ref.fileURL(base))
            out << *path;
    }
    return out;
}

// Missing wins over the size, so a reference that still carries a byte count shows only the
// notice. An unknown size gives an empty string, on which the card hides the line, while a size of
// 0 is still written out.
QString subtitle(const ArtifactRef& ref, Presence presence)
{
    if (presence == Presence::Missing)
        return uiText("This file is no longer where it was made");
    if (!ref.byteSize)
        return {};
    // SI units step by a thousand: 1,500,000 bytes reads as 1.5 MB in an English locale.
    return QLocale().formattedDataSize(std::max<qint64>(0, *ref.byteSize), 1, QLocale::DataSizeSIFormat);
}

// The kind is worked out from the path here, not taken from the reference, whose own kind only
// picks the tile's glyph.
OpenWay openWay(const QString& path)
{
    // Lowered so that NOTES.MD passes the md test below. suffix() takes what follows the last dot,
    // so a.tar.gz gives gz.
    const QString suffix = QFileInfo(path).suffix().toLower();
    switch (ArtifactRef::kindForPath(path)) {
    case ArtifactRef::Kind::Image:
    case ArtifactRef::Kind::Code:
    case ArtifactRef::Kind::Log:
        return OpenWay::Preview;
    case ArtifactRef::Kind::Document:
        // Markdown, text and web pages stay in our own viewer: a local page can run script.
        if (suffix == QLatin1String("md") || suffix == QLatin1String("txt") || suffix == QLatin1String("html"))
            return OpenWay::Preview;
        return OpenWay::DefaultApp;
    case ArtifactRef::Kind::Video:
    case ArtifactRef::Kind::Archive:
        return OpenWay::DefaultApp;
    // Leaves the switch so that this kind and any value without a case end at the same answer: the
    // file is pointed out in its folder and not opened.
    case ArtifactRef::Kind::Other:
        break;
    }
    return OpenWay::ShowInFolder;
}

QString kindGlyph(ArtifactRef::Kind kind)
{
    switch (kind) {
    case ArtifactRef::Kind::Image:
        return QStringLiteral("🖼");
    case ArtifactRef::Kind::Video:
        return QStringLiteral("▶");
    case ArtifactRef::Kind::Archive:
        return QStringLiteral("🗜");
    case ArtifactRef::Kind::Document:
        return QStringLiteral("📄");
    case ArtifactRef::Kind::Code:
        return QStringLiteral("</>");
    case ArtifactRef::Kind::Log:
        return QStringLiteral("☰");
    case ArtifactRef::Kind::Other:
        break;
    }
    return QStringLiteral("📃");
}

} // namespace FileBlockRules

// The mime data passes to the drag, and Qt deletes the drag when it is over, so nothing is freed
// here. exec() returns only after the drop or its cancelling and handles events meanwhile, so
// callers must have settled their own press state first.
void dragFileOut(QWidget* source, const QString& path)
{
    auto* drag = new QDrag(source);
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(path)});
    drag->setMimeData(mime);
    // Copy is the one action offered, so a target cannot ask for a move, which would take the file
    // from where it was made.
    drag->exec(Qt::CopyAction);
}

// Builds an empty card. Glyph, texts and enabled state come with the first setRef().
FileBlock::FileBlock(EntryEnvironment environment, QWidget* parent)
    : QFrame(parent)
    , m_environment(environment)
{
    setMaximumWidth(kMaxWidth);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(11, 11, 11, 11);
    row->setSpacing(11);
    m_tile = cards::label(QString(), 13, kit::colors::textSecondary(), this, QFont::Medium);
    // paintEvent() fills the rounded tile behind this label's geometry, so the size fixed here is
    // also the size of the painted square.
    m_tile->setFixedSize(36, 36);
    m_tile->setAlignment(Qt::AlignCenter);
    row->addWidget(m_tile);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    m_name = cards::elidedLabel(Qt::ElideMiddle, this);
    m_name->setFont(kit::fonts::themeFont(12, QFont::Normal));
    cards::setColor(m_name, kit::colors::textPrimary());
    m_subtitle = cards::label(QString(), 10.5, kit::colors::textTertiary(), this);
    m_subtitle->setWordWrap(true);
    words->addWidget(m_name);
    words->addWidget(m_subtitle);
    row->addLayout(words, 1);
    row->addSpacing(8);
    m_trailing = cards::label(QString(), 11, kit::colors::textTertiary(), this, QFont::Medium);
    // A fixed width keeps the text column in place when the arrow gives way to the warning sign or
    // moves under the pointer.
    m_trailing->setFixedWidth(16);
    row->addWidget(m_trailing);
}

// Without operations there is no base to resolve against, so the card counts as missing. A
// returned path therefore also proves that operations is set, which is why the callers use it with
// no check of their own.
std::optional<QString> FileBlock::resolve() const
{
    if (!m_environment.operations)
        return std::nullopt;
    return m_ref.fileURL(m_environment.operations->artifactBase());
}

void FileBlock::setRef(const ArtifactRef& ref)
{
    m_ref = ref;
    refresh();
}

// Brings the labels in line with how the reference resolves now. m_missing has to be settled
// first: the subtitle, the trailing sign, its margin and the enabled state all follow from it.
void FileBlock::refresh()
{
    m_missing = !resolve().has_value();
    m_tile->setText(FileBlockRules::kindGlyph(m_ref.kind));
    m_name->setText(m_ref.displayName);
    const QString subtitle = FileBlockRules::subtitle(
        m_ref, m_missing ? FileBlockRules::Presence::Missing : FileBlockRules::Presence::Found);
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    m_trailing->setText(m_missing ? QStringLiteral("⚠") : QStringLiteral("›"));
    m_trailing->setContentsMargins(m_hovering && !m_missing ? 2 : 0, 0, 0, 0);
    // Qt gives no mouse presses to a disabled widget, so a missing card starts neither a preview
    // nor a drag.
    setEnabled(!m_missing);
    update();
}

QString FileBlock::nameText() const
{
    return m_name->text();
}

QString FileBlock::subtitleText() const
{
    return m_subtitle->text();
}

QString FileBlock::trailingText() const
{
    return m_trailing->text();
}

void FileBlock::preview()
{
    // Resolved again: a file gone since the card was drawn is left alone.
    if (const std::optional<QString> path = resolve())
        m_environment.operations->previewFiles({*path}, 0);
}

// Resolves once and uses that path both to pick the way and to act, so the choice cannot be made
// for one file and carried out on another.
void FileBlock::open()
{
    const std::optional<QString> path = resolve();
    if (!path)
        return;
    switch (FileBlockRules::openWay(*path)) {
    case FileBlockRules::OpenWay::Preview:
        m_environment.operations->previewFiles({*path}, 0);
        break;
    case FileBlockRules::OpenWay::DefaultApp:
        m_environment.operations->openWithDefaultApp(*path);
        break;
    case FileBlockRules::OpenWay::ShowInFolder:
        m_environment.operations->showInFolder(*path);
        break;
    }
}

// The titles double as the keys triggerMenu() compares, so an item added here needs a branch there
// with the same text; a title without one does nothing.
QStringList FileBlock::menuTitles() const
{
    if (!resolve())
        return {};
    return {uiText("Preview"), uiText("Show in Folder"), uiText("Open")};
}

void FileBlock::triggerMenu(const QString& title)
{
    if (title == uiText("Preview"))
        preview();
    else if (title == uiText("Show in Folder")) {
        // Resolved afresh, since the file can vanish while the menu is open.
        if (const std::optional<QString> path = resolve())
            m_environment.operations->showInFolder(*path);
    } else if (title == uiText("Open"))
        open();
}

void FileBlock::contextMenuEvent(QContextMenuEvent* event)
{
    const QStringList titles = menuTitles();
    if (titles.isEmpty())
        return;
    // Can live on the stack because exec() blocks until the menu closes. Dismissed without a
    // choice it returns null, and nothing runs.
    QMenu menu(this);
    // Chosen by its title as offered: the menu marks an Alt letter in the text it shows.
    for (const QString& title : titles)
        menu.addAction(title)->setData(title);
    if (QAction* chosen = menu.exec(event->globalPos()))
        triggerMenu(chosen->data().toString());
}

// Only arms the press; the action waits for the move or the release. Another button pressed while
// the left one is held clears the flag and so cancels the pending click or drag.
void FileBlock::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressAt = event->position().toPoint();
}

// A press turns into a drag once the pointer has gone the platform's drag distance, counted as
// horizontal plus vertical pixels: with a distance of 10, 6 to the right and 4 down is enough.
void FileBlock::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before the drag runs, so that further moves do not start a second one and the
    // release is not taken for a click.
    m_pressed = false;
    if (const std::optional<QString> path = resolve())
        dragFileOut(this, *path);
}

// Letting go outside the card drops the click, as with an ordinary button.
void FileBlock::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        preview();
    m_pressed = false;
}

// Moves the trailing sign 2 pixels to the right as a hover cue, except on a missing card.
// refresh() applies the same rule from m_hovering, because a new reference can arrive while the
// pointer is already inside.
void FileBlock::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    m_trailing->setContentsMargins(m_missing ? 0 : 2, 0, 0, 0);
    QFrame::enterEvent(event);
}

void FileBlock::leaveEvent(QEvent* event)
{
    m_hovering = false;
    m_trailing->setContentsMargins(0, 0, 0, 0);
    QFrame::leaveEvent(event);
}

// Fills the backgrounds only. The labels are child widgets and paint themselves on top afterwards.
// The tints are asked for at each paint instead of being kept.
void FileBlock::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(shape, cards::tints::card().now());
    kit::strokeInside(p, QRectF(rect()), 12, cards::tints::hairline().now());
    QPainterPath tile;
    tile.addRoundedRect(QRectF(m_tile->geometry()), 9, 9);
    p.fillPath(tile, cards::tints::controlFill().now());
}

Thumbnail::Thumbnail(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(104, 78);
    setCursor(Qt::PointingHandCursor);
}

// Setting the path it already has costs nothing, so the gallery can call this for each position at
// every update.
void Thumbnail::setPath(const QString& path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_loading = true;
    // Twice the widget's 104 × 78 each way, times the screen's pixel ratio: 416 × 312 pixels at a
    // ratio of 2.
    const QSize size = QSize(208, 156) * devicePixelRatioF();
    // The reading closure holds copies of the path and size, so it touches no member of the widget
    // from the background.
    runInBackground(nullptr, this, [path, size] { return ThumbnailReader::squeezed(path, size); },
                    [this, path](QImage image) {
                        // A read for a file this thumbnail no longer shows is dropped.
                        if (path != m_path)
                            return;
                        // A read that failed passes through here too: loading ends and loaded() is
                        // emitted, so a listener is not left waiting. paintEvent() then falls back
                        // to the cache or the placeholder.
                        m_image = std::move(image);
                        m_loading = false;
                        update();
                        emit loaded();
                    });
}

// Takes the first picture it has, in this order: its own read, the shared cache's copy, the
// placeholder glyph.
void Thumbnail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF box(rect());
    if (m_hover && m_hover->value() > 0) {
        // At full hover each edge moves out by one hundredth of the box: 1.04 pixels left and
        // right, 0.78 above and below.
        const qreal grow = 0.01 * m_hover->value();
        box.adjust(-box.width() * grow, -box.height() * grow, box.width() * grow, box.height() * grow);
    }
    QPainterPath shape;
    shape.addRoundedRect(box, 9, 9);
    // The clip gives the square-cornered picture its round corners. It is lifted again before the
    // hairline is stroked along the same edge.
    p.setClipPath(shape);
    p.fillPath(shape, cards::tints::controlFill().now());
    // Until its own read is in, a picture the shared cache already holds for the file stands in.
    const std::optional<QPixmap> cached =
        m_image.isNull() && !m_path.isEmpty() ? kit::ThumbnailCache::shared().cachedImage(QUrl::fromLocalFile(m_path))
                                              : std::nullopt;
    if (!m_image.isNull()) {
        p.drawImage(box, m_image);
    } else if (cached) {
        p.drawPixmap(box, *cached, QRectF(cached->rect()));
    } else {
        p.setPen(kit::colors::textTertiary().now());
        p.setFont(kit::fonts::themeFont(14, QFont::Normal));
        p.drawText(box, Qt::AlignCenter, QStringLiteral("🖼"));
    }
    p.setClipping(false);
    kit::strokeInside(p, box, 9, cards::tints::hairline().now());
}

void Thumbnail::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    m_pressAt = event->position().toPoint();
}

void Thumbnail::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || (event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    // The path was resolved when the gallery was filled, so the disk is asked again before the
    // file is offered to another program.
    if (QFileInfo::exists(m_path))
        dragFileOut(this, m_path);
}

void Thumbnail::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    m_pressed = false;
}

void Thumbnail::enterEvent(QEnterEvent* event)
{
    // Made at the first hover: a gallery of many pictures mostly never sees one.
    if (!m_hover) {
        m_hover = new kit::EasedValue(0, this);
        // update() has several overloads; qOverload<>() picks the one without arguments, which
        // repaints the whole widget.
        connect(m_hover, &kit::EasedValue::valueChanged, this, qOverload<>(&QWidget::update));
    }
    m_hover->animateTo(1, kit::Animation::quick());
    QWidget::enterEvent(event);
}

void Thumbnail::leaveEvent(QEvent* event)
{
    if (m_hover)
        m_hover->animateTo(0, kit::Animation::quick());
    QWidget::leaveEvent(event);
}

GalleryBlock::GalleryBlock(EntryEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_caption(cards::label(QString(), 10.5, kit::colors::textTertiary(), this))
    , m_grid(new QWidget(this))
    , m_missing(cards::label(QString(), 10.5, kit::colors::textTertiary(), this))
{
    setMaximumWidth(680);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    m_caption->setWordWrap(true);
    column->addWidget(m_caption);
    // Not kept in a member: the layout is installed on m_grid, and setBlock() reaches it through
    // m_grid->layout().
    new kit::WrappingHStack(8, 8, 328, m_grid);
    column->addWidget(m_grid);
    column->addWidget(m_missing);
}

void GalleryBlock::setBlock(const std::vector<ArtifactRef>& refs, const QString& caption)
{
    m_refs = refs;
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
    const QStringList paths =
        FileBlockRules::resolved(refs, m_environment.operations ? m_environment.operations->artifactBase() : QString());
    // Thumbnails are kept by position; one that gets another file reads it anew.
    while (m_thumbnails.size() > paths.size())
        delete m_thumbnails.takeLast();
    while (m_thumbnails.size() < paths.size()) {
        auto* thumbnail = new Thumbnail(m_grid);
        // Captured for good at creation. It stays right because thumbnails are added and removed
        // only at the end of the list, so none ever changes position.
        const int index = int(m_thumbnails.size());
        connect(thumbnail, &Thumbnail::clicked, this, [this, index] { present(index); });
        m_grid->layout()->addWidget(thumbnail);
        m_thumbnails << thumbnail;
    }
    for (qsizetype i = 0; i < paths.size(); ++i)
        m_thumbnails[i]->setPath(paths[i]);
    m_grid->setVisible(!paths.isEmpty());
    // Five references with three resolved paths give 2. The cast comes before the subtraction to
    // keep the arithmetic signed.
    const qint64 gone = qint64(refs.size()) - paths.size();
    m_missing->setVisible(gone > 0);
    if (gone > 0)
        m_missing->setText(countedText(QT_TRANSLATE_NOOP("orvane", "%lld of these are no longer on disk"), gone));
}

// isVisibleTo() tells whether the label would show if the gallery did, so the answer also holds
// before the window is on screen.
QString GalleryBlock::captionText() const
{
    return m_caption->isVisibleTo(this) ? m_caption->text() : QString();
}

QString GalleryBlock::missingText() const
{
    return m_missing->isVisibleTo(this) ? m_missing->text() : QString();
}

// The index counts thumbnails, that is resolved files, and not the references handed to
// setBlock().
void GalleryBlock::present(int index)
{
    if (!m_environment.operations)
        return;
    // Resolved again, so the preview steps through the files that are still there.
    const QStringList paths = FileBlockRules::resolved(m_refs, m_environment.operations->artifactBase());
    if (paths.isEmpty())
        return;
    m_environment.operations->previewFiles(paths, index);
}

} // namespace orvane
