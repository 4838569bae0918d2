// A long chat scrolled on the chat screen, offscreen: 4,000 mixed entries as `make frames`
// writes them (messages, answers of prose and steps with code, questions, shown events). Each
// iteration is one step of the scroll bar as a drag or a click in its trough gives it: the
// bar moved, the rows it lands on built and measured, the events it posted sent and the view
// painted. A jump lands on rows not built yet every time; a page step up builds ahead between
// steps, as the event loop does, outside the time measured.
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

ConversationBlock prose(int i)
{
    return ConversationBlock::make(
        QStringLiteral("md-%1").arg(i), ConversationBlock::Kind::Markdown,
        QStringLiteral("## Step %1\n\nThe *cart* total is computed again from the lines; see `Cart::total` and "
                       "`Cart::lines`. The discount applies once per order, after the tax.\n\n- the lines\n- the "
                       "tax\n- the discount\n\n```cpp\nint total = lines.sum();\n```\n")
            .arg(i));
}

ConversationBlock step(int i)
{
    BlockActivity activity;
    activity.toolCallID = QStringLiteral("call-%1").arg(i);
    activity.verbKey = i % 3 ? QStringLiteral("runs %@") : QStringLiteral("reads %@");
    activity.object = QStringLiteral("src/cart/Cart%1.cpp").arg(i % 40);
    activity.status = BlockActivity::Status::Done;
    return ConversationBlock::make(activity.toolCallID, ConversationBlock::Kind::Activity, QString(), activity);
}

ConversationEntry mixed(int i, const QUuid& product, const QUuid& chat, const QDateTime& start)
{
    ConversationEntry e;
    e.id = QUuid::createUuid();
    e.productID = product;
    e.chatID = chat;
    e.at = start.addSecs(i * 20);
    switch (i % 8) {
    case 0:
    case 4:
        e.kind = ConversationEntry::Kind::User;
        e.text = QStringLiteral("Please look at the cart again: the total is off by the discount, message %1").arg(i);
        if (i % 400 == 0)
            e.delivery = ConversationEntry::Delivery::Failed;
        break;
    case 3:
        e.kind = ConversationEntry::Kind::Event;
        e.text = QStringLiteral("The work copy is up to date with main (%1)").arg(i);
        e.shown = true;
        break;
    case 7:
        if (i % 16 == 7) {
            e.kind = ConversationEntry::Kind::Question;
            e.text = QStringLiteral("Which total should the cart show, with or without the tax?");
            break;
        }
        [[fallthrough]];
    default:
        e.kind = ConversationEntry::Kind::Foreman;
        e.text = QStringLiteral("Done with step %1").arg(i);
        for (int b = 0; b < 6; ++b)
            e.blocks.push_back(b % 3 == 0 ? prose(i * 10 + b) : step(i * 10 + b));
        e.turnFinished = true;
        break;
    }
    return e;
}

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
            entries.push_back(mixed(i, product, chat, start));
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
