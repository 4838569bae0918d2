// A library of 500 pipelines and a document of 200 steps, on the GUI thread: decoding the
// pipeline tool's listing, working out the library screen's rows over 300 chats and 100
// automations, the library screen shown offscreen and redrawn after a reload that changed one
// row, and a 200-step document read and laid out by depth with its titles.
#include "engine/files/PipelineAnswers.h"
#include "engine/process/ProcessRunner.h"
#include "model/pipeline/PipelineDocument.h"
#include "model/pipeline/PipelineLayout.h"
#include "pipelines/library/PipelineLibraryNeighbours.h"
#include "pipelines/library/PipelineLibraryState.h"
#include "pipelines/views/library/PipelineLibraryScreen.h"
#include "pipelines/views/library/PipelineLibraryScreenServices.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvane;

namespace {

// The first kBuiltIn indices are the built-in pipelines and the rest are the user's, so 500 listed
// rows split into 12 and 488. kChats must not exceed kPipelines if each linked chat is to name a
// different pipeline.
constexpr int kPipelines = 500;
constexpr int kBuiltIn = 12;
constexpr int kChats = 300;
constexpr int kAutomations = 100;
constexpr int kSteps = 200;

// The listing, the chats and the automations all take their ids from here, which is what lets a
// chat or automation refer to a listed row. Index 11 gives "builtin-11" and index 12 gives
// "team-flow-12".
QString pipelineID(int i)
{
    return i < kBuiltIn ? QStringLiteral("builtin-%1").arg(i) : QStringLiteral("team-flow-%1").arg(i);
}

// One listing row with every key the tool writes.
QJsonObject listingRow(int i)
{
    // Fields vary by remainders of i, so rows differ yet every run gets the same listing: row 40
    // has revision 3 + 40 % 5 = 3, is armed because 40 % 11 is 7, and has 6 + 40 % 7 = 11 nodes.
    // The optional shapes are mixed in too: a null among the steps, and a guarantee text that is
    // an object by language in one entry and a plain string in the other.
    const bool builtIn = i < kBuiltIn;
    QJsonObject o{{QStringLiteral("id"), pipelineID(i)},
                  {QStringLiteral("kind"), builtIn ? QStringLiteral("builtin") : QStringLiteral("user")},
                  {QStringLiteral("name"), QStringLiteral("Review team %1").arg(i)},
                  {QStringLiteral("description"),
                   QStringLiteral("A worker writes, two reviewers read the change, the build must pass before it merges.")},
                  {QStringLiteral("revision"), 3 + i % 5},
                  {QStringLiteral("version"), QStringLiteral("1.%1").arg(i % 9)},
                  {QStringLiteral("builtin"), builtIn},
                  {QStringLiteral("armed"), i % 11 != 0},
                  {QStringLiteral("nodes"), 6 + i % 7},
                  {QStringLiteral("steps"), QJsonArray{QStringLiteral("worker"), QStringLiteral("gate.scope"),
                                                      QStringLiteral("gate.review"), QJsonValue::Null,
                                                      QStringLiteral("check.build")}},
                  {QStringLiteral("errors"), i % 17 == 0 ? 1 : 0},
                  {QStringLiteral("warnings"), i % 5},
                  {QStringLiteral("guarantees"),
                   QJsonArray{QJsonObject{{QStringLiteral("k"), QStringLiteral("review")},
                                          {QStringLiteral("t"), QJsonObject{{QStringLiteral("uk"), QStringLiteral("Два рецензенти")},
                                                                             {QStringLiteral("en"), QStringLiteral("Two reviewers")}}},
                                          {QStringLiteral("tone"), QStringLiteral("ok")}},
                              QJsonObject{{QStringLiteral("k"), QStringLiteral("build")},
                                          {QStringLiteral("t"), QStringLiteral("Build passes")},
                                          {QStringLiteral("tone"), i % 3 == 0 ? QStringLiteral("warn") : QStringLiteral("ok")}}}},
                  {QStringLiteral("needs"), QJsonArray{QStringLiteral("claude"), QStringLiteral("codex")}},
                  {QStringLiteral("executes"), QStringLiteral("claude")},
                  {QStringLiteral("updated"), 1740823200.0 + i * 37.0},
                  {QStringLiteral("hidden"), false},
                  {QStringLiteral("i18n"),
                   QJsonObject{{QStringLiteral("uk"), QJsonObject{{QStringLiteral("name"), QStringLiteral("Команда рецензентів %1").arg(i)}}}}}};
    // Only the user's rows carry an origin. Every fourth one is an import and the others are
    // duplicates, all pointing at builtin-0.
    if (!builtIn)
        o.insert(QStringLiteral("origin"), QJsonObject{{QStringLiteral("kind"), i % 4 == 0 ? QStringLiteral("import") : QStringLiteral("duplicate")},
                                                       {QStringLiteral("of"), QStringLiteral("builtin-0")},
                                                       {QStringLiteral("ofRevision"), 2}});
    // Row 0 also divides by 97, so the built-in test is what keeps it whole. The broken rows are
    // 97, 194, 291, 388 and 485.
    if (i % 97 == 0 && !builtIn)
        o.insert(QStringLiteral("broken"), QStringLiteral("the document is not JSON"));
    return o;
}

// The tool's standard output: a line of progress, then the answer on the last line.
QString listingOutput()
{
    QJsonArray rows;
    for (int i = 0; i < kPipelines; ++i)
        rows.append(listingRow(i));
    // Compact form matters here: it puts no line breaks in the JSON, so the whole answer stays on
    // one line after the progress line. Indented output would spread it over many lines.
    return QStringLiteral("reading pipelines\n")
           + QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("pipelines"), rows}}).toJson(QJsonDocument::Compact))
           + QLatin1Char('\n');
}

// The decoded library is shared by the benchmarks and built on the first call only. It goes
// through the same decoder that the first benchmark times, so the rows have the form the decoder
// really yields; if decoding fails the list is empty.
const QList<PipelineSummary>& listedLibrary()
{
    static const QList<PipelineSummary> rows = [] {
        CommandResult result;
        result.launched = true;
        result.exitCode = 0;
        result.stdout = listingOutput();
        const auto decoded = PipelineAnswers::library(PipelineAnswers::toolRun(result));
        return decoded ? QList<PipelineSummary>(decoded->begin(), decoded->end()) : QList<PipelineSummary>{};
    }();
    return rows;
}

// Every third chat names a pipeline, 100 of the 300. As i stays below 500 the remainder is i
// itself, so these are pipelines 0, 3, 6 up to 297, one chat each. The chat ids are random on each
// call, while titles and links are not.
QList<Chat> storedChatList()
{
    QList<Chat> out;
    for (int i = 0; i < kChats; ++i) {
        Chat chat;
        chat.id = QUuid::createUuid();
        chat.title = QStringLiteral("Chat %1").arg(i);
        if (i % 3 == 0)
            chat.pipelineID = pipelineID(i % kPipelines);
        out.append(chat);
    }
    return out;
}

// Every second automation names a pipeline, 50 of the 100. The factor 7 spreads them in strides of
// 14 that wrap at 500: automation 70 gets pipeline 490 and automation 72 gets 504 % 500 = 4. No
// pipeline comes up twice.
std::vector<Automation> storedAutomationList()
{
    std::vector<Automation> out;
    for (int i = 0; i < kAutomations; ++i) {
        Automation a;
        a.id = QUuid::createUuid();
        a.name = QStringLiteral("Nightly %1").arg(i);
        if (i % 2 == 0)
            a.pipelineID = pipelineID((i * 7) % kPipelines);
        out.push_back(a);
    }
    return out;
}

// The model as the library sees it; the engine's operations never answer.
class BenchLibraryNeighbours final : public PipelineLibraryNeighbours {
public:
    // Public so that a benchmark can edit a row between two redraws. QList shares its data until
    // written to, so the first edit here detaches a private copy and leaves the static list, and
    // with it the other benchmarks, unchanged.
    QList<PipelineSummary> rows = listedLibrary();
    QList<Chat> storedChats = storedChatList();
    std::vector<Automation> storedAutomations = storedAutomationList();

    [[nodiscard]] QList<PipelineSummary> library() const override { return rows; }
    // Index 3 is below kBuiltIn, so the default is builtin-3 and its mark belongs to the built-in
    // list.
    [[nodiscard]] QString pipelineForNewChats() const override { return pipelineID(3); }
    [[nodiscard]] bool listingFailed() const override { return false; }
    [[nodiscard]] QList<Chat> chats() const override { return storedChats; }
    // Returning a std::vector by value copies all 100 automations on each call, unlike the two
    // QLists, which only share their data. That copy is part of whatever the caller is timing.
    [[nodiscard]] std::vector<Automation> automations() const override { return storedAutomations; }
    // The callback is dropped without being called. Benchmarks that imitate a reload therefore
    // edit rows and call refresh() on the screen themselves.
    void reload(QObject*, std::function<void()>) override {}
    [[nodiscard]] QString uniquePipelineID(const QString& name) const override { return name; }
    void createPipeline(const QString&, QObject*, std::function<void(const std::expected<QString, PipelineToolError>&)>) override {}
    void duplicatePipeline(const QString&, const QString&, const QString&, QObject*,
                           std::function<void(const std::expected<QString, PipelineToolError>&)>) override
    {
    }
    void deletePipeline(const QString&, QObject*, std::function<void(bool)>) override {}
    void useForNewChats(const QString&) override {}
    void leaveWish(const QString&, const QString&) override {}
    // Every operation is reported as available, so nothing in the screen is left out for want of
    // support.
    [[nodiscard]] bool offers(Operation) const override { return true; }
    void openPipeline(const QString&) override {}
};

// Import and export are both offered but presenting them does nothing and never calls back, so no
// dialog can open during a run.
class BenchSheets final : public PipelineLibraryScreenServices {
public:
    [[nodiscard]] bool offersImport() const override { return true; }
    void presentImport(QWidget*, std::function<void()>) override {}
    [[nodiscard]] bool offersExport() const override { return true; }
    void presentExport(QWidget*, const PipelineSummary&, std::function<void()>) override {}
};

void BM_PipelineListingDecode(benchmark::State& state)
{
    // The output text is built once, before the loop, so the timing covers only toolRun and the
    // decoding.
    CommandResult result;
    result.launched = true;
    result.exitCode = 0;
    result.stdout = listingOutput();
    for (auto _ : state) {
        const auto rows = PipelineAnswers::library(PipelineAnswers::toolRun(result));
        benchmark::DoNotOptimize(rows ? rows->size() : 0);
    }
    // Read after the loop, so a first decode for the shared list is not timed. A value of 0 here
    // means that the decoding failed.
    state.counters["rows"] = double(listedLibrary().size());
    // Measured in UTF-8 bytes rather than QString characters, since the Cyrillic names take two
    // bytes a letter.
    state.counters["answer_kib"] = double(result.stdout.toUtf8().size()) / 1024.0;
}
BENCHMARK(BM_PipelineListingDecode)->Unit(benchmark::kMillisecond);

// The two lists with each row's default mark and use count, as every redraw works them out.
void BM_PipelineLibraryRows(benchmark::State& state)
{
    // Declared before the state that is built on it, so it is destroyed after it.
    BenchLibraryNeighbours n;
    PipelineLibraryState library(n);
    for (auto _ : state) {
        const std::vector<LibraryRow> own = library.ownRows();
        const std::vector<LibraryRow> builtIn = library.builtInRows();
        benchmark::DoNotOptimize(own.size() + builtIn.size());
    }
}
BENCHMARK(BM_PipelineLibraryRows)->Unit(benchmark::kMillisecond);

// Builds a screen of fixed size, so that layouts compare between runs. The screen takes ownership
// of the neighbours; a caller that wants to edit them gets a borrowed pointer, not to be used once
// the screen is gone. It must be taken before the move, which leaves n null.
std::unique_ptr<PipelineLibraryScreen> makeScreen(BenchLibraryNeighbours** neighbours = nullptr)
{
    auto n = std::make_unique<BenchLibraryNeighbours>();
    if (neighbours)
        *neighbours = n.get();
    auto screen = std::make_unique<PipelineLibraryScreen>(std::move(n), std::make_unique<BenchSheets>());
    screen->resize(1000, 800);
    return screen;
}

// Made, shown and drawn once.
void BM_PipelineLibraryScreenFirstShow(benchmark::State& state)
{
    for (auto _ : state) {
        // Making the screen is timed too, including the fresh chats and automations its neighbours
        // create. If nothing has called listedLibrary() yet, the first pass also pays for its one
        // decode.
        std::unique_ptr<PipelineLibraryScreen> screen = makeScreen();
        screen->show();
        QCoreApplication::processEvents();
        // Tearing down is kept off the clock, and the events it leaves behind are drained before
        // timing resumes so that the next pass does not pay for them.
        state.PauseTiming();
        benchmark::DoNotOptimize(screen->shownIDs(true).size());
        screen.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    // The screens from the loop are already destroyed, so the counter needs one more, made outside
    // the timing.
    std::unique_ptr<PipelineLibraryScreen> screen = makeScreen();
    state.counters["own_rows"] = double(screen->shownIDs(true).size());
}
BENCHMARK(BM_PipelineLibraryScreenFirstShow)->Unit(benchmark::kMillisecond);

// A reload in which one row changed (switched off and on in turn), then the redraw.
void BM_PipelineLibraryScreenOneRowChanged(benchmark::State& state)
{
    BenchLibraryNeighbours* n = nullptr;
    std::unique_ptr<PipelineLibraryScreen> screen = makeScreen(&n);
    screen->show();
    QCoreApplication::processEvents();
    // In the listing, index 40 is team-flow-40, one of the user's pipelines. The list must hold
    // more than 40 rows for this index to be valid.
    const qsizetype changing = 40;
    for (auto _ : state) {
        // The reference is taken anew on each pass because writing through a shared QList may move
        // its rows to new storage, and an older reference would then miss the current list.
        PipelineSummary& row = n->rows[changing];
        // A missing value counts as on, so the first pass switches it off. Flipping on every pass
        // gives each refresh a real difference to find.
        row.armed = !row.armed.value_or(true);
        screen->refresh();
        // Pending events are handled inside the timed part, so work that refresh() only schedules,
        // such as repainting, is counted.
        QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(screen->shownIDs(true).size());
}
BENCHMARK(BM_PipelineLibraryScreenOneRowChanged)->Unit(benchmark::kMillisecond);

// A reload in which one pipeline was saved: it moves to the top of "Yours" and back.
void BM_PipelineLibraryScreenOneRowMoves(benchmark::State& state)
{
    BenchLibraryNeighbours* n = nullptr;
    std::unique_ptr<PipelineLibraryScreen> screen = makeScreen(&n);
    screen->show();
    QCoreApplication::processEvents();
    const qsizetype moving = 40;
    // Kept before the loop overwrites it, so that every second pass can put the row back where it
    // was.
    const double stored = n->rows[moving].updated.value_or(0);
    bool top = false;
    for (auto _ : state) {
        top = !top;
        // 1e12 is above every listed time, the largest being 1740823200 + 499 * 37 = 1740841663.
        // The row stays at index 40 of this list; only its time changes, so the move comes from
        // the ordering done on the library's side.
        n->rows[moving].updated = top ? 1e12 : stored;
        screen->refresh();
        QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(screen->shownIDs(true).size());
}
BENCHMARK(BM_PipelineLibraryScreenOneRowMoves)->Unit(benchmark::kMillisecond);

// A redraw with nothing changed (a chat changed elsewhere).
void BM_PipelineLibraryScreenRedrawUnchanged(benchmark::State& state)
{
    std::unique_ptr<PipelineLibraryScreen> screen = makeScreen();
    screen->show();
    // The first drawing is finished here, which leaves only repeated redraws in the loop.
    QCoreApplication::processEvents();
    for (auto _ : state) {
        screen->refresh();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PipelineLibraryScreenRedrawUnchanged)->Unit(benchmark::kMillisecond);

// A document of 200 steps: a spine with side branches joining two steps later, and a loop
// back every 25 steps.
QJsonObject documentJson()
{
    QJsonArray nodes;
    QJsonArray edges;
    const QStringList modules = {QStringLiteral("orvane/agent.claude@1"), QStringLiteral("orvane/gate.review@1"),
                                 QStringLiteral("orvane/check.build@1"), QStringLiteral("orvane/gate.scope@1")};
    QJsonObject english;
    for (int i = 0; i < kSteps; ++i) {
        const QString id = QStringLiteral("step-%1").arg(i);
        QJsonObject node{{QStringLiteral("id"), id},
                         {QStringLiteral("module"), i == 0 ? QStringLiteral("orvane/trigger.chat@1") : modules.at(i % modules.size())},
                         {QStringLiteral("params"), QJsonObject{{QStringLiteral("rounds"), 2}}},
                         {QStringLiteral("x"), 120.0 * i},
                         {QStringLiteral("y"), 80.0 * (i % 3)}};
        // Even steps carry their title in the node. Odd ones have it only in the English texts,
        // under a key such as "node.step-1", so a title lookup needs the document as well as the
        // node.
        if (i % 2 == 0)
            node.insert(QStringLiteral("title"), QStringLiteral("Step %1").arg(i));
        else
            english.insert(QStringLiteral("node.") + id, QStringLiteral("Check %1").arg(i));
        nodes.append(node);
        // The bounds keep every edge on an existing step. The spine has 199 edges, and the side
        // branches leave steps 0, 3 up to 195, which makes 66; step 198 gets none because step 200
        // does not exist.
        if (i + 1 < kSteps)
            edges.append(QJsonObject{{QStringLiteral("from"), id + QStringLiteral(".out")},
                                     {QStringLiteral("to"), QStringLiteral("step-%1.in").arg(i + 1)}});
        if (i % 3 == 0 && i + 2 < kSteps)
            edges.append(QJsonObject{{QStringLiteral("from"), id + QStringLiteral(".report")},
                                     {QStringLiteral("to"), QStringLiteral("step-%1.in").arg(i + 2)}});
        // Steps 24, 49 up to 199 each lead ten steps back, 24 to 14 for example. These 8 edges
        // make the graph cyclic and carry a "loop" object that sets them apart from the forward
        // ones; in all there are 199 + 66 + 8 = 273 edges.
        if (i % 25 == 24)
            edges.append(QJsonObject{{QStringLiteral("from"), id + QStringLiteral(".rejected")},
                                     {QStringLiteral("to"), QStringLiteral("step-%1.in").arg(i - 10)},
                                     {QStringLiteral("loop"), QJsonObject{{QStringLiteral("max"), 3}}}});
    }
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("long-flow")},
                       {QStringLiteral("schema"), QString::fromLatin1(PipelineDocument::kSchema)},
                       {QStringLiteral("name"), QStringLiteral("Long flow")},
                       {QStringLiteral("nodes"), nodes},
                       {QStringLiteral("edges"), edges},
                       {QStringLiteral("i18n"), QJsonObject{{QStringLiteral("en"), english}}}};
}

// The text is prepared before the loop. Each pass times both parsing the JSON and building the
// document from it.
void BM_PipelineDocumentRead(benchmark::State& state)
{
    const QByteArray text = QJsonDocument(documentJson()).toJson(QJsonDocument::Compact);
    for (auto _ : state) {
        const auto document = PipelineDocument::fromJson(QJsonDocument::fromJson(text).object());
        benchmark::DoNotOptimize(document ? document->nodes.size() : 0);
    }
    state.counters["kib"] = double(text.size()) / 1024.0;
}
BENCHMARK(BM_PipelineDocumentRead)->Unit(benchmark::kMillisecond);

// The steps by depth, and every step's title, as a screen lays the document out.
void BM_PipelineDocumentLayout(benchmark::State& state)
{
    // value() throws if the document cannot be read, so the loop never times an empty one.
    const PipelineDocument document = PipelineDocument::fromJson(documentJson()).value();
    qsizetype columnCount = 0;
    for (auto _ : state) {
        // layering and columns are each given the document itself, so both calls are timed in
        // full.
        const pipelinelayout::Layering layers = pipelinelayout::layering(document);
        const std::vector<QStringList> columns = pipelinelayout::columns(document);
        qsizetype titles = 0;
        for (const PipelineNode& node : document.nodes)
            titles += pipelinelayout::nodeTitle(node, &document, nullptr, false).size();
        // Carried out of the loop because columns ends with each pass and the counter is set
        // afterwards.
        columnCount = qsizetype(columns.size());
        benchmark::DoNotOptimize(layers.order.size() + titles);
    }
    state.counters["steps"] = double(document.nodes.size());
    state.counters["edges"] = double(document.edges.size());
    state.counters["columns"] = double(columnCount);
}
BENCHMARK(BM_PipelineDocumentLayout)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, as that is when Qt picks its platform plugin.
    // It replaces any value already in the environment, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need this object to exist first. The event loop is never started with exec(), so
    // posted events run only where a benchmark calls processEvents().
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
