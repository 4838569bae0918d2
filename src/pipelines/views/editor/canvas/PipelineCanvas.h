#pragma once

#include "model/pipeline/PipelineRegistry.h"
#include "pipelines/views/editor/canvas/PipelineStepCard.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <map>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QPainter;
class QRegion;
class QScrollArea;
class QTimer;

namespace orvane {

namespace kit {
class IconButton;
class OrvaneButton;
} // namespace kit

class PipelineCanvasGestures;
class PipelineCanvasServices;
class PipelineEditorState;
struct PipelineNode;

// The pipeline as a graph the user edits by hand: step cards with typed ports over a dotted
// grid, wires between them (a looping one dashed and labelled), in a view that scrolls both
// ways and is drawn at any zoom; along its bottom "Add step" and the zoom bar. The cards are
// widgets of their own, kept per step id, so each is a control assistive technologies can
// reach; the wires are painted by the content beneath them. Every change goes through the
// editing state by way of the canvas's gestures. Main thread only.
class PipelineCanvas final : public QWidget {
    Q_OBJECT
public:
    PipelineCanvas(PipelineEditorState& state, std::optional<PipelineRegistry> registry, PipelineCanvasServices& services,
                   QWidget* parent = nullptr);
    ~PipelineCanvas() override;

    [[nodiscard]] PipelineCanvasGestures& gestures() const { return *m_gestures; }
    void setRegistry(std::optional<PipelineRegistry> registry);

    // The scrolled content: wires are painted here and gesture locations are its points.
    [[nodiscard]] QWidget* content() const;
    [[nodiscard]] QScrollArea* scrollArea() const;
    // The step's card, made now if the step has none yet (steps get theirs a few a turn after
    // the first drawing); null when there is no such step.
    [[nodiscard]] PipelineStepCard* card(const QString& nodeID) const;
    [[nodiscard]] kit::OrvaneButton* addStepButton() const { return m_addStep; }
    [[nodiscard]] kit::IconButton* zoomOutButton() const { return m_zoomOut; }
    [[nodiscard]] kit::IconButton* zoomInButton() const { return m_zoomIn; }
    [[nodiscard]] kit::IconButton* fitButton() const { return m_fit; }
    [[nodiscard]] QLabel* zoomLabel() const { return m_zoomLabel; }
    // The popover of "Add step", while it is open.
    [[nodiscard]] QFrame* addStepPopover() const { return m_popover; }
    [[nodiscard]] bool addingStep() const;

    // The palette's pick: closes the popover, then adds a step of that module.
    void pickModule(const QString& moduleKey);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Content;
    class Scroll;
    class ZoomBar;

    void sync();
    void syncCards();
    void placeControls();
    void openAddStep();
    // A step out of view that has no card yet, and where it stood when last seen.
    struct LaterCard {
        QString nodeID;
        size_t index = 0;
    };

    // The part of the content the view shows.
    [[nodiscard]] QRect viewedArea() const;
    // Makes, places and shows the card of the step at `index`, stacked among the cards there are.
    PipelineStepCard* makeCard(const PipelineNode& node, size_t index);
    // `nodeID` is a copy: it may name the step by the very entry that making its card removes.
    [[nodiscard]] PipelineStepCard* cardMadeOnDemand(QString nodeID);
    // The cards of those of the steps that still have none.
    void makeCards(const std::vector<LaterCard>& steps);
    // Steps without a card are drawn beneath every card: a later step lying over one of the
    // cards just made gets its card too, so no card covers a step it should lie under.
    void makeCardsOver(std::vector<PipelineStepCard*> made);
    // The step without a card that lies uppermost at a point of the content, its card made.
    [[nodiscard]] PipelineStepCard* cardToComeAt(QPoint at);
    // Draws the steps that have no card yet within `exposed`, as their cards will.
    void paintCardsToCome(QPainter& painter, const QRegion& exposed) const;
    void makeCardsInView();
    void makeLaterCards();

    PipelineEditorState& m_state;
    PipelineCanvasServices& m_services;
    PipelineCanvasGestures* m_gestures;
    Scroll* m_scroll;
    Content* m_content;
    std::map<QString, PipelineStepCard*> m_cards;
    // The cards in the order last stacked, and the zoom the content was last laid out for.
    std::vector<PipelineStepCard*> m_stacked;
    double m_drawnZoom = 0;
    // Steps out of view that have no card yet, and what makes their cards a few a turn.
    std::vector<LaterCard> m_later;
    QTimer* m_laterCards = nullptr;
    // What draws the steps in `m_later` that come into a drawing.
    PipelineStepCard::Drawing m_toCome;
    kit::OrvaneButton* m_addStep;
    ZoomBar* m_zoomBar;
    kit::IconButton* m_zoomOut;
    kit::IconButton* m_zoomIn;
    kit::IconButton* m_fit;
    QLabel* m_zoomLabel;
    QPointer<QFrame> m_popover;
    // Set at the first showing, fitted to the view; nothing is laid out before.
    bool m_laidOut = false;
    // Set once the content has been drawn: the later cards are made from the turn after. Until
    // then even the steps in view have no card: the content draws them, and a step's card is
    // made at once when it is asked for or pressed.
    bool m_drawn = false;
};

} // namespace orvane
