#pragma once

#include "app/sidebar/ChatRows.h"
#include "app/sidebar/ProductGroupLists.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

class QVBoxLayout;

namespace orvane {
class AppModel;
}

namespace orvane::kit {
class RowButton;
}

namespace orvane::app {

class ProductRow;
class ShellLabel;
class ShellState;
class SymbolGlyph;

// One product's block in the sidebar: its row, its ordinary chats (five until asked for
// more), the automation-run chats and the archive, each section folding on its own. Rows
// are kept by chat id across redraws, so hover and a row's own open state survive a
// refresh. The switches live as long as the group. Main thread only.
class ProductGroupView final : public QWidget {
    Q_OBJECT
public:
    ProductGroupView(AppModel& model, ShellState& shell, const QUuid& productID, QWidget* parent = nullptr);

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
    // in this turn of the event loop are made on the next turns (`rowsPending` until then).
    void sync();
    [[nodiscard]] bool rowsPending() const { return m_rowsWaiting; }
    // How many new chat rows all groups may make in one turn of the event loop.
    static constexpr int kRowsMadeATurn = 12;
    [[nodiscard]] static int rowsMadeThisTurn();
    // How many times the group read its product's state and drew itself again.
    [[nodiscard]] int syncCount() const { return m_syncs; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    kit::RowButton* sectionButton(const QString& name, int leading);
    ChatRowBase* rowFor(const Chat& chat, ChatRowBase::Kind kind);
    void flip(bool GroupSwitches::*which);
    // Counts a new row against this turn's allowance; false when it is spent.
    static bool mayMakeRow();
    // Syncs this group again on the next turn, when it may make the rows it could not.
    void waitForRows();

    AppModel& m_model;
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
    QList<QUuid> m_order;
    int m_syncs = 0;
    bool m_rowsWaiting = false;
};

} // namespace orvane::app
