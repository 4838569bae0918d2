/*
 * Builds one product's sidebar row and keeps it in step with the stores. The constructor makes the
 * widgets once and wires their clicks; sync() then refills the name, selection, icon and mark,
 * while syncTexts() sets the tips apart from it. What the trailing edge shows depends on two
 * fields, m_mark from sync() and m_hovering from the button's enter and leave events, and
 * showMark() combines them. The row object is a child of its own button, which is how of() finds
 * it again.
 */
#include "app/sidebar/ProductRow.h"

#include "app/ShellState.h"
#include "app/root/KeyWords.h"
#include "app/root/ShellLabel.h"
#include "app/root/SurfaceFactory.h"
#include "app/sidebar/ProductIconViews.h"
#include "app/sidebar/SidebarParts.h"
#include "chat/ChatOpening.h"
#include "chat/phase/ChatPhase.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "core/SidebarModel.h"
#include "kit/Buttons.h"
#include "kit/StatusMarks.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>

namespace orvane::app {

namespace {

// Rows are synced on every change of the stores; a tooltip set again unchanged still sends
// its change event through every filter.
void setProductRowTip(QWidget* widget, const QString& tip)
{
    if (widget->toolTip() != tip)
        widget->setToolTip(tip);
}

} // namespace

namespace {

// Menus read "&" as a mnemonic; names show it as written.
QString productMenuText(const QString& text)
{
    // replace() changes the string in place, so it runs on a copy. "R&D" becomes "R&&D", which the
    // menu draws as "R&D".
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

ProductRow::ProductRow(SidebarModel& model, ShellState& shell, const QUuid& productID, QWidget* parent)
    : QObject(nullptr)
    , m_sidebar(model)
    , m_model(model.sidebarChats())
    , m_shell(shell)
    , m_productID(productID)
    , m_button(new kit::RowButton(false, 7, parent))
{
    // The button is made in the initializer list, after the QObject base, so the parent can only
    // be set here. From now on deleting the button deletes this object too.
    setParent(m_button);
    // of() looks the row up by this name, so the two strings must stay the same.
    setObjectName(QStringLiteral("productRowState"));
    m_button->setObjectName(QStringLiteral("productRow"));
    m_button->setMinimumHeight(30);
    m_button->installEventFilter(this);
    m_button->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* row = rowLayout(m_button, 9, 0, 9, 0, 9);

    m_iconButton = new PlainButton(m_button);
    m_iconButton->setObjectName(QStringLiteral("iconButton"));
    m_iconButton->setFixedSize(18, 18);
    m_tile = new ProductIconTile(model, productID, 18, m_iconButton);
    connect(m_iconButton, &QAbstractButton::clicked, this, &ProductRow::openPicker);
    row->addWidget(m_iconButton);

    m_name = new ShellLabel(13, QFont::Medium, kit::colors::textPrimary(), m_button);
    m_name->setObjectName(QStringLiteral("name"));
    // A long name ends in "…" at the column's edge instead of widening the list.
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_name->setElideMode(Qt::ElideRight);
    row->addWidget(m_name, 1);
    m_spacer = new QWidget(m_button);
    m_spacer->setFixedWidth(6);
    m_spacer->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_spacer);

    // The hover controls and the marks share this layout. Hidden widgets take no room in it, so
    // neither set reserves space while the other shows.
    auto* trailing = new QHBoxLayout;
    trailing->setSpacing(1);
    m_actions = new kit::IconButton(kit::Symbol::Ellipsis, 22, 11, kit::colors::textSecondary(), m_button);
    m_actions->setObjectName(QStringLiteral("productActions"));
    connect(m_actions, &QAbstractButton::clicked, this, [this] {
        // Filled again at each click, so the pin entry follows the product's state at that moment.
        QMenu menu(m_button);
        fillActions(&menu);
        menu.exec(m_actions->mapToGlobal(QPoint(0, m_actions->height())));
    });
    trailing->addWidget(m_actions);
    m_newChat = new kit::IconButton(kit::Symbol::SquareAndPencil, 22, 11, kit::colors::textSecondary(), m_button);
    m_newChat->setObjectName(QStringLiteral("newChat"));
    connect(m_newChat, &QAbstractButton::clicked, this, &ProductRow::newChat);
    trailing->addWidget(m_newChat);
    m_attention = new kit::StatusDot(kit::colors::attention(), 6, m_button);
    m_failure = new kit::StatusDot(kit::colors::problem(), 6, m_button);
    m_working = new kit::PulseDot(kit::colors::good(), 6, m_button);
    m_pin = new SymbolGlyph(kit::Symbol::PinFill, 8, kit::colors::textTertiary(), m_button);
    // Marks take no mouse events, so a click on one counts as a click on the row.
    for (QWidget* mark : {m_attention, m_failure, m_working, m_pin}) {
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        trailing->addWidget(mark);
    }
    row->addLayout(trailing);

    connect(m_button, &QAbstractButton::clicked, this, [this] { ChatOpening::openProduct(m_model, m_productID); });
    connect(m_button, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(m_button);
        fillActions(&menu);
        menu.exec(m_button->mapToGlobal(at));
    });
    // Has to come after the widgets and the layout exist, as it touches them. It hides the
    // controls and, with m_mark still None, the four marks too.
    setHovering(false);
    syncTexts();
}

// Gives null for a null button and for one that carries no row object.
ProductRow* ProductRow::of(const QWidget* button)
{
    return button ? button->findChild<ProductRow*>(QStringLiteral("productRowState"), Qt::FindDirectChildrenOnly) : nullptr;
}

// The row is highlighted only while its product is the route and has no ordinary chats. With at
// least one such chat the row stays plain, though sync() still sets its name in DemiBold.
bool ProductRow::highlighted() const
{
    return m_model.route() == Route::product(m_productID) &&
           m_model.conversations().chatsOfProduct(m_productID, ConversationStore::IncludeAutomation::No).isEmpty();
}

void ProductRow::sync(const QList<Chat>& foldedChats)
{
    m_folded = foldedChats;
    // When the product is gone from the store, the row keeps its last name, icon and mark.
    const auto product = m_model.products().product(m_productID);
    if (!product)
        return;
    // Looser than highlighted(): it ignores the product's chats, and drives the font weight and
    // the icon's selected state.
    const bool current = m_model.route() == Route::product(m_productID);
    m_name->setText(product->name);
    m_name->setFont(kit::fonts::themeFont(13, current ? QFont::DemiBold : QFont::Medium));
    m_button->setSelected(highlighted());
    m_tile->setSelected(current);
    m_tile->sync();

    ChatPhase phases(m_model);
    QList<DirectChatPhase> folded;
    for (const Chat& chat : m_folded)
        folded.append(phases.directChatPhase(chat.id));
    // One value comes out, the most pressing: a pinned product with a busy folded chat and nothing
    // wanting attention gets Working, and the pin returns at a sync after the work ends.
    m_mark = RowMarks::productMark(folded, RowMarks::automationAttentionState(m_model, m_productID), product->pinned);
    showMark();
}

void ProductRow::syncTexts()
{
    setProductRowTip(m_iconButton, uiText("Choose an icon from this product's folders"));
    setProductRowTip(m_actions, uiText("Product actions"));
    setProductRowTip(m_newChat, withNativeKeys(uiText("New chat (⌘N)")));
}

// m_mark holds a single value, so at most one of the four is visible, and none while hovering.
// Call it after a change to either field.
void ProductRow::showMark()
{
    m_attention->setVisible(!m_hovering && m_mark == RowMark::Attention);
    m_failure->setVisible(!m_hovering && m_mark == RowMark::Failure);
    m_working->setVisible(!m_hovering && m_mark == RowMark::Working);
    m_pin->setVisible(!m_hovering && m_mark == RowMark::Pinned);
}

void ProductRow::setHovering(bool hovering)
{
    m_hovering = hovering;
    m_actions->setVisible(hovering);
    m_newChat->setVisible(hovering);
    // The controls sit in the row, so the name only keeps a small gap from them.
    m_spacer->setFixedWidth(hovering ? 3 : 6);
    // Together with the spacer this gives the controls room: gap and right margin go from 6 + 9 =
    // 15 pixels to 3 + 3 = 6 while hovering.
    if (auto* layout = qobject_cast<QHBoxLayout*>(m_button->layout()))
        layout->setContentsMargins(9, 0, hovering ? 3 : 9, 0);
    showMark();
}

bool ProductRow::eventFilter(QObject* watched, QEvent* event)
{
    // Only watches: the event is passed on, so the button still handles it. Qt sends the button no
    // Leave when the pointer moves onto one of its children, so the controls stay up while the
    // user reaches for them.
    if (watched == m_button) {
        if (event->type() == QEvent::Enter)
            setHovering(true);
        else if (event->type() == QEvent::Leave)
            setHovering(false);
    }
    return QObject::eventFilter(watched, event);
}

void ProductRow::fillActions(QMenu* menu)
{
    const auto product = m_model.products().product(m_productID);
    // A product missing from the store counts as not pinned, so the menu can still be built.
    const bool pinned = product && product->pinned;
    connect(menu->addAction(productMenuText(uiText("New chat"))), &QAction::triggered, this, &ProductRow::newChat);
    connect(menu->addAction(productMenuText(pinned ? uiText("Unpin") : uiText("Pin to top"))), &QAction::triggered, this,
                    [this] { m_model.products().togglePinned(m_productID); });
    // Rename and remove are offered only when the factory has the matching sheet. Their actions
    // just record the product's id in the shell state.
    const SurfaceFactory& factory = SurfaceFactory::shared();
    if (factory.has(SurfaceFactory::Sheet::RenameProduct))
        connect(menu->addAction(productMenuText(uiText("Rename…"))), &QAction::triggered, this, [this] { m_shell.setRenamingProductID(m_productID); });
    if (factory.has(SurfaceFactory::Sheet::RemoveProduct)) {
        menu->addSeparator();
        connect(menu->addAction(productMenuText(uiText("Remove product…"))), &QAction::triggered, this, [this] { m_shell.setRemovingProductID(m_productID); });
    }
}

void ProductRow::newChat()
{
    ChatOpening::newChat(m_model, m_productID);
}

void ProductRow::openPicker()
{
    // m_picker is a QPointer and turns null once the picker is destroyed. While one exists,
    // another click raises it instead of making a second.
    if (m_picker) {
        m_picker->raise();
        return;
    }
    m_picker = new ProductIconPicker(m_sidebar, m_productID, 34, 5, m_button);
    m_picker->popUpBeside(m_iconButton);
}

} // namespace orvane::app
