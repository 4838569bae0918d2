/*
 * Lists the resources of the inspector's routed product in a card and turns clicks on them into
 * calls on the products store, the inspector and the neighbouring views. ResourcesSection::sync is
 * the centre: the inspector's and chat model's signals lead to it, it asks ResourceRows for plain
 * facts, compares them with those last shown and rebuilds the widgets when they differ. A row
 * built from those facts does not repaint itself after an action; a changed resource appears when
 * a later signal brings sync different facts. Handlers look the routed product up at the moment of
 * the click and do nothing when there is none.
 */
#include "products/inspector/views/resources/ResourcesSection.h"

#include "kit/AccessLock.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/ElidedLabel.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "persistence/ProductsStore.h"
#include "core/ChatModel.h"
#include "products/inspector/ProductInspector.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace orvane {

namespace {

namespace palette {
const kit::ThemeColor& secondary()
{
    // A function-local static is built at the first call and lives until the program ends, so the
    // returned reference stays valid and no color depends on the order in which other files
    // initialise their statics. The other colors here work the same way.
    static const auto c = kit::ThemeColor::adaptive(0x626268, 0xB5B5BB);
    return c;
}
const kit::ThemeColor& tertiary()
{
    static const auto c = kit::ThemeColor::adaptive(0x64646B, 0x92929A);
    return c;
}
const kit::ThemeColor& muted()
{
    static const auto c = kit::ThemeColor::adaptive(0x7C7C84, 0x7C7C83);
    return c;
}
const kit::ThemeColor& green()
{
    static const auto c = kit::ThemeColor::adaptive(0x1F6B41, 0x69C58C);
    return c;
}
const kit::ThemeColor& amber()
{
    static const auto c = kit::ThemeColor::adaptive(0x8A4E12, 0xE8A45D);
    return c;
}
const kit::ThemeColor& amberTint()
{
    static const auto c = kit::ThemeColor::perAppearance(0x8A4E12, 0.09, 0xE8A45D, 0.13);
    return c;
}
const kit::ThemeColor& hairline()
{
    static const auto c = kit::ThemeColor::perAppearance(0x000000, 0.075, 0xFFFFFF, 0.075);
    return c;
}
} // namespace palette

QLabel* label(const QString& text, qreal pixels, QFont::Weight weight, const kit::ThemeColor& color, QWidget* parent)
{
    auto* l = new QLabel(parent);
    // Names and paths are shown as typed, never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setFont(kit::fonts::themeFont(pixels, weight));
    kit::ThemeInk::apply(l, {{QPalette::WindowText, color}});
    return l;
}

// A label that shows its text on one line, cut at the head or the tail to fit.
QLabel* elided(const QString& text, Qt::TextElideMode mode, qreal pixels, QFont::Weight weight,
               const kit::ThemeColor& color, QWidget* parent)
{
    auto* l = new kit::ElidedLabel(text, mode, parent);
    // The label brings no tip of its own, so callers choose: the branch label sets one explicitly,
    // while a label left without a tip lets Qt pass the hover to its parent, which for a
    // resource's name is the row with its help text.
    l->setFullTextTip(kit::ElidedLabel::FullTextTip::Never);
    l->setMinimumWidth(12);
    // Ignored makes the layout disregard the text's natural width, so a long name or path is cut
    // instead of widening the panel. The minimum of 12 pixels keeps the label from being squeezed
    // to nothing.
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->setFont(kit::fonts::themeFont(pixels, weight));
    kit::ThemeInk::apply(l, {{QPalette::WindowText, color}});
    return l;
}

kit::Symbol kindSymbol(ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::Repository: return kit::Symbol::DocText;
    case ResourceKind::Folder: return kit::Symbol::Folder;
    case ResourceKind::Website: return kit::Symbol::Globe;
    case ResourceKind::Integration: return kit::Symbol::ConnectedDots;
    }
    // Reached only by a value outside the four kinds. The switch has no default, so compilers that
    // check enum switches can point out a newly added kind.
    return kit::Symbol::Folder;
}

// A kit symbol in a fixed box.
class SymbolMark final : public QWidget {
public:
    SymbolMark(kit::Symbol symbol, int width, int glyph, const kit::ThemeColor& color, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_glyph(glyph)
        , m_color(color)
    {
        // The glyph is centred in this box when painted: with width 18 and glyph 11 the box is 18
        // by 13, which leaves 3.5 pixels on either side and 1 above and below.
        setFixedSize(width, glyph + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box((width() - m_glyph) / 2.0, (height() - m_glyph) / 2.0, m_glyph, m_glyph);
        // The color is resolved at each paint, not stored as a fixed value, so a repaint after a
        // theme change uses the current scheme.
        kit::paintSymbol(painter, m_symbol, box, m_color.now());
    }

private:
    kit::Symbol m_symbol;
    int m_glyph;
    kit::ThemeColor m_color;
};

} // namespace

// ---- ResourceRow ----

ResourceRow::ResourceRow(const ResourceRowFacts& facts, ProductInspector& inspector, InspectorViewNeighbours& neighbours,
                         QWidget* parent)
    : QWidget(parent)
    , m_facts(facts)
    , m_inspector(inspector)
    , m_neighbours(neighbours)
{
    setObjectName(QStringLiteral("inspector.resourceRow"));
    setToolTip(facts.help);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(9);
    row->addWidget(new SymbolMark(kindSymbol(facts.kind), 18, 11, palette::muted(), this), 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(elided(facts.name, Qt::ElideRight, 11.5, QFont::Medium, palette::secondary(), this));
    auto* detail = new QHBoxLayout;
    detail->setSpacing(4);
    if (facts.live)
        detail->addWidget(new kit::PulseDot(palette::green(), 5, this), 0, Qt::AlignVCenter);
    if (facts.primary) {
        detail->addWidget(label(uiText("Primary"), 9.5, QFont::Normal, palette::muted(), this));
        // Each text part of the detail line is also kept here in display order, because
        // detailText() is built from this list and not read back from the labels. A primary
        // resource on branch main with a separator gives "Primary · main". The live dot and the
        // branch mark are left out. A part added to the line needs its entry here too.
        m_detailParts.append(uiText("Primary"));
    }
    if (facts.branch) {
        if (facts.showsSeparator()) {
            detail->addWidget(label(QStringLiteral("·"), 9.5, QFont::Normal, palette::muted(), this));
            m_detailParts.append(QStringLiteral("·"));
        }
        // The branch glyph: the kit has none, so the branch's name stands after a small mark.
        detail->addWidget(label(QStringLiteral("⎇"), 8.5, QFont::Normal, palette::muted(), this));
        auto* branch = elided(*facts.branch, Qt::ElideRight, 9.5, QFont::Normal, palette::muted(), this);
        branch->setToolTip(*facts.branch);
        detail->addWidget(branch, 1);
        m_detailParts.append(*facts.branch);
    } else if (facts.showsKindLabel()) {
        detail->addWidget(label(ResourceRows::kindLabel(facts.kind), 9.5, QFont::Normal, palette::muted(), this));
        m_detailParts.append(ResourceRows::kindLabel(facts.kind));
    }
    // Takes up spare width, so that short details stay at the left edge when no branch label is
    // there to stretch.
    detail->addStretch(1);
    column->addLayout(detail);
    row->addLayout(column, 1);
    row->addSpacing(4);
    // The lock is a child of this row and is destroyed with it, which is why its callback can hold
    // a bare this.
    m_lock = new kit::AccessLock(facts.access == ResourceAccess::Source, [this](ResourceAccess access) { setAccess(access); },
                                 this);
    row->addWidget(m_lock, 0, Qt::AlignVCenter);
    // Has to come after the detail line is filled, since detailText() joins whatever parts have
    // been collected so far.
    setAccessibleName(facts.name + QStringLiteral(" — ") + detailText());
}

QString ResourceRow::detailText() const
{
    return m_detailParts.join(u' ');
}

// Both the lock and the menu's access entries end here. Only the store is told; m_facts keeps the
// access the row was built with.
void ResourceRow::setAccess(ResourceAccess access)
{
    const auto product = m_inspector.routedProduct();
    if (product)
        m_inspector.model().products().setResourceAccess(access, m_facts.resourceID, product->id);
}

// Builds the menu without showing it, so the caller decides about popup and lifetime. Every
// connection uses the menu as its context and ends with it.
QMenu* ResourceRow::makeMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("inspector.resourceMenu"));
    menu->addSection(uiText("Access"));
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    for (ResourceAccess access : {ResourceAccess::Workspace, ResourceAccess::Source}) {
        QAction* action = menu->addAction(ResourceRows::accessText(access));
        action->setCheckable(true);
        action->setChecked(access == m_facts.access);
        group->addAction(action);
        // The parent is the caller's choice, so the menu may outlive this row. The guarded pointer
        // turns a late click on an access entry into nothing instead of a call on a deleted row.
        QPointer<ResourceRow> self(this);
        connect(action, &QAction::triggered, menu, [self, access] {
            if (self)
                self->setAccess(access);
        });
    }
    // The entries below capture the folder by value and the neighbours by pointer, not the row, so
    // they work even when the row has gone. The neighbours themselves must outlive the menu.
    const QString folder = m_facts.projectFolder;
    InspectorViewNeighbours* neighbours = &m_neighbours;
    if (m_facts.hasProject()) {
        menu->addSeparator();
        connect(menu->addAction(uiText("Show in Files")), &QAction::triggered, menu,
                [neighbours, folder] { neighbours->revealFolder(folder); });
        connect(menu->addAction(uiText("Open in editor")), &QAction::triggered, menu,
                [neighbours, folder] { neighbours->openInEditor(folder); });
    }
    menu->addSeparator();
    QAction* disconnect = menu->addAction(uiText("Disconnect"));
    disconnect->setObjectName(QStringLiteral("inspector.disconnect"));
    ProductInspector* inspector = &m_inspector;
    const QUuid resourceID = m_facts.resourceID;
    // Removing the resource can lead to this row being replaced while the handler runs, so the
    // handler carries its own copy of the ID.
    connect(disconnect, &QAction::triggered, menu, [inspector, resourceID] {
        if (const auto product = inspector->routedProduct())
            inspector->model().products().removeResource(resourceID, product->id);
    });
    return menu;
}

void ResourceRow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeMenu(this);
    // popup() returns at once, so the menu cannot be deleted here; it deletes itself on closing.
    // As a child of the row it also disappears if the row is destroyed first.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

// ---- WorkspaceRow ----

WorkspaceRow::WorkspaceRow(const FolderConnection& workspace, const QString& folderName, std::function<void()> onConnect,
                           QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inspector.workspaceRow"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 9, 10, 9);
    column->setSpacing(7);
    m_explanation = label(ResourceRows::workspaceExplanation(folderName, static_cast<qsizetype>(workspace.folders.size())),
                          9.5, QFont::Normal, palette::tertiary(), this);
    m_explanation->setWordWrap(true);
    column->addWidget(m_explanation);

    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    for (const QString& line : ResourceRows::repositoryLines(workspace)) {
        // Cut at the head, so the end of a long line stays visible.
        QLabel* l = elided(line, Qt::ElideLeft, 9.5, QFont::Normal, palette::muted(), this);
        m_lines.push_back(l);
        names->addWidget(l);
    }
    column->addLayout(names);
    if (!workspace.complete) {
        m_incomplete = label(uiText("Could not look through all of it, so there may be more."), 9.5, QFont::Normal,
                             palette::amber(), this);
        m_incomplete->setWordWrap(true);
        column->addWidget(m_incomplete);
    }
    auto* actions = new QHBoxLayout;
    actions->setSpacing(6);
    m_connect = new kit::OrvaneButton(uiText("Connect them separately"), kit::ButtonRole::Primary, this);
    // An empty std::function throws when called, hence the check before the call.
    connect(m_connect, &QAbstractButton::clicked, this, [onConnect = std::move(onConnect)] {
        if (onConnect)
            onConnect();
    });
    actions->addWidget(m_connect);
    QLabel* untouched = label(uiText("The folder stays on disk, untouched."), 9.5, QFont::Normal, palette::muted(), this);
    untouched->setWordWrap(true);
    actions->addWidget(untouched, 1);
    column->addLayout(actions);
}

QString WorkspaceRow::explanation() const
{
    return m_explanation->text();
}

QStringList WorkspaceRow::repositoryLines() const
{
    QStringList out;
    for (const QLabel* l : m_lines)
        out.append(l->text());
    return out;
}

void WorkspaceRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette::amberTint().now());
}

// ---- ResourcesSection ----

ResourcesSection::ResourcesSection(const InspectorSectionContext& context, QWidget* parent)
    : QWidget(parent)
    , m_inspector(context.inspector)
    , m_neighbours(context.neighbours)
{
    setObjectName(QStringLiteral("inspector.resources"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* trailing = new QWidget;
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(2);
    // The frame has the same 20 pixel side as the add button beside it, and the smaller spinner is
    // centred inside. sync() shows and hides the frame, not the spinner.
    m_spinnerFrame = new QWidget(trailing);
    m_spinnerFrame->setFixedSize(20, 20);
    auto* spinnerLayout = new QHBoxLayout(m_spinnerFrame);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new kit::Spinner(kit::Spinner::kMini, m_spinnerFrame);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    trailingRow->addWidget(m_spinnerFrame);
    m_add = new kit::IconButton(kit::Symbol::Plus, 20, 10, palette::secondary(), trailing);
    m_add->setToolTip(uiText("Add a resource"));
    m_add->setAccessibleName(uiText("Add a resource"));
    connect(m_add, &QAbstractButton::clicked, this, [this] {
        if (const auto product = m_inspector.routedProduct())
            m_neighbours.addResources(product->id);
    });
    trailingRow->addWidget(m_add);
    column->addWidget(new kit::PanelTitle(uiText("Project context"), trailing, this));
    column->addSpacing(6);

    auto* card = new kit::PanelCard(this);
    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    m_empty = label(uiText("Nothing connected yet. Add a folder, a repository or a site."), 11, QFont::Normal,
                    palette::tertiary(), m_list);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(12, 12, 12, 12);
    // The empty notice must stay the first item of this layout: sync() clears everything from
    // index 1 onwards and only toggles the notice's visibility.
    m_listLayout->addWidget(m_empty);
    card->setContent(m_list);
    column->addWidget(card);

    // The braced list compiles only while all the signals have the same member pointer type. One
    // with different parameters needs its own connect call.
    for (auto signal : {&ProductInspector::routedChanged, &ProductInspector::snapshotChanged,
                        &ProductInspector::workspaceChanged, &ProductInspector::loadingChanged})
        connect(&m_inspector, signal, this, [this] { sync(); });
    // The live dots follow the engine's instances.
    m_inspector.model().whenChanged(ChatModel::Change::Snapshot, this, [this] { sync(); });
    // A scheme change leaves the facts equal, so without force sync() would return before remaking
    // the rows.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this] { sync(true); });
    sync(true);
}

std::vector<ResourceRow*> ResourcesSection::rows() const
{
    std::vector<ResourceRow*> out;
    // Children are found in the order they were added, which is the order on screen because sync()
    // builds from top to bottom. Rows awaiting deletion are not found, since sync() has already
    // detached them.
    for (ResourceRow* row : m_list->findChildren<ResourceRow*>(Qt::FindDirectChildrenOnly))
        out.push_back(row);
    return out;
}

std::vector<WorkspaceRow*> ResourcesSection::workspaceRows() const
{
    std::vector<WorkspaceRow*> out;
    for (WorkspaceRow* row : m_list->findChildren<WorkspaceRow*>(Qt::FindDirectChildrenOnly))
        out.push_back(row);
    return out;
}

void ResourcesSection::sync(bool force)
{
    // The spinner and the add button are updated before the early return below, because they can
    // change while the rows stay the same.
    m_spinnerFrame->setVisible(m_inspector.loading() && m_inspector.routedProduct().has_value());
    m_add->setVisible(m_neighbours.canAddResources());
    std::vector<ResourceRowFacts> facts = ResourceRows::rows(m_inspector);
    // Rows are remade only when what they show changed, so an open menu survives a read.
    if (!force && m_built && facts == m_shown)
        return;
    m_built = true;
    m_shown = facts;
    while (m_listLayout->count() > 1) {
        QLayoutItem* item = m_listLayout->takeAt(1);
        // Later: the row may be the one whose menu or button is acting right now.
        if (QWidget* widget = item->widget()) {
            // Hidden before it loses its parent, because a widget without a parent counts as a
            // window of its own.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // takeAt() hands the layout item to the caller, and deleting it does not delete the widget
        // it held.
        delete item;
    }
    m_empty->setVisible(facts.empty());
    bool first = true;
    for (const ResourceRowFacts& row : facts) {
        // Lines separate resources, never a resource from its own workspace row. Three resources,
        // the second with a workspace, give row, line, row, workspace, line, row: seven layout
        // items with the empty notice.
        if (!first)
            m_listLayout->addWidget(new kit::Hairline(palette::hairline(), m_list));
        first = false;
        m_listLayout->addWidget(new ResourceRow(row, m_inspector, m_neighbours, m_list));
        if (row.workspace) {
            // The click comes long after this loop, when the local facts are gone, so the callback
            // holds the inspector's address and a copied ID instead of a reference to row.
            ProductInspector* inspector = &m_inspector;
            const QUuid resourceID = row.resourceID;
            m_listLayout->addWidget(
                new WorkspaceRow(*row.workspace, row.name, [inspector, resourceID] { inspector->connectFolders(resourceID); },
                                 m_list));
        }
    }
}

namespace inspectorsections {

QWidget* resources(const InspectorSectionContext& context, QWidget* parent)
{
    return new ResourcesSection(context, parent);
}

} // namespace inspectorsections

} // namespace orvane
