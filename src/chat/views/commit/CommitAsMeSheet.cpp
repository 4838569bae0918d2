/*
 * Shows the dialog in which the user writes a commit message for a folder's changes while those
 * changes are reviewed alongside. The first show requests a preview, a suitable preview leads to a
 * request for advice, and each result moves the review to a new stage, redraws its block and
 * re-evaluates the button. Both requests have a time limit whose expiry enters the same handler as
 * an empty answer. m_state holds what decides whether a commit is allowed, and m_finished closes
 * the sheet to late answers. It ends either by handing the message to the services or by telling
 * them that it was closed.
 */
#include "chat/views/commit/CommitAsMeSheet.h"

#include "chat/commit/CommitSheetServices.h"
#include "chat/views/entries/CardParts.h"
#include "chat/views/entries/DirtyTreeRow.h"
#include "kit/Buttons.h"
#include "kit/Spinner.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "kit/ThemeInk.h"
#include "model/common/UiText.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

namespace {

constexpr int kWidth = 520;
constexpr int kMaxFieldLines = 6;
constexpr int kMaxListHeight = 180;

using cards::label;

// A small glyph before a line.
class Glyph final : public QWidget {
public:
    Glyph(kit::Symbol symbol, int size, kit::ThemeColor tint, QWidget* parent)
        : QWidget(parent)
        , m_symbol(symbol)
        , m_tint(std::move(tint))
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The tint is resolved at each paint, so a repaint after a theme change uses the new
        // colour.
        kit::paintSymbol(p, m_symbol, QRectF(rect()), m_tint.now());
    }

private:
    kit::Symbol m_symbol;
    kit::ThemeColor m_tint;
};

QWidget* hairline(QWidget* parent)
{
    auto* line = new cards::RoundedFrame(0, cards::tints::hairline(), std::nullopt, parent);
    line->setFixedHeight(1);
    return line;
}

// Returns the label it was given, so it can wrap a label() call inside addWidget.
QLabel* wrapping(QLabel* l)
{
    l->setWordWrap(true);
    return l;
}

} // namespace

// Builds the whole sheet but requests nothing yet; the review starts with the first show.
// m_reviewLayout is constructed on m_reviewBlock, so the class has to declare that member first.
CommitAsMeSheet::CommitAsMeSheet(const CommitAsMeRequest& request, std::shared_ptr<CommitSheetServices> services,
                                 QWidget* parent, CommitSheetLimits limits)
    : QDialog(parent)
    , m_request(request)
    , m_services(std::move(services))
    , m_limits(limits)
    , m_previewLimit(new QTimer(this))
    , m_adviceLimit(new QTimer(this))
    , m_field(new QPlainTextEdit(this))
    , m_reviewBlock(new QWidget(this))
    , m_reviewLayout(new QVBoxLayout(m_reviewBlock))
{
    setObjectName(QStringLiteral("commit.sheet"));
    setWindowModality(Qt::WindowModal);
    const DirtyTree& tree = m_request.tree;
    const QString title = tree.unborn ? uiText("The first commit") : uiText("A commit in your name");
    setWindowTitle(title);
    setFixedWidth(kWidth);
    // A missing author does not keep the sheet from opening; it is recorded here for canCommit to
    // weigh.
    m_state.hasAuthor = tree.author.has_value();
    m_state.message = tree.defaultCommitMessage();

    kit::ThemeInk::apply(this, {{QPalette::Window, kit::colors::windowBase()}});
    setAutoFillBackground(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header.
    auto* header = new cards::RoundedFrame(0, kit::colors::panel(), std::nullopt, this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 13, 16, 13);
    auto* titleLabel = label(title, 14, kit::colors::textPrimary(), header, QFont::DemiBold);
    titleLabel->setObjectName(QStringLiteral("commit.title"));
    headerRow->addWidget(titleLabel);
    headerRow->addStretch(1);
    m_close = new kit::IconButton(kit::Symbol::XMark, 30, 15, kit::colors::textSecondary(), header);
    m_close->setAccessibleName(uiText("Close"));
    m_close->setObjectName(QStringLiteral("commit.close"));
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(m_close);
    column->addWidget(header);
    column->addWidget(hairline(this));

    // Body.
    auto* body = new QWidget(this);
    auto* stack = new QVBoxLayout(body);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(12);
    if (tree.author) {
        stack->addWidget(label(uiText("Author: %@", {*tree.author}), 11, kit::colors::textSecondary(), body));
    } else {
        stack->addWidget(wrapping(label(uiText("Git does not know who you are here: user.name and user.email are not set. "
                                               "Set them, or start without committing."),
                                        11, cards::tints::problem(), body)));
    }

    auto* fieldFrame = new cards::RoundedFrame(8, kit::colors::field(), cards::tints::hairline(), body);
    auto* fieldBox = new QVBoxLayout(fieldFrame);
    fieldBox->setContentsMargins(10, 10, 10, 10);
    m_field->setParent(fieldFrame);
    m_field->setObjectName(QStringLiteral("commit.message"));
    m_field->setPlaceholderText(uiText("Commit message"));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setTabChangesFocus(true);
    m_field->setFont(kit::fonts::themeFont(13, QFont::Normal));
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette fieldPalette = m_field->palette();
    // The transparent base lets the rounded frame's field colour show through the editor.
    fieldPalette.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(fieldPalette);
    kit::ThemeInk::apply(m_field, {{QPalette::Text, kit::colors::textPrimary()}});
    // Comes before the connection below, whose handler ends in refreshButton and so needs
    // m_commit, which is created further down.
    setMessageText(m_state.message);
    // setPlainText reports a change as well: only what the user does counts as an edit.
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] {
        m_state.message = m_field->toPlainText();
        // Goes one way: a character typed and deleted again still counts as an edit, which
        // adviceArrived passes on when it asks for a message.
        if (!m_settingText)
            m_edited = true;
        fitField();
        refreshButton();
    });
    fieldBox->addWidget(m_field);
    stack->addWidget(fieldFrame);

    m_reviewLayout->setContentsMargins(0, 0, 0, 0);
    m_reviewLayout->setSpacing(0);
    // Added while still empty; later stages swap the contents inside it, so the review keeps its
    // place between the message and the files.
    stack->addWidget(m_reviewBlock);

    auto* files = new QVBoxLayout;
    files->setSpacing(6);
    files->addWidget(wrapping(label(commitFilesLine(tree), 10.5, kit::colors::textTertiary(), body)));
    if (const auto staged = commitPartlyStagedLine(tree))
        files->addWidget(wrapping(label(*staged, 10.5, cards::tints::caution(), body)));
    auto* scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("commit.files"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* list = new DirtyFileList(scroll);
    list->setTree(tree, std::nullopt);
    scroll->setWidget(list);
    // Measured after setTree, since the height depends on the rows. A list 100 high gets a limit
    // of 102, one 400 high gets 180 and scrolls.
    scroll->setMaximumHeight(std::min(kMaxListHeight, list->sizeHint().height() + 2));
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns background filling on for the widget it receives.
    list->setAutoFillBackground(false);
    files->addWidget(scroll);
    if (const auto rest = commitUnlistedLine(tree))
        files->addWidget(label(*rest, 9.5, kit::colors::textTertiary(), body));
    stack->addLayout(files);
    column->addWidget(body);
    column->addWidget(hairline(this));

    // Footer.
    auto* footer = new cards::RoundedFrame(0, kit::colors::panel(), std::nullopt, this);
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(16, 12, 16, 12);
    footerRow->setSpacing(8);
    footerRow->addStretch(1);
    m_cancel = new kit::OrvaneButton(uiText("Cancel"), kit::ButtonRole::Quiet, footer);
    m_cancel->setObjectName(QStringLiteral("commit.cancel"));
    connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    footerRow->addWidget(m_cancel);
    // The target changes only the button's wording here; the services receive the full request
    // either way.
    const bool task = std::holds_alternative<CommitAsMeRequest::TaskTarget>(m_request.target);
    m_commit = new kit::OrvaneButton(task ? uiText("Commit and start") : uiText("Commit and send"), kit::ButtonRole::Primary,
                                     footer);
    m_commit->setObjectName(QStringLiteral("commit.confirm"));
    connect(m_commit, &QAbstractButton::clicked, this, &CommitAsMeSheet::commit);
    footerRow->addWidget(m_commit);
    column->addWidget(footer);

    // Return and the keypad's Enter are different keys to Qt. Plain Return stays a line break in
    // the message. The shortcuts bypass the button's disabled state, so commit() tests canCommit
    // itself.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &CommitAsMeSheet::commit);
    }

    m_previewLimit->setSingleShot(true);
    // Expiry looks like a failed request to the handler, so there is one path for both and the
    // sheet cannot wait forever.
    connect(m_previewLimit, &QTimer::timeout, this, [this] { previewArrived(std::nullopt); });
    m_adviceLimit->setSingleShot(true);
    connect(m_adviceLimit, &QTimer::timeout, this, [this] { adviceArrived(std::nullopt); });

    // setReview rebuilds only when the stage changes, so the block of the initial stage has to be
    // built explicitly.
    buildReviewBlock();
    refreshButton();
    fitField();
}

CommitAsMeSheet::~CommitAsMeSheet() = default;

// One services object is made here and shared by every sheet this factory opens.
CommitAsMeSheet::Factory CommitAsMeSheet::factory(ChatModel& model, QPointer<ChatArea> chats)
{
    return factory(std::make_shared<ModelCommitSheetServices>(model, std::move(chats)));
}

CommitAsMeSheet::Factory CommitAsMeSheet::factory(std::shared_ptr<CommitSheetServices> services, CommitSheetLimits limits)
{
    return [services = std::move(services), limits](const CommitAsMeRequest& request, QWidget* parent) -> QDialog* {
        // The sheet belongs to the given parent through Qt; with a null parent the caller has to
        // delete it.
        return new CommitAsMeSheet(request, services, parent, limits);
    };
}

bool CommitAsMeSheet::canCommit() const
{
    // The qualified name reaches the free function; unqualified, the lookup would stop at this
    // member, which takes no argument.
    return orvane::canCommit(m_state);
}

void CommitAsMeSheet::commit()
{
    // The button and two shortcuts lead here, so a second trigger must not answer the request
    // twice.
    if (m_finished || !canCommit())
        return;
    // Set before the services are called: if they close the sheet during the call, done() then
    // skips closeCommitSheet, and late review answers are dropped.
    m_finished = true;
    m_previewLimit->stop();
    m_adviceLimit->stop();
    // Kept alive across the call: answering may close this sheet through the model.
    const std::shared_ptr<CommitSheetServices> services = m_services;
    const QPointer<CommitAsMeSheet> self(this);
    services->answerDirtyTaskGate(m_request, m_state.message);
    if (self)
        accept();
}

// QDialog sends both accept() and reject() through here, so Cancel, the close button and Escape
// all arrive at this one place. The services hear of a closing only when no commit came first.
void CommitAsMeSheet::done(int result)
{
    if (!m_finished) {
        // Set before the services are told, so a closing that leads back into this method does not
        // report twice.
        m_finished = true;
        m_previewLimit->stop();
        m_adviceLimit->stop();
        m_services->closeCommitSheet(m_request.id);
    }
    QDialog::done(result);
}

void CommitAsMeSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_field->setFocus(Qt::OtherFocusReason);
    // A window can be shown more than once; the focus is set each time, the review is started
    // once.
    if (!m_started) {
        m_started = true;
        startReview();
    }
}

void CommitAsMeSheet::startReview()
{
    // The timer starts before the request so that an answer arriving within the call can already
    // stop it. Started afterwards, it would keep running for a finished step.
    m_previewLimit->start(m_limits.preview);
    m_services->commitPreview(m_request.folder, this,
                              [this](const std::optional<CommitPreview>& preview) { previewArrived(preview); });
}

void CommitAsMeSheet::previewArrived(const std::optional<CommitPreview>& preview)
{
    // Once per sheet: a preview after its limit, or after the sheet closed, is dropped.
    if (m_finished || m_state.review.stage != CommitReview::Stage::Checking)
        return;
    m_previewLimit->stop();
    // Kept in a member because the advice request below reads it.
    m_preview = preview;
    setReview(CommitReview::afterPreview(preview));
    // Only the Reading stage goes on to ask for advice. afterPreview must choose it only when a
    // preview exists, because m_preview is dereferenced below.
    if (m_state.review.stage != CommitReview::Stage::Reading)
        return;
    // The service takes whole seconds, rounded up and at least one: a limit of 1,500 ms is passed
    // as 2 s, and zero as 1 s. The sheet's own timer keeps the exact limit.
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(m_limits.advice);
    m_adviceLimit->start(m_limits.advice);
    m_services->adviseCommit(*m_preview, m_services->adviceLanguage(), std::max(seconds, std::chrono::seconds(1)), this,
                             [this](const std::optional<CommitAdvisor::Advice>& advice) { adviceArrived(advice); });
}

void CommitAsMeSheet::adviceArrived(const std::optional<CommitAdvisor::Advice>& advice)
{
    // Advice counts only while it is awaited; once the limit has moved the stage on, a late answer
    // changes neither message nor review.
    if (m_finished || m_state.review.stage != CommitReview::Stage::Reading)
        return;
    m_adviceLimit->stop();
    if (advice) {
        // messageFromAdvice gets told whether the user has edited the field and whether this is a
        // first commit. When it returns nothing, the current text stays.
        if (const auto text = messageFromAdvice(
                *advice, m_edited ? CommitMessageField::Edited : CommitMessageField::Untouched,
                m_request.tree.unborn ? CommitBranch::Unborn : CommitBranch::Born))
            setMessageText(*text);
    }
    // Runs for missing advice too, so the review leaves the Reading stage in either case.
    setReview(CommitReview::afterAdvice(advice));
}

void CommitAsMeSheet::setReview(CommitReview review)
{
    // Compared before the assignment overwrites the old stage. Within one stage the widgets stay
    // as they are, but the button is refreshed regardless.
    const bool rebuild = review.stage != m_state.review.stage;
    m_state.review = std::move(review);
    if (rebuild)
        buildReviewBlock();
    refreshButton();
}

void CommitAsMeSheet::setMessageText(const QString& text)
{
    // textChanged is emitted inside setPlainText, so the flag has to enclose that call for the
    // handler to see it.
    m_settingText = true;
    m_field->setPlainText(text);
    m_settingText = false;
    // Needed for the constructor's call, which comes before the handler that copies the field's
    // text is connected.
    m_state.message = text;
}

// Replaces the review's widgets with those of the current stage. The old ones are deleted at once,
// so this must not be called from a signal of a widget inside the block; the checkbox handler
// calls refreshButton alone.
void CommitAsMeSheet::buildReviewBlock()
{
    while (QLayoutItem* item = m_reviewLayout->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so each is deleted separately.
        if (QWidget* w = item->widget())
            delete w;
        delete item;
    }
    // The checkbox went with the old block, and the pointer would otherwise dangle in stages that
    // create none.
    m_acknowledge = nullptr;
    const CommitReview& review = m_state.review;
    QWidget* block = nullptr;
    // Each case has to set `block`, which is dereferenced after the switch; a new stage needs its
    // own case here.
    switch (review.stage) {
    case CommitReview::Stage::Checking:
    case CommitReview::Stage::Reading: {
        block = new QWidget(m_reviewBlock);
        auto* row = new QHBoxLayout(block);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(7);
        row->addWidget(new kit::Spinner(kit::Spinner::kMini, block));
        row->addWidget(wrapping(label(commitReviewLine(review), 10.5, kit::colors::textTertiary(), block)), 1);
        break;
    }
    case CommitReview::Stage::Advised:
        // Advice without concerns takes a single quiet line; with concerns it becomes a list with
        // a checkbox to acknowledge them.
        if (!review.hasConcerns()) {
            block = new QWidget(m_reviewBlock);
            auto* row = new QHBoxLayout(block);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(6);
            row->addWidget(new Glyph(kit::Symbol::CheckmarkCircleFill, 11, kit::colors::textTertiary(), block), 0, Qt::AlignTop);
            row->addWidget(wrapping(label(commitReviewLine(review), 10.5, kit::colors::textTertiary(), block)), 1);
            break;
        }
        {
            auto* box = new cards::RoundedFrame(10, cards::tints::cautionWash(), std::nullopt, m_reviewBlock);
            auto* lines = new QVBoxLayout(box);
            lines->setContentsMargins(10, 10, 10, 10);
            lines->setSpacing(6);
            auto* head = new QHBoxLayout;
            head->setSpacing(6);
            head->addWidget(new Glyph(kit::Symbol::ExclamationTriangleFill, 11, cards::tints::caution(), box));
            head->addWidget(label(uiText("Worth a look before it goes in:"), 11, cards::tints::caution(), box, QFont::Medium), 1);
            lines->addLayout(head);
            for (const QString& concern : review.advice.concerns) {
                // Claude's words, shown as they are.
                auto* line = wrapping(label(QStringLiteral("• ") + concern, 11, kit::colors::textSecondary(), box));
                cards::makeSelectable(line);
                lines->addWidget(line);
            }
            m_acknowledge = new QCheckBox(uiText("I have checked. Commit it as it is"), box);
            m_acknowledge->setObjectName(QStringLiteral("commit.acknowledge"));
            m_acknowledge->setFont(kit::fonts::themeFont(11, QFont::Normal));
            // The tick is kept in m_state, so a block built again shows the earlier choice.
            m_acknowledge->setChecked(m_state.concernsAcknowledged);
            connect(m_acknowledge, &QCheckBox::toggled, this, [this](bool on) {
                m_state.concernsAcknowledged = on;
                refreshButton();
            });
            lines->addWidget(m_acknowledge);
            block = box;
        }
        break;
    // Lists the paths concerned and, unlike the concerns above, offers no checkbox to acknowledge
    // them.
    case CommitReview::Stage::Secrets: {
        auto* box = new cards::RoundedFrame(10, cards::tints::problemWash(), std::nullopt, m_reviewBlock);
        auto* lines = new QVBoxLayout(box);
        lines->setContentsMargins(10, 10, 10, 10);
        lines->setSpacing(4);
        lines->addWidget(wrapping(label(commitReviewLine(review), 11, cards::tints::problem(), box)));
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(12);
        for (const QString& path : review.secrets) {
            auto* line = label(path, 9.5, kit::colors::textSecondary(), box);
            // Replaces the font set by label(), so the paths appear in the fixed font at 12
            // pixels, not at the 9.5 passed above.
            line->setFont(mono);
            cards::makeSelectable(line);
            lines->addWidget(line);
        }
        block = box;
        break;
    }
    case CommitReview::Stage::Unavailable:
        block = wrapping(label(commitReviewLine(review), 10.5, kit::colors::textTertiary(), m_reviewBlock));
        break;
    // Differs from Unavailable only in colour: this line takes the problem tint, the other the
    // quiet text colour.
    case CommitReview::Stage::Unchecked:
        block = wrapping(label(commitReviewLine(review), 10.5, cards::tints::problem(), m_reviewBlock));
        break;
    }
    block->setObjectName(QStringLiteral("commit.review"));
    m_reviewLayout->addWidget(block);
    // A layout shows a new child only later; the sheet's texts are whole at once.
    block->show();
}

void CommitAsMeSheet::refreshButton()
{
    m_commit->setEnabled(canCommit());
}

void CommitAsMeSheet::fitField()
{
    // Grows with its text from one line to six, then scrolls.
    int lines = 0;
    // Counts lines as wrapped on screen, not paragraphs: one paragraph wrapped to three lines plus
    // a short one make 4. A paragraph not laid out yet reports none and counts as one.
    for (QTextBlock b = m_field->document()->begin(); b.isValid(); b = b.next())
        lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    lines = std::clamp(lines, 1, kMaxFieldLines);
    // With 4 lines, a line spacing of 16 and a document margin of 4, the height is 64 + 8 + 2 =
    // 74.
    const int height = lines * m_field->fontMetrics().lineSpacing() + 2 * int(m_field->document()->documentMargin()) + 2;
    m_field->setFixedHeight(height);
}

// Collects the texts of labels and buttons in reading order; the message itself is left out, as
// its editor is neither.
QStringList CommitAsMeSheet::visibleTexts() const
{
    QStringList texts;
    const QList<QWidget*> widgets = findChildren<QWidget*>();
    std::vector<QWidget*> shown;
    for (QWidget* w : widgets) {
        // Visibility is judged relative to the sheet, so this also works before the sheet has been
        // shown.
        if (!w->isVisibleTo(this))
            continue;
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))
            shown.push_back(w);
    }
    // Top to bottom, then left to right, in the sheet's coordinates.
    std::stable_sort(shown.begin(), shown.end(), [this](QWidget* a, QWidget* b) {
        const QPoint pa = a->mapTo(this, QPoint(0, 0));
        const QPoint pb = b->mapTo(this, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    for (QWidget* w : shown) {
        // The more specific type is tested first, since an elided label that is also a QLabel
        // would otherwise be read through the QLabel branch. Buttons without text add nothing.
        if (auto* elided = qobject_cast<kit::ElidedLabel*>(w))
            texts.append(elided->text());
        else if (auto* l = qobject_cast<QLabel*>(w))
            texts.append(l->text());
        else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
            texts.append(b->text());
    }
    return texts;
}

} // namespace orvane
