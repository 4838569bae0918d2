/*
 * Shows a task's result as a clickable card with an explanation under it, and keeps both in step
 * with the backlog. `ReportEntry::setEntry` looks up the entry's task and hands it to the card,
 * which shows what the task alone can tell while the manifest is read in the background. When the
 * answer arrives, the card redraws and emits `manifestChanged`, and the entry then gives the
 * explanation the task together with its manifest. Backlog changes that concern the entry run
 * through `setEntry` again with the stored entry.
 */
#include "chat/views/entries/ReportEntry.h"

#include "chat/find/ConversationContext.h"
#include "chat/views/entries/CardParts.h"
#include "chat/views/entries/ExplainRow.h"
#include "engine/process/Background.h"
#include "kit/Buttons.h"
#include "kit/Transitions.h"
#include "model/common/UiText.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace ReportCardText {

// Only a missing title falls back to the task's; one that is present but empty is returned as it
// is.
QString title(const BacklogTask& task, const std::optional<ReportManifest>& manifest)
{
    if (manifest && manifest->title)
        return *manifest->title;
    return task.title;
}

// The order of the checks matters: a task that ended without changes still shows its manifest's
// summary if there is one, and without a summary it is called an answer even when the format is
// Video.
QString kindLine(const BacklogTask& task, const std::optional<ReportManifest>& manifest)
{
    if (manifest && manifest->summary && !manifest->summary->isEmpty())
        return *manifest->summary;
    if (task.endedWithoutChanges())
        return uiText("An answer, not a change");
    // Also the line shown while the manifest is still being read, so it may change once the read
    // ends.
    if (!manifest)
        return uiText("Reviewed and ready for you");
    switch (manifest->format) {
    case ReportManifest::Format::Photos:
        return uiText("Before and after");
    case ReportManifest::Format::Video:
        return uiText("Recorded walkthrough");
    case ReportManifest::Format::Notes:
        break;
    }
    return uiText("Written report");
}

std::optional<QString> outcomeLine(const BacklogTask& task)
{
    // The report's own words still say what was made; nothing in them says it went in.
    if (task.state == TaskState::Merged)
        return uiText("Merged into the target branch");
    // Makes `refresh` hide the line, so it takes no room in the card.
    return std::nullopt;
}

} // namespace ReportCardText

namespace {
constexpr int kReportIndent = 25;
} // namespace

// Builds the fixed parts of the card. The texts stay empty until `setTask`, and the action buttons
// are added by `refresh`.
ReportCard::ReportCard(EntryEnvironment environment, QWidget* parent)
    : QFrame(parent)
    , m_environment(environment)
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(15, 15, 15, 15);
    top->setSpacing(12);
    m_badge = cards::label(QString(), 17, cards::tints::positive(), this, QFont::Medium);
    m_badge->setFixedSize(42, 42);
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setAutoFillBackground(false);
    top->addWidget(m_badge);
    auto* words = new QVBoxLayout;
    words->setSpacing(3);
    m_title = cards::label(QString(), 14, kit::colors::textPrimary(), this, QFont::DemiBold);
    m_title->setWordWrap(true);
    m_kind = cards::label(QString(), 10.5, kit::colors::textTertiary(), this);
    m_kind->setWordWrap(true);
    m_outcome = cards::label(QString(), 10.5, cards::tints::positive(), this, QFont::Medium);
    m_outcome->setObjectName(QStringLiteral("report.outcome"));
    m_outcome->setWordWrap(true);
    m_outcome->hide();
    words->addWidget(m_title);
    words->addWidget(m_kind);
    words->addWidget(m_outcome);
    top->addLayout(words, 1);
    top->addSpacing(8);
    m_chevron = cards::label(QStringLiteral("›"), 14, kit::colors::textTertiary(), this, QFont::Medium);
    m_chevron->setFixedWidth(14);
    m_chevronShift = new kit::EasedValue(0, this);
    // The label keeps its fixed width of 14, so the growing left margin moves only the glyph and
    // not the words beside it. Rounding turns a shift of 1.6 into 2, where a plain cast would give
    // 1.
    connect(m_chevronShift, &kit::EasedValue::valueChanged, m_chevron,
            [this](qreal shift) { m_chevron->setContentsMargins(int(std::lround(shift)), 0, 0, 0); });
    top->addWidget(m_chevron);
    column->addLayout(top);
    auto* line = new cards::RoundedFrame(0, cards::tints::hairline(), std::nullopt, this);
    line->setFixedHeight(1);
    column->addWidget(line);
    m_actionRow = new QWidget(this);
    m_actionLayout = new QHBoxLayout(m_actionRow);
    m_actionLayout->setContentsMargins(8, 0, 8, 0);
    m_actionLayout->setSpacing(0);
    // Stays the last item of the row: `refresh` inserts the buttons from index 0 on, in front of
    // it, which keeps them together at the left.
    m_actionLayout->addStretch(1);
    column->addWidget(m_actionRow);
}

// The read goes on alone; its answer is dropped with the card.
ReportCard::~ReportCard() = default;

// Read by `refresh` to enable the buttons and again at each click, because the chat may have
// turned read-only since the last refresh.
bool ReportCard::readOnly() const
{
    return m_environment.context && m_environment.context->chatReadOnly();
}

bool ReportCard::loading() const
{
    return m_loading;
}

// Only a task with another id drops the manifest and starts a read. A new state of the same task
// keeps the manifest, so the card's words don't fall back to the task's own for a moment. `m_task`
// has to be set before `load`, which reads it.
void ReportCard::setTask(const BacklogTask& task)
{
    const bool otherTask = !m_task || m_task->id != task.id;
    m_task = task;
    if (otherTask) {
        m_manifest.reset();
        load();
    }
    refresh();
}

void ReportCard::load()
{
    if (!m_environment.operations || !m_task)
        return;
    // If read 1 is still running when another task comes, read 2 raises `m_reads` to 2; the answer
    // to read 1 then finds 1 against 2 and is dropped.
    const quint64 read = ++m_reads;
    m_loading = true;
    const QUuid taskID = m_task->id;
    // The reader is fetched before the background work starts, and the job captures nothing else,
    // so it uses no member of the card. An empty reader counts as no manifest.
    auto reader = m_environment.operations->reportManifestReader(*m_task);
    runInBackground(nullptr, this, [reader]() -> std::optional<ReportManifest> {
        return reader ? reader() : std::nullopt;
    }, [this, read, taskID](std::optional<ReportManifest> manifest) {
        // Comes before `m_loading` is cleared, so an outdated answer can't end the loading state
        // of the newer read.
        if (read != m_reads)
            return;
        m_loading = false;
        if (!m_task || m_task->id != taskID)
            return;
        // A manifest without content reads as none.
        if (manifest && !manifest->hasContent())
            manifest.reset();
        m_manifest = std::move(manifest);
        refresh();
        // Sent after `refresh`, so listeners find the card already up to date, and also when no
        // manifest was found.
        emit manifestChanged();
    });
}

// Writes all that depends on the task and its manifest; runs after each `setTask` and after each
// manifest taken in.
void ReportCard::refresh()
{
    if (!m_task)
        return;
    m_badge->setText(m_task->endedWithoutChanges() ? QStringLiteral("🔍") : QStringLiteral("✓"));
    m_title->setText(ReportCardText::title(*m_task, m_manifest));
    m_kind->setText(ReportCardText::kindLine(*m_task, m_manifest));
    const std::optional<QString> outcome = ReportCardText::outcomeLine(*m_task);
    m_outcome->setText(outcome.value_or(QString()));
    m_outcome->setVisible(outcome.has_value());

    const std::vector<TaskActionItem> actions =
        m_environment.operations ? m_environment.operations->taskActions(*m_task) : std::vector<TaskActionItem>{};
    QStringList keys;
    // One key for each action, from all that its button shows or is named by. The separator keeps
    // neighbors apart: id "a" with title "bc" and id "ab" with title "c" would otherwise give the
    // same key.
    for (const TaskActionItem& a : actions)
        keys << a.id + u'\x1f' + a.title + u'\x1f' + QString::number(int(a.emphasis));
    // With equal keys the buttons stay, so a refresh between press and release doesn't delete the
    // one being clicked.
    if (keys != m_actionKeys) {
        qDeleteAll(m_actions);
        m_actions.clear();
        m_actionKeys = keys;
        int at = 0;
        for (const TaskActionItem& a : actions) {
            // The danger look is kept: it tells a deleting action from the others.
            const kit::ButtonRole role = a.emphasis == TaskActionItem::Emphasis::Primary ? kit::ButtonRole::Primary
                : a.emphasis == TaskActionItem::Emphasis::Danger                       ? kit::ButtonRole::Danger
                                                                                       : kit::ButtonRole::Quiet;
            auto* button = new kit::OrvaneButton(a.title, role, m_actionRow);
            button->setObjectName(QStringLiteral("report.action.") + a.id);
            // Copied because `actions` is gone once `refresh` returns. The task is read from
            // `m_task` at the click, so a kept button acts on its latest state.
            const QString id = a.id;
            connect(button, &QAbstractButton::clicked, this, [this, id] {
                if (m_environment.operations && m_task && !readOnly())
                    m_environment.operations->performTaskAction(*m_task, id);
            });
            m_actionLayout->insertWidget(at++, button);
            m_actions.append(button);
        }
    }
    m_actionRow->setVisible(!m_actions.isEmpty());
    // Outside the key check, because the chat's read-only state can change while the actions stay
    // the same.
    for (QAbstractButton* b : std::as_const(m_actions))
        b->setEnabled(!readOnly());
    update();
}

QString ReportCard::titleText() const
{
    return m_title->text();
}

QString ReportCard::kindText() const
{
    return m_kind->text();
}

// Remembers a left press on the card, without which a release doesn't open the report.
void ReportCard::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void ReportCard::mouseReleaseEvent(QMouseEvent* event)
{
    // Buttons take their own clicks, also when disabled; anything else on the card opens the report.
    bool onButton = false;
    // `childAt` gives the innermost child, which may lie inside a button, so the search climbs
    // through the parents up to the card.
    for (QWidget* w = childAt(event->position().toPoint()); w && w != this; w = w->parentWidget())
        onButton = onButton || qobject_cast<QAbstractButton*>(w) != nullptr;
    // A release outside the card does nothing, so a press can be taken back by dragging away.
    if (m_pressed && !onButton && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())
        && m_environment.operations && m_task)
        m_environment.operations->prepareTaskReport(*m_task);
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
}

// The shift runs to 2 here and back to 0 in `leaveEvent`; the connection made in the constructor
// turns each step into the chevron's margin.
void ReportCard::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    m_chevronShift->animateTo(2, kit::Animation::quick());
    QFrame::enterEvent(event);
}

void ReportCard::leaveEvent(QEvent* event)
{
    m_hovering = false;
    m_chevronShift->animateTo(0, kit::Animation::quick());
    QFrame::leaveEvent(event);
}

void ReportCard::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(shape, cards::tints::card().now());
    kit::strokeInside(p, QRectF(rect()), 12, cards::tints::hairlineStrong().now());
    // The badge's wash is painted by the card, at the place the layout gave the label. Children
    // paint after their parent, so the glyph lands on top; the label must not fill its own
    // background.
    const QRect badge = m_badge->geometry();
    QPainterPath wash;
    wash.addRoundedRect(QRectF(badge), 10, 10);
    p.fillPath(wash, cards::tints::positiveWash().now());
}

ReportEntry::ReportEntry(EntryEnvironment environment, QWidget* parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_card(new ReportCard(environment, this))
    , m_explain(new ExplainRow(environment, ExplainRow::Divider::None, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kReportIndent, 0, 0, 0);
    column->setSpacing(8);
    auto* layout = new QHBoxLayout;
    layout->addWidget(m_card, 1);
    layout->addStretch(0);
    column->addLayout(layout);
    // The task's result in plain words, under its card; it follows the manifest as it arrives.
    column->addWidget(m_explain);
    connect(m_card, &ReportCard::manifestChanged, this, &ReportEntry::explainTask);
    if (environment.operations) {
        // Changes to tool cards touch only the explanation, while task changes may alter the card
        // too and go through `setEntry`.
        environment.operations->watchToolCards(this, [this] { m_explain->refresh(); });
        environment.operations->watchTasks(this, [this](const TaskChanges& changes) {
            if (m_entry && follows(changes))
                setEntry(*m_entry);
        });
    }
}

bool ReportEntry::follows(const TaskChanges& changes) const
{
    if (!m_entry || !m_entry->taskID)
        return false;
    // Asks for the entry's id and not the card's task, so a task that comes back to the backlog
    // gets its card again.
    if (changes.concerns(*m_entry->taskID))
        return true;
    // Whether the task may run again reads the tasks it waits on.
    const std::optional<BacklogTask>& task = m_card->task();
    // With a task A that waits on B, a change to B counts although A itself is the same; a change
    // to an unrelated C does not.
    return task && std::ranges::any_of(task->dependsOn, [&changes](const QUuid& id) { return changes.concerns(id); });
}

// The card keeps its last task after being hidden, so both are checked: a manifest that arrives
// after the task left must not bring the explanation back. `isHidden` stays false for a card shown
// inside an entry that is not on screen yet, where `isVisible` would be false.
void ReportEntry::explainTask()
{
    if (!m_card->task() || m_card->isHidden()) {
        m_explain->hide();
        return;
    }
    m_explain->setTarget(ExplainRow::TaskTarget{*m_card->task(), m_card->manifest()});
}

void ReportEntry::setEntry(const ConversationEntry& entry)
{
    m_entry = entry;
    std::optional<BacklogTask> task;
    if (entry.taskID && m_environment.operations)
        task = m_environment.operations->backlogTask(*entry.taskID);
    // A task that left the backlog leaves no trace in the conversation.
    if (task) {
        m_card->setTask(*task);
        // Must come before `explainTask`, which takes a hidden card to mean that there is no task.
        m_card->show();
        explainTask();
        // Undoes the fixed height of the other branch, which pins both minimum and maximum; with
        // either left at 0 a returning task would not get its full room.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        m_card->hide();
        m_explain->hide();
        setFixedHeight(0);
    }
}

} // namespace orvane
