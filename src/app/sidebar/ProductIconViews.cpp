/*
 * Shows product icons and lets the user pick one from images found in the product's folders. Both
 * kinds of tile ask the shared icon service to load their path, paint the image it holds at that
 * moment, and repaint when its ready signal names that path. The picker scans the folders when it
 * is built, makes one tile per path found, and writes a click straight to the products store. The
 * store's change signal then brings the picker back through `sync`, which moves the ring.
 * `ProductIconTile` has no connection to the store, so a new icon path reaches it only when its
 * `sync` is called.
 */
#include "app/sidebar/ProductIconViews.h"

#include "app/root/ShellLabel.h"
#include "app/sidebar/SidebarParts.h"
#include "base/FilePaths.h"
#include "core/ChatModel.h"
#include "core/SidebarModel.h"
#include "products/ProductIcons.h"
#include "kit/Buttons.h"
#include "kit/PopupPlacement.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "model/common/UiText.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <QVBoxLayout>

namespace orvane::app {

namespace {

void paintIconFitted(QPainter& painter, const QImage& image, const QRectF& box, qreal radius)
{
    // Small images are enlarged as well as large ones reduced. A 64 by 32 image in a 20 by 20 box
    // becomes 20 by 10 and, centred, starts 5 below the top of the box.
    const QSizeF fitted = QSizeF(image.size() / image.devicePixelRatio()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2, fitted.width(), fitted.height());
    QPainterPath clip;
    // The clip follows the fitted picture, not the box, so a wide or tall image gets rounded
    // corners too.
    clip.addRoundedRect(target, radius, radius);
    // The clip must not outlive this call: the candidate tile strokes its ring with the same
    // painter afterwards.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipPath(clip);
    painter.drawImage(target, image);
    painter.restore();
}

} // namespace

ProductIconTile::ProductIconTile(SidebarModel& model, const QUuid& productID, int size, QWidget* parent)
    : QWidget(parent)
    , m_sidebar(model)
    , m_model(model.sidebarChats())
    , m_productID(productID)
    , m_size(size)
{
    setFixedSize(size, size);
    // Clicks and hover pass through to the widget under the tile.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The signal reports thumbnails of every path, so each tile picks out its own.
    connect(&model.productIcons(), &ProductIcons::thumbnailReady, this, [this](const QString& path) {
        if (m_path == path)
            update();
    });
    // Colours are looked up while painting, so a change of scheme needs a repaint and nothing
    // else.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
    sync();
}

void ProductIconTile::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

// A product that is gone counts as one without an icon. An unchanged path returns early, so
// repeated calls neither load nor repaint.
void ProductIconTile::sync()
{
    const auto product = m_model.products().product(m_productID);
    const std::optional<QString> path = product ? product->iconPath : std::nullopt;
    if (path == m_path)
        return;
    m_path = path;
    if (m_path)
        m_sidebar.productIcons().loadThumbnail(*m_path);
    // Repaints without waiting for the thumbnail: a removed icon has no ready signal to bring the
    // folder symbol back.
    update();
}

// Asks the same question as `paintEvent`, so it is false while a path is set but no image is held
// for it.
bool ProductIconTile::showsThumbnail() const
{
    return m_sidebar.productIcons().image(m_path).has_value();
}

void ProductIconTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (const auto image = m_sidebar.productIcons().image(m_path)) {
        paintIconFitted(painter, *image, QRectF(rect()), 0.28 * m_size);
        return;
    }
    // The folder symbol takes 70 percent of the side: a tile of 20 gives a symbol of 14 with a
    // margin of 3 around it.
    const qreal glyph = 0.7 * m_size;
    const QRectF box((m_size - glyph) / 2, (m_size - glyph) / 2, glyph, glyph);
    kit::paintSymbol(painter, kit::Symbol::Folder, box, (m_selected ? kit::colors::accent() : kit::colors::textTertiary()).now());
}

// The path is fixed for the tile's life. The body must read `m_path`, since the parameter has been
// moved from.
IconCandidateTile::IconCandidateTile(SidebarModel& model, QString path, int tile, QWidget* parent)
    : QAbstractButton(parent)
    , m_sidebar(model)
    , m_path(std::move(path))
    , m_tile(tile)
{
    setFixedSize(tile, tile);
    setCursor(Qt::PointingHandCursor);
    // Paths are shown as written, with "~" for the home folder.
    setToolTip(QStringLiteral("<qt>") + FilePaths::tildePath(m_path, QDir::homePath()).toHtmlEscaped() + QStringLiteral("</qt>"));
    connect(&model.productIcons(), &ProductIcons::thumbnailReady, this, [this](const QString& ready) {
        if (ready == m_path)
            update();
    });
    // Loading starts after the connection is made, so a ready signal sent during this call is not
    // missed.
    model.productIcons().loadThumbnail(m_path);
}

void IconCandidateTile::setChosen(bool chosen)
{
    if (m_chosen == chosen)
        return;
    m_chosen = chosen;
    update();
}

void IconCandidateTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath plate;
    plate.addRoundedRect(box, 9, 9);
    painter.fillPath(plate, kit::colors::plate().now());
    // The inset of 3 leaves a strip of plate between the picture and the chosen ring, which is 2
    // wide.
    if (const auto image = m_sidebar.productIcons().image(m_path))
        paintIconFitted(painter, *image, box.adjusted(3, 3, -3, -3), 4);
    if (m_chosen)
        kit::strokeInside(painter, box, 9, kit::colors::accent().now(), 2);
    else
        kit::strokeInside(painter, box, 9, kit::colors::line().now(), 1);
}

ProductIconPicker::ProductIconPicker(SidebarModel& model, const QUuid& productID, int tile, int columns, QWidget* parent)
    : QWidget(parent, Qt::Popup)
    , m_sidebar(model)
    , m_model(model.sidebarChats())
    , m_productID(productID)
    , m_tile(tile)
    , m_columns(columns)
{
    setObjectName(QStringLiteral("iconPicker"));
    // Closing the picker destroys it, so a pointer kept by its opener is no longer valid after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedWidth(widthFor(tile, columns));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    m_heading = new ShellLabel(10, QFont::DemiBold, kit::colors::textTertiary(), this);
    m_heading->setText(uiText("Icons in this product").toUpper());
    layout->addWidget(m_heading);

    // The scanning row, the empty message and the grid are all built here; `sync` shows exactly
    // one of them.
    m_scanning = new QWidget(this);
    m_scanning->setFixedHeight(tile);
    auto* scanRow = rowLayout(m_scanning, 0, 0, 0, 0, 7);
    scanRow->addWidget(new kit::Spinner(kit::Spinner::kSmall, m_scanning));
    auto* scanText = new ShellLabel(11, QFont::Normal, kit::colors::textTertiary(), m_scanning);
    scanText->setObjectName(QStringLiteral("scanning"));
    scanText->setText(uiText("Looking through its folders…"));
    scanRow->addWidget(scanText);
    scanRow->addStretch(1);
    layout->addWidget(m_scanning);

    m_nothing = new ShellLabel(11, QFont::Normal, kit::colors::textTertiary(), this);
    m_nothing->setWordWrap(true);
    m_nothing->setText(uiText("Nothing in this product's folders looks like an icon."));
    layout->addWidget(m_nothing);

    m_grid = new QWidget(this);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setContentsMargins(0, 0, 0, 0);
    m_gridLayout->setHorizontalSpacing(8);
    m_gridLayout->setVerticalSpacing(8);
    m_gridLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_grid);

    m_rule = new kit::Hairline(kit::colors::line(), this);
    m_rule->setFixedHeight(1);
    layout->addWidget(m_rule);
    m_noIcon = new kit::RowButton(false, 7, this);
    m_noIcon->setObjectName(QStringLiteral("noIcon"));
    m_noIcon->setFixedHeight(24);
    auto* noRow = rowLayout(m_noIcon, 6, 0, 6, 0, 6);
    noRow->addWidget(new SymbolGlyph(kit::Symbol::Folder, 10, kit::colors::textSecondary(), m_noIcon));
    auto* noText = new ShellLabel(11.5, QFont::Medium, kit::colors::textSecondary(), m_noIcon);
    noText->setText(uiText("No icon"));
    noRow->addWidget(noText);
    noRow->addStretch(1);
    // The click only writes to the store; this row and the rings follow from `productsChanged`.
    connect(m_noIcon, &QAbstractButton::clicked, this, [this] { m_model.products().setIcon(std::nullopt, m_productID); });
    layout->addWidget(m_noIcon);

    connect(&m_model.products(), &ProductsStore::productsChanged, this, &ProductIconPicker::sync);
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
    // Puts the picker in its scanning state before the scan below is asked for, as `m_found` is
    // still unset.
    sync();

    // Every opening scans the folders afresh.
    if (const auto product = m_model.products().product(productID)) {
        model.productIcons().candidates(productID, ProductIcons::productFolders(*product, m_model.projects()),
                                 ProductIcons::Scan::Fresh, this,
                                 [this](const QStringList& list) {
                                     // From here on `m_found` has a value. An empty list means the
                                     // scan found nothing, while an unset one means no result yet.
                                     m_found = list;
                                     sync();
                                 });
    }
}

// Walks `m_found` rather than the map, so the tiles come in the order of the scan.
QList<IconCandidateTile*> ProductIconPicker::tiles() const
{
    QList<IconCandidateTile*> list;
    if (m_found) {
        for (const QString& path : *m_found) {
            if (IconCandidateTile* tile = m_tiles.value(path))
                list.append(tile);
        }
    }
    return list;
}

QString ProductIconPicker::bodyText() const
{
    if (!m_found)
        return uiText("Looking through its folders…");
    if (m_found->isEmpty())
        return m_nothing->text();
    return {};
}

// Runs on each store change and on the scan's result. Existing tiles are reused, so a store change
// only updates rings and the "No icon" row.
void ProductIconPicker::sync()
{
    const auto product = m_model.products().product(m_productID);
    m_scanning->setVisible(!m_found);
    m_nothing->setVisible(m_found && m_found->isEmpty());
    m_grid->setVisible(m_found && !m_found->isEmpty());
    if (m_found) {
        for (int i = 0; i < m_found->size(); ++i) {
            const QString& path = m_found->at(i);
            IconCandidateTile* tile = m_tiles.value(path);
            if (!tile) {
                tile = new IconCandidateTile(m_sidebar, path, m_tile, m_grid);
                // `path` refers into `m_found`; the lambda captures a copy, which stays valid if
                // that list is replaced.
                connect(tile, &QAbstractButton::clicked, this, [this, path] { m_model.products().setIcon(path, m_productID); });
                m_tiles.insert(path, tile);
                // Cells fill row by row: with 4 columns, index 5 lands in row 1, column 1.
                m_gridLayout->addWidget(tile, i / m_columns, i % m_columns);
            }
            tile->setChosen(product && product->iconPath == path);
        }
    }
    const bool hasIcon = product && product->iconPath.has_value();
    m_rule->setVisible(hasIcon);
    m_noIcon->setVisible(hasIcon);
    // Hidden parts take no room in the layout, so the popup's height has to be fitted again after
    // each switch.
    adjustSize();
}

void ProductIconPicker::popUpBeside(QWidget* anchor)
{
    // The height must be settled first, as the centring below uses it. For an anchor 20 by 20 and
    // a picker 120 high, the offset is 26 across and 50 up.
    adjustSize();
    kit::showPopupAt(this, anchor->mapToGlobal(QPoint(anchor->width() + 6, (anchor->height() - height()) / 2)), anchor);
}

// Tied to hiding, so `closed` is sent however the popup goes away, while the picker still exists.
void ProductIconPicker::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    emit closed();
}

void ProductIconPicker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), kit::colors::floatingPanel().now());
    kit::strokeInside(painter, QRectF(rect()), 0, kit::colors::lineStrong().now(), 1);
}

} // namespace orvane::app
