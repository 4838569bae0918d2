/*
 * Turns markdown text into a shared list of rendered parts and keeps the results for the process.
 * A request runs from cached through obtain to build: obtain returns a stored document, waits for
 * a running build or makes one, and build has the text writer render parts, each wrapped in a
 * segment that measures, draws, copies and maps search offsets. For a growing text, build also
 * offers the writer the saved state of settled blocks, so their segments are reused with their
 * measures. The document cache, the settled memo and each segment's layout have separate locks.
 */
#include "prose/ProseDocument.h"

#include "prose/ProseTextSink.h"
#include "prose/ProseTextWriter.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

// One map holds up to four documents of a text: key "a" becomes "La" or "Da" when whole, "la" or
// "da" while growing. The prefix is exactly one character, so different keys cannot run together.
QString memoKey(const QString& key, ProseAppearance appearance,
                ProseDocument::Growth growth = ProseDocument::Growth::Whole)
{
    const bool dark = appearance == ProseAppearance::Dark;
    if (growth == ProseDocument::Growth::Growing)
        return (dark ? QStringLiteral("d") : QStringLiteral("l")) + key;
    return (dark ? QStringLiteral("D") : QStringLiteral("L")) + key;
}

// Qt marks the beginning and end of a frame or table with 0xFDD0 and 0xFDD1. copyText asserts that
// none of these three characters gets out, so outside markers and cell breaks the displayed text
// must not hold them, nor may a marker's copy text.
bool isFrameCharacter(QChar c)
{
    return c == QChar::ParagraphSeparator || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1;
}

// QTextDocument::clone drops the block format of a document's first block (and of the empty
// block Qt keeps before a leading frame); every block format is carried over again.
QTextDocument* faithfulClone(const QTextDocument& source)
{
    QTextDocument* copy = source.clone();
    QTextBlock from = source.begin();
    QTextBlock to = copy->begin();
    for (; from.isValid() && to.isValid(); from = from.next(), to = to.next()) {
        // Blocks are paired by their order alone. Once positions differ the pairs no longer match,
        // and going on would put formats on the wrong blocks.
        if (from.position() != to.position())
            break;
        if (from.blockFormat() != to.blockFormat())
            QTextCursor(to).setBlockFormat(from.blockFormat());
    }
    return copy;
}

// The document that measures and draws keeps its lines' shaped glyphs: a part is laid out once
// and drawn at every paint, which would otherwise shape each line again.
void proseKeepGlyphs(QTextDocument& document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (QTextLayout* layout = block.layout())
            layout->setCacheEnabled(true);
    }
}

QTextDocument* measuringClone(const QTextDocument& source)
{
    QTextDocument* copy = faithfulClone(source);
    proseKeepGlyphs(*copy);
    return copy;
}

} // namespace

ProseTextSegment::ProseTextSegment(ProseRender&& render)
    : m_document(std::move(render.document))
    , m_out(std::move(render.out))
    , m_markers(std::move(render.markers))
    , m_cellBreaks(std::move(render.cellBreaks))
{
    // Made on any thread and measured on the one that draws it: it belongs to none until then.
    if (m_document && m_document->thread() == QThread::currentThread())
        m_document->moveToThread(nullptr);
    // Taken before the first measure, since setting a text width on the document also changes its
    // page size; cloneDocument needs the original value.
    if (m_document)
        m_renderedPageSize = m_document->pageSize();
    QString plain = m_out;
    // Tabs go into a scratch copy, one character for one, so marker positions still fit it. m_out
    // keeps its own characters, which is why copyText looks the cell breaks up again.
    for (const qsizetype at : std::as_const(m_cellBreaks)) {
        if (at >= 0 && at < plain.size())
            plain[at] = u'\t';
    }
    m_searchable.reserve(plain.size());
    m_searchableStarts.reserve(m_markers.size());
    m_lengthsBefore.reserve(m_markers.size());
    qsizetype position = 0;
    // Builds the searchable text by cutting out the markers and notes where each cut fell. Markers
    // at [0,2) and [5,6) give starts 0 and 3, lengths before 0 and 2, and a total of 3. Markers
    // must come in ascending order, or the binary search in attributedIndex fails.
    for (const ProseMarker& marker : std::as_const(m_markers)) {
        m_searchableStarts.append(marker.start - m_markerLength);
        m_lengthsBefore.append(m_markerLength);
        m_markerLength += marker.length;
        if (marker.length == 1 && marker.copy.isEmpty() && m_out.at(marker.start).unicode() == ProseTextSink::kBreak)
            m_holdsBreaks = true;
        if (position < marker.start)
            m_searchable += QStringView(plain).mid(position, marker.start - position);
        // The maximum keeps the position from moving back when a marker ends inside an earlier
        // one, which would add text twice.
        position = std::max(position, marker.end());
    }
    if (position < plain.size())
        m_searchable += QStringView(plain).mid(position);
}

ProseTextSegment::~ProseTextSegment() = default;

// Adds back the length of all markers at or before the offset. With markers at [0,2) and [5,6),
// offset 2 finds start 3 and gives 2 + 2 = 4, while offset 3 finds no later start and gives 3 + 3
// = 6, past the second marker.
qsizetype ProseTextSegment::attributedIndex(qsizetype i) const
{
    // The first marker the offset stands before; long words hold a marker every few characters.
    const auto next = std::upper_bound(m_searchableStarts.begin(), m_searchableStarts.end(), i);
    if (next == m_searchableStarts.end())
        return i + m_markerLength;
    return i + m_lengthsBefore.at(next - m_searchableStarts.begin());
}

QString ProseTextSegment::copyText(qsizetype from, qsizetype to) const
{
    // Out-of-range ends are pulled into the text, and a `to` before `from` becomes an empty range.
    from = std::clamp<qsizetype>(from, 0, m_out.size());
    to = std::clamp<qsizetype>(to, from, m_out.size());
    QString out;
    qsizetype position = from;
    auto plainPart = [&](qsizetype a, qsizetype b) {
        for (qsizetype i = a; i < b; ++i)
            out += std::binary_search(m_cellBreaks.begin(), m_cellBreaks.end(), i) ? QChar(u'\t') : m_out.at(i);
    };
    // With a marker at [0,2) that copies as "- ", the range [1,4) gives "- " and then characters 2
    // and 3. If the range ends inside a marker, the position passes `to` and no tail is added.
    for (const ProseMarker& marker : m_markers) {
        if (marker.end() <= from)
            continue;
        if (marker.start >= to)
            break;
        plainPart(position, std::max(position, marker.start));
        // A marker run counts whole once any of it is selected.
        out += marker.copy;
        position = std::max(position, marker.end());
    }
    if (position < to)
        plainPart(position, to);
    Q_ASSERT(std::none_of(out.begin(), out.end(), isFrameCharacter));
    return out;
}

std::unique_ptr<QTextDocument> ProseTextSegment::cloneDocument() const
{
    // Cloning reads the document that another thread may be laying out in measure or draw, so it
    // takes the same lock.
    std::scoped_lock guard(m_measuring);
    std::unique_ptr<QTextDocument> copy(faithfulClone(*m_document));
    // A copy takes the page size of what it copies: a view's starts as unsized as the render did.
    copy->setPageSize(m_renderedPageSize);
    return copy;
}

ProseTextSegment::Measure ProseTextSegment::measure(qreal width) const
{
    // The lock is held through the layout, so two threads asking for one width lay it out once. It
    // is not recursive: code that already holds it must not call height or idealWidth.
    std::scoped_lock guard(m_measuring);
    // A hit leaves the document at whatever width it was last laid out, so draw must compare the
    // text width itself and not rely on the memo.
    if (const auto it = m_measures.constFind(width); it != m_measures.constEnd())
        return it.value();
    QTextDocument& measurer = measuring();
    measurer.setTextWidth(width);
    Measure measured;
    measured.height = std::ceil(measurer.documentLayout()->documentSize().height());
    measured.idealWidth = measurer.idealWidth();
    ++m_layouts;
    m_measures.insert(width, measured);
    return measured;
}

qreal ProseTextSegment::height(qreal width) const
{
    return measure(width).height;
}

qreal ProseTextSegment::idealWidth(qreal width) const
{
    return measure(width).idealWidth;
}

void ProseTextSegment::draw(QPainter& painter, qreal width, ProseAppearance appearance, const QPalette& palette,
                            const QRectF& clip) const
{
    std::scoped_lock guard(m_measuring);
    QTextDocument& measurer = measuring();
    if (measurer.textWidth() != width) {
        measurer.setTextWidth(width);
        ++m_layouts;
    }
    // Decorations are painted first so that the text lies over them; their geometry comes from the
    // layout, so the width has to be set before this.
    ProseInk::paintDecorations(painter, measurer, appearance);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette;
    context.clip = clip;
    measurer.documentLayout()->draw(&painter, context);
}

QTextDocument& ProseTextSegment::measuring() const
{
    // The rendered document itself measures and draws on the first thread that asks (its
    // layout an object of that thread); copying it for that cost as much as writing it.
    // Another thread measures on a copy.
    if (!m_document->thread())
        m_document->moveToThread(QThread::currentThread());
    // An object with no thread can be pulled to the current one, so after the step above only a
    // document adopted earlier by another thread fails this test.
    if (m_document->thread() == QThread::currentThread()) {
        if (!m_glyphsKept) {
            proseKeepGlyphs(*m_document);
            m_glyphsKept = true;
        }
        return *m_document;
    }
    // One copy serves the threads that did not adopt the document, made at the first such call and
    // kept. The reference returned may be used only while the lock is held.
    if (!m_measurer)
        m_measurer.reset(measuringClone(*m_document));
    return *m_measurer;
}

int ProseTextSegment::measuredLayouts() const
{
    std::scoped_lock guard(m_measuring);
    return m_layouts;
}

ProseDocument::ProseDocument(QList<Part> parts, std::optional<Preview> preview)
    : m_parts(std::move(parts))
    , m_preview(std::move(preview))
{
    // A preview shows at least one part. Given 0 of three parts it becomes 1 and stays; given 0 of
    // one part it becomes 1, covers the whole document and is dropped below.
    if (m_preview)
        m_preview->parts = std::max<qsizetype>(m_preview->parts, 1);
    if (m_preview && m_preview->parts >= m_parts.size())
        m_preview.reset();
    QStringList texts;
    for (const Part& part : std::as_const(m_parts))
        texts.append(part.displayed);
    m_displayed = texts.join(u'\n');
}

QString ProseDocument::cacheKey(const QString& text, const QStringList& roots)
{
    // Root order counts: the same folders in another order make another key. The NUL marks where
    // the roots end and the text begins.
    if (roots.isEmpty())
        return text;
    return roots.join(u'\n') + QChar(u'\0') + text;
}

namespace {

// The parts of the settled blocks of the last few growing texts, by settled text, with where
// their render left the writer: the next addition to an answer finds its earlier blocks here,
// written and measured, and writes its last block alone.
class SettledParts final {
public:
    struct Entry {
        QList<ProseDocument::Part> parts;
        qsizetype previewParts = 0; // of `parts`, those the document's preview shows
        ProseSettled state;
    };

    static SettledParts& shared()
    {
        // Never deleted, so threads still running at process exit can go on using it.
        static SettledParts* parts = new SettledParts;
        return *parts;
    }

    // Returns a copy of the entry, but its parts share their segments, so measures made through
    // one document serve the next. Finding an entry does not move it forward; only keep does.
    std::optional<Entry> find(const QString& key) const
    {
        std::scoped_lock guard(m_lock);
        for (const auto& [k, entry] : m_recent) {
            if (k == key)
                return entry;
        }
        return std::nullopt;
    }

    void keep(const QString& key, Entry entry)
    {
        QList<QPair<QString, Entry>> dropped; // released outside the lock
        std::scoped_lock guard(m_lock);
        // An older entry under the same key is taken out first, so a key occurs once and the
        // newest stands in front. Stepping `i` back after a removal keeps the next entry from
        // being skipped.
        for (qsizetype i = 0; i < m_recent.size(); ++i) {
            if (m_recent[i].first == key)
                dropped.append(m_recent.takeAt(i--));
        }
        m_recent.prepend({ key, std::move(entry) });
        while (m_recent.size() > kKept)
            dropped.append(m_recent.takeLast());
    }

private:
    static constexpr qsizetype kKept = 8;
    mutable std::mutex m_lock;
    QList<QPair<QString, Entry>> m_recent;
};

} // namespace

std::shared_ptr<const ProseDocument> ProseDocument::build(const QString& text, const QStringList& roots,
                                                          ProseAppearance appearance, Growth growth)
{
    SettledParts& memo = SettledParts::shared();
    // `source` is a length in characters of `text`: the key covers just that prefix, so it stays
    // the same while the text grows behind it.
    const auto settledKey = [&](qsizetype source) { return memoKey(cacheKey(text.left(source), roots), appearance); };
    std::optional<SettledParts::Entry> earlier;
    // Runs inside render and leaves the entry it found in `earlier`, where the code below picks up
    // the parts. Each call overwrites the last answer.
    const ProseTextWriter::Settled known = [&](qsizetype source) -> std::optional<ProseSettled> {
        earlier = memo.find(settledKey(source));
        return earlier ? std::optional<ProseSettled>(earlier->state) : std::nullopt;
    };
    std::optional<ProseRenders> render = ProseTextWriter::render(text, roots, appearance, growth,
                                                                 growth == Growth::Growing ? known : ProseTextWriter::Settled{});
    if (!render)
        return std::make_shared<const ProseDocument>(QList<Part> {});
    QList<Part> parts;
    Preview preview { 0, render->cutTableRows };
    // The render's parts count from `first` when the settled ones come from the memo.
    qsizetype first = 0;
    // The writer left out the settled parts, yet its counts still include them. With 3 settled
    // parts omitted, the first rendered part has index 3 and falls in the preview when shownParts
    // is 4.
    if (render->settledOmitted && earlier) {
        parts = earlier->parts;
        preview.parts = earlier->previewParts;
        first = render->settledParts;
    }
    qsizetype settled = parts.size();
    qsizetype previewSettled = preview.parts;
    for (size_t i = 0; i < render->parts.size(); ++i) {
        const qsizetype at = first + qsizetype(i);
        // Empty parts are skipped, so the list can be shorter than the render. The counts below
        // therefore use parts.size(): with parts kept, empty, kept and shownParts 3, the preview
        // gets 2.
        if (render->parts[i].out.isEmpty())
            continue;
        // Read before the render is moved into its segment.
        const qreal spacing = render->parts[i].spacingBefore;
        auto segment = std::make_shared<const ProseTextSegment>(std::move(render->parts[i]));
        parts.append(Part { segment, segment->searchable(), spacing });
        if (at < render->shownParts)
            preview.parts = parts.size();
        if (at < render->settledParts) {
            settled = parts.size();
            previewSettled = preview.parts;
        }
    }
    // Saved only when this build wrote the settled parts itself; a build that took them from the
    // memo found them already there.
    if (!render->settledOmitted && render->settled && settled > 0)
        memo.keep(settledKey(render->settledSource), { parts.first(settled), previewSettled, *render->settled });
    return std::make_shared<const ProseDocument>(std::move(parts), preview);
}

std::shared_ptr<const ProseDocument> ProseDocument::cached(const QString& text, const QStringList& roots,
                                                           ProseAppearance appearance, Growth growth)
{
    // The lambda captures by reference, which holds because obtain calls it before returning and
    // does not store it.
    return ProseDocumentCache::shared().obtain(cacheKey(text, roots), appearance, growth,
                                               [&] { return build(text, roots, appearance, growth); });
}

QString ProseDocument::displayedText(const QString& markdown)
{
    return cached(markdown)->displayed();
}

ProseDocumentCache& ProseDocumentCache::shared()
{
    static ProseDocumentCache* cache = new ProseDocumentCache;
    return *cache;
}

// Does not build: a missing key gives null. Even so, each call frees a few evicted documents.
std::shared_ptr<const ProseDocument> ProseDocumentCache::lookup(const QString& key, ProseAppearance appearance,
                                                                ProseDocument::Growth growth) const
{
    const QString k = memoKey(key, appearance, growth);
    // Declared before the guard, so it is destroyed after it and the documents are freed with the
    // lock already open. The same order matters in store and obtain.
    QList<std::shared_ptr<const ProseDocument>> released; // let go outside the lock
    std::scoped_lock guard(m_lock);
    released = takeEvicted();
    return m_memo.value(k);
}

QList<std::shared_ptr<const ProseDocument>> ProseDocumentCache::takeEvicted() const
{
    // 300 evicted documents at 4 a call are gone after 75 calls.
    const qsizetype taken = std::min(kReleasedAtOnce, m_evicted.size());
    QList<std::shared_ptr<const ProseDocument>> out(m_evicted.cbegin(), m_evicted.cbegin() + taken);
    m_evicted.remove(0, taken);
    return out;
}

void ProseDocumentCache::store(std::shared_ptr<const ProseDocument> document, const QString& key,
                               ProseAppearance appearance, ProseDocument::Growth growth)
{
    const QString k = memoKey(key, appearance, growth);
    std::shared_ptr<const ProseDocument> dropped; // released outside the lock
    QList<std::shared_ptr<const ProseDocument>> released;
    std::scoped_lock guard(m_lock);
    released = takeEvicted();
    storeLocked(std::move(document), k, dropped);
}

std::shared_ptr<const ProseDocument> ProseDocumentCache::obtain(const QString& key, ProseAppearance appearance,
                                                                ProseDocument::Growth growth, const Build& build)
{
    const QString k = memoKey(key, appearance, growth);
    std::promise<std::shared_ptr<const ProseDocument>> mine;
    Pending other;
    {
        QList<std::shared_ptr<const ProseDocument>> released; // let go outside the lock
        std::scoped_lock guard(m_lock);
        released = takeEvicted();
        // Looking up the document, looking for a running build and registering one happen under a
        // single lock, so two callers cannot both register for the same key.
        if (auto hit = m_memo.value(k))
            return hit;
        if (const auto it = m_building.constFind(k); it != m_building.constEnd())
            other = it.value();
        else
            m_building.insert(k, mine.get_future().share());
    }
    if (other.valid()) {
        const QCoreApplication* app = QCoreApplication::instance();
        const bool gui = app && app->thread() == QThread::currentThread();
        // What a waiting caller builds for itself is returned without being stored; the registered
        // builder stores its own result.
        if (gui && other.wait_for(kGuiWait) != std::future_status::ready)
            return build();
        // A build that failed leaves its callers to build for themselves.
        if (auto built = other.get())
            return built;
        return build();
    }
    std::shared_ptr<const ProseDocument> built;
    try {
        built = build();
    } catch (...) {
        {
            std::scoped_lock guard(m_lock);
            // The entry is removed before the waiters are woken, so a later caller starts a fresh
            // build. Waiters receive null and build for themselves, while the exception reaches
            // this caller alone.
            m_building.remove(k);
        }
        mine.set_value(nullptr);
        throw;
    }
    {
        std::shared_ptr<const ProseDocument> dropped;
        QList<std::shared_ptr<const ProseDocument>> released;
        std::scoped_lock guard(m_lock);
        released = takeEvicted();
        // Storing and unregistering share one lock, so no caller can find the key in neither map
        // and start a second build.
        storeLocked(built, k, dropped);
        m_building.remove(k);
    }
    mine.set_value(built);
    return built;
}

void ProseDocumentCache::storeLocked(std::shared_ptr<const ProseDocument> document, const QString& k,
                                     std::shared_ptr<const ProseDocument>& dropped)
{
    const bool present = m_memo.contains(k);
    if (present)
        dropped = m_memo.value(k);
    m_memo.insert(k, std::move(document));
    // A replaced document keeps its old place in the order, so each key stands there once and
    // replacing does not delay its eviction.
    if (present)
        return;
    // Checked before the append: the 601st key evicts the first 300 and leaves 301. The new key is
    // last, so it is never among those evicted.
    const bool full = m_order.size() >= kLimit;
    m_order.append(k);
    if (full) {
        // Freeing the 300 documents at once (their texts laid out) would hold up the one caller
        // that filled the cache, a row being built: the next calls let them go a few at a time.
        for (qsizetype i = 0; i < kEvicted; ++i)
            m_evicted.append(m_memo.take(m_order.at(i)));
        m_order.remove(0, kEvicted);
    }
}

// Counts stored documents only, not evicted ones still waiting to be freed.
qsizetype ProseDocumentCache::size() const
{
    std::scoped_lock guard(m_lock);
    return m_memo.size();
}

} // namespace orvane
