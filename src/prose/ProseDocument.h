#pragma once

#include "prose/ProseInk.h"
#include "prose/ProseMarker.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

class QTextDocument;

namespace orvane {

struct ProseRender;

// One rendered text: the document the views copy and draw, its decoration runs, and the text
// find works on. Never changed after it is made, except its measuring memo. Safe from any
// thread; the template document itself is never laid out or drawn (views take a clone).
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

    // A private copy for one view (one width, one thread).
    [[nodiscard]] std::unique_ptr<QTextDocument> cloneDocument() const;
    // Laid out on the segment's own copy; each width once.
    [[nodiscard]] qreal height(qreal width) const;
    [[nodiscard]] int measuredLayouts() const;

private:
    std::unique_ptr<QTextDocument> m_document;
    QString m_out;
    QString m_searchable;
    QList<ProseMarker> m_markers;
    QList<qsizetype> m_cellBreaks;
    mutable std::mutex m_measuring; // guards the template's cloning, m_measurer and m_heights
    mutable std::unique_ptr<QTextDocument> m_measurer;
    mutable QMap<qreal, qreal> m_heights;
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

    explicit ProseDocument(QList<Part> parts);

    [[nodiscard]] const QList<Part>& parts() const { return m_parts; }
    [[nodiscard]] const QString& displayed() const { return m_displayed; }

    // The one way to get a document: from the process's cache, built on a miss. Any thread.
    [[nodiscard]] static std::shared_ptr<const ProseDocument> cached(const QString& text, const QStringList& roots = {},
                                                                     ProseAppearance appearance = ProseAppearance::Light);
    [[nodiscard]] static std::shared_ptr<const ProseDocument> build(const QString& text, const QStringList& roots,
                                                                    ProseAppearance appearance);
    // The text alone without roots; otherwise the roots joined by "\n", a NUL, then the text.
    [[nodiscard]] static QString cacheKey(const QString& text, const QStringList& roots);

    // What the conversation shows of a markdown text, as find searches it. Any thread.
    [[nodiscard]] static QString displayedText(const QString& markdown);

private:
    QList<Part> m_parts;
    QString m_displayed;
};

// Documents by key and appearance: at 600 entries a new one drops the 300 stored first;
// lookups do not refresh. One lock, held only for the map. Safe from any thread.
class ProseDocumentCache final {
public:
    [[nodiscard]] static ProseDocumentCache& shared();

    [[nodiscard]] std::shared_ptr<const ProseDocument> lookup(const QString& key, ProseAppearance appearance) const;
    void store(std::shared_ptr<const ProseDocument> document, const QString& key, ProseAppearance appearance);
    [[nodiscard]] qsizetype size() const;

    static constexpr qsizetype kLimit = 600;
    static constexpr qsizetype kEvicted = 300;

private:
    mutable std::mutex m_lock;
    QHash<QString, std::shared_ptr<const ProseDocument>> m_memo;
    QList<QString> m_order;
};

} // namespace orvane
