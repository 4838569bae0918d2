// A long chat scrolled on the chat screen, offscreen: 4,000 mixed entries as `make frames`
// writes them (messages, answers of prose and steps with code, questions, shown events). Each
// iteration is one step of the scroll bar as a drag or a click in its trough gives it: the
// bar moved, the rows it lands on built and measured, the events it posted sent and the view
// painted. A jump lands on rows not built yet every time; a page step up builds ahead between
// steps, as the event loop does, outside the time measured.
#include "BenchMixedChat.h"
#include "chat/ChatArea.h"
#include "chat/gates/ChatHolds.h"
#include "chat/sending/ChatSending.h"
#include "chat/views/conversation/ConversationScreen.h"
#include "chat/views/conversation/ConversationView.h"
#include "core/AppModel.h"
#include "core/ModelCreation.h"
#include "persistence/ConversationStore.h"
#include "persistence/ProductsStore.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvane;

namespace {

constexpr int kEntries = 4000;

struct ScrollBench {
    QTemporaryDir root;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<ConversationView> view;
    int jumps = 0;

    ScrollBench()
    {
        const QString state = root.path() + QStringLiteral("/state");
        const QString engine = root.path() + QStringLiteral("/engine");
        QDir().mkpath(state);
        QDir().mkpath(engine);
        qputenv("HOME", (root.path() + QStringLiteral("/home")).toUtf8());
        qputenv("SUPERVISOR_STATE_DIR", engine.toUtf8());
        const AppSettings settings = AppSettings::defaults(engine, std::nullopt);
        model = std::make_unique<AppModel>(ModelCreation::openParts(state, settings), settings);
        const QUuid product = model->products().createProduct(QStringLiteral("Shop"), {}, QString()).id;
        ConversationStore& store = model->conversations();
        const QUuid chat = store.createChat(product).id;
        const QDateTime start(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);
        std::vector<ConversationEntry> entries;
        entries.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i)
            entries.push_back(benchchat::mixed(i, product, chat, start));
        store.appendAll(std::move(entries));
        store.setOpenChat(chat, product);
        view.reset(ConversationScreen::make(*model, product, nullptr, nullptr, nullptr, nullptr));
        view->resize(1100, 900);
        view->show();
        settle();
    }

    [[nodiscard]] QScrollBar* bar() const { return view->scrollArea()->verticalScrollBar(); }

    // The step as the frames probe times it: moved, the posted events sent, painted.
    void paintStep(int to)
    {
        bar()->setValue(to);
        QCoreApplication::sendPostedEvents();
        view->scrollArea()->viewport()->repaint();
    }

    // The column's later work (rows built ahead, rows dropped deleted), a while of it.
    static void settle()
    {
        QDeadlineTimer deadline(400);
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
};

std::unique_ptr<ScrollBench> g_bench;

ScrollBench& bench()
{
    if (!g_bench)
        g_bench = std::make_unique<ScrollBench>();
    return *g_bench;
}

void BM_AJumpToRowsNotBuilt(benchmark::State& state)
{
    ScrollBench& b = bench();
    for (auto _ : state) {
        // Far apart every time (a fifth of the chat on), so no row of the last place is near.
        const int max = b.bar()->maximum();
        const int to = int((qint64(max) * ((b.jumps++ * 37) % 97)) / 97);
        b.paintStep(to);
        state.PauseTiming();
        // The dropped rows go before the next jump, as they do between a drag's steps.
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AJumpToRowsNotBuilt)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_APageStepUp(benchmark::State& state)
{
    ScrollBench& b = bench();
    b.paintStep(b.bar()->maximum() / 2);
    b.settle();
    for (auto _ : state) {
        if (b.bar()->value() < b.bar()->pageStep())
            b.paintStep(b.bar()->maximum());
        b.paintStep(b.bar()->value() - b.bar()->pageStep());
        state.PauseTiming();
        b.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_APageStepUp)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // The view and its model go before the application.
    g_bench.reset();
    benchmark::Shutdown();
    return 0;
}
