// Find in a chat of 2,000 entries with markdown blocks, per keystroke: cold (no kept places
// or renderings), with every entry's places kept, and with the last entry grown since; and
// the tail signature the conversation compares on every change of the model. The "Stored"
// ones search the same chat as read from its file, its block texts packed.
#include "chat/find/ConversationFind.h"
#include "chat/find/DisplayedTextMemo.h"
#include "chat/find/EntryPlacesMemo.h"
#include "chat/find/TailSignature.h"
#include "prose/ProseDocument.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

using namespace orvane;

namespace {

constexpr int kEntries = 2000;

// Whether chat() leaves the block texts as plain strings or calls pack() on them; the entries are
// otherwise built the same way.
enum class BlockTexts { AsWritten, Packed };

// Builds entries that alternate between a user message (even i) and an answer with one markdown
// block (odd i), so 1,000 of the 2,000 have a block. The ids are random, so two calls never give
// the same entries.
std::vector<ConversationEntry> chat(BlockTexts texts = BlockTexts::AsWritten)
{
    std::vector<ConversationEntry> entries;
    for (int i = 0; i < kEntries; ++i) {
        ConversationEntry e;
        e.id = QUuid::createUuid();
        e.kind = i % 2 ? ConversationEntry::Kind::Foreman : ConversationEntry::Kind::User;
        e.text = QStringLiteral("Message %1: the checkout page keeps the **cart** after a résumé of `orders`.").arg(i);
        if (i % 2) {
            ConversationBlock block;
            block.id = QStringLiteral("b%1").arg(i);
            block.kind = ConversationBlock::Kind::Markdown;
            // The searched word stands inside markup here, as *cart* and `Cart`, next to a
            // heading, a link and a list, so the markdown source differs from the text a reader
            // sees.
            block.text = QStringLiteral("## Step %1\n\nThe *cart* total is computed again; see [docs](https://x.invalid) "
                                        "and the `Cart` type.\n\n- one\n- two\n")
                             .arg(i);
            // Only the block's text is packed; the entry's own text stays as written in both
            // variants.
            if (texts == BlockTexts::Packed)
                block.text.pack();
            e.blocks.push_back(block);
        }
        entries.push_back(e);
    }
    return entries;
}

// The function the memo is given to turn markdown into displayed text. It captures nothing, so it
// can outlive this call.
DisplayedTextMemo::Renderer prose()
{
    return [](const QString& markdown) { return ProseDocument::displayedText(markdown); };
}

void BM_FindKeystrokeCold(benchmark::State& state)
{
    const auto entries = chat();
    for (auto _ : state) {
        // Both memos are made inside the loop, so every pass starts with nothing kept. Moving them
        // out would turn this into the memoised case from the second pass on.
        EntryPlacesMemo places;
        DisplayedTextMemo displayed(prose());
        benchmark::DoNotOptimize(ConversationFind::places(entries, QStringLiteral("cart"), {}, places, displayed));
    }
}
BENCHMARK(BM_FindKeystrokeCold)->Unit(benchmark::kMillisecond);

void BM_FindKeystrokeMemoised(benchmark::State& state)
{
    const auto entries = chat();
    // The memos live across the whole loop and are filled by one search before it. The timed
    // passes repeat that search with the same entries and query, so none of them is a first
    // search.
    EntryPlacesMemo places;
    DisplayedTextMemo displayed(prose());
    (void)ConversationFind::places(entries, QStringLiteral("cart"), {}, places, displayed);
    for (auto _ : state)
        benchmark::DoNotOptimize(ConversationFind::places(entries, QStringLiteral("cart"), {}, places, displayed));
}
BENCHMARK(BM_FindKeystrokeMemoised)->Unit(benchmark::kMillisecond);

void BM_FindKeystrokeColdStored(benchmark::State& state)
{
    const auto entries = chat(BlockTexts::Packed);
    for (auto _ : state) {
        EntryPlacesMemo places;
        DisplayedTextMemo displayed(prose());
        benchmark::DoNotOptimize(ConversationFind::places(entries, QStringLiteral("cart"), {}, places, displayed));
    }
}
BENCHMARK(BM_FindKeystrokeColdStored)->Unit(benchmark::kMillisecond);

void BM_FindKeystrokeMemoisedStored(benchmark::State& state)
{
    // The entries are packed once, before the clock starts, so the cost of packing is not in the
    // result; the search before the loop also keeps the first pass over the packed texts out of
    // it.
    const auto entries = chat(BlockTexts::Packed);
    EntryPlacesMemo places;
    DisplayedTextMemo displayed(prose());
    (void)ConversationFind::places(entries, QStringLiteral("cart"), {}, places, displayed);
    for (auto _ : state)
        benchmark::DoNotOptimize(ConversationFind::places(entries, QStringLiteral("cart"), {}, places, displayed));
}
BENCHMARK(BM_FindKeystrokeMemoisedStored)->Unit(benchmark::kMillisecond);

void BM_FindKeystrokeLastEntryGrown(benchmark::State& state)
{
    // Not const, unlike in the other benchmarks, because the loop changes the last entry between
    // searches.
    auto entries = chat();
    EntryPlacesMemo places;
    DisplayedTextMemo displayed(prose());
    (void)ConversationFind::places(entries, QStringLiteral("cart"), {}, places, displayed);
    int grown = 0;
    for (auto _ : state) {
        // The last entry is i = 1999, an answer with a block. Only its own text grows, and the
        // counter makes each addition different: " more cart text 1", then " more cart text 2".
        // The text is never reset, so later passes search a longer entry, while the other 1,999
        // stay as the first search saw them.
        entries.back().text += QStringLiteral(" more cart text %1").arg(++grown);
        benchmark::DoNotOptimize(ConversationFind::places(entries, QStringLiteral("cart"), {}, places, displayed));
    }
}
BENCHMARK(BM_FindKeystrokeLastEntryGrown)->Unit(benchmark::kMillisecond);

void BM_TailSignature(benchmark::State& state)
{
    const auto entries = chat();
    const NowLine now{QStringLiteral("Editing %@"), QStringLiteral("Cart.cpp"), std::nullopt, QStringLiteral("Cart")};
    // Nothing changes between passes, so each one computes the signature from the same arguments;
    // DoNotOptimize keeps the unused result from being dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            TailSignature::of(entries, now, DirectChatPhase::of(DirectChatPhase::Kind::Working), 2));
}
BENCHMARK(BM_TailSignature);

} // namespace

// The prose renderings read fonts, which need the GUI application object.
int main(int argc, char** argv)
{
    // Has to come before the application object, which picks its platform while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
