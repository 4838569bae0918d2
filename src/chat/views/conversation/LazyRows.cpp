#include "chat/views/conversation/LazyRows.h"

#include "chat/find/FindPlace.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QRect>
#include <QSet>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace orvane {

LazyRows::LazyRows(EntryRowFactory factory, EntryRowContext context, QWidget* parent)
    : QWidget(parent)
    , m_factory(std::move(factory))
    , m_context(context)
    , m_turn(new QTimer(this))
{
    // The column grows and shrinks at its end as rows are measured: only what a resize
    // uncovers is painted again, not every row in view.
    setAttribute(Qt::WA_StaticContents);
    m_turn->setSingleShot(true);
    connect(m_turn, &QTimer::timeout, this, &LazyRows::runTurn);
}

LazyRows::~LazyRows()
{
    // A long chat's entries take a good part of a frame to free, in the turn the chat's screen
    // goes: a worker lets them go. Their texts and blocks are shared by counts safe on any thread.
    if (m_entries.size() < kEntriesFreedApart)
        return;
    auto entries = std::make_shared<std::vector<ConversationEntry>>(std::move(m_entries));
    auto index = std::make_shared<QHash<QUuid, qsizetype>>(std::move(m_index));
    QThreadPool::globalInstance()->start([entries, index] {
        entries->clear();
        entries->shrink_to_fit();
        index->clear();
    });
}

void LazyRows::wantAhead(int afterMs)
{
    m_aheadWanted = true;
    m_aheadAt.start();
    m_aheadAfterMs = afterMs;
    scheduleTurn();
}

void LazyRows::scheduleTurn()
{
    // Rows dropped go a few milliseconds later, not in the same stretch as the scroll that
    // dropped them and its painting.
    int in = -1;
    if (m_landingLeft)
        in = 0;
    else if (!m_dropped.isEmpty())
        in = kTurnMs;
    if (m_aheadWanted) {
        const int ahead = int(std::max<qint64>(m_aheadAfterMs - m_aheadAt.elapsed(), 0));
        in = in < 0 ? ahead : std::min(in, ahead);
    }
    if (in < 0)
        m_turn->stop();
    else if (!m_turn->isActive() || m_turn->remainingTime() > in)
        m_turn->start(in);
}

void LazyRows::runTurn()
{
    QElapsedTimer took;
    took.start();
    if (m_landingLeft) {
        // The next few milliseconds of the rows in view a jump left; nothing else this turn.
        m_landingClock.start();
        m_landingOwed = true;
        m_landingSpent = false;
        emit contentChanged();
        scheduleTurn();
        return;
    }
    bool builtAhead = false;
    if (m_aheadWanted && m_aheadAt.elapsed() >= m_aheadAfterMs) {
        builtAhead = true;
        m_aheadWanted = false;
        m_aheadClock.start();
        // The arrange asks for another turn while rows near the band are left.
        emit contentChanged();
        m_aheadClock.invalidate();
    }
    // One dropped row at least a turn, more while the turn's few milliseconds last, unless the
    // turn built rows ahead: those two in one turn made it as long as two.
    if (!m_dropped.isEmpty())
        deleteDropped();
    while (!builtAhead && !m_dropped.isEmpty() && took.elapsed() < kTurnMs)
        deleteDropped();
    scheduleTurn();
}

void LazyRows::deleteDropped()
{
    QWidget* row = m_dropped.takeFirst();
    if (!row)
        return;
    QWidget* holder = row->parentWidget();
    delete row;
    if (holder != this && m_holders.value(holder, -1) == 0 && holder->children().isEmpty()) {
        m_holders.remove(holder);
        delete holder;
    }
}

QWidget* LazyRows::makeHolder()
{
    auto* holder = new QWidget(this);
    // Hidden until its rows are placed and shown in it.
    holder->hide();
    holder->installEventFilter(this);
    m_holders.insert(holder, 0);
    return holder;
}

void LazyRows::placeHolders(const std::vector<std::pair<QWidget*, QRect>>& rows)
{
    QHash<QWidget*, QRect> spans;
    for (const auto& [row, rect] : rows)
        spans[row->parentWidget()] |= rect;
    for (auto it = spans.cbegin(); it != spans.cend(); ++it)
        it.key()->setGeometry(it.value());
    for (const auto& [row, rect] : rows) {
        row->setGeometry(rect.translated(-row->parentWidget()->pos()));
        // Shown once placed: a row shown first would lay out its text at a size it never has.
        if (row->isHidden())
            row->show();
    }
}

void LazyRows::setEntries(std::vector<ConversationEntry> entries)
{
    QHash<QUuid, qsizetype> index;
    index.reserve(static_cast<qsizetype>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        index.insert(entries[i].id, static_cast<qsizetype>(i));
    for (const QUuid& id : m_rows.keys()) {
        if (!index.contains(id))
            drop(id);
    }
    // Measured heights stay with the entries that stay unchanged.
    std::vector<int> measured(entries.size(), -1);
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto old = m_index.constFind(entries[i].id);
        if (old == m_index.cend())
            continue;
        const auto at = static_cast<size_t>(*old);
        if (m_entries[at] == entries[i]) {
            measured[i] = m_measured[at];
            continue;
        }
        showInRow(entries[i]);
    }
    m_entries = std::move(entries);
    m_index = std::move(index);
    m_measured = std::move(measured);
    recountOffsets();
}

void LazyRows::forgetHeight(std::size_t position)
{
    m_measured[position] = -1;
    m_offsets.set(position, kEstimatedHeight);
}

void LazyRows::showInRow(const ConversationEntry& entry)
{
    QWidget* body = m_bodies.value(entry.id);
    if (!body)
        return;
    if (m_factory.update)
        m_factory.update(body, entry);
    else
        drop(entry.id);
}

void LazyRows::recountOffsets()
{
    std::vector<int> heights(m_measured.size());
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = m_measured[i] >= 0 ? m_measured[i] : kEstimatedHeight;
    m_offsets.assign(std::move(heights));
}

void LazyRows::reindexFrom(std::size_t position)
{
    for (std::size_t i = position; i < m_entries.size(); ++i)
        m_index.insert(m_entries[i].id, static_cast<qsizetype>(i));
}

LazyRows::Put LazyRows::putEntry(const ConversationEntry& entry, Order order)
{
    const auto old = m_index.constFind(entry.id);
    if (old != m_index.cend()) {
        const auto position = static_cast<size_t>(*old);
        ConversationEntry& kept = m_entries[position];
        if (kept == entry)
            return Put::Unchanged;
        if (kept.at != entry.at)
            return Put::Misplaced;
        kept = entry;
        forgetHeight(position);
        showInRow(entry);
        return Put::Changed;
    }
    // The column is in time order; an entry of the same time as another goes after it only
    // when it is the newest of the store.
    const auto place = std::upper_bound(m_entries.begin(), m_entries.end(), entry.at,
                                        [](const QDateTime& at, const ConversationEntry& e) { return at < e.at; });
    if (order == Order::Unknown && place != m_entries.begin() && std::prev(place)->at == entry.at)
        return Put::Misplaced;
    const auto position = static_cast<std::size_t>(place - m_entries.begin());
    m_entries.insert(place, entry);
    m_measured.insert(m_measured.begin() + static_cast<std::ptrdiff_t>(position), -1);
    reindexFrom(position);
    // The usual case, a new last entry, extends the sums; one before others moves them all.
    if (position + 1 == m_entries.size() && m_offsets.size() == position)
        m_offsets.append(kEstimatedHeight);
    else
        recountOffsets();
    return Put::Changed;
}

bool LazyRows::refreshEntry(const QUuid& entryID)
{
    const auto found = m_index.constFind(entryID);
    if (found == m_index.cend())
        return false;
    const auto position = static_cast<std::size_t>(*found);
    forgetHeight(position);
    showInRow(m_entries[position]);
    return true;
}

bool LazyRows::removeEntry(const QUuid& entryID)
{
    const auto found = m_index.constFind(entryID);
    if (found == m_index.cend())
        return false;
    const auto position = static_cast<std::size_t>(*found);
    m_index.erase(found);
    drop(entryID);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
    m_measured.erase(m_measured.begin() + static_cast<std::ptrdiff_t>(position));
    reindexFrom(position);
    recountOffsets();
    return true;
}

void LazyRows::setInvitation(QWidget* invitation)
{
    m_invitation = invitation;
    invitation->setParent(this);
}

void LazyRows::setTrailing(QList<QPair<QWidget*, int>> trailing)
{
    m_trailing.clear();
    for (const auto& [widget, spacing] : trailing) {
        // A new parent hides a widget: keep only what its owner hid on purpose hidden.
        const bool hidden = widget->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                            widget->testAttribute(Qt::WA_WState_Hidden);
        widget->setParent(this);
        widget->setVisible(!hidden);
        m_trailing.append({widget, spacing});
    }
}

int LazyRows::measure(QWidget* widget, int width)
{
    if (widget->hasHeightForWidth())
        return std::max(widget->heightForWidth(width), 0);
    return std::max(widget->sizeHint().height(), widget->minimumSizeHint().height());
}

QWidget* LazyRows::build(const ConversationEntry& entry, QWidget* holder)
{
    auto* row = new QWidget(holder);
    m_holders[holder] += 1;
    // The row's identity is the entry's find anchor, so scrolling finds it by name.
    row->setObjectName(FindPlace::entryAnchorID(entry.id));
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, kRowGap);
    layout->setSpacing(0);
    QWidget* body = m_factory.make ? m_factory.make(entry, m_context, row) : nullptr;
    if (body)
        layout->addWidget(body);
    m_rows.insert(entry.id, row);
    m_bodies.insert(entry.id, body);
    row->installEventFilter(this);
    emit rowAppeared(entry.id);
    return row;
}

void LazyRows::drop(const QUuid& id)
{
    QWidget* row = m_rows.take(id);
    m_bodies.remove(id);
    if (!row)
        return;
    row->removeEventFilter(this);
    m_stale.remove(row);
    row->hide();
    // A holder left without rows hides at once: its place may come to hold other rows.
    QWidget* holder = row->parentWidget();
    if (auto left = m_holders.find(holder); left != m_holders.end() && --*left == 0)
        holder->hide();
    // Deleted a few at a time on later turns: a jump drops a band of rows at once.
    m_dropped.append(row);
    scheduleTurn();
    emit rowDisappeared(id);
}

void LazyRows::dropAll()
{
    for (const QUuid& id : m_rows.keys())
        drop(id);
}

void LazyRows::announceLanding(std::size_t from, int at, int top, int bottom, int bandBottom) const
{
    if (!m_factory.ahead)
        return;
    // Rows up to the view are placed as the arrange places them; from the first in view on,
    // a row not measured is taken as short as the rows measured so far are on average (when
    // that is less than the estimate), as its being measured will move those after it up,
    // and half a view more is told of: what is not shown now is shown soon, or a worker's waste.
    // The rows the turns are to build ahead around the view come after them, those above the
    // view first, so their costly parts are not made on this thread either.
    const int reach = bottom + (bottom - top) / 2;
    const int unmeasured = m_rowsMeasured > 0
        ? int(std::clamp<qint64>(m_heightsMeasured / m_rowsMeasured, 1, kEstimatedHeight))
        : kEstimatedHeight;
    std::vector<const ConversationEntry*> landing;
    std::vector<const ConversationEntry*> above;
    std::vector<const ConversationEntry*> below;
    bool inView = false;
    int guessed = at;
    // Rows below the view are counted to the band's end both as the sums place them and as short
    // as the measured ones are: those measured meanwhile bring more rows into the band.
    for (std::size_t i = from; i < m_entries.size() && (at < bandBottom || guessed < bandBottom); ++i) {
        const int placed = m_offsets.height(i);
        const bool built = m_rows.contains(m_entries[i].id);
        if (!inView && at + placed <= top) {
            if (!built)
                above.push_back(&m_entries[i]);
            at += placed;
            guessed = at;
            continue;
        }
        inView = true;
        at += placed;
        if (!built)
            (guessed < reach ? landing : below).push_back(&m_entries[i]);
        guessed += m_measured[i] >= 0 ? m_measured[i] : unmeasured;
    }
    landing.insert(landing.end(), above.begin(), above.end());
    landing.insert(landing.end(), below.begin(), below.end());
    // Told again only when the rows to tell of change: each telling wakes a worker.
    std::vector<QUuid> ids;
    ids.reserve(landing.size());
    for (const ConversationEntry* entry : landing)
        ids.push_back(entry->id);
    if (ids == m_announced)
        return;
    m_announced = std::move(ids);
    if (!landing.empty())
        m_factory.ahead(landing, m_context);
}

int LazyRows::arrange(int top, int height, int width, Landing landing)
{
    // The view moved since the last arrange (a scroll, a resize): it is repainted anyway.
    const bool moved = top != m_viewTop || height != m_viewHeight || width != m_width;
    if (width != m_width) {
        std::fill(m_measured.begin(), m_measured.end(), -1);
        recountOffsets();
        m_width = width;
    }
    // A slack is folded into the offsets when the view moves, and the view moves by as much
    // more (the caller adds what this answers), so nothing on screen moves for it. At the
    // very top the top is shown.
    int grewAbove = 0;
    if (moved || m_entries.empty()) {
        if (top > 0) {
            const int to = std::max(top - m_slack, 0);
            grewAbove += to - top;
            top = to;
        }
        m_slack = 0;
    }
    const int column = std::max(std::min(kMaximumWidth, width - 2 * kSideInset), 1);
    const int x = (width - column) / 2;
    // Rows in the band are built now; those near it ahead, one a turn; the others go.
    const int margin = std::max(height, 400);
    // A jump past the band (the scroll bar dragged, a find far away), told before the view's
    // top is kept below.
    const bool far = moved && std::abs(qint64(top) - m_viewTop) > qint64(height) + margin;
    // Rows in view in turns: from a jump's own turn, then in the turns after it until done.
    const bool inTurns = landing == Landing::InTurns && (far || m_landingLeft);
    // The jump's own turn builds the first row in view and no more: the same turn drops the
    // rows left behind and paints the whole view anew, which on a busy machine took a frame
    // by themselves.
    if (inTurns && far) {
        m_landingClock.start();
        m_landingOwed = true;
        m_landingSpent = true;
    }
    bool landingWaits = false;
    std::chrono::nanoseconds lastLanding{0};
    const auto mayLand = [&] {
        return !inTurns || m_landingOwed
            || (!m_landingSpent
                && (!m_landingClock.isValid()
                    || std::chrono::nanoseconds(m_landingClock.nsecsElapsed()) + lastLanding < kLanding));
    };
    const int nowTop = top;
    const int nowBottom = top + height;
    const int bandTop = top - margin;
    const int bandBottom = top + height + margin;
    // Ahead rows as long as the turn's few milliseconds last, one at least: each shift of the
    // rows above the view repaints it. A row is not begun when one as costly as the last
    // would run past them: a single answer can take longer than the whole turn.
    bool first = true;
    std::chrono::nanoseconds lastAhead{0};
    const auto mayBuild = [&] {
        return m_aheadClock.isValid()
            && (first || std::chrono::nanoseconds(m_aheadClock.nsecsElapsed()) + lastAhead < kAhead);
    };
    bool waiting = false;
    // Rows built for consecutive entries share a holder, shown once they are placed.
    QWidget* run = nullptr;
    std::size_t runNext = 0;
    std::vector<QWidget*> holdersMade;
    int y = kTopInset;

    if (m_invitation) {
        m_invitation->setVisible(m_entries.empty());
        if (m_entries.empty()) {
            const int h = measure(m_invitation, column);
            m_invitation->setGeometry(x, y + kInvitationSpace, column, h);
            y += kInvitationSpace + h + kInvitationSpace;
        }
    }
    m_firstTop = y;

    // Only the rows from the first that reaches into the band to the first below it.
    QSet<QUuid> near;
    std::vector<std::pair<std::size_t, QWidget*>> placed;
    std::size_t i = m_offsets.rowReaching(qint64(bandTop) - y - m_slack);
    const std::size_t firstNear = i;
    // A view that stays keeps what is on screen in place: rows above it that grow now push
    // the rows after them up again (the slack below), so whether a row is on screen is told
    // where it will be placed, not where the sums put it before that.
    const bool stays = !moved && firstNear > 0;
    int at = y + m_slack + int(m_offsets.top(i));
    announceLanding(i, at, nowTop, nowBottom, bandBottom);
    for (; i < m_entries.size() && at < bandBottom; ++i) {
        const ConversationEntry& entry = m_entries[i];
        const int guess = m_offsets.height(i);
        if (at + guess <= bandTop) {
            at += guess;
            continue;
        }
        const int placedAt = stays ? at - grewAbove : at;
        QWidget* row = m_rows.value(entry.id);
        QElapsedTimer aheadTook;
        QElapsedTimer landingTook;
        if (!row && (placedAt >= nowBottom || placedAt + guess <= nowTop)) {
            if (!mayBuild()) {
                waiting = true;
                at += guess;
                continue;
            }
            first = false;
            aheadTook.start();
        } else if (!row && inTurns) {
            // Once one row in view waits, so do those below it: the view fills from its top.
            if (landingWaits || !mayLand()) {
                landingWaits = true;
                at += guess;
                continue;
            }
            landingTook.start();
        }
        const bool made = !row;
        if (made) {
            if (!run || runNext != i) {
                run = makeHolder();
                run->move(x, at);
                holdersMade.push_back(run);
            }
            runNext = i + 1;
            row = build(entry, run);
        }
        // A row measured at this width keeps its height until its layout asks again: measuring
        // each row of the band at every arrange was a good part of a scroll step.
        int h = m_measured[i];
        if (made || h < 0 || m_stale.remove(row))
            h = measure(row, column);
        m_measured[i] = h;
        m_heightsMeasured += h;
        ++m_rowsMeasured;
        m_offsets.set(i, h);
        // Shown here, at its size, in its holder not shown yet, so the time ahead rows may take
        // counts their polish and layout too: the place below only moves it.
        if (made) {
            row->setGeometry(0, at - run->y(), column, h);
            row->show();
        }
        if (aheadTook.isValid())
            lastAhead = std::chrono::nanoseconds(aheadTook.nsecsElapsed());
        if (landingTook.isValid()) {
            lastLanding = std::chrono::nanoseconds(landingTook.nsecsElapsed());
            // A row that reached into the view by its estimate and, measured, ends above it
            // does not pay what is owed: the row now at the top of the view is still to come.
            if (placedAt + h > nowTop)
                m_landingOwed = false;
        }
        if (placedAt + guess <= top)
            grewAbove += h - guess;
        at += h;
        near.insert(entry.id);
        placed.emplace_back(i, row);
    }
    // Rows above a view that stays (built ahead, or grown) move up rather than the view down:
    // moving the view repaints all of it. The difference is a slack between the first row
    // and its place, folded at the next move of the view, or now when the first row is near.
    if (stays) {
        m_slack -= grewAbove;
        grewAbove = 0;
    } else if (m_slack != 0) {
        grewAbove -= m_slack;
        m_slack = 0;
    }
    const int origin = y + m_slack;
    for (const QUuid& id : m_rows.keys()) {
        if (!near.contains(id))
            drop(id);
    }
    std::vector<std::pair<QWidget*, QRect>> rects;
    rects.reserve(placed.size());
    for (const auto& [position, row] : placed)
        rects.emplace_back(row, QRect(x, origin + int(m_offsets.top(position)), column, m_offsets.height(position)));
    placeHolders(rects);
    // One showing for each run of rows built, with the rows already in place.
    for (QWidget* holder : holdersMade)
        holder->show();
    y += m_slack + int(m_offsets.total());
    m_arranged = m_entries.size();
    // A jump past the band builds ahead only once the view has stayed a moment: rows around
    // a place the next jump leaves are wasted work in the frames of the drag. A step within
    // reach builds ahead a turn later, so that the step and its painting are not one stretch
    // with the first rows built ahead.
    const bool landingWas = m_landingLeft;
    m_landingLeft = landingWaits;
    if (m_landingLeft != landingWas)
        scheduleTurn();
    m_viewTop = top + grewAbove;
    m_viewHeight = height;
    if (waiting) {
        if (far)
            wantAhead(kSettleMs);
        else if (moved)
            wantAhead(kTurnMs);
        else if (!m_aheadWanted)
            wantAhead(0);
    }

    for (const auto& [widget, spacing] : m_trailing) {
        if (!widget || widget->isHidden())
            continue;
        y += spacing;
        const int h = measure(widget, column);
        widget->setGeometry(x, y, column, h);
        y += h;
    }
    y += kBottomInset;
    m_contentHeight = y;
    if (size() != QSize(width, y))
        resize(width, y);
    return grewAbove;
}

bool LazyRows::eventFilter(QObject* watched, QEvent* event)
{
    // A row's layout asks to be done again when what the row shows changed its size; a
    // holder is asked when one of its rows wants another size, which the column is.
    if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        if (m_holders.contains(widget))
            emit contentChanged();
        else
            m_stale.insert(widget);
    }
    return QWidget::eventFilter(watched, event);
}

bool LazyRows::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        emit contentChanged();
    return QWidget::event(event);
}

int LazyRows::rowTop(const QUuid& entryID) const
{
    const auto found = m_index.constFind(entryID);
    if (found == m_index.cend() || static_cast<size_t>(*found) >= m_arranged)
        return -1;
    return m_firstTop + m_slack + int(m_offsets.top(static_cast<size_t>(*found)));
}

int LazyRows::rowHeight(const QUuid& entryID) const
{
    const auto found = m_index.constFind(entryID);
    if (found == m_index.cend())
        return kEstimatedHeight;
    const int measured = m_measured[static_cast<size_t>(*found)];
    return measured >= 0 ? measured : kEstimatedHeight;
}

QWidget* LazyRows::builtRow(const QUuid& entryID) const
{
    return m_rows.value(entryID);
}

} // namespace orvane
