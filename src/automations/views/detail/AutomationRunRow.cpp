/*
 * Draws one automation run as a row: a status pill, its time and reason, a summary, the buttons
 * that apply and a line for a problem. What is shown is worked out again by refresh: facts gathers
 * what the store and the neighbours say, the run row rules turn that into actions, and
 * rebuildButtons turns the actions into widgets. A click goes through press, which hands the
 * request on at once, opens a dialog, or begins an operation that the row waits for. During that
 * wait m_working disables the buttons and shows the spinner, and the answer clears it and sets or
 * clears the problem. Nothing here listens to the store, so a change there shows only at the next
 * refresh or setRun.
 */
#include "automations/views/detail/AutomationRunRow.h"

#include "automations/presentation/AutomationPresentation.h"
#include "automations/views/detail/RunChangesSheet.h"
#include "automations/views/detail/DetailLook.h"
#include "automations/views/detail/DetailScreenRules.h"
#include "kit/Buttons.h"
#include "kit/Motion.h"
#include "kit/Transitions.h"
#include "kit/Spinner.h"
#include "kit/StatusMarks.h"
#include "kit/WrappingHStack.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/TimeWords.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvane {

namespace {

using Action = RunRowRules::Action;

// The mini spinner with its text, in place of a button while the run's report is written.
QWidget* writingReportMark(const QString& text)
{
    // Made without a parent: rebuildButtons adds the mark to the button flow, and the widget
    // holding that layout then owns it.
    auto* mark = new QWidget;
    auto* layout = new QHBoxLayout(mark);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new kit::Spinner(kit::Spinner::kMini), 0, Qt::AlignVCenter);
    auto* label = new DetailLabel(11, QFont::Normal, kit::colors::textTertiary());
    label->setText(text);
    layout->addWidget(label, 0, Qt::AlignVCenter);
    return mark;
}

} // namespace

// The child widgets are created without parents and are adopted when the layouts holding them are
// installed. No pill is made here, only the slot for it, since its text depends on the run's
// status.
AutomationRunRow::AutomationRunRow(AutomationRun run, bool showsAutomationName, AutomationStore& store,
                                   AutomationDetailNeighbours& neighbours, const TimeWords& words, QWidget* parent)
    : QWidget(parent)
    , m_run(std::move(run))
    , m_showsName(showsAutomationName)
    , m_store(store)
    , m_neighbours(neighbours)
    , m_words(words)
    , m_pillSlot(new QWidget)
    , m_name(new DetailLabel(13, QFont::Medium, kit::colors::textPrimary()))
    , m_time(new DetailLabel(11, QFont::Normal, kit::colors::textTertiary()))
    , m_reason(new DetailLabel(11, QFont::Normal, kit::colors::textFaint()))
    , m_spinner(new kit::Spinner(kit::Spinner::kMini))
    , m_detail(new DetailLabel(13, QFont::Normal, kit::colors::textSecondary()))
    , m_buttons(new QWidget)
    , m_buttonFlow(new kit::WrappingHStack(6, 6, 328))
    , m_problemLine(new QWidget)
    , m_problemText(new DetailLabel(11, QFont::Normal, kit::colors::attention()))
{
    setObjectName(QStringLiteral("automationRunRow"));
    // The slot keeps the pill's place in the header, so refresh can delete one pill and add
    // another without touching the rest of the layout.
    auto* pillLayout = new QHBoxLayout(m_pillSlot);
    pillLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner->hide();
    m_name->setObjectName(QStringLiteral("automationRunRow.name"));
    m_time->setObjectName(QStringLiteral("automationRunRow.time"));
    m_reason->setObjectName(QStringLiteral("automationRunRow.reason"));
    m_detail->setObjectName(QStringLiteral("automationRunRow.detail"));
    m_detail->setWordWrap(true);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // At most three lines of the summary.
    m_detail->setMaximumHeight(QFontMetrics(m_detail->font()).lineSpacing() * 3 + 2);

    auto* header = new QHBoxLayout;
    header->setSpacing(9);
    header->addWidget(m_pillSlot, 0, Qt::AlignVCenter);
    auto* meta = new QHBoxLayout;
    meta->setSpacing(6);
    meta->addWidget(m_name);
    meta->addWidget(m_time);
    meta->addWidget(m_reason);
    header->addLayout(meta);
    header->addStretch(1);
    header->addWidget(m_spinner, 0, Qt::AlignVCenter);

    m_buttons->setLayout(m_buttonFlow);
    m_buttons->setObjectName(QStringLiteral("automationRunRow.actions"));

    m_problemLine->setObjectName(QStringLiteral("automationRunRow.problem"));
    m_problemText->setObjectName(QStringLiteral("automationRunRow.problemText"));
    m_problemText->setWordWrap(true);
    auto* mark = new SymbolMark(kit::Symbol::ExclamationTriangleFill, 14, 10, kit::colors::attention());
    auto* dismiss = new kit::IconButton(kit::Symbol::XMark, 16, 8, kit::colors::textSecondary());
    dismiss->setObjectName(QStringLiteral("automationRunRow.dismiss"));
    dismiss->setToolTip(uiText("Dismiss"));
    dismiss->setAccessibleName(uiText("Dismiss"));
    // Dismissing clears only the message. The run and its buttons stay as they are.
    connect(dismiss, &QAbstractButton::clicked, this, [this] { setProblem(std::nullopt); });
    auto* problem = new QHBoxLayout(m_problemLine);
    problem->setContentsMargins(0, 0, 0, 0);
    problem->setSpacing(6);
    problem->addWidget(mark, 0, Qt::AlignTop);
    problem->addWidget(m_problemText, 1);
    problem->addWidget(dismiss, 0, Qt::AlignTop);
    // Hidden until setProblem has something to show, so a row without a problem gives it no space.
    m_problemLine->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(7);
    column->addLayout(header);
    column->addWidget(m_detail);
    column->addWidget(m_buttons);
    column->addWidget(m_problemLine);
    // Comes last because refresh needs the pill slot's layout and the button flow to be in place.
    refresh();
}

// Replaces only the run. A pending operation and a shown problem are left alone, so a row waiting
// for an answer stays disabled when its run is updated.
void AutomationRunRow::setRun(AutomationRun run)
{
    m_run = std::move(run);
    refresh();
}

// Asks the neighbours only what the run's state makes meaningful, and leaves the other facts at
// their defaults. A report takes precedence: for a finished run that has one, writingReport and
// hasArtifacts stay false, even if there are artifacts too.
RunRowRules::Facts AutomationRunRow::facts() const
{
    RunRowRules::Facts f;
    f.chatWantsAnswer = m_run.chatID && m_neighbours.chatWantsAnswer(m_run);
    f.heldForReadiness = m_run.state == AutomationRun::State::Preparing && m_neighbours.heldForReadiness(m_run);
    if (m_run.state == AutomationRun::State::Finished) {
        f.stillWorking = m_neighbours.stillWorkingRefusal(m_run);
        f.hasReport = m_neighbours.hasReport(m_run);
        f.writingReport = !f.hasReport && m_neighbours.writingReport(m_run);
        f.hasArtifacts = !f.hasReport && m_neighbours.hasArtifacts(m_run);
    }
    if (m_run.workspaceID)
        f.copy = m_store.workCopy(*m_run.workspaceID);
    return f;
}

void AutomationRunRow::refresh()
{
    const RunRowRules::Facts f = facts();
    const AutomationRunStatus status = AutomationPresentation::runStatus(
        m_run, f.chatWantsAnswer ? AutomationPresentation::ChatWantsAnswer::Yes : AutomationPresentation::ChatWantsAnswer::No,
        f.heldForReadiness ? AutomationPresentation::HeldBack::Yes : AutomationPresentation::HeldBack::No);
    // The pill is replaced only when the status text differs, so a refresh that leaves the status
    // alone keeps the same widget.
    if (!m_pill || static_cast<kit::StatePill*>(m_pill)->text() != status.text) {
        delete m_pill;
        m_pill = new kit::StatePill(status.text, detaillook::symbol(status.systemImage), detaillook::color(status.tint),
                                    detaillook::color(status.wash));
        m_pill->setObjectName(QStringLiteral("automationRunRow.status"));
        m_pillSlot->layout()->addWidget(m_pill);
    }

    // The name needs both the row's option and a record in the store; if either is lacking, the
    // label is hidden.
    std::optional<Automation> automation;
    if (m_showsName)
        automation = m_store.automation(m_run.automationID);
    m_name->setVisible(automation.has_value());
    if (automation)
        m_name->setText(automation->name);
    m_time->setText(DetailScreenRules::runMoment(m_run, m_words));
    m_reason->setText(QStringLiteral("\u00b7 ") + AutomationPresentation::current().reasonText(m_run.reason));

    const std::optional<QString> line = AutomationPresentation::summaryLine(m_run);
    m_detail->setVisible(line.has_value());
    m_detail->setText(line.value_or(QString()));

    rebuildButtons(f);
    // Disabling the container disables all the buttons in it, including those rebuildButtons has
    // just added, so this holds whether or not they were rebuilt.
    m_buttons->setEnabled(!m_working);
    m_spinner->setVisible(m_working);
}

// Compares the wanted buttons with those from the last build and leaves the widgets alone when
// nothing has changed, so routine refreshes do not replace a button under the pointer.
void AutomationRunRow::rebuildButtons(const RunRowRules::Facts& f)
{
    const std::vector<Action> actions = RunRowRules::actions(m_run, f, m_neighbours);
    QStringList labels;
    for (Action action : actions) {
        const RunRowRules::Button b = RunRowRules::button(action, m_run, f);
        // The role goes into the key with the label, so a button that keeps its words but changes
        // its role is built again. For example, the label Open with role value 1 gives Open1, and
        // with role value 2 gives Open2.
        labels << b.label + QString::number(int(b.role));
    }
    m_buttons->setVisible(!actions.empty());
    if (actions == m_actions && labels == m_buttonLabels)
        return;
    m_actions = actions;
    m_buttonLabels = labels;
    // Deleting a layout item does not delete its widget, so both are deleted here.
    while (QLayoutItem* item = m_buttonFlow->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (Action action : actions) {
        const RunRowRules::Button b = RunRowRules::button(action, m_run, f);
        QWidget* control = nullptr;
        if (action == Action::WritingReport) {
            control = writingReportMark(b.label);
        } else {
            auto* button = new kit::OrvaneButton(b.label, b.role);
            // The paragraph tag makes Qt treat the help as rich text, which wraps long tooltips.
            // Escaping keeps characters such as a less-than sign as plain text.
            if (!b.help.isEmpty())
                button->setToolTip(QStringLiteral("<p>%1</p>").arg(b.help.toHtmlEscaped()));
            connect(button, &QAbstractButton::clicked, this, [this, action] { press(action); });
            control = button;
        }
        control->setObjectName(QStringLiteral("automationRunRow.action.%1").arg(int(action)));
        // actionButton finds the control again by this property, so each control must carry it,
        // the writing mark included.
        control->setProperty("runAction", int(action));
        m_buttonFlow->addWidget(control);
    }
}

QMessageBox* AutomationRunRow::discardQuestion() const
{
    return m_discard;
}

RunChangesSheet* AutomationRunRow::changesSheet() const
{
    return m_sheet;
}

// Searches the controls now in the flow and gives null when the action is not offered. For
// WritingReport the result is the spinner mark, not a button.
QWidget* AutomationRunRow::actionButton(Action action) const
{
    for (int i = 0; i < m_buttonFlow->count(); ++i) {
        QWidget* w = m_buttonFlow->itemAt(i)->widget();
        if (w && w->property("runAction").toInt() == int(action))
            return w;
    }
    return nullptr;
}

// Merge and MarkHandled start an operation at once, and Discard does so only after its question is
// confirmed. The other actions are passed on without the row waiting for a result.
void AutomationRunRow::press(Action action)
{
    if (m_working)
        return;
    switch (action) {
    case Action::Start: RunRowRules::start(m_store, m_run.id, m_neighbours); break;
    case Action::Skip: m_neighbours.skipRun(m_run.id); break;
    case Action::Open: m_neighbours.openRunChat(m_run); break;
    case Action::Stop: m_neighbours.stopRun(m_run.id); break;
    case Action::Readiness: m_neighbours.showReadiness(); break;
    case Action::Changes: showChanges(); break;
    case Action::ShowCopy:
        // The copy is looked up at the moment of the press; if its record is gone, nothing
        // happens.
        if (m_run.workspaceID) {
            if (const auto copy = m_store.workCopy(*m_run.workspaceID))
                m_neighbours.revealRunCopy(*copy);
        }
        break;
    case Action::Merge: startOperation(&AutomationDetailNeighbours::mergeRunCopy, true); break;
    case Action::MarkHandled: startOperation(&AutomationDetailNeighbours::markRunHandled, false); break;
    case Action::Discard: askDiscard(); break;
    case Action::Report: m_neighbours.openRunReport(m_run); break;
    case Action::WritingReport: break;
    case Action::Evidence: m_neighbours.openRunArtifacts(m_run); break;
    }
}

// Runs one neighbour method that reports back through a callback: an empty answer means success, a
// text is the problem to show. The row stays busy until the callback comes, so an operation must
// answer on failure too, or the buttons remain disabled.
void AutomationRunRow::startOperation(void (AutomationDetailNeighbours::*operation)(const AutomationRun&,
                                                                                   AutomationDetailNeighbours::Answer),
                                      bool toastAfterMerge)
{
    m_working = true;
    refresh();
    const QPointer<AutomationRunRow> self(this);
    // A copy of the run as it was at the start, because setRun may replace m_run before the answer
    // arrives.
    const AutomationRun run = m_run;
    (m_neighbours.*operation)(run, [self, run, toastAfterMerge](std::optional<QString> problem) {
        // The row may be gone by the time the operation answers.
        if (!self)
            return;
        self->m_working = false;
        // Noted first because problem is moved away on the next line. On success that line passes
        // an empty value, which clears a problem left by an earlier attempt.
        const bool failed = problem.has_value();
        self->setProblem(std::move(problem));
        if (!failed && toastAfterMerge) {
            std::optional<WorkCopy> copy;
            if (run.workspaceID) {
                copy = self->m_store.workCopy(*run.workspaceID);
                if (copy)
                    copy = self->m_store.workCopy(copy->id);
            }
            // The toast is built from the copy's record as it stands after the merge, and the
            // rules may give no text, in which case none is posted.
            if (const std::optional<QString> text = RunRowRules::mergeToast(copy)) {
                ToastMessage toast;
                toast.text = *text;
                toast.kind = ToastMessage::Kind::Info;
                self->m_neighbours.postToast(std::move(toast));
            }
        }
        // Needed after m_working is cleared: it enables the buttons, hides the spinner and reads
        // the facts the operation may have changed.
        self->refresh();
    });
}

// Handles four cases: none to some shows the line, some to none hides it, some to a different text
// cross-fades, and the same text again does nothing.
void AutomationRunRow::setProblem(std::optional<QString> problem)
{
    const bool was = m_problem.has_value();
    const bool changed = m_problem != problem;
    m_problem = std::move(problem);
    // The line fades in and out over 0.25 s; it is there or gone for the layout at once, so
    // the row closes up without waiting for the fade. A new text over an old one cross-fades.
    const kit::Animation fade = kit::Animation::standard();
    if (was && m_problem) {
        if (changed)
            kit::crossFade(m_problemLine, fade, [this] { m_problemText->setText(*m_problem); });
        return;
    }
    // When the problem is cleared the label keeps its old text, so the words are still there while
    // the line fades out.
    if (m_problem)
        m_problemText->setText(*m_problem);
    kit::setVisibleAnimated(m_problemLine, m_problem.has_value(), fade);
}

// Opens the question and returns at once; the discard itself starts from the button's click. While
// a question is open, asking again does nothing.
void AutomationRunRow::askDiscard()
{
    if (m_discard)
        return;
    std::optional<WorkCopy> copy;
    if (m_run.workspaceID)
        copy = m_store.workCopy(*m_run.workspaceID);
    auto* box = new QMessageBox(QMessageBox::Warning, RunRowRules::discardTitle(), RunRowRules::discardMessage(copy),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("automationRunRow.discardQuestion"));
    // Keeps Qt from reading anything in the message as markup.
    box->setTextFormat(Qt::PlainText);
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* discard = box->addButton(uiText("Discard changes"), QMessageBox::DestructiveRole);
    discard->setObjectName(QStringLiteral("automationRunRow.discardConfirm"));
    QPushButton* keep = box->addButton(uiText("Keep"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("automationRunRow.discardKeep"));
    // Keep is both the default and the escape button, so neither Enter on opening nor Escape
    // discards anything.
    box->setDefaultButton(keep);
    box->setEscapeButton(keep);
    connect(discard, &QAbstractButton::clicked, this,
            [this] { startOperation(&AutomationDetailNeighbours::discardRunCopy, false); });
    m_discard = box;
    box->open();
}

// Does nothing when a sheet is already open or the run has no workspace, so pressing twice does
// not stack two sheets.
void AutomationRunRow::showChanges()
{
    if (m_sheet || !m_run.workspaceID)
        return;
    const std::optional<WorkCopy> copy = m_store.workCopy(*m_run.workspaceID);
    // The record went between the press and now: there is nothing to show.
    if (!copy)
        return;
    // Owned by the row: it goes with the row (and with the neighbours it loads through).
    auto* sheet = new RunChangesSheet(*copy, m_run, m_neighbours, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    sheet->open();
}

} // namespace orvane
