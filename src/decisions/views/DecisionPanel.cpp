/*
 * Builds the decisions panel and its confirmation sheet and keeps both in step with one
 * DecisionPanelState. Input goes one way: a click or an edit calls the state. Its `changed` signal
 * comes back into DecisionPanel::follow(), which rebuilds the body when the report or the set's
 * revision differs, and otherwise refreshes the widgets in place. The same pass opens, refreshes
 * or closes the sheet. Text written back into a field goes through GrowingTextField::showText(),
 * so it does not return to the state as a user's edit. Cards and sheet hold a reference to the
 * state, so they must be destroyed before it.
 */
#include "decisions/views/DecisionPanel.h"

#include "decisions/DecisionPanelState.h"
#include "kit/Buttons.h"
#include "kit/ElidedLabel.h"
#include "kit/LazyColumn.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "kit/WrappingHStack.h"
#include "model/chat/Chat.h"
#include "model/common/UiText.h"
#include "persistence/TimeWords.h"

#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace decisionviews {

// Shared by the cards, the sheet and the panel. Word wrap is on by default; a caller that needs a
// single line turns it off afterwards.
QLabel* themedLabel(const QString& text, const QFont& font, const kit::ThemeColor& color, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    // QLabel guesses the format by default, so a title holding something like "<b>" would be drawn
    // as markup; plain text shows it as typed.
    label->setTextFormat(Qt::PlainText);
    kit::ThemeInk::apply(label, {{QPalette::WindowText, color}});
    return label;
}

QWidget* hairline(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFixedHeight(1);
    // The frame has no shape of its own, so the line is nothing but this one-pixel widget's
    // background fill.
    line->setAutoFillBackground(true);
    kit::ThemeInk::apply(line, {{QPalette::Window, kit::colors::line()}});
    return line;
}

// The 5-point dot of the agent's advice.
class AdviceDot final : public QWidget {
public:
    explicit AdviceDot(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(5, 5);
        // The dot is only painted, so a screen reader needs this name to have anything to say.
        setAccessibleName(uiText("The agent's advice"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is resolved at each paint, so a repaint after a scheme change is enough to
        // update it.
        painter.setBrush(kit::colors::accent().now());
        painter.drawEllipse(rect());
    }
};

// A rounded card of a fill with a one-point border inside its edge.
void paintCard(QWidget& widget, const kit::ThemeColor& fill, const kit::ThemeColor& border)
{
    // Fills first without a pen, then strokes the border over it, so the border is not covered by
    // the fill.
    QPainter painter(&widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(widget.rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill.now());
    painter.drawRoundedRect(box, 12, 12);
    kit::strokeInside(painter, box, 12, border.now());
}

// Differs from paintCard() in having no border: the wash alone sets the notice apart from the item
// cards.
class NoticeCard final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(kit::colors::attentionWash().now());
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
    }
};

// An option label from the decisions file on a button: its "&" is shown, never an Alt key.
QString buttonText(QString text)
{
    // Qt reads a single "&" in button text as a mnemonic mark and "&&" as a plain "&": "R&D" is
    // stored as "R&&D" and drawn as "R&D". Use the result for display only, since options are
    // compared and looked up by their raw text.
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The lines a document's text takes in a width, each paragraph at least one; for a box
// sized before it is shown, when its own layout has not run.
int wrappedLines(const QTextDocument& document, const QFont& font, qreal width)
{
    // Lays out each paragraph in a throwaway QTextLayout, leaving the document's own layout alone.
    // The wrap mode has to agree with that of the editor showing the text, or the count differs
    // from what is seen.
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    int lines = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextLayout layout(block.text(), font);
        layout.setTextOption(option);
        layout.beginLayout();
        int inBlock = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width decides how much text this line takes, and the next createLine() starts
            // where it ends, so the width must be set before the loop goes on.
            line.setLineWidth(width);
            ++inBlock;
        }
        layout.endLayout();
        // Paragraphs that give 3, 0 and 1 lines add up to 3 + 1 + 1 = 5, so a blank paragraph
        // still has its height.
        lines += std::max(1, inBlock);
    }
    return std::max(1, lines);
}

} // namespace decisionviews

using decisionviews::themedLabel;

// ---- the growing text field -------------------------------------------------------------

GrowingTextField::GrowingTextField(int minLines, int maxLines, const QString& placeholder, QWidget* parent)
    : QPlainTextEdit(parent)
    , m_minLines(minLines)
    , m_maxLines(maxLines)
{
    setPlaceholderText(placeholder);
    // Tab moves on to the next control instead of putting a tab character into the answer.
    setTabChangesFocus(true);
    setFont(kit::fonts::bodyText());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Runs for typing and for showText() alike: the height follows in both cases, but `edited` is
    // held back while m_showing is set.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        fitHeight();
        if (!m_showing)
            emit edited(toPlainText());
    });
    // Must come after setFont(), since the height is worked out from the font's line spacing.
    fitHeight();
}

// The equal-text check is what lets a refresh run while the user types: text that comes back
// unchanged leaves cursor, selection and undo history untouched.
void GrowingTextField::showText(const QString& text)
{
    if (toPlainText() == text)
        return;
    // textChanged fires inside setPlainText(), so the flag has to be up before that call and down
    // only after it.
    m_showing = true;
    setPlainText(text);
    // setPlainText() leaves the cursor at the start; the end is where further typing belongs.
    moveCursor(QTextCursor::End);
    m_showing = false;
}

int GrowingTextField::textLines() const
{
    // The editor's layout counts wrapped lines as it lays out each changed paragraph.
    return std::max(1, int(document()->lineCount()));
}

int GrowingTextField::shownLines() const
{
    // With limits of 2 and 6, one line shows as 2, four as 4 and nine as 6, the rest being
    // scrolled. The least must not exceed the most, as std::clamp requires.
    return std::clamp(textLines(), m_minLines, m_maxLines);
}

QSize GrowingTextField::sizeHint() const
{
    // Top and bottom of both the frame and the document margin. With a frame of 1 and a margin of
    // 4 this is 2 + 8 = 10; three lines of 17 then give 51 + 10 + 2 = 63. The margin is a real
    // number and is rounded up so that no line is cut.
    const int frame = 2 * frameWidth() + int(std::ceil(document()->documentMargin() * 2));
    return {QPlainTextEdit::sizeHint().width(), shownLines() * fontMetrics().lineSpacing() + frame + 2};
}

void GrowingTextField::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // Another width wraps the text over another number of lines.
    fitHeight();
}

void GrowingTextField::fitHeight()
{
    const int height = sizeHint().height();
    // Without this test resizeEvent() and setFixedHeight() could keep calling each other. The
    // minimum is checked too, so a field that merely happens to have the right height still gets
    // it fixed.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

// ---- the item card ----------------------------------------------------------------------

DecisionItemCard::DecisionItemCard(DecisionPanelState& state, int number, const QString& itemID, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_itemID(itemID)
{
    // The pointer is used only while the card is being built; afterwards the card knows its item
    // by id alone. Without a set or a matching item the card stays empty, with just its layout.
    const DecisionSet::Item* item = state.set() ? state.set()->item(itemID) : nullptr;
    auto* column = new QVBoxLayout(this);
    m_column = column;
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    if (!item)
        return;

    auto* heading = new QHBoxLayout;
    heading->setSpacing(0);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // pixelSize() is -1 for a font sized in points, and 13 is used then, because setPixelSize()
    // needs a positive value.
    mono.setPixelSize(kit::fonts::rowTitle().pixelSize() > 0 ? kit::fonts::rowTitle().pixelSize() : 13);
    auto* numberLabel = themedLabel(QString::number(number), mono, kit::colors::textFaint(), this);
    // A fixed width starts the titles of all cards at the same place, whether the number has one
    // digit or two.
    numberLabel->setFixedWidth(20);
    numberLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    heading->addWidget(numberLabel, 0, Qt::AlignTop);
    heading->addWidget(themedLabel(item->title, kit::fonts::rowTitle(), kit::colors::textPrimary(), this), 1);
    column->addLayout(heading);
    if (item->detail)
        column->addWidget(themedLabel(*item->detail, kit::fonts::smallText(), kit::colors::textSecondary(), this));

    auto* controls = new QHBoxLayout;
    controls->setSpacing(6);
    auto* optionsBox = new QWidget(this);
    auto* options = new kit::WrappingHStack(6, 6, 320, optionsBox);
    for (const QString& option : item->options) {
        // Button and dot share one holder, so the wrapping row moves them together and a dot never
        // lands on another line than its option.
        auto* holder = new QWidget(optionsBox);
        auto* holderRow = new QHBoxLayout(holder);
        holderRow->setContentsMargins(0, 0, 0, 0);
        holderRow->setSpacing(4);
        auto* button = new kit::OrvaneButton(decisionviews::buttonText(option), kit::ButtonRole::Quiet, holder);
        // A click toggles the check mark by itself; refresh() sets it again from the stored
        // answers, which have the last word.
        button->setCheckable(true);
        const bool advised = item->recommended == option;
        button->setToolTip(advised ? uiText("The agent's advice") : kit::ElidedLabel::plainTip(option));
        // The option is captured by value: the loop's reference would be no use by the time of a
        // click.
        connect(button, &QAbstractButton::clicked, this, [this, option] { m_state.choose(m_itemID, option); });
        holderRow->addWidget(button);
        if (advised)
            holderRow->addWidget(new decisionviews::AdviceDot(holder), 0, Qt::AlignVCenter);
        options->addWidget(holder);
        // Keyed by the raw option text, not the escaped label, so that refresh() can compare a key
        // with the stored choice directly.
        m_options.insert(option, button);
    }
    controls->addWidget(optionsBox, 1);
    // Where the item takes no comment, m_commentButton stays null and commentButton() returns
    // null.
    if (item->comment) {
        m_commentButton = new kit::IconButton(kit::Symbol::TextBubble, 26, 12, kit::colors::textSecondary(), this);
        m_commentButton->setToolTip(uiText("Comment"));
        connect(m_commentButton, &QAbstractButton::clicked, this, [this] { m_state.toggleComment(m_itemID); });
        controls->addWidget(m_commentButton, 0, Qt::AlignTop);
    }
    column->addLayout(controls);
    // Sets button roles, check marks and an already open comment field, so a card made late starts
    // with the present answers.
    refresh();
}

// Can be called any number of times. The comment field is made or removed only when its open state
// differs from what is on the card, and a field that stays open is kept as the same widget.
void DecisionItemCard::refresh()
{
    const bool open = m_state.openComments().contains(m_itemID);
    if (open && !m_comment) {
        m_comment = new GrowingTextField(2, 6, uiText("Comment"), this);
        // Goes in before the connection and through showText(), so opening a field does not write
        // its stored comment back as an edit.
        m_comment->showText(m_state.answers().comments.value(m_itemID));
        connect(m_comment, &GrowingTextField::edited, this, [this](const QString& text) { m_state.setComment(m_itemID, text); });
        m_column->addWidget(m_comment);
    } else if (!open && m_comment) {
        // Never from the field's own signal: only a toggle, a sending or "Got it" closes it.
        m_column->removeWidget(m_comment);
        m_comment->hide();
        m_comment->deleteLater();
        // Cleared at once although the widget lives on until the event loop runs; a field opened
        // again before then is made anew, not taken from the one about to go.
        m_comment = nullptr;
    }
    const auto choice = m_state.answers().choices.constFind(m_itemID);
    m_decided = choice != m_state.answers().choices.cend();
    for (auto it = m_options.begin(); it != m_options.end(); ++it) {
        // m_decided guards the dereference, as the iterator is the end one when no choice is
        // stored. A stored choice that matches no option leaves all buttons quiet while the card
        // still counts as decided.
        const bool chosen = m_decided && *choice == it.key();
        it.value()->setRole(chosen ? kit::ButtonRole::Primary : kit::ButtonRole::Quiet);
        it.value()->setChecked(chosen);
    }
    if (m_comment)
        m_comment->showText(m_state.answers().comments.value(m_itemID));
    // The border colour depends on m_decided, which no child widget repaints for the card.
    update();
}

void DecisionItemCard::paintEvent(QPaintEvent*)
{
    decisionviews::paintCard(*this, kit::colors::field(), m_decided ? kit::colors::lineStrong() : kit::colors::line());
}

// ---- the confirmation sheet -------------------------------------------------------------

DecisionConfirmSheet::DecisionConfirmSheet(DecisionPanelState& state, QWidget* parent)
    : QDialog(parent)
    , m_state(state)
    , m_heading(themedLabel(QString(), kit::fonts::rowTitle(), kit::colors::textPrimary(), this))
    , m_preview(new QPlainTextEdit(this))
    , m_back(new kit::OrvaneButton(uiText("Back"), kit::ButtonRole::Quiet, this))
    , m_send(new kit::OrvaneButton(uiText("Send"), kit::ButtonRole::Primary, this))
{
    setObjectName(QStringLiteral("decisions.confirm"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(uiText("Your decisions"));
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    // fitPreview() subtracts the two side margins of 18 from kWidth, so a change here has to be
    // made there as well.
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);
    column->addWidget(m_heading);
    m_preview->setReadOnly(true);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_preview->setFont(kit::fonts::bodyText());
    m_preview->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_preview->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_preview);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_back);
    row->addWidget(m_send);
    column->addLayout(row);
    // reject() emits finished(), which the panel connects to cancelSending(); closing with Escape
    // takes the same path.
    connect(m_back, &QAbstractButton::clicked, this, &QDialog::reject);
    // hide() does not emit finished(), so the panel's cancelSending() is not triggered ahead of
    // the sending.
    connect(m_send, &QAbstractButton::clicked, this, [this] {
        // Sending clears the sheet first, as the state does.
        hide();
        m_state.send();
    });
    // The painted Send is the sheet's default button: Return sends, from the preview too.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        // Return and the keypad's Enter are separate keys in Qt, so each gets a shortcut.
        auto* enter = new QShortcut(QKeySequence(key), this);
        connect(enter, &QShortcut::activated, m_send, [this] {
            if (m_send->isEnabled())
                m_send->click();
        });
    }
    refresh();
    // A disabled button takes no focus, so refresh() settles first whether Send is enabled.
    m_send->setFocus();
}

void DecisionConfirmSheet::refresh()
{
    m_heading->setText(m_state.confirmationHeading());
    const QString preview = m_state.preview();
    // Setting the text again would drop the user's selection and scroll position, so it is
    // replaced, and the box measured again, only when the message differs.
    if (m_preview->toPlainText() != preview) {
        m_preview->setPlainText(preview);
        fitPreview();
    }
    m_send->setEnabled(m_state.canSend());
}

void DecisionConfirmSheet::fitPreview()
{
    // The message's lines as they wrap in the sheet's width, up to the most; past it the box scrolls.
    const QFontMetrics metrics(m_preview->font());
    // The width left for text. With a frame of 1, a margin of 4 and a bar of 14 it is 520 - 36 - 2
    // - 8 - 14 = 460. The bar's width is taken off even when no bar shows, so the count also holds
    // once one appears.
    const int width = kWidth - 2 * 18 - 2 * m_preview->frameWidth() - int(std::ceil(2 * m_preview->document()->documentMargin()))
                      - m_preview->verticalScrollBar()->sizeHint().width();
    const int lines = decisionviews::wrappedLines(*m_preview->document(), m_preview->font(), width);
    const int frame = 2 * m_preview->frameWidth() + int(std::ceil(2 * m_preview->document()->documentMargin()));
    // One spare line is added. At a spacing of 17 and a frame of 10, five lines want 6 * 17 + 10 =
    // 112; thirty want 537, so the box stops at 360 and scrolls.
    const int wanted = (lines + 1) * metrics.lineSpacing() + frame;
    // The editor counts its scroll range in whole lines and offers a bar for a message that
    // fits; only one taller than the box scrolls.
    m_preview->setVerticalScrollBarPolicy(wanted > kMaxPreviewHeight ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_preview->setFixedHeight(std::min(wanted, kMaxPreviewHeight));
}

// ---- the panel --------------------------------------------------------------------------

DecisionPanel::DecisionPanel(DecisionDesk& desk, const QString& reportPath, QWidget* parent)
    : QWidget(parent)
    , m_state(std::make_unique<DecisionPanelState>(desk, reportPath))
{
    setObjectName(QStringLiteral("decisions.panel"));
    setFixedWidth(kWidth);
    auto* layout = new QVBoxLayout(this);
    // The edge line is painted in the leading point.
    layout->setContentsMargins(1, 0, 0, 0);
    layout->setSpacing(0);
    // Connected before load() below, so a change reported by the first reading already reaches
    // follow().
    connect(m_state.get(), &DecisionPanelState::changed, this, &DecisionPanel::follow);
    connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this] {
        // Forgetting the key makes follow() see a difference and build the body anew for the new
        // scheme. With no set both keys are empty, and nothing is built.
        m_builtFor.clear();
        follow();
    });
    m_state->load();
}

// Members are destroyed before the QWidget base deletes its children. Left to that order, m_state
// would be gone while cards and sheet still refer to it.
DecisionPanel::~DecisionPanel()
{
    // The cards and the sheet hold the state: they go before it does.
    delete m_sheet.data();
    delete m_body;
}

void DecisionPanel::setReportPath(const QString& reportPath)
{
    // The path is part of structureKey(), so the next follow() rebuilds even if both reports' sets
    // carry the same revision.
    m_state->setReportPath(reportPath);
}

// A spontaneous show comes from the window system, such as a window restored from minimised, and
// does not read the file again.
void DecisionPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    // The first appearance was read when the panel was made.
    if (m_appeared)
        m_state->load();
    m_appeared = true;
}

QString DecisionPanel::structureKey() const
{
    // The cards stand for the set as read; answers, comment fields and the notice change in place.
    const auto& set = m_state->set();
    if (!set)
        return {};
    // For example "plan.html|r2". The empty key is kept for having no set, which is how follow()
    // notices that the decisions have gone.
    return m_state->reportPath() + QLatin1Char('|') + set->revision;
}

// The single entry point for state changes. The body is brought up to date first, then the sheet
// is matched to confirming(): opened, called off, closed or refreshed.
void DecisionPanel::follow()
{
    const QString key = structureKey();
    if (key != m_builtFor || (!m_body && !key.isEmpty()))
        rebuild();
    else
        refresh();
    // Stored after the body is dealt with, so the next call compares against what is really on
    // screen.
    m_builtFor = key;

    if (m_state->confirming() && m_state->set() && !m_sheet) {
        m_sheet = new DecisionConfirmSheet(*m_state, this);
        connect(m_sheet, &QDialog::finished, m_state.get(), &DecisionPanelState::cancelSending);
        m_sheet->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once and leaves the event loop running, so follow() goes on being
        // called while the sheet is up.
        m_sheet->open();
    } else if (m_state->confirming() && !m_state->set()) {
        // The decisions went while the sheet was asked for: there is nothing to confirm.
        m_state->cancelSending();
    } else if (!m_state->confirming() && m_sheet) {
        // Gone for the panel at once: a Send pressed before the sheet is deleted opens a new one.
        disconnect(m_sheet, nullptr, m_state.get(), nullptr);
        // Closing a visible dialog rejects it and emits finished(). With the connection cut above,
        // that cannot call cancelSending() for a sending the state has already ended.
        m_sheet->close();
        // Deletion on close is deferred, so the QPointer would still point at the old sheet for a
        // while and hold back a new one.
        m_sheet.clear();
    } else if (m_sheet) {
        m_sheet->refresh();
    }
}

// Both the unseen sending and the set must exist, as they are dereferenced unchecked. showNotice()
// calls this only with a sending, and refresh() reaches it only while there is a body, which is
// built from a set.
QWidget* DecisionPanel::buildNotice(QWidget* parent)
{
    const auto unseen = m_state->unseenSubmission();
    const auto& set = m_state->set();
    auto* card = new decisionviews::NoticeCard(parent);
    card->setObjectName(QStringLiteral("decisions.notice"));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(6);
    column->addWidget(themedLabel(uiText("An answer came from another device at %@", {TimeWords::shared().time(unseen->sentAt)}),
                                  kit::fonts::rowTitle(), kit::colors::textPrimary(), card));
    // Counts from 1 in the set's order, so the numbers match those on the cards.
    int number = 0;
    for (const DecisionSet::Item& item : set->items) {
        ++number;
        const auto choice = unseen->answers.choices.constFind(item.id);
        const QString chosen = choice != unseen->answers.choices.cend() ? *choice : uiText("not decided");
        column->addWidget(themedLabel(uiText("%lld. %@ — %@", {QString::number(number), item.title, chosen}),
                                      kit::fonts::smallText(), kit::colors::textSecondary(), card));
    }
    if (!unseen->answers.general.isEmpty())
        column->addWidget(themedLabel(unseen->answers.general, kit::fonts::smallText(), kit::colors::textSecondary(), card));
    column->addWidget(themedLabel(uiText("What you send now replaces it."), kit::fonts::smallText(),
                                  kit::colors::textFaint(), card));
    m_gotIt = new kit::OrvaneButton(uiText("Got it"), kit::ButtonRole::Secondary, card);
    connect(m_gotIt, &QAbstractButton::clicked, m_state.get(), &DecisionPanelState::acknowledgeOtherDevice);
    column->addWidget(m_gotIt, 0, Qt::AlignLeft);
    return card;
}

void DecisionPanel::showNotice()
{
    const auto unseen = m_state->unseenSubmission();
    const QString wanted = unseen ? unseen->id.toString(QUuid::WithoutBraces) : QString();
    // The same sending keeps its card through repeated refreshes. Another id replaces the card,
    // and none at all removes it.
    if (wanted == m_noticeFor && (m_notice != nullptr) == unseen.has_value())
        return;
    if (m_notice) {
        // "Got it" of the old notice may be the button whose click led here: it goes once that is done.
        m_list->removeWidget(m_notice);
        m_notice->hide();
        m_notice->deleteLater();
        m_notice = nullptr;
        m_gotIt = nullptr;
    }
    m_noticeFor = wanted;
    if (unseen) {
        // Made as a child of the scrolled list, so it goes with the body; index 0 puts it above
        // the cards.
        m_notice = buildNotice(m_list->parentWidget());
        m_list->insertWidget(0, m_notice);
    }
}

void DecisionPanel::rebuild()
{
    // Read before the old body goes, to be handed to the new scroll bar at the end, which holds it
    // within its own range.
    const int scrolled = m_scroll ? m_scroll->verticalScrollBar()->value() : 0;
    if (m_body) {
        // A button of the old body may be the one whose click led here: it goes once that is done.
        layout()->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
        m_body = nullptr;
    }
    // All of these point into the old body, which is deleted later. Nulling them now keeps
    // refresh() and the accessors from reaching widgets on their way out.
    m_title = m_progress = m_problem = m_note = nullptr;
    m_legend = m_notice = nullptr;
    m_noticeFor.clear();
    m_scroll = nullptr;
    m_list = nullptr;
    m_gotIt = m_send = nullptr;
    m_overall = nullptr;
    m_items = nullptr;
    m_cardOf.clear();
    const auto& set = m_state->set();
    // With no set the panel stays without a body, and refresh() returns early on that.
    if (!set) {
        update();
        return;
    }

    m_body = new QWidget(this);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(m_body);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 14, 16, 12);
    headerColumn->setSpacing(4);
    headerColumn->addWidget(new kit::Eyebrow(uiText("Your decisions"), kit::colors::textFaint(), header));
    QFont titleFont = kit::fonts::cardTitle();
    titleFont.setWeight(QFont::DemiBold);
    m_title = themedLabel(set->title, titleFont, kit::colors::textPrimary(), header);
    // At most two lines of the title: a third starts below the label's edge.
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title->setMaximumHeight(2 * m_title->fontMetrics().lineSpacing());
    headerColumn->addWidget(m_title);
    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(6);
    m_progress = themedLabel(QString(), kit::fonts::smallText(), kit::colors::textSecondary(), header);
    // Progress and legend share this row, so the text stays on one line and the stretch takes the
    // spare width.
    m_progress->setWordWrap(false);
    progressRow->addWidget(m_progress);
    progressRow->addStretch(1);
    if (m_state->anyRecommended()) {
        m_legend = new QWidget(header);
        auto* legendRow = new QHBoxLayout(m_legend);
        legendRow->setContentsMargins(0, 0, 0, 0);
        legendRow->setSpacing(4);
        legendRow->addWidget(new decisionviews::AdviceDot(m_legend), 0, Qt::AlignVCenter);
        legendRow->addWidget(themedLabel(uiText("The agent's advice"), kit::fonts::smallText(), kit::colors::textFaint(), m_legend));
        progressRow->addWidget(m_legend);
    }
    headerColumn->addLayout(progressRow);
    column->addWidget(header);
    column->addWidget(decisionviews::hairline(m_body));

    m_scroll = new QScrollArea(m_body);
    // The list takes the viewport's width, so its labels wrap to fit; that is why no horizontal
    // bar is needed.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Made without a parent because setWidget() below hands its ownership to the scroll area.
    auto* list = new QWidget;
    list->setAutoFillBackground(false);
    m_list = new QVBoxLayout(list);
    m_list->setContentsMargins(14, 14, 14, 14);
    m_list->setSpacing(10);
    // The cards are made as they come near the visible part: forty questions cost the first
    // turn only the few in sight.
    m_items = new kit::LazyColumn([this](qsizetype index, QWidget* parent) { return itemRow(index, parent); },
                                  kit::ThemeColor::adaptive(0x000000, 0x000000, 0.0), list);
    m_items->setObjectName(QStringLiteral("decisions.items"));
    QStringList ids;
    ids.reserve(qsizetype(set->items.size()));
    for (const DecisionSet::Item& item : set->items)
        ids.append(item.id);
    // The item ids are the keys, in the set's order; itemCards() and madeItemCards() take their
    // order from them, as m_cardOf is an unordered hash.
    m_items->setKeys(ids);
    m_list->addWidget(m_items);
    auto* overall = new QWidget(list);
    auto* overallColumn = new QVBoxLayout(overall);
    overallColumn->setContentsMargins(0, 4, 0, 0);
    overallColumn->setSpacing(6);
    overallColumn->addWidget(themedLabel(uiText("Overall comment"), kit::fonts::label(), kit::colors::textFaint(), overall));
    m_overall = new GrowingTextField(2, 8, uiText("What else to keep in mind, where to start"), overall);
    m_overall->showText(m_state->answers().general);
    connect(m_overall, &GrowingTextField::edited, m_state.get(), &DecisionPanelState::setGeneral);
    overallColumn->addWidget(m_overall);
    m_list->addWidget(overall);
    m_list->addStretch(1);
    // Comes after the list has its layout and contents, as QScrollArea asks for the layout to be
    // in place first.
    m_scroll->setWidget(list);
    column->addWidget(m_scroll, 1);
    column->addWidget(decisionviews::hairline(m_body));

    auto* footer = new QWidget(m_body);
    auto* footerColumn = new QVBoxLayout(footer);
    footerColumn->setContentsMargins(16, 10, 16, 12);
    footerColumn->setSpacing(6);
    m_problem = themedLabel(QString(), kit::fonts::smallText(), kit::colors::attention(), footer);
    footerColumn->addWidget(m_problem);
    auto* footerRow = new QHBoxLayout;
    footerRow->setSpacing(8);
    m_note = themedLabel(QString(), kit::fonts::smallText(), kit::colors::textFaint(), footer);
    footerRow->addWidget(m_note, 1);
    m_send = new kit::OrvaneButton(m_state->sendTitle(), kit::ButtonRole::Primary, footer);
    connect(m_send, &QAbstractButton::clicked, m_state.get(), &DecisionPanelState::askToSend);
    footerRow->addWidget(m_send, 0, Qt::AlignBottom);
    footerColumn->addLayout(footerRow);
    column->addWidget(footer);

    layout()->addWidget(m_body);
    m_body->show();
    // The labels made empty above, the notice and the state of Send are filled in here, so
    // building and updating share one path.
    refresh();
    m_scroll->verticalScrollBar()->setValue(scrolled);
}

QWidget* DecisionPanel::itemRow(qsizetype index, QWidget* parent)
{
    // A holder is returned in every case; an index past the present set gives an empty row instead
    // of a read outside the list.
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    // Ten points between cards: nine here and the column's one-point rule, drawn clear.
    column->setContentsMargins(0, index > 0 ? 9 : 0, 0, 0);
    column->setSpacing(0);
    const auto& set = m_state->set();
    if (!set || index >= qsizetype(set->items.size()))
        return holder;
    // Index 2 gives the card numbered 3, with nine points above it and the rule's one making ten.
    auto* card = new DecisionItemCard(*m_state, int(index) + 1, set->items[size_t(index)].id, holder);
    column->addWidget(card);
    // Held as a QPointer, so a card that has been deleted reads as null and is passed over by the
    // two lists below.
    m_cardOf.insert(card->itemID(), card);
    return holder;
}

QList<DecisionItemCard*> DecisionPanel::itemCards() const
{
    QList<DecisionItemCard*> cards;
    if (!m_items)
        return cards;
    for (const QString& id : m_items->keys()) {
        // Making a row runs itemRow(), which enters the card in m_cardOf, so the lookup must
        // follow. Although const, this method therefore creates widgets; refresh() uses
        // madeItemCards() to keep the list lazy.
        m_items->make(id);
        if (DecisionItemCard* card = m_cardOf.value(id))
            cards.append(card);
    }
    return cards;
}

QList<DecisionItemCard*> DecisionPanel::madeItemCards() const
{
    QList<DecisionItemCard*> cards;
    if (!m_items)
        return cards;
    for (const QString& id : m_items->keys()) {
        if (DecisionItemCard* card = m_cardOf.value(id))
            cards.append(card);
    }
    return cards;
}

void DecisionPanel::refresh()
{
    if (!m_body)
        return;
    showNotice();
    m_progress->setText(m_state->progressText());
    // Cards not made yet need no refresh: their constructor reads the answers when they come into
    // being.
    for (DecisionItemCard* card : madeItemCards())
        card->refresh();
    m_overall->showText(m_state->answers().general);
    const auto& problem = m_state->problem();
    m_problem->setText(problem ? problem->message : QString());
    // Hidden when there is no refusal, so the footer keeps no empty line for it.
    m_problem->setVisible(problem.has_value());
    m_note->setText(m_state->footerNote());
    m_send->setText(m_state->sendTitle());
    m_send->setEnabled(m_state->canSend());
    // The title can change its length, so the footer's layout is asked to measure the button
    // again.
    m_send->updateGeometry();
}

void DecisionPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The background goes first and the edge line over its leading pixel; the layout's left margin
    // of 1 keeps the body from covering that line.
    painter.fillRect(rect(), kit::colors::sunkenField().now());
    painter.fillRect(QRect(0, 0, 1, height()), kit::colors::line().now());
}

} // namespace orvane
