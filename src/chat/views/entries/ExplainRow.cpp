/*
 * Offers an explanation of a turn or a task's result and, once one is written, shows it in a
 * folding card. setTarget stores the subject and calls refresh, which asks the operations for the
 * current state, builds the offer or the card the first time it is needed, and fills in its words.
 * Pressing a request button only passes the request to the operations, so the row shows the new
 * state at the next refresh. The part pointers stay null until makeOffer or makeCard has run; code
 * using them checks them or relies on the state that had them made.
 */
#include "chat/views/entries/ExplainRow.h"

#include "chat/find/ConversationContext.h"
#include "chat/find/DisplayedTextMemo.h"
#include "chat/find/FindPlace.h"
#include "chat/views/conversation/FindHighlight.h"
#include "chat/views/entries/CardParts.h"
#include "chat/views/entries/EntryFind.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/Theme.h"
#include "kit/Transitions.h"
#include "model/common/UiText.h"
#include "prose/views/MarkdownProse.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace orvane {

namespace {

constexpr int kExplainMaxWidth = 680;

// A note led by its mark: the stale and failure lines.
QWidget* explainNote(const QString& mark, const kit::ThemeColor& color, QLabel** text, QWidget* parent)
{
    // The label goes back through `text` so that the caller can set its words, now or at later
    // refreshes. The row belongs to `parent`, but the caller still has to put it in a layout.
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(cards::label(mark, 10, color, row), 0, Qt::AlignTop);
    *text = cards::label(QString(), 10.5, color, row);
    (*text)->setWordWrap(true);
    line->addWidget(*text, 1);
    return row;
}

} // namespace

ExplainRow::ExplainRow(EntryEnvironment environment, Divider divider, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_divided(divider == Divider::Above)
{
    // Its parts are made when it first shows: most answers never offer an explanation, and a
    // long conversation makes a row for each of them.
    setVisible(false);
}

// Both makeOffer and makeCard call this first, in whichever order they come; a non-null m_content
// is the sign that it has already run.
void ExplainRow::makeBody()
{
    if (m_content)
        return;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_divider = new kit::Hairline(cards::tints::hairline(), this);
    m_divider->setVisible(m_divided);
    outer->addWidget(m_divider);
    m_content = new QWidget(this);
    // A divided row has side margins of 15 + 15 inside this width, so its limit is 680 + 30 = 710
    // and its parts still get up to 680. An undivided row has no margins, and its limit stays 680.
    m_content->setMaximumWidth(kExplainMaxWidth + (m_divided ? 30 : 0));
    auto* content = new QVBoxLayout(m_content);
    if (m_divided)
        content->setContentsMargins(15, 11, 15, 11);
    else
        content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(8);
    // As wide as the answer up to its limit, on the left: an alignment would shrink it to its
    // widest child, and a failure note would wrap at the button's width.
    auto* place = new QHBoxLayout;
    place->setContentsMargins(0, 0, 0, 0);
    place->addWidget(m_content, 1);
    place->addStretch(0);
    outer->addLayout(place);
    m_content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_contentLayout = content;
}

// Runs its body once and sets up the fixed parts; refreshNow fills in what depends on the state.
// The offer is kept when the card takes over, so it can come back if a later state has no
// explanation.
void ExplainRow::makeOffer()
{
    if (m_offer)
        return;
    makeBody();
    m_offer = new QWidget(m_content);
    auto* offer = new QVBoxLayout(m_offer);
    offer->setContentsMargins(0, 0, 0, 0);
    offer->setSpacing(5);
    auto* startRow = new QHBoxLayout;
    startRow->setSpacing(8);
    m_start = new kit::OrvaneButton(uiText("Explain what happened"), kit::ButtonRole::Quiet, m_offer);
    m_start->setObjectName(QStringLiteral("explain.start"));
    m_startSpinner = new kit::Spinner(kit::Spinner::kMini, m_offer);
    startRow->addWidget(m_startSpinner);
    startRow->addWidget(m_start);
    startRow->addStretch(1);
    offer->addLayout(startRow);
    m_note = cards::label(QString(), 10.5, kit::colors::textTertiary(), m_offer);
    m_note->setObjectName(QStringLiteral("explain.note"));
    m_note->setWordWrap(true);
    offer->addWidget(m_note);
    // The failure note under the offer is made with the first failure. The offer stands above
    // the card, and before it for the keyboard.
    m_contentLayout->insertWidget(0, m_offer);
    // The header exists already when the card was made first. makeCard makes the same link from
    // its side, so the keyboard order does not depend on which part came first.
    if (m_header)
        QWidget::setTabOrder(m_start, m_header);
    connect(m_start, &QAbstractButton::clicked, this, [this] { request(ExplainProfile::Brief); });
}

// Builds the whole card once: a header that is itself one button, a hairline, and a body with the
// texts, notes and buttons. Later refreshes only show, hide and fill these parts, so their order
// on screen is the order in which they are added here.
void ExplainRow::makeCard()
{
    if (m_card)
        return;
    makeBody();
    // The card.
    auto* panel = new kit::PanelCard(m_content);
    m_card = panel;
    auto* inside = new QWidget(panel);
    auto* column = new QVBoxLayout(inside);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new cards::ContentButton(inside);
    header->setObjectName(QStringLiteral("explain.disclose"));
    m_header = header;
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 8, 12, 8);
    headerRow->setSpacing(7);
    QLabel* cap = cards::label(QStringLiteral("🎓"), 10.5, kit::colors::accent(), header, QFont::Medium);
    auto* eyebrow = new kit::Eyebrow(uiText("Explained"), kit::colors::accent(), header);
    m_profileDot = cards::label(QStringLiteral("·"), 10.5, kit::colors::textTertiary(), header);
    auto* profile = cards::elidedLabel(Qt::ElideRight, header);
    profile->setFont(kit::fonts::themeFont(10.5, QFont::Normal));
    cards::setColor(profile, kit::colors::textTertiary());
    m_profile = profile;
    m_headerSpinner = new kit::Spinner(kit::Spinner::kMini, header);
    m_clock = cards::label(QString(), 10.5, kit::colors::textTertiary(), header);
    m_chevron = cards::label(QString(), 9, kit::colors::textTertiary(), header, QFont::DemiBold);
    for (QWidget* w : std::initializer_list<QWidget*>{cap, eyebrow, m_profileDot, m_profile})
        headerRow->addWidget(w);
    headerRow->addStretch(1);
    headerRow->addSpacing(6);
    for (QWidget* w : std::initializer_list<QWidget*>{m_headerSpinner, m_clock, m_chevron})
        headerRow->addWidget(w);
    // The header as a whole is the fold button, so its labels must not keep clicks to themselves.
    // The loop sees only the labels that exist by now; one added to the header has to be created
    // before it.
    for (QLabel* label : header->findChildren<QLabel*>())
        cards::passClicks(label);
    column->addWidget(header);
    column->addWidget(new kit::Hairline(cards::tints::hairline(), inside));

    auto* body = new QWidget(inside);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(12, 11, 12, 11);
    bodyColumn->setSpacing(10);
    // Starts empty, like the step-by-step text below; showText fills each of them only while the
    // card is open.
    m_briefText = new MarkdownProse(body, MarkdownProse::Views::WhenUsed);
    bodyColumn->addWidget(m_briefText);
    m_stepsLine = new kit::Hairline(cards::tints::hairline(), body);
    bodyColumn->addWidget(m_stepsLine);
    m_stepsEyebrow = new kit::Eyebrow(uiText("Step by step"), kit::colors::textTertiary(), body);
    bodyColumn->addWidget(m_stepsEyebrow);
    m_stepsText = new MarkdownProse(body, MarkdownProse::Views::WhenUsed);
    bodyColumn->addWidget(m_stepsText);
    // The stale note's words never change, so a local pointer is enough to set them once. The
    // failure note keeps its label in a member because its words come from the state.
    QLabel* staleText = nullptr;
    m_stale = explainNote(QStringLiteral("↻"), cards::tints::caution(), &staleText, body);
    staleText->setText(uiText("This result has changed since the explanation was written."));
    bodyColumn->addWidget(m_stale);
    m_cardFailure = explainNote(QStringLiteral("ⓘ"), cards::tints::problem(), &m_cardFailureText, body);
    bodyColumn->addWidget(m_cardFailure);
    m_foot = new QWidget(body);
    auto* foot = new QHBoxLayout(m_foot);
    foot->setContentsMargins(0, 0, 0, 0);
    foot->setSpacing(7);
    m_deeper = new kit::OrvaneButton(QString(), kit::ButtonRole::Quiet, m_foot);
    m_deeper->setObjectName(QStringLiteral("explain.deeper"));
    m_again = new kit::OrvaneButton(QString(), kit::ButtonRole::Quiet, m_foot);
    m_again->setObjectName(QStringLiteral("explain.again"));
    m_again->setSymbol(kit::Symbol::ArrowClockwise);
    m_again->setToolTip(
        uiText("Ask again — after editing your background in Settings, or when this result has moved on.").toHtmlEscaped());
    foot->addWidget(m_deeper);
    foot->addWidget(m_again);
    foot->addStretch(1);
    bodyColumn->addWidget(m_foot);
    column->addWidget(body);
    panel->setContent(inside);
    // Appended at the end, while makeOffer inserts at index 0, so the offer stands above the card
    // whichever was made first.
    m_contentLayout->addWidget(m_card);

    // Asks for the brief, as the offer's start button does; only m_deeper asks for the
    // step-by-step explanation.
    connect(m_again, &QAbstractButton::clicked, this, [this] { request(ExplainProfile::Brief); });
    connect(m_deeper, &QAbstractButton::clicked, this, [this] { request(ExplainProfile::StepByStep); });
    connect(m_header, &QAbstractButton::clicked, this, [this] {
        // The fold and the refresh that applies it change together inside the callback, so the
        // card's new height is part of the animation.
        kit::animateHeight(this, kit::Animation::reveal(), [this] {
            m_fold.toggle(findActive() ? FoldedByDefault::ActivePlace::Here : FoldedByDefault::ActivePlace::Elsewhere);
            refresh();
        });
    });
    // Where it would stand had it been made with the row: hidden by a refresh that showed the
    // offer, and after the offer's button for the keyboard.
    if (m_cardHidden)
        m_card->hide();
    if (m_start)
        QWidget::setTabOrder(m_start, m_header);
    QWidget::setTabOrder(m_header, m_deeper);
    QWidget::setTabOrder(m_deeper, m_again);
}

void ExplainRow::setTarget(Target target)
{
    // Taken before m_target is replaced, to tell whether the row now stands for a different turn.
    const std::optional<QUuid> before = turnID();
    m_target = std::move(target);
    const std::optional<QUuid> now = turnID();
    // Only a turn gets an anchor name. For a task the name is cleared, so a row that is given a
    // new target does not keep the anchor of its former turn.
    setObjectName(now ? FindPlace::blockAnchorID(*now, kExplainBlockID) : QString());
    // What was remembered belongs to the former turn. Once it is cleared, an active hit already
    // lying in the new turn counts as an arrival in the refresh below, and the fold is told of it.
    if (before != now)
        m_wasFindActive = false;
    refresh();
}

// Yields nothing for a task or a missing target, and that keeps tasks out of find: the anchor
// name, findActive and the highlight all depend on this id.
std::optional<QUuid> ExplainRow::turnID() const
{
    if (!m_target)
        return std::nullopt;
    if (const auto* entry = std::get_if<ConversationEntry>(&*m_target))
        return entry->id;
    return std::nullopt;
}

// Needs a target, since m_target is dereferenced unchecked; request and refreshNow test it before
// calling. A turn's result is worked out from the entry itself, a task's is asked from the
// operations at each call.
ExplainRow::Subject ExplainRow::subject() const
{
    if (const auto* entry = std::get_if<ConversationEntry>(&*m_target))
        return {ExplainAnchor::turn(entry->id),
                ExplainRows::turnFinished(*entry) ? ExplainRows::Result::Finished : ExplainRows::Result::Unfinished,
                ExplainContext::fromEntry(*entry, ExplainRows::turnHeadline())};
    const TaskTarget& t = std::get<TaskTarget>(*m_target);
    const EntryOperations::TaskExplanation result = m_environment.operations
                                                        ? m_environment.operations->taskExplanation(t.task, t.manifest)
                                                        : EntryOperations::TaskExplanation{};
    return {ExplainAnchor::task(t.task.id),
            result.finished ? ExplainRows::Result::Finished : ExplainRows::Result::Unfinished, result.context};
}

bool ExplainRow::findActive() const
{
    const std::optional<QUuid> id = turnID();
    return id && m_environment.context && m_environment.context->findMark().isActive(*id, kExplainBlockID);
}

bool ExplainRow::isOpen() const
{
    return m_fold.isOpen(findActive() ? FoldedByDefault::ActivePlace::Here : FoldedByDefault::ActivePlace::Elsewhere);
}

void ExplainRow::request(ExplainProfile depth)
{
    if (!m_target || !m_environment.operations)
        return;
    // Built afresh at the press, as the state was.
    const Subject now = subject();
    // Asked again instead of taken from m_state, which dates from the last refresh and may not
    // know of a run started since. Only a run of the same depth blocks the request: while the
    // brief is running, step by step can still be asked for.
    const ExplainState state = m_environment.operations->explainState(now.anchor, now.finished, now.context);
    const bool running = depth == ExplainProfile::Brief ? state.briefRunning : state.stepByStepRunning;
    if (!state.available || running)
        return;
    m_environment.operations->requestExplanation(now.anchor, depth, now.context);
}

// Needs a target, as subject does. For a turn the report roots are looked up by product and chat,
// for a task by product alone, and a task without a product gets none. Only a turn inside a
// conversation gets a find request.
void ExplainRow::showText(MarkdownProse* view, const Explanation& explanation)
{
    EntryOperations* ops = m_environment.operations;
    QStringList roots;
    std::optional<ProseFindRequest> find;
    if (const auto* entry = std::get_if<ConversationEntry>(&*m_target)) {
        if (ops)
            roots = ops->reportRoots(entry->productID, entry->chatID);
        if (m_environment.context)
            find = proseFindRequest(m_environment.context->findMark(), explanation.text, entry->id, kExplainBlockID);
    } else if (ops) {
        const BacklogTask& task = std::get<TaskTarget>(*m_target).task;
        if (task.productID)
            roots = ops->reportRoots(*task.productID, std::nullopt);
    }
    // The link handler captures the operations pointer and not the row, so the operations must
    // outlive the view that holds it. Without operations an empty handler is passed.
    view->setContent(explanation.text, roots,
                     ops ? ProseLinkServices::OpenWeb([ops](const QUrl& url) { ops->openWebPreview(url); })
                         : ProseLinkServices::OpenWeb{},
                     find);
}

void ExplainRow::refresh()
{
    // All four values are taken before refreshNow, which replaces m_state and may show, hide or
    // resize the row. The height is eased only when an explanation appears or goes, or when work
    // starts or ends; a change of find mark or fold alone does not start this easing.
    const bool written = m_state.hasExplanation();
    const bool running = m_state.running();
    const bool shown = isVisible();
    const int from = height();
    refreshNow();
    // An explanation arriving, or starting or ending its work, eases in.
    if (written != m_state.hasExplanation() || running != m_state.running())
        kit::easeHeightFrom(this, from, shown, kit::Animation::standard());
}

void ExplainRow::refreshNow()
{
    // With nothing to explain or nobody to ask, the row hides and leaves m_state, the fold and the
    // parts as they were.
    if (!m_target || !m_environment.operations) {
        setVisible(false);
        return;
    }
    const Subject now = subject();
    m_state = m_environment.operations->explainState(now.anchor, now.finished, now.context);
    const bool active = findActive();
    // The hit coming here again opens a card the user closed while it stayed.
    if (active && !m_wasFindActive)
        m_fold.becameActive();
    // Updated at each refresh that gets this far, so the fold hears of an arrival once: for active
    // = false, true, true, becameActive runs in the second refresh only, and a card the user folds
    // afterwards is not reported again while the hit stays.
    m_wasFindActive = active;
    FindHighlightState highlight = FindHighlightState::None;
    if (const std::optional<QUuid> id = turnID(); id && m_environment.context && m_state.hasExplanation()) {
        const auto text = [](const std::optional<Explanation>& e) {
            return e ? std::optional<QString>(e->text) : std::nullopt;
        };
        // The match is judged on the displayed text of both explanations together. The fold is not
        // consulted, so a folded card with a match inside still gets its ring.
        const QString shown = DisplayedTextMemo::shared().displayedTexts(text(m_state.brief), text(m_state.stepByStep));
        highlight = m_environment.context->findMark().highlight(shown, *id, kExplainBlockID);
    }
    // paintEvent draws the ring from m_highlight, so a repaint is asked for only when the value
    // differs.
    if (highlight != m_highlight) {
        m_highlight = highlight;
        update();
    }
    // Made before the row shows, so it shows with the row as it would have.
    if (ExplainRows::visible(m_state) && m_state.hasExplanation())
        makeCard();
    else if (ExplainRows::visible(m_state))
        makeOffer();
    setVisible(ExplainRows::visible(m_state));
    // Beyond this point the part that fits the state has been made: without an explanation the
    // offer's pointers are set, with one the card's. The code below uses them unchecked on that
    // ground.
    if (!ExplainRows::visible(m_state))
        return;
    const QString words = ExplainRows::backgroundWords(m_environment.operations->learningProfile());
    const bool written = m_state.hasExplanation();
    if (m_offer)
        kit::setVisibleAnimated(m_offer, !written, kit::Animation::standard());
    // A missing card means that nothing is written yet, as a written state has just had one made.
    // The flag set in that case lets makeCard start the later card hidden, and this call then
    // brings it in with the animation.
    if (m_card)
        kit::setVisibleAnimated(m_card, written, kit::Animation::standard());
    else
        m_cardHidden = true;
    if (!written) {
        m_start->setText(m_state.briefRunning ? uiText("Working out what happened…") : uiText("Explain what happened"));
        m_start->setEnabled(m_state.available && !m_state.briefRunning);
        m_start->setToolTip(ExplainRows::offerHelp(words).toHtmlEscaped());
        m_startSpinner->setVisible(m_state.briefRunning);
        m_note->setText(ExplainRows::offerNote(words));
        // With background words the note is held to two lines: at a line spacing of 14 pixels the
        // limit is 28. Without them QWIDGETSIZE_MAX lifts the limit, which also undoes one set by
        // an earlier refresh.
        m_note->setMaximumHeight(words.isEmpty() ? QWIDGETSIZE_MAX : m_note->fontMetrics().lineSpacing() * 2);
        // Made at the first failure and then kept; when the failure is gone, the block below hides
        // the note and empties its words.
        if (m_state.failure && !m_offerFailure) {
            m_offerFailure = explainNote(QStringLiteral("ⓘ"), cards::tints::problem(), &m_offerFailureText, m_offer);
            m_offer->layout()->addWidget(m_offerFailure);
        }
        if (m_offerFailure) {
            m_offerFailure->setVisible(m_state.failure.has_value());
            m_offerFailureText->setText(m_state.failure.value_or(QString()));
        }
        return;
    }
    const bool open = isOpen();
    // Dereferenced unchecked, which rests on shown() being non-null whenever hasExplanation() is
    // true. The header takes its profile and its time from this one explanation.
    const Explanation& shown = *m_state.shown();
    const bool profile = !shown.profile.isEmpty();
    m_profileDot->setVisible(profile);
    m_profile->setVisible(profile);
    // QLabel::setText is not virtual, so the call has to go through the ElidedLabel type to reach
    // that class's own version. An empty profile hides the label together with the dot before it.
    static_cast<kit::ElidedLabel*>(m_profile)->setText(profile ? uiText("for %@", {shown.profile}) : QString());
    m_headerSpinner->setVisible(m_state.running());
    m_clock->setText(m_environment.operations->clockText(shown.at));
    m_chevron->setText(open ? QStringLiteral("⌃") : QStringLiteral("⌄"));
    m_header->setToolTip(open ? uiText("Hide the explanation") : uiText("Show the explanation"));

    // A folded text is not filled again. Unfolding goes through refresh, so the current
    // explanation is set at that moment.
    m_briefText->setVisible(m_state.brief && open);
    if (m_state.brief && open)
        showText(m_briefText, *m_state.brief);
    const bool section = ExplainRows::showsStepByStepSection(m_state);
    // The line and the heading follow the section alone and stay on a folded card; only the text
    // also needs the fold open. The dereference below relies on showsStepByStepSection being true
    // only when a step-by-step text exists.
    m_stepsLine->setVisible(section);
    m_stepsEyebrow->setVisible(section);
    m_stepsText->setVisible(section && open);
    if (section && open)
        showText(m_stepsText, *m_state.stepByStep);
    // The stale and failure notes do not depend on the fold, so they can be read on a folded card
    // too. The foot with its buttons needs an open card and an available explanation.
    m_stale->setVisible(m_state.stale);
    m_cardFailure->setVisible(m_state.failure.has_value());
    m_cardFailureText->setText(m_state.failure.value_or(QString()));
    m_foot->setVisible(m_state.available && open);
    // Goes away once a step-by-step text exists; after that the foot offers only to ask for the
    // brief again.
    m_deeper->setVisible(!m_state.stepByStep);
    m_deeper->setText(m_state.stepByStepRunning ? uiText("Going through it…") : uiText("Go through it step by step"));
    m_deeper->setEnabled(m_state.available && !m_state.stepByStepRunning);
    m_again->setText(m_state.briefRunning ? uiText("Explaining again…") : uiText("Explain again"));
    m_again->setEnabled(m_state.available && !m_state.briefRunning);
}

bool ExplainRow::offerShown() const
{
    // isVisibleTo(this) tells whether the offer would show if the row did, so the answer is also
    // right while the window around the row is not on screen. isHidden() covers the row's own
    // state.
    return !isHidden() && m_offer && m_offer->isVisibleTo(this);
}

bool ExplainRow::cardShown() const
{
    return !isHidden() && m_card && m_card->isVisibleTo(this);
}

QAbstractButton* ExplainRow::startButton() const
{
    // The offer is made on demand, so the caller gets a button even if the row has never shown
    // one. The cast is needed because the accessor is const while making the parts sets members.
    const_cast<ExplainRow*>(this)->makeOffer();
    return m_start;
}

QAbstractButton* ExplainRow::deeperButton() const
{
    // Makes the card if needed, even with no explanation written. This button and m_again have
    // empty captions until a refresh finds an explanation.
    const_cast<ExplainRow*>(this)->makeCard();
    return m_deeper;
}

QAbstractButton* ExplainRow::againButton() const
{
    const_cast<ExplainRow*>(this)->makeCard();
    return m_again;
}

QAbstractButton* ExplainRow::discloseButton() const
{
    const_cast<ExplainRow*>(this)->makeCard();
    return m_header;
}

QStringList ExplainRow::texts() const
{
    QStringList out;
    if (!m_target || !ExplainRows::visible(m_state))
        return out;
    // A visible offer ends the list here, so the offer's words and the card's are never returned
    // together.
    if (m_offer && m_offer->isVisibleTo(this)) {
        out << m_start->text() << m_note->text();
        if (m_offerFailure && m_offerFailure->isVisibleTo(this))
            out << m_offerFailureText->text();
        return out;
    }
    if (!m_card)
        return out;
    out << uiText("Explained");
    if (m_profile->isVisibleTo(this))
        out << static_cast<kit::ElidedLabel*>(m_profile)->text();
    out << m_clock->text();
    // Visibility is set from the same m_state in refreshNow, and this view shows only when a brief
    // exists, which is what the dereference below depends on. A folded card leaves the text out.
    if (m_briefText->isVisibleTo(this))
        out << m_state.brief->text;
    if (m_stepsEyebrow->isVisibleTo(this))
        out << uiText("Step by step");
    if (m_stepsText->isVisibleTo(this))
        out << m_state.stepByStep->text;
    if (m_stale->isVisibleTo(this))
        out << uiText("This result has changed since the explanation was written.");
    if (m_cardFailure->isVisibleTo(this))
        out << m_cardFailureText->text();
    if (m_foot->isVisibleTo(this)) {
        if (m_deeper->isVisibleTo(this))
            out << m_deeper->text();
        out << m_again->text();
    }
    return out;
}

void ExplainRow::paintEvent(QPaintEvent*)
{
    if (m_highlight == FindHighlightState::None)
        return;
    // The outline is drawn one pixel in from each edge: in a row of 200 by 100 it starts at (1, 1)
    // and measures 198 by 98.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inside the row's own rectangle: nothing outside it is this row's to paint.
    FindHighlight::paintOutline(p, QRectF(rect()).adjusted(1, 1, -1, -1), m_highlight);
}

} // namespace orvane
