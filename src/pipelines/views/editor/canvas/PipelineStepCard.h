#pragma once

#include "kit/Symbols.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QHashFunctions>
#include <QPixmapCache>
#include <QPointF>
#include <QSize>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <optional>
#include <vector>

namespace orvane {

class PipelineCanvasGestures;
struct PipelineNode;

// One step of the canvas: a card with its header and its typed ports, drawn at the canvas's
// zoom, inside a margin that takes presses just outside its edge (where the port dots stick
// out). A press and drag on it moves the step or pulls a wire from an output port; the card
// reads the step, its findings and the selection from the editing state, and keeps its drawing
// as a picture until what it shows changes.
// Assistive technologies hear it as a button named by the step's title, whose action selects
// the step. Main thread only.
class PipelineStepCard final : public QAbstractButton {
    Q_OBJECT
public:
    PipelineStepCard(PipelineCanvasGestures& gestures, QString nodeID, QWidget* parent);
    ~PipelineStepCard() override;

    [[nodiscard]] const QString& nodeID() const { return m_nodeID; }
    // Fits the card to the step's place and size at the zoom of the moment, and redraws it only
    // when what it shows has changed. `index`, where the step stands in the document when the
    // caller knows, spares a long pipeline's cards a search each.
    void sync(std::optional<size_t> index = std::nullopt);
    // Lets go of the lines and port columns laid out for every card (benchmarks time a first
    // open with it).
    static void forgetSharedLines();
    // The card's top-left corner in this widget.
    [[nodiscard]] QPointF cardOrigin() const { return m_origin; }
    // What a laid-out line is kept under for every card: fonts compare by their attributes. A
    // line is laid out for the scale it is drawn at, so each zoom keeps lines of its own.
    struct LineKey {
        QString source;
        QFont font;
        qreal width = -1;
        QTransform scale;
        // The font's own hash, worked out once per font: hashing a font walks its families.
        size_t fontHash = 0;
        bool operator==(const LineKey&) const = default;
        friend size_t qHash(const LineKey& key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, key.source, key.fontHash, key.width, key.scale);
        }
    };

    struct PortFace {
        QString label;
        bool highlighted = false;
        bool operator==(const PortFace&) const = default;
    };
    // Everything the card's picture is drawn from, resolved: two equal faces draw the same.
    struct Face {
        QString title;
        std::optional<QString> moduleLine;
        bool notInEngine = false;
        bool hasModule = false;
        kit::Symbol symbol = kit::Symbol::Plus;
        bool selected = false;
        int border = 0;
        bool dashed = false;
        int mark = 0;
        qreal height = 0;
        double zoom = 1;
        QPointF origin;
        QSize size;
        qreal ratio = 1;
        std::vector<PortFace> inputs;
        std::vector<PortFace> outputs;
        QFont titleFont;
        QFont lineFont;
        QColor shadow;
        QColor panel;
        QColor borderColor;
        QColor titleColor;
        QColor symbolColor;
        QColor lineColor;
        QColor markColor;
        QColor labelColor;
        QColor dotRing;
        QColor dotFill;
        QColor litRing;
        QColor litFill;
        bool operator==(const Face&) const = default;
    };
    // What the step's card shows when it lies at `origin` in a card of `size`; nothing when
    // there is no such step.
    [[nodiscard]] static std::optional<Face> faceOf(const PipelineCanvasGestures& gestures, const QString& nodeID,
                                                    const PipelineNode* step, QPointF origin, QSize size, qreal ratio);
    // A card's drawing apart from its widget, with the lines it laid out: the canvas draws a
    // step whose card is not made yet with one, as the card will draw it.
    class Drawing {
    public:
        void paint(QPainter& painter, const Face& face) const;

    private:
        void paintPorts(QPainter& painter, const Face& face) const;
        // One line of the card's text, cut to its width: laid out again only when its text, font
        // or width change, since shaping every label at every frame is most of a frame's work.
        struct TextLine {
            QString source;
            QFont font;
            qreal width = -1;
            QTransform scale;
            // Where the line is kept for every card.
            LineKey key;
            QStaticText text;
            // Its advance, measured the first time it is drawn against the right edge.
            qreal advance = -1;
            qreal height = 0;
        };
        // `device` is the painter's: a line is laid out for the scale it is drawn at.
        TextLine& textLine(size_t slot, const QString& source, const QFont& font, qreal width,
                           const QTransform& device) const;
        // Draws a cached line in `box`, at its left or right and centred or at the top, in the
        // painter's font, which must be the line's.
        static void drawLine(QPainter& painter, TextLine& line, const QRectF& box, Qt::Alignment alignment);

        mutable std::vector<TextLine> m_lines;
        // The port columns' widths, worked out for these labels.
        mutable QStringList m_portLabels;
        mutable QFont m_portFont;
        mutable qreal m_inputWidth = 0;
        mutable qreal m_outputWidth = 0;
    };

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The point of the scrolled content under a pointer event.
    [[nodiscard]] QPointF contentPoint(QPointF globalPosition) const;
    [[nodiscard]] const PipelineNode* node() const;
    [[nodiscard]] std::optional<Face> face() const;

    PipelineCanvasGestures& m_gestures;
    Drawing m_drawing;
    QString m_nodeID;
    // Where the step stood when last looked up: checked, not trusted, on the next look-up.
    mutable size_t m_nodeIndex = 0;
    mutable size_t m_nodeCount = 0;
    // The face last drawn and where its picture is kept; the cache may have let it go.
    std::optional<Face> m_drawn;
    QPixmapCache::Key m_picture;
    QPointF m_origin;
    QPointF m_dragStart;
    bool m_dragging = false;
};

} // namespace orvane
