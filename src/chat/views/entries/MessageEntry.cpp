/*
 * Draws one chat message as a column: a header, the content, the attachment names, a delivery row
 * and the cards beneath. `setEntry` stores the entry and calls `refresh`, which derives the whole
 * column from that entry and the environment's operations. The copy timer, the copy click and
 * changes in the tool-card records call `refresh` again with the stored entry. The content view is
 * replaced when its kind changes, and the attachment label and delivery row are made on first
 * need, then shown or hidden. The edit button over the user's bubble has its own path,
 * `refreshTakeBack`, because hovering and resizing affect it without any change to the entry.
 */
#include "chat/views/entries/MessageEntry.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/conversation/FindHighlight.h"
#include "chat/views/entries/BlockStack.h"
#include "chat/views/entries/CardParts.h"
#include "chat/views/entries/EntryFind.h"
#include "chat/views/entries/MessageCards.h"
#include "kit/Buttons.h"
#include "kit/StatusMarks.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "kit/Transitions.h"
#include "model/common/UiText.h"
#include "prose/views/MarkdownProse.h"

#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace orvane {

namespace {

// The bubble starts at 25 and pads its text by 12, so the delivery row's 37 lines up with the text
// inside the bubble rather than with its edge.
constexpr int kBubbleIndent = 25;
constexpr int kRowIndent = 37;
// The widest card, padding included: the text inside gets 680 - 24 = 656.
constexpr int kMaxBubbleWidth = 680;
// Not passed through `uiText`, so the name and the avatar letter taken from it are the same in
// every interface language.
const QString kForemanName = QStringLiteral("Corvathane");

// Plain text format matters here: these labels show file names and other outside text, where
// something like `<b>` must appear as typed and not be read as markup.
QLabel* smallLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(kit::fonts::themeFont(10.5, QFont::Normal));
    return label;
}

void colorLabel(QLabel* label, const kit::ThemeColor& color)
{
    kit::ThemeInk::apply(label, {{QPalette::WindowText, color}});
}

// Lines 5 apart; a replaced message faint and struck through.
TextLook bubbleLook(const std::optional<ConversationEntry::Delivery>& delivery)
{
    // An entry without a delivery state compares unequal to Replaced and so gets the normal look.
    const bool replaced = delivery == ConversationEntry::Delivery::Replaced;
    return {.lineGap = 5,
            .color = replaced ? kit::colors::textFaint() : kit::colors::textPrimary(),
            .strike = replaced ? TextLook::Strike::Yes : TextLook::Strike::No};
}

} // namespace

DeliveryActionButton::DeliveryActionButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFont(kit::fonts::themeFont(10.5, QFont::Normal));
    setCursor(Qt::PointingHandCursor);
}

void DeliveryActionButton::setContent(const QString& title, std::optional<kit::Symbol> symbol, const QString& help)
{
    setText(title);
    m_symbol = symbol;
    setToolTip(help.toHtmlEscaped());
    setAccessibleName(title);
    // Both calls are needed when only the symbol changes: the base class knows the text but not
    // `m_symbol`, which alters the width as well as the picture.
    updateGeometry();
    update();
}

QSize DeliveryActionButton::sizeHint() const
{
    // Must agree with the steps in `paintEvent`: 6 of margin, then 10 of symbol and 4 of gap if
    // there is one. A title 40 wide asks for 6 + 40 + 6 = 52 without a symbol and 66 with one.
    const int icon = m_symbol ? 10 + 4 : 0;
    return {6 + icon + fontMetrics().horizontalAdvance(text()) + 6, fontMetrics().height() + 4};
}

void DeliveryActionButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so that a pressed button fades as a whole: wash, symbol and
    // title.
    if (isDown())
        p.setOpacity(0.7);
    if (isEnabled() && (m_hovering || isDown())) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 4, 4);
        p.fillPath(shape, kit::colors::neutralWash().now());
    }
    QColor color = kit::colors::textSecondary().now();
    // Scales the colour's own alpha instead of replacing it, so a theme colour that is already
    // translucent stays in proportion.
    if (!isEnabled())
        color.setAlphaF(color.alphaF() * 0.45);
    int x = 6;
    if (m_symbol) {
        kit::paintSymbol(p, *m_symbol, QRectF(x, (height() - 10) / 2.0, 10, 10), color);
        // The symbol's 10 and the gap's 4, as in `sizeHint`: the title then starts at 20 instead
        // of 6.
        x += 14;
    }
    p.setPen(color);
    p.setFont(font());
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

void DeliveryActionButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DeliveryActionButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

MessageEntry::MessageEntry(EntryEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_layout(new QVBoxLayout(this))
    , m_header(new QWidget(this))
    , m_name(smallLabel(m_header))
    , m_time(smallLabel(m_header))
    , m_worked(smallLabel(m_header))
    , m_copiedTimer(new QTimer(this))
    , m_cards(new MessageCards(environment, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(7);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(7);
    header->addWidget(m_name);
    header->addWidget(m_time);
    header->addWidget(m_worked);
    header->addStretch(1);
    for (QLabel* label : {m_name, m_time, m_worked})
        colorLabel(label, kit::colors::textFaint());
    // Header and cards are the fixed ends of the column. The other parts are inserted between them
    // later, at places found from these two.
    m_layout->addWidget(m_header);
    m_layout->addWidget(m_cards);

    // Single shot, so each copy gives one return to the "Copy" title; another click before that
    // starts the count again.
    m_copiedTimer->setSingleShot(true);
    m_copiedTimer->setInterval(2000);
    connect(m_copiedTimer, &QTimer::timeout, this, [this] {
        kit::crossFade(m_copy, kit::Animation::standard(), [this] {
            // The flag is cleared before `refresh`, which reads it to choose the button's title
            // and symbol.
            m_copied = false;
            refresh();
        });
    });
    // The held-message cards and the explanation follow their records, which change apart
    // from the entry.
    if (environment.operations)
        environment.operations->watchToolCards(this, [this] {
            // A record can change before the first `setEntry`; with a null id there is no message
            // to lay out yet.
            if (m_entry.id.isNull())
                return;
            refresh();
        });
}

void MessageEntry::makeAttachments()
{
    // Called by each refresh that has attachments, but the label is made once and then reused.
    if (m_attachments)
        return;
    m_attachments = smallLabel(this);
    m_attachments->setWordWrap(true);
    // Under the content, above the delivery row and the cards.
    m_layout->insertWidget(m_layout->indexOf(m_delivery ? m_delivery : static_cast<QWidget*>(m_cards)), m_attachments);
}

void MessageEntry::makeDelivery()
{
    // Made once, when a refresh first calls for the row. Until then all the delivery pointers are
    // unset, so other code tests `m_delivery` before using its parts.
    if (m_delivery)
        return;
    m_delivery = new QWidget(this);
    m_deliverySymbol = smallLabel(m_delivery);
    m_deliveryLabel = smallLabel(m_delivery);
    m_deliveryDot = smallLabel(m_delivery);
    m_deliveryHint = smallLabel(m_delivery);
    m_resend = new DeliveryActionButton(m_delivery);
    m_copy = new DeliveryActionButton(m_delivery);
    auto* delivery = new QHBoxLayout(m_delivery);
    delivery->setContentsMargins(kRowIndent, 0, 0, 0);
    delivery->setSpacing(5);
    for (QWidget* w : std::initializer_list<QWidget*>{m_deliverySymbol, m_deliveryLabel, m_deliveryDot, m_deliveryHint,
                                                      m_resend, m_copy})
        delivery->addWidget(w);
    delivery->addStretch(1);
    m_deliveryDot->setText(QStringLiteral("·"));
    // Directly before the cards, which also puts it after an attachment label made earlier. The
    // order is thus the same whichever of the two is made first.
    m_layout->insertWidget(m_layout->indexOf(m_cards), m_delivery);

    // This title never changes, so it is set once here; the copy button's title depends on
    // `m_copied` and is set in `refresh`.
    m_resend->setContent(uiText("Send again"), std::nullopt, uiText("Send again"));
    connect(m_resend, &QAbstractButton::clicked, this, [this] {
        // Asked again at the click, since the enabled state dates from the last refresh and the
        // chat may have become read-only in between.
        if (!readOnly() && m_environment.operations)
            m_environment.operations->resendChatEntry(m_entry.id);
    });
    connect(m_copy, &QAbstractButton::clicked, this, &MessageEntry::copyText);
}

void MessageEntry::setCopiedDuration(int milliseconds)
{
    // If the timer is running, QTimer starts the count over with the new length.
    m_copiedTimer->setInterval(milliseconds);
}

bool MessageEntry::readOnly() const
{
    // Without a context the entry counts as writable.
    return m_environment.context && m_environment.context->chatReadOnly();
}

void MessageEntry::setEntry(const ConversationEntry& entry)
{
    // A copy is kept because later refreshes, copying and the button actions all work from it,
    // with no entry passed in.
    m_entry = entry;
    refresh();
}

QString MessageEntry::headerText() const
{
    QStringList parts{m_name->text(), m_time->text()};
    // `refresh` leaves the old text in the label when it hides it, so visibility decides whether
    // it counts. `isVisibleTo` looks only at the parts up to this entry, so the answer holds even
    // while the entry itself is not on screen. A user's message in English gives, for example,
    // "You 9:05".
    if (m_worked->isVisibleTo(this))
        parts << m_worked->text();
    return parts.join(u' ');
}

QString MessageEntry::deliveryText() const
{
    // Covers both a row that was never made and one that is hidden now.
    if (!m_delivery || !m_delivery->isVisibleTo(this))
        return {};
    QStringList parts{m_deliveryLabel->text()};
    // The dot and the hint are shown and hidden together, so the hint stands for both.
    if (m_deliveryHint->isVisibleTo(this))
        parts << m_deliveryDot->text() << m_deliveryHint->text();
    for (DeliveryActionButton* b : {m_resend, m_copy})
        if (b->isVisibleTo(this))
            parts << b->text();
    return parts.join(u' ');
}

namespace {

// An answer whose turn is still running lays out only its growing end at each addition;
// entries that never tell (notices, older answers) are shown whole.
bool growingAnswer(const ConversationEntry& entry)
{
    // Comparing with false differs from `!` here: an unset flag is not equal to false, so such an
    // entry counts as whole and not as growing.
    return entry.kind == ConversationEntry::Kind::Foreman && entry.turnFinished == false;
}

} // namespace

// Answers from the entry alone, with no views built. It has to choose by the same content kind and
// growing flag as `refresh`, or it would report text that differs from what is laid out.
QStringList MessageEntry::markdownShown(const ConversationEntry& entry)
{
    const bool growing = growingAnswer(entry);
    switch (MessageLayout::content(entry)) {
    case MessageLayout::Content::Blocks:
        return BlockStack::markdownShown({entry.blocks, entry.id, entry.productID, entry.chatID, growing});
    case MessageLayout::Content::Prose:
        // A growing prose answer reports nothing; its text is reported once the turn is no longer
        // marked as running.
        return growing ? QStringList{} : QStringList{entry.text};
    case MessageLayout::Content::Bubble:
    case MessageLayout::Content::None:
        break;
    }
    return {};
}

void MessageEntry::refresh()
{
    EntryOperations* ops = m_environment.operations;
    const bool user = isUser();
    const FindMark mark = m_environment.context ? m_environment.context->findMark() : FindMark{};

    // Header.
    delete m_avatar;
    // The avatar is made anew at each refresh, as its letter and style are given at construction;
    // index 0 keeps it ahead of the name.
    m_avatar = new kit::SpeakerAvatar(user ? QStringLiteral("I") : kForemanName.left(1), !user, m_header);
    static_cast<QHBoxLayout*>(m_header->layout())->insertWidget(0, m_avatar);
    m_name->setText(user ? uiText("You") : kForemanName);
    // Without operations the time falls back to hours and minutes, and the worked time below to a
    // bare number of seconds.
    m_time->setText(ops ? ops->clockText(m_entry.at) : m_entry.at.toString(QStringLiteral("H:mm")));
    const std::optional<qint64> worked = user ? std::nullopt : MessageLayout::workedSeconds(m_entry);
    cards::setShown(m_worked, worked.has_value());
    if (worked)
        m_worked->setText(QStringLiteral("· ") + uiText("Worked for %@", {ops ? ops->durationText(*worked)
                                                                               : QString::number(*worked)}));

    // Content.
    const MessageLayout::Content kind = MessageLayout::content(m_entry);
    // The same kind keeps its widget and only gets new input further down, so an answer that grows
    // does not rebuild its view at each addition.
    if (kind != m_contentKind || !m_content) {
        delete m_content;
        m_content = nullptr;
        // These all point at the deleted view or at its children. Each must be cleared, as
        // `refreshTakeBack` and `eventFilter` use them to tell whether a bubble exists.
        m_bubbleRow = nullptr;
        m_bubbleCard = nullptr;
        m_bubbleText = nullptr;
        m_takeBack = nullptr;
        m_prose = nullptr;
        m_blocks = nullptr;
        m_contentKind = kind;
        switch (kind) {
        case MessageLayout::Content::None:
            break;
        case MessageLayout::Content::Blocks:
            m_blocks = new BlockStack(m_environment, this);
            m_content = m_blocks;
            break;
        case MessageLayout::Content::Prose:
            m_prose = new MarkdownProse(this, MarkdownProse::Views::WhenUsed);
            m_content = m_prose;
            break;
        case MessageLayout::Content::Bubble: {
            m_bubbleRow = new QWidget(this);
            auto* row = new QHBoxLayout(m_bubbleRow);
            row->setContentsMargins(kBubbleIndent, 0, 0, 0);
            // The bubble's card: 12 of padding, radius 12, the card colour edged by a hairline.
            m_bubbleCard = new cards::RoundedFrame(12, kit::colors::panel(), kit::colors::line(), m_bubbleRow);
            m_bubbleCard->setMaximumWidth(kMaxBubbleWidth);
            auto* inside = new QVBoxLayout(m_bubbleCard);
            inside->setContentsMargins(12, 12, 12, 12);
            m_bubbleText = new BubbleText(kit::fonts::themeFont(13.5, QFont::Normal), kMaxBubbleWidth - 24,
                                          m_bubbleCard);
            inside->addWidget(m_bubbleText);
            row->addWidget(m_bubbleCard, 1);
            // At its widest the bubble keeps to the leading edge; the rest of the row stays empty.
            row->addStretch(0);
            // A child of the card but not in its layout: it floats over the text and is placed by
            // hand in `refreshTakeBack`.
            m_takeBack = new DeliveryActionButton(m_bubbleCard);
            connect(m_takeBack, &QAbstractButton::clicked, this, [this] {
                // The conditions are tested at the click too, since the button may still be
                // showing from an earlier state.
                if (m_environment.operations && !readOnly() && m_environment.operations->canReplaceEntry(m_entry.id))
                    m_environment.operations->takeBackMessage(m_entry);
            });
            // The filter reports entering, leaving and resizing of the whole row, so the empty
            // space beside a bubble at its widest counts as hovering too.
            m_bubbleRow->installEventFilter(this);
            m_content = m_bubbleRow;
            break;
        }
        }
        if (m_content)
            m_layout->insertWidget(1, m_content);
    }
    const bool growing = growingAnswer(m_entry);
    switch (kind) {
    case MessageLayout::Content::Blocks:
        m_blocks->setInput({m_entry.blocks, m_entry.id, m_entry.productID, m_entry.chatID, growing});
        break;
    case MessageLayout::Content::Prose: {
        const QStringList roots = ops ? ops->reportRoots(m_entry.productID, m_entry.chatID) : QStringList{};
        m_prose->setGrowth(growing ? ProseDocument::Growth::Growing : ProseDocument::Growth::Whole);
        // The link handler holds the operations pointer itself, so the operations must outlive
        // this view.
        m_prose->setContent(m_entry.text, roots,
                            ops ? ProseLinkServices::OpenWeb([ops](const QUrl& url) { ops->openWebPreview(url); })
                                : ProseLinkServices::OpenWeb{},
                            proseFindRequest(mark, m_entry.text, m_entry.id, std::nullopt));
        break;
    }
    case MessageLayout::Content::Bubble:
        m_bubbleText->setMarkedText(m_entry.text, FindHighlight::formats(mark, m_entry.text, m_entry.id, std::nullopt),
                                    bubbleLook(m_entry.delivery));
        break;
    case MessageLayout::Content::None:
        break;
    }

    // Attachments: their names as plain text, under the bubble's indent for the user.
    if (!m_entry.attachments.empty())
        makeAttachments();
    // Also runs for a label left from an earlier state of the entry, so old names are cleared when
    // the attachments are gone.
    if (m_attachments) {
        QStringList names;
        for (const Attachment& attachment : m_entry.attachments)
            names << attachment.filename;
        m_attachments->setText(names.join(QStringLiteral(", ")));
        m_attachments->setContentsMargins(user ? kBubbleIndent : 0, 0, 0, 0);
        colorLabel(m_attachments, kit::colors::textSecondary());
    }

    MessageLayout::Facts facts;
    facts.isUser = user;
    facts.hasContent = m_content != nullptr;
    facts.hasAttachments = !m_entry.attachments.empty();
    facts.delivery = m_entry.delivery;
    // Only a user's message can count as not kept, and only when there are operations to ask.
    facts.kept = !user || !ops || ops->isKept(m_entry.id);
    facts.hasChat = m_entry.chatID.has_value();
    // Read once and handed to both the facts and the cards, so that the choice of cards and their
    // words rest on the same gates.
    const ChatGates gates = ops && m_entry.chatID ? ops->chatGates(*m_entry.chatID) : ChatGates{};
    GateCards::fill(facts, m_entry, gates);
    if (ops && m_entry.chatID)
        if (const auto dirty = ops->dirtyTreeBlock(*m_entry.chatID))
            facts.dirtyTreeBlockHere = dirty->entryID == m_entry.id;
    // The chat's repair shows only under the message it is about.
    if (const std::optional<ChatRepair> repair = ops && m_entry.chatID ? ops->chatRepair(*m_entry.chatID) : std::nullopt;
        repair && repair->entryID == m_entry.id) {
        using PhaseKind = ChatRepair::Phase::Kind;
        facts.repairHere = repair->phase.kind == PhaseKind::Verifying ? MessageLayout::RepairPhase::Verifying
            : repair->phase.kind == PhaseKind::Running                ? MessageLayout::RepairPhase::Running
                                                                      : MessageLayout::RepairPhase::Other;
    }
    if (ops && m_entry.chatID) {
        const std::optional<McpBlock> mcp = ops->mcpBlock(*m_entry.chatID);
        // A block belongs to the chat, but its card goes under one message: the one whose id the
        // block carries.
        facts.mcpBlockHere = mcp && mcp->entryID == m_entry.id;
        const std::optional<HeavyFilesBlock> heavy = ops->heavyFilesBlock(*m_entry.chatID);
        facts.heavyFilesBlockHere = heavy && heavy->entryID == m_entry.id;
    }
    const std::optional<QUuid> proposal = ops ? ops->waitingProposal(m_entry) : std::nullopt;
    facts.proposalWaits = proposal.has_value();
    // All facts must be set by now. The resulting list decides the cards, the attachment label and
    // the delivery row alike.
    m_items = MessageLayout::items(facts);
    m_cards->setEntry(m_entry, m_items, gates, proposal);
    const auto shows = [&](MessageLayout::Item item) {
        return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
    };
    if (m_attachments)
        cards::setShown(m_attachments, shows(MessageLayout::Item::Attachments));

    // Delivery row.
    if (shows(MessageLayout::Item::DeliveryRow))
        makeDelivery();
    // Separate from the making above, so that a row made earlier is hidden when the list no longer
    // holds it.
    if (m_delivery)
        cards::setShown(m_delivery, shows(MessageLayout::Item::DeliveryRow));
    // A message without a delivery state still gets the row's words when it was not kept;
    // `notKeptRow` supplies them.
    if ((m_entry.delivery || !facts.kept) && user && m_delivery) {
        std::optional<QString> busyHint;
        if (ops && ops->isChatBusy(m_entry.chatID))
            busyHint = ops->composerHint(m_entry.chatID);
        const MessageLayout::DeliveryRow row = m_entry.delivery ? MessageLayout::deliveryRow(*m_entry.delivery, busyHint)
                                                                : MessageLayout::notKeptRow();
        static const QHash<QString, QString> glyphs{{QStringLiteral("clock.arrow.circlepath"), QStringLiteral("◷")},
                                                    {QStringLiteral("exclamationmark.circle"), QStringLiteral("⚠")},
                                                    {QStringLiteral("arrow.uturn.backward"), QStringLiteral("↩")}};
        // A symbol that is not in the table leaves the label empty.
        m_deliverySymbol->setText(glyphs.value(row.symbol));
        m_deliveryLabel->setText(row.label);
        cards::setShown(m_deliveryDot, row.hint.has_value());
        cards::setShown(m_deliveryHint, row.hint.has_value());
        m_deliveryHint->setText(row.hint.value_or(QString()));
        const kit::ThemeColor& color = row.danger ? kit::colors::problem() : kit::colors::textFaint();
        for (QLabel* label : {m_deliverySymbol, m_deliveryLabel, m_deliveryDot, m_deliveryHint})
            colorLabel(label, color);
        cards::setShown(m_resend, row.offersResend);
        cards::setShown(m_copy, row.offersResend);
        // A read-only chat blocks sending again, while copying stays available.
        m_resend->setEnabled(!readOnly());
        m_copy->setContent(m_copied ? uiText("Copied") : uiText("Copy"),
                           m_copied ? kit::Symbol::Checkmark : kit::Symbol::DocOnDoc, uiText("Copy the text"));
    }
    // Comes after the content step, which may just have made or deleted the button.
    refreshTakeBack();
}

void MessageEntry::refreshTakeBack()
{
    if (!m_takeBack)
        return;
    EntryOperations* ops = m_environment.operations;
    using MessageLayout::Access;
    using MessageLayout::Pointer;
    using MessageLayout::Replacing;
    const bool show = MessageLayout::showsTakeBack(
        m_hovering ? Pointer::Over : Pointer::Away, m_entry.delivery, readOnly() ? Access::ReadOnly : Access::Writable,
        ops && ops->canReplaceEntry(m_entry.id) ? Replacing::Allowed : Replacing::Refused);
    if (show) {
        const bool busy = ops->isChatBusy(m_entry.chatID);
        m_takeBack->setContent(busy ? uiText("Stop and edit") : uiText("Edit"), std::nullopt,
                               busy ? uiText("Stop the answer and put this message back to edit")
                                    : uiText("Put this message back to edit"));
        // The size must be settled first, because the next line measures back from the card's
        // right edge: in a card 680 wide, a button 60 wide goes to x = 680 - 60 - 4 = 616.
        m_takeBack->adjustSize();
        m_takeBack->move(m_bubbleCard->width() - m_takeBack->width() - 4, 4);
        // Lifts the button above the bubble's text, its sibling in the card.
        m_takeBack->raise();
    }
    kit::setVisibleAnimated(m_takeBack, show, kit::Animation::quick());
}

void MessageEntry::copyText()
{
    QApplication::clipboard()->setText(m_entry.text);
    // The count runs from the click, not from the end of the fade.
    m_copiedTimer->start();
    kit::crossFade(m_copy, kit::Animation::settle(), [this] {
        m_copied = true;
        refresh();
    });
}

bool MessageEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_bubbleRow) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            m_hovering = event->type() == QEvent::Enter;
            refreshTakeBack();
        } else if (event->type() == QEvent::Resize) {
            // The button's place depends on the card's width, and no layout moves it.
            refreshTakeBack();
        }
    }
    // The events are only observed; passing them on lets the row handle them as usual.
    return QWidget::eventFilter(watched, event);
}

} // namespace orvane
