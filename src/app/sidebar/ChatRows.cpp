#include "app/sidebar/ChatRows.h"

#include "app/ShellState.h"
#include "app/root/ShellLabel.h"
#include "app/root/SurfaceFactory.h"
#include "app/sidebar/SidebarParts.h"
#include "chat/ChatOpening.h"
#include "chat/phase/ChatPhase.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "kit/Buttons.h"
#include "kit/StatusMarks.h"
#include "model/common/UiText.h"
#include "persistence/ConversationStore.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace orvane::app {

namespace {

// Rows are synced on every change of the stores; a tooltip set again unchanged still sends
// its change event through every filter.
void setChatRowTip(QWidget* widget, const QString& tip)
{
    if (widget->toolTip() != tip)
        widget->setToolTip(tip);
}

} // namespace

namespace {

// Tooltips guess rich text; a title is escaped so it shows as written.
QString chatRowTip(const QString& text)
{
    return text.isEmpty() ? QString() : QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

} // namespace

ChatRowBase::ChatRowBase(Kind kind, ChatModel& model, const Chat& chat, int leading, int spacing, QWidget* parent)
    : QObject(nullptr)
    , m_model(model)
    , m_chat(chat)
    , m_button(new kit::RowButton(false, 7, parent))
    , m_kind(kind)
{
    setParent(m_button);
    setObjectName(QStringLiteral("chatRowState"));
    m_button->setObjectName(QStringLiteral("chatRow"));
    m_button->setMinimumHeight(28);
    m_button->setContextMenuPolicy(Qt::CustomContextMenu);
    rowLayout(m_button, leading, 0, 9, 0, spacing);
    m_title = new ShellLabel(13, QFont::Normal, kit::colors::textSecondary(), m_button);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // A long title ends in "…" at the column's edge; the row's own tooltip holds it whole.
    m_title->setElideMode(Qt::ElideRight);
    m_title->setFullTextTip(kit::ElidedLabel::FullTextTip::Never);
    m_attention = new kit::StatusDot(kit::colors::attention(), 6, m_button);
    m_failure = new kit::StatusDot(kit::colors::problem(), 6, m_button);
    m_working = new kit::PulseDot(kit::colors::good(), 6, m_button);
    for (QWidget* mark : {m_attention, m_failure, m_working}) {
        mark->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark->hide();
    }
    connect(m_button, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(m_button);
        fillMenu(&menu);
        menu.exec(m_button->mapToGlobal(at));
    });
}

ChatRowBase* ChatRowBase::of(const QWidget* button)
{
    return button ? button->findChild<ChatRowBase*>(QStringLiteral("chatRowState"), Qt::FindDirectChildrenOnly) : nullptr;
}

void ChatRowBase::showMark(RowMark mark, bool hidden)
{
    m_mark = mark;
    m_attention->setVisible(!hidden && mark == RowMark::Attention);
    m_failure->setVisible(!hidden && mark == RowMark::Failure);
    m_working->setVisible(!hidden && mark == RowMark::Working);
}

ChatRow::ChatRow(ChatModel& model, ShellState& shell, const Chat& chat, QWidget* parent)
    : ChatRowBase(Kind::Chat, model, chat, 36, 1, parent)
    , m_shell(shell)
{
    auto* row = static_cast<QHBoxLayout*>(m_button->layout());
    row->addWidget(m_title, 1);
    m_spacer = new QWidget(m_button);
    m_spacer->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_spacer);
    m_pinMark = new SymbolGlyph(kit::Symbol::PinFill, 8, kit::colors::textTertiary(), m_button);
    row->addWidget(m_pinMark);
    row->addWidget(m_attention);
    row->addWidget(m_failure);
    row->addWidget(m_working);
    m_button->installEventFilter(this);
    connect(m_button, &QAbstractButton::clicked, this, [this] { ChatOpening::openChat(m_model, m_chat.id); });
    sync(chat, false);
}

void ChatRow::sync(const Chat& chat, bool selected)
{
    m_chat = chat;
    m_selected = selected;
    m_button->setSelected(selected);
    m_title->setText(chat.title);
    m_title->setColor(selected ? kit::colors::textPrimary() : kit::colors::textSecondary());
    setChatRowTip(m_button, chatRowTip(chat.title));
    syncLook();
}

bool ChatRow::showsPinMark() const
{
    return m_pinMark->isVisibleTo(m_button);
}

void ChatRow::makeHoverButtons()
{
    auto* row = static_cast<QHBoxLayout*>(m_button->layout());
    m_pinButton = new kit::IconButton(kit::Symbol::Pin, 22, 10, kit::colors::textSecondary(), m_button);
    m_pinButton->setObjectName(QStringLiteral("pin"));
    m_pinnedButton = new kit::IconButton(kit::Symbol::PinFill, 22, 10, kit::colors::accent(), m_button);
    m_pinnedButton->setObjectName(QStringLiteral("unpin"));
    m_archiveButton = new kit::IconButton(kit::Symbol::ArchiveBox, 22, 10, kit::colors::textSecondary(), m_button);
    m_archiveButton->setObjectName(QStringLiteral("archive"));
    for (kit::IconButton* b : {m_pinButton, m_pinnedButton})
        connect(b, &QAbstractButton::clicked, this, [this] { m_model.conversations().togglePinned(m_chat.id); });
    connect(m_archiveButton, &QAbstractButton::clicked, this, &ChatRow::askToArchive);
    row->addWidget(m_pinButton);
    row->addWidget(m_pinnedButton);
    row->addWidget(m_archiveButton);
}

void ChatRow::syncLook()
{
    const DirectChatPhase phase = ChatPhase(m_model).directChatPhase(m_chat.id);
    m_pinMark->setVisible(!m_hovering && m_chat.pinned);
    showMark(RowMarks::chatMark(phase), m_hovering);
    // Made at the first hover: a sidebar of hundreds of chats mostly never shows them, and
    // they were a third of what making a row cost.
    if (m_hovering && !m_pinButton)
        makeHoverButtons();
    if (m_pinButton) {
        m_pinButton->setVisible(m_hovering && !m_chat.pinned);
        m_pinnedButton->setVisible(m_hovering && m_chat.pinned);
        setChatRowTip(m_pinButton, uiText("Pin to top"));
        setChatRowTip(m_pinnedButton, uiText("Unpin"));
        m_archiveButton->setVisible(m_hovering);
        setChatRowTip(m_archiveButton, uiText("Archive"));
    }
    m_spacer->setFixedWidth(m_hovering ? 3 : 8);
    static_cast<QHBoxLayout*>(m_button->layout())->setContentsMargins(36, 0, m_hovering ? 3 : 9, 0);
}

void ChatRow::setHovering(bool hovering)
{
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    syncLook();
}

bool ChatRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_button) {
        if (event->type() == QEvent::Enter)
            setHovering(true);
        else if (event->type() == QEvent::Leave)
            setHovering(false);
    }
    return QObject::eventFilter(watched, event);
}

void ChatRow::fillMenu(QMenu* menu)
{
    connect(menu->addAction(m_chat.pinned ? uiText("Unpin") : uiText("Pin to top")), &QAction::triggered, this, [this] { m_model.conversations().togglePinned(m_chat.id); });
    if (SurfaceFactory::shared().has(SurfaceFactory::Sheet::RenameChat))
        connect(menu->addAction(uiText("Rename…")), &QAction::triggered, this, [this] { m_shell.setRenamingChatID(m_chat.id); });
    if (SurfaceFactory::shared().has(SurfaceFactory::Sheet::AutomationEditor))
        connect(menu->addAction(uiText("Make it an automation…")), &QAction::triggered, this,
                [this] { m_shell.setAutomationEditor(AutomationEditorRequest::fromChat(m_chat.id)); });
    menu->addSeparator();
    connect(menu->addAction(uiText("Archive chat…")), &QAction::triggered, this, &ChatRow::askToArchive);
}

void ChatRow::askToArchive()
{
    if (m_question) {
        m_question->raise();
        return;
    }
    const bool active = RowMarks::isActive(ChatPhase(m_model).directChatPhase(m_chat.id).kind);
    auto* box = new QMessageBox(m_button->window());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::NoIcon);
    // The title bar is not reliable on every desktop, so the question is the text itself.
    box->setTextFormat(Qt::PlainText);
    box->setText(uiText("Archive “%@”?", {m_chat.title}));
    box->setInformativeText(RowMarks::archiveMessage(active));
    QPushButton* archive = box->addButton(uiText("Archive"), QMessageBox::AcceptRole);
    archive->setObjectName(QStringLiteral("confirmArchive"));
    box->addButton(uiText("Cancel"), QMessageBox::RejectRole);
    const QUuid chatID = m_chat.id;
    ChatModel* model = &m_model;
    connect(archive, &QAbstractButton::clicked, box, [model, chatID] { RowMarks::archiveChat(*model, chatID); });
    m_question = box;
    box->open();
}

AutomationChatRow::AutomationChatRow(ChatModel& model, const Chat& chat, QWidget* parent)
    : ChatRowBase(Kind::Run, model, chat, 36, 7, parent)
{
    auto* row = static_cast<QHBoxLayout*>(m_button->layout());
    m_clock = new SymbolGlyph(kit::Symbol::ClockArrows, 9, kit::colors::textTertiary(), m_button);
    auto* box = new QWidget(m_button);
    box->setFixedWidth(12);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    rowLayout(box, 0, 0, 0, 0, 0)->addWidget(m_clock, 0, Qt::AlignCenter);
    row->addWidget(box);
    row->addWidget(m_title, 1);
    row->addSpacing(8);
    row->addWidget(m_attention);
    row->addWidget(m_failure);
    row->addWidget(m_working);
    connect(m_button, &QAbstractButton::clicked, this, &AutomationChatRow::open);
}

void AutomationChatRow::sync(const Chat& chat, const std::optional<AutomationRun>& run, bool waiting, bool selected)
{
    m_chat = chat;
    m_run = run;
    m_button->setSelected(selected);
    m_title->setText(chat.title);
    m_title->setColor(selected ? kit::colors::textPrimary() : kit::colors::textSecondary());
    m_clock->setColor(selected ? kit::colors::textSecondary() : kit::colors::textTertiary());
    setChatRowTip(m_button, chatRowTip(chat.title));
    showMark(RowMarks::runMark(ChatPhase(m_model).directChatPhase(chat.id), run, waiting));
}

void AutomationChatRow::open()
{
    if (m_run)
        RowMarks::openRunChat(m_model, *m_run);
    else
        ChatOpening::openChat(m_model, m_chat.id);
}

void AutomationChatRow::fillMenu(QMenu* menu)
{
    connect(menu->addAction(uiText("Open conversation")), &QAction::triggered, this, &AutomationChatRow::open);
    if (m_run && SurfaceFactory::shared().hasScreenFor(m_model, Route::automation(m_run->automationID))) {
        const QUuid automationID = m_run->automationID;
        connect(menu->addAction(uiText("Open the automation")), &QAction::triggered, this,
                        [this, automationID] { m_model.navigation().navigate(Route::automation(automationID)); });
    }
}

ArchivedChatRow::ArchivedChatRow(ChatModel& model, const Chat& chat, QWidget* parent)
    : ChatRowBase(Kind::Archived, model, chat, 48, 0, parent)
{
    auto* row = static_cast<QHBoxLayout*>(m_button->layout());
    row->addWidget(m_title, 1);
    row->addSpacing(8);
    connect(m_button, &QAbstractButton::clicked, this, [this] { ChatOpening::openChat(m_model, m_chat.id); });
}

void ArchivedChatRow::sync(const Chat& chat, bool selected)
{
    m_chat = chat;
    m_button->setSelected(selected);
    m_title->setText(chat.title);
    m_title->setColor(selected ? kit::colors::textPrimary() : kit::colors::textTertiary());
    setChatRowTip(m_button, chatRowTip(uiText("Read “%@” — it stays in Archives", {chat.title})));
}

void ArchivedChatRow::fillMenu(QMenu* menu)
{
    connect(menu->addAction(uiText("Open")), &QAction::triggered, this, [this] { ChatOpening::openChat(m_model, m_chat.id); });
    connect(menu->addAction(uiText("Unarchive")), &QAction::triggered, this, &ArchivedChatRow::unarchive);
}

void ArchivedChatRow::unarchive()
{
    ChatOpening::unarchive(m_model, m_chat.id);
}

} // namespace orvane::app
