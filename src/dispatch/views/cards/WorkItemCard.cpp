/*
 * Draws one work item as a framed card, or hands the whole space to a TaskCard when the computed
 * look carries a task. Service notifications lead to refresh(), which works out a fresh look and
 * calls rebuild() when that look or the read-only flag differs from what is on screen. rebuild()
 * throws the old content away and makes it again from m_look, so the look must be stored before it
 * runs. Three things outlive a rebuild: the frame, the close button and a task card that still
 * shows the same task. Clicks go out through the services, and the card changes when a later
 * refresh finds a new look.
 */
#include "dispatch/views/cards/WorkItemCard.h"

#include "dispatch/views/cards/CardGlyph.h"
#include "dispatch/views/cards/CardLook.h"
#include "dispatch/views/cards/CardServices.h"
#include "dispatch/views/cards/StreamRow.h"
#include "dispatch/views/cards/TaskCard.h"
#include "kit/Buttons.h"
#include "kit/Cards.h"
#include "kit/StatusMarks.h"
#include "kit/ThemeInk.h"
#include "kit/WrappingHStack.h"
#include "model/common/UiText.h"

#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvane {

// Sets up the empty outer layout, subscribes to the services and draws the first look. The layout
// has to exist before the closing refresh(), because rebuild() fetches it back through layout().
WorkItemCard::WorkItemCard(const WorkItem& item, TaskCardServices& services, QWidget* parent)
    : QWidget(parent)
    , m_item(item)
    , m_services(services)
{
    setObjectName(QStringLiteral("workItemCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_services.watch(this, [this] { refresh(); });
    // The filter uses m_reads as the last refresh left it, so a change naming tasks outside that
    // set costs no recomputation.
    m_services.watchTasks(this, [this](const TaskChanges& changes) {
        if (m_reads.follows(changes, m_services.facts()))
            refresh();
    });
    // The card reads its own item only.
    m_services.watchItems(this, [this](const ItemChanges& changes) {
        if (changes.concerns(m_item.id))
            refresh();
    });
    refresh();
}

// Replaces m_item with the stored one, recomputes the look and redraws on a difference. When the
// store no longer returns the item, the last known copy stays and the card goes on showing it.
void WorkItemCard::refresh()
{
    if (auto stored = m_services.workItem(m_item.id))
        m_item = std::move(*stored);
    // Renewed before the early return below: the set of tasks the item depends on can change while
    // the look stays equal, and an old set would make the task watcher miss later changes.
    m_reads = CardReads::ofItem(m_item, m_services.facts());
    WorkItemCardLook look = WorkItemCardFacts::look(m_item, m_services.facts());
    const bool readOnly = m_services.readOnly();
    // m_built forces the first build, even if the computed look happens to equal a
    // default-constructed one. The read-only flag is compared separately because it decides which
    // buttons are enabled.
    if (m_built && look == m_look && readOnly == m_readOnly)
        return;
    m_look = std::move(look);
    m_readOnly = readOnly;
    rebuild();
}

// Switches between the two forms of the card and fills the chosen one. At most one of m_card and
// m_taskCard is non-null afterwards.
void WorkItemCard::rebuild()
{
    ++m_builds;
    m_built = true;
    // The cast holds because the constructor installed a QVBoxLayout on this widget.
    auto* outer = static_cast<QVBoxLayout*>(layout());
    if (m_look.taskCard) {
        // The task's own card, kept while it is the same task: its loads and folds live on.
        if (m_card) {
            // The close button sits inside the footer, so it moves out before the frame is
            // deleted; otherwise it would be destroyed with it and m_close would dangle. Changing
            // the parent also hides it, so it does not show beside the task card.
            if (m_close)
                m_close->setParent(this);
            delete m_card;
            m_card = nullptr;
            // The content and the priority button went down with the frame. Clearing both pointers
            // keeps a later switch back from deleting the content a second time.
            m_content = nullptr;
            m_priority = nullptr;
        }
        // A task card belongs to one task id. If the look moves from task A to task B, A's card is
        // deleted and a new one made; if it stays on A, setTask() below passes the new data in.
        if (m_taskCard && m_taskCard->task().id != m_look.taskCard->id) {
            delete m_taskCard;
            m_taskCard = nullptr;
        }
        if (!m_taskCard) {
            m_taskCard = new TaskCard(*m_look.taskCard, m_services, this);
            outer->addWidget(m_taskCard);
            // A child added to a parent that is already visible starts hidden, so it is shown
            // explicitly.
            m_taskCard->show();
        } else {
            m_taskCard->setTask(*m_look.taskCard);
        }
        return;
    }
    delete m_taskCard;
    m_taskCard = nullptr;
    // The frame is made once and kept while the item is drawn in this form; later rebuilds replace
    // just what is inside it.
    if (!m_card) {
        m_card = new kit::Card(12, kit::colors::panel(), kit::colors::lineStrong(), kit::Card::Shadow::No, this);
        outer->setContentsMargins(kLeadingInset, 0, 0, 0);
        outer->addWidget(m_card);
    }
    // Taken out of the old footer before the content is deleted, and hidden until footer() places
    // it again.
    if (m_close) {
        m_close->setParent(this);
        m_close->hide();
    }
    // Deletes the old header, rows and footer together, the priority button among them, hence the
    // reset of m_priority. On the first build the pointer is null and delete does nothing.
    delete m_content;
    m_priority = nullptr;
    m_content = new QWidget(m_card->surface());
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header(m_content));
    layout->addWidget(cardlook::hairline(m_content));
    auto* streams = new QWidget(m_content);
    streams->setObjectName(QStringLiteral("workItemCard.streams"));
    auto* streamLayout = new QVBoxLayout(streams);
    streamLayout->setContentsMargins(0, 0, 0, 0);
    streamLayout->setSpacing(0);
    // Lines go between rows, not around them: three streams give two lines, one stream gives none.
    for (std::size_t i = 0; i < m_look.streams.size(); ++i) {
        if (i > 0)
            streamLayout->addWidget(cardlook::hairline(streams));
        streamLayout->addWidget(new StreamRow(m_look.streams[i], m_services, streams));
    }
    layout->addWidget(streams);
    if (m_look.showsVariants) {
        layout->addWidget(cardlook::hairline(m_content));
        layout->addWidget(variantsRow(m_content));
    }
    layout->addWidget(cardlook::hairline(m_content));
    layout->addWidget(footer(m_content));
    m_card->setContent(m_content);
    // Shown now, not on the layout's later turn: the card measures and draws at once.
    m_content->show();
}

// Builds the top part from m_look alone: kind and urgency, title and counts on the left, the state
// pill on the right.
QWidget* WorkItemCard::header(QWidget* parent) const
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("workItemCard.header"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(15, 14, 15, 12);
    layout->setSpacing(12);
    layout->setAlignment(Qt::AlignTop);
    auto* left = new QWidget(box);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(4);

    auto* kindLine = new QWidget(left);
    auto* kindLayout = new QHBoxLayout(kindLine);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->setSpacing(6);
    auto* kind = new kit::Eyebrow(m_look.kindWord, cardlook::accentGreen(), kindLine);
    kind->setObjectName(QStringLiteral("workItemCard.kind"));
    kindLayout->addWidget(kind);
    if (m_look.urgent) {
        auto* chip = new kit::CapsuleLabel(uiText("Urgent").toUpper(), kit::fonts::themeFont(9, QFont::DemiBold),
                                           QMargins(5, 1, 5, 1), kit::colors::problemWash(), kit::colors::problem(),
                                           kindLine);
        chip->setObjectName(QStringLiteral("workItemCard.urgent"));
        kindLayout->addWidget(chip);
    }
    kindLayout->addStretch(1);
    leftLayout->addWidget(kindLine);

    auto* title = cardlook::text(m_look.title, 14, QFont::DemiBold, kit::colors::textPrimary(), left);
    title->setObjectName(QStringLiteral("workItemCard.title"));
    QFont titleFont = title->font();
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.14);
    title->setFont(titleFont);
    leftLayout->addWidget(title);

    auto* counts = new QWidget(left);
    counts->setObjectName(QStringLiteral("workItemCard.counts"));
    auto* countsLayout = new QHBoxLayout(counts);
    countsLayout->setContentsMargins(0, 0, 0, 0);
    countsLayout->setSpacing(6);
    // Adds one count, with a dot before it unless it is the first. Done, failed and deadline texts
    // together give "done · failed · deadline", two dots for three parts. The test relies on the
    // layout being empty at the start, so the stretch must come after the last part.
    const auto part = [&](const QString& text, const kit::ThemeColor& color, const char* name) {
        if (countsLayout->count() > 0) {
            auto* dot = cardlook::text(QStringLiteral("·"), 11, QFont::Normal, cardlook::secondaryGrey(), counts);
            dot->setWordWrap(false);
            countsLayout->addWidget(dot);
        }
        auto* label = cardlook::text(text, 11, QFont::Normal, color, counts);
        label->setWordWrap(false);
        label->setObjectName(QString::fromLatin1(name));
        countsLayout->addWidget(label);
    };
    part(m_look.doneText, cardlook::secondaryGrey(), "workItemCard.done");
    if (m_look.failedText)
        part(*m_look.failedText, kit::colors::problem(), "workItemCard.failed");
    if (m_look.neverStartedText)
        part(*m_look.neverStartedText, kit::colors::attention(), "workItemCard.neverStarted");
    if (m_look.deadlineText)
        part(*m_look.deadlineText, m_look.overdue ? kit::colors::problem() : cardlook::secondaryGrey(),
             "workItemCard.deadline");
    countsLayout->addStretch(1);
    leftLayout->addWidget(counts);

    // The left column takes the spare width, which leaves the pill at its own size at the trailing
    // edge.
    layout->addWidget(left, 1);
    layout->addSpacing(8);
    auto* pill = new kit::StatePill(m_look.pill.text, cardlook::kitSymbol(m_look.pill.symbol),
                                    cardlook::tint(m_look.pill.tone), cardlook::wash(m_look.pill.tone), box);
    pill->setObjectName(QStringLiteral("workItemCard.pill"));
    layout->addWidget(pill, 0, Qt::AlignTop);
    return box;
}

// One wide button that opens the variant gallery for this item; rebuild() adds it when the look
// asks for it.
QWidget* WorkItemCard::variantsRow(QWidget* parent)
{
    auto* button = new kit::RowButton(false, 0, parent);
    button->setObjectName(QStringLiteral("workItemCard.variants"));
    // A button fills its background in its own role (Button, not Window), and in the wash of
    // the appearance shown: one switch of the scheme later as much as now.
    button->setAutoFillBackground(true);
    kit::ThemeInk::apply(button, {{button->backgroundRole(), kit::colors::accentWash()}});
    auto* layout = new QHBoxLayout(button);
    layout->setContentsMargins(15, 11, 15, 11);
    layout->setSpacing(9);
    layout->addWidget(new CardGlyph(QStringLiteral("square.grid.2x2"), cardlook::accentGreen(), 13, button));
    auto* title = cardlook::text(m_look.variantsTitle, 11.5, QFont::Medium, kit::colors::textPrimary(), button);
    title->setObjectName(QStringLiteral("workItemCard.variantsTitle"));
    layout->addWidget(title, 1);
    layout->addWidget(new CardGlyph(QStringLiteral("chevron.right"), cardlook::secondaryGrey(), 11, button));
    const QUuid id = m_item.id;
    connect(button, &QAbstractButton::clicked, this, [this, id] { m_services.showVariantGallery(id); });
    return button;
}

// Builds the button row and sets m_priority. It also creates the close button on first need and
// adopts the existing one on later rebuilds.
QWidget* WorkItemCard::footer(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("workItemCard.footer"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(10, 9, 10, 9);
    layout->setSpacing(7);
    layout->setAlignment(Qt::AlignVCenter);

    m_priority = new QToolButton(box);
    m_priority->setObjectName(QStringLiteral("workItemCard.priority"));
    m_priority->setText(uiText("Priority"));
    m_priority->setAutoRaise(true);
    m_priority->setPopupMode(QToolButton::InstantPopup);
    m_priority->setEnabled(!m_readOnly);
    // The button is the menu's parent because setMenu() does not take ownership; this way the menu
    // goes when the footer is rebuilt.
    auto* menu = new QMenu(m_priority);
    menu->setObjectName(QStringLiteral("workItemCard.priorityMenu"));
    auto* group = new QActionGroup(menu);
    // Choosing an entry moves the check mark at once, while the stored priority changes through
    // the service call.
    group->setExclusive(true);
    const std::pair<WorkPriority, QString> choices[] = {{WorkPriority::Urgent, uiText("Urgent")},
                                                        {WorkPriority::Normal, uiText("Normal")},
                                                        {WorkPriority::WhenFree, uiText("When there is room")}};
    const QUuid id = m_item.id;
    for (const auto& [priority, title] : choices) {
        QAction* action = menu->addAction(cardlook::buttonText(title));
        action->setCheckable(true);
        action->setChecked(priority == m_look.priority);
        action->setData(int(priority));
        group->addAction(action);
        // Copied for the handler, since the loop variable refers to an array that is gone once
        // footer() returns.
        const WorkPriority chosen = priority;
        connect(action, &QAction::triggered, this, [this, chosen, id] {
            // Asked again at the click: m_readOnly dates from the last refresh, and the state may
            // have changed while the menu was open.
            if (!m_services.readOnly())
                m_services.setPriority(chosen, id);
        });
    }
    if (m_look.hasDeadline) {
        menu->addSeparator();
        QAction* clear = menu->addAction(uiText("Clear the deadline"));
        clear->setObjectName(QStringLiteral("workItemCard.clearDeadline"));
        connect(clear, &QAction::triggered, this, [this, id] {
            if (!m_services.readOnly())
                m_services.clearDeadline(id);
        });
    }
    m_priority->setMenu(menu);
    layout->addWidget(m_priority);

    // Made once and then reused. The services may return null, in which case the footer has no
    // close button and the next rebuild asks again.
    if (!m_close)
        m_close = m_services.makeCloseButton(m_item, m_look.workerRunning, this);
    if (m_close) {
        // A reused button still carries the running state of an earlier build, so it is brought up
        // to date here.
        m_services.setCloseRunning(m_close, m_look.workerRunning);
        m_close->setParent(box);
        // Needed after setParent(), which leaves the widget hidden.
        m_close->show();
        layout->addWidget(m_close);
    }
    // Asking for changes and the report stand at the trailing end and wrap onto another line
    // when the footer is too narrow for them, never squeezed under their titles.
    auto* trailing = new QWidget(box);
    trailing->setObjectName(QStringLiteral("workItemCard.trailing"));
    auto* trailingButtons = new kit::WrappingHStack(7, 7, 100000, trailing);
    trailingButtons->setTrailing(true);
    layout->addWidget(trailing, 1);

    if (m_look.doneCount > 0) {
        // With no or one delivered stream there is nothing to choose, so a plain button sends
        // std::nullopt as the task. With two, a menu lists both and sends the chosen stream's task
        // id.
        if (m_look.delivered.size() < 2) {
            auto* ask = new kit::OrvaneButton(uiText("Ask for changes"), kit::ButtonRole::Quiet, trailing);
            ask->setObjectName(QStringLiteral("workItemCard.askForChanges"));
            ask->setEnabled(!m_readOnly);
            // Reads m_item at the click instead of capturing a copy, because refresh() can replace
            // the item without rebuilding this button.
            connect(ask, &QAbstractButton::clicked, this, [this] { m_services.requestChanges(m_item, std::nullopt); });
            trailingButtons->addWidget(ask);
        } else {
            auto* ask = new QToolButton(trailing);
            ask->setObjectName(QStringLiteral("workItemCard.askForChangesMenu"));
            ask->setText(uiText("Ask for changes"));
            ask->setAutoRaise(true);
            ask->setPopupMode(QToolButton::InstantPopup);
            ask->setEnabled(!m_readOnly);
            auto* streams = new QMenu(ask);
            for (const DeliveredStream& delivered : m_look.delivered) {
                QAction* entry = streams->addAction(cardlook::buttonText(delivered.label));
                // The id is copied because `delivered` refers into m_look, which the next changed
                // look overwrites.
                const QUuid taskID = delivered.taskID;
                connect(entry, &QAction::triggered, this, [this, taskID] { m_services.requestChanges(m_item, taskID); });
            }
            ask->setMenu(streams);
            trailingButtons->addWidget(ask);
        }
        // Stays enabled in read-only mode, unlike the request for changes beside it.
        auto* report = new kit::OrvaneButton(m_look.reportTitle, kit::ButtonRole::Primary, trailing);
        report->setObjectName(QStringLiteral("workItemCard.report"));
        report->setSymbol(kit::Symbol::DocText);
        connect(report, &QAbstractButton::clicked, this, [this] { m_services.openReport(m_item); });
        trailingButtons->addWidget(report);
    }
    return box;
}

} // namespace orvane
