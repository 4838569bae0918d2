// The pipeline editor over a pipeline of 200 steps and 400 wires, on the GUI thread: the canvas
// opened (made, shown and painted once, then the worst of the turns that make its cards),
// fitted, panned and a card dragged, each timed as the turns of the GUI thread it takes (the
// worst turn of a run is its time); 200 changes, 200 undos and a change past the undo limit
// with the memory the history holds; and a validation by the engine's own pipeline tool, copied
// into a temporary state folder, with the longest the GUI thread went without a turn while it
// ran.
#include "engine/client/EnginePipelines.h"
#include "kit/Buttons.h"
#include "engine/client/SupervisorClient.h"
#include "engine/files/SupervisorPaths.h"
#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineRegistry.h"
#include "pipelines/editor/PipelineEditorBackend.h"
#include "pipelines/editor/PipelineEditorClock.h"
#include "pipelines/editor/PipelineEditorState.h"
#include "pipelines/editor/canvas/PipelineCanvasGestures.h"
#include "pipelines/views/editor/canvas/PipelineCanvas.h"
#include "pipelines/views/editor/canvas/PipelineCanvasServices.h"
#include "pipelines/views/editor/canvas/PipelineStepCard.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

using namespace orvane;

namespace {

constexpr int kSteps = 200;
constexpr int kColumns = 20;
constexpr int kLoops = 3;

QString editorBenchSourceDir()
{
    return QStringLiteral(ORVANE_BENCH_SOURCE_DIR);
}

// The engine's own module catalogue, as the tool would answer it.
const PipelineRegistry& engineRegistry()
{
    static const PipelineRegistry registry = [] {
        QFile file(editorBenchSourceDir() + QStringLiteral("/resources/engine/pipelines/registry.json"));
        if (!file.open(QIODevice::ReadOnly))
            return PipelineRegistry{};
        return PipelineRegistry::fromJson(QJsonDocument::fromJson(file.readAll()).object()).value_or(PipelineRegistry{});
    }();
    return registry;
}

QString editorStepID(int i)
{
    return QStringLiteral("step-%1").arg(i);
}

// A chat starting workers and reviews in turn, 20 to a row: each step hands on to the next and
// to the one after it, and three reviews send work back to an earlier worker. 400 wires.
PipelineDocument longPipeline()
{
    PipelineDocument document;
    document.id = QStringLiteral("long-flow");
    document.name = QStringLiteral("Long flow");
    document.revision = 1;
    const auto moduleOf = [](int i) {
        return i == 0 ? QStringLiteral("trigger.chat") : i % 2 == 1 ? QStringLiteral("agent.claude") : QStringLiteral("gate.review");
    };
    const PipelineRegistry& registry = engineRegistry();
    const auto port = [&](int i, bool output, bool last) {
        const auto module = registry.modules.find(moduleOf(i));
        if (module == registry.modules.end())
            return QStringLiteral("x");
        const std::vector<PipelinePortSpec>& ports = output ? module->second.outPorts : module->second.inPorts;
        return ports.empty() ? QStringLiteral("x") : (last ? ports.back().id : ports.front().id);
    };
    for (int i = 0; i < kSteps; ++i) {
        PipelineNode node;
        node.id = editorStepID(i);
        node.module = QStringLiteral("orvane/") + moduleOf(i) + QStringLiteral("@1");
        node.title = QStringLiteral("Step %1").arg(i);
        node.x = 240.0 * (i % kColumns);
        node.y = 180.0 * (i / kColumns);
        document.nodes.push_back(node);
    }
    const auto wire = [&](int from, bool lastOut, int to, bool lastIn) {
        return PipelineEdge{editorStepID(from) + u'.' + port(from, true, lastOut), editorStepID(to) + u'.' + port(to, false, lastIn),
                            std::nullopt};
    };
    for (int i = 0; i + 1 < kSteps; ++i)
        document.edges.push_back(wire(i, false, i + 1, false));
    for (int i = 0; i + 2 < kSteps; ++i)
        document.edges.push_back(wire(i, true, i + 2, true));
    // A review's "fail" back to the worker three steps before it.
    for (int k = 0; k < kLoops; ++k) {
        PipelineEdge back = wire(60 + 50 * k, true, 57 + 50 * k, true);
        back.loop = PipelineLoop{3};
        document.edges.push_back(back);
    }
    return document;
}

// Waits never wake: no save or validation starts while the editor is measured.
class HeldEditorClock final : public PipelineEditorClock {
public:
    void after(std::chrono::milliseconds, QObject*, std::function<void()>) override {}
    [[nodiscard]] std::chrono::nanoseconds now() const override { return std::chrono::steady_clock::now().time_since_epoch(); }
    [[nodiscard]] QDateTime wallTime() const override { return QDateTime::currentDateTimeUtc(); }
};

// The model as the editor sees it: the pipeline and the catalogue at once, writes never answered.
class HeldEditorBackend final : public PipelineEditorBackend {
public:
    QObject life;
    PipelineRegistry registry = engineRegistry();
    PipelineDetail stored{QStringLiteral("user"), longPipeline(), {}, true};

    QObject& lifetime() override { return life; }
    [[nodiscard]] const PipelineRegistry* pipelineRegistry() const override { return &registry; }
    void followRegistry(QObject*, std::function<void()>) override {}
    void loadPipelineRegistryIfNeeded(const QString&, QObject* context,
                                      std::function<void(const std::optional<PipelineDetail>&)> done) override
    {
        if (context)
            done(stored);
    }
    void savePipeline(const PipelineDocument&, qint64, QObject*, std::function<void(const PipelineWriteResult&)>) override {}
    void validatePipeline(const PipelineDocument&, QObject*, std::function<void(const std::optional<PipelineValidation>&)>) override {}
    void reloadPipelines(QObject* context, std::function<void()> done) override
    {
        if (context)
            done();
    }
    void defaultPrompt(const QString&, QObject*, std::function<void(const QString&)>) override {}
};

class EmptyPickerServices final : public PipelineCanvasServices {
public:
    QWidget* modulePicker(const PipelineRegistry*, std::function<void(const QString&)>, QWidget* parent) override
    {
        return new QWidget(parent);
    }
};

// An editing state that has loaded the long pipeline.
struct LoadedEditor {
    HeldEditorClock clock;
    HeldEditorBackend backend;
    PipelineEditorState state{QStringLiteral("long-flow"), clock};

    LoadedEditor() { state.load(backend); }
};

// Counts the paints of every widget, so a turn is known to have drawn.
class PaintCounter final : public QObject {
public:
    int paints = 0;
    // The widgets the last frame painted.
    int lastFrame = 0;

    PaintCounter() { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

using TurnClock = std::chrono::steady_clock;

double secondsSince(TurnClock::time_point start)
{
    return std::chrono::duration<double>(TurnClock::now() - start).count();
}

// `work`, then the events it posted up to its paint: one frame of the GUI thread, in seconds.
double frameSeconds(PaintCounter& counter, const std::function<void()>& work)
{
    const int before = counter.paints;
    counter.lastFrame = 0;
    const TurnClock::time_point start = TurnClock::now();
    work();
    QCoreApplication::processEvents();
    // A paint posted by the first pass is drawn by the next one; never more than a second.
    for (int pass = 0; counter.paints == before && pass < 1000 && secondsSince(start) < 1.0; ++pass)
        QCoreApplication::processEvents();
    const double seconds = secondsSince(start);
    counter.lastFrame = counter.paints - before;
    return seconds;
}

// Keeps the worst turn of an iteration as its time, and the worst of the whole run.
struct WorstTurns {
    double worstOfRun = 0;
    double frames = 0;
    double over = 0;
    double paints = 0;
    double frameTime = 0;

    void iteration(benchmark::State& state, double worst)
    {
        state.SetIterationTime(worst);
        worstOfRun = std::max(worstOfRun, worst);
    }
    void frame(double seconds, const PaintCounter& counter)
    {
        frames += 1;
        paints += counter.lastFrame;
        frameTime += seconds;
        if (seconds > 0.016)
            over += 1;
    }
    void report(benchmark::State& state) const
    {
        state.counters["worst_ms"] = worstOfRun * 1e3;
        state.counters["frames_over_16ms"] = over;
        state.counters["frames"] = frames;
        state.counters["mean_frame_ms"] = frames > 0 ? frameTime / frames * 1e3 : 0;
        state.counters["paints_per_frame"] = frames > 0 ? paints / frames : 0;
    }
};

constexpr QSize kViewSize(1200, 800);

std::unique_ptr<PipelineCanvas> shownCanvas(LoadedEditor& editor, PipelineCanvasServices& services)
{
    auto canvas = std::make_unique<PipelineCanvas>(editor.state, editor.backend.registry, services);
    canvas->resize(kViewSize);
    canvas->show();
    QCoreApplication::processEvents();
    return canvas;
}

void BM_EditorCanvasOpen(benchmark::State& state)
{
    LoadedEditor editor;
    EmptyPickerServices services;
    PaintCounter counter;
    WorstTurns turns;
    double worstTurnAfter = 0;
    double turnsAfter = 0;
    for (auto _ : state) {
        // Every open is a first one: nothing laid out or drawn by the one before.
        QPixmapCache::clear();
        PipelineStepCard::forgetSharedLines();
        std::unique_ptr<PipelineCanvas> canvas;
        const double seconds = frameSeconds(counter, [&] {
            canvas = std::make_unique<PipelineCanvas>(editor.state, editor.backend.registry, services);
            canvas->resize(kViewSize);
            canvas->show();
        });
        turns.frame(seconds, counter);
        turns.iteration(state, seconds);
        // The turns after, until every step has its card: each must keep within a frame too.
        const auto cardsMade = [&] {
            return std::ranges::count_if(canvas->content()->children(),
                                         [](QObject* child) { return qobject_cast<PipelineStepCard*>(child) != nullptr; });
        };
        for (int turn = 0; turn < 100 && cardsMade() < kSteps; ++turn) {
            const double after = frameSeconds(counter, [] {});
            worstTurnAfter = std::max(worstTurnAfter, after);
            turnsAfter += 1;
        }
        canvas.reset();
        QCoreApplication::processEvents();
    }
    turns.report(state);
    state.counters["worst_turn_after_ms"] = worstTurnAfter * 1e3;
    state.counters["turns_after"] = state.iterations() > 0 ? turnsAfter / double(state.iterations()) : 0;
    state.counters["steps"] = double(editor.state.doc()->nodes.size());
    state.counters["wires"] = double(editor.state.doc()->edges.size());
}
BENCHMARK(BM_EditorCanvasOpen)->UseManualTime()->Unit(benchmark::kMillisecond);

// "Show the whole pipeline" after zooming in as far as the canvas goes.
void BM_EditorCanvasFit(benchmark::State& state)
{
    LoadedEditor editor;
    EmptyPickerServices services;
    std::unique_ptr<PipelineCanvas> canvas = shownCanvas(editor, services);
    PaintCounter counter;
    WorstTurns turns;
    for (auto _ : state) {
        canvas->gestures().setZoom(1.6);
        QCoreApplication::processEvents();
        const double seconds = frameSeconds(counter, [&] { canvas->fitButton()->click(); });
        turns.frame(seconds, counter);
        turns.iteration(state, seconds);
    }
    turns.report(state);
    state.counters["zoom"] = canvas->gestures().zoom();
}
BENCHMARK(BM_EditorCanvasFit)->UseManualTime()->Unit(benchmark::kMillisecond);

// Across the canvas at 100 % and back, 40 points a turn, then down and up.
void BM_EditorCanvasPan(benchmark::State& state)
{
    LoadedEditor editor;
    EmptyPickerServices services;
    std::unique_ptr<PipelineCanvas> canvas = shownCanvas(editor, services);
    canvas->gestures().setZoom(1.0);
    QCoreApplication::processEvents();
    QScrollBar* across = canvas->scrollArea()->horizontalScrollBar();
    QScrollBar* down = canvas->scrollArea()->verticalScrollBar();
    PaintCounter counter;
    WorstTurns turns;
    for (auto _ : state) {
        double worst = 0;
        const auto pan = [&](QScrollBar* bar, int step) {
            const double seconds = frameSeconds(counter, [&] { bar->setValue(bar->value() + step); });
            turns.frame(seconds, counter);
            worst = std::max(worst, seconds);
        };
        for (int i = 0; i < 30; ++i)
            pan(across, 40);
        for (int i = 0; i < 30; ++i)
            pan(across, -40);
        for (int i = 0; i < 15; ++i)
            pan(down, 40);
        for (int i = 0; i < 15; ++i)
            pan(down, -40);
        turns.iteration(state, worst);
    }
    turns.report(state);
    state.counters["content_width"] = canvas->content()->width();
}
BENCHMARK(BM_EditorCanvasPan)->UseManualTime()->Unit(benchmark::kMillisecond);

void sendMouse(QWidget* target, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// A card pressed, moved 40 times by 4 points and released, at 100 %: every move redraws the
// card and its wires; the release records the drag as one undo step.
void BM_EditorCardDrag(benchmark::State& state)
{
    LoadedEditor editor;
    EmptyPickerServices services;
    std::unique_ptr<PipelineCanvas> canvas = shownCanvas(editor, services);
    canvas->gestures().setZoom(1.0);
    QCoreApplication::processEvents();
    const QString dragged = editorStepID(kColumns + 1);
    PaintCounter counter;
    WorstTurns turns;
    size_t undoEntries = 0;
    int drags = 0;
    for (auto _ : state) {
        PipelineStepCard* card = canvas->card(dragged);
        if (!card) {
            state.SkipWithError("the dragged step has no card");
            break;
        }
        // On the header, clear of the ports.
        const QPoint grip = (card->cardOrigin() + QPointF(60, 14)).toPoint();
        double worst = frameSeconds(counter, [&] { sendMouse(card, QEvent::MouseButtonPress, grip, Qt::LeftButton); });
        turns.frame(worst, counter);
        // Right and down, then back.
        const int way = drags++ % 2 == 0 ? 4 : -4;
        for (int i = 1; i <= 40; ++i) {
            const double seconds = frameSeconds(counter, [&] {
                sendMouse(card, QEvent::MouseMove, grip + QPoint(way * i, way * i / 2), Qt::LeftButton);
            });
            turns.frame(seconds, counter);
            worst = std::max(worst, seconds);
        }
        const double release = frameSeconds(counter, [&] {
            sendMouse(card, QEvent::MouseButtonRelease, grip + QPoint(way * 40, way * 20), Qt::NoButton);
        });
        turns.frame(release, counter);
        worst = std::max(worst, release);
        turns.iteration(state, worst);
        undoEntries = editor.state.undoStack().size();
    }
    turns.report(state);
    state.counters["undo_entries"] = double(undoEntries);
}
BENCHMARK(BM_EditorCardDrag)->UseManualTime()->Unit(benchmark::kMillisecond);

// One change: the step moved 4 points right.
void nudge(PipelineEditorState& state, int change)
{
    const int index = change % kSteps;
    state.edit([index](PipelineDocument& d) { d.nodes[size_t(index)].x = d.nodes[size_t(index)].x.value_or(0) + 4; });
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// The stored documents as the tool would write them: what the history would hold if its
// copies shared nothing.
double storedDocumentsBytes(const std::vector<PipelineDocument>& stack)
{
    double bytes = 0;
    for (const PipelineDocument& document : stack)
        bytes += double(QJsonDocument(document.toJson()).toJson(QJsonDocument::Compact).size());
    return bytes;
}

// 200 changes on a fresh pipeline, each its own undo step; the heap the history came to hold.
void BM_EditorTwoHundredChanges(benchmark::State& state)
{
    double worst = 0;
    double heapBytes = 0;
    double documentBytes = 0;
    size_t entries = 0;
    for (auto _ : state) {
        auto editor = std::make_unique<LoadedEditor>();
        const size_t heapBefore = heapInUse();
        double total = 0;
        for (int i = 0; i < PipelineEditorState::kUndoLimit; ++i) {
            const TurnClock::time_point start = TurnClock::now();
            nudge(editor->state, i);
            const double seconds = secondsSince(start);
            total += seconds;
            worst = std::max(worst, seconds);
        }
        state.SetIterationTime(total);
        heapBytes = double(heapInUse()) - double(heapBefore);
        entries = editor->state.undoStack().size();
        if (documentBytes == 0)
            documentBytes = storedDocumentsBytes(editor->state.undoStack());
    }
    state.counters["worst_change_ms"] = worst * 1e3;
    state.counters["undo_entries"] = double(entries);
    state.counters["undo_heap_kib"] = heapBytes / 1024;
    state.counters["undo_heap_per_entry_kib"] = entries ? heapBytes / 1024 / double(entries) : 0;
    state.counters["undo_documents_kib"] = documentBytes / 1024;
}
BENCHMARK(BM_EditorTwoHundredChanges)->UseManualTime()->Unit(benchmark::kMillisecond);

// The 200 changes undone, one by one.
void BM_EditorTwoHundredUndos(benchmark::State& state)
{
    double worst = 0;
    bool restored = true;
    for (auto _ : state) {
        auto editor = std::make_unique<LoadedEditor>();
        const PipelineDocument loaded = *editor->state.doc();
        for (int i = 0; i < PipelineEditorState::kUndoLimit; ++i)
            nudge(editor->state, i);
        double total = 0;
        for (int i = 0; i < PipelineEditorState::kUndoLimit; ++i) {
            const TurnClock::time_point start = TurnClock::now();
            editor->state.undo();
            const double seconds = secondsSince(start);
            total += seconds;
            worst = std::max(worst, seconds);
        }
        state.SetIterationTime(total);
        restored = restored && *editor->state.doc() == loaded && !editor->state.canUndo();
    }
    if (!restored)
        state.SkipWithError("200 undos did not bring back the loaded pipeline");
    state.counters["worst_undo_ms"] = worst * 1e3;
}
BENCHMARK(BM_EditorTwoHundredUndos)->UseManualTime()->Unit(benchmark::kMillisecond);

// With the history full, each further change drops the oldest entry.
void BM_EditorChangePastTheUndoLimit(benchmark::State& state)
{
    LoadedEditor editor;
    for (int i = 0; i < PipelineEditorState::kUndoLimit; ++i)
        nudge(editor.state, i);
    // The oldest entry is the pipeline before the first change; after the 201st it is the one
    // before the second, which has step 0 moved.
    const double firstX = editor.state.undoStack().front().nodes[0].x.value_or(0);
    const size_t heapBefore = heapInUse();
    int change = PipelineEditorState::kUndoLimit;
    for (auto _ : state)
        nudge(editor.state, change++);
    const std::vector<PipelineDocument>& stack = editor.state.undoStack();
    if (stack.size() != size_t(PipelineEditorState::kUndoLimit) || stack.front().nodes[0].x.value_or(0) == firstX)
        state.SkipWithError("the history did not stay at its limit by dropping the oldest");
    state.counters["undo_entries"] = double(stack.size());
    state.counters["heap_growth_kib"] = (double(heapInUse()) - double(heapBefore)) / 1024;
}
BENCHMARK(BM_EditorChangePastTheUndoLimit)->Unit(benchmark::kMicrosecond);

// A home whose installed engine is a copy of this checkout's, with a state folder of its own.
struct EngineHomeCopy {
    QTemporaryDir root;

    EngineHomeCopy()
    {
        const QString home = root.path() + QStringLiteral("/home");
        const QString data = home + QStringLiteral("/.local/share");
        const QString state = root.path() + QStringLiteral("/engine-state");
        QDir().mkpath(data);
        QDir().mkpath(state);
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_DATA_HOME", data.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
        qputenv("SUPERVISOR_STATE_DIR", state.toUtf8());
        const QString from = editorBenchSourceDir() + QStringLiteral("/resources/engine");
        const QString to = data + QStringLiteral("/Orvane/engine");
        for (QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            if (file.contains(QStringLiteral("__pycache__")))
                continue;
            const QString target = to + file.mid(from.size());
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(file, target);
        }
    }
};

// The draft validated as the editor asks for it, while a 1 ms timer on the GUI thread counts
// how long it went without a turn.
void BM_EditorValidationRoundTrip(benchmark::State& state)
{
    const EngineHomeCopy home;
    SupervisorClient client(SupervisorPaths{qEnvironmentVariable("SUPERVISOR_STATE_DIR")}, std::nullopt);
    if (!EnginePipelines::locatePipelineTool()) {
        state.SkipWithError("the engine's pipeline tool is not where the application looks");
        return;
    }
    const PipelineDocument document = longPipeline();
    double worstLaunch = 0;
    double worstGap = 0;
    size_t issues = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QObject context;
        std::optional<PipelineValidation> answer;
        bool answered = false;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        ticks.setInterval(1);
        TurnClock::time_point lastTick = TurnClock::now();
        double gap = 0;
        QObject::connect(&ticks, &QTimer::timeout, &loop, [&] {
            gap = std::max(gap, secondsSince(lastTick));
            lastTick = TurnClock::now();
        });
        const TurnClock::time_point start = TurnClock::now();
        client.pipelines().validatePipeline(document, EnginePipelines::Validation::Draft, &context,
                                            [&](const std::optional<PipelineValidation>& validation) {
                                                answer = validation;
                                                answered = true;
                                                loop.quit();
                                            });
        const double launch = secondsSince(start);
        lastTick = TurnClock::now();
        ticks.start();
        if (!answered)
            loop.exec();
        ticks.stop();
        state.SetIterationTime(secondsSince(start));
        worstLaunch = std::max(worstLaunch, launch);
        worstGap = std::max(worstGap, gap);
        if (!answer) {
            state.SkipWithError("the pipeline tool gave no validation");
            break;
        }
        issues = answer->issues.size();
    }
    state.counters["launch_on_gui_ms"] = worstLaunch * 1e3;
    state.counters["worst_gui_gap_ms"] = worstGap * 1e3;
    state.counters["issues"] = double(issues);
}
BENCHMARK(BM_EditorValidationRoundTrip)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (engineRegistry().modules.empty()) {
        std::fprintf(stderr, "the engine's module catalogue could not be read below %s\n", qPrintable(editorBenchSourceDir()));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
