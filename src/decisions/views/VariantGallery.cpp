/*
 * Shows the streams of one work item as a grid of tiles that follows the data behind a
 * VariantGalleryNeighbours object. Its changed signal runs VariantGallery::refresh, which recounts
 * the tasks, reuses or creates tiles and calls layTiles; that places them by width and queues
 * loadVisibleTiles. Tiles in view then ask for their report manifest, and the answer arrives in a
 * callback that refreshes the tile. Static helpers turn a work state into texts plus colour and
 * symbol names, which the local lookup functions map to theme colours and kit symbols.
 */
#include "decisions/views/VariantGallery.h"

#include "kit/Buttons.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"

#include <QApplication>
#include <QEasingCurve>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace orvane {

namespace {

namespace gallerycolors {
// Each colour function builds its ThemeColor on the first call and returns a reference to that one
// object afterwards, so callers may keep the reference. The paint code calls now() on it at each
// repaint instead of storing a resolved colour.
const kit::ThemeColor& ground()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0xF6F6F7, 0x19191A);
    return c;
}
const kit::ThemeColor& headerBar()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0xE6E6E8, 0x272729);
    return c;
}
const kit::ThemeColor& hairline()
{
    static const kit::ThemeColor c = kit::ThemeColor::perAppearance(0x000000, 0.075, 0xFFFFFF, 0.075);
    return c;
}
const kit::ThemeColor& ink()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0x202023, 0xF2F2F3);
    return c;
}
const kit::ThemeColor& secondaryText()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0x626268, 0xB5B5BB);
    return c;
}
const kit::ThemeColor& muted()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0x7C7C84, 0x7C7C83);
    return c;
}
const kit::ThemeColor& pictureText()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0x64646B, 0x92929A);
    return c;
}
const kit::ThemeColor& amber()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0x8A4E12, 0xE8A45D);
    return c;
}
const kit::ThemeColor& amberWash()
{
    static const kit::ThemeColor c = kit::ThemeColor::perAppearance(0x8A4E12, 0.09, 0xE8A45D, 0.13);
    return c;
}
const kit::ThemeColor& red()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0xA83B36, 0xEF7770);
    return c;
}
const kit::ThemeColor& green()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0x1F6B41, 0x69C58C);
    return c;
}
const kit::ThemeColor& accent()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0x3C5F0D, 0xC7F183);
    return c;
}
const kit::ThemeColor& accentBorder()
{
    static const kit::ThemeColor c = kit::ThemeColor::perAppearance(0x3C5F0D, 0.24, 0xC7F183, 0.32);
    return c;
}
const kit::ThemeColor& tileSurface()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0xFFFFFF, 0x242426);
    return c;
}
const kit::ThemeColor& raisedSurface()
{
    static const kit::ThemeColor c = kit::ThemeColor::adaptive(0xEFEFF1, 0x2B2B2E);
    return c;
}
// Maps the colour names carried by VariantGallery::StateLine and VariantGallery::Placeholder to
// theme colours. The text is compared, not the pointer. A name without a case, such as a misspelt
// one, gives the muted colour and no error, so a new name needs a case here as well.
const kit::ThemeColor& named(const char* name)
{
    const QLatin1String n(name);
    if (n == QLatin1String("green"))
        return green();
    if (n == QLatin1String("amber"))
        return amber();
    if (n == QLatin1String("red"))
        return red();
    if (n == QLatin1String("accent"))
        return accent();
    return muted();
}
} // namespace gallerycolors

// The kit's drawn symbols standing in for the gallery's symbol names.
kit::Symbol gallerySymbol(const QString& name)
{
    if (name == QLatin1String("hourglass"))
        return kit::Symbol::Clock;
    if (name == QLatin1String("xmark.octagon"))
        return kit::Symbol::XMarkOctagon;
    if (name == QLatin1String("square.dashed"))
        return kit::Symbol::CircleDotted;
    if (name == QLatin1String("play.rectangle"))
        return kit::Symbol::ArrowRight;
    if (name == QLatin1String("exclamationmark.circle.fill"))
        return kit::Symbol::InfoCircleFill;
    // Names without a case end here. One of them is photo.on.rectangle.angled, which a tile uses
    // for a report that is not a video, so such a tile shows the document symbol.
    return kit::Symbol::DocText;
}

// The label belongs to the given parent. Plain text format matters because stream titles and
// report summaries go into these labels: with Qt's automatic detection, a title containing tags
// could be rendered as rich text.
QLabel* galleryLabel(qreal pixels, QFont::Weight weight, const kit::ThemeColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(kit::fonts::themeFont(pixels, weight));
    label->setTextFormat(Qt::PlainText);
    kit::ThemeInk::apply(label, {{QPalette::WindowText, color}});
    return label;
}

// Paints one kit symbol scaled to the widget's current size, so a caller can change the drawn size
// with setFixedSize alone, as VariantTile::refresh does when it switches between 20 and 18 pixels.
class GallerySymbolMark final : public QWidget {
public:
    GallerySymbolMark(int side, QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(side, side);
    }
    // Sets what is drawn and asks for a repaint; it does not change the widget's visibility. It
    // hides QWidget::show(), so a call without arguments does not compile on this type.
    void show(const QString& name, const kit::ThemeColor& color)
    {
        m_symbol = gallerySymbol(name);
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        kit::paintSymbol(painter, m_symbol, QRectF(rect()), m_color.now());
    }

private:
    kit::Symbol m_symbol = kit::Symbol::DocText;
    kit::ThemeColor m_color = gallerycolors::muted();
};

// The coloured dot before a tile's state text. The class is local to this source file, so
// VariantTile holds it as a plain QWidget pointer and casts it back when it sets the colour.
class GalleryDot final : public QWidget {
public:
    explicit GalleryDot(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(5, 5);
    }
    void setColor(const kit::ThemeColor& color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color.now());
        painter.drawEllipse(QRectF(rect()));
    }

private:
    kit::ThemeColor m_color = gallerycolors::muted();
};

class GalleryBand final : public QWidget {
public:
    GalleryBand(const kit::ThemeColor& fill, QWidget* parent)
        : QWidget(parent)
        , m_fill(fill)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_fill.now());
        // Drawn after the fill so that the line lies on top of it, in the band's last pixel row: a
        // band 48 high has it at y 47.
        painter.fillRect(QRect(0, height() - 1, width(), 1), gallerycolors::hairline().now());
    }

private:
    kit::ThemeColor m_fill;
};

// Background of a tile's picture area. As a child it paints over the tile's own box, so it stays
// one pixel away from the left, top and right edges to leave the tile's border visible. The radius
// of 11 is the tile's 12 less that pixel.
class GalleryPicture final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The tile's top corners are rounded; the picture fills inside them.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The two shapes overlap in the lower half. With the default odd-even rule that overlap
        // would count as outside and stay unpainted.
        path.setFillRule(Qt::WindingFill);
        path.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, 0), 11, 11);
        // Squares off the bottom corners, which the rounded rectangle also rounds. At the tile's
        // picture height of 132 this covers y 66 to 132.
        path.addRect(QRectF(1, height() / 2.0, width() - 2, height() / 2.0));
        painter.fillPath(path.simplified(), gallerycolors::raisedSurface().now());
    }
};

} // namespace

// Without a task the result is the same as for WorkState::Planned. The dot is a name that
// gallerycolors::named resolves.
VariantGallery::StateLine VariantGallery::stateLine(std::optional<WorkState> state)
{
    if (!state)
        return {uiText("Planned"), "muted"};
    switch (*state) {
    case WorkState::Planned:
        return {uiText("Planned"), "muted"};
    case WorkState::Running:
        return {uiText("Running"), "green"};
    case WorkState::NeedsAnswer:
        return {uiText("Needs your answer"), "amber"};
    case WorkState::ReportReady:
        return {uiText("Report ready"), "green"};
    case WorkState::Paused:
        return {uiText("Paused"), "amber"};
    case WorkState::Done:
        return {uiText("Done"), "green"};
    case WorkState::Partial:
        return {uiText("Partly done"), "muted"};
    // A failed task reads "Stopped" in red, while WorkState::Stopped leaves the switch and gets
    // the longer muted text below. The two are easy to mix up when editing the labels.
    case WorkState::Failed:
        return {uiText("Stopped"), "red"};
    case WorkState::Stopped:
        break;
    }
    return {uiText("Stopped — needs a look"), "muted"};
}

// Used by VariantTile::refresh when there is no manifest with content. An empty optional equals
// neither state, so a stream without a task gets the last, neutral placeholder.
VariantGallery::Placeholder VariantGallery::placeholder(std::optional<WorkState> state)
{
    if (state == WorkState::Running)
        return {"hourglass", uiText("still being built"), "muted"};
    if (state == WorkState::Failed)
        return {"xmark.octagon", uiText("this direction did not work"), "red"};
    return {"square.dashed", uiText("nothing captured yet"), "muted"};
}

// A manifest with content is enough in any state, so a failed or paused task can still offer its
// report. Without one, only a ready report or a finished task does.
bool VariantGallery::offersOpen(std::optional<WorkState> state, bool manifestHasContent)
{
    return state == WorkState::ReportReady || state == WorkState::Done || manifestHasContent;
}

int VariantGallery::columnsFor(int width)
{
    const int inner = width - 2 * kMargin;
    // A row of n tiles needs n * 280 + (n - 1) * 14 pixels, so adding one spacing to the inner
    // width makes the division exact. A width of 916 leaves 868 inside, and 882 / 294 gives 3
    // columns; 915 gives 2. The lower bound of 1 covers narrow or zero widths and keeps layTiles
    // from dividing by zero.
    return std::max(1, (inner + kSpacing) / (kTileMinWidth + kSpacing));
}

// The neighbours are held by reference here and in each tile, so that object must outlive the
// gallery. Every widget that refresh() touches has to exist before the call at the end.
VariantGallery::VariantGallery(VariantGalleryNeighbours& neighbours, QUuid itemID, QWidget* parent)
    : QWidget(parent)
    , m_neighbours(neighbours)
    , m_itemID(itemID)
{
    setObjectName(QStringLiteral("decisions.gallery"));
    // It takes the keys when shown, so Escape closes it.
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new GalleryBand(gallerycolors::headerBar(), this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(84, 11, 16, 12);
    headerRow->setSpacing(10);
    m_close = new kit::IconButton(kit::Symbol::XMark, 30, 15, gallerycolors::secondaryText(), header);
    m_close->setToolTip(uiText("Close"));
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_neighbours.closeGallery(); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // The shortcut works only while the gallery or one of its children has the focus, which is why
    // showEvent takes the focus. A wider context would let Escape close the gallery while the user
    // works elsewhere in the window.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { m_neighbours.closeGallery(); });
    headerRow->addWidget(m_close);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(1);
    titles->addWidget(new kit::Eyebrow(uiText("Variants"), gallerycolors::muted(), header));
    m_title = galleryLabel(14, QFont::DemiBold, gallerycolors::ink(), header);
    m_title->setObjectName(QStringLiteral("gallery.title"));
    titles->addWidget(m_title);
    headerRow->addLayout(titles, 1);
    headerRow->addSpacing(12);
    auto* counts = new QVBoxLayout;
    counts->setSpacing(1);
    m_count = galleryLabel(10.5, QFont::Normal, gallerycolors::muted(), header);
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_failed = galleryLabel(9.5, QFont::Normal, gallerycolors::red(), header);
    m_failed->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    counts->addWidget(m_count);
    counts->addWidget(m_failed);
    headerRow->addLayout(counts);
    column->addWidget(header);

    m_note = new GalleryBand(gallerycolors::amberWash(), this);
    m_note->setObjectName(QStringLiteral("gallery.note"));
    auto* noteRow = new QHBoxLayout(m_note);
    noteRow->setContentsMargins(24, 11, 24, 12);
    noteRow->setSpacing(9);
    auto* noteMark = new GallerySymbolMark(11, m_note);
    noteMark->show(QStringLiteral("exclamationmark.circle.fill"), gallerycolors::amber());
    noteRow->addWidget(noteMark, 0, Qt::AlignTop);
    m_noteLabel = galleryLabel(11, QFont::Normal, gallerycolors::secondaryText(), m_note);
    m_noteLabel->setWordWrap(true);
    noteRow->addWidget(m_noteLabel, 1);
    column->addWidget(m_note);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_grid = new QWidget;
    m_grid->setAutoFillBackground(false);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_gridLayout->setHorizontalSpacing(kSpacing);
    m_gridLayout->setVerticalSpacing(kSpacing);
    // The grid is created without a parent; the scroll area takes ownership here. The tiles in
    // turn are children of the grid.
    m_scroll->setWidget(m_grid);
    m_scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &VariantGallery::loadVisibleTiles);

    connect(&m_neighbours.changes(), &VariantGalleryChanges::changed, this, &VariantGallery::refresh);
    refresh();
}

VariantGallery::~VariantGallery() = default;

// Brings header, note and tiles in line with the current item. It runs once from the constructor
// and then on each change signal, and it reads everything anew instead of relying on what changed.
void VariantGallery::refresh()
{
    const std::optional<WorkItem> item = m_neighbours.item(m_itemID);
    // When the item no longer exists, a default WorkItem takes its place, so the code below needs
    // no separate path for that case.
    const WorkItem shown = item.value_or(WorkItem{});
    m_title->setText(shown.title);
    int finished = 0;
    int failed = 0;
    for (const WorkItem::Stream& stream : shown.streams) {
        const std::optional<BacklogTask> task = m_neighbours.task(stream.id);
        if (!task)
            continue;
        // Review, Approved and Merged count as finished. A stream without a task was skipped above
        // but still counts in the total: with five streams, two merged, one failed, one running
        // and one without a task, the header says 2 of 5 finished and 1 failed.
        if (task->state == TaskState::Review || task->state == TaskState::Approved || task->state == TaskState::Merged)
            ++finished;
        else if (task->state == TaskState::Failed)
            ++failed;
    }
    const auto streams = qlonglong(shown.streams.size());
    m_count->setText(uiText("%lld of %lld finished", {QString::number(finished), QString::number(streams)}));
    m_failed->setText(uiText("%lld failed", {QString::number(failed)}));
    m_failed->setVisible(failed >= 1);
    const int pending = shown.pendingVariantCount();
    m_note->setVisible(pending >= 1);
    if (pending >= 1)
        m_noteLabel->setText(uiText("You asked for %lld — %lld were shaped and are shown here. The rest were never started.",
                                    {QString::number(shown.requestedVariants.value_or(int(streams))), QString::number(streams)}));

    // Tiles are kept per stream, so a tile keeps its manifest while the item changes.
    std::vector<VariantTile*> tiles;
    for (std::size_t i = 0; i < shown.streams.size(); ++i) {
        const WorkItem::Stream& stream = shown.streams[i];
        auto kept = std::find_if(m_tiles.begin(), m_tiles.end(), [&](VariantTile* t) { return t && t->streamID() == stream.id; });
        VariantTile* tile = nullptr;
        // A reused tile is blanked out in m_tiles. It therefore cannot be matched a second time,
        // and what is still non-null after the loop is exactly the set of tiles whose stream has
        // gone.
        if (kept != m_tiles.end()) {
            tile = *kept;
            *kept = nullptr;
            tile->setStream(stream, int(i) + 1);
        } else {
            tile = new VariantTile(m_neighbours, stream, int(i) + 1, m_grid);
        }
        tile->refresh();
        tiles.push_back(tile);
    }
    // deleteLater keeps a tile alive until control is back in the event loop. That matters if the
    // change was set off by a click on that tile's own button, whose handler is then still
    // running.
    for (VariantTile* gone : m_tiles) {
        if (gone)
            gone->deleteLater();
    }
    m_tiles = std::move(tiles);
    // columnsFor never returns 0, so this forces layTiles to place the tiles again. Without it,
    // new or reordered tiles would not be placed while the width still gives the same number of
    // columns.
    m_columns = 0;
    layTiles();
}

// Rebuilds the grid only when the column count differs, which keeps resizing cheap. The check for
// visible tiles is queued in either case, because a change in height alone can bring tiles into
// view.
void VariantGallery::layTiles()
{
    const int columns = columnsFor(m_scroll->viewport()->width());
    if (columns != m_columns) {
        m_columns = columns;
        // takeAt hands over the layout item, and deleting it removes only that wrapper. The tile
        // widgets stay alive as children of the grid and are added again below.
        while (m_gridLayout->count() > 0)
            delete m_gridLayout->takeAt(0);
        for (int c = 0; c < m_gridLayout->columnCount(); ++c)
            m_gridLayout->setColumnStretch(c, 0);
        // Fills row by row in stored order: with 3 columns, the tile at index 4 goes to row 1,
        // column 1.
        for (std::size_t i = 0; i < m_tiles.size(); ++i)
            m_gridLayout->addWidget(m_tiles[i], int(i) / columns, int(i) % columns, Qt::AlignTop);
        for (int c = 0; c < columns; ++c) {
            m_gridLayout->setColumnStretch(c, 1);
            m_gridLayout->setColumnMinimumWidth(c, kTileMinWidth);
        }
        m_gridLayout->setRowStretch(int(m_tiles.size() + columns - 1) / columns, 1);
    }
    // Queued because the layout may not have given the tiles their new geometry yet, and
    // loadVisibleTiles decides by that geometry. Qt drops the call if the gallery is destroyed
    // first.
    QMetaObject::invokeMethod(this, &VariantGallery::loadVisibleTiles, Qt::QueuedConnection);
}

// Runs after each layout pass and on each scroll step. Repeated calls are cheap for a tile that
// stays in view, since loadManifestOnce returns early until leftView has been called.
void VariantGallery::loadVisibleTiles()
{
    // The viewport's area in grid coordinates, the same system as the tiles' geometry. Scrolled
    // down by 300, the grid sits at y -300 in the viewport, so the area starts at y 300.
    const QRect view(m_scroll->widget()->mapFrom(m_scroll->viewport(), QPoint(0, 0)), m_scroll->viewport()->size());
    for (VariantTile* tile : m_tiles) {
        if (!tile)
            continue;
        // While the gallery is hidden, no tile counts as in view. The pass queued by the
        // constructor thus starts no reads if the gallery has not been shown by then.
        if (isVisible() && tile->geometry().intersects(view))
            tile->loadManifestOnce();
        else
            tile->leftView();
    }
}

void VariantGallery::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layTiles();
}

void VariantGallery::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Leaves the focus alone when it is already inside the gallery, so a focused button in it does
    // not lose it.
    if (!isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    // Lays out again now that the gallery is visible, and so queues the pass that can start the
    // first manifest reads.
    layTiles();
}

void VariantGallery::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Off screen: a tile reads its manifest again when it is shown once more.
    for (VariantTile* tile : m_tiles) {
        if (tile)
            tile->leftView();
    }
}

void VariantGallery::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), gallerycolors::ground().now());
}

// Builds the widgets once; later changes go through setStream and refresh. The refresh at the end
// uses nearly all of them, so new widgets must be created before it.
VariantTile::VariantTile(VariantGalleryNeighbours& neighbours, WorkItem::Stream stream, int number, QWidget* parent)
    : QWidget(parent)
    , m_neighbours(neighbours)
    , m_stream(std::move(stream))
    , m_number(number)
{
    setObjectName(QStringLiteral("gallery.tile"));
    setAttribute(Qt::WA_Hover);
    setMinimumWidth(VariantGallery::kTileMinWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_picture = new GalleryPicture(this);
    m_picture->setFixedHeight(132);
    auto* pictureColumn = new QVBoxLayout(m_picture);
    pictureColumn->setContentsMargins(12, 0, 12, 0);
    pictureColumn->setSpacing(6);
    pictureColumn->addStretch(1);
    auto* mark = new GallerySymbolMark(20, m_picture);
    mark->setObjectName(QStringLiteral("gallery.tile.mark"));
    pictureColumn->addWidget(mark, 0, Qt::AlignHCenter);
    m_pictureText = galleryLabel(9.5, QFont::Normal, gallerycolors::pictureText(), m_picture);
    m_pictureText->setAlignment(Qt::AlignCenter);
    m_pictureText->setWordWrap(true);
    pictureColumn->addWidget(m_pictureText);
    pictureColumn->addStretch(1);
    column->addWidget(m_picture);
    column->addWidget(new kit::Hairline(gallerycolors::hairline(), this));

    auto* caption = new QWidget(this);
    auto* captionColumn = new QVBoxLayout(caption);
    captionColumn->setContentsMargins(13, 13, 13, 13);
    captionColumn->setSpacing(6);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(7);
    m_numberLabel = galleryLabel(11, QFont::DemiBold, gallerycolors::muted(), caption);
    m_numberLabel->setMinimumWidth(14);
    m_numberLabel->setAlignment(Qt::AlignCenter);
    nameRow->addWidget(m_numberLabel, 0, Qt::AlignTop);
    m_titleLabel = galleryLabel(11.5, QFont::Medium, gallerycolors::ink(), caption);
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setObjectName(QStringLiteral("gallery.tile.title"));
    nameRow->addWidget(m_titleLabel, 1);
    captionColumn->addLayout(nameRow);
    auto* stateRow = new QHBoxLayout;
    stateRow->setSpacing(5);
    m_dot = new GalleryDot(caption);
    stateRow->addWidget(m_dot, 0, Qt::AlignVCenter);
    m_stateLabel = galleryLabel(9.5, QFont::Normal, gallerycolors::muted(), caption);
    m_stateLabel->setObjectName(QStringLiteral("gallery.tile.state"));
    stateRow->addWidget(m_stateLabel, 1);
    captionColumn->addLayout(stateRow);
    m_actions = new QWidget(caption);
    auto* actionRow = new QHBoxLayout(m_actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(6);
    auto* open = new kit::OrvaneButton(uiText("Open"), kit::ButtonRole::Primary, m_actions);
    open->setObjectName(QStringLiteral("gallery.tile.open"));
    // The task is looked up at the time of the click through m_stream, which setStream may have
    // replaced since. If the task has gone by then, the click does nothing.
    connect(open, &QAbstractButton::clicked, this, [this] {
        if (const auto task = m_neighbours.task(m_stream.id))
            m_neighbours.prepareTaskReport(*task);
    });
    m_open = open;
    auto* details = new kit::OrvaneButton(uiText("Details"), kit::ButtonRole::Quiet, m_actions);
    details->setObjectName(QStringLiteral("gallery.tile.details"));
    connect(details, &QAbstractButton::clicked, this, [this] {
        if (const auto task = m_neighbours.task(m_stream.id))
            m_neighbours.showTaskDetail(task->id);
    });
    m_details = details;
    actionRow->addWidget(open);
    actionRow->addWidget(details);
    actionRow->addStretch(1);
    captionColumn->addWidget(m_actions);
    column->addWidget(caption);
    column->addStretch(1);
    refresh();
}

QWidget* VariantTile::openButton() const
{
    return m_open;
}

QWidget* VariantTile::detailsButton() const
{
    return m_details;
}

// Empty when the stream has no task, which stateLine and placeholder accept. The state is asked
// for on each call and not stored in the tile.
std::optional<WorkState> VariantTile::state() const
{
    const std::optional<BacklogTask> task = m_neighbours.task(m_stream.id);
    if (!task)
        return std::nullopt;
    return m_neighbours.taskState(*task);
}

// With the same id, the manifest and a read under way are kept, so a new title or position costs
// no new read. With another id both are dropped; raising the generation makes a late answer for
// the old stream fail its check. The labels change only with the next refresh().
void VariantTile::setStream(WorkItem::Stream stream, int number)
{
    if (stream.id != m_stream.id) {
        m_manifest.reset();
        m_loaded = false;
        ++m_loadGeneration;
    }
    m_stream = std::move(stream);
    m_number = number;
}

void VariantTile::loadManifestOnce()
{
    if (m_loaded)
        return;
    const std::optional<BacklogTask> task = m_neighbours.task(m_stream.id);
    // Returns before m_loaded is set, so a stream that gets its task later is tried again on the
    // next visibility pass.
    if (!task)
        return;
    // Set before the request, not when the answer comes, so that scrolling during a slow read does
    // not start another one.
    m_loaded = true;
    ++m_loads;
    // Each request gets its own number. If a tile leaves the view and returns while a read is
    // pending, a second one starts, and the first answer no longer matches and is ignored.
    const int generation = ++m_loadGeneration;
    m_neighbours.loadTaskReportManifest(*task, this, [this, generation](std::optional<ReportManifest> manifest) {
        if (generation != m_loadGeneration)
            return;
        m_manifest = std::move(manifest);
        refresh();
    });
}

// Fills the tile from its stream, its task and the last manifest. leftView does not clear that
// manifest, so a tile scrolled back into view shows its old picture until the new answer arrives.
void VariantTile::refresh()
{
    const std::optional<WorkState> state = this->state();
    const bool hasTask = m_neighbours.task(m_stream.id).has_value();
    m_numberLabel->setText(QString::number(m_number));
    m_titleLabel->setText(m_stream.title);
    const VariantGallery::StateLine line = VariantGallery::stateLine(state);
    m_stateLabel->setText(line.label);
    static_cast<GalleryDot*>(m_dot)->setColor(gallerycolors::named(line.dot));

    // Found by the object name given in the constructor, so the two strings have to stay the same.
    auto* mark = m_picture->findChild<GallerySymbolMark*>(QStringLiteral("gallery.tile.mark"));
    const bool content = m_manifest && m_manifest->hasContent();
    if (content) {
        // m_symbol keeps the symbol's name, which pictureSymbol() returns; the mark translates it
        // into a kit symbol when shown.
        m_symbol = m_manifest->format == ReportManifest::Format::Video ? QStringLiteral("play.rectangle")
                                                                        : QStringLiteral("photo.on.rectangle.angled");
        mark->setFixedSize(20, 20);
        mark->show(m_symbol, gallerycolors::accent());
        m_pictureText->setText(m_manifest->summary.value_or(m_stream.title));
        kit::ThemeInk::apply(m_pictureText, {{QPalette::WindowText, gallerycolors::pictureText()}});
    } else {
        const VariantGallery::Placeholder shown = VariantGallery::placeholder(state);
        m_symbol = QString::fromLatin1(shown.symbol);
        mark->setFixedSize(18, 18);
        mark->show(m_symbol, gallerycolors::named(shown.color));
        m_pictureText->setText(shown.text);
        // Both branches set the text colour because they share one label. A failed tile turns it
        // red, and it has to change back once a report with content arrives.
        kit::ThemeInk::apply(m_pictureText, {{QPalette::WindowText, gallerycolors::named(shown.color)}});
    }
    // At most two lines of the summary.
    m_pictureText->setMaximumHeight(m_pictureText->fontMetrics().lineSpacing() * 2 + 2);

    // Hides Open and Details together when there is no task, since both handlers need one. This
    // also covers the case where offersOpen is true only because of an earlier manifest.
    m_actions->setVisible(hasTask);
    const bool open = VariantGallery::offersOpen(state, content);
    m_open->setVisible(open);
    // Open on a failed task, offered only when its manifest has content, is shown in the less
    // prominent role.
    static_cast<kit::OrvaneButton*>(m_open)->setRole(state == WorkState::Failed ? kit::ButtonRole::Secondary
                                                                               : kit::ButtonRole::Primary);
    update();
}

// Draws the box behind the child widgets. m_hover runs from 0 at rest to 1 under the pointer and
// blends both fill and border, so a half-finished animation gives a colour in between.
void VariantTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = kit::blendColors(gallerycolors::tileSurface().now(), gallerycolors::raisedSurface().now(), m_hover);
    const QColor border = kit::blendColors(gallerycolors::hairline().now(), gallerycolors::accentBorder().now(), m_hover);
    // The inset of half a pixel puts the centre of the one-pixel pen on the middle of the edge
    // pixels. For a width of 280 the box runs from 0.5 to 279.5 and the stroke fills 0 to 280
    // without being cut off.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 12, 12);
}

void VariantTile::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    animateHover(true);
}

void VariantTile::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    animateHover(false);
}

void VariantTile::animateHover(bool on)
{
    auto* animation = findChild<QVariantAnimation*>(QStringLiteral("gallery.tile.hover"));
    // The animation is created on the first hover and found by its object name afterwards, so the
    // signal is connected only once.
    if (!animation) {
        animation = new QVariantAnimation(this);
        animation->setObjectName(QStringLiteral("gallery.tile.hover"));
        QEasingCurve curve(QEasingCurve::BezierSpline);
        // The curve starts at (0, 0) by itself and has to end at (1, 1), otherwise the animation
        // would not finish on its end value.
        curve.addCubicBezierSegment(QPointF(0.25, 0.46), QPointF(0.45, 0.94), QPointF(1, 1));
        animation->setEasingCurve(curve);
        animation->setDuration(150);
        connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_hover = value.toReal();
            update();
        });
    }
    animation->stop();
    // Starts from the current value, not from a fixed end. If the pointer leaves at 0.4, the tile
    // fades from 0.4 to 0 without a jump.
    animation->setStartValue(m_hover);
    animation->setEndValue(on ? 1.0 : 0.0);
    animation->start();
}

} // namespace orvane
