#include "kit/LazyColumn.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <utility>

namespace orvane::kit {

namespace {

// The rule between two rows.
constexpr int kLazyRule = 1;

// The batches open, and the columns that wait for the last one to end (main thread only).
int lazyBatches = 0;
QList<QPointer<LazyColumn>>& lazyWaiting()
{
    static QList<QPointer<LazyColumn>> waiting;
    return waiting;
}

// Counts the layout requests delivered while the layouts settle.
class LazyLayoutRequests final : public QObject {
public:
    int seen = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++seen;
        return QObject::eventFilter(watched, event);
    }
};

bool lazySettling = false;

// A layout that settles asks the one above it to settle in a request of its own, which one
// pass over the posted requests leaves for later (a scroll area sizes its content only once
// the content's layout has settled): passes run until one delivers no request. Rows made
// before then would be made by places the columns do not keep.
void settleLazyLayouts()
{
    constexpr int kPasses = 16;
    LazyLayoutRequests requests;
    QCoreApplication::instance()->installEventFilter(&requests);
    lazySettling = true;
    for (int pass = 0; pass < kPasses; ++pass) {
        requests.seen = 0;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (requests.seen == 0)
            break;
    }
    lazySettling = false;
    QCoreApplication::instance()->removeEventFilter(&requests);
}

void lazyWait(LazyColumn* column)
{
    if (!lazyWaiting().contains(column))
        lazyWaiting().append(column);
}

} // namespace

LazyColumn::Batch::Batch()
{
    ++lazyBatches;
}

LazyColumn::Batch::~Batch()
{
    if (--lazyBatches > 0 || lazyWaiting().isEmpty())
        return;
    settleLazyLayouts();
    fillWaiting();
}

void LazyColumn::fillWaiting()
{
    if (lazyBatches > 0 || lazySettling)
        return;
    const QList<QPointer<LazyColumn>> waiting = std::exchange(lazyWaiting(), {});
    for (const QPointer<LazyColumn>& column : waiting) {
        if (column)
            column->fill();
    }
}

LazyColumn::LazyColumn(Maker maker, ThemeColor rule, QWidget* parent)
    : QWidget(parent)
    , m_maker(std::move(maker))
    , m_rule(std::move(rule))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(&Theme::shared(), &Theme::schemeChanged, this, [this] { update(); });
}

LazyColumn::~LazyColumn() = default;

const QHash<QString, qsizetype>& LazyColumn::index() const
{
    if (!m_indexed) {
        m_index.clear();
        m_index.reserve(m_keys.size());
        for (qsizetype i = 0; i < m_keys.size(); ++i)
            m_index.insert(m_keys[i], i);
        m_indexed = true;
    }
    return m_index;
}

void LazyColumn::setKeys(const QStringList& keys, const QSet<QString>& stale)
{
    if (m_slots.empty()) {
        // Nothing to keep: the rows are all to be made, and the index waits for a lookup.
        m_keys = keys;
        m_index.clear();
        m_indexed = keys.isEmpty();
        m_slots = std::vector<Slot>(size_t(keys.size()));
        m_focusOrdered = false;
        const bool grew = reckon();
        if (grew)
            updateGeometry();
        lazyWait(this);
        if (lazyBatches > 0 || lazySettling)
            return;
        if (grew && isVisible())
            settleLazyLayouts();
        fillWaiting();
        return;
    }
    const QHash<QString, qsizetype>& before = index();
    QHash<QString, qsizetype> placed;
    placed.reserve(keys.size());
    std::vector<Slot> next(size_t(keys.size()));
    bool moved = keys.size() != m_keys.size();
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString& key = keys[i];
        placed.insert(key, i);
        const auto was = before.constFind(key);
        if (was == before.constEnd()) {
            moved = true;
            continue;
        }
        Slot& old = m_slots[size_t(*was)];
        moved = moved || *was != i;
        // The room a row held is the best guess for the one made in its place.
        next[size_t(i)].height = old.height;
        if (stale.contains(key)) {
            dropRow(old.row);
            old.row = nullptr;
            continue;
        }
        next[size_t(i)].row = old.row;
        old.row = nullptr;
    }
    for (Slot& gone : m_slots)
        dropRow(gone.row);
    m_keys = keys;
    m_index = std::move(placed);
    m_indexed = true;
    m_slots = std::move(next);
    if (moved)
        m_focusOrdered = false;
    const bool grew = reckon();
    placeRows();
    if (grew)
        updateGeometry();
    lazyWait(this);
    if (lazyBatches > 0 || lazySettling)
        return;
    // What lies below moves with the new height: placed first, so that rows are made by where
    // they will be, not where they were.
    if (grew && isVisible())
        settleLazyLayouts();
    fillWaiting();
}

QWidget* LazyColumn::row(const QString& key) const
{
    const auto at = index().constFind(key);
    return at == index().constEnd() ? nullptr : m_slots[size_t(*at)].row.data();
}

QList<QWidget*> LazyColumn::madeRows() const
{
    QList<QWidget*> rows;
    for (const Slot& slot : m_slots) {
        if (slot.row)
            rows.append(slot.row);
    }
    return rows;
}

QRect LazyColumn::place(qsizetype index) const
{
    if (index < 0 || size_t(index) >= m_slots.size())
        return {};
    const Slot& slot = m_slots[size_t(index)];
    return {0, m_tops[size_t(index)], width(), slot.height >= 0 ? slot.height : guess()};
}

QWidget* LazyColumn::make(const QString& key)
{
    const auto at = index().constFind(key);
    if (at == index().constEnd())
        return nullptr;
    Slot& slot = m_slots[size_t(*at)];
    if (!slot.row) {
        slot.row = m_maker(*at, this);
        slot.height = heightOf(slot.row);
        m_focusOrdered = false;
        if (reckon())
            updateGeometry();
        placeRows();
        orderFocus();
    }
    return slot.row;
}

QWidget* LazyColumn::scrollTo(const QString& key)
{
    QWidget* row = make(key);
    if (!row)
        return nullptr;
    watchScrollArea();
    if (QScrollArea* scroll = area()) {
        // The column's own place in the scroll area follows its new height first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        scroll->ensureWidgetVisible(row, 0, 0);
    }
    return row;
}

QSize LazyColumn::sizeHint() const
{
    return {0, m_total};
}

QSize LazyColumn::minimumSizeHint() const
{
    return {0, m_total};
}

QScrollArea* LazyColumn::area() const
{
    return qobject_cast<QScrollArea*>(m_area.data());
}

void LazyColumn::watchScrollArea()
{
    QScrollArea* found = nullptr;
    for (QWidget* up = parentWidget(); up && !found; up = up->parentWidget())
        found = qobject_cast<QScrollArea*>(up);
    if (found == m_area.data())
        return;
    if (QScrollArea* old = area()) {
        old->verticalScrollBar()->disconnect(this);
        old->viewport()->removeEventFilter(this);
    }
    m_area = found;
    if (!found)
        return;
    connect(found->verticalScrollBar(), &QScrollBar::valueChanged, this, &LazyColumn::fill);
    found->viewport()->installEventFilter(this);
}

int LazyColumn::heightOf(QWidget* row) const
{
    // Polished first: a size asked before the style and fonts are set is not the one shown.
    row->ensurePolished();
    const int w = width();
    const int wanted = row->hasHeightForWidth() && w > 0 ? std::max(row->heightForWidth(w), row->minimumSizeHint().height())
                                                          : row->sizeHint().height();
    // A row without a layout asks for nothing: its own bounds say its height.
    return std::clamp(wanted, row->minimumHeight(), std::max(row->minimumHeight(), row->maximumHeight()));
}

int LazyColumn::guess() const
{
    qint64 sum = 0;
    qint64 known = 0;
    for (const Slot& slot : m_slots) {
        if (slot.height >= 0) {
            sum += slot.height;
            ++known;
        }
    }
    return known > 0 ? int(sum / known) : kFirstGuess;
}

bool LazyColumn::reckon()
{
    const int g = guess();
    const size_t before = m_tops.size();
    m_tops.resize(m_slots.size());
    int y = 0;
    int movedFrom = -1;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        if (i > 0)
            y += kLazyRule;
        if (movedFrom < 0 && (i >= before || m_tops[i] != y))
            movedFrom = std::min(y, i < before ? m_tops[i] : y);
        m_tops[i] = y;
        y += m_slots[i].height >= 0 ? m_slots[i].height : g;
    }
    if (movedFrom < 0 && m_slots.size() < before)
        movedFrom = y;
    // Only the rules that moved are drawn again; rows that stay in place are not repainted.
    if (movedFrom >= 0)
        update(QRect(0, movedFrom - kLazyRule, width(), std::max(y, m_total) - movedFrom + kLazyRule));
    const bool changed = y != m_total;
    m_total = y;
    return changed;
}

void LazyColumn::fill()
{
    if (m_filling || !isVisible() || m_slots.empty())
        return;
    m_filling = true;
    watchScrollArea();
    if (width() != m_measuredWidth) {
        // Rows that wrap take another height at another width.
        m_measuredWidth = width();
        for (Slot& slot : m_slots) {
            if (slot.row)
                slot.height = heightOf(slot.row);
        }
    }
    int viewTop = INT_MIN / 2;
    int bandTop = INT_MIN / 2;
    int bandBottom = INT_MAX / 2;
    if (QScrollArea* scroll = area()) {
        const QWidget* view = scroll->viewport();
        viewTop = mapFrom(view, QPoint(0, 0)).y();
        bandTop = viewTop - kReach;
        bandBottom = viewTop + view->height() + kReach;
    }
    const int g = guess();
    int grewAbove = 0;
    bool made = false;
    int y = 0;
    for (size_t i = 0; i < m_slots.size() && y < bandBottom; ++i) {
        if (i > 0)
            y += kLazyRule;
        Slot& slot = m_slots[i];
        const int room = slot.height >= 0 ? slot.height : g;
        if (!slot.row && y + room > bandTop) {
            slot.row = m_maker(qsizetype(i), this);
            slot.height = heightOf(slot.row);
            made = true;
            // A row above the view that takes more or less than its room moves what is
            // shown: the view follows it.
            if (y + room <= viewTop)
                grewAbove += slot.height - room;
        }
        y += slot.height >= 0 ? slot.height : g;
    }
    if (made)
        m_focusOrdered = false;
    const bool grew = reckon();
    placeRows();
    orderFocus();
    if (grew)
        updateGeometry();
    m_filling = false;
    QScrollArea* scroll = area();
    if (grewAbove != 0 && scroll) {
        // The new height reaches the scroll range only through the layouts' posted requests.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QScrollBar* bar = scroll->verticalScrollBar();
        bar->setValue(bar->value() + grewAbove);
    }
}

void LazyColumn::placeRows()
{
    const int w = width();
    for (size_t i = 0; i < m_slots.size(); ++i) {
        QWidget* row = m_slots[i].row;
        if (!row)
            continue;
        const QRect at(0, m_tops[i], w, m_slots[i].height);
        if (row->geometry() != at)
            row->setGeometry(at);
        // Shown now, not on a later turn: a row made while scrolling is drawn in the frame
        // that scrolls it in.
        if (row->isHidden())
            row->show();
    }
}

void LazyColumn::orderFocus()
{
    if (m_focusOrdered)
        return;
    m_focusOrdered = true;
    // New widgets join the end of the window's chain: the rows' widgets are put back after the
    // last focusable widget before the column, in the rows' order.
    QWidget* previous = nullptr;
    for (QWidget* w = previousInFocusChain(); w && w != this && w != window(); w = w->previousInFocusChain()) {
        if (!isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus)) {
            previous = w;
            break;
        }
    }
    for (const Slot& slot : m_slots) {
        if (!slot.row)
            continue;
        QList<QWidget*> focusable = slot.row->findChildren<QWidget*>();
        focusable.prepend(slot.row);
        for (QWidget* w : std::as_const(focusable)) {
            if (!(w->focusPolicy() & Qt::TabFocus))
                continue;
            // Already in place: asking again costs a walk of the window's chain.
            if (previous && previous->nextInFocusChain() != w)
                QWidget::setTabOrder(previous, w);
            previous = w;
        }
    }
}

void LazyColumn::dropRow(QWidget* row)
{
    if (!row)
        return;
    row->hide();
    row->deleteLater();
}

bool LazyColumn::event(QEvent* event)
{
    // A row asks for another size: measured again.
    if (event->type() == QEvent::LayoutRequest) {
        m_measuredWidth = -1;
        // While the layouts above settle, the column's place is not yet its own.
        if (lazyBatches > 0 || lazySettling)
            lazyWait(this);
        else
            fill();
    }
    return QWidget::event(event);
}

bool LazyColumn::eventFilter(QObject* watched, QEvent* event)
{
    const QScrollArea* scroll = area();
    if (scroll && watched == scroll->viewport() && event->type() == QEvent::Resize)
        fillSoon();
    return QWidget::eventFilter(watched, event);
}

void LazyColumn::paintEvent(QPaintEvent* event)
{
    if (m_tops.size() < 2)
        return;
    QPainter painter(this);
    const QColor color = m_rule.now();
    const QRect dirty = event->rect();
    // The rules of the rows in the part to paint only.
    auto it = std::upper_bound(m_tops.begin() + 1, m_tops.end(), dirty.top());
    if (it != m_tops.begin() + 1)
        --it;
    for (; it != m_tops.end() && *it - kLazyRule <= dirty.bottom(); ++it)
        painter.fillRect(QRect(0, *it - kLazyRule, width(), kLazyRule), color);
}

void LazyColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fillSoon();
}

void LazyColumn::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    fillSoon();
}

void LazyColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The rows are there as soon as the column is shown, where the settled layouts place it.
    settle();
}

void LazyColumn::fillSoon()
{
    // A move or a new size comes while the layouts above are still settling, when the place
    // it gives may not be the column's place for long: rows are made once they have settled,
    // before the frame is painted (painting waits behind other events).
    if (m_fillPosted)
        return;
    m_fillPosted = true;
    QMetaObject::invokeMethod(this, &LazyColumn::settle, Qt::QueuedConnection);
}

void LazyColumn::settle()
{
    m_fillPosted = false;
    lazyWait(this);
    if (lazyBatches > 0 || lazySettling)
        return;
    settleLazyLayouts();
    fillWaiting();
}

} // namespace orvane::kit
