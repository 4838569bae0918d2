#include "pipelines/views/editor/canvas/PipelineCanvas.h"

#include "editor/canvas/CanvasFixtures.h"
#include "kit/Buttons.h"
#include "kit/Symbols.h"
#include "kit/Theme.h"
#include "pipelines/editor/canvas/CanvasGeometry.h"
#include "pipelines/editor/canvas/PipelineCanvasGestures.h"
#include "pipelines/views/editor/canvas/PipelineCanvasServices.h"
#include "pipelines/views/editor/canvas/PipelineStepCard.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

// The card there is for the step, without asking the canvas for one.
PipelineStepCard* madeCard(const PipelineCanvas& c, const QString& id)
{
    for (QObject* child : c.content()->children()) {
        auto* card = qobject_cast<PipelineStepCard*>(child);
        if (card && card->nodeID() == id)
            return card;
    }
    return nullptr;
}

// A stand-in for the module palette: one button per module, named by its key.
class FakeCanvasServices final : public PipelineCanvasServices {
public:
    int pickersMade = 0;

    QWidget* modulePicker(const PipelineRegistry* registry, std::function<void(const QString&)> pick, QWidget* parent) override
    {
        ++pickersMade;
        auto* list = new QWidget(parent);
        auto* layout = new QVBoxLayout(list);
        if (registry) {
            for (const auto& [key, module] : registry->modules) {
                auto* row = new QPushButton(key, list);
                row->setObjectName(key);
                QObject::connect(row, &QPushButton::clicked, list, [pick, key] { pick(key); });
                layout->addWidget(row);
            }
        }
        return list;
    }
};

// The canvas of a loaded pipeline, shown at a size that fits it at 100 %.
struct CanvasView {
    CanvasEditor editor;
    FakeCanvasServices services;
    PipelineCanvas canvas;

    explicit CanvasView(const PipelineDocument& document = canvasDocument(), const QString& kind = u"user"_s)
        : editor(document, kind)
        , canvas(*editor.state, canvasRegistry(), services)
    {
        canvas.resize(1000, 700);
        canvas.show();
        canvas.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&canvas));
        EXPECT_TRUE(waitFor("a card for every step", [&] { return cardsMade() == state().doc()->nodes.size(); }));
    }

    [[nodiscard]] size_t cardsMade() const
    {
        return size_t(std::ranges::count_if(content()->children(),
                                            [](QObject* child) { return qobject_cast<PipelineStepCard*>(child) != nullptr; }));
    }

    [[nodiscard]] PipelineEditorState& state() const { return *editor.state; }
    [[nodiscard]] QWidget* content() const { return canvas.content(); }
    [[nodiscard]] QPointF position(const QString& id) const
    {
        const PipelineNode* node = state().doc()->nodeWithID(id);
        return {node->x.value_or(0), node->y.value_or(0)};
    }
    // A point of the content in the coordinates of the widget the event is sent to.
    [[nodiscard]] QPoint on(QWidget* target, QPoint contentPoint) const
    {
        return target->mapFromGlobal(content()->mapToGlobal(contentPoint));
    }
    // Presses on the step's card, moves through the points and releases on the last, as the
    // pointer would: the card keeps the pointer however far it goes.
    void dragCard(const QString& id, QPoint from, std::initializer_list<QPoint> through)
    {
        PipelineStepCard* card = canvas.card(id);
        ASSERT_TRUE(card);
        QTest::mousePress(card, Qt::LeftButton, {}, on(card, from));
        QPoint last = from;
        for (const QPoint& at : through) {
            QTest::mouseMove(card, on(card, at));
            last = at;
        }
        QTest::mouseRelease(card, Qt::LeftButton, {}, on(card, last));
    }
    // Where the step's card is drawn, in content points.
    [[nodiscard]] QPointF corner(const QString& id) const
    {
        PipelineStepCard* card = canvas.card(id);
        return QPointF(card->geometry().topLeft()) + card->cardOrigin();
    }
    void clickContent(QPoint at) const { QTest::mouseClick(content(), Qt::LeftButton, {}, at); }
};

TEST(PipelineCanvasView, EveryStepHasACardWhereItsPositionIsDrawn)
{
    CanvasView v;
    EXPECT_EQ(v.canvas.gestures().zoom(), 1.0);
    EXPECT_EQ(v.content()->size(), QSize(1024, 460));
    for (const QString& id : {u"chat"_s, u"claude"_s, u"review"_s}) {
        ASSERT_TRUE(v.canvas.card(id)) << id.toStdString();
        EXPECT_EQ(v.corner(id), QPointF(64 + v.position(id).x(), 32)) << id.toStdString();
    }
    EXPECT_EQ(v.canvas.card(u"claude"_s)->accessibleName(), u"Claude"_s);
    // Later steps lie over earlier ones.
    EXPECT_GT(v.content()->children().indexOf(v.canvas.card(u"review"_s)),
              v.content()->children().indexOf(v.canvas.card(u"chat"_s)));
}

// Later steps lie over earlier ones however their cards came: at the first showing, a step
// added at the end, one taken from between others and brought back, the steps reordered.
TEST(PipelineCanvasView, CardsLieInTheOrderOfTheSteps)
{
    CanvasView v;
    const auto stacked = [&] {
        std::vector<QString> ids;
        for (QObject* child : v.content()->children()) {
            const auto* card = qobject_cast<PipelineStepCard*>(child);
            if (card && v.canvas.card(card->nodeID()) == card)
                ids.push_back(card->nodeID());
        }
        return ids;
    };
    const auto steps = [&] {
        std::vector<QString> ids;
        for (const PipelineNode& node : v.state().doc()->nodes)
            ids.push_back(node.id);
        return ids;
    };
    using Nodes = std::vector<PipelineNode>;
    const auto edit = [](std::function<void(Nodes&)> change) {
        return [change](PipelineEditorState& s) { s.edit([&](PipelineDocument& d) { change(d.nodes); }); };
    };
    const std::pair<const char*, std::function<void(PipelineEditorState&)>> changes[] = {
        {"shown", [](PipelineEditorState&) {}},
        {"a step added at the end",
         edit([](Nodes& n) { n.push_back(canvasNode(u"extra"_s, u"gate.review"_s, 700, 40)); })},
        {"a step taken from between others",
         edit([](Nodes& n) { std::erase_if(n, [](const PipelineNode& x) { return x.id == u"claude"; }); })},
        {"and brought back", [](PipelineEditorState& s) { s.undo(); }},
        {"the first step put last", edit([](Nodes& n) { std::rotate(n.begin(), n.begin() + 1, n.end()); })},
    };
    for (const auto& [what, change] : changes) {
        change(v.state());
        EXPECT_EQ(stacked(), steps()) << what;
    }
}

TEST(PipelineCanvasView, DraggingACardMovesTheStepAsOneUndoStep)
{
    CanvasView v;
    v.dragCard(u"claude"_s, {360, 60}, {{370, 70}, {390, 90}, {401, 119}});
    EXPECT_EQ(v.position(u"claude"_s), QPointF(280, 60));
    EXPECT_EQ(v.state().undoStack().size(), 1u);
    EXPECT_EQ(v.state().selection(), u"claude"_s);
    // The card went with it.
    EXPECT_EQ(v.corner(u"claude"_s), QPointF(344, 92));
}

TEST(PipelineCanvasView, AWireDraggedFromAnOutputDotOntoAnInputConnects)
{
    CanvasView v(editorDocument({canvasNode(u"chat"_s, u"trigger.chat"_s, 0, 0), canvasNode(u"claude"_s, u"agent.claude"_s, 240, 0)}));
    PipelineStepCard* chat = v.canvas.card(u"chat"_s);
    QTest::mousePress(chat, Qt::LeftButton, {}, v.on(chat, {241, 82}));
    QTest::mouseMove(chat, v.on(chat, {280, 86}));
    ASSERT_TRUE(v.canvas.gestures().pending());
    EXPECT_EQ(v.canvas.gestures().pending()->end, QPointF(280, 86));
    QTest::mouseRelease(chat, Qt::LeftButton, {}, v.on(chat, {300, 84}));
    ASSERT_EQ(v.state().doc()->edges.size(), 1u);
    EXPECT_EQ(v.state().doc()->edges[0].id(), u"chat.task>claude.task"_s);
    EXPECT_EQ(v.state().selectedEdge(), u"chat.task>claude.task"_s);
    EXPECT_EQ(v.canvas.gestures().pending(), std::nullopt);
    EXPECT_EQ(v.position(u"chat"_s), QPointF(0, 0));
}

TEST(PipelineCanvasView, ClicksSelectACardAWireOrNothing)
{
    CanvasView v;
    v.dragCard(u"review"_s, {600, 60}, {});
    EXPECT_EQ(v.state().selection(), u"review"_s);
    // Between the chat's output (240, 82) and the worker's input (304, 82), clear of both
    // cards' margins.
    v.clickContent({272, 84});
    EXPECT_EQ(v.state().selectedEdge(), u"chat.task>claude.task"_s);
    EXPECT_EQ(v.state().selection(), std::nullopt);
    v.clickContent({272, 300});
    EXPECT_EQ(v.state().selectedEdge(), std::nullopt);
    EXPECT_TRUE(v.state().undoStack().empty());
}

// Cards that look alike share their drawn frame; a card whose look changes is drawn in its new
// look, and back again, never in another card's.
TEST(PipelineCanvasView, ACardsBorderFollowsItsSelectionBothWays)
{
    CanvasView v;
    // The left edge, halfway down the header, where the border covers the whole pixel.
    const auto borderOf = [&](const QString& id) {
        PipelineStepCard* card = v.canvas.card(id);
        const QImage image = card->grab().toImage();
        return image.pixelColor((card->cardOrigin() + QPointF(0, 30)).toPoint());
    };
    const auto apart = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const QColor accent = kit::colors::accent().now();
    // The rest border is a faint line over the card's panel.
    const QColor line = kit::colors::lineStrong().now();
    const QColor rest = kit::blendColors(kit::colors::panel().now(), QColor(line.red(), line.green(), line.blue()), line.alphaF());
    ASSERT_GT(apart(accent, rest), 60);
    const QColor before = borderOf(u"claude"_s);
    EXPECT_LT(apart(before, rest), apart(before, accent));
    const QColor neighbour = borderOf(u"review"_s);

    v.state().setSelection(u"claude"_s);
    const QColor selected = borderOf(u"claude"_s);
    EXPECT_LT(apart(selected, accent), apart(selected, rest));
    EXPECT_EQ(borderOf(u"review"_s), neighbour);

    v.state().setSelection(std::nullopt);
    EXPECT_EQ(borderOf(u"claude"_s), before);
    v.state().setSelection(u"review"_s);
    EXPECT_EQ(borderOf(u"claude"_s), before);
    EXPECT_LT(apart(borderOf(u"review"_s), accent), apart(borderOf(u"review"_s), rest));

    // A finding against a step reddens its border alone, with the shadow of a card at rest.
    v.editor.model.stored->validation.issues = {
        {u"error"_s, u"no-input"_s, {u"Кроку бракує завдання"_s, u"The step has no task"_s}, u"claude"_s, std::nullopt}};
    v.state().load(v.editor.model);
    v.state().setSelection(std::nullopt);
    const QColor problem = kit::colors::problem().now();
    const QColor flagged = borderOf(u"claude"_s);
    EXPECT_LT(apart(flagged, problem), apart(flagged, rest));
    EXPECT_LT(apart(flagged, problem), apart(flagged, accent));
    EXPECT_EQ(borderOf(u"review"_s), neighbour);
}

// A wire between two steps side by side runs straight across; a straight line has no height,
// and it is drawn all the same.
// The largest difference of a colour channel between two pictures of one size.
int canvasViewChannelGap(const QImage& one, const QImage& other)
{
    int apart = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y), b = other.pixel(x, y);
            apart = std::max({apart, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    }
    return apart;
}

// A review that sends work back to its worker: a dashed loop across the canvas.
PipelineDocument canvasViewLoopDocument()
{
    return editorDocument({canvasNode(u"chat"_s, u"trigger.chat"_s, 0, 0), canvasNode(u"claude"_s, u"agent.claude"_s, 240, 0),
                           canvasNode(u"review"_s, u"gate.review"_s, 480, 120)},
                          {PipelineEdge{u"chat.task"_s, u"claude.task"_s, std::nullopt},
                           PipelineEdge{u"claude.work"_s, u"review.work"_s, std::nullopt},
                           PipelineEdge{u"review.fail"_s, u"claude.feedback"_s, PipelineLoop{3}}});
}

TEST(PipelineCanvasView, AStraightWireIsDrawn)
{
    CanvasView v;
    const QImage image = v.canvas.grab().toImage();
    // Halfway between the chat's output (240, 82) and the worker's input (304, 82).
    const QColor onWire = image.pixelColor(v.content()->mapTo(&v.canvas, QPoint(272, 82)));
    const QColor field = image.pixelColor(v.content()->mapTo(&v.canvas, QPoint(272, 130)));
    EXPECT_NE(onWire, field);
    EXPECT_GT(std::abs(onWire.lightness() - field.lightness()), 20);
}

// Between changes the canvas redraws only what they touched; what it shows then is what a
// drawing of the whole canvas shows, at every step of a drag, a selection and a pulled wire.
TEST(PipelineCanvasView, WhatIsRedrawnInPlaceMatchesAWholeDrawing)
{
    CanvasView v(canvasViewLoopDocument());
    QScreen* screen = v.canvas.screen();
    ASSERT_TRUE(screen);
    const auto shownMatchesWhole = [&](const char* when) {
        QCoreApplication::processEvents();
        const QImage shown = screen->grabWindow(v.canvas.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage whole = v.canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), whole.size()) << when;
        // A card first drawn in place and then copied from its picture may differ by one step
        // of a channel where a port dot lies over the card's shadow; anything left stale differs
        // by far more.
        EXPECT_LE(canvasViewChannelGap(shown, whole), 1) << when;
    };
    shownMatchesWhole("shown");
    PipelineStepCard* claude = v.canvas.card(u"claude"_s);
    QTest::mousePress(claude, Qt::LeftButton, {}, v.on(claude, {360, 60}));
    for (const QPoint& at : {QPoint(372, 70), QPoint(390, 96), QPoint(420, 160)}) {
        QTest::mouseMove(claude, v.on(claude, at));
        shownMatchesWhole("while dragging");
    }
    QTest::mouseRelease(claude, Qt::LeftButton, {}, v.on(claude, {420, 160}));
    shownMatchesWhole("dropped");
    v.state().setSelectedEdge(u"chat.task>claude.task"_s);
    shownMatchesWhole("a wire selected");
    v.state().setSelection(u"review"_s);
    shownMatchesWhole("a step selected");
    PipelineStepCard* chat = v.canvas.card(u"chat"_s);
    QTest::mousePress(chat, Qt::LeftButton, {}, v.on(chat, {241, 82}));
    QTest::mouseMove(chat, v.on(chat, {300, 200}));
    shownMatchesWhole("pulling a wire");
    QTest::mouseRelease(chat, Qt::LeftButton, {}, v.on(chat, {300, 400}));
    shownMatchesWhole("let go");
}

// What the canvas keeps of a zoom it left (a loop's dashes, the grid) draws it as before when
// it comes back to that zoom, the loop at rest and selected.
TEST(PipelineCanvasView, ZoomingAwayAndBackShowsTheCanvasAsBefore)
{
    CanvasView v(canvasViewLoopDocument());
    QScreen* screen = v.canvas.screen();
    ASSERT_TRUE(screen);
    const auto shown = [&] {
        QCoreApplication::processEvents();
        return screen->grabWindow(v.canvas.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    const auto awayAndBack = [&] {
        const double zoom = v.canvas.gestures().zoom();
        v.canvas.gestures().setZoom(0.5);
        shown();
        v.canvas.gestures().setZoom(zoom);
        return shown();
    };
    const QImage atRest = shown();
    // One step of a channel where a card first drawn in place is later copied from its picture.
    EXPECT_LE(canvasViewChannelGap(awayAndBack(), atRest), 1);
    v.state().setSelectedEdge(u"review.fail>claude.feedback"_s);
    const QImage selected = shown();
    EXPECT_GT(canvasViewChannelGap(selected, atRest), 40);
    EXPECT_LE(canvasViewChannelGap(awayAndBack(), selected), 1);
}

TEST(PipelineCanvasView, DeleteRemovesTheSelectedStepAndItsCard)
{
    CanvasView v;
    v.dragCard(u"claude"_s, {360, 60}, {});
    EXPECT_TRUE(v.canvas.hasFocus());
    QTest::keyClick(&v.canvas, Qt::Key_Delete);
    EXPECT_EQ(v.state().doc()->nodeWithID(u"claude"), nullptr);
    EXPECT_TRUE(v.state().doc()->edges.empty());
    EXPECT_EQ(v.canvas.card(u"claude"_s), nullptr);
    // A selected connection goes the same way.
    v.state().edit([](PipelineDocument& d) { d.edges.push_back(editorEdge(u"chat.task"_s, u"review.work"_s)); });
    v.clickContent({300, 84});
    ASSERT_EQ(v.state().selectedEdge(), u"chat.task>review.work"_s);
    QTest::keyClick(&v.canvas, Qt::Key_Backspace);
    EXPECT_TRUE(v.state().doc()->edges.empty());
    EXPECT_EQ(v.state().doc()->nodes.size(), 2u);
}

TEST(PipelineCanvasView, TheZoomBarScalesTheCanvasAndFitsItBack)
{
    CanvasView v;
    EXPECT_EQ(v.canvas.zoomLabel()->text(), u"100%"_s);
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(v.canvas.zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(v.canvas.zoomLabel()->text(), u"130%"_s);
    EXPECT_EQ(v.content()->size(), QSize(1331, 598));
    EXPECT_NEAR(v.corner(u"claude"_s).x(), 304 * 1.3, 1e-9);
    EXPECT_NEAR(v.corner(u"claude"_s).y(), 32 * 1.3, 1e-9);
    // A drag at 130 % moves the step by the pointer's way over the zoom.
    v.dragCard(u"claude"_s, {450, 80}, {{502, 80}});
    EXPECT_EQ(v.position(u"claude"_s), QPointF(280, 0));
    QTest::mouseClick(v.canvas.fitButton(), Qt::LeftButton);
    EXPECT_EQ(v.canvas.zoomLabel()->text(), u"100%"_s);
    for (int i = 0; i < 8; ++i)
        QTest::mouseClick(v.canvas.zoomOutButton(), Qt::LeftButton);
    EXPECT_EQ(v.canvas.zoomLabel()->text(), u"50%"_s);
    EXPECT_EQ(v.canvas.zoomOutButton()->toolTip(), u"Zoom out"_s);
}

TEST(PipelineCanvasView, ShownInASmallViewTheCanvasFitsThePipeline)
{
    CanvasEditor editor;
    FakeCanvasServices services;
    PipelineCanvas canvas(*editor.state, canvasRegistry(), services);
    canvas.resize(560, 400);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    EXPECT_EQ(canvas.zoomLabel()->text(), u"70%"_s);
    // Laid out at that zoom from the first.
    const double zoom = canvas.gestures().zoom();
    const PipelineNode& node = *editor.state->doc()->nodeWithID(u"claude");
    const PipelineRegistry registry = canvasRegistry();
    ASSERT_TRUE(canvas.card(u"claude"_s));
    EXPECT_EQ(canvas.card(u"claude"_s)->geometry(), pipelinecanvas::cardHitRect(node, &registry, zoom).toAlignedRect());
    EXPECT_EQ(canvas.content()->size(), pipelinecanvas::frameSize(&*editor.state->doc(), &registry, zoom).toSize());
}

// A card out of view may be shown after the first drawing, but never later than it comes into
// view, and all of them soon.
TEST(PipelineCanvasView, ACardIsShownOnceItComesIntoView)
{
    PipelineDocument document = editorDocument();
    for (int i = 0; i < 20; ++i)
        document.nodes.push_back(canvasNode(u"step-%1"_s.arg(i), u"agent.claude"_s, 240.0 * i, 0));
    const std::pair<const char*, std::function<void(PipelineCanvas&)>> ways[] = {
        {"scrolled to", [](PipelineCanvas& c) { c.scrollArea()->horizontalScrollBar()->setValue(c.scrollArea()->horizontalScrollBar()->maximum()); }},
        {"the view widened", [](PipelineCanvas& c) { c.resize(3000, 700); }},
    };
    for (const auto& [way, bring] : ways) {
        CanvasEditor editor(document);
        FakeCanvasServices services;
        PipelineCanvas canvas(*editor.state, canvasRegistry(), services);
        canvas.resize(1000, 700);
        canvas.show();
        PipelineStepCard* last = canvas.card(u"step-19"_s);
        ASSERT_TRUE(last) << way;
        bring(canvas);
        const QRect viewed(canvas.content()->mapFrom(canvas.scrollArea()->viewport(), QPoint()),
                           canvas.scrollArea()->viewport()->size());
        ASSERT_TRUE(last->geometry().intersects(viewed)) << way;
        EXPECT_TRUE(last->isVisible()) << way;
        EXPECT_TRUE(waitFor("every card shown", [&] {
            return std::ranges::all_of(document.nodes, [&](const PipelineNode& n) { return canvas.card(n.id)->isVisible(); });
        })) << way;
    }
}

// The first drawing makes no card: the content draws the steps. A step gets its card when asked
// for, when it comes into view after that drawing or soon after anyway, always where its step
// lies and stacked in the order of the steps.
TEST(PipelineCanvasView, CardsOfStepsOutOfViewAreMadeLater)
{
    PipelineDocument document = editorDocument();
    for (int i = 0; i < 20; ++i) {
        document.nodes.push_back(canvasNode(u"step-%1"_s.arg(i), u"agent.claude"_s, 240.0 * i, 180.0 * (i % 2)));
        document.nodes.back().title = u"Step %1"_s.arg(i);
    }
    const std::pair<const char*, std::function<PipelineStepCard*(PipelineCanvas&)>> ways[] = {
        {"asked for",
         [&](PipelineCanvas& c) {
             EXPECT_EQ(madeCard(c, u"step-15"_s), nullptr);
             return c.card(u"step-15"_s);
         }},
        {"scrolled to",
         [&](PipelineCanvas& c) {
             EXPECT_EQ(madeCard(c, u"step-19"_s), nullptr);
             QScrollBar* across = c.scrollArea()->horizontalScrollBar();
             across->setValue(across->maximum());
             return madeCard(c, u"step-19"_s);
         }},
    };
    const PipelineRegistry registry = canvasRegistry();
    for (const auto& [way, bring] : ways) {
        CanvasEditor editor(document);
        FakeCanvasServices services;
        PipelineCanvas canvas(*editor.state, registry, services);
        canvas.resize(1000, 700);
        const auto cards = [&] {
            std::vector<QString> ids;
            for (QObject* child : canvas.content()->children()) {
                if (const auto* card = qobject_cast<PipelineStepCard*>(child))
                    ids.push_back(card->nodeID());
            }
            return ids;
        };
        const auto inOrder = [&] {
            std::vector<QString> ids;
            const std::vector<QString> made = cards();
            for (const PipelineNode& node : editor.state->doc()->nodes) {
                if (std::ranges::find(made, node.id) != made.end())
                    ids.push_back(node.id);
            }
            return ids;
        };
        // Shown, laid out and drawn, before any later turn.
        canvas.show();
        EXPECT_TRUE(cards().empty()) << way;
        canvas.grab();
        EXPECT_TRUE(cards().empty()) << way;
        EXPECT_EQ(canvas.card(u"no-such-step"_s), nullptr) << way;

        PipelineStepCard* card = bring(canvas);
        ASSERT_TRUE(card) << way;
        EXPECT_TRUE(card->isVisible()) << way;
        const PipelineNode& node = *editor.state->doc()->nodeWithID(card->nodeID());
        const double zoom = canvas.gestures().zoom();
        EXPECT_EQ(card->geometry(), pipelinecanvas::cardHitRect(node, &registry, zoom).toAlignedRect()) << way;
        EXPECT_EQ(card->accessibleName(), node.title) << way;
        EXPECT_EQ(cards(), inOrder()) << way;

        EXPECT_TRUE(waitFor("a card for every step", [&] { return cards().size() == document.nodes.size(); })) << way;
        EXPECT_EQ(cards(), inOrder()) << way;
        EXPECT_EQ(canvas.card(u"step-15"_s)->nodeID(), u"step-15"_s) << way;
    }
}

// Calls `seen` at the first paint of the watched widget, before the widget paints.
class CanvasFirstPaint final : public QObject {
public:
    std::function<void()> seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && seen)
            std::exchange(seen, nullptr)();
        return false;
    }
};

// The first drawing waits for no card, not even those in view: they are all made from the turn
// after.
TEST(PipelineCanvasView, TheFirstDrawingWaitsForNoCard)
{
    PipelineDocument document = editorDocument();
    for (int i = 0; i < 20; ++i)
        document.nodes.push_back(canvasNode(u"step-%1"_s.arg(i), u"agent.claude"_s, 240.0 * i, 0));
    CanvasEditor editor(document);
    FakeCanvasServices services;
    PipelineCanvas canvas(*editor.state, canvasRegistry(), services);
    canvas.resize(1000, 700);
    const auto cardsMade = [&] {
        return std::ranges::count_if(canvas.content()->children(),
                                     [](QObject* child) { return qobject_cast<PipelineStepCard*>(child) != nullptr; });
    };
    CanvasFirstPaint firstPaint;
    std::optional<std::ptrdiff_t> atFirstDrawing;
    firstPaint.seen = [&] { atFirstDrawing = cardsMade(); };
    canvas.content()->installEventFilter(&firstPaint);
    canvas.show();
    EXPECT_EQ(cardsMade(), 0);
    ASSERT_TRUE(waitFor("the first drawing", [&] { return atFirstDrawing.has_value(); }));
    EXPECT_EQ(*atFirstDrawing, 0);
    EXPECT_TRUE(waitFor("a card for every step", [&] { return cardsMade() == std::ptrdiff_t(document.nodes.size()); }));
}

// Until a step has its card the content draws it, pixel for pixel as the card draws itself: in
// both languages and appearances, at 100 % and fitted to a small view, with a step selected, a
// finding and a step whose module is unknown.
TEST(PipelineCanvasView, AStepWithoutItsCardIsDrawnAsItsCardDrawsIt)
{
    PipelineDocument document = canvasDocument();
    document.nodes.push_back(canvasNode(u"mystery"_s, u"lab.mystery"_s, 0, 200));
    const struct {
        const char* name;
        const char* language;
        AppAppearance appearance;
        QSize view;
    } cases[] = {
        {"English, light, at 100 %", "en", AppAppearance::Light, {1000, 700}},
        {"English, dark, fitted", "en", AppAppearance::Dark, {420, 300}},
        {"Ukrainian, light, fitted", "uk", AppAppearance::Light, {420, 300}},
        {"Ukrainian, dark, at 100 %", "uk", AppAppearance::Dark, {1000, 700}},
    };
    const QLocale locale;
    const QPalette palette = QApplication::palette();
    const auto restore = qScopeGuard([&] {
        QLocale::setDefault(locale);
        kit::Theme::shared().setAppearance(AppAppearance::Light);
        QApplication::setPalette(palette);
    });
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.language)));
        kit::Theme::shared().setAppearance(c.appearance);
        QApplication::setPalette(kit::Theme::palette(kit::Theme::shared().scheme()));
        const auto picture = [&](bool cardsFirst) {
            CanvasEditor editor(document);
            editor.model.stored->validation.issues = {
                {u"error"_s, u"no-input"_s, {u"Кроку бракує завдання"_s, u"The step has no task"_s}, u"claude"_s, std::nullopt}};
            editor.state->load(editor.model);
            editor.state->setSelection(u"review"_s);
            FakeCanvasServices services;
            PipelineCanvas canvas(*editor.state, canvasRegistry(), services);
            canvas.resize(c.view);
            canvas.show();
            if (cardsFirst) {
                for (const PipelineNode& node : document.nodes)
                    EXPECT_TRUE(canvas.card(node.id)) << c.name;
            }
            const auto cards = std::ranges::count_if(
                canvas.content()->children(), [](QObject* child) { return qobject_cast<PipelineStepCard*>(child) != nullptr; });
            EXPECT_EQ(size_t(cards), cardsFirst ? document.nodes.size() : 0u) << c.name;
            if (c.view.width() < 1000)
                EXPECT_LT(canvas.gestures().zoom(), 1.0) << c.name;
            return canvas.grab().toImage();
        };
        EXPECT_EQ(picture(false), picture(true)) << c.name;
    }
}

// A step the content draws still answers the pointer: a press makes its card and the gesture
// goes on through it, and a hover over its output dot tells how to connect. Of two steps one
// over the other the later takes the press, and whichever gets its card first, the later lies
// over the earlier.
TEST(PipelineCanvasView, AStepDrawnBeforeItsCardAnswersThePointer)
{
    const auto stackedAbove = [](const PipelineCanvas& c, PipelineStepCard* over, PipelineStepCard* under) {
        return c.content()->children().indexOf(over) > c.content()->children().indexOf(under);
    };
    PipelineDocument overlapping = canvasDocument();
    overlapping.nodes.push_back(canvasNode(u"under"_s, u"agent.claude"_s, 0, 200));
    overlapping.nodes.push_back(canvasNode(u"over"_s, u"agent.claude"_s, 40, 220));
    // At 100 % a step's card corner lies 64 right and 32 down of its position.
    const QPoint overHeader(64 + 40 + 60, 32 + 220 + 14);
    const std::pair<const char*, std::function<void(CanvasEditor&, PipelineCanvas&)>> gestures[] = {
        {"dragged",
         [&](CanvasEditor& e, PipelineCanvas& c) {
             QTest::mousePress(c.content(), Qt::LeftButton, {}, {360, 60});
             EXPECT_TRUE(madeCard(c, u"claude"_s));
             QTest::mouseMove(c.content(), {380, 70});
             QTest::mouseMove(c.content(), {400, 80});
             QTest::mouseRelease(c.content(), Qt::LeftButton, {}, {400, 80});
             const PipelineNode* claude = e.state->doc()->nodeWithID(u"claude");
             EXPECT_EQ(QPointF(claude->x.value_or(0), claude->y.value_or(0)), QPointF(280, 20));
             EXPECT_EQ(e.state->undoStack().size(), 1u);
         }},
        {"hovered over its output",
         [&](CanvasEditor& e, PipelineCanvas& c) {
             const QPoint dot = pipelinecanvas::outputPortPoint(*e.state->doc()->nodeWithID(u"chat"), u"task",
                                                                c.gestures().registry(), c.gestures().zoom())
                                    .toPoint();
             QHelpEvent hover(QEvent::ToolTip, dot, c.content()->mapToGlobal(dot));
             QApplication::sendEvent(c.content(), &hover);
             EXPECT_TRUE(madeCard(c, u"chat"_s));
             EXPECT_EQ(QToolTip::text(), u"Drag to an input to connect"_s);
             QToolTip::hideText();
         }},
        {"pressed where two steps lie",
         [&](CanvasEditor& e, PipelineCanvas& c) {
             QTest::mouseClick(c.content(), Qt::LeftButton, {}, overHeader);
             EXPECT_EQ(e.state->selection(), u"over"_s);
             EXPECT_EQ(madeCard(c, u"under"_s), nullptr);
             EXPECT_TRUE(stackedAbove(c, c.card(u"over"_s), c.card(u"under"_s)));
         }},
        {"the earlier asked for first",
         [&](CanvasEditor&, PipelineCanvas& c) {
             PipelineStepCard* under = c.card(u"under"_s);
             ASSERT_TRUE(under);
             PipelineStepCard* over = madeCard(c, u"over"_s);
             ASSERT_TRUE(over);
             EXPECT_TRUE(stackedAbove(c, over, under));
         }},
    };
    for (const auto& [what, gesture] : gestures) {
        CanvasEditor editor(overlapping);
        FakeCanvasServices services;
        PipelineCanvas canvas(*editor.state, canvasRegistry(), services);
        canvas.resize(1000, 700);
        canvas.show();
        ASSERT_TRUE(madeCard(canvas, u"claude"_s) == nullptr) << what;
        ASSERT_EQ(canvas.gestures().zoom(), 1.0) << what;
        gesture(editor, canvas);
        EXPECT_TRUE(waitFor("a card for every step", [&] {
            return std::ranges::all_of(overlapping.nodes, [&](const PipelineNode& n) { return madeCard(canvas, n.id); });
        })) << what;
        EXPECT_TRUE(stackedAbove(canvas, madeCard(canvas, u"over"_s), madeCard(canvas, u"under"_s))) << what;
    }
}

// Both scroll bars look as the application's own style draws them, at rest and with an arrow
// held.
TEST(PipelineCanvasView, TheScrollBarsLookAsTheApplicationStyleDrawsThem)
{
    PipelineDocument document = editorDocument();
    for (int i = 0; i < 20; ++i)
        document.nodes.push_back(canvasNode(u"step-%1"_s.arg(i), u"agent.claude"_s, 240.0 * i, 180.0 * (i % 5)));
    CanvasEditor editor(document);
    FakeCanvasServices services;
    PipelineCanvas canvas(*editor.state, canvasRegistry(), services);
    canvas.resize(600, 300);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    for (QScrollBar* bar : {canvas.scrollArea()->horizontalScrollBar(), canvas.scrollArea()->verticalScrollBar()}) {
        ASSERT_TRUE(bar->isVisible());
        bar->setValue(bar->maximum() / 3);
        const auto inApplicationStyle = [bar] {
            QStyle* own = bar->style();
            bar->setStyle(nullptr);
            const QImage image = bar->grab().toImage();
            bar->setStyle(own);
            return image;
        };
        const QImage atRest = bar->grab().toImage();
        EXPECT_EQ(atRest, inApplicationStyle()) << int(bar->orientation());
        const QPoint arrow = bar->orientation() == Qt::Horizontal ? QPoint(bar->width() - 4, bar->height() / 2)
                                                                  : QPoint(bar->width() / 2, bar->height() - 4);
        QTest::mousePress(bar, Qt::LeftButton, {}, arrow);
        const QImage held = bar->grab().toImage();
        EXPECT_NE(held, atRest) << int(bar->orientation());
        EXPECT_EQ(held, inApplicationStyle()) << int(bar->orientation());
        QTest::mouseRelease(bar, Qt::LeftButton, {}, arrow);
    }
}

TEST(PipelineCanvasView, AStepPickedFromThePopoverIsAddedAndSelected)
{
    CanvasView v;
    v.canvas.gestures().selectNode(u"review"_s);
    QTest::mouseClick(v.canvas.addStepButton(), Qt::LeftButton);
    ASSERT_TRUE(v.canvas.addingStep());
    QFrame* popover = v.canvas.addStepPopover();
    ASSERT_TRUE(waitFor("the popover", [&] { return popover->isVisible(); }));
    // It opens above the button.
    EXPECT_LT(popover->geometry().bottom(), v.canvas.addStepButton()->mapToGlobal(QPoint()).y());
    auto* row = popover->findChild<QPushButton*>(u"gate.review"_s);
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_FALSE(v.canvas.addingStep());
    ASSERT_EQ(v.state().doc()->nodes.size(), 4u);
    EXPECT_EQ(v.state().doc()->nodes.back().id, u"review-2"_s);
    EXPECT_EQ(v.position(u"review-2"_s), QPointF(710, 0));
    EXPECT_EQ(v.state().selection(), u"review-2"_s);
    EXPECT_TRUE(v.canvas.card(u"review-2"_s));
    // Each opening starts a fresh list.
    QTest::mouseClick(v.canvas.addStepButton(), Qt::LeftButton);
    EXPECT_EQ(v.services.pickersMade, 2);
}

TEST(PipelineCanvasView, ABuiltInPipelineOffersNoWayToChangeIt)
{
    CanvasView v(canvasDocument(), u"builtin"_s);
    EXPECT_FALSE(v.canvas.addStepButton()->isVisible());
    v.dragCard(u"claude"_s, {360, 60}, {{420, 120}});
    EXPECT_EQ(v.position(u"claude"_s), QPointF(240, 0));
    EXPECT_EQ(v.state().selection(), u"claude"_s);
    QTest::keyClick(&v.canvas, Qt::Key_Delete);
    EXPECT_EQ(v.state().doc()->nodes.size(), 3u);
    // Looking around still works.
    QTest::mouseClick(v.canvas.zoomInButton(), Qt::LeftButton);
    EXPECT_EQ(v.canvas.zoomLabel()->text(), u"110%"_s);
}

// In Ukrainian a built-in pipeline's cards name its steps as the rest of the screen does; the
// same titles in the user's own pipeline are shown as typed.
TEST(PipelineCanvasView, ABuiltInPipelinesCardsAreNamedInTheInterfaceLanguage)
{
    QTranslator ukrainian;
    ASSERT_TRUE(ukrainian.load(u":/i18n/model_uk.qm"_s));
    ASSERT_TRUE(QCoreApplication::installTranslator(&ukrainian));
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Ukrainian));
    const auto restore = qScopeGuard([&] {
        QLocale::setDefault(before);
        QCoreApplication::removeTranslator(&ukrainian);
    });
    PipelineDocument document = canvasDocument();
    for (PipelineNode& node : document.nodes)
        node.title = std::map<QString, QString>{{u"chat"_s, u"Message"_s}, {u"claude"_s, u"Claude"_s},
                                                {u"review"_s, u"Codex review"_s}}.at(node.id);
    const auto titles = [](const CanvasView& v) {
        QStringList out;
        for (const PipelineNode& node : v.state().doc()->nodes) {
            PipelineStepCard* card = v.canvas.card(node.id);
            const auto face = PipelineStepCard::faceOf(v.canvas.gestures(), node.id, &node, {}, card->size(), 1.0);
            out.append(card->accessibleName() + u" / "_s + (face ? face->title : u"-"_s));
        }
        return out;
    };
    {
        CanvasView builtIn(document, u"builtin"_s);
        EXPECT_EQ(titles(builtIn), (QStringList{u"Повідомлення / Повідомлення"_s, u"Claude / Claude"_s,
                                                u"Рев’ю Codex / Рев’ю Codex"_s}))
            << titles(builtIn).join(u", "_s).toStdString();
    }
    CanvasView own(document, u"user"_s);
    EXPECT_EQ(titles(own), (QStringList{u"Message / Message"_s, u"Claude / Claude"_s, u"Codex review / Codex review"_s}))
        << titles(own).join(u", "_s).toStdString();
}

} // namespace
} // namespace orvane::test
