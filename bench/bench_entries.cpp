// The entry views of a conversation, offscreen: the widgets of 200 mixed entries (answers of
// 40 blocks with traces, questions, reports, failed messages with their cards), then a refresh
// that changes five of them in place; one row of each kind made and measured at the column's
// width, as the conversation builds a row that scrolls into view; the grouping of one turn of 5,000 blocks with its trace
// summaries, then one step more; one thumbnail decoded to 208 x 156 from a 4,000 x 3,000 picture; a chat's title from a first message of 16 MiB.
#include "EntriesTestSupport.h"

#include "chat/views/entries/BlockGroups.h"
#include "chat/views/entries/EntryView.h"
#include "chat/views/entries/ThumbnailReader.h"
#include "model/chat/Chat.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace orvane;

namespace {

ConversationBlock step(int i, BlockActivity::Status status = BlockActivity::Status::Done)
{
    ConversationBlock b;
    b.id = QStringLiteral("call-%1").arg(i);
    b.kind = ConversationBlock::Kind::Activity;
    BlockActivity a;
    a.toolCallID = b.id;
    a.verbKey = i % 3 ? QStringLiteral("runs %@") : QStringLiteral("reads %@");
    a.object = QStringLiteral("src/cart/Cart%1.cpp").arg(i);
    a.status = status;
    b.activity = a;
    return b;
}

ConversationBlock prose(int i)
{
    ConversationBlock b;
    b.id = QStringLiteral("md-%1").arg(i);
    b.kind = ConversationBlock::Kind::Markdown;
    b.text = QStringLiteral("## Step %1\n\nThe *cart* total is computed again; see `Cart::total`.\n\n- one\n- two\n").arg(i);
    return b;
}

// An answer of 40 blocks: prose every fifth block, runs of steps between.
std::vector<ConversationBlock> answerBlocks(int seed)
{
    std::vector<ConversationBlock> blocks;
    for (int i = 0; i < 40; ++i)
        blocks.push_back(i % 5 == 0 ? prose(seed * 100 + i) : step(seed * 100 + i));
    return blocks;
}

std::vector<ConversationEntry> mixedEntries(const QUuid& product, const QUuid& chat)
{
    std::vector<ConversationEntry> entries;
    for (int i = 0; i < 200; ++i) {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.productID = product;
        e.chatID = chat;
        e.at = QDateTime(QDate(2026, 12, 1), QTime(9, 0)).addSecs(i * 60);
        switch (i % 5) {
        case 0:
            e.kind = ConversationEntry::Kind::User;
            e.text = QStringLiteral("Please fix the cart, message %1").arg(i);
            if (i % 10 == 0)
                e.delivery = ConversationEntry::Delivery::Failed;
            break;
        case 1:
        case 2:
            e.kind = ConversationEntry::Kind::Foreman;
            e.text = QStringLiteral("Done with %1").arg(i);
            e.blocks = answerBlocks(i);
            break;
        case 3:
            e.kind = ConversationEntry::Kind::Question;
            e.text = QStringLiteral("Which total should the cart show?");
            e.taskID = QUuid::createUuid();
            break;
        default:
            e.kind = ConversationEntry::Kind::Report;
            e.text = QStringLiteral("Report %1").arg(i);
            e.taskID = QUuid::createUuid();
            break;
        }
        entries.push_back(e);
    }
    return entries;
}

void BM_BuildTwoHundredEntriesThenRefreshFive(benchmark::State& state)
{
    test::RecordedEntryOperations operations;
    const QUuid product = QUuid::createUuid();
    const QUuid chat = QUuid::createUuid();
    const std::vector<ConversationEntry> entries = mixedEntries(product, chat);
    for (auto _ : state) {
        QWidget column;
        std::vector<EntryView*> views;
        views.reserve(entries.size());
        for (const ConversationEntry& e : entries)
            views.push_back(EntryView::make(e, nullptr, operations, &column));
        // Five answers grow by one step each, in place.
        for (int k = 0; k < 5; ++k) {
            const std::size_t at = 1 + 5 * std::size_t(k) * 8;
            ConversationEntry changed = entries[at];
            changed.blocks.push_back(step(9000 + k, BlockActivity::Status::Running));
            views[at]->setEntry(changed);
        }
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(views.data());
    }
}
BENCHMARK(BM_BuildTwoHundredEntriesThenRefreshFive)->Unit(benchmark::kMillisecond);

// One row as the conversation builds it near the visible part: made, then measured at the
// column's width. The argument picks the kind: 0 a failed message, 1 an answer of 40 blocks,
// 3 a question, 4 a report, 5 a message.
void BM_BuildOneRow(benchmark::State& state)
{
    test::RecordedEntryOperations operations;
    const std::vector<ConversationEntry> entries = mixedEntries(QUuid::createUuid(), QUuid::createUuid());
    const ConversationEntry& entry = entries[std::size_t(state.range(0))];
    QWidget column;
    for (auto _ : state) {
        EntryView* view = EntryView::make(entry, nullptr, operations, &column);
        benchmark::DoNotOptimize(view->heightForWidth(700));
        state.PauseTiming();
        delete view;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildOneRow)->Arg(0)->Arg(1)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);

std::vector<ConversationBlock> longTurn()
{
    std::vector<ConversationBlock> blocks;
    for (int i = 0; i < 5000; ++i)
        blocks.push_back(i % 50 == 0 ? prose(i) : step(i, i % 97 == 0 ? BlockActivity::Status::Failed : BlockActivity::Status::Done));
    return blocks;
}

void summarise(const std::vector<BlockGroup>& groups)
{
    for (const BlockGroup& g : groups) {
        if (!g.steps.empty())
            benchmark::DoNotOptimize(TraceSummary::of(g.steps));
    }
}

void BM_GroupsOfFiveThousandBlocks(benchmark::State& state)
{
    const auto blocks = ConversationBlock::dropEmpty(longTurn());
    for (auto _ : state) {
        const auto groups = BlockGroups::groups(blocks);
        summarise(groups);
        benchmark::DoNotOptimize(groups.data());
    }
}
BENCHMARK(BM_GroupsOfFiveThousandBlocks)->Unit(benchmark::kMillisecond);

void BM_GroupsAfterOneStepMore(benchmark::State& state)
{
    auto blocks = ConversationBlock::dropEmpty(longTurn());
    blocks.push_back(step(5001, BlockActivity::Status::Running));
    for (auto _ : state) {
        const auto groups = BlockGroups::groups(blocks);
        summarise(groups);
        benchmark::DoNotOptimize(groups.data());
    }
}
BENCHMARK(BM_GroupsAfterOneStepMore)->Unit(benchmark::kMillisecond);

void BM_ThumbnailFromALargePicture(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    QImage picture(4000, 3000, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture.save(path);
    for (auto _ : state) {
        const QImage thumbnail = ThumbnailReader::squeezed(path, QSize(208, 156));
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}
BENCHMARK(BM_ThumbnailFromALargePicture)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The title a chat takes from its first message, of 16 MiB: the message is added on the GUI
// thread.
void BM_TitleOfALongFirstMessage(benchmark::State& state)
{
    const QString message = QStringLiteral("Please look at this log and say what failed first. ")
                                .repeated(int(16 * 1024 * 1024 / 52));
    for (auto _ : state)
        benchmark::DoNotOptimize(Chat::suggestedTitle(message));
}
BENCHMARK(BM_TitleOfALongFirstMessage)->Unit(benchmark::kMillisecond);
