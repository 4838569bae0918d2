/*
 * Pins down the arithmetic behind the pipeline canvas: where cards, ports and wires lie, what a
 * press or drop reaches, how zoom, labels and card looks are worked out, and where a new step
 * goes. Positions in a document are unscaled; the canvas adds an offset of (64, 32) and then
 * multiplies by the zoom. A card is 176 wide, with its first port row 50 below the top and further
 * rows 20 apart. Several functions also accept a null registry or document and must then give a
 * plain fallback.
 */
#include "pipelines/editor/canvas/CanvasGeometry.h"

#include "editor/canvas/CanvasFixtures.h"

#include <QLocale>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cmath>

namespace orvane::test {
using namespace Qt::Literals::StringLiterals;
namespace {

namespace canvas = pipelinecanvas;

// Inputs are named in0, in1 and so on and accept any type; outputs out0, out1 have none. Tests can
// then connect s.out0 to s.in0 without knowing the module.
PipelineModuleSpec portsModule(size_t inputs, size_t outputs)
{
    PipelineModuleSpec module;
    module.exec = true;
    for (size_t i = 0; i < inputs; ++i)
        module.inPorts.push_back(canvasPort(u"in"_s + QString::number(i), std::nullopt, std::vector<QString>{u"any"_s}));
    for (size_t i = 0; i < outputs; ++i)
        module.outPorts.push_back(canvasPort(u"out"_s + QString::number(i)));
    return module;
}

TEST(CanvasGeometry, CardsAreAsHighAsTheLongerColumnOfPorts)
{
    PipelineRegistry registry;
    registry.modules.emplace(u"three.one"_s, portsModule(3, 1));
    registry.modules.emplace(u"none.none"_s, portsModule(0, 0));
    registry.modules.emplace(u"two.two"_s, portsModule(2, 2));
    // The height is 48 plus 20 for each row of the longer column, counting at least one row: three
    // inputs and one output give 48 + 60 = 108, no ports 68. A module that is not in the registry,
    // or no registry at all, counts as having no ports.
    struct Case {
        const char* module;
        const PipelineRegistry* registry;
        double height;
    } cases[] = {{"three.one", &registry, 108}, {"none.none", &registry, 68}, {"two.two", &registry, 88},
                 {"missing.one", &registry, 68}, {"three.one", nullptr, 68}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        EXPECT_EQ(canvas::cardHeight(canvasNode(u"s"_s, QString::fromLatin1(c.module), 0, 0), c.registry), c.height);
    }
}

// Missing coordinates count as 0, so only the offset is left. The first port row is at 32 + 50 =
// 82 and the right edge at 64 + 176 = 240.
TEST(CanvasGeometry, AStepWithoutAPositionSitsAtTheCardOffset)
{
    const PipelineRegistry registry = canvasRegistry();
    const PipelineNode node = editorNode(u"s"_s, std::nullopt, std::nullopt);
    EXPECT_EQ(canvas::cardRect(node, &registry, 1).topLeft(), QPointF(64, 32));
    EXPECT_EQ(canvas::inputPortPoint(node, u"task", &registry, 1), QPointF(64, 82));
    EXPECT_EQ(canvas::outputPortPoint(node, u"work", &registry, 1), QPointF(240, 82));
    // The margin that takes presses beside the card grows with the zoom, never under 10.
    EXPECT_EQ(canvas::cardHitRect(node, &registry, 0.5), QRectF(22, 6, 108, 64));
    // The margin here is 12 x 1.5 = 18, so the scaled card (96, 48, 264, 132) grows to (78, 30,
    // 300, 168). At zoom 0.5 the product is only 6, and 10 is used instead.
    EXPECT_EQ(canvas::cardHitRect(node, &registry, 1.5), QRectF(78, 30, 300, 168));
}

TEST(CanvasGeometry, PortsSitOnTheEdgesAtTheMiddleOfTheirRows)
{
    const PipelineRegistry registry = canvasRegistry();
    const PipelineNode claude = canvasNode(u"claude"_s, u"agent.claude"_s, 240, 10);
    const PipelineNode check = canvasNode(u"review"_s, u"gate.review"_s, 480, 0);
    // feedback is the second input of a card at y 10, so its point is at 10 + 32 + 50 + 20 = 112.
    EXPECT_EQ(canvas::inputPortPoint(claude, u"feedback", &registry, 1), QPointF(304, 112));
    EXPECT_EQ(canvas::outputPortPoint(check, u"fail", &registry, 1), QPointF(720, 102));
    EXPECT_EQ(canvas::outputPortPoint(check, u"fail", &registry, 0.5), QPointF(360, 51));
    // A port the module does not list, and any port without a registry, attach at row 0.
    EXPECT_EQ(canvas::outputPortPoint(check, u"later", &registry, 1), QPointF(720, 82));
    EXPECT_EQ(canvas::inputPortPoint(claude, u"feedback", nullptr, 1), QPointF(304, 92));
}

TEST(CanvasGeometry, TheContentMakesRoomForTheCardsAndTheLoopsBelowThem)
{
    PipelineRegistry registry;
    registry.modules.emplace(u"two.two"_s, portsModule(2, 2));
    PipelineDocument doc = editorDocument({canvasNode(u"s"_s, u"two.two"_s, 0, 0)});
    // The width is 64 + 176 + 64 and the height 32 + 88 + 72. The frame adds 240 by 160 to the
    // content but is at least 700 by 460, so this small document gets the minimum.
    EXPECT_EQ(canvas::contentSize(&doc, &registry), QSizeF(304, 192));
    EXPECT_EQ(canvas::frameSize(&doc, &registry, 1), QSizeF(700, 460));
    doc.edges.push_back({u"s.out0"_s, u"s.in0"_s, PipelineLoop{2}});
    // A loop adds 90 below the cards. The frame does not grow yet, since 282 + 160 = 442 is still
    // under 460.
    EXPECT_EQ(canvas::contentSize(&doc, &registry).height(), 282);
    EXPECT_EQ(canvas::frameSize(&doc, &registry, 1).height(), 460);
    doc.nodes[0].y = 300;
    EXPECT_EQ(canvas::contentSize(&doc, &registry).height(), 582);
    // Now the content decides: 582 + 160 = 742. The minimum applies before scaling, which is why
    // half the zoom gives a width of 350 and not 700.
    EXPECT_EQ(canvas::frameSize(&doc, &registry, 1).height(), 742);
    EXPECT_EQ(canvas::frameSize(&doc, &registry, 0.5), QSizeF(350, 371));

    // Nothing to show still gives a frame to click in.
    const PipelineDocument empty = editorDocument();
    // With no steps the content counts as 600 by 300, so the frame is 840 by 460. A null document
    // gives the same.
    EXPECT_EQ(canvas::contentSize(&empty, &registry), QSizeF(600, 300));
    EXPECT_EQ(canvas::frameSize(nullptr, &registry, 1), QSizeF(840, 460));
}

// Step ids may hold dots themselves, so the port is what follows the last one. Without a dot the
// whole text is the step and the port is empty.
TEST(CanvasGeometry, EndpointsSplitAtTheirLastDot)
{
    EXPECT_EQ(canvas::splitEndpoint(u"a.b.port"), (canvas::Endpoint{u"a.b"_s, u"port"_s}));
    EXPECT_EQ(canvas::splitEndpoint(u"alone"), (canvas::Endpoint{u"alone"_s, QString()}));
}

TEST(CanvasGeometry, WiresBendByHowTheirEndsLie)
{
    using Kind = canvas::WirePath::Segment::Kind;
    // Forward: one curve, its handles half the width apart but at least 40.
    const canvas::WirePath near = canvas::wirePath({0, 0}, {50, 10}, false, 70);
    // Half of 50 is 25, so the minimum of 40 applies and the handles pass each other: the first
    // reaches x 40, the second goes back to 50 - 40 = 10.
    ASSERT_EQ(near.segments.size(), 1u);
    EXPECT_EQ(near.segments[0].control1, QPointF(40, 0));
    EXPECT_EQ(near.segments[0].control2, QPointF(10, 10));
    EXPECT_EQ(canvas::wirePath({0, 0}, {300, 0}, false, 70).segments[0].control1, QPointF(150, 0));
    EXPECT_EQ(near.labelPoint, QPointF(25, 5));

    // Backward with rows close together: it hangs below the lower end.
    const canvas::WirePath hanging = canvas::wirePath({400, 100}, {100, 120}, false, 35);
    // The last argument is how far a hanging wire drops below its lower end: 120 + 35 = 155,
    // halfway between the ends at x 250. The label sits where the two curves meet.
    EXPECT_TRUE(hanging.hangs);
    ASSERT_EQ(hanging.segments.size(), 2u);
    EXPECT_EQ(hanging.segments[0].to, QPointF(250, 155));
    EXPECT_EQ(hanging.labelPoint, QPointF(250, 155));

    // Backward with room between the rows: through the middle height.
    const canvas::WirePath through = canvas::wirePath({400, 100}, {100, 150}, false, 35);
    // With 50 between the rows instead of 20, the wire goes 24 past the output to x 424, runs back
    // at the middle height of 125 to 24 before the input, and curves in from there.
    EXPECT_FALSE(through.hangs);
    ASSERT_EQ(through.segments.size(), 3u);
    EXPECT_EQ(through.segments[0].to, QPointF(424, 125));
    EXPECT_EQ(through.segments[1].kind, Kind::Line);
    EXPECT_EQ(through.segments[1].to, QPointF(76, 125));
    EXPECT_EQ(through.segments[2].control2, QPointF(66, 150));

    // A loop always hangs, even forward.
    EXPECT_TRUE(canvas::wirePath({0, 0}, {300, 0}, true, 70).hangs);
}

// Clicks arrive in scaled points, so wires have to be scaled before distances are measured. At
// zoom 1 a click 5 below the wire hits it and one 8 below misses.
TEST(CanvasGeometry, AClickWithinSixPointsOfAWireReachesIt)
{
    const PipelineRegistry registry = canvasRegistry();
    const PipelineDocument doc = canvasDocument();
    // chat.task (240, 82) to claude.task (304, 82): a straight run at y 82.
    EXPECT_EQ(canvas::wireAt(doc, &registry, 1, {272, 87}), u"chat.task>claude.task"_s);
    EXPECT_EQ(canvas::wireAt(doc, &registry, 1, {272, 90}), std::nullopt);
    // At half the zoom the wire runs at y 41.
    EXPECT_EQ(canvas::wireAt(doc, &registry, 0.5, {136, 41}), u"chat.task>claude.task"_s);

    // A connection to a step that is gone is not drawn, so it cannot be clicked.
    PipelineDocument orphan = doc;
    orphan.edges.push_back(editorEdge(u"chat.task"_s, u"gone.task"_s));
    // The document now has three connections, but only the two whose steps both exist give a wire.
    EXPECT_EQ(canvas::wires(orphan, &registry, 1).size(), 2u);
}

TEST(CanvasGeometry, AWireIsPulledFromAnOutputWithinTwelveTimesTheZoom)
{
    const PipelineRegistry registry = canvasRegistry();
    const PipelineNode chat = canvasNode(u"chat"_s, u"trigger.chat"_s, 0, 0);
    // The output sits at (240, 82), (120, 41) at half the zoom.
    EXPECT_EQ(canvas::outputPortHit(chat, &registry, 1, {229, 82})->id, u"task"_s);
    EXPECT_EQ(canvas::outputPortHit(chat, &registry, 1, {228, 82})->id, u"task"_s);
    EXPECT_EQ(canvas::outputPortHit(chat, &registry, 1, {227.9, 82}), std::nullopt);
    // Twelve times 0.5 would be 6, but the reach never falls below 10: 109 is 11 away from the
    // port at 120 and misses, 110 is exactly 10 away and hits. It is the same margin that
    // cardHitRect puts around the card.
    EXPECT_EQ(canvas::outputPortHit(chat, &registry, 0.5, {109, 41}), std::nullopt);
    EXPECT_EQ(canvas::outputPortHit(chat, &registry, 0.5, {110, 41})->id, u"task"_s);
    // Ports are read from the registry, so without one there is nothing to pull from, even right
    // on the spot.
    EXPECT_EQ(canvas::outputPortHit(chat, nullptr, 1, {240, 82}), std::nullopt);
}

TEST(CanvasGeometry, AWireDropsOnTheNearestAcceptingInputOfAnotherStep)
{
    const PipelineRegistry registry = canvasRegistry();
    const PipelineDocument doc = canvasDocument();
    // claude.task is at (304, 82).
    EXPECT_EQ(canvas::dropTarget(doc, &registry, 1, u"chat"_s, u"task"_s, {304, 107}),
              (canvas::PortRef{u"claude"_s, u"task"_s}));
    // The reach is 26 times the zoom and at least 18. Unlike the reach for outputs, the limit
    // itself misses: 25 away connects, 26 does not.
    EXPECT_EQ(canvas::dropTarget(doc, &registry, 1, u"chat"_s, u"task"_s, {304, 108}), std::nullopt);
    // At half the zoom the radius is 18, not 13: (152, 41) is the port.
    EXPECT_TRUE(canvas::dropTarget(doc, &registry, 0.5, u"chat"_s, u"task"_s, {152, 58.9}));
    EXPECT_FALSE(canvas::dropTarget(doc, &registry, 0.5, u"chat"_s, u"task"_s, {152, 59}));
    // A wire never ends at its own step.
    EXPECT_EQ(canvas::dropTarget(doc, &registry, 1, u"claude"_s, u"task"_s, {304, 82}), std::nullopt);
    // The wrong type does not connect.
    EXPECT_EQ(canvas::dropTarget(doc, &registry, 1, u"chat"_s, u"work"_s, {304, 82}), std::nullopt);
}

TEST(CanvasGeometry, OfTwoPortsEquallyNearTheEarlierStepWins)
{
    const PipelineRegistry registry = canvasRegistry();
    // Two workers whose task inputs lie 20 above and 20 below the point.
    const PipelineDocument doc = editorDocument({canvasNode(u"later"_s, u"agent.claude"_s, 0, 40),
                                                 canvasNode(u"first"_s, u"agent.claude"_s, 0, 0)});
    EXPECT_EQ(canvas::dropTarget(doc, &registry, 1, u"x"_s, u"task"_s, {64, 102})->node, u"later"_s);
}

TEST(CanvasGeometry, InputsAcceptByTheTypesTheyList)
{
    // A types list decides whenever it is present, even an empty one; type counts only without it.
    // "any" matches from either side, but an empty wire type is refused even by an input that
    // lists "any".
    struct Case {
        const char* what;
        std::optional<QString> type;
        std::optional<std::vector<QString>> types;
        QString wire;
        bool accepts;
    } cases[] = {
        {"listed any", std::nullopt, std::vector<QString>{u"any"_s}, u"work"_s, true},
        {"neither type nor types", std::nullopt, std::nullopt, u"work"_s, false},
        {"an untyped output's wire", std::nullopt, std::vector<QString>{u"task"_s}, u"any"_s, true},
        {"an empty list beats a type", u"work"_s, std::vector<QString>{}, u"work"_s, false},
        {"an empty wire type", std::nullopt, std::vector<QString>{u"any"_s}, QString(), false},
        {"a single type", u"work"_s, std::nullopt, u"work"_s, true},
        {"another type", std::nullopt, std::vector<QString>{u"task"_s}, u"work"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PipelineModuleSpec module;
        module.inPorts = {canvasPort(u"in"_s, c.type, c.types)};
        PipelineRegistry registry;
        registry.modules.emplace(u"one.in"_s, module);
        // The only input is at (64, 82), right where the wire is dropped, so nothing but the types
        // can decide.
        const PipelineDocument doc = editorDocument({canvasNode(u"s"_s, u"one.in"_s, 0, 0)});
        EXPECT_EQ(canvas::dropTarget(doc, &registry, 1, u"x"_s, c.wire, {64, 82}).has_value(), c.accepts);
    }
}

// An unknown port and a missing registry both give "any", which typed inputs accept, so such a
// wire can still be connected.
TEST(CanvasGeometry, AWireCarriesItsOutputsTypeOrAny)
{
    const PipelineRegistry registry = canvasRegistry();
    EXPECT_EQ(canvas::wireType(canvasNode(u"r"_s, u"gate.review"_s, 0, 0), u"fail", &registry), u"review"_s);
    EXPECT_EQ(canvas::wireType(canvasNode(u"r"_s, u"gate.review"_s, 0, 0), u"later", &registry), u"any"_s);
    EXPECT_EQ(canvas::wireType(canvasNode(u"r"_s, u"gate.review"_s, 0, 0), u"fail", nullptr), u"any"_s);
}

TEST(CanvasGeometry, MovedStepsLandOnMultiplesOfFourAndNeverBelowZero)
{
    // The translation is divided by the zoom and added, then each axis is rounded to a multiple of
    // 4 and held at 0 or above. 10 + 5 = 15 lands on 16 and 100 - 2.1 = 97.9 on 96; a drag of 3 at
    // zoom 1.6 is 1.875, which is nearer to 0 than to 4.
    struct Case {
        QPointF start;
        QPointF translation;
        double zoom;
        QPointF landed;
    } cases[] = {
        {{10, 10}, {-30, 5}, 1, {0, 16}},
        {{0, 0}, {40, 0}, 0.5, {80, 0}},
        {{100, 100}, {-2.1, 2.1}, 1, {96, 104}},
        {{2, 2}, {-3, -3}, 1, {0, 0}},
        {{0, 0}, {3, 0}, 1.6, {0, 0}},
    };
    for (const Case& c : cases) {
        const QPointF landed = canvas::movedPosition(c.start, c.translation, c.zoom);
        EXPECT_EQ(landed, c.landed) << c.translation.x() << "," << c.translation.y();
        // Never a negative zero, which would be written as "-0".
        EXPECT_FALSE(std::signbit(landed.x()));
    }
}

TEST(CanvasGeometry, TheZoomButtonsAddTenthsBetweenHalfAndOneAndAHalf)
{
    // 0.45 is raised to the lower limit. From 1.6, already past the upper limit, zooming in leaves
    // the zoom alone and does not pull it back to 1.5.
    EXPECT_EQ(canvas::zoomedOut(0.55), 0.5);
    EXPECT_EQ(canvas::zoomedIn(1.6), 1.6);
    double zoom = 1.0;
    // Tenths have no exact binary form, so repeated subtraction leaves tiny remainders, and these
    // are compared exactly. The fifth click stops just above 0.5 and a sixth is needed to reach
    // it, though both read 50%.
    const std::vector<double> stored = {0.9, 0.8, 0.7000000000000001, 0.6000000000000001, 0.5000000000000001, 0.5};
    const QStringList labels = {u"90%"_s, u"80%"_s, u"70%"_s, u"60%"_s, u"50%"_s, u"50%"_s};
    for (size_t i = 0; i < stored.size(); ++i) {
        zoom = canvas::zoomedOut(zoom);
        EXPECT_EQ(zoom, stored[i]) << i;
        EXPECT_EQ(canvas::zoomPercent(zoom), labels.at(static_cast<qsizetype>(i)));
    }
    // Halves round away from zero.
    EXPECT_EQ(canvas::zoomPercent(0.125), u"13%"_s);
}

TEST(CanvasGeometry, FittingNeverEnlargesNorShrinksBelowHalf)
{
    // The content size comes first, then the view. The plain ratio 1000 / 1200 is about 0.83 while
    // 0.8 is expected, so the result is not the bare quotient.
    EXPECT_NEAR(*canvas::fittedZoom({1200, 700}, {1000, 800}), 0.8, 1e-12);
    EXPECT_EQ(canvas::fittedZoom({980, 730}, {1000, 800}), 1.0);
    EXPECT_NEAR(*canvas::fittedZoom({5000, 4000}, {1000, 800}), 0.5, 1e-12);
    EXPECT_NEAR(*canvas::fittedZoom({1000, 400}, {700, 800}), 0.7, 1e-12);
    // A zero width in either size leaves nothing to fit, so the answer is nullopt and not the
    // lower limit.
    EXPECT_EQ(canvas::fittedZoom({1200, 700}, {0, 800}), std::nullopt);
    EXPECT_EQ(canvas::fittedZoom({0, 700}, {1000, 800}), std::nullopt);
}

TEST(CanvasGeometry, PortsWithoutALabelAreNamedByTheirTypesOrVerdict)
{
    const PipelineRegistry registry = canvasRegistry();
    const PipelinePortSpec three = canvasPort(u"in"_s, std::nullopt, std::vector<QString>{u"task"_s, u"any"_s, u"work"_s, u"plan"_s});
    // "any" is left out when other types are listed, the first two are named, and the dots stand
    // for the rest, here plan. A type missing from the registry shows its key.
    EXPECT_EQ(canvas::inputPortLabel(three, &registry, false), u"Task / Work …"_s);
    EXPECT_EQ(canvas::inputPortLabel(three, &registry, true), u"Задача / Робота …"_s);
    EXPECT_EQ(canvas::inputPortLabel(canvasPort(u"in"_s, u"plan"_s), &registry, false), u"plan"_s);
    EXPECT_EQ(canvas::inputPortLabel(canvasPort(u"in"_s, std::nullopt, std::vector<QString>{u"any"_s}), &registry, false),
              u"Anything"_s);
    EXPECT_EQ(canvas::inputPortLabel(canvasPort(u"in"_s), nullptr, false), u"any"_s);

    // For outputs the ids fail and pass outrank the type; another id, such as out, shows the
    // type's name, or its key without a registry.
    EXPECT_EQ(canvas::outputPortLabel(canvasPort(u"fail"_s, u"review"_s), &registry, false), u"if sent back"_s);
    EXPECT_EQ(canvas::outputPortLabel(canvasPort(u"pass"_s, u"work"_s), &registry, false), u"if passed"_s);
    EXPECT_EQ(canvas::outputPortLabel(canvasPort(u"out"_s, u"work"_s), &registry, false), u"Work"_s);
    EXPECT_EQ(canvas::outputPortLabel(canvasPort(u"out"_s, u"work"_s), nullptr, false), u"work"_s);
    // Without a type the id is looked up.
    EXPECT_EQ(canvas::outputPortLabel(canvasPort(u"task"_s), &registry, true), u"Задача"_s);

    PipelinePortSpec labelled = canvasPort(u"fail"_s);
    // A label of its own wins even over the verdict: the id fail alone would give "if sent back".
    labelled.label = PipelineText{u"назад"_s, u"back"_s};
    EXPECT_EQ(canvas::portLabel(labelled, false, &registry, false), u"back"_s);
}

TEST(CanvasGeometry, LoopLabelsCountInTheInterfaceLanguage)
{
    // The default locale belongs to the whole process, so the guard puts it back for the tests
    // that follow. before is declared ahead of the guard, which refers to it and runs before it is
    // destroyed.
    const QLocale before;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(QLocale::English));
    EXPECT_EQ(canvas::loopLabel(PipelineLoop{0}), u"back · no limit"_s);
    EXPECT_EQ(canvas::loopLabel(PipelineLoop{2}), u"back · at most 2"_s);
    EXPECT_EQ(canvas::loopLabel(PipelineLoop{1234}), u"back · at most 1,234"_s);
}

TEST(CanvasGeometry, TheModuleLineNamesTheModuleUnlessItRepeatsTheTitle)
{
    const PipelineRegistry registry = canvasRegistry();
    PipelineNode titled = canvasNode(u"c"_s, u"agent.claude"_s, 0, 0);
    titled.title = u"Writer"_s;
    EXPECT_EQ(canvas::moduleLine(titled, nullptr, &registry, false), (canvas::ModuleLine{u"Claude"_s, false}));
    // Untitled, the card's title is the module's, so the line would repeat it.
    EXPECT_EQ(canvas::moduleLine(canvasNode(u"c"_s, u"agent.claude"_s, 0, 0), nullptr, &registry, false), std::nullopt);
    // This step is untitled too, but the notice that the engine lacks the module outranks the rule
    // against repeating the title. The second field marks such a notice.
    EXPECT_EQ(canvas::moduleLine(canvasNode(u"v"_s, u"later.voice"_s, 0, 0), nullptr, &registry, false),
              (canvas::ModuleLine{u"Not in the engine yet"_s, true}));
    // Without a registry there is no display name, so the key is shown, without orvane/ and @1.
    EXPECT_EQ(canvas::moduleLine(canvasNode(u"v"_s, u"agent.claude"_s, 0, 0), nullptr, nullptr, false),
              (canvas::ModuleLine{u"agent.claude"_s, false}));
}

TEST(CanvasGeometry, AnErrorOutranksTheSelectionOnTheBorder)
{
    const PipelineRegistry registry = canvasRegistry();
    const PipelineNode step = canvasNode(u"c"_s, u"agent.claude"_s, 0, 0);
    const PipelineIssue error{u"error"_s, u"e"_s, {u"помилка"_s, u"broken"_s}, u"c"_s, std::nullopt};
    const PipelineIssue warning{u"warning"_s, u"w"_s, {u"увага"_s, u"careful"_s}, u"c"_s, std::nullopt};

    // The warning comes first in the list, which shows that the mark follows severity while the
    // texts keep the list's order. The border has room for one state, so the selection is also
    // reported on its own.
    const canvas::CardLook both = canvas::cardLook(step, &registry, {warning, error}, u"c"_s, false);
    EXPECT_EQ(both.border, canvas::CardBorder::Error);
    EXPECT_TRUE(both.selected);
    EXPECT_EQ(both.mark, canvas::IssueMark::Error);
    EXPECT_EQ(both.issueText, u"careful\nbroken"_s);
    EXPECT_FALSE(both.dashed);

    const canvas::CardLook warned = canvas::cardLook(step, &registry, {warning}, u"c"_s, true);
    // A warning changes the mark but leaves the border to the selection.
    EXPECT_EQ(warned.border, canvas::CardBorder::Selected);
    EXPECT_EQ(warned.mark, canvas::IssueMark::Warning);
    EXPECT_EQ(warned.issueText, u"увага"_s);

    const canvas::CardLook bare = canvas::cardLook(canvasNode(u"v"_s, u"later.voice"_s, 0, 0), &registry, {}, std::nullopt, false);
    EXPECT_EQ(bare.border, canvas::CardBorder::Rest);
    EXPECT_EQ(bare.mark, canvas::IssueMark::None);
    EXPECT_TRUE(bare.dashed);
}

TEST(CanvasGeometry, ANewStepGoesBesideTheSelectedOneOrRightOfAll)
{
    const PipelineRegistry registry = canvasRegistry();
    const PipelineDocument empty = editorDocument();
    const auto placed = [&](const PipelineDocument& doc, std::optional<QString> selection) {
        const auto node = canvas::newStep(&doc, &registry, u"agent.claude"_s, selection);
        // None of the expected points is negative, so a refused step shows up as a failed
        // comparison.
        return node ? QPointF(*node->x, *node->y) : QPointF(-1, -1);
    };
    EXPECT_EQ(placed(empty, std::nullopt), QPointF(230, 24));

    PipelineDocument doc = editorDocument({editorNode(u"a"_s, 100, 40), editorNode(u"b"_s, 300, 200)});
    // A new step goes 230 to the right of the selected one at the same y. Without a selection the
    // rightmost x counts, 300 + 230 = 530, with y 24.
    EXPECT_EQ(placed(doc, u"a"_s), QPointF(330, 40));
    EXPECT_EQ(placed(doc, std::nullopt), QPointF(530, 24));
    doc.nodes.push_back(editorNode(u"c"_s, std::nullopt, 90));
    doc.nodes.push_back(editorNode(u"d"_s, std::nullopt, std::nullopt));
    // Each missing coordinate falls back on its own: c has no x and gets 530, but its y of 90 is
    // kept.
    EXPECT_EQ(placed(doc, u"c"_s), QPointF(530, 90));
    EXPECT_EQ(placed(doc, u"d"_s), QPointF(530, 24));
    // The rightmost x may be negative: -100 + 230 = 130. A search that started from 0 would give
    // 230.
    const PipelineDocument left = editorDocument({editorNode(u"a"_s, -100, 0)});
    EXPECT_EQ(placed(left, std::nullopt), QPointF(130, 24));
}

TEST(CanvasGeometry, ANewStepTakesTheModulesDefaultsAndAFreshID)
{
    const PipelineRegistry registry = canvasRegistry();
    const PipelineDocument doc = editorDocument({editorNode(u"chat"_s)});
    const std::optional<PipelineNode> chat = canvas::newStep(&doc, &registry, u"trigger.chat"_s, std::nullopt);
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->id, u"chat-2"_s);
    EXPECT_EQ(chat->module, u"orvane/trigger.chat@1"_s);
    // A later default of the same setting wins; a setting without one is left out.
    EXPECT_EQ(chat->params, (QJsonObject{{u"mode"_s, u"deep"_s}}));
    EXPECT_FALSE(chat->title);
    EXPECT_FALSE(chat->prompt);
    EXPECT_TRUE(chat->extra.isEmpty());
    // A module without settings leaves params absent, not an empty object.
    EXPECT_FALSE(canvas::newStep(&doc, &registry, u"agent.claude"_s, std::nullopt)->params);
    EXPECT_FALSE(canvas::newStep(&doc, &registry, u"not.there"_s, std::nullopt));
    EXPECT_FALSE(canvas::newStep(&doc, nullptr, u"agent.claude"_s, std::nullopt));
    EXPECT_FALSE(canvas::newStep(nullptr, &registry, u"agent.claude"_s, std::nullopt));
}

// Two checks sending work back into one worker hang their loops to the same height: their
// labels are placed apart, in document order, while a label alone stays on its wire.
TEST(CanvasGeometry, LoopLabelsIntoOneStepArePlacedApart)
{
    const PipelineRegistry registry = canvasRegistry();
    // All three wires end at claude.feedback, (64, 302) at zoom 1, and start at x 480, 500 and
    // 490. Their midpoints are 272, 282 and 277, far closer together than a label is wide.
    PipelineDocument document = editorDocument(
        {canvasNode(u"claude"_s, u"agent.claude"_s, 0, 200), canvasNode(u"first"_s, u"gate.review"_s, 240, 0),
         canvasNode(u"second"_s, u"gate.review"_s, 260, 20), canvasNode(u"third"_s, u"gate.review"_s, 250, 10)},
        {PipelineEdge{u"first.fail"_s, u"claude.feedback"_s, PipelineLoop{3}},
         PipelineEdge{u"second.fail"_s, u"claude.feedback"_s, PipelineLoop{3}},
         PipelineEdge{u"third.fail"_s, u"claude.feedback"_s, PipelineLoop{0}}});
    for (const double zoom : {1.0, 0.5}) {
        SCOPED_TRACE(zoom);
        std::vector<QRectF> wanted;
        for (const canvas::Wire& wire : canvas::wires(document, &registry, zoom)) {
            // A limit of 0 still makes a loop, so the third wire counts as well.
            ASSERT_TRUE(wire.loop);
            // The box stays 90 by 16 at both zooms, so at 0.5, where the midpoints move closer,
            // the labels overlap even more.
            wanted.push_back(QRectF(wire.path.labelPoint.x() - 45, wire.path.labelPoint.y() - 8, 90, 16));
        }
        ASSERT_EQ(wanted.size(), 3u);
        // Without an overlap to begin with, the checks below would pass even if nothing were
        // moved.
        ASSERT_TRUE(wanted[0].intersects(wanted[1])) << "the case the placing is for";
        const std::vector<QRectF> placed = canvas::separatedLabels(wanted);
        ASSERT_EQ(placed.size(), wanted.size());
        EXPECT_EQ(placed[0], wanted[0]);
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].size(), wanted[i].size());
            EXPECT_EQ(placed[i].center().x(), wanted[i].center().x()) << "moved down only";
            // Every pair is checked, since moving a label away from one could push it onto
            // another. Growing one box by 1 on each side asks for a real gap, not just edges that
            // touch.
            for (size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE(placed[i].adjusted(-1, -1, 1, 1).intersects(placed[j])) << i << " and " << j;
        }
    }
    // Apart already: nothing moves.
    const std::vector<QRectF> apart{QRectF(0, 0, 50, 16), QRectF(100, 0, 50, 16), QRectF(0, 40, 50, 16)};
    EXPECT_EQ(canvas::separatedLabels(apart), apart);
}

} // namespace
} // namespace orvane::test
