/*
 * Joins the message editor, attachment chips, run controls and send button into one card and keeps
 * them in step with ComposerServices. The services own the draft and the attachments; the widgets
 * show copies. User actions write to the services, and refresh(), called directly or through the
 * changed signal, reads everything back and updates the widgets. The m_shown members and
 * m_rootsKey let it skip costly work when nothing differs. The slash command menu floats outside
 * the layout, so it is placed by hand whenever the card or its surroundings move.
 */
#include "chat/views/composer/Composer.h"

#include "chat/controls/ComposerServices.h"
#include "chat/views/composer/AttachmentThumb.h"
#include "chat/views/composer/ClosedComposer.h"
#include "chat/views/composer/MessageEditor.h"
#include "chat/views/composer/DictationControls.h"
#include "chat/views/composer/RunControl.h"
#include "chat/views/composer/SlashCommandMenu.h"
#include "chat/views/composer/WhereItWorksControl.h"
#include "kit/Buttons.h"
#include "kit/SoftShadow.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "pipelines/views/picker/PipelinePicker.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Includes the outer margins, so the card itself is at most 820 - 30 - 30 = 760 pixels wide.
constexpr int kMaxWidth = 820;
constexpr qreal kCardRadius = 14;
const QMargins kOuterMargins(30, 34, 30, 18);

// Scales the alpha the colour already has: 0.5 faded by 0.4 gives 0.2.
QColor faded(QColor c, qreal opacity)
{
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

// The card behind the editor: a rounded fill with a border that shows the focus.
class Card final : public QWidget {
public:
    explicit Card(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("composer.card"));
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // Written by Composer::setFocused(), which also has to call update(), as changing the flag
    // repaints nothing.
    bool focused = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(faded(kit::colors::raisedPanel().now(), 0.92));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCardRadius, kCardRadius);
        kit::strokeInside(p, QRectF(rect()), kCardRadius,
                          (focused ? kit::colors::accentLine() : kit::colors::line()).now());
    }
};

// The attach button: a plus in a square that takes clicks everywhere.
class PlusButton final : public QAbstractButton {
public:
    explicit PlusButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("composer.attach"));
        setToolTip(uiText("Attach files"));
        setAccessibleName(uiText("Attach files"));
        setFixedSize(28, 28);
        setCursor(Qt::PointingHandCursor);
        // A click leaves the keyboard focus in the editor, and with it the card's focus border.
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(kit::colors::hoverFill().now());
            p.drawRoundedRect(QRectF(rect()), 7, 7);
        }
        p.setPen(QPen(kit::colors::textSecondary().now(), 1.6, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = QRectF(rect()).center();
        p.drawLine(c - QPointF(6, 0), c + QPointF(6, 0));
        p.drawLine(c - QPointF(0, 6), c + QPointF(0, 6));
    }
};

// The remove button over a chip's top-right corner.
class RemoveButton final : public QAbstractButton {
public:
    explicit RemoveButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setToolTip(uiText("Remove this attachment"));
        setAccessibleName(uiText("Remove this attachment"));
        setFixedSize(14, 14);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kit::colors::textSecondary().now());
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        kit::paintSymbol(p, kit::Symbol::XMark, QRectF(rect()).adjusted(4, 4, -4, -4), kit::colors::raisedPanel().now());
    }
};

} // namespace

// ---- send button ----------------------------------------------------------------------

SendButton::SendButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("composer.send"));
    setFixedSize(28, 28);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Applies the default face, so the enabled state, tooltip and accessible name are right before
    // the first refresh().
    setFace(m_face);
}

// The one place where the button's look and its enabled state change, so the two can't drift
// apart.
void SendButton::setFace(const SendButtonFace& face)
{
    m_face = face;
    setEnabled(face.enabled);
    setToolTip(face.help);
    setAccessibleName(face.kind == SendButtonFace::Kind::Stop ? uiText("Stop the answer") : uiText("Send"));
    update();
}

void SendButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // With nothing to do the button is a bare outline; with something to do it is a filled disc,
    // dimmed to 40 percent while disabled.
    const bool filled = m_face.kind != SendButtonFace::Kind::Nothing;
    QColor symbol = filled ? kit::colors::windowBase().now() : kit::colors::textFaint().now();
    if (filled) {
        p.setPen(Qt::NoPen);
        p.setBrush(faded(kit::colors::textPrimary().now(), isEnabled() ? 1.0 : 0.4));
        p.drawEllipse(box);
    } else {
        p.setPen(QPen(kit::colors::line().now(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(box);
    }
    const QPointF c = box.center();
    if (m_face.kind == SendButtonFace::Kind::Stop) {
        p.setPen(Qt::NoPen);
        p.setBrush(symbol);
        p.drawRoundedRect(QRectF(c.x() - 4.5, c.y() - 4.5, 9, 9), 1.5, 1.5);
        return;
    }
    p.setPen(QPen(symbol, 1.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(c + QPointF(0, 5.5), c - QPointF(0, 5.5));
    p.drawLine(c - QPointF(0, 5.5), c + QPointF(-4.5, -1));
    p.drawLine(c - QPointF(0, 5.5), c + QPointF(4.5, -1));
}

// ---- composer -------------------------------------------------------------------------

Composer::Composer(ComposerServices& services, QUuid productID, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_productID(productID)
    , m_card(new Card(this))
    , m_closed(new ClosedComposer(this))
    , m_attachmentRow(new QWidget(m_card))
    , m_attachmentScroll(new QScrollArea(m_attachmentRow))
    , m_chips(nullptr)
    , m_editor(new MessageEditor)
    , m_placeholder(new QLabel(uiText("Message Corvathane…")))
    , m_runControl(new RunControl(services.model()))
    , m_pipeline(new PipelinePicker(services.pipelinePicker()))
    , m_where(new WhereItWorksControl(services, productID))
    , m_dot(new QLabel(QStringLiteral("·")))
    , m_hint(new QLabel)
    , m_send(new SendButton)
{
    setObjectName(QStringLiteral("composer"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The composer takes no more height than it needs; spare height goes to the conversation.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kOuterMargins);
    outer->setSpacing(0);
    auto* centred = new QHBoxLayout;
    centred->addStretch(1);
    auto* stack = new QVBoxLayout;
    stack->setSpacing(0);
    stack->addWidget(m_closed);
    stack->addWidget(m_card);
    m_card->setMaximumWidth(kMaxWidth - kOuterMargins.left() - kOuterMargins.right());
    m_closed->setMaximumWidth(m_card->maximumWidth());
    // The stretch of 100 against 1 on either side gives the card nearly the whole width until it
    // reaches its maximum. After that the two side stretches share the rest and keep it centred.
    centred->addLayout(stack, 100);
    centred->addStretch(1);
    outer->addLayout(centred);
    m_closed->hide();
    m_closed->onRunNow = [this](const QUuid& id) { m_services.runAutomationNow(id); };

    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(10, 9, 10, 8);
    column->setSpacing(0);

    // Attachment row: chips in a horizontal strip without scroll bars.
    auto* rowLayout = new QVBoxLayout(m_attachmentRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(m_attachmentScroll);
    m_attachmentRow->setObjectName(QStringLiteral("composer.attachments"));
    m_attachmentScroll->setFrameShape(QFrame::NoFrame);
    m_attachmentScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_attachmentScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_attachmentScroll->setWidgetResizable(true);
    m_attachmentScroll->setMaximumHeight(62);
    m_attachmentScroll->setFixedHeight(62);
    m_attachmentScroll->viewport()->setAutoFillBackground(false);
    m_attachmentScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_attachmentRow->hide();
    column->addWidget(m_attachmentRow);

    // Editor slot with the placeholder drawn over it.
    auto* slot = new QWidget(m_card);
    auto* slotLayout = new QVBoxLayout(slot);
    slotLayout->setContentsMargins(6, 4, 6, 4);
    slotLayout->addWidget(m_editor);
    // Given its parent after the editor went into the slot, so it is stacked above the editor.
    m_placeholder->setParent(slot);
    m_placeholder->setObjectName(QStringLiteral("composer.placeholder"));
    m_placeholder->setFont(kit::fonts::themeFont(13.5, QFont::Normal));
    // Clicks on the placeholder reach the editor beneath it.
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    kit::ThemeInk::apply(m_placeholder, {{QPalette::WindowText, kit::colors::textFaint()}});
    // The label isn't in the layout; 6 and 4 repeat the slot's margins and have to follow them.
    m_placeholder->move(6, 4 + 3);
    m_placeholder->adjustSize();
    column->addWidget(slot);

    // Controls row.
    auto* controls = new QHBoxLayout;
    controls->setSpacing(5);
    auto* attach = new PlusButton(m_card);
    connect(attach, &QAbstractButton::clicked, this, &Composer::chooseFilesToAttach);
    controls->addWidget(attach);
    m_runControl->setParent(m_card);
    controls->addWidget(m_runControl);
    m_pipeline->setParent(m_card);
    controls->addWidget(m_pipeline);
    auto* hintGroup = new QWidget(m_card);
    hintGroup->setObjectName(QStringLiteral("composer.hintGroup"));
    auto* hintRow = new QHBoxLayout(hintGroup);
    hintRow->setContentsMargins(2, 0, 0, 0);
    hintRow->setSpacing(5);
    m_where->setParent(hintGroup);
    hintRow->addWidget(m_where);
    for (QLabel* l : {m_dot, m_hint}) {
        l->setParent(hintGroup);
        l->setTextFormat(Qt::PlainText);
        l->setFont(kit::fonts::themeFont(10.5, QFont::Normal));
        kit::ThemeInk::apply(l, {{QPalette::WindowText, kit::colors::textFaint()}});
        hintRow->addWidget(l);
    }
    m_hint->setObjectName(QStringLiteral("composer.hint"));
    m_hint->setMinimumWidth(0);
    // The hint's text doesn't count towards the row's width, so a long hint is cut off instead of
    // pushing the buttons apart.
    m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    hintRow->addStretch(1);
    // The hint group gives up width first.
    hintGroup->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    controls->addWidget(hintGroup, 1);
    controls->addSpacing(8);
    // Kept so that setDictation() can insert its controls into this row later.
    m_controls = controls;
    m_send->setParent(m_card);
    controls->addWidget(m_send);
    column->addLayout(controls);

    m_editor->onSend = [this] { send(); };
    m_editor->onAutocompleteKey = [this](ComposerAutocompleteKey k) { return handleAutocompleteKey(k); };
    m_editor->onPaste = [this](const QMimeData& data) { return m_services.paste(data, m_productID); };
    // Typing goes to the services first and refresh() reads it back, so the placeholder, send
    // button and menu all follow from the stored draft.
    connect(m_editor, &MessageEditor::textEdited, this, [this](const QString& text) {
        m_services.setDraft(text, key());
        refresh();
    });
    connect(m_editor, &MessageEditor::focusChanged, this, &Composer::setFocused);
    connect(m_editor, &MessageEditor::heightChanged, this, [this] { placeMenu(); });
    // The button may send or stop, while the editor's onSend goes straight to send().
    connect(m_send, &QAbstractButton::clicked, this, &Composer::sendOrStop);
    connect(&services, &ComposerServices::changed, this, &Composer::refresh);
    connect(&services, &ComposerServices::focusRequested, m_editor, &MessageEditor::requestFocus);

    // The menu lies over the conversation above the card, so it belongs to the parent.
    m_menu = new SlashCommandMenu(parent ? parent : this);
    m_menu->hide();
    m_menu->onHighlight = [this](int index) {
        m_menuState.highlight(index);
        updateMenu();
    };
    m_menu->onChoose = [this](int index) { chooseCommand(index); };
    // No layout moves the menu, so the parent's size changes have to be watched.
    if (parent)
        parent->installEventFilter(this);

    refresh();
}

Composer::~Composer()
{
    // A menu hosted by the parent would outlive the composer, and its callbacks hold this. The
    // pointer may already be empty if the menu went first; a menu that is the composer's own child
    // is deleted with it.
    if (m_menu && m_menu->parent() != this)
        delete m_menu.data();
}

// Asked anew at each use instead of stored, so reads and writes go to the chat that is open now.
QUuid Composer::key() const
{
    return m_services.chatKey(m_productID);
}

std::optional<QUuid> Composer::openChat() const
{
    return m_services.openChat(m_productID);
}

std::vector<ClaudeSlashCommand> Composer::matchingCommands() const
{
    return ComposerMenu::matching(m_commands, m_services.draft(key()));
}

bool Composer::menuShown() const
{
    return m_menu && m_menu->isVisible();
}

// Brings every widget in line with the services. It runs on each keystroke as well as on each
// change signal, so the expensive steps, rebuilding the chips and listing commands, are behind
// comparisons with what was last shown.
void Composer::refresh()
{
    const QUuid k = key();
    const std::optional<QUuid> chat = openChat();
    const QString draft = m_services.draft(k);
    // The menu state needs the old text as well as the new, so the previous draft is set aside
    // before it is overwritten.
    if (draft != m_shownDraft) {
        const QString old = m_shownDraft;
        m_shownDraft = draft;
        draftChanged(old, draft);
    }
    m_shownKey = k;
    m_editor->setText(draft);
    m_placeholder->setVisible(draft.isEmpty());

    const QList<Attachment> attachments = m_services.attachments(k);
    // Rebuilding makes new thumbs, which ask for their previews again and cut off a recording that
    // is playing, so it happens only when the list has changed.
    if (attachments != m_shownAttachments)
        rebuildAttachments(attachments);

    const bool busy = m_services.isBusy(chat);
    const bool canSend = SendButtonFace::canSend(draft, attachments.size());
    using Face = SendButtonFace;
    m_send->setFace(Face::of(busy ? Face::Activity::Busy : Face::Activity::Idle,
                             canSend ? Face::Draft::Sendable : Face::Draft::Empty,
                             chat && m_services.isStopping(*chat) ? Face::Stop::Underway : Face::Stop::None,
                             chat && m_services.isSendBlocked(*chat) ? Face::Sending::Blocked : Face::Sending::Allowed));
    m_dot->setVisible(busy);
    m_hint->setVisible(busy);
    m_hint->setText(busy ? m_services.hint(chat) : QString());

    m_runControl->setChat(m_services.hasLiveClaudeSession(chat) ? ClaudeSession::Live : ClaudeSession::None, chat);
    m_where->setChat(chat);
    // Codex-only chats have no pipeline to choose.
    m_pipeline->setVisible(m_services.chatMode() != ChatEngineMode::Codex);
    m_pipeline->setChat(chat);

    // Exactly one of the card and the closed notice is shown. The notice gets its content before
    // it becomes visible.
    const auto closure = m_services.closure(chat);
    if (closure)
        m_closed->setClosure(*closure);
    m_closed->setVisible(closure.has_value());
    m_card->setVisible(!closure.has_value());

    // The folders slash commands come from: a new listing when they change.
    const QString rootsKey = ComposerMenu::rootsKey(m_services.slashCommandRoots(m_productID, chat));
    if (rootsKey != m_rootsKey) {
        m_rootsKey = rootsKey;
        reloadSlashCommands();
    }
    // Comes last, because the menu depends on the draft, the commands and whether the card is
    // hidden, all settled above.
    updateMenu();
}

void Composer::draftChanged(const QString& oldText, const QString& newText)
{
    // The menu state decides from the two texts whether this edit calls for a fresh listing.
    if (m_menuState.draftChanged(oldText, newText))
        reloadSlashCommands();
}

void Composer::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    // The member is a plain QWidget because Card is local to this file. The constructor puts a
    // Card there, which is what makes the cast valid.
    static_cast<Card*>(m_card)->focused = focused;
    m_card->update();
    // Commands may have been added to the folders while the user was elsewhere.
    if (focused)
        reloadSlashCommands();
    updateMenu();
}

// Asks for the commands of the chat's current folders and keeps the old list until the answer
// comes. The key of those folders travels with the request: if the chat has moved from folders A
// to folders B by then, the answer for A is dropped. The listing for B is the business of
// refresh(), which sees the changed key.
void Composer::reloadSlashCommands()
{
    const auto roots = m_services.slashCommandRoots(m_productID, openChat());
    const QString wanted = ComposerMenu::rootsKey(roots);
    m_services.listSlashCommands(roots, this, [this, wanted](std::vector<ClaudeSlashCommand> commands) {
        // A listing for folders the chat no longer works in would offer the wrong commands.
        if (ComposerMenu::rootsKey(m_services.slashCommandRoots(m_productID, openChat())) != wanted)
            return;
        m_commands = std::move(commands);
        // The new list may have fewer matches than the old, so the selected row is brought back
        // into range before the menu is drawn.
        m_menuState.clamp(qsizetype(matchingCommands().size()));
        updateMenu();
    });
}

void Composer::updateMenu()
{
    if (!m_menu)
        return;
    const auto matching = matchingCommands();
    // isHidden() tells whether the card itself was hidden in favour of the closed notice.
    // isVisible() would also be false while some ancestor isn't shown yet.
    const bool show = !m_card->isHidden() && m_menuState.shown(
        m_focused ? ComposerMenu::Focus::Editor : ComposerMenu::Focus::Elsewhere, qsizetype(matching.size()));
    if (!show) {
        m_menu->hide();
        return;
    }
    m_menu->setCommands(matching, m_menuState.selection());
    // Placed before it is shown, so it doesn't flash at its old position, and raised afterwards
    // because the conversation is a neighbour that could cover it.
    placeMenu();
    m_menu->show();
    m_menu->raise();
}

void Composer::placeMenu()
{
    if (!m_menu)
        return;
    const qsizetype rows = qsizetype(matchingCommands().size());
    // mapTo() needs the host to be an ancestor of the card. That holds for the parent passed to
    // the constructor and for the composer itself, but not if the composer is later moved under an
    // unrelated widget.
    QWidget* host = m_menu->parentWidget();
    const QPoint topLeft = m_card->mapTo(host, QPoint(0, 0));
    const int h = ComposerMenu::height(rows);
    m_menu->setGeometry(topLeft.x(), topLeft.y() - ComposerMenu::offsetUp(rows), m_card->width(), h);
}

void Composer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeMenu();
}

void Composer::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    placeMenu();
}

bool Composer::eventFilter(QObject* watched, QEvent* event)
{
    // A layout request counts too, because a new layout in the parent can shift things without
    // resizing it. The event is only observed and goes on to the parent as usual.
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
        placeMenu();
    return QWidget::eventFilter(watched, event);
}

// Returns whether the menu took the key. A key can pick a command, giving its row in choose, or
// only change the menu's state, which then has to be redrawn.
bool Composer::handleAutocompleteKey(ComposerAutocompleteKey k)
{
    const ComposerMenu::KeyUse use = m_menuState.handleKey(
        k, m_focused ? ComposerMenu::Focus::Editor : ComposerMenu::Focus::Elsewhere,
        qsizetype(matchingCommands().size()));
    if (!use.used)
        return false;
    if (use.choose)
        chooseCommand(*use.choose);
    else
        updateMenu();
    return true;
}

void Composer::chooseCommand(int index)
{
    const auto matching = matchingCommands();
    // The index is a row of the matches at the time of the click, and the list may have become
    // shorter since.
    if (index < 0 || index >= int(matching.size()))
        return; // a stale click
    // The choice only fills in the draft; the user still sends it.
    m_services.setDraft(ComposerMenu::chosenDraft(matching[size_t(index)]), key());
    refresh();
    m_editor->requestFocus();
}

// Sends the draft with its attachments, and puts both back if that fails. The key is read once at
// the top, so a failed message returns to the chat it came from even if key() gives something else
// after the send.
void Composer::send()
{
    const QUuid k = key();
    const std::optional<QUuid> chat = openChat();
    const QString text = m_services.draft(k);
    // The button is disabled in these cases, but the editor's send key doesn't pass through the
    // button, so both conditions are tested again.
    if (!SendButtonFace::canSend(text, m_services.attachments(k).size()))
        return;
    if (chat && m_services.isSendBlocked(*chat))
        return;
    // Draft and attachments are emptied before the send, so a refresh set off during it already
    // shows an empty composer.
    const QList<Attachment> attachments = m_services.takeAttachments(k);
    m_services.setDraft(QString(), k);
    m_services.resetIntent();
    const AddressedSend sent = m_services.send(text, attachments, m_productID, k);
    // AlreadySent counts as delivered: giving the text back would invite the user to send it
    // twice. On failure the old text returns only if the draft is still empty, so newer text isn't
    // overwritten; the attachments are restored in either case.
    if (sent.kind != AddressedSend::Kind::Sent && sent.kind != AddressedSend::Kind::AlreadySent) {
        // Not delivered: the user gets the message back to try again.
        if (m_services.draft(k).isEmpty())
            m_services.setDraft(text, k);
        m_services.restoreAttachments(attachments, k);
    }
    refresh();
    m_editor->requestFocus();
}

// While an answer runs the button means stop, and pressing it again while the stop is underway
// does nothing. The editor's send key doesn't come through here, so a message can be sent to a
// busy chat if sending isn't blocked.
void Composer::sendOrStop()
{
    const std::optional<QUuid> chat = openChat();
    if (chat && m_services.isBusy(chat)) {
        if (!m_services.isStopping(*chat))
            m_services.stopAnswer(*chat);
        return;
    }
    send();
}

void Composer::chooseFilesToAttach()
{
    // A cancelled dialog returns an empty list, and nothing is attached.
    const QList<QUrl> urls = QFileDialog::getOpenFileUrls(this, uiText("Attach files"));
    for (const QUrl& url : urls)
        m_services.attachFile(url, m_productID);
}

void Composer::rebuildAttachments(const QList<Attachment>& attachments)
{
    // Recorded first, so that the next refresh() compares against the list now being built.
    m_shownAttachments = attachments;
    auto* strip = new QWidget;
    strip->setAutoFillBackground(false);
    auto* chips = new QHBoxLayout(strip);
    chips->setContentsMargins(4, 5, 4, 8);
    chips->setSpacing(6);
    for (const Attachment& a : attachments) {
        // Room above and to the right for the remove button.
        auto* holder = new QWidget(strip);
        auto* thumb = new AttachmentThumb(a, AttachmentThumb::Form::Compact, holder);
        connect(thumb, &AttachmentThumb::linkOpened, this, [this](const QUrl& url) { m_services.openLink(url); });
        connect(thumb, &AttachmentThumb::fileMissing, this, [this] { m_services.attachmentMissing(); });
        const QSize size = thumb->sizeHint();
        // A 50 by 50 thumb gets a holder of 55 by 55 and sits at (0, 5). The 14 pixel remove
        // button goes to x = 50 + 5 - 14 = 41 at the top, so it overhangs the thumb by 5 pixels
        // above and to the right.
        holder->setFixedSize(size.width() + 5, size.height() + 5);
        thumb->setGeometry(0, 5, size.width(), size.height());
        auto* remove = new RemoveButton(holder);
        remove->setObjectName(QStringLiteral("composer.removeAttachment"));
        remove->move(size.width() + 5 - remove->width(), 0);
        // The button remembers the attachment's id and not its position, which shifts when others
        // are removed.
        const QUuid id = a.id;
        connect(remove, &QAbstractButton::clicked, this, [this, id] {
            m_services.removeAttachment(id, key());
            refresh();
        });
        chips->addWidget(holder, 0, Qt::AlignVCenter);
    }
    chips->addStretch(1);
    // The scroll area owns its widget and deletes the previous strip here, along with its thumbs,
    // buttons and layout. m_chips must therefore move to the new layout at once.
    m_attachmentScroll->setWidget(strip);
    m_chips = chips;
    m_attachmentRow->setVisible(!attachments.isEmpty());
}

void Composer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The conversation fades out under the card.
    QLinearGradient fade(0, 0, 0, height());
    fade.setColorAt(0, faded(kit::colors::windowBase().now(), 0));
    fade.setColorAt(1, kit::colors::windowBase().now());
    p.fillRect(rect(), fade);
    // The shadow belongs to whichever surface is showing. It is painted here, and not by the card,
    // because a widget can't draw outside its own rectangle.
    QWidget* surface = m_card->isVisible() ? m_card : m_closed;
    const QRectF card(surface->geometry());
    // Two layers: a faint one close to the edge and a stronger, wider one further down.
    kit::paintSoftShadow(p, card, kCardRadius, kit::ThemeColor::shadowTint(0.06).now(), 2, QPointF(0, 1));
    kit::paintSoftShadow(p, card, kCardRadius, kit::ThemeColor::shadowTint(0.17).now(), 26, QPointF(0, 12));
}

void Composer::setDictation(ComposerDictation* dictation)
{
    // Any earlier controls go first, so a second call replaces them and null just removes them.
    // The pointer is cleared before the early return so that it doesn't dangle.
    delete m_dictation;
    m_dictation = nullptr;
    if (!dictation)
        return;
    m_dictation = new DictationControls(*dictation, m_productID, m_card);
    // After the flexible space, before the send button.
    m_controls->insertWidget(m_controls->indexOf(m_send), m_dictation);
}

} // namespace orvane
