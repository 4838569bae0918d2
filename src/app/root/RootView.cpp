/*
 * Builds the main window's frame (sidebar, detail, inspector column, toolbar, sheets, overlays,
 * toasts) and keeps it in step with the model and the shell state. Control runs in a circle: a
 * button or a dismissal writes a value, the value's change signal calls one of the sync methods,
 * and that method reads the state afresh and adjusts the widgets. The sync methods can therefore
 * run at any time and in any number, and need no news of what changed. Toolbar, holders and
 * inspector must exist before the first sync, which the constructor's order provides.
 */
#include "app/root/RootView.h"

#include "app/AppCommands.h"
#include "app/ShellState.h"
#include "app/root/DetailSurface.h"
#include "app/root/KeyWords.h"
#include "app/root/OverlayLayer.h"
#include "app/root/RootRules.h"
#include "app/root/SheetPresenter.h"
#include "app/root/ShellLabel.h"
#include "app/sidebar/SidebarView.h"
#include "chat/gates/ChatHolds.h"
#include "core/ChatModel.h"
#include "core/ShellModel.h"
#include "kit/Buttons.h"
#include "kit/Motion.h"
#include "kit/ToastStack.h"
#include "model/common/Log.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/BacklogStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"
#include "persistence/WorkItemStore.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace orvane::app {

namespace {

constexpr int kToolbarButton = 30;
constexpr int kToolbarGlyph = 15;

// System leaves the switch by its break and shares the half-filled circle with any value outside
// the enum.
kit::Symbol appearanceGlyph(AppAppearance appearance)
{
    switch (appearance) {
    case AppAppearance::Light: return kit::Symbol::SunMax;
    case AppAppearance::Dark: return kit::Symbol::MoonStars;
    case AppAppearance::System: break;
    }
    return kit::Symbol::CircleLeftHalfFilled;
}

// The vertical rule between the detail and the inspector.
class VerticalRule final : public QWidget {
public:
    explicit VerticalRule(QWidget* parent)
        : QWidget(parent)
    {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The colour is looked up at each paint, so a repaint is enough to follow a change of
        // scheme.
        painter.fillRect(rect(), kit::colors::line().now());
    }
};

// A toolbar place whose piece can be built again when its maker comes.
QWidget* pieceHolder(QWidget* parent)
{
    // The holder stays in its place while its content comes and goes, so a piece built late still
    // lands where the toolbar's order wants it.
    auto* holder = new QWidget(parent);
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return holder;
}

} // namespace

// The shell state and the model are held by reference and captured by reference in the callbacks
// below, so both must outlive this view. Widgets are built first, signals connected next, and the
// first sync runs last.
RootView::RootView(ShellModel& model, RootNeighbours neighbours, ShellState& shell, UpdateController* updates,
                   QMainWindow& window)
    : QWidget(&window)
    , m_model(model)
    , m_chats(model.shellChats())
    , m_neighbours(std::move(neighbours))
    , m_shell(shell)
    , m_window(window)
{
    setObjectName(QStringLiteral("rootView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("rootSplit"));
    // With collapsing off, dragging the handle stops at the sidebar's minimum of 184 and cannot
    // fold it away.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    layout->addWidget(m_splitter);

    m_sidebar = m_neighbours.sidebar(shell, updates, m_splitter);
    m_sidebar->setMinimumWidth(RootRules::kSidebarMinimum);
    m_sidebar->setMaximumWidth(RootRules::kSidebarMaximum);
    m_splitter->addWidget(m_sidebar);

    // Detail, rule and inspector share one splitter pane, so the inspector has no drag handle and
    // its width comes out of the detail's.
    auto* detailColumn = new QWidget(m_splitter);
    detailColumn->setObjectName(QStringLiteral("detailColumn"));
    detailColumn->setMinimumWidth(RootRules::kDetailMinimum);
    auto* detailLayout = new QHBoxLayout(detailColumn);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    m_detail = new DetailSurface(m_chats, m_neighbours.screen, detailColumn);
    detailLayout->addWidget(m_detail, 1);
    m_rule = new VerticalRule(detailColumn);
    detailLayout->addWidget(m_rule);
    m_inspector = new QWidget(detailColumn);
    m_inspector->setObjectName(QStringLiteral("inspectorColumn"));
    auto* inspectorLayout = new QVBoxLayout(m_inspector);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    fillPiece(SurfaceFactory::Piece::Inspector, m_inspector, m_inspectorContent);
    // The column starts closed, at zero width and hidden; the sync at the end of the constructor
    // opens it if the rules ask for it.
    m_inspector->setMaximumWidth(0);
    m_rule->hide();
    m_inspector->hide();
    detailLayout->addWidget(m_inspector);
    // The slide drives the column's maximum width, and the layout gives the detail what the column
    // does not take.
    m_inspectorSlide = new QPropertyAnimation(m_inspector, "maximumWidth", this);
    connect(m_inspectorSlide, &QPropertyAnimation::finished, this, [this] {
        // Hiding waits for the end of a closing slide, so the column stays visible while it
        // shrinks. An opening slide ends here too and must leave both widgets shown.
        if (!m_inspectorOpen) {
            m_inspector->hide();
            m_rule->hide();
        }
    });
    m_splitter->addWidget(detailColumn);
    // Extra window width goes to the detail: the sidebar starts near 248 and changes by dragging,
    // within 184 to 300.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({RootRules::kSidebarIdeal, RootRules::kDetailIdeal});

    m_toasts = new kit::ToastStack(m_neighbours.toasts, this);

    // Both come before the connections below, since syncFrame reads toolbar widgets and actions
    // without checking them for null.
    buildToolbar(window);
    buildSheets(window);
    // Once for the window: its dialogs follow the model over every screen.
    m_taskPrompts = m_neighbours.taskPrompts ? m_neighbours.taskPrompts(&window, this) : nullptr;

    const auto followFrame = [this] { syncFrame(); };
    m_chats.whenChanged(ChatModel::Change::Route, this, followFrame);
    model.whenShellChanged(ShellModel::ShellChange::ViewedReport, this, followFrame);
    // These feed the frame's texts and buttons: settings give the appearance glyph, the library
    // gives pipeline names, and the chat changes can move the subtitle's phase.
    for (auto change : {ChatModel::Change::Settings, ChatModel::Change::PipelineLibrary, ChatModel::Change::Snapshot,
                        ChatModel::Change::SendingChats})
        m_chats.whenChanged(change, this, followFrame);
    for (auto change : {ShellModel::ShellChange::StartingChats, ShellModel::ShellChange::ChatErrors})
        model.whenShellChanged(change, this, followFrame);
    for (auto signal : {&ShellState::variantGalleryItemIDChanged, &ShellState::inspectorShownChanged})
        connect(&shell, signal, this, &RootView::syncFrame);
    // A renamed or removed product or automation changes the title while the route stays the same,
    // so the route signal alone would leave an old name.
    connect(&m_chats.products(), &ProductsStore::productsChanged, this, &RootView::syncFrame);
    connect(&m_chats.automations(), &AutomationStore::automationsChanged, this, &RootView::syncFrame);
    connect(&m_chats.conversations(), &ConversationStore::chatsChanged, this, &RootView::syncFrame);
    connect(&m_chats.conversations(), &ConversationStore::openChatIDChanged, this, &RootView::syncFrame);
    connect(&m_chats.workItems(), &WorkItemStore::itemsChanged, this, &RootView::syncFrame);

    model.whenShellChanged(ShellModel::ShellChange::ViewedReport, this, [this] { syncOverlays(); });
    for (auto signal : {&ShellState::searchPresentedChanged, &ShellState::variantGalleryItemIDChanged})
        connect(&shell, signal, this, &RootView::syncOverlays);
    // The gallery counts as shown only while its work item exists, so removing that item has to
    // take the layer down as well.
    connect(&m_chats.workItems(), &WorkItemStore::itemsChanged, this, &RootView::syncOverlays);
    m_holds = SurfaceFactory::shared().chatHolds();
    // Without holds there is nothing to follow, and syncGitConsent then treats the ask as absent.
    if (m_holds) {
        connect(m_holds.data(), &ChatHolds::changed, this, [this](const QUuid&, ChatHolds::Aspect aspect) {
            if (aspect == ChatHolds::Aspect::GitConsentAsk)
                syncGitConsent();
        });
    }
    // This view and the rule read their colours when painting, so a new scheme shows only after a
    // repaint.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
    // The desktop's own change reorders what the appearance button gives next.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, &RootView::syncTexts);
    connect(&SurfaceFactory::shared(), &SurfaceFactory::makersChanged, this, &RootView::syncReach);

    // Signals report later changes only; these calls pick up what the model and the shell state
    // already held.
    syncFrame();
    syncOverlays();
    syncGitConsent();
}

// Brings one optional piece in line with the factory: builds it when a maker has come, deletes it
// when the maker is gone. `content` is a reference to the caller's member, so that member is null
// exactly while the piece is unbuilt, and syncFrame uses this to decide visibility.
void RootView::fillPiece(SurfaceFactory::Piece which, QWidget* holder, QWidget*& content)
{
    const SurfaceFactory& factory = SurfaceFactory::shared();
    const bool built = factory.has(which);
    // Content and maker agree, so nothing is rebuilt. A maker that is replaced while one stays
    // registered keeps the piece already on screen.
    if ((content != nullptr) == built)
        return;
    delete content;
    content = nullptr;
    // An unbuilt piece leaves its holder empty: nothing blank takes a place on screen.
    if (!built)
        return;
    content = m_neighbours.piece(which, m_shell, holder);
    // The content keeps its full 292 while the column around it slides, so the slide does not lay
    // its texts out again at changing widths.
    if (which == SurfaceFactory::Piece::Inspector)
        content->setFixedWidth(RootRules::kInspectorWidth);
    holder->layout()->addWidget(content);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    content->show();
}

// The pieces come first, because syncFrame shows or hides their places by whether the content
// pointers are set.
void RootView::syncReach()
{
    fillPiece(SurfaceFactory::Piece::Inspector, m_inspector, m_inspectorContent);
    fillPiece(SurfaceFactory::Piece::PhoneLink, m_phoneLinkHolder, m_phoneLink);
    fillPiece(SurfaceFactory::Piece::ProductMenu, m_productMenuHolder, m_productMenu);
    syncFrame();
}

RootView::~RootView() = default;

bool RootView::productMenuShown() const
{
    // Reads the toolbar action, which carries the menu's visibility, and not the menu widget
    // itself.
    return m_productMenuAction->isVisible();
}

QMessageBox* RootView::gitConsent() const
{
    // Null while no consent question is open.
    return m_gitConsent;
}

void RootView::buildToolbar(QMainWindow& window)
{
    m_toolbar = new QToolBar(&window);
    m_toolbar->setObjectName(QStringLiteral("rootToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // Hides the toolbar's entry in the window's context menu, so the user cannot switch it off
    // there; only syncFrame decides whether it shows.
    m_toolbar->toggleViewAction()->setVisible(false);
    window.addToolBar(Qt::TopToolBarArea, m_toolbar);

    auto* titles = new QWidget(m_toolbar);
    auto* titleLayout = new QVBoxLayout(titles);
    titleLayout->setContentsMargins(8, 2, 8, 2);
    titleLayout->setSpacing(0);
    m_title = new ShellLabel(13, QFont::DemiBold, kit::colors::textPrimary(), titles);
    m_title->setObjectName(QStringLiteral("windowTitle"));
    m_subtitle = new ShellLabel(11, QFont::Normal, kit::colors::textSecondary(), titles);
    m_subtitle->setObjectName(QStringLiteral("windowSubtitle"));
    // The block keeps the subtitle's line when a route has none, centring the title alone:
    // a toolbar that shrank for it would move and draw again the whole screen below.
    titleLayout->addStretch(1);
    titleLayout->addWidget(m_title);
    titleLayout->addWidget(m_subtitle);
    titleLayout->addStretch(1);
    // Measured as the labels lay a line out.
    const auto lineHeight = [](ShellLabel* label) {
        QLabel line;
        line.setFont(label->font());
        line.setText(QStringLiteral("Xy"));
        return line.sizeHint().height();
    };
    const QMargins margins = titleLayout->contentsMargins();
    // Reserves both lines at all times: with lines of 18 and 15 and margins of 2 above and below,
    // the block is at least 37 high, with or without a subtitle.
    titles->setMinimumHeight(lineHeight(m_title) + lineHeight(m_subtitle) + margins.top() + margins.bottom());
    m_toolbar->addWidget(titles);

    // Takes up the free width and so pushes what follows to the trailing edge.
    auto* spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);

    m_phoneLinkHolder = pieceHolder(m_toolbar);
    // A widget in a toolbar is shown and hidden through the action addWidget returns, so the
    // actions are kept for syncFrame.
    m_phoneLinkAction = m_toolbar->addWidget(m_phoneLinkHolder);
    fillPiece(SurfaceFactory::Piece::PhoneLink, m_phoneLinkHolder, m_phoneLink);

    const kit::ThemeColor tint = kit::colors::textSecondary();
    m_paletteButton = new kit::IconButton(kit::Symbol::MagnifyingGlass, kToolbarButton, kToolbarGlyph, tint, m_toolbar);
    m_paletteButton->setObjectName(QStringLiteral("paletteButton"));
    connect(m_paletteButton, &QAbstractButton::clicked, this, [this] { m_shell.setSearchPresented(true); });
    m_paletteAction = m_toolbar->addWidget(m_paletteButton);

    m_productMenuHolder = pieceHolder(m_toolbar);
    m_productMenuAction = m_toolbar->addWidget(m_productMenuHolder);
    fillPiece(SurfaceFactory::Piece::ProductMenu, m_productMenuHolder, m_productMenu);

    m_appearanceButton = new kit::IconButton(appearanceGlyph(m_chats.settings().appearance), kToolbarButton, kToolbarGlyph, tint, m_toolbar);
    m_appearanceButton->setObjectName(QStringLiteral("appearanceButton"));
    connect(m_appearanceButton, &QAbstractButton::clicked, this, [this] {
        // Works on a copy of all settings and writes it back with one field changed; the glyph
        // follows when the settings change comes round to syncFrame.
        AppSettings settings = m_chats.settings();
        settings.appearance = AppCommands::nextAppearance(settings.appearance);
        m_chats.setSettings(settings);
    });
    m_toolbar->addWidget(m_appearanceButton);

    m_inspectorButton = new kit::IconButton(kit::Symbol::SidebarTrailing, kToolbarButton, kToolbarGlyph, tint, m_toolbar);
    m_inspectorButton->setObjectName(QStringLiteral("inspectorButton"));
    // Only flips the wish. The column moves when inspectorShownChanged reaches syncFrame.
    connect(m_inspectorButton, &QAbstractButton::clicked, this, [this] { m_shell.setInspectorShown(!m_shell.inspectorShown()); });
    m_inspectorAction = m_toolbar->addWidget(m_inspectorButton);
    // Last, because it writes to both labels and to three of the buttons made above.
    syncTexts();
}

// Gives each sheet a presenter bound to one value: `key` names what should be open, or nothing,
// and `clear` resets the value. Each presenter's sync is connected to the signals that can change
// its key, so a key that reads a store needs that store's signal too.
void RootView::buildSheets(QMainWindow& window)
{
    ShellModel& model = m_model;
    ChatModel& chats = m_chats;
    ShellState& shell = m_shell;
    const auto add = [&](SurfaceFactory::Sheet which, const QString& name, std::function<std::optional<QString>()> key,
                         std::function<void()> clear) {
        SheetPresenter::Binding binding;
        binding.key = std::move(key);
        // Copies the sheet function into the binding, so the presenter does not reach back into
        // this view to build its content.
        binding.content = [sheet = m_neighbours.sheet, which](const QString& value, QWidget* parent) {
            return sheet(which, value, parent);
        };
        binding.clear = std::move(clear);
        auto* presenter = new SheetPresenter(&window, name, std::move(binding), this);
        m_sheets.insert(which, presenter);
        return presenter;
    };
    const auto idText = [](const QUuid& id) { return id.toString(QUuid::WithoutBraces); };

    auto* addProduct = add(
        SurfaceFactory::Sheet::AddProduct, QStringLiteral("addProduct"),
        [&shell]() -> std::optional<QString> {
            if (const auto& mode = shell.productSheet())
                return mode->id();
            return std::nullopt;
        },
        [&shell] { shell.setProductSheet(std::nullopt); });
    connect(&shell, &ShellState::productSheetChanged, addProduct, &SheetPresenter::sync);

    auto* diagnostics = add(
        SurfaceFactory::Sheet::TaskDiagnostics, QStringLiteral("taskDiagnostics"),
        [&model, &shell, idText]() -> std::optional<QString> {
            // The key comes from the task itself and not from the stored id, so a task that leaves
            // the backlog ends its sheet; this is why tasksChanged is connected below.
            if (const auto task = shell.taskDetailTask(model))
                return idText(task->id);
            return std::nullopt;
        },
        [&shell] { shell.setTaskDetailID(std::nullopt); });
    connect(&shell, &ShellState::taskDetailIDChanged, diagnostics, &SheetPresenter::sync);
    connect(&chats.backlog(), &BacklogStore::tasksChanged, diagnostics, &SheetPresenter::sync);

    auto* renameProduct = add(
        SurfaceFactory::Sheet::RenameProduct, QStringLiteral("renameProduct"),
        [&chats, &shell, idText]() -> std::optional<QString> {
            // Looks the product up, so the key disappears with the product even while the renaming
            // id is still set.
            if (const auto product = chats.products().product(shell.renamingProductID()))
                return idText(product->id);
            return std::nullopt;
        },
        [&shell] { shell.setRenamingProductID(std::nullopt); });
    connect(&shell, &ShellState::renamingProductIDChanged, renameProduct, &SheetPresenter::sync);
    connect(&chats.products(), &ProductsStore::productsChanged, renameProduct, &SheetPresenter::sync);

    auto* removeProduct = add(
        SurfaceFactory::Sheet::RemoveProduct, QStringLiteral("removeProduct"),
        [&shell, idText]() -> std::optional<QString> {
            // Uses the bare id with no lookup, so the key stays until the request is cleared, and
            // the id's own signal is enough to follow it.
            if (const auto& id = shell.removingProductID())
                return idText(*id);
            return std::nullopt;
        },
        [&shell] { shell.setRemovingProductID(std::nullopt); });
    connect(&shell, &ShellState::removingProductIDChanged, removeProduct, &SheetPresenter::sync);

    auto* renameChat = add(
        SurfaceFactory::Sheet::RenameChat, QStringLiteral("renameChat"),
        [&chats, &shell, idText]() -> std::optional<QString> {
            const auto& id = shell.renamingChatID();
            // Both the request and the chat must exist; a chat deleted during a rename therefore
            // closes the editor through chatsChanged.
            if (id && chats.conversations().chat(*id))
                return idText(*id);
            return std::nullopt;
        },
        [&shell] { shell.setRenamingChatID(std::nullopt); });
    connect(&shell, &ShellState::renamingChatIDChanged, renameChat, &SheetPresenter::sync);
    connect(&chats.conversations(), &ConversationStore::chatsChanged, renameChat, &SheetPresenter::sync);

    // Another request (another key) starts a fresh editor in the open sheet.
    auto* editor = add(
        SurfaceFactory::Sheet::AutomationEditor, QStringLiteral("automationEditor"),
        [&shell]() -> std::optional<QString> {
            if (const auto& request = shell.automationEditor())
                return request->key();
            return std::nullopt;
        },
        [&shell] { shell.setAutomationEditor(std::nullopt); });
    connect(&shell, &ShellState::automationEditorChanged, editor, &SheetPresenter::sync);

    auto* preview = add(
        SurfaceFactory::Sheet::LinkPreview, QStringLiteral("linkPreview"),
        [&model]() -> std::optional<QString> {
            // A URL is the same item as another with the same address.
            if (const auto& url = model.previewedPage())
                return url->toString(QUrl::FullyEncoded);
            return std::nullopt;
        },
        [&chats] { chats.setWebPreview(std::nullopt); });
    model.whenShellChanged(ShellModel::ShellChange::PreviewedPage, preview, [preview] { preview->sync(); });

    // Opens what was already requested before the presenters were connected.
    for (SheetPresenter* presenter : std::as_const(m_sheets))
        presenter->sync();
}

// Sets texts, toolbar and inspector from the current state. It is connected to many signals, so it
// has to stay cheap and give the same result when repeated.
void RootView::syncFrame()
{
    syncTexts();
    const bool covered = RootRules::coveredByViewer(m_model, m_shell);
    m_toolbar->setVisible(!covered);
    const SurfaceFactory& factory = SurfaceFactory::shared();
    // The menu needs both its piece and a product to act on; away from a product route its place
    // closes up.
    m_productMenuAction->setVisible(m_productMenu && RootRules::onProductRoute(m_model));
    m_phoneLinkAction->setVisible(m_phoneLink != nullptr);
    // The palette is an overlay and not a piece, so the factory is asked directly and the button
    // is gone while nobody can build one.
    m_paletteAction->setVisible(factory.has(SurfaceFactory::Overlay::Palette));
    m_inspectorAction->setVisible(m_inspectorContent != nullptr);
    // Away from a product the button stays visible but disabled, so the toolbar does not shift
    // between routes.
    m_inspectorButton->setEnabled(RootRules::onProductRoute(m_model));
    m_appearanceButton->setGlyph(appearanceGlyph(m_chats.settings().appearance));
    syncInspector();
}

void RootView::syncTexts()
{
    const QString title = RootRules::windowTitle(m_model, m_shell);
    m_title->setText(title);
    const QString subtitle = RootRules::windowSubtitle(m_model, m_shell);
    m_subtitle->setText(subtitle);
    // The hidden label leaves the title centred in the height reserved for both lines.
    m_subtitle->setVisible(!subtitle.isEmpty());
    m_window.setWindowTitle(title);
    m_paletteButton->setToolTip(withNativeKeys(uiText("Go to a product, chat or report (⌘K)")));
    // Says what the next press gives: from the system's appearance the look changes at once.
    m_appearanceButton->setToolTip(
        AppCommands::nextAppearanceText(AppCommands::nextAppearance(m_chats.settings().appearance)));
    m_inspectorButton->setToolTip(uiText("Show or hide project context"));
}

// Opens or closes the column when the wanted state differs from the last one applied. Repeated
// calls from syncFrame return early, so they do not restart a slide that is running.
void RootView::syncInspector()
{
    // No column opens without its content.
    const bool open = m_inspectorContent && RootRules::inspectorVisible(m_model, m_shell);
    if (open == m_inspectorOpen)
        return;
    m_inspectorOpen = open;
    // Stopping does not emit finished, so an interrupted close cannot hide the column that is
    // about to open.
    m_inspectorSlide->stop();
    const int target = open ? RootRules::kInspectorWidth : 0;
    if (open) {
        // Shown before the width grows, as a hidden column would take no space and the slide would
        // not be seen.
        m_rule->show();
        m_inspector->show();
    }
    // Without motion the end state is set directly, including the hiding that the finished handler
    // does after a slide.
    if (!kit::Motion::shared().enabled()) {
        m_inspector->setMaximumWidth(target);
        if (!open) {
            m_inspector->hide();
            m_rule->hide();
        }
        return;
    }
    const kit::Animation panel = kit::Animation::slow();
    m_inspectorSlide->setDuration(panel.durationMs);
    m_inspectorSlide->setEasingCurve(panel.curve);
    // Starts from the width reached so far: a close interrupted at 120 opens from 120 to 292 with
    // no jump.
    m_inspectorSlide->setStartValue(m_inspector->maximumWidth());
    m_inspectorSlide->setEndValue(target);
    m_inspectorSlide->start();
}

// Checks the three overlays against their values, then restores the order, since a newly made
// layer starts above its siblings and could cover the palette.
void RootView::syncOverlays()
{
    syncOverlay(SurfaceFactory::Overlay::VariantGallery, RootRules::galleryShown(m_model, m_shell));
    syncOverlay(SurfaceFactory::Overlay::ReportViewer, RootRules::viewerShown(m_model));
    syncOverlay(SurfaceFactory::Overlay::Palette, m_shell.searchPresented());
    stackLayers();
}

// Makes or removes one layer so that it matches `shown`. A layer that exists is left alone, so its
// content keeps its state through unrelated changes.
void RootView::syncOverlay(SurfaceFactory::Overlay which, bool shown)
{
    OverlayLayer* layer = m_overlays.value(which);
    if (!shown) {
        if (layer) {
            // Out of the map first, so a new request builds a new layer. Deletion is deferred
            // because a dismissal can start in this layer's own key or mouse handler, which still
            // has to return.
            m_overlays.remove(which);
            layer->hide();
            layer->deleteLater();
        }
        return;
    }
    if (layer)
        return;
    ChatModel& chats = m_chats;
    ShellState& shell = m_shell;
    std::function<void()> dismiss;
    OverlayLayer::Backdrop backdrop = OverlayLayer::Backdrop::None;
    // Each dismissal clears only the value that asked for the overlay; the layer goes when that
    // change returns through syncOverlays.
    switch (which) {
    case SurfaceFactory::Overlay::Palette:
        dismiss = [&shell] { shell.setSearchPresented(false); };
        backdrop = OverlayLayer::Backdrop::Dim;
        break;
    case SurfaceFactory::Overlay::VariantGallery:
        dismiss = [&shell] { shell.setVariantGalleryItemID(std::nullopt); };
        break;
    case SurfaceFactory::Overlay::ReportViewer:
        dismiss = [&chats] { chats.setReportViewer(std::nullopt); };
        break;
    }
    if (!SurfaceFactory::shared().has(which)) {
        // A place no area built is never shown: the request goes as a dismissal would take it,
        // so nothing is left covering the window or holding its commands.
        qCWarning(lcLifecycle) << "an overlay was asked for that no area provides yet; not shown";
        dismiss();
        return;
    }
    layer = new OverlayLayer(this, backdrop, std::move(dismiss));
    layer->setObjectName(QStringLiteral("overlay"));
    // The layer is passed as the content's parent, so deleting the layer deletes the content too.
    layer->setContent(m_neighbours.overlay(which, m_shell, layer));
    m_overlays.insert(which, layer);
    layer->show();
    // The layer takes the keys from the screen below, so Escape reaches it.
    layer->setFocus(Qt::OtherFocusReason);
}

void RootView::stackLayers()
{
    // Gallery, then the report viewer, then the palette (so Ctrl+K over a report is seen
    // and takes the keys it shows), and the toasts above everything.
    for (auto which : {SurfaceFactory::Overlay::VariantGallery, SurfaceFactory::Overlay::ReportViewer, SurfaceFactory::Overlay::Palette}) {
        // Raising from the lowest to the highest leaves the last one on top; overlays that are not
        // open have no entry and are skipped.
        if (OverlayLayer* layer = m_overlays.value(which))
            layer->raise();
    }
    m_toasts->raise();
}

// Keeps one message box in step with the pending git question: closes it when the question is
// gone, makes it when one comes, and refills it when the question is replaced while the box is
// open.
void RootView::syncGitConsent()
{
    const std::optional<GitConsentAsk> ask = m_holds ? m_holds->gitConsentAsk() : std::nullopt;
    if (!ask) {
        if (m_gitConsent) {
            QMessageBox* box = m_gitConsent;
            // Cleared before close(), because closing emits finished and the handler below takes a
            // box that is no longer current as withdrawn, not answered.
            m_gitConsent = nullptr;
            box->close();
            box->deleteLater();
        }
        return;
    }
    if (!m_gitConsent) {
        auto* box = new QMessageBox(&m_window);
        box->setObjectName(QStringLiteral("gitConsent"));
        // Blocks only this window, and open() below returns at once, so the model keeps running
        // while the question waits.
        box->setWindowModality(Qt::WindowModal);
        box->setIcon(QMessageBox::NoIcon);
        box->setTextFormat(Qt::PlainText);
        // The title bar is not reliable on every desktop: the question is the text.
        box->setText(uiText("There is no git here, so a run would have no way back and nothing to show a review."));
        QPushButton* create = box->addButton(uiText("Create git and start the task"), QMessageBox::AcceptRole);
        create->setObjectName(QStringLiteral("createGit"));
        QPushButton* notNow = box->addButton(uiText("Not now"), QMessageBox::RejectRole);
        notNow->setObjectName(QStringLiteral("notNow"));
        box->setDefaultButton(create);
        // Escape and closing the box count as \"Not now\".
        box->setEscapeButton(notNow);
        connect(box, &QMessageBox::finished, this, [this, box, create] {
            if (box != m_gitConsent)
                return;
            // Cleared before the ask is reset, so a sync set off by that reset finds no box to
            // close a second time.
            m_gitConsent = nullptr;
            box->deleteLater();
            // The id this box was showing and the ask now pending are both read before the reset
            // below, which would lose the pending one.
            const auto presented = box->property("ask").value<QUuid>();
            const auto current = m_holds ? m_holds->gitConsentAsk() : std::nullopt;
            const bool answer = box->clickedButton() == create;
            if (m_holds)
                m_holds->setGitConsentAsk(std::nullopt);
            // Only the question the user saw may be answered: if the pending ask has a different
            // id, pressing the create button starts nothing.
            if (answer && current && current->id == presented) {
                // The dialog is gone before the answer runs; that operation reports its own outcome.
                const GitConsentAsk captured = *current;
                // Runs on a later turn of the event loop with copies of the function and the ask,
                // so it needs neither the box nor this view. The model object is the timer's
                // context: if it is destroyed first, the call is dropped.
                QTimer::singleShot(0, &m_chats.modelObject(), [answer = m_neighbours.answerGitConsent, captured] {
                    if (answer)
                        answer(captured);
                });
            }
        });
        m_gitConsent = box;
    }
    m_gitConsent->setInformativeText(ask->folder);
    // Renewed on each sync together with the folder text, so the id the handler compares belongs
    // to the folder on screen.
    m_gitConsent->setProperty("ask", QVariant::fromValue(ask->id));
    // After setInformativeText, because the box creates that label only once it has text. Plain
    // text shows a folder name such as \"<b>x</b>\" literally.
    for (QLabel* label : m_gitConsent->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    // A box already open only takes the new text and is not opened again.
    if (!m_gitConsent->isVisible())
        m_gitConsent->open();
}

void RootView::changeEvent(QEvent* event)
{
    // The title, subtitle and tooltips are set as finished strings, so a new language needs them
    // to be set again.
    if (event->type() == QEvent::LanguageChange)
        syncTexts();
    QWidget::changeEvent(event);
}

void RootView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kit::colors::windowBase().now());
}

} // namespace orvane::app
