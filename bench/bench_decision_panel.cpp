// The decision panel beside a report of 40 decisions: building it (reading the decisions file
// and the answer log, one card per decision), and one answer change (a click on an option,
// which keeps the draft in the answer log and brings the cards up to date). Offscreen.
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "decisions/DecisionCenter.h"
#include "decisions/DecisionDesk.h"
#include "decisions/DecisionNeighbours.h"
#include "decisions/views/DecisionPanel.h"
#include "kit/Buttons.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace orvane;

namespace {

// Sets both how many items are written to the decisions file and the modulus that picks a card in
// the answer benchmark, so the two agree as long as both read it from here.
constexpr int kDecisions = 40;

// Stands in for the rest of the application: a send reports success at once, lookups come back
// empty, and opening, closing or toasting does nothing, so that work adds nothing to the timings.
class QuietNeighbours final : public DecisionNeighbours {
public:
    Sent sendToChat(const QString&, const QUuid&, const QUuid&, const QUuid&) override { return Sent::Sent; }
    std::optional<SupervisorInstance> engineInstance(const ChatSessionBinding&) override { return std::nullopt; }
    void openReport(const QString&, const QString&) override {}
    void closeReport() override {}
    std::optional<QUuid> chatOfTurn(const QString&) const override { return std::nullopt; }
    std::vector<SupervisorInstance> engineInstances() const override { return {}; }
    void postToast(ToastMessage) override {}
};

// Member order matters: the desk is built on the model's parts and the model's files live under
// the temporary folder, so destruction runs desk, model, folder. Each benchmark call makes its
// own, so answers kept by one run do not reach the next.
struct PanelBench {
    QTemporaryDir root;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<DecisionDesk> desk;
    QString report;

    PanelBench()
    {
        const QString state = root.path() + QStringLiteral("/state");
        const QString engine = root.path() + QStringLiteral("/engine");
        const QString reports = root.path() + QStringLiteral("/project/report");
        for (const QString& folder : {state, engine, reports})
            QDir().mkpath(folder);
        // Both variables are set before the settings and stores are made, so a lookup during that
        // work lands in the temporary folder instead of the user's own.
        qputenv("HOME", (root.path() + QStringLiteral("/home")).toUtf8());
        qputenv("SUPERVISOR_STATE_DIR", engine.toUtf8());
        const AppSettings settings = AppSettings::defaults(engine, std::nullopt);
        AppModelParts parts = ModelCreation::openParts(state, settings);
        // Has to come before the parts are moved into the model on the next line.
        DecisionCenter::placeIn(parts, state);
        model = std::make_unique<AppModel>(std::move(parts), settings);
        desk = std::make_unique<DecisionDesk>(model->decisions(), model->conversations(), std::make_unique<QuietNeighbours>());

        report = reports + QStringLiteral("/report.html");
        QFile page(report);
        (void)page.open(QIODevice::WriteOnly);
        page.write("<p>report</p>");
        QByteArray items;
        for (int i = 1; i <= kDecisions; ++i) {
            if (i > 1)
                items += ',';
            // One arg call fills both places marked %1: for i = 7 the id is "q7" and the title
            // starts "Question 7".
            items += QStringLiteral(R"({"id":"q%1","title":"Question %1: what to do with the part of the release it names",)"
                                    R"("detail":"Some words of why it matters and what each way costs.",)"
                                    R"("options":["Ship it","Hold","Drop"],"recommended":"Hold"})")
                         .arg(i)
                         .toUtf8();
        }
        // Lies in the report's folder, since a panel is handed just the report's path. Both files
        // are closed when the constructor returns, so their bytes are written out before a panel
        // is made.
        QFile decisions(reports + QStringLiteral("/decisions.json"));
        (void)decisions.open(QIODevice::WriteOnly);
        decisions.write(R"({"title":"Release plan","items":[)" + items + "]}");
    }
};

// The first turn of a panel: made, shown, laid out and drawn, with the cards in sight made.
void BM_DecisionPanelBuild(benchmark::State& state)
{
    PanelBench bench;
    for (auto _ : state) {
        // Made inside the loop, so reading the files and destroying the panel at the end of the
        // round are timed too.
        DecisionPanel panel(*bench.desk, bench.report);
        panel.resize(DecisionPanel::kWidth, 800);
        panel.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(panel.madeItemCards().size());
    }
}
BENCHMARK(BM_DecisionPanelBuild)->Unit(benchmark::kMillisecond);

void BM_DecisionPanelAnswerChange(benchmark::State& state)
{
    PanelBench bench;
    DecisionPanel panel(*bench.desk, bench.report);
    panel.resize(DecisionPanel::kWidth, 800);
    panel.show();
    QCoreApplication::processEvents();
    // Taken once, outside the timing; the loop relies on these card objects living as long as the
    // panel does.
    const QList<DecisionItemCard*> cards = panel.itemCards();
    int click = 0;
    for (auto _ : state) {
        // Chosen, then un-chosen on the next round: every click is a change of the answers.
        cards[click % kDecisions]->optionButton(QStringLiteral("Ship it"))->click();
        ++click;
        benchmark::DoNotOptimize(panel.progressLabel());
    }
}
BENCHMARK(BM_DecisionPanelAnswerChange)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must be set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken out the flags it knows; whatever is left, such as a mistyped
    // filter, ends the run with 1 before anything is timed.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
