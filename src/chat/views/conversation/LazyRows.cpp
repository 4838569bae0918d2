#include "chat/views/conversation/LazyRows.h"

#include "chat/find/FindPlace.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace orvane {

LazyRows::LazyRows(EntryRowFactory factory, EntryRowContext context, QWidget* parent)
    : QWidget(parent)
    , m_factory(std::move(factory))
    , m_context(context)
{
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
    for (const ConversationEntry& entry : entries) {
        const auto old = m_index.constFind(entry.id);
        if (old == m_index.cend() || m_entries[static_cast<size_t>(*old)] == entry)
            continue;
        updateRow(entry);
    }
    m_entries = std::move(entries);
    m_index = std::move(index);
}

void LazyRows::updateRow(const ConversationEntry& entry)
{
    m_heights.remove(entry.id);
    QWidget* body = m_bodies.value(entry.id);
    if (!body)
        return;
    if (m_factory.update)
        m_factory.update(body, entry);
    else
        drop(entry.id);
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
        ConversationEntry& kept = m_entries[static_cast<size_t>(*old)];
        if (kept == entry)
            return Put::Unchanged;
        if (kept.at != entry.at)
            return Put::Misplaced;
        kept = entry;
        updateRow(entry);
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
    m_heights.remove(entry.id);
    reindexFrom(position);
    return Put::Changed;
}

bool LazyRows::removeEntry(const QUuid& entryID)
{
    const auto found = m_index.constFind(entryID);
    if (found == m_index.cend())
        return false;
    const auto position = static_cast<std::size_t>(*found);
    m_index.erase(found);
    drop(entryID);
    m_heights.remove(entryID);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
    reindexFrom(position);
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

QWidget* LazyRows::build(const ConversationEntry& entry)
{
    auto* row = new QWidget(this);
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
    row->show();
    emit rowAppeared(entry.id);
    return row;
}

void LazyRows::drop(const QUuid& id)
{
    QWidget* row = m_rows.take(id);
    m_bodies.remove(id);
    if (!row)
        return;
    row->hide();
    row->deleteLater();
    emit rowDisappeared(id);
}

void LazyRows::dropAll()
{
    for (const QUuid& id : m_rows.keys())
        drop(id);
}

int LazyRows::arrange(int top, int height, int width)
{
    if (width != m_width) {
        m_heights.clear();
        m_width = width;
    }
    const int column = std::max(std::min(kMaximumWidth, width - 2 * kSideInset), 1);
    const int x = (width - column) / 2;
    const int margin = std::max(height / 2, 200);
    const int bandTop = top - margin;
    const int bandBottom = top + height + margin;
    int grewAbove = 0;
    int y = kTopInset;

    if (m_invitation) {
        m_invitation->setVisible(m_entries.empty());
        if (m_entries.empty()) {
            const int h = measure(m_invitation, column);
            m_invitation->setGeometry(x, y + kInvitationSpace, column, h);
            y += kInvitationSpace + h + kInvitationSpace;
        }
    }

    m_tops.assign(m_entries.size(), 0);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const ConversationEntry& entry = m_entries[i];
        m_tops[i] = y;
        const int known = m_heights.value(entry.id, -1);
        const int guess = known >= 0 ? known : kEstimatedHeight;
        const bool near = y < bandBottom && y + guess > bandTop;
        QWidget* row = m_rows.value(entry.id);
        if (near) {
            if (!row)
                row = build(entry);
            const int h = measure(row, column);
            row->setGeometry(x, y, column, h);
            m_heights.insert(entry.id, h);
            if (y + guess <= top)
                grewAbove += h - guess;
            y += h;
        } else {
            if (row)
                drop(entry.id);
            y += guess;
        }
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

bool LazyRows::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        emit contentChanged();
    return QWidget::event(event);
}

int LazyRows::rowTop(const QUuid& entryID) const
{
    const auto found = m_index.constFind(entryID);
    if (found == m_index.cend() || static_cast<size_t>(*found) >= m_tops.size())
        return -1;
    return m_tops[static_cast<size_t>(*found)];
}

int LazyRows::rowHeight(const QUuid& entryID) const
{
    return m_heights.value(entryID, kEstimatedHeight);
}

QWidget* LazyRows::builtRow(const QUuid& entryID) const
{
    return m_rows.value(entryID);
}

} // namespace orvane
