/*
 * Shows a pipeline's editing chat and turns what the user does in it into calls on the chat
 * session, which holds the lines. Typed text, a picked example and a waiting wish all pass through
 * the draft and send() to the session. Its changed signal leads back to rebuild(), which keeps one
 * row per line id, updates the rows in place and scrolls when the number of lines differs. Buttons
 * inside a row call the panel with the line's id, never with the row or the line itself. The
 * services and the session outlive the panel, so work handed to them must not capture it.
 */
#include "pipelines/views/editor/chat/PipelineChatPanel.h"

#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Motion.h"
#include "kit/PlainLabel.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/chat/PipelineChatSession.h"
#include "pipelines/editor/chat/PipelineChatSessions.h"
#include "pipelines/views/editor/chat/PipelineChatPanelServices.h"
#include "pipelines/views/sharing/SharingLabels.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <set>

namespace orvane {

using Role = PipelineChatLine::Role;
using ProposalState = PipelineChatLine::ProposalState;

namespace {

// Sets both the greatest height of the field and the line count from which its scroll bar is
// allowed.
constexpr int kComposerMaxLines = 6;

// Top alignment keeps a short text at the start of its row when the layout gives the label more
// height than it needs.
QLabel* chatText(const QString& text, qreal pixels, QFont::Weight weight, const kit::ThemeColor& color, QWidget* parent)
{
    QLabel* label = kit::plainLabel(text, pixels, weight, color, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    return label;
}

QLabel* selectableChatText(const QString& text, qreal pixels, const kit::ThemeColor& color, QWidget* parent)
{
    QLabel* label = chatText(text, pixels, QFont::Normal, color, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setCursor(Qt::IBeamCursor);
    return label;
}

// A request in its bubble: as wide as its longest line when there is room, wrapping when
// there is not (a wrapping label alone guesses a narrower width and wraps too early).
class ChatBubbleText final : public QLabel {
public:
    ChatBubbleText(const QString& text, QWidget* parent)
        : QLabel(parent)
    {
        setObjectName(QStringLiteral("chat.bubble"));
        // By default QLabel guesses the format and would render a request containing tags as rich
        // text; this shows it as typed.
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(kit::fonts::themeFont(13, QFont::Normal));
        kit::ThemeInk::applyText(this, kit::colors::textPrimary());
        setWordWrap(true);
        setContentsMargins(10, 7, 10, 7);
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setCursor(Qt::IBeamCursor);
        // A policy set anew forgets that the height follows the width.
        QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        // The wash is read from the theme at each paint, so a change of scheme needs just a
        // repaint.
        connect(&kit::Theme::shared(), &kit::Theme::schemeChanged, this, [this] { update(); });
    }

    // With the Maximum policy this hint is the widest the bubble may get: the layout can squeeze
    // it, and the text then wraps, but cannot stretch it.
    [[nodiscard]] QSize sizeHint() const override
    {
        int width = 0;
        // Measured line by line, because the widest line decides the width; for "ab" above "cdef"
        // that is "cdef".
        for (const QString& line : text().split(QLatin1Char('\n')))
            width = std::max(width, fontMetrics().horizontalAdvance(line));
        // A longest line of 120 pixels gives 120 + 2 + 10 + 10 = 142. The spare 2 keep rounding
        // from pushing the last word onto a new line.
        width += 2 + contentsMargins().left() + contentsMargins().right();
        return {width, heightForWidth(width)};
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The inner scope ends this painter before QLabel opens its own; two painters may not
            // be active on one widget at once.
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(kit::colors::neutralWash().now());
            painter.drawRoundedRect(QRectF(rect()), 6, 6);
        }
        QLabel::paintEvent(event);
    }
};

// A plain-style button whose label is a wrapping text: an example request.
class ChatExampleButton final : public QAbstractButton {
public:
    // The wrapping label in the layout gives the button its look and its size; QAbstractButton
    // itself only supplies the clicking.
    ChatExampleButton(const QString& text, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        QLabel* label = chatText(text, 11, QFont::Normal, kit::colors::accent(), this);
        // The label covers the whole button, so mouse events have to pass through it to reach the
        // button.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Inside a button a label would take the button's text colour, not the accent.
        label->setForegroundRole(QPalette::WindowText);
        layout->addWidget(label);
        // A Minimum height makes the hint the floor, so a wrapped example is not cut off when
        // space is short.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }

protected:
    // QAbstractButton leaves this pure virtual. Nothing is drawn here because the child label
    // paints the text.
    void paintEvent(QPaintEvent*) override {}
};

// The composer's field: plain text, one line high at first and growing with its text to six
// lines, then scrolling. Return submits; Shift+Return breaks the line.
class ChatComposerField final : public QPlainTextEdit {
public:
    // Starts as a function that does nothing, since calling an empty std::function throws; the
    // panel sets the real one in its constructor.
    std::function<void()> onSubmit = [] {};

    explicit ChatComposerField(QWidget* parent)
        : QPlainTextEdit(parent)
    {
        setObjectName(QStringLiteral("chat.composer"));
        setFrameShape(QFrame::NoFrame);
        setFont(kit::fonts::themeFont(13, QFont::Normal));
        // measure() counts line heights plus a fixed 2 pixels, so the document must add no margin
        // of its own.
        document()->setDocumentMargin(0);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setTabChangesFocus(true);
        // The field and its viewport stay unfilled so that the card around them shows through.
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Fires for typed and for set text alike, so the height follows the draft however it
        // changes.
        connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] { measure(); });
        measure();
    }

    // The lines the text takes at the field's width, at least one.
    [[nodiscard]] int shownLines() const
    {
        // Counts lines as wrapped, not paragraphs: a paragraph wrapped over three lines and an
        // empty one after it make 3 + 1 = 4. A block not laid out yet reports no lines and counts
        // as one.
        int lines = 0;
        for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
            lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
        // Nine lines come out as six; the rest is reached by scrolling.
        return std::clamp(lines, 1, kComposerMaxLines);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(event->modifiers() & Qt::ShiftModifier)) {
            // The event stops here, so the Return that submits leaves no line break in the draft.
            // With Shift held it goes on to the base class, which inserts one.
            onSubmit();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QPlainTextEdit::resizeEvent(event);
        // Measured a turn later, when the text has been wrapped at the new width, and not from
        // inside the resize, since measuring sets the height again. The timer is dropped if the
        // field goes first.
        QTimer::singleShot(0, this, [this] { measure(); });
    }

private:
    void measure()
    {
        const int lines = shownLines();
        // With a line spacing of 16, three lines give 3 * 16 + 2 = 50 pixels and six or more give
        // 98.
        setFixedHeight(lines * fontMetrics().lineSpacing() + 2);
        // Below the limit the field fits its text and a bar would only take width from it. At
        // exactly six lines the bar is allowed but appears only once the text overflows.
        setVerticalScrollBarPolicy(lines >= kComposerMaxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }
};

kit::ThemeColor chatNoBorder()
{
    return kit::ThemeColor::perAppearance(0x000000, 0, 0x000000, 0);
}

} // namespace

// One line of the conversation, kept for the line's id and rebuilt when the line changes.
class PipelineChatPanel::LineRow final : public QWidget {
public:
    // The row itself stays put while its content is swapped, so its place in the panel's layout
    // and the pointer in m_lineRows hold across changes of the line.
    LineRow(PipelineChatPanel& panel, QWidget* parent)
        : QWidget(parent)
        , m_panel(panel)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

    // `busy`: an answer is worked out, or this line's proposal is being applied.
    void present(const PipelineChatLine& line, bool builtin, bool busy)
    {
        // An unchanged line keeps its widgets, and with them any text the user has selected.
        // `builtin` counts as a change because it decides the wording of the Apply button.
        if (!m_line || *m_line != line || builtin != m_builtin) {
            m_line = line;
            m_builtin = builtin;
            delete m_content;
            // The old button went with the content. build() sets the pointer again only for an
            // open proposal, so it has to be cleared first.
            m_apply = nullptr;
            m_content = build(line, builtin);
            layout()->addWidget(m_content);
        }
        // Outside the check above, because `busy` can change while the line stays the same.
        if (m_apply)
            m_apply->setEnabled(!busy);
    }

private:
    QWidget* build(const PipelineChatLine& line, bool builtin)
    {
        auto* content = new QWidget(this);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        switch (line.role) {
        case Role::You: {
            auto* trailing = new QHBoxLayout;
            trailing->setContentsMargins(0, 0, 0, 0);
            // The stretch takes the free width and pushes the bubble to the trailing edge.
            trailing->addStretch(1);
            trailing->addWidget(new ChatBubbleText(line.text, content));
            column->addLayout(trailing);
            break;
        }
        case Role::Note:
            column->addWidget(chatText(line.text, 11, QFont::Normal, kit::colors::textTertiary(), content));
            break;
        case Role::Orvane:
            column->setSpacing(8);
            column->addWidget(selectableChatText(line.text, 13, kit::colors::textPrimary(), content));
            // A reply without changes is shown as text alone, whatever its state.
            if (!line.changes.empty()) {
                column->addWidget(proposalBox(line, content));
                if (QWidget* state = stateRow(line, builtin, content))
                    column->addWidget(state, 0, Qt::AlignLeading);
            }
            break;
        }
        return content;
    }

    static QWidget* proposalBox(const PipelineChatLine& line, QWidget* parent)
    {
        auto* box = new kit::Card(6, kit::colors::neutralWash(), chatNoBorder(), kit::Card::Shadow::No, parent);
        box->setObjectName(QStringLiteral("chat.proposal"));
        auto* column = new QVBoxLayout(box->surface());
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(3);
        for (const QString& change : line.changes) {
            QLabel* label = chatText(QStringLiteral("· ") + change, 11, QFont::Normal, kit::colors::textSecondary(), box->surface());
            label->setObjectName(QStringLiteral("chat.change"));
            column->addWidget(label);
        }
        for (const QString& problem : line.newProblems) {
            auto* row = new QWidget(box->surface());
            row->setObjectName(QStringLiteral("chat.problem"));
            auto* mark = new QHBoxLayout(row);
            mark->setContentsMargins(0, 0, 0, 0);
            mark->setSpacing(5);
            // Aligned to the top so the mark stands beside the first line when the problem wraps.
            mark->addWidget(new sharing::SymbolMark(kit::Symbol::ExclamationTriangleFill, 11, kit::colors::attention(), row),
                            0, Qt::AlignTop);
            mark->addWidget(chatText(problem, 11, QFont::Normal, kit::colors::attention(), row), 1);
            column->addWidget(row);
        }
        return box;
    }

    // For an open proposal this also sets m_apply, which present() then enables or disables.
    // Returns null when there is no state to show.
    QWidget* stateRow(const PipelineChatLine& line, bool builtin, QWidget* parent)
    {
        const auto stateText = [parent](const QString& text, const kit::ThemeColor& color) {
            QLabel* label = kit::plainLabel(text, 9.5, QFont::Normal, color, parent);
            label->setObjectName(QStringLiteral("chat.state"));
            return label;
        };
        switch (line.state) {
        case ProposalState::Open: {
            auto* row = new QWidget(parent);
            auto* buttons = new QHBoxLayout(row);
            buttons->setContentsMargins(0, 0, 0, 0);
            buttons->setSpacing(6);
            m_apply = new kit::OrvaneButton(builtin ? uiText("Apply as a new pipeline") : uiText("Apply"),
                                            kit::ButtonRole::Primary, row);
            m_apply->setObjectName(QStringLiteral("chat.apply"));
            auto* discard = new kit::OrvaneButton(uiText("Discard"), kit::ButtonRole::Quiet, row);
            discard->setObjectName(QStringLiteral("chat.discard"));
            // The id is copied because the line and this row may be replaced before the click. The
            // panel is the context object, so the connections end with it.
            const QUuid id = line.id;
            PipelineChatPanel* panel = &m_panel;
            connect(m_apply, &QAbstractButton::clicked, panel, [panel, id] { panel->applyProposal(id); });
            connect(discard, &QAbstractButton::clicked, panel, [panel, id] { panel->discard(id); });
            buttons->addWidget(m_apply);
            buttons->addWidget(discard);
            buttons->addStretch(1);
            return row;
        }
        case ProposalState::Applied: return stateText(uiText("Applied"), kit::colors::good());
        case ProposalState::Discarded: return stateText(uiText("Discarded"), kit::colors::textFaint());
        case ProposalState::Superseded: return stateText(uiText("Replaced by the proposal below"), kit::colors::textFaint());
        case ProposalState::None: return nullptr;
        }
        return nullptr;
    }

    PipelineChatPanel& m_panel;
    // A copy of the line last built, empty until the first present(); new lines are compared
    // against it.
    std::optional<PipelineChatLine> m_line;
    bool m_builtin = false;
    QWidget* m_content = nullptr;
    // Points into m_content, and is null unless the line has an open proposal.
    kit::OrvaneButton* m_apply = nullptr;
};

PipelineChatPanel::PipelineChatPanel(PipelineChatPanelServices& services, PipelineEditorState& state, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
    , m_state(&state)
    , m_scroll(new QScrollArea(this))
    , m_composer(new ChatComposerField(this))
    , m_send(new kit::IconButton(kit::Symbol::ArrowUp, 30, 12, kit::colors::textSecondary(), this))
    , m_scrolling(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("pipelineChatPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the view, so long texts wrap instead of running out sideways,
    // where there is no scroll bar.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("chat.rows"));
    m_rows = new QVBoxLayout(content);
    m_rows->setContentsMargins(12, 12, 12, 12);
    m_rows->setSpacing(10);

    m_empty = new QWidget(content);
    m_empty->setObjectName(QStringLiteral("chat.empty"));
    auto* empty = new QVBoxLayout(m_empty);
    empty->setContentsMargins(0, 0, 0, 0);
    empty->setSpacing(6);
    empty->addWidget(chatText(uiText("Describe what you want, and Orvane changes the pipeline."), 11.5, QFont::Medium,
                              kit::colors::textPrimary(), m_empty));
    // Left empty here: rebuild() finds the label by its object name and words it by whether the
    // pipeline is read-only.
    QLabel* promise = chatText(QString(), 11, QFont::Normal, kit::colors::textTertiary(), m_empty);
    promise->setObjectName(QStringLiteral("chat.promise"));
    empty->addWidget(promise);
    auto* examples = new QVBoxLayout;
    examples->setContentsMargins(0, 4, 0, 0);
    examples->setSpacing(4);
    int index = 0;
    for (const QString& example : PipelineChatPanel::examples()) {
        auto* button = new ChatExampleButton(example, m_empty);
        button->setObjectName(QStringLiteral("chat.example.%1").arg(index++));
        // Picking an example only fills the draft; the user can still edit it before sending.
        connect(button, &QAbstractButton::clicked, this, [this, example] {
            setDraft(example);
            m_composer->setFocus(Qt::OtherFocusReason);
        });
        examples->addWidget(button);
    }
    empty->addLayout(examples);
    m_rows->addWidget(m_empty);

    m_progress = new QWidget(content);
    m_progress->setObjectName(QStringLiteral("chat.thinking"));
    auto* progress = new QHBoxLayout(m_progress);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(8);
    progress->addWidget(new kit::Spinner(kit::Spinner::kMini, m_progress));
    progress->addWidget(chatText(uiText("Working out the change…"), 11, QFont::Normal, kit::colors::textTertiary(), m_progress), 1);
    // The order in this layout is fixed: the empty state, the line rows, the progress row, the
    // stretch. rebuild() places the lines by counting from the empty state, and the stretch keeps
    // a short conversation at the top.
    m_rows->addWidget(m_progress);
    m_rows->addStretch(1);
    m_scroll->setWidget(content);
    column->addWidget(m_scroll, 1);

    column->addWidget(new kit::Hairline(kit::colors::line(), this));

    auto* composer = new QHBoxLayout;
    composer->setContentsMargins(10, 10, 10, 10);
    composer->setSpacing(6);
    auto* field = new kit::Card(7, kit::colors::raisedPanel(), kit::colors::line(), kit::Card::Shadow::No, this);
    auto* fieldPadding = new QVBoxLayout(field->surface());
    fieldPadding->setContentsMargins(10, 8, 10, 8);
    m_composer->setParent(field->surface());
    m_composer->setPlaceholderText(uiText("What should change?"));
    fieldPadding->addWidget(m_composer);
    composer->addWidget(field, 1, Qt::AlignBottom);
    m_send->setObjectName(QStringLiteral("chat.send"));
    m_send->setToolTip(uiText("Send"));
    // Aligned to the bottom, so the button stays beside the last line as the field grows.
    composer->addWidget(m_send, 0, Qt::AlignBottom);
    column->addLayout(composer);

    // The header knows the composer only as a QPlainTextEdit, since the field's class is local to
    // this file. The initializer list creates a ChatComposerField, so the cast holds.
    static_cast<ChatComposerField*>(m_composer)->onSubmit = [this] { send(); };
    connect(m_composer, &QPlainTextEdit::textChanged, this, &PipelineChatPanel::refreshSendable);
    connect(m_send, &QAbstractButton::clicked, this, &PipelineChatPanel::send);

    const kit::Animation motion = kit::Animation::standard();
    m_scrolling->setDuration(motion.durationMs);
    m_scrolling->setEasingCurve(motion.curve);
    // The animation runs over a fraction rather than over pixels, so the target may move under it.
    m_scrolling->setStartValue(0.0);
    m_scrolling->setEndValue(1.0);
    // The end is read at every step: the new row finds its place while the scroll runs.
    connect(m_scrolling, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const qreal done = value.toReal();
        // From 100 towards an end at 300, halfway gives 200; if the end has grown to 340 by then,
        // it gives 220.
        m_scroll->verticalScrollBar()->setValue(qRound(m_scrollFrom + (endOfConversation() - m_scrollFrom) * done));
    });

    // The rows are updated first. An answer that has just finished may also free the session for a
    // wish that could not be sent before; a hidden panel leaves that to showEvent().
    connect(&session(), &PipelineChatSession::changed, this, [this] {
        rebuild();
        if (isVisible())
            takePendingRequest();
    });
    // The rows depend on the state only through isReadOnly(), so the other aspects need no
    // rebuild.
    connect(&state, &PipelineEditorState::changed, this, [this](PipelineEditorState::Aspect aspect) {
        if (aspect == PipelineEditorState::Aspect::Kind)
            rebuild();
        // A wish waits for the pipeline and the registry to be read.
        if ((aspect == PipelineEditorState::Aspect::Document || aspect == PipelineEditorState::Aspect::Registry) && isVisible())
            takePendingRequest();
    });
    // Set before the first rebuild, so that lines from an earlier showing do not count as new and
    // start a scroll.
    m_lineCount = session().lines().size();
    rebuild();
}

PipelineChatPanel::~PipelineChatPanel() = default;

QStringList PipelineChatPanel::examples()
{
    return {uiText("Make Codex review the research report, two rounds at most"),
            uiText("Require the minimalist-ui skill before the work is accepted"),
            uiText("Skip the independent positions; I want it fast")};
}

// Looks the session up by id at each call instead of keeping a pointer. Needs m_state to be alive,
// as it is dereferenced for the id.
PipelineChatSession& PipelineChatPanel::session() const
{
    // The panel's state lives as long as the screen that holds both.
    return m_services.chatSessions().pipelineChatSession(m_state->id());
}

QString PipelineChatPanel::draft() const
{
    return m_composer->toPlainText();
}

void PipelineChatPanel::setDraft(const QString& text)
{
    // Setting the same text again would still throw away the undo history and the cursor's place.
    if (text == draft())
        return;
    m_composer->setPlainText(text);
    // setPlainText leaves the cursor at the start; moving it to the end lets the user type on.
    m_composer->moveCursor(QTextCursor::End);
}

QWidget* PipelineChatPanel::row(const QUuid& lineID) const
{
    const auto found = m_lineRows.find(lineID);
    return found == m_lineRows.end() ? nullptr : found->second;
}

// Walks the layout, because m_lineRows is ordered by id and not by place. isHidden() rather than
// isVisible() keeps the rows listed while the panel itself is off screen; the stretch has no
// widget and is skipped.
QList<QWidget*> PipelineChatPanel::shownRows() const
{
    QList<QWidget*> rows;
    for (int i = 0; i < m_rows->count(); ++i) {
        QWidget* widget = m_rows->itemAt(i)->widget();
        if (widget && !widget->isHidden())
            rows.append(widget);
    }
    return rows;
}

// Brings the rows in line with the session, reusing the row of each id that is still there. It can
// run any number of times; a row already in place with an unchanged line is left alone.
void PipelineChatPanel::rebuild()
{
    if (!m_state)
        return;
    const PipelineChatSession& chat = session();
    const std::vector<PipelineChatLine>& lines = chat.lines();
    const bool builtin = m_state->isReadOnly();
    const bool thinking = chat.thinking();

    m_empty->setVisible(lines.empty());
    m_empty->findChild<QLabel*>(QStringLiteral("chat.promise"))
        ->setText(builtin ? uiText("This one is built in, so a change you accept becomes a new pipeline of yours.")
                          : uiText("You see every change before it is made, and Undo takes it back."));

    std::set<QUuid> shown;
    // With the empty state at 0, three lines take places 1 to 3 and the progress row follows at 4.
    // A hidden empty state still holds its place.
    int at = m_rows->indexOf(m_empty) + 1;
    for (const PipelineChatLine& line : lines) {
        shown.insert(line.id);
        // A reference into the map: an id seen for the first time gets a null entry, which the
        // next lines fill.
        LineRow*& row = m_lineRows[line.id];
        if (!row)
            row = new LineRow(*this, m_rows->parentWidget());
        // While an answer is worked out, Apply is off in every row; while a proposal is applied,
        // only in its own.
        row->present(line, builtin, thinking || chat.isApplying(line.id));
        // indexOf() gives -1 for a new row, so new and displaced rows take the same path. If A, B,
        // C becomes B, C, then B moves from 2 to 1 and C from 3 to 2, which leaves A's row behind
        // them for the loop below to drop.
        if (m_rows->indexOf(row) != at) {
            m_rows->removeWidget(row);
            m_rows->insertWidget(at, row);
            // At once, not a turn of the event loop later, so the row takes its place now.
            row->show();
        }
        ++at;
    }
    for (auto it = m_lineRows.begin(); it != m_lineRows.end();) {
        if (shown.contains(it->first)) {
            ++it;
            continue;
        }
        // Deleted later because this may run from a click inside that very row; the map forgets it
        // at once, so row() no longer finds it.
        it->second->deleteLater();
        it = m_lineRows.erase(it);
    }
    m_progress->setVisible(thinking);
    refreshSendable();

    // Only a different number of lines scrolls. A proposal that is applied or discarded changes
    // its line in place and leaves the view where the user put it.
    if (lines.size() != m_lineCount) {
        m_lineCount = lines.size();
        scrollToEnd();
    }
}

// Runs on each edit of the draft and at the end of rebuild(), as both the text and the session
// decide. It trims as send() does, so blanks alone leave the button off.
void PipelineChatPanel::refreshSendable()
{
    m_send->setEnabled(!session().thinking() && !draft().trimmed().isEmpty());
}

void PipelineChatPanel::send()
{
    const QString text = draft().trimmed();
    if (text.isEmpty() || !m_state)
        return;
    PipelineChatSession& chat = session();
    if (chat.thinking())
        return;
    const PipelineRegistry* registry = m_services.pipelineRegistry();
    if (!registry)
        return;
    // Cleared only after every check has passed, so a request that cannot be sent yet stays in the
    // field.
    setDraft(QString());
    chat.send(text, *m_state, *registry);
}

void PipelineChatPanel::applyProposal(const QUuid& lineID)
{
    const PipelineRegistry* registry = m_services.pipelineRegistry();
    if (!registry || !m_state)
        return;
    PipelineChatSession& chat = session();
    // Goes on when the panel closes: the services and the chat live with the model.
    PipelineChatSessions& sessions = m_services.chatSessions();
    // The callback may run after the session or the state is gone, hence the guarded pointers. It
    // does not capture the panel, and it uses `sessions` by reference, which relies on the
    // services living on.
    QPointer<PipelineChatSession> chatGuard(&chat);
    QPointer<PipelineEditorState> state = m_state;
    chat.apply(lineID, *m_state, *registry, [&sessions, chatGuard, state, lineID](PipelineChatSession::ApplyOutcome outcome) {
        if (outcome == PipelineChatSession::ApplyOutcome::NeedsNewPipeline && chatGuard && state)
            sessions.applyAsNewPipeline(*chatGuard, lineID, *state);
    });
}

// Only marks the line in the session; the row is redrawn when the session reports the change.
void PipelineChatPanel::discard(const QUuid& lineID)
{
    session().setState(lineID, ProposalState::Discarded);
}

void PipelineChatPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    takePendingRequest();
}

// Called at each showing, when the session changes and when the document or registry is read,
// until one call finds everything ready. From then on m_tookPending ends it at once.
void PipelineChatPanel::takePendingRequest()
{
    if (m_tookPending || !m_state)
        return;
    // Taken only once it can be sent: a wish refused for want of the pipeline or the
    // registry would live on only in this panel's field and go with it.
    if (!m_state->doc() || !m_services.pipelineRegistry() || session().thinking())
        return;
    // Set before sending, because send() changes the session and its signal can lead back here. It
    // is set even if there turns out to be no wish, so the services are asked once per panel.
    m_tookPending = true;
    const std::optional<QString> wish = m_services.takePendingRequest(m_state->id());
    if (!wish || wish->isEmpty())
        return;
    setDraft(*wish);
    // Goes through the draft, so a wish meets the same checks as typed text.
    send();
}

int PipelineChatPanel::endOfConversation() const
{
    const std::vector<PipelineChatLine>& lines = session().lines();
    QWidget* last = lines.empty() ? nullptr : row(lines.back().id);
    // Without a row to aim at, the current position is the answer and a scroll moves nothing.
    if (!last)
        return m_scroll->verticalScrollBar()->value();
    // bottom() is the last pixel inside the row, hence the + 1. A row from 700 to 799 in a view
    // 500 high gives 800 - 500 = 300, even if a progress row below lets the bar go further. A
    // conversation shorter than the view would come out negative and gives 0.
    return std::clamp(last->geometry().bottom() + 1 - m_scroll->viewport()->height(), 0,
                      m_scroll->verticalScrollBar()->maximum());
}

void PipelineChatPanel::scrollToEnd()
{
    if (session().lines().empty())
        return;
    // A scroll still running is cut short, and the new one sets out from wherever the view has got
    // to.
    m_scrolling->stop();
    m_scrollFrom = m_scroll->verticalScrollBar()->value();
    // A jump replaces the animation when motion is turned off or nobody can see it.
    if (!kit::Motion::shared().enabled() || !isVisible()) {
        // Once the new row has its place.
        QTimer::singleShot(0, this, [this] { m_scroll->verticalScrollBar()->setValue(endOfConversation()); });
        return;
    }
    m_scrolling->start();
}

} // namespace orvane
