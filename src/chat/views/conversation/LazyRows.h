#pragma once

#include "chat/views/conversation/EntryRowFactory.h"
#include "chat/views/conversation/RowOffsets.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstddef>
#include <vector>

namespace orvane {

// The column of a conversation: one row per entry, built only near the visible part and
// kept by entry id (a changed entry is updated in place), then the rows that always exist
// (status, checks, outcome, bottom anchor). Heights of rows not built are the last measured
// ones, else an estimate; the tops of rows are kept as running sums, so placing the visible
// band costs the rows near it, not the whole column. Main thread only.
class LazyRows final : public QWidget {
    Q_OBJECT
public:
    LazyRows(EntryRowFactory factory, EntryRowContext context, QWidget* parent = nullptr);
    ~LazyRows() override;

    // Where an entry new to the column goes among entries of the same time.
    enum class Order { Newest, Unknown };
    enum class Put { Unchanged, Changed, Misplaced };

    // Rows of entries that stay are kept; changed ones are updated.
    void setEntries(std::vector<ConversationEntry> entries);
    // One entry's new value: its row is updated in place, or a row is added after every
    // entry not later than it. Misplaced (and nothing done) when the place cannot be told
    // from the times: the entry's time changed, or an entry of unknown order meets another
    // of its time.
    [[nodiscard]] Put putEntry(const ConversationEntry& entry, Order order);
    // False when the column has no such entry.
    bool removeEntry(const QUuid& entryID);
    // The entry's row shown again and measured anew, for what it shows besides the entry (a
    // repair of its chat); false when the column has no such entry.
    bool refreshEntry(const QUuid& entryID);
    [[nodiscard]] const std::vector<ConversationEntry>& entries() const { return m_entries; }
    // Shown above the rows while there are no entries.
    void setInvitation(QWidget* invitation);
    // Below the entry rows, in order; hidden ones take no room. `spacing` is the room above each.
    void setTrailing(QList<QPair<QWidget*, int>> trailing);

    // Places every row for the visible band [top, top + height) at `width`, builds the rows
    // in it and drops those far from it. The rows near it, a band's height above and below,
    // are built ahead, a few milliseconds' worth a turn of the event loop (each turn asks
    // for another arrange), so a scroll step finds them made; after a jump past the band, only
    // once the view stays. Answers how far the caller is to move the view so that what is on
    // screen stays in place (rows above `top` measured, a slack folded).
    //
    // With `InTurns`, a jump past the band (the scroll bar's handle dragged or pressed far
    // away) builds the first row in view it lands on in its own turn (which also drops the
    // rows left behind and paints the whole view), and the rows below it on the next turns, a
    // few milliseconds each, from the top of the view down: a turn building a whole screenful
    // of rows never built took two frames on a busy machine. Every other arrange, and any with
    // `Whole`, builds every row in view.
    enum class Landing { Whole, InTurns };
    int arrange(int top, int height, int width, Landing landing = Landing::Whole);
    // Rows in view a jump left to later turns.
    [[nodiscard]] bool landingLeft() const { return m_landingLeft; }
    // Drops every built row (the stack is built afresh at the next arrange).
    void dropAll();

    [[nodiscard]] int contentHeight() const { return m_contentHeight; }
    // Top of an entry's row in the column (estimated when not built); -1 for an unknown id.
    [[nodiscard]] int rowTop(const QUuid& entryID) const;
    [[nodiscard]] int rowHeight(const QUuid& entryID) const;
    [[nodiscard]] QWidget* builtRow(const QUuid& entryID) const;
    [[nodiscard]] QList<QUuid> builtIDs() const { return m_rows.keys(); }

    static constexpr int kMaximumWidth = 760;
    static constexpr int kSideInset = 30;
    static constexpr int kTopInset = 26;
    static constexpr int kBottomInset = 24;
    static constexpr int kRowGap = 22;
    static constexpr int kInvitationSpace = 60;
    static constexpr int kEstimatedHeight = 90;

signals:
    // A row asked for another size: the column is to be arranged again.
    void contentChanged();
    void rowAppeared(const QUuid& entryID);
    void rowDisappeared(const QUuid& entryID);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* build(const ConversationEntry& entry, QWidget* holder);
    // Rows are shown inside holders, one for each run of rows one arrange builds, hidden while
    // the rows are shown and shown once at its end: each widget shown into a visible parent
    // has the toolkit ask the display server where the pointer is, and a busy server answers
    // late. A holder spans its rows, consecutive entries when it is made; a row put among them
    // later is built into a newer holder, which lies above it, so the pointer finds each row
    // where it is drawn. A holder goes once its last row is deleted.
    QWidget* makeHolder();
    // Places the holders of the rows placed and the rows in them at their column rectangles.
    void placeHolders(const std::vector<std::pair<QWidget*, QRect>>& rows);
    void deleteDropped();
    // Tells the factory of the rows not built yet that the view [top, bottom) is to show,
    // counting from the entry at `from`, whose row starts at `at`, then of those the band to
    // `bandBottom` is to have built ahead.
    void announceLanding(std::size_t from, int at, int top, int bottom, int bandBottom) const;
    void drop(const QUuid& id);
    // The measured height of the entry at `position` goes.
    void forgetHeight(std::size_t position);
    // The entry's built row, if any, shows its new value.
    void showInRow(const ConversationEntry& entry);
    void reindexFrom(std::size_t position);
    // The running sums again from the measured heights (after a move of positions).
    void recountOffsets();
    [[nodiscard]] static int measure(QWidget* widget, int width);

    EntryRowFactory m_factory;
    EntryRowContext m_context;
    std::vector<ConversationEntry> m_entries;
    QHash<QUuid, qsizetype> m_index;
    QHash<QUuid, QWidget*> m_rows;
    QHash<QUuid, QWidget*> m_bodies;
    // Each holder's rows still built.
    QHash<QWidget*, int> m_holders;
    // Built rows whose layout asked to be done again since they were last measured.
    QSet<QWidget*> m_stale;
    // The rows last told of to the factory, in order.
    mutable std::vector<QUuid> m_announced;
    // By position: the measured height of each entry's row, -1 when not measured at this width.
    std::vector<int> m_measured;
    // By position: the measured height, else the estimate.
    RowOffsets m_offsets;
    // Every height measured, summed, and how many: what rows of this column take on average.
    qint64 m_heightsMeasured = 0;
    qint64 m_rowsMeasured = 0;
    // Where the first entry row starts and how many entries there were, at the last arrange.
    int m_firstTop = kTopInset;
    // How far the entry rows sit below their running sums: growth of rows above the view,
    // measured while building ahead, until an arrange that moves the view folds it.
    int m_slack = 0;
    // The view the last arrange left: its top (with what it answered added) and height.
    int m_viewTop = -1;
    int m_viewHeight = -1;
    std::size_t m_arranged = 0;
    // The column's work left for later turns of the event loop, one timer for all of it so a
    // turn holds a few milliseconds of it, not each kind's few: the rows near the band still
    // to be built ahead (from m_aheadAt on), then the rows dropped and hidden, deleted.
    void wantAhead(int afterMs);
    void scheduleTurn();
    void runTurn();
    QTimer* m_turn;
    bool m_aheadWanted = false;
    QElapsedTimer m_aheadAt;
    int m_aheadAfterMs = 0;
    // While an arrange of a turn may build rows ahead.
    QElapsedTimer m_aheadClock;
    static constexpr std::chrono::nanoseconds kAhead = std::chrono::milliseconds(2);
    static constexpr int kTurnMs = 5;
    // Rows in view a jump in turns has not built yet, and since when the turn building them runs.
    bool m_landingLeft = false;
    QElapsedTimer m_landingClock;
    // The jump's turn, and each turn after it, builds one row in view at least, whatever the
    // clock says; other arranges in the same turn only while its milliseconds last.
    bool m_landingOwed = false;
    // In the jump's own turn: no row in view past the one owed.
    bool m_landingSpent = false;
    static constexpr std::chrono::nanoseconds kLanding = std::chrono::milliseconds(5);
    // How long the view stays after a far jump before the rows around it are built.
    static constexpr int kSettleMs = 120;
    // A column of at least this many entries frees them on a worker when it goes.
    static constexpr std::size_t kEntriesFreedApart = 2000;
    QList<QPointer<QWidget>> m_dropped;
    QPointer<QWidget> m_invitation;
    QList<QPair<QPointer<QWidget>, int>> m_trailing;
    int m_width = 0;
    int m_contentHeight = 0;
};

} // namespace orvane
