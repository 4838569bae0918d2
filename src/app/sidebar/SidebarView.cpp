/*
 * Puts the sidebar together from the header, the search field, the destinations, a scrolling list
 * of product groups and the foot. Each change refreshes the part it concerns: a route moves the
 * selection, the products bring the list of groups into line, a snapshot hands each group the
 * chats of its runs, and new screen makers show or hide the entries that lead to them. m_groups
 * finds a product's widget by its id and m_order keeps the order on screen; syncProducts() writes
 * both. While the list is folded there are no groups at all. Words that depend on the language are
 * set in syncTexts() and not where the widgets are built.
 */
#include "app/sidebar/SidebarView.h"

#include "app/ShellState.h"
#include "app/SingleInstance.h"
#include "app/root/KeyWords.h"
#include "app/root/ShellLabel.h"
#include "app/root/SurfaceFactory.h"
#include "app/sidebar/Destinations.h"
#include "app/sidebar/ProductGroupView.h"
#include "app/sidebar/SidebarFoot.h"
#include "app/sidebar/SidebarParts.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "core/SidebarModel.h"
#include "kit/Buttons.h"
#include "kit/StatusMarks.h"
#include "model/common/AppChannel.h"
#include "model/common/UiText.h"
#include "model/run/Automation.h"
#include "persistence/AppSettingsStore.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QEvent>
#include <QHash>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QSettings>
#include <QVBoxLayout>

namespace orvane::app {

namespace {

// Completes the product's web address after "orvane".
const QString kWordmarkSuffix = QStringLiteral(".app");

QVBoxLayout* column(QWidget* owner, int left, int top, int right, int bottom, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(left, top, right, bottom);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

SidebarView::SidebarView(SidebarModel& model, ShellState& shell, UpdateController* updates, QWidget* parent)
    : QWidget(parent)
    , m_sidebar(model)
    , m_model(model.sidebarChats())
    , m_shell(shell)
    , m_rowAllowance(new RowAllowance(this))
{
    setObjectName(QStringLiteral("sidebar"));
    {
        // The block lets go of the settings handle as soon as the value is read. The value is
        // needed before the sync() at the end, which makes no groups for a folded list.
        const auto defaults = AppSettingsStore::userDefaults();
        m_collapsed = defaults->value(kCollapsedKey, false).toBool();
    }
    auto* layout = column(this, 0, 0, 0, 0, 0);
    buildHeader(layout);
    buildDestinations(layout);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("productList"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Both bars are hidden, but the list still scrolls by wheel or touchpad.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    auto* listWidget = new QWidget(m_scroll);
    listWidget->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list = column(listWidget, 8, 0, 8, 12, 1);

    auto* productsHeader = new QWidget(listWidget);
    auto* headerRow = rowLayout(productsHeader, 0, 0, 0, 2, 0);
    m_fold = new kit::RowButton(false, 7, productsHeader);
    m_fold->setObjectName(QStringLiteral("productsFold"));
    auto* foldRow = rowLayout(m_fold, 6, 0, 6, 0, 4);
    m_foldText = new ShellLabel(13, QFont::Medium, kit::colors::textFaint(), m_fold);
    foldRow->addWidget(m_foldText);
    m_foldChevron = new SymbolGlyph(kit::Symbol::ChevronDown, 8, kit::colors::textFaint(), m_fold);
    foldRow->addWidget(m_foldChevron);
    m_fold->setFixedHeight(26);
    connect(m_fold, &QAbstractButton::clicked, this, [this] { setCollapsed(!m_collapsed); });
    headerRow->addWidget(m_fold);
    headerRow->addStretch(1);
    m_add = new kit::IconButton(kit::Symbol::Plus, 24, 12, kit::colors::textFaint(), productsHeader);
    m_add->setObjectName(QStringLiteral("addProduct"));
    connect(m_add, &QAbstractButton::clicked, this, [this] { m_shell.setProductSheet(ProductSheetMode::newProduct()); });
    headerRow->addWidget(m_add);
    m_list->addWidget(productsHeader);
    // The stretch stays last, as groups are inserted before it; it takes the spare height and
    // keeps them at the top.
    m_list->addStretch(1);
    m_scroll->setWidget(listWidget);
    // Set before sync() makes the first groups, since they are all handed this one allowance.
    m_rowAllowance->setViewport(m_scroll->viewport());
    layout->addWidget(m_scroll, 1);

    m_foot = new SidebarFoot(m_model, updates, this);
    layout->addWidget(m_foot);

    m_model.whenChanged(ChatModel::Change::Route, this, [this] { syncSelection(); });
    connect(&m_model.products(), &ProductsStore::productsChanged, this, &SidebarView::syncProducts);
    m_model.whenChanged(ChatModel::Change::Snapshot, this, [this] { followSnapshot(); });
    // Told here once and handed to the one group it names: hundreds of groups each hearing
    // every product's change made a burst of new chats cost the square of the products.
    connect(&m_model.conversations(), &ConversationStore::productChatsChanged, this, [this](const QUuid& productID) {
        // A product without a group gives null here, which is the case for every product while the
        // list is folded.
        if (ProductGroupView* group = m_groups.value(productID))
            group->sync();
    });
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, qOverload<>(&QWidget::update));
    connect(&SurfaceFactory::shared(), &SurfaceFactory::makersChanged, this, &SidebarView::syncReach);
    // Comes last because it touches widgets from all the steps above.
    sync();
}

SidebarView::~SidebarView() = default;

void SidebarView::buildHeader(QVBoxLayout* layout)
{
    auto* holder = new QWidget(this);
    auto* holderLayout = column(holder, 12, 12, 12, 10, 0);
    m_header = new kit::RowButton(false, 7, holder);
    m_header->setObjectName(QStringLiteral("sidebarHeader"));
    auto* row = rowLayout(m_header, 8, 7, 8, 7, 10);
    row->addWidget(new BrandMark(24, m_header));
    auto* words = new QHBoxLayout;
    words->setSpacing(5);
    // Two nested rows: the name and its suffix have no space between them and read as one word,
    // while the outer row sets the tag 5 apart.
    auto* wordmark = new QHBoxLayout;
    wordmark->setSpacing(0);
    auto* name = new ShellLabel(16, QFont::DemiBold, kit::colors::textPrimary(), m_header);
    name->setText(QStringLiteral("orvane"));
    auto* suffix = new ShellLabel(16, QFont::DemiBold, kit::colors::textFaint(), m_header);
    suffix->setText(kWordmarkSuffix);
    for (ShellLabel* label : {name, suffix}) {
        // font() gives a copy, so the changed one has to be set back. Both parts get the same
        // spacing to look like one word.
        QFont font = label->font();
        font.setLetterSpacing(QFont::AbsoluteSpacing, -0.32);
        label->setFont(font);
    }
    wordmark->addWidget(name);
    wordmark->addWidget(suffix);
    words->addLayout(wordmark);
    const bool dev = AppChannel::isDevChannel();
    m_tag = new ShellLabel(9, QFont::DemiBold, dev ? kit::colors::attention() : kit::colors::textFaint(), m_header);
    m_tag->setObjectName(QStringLiteral("channelTag"));
    QFont tagFont = m_tag->font();
    tagFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    m_tag->setFont(tagFont);
    m_tag->setText(dev ? QStringLiteral("dev") : QStringLiteral("beta"));
    // Sits on the wordmark's baseline in spite of its much smaller letters.
    words->addWidget(m_tag, 0, Qt::AlignBaseline);
    row->addLayout(words);
    row->addStretch(1);
    row->addWidget(new SymbolGlyph(kit::Symbol::ChevronDown, 9, kit::colors::textFaint(), m_header));
    connect(m_header, &QAbstractButton::clicked, this, [this] {
        // syncReach() already keeps the mouse and the keyboard's focus away when the screen is
        // missing. The test is made again because a press can come by other ways, such as an
        // accessibility tool.
        if (SurfaceFactory::shared().has(DetailScreen::AllProducts))
            m_model.navigation().navigate(Route::of(Route::Kind::Products));
    });
    holderLayout->addWidget(m_header);
    layout->addWidget(holder);

    // The holder carries the margins, so hiding it takes away the gap as well as the field.
    m_searchHolder = new QWidget(this);
    auto* searchLayout = column(m_searchHolder, 12, 0, 12, 12, 0);
    m_search = new SearchField(m_searchHolder);
    m_search->setObjectName(QStringLiteral("sidebarSearch"));
    m_search->setFixedHeight(31);
    auto* searchRow = rowLayout(m_search, 9, 0, 9, 0, 7);
    searchRow->addWidget(new SymbolGlyph(kit::Symbol::MagnifyingGlass, 11, kit::colors::textFaint(), m_search));
    m_searchText = new ShellLabel(11, QFont::Normal, kit::colors::textFaint(), m_search);
    searchRow->addWidget(m_searchText);
    searchRow->addStretch(1);
    searchRow->addWidget(new kit::KeyHint(withNativeKeys(QStringLiteral("⌘K")), m_search));
    // Raising the flag again while the palette is open changes nothing.
    connect(m_search, &QAbstractButton::clicked, this, [this] { m_shell.setSearchPresented(true); });
    searchLayout->addWidget(m_search);
    layout->addWidget(m_searchHolder);
}

// Puts the skills row and the other destinations into one holder, so that syncReach() can hide the
// section with its margins when none of them can be reached.
void SidebarView::buildDestinations(QVBoxLayout* layout)
{
    m_destinationsHolder = new QWidget(this);
    QWidget* holder = m_destinationsHolder;
    holder->setObjectName(QStringLiteral("destinations"));
    auto* list = column(holder, 8, 0, 8, 10, 1);
    m_skills = new kit::RowButton(false, 7, holder);
    m_skills->setObjectName(QStringLiteral("skillsRow"));
    m_skills->setMinimumHeight(30);
    auto* row = rowLayout(m_skills, 9, 0, 9, 0, 9);
    auto* glyphBox = new QWidget(m_skills);
    // The fixed box keeps the row's text at the same place whatever the size of the glyph.
    glyphBox->setFixedSize(18, 18);
    auto* glyphLayout = rowLayout(glyphBox, 2, 2, 2, 2, 0);
    m_skillsGlyph = new SymbolGlyph(kit::Symbol::Sparkles, 13, kit::colors::textSecondary(), glyphBox);
    glyphLayout->addWidget(m_skillsGlyph);
    row->addWidget(glyphBox);
    m_skillsText = new ShellLabel(13, QFont::Medium, kit::colors::textPrimary(), m_skills);
    row->addWidget(m_skillsText);
    row->addStretch(1);
    connect(m_skills, &QAbstractButton::clicked, this, [this] {
        if (SurfaceFactory::shared().has(DetailScreen::Skills))
            m_model.navigation().navigate(Route::of(Route::Kind::Skills));
    });
    list->addWidget(m_skills);
    m_destinations = new SidebarDestinations(m_sidebar, holder);
    list->addWidget(m_destinations);
    layout->addWidget(holder);
}

// The hash has no order of its own, so the list follows m_order. An id without a widget is
// skipped, and a folded list gives an empty result.
QList<ProductGroupView*> SidebarView::groups() const
{
    QList<ProductGroupView*> list;
    for (const QUuid& id : m_order) {
        if (ProductGroupView* group = m_groups.value(id))
            list.append(group);
    }
    return list;
}

// Refreshes all but the chats of the automation runs, which followSnapshot() hands out.
void SidebarView::sync()
{
    syncTexts();
    syncSelection();
    syncProducts();
    syncReach();
}

void SidebarView::syncReach()
{
    const SurfaceFactory& factory = SurfaceFactory::shared();
    // The header stays as the brand plate, looking as always; it takes clicks only once the
    // all-products screen exists.
    const bool allProducts = factory.has(DetailScreen::AllProducts);
    // Not disabled, which could change its look: the mouse is let through and the focus refused
    // instead.
    m_header->setAttribute(Qt::WA_TransparentForMouseEvents, !allProducts);
    m_header->setFocusPolicy(allProducts ? Qt::StrongFocus : Qt::NoFocus);
    m_searchHolder->setVisible(factory.has(SurfaceFactory::Overlay::Palette));
    m_skills->setVisible(factory.has(DetailScreen::Skills));
    m_add->setVisible(factory.has(SurfaceFactory::Sheet::AddProduct));
    // Has to run before the next line, which asks whether any destination is shown.
    m_destinations->syncReach();
    // isHidden() tells whether the row itself was hidden. isVisible() is also false while a parent
    // is hidden, so with it a holder once hidden could not come back on account of the skills row.
    m_destinationsHolder->setVisible(!m_skills->isHidden() || m_destinations->anyShown());
}

void SidebarView::syncTexts()
{
    const bool dev = AppChannel::isDevChannel();
    // On the dev channel the tooltip tells which build is running; the accessible name stays the
    // same on both.
    m_header->setToolTip(dev ? uiText("Orvane Dev · ") + SingleInstance::buildStamp() : uiText("All products"));
    // Said for what it opens, not for the wordmark it shows.
    m_header->setAccessibleName(uiText("All products"));
    m_searchText->setText(uiText("Find a product or chat"));
    m_skills->setToolTip(withNativeKeys(uiText("Which skills this machine carries, and which ones each product uses (⇧⌘S)")));
    m_skillsText->setText(uiText("Skills"));
    m_foldText->setText(uiText("Products"));
    m_add->setToolTip(withNativeKeys(uiText("Add a product (⇧⌘N)")));
}

// Marks only the header and the skills row, each for its own route; any other route clears both.
void SidebarView::syncSelection()
{
    const Route& route = m_model.route();
    m_header->setSelected(route == Route::of(Route::Kind::Products));
    const bool skills = route == Route::of(Route::Kind::Skills);
    m_skills->setSelected(skills);
    // The glyph ignores a colour it already has, so repeated calls cost no repaint.
    m_skillsGlyph->setColor(skills ? kit::colors::textPrimary() : kit::colors::textSecondary());
    m_skillsText->setFont(kit::fonts::themeFont(13, skills ? QFont::DemiBold : QFont::Medium));
}

// Finds the chats that an automation's run keeps in a product other than the automation's own, and
// hands each group those of its product.
void SidebarView::followSnapshot()
{
    // One walk of the chats for every group: a run's chat may sit in another product.
    QHash<QUuid, QList<QUuid>> runChats;
    const AutomationStore& automations = m_model.automations();
    // Without automations the walk over the chats is skipped, and each group is handed an empty
    // list.
    if (!automations.automations().empty()) {
        // Maps each automation to its product once, so a chat needs one look-up instead of a
        // search through the automations.
        QHash<QUuid, QUuid> productOfAutomation;
        for (const Automation& automation : automations.automations())
            productOfAutomation.insert(automation.id, automation.productID);
        const ConversationStore::Chats chats = m_model.conversations().chats();
        for (const Chat& chat : chats) {
            if (!chat.automationRunID)
                continue;
            // The chat may name a run the store no longer gives; such a chat is passed over.
            const auto run = automations.run(*chat.automationRunID);
            if (!run)
                continue;
            const auto product = productOfAutomation.constFind(run->automationID);
            // With an automation of product A whose run has its chat in product B, the chat is
            // listed under A. A chat that already sits in A is not listed.
            if (product != productOfAutomation.constEnd() && *product != chat.productID)
                runChats[*product].append(chat.id);
        }
    }
    // Groups without such chats are called too, with an empty list, so that one which had some
    // before is told they are gone. as_const keeps the loop from detaching the hash.
    for (ProductGroupView* group : std::as_const(m_groups))
        group->followSnapshot(runChats.value(group->productID()));
}

// Brings the widgets into line with the products: deletes groups no longer wanted, makes the
// missing ones, and moves those in the wrong place.
void SidebarView::syncProducts()
{
    // Turned by -90 degrees, the downward chevron points right, for a folded list.
    m_foldChevron->setRotation(m_collapsed ? -90 : 0);
    QList<QUuid> order;
    // Folded, the order stays empty and the loop below deletes every group; unfolding makes them
    // anew.
    if (!m_collapsed) {
        for (const Product& product : m_model.products().sortedProducts())
            order.append(product.id);
    }
    for (auto it = m_groups.begin(); it != m_groups.end();) {
        if (!order.contains(it.key())) {
            // Deleting the widget also takes it out of the layout. erase() gives the next
            // position, so the iterator is moved on only in the other branch.
            delete it.value();
            it = m_groups.erase(it);
        } else {
            ++it;
        }
    }
    // The products header is first; the groups follow in sidebar order, moved, not rebuilt.
    for (int i = 0; i < order.size(); ++i) {
        ProductGroupView* group = m_groups.value(order[i]);
        if (!group) {
            group = new ProductGroupView(m_sidebar, m_shell, order[i], m_scroll->widget(), m_rowAllowance);
            m_groups.insert(order[i], group);
        } else {
            group->sync();
        }
        // A new group is not in the layout and has index -1, so it is placed by the same lines.
        // When A, B, C becomes C, A, B, only C is moved, from 3 to 1; A and B have then slid to 2
        // and 3 and stay as they are.
        if (m_list->indexOf(group) != i + 1) {
            m_list->removeWidget(group);
            m_list->insertWidget(i + 1, group);
        }
    }
    m_order = order;
}

void SidebarView::setCollapsed(bool collapsed)
{
    // Set first, since syncProducts() reads it to decide whether there are groups.
    m_collapsed = collapsed;
    // On the settings writer: the click does not wait for the disk.
    AppSettingsStore::setValuesLater(QVariantMap{{kCollapsedKey, collapsed}});
    syncProducts();
}

void SidebarView::changeEvent(QEvent* event)
{
    // Qt hands a language change on to child widgets too, so the foot renews its own words and
    // only those set here are left to do.
    if (event->type() == QEvent::LanguageChange)
        syncTexts();
    QWidget::changeEvent(event);
}

void SidebarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The colour is looked up at each paint, and the scheme change connected in the constructor
    // asks for that paint.
    painter.fillRect(rect(), kit::colors::sunkenField().now());
}

} // namespace orvane::app
