/*
 * Shows the place an agent works in as a small button with an icon or spinner, and offers a menu
 * to change it. The facts come from ComposerServices: refresh turns them into a Face and redraws
 * only if that differs from the last one, while buildMenu fills the menu at each opening. A picked
 * folder goes through chooseFolder, which moves at once, asks first or does nothing, and move then
 * hands the request to the services. Picking between folder and copy goes straight to
 * setWantsCopy. The facts are read anew at each of these entry points, as they can change in
 * between.
 */
#include "chat/views/composer/WhereItWorksControl.h"

#include "chat/controls/ComposerServices.h"
#include "kit/Spinner.h"
#include "kit/Theme.h"
#include "model/common/UiText.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace orvane {

namespace {

enum class Glyph { Folder, Branch, Lock };

// Draws on an 18 by 18 canvas. The button shows its icon at 9 by 9, so there the 1.4 stroke comes
// out about 0.7 wide.
QIcon glyphIcon(Glyph glyph, const QColor& color)
{
    QPixmap pixmap(18, 18);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.4));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Folder:
        p.drawRoundedRect(QRectF(2, 5, 14, 10), 1.5, 1.5);
        p.drawLine(QPointF(2.5, 5), QPointF(4, 3));
        p.drawLine(QPointF(4, 3), QPointF(8, 3));
        break;
    case Glyph::Branch:
        p.drawEllipse(QPointF(5, 4), 2, 2);
        p.drawEllipse(QPointF(5, 14), 2, 2);
        p.drawEllipse(QPointF(13, 6), 2, 2);
        p.drawLine(QPointF(5, 6), QPointF(5, 12));
        p.drawLine(QPointF(13, 8), QPointF(6.5, 12.5));
        break;
    case Glyph::Lock:
        p.drawRoundedRect(QRectF(4, 8, 10, 8), 1.5, 1.5);
        // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is a half circle. It starts
        // at the right and runs over the top, forming the shackle from y 3 down to 7.5, just above
        // the body at y 8.
        p.drawArc(QRectF(6, 3, 6, 9), 0, 180 * 16);
        break;
    }
    return QIcon(pixmap);
}

} // namespace

WhereItWorksControl::WhereItWorksControl(ComposerServices& services, QUuid productID, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_productID(productID)
    , m_button(new QToolButton(this))
    , m_menu(new QMenu(this))
    , m_spinner(new kit::Spinner(10, this))
{
    setObjectName(QStringLiteral("composer.whereItWorks"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(m_spinner);
    row->addWidget(m_button);
    m_button->setAutoRaise(true);
    m_button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_button->setIconSize(QSize(9, 9));
    m_button->setFont(kit::fonts::themeFont(10.5, QFont::Normal));
    // A tool button with a menu draws an arrow by default; this removes it and the room it takes.
    m_button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    m_button->setFocusPolicy(Qt::NoFocus);
    // The menu is filled just before it opens, so refresh need not keep its entries up to date.
    connect(m_menu, &QMenu::aboutToShow, this, &WhereItWorksControl::buildMenu);
    connect(&services, &ComposerServices::changed, this, &WhereItWorksControl::refresh);
    // Needed for the first drawing, since the button has no text or icon until a Face has been
    // applied.
    refresh();
}

void WhereItWorksControl::setChat(std::optional<QUuid> chatID)
{
    m_chatID = chatID;
    refresh();
}

bool WhereItWorksControl::offersMenu() const
{
    return WhereItWorks::showsMenu(m_facts);
}

QString WhereItWorksControl::labelText() const
{
    return m_button->text();
}

bool WhereItWorksControl::spinning() const
{
    // Asks whether the spinner would show if this control did, so the answer holds even while the
    // control or its window is hidden.
    return m_spinner->isVisibleTo(this);
}

// m_facts is replaced before the comparison, so offersMenu answers from the new facts even when
// nothing is redrawn. The Face holds the resolved colour, so a changed theme colour also counts as
// a difference at the next call.
void WhereItWorksControl::refresh()
{
    m_facts = m_services.whereItWorks(m_productID, m_chatID);
    const bool inCopy = WhereItWorks::inCopy(m_facts);
    Face face;
    face.ink = inCopy ? kit::colors::accent().now() : kit::colors::textTertiary().now();
    face.label = WhereItWorks::label(m_facts);
    face.moving = m_facts.moving;
    face.inCopy = inCopy;
    face.menu = offersMenu();
    if (face.menu)
        face.help = WhereItWorks::helpText(m_facts);
    // Asked again at every change of the chats and their entries (each chunk of a streaming
    // answer): only a change of what it shows is drawn, its icon painted anew.
    if (face == m_shown)
        return;
    // m_shown is empty until the first call gets here, and an empty optional equals no Face, so
    // that call draws in full.
    m_shown = face;
    const QColor& ink = face.ink;
    QPalette p = m_button->palette();
    p.setColor(QPalette::ButtonText, ink);
    m_button->setPalette(p);
    m_button->setText(face.label);
    m_spinner->setVisible(m_facts.moving);
    // While a move runs the spinner stands in for the icon; otherwise the glyph tells a copy from
    // a folder.
    m_button->setIcon(m_facts.moving ? QIcon() : glyphIcon(inCopy ? Glyph::Branch : Glyph::Folder, ink));
    if (face.menu) {
        m_button->setMenu(m_menu);
        m_button->setPopupMode(QToolButton::InstantPopup);
        m_button->setToolTip(face.help);
    } else {
        // Detaching the menu alone would leave an already open one on screen, so it is hidden too.
        m_button->setMenu(nullptr);
        m_button->setToolTip(QString());
        m_menu->hide();
    }
}

// Clears the old entries and builds from facts read now. The folder section and the folder-or-copy
// section are offered independently, so either can appear without the other.
void WhereItWorksControl::buildMenu()
{
    m_menu->clear();
    m_facts = m_services.whereItWorks(m_productID, m_chatID);
    const QColor ink = kit::colors::textSecondary().now();
    if (WhereItWorks::offersFolders(m_facts)) {
        m_menu->addSection(uiText("Folder"));
        const bool busy = m_facts.lock == WhereItWorksFacts::Lock::Busy;
        auto* group = new QActionGroup(m_menu);
        group->setExclusive(true);
        for (const ChatFolderChoice& c : WhereItWorks::pickable(m_facts)) {
            QAction* a = m_menu->addAction(glyphIcon(Glyph::Folder, ink), c.name);
            a->setCheckable(true);
            // Without a current folder no entry is checked.
            a->setChecked(m_facts.currentFolder && m_facts.currentFolder->id == c.project.id);
            // While the agent is busy the folders stay listed but can't be picked, and a disabled
            // line further down gives the reason.
            a->setEnabled(!busy);
            group->addAction(a);
            // The handler runs after this loop has ended, so it captures a copy of the id and not
            // the loop's reference.
            const QUuid id = c.project.id;
            connect(a, &QAction::triggered, this, [this, id] { chooseFolder(id); });
        }
        for (const ChatFolderChoice& c : WhereItWorks::locked(m_facts))
            m_menu->addAction(glyphIcon(Glyph::Lock, ink), c.name)->setEnabled(false);
        if (busy)
            m_menu->addAction(uiText("You can change the folder once the agent has finished"))->setEnabled(false);
        if (!WhereItWorks::locked(m_facts).empty())
            m_menu
                ->addAction(uiText("Folders with a lock ask before editing: the agent reads them, but a chat cannot work "
                                   "in them"))
                ->setEnabled(false);
    }
    if (WhereItWorks::offersCopy(m_facts)) {
        m_menu->addSeparator();
        auto* group = new QActionGroup(m_menu);
        group->setExclusive(true);
        const bool inCopy = WhereItWorks::inCopy(m_facts);
        // The folder comes first and the copy second. With inCopy true, the first comparison is
        // false == true, so only the second entry is checked.
        for (bool copy : {false, true}) {
            QAction* a = m_menu->addAction(copy ? uiText("In a separate copy")
                                                : uiText("In %@", {WhereItWorks::folderName(m_facts)}));
            a->setCheckable(true);
            a->setChecked(copy == inCopy);
            group->addAction(a);
            connect(a, &QAction::triggered, this, [this, copy] { m_services.setWantsCopy(copy, m_productID); });
        }
    }
}

// The facts may have changed since the menu was built, and this method can also be called without
// the menu, so the conditions are tested again here. A step other than Move or Confirm ends
// without any change.
void WhereItWorksControl::chooseFolder(const QUuid& projectID)
{
    m_facts = m_services.whereItWorks(m_productID, m_chatID);
    if (m_facts.lock == WhereItWorksFacts::Lock::Busy || !WhereItWorks::offersFolders(m_facts))
        return; // the same check as the disabled menu
    const WhereItWorks::Choice choice = WhereItWorks::choose(m_facts, projectID);
    // Both Move and Confirm read choice.entry without a test, so WhereItWorks::choose must fill it
    // for these two steps.
    if (choice.step == WhereItWorks::Step::Move) {
        move(*choice.entry);
        return;
    }
    if (choice.step != WhereItWorks::Step::Confirm)
        return;
    // The box is answered after this method has returned, so the entry is copied for the click
    // handler to keep.
    const ChatFolderChoice entry = *choice.entry;
    auto* box = new QMessageBox(window());
    box->setIcon(QMessageBox::Question);
    box->setTextFormat(Qt::PlainText);
    box->setText(WhereItWorks::confirmTitle(entry.name));
    box->setInformativeText(WhereItWorks::confirmMessage(entry.name, WhereItWorks::folderName(m_facts)));
    box->setObjectName(QStringLiteral("whereItWorks.confirmation"));
    // The box deletes itself on closing, and the QPointer m_confirmation then becomes null by
    // itself.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    QPushButton* moveButton = box->addButton(uiText("Move"), QMessageBox::AcceptRole);
    box->addButton(uiText("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(moveButton);
    // Any other ending clears the pending move: the box simply goes.
    connect(moveButton, &QPushButton::clicked, this, [this, entry] { move(entry); });
    m_confirmation = box;
    // Returns at once instead of waiting for an answer, so the move can only start from the
    // button's handler.
    box->open();
}

// Closes a confirmation that is still open, so it can't start a second move. A value passed to the
// callback is the refusal's text and is posted as an error; an empty one means there was no
// refusal. Either way the facts are read again.
void WhereItWorksControl::move(const ChatFolderChoice& entry)
{
    if (m_confirmation)
        m_confirmation->close();
    m_services.moveChatFolder(entry, m_productID, m_chatID, this, [this](std::optional<QString> refusal) {
        if (refusal)
            m_services.postError(*refusal);
        refresh();
    });
    // Shows the state right after the request, such as the spinner if the services already report
    // a move, without waiting for the callback.
    refresh();
}

} // namespace orvane
