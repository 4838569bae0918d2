#pragma once

#include "app/sidebar/ChatRows.h"
#include "app/sidebar/ProductGroupLists.h"
#include "chat/phase/DirectChatPhase.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <utility>

class QVBoxLayout;

namespace orvane {
class ChatModel;
class SidebarModel;
}

namespace orvane::kit {
class RowButton;
}

namespace orvane::app {

class ProductGroupView;
class ProductRow;
class ShellLabel;
class ShellState;
class SymbolGlyph;

// The new chat rows the groups of one sidebar may make in one turn of the event loop. Making
// a row and laying it out the first time is what a redraw costs; a poll that gives hundreds
// of chats their first row (report cards of many ended runs, each opening its product's first
// chat) has them made a share a turn, so the window keeps drawing. The groups in sight make
// theirs first: one scrolled out of sight leaves its new rows to the next turns, after the
// groups in sight that wait. Main thread only.
class RowAllowance final : public QObject {
public:
    static constexpr int kRowsATurn = 6;
    // The groups that waited, redrawn on one turn at most.
    static constexpr int kGroupsATurn = 32;
    explicit RowAllowance(QObject* parent = nullptr)
        : QObject(parent)
    {
    }
    // The scrolled area the groups show in; without one every group counts as in sight.
    void setViewport(QWidget* viewport) { m_viewport = viewport; }
    // Counts a new row of the group against this turn's allowance; false when it is spent, or
    // when the group is out of sight and this is the turn of the change.
    bool take(const QWidget* group);
    [[nodiscard]] bool spent() const { return m_made >= kRowsATurn; }
    // Whether the group's redraw waits for a next turn: this turn's rows are spent, or the
    // group is out of sight in the turn of the change.
    [[nodiscard]] bool defers(const QWidget* group) const { return spent() || (!m_serving && !inSight(group)); }
    // Syncs the group again on a next turn that allows it its rows.
    void wait(ProductGroupView* group);
    // Shown within the viewport, or not placed yet (a group just made, a sidebar not shown).
    [[nodiscard]] bool inSight(const QWidget* group) const;

private:
    void queueTurn();

    QPointer<QWidget> m_viewport;
    int m_made = 0;
    bool m_turnQueued = false;
    bool m_serving = false;
    QList<QPointer<ProductGroupView>> m_waiting;
};

// One product's block in the sidebar: its row, its ordinary chats (five until asked for
// more), the automation-run chats and the archive, each section folding on its own. Rows
// are kept by chat id across redraws, so hover and a row's own open state survive a
// refresh. The switches live as long as the group. Main thread only.
class ProductGroupView final : public QWidget {
    Q_OBJECT
public:
    // New rows are made as `allowance` allows, when there is one.
    ProductGroupView(SidebarModel& model, ShellState& shell, const QUuid& productID, QWidget* parent = nullptr,
                     RowAllowance* allowance = nullptr);
    // How many new chat rows a sidebar's groups make in one turn of the event loop.
    static constexpr int kRowsMadeATurn = RowAllowance::kRowsATurn;

    [[nodiscard]] const QUuid& productID() const { return m_productID; }
    [[nodiscard]] const GroupSwitches& switches() const { return m_switches; }
    [[nodiscard]] const ProductGroupContent& content() const { return m_content; }

    // The rows as laid out now: the chat row of an id, and the section buttons.
    [[nodiscard]] kit::RowButton* chatRow(const QUuid& chatID) const { return m_rows.value(chatID); }
    [[nodiscard]] kit::RowButton* productRow() const { return m_productRow; }
    [[nodiscard]] ProductRow* productRowState() const { return m_productRowState; }
    // The row of a chat with its own state (hover, the archive question).
    [[nodiscard]] ChatRowBase* chatRowState(const QUuid& chatID) const;
    [[nodiscard]] kit::RowButton* moreButton() const { return m_more; }
    [[nodiscard]] kit::RowButton* runsHeader() const { return m_runsHeader; }
    [[nodiscard]] kit::RowButton* allRunsButton() const { return m_allRuns; }
    [[nodiscard]] kit::RowButton* archiveHeader() const { return m_archiveHeader; }
    // The chat ids of the rows shown, top to bottom.
    [[nodiscard]] QList<QUuid> shownChatIDs() const { return m_order; }

    // Rows are updated in place at once; rows new to the group beyond what the sidebar may make
    // in this turn of the event loop, and the whole redraw once that is spent, follow on the
    // next turns (`rowsPending` until then).
    void sync();
    // The engine's snapshot changed: syncs only when what the rows read of it did, the phase
    // of a chat the group shows or of `runChats`, the chats elsewhere that carry runs of its
    // product's automations.
    void followSnapshot(const QList<QUuid>& runChats);
    [[nodiscard]] bool rowsPending() const { return m_rowsWaiting; }
    // How many times the group read its product's state and drew itself again.
    [[nodiscard]] int syncCount() const { return m_syncs; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    kit::RowButton* sectionButton(const QString& name, int leading);
    ChatRowBase* rowFor(const Chat& chat, ChatRowBase::Kind kind);
    void flip(bool GroupSwitches::*which);

    SidebarModel& m_sidebar;
    ChatModel& m_model;
    ShellState& m_shell;
    QUuid m_productID;
    GroupSwitches m_switches;
    ProductGroupContent m_content;
    QVBoxLayout* m_layout = nullptr;
    kit::RowButton* m_productRow = nullptr;
    ProductRow* m_productRowState = nullptr;
    kit::RowButton* m_more = nullptr;
    kit::RowButton* m_runsHeader = nullptr;
    kit::RowButton* m_allRuns = nullptr;
    kit::RowButton* m_archiveHeader = nullptr;
    QHash<QUuid, kit::RowButton*> m_rows;
    // The rows this sync made, to be put in their place in the Tab order.
    QList<QWidget*> m_madeNow;
    QList<QUuid> m_order;
    // The phases read at the last snapshot change.
    QList<std::pair<QUuid, DirectChatPhase>> m_snapshotReading;
    RowAllowance* m_allowance = nullptr;
    int m_syncs = 0;
    bool m_rowsWaiting = false;
};

} // namespace orvane::app
