/*
 * Shows one task as a card and keeps it current. Every trigger, be it a finished load, a service
 * notice, a backlog change or a new task, ends in refresh(), which fetches the stored task,
 * computes a look and a list of actions, and calls rebuild() only if something visible differs.
 * rebuild() throws the old content away and assembles the sections anew from m_look and m_actions,
 * so the section methods read those and not the task. The details and close buttons are the
 * exception: they are carried from one build to the next. Loading runs only while the card is
 * shown.
 */
#include "dispatch/views/cards/TaskCard.h"

#include "dispatch/cards/CardNeighbours.h"
#include "dispatch/cards/TaskCardLoad.h"
#include "dispatch/views/cards/CardGlyph.h"
#include "dispatch/views/cards/CardLook.h"
#include "dispatch/views/cards/CardServices.h"
#include "dispatch/views/cards/MilestoneRow.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/StatusMarks.h"
#include "kit/ThemeInk.h"
#include "kit/TimeLabels.h"
#include "kit/WrappingHStack.h"
#include "model/common/UiText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

// Reverses the int(action.emphasis) that refresh() stores in an ActionLook; a number that matches
// no emphasis gives a secondary button.
kit::ButtonRole roleOf(int emphasis)
{
    switch (ResultAction::Emphasis(emphasis)) {
    case ResultAction::Emphasis::Primary:
        return kit::ButtonRole::Primary;
    case ResultAction::Emphasis::Secondary:
        return kit::ButtonRole::Secondary;
    case ResultAction::Emphasis::Quiet:
        return kit::ButtonRole::Quiet;
    case ResultAction::Emphasis::Danger:
        return kit::ButtonRole::Danger;
    }
    return kit::ButtonRole::Secondary;
}

// The box always carries a QHBoxLayout, which is why callers may static_cast its layout() when
// they need a stretch factor or addStretch.
QWidget* row(QWidget* parent, int spacing, Qt::Alignment align = Qt::AlignTop)
{
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(align);
    return box;
}

QWidget* column(QWidget* parent, int spacing)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return box;
}

} // namespace

TaskCard::TaskCard(const BacklogTask& task, TaskCardServices& services, QWidget* parent)
    : QWidget(parent)
    , m_task(task)
    , m_services(services)
    , m_load(new TaskCardLoad(services.loads(), this))
{
    setObjectName(QStringLiteral("taskCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kLeadingInset, 0, 0, 0);
    outer->setSpacing(8);
    // The card frame stays for the widget's whole life; rebuild() only exchanges what is inside
    // it.
    m_card = new kit::Card(12, kit::colors::panel(), kit::colors::lineStrong(), kit::Card::Shadow::No, this);
    outer->addWidget(m_card);
    // Made once and owned by the card itself; actions() moves it into each new content.
    m_details = new kit::OrvaneButton(uiText("Details"), kit::ButtonRole::Quiet, this);
    m_details->setObjectName(QStringLiteral("taskCard.details"));
    connect(m_details, &QAbstractButton::clicked, this, [this] { m_services.showTaskDetail(m_task.id); });
    // No manifest is loaded yet, so the row starts without one and refresh() supplies it. The
    // services may return null, hence the checks on m_explain.
    m_explain = m_services.makeExplainRow(m_task, std::nullopt, this);
    if (m_explain)
        outer->addWidget(m_explain);
    connect(m_load, &TaskCardLoad::changed, this, &TaskCard::refresh);
    m_services.watch(this, [this] { refresh(); });
    // Backlog changes are filtered: only those that touch what the last refresh recorded in
    // m_reads lead to another one.
    m_services.watchTasks(this, [this](const TaskChanges& changes) {
        if (m_reads.follows(changes, m_services.facts()))
            refresh();
    });
    // The first call always builds, since m_built is still false, so the card has content before
    // it is shown.
    refresh();
}

TaskCard::~TaskCard() = default;

void TaskCard::setTask(const BacklogTask& task)
{
    m_task = task;
    // A hidden card loads nothing; showEvent starts the load with whatever m_task is by then.
    if (isVisible())
        m_load->follow(m_task);
    refresh();
}

void TaskCard::refresh()
{
    // The stored task wins over the copy the card was given. If the task is no longer stored, the
    // last known copy stays on display.
    if (const auto stored = m_services.facts().task(m_task.id)) {
        // A new state makes the load follow the task again, but only on a visible card. m_task is
        // assigned first, so that the load sees the new state and not the old one.
        if (stored->state != m_task.state && isVisible()) {
            m_task = *stored;
            m_load->follow(m_task);
        }
        m_task = *stored;
    }
    // Taken anew on every refresh, even one that builds nothing, so that the filter in the
    // constructor matches the task as it is now.
    m_reads = CardReads::ofTask(m_task, m_services.facts());
    TaskCardLook look = TaskCardFacts::look(m_task, m_load->loaded(), m_stepsExpanded, m_services.statusLine(m_task),
                                            m_services.facts());
    std::vector<ActionLook> actions;
    // Flattened into plain values that can be compared with the previous list and that outlast the
    // vector returned by the services.
    for (const ResultAction& action : m_services.taskActions(m_task))
        actions.push_back({action.id, action.title(), action.symbol, int(action.emphasis), action.disabledReason});
    const bool readOnly = m_services.readOnly();
    // Most notices change nothing on this card, and rebuilding for them would replace every label
    // and drop, for example, a text selection. m_built is needed because a first look could equal
    // the default one.
    if (m_built && look == m_look && actions == m_actions && readOnly == m_readOnly)
        return;
    m_look = std::move(look);
    m_actions = std::move(actions);
    m_readOnly = readOnly;
    rebuild();
    if (m_explain)
        m_services.updateExplainRow(m_explain, m_task, m_load->loaded().manifest);
}

// The order matters: carry the lasting buttons out, delete the old content, assemble the new one,
// then hand it to the card. The sections appear in the order in which they are added here.
void TaskCard::rebuild()
{
    // The details and close controls live on (a confirmation open on them survives).
    m_details->setParent(this);
    m_details->hide();
    if (m_close) {
        m_close->setParent(this);
        m_close->hide();
    }
    // Deletes all child widgets with it. Had the two buttons not been moved out above, m_details
    // and m_close would now dangle. On the first build the pointer is null and nothing happens.
    delete m_content;
    m_content = new QWidget(m_card->surface());
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header(m_content));
    // The section methods for optional parts dereference without checking, so these conditions
    // must stay in front of the calls.
    if (m_look.whyStopped)
        layout->addWidget(whyStopped(m_content));
    if (m_look.showsSteps)
        layout->addWidget(steps(m_content));
    if (m_look.nowLine)
        layout->addWidget(now(m_content));
    if (!m_look.planSteps.empty())
        layout->addWidget(plan(m_content));
    layout->addWidget(actions(m_content));
    m_card->setContent(m_content);
    // Shown now, not on the layout's later turn: the card measures and draws at once.
    m_content->show();
    ++m_builds;
    m_built = true;
}

QWidget* TaskCard::header(QWidget* parent) const
{
    auto* box = row(parent, 12);
    box->setObjectName(QStringLiteral("taskCard.header"));
    box->layout()->setContentsMargins(15, 14, 15, 12);
    auto* left = column(box, 4);
    auto* status = new kit::Eyebrow(m_look.statusWord, cardlook::accentGreen(), left);
    status->setObjectName(QStringLiteral("taskCard.status"));
    left->layout()->addWidget(status);
    auto* title = cardlook::text(m_look.title, 14, QFont::DemiBold, kit::colors::textPrimary(), left);
    title->setObjectName(QStringLiteral("taskCard.title"));
    QFont titleFont = title->font();
    // Minus 0.14 pixels per letter, one hundredth of the 14 pixel size, sets the title slightly
    // tighter.
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.14);
    title->setFont(titleFont);
    left->layout()->addWidget(title);
    // The running time takes precedence: a look with both values shows "Working for" and not the
    // status line.
    if (m_look.workingSince) {
        auto* since = row(left, 5, Qt::AlignVCenter | Qt::AlignLeft);
        since->setObjectName(QStringLiteral("taskCard.since"));
        since->layout()->addWidget(cardlook::text(uiText("Working for"), 11, QFont::Normal, cardlook::secondaryGrey(), since));
        auto* elapsed = new kit::ElapsedLabel(*m_look.workingSince, kit::fonts::themeFont(11, QFont::Normal),
                                              cardlook::secondaryGrey(), since);
        elapsed->setObjectName(QStringLiteral("taskCard.elapsed"));
        since->layout()->addWidget(elapsed);
        // Takes up the remaining width, so the words and the time stay together on the left.
        static_cast<QHBoxLayout*>(since->layout())->addStretch(1);
        left->layout()->addWidget(since);
    } else if (m_look.statusLine) {
        auto* line = cardlook::text(*m_look.statusLine, 11, QFont::Normal, cardlook::secondaryGrey(), left);
        line->setObjectName(QStringLiteral("taskCard.statusLine"));
        left->layout()->addWidget(line);
    }
    auto* layout = static_cast<QHBoxLayout*>(box->layout());
    layout->addWidget(left, 1);
    layout->addSpacing(8);
    // An unknown symbol name gives an empty optional. Text colour and background come from the
    // same tone, so they match.
    auto* pill = new kit::StatePill(m_look.pill.text, cardlook::kitSymbol(m_look.pill.symbol),
                                    cardlook::tint(m_look.pill.tone), cardlook::wash(m_look.pill.tone), box);
    pill->setObjectName(QStringLiteral("taskCard.pill"));
    pill->setProperty("symbol", m_look.pill.symbol);
    layout->addWidget(pill, 0, Qt::AlignTop);
    return box;
}

// Needs m_look.whyStopped to be set, which rebuild() checks. The text can be selected with the
// mouse, for copying.
QWidget* TaskCard::whyStopped(QWidget* parent) const
{
    auto* content = row(parent, 9);
    auto* icon = new CardGlyph(m_look.whyStoppedSymbol, cardlook::secondaryGrey(), 11, content);
    icon->setObjectName(QStringLiteral("taskCard.whyStoppedIcon"));
    auto* iconBox = column(content, 0);
    // Lowers the mark by two pixels, towards the middle of the text's first line.
    iconBox->layout()->setContentsMargins(0, 2, 0, 0);
    iconBox->layout()->addWidget(icon);
    content->layout()->addWidget(iconBox);
    auto* text = cardlook::text(*m_look.whyStopped, 11, QFont::Normal, cardlook::mutedText(), content);
    text->setObjectName(QStringLiteral("taskCard.whyStopped"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    static_cast<QHBoxLayout*>(content->layout())->addWidget(text, 1);
    return cardlook::section(content, 15, 11, parent);
}

// Shows either one button with the current step and its count, or a row for every step. Collapsing
// needs a current step; without one the full list appears even if the look asks for the short
// form.
QWidget* TaskCard::steps(QWidget* parent)
{
    auto* content = column(parent, 0);
    content->setObjectName(QStringLiteral("taskCard.steps"));
    if (m_look.stepsCollapsed && m_look.current) {
        auto* button = new kit::RowButton(false, 6, content);
        button->setObjectName(QStringLiteral("taskCard.collapsedSteps"));
        button->setToolTip(uiText("Show every step").toHtmlEscaped());
        auto* inner = new QHBoxLayout(button);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(8);
        inner->addWidget(new MilestoneRow(*m_look.current, button));
        // With stepIndex 3 and five milestones this reads "step 3 of 5"; the index is printed as
        // it stands, so it has to count from one.
        auto* count = cardlook::text(uiText("step %lld of %lld", {QString::number(m_look.stepIndex),
                                                                  QString::number(m_look.milestones.size())}),
                                     10.5, QFont::Normal, cardlook::secondaryGrey(), button);
        count->setObjectName(QStringLiteral("taskCard.stepCount"));
        count->setWordWrap(false);
        inner->addWidget(count);
        inner->addStretch(1);
        connect(button, &QAbstractButton::clicked, this, [this] {
            // The flag goes into TaskCardFacts::look, so the refresh gets a different look and
            // rebuilds with it.
            m_stepsExpanded = true;
            refresh();
        });
        content->layout()->addWidget(button);
    } else {
        for (const WorkMilestone& milestone : m_look.milestones)
            content->layout()->addWidget(new MilestoneRow(milestone, content));
    }
    return cardlook::section(content, 15, 8, parent);
}

// Needs m_look.nowLine to be set. An end time is shown as a countdown and then the detail is left
// out.
QWidget* TaskCard::now(QWidget* parent) const
{
    auto* content = row(parent, 9);
    auto* label = cardlook::text(uiText("Now"), 11.5, QFont::DemiBold, cardlook::accentGreen(), content);
    label->setWordWrap(false);
    content->layout()->addWidget(label);
    auto* lines = column(content, 2);
    auto* text = cardlook::text(m_look.nowText, 11.5, QFont::Medium, cardlook::mutedText(), lines);
    text->setObjectName(QStringLiteral("taskCard.nowText"));
    lines->layout()->addWidget(text);
    if (m_look.nowLine->until) {
        auto* countdown = new kit::CountdownLabel(*m_look.nowLine->until, kit::fonts::themeFont(11, QFont::Normal),
                                                  cardlook::secondaryGrey(), lines);
        countdown->setObjectName(QStringLiteral("taskCard.countdown"));
        lines->layout()->addWidget(countdown);
    } else if (m_look.nowLine->detail && !m_look.nowLine->detail->isEmpty()) {
        // At most three lines of it.
        const QStringList detailLines = m_look.nowLine->detail->split(QLatin1Char('\n'));
        // Five lines of detail are cut to the first three. As the label also wraps, three long
        // lines could still fill more rows, so its height is limited too: at a line spacing of 14
        // that is 14 * 3 + 2 = 44 pixels.
        auto* detail = cardlook::text(detailLines.mid(0, 3).join(QLatin1Char('\n')), 11, QFont::Normal,
                                      cardlook::secondaryGrey(), lines);
        detail->setObjectName(QStringLiteral("taskCard.nowDetail"));
        detail->setMaximumHeight(detail->fontMetrics().lineSpacing() * 3 + 2);
        lines->layout()->addWidget(detail);
    }
    static_cast<QHBoxLayout*>(content->layout())->addWidget(lines, 1);
    QWidget* box = cardlook::section(content, 15, 10, parent);
    // The section's padded part sits on the green band.
    QWidget* padded = content->parentWidget();
    // Without this Qt would not paint the background role of a plain child widget, and the colour
    // set below would not show. The parent is the padded part only after section() has moved the
    // content into it.
    padded->setAutoFillBackground(true);
    kit::ThemeInk::apply(padded, {{padded->backgroundRole(), kit::colors::accentWash()}});
    return box;
}

// Opens and closes in place, without a refresh. m_planOpen remembers the choice, so a later
// rebuild brings the list back as the user left it.
QWidget* TaskCard::plan(QWidget* parent)
{
    auto* content = column(parent, 8);
    auto* toggle = new QToolButton(content);
    toggle->setObjectName(QStringLiteral("taskCard.planToggle"));
    toggle->setAutoRaise(true);
    toggle->setCheckable(true);
    toggle->setChecked(m_planOpen);
    toggle->setArrowType(m_planOpen ? Qt::DownArrow : Qt::RightArrow);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The text is doubled for ampersands because a tool button, like any Qt button, reads a single
    // one as a shortcut mark.
    toggle->setText(cardlook::buttonText(
        uiText("What this covers · %lld steps", {QString::number(qint64(m_look.planSteps.size()))})));
    toggle->setFont(kit::fonts::themeFont(10.5, QFont::Normal));
    content->layout()->addWidget(toggle);
    auto* list = column(content, 6);
    list->setObjectName(QStringLiteral("taskCard.planSteps"));
    for (std::size_t i = 0; i < m_look.planSteps.size(); ++i) {
        auto* step = row(list, 8);
        // The index counts from 0 and the label from 1: the first step is shown as "1".
        auto* number = cardlook::text(uiText("%lld", {QString::number(qint64(i + 1))}), 9.5, QFont::Normal,
                                      cardlook::secondaryGrey(), step);
        // A fixed, right-aligned column lets the step texts start at the same place.
        number->setFixedWidth(12);
        number->setAlignment(Qt::AlignRight | Qt::AlignTop);
        step->layout()->addWidget(number);
        static_cast<QHBoxLayout*>(step->layout())
            ->addWidget(cardlook::text(m_look.planSteps[i], 12, QFont::Normal, kit::colors::textTertiary(), step), 1);
        list->layout()->addWidget(step);
    }
    list->setVisible(m_planOpen);
    content->layout()->addWidget(list);
    // Capturing the two raw pointers works because toggle and list belong to the same content and
    // go together, and the connection ends with the toggle.
    connect(toggle, &QToolButton::toggled, this, [this, toggle, list](bool open) {
        m_planOpen = open;
        toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        list->setVisible(open);
    });
    return cardlook::section(content, 15, 9, parent);
}

QWidget* TaskCard::actions(QWidget* parent)
{
    auto* content = row(parent, 7, Qt::AlignVCenter);
    content->setObjectName(QStringLiteral("taskCard.actions"));
    auto* layout = static_cast<QHBoxLayout*>(content->layout());
    // Changing the parent hides a widget, and rebuild() has hidden it as well, so it must be shown
    // again.
    m_details->setParent(content);
    m_details->show();
    layout->addWidget(m_details);
    // Asked for only while there is none, so a button once made is kept over all later builds and
    // just told whether the worker runs. If the services return null, they are asked again at the
    // next build.
    if (!m_close)
        m_close = m_services.makeCloseButton(m_task, m_look.workerRunning, this);
    if (m_close) {
        m_services.setCloseRunning(m_close, m_look.workerRunning);
        m_close->setParent(content);
        m_close->show();
        layout->addWidget(m_close);
    }
    // The result actions stand at the trailing end and wrap onto more lines when the row is
    // too narrow for them: squeezed, their titles would be cut.
    auto* trailing = new QWidget(content);
    trailing->setObjectName(QStringLiteral("taskCard.resultActions"));
    auto* buttons = new kit::WrappingHStack(7, 7, 100000, trailing);
    buttons->setTrailing(true);
    // The stretch gives this part all the width the two buttons leave, which is the width its
    // buttons wrap in.
    layout->addWidget(trailing, 1);
    for (const ActionLook& action : m_actions) {
        auto* button = new kit::OrvaneButton(cardlook::buttonText(action.title), roleOf(action.emphasis), trailing);
        button->setSymbol(cardlook::kitSymbol(action.symbol));
        const QString name = QStringLiteral("task-action-") + action.id;
        button->setObjectName(name);
        button->setAccessibleName(name);
        // The tooltip gives the reason when the action is disabled, otherwise the title. It is
        // escaped as HTML, while the button's own text needs its ampersands doubled instead.
        button->setToolTip(action.disabledReason.value_or(action.title).toHtmlEscaped());
        // Either cause is enough to disable the button: a read-only chat or a reason given by the
        // action.
        button->setEnabled(!m_readOnly && !action.disabledReason);
        // The id is copied because action is a reference into m_actions, which the next refresh
        // may replace. m_task is read at the click, so perform() gets the task as last refreshed.
        const QString id = action.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { m_services.perform(m_task, id); });
        buttons->addWidget(button);
    }
    return cardlook::section(content, 10, 9, parent);
}

// Starts the load that hideEvent stops. Notices still refresh a hidden card, so m_task is already
// current when the load begins.
void TaskCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_load->start(m_task);
}

void TaskCard::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_load->stop();
}

} // namespace orvane
