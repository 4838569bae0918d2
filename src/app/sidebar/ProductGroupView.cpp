#include "app/sidebar/ProductGroupView.h"

#include "app/root/ShellLabel.h"
#include "app/sidebar/ChatRows.h"
#include "app/sidebar/ProductRow.h"
#include "app/sidebar/SidebarParts.h"
#include "chat/phase/ChatPhase.h"
#include "core/Route.h"
#include "products/ProductIcons.h"
#include "persistence/ProjectsStore.h"
#include "core/ChatModel.h"
#include "core/Navigation.h"
#include "core/SidebarModel.h"
#include "kit/Buttons.h"
#include "kit/StatusMarks.h"
#include "model/common/TextFormat.h"
#include "model/common/UiText.h"
#include "persistence/AutomationStore.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace orvane::app {

namespace {

constexpr int kRowHeight = 26;

QString countText(const char* key, qsizetype count)
{
    const int n = int(std::min<qsizetype>(count, std::numeric_limits<int>::max()));
    return fillPlaceholders(QCoreApplication::translate("orvane", key, nullptr, n), {QString::number(count)});
}

ShellLabel* groupChildLabel(QWidget* owner, const char* name)
{
    return owner->findChild<ShellLabel*>(QLatin1String(name));
}

// What Tab reaches last of the widget and the children that follow it in the Tab order.
QWidget* groupLastInTabOrder(QWidget* widget)
{
    QWidget* last = widget;
    for (QWidget* next = widget->nextInFocusChain(); next != widget && widget->isAncestorOf(next);
         next = next->nextInFocusChain()) {
        if (next->focusPolicy() != Qt::NoFocus)
            last = next;
    }
    return last;
}

} // namespace

bool RowAllowance::take(const QWidget* group)
{
    if (m_made >= kRowsATurn || (!m_serving && !inSight(group)))
        return false;
    ++m_made;
    queueTurn();
    return true;
}

void RowAllowance::queueTurn()
{
    if (m_turnQueued)
        return;
    m_turnQueued = true;
    // The next turn starts a new allowance and lets the waiting groups make their rows, those
    // in sight first, each part in the order they asked, as many as it allows; the others wait
    // for the turn after.
    QTimer::singleShot(0, this, [this] {
        m_made = 0;
        m_turnQueued = false;
        QList<QPointer<ProductGroupView>> waiting = std::exchange(m_waiting, {});
        waiting.removeIf([](const QPointer<ProductGroupView>& group) { return group.isNull(); });
        std::stable_partition(waiting.begin(), waiting.end(),
                              [this](const QPointer<ProductGroupView>& group) { return inSight(group); });
        m_serving = true;
        qsizetype i = 0;
        for (; i < waiting.size() && m_made < kRowsATurn && i < kGroupsATurn; ++i)
            if (waiting[i])
                waiting[i]->sync();
        m_serving = false;
        waiting.remove(0, i);
        for (const QPointer<ProductGroupView>& group : std::as_const(m_waiting))
            if (!waiting.contains(group))
                waiting.append(group);
        m_waiting = std::move(waiting);
        if (!m_waiting.isEmpty())
            queueTurn();
    });
}

void RowAllowance::wait(ProductGroupView* group)
{
    if (!m_waiting.contains(group))
        m_waiting.append(group);
    queueTurn();
}

bool RowAllowance::inSight(const QWidget* group) const
{
    if (!m_viewport || !group || !m_viewport->isVisible() || !group->isVisible()
        || !m_viewport->isAncestorOf(group))
        return true;
    const QRect area(group->mapTo(m_viewport, QPoint(0, 0)), group->size());
    return area.intersects(m_viewport->rect());
}

ProductGroupView::ProductGroupView(SidebarModel& model, ShellState& shell, const QUuid& productID, QWidget* parent,
                                   RowAllowance* allowance)
    : QWidget(parent)
    , m_sidebar(model)
    , m_model(model.sidebarChats())
    , m_shell(shell)
    , m_productID(productID)
    , m_allowance(allowance)
{
    setObjectName(QStringLiteral("productGroup"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 8);
    m_layout->setSpacing(1);

    m_productRowState = new ProductRow(model, shell, productID, this);
    m_productRow = m_productRowState->button();

    m_more = sectionButton(QStringLiteral("more"), 36);
    connect(m_more, &QAbstractButton::clicked, this, [this] { flip(&GroupSwitches::expanded); });
    m_runsHeader = sectionButton(QStringLiteral("runs"), 36);
    connect(m_runsHeader, &QAbstractButton::clicked, this, [this] { flip(&GroupSwitches::runsOpen); });
    m_allRuns = sectionButton(QStringLiteral("allRuns"), 48);
    connect(m_allRuns, &QAbstractButton::clicked, this, [this] { flip(&GroupSwitches::allRuns); });
    m_archiveHeader = sectionButton(QStringLiteral("archives"), 36);
    connect(m_archiveHeader, &QAbstractButton::clicked, this, [this] { flip(&GroupSwitches::archivesOpen); });

    // Changes of this product's chats, open chat and viewed archive reach the group through
    // its sidebar, which hands each to the group it names.
    // Only runs of this product's automations, or runs its rows show, change the group.
    connect(&m_model.automations(), &AutomationStore::runsChanged, this, [this](const AutomationRunChanges& changes) {
        if (ProductGroupLists::runsReachGroup(changes, m_productID, m_model.automations().automations(), m_content.runEntries))
            sync();
    });
    // The route reaches the group only in whether it names this product: a move between
    // two other places leaves every row as it is (a sidebar of hundreds of groups would
    // otherwise draw them all again on every step).
    m_model.whenChanged(ChatModel::Change::Route, this, [this] {
        if (m_rowsWaiting || (m_model.route() == Route::product(m_productID)) != m_content.current)
            sync();
    });
    // Snapshot changes come through the sidebar (followSnapshot), which reads the chats of
    // runs once for every group.
    sync();
}

kit::RowButton* ProductGroupView::sectionButton(const QString& name, int leading)
{
    auto* button = new kit::RowButton(false, 7, this);
    button->setObjectName(name);
    button->setMinimumHeight(kRowHeight);
    auto* row = rowLayout(button, leading, 0, 9, 0, 6);
    auto* text = new ShellLabel(13, QFont::Normal, kit::colors::textFaint(), button);
    text->setObjectName(QStringLiteral("text"));
    row->addWidget(text);
    auto* count = new ShellLabel(13, QFont::Normal, kit::colors::textFaint(), button);
    count->setObjectName(QStringLiteral("count"));
    row->addWidget(count);
    auto* dot = new kit::StatusDot(kit::colors::attention(), 6, button);
    dot->setObjectName(QStringLiteral("waitingDot"));
    row->addWidget(dot);
    row->addStretch(1);
    auto* chevron = new SymbolGlyph(kit::Symbol::ChevronRight, 9, kit::colors::textFaint(), button);
    chevron->setObjectName(QStringLiteral("chevron"));
    row->addWidget(chevron);
    button->hide();
    return button;
}

ChatRowBase* ProductGroupView::rowFor(const Chat& chat, ChatRowBase::Kind kind)
{
    ChatRowBase* row = ChatRowBase::of(m_rows.value(chat.id));
    if (row && row->kind() != kind) {
        // A chat archived or taken back changes its kind of row.
        m_layout->removeWidget(row->button());
        delete m_rows.take(chat.id);
        row = nullptr;
    }
    if (!row) {
        if (m_allowance && !m_allowance->take(this)) {
            m_rowsWaiting = true;
            return nullptr;
        }
        switch (kind) {
        case ChatRowBase::Kind::Chat: row = new ChatRow(m_model, m_shell, chat, this); break;
        case ChatRowBase::Kind::Run: row = new AutomationChatRow(m_model, chat, this); break;
        case ChatRowBase::Kind::Archived: row = new ArchivedChatRow(m_model, chat, this); break;
        }
        m_rows.insert(chat.id, row->button());
        m_madeNow.append(row->button());
    }
    return row;
}

ChatRowBase* ProductGroupView::chatRowState(const QUuid& chatID) const
{
    return ChatRowBase::of(m_rows.value(chatID));
}

void ProductGroupView::flip(bool GroupSwitches::*which)
{
    m_switches.*which = !(m_switches.*which);
    sync();
}

void ProductGroupView::sync()
{
    const auto product = m_model.products().product(m_productID);
    if (!product)
        return;
    // Once this turn's new rows are made, reading the product's chats can wait for the next
    // turn too, as can a group out of sight: a burst of changes then costs a turn what its
    // share of rows needs.
    if (m_allowance && m_allowance->defers(this)) {
        m_rowsWaiting = true;
        m_allowance->wait(this);
        return;
    }
    ++m_syncs;
    m_rowsWaiting = false;
    // Showing a widget lays out every visible layout above it at once: a row shown in a
    // sidebar of hundreds of groups would lay out all of them. Held, the group is laid out
    // once, on the layout request its changes post, with every other group changed in this
    // turn. A held layout does not see its children go, so a row leaves it before it goes.
    m_layout->setEnabled(false);
    const auto release = qScopeGuard([this] { m_layout->setEnabled(true); });
    m_content = ProductGroupContent::read(m_model, m_productID, m_switches);
    const ProductGroupContent& c = m_content;
    m_productRowState->sync(c.foldedChats);

    // The order of this redraw; rows of chats no longer shown go.
    QList<QWidget*> order{m_productRow};
    QList<QUuid> ids;
    QSet<QUuid> kept;
    for (const Chat& chat : c.visibleChats) {
        auto* row = static_cast<ChatRow*>(rowFor(chat, ChatRowBase::Kind::Chat));
        if (!row)
            continue;
        row->sync(chat, c.chatSelected(chat.id));
        order.append(row->button());
        ids.append(chat.id);
        kept.insert(chat.id);
    }

    m_more->setVisible(c.moreRow);
    if (c.moreRow) {
        groupChildLabel(m_more, "text")->setText(m_switches.expanded ? uiText("Show less") : uiText("Show more"));
        groupChildLabel(m_more, "count")->hide();
        m_more->findChild<QWidget*>(QStringLiteral("waitingDot"))->hide();
        m_more->findChild<QWidget*>(QStringLiteral("chevron"))->hide();
        m_more->setToolTip(m_switches.expanded ? uiText("Fold the older threads away")
                                               : countText(QT_TRANSLATE_NOOP("orvane", "%lld more in this product"), c.foldedChats.size()));
        order.append(m_more);
    }

    m_runsHeader->setVisible(!c.runEntries.isEmpty());
    if (!c.runEntries.isEmpty()) {
        groupChildLabel(m_runsHeader, "text")->setText(uiText("Automations"));
        groupChildLabel(m_runsHeader, "count")->setText(QString::number(c.runEntries.size()));
        m_runsHeader->findChild<QWidget*>(QStringLiteral("waitingDot"))->setVisible(c.runsWaiting && !c.runsOpen);
        m_runsHeader->findChild<SymbolGlyph*>(QStringLiteral("chevron"))->setRotation(c.runsOpen ? 90 : 0);
        m_runsHeader->setToolTip(c.runsOpen ? uiText("Hide this product's automation runs") : uiText("Show this product's automation runs"));
        order.append(m_runsHeader);
        if (c.runsOpen) {
            for (const RunEntry& entry : c.shownRuns) {
                auto* row = static_cast<AutomationChatRow*>(rowFor(entry.chat, ChatRowBase::Kind::Run));
                if (!row)
                    continue;
                row->sync(entry.chat, entry.run, entry.waiting, c.chatSelected(entry.chat.id));
                order.append(row->button());
                ids.append(entry.chat.id);
                kept.insert(entry.chat.id);
            }
        }
    }
    const bool allRunsShown = c.runsOpen && c.allRunsButton;
    m_allRuns->setVisible(allRunsShown);
    if (allRunsShown) {
        groupChildLabel(m_allRuns, "text")->setText(m_switches.allRuns ? uiText("Show fewer")
                                                                  : countText(QT_TRANSLATE_NOOP("orvane", "Show all %lld runs"), c.runEntries.size()));
        groupChildLabel(m_allRuns, "count")->hide();
        m_allRuns->findChild<QWidget*>(QStringLiteral("waitingDot"))->hide();
        m_allRuns->findChild<QWidget*>(QStringLiteral("chevron"))->hide();
        order.append(m_allRuns);
    }

    m_archiveHeader->setVisible(!c.archivedChats.isEmpty());
    if (!c.archivedChats.isEmpty()) {
        groupChildLabel(m_archiveHeader, "text")->setText(uiText("Archives"));
        groupChildLabel(m_archiveHeader, "count")->setText(QString::number(c.archivedChats.size()));
        m_archiveHeader->findChild<QWidget*>(QStringLiteral("waitingDot"))->hide();
        m_archiveHeader->findChild<SymbolGlyph*>(QStringLiteral("chevron"))->setRotation(c.archiveOpen ? 90 : 0);
        m_archiveHeader->setEnabled(c.archiveHeaderEnabled);
        m_archiveHeader->setToolTip(c.archiveOpen ? uiText("Hide this product's archived chats") : uiText("Show this product's archived chats"));
        order.append(m_archiveHeader);
        if (c.archiveOpen) {
            for (const Chat& chat : c.archivedChats) {
                auto* row = static_cast<ArchivedChatRow*>(rowFor(chat, ChatRowBase::Kind::Archived));
                if (!row)
                    continue;
                row->sync(chat, c.archiveSelected(chat.id));
                order.append(row->button());
                ids.append(chat.id);
                kept.insert(chat.id);
            }
        }
    }

    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!kept.contains(it.key())) {
            m_layout->removeWidget(it.value());
            delete it.value();
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    // Lay the kept widgets out in this order without recreating any.
    for (int i = 0; i < order.size(); ++i) {
        if (m_layout->indexOf(order[i]) != i) {
            m_layout->removeWidget(order[i]);
            m_layout->insertWidget(i, order[i]);
        }
        // A row made after the rows around it would come last in the window's Tab order.
        if (i > 0 && m_madeNow.contains(order[i]))
            QWidget::setTabOrder(groupLastInTabOrder(order[i - 1]), order[i]);
        order[i]->show();
    }
    m_madeNow.clear();
    m_order = ids;
    if (m_rowsWaiting)
        m_allowance->wait(this);
}

void ProductGroupView::followSnapshot(const QList<QUuid>& runChats)
{
    // Chat phases are all the rows read of the snapshot (the instance bound to a chat, with
    // the time and revival it is judged by); a poll that left them as they were leaves the
    // group as it is.
    const ChatPhase phases(m_model);
    QList<std::pair<QUuid, DirectChatPhase>> reading;
    reading.reserve(m_content.chats.size() + m_content.runEntries.size() + runChats.size());
    for (const Chat& chat : std::as_const(m_content.chats))
        reading.append({chat.id, phases.directChatPhase(chat.id)});
    for (const RunEntry& entry : std::as_const(m_content.runEntries))
        reading.append({entry.chat.id, phases.directChatPhase(entry.chat.id)});
    for (const QUuid& chatID : runChats)
        reading.append({chatID, phases.directChatPhase(chatID)});
    if (reading == m_snapshotReading)
        return;
    m_snapshotReading = std::move(reading);
    sync();
}

void ProductGroupView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The first showing gives a product its icon once; later ones find it scanned.
    m_sidebar.productIcons().autoPick(m_productID, m_model.products(), m_model.projects());
}

void ProductGroupView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        m_productRowState->syncTexts();
        sync();
    }
    QWidget::changeEvent(event);
}

} // namespace orvane::app
