#pragma once

#include "prose/ProseDocument.h"
#include "prose/views/ProseMatches.h"

#include <QMap>
#include <QTextBrowser>

#include <functional>
#include <memory>
#include <optional>

namespace orvane {

// One part of a prose document, read-only and selectable. It shows a private copy of the
// part's document (the cached one is shared and never changed), takes its height from the
// part's measuring memo, copies list markers, rules and cell breaks as their copy texts,
// hands link clicks to its owner, draws find hits over the text without writing them into
// it, and places a 1 × 1 anchor widget, named "<anchor id>@<occurrence>", at each hit for
// the conversation to scroll to. Main thread only.
class ProseTextView final : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 680;
    static constexpr int kMinMeasureWidth = 60;

    explicit ProseTextView(QWidget* parent = nullptr);
    ~ProseTextView() override;

    // A different segment (by identity) replaces the text and forgets highlights and anchors.
    void setSegment(std::shared_ptr<const ProseTextSegment> segment, ProseAppearance appearance);
    [[nodiscard]] const std::shared_ptr<const ProseTextSegment>& segment() const { return m_segment; }

    // The same matches again change nothing; hits past the end of the text are not drawn.
    void setMatches(const QList<ProseMatch>& matches);
    [[nodiscard]] const QList<ProseMatch>& marked() const { return m_marked; }
    // Present only while a find request applies to the text: anchors are named after it.
    void setAnchorPrefix(const std::optional<QString>& anchorID);
    [[nodiscard]] const QMap<int, int>& anchorOffsets() const { return m_reported; }

    void setLinkHandler(std::function<void(const QUrl&)> handler) { m_onLink = std::move(handler); }

    // The size for a proposed width: clamped to [0, 680], the height measured at 60 or more;
    // without a proposal the width the text uses at 680, rounded up.
    [[nodiscard]] QSize measuredSize(std::optional<int> proposedWidth) const;
    // The same for a segment shown without a view (none: an empty text).
    [[nodiscard]] static QSize measuredSize(const ProseTextSegment* segment, std::optional<int> proposedWidth);
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    // Sent after the layout that placed them, only when an offset changed.
    void anchorsReported(const QMap<int, int>& offsets);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void applyMarks();
    void reportAnchors();
    void placeAnchors();
    [[nodiscard]] bool wantsAnchors() const;

    std::shared_ptr<const ProseTextSegment> m_segment;
    std::unique_ptr<QTextDocument> m_document;
    ProseAppearance m_appearance = ProseAppearance::Light;
    QList<ProseMatch> m_marked;
    std::optional<QString> m_anchorPrefix;
    QMap<int, int> m_reported;
    QList<QWidget*> m_anchors;
    std::function<void(const QUrl&)> m_onLink;
};

} // namespace orvane
