#pragma once

#include "prose/ProseInk.h"
#include "prose/ProseMarker.h"
#include "prose/ProseTextWriter.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>

class QPainter;
class QPalette;
class QRectF;
class QTextDocument;

namespace orvane {

struct ProseRender;

// One rendered text: the document the views copy and draw, its decoration runs, and the text
// find works on. Never changed after it is made, except its layout and measuring memo. Safe
// from any thread; views take a copy of the document, which is laid out and drawn as it is
// only by the thread that measured it first (others measure on a copy of their own).
class ProseTextSegment final {
public:
    explicit ProseTextSegment(ProseRender&& render);
    ~ProseTextSegment();

    // The displayed characters, one per document position (see ProseRender::out).
    [[nodiscard]] const QString& text() const { return m_out; }
    // The displayed text without list markers, rules, images and frame characters, with
    // table cells separated by tabs and rows by newlines.
    [[nodiscard]] const QString& searchable() const { return m_searchable; }
    [[nodiscard]] const QList<ProseMarker>& markers() const { return m_markers; }
    [[nodiscard]] const QList<qsizetype> cellBreaks() const { return m_cellBreaks; }

    // The document position of a searchable offset; an offset at a marker moves past it.
    [[nodiscard]] qsizetype attributedIndex(qsizetype searchableOffset) const;
    // What copying the document range [from, to) gives: markers as their copy texts, cell
    // breaks as tabs, frame characters as the line breaks they stand for.
    [[nodiscard]] QString copyText(qsizetype from, qsizetype to) const;
    // Whether the writer put break opportunities into long words (which copy as nothing).
    [[nodiscard]] bool holdsBreaks() const { return m_holdsBreaks; }

    // A private copy for one view (one width, one thread).
    [[nodiscard]] std::unique_ptr<QTextDocument> cloneDocument() const;
    // Laid out on the segment's own copy; each width once.
    [[nodiscard]] qreal height(qreal width) const;
    // The width the text takes when it may take `width`, from the same copy and memo.
    [[nodiscard]] qreal idealWidth(qreal width) const;
    // Layouts of the measuring copy, to measure or to draw at another width.
    [[nodiscard]] int measuredLayouts() const;
    // Draws the text at `width` as a read-only view of it does, decorations below, from the
    // measuring copy: what was laid out to measure is drawn, and nothing is laid out again at
    // a width already measured last. `clip` is in the text's own coordinates.
    void draw(QPainter& painter, qreal width, ProseAppearance appearance, const QPalette& palette,
              const QRectF& clip) const;

private:
    struct Measure {
        qreal height = 0;
        qreal idealWidth = 0;
    };
    [[nodiscard]] Measure measure(qreal width) const;
    // What measures and draws on this thread; m_measuring held.
    [[nodiscard]] QTextDocument& measuring() const;

    std::unique_ptr<QTextDocument> m_document;
    QString m_out;
    QString m_searchable;
    QList<ProseMarker> m_markers;
    QList<qsizetype> m_cellBreaks;
    // Per marker: where it stands in the searchable text, and the marker lengths before it.
    QList<qsizetype> m_searchableStarts;
    QList<qsizetype> m_lengthsBefore;
    qsizetype m_markerLength = 0;
    bool m_holdsBreaks = false;
    mutable std::mutex m_measuring; // guards the document's cloning and layout, m_measurer and m_measures
    mutable std::unique_ptr<QTextDocument> m_measurer;
    mutable bool m_glyphsKept = false;
    QSizeF m_renderedPageSize;
    mutable QMap<qreal, Measure> m_measures;
    mutable int m_layouts = 0;
};

// The rendered, immutable form of one markdown text for a set of file roots.
class ProseDocument final {
public:
    struct Part {
        std::shared_ptr<const ProseTextSegment> segment;
        QString displayed;
        qreal spacingBefore = 0;
    };

    // What a view shows before it is asked for all: the first `parts` parts, and when they end
    // inside a table, that table's body rows.
    struct Preview {
        qsizetype parts = 0;
        std::optional<qsizetype> tableRows;
    };

    explicit ProseDocument(QList<Part> parts, std::optional<Preview> preview = std::nullopt);

    [[nodiscard]] const QList<Part>& parts() const { return m_parts; }
    [[nodiscard]] const QString& displayed() const { return m_displayed; }
    // Present only when some parts wait for "show all"; `displayed` holds them all the same.
    [[nodiscard]] const std::optional<Preview>& preview() const { return m_preview; }
    [[nodiscard]] qsizetype shownParts() const { return m_preview ? m_preview->parts : m_parts.size(); }

    using Growth = ProseTextWriter::Growth;

    // The one way to get a document: from the process's cache, built on a miss. Any thread.
    [[nodiscard]] static std::shared_ptr<const ProseDocument> cached(const QString& text, const QStringList& roots = {},
                                                                     ProseAppearance appearance = ProseAppearance::Light,
                                                                     Growth growth = Growth::Whole);
    // A growing text takes the parts of its settled blocks from the last build of the same
    // settled text, measures and all, so only its last block is written anew and laid out.
    [[nodiscard]] static std::shared_ptr<const ProseDocument> build(const QString& text, const QStringList& roots,
                                                                    ProseAppearance appearance,
                                                                    Growth growth = Growth::Whole);
    // The text alone without roots; otherwise the roots joined by "\n", a NUL, then the text.
    [[nodiscard]] static QString cacheKey(const QString& text, const QStringList& roots);

    // What the conversation shows of a markdown text, as find searches it. Any thread.
    [[nodiscard]] static QString displayedText(const QString& markdown);

private:
    QList<Part> m_parts;
    QString m_displayed;
    std::optional<Preview> m_preview;
};

// Documents by key and appearance: at 600 entries a new one drops the 300 stored first;
// lookups do not refresh. One lock, held only for the map. Safe from any thread.
class ProseDocumentCache final {
public:
    using Build = std::function<std::shared_ptr<const ProseDocument>()>;

    [[nodiscard]] static ProseDocumentCache& shared();

    // A growing text's document (its last block a part of its own) is kept apart from the whole's.
    [[nodiscard]] std::shared_ptr<const ProseDocument> lookup(const QString& key, ProseAppearance appearance,
                                                              ProseDocument::Growth growth = ProseDocument::Growth::Whole) const;
    void store(std::shared_ptr<const ProseDocument> document, const QString& key, ProseAppearance appearance,
               ProseDocument::Growth growth = ProseDocument::Growth::Whole);
    // The stored document, else the one another thread is building now (waited for), else the
    // one `build` makes here, stored; while it builds, other callers for it wait for it. A
    // build never waits for another, so no two callers wait for each other. The application's
    // own thread waits for another's build only kGuiWait, then builds one of its own: the
    // workers building ahead run below its priority, and on a busy machine one may not get a
    // core for many frames.
    static constexpr std::chrono::milliseconds kGuiWait{3};
    [[nodiscard]] std::shared_ptr<const ProseDocument> obtain(const QString& key, ProseAppearance appearance,
                                                              ProseDocument::Growth growth, const Build& build);
    [[nodiscard]] qsizetype size() const;

    static constexpr qsizetype kLimit = 600;
    static constexpr qsizetype kEvicted = 300;
    // Evicted documents let go by each later lookup or store, outside the lock; gone long
    // before the next eviction, since a lookup or store follows every build.
    static constexpr qsizetype kReleasedAtOnce = 4;

private:
    using Pending = std::shared_future<std::shared_ptr<const ProseDocument>>;

    // Up to kReleasedAtOnce of the evicted documents, out of the cache; the lock held.
    [[nodiscard]] QList<std::shared_ptr<const ProseDocument>> takeEvicted() const;
    // Stores under the memo key; what it replaces goes to `dropped`. The lock held.
    void storeLocked(std::shared_ptr<const ProseDocument> document, const QString& key,
                     std::shared_ptr<const ProseDocument>& dropped);

    mutable std::mutex m_lock;
    QHash<QString, std::shared_ptr<const ProseDocument>> m_memo;
    // Documents being built now, by memo key: what a caller for the same one waits on.
    QHash<QString, Pending> m_building;
    QList<QString> m_order;
    mutable QList<std::shared_ptr<const ProseDocument>> m_evicted;
};

} // namespace orvane
