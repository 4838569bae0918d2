/*
 * A tool button whose pop-up menu acts on the product of the current route. The menu is built
 * afresh each time it is about to show, so it reads the model at that moment and needs no signals
 * from the stores. Its actions capture ids, not the product or resource, and look the data up
 * again when clicked. Renaming, adding and removing only set state in ShellState; pinning, access
 * and delivery are written to the model's stores, and folder actions go through ProductFolders.
 */
#include "app/ProductMenu.h"

#include "app/ProductFolders.h"
#include "app/ShellState.h"
#include "app/root/SurfaceFactory.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "core/Route.h"
#include "kit/AccessibleName.h"
#include "kit/Theme.h"
#include "model/chat/DeliveryMode.h"
#include "model/common/UiText.h"
#include "model/product/Product.h"
#include "model/product/ProductSheetMode.h"
#include "model/product/Project.h"
#include "persistence/ProductsStore.h"
#include "persistence/ProjectsStore.h"

#include <QActionGroup>
#include <QMenu>
#include <QPainter>

namespace orvane::app {

namespace {

// Menus read "&" as a mnemonic mark; a name shows it literally.
QString menuText(QString name)
{
    // "R&D" becomes "R&&D", which the menu draws as "R&D".
    return name.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QIcon ellipsisIcon()
{
    QIcon icon;
    // The pixmap has 32 by 32 pixels but is drawn in 16 by 16 units. The dots have their centres
    // at x = 3, 8 and 13 and a radius of 1.5, so they reach from 1.5 to 14.5, evenly placed.
    const qreal ratio = 2;
    QPixmap pixmap(QSize(16, 16) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The colour is fixed into the pixels when drawn, so a change of scheme needs a new icon.
    painter.setBrush(kit::colors::textSecondary().now());
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QPointF(3 + i * 5, 8), 1.5, 1.5);
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    icon.addPixmap(pixmap);
    return icon;
}

} // namespace

// Model and shell are held by reference and must outlive the button, which owns the menu as its
// child.
ProductMenu::ProductMenu(ChatModel& model, ShellState& shell, QWidget* parent)
    : QToolButton(parent)
    , m_model(model)
    , m_shell(shell)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("productMenu"));
    // The button has no action of its own; a press opens the menu at once.
    setPopupMode(QToolButton::InstantPopup);
    setAutoRaise(true);
    setFixedWidth(kWidth);
    setIcon(ellipsisIcon());
    setToolTip(uiText("Product actions"));
    // The dots say nothing to a screen reader.
    kit::nameFromToolTip(this);
    // Hides the arrow Qt draws on a button with a menu, so that only the dots show.
    setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &ProductMenu::rebuild);
    // The dots follow light and dark.
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this] { setIcon(ellipsisIcon()); });
    rebuild();
}

// Old submenus are removed with deleteLater, so none is destroyed while one of its own signals may
// still be running. On a route without a product, or with one the store no longer has, the menu is
// left empty.
void ProductMenu::rebuild()
{
    // The submenus of the last build are children of the menu; clear() only drops their actions.
    for (QMenu* old : m_menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
        old->deleteLater();
    m_menu->clear();
    const Route& route = m_model.route();
    if (route.kind != Route::Kind::Product)
        return;
    const std::optional<Product> product = m_model.products().product(route.id);
    if (!product)
        return;
    // The product is a local copy that ends with this call, while the actions live until the next
    // build. They therefore capture the id and plain pointers by value.
    const QUuid id = product->id;
    ChatModel* model = &m_model;
    ShellState* shell = &m_shell;

    // An item that needs a sheet or screen is added only if the factory has that surface, so no
    // item leads nowhere.
    const SurfaceFactory& factory = SurfaceFactory::shared();
    if (factory.has(SurfaceFactory::Sheet::RenameProduct))
        connect(m_menu->addAction(uiText("Rename…")), &QAction::triggered, this, [shell, id] { shell->setRenamingProductID(id); });
    connect(m_menu->addAction(product->pinned ? uiText("Unpin") : uiText("Pin to top")), &QAction::triggered, this,
            [model, id] { model->products().togglePinned(id); });
    // QMenu merges neighbouring separators by default, so a product without any project submenu
    // shows a single line here.
    m_menu->addSeparator();
    for (const ResolvedResource& entry : ProductLookups(m_model).resolvedResources(*product))
        if (entry.project)
            addResourceMenu(id, entry);
    m_menu->addSeparator();
    if (factory.has(SurfaceFactory::Sheet::AddProduct))
        connect(m_menu->addAction(uiText("Add a resource…")), &QAction::triggered, this,
                [shell, id] { shell->setProductSheet(ProductSheetMode::addResource(id)); });
    if (factory.has(DetailScreen::Preflight))
        connect(m_menu->addAction(uiText("Check readiness…")), &QAction::triggered, this,
                [model] { model->navigation().navigate(Route::of(Route::Kind::Preflight)); });
    if (factory.has(SurfaceFactory::Sheet::RemoveProduct)) {
        m_menu->addSeparator();
        QAction* remove = m_menu->addAction(uiText("Remove product…"));
        remove->setObjectName(QStringLiteral("destructive"));
        // Nothing is removed at this point; the click only records in the shell which product is
        // meant.
        connect(remove, &QAction::triggered, this, [shell, id] { shell->setRemovingProductID(id); });
    }
}

// entry.project must be set, which rebuild checks before calling. Path and ids are copied out
// because the entry is gone by the time an item is clicked.
void ProductMenu::addResourceMenu(const QUuid& productID, const ResolvedResource& entry)
{
    QMenu* sub = m_menu->addMenu(menuText(entry.resource.name));
    const QString folder = entry.project->path;
    const QUuid projectID = entry.project->id;
    const QUuid resourceID = entry.resource.id;
    ChatModel* model = &m_model;

    // m_environment is read through this at the click, not copied when the menu is built.
    connect(sub->addAction(uiText("Reveal in Finder")), &QAction::triggered, this,
            [this, folder] { ProductFolders::revealTelling(folder, m_model, this, QDBusConnection::sessionBus(), m_environment); });
    connect(sub->addAction(uiText("Open in editor")), &QAction::triggered, this,
            [this, folder] { ProductFolders::openInEditor(folder, this, m_environment); });
    sub->addSeparator();

    QMenu* access = sub->addMenu(uiText("Access"));
    // An action group is exclusive by default, so one choice at most is checked. It is a child of
    // the submenu and is deleted with it.
    auto* accessGroup = new QActionGroup(access);
    const std::pair<const char*, ResourceAccess> accessChoices[] = {{"Can edit", ResourceAccess::Workspace},
                                                                    {"Ask before editing", ResourceAccess::Source}};
    for (const auto& [text, value] : accessChoices) {
        QAction* choice = access->addAction(uiText(text));
        choice->setCheckable(true);
        // setChecked does not emit triggered, so building the menu writes nothing to the store;
        // only a click does.
        choice->setChecked(entry.resource.access == value);
        accessGroup->addAction(choice);
        connect(choice, &QAction::triggered, this, [model, productID, resourceID, value = value] {
            model->products().setResourceAccess(value, resourceID, productID);
        });
    }
    sub->addSeparator();

    QMenu* delivery = sub->addMenu(uiText("Accepting work"));
    auto* deliveryGroup = new QActionGroup(delivery);
    // A project with no delivery set shows "Merges locally" as checked, and nothing is stored
    // until a choice is clicked.
    const DeliveryMode current = entry.project->delivery.value_or(DeliveryMode::Personal);
    const std::pair<const char*, DeliveryMode> deliveryChoices[] = {
        {"Merges locally", DeliveryMode::Personal},
        {"Opens a pull request", DeliveryMode::Client},
        {"Prototype — merges locally", DeliveryMode::Prototype},
        {"Research — no merge", DeliveryMode::Research}};
    for (const auto& [text, value] : deliveryChoices) {
        QAction* choice = delivery->addAction(uiText(text));
        choice->setCheckable(true);
        choice->setChecked(current == value);
        deliveryGroup->addAction(choice);
        // Delivery is stored by project id alone, whereas access above is stored by resource and
        // product.
        connect(choice, &QAction::triggered, this,
                [model, projectID, value = value] { model->projects().setDelivery(projectID, value); });
    }
}

} // namespace orvane::app
