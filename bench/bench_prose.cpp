// Building the prose document of a long answer, cold and from the cache, and measuring its
// heights at three widths; then texts that are hard to lay out (one very long word, a wide
// table, many link references), built and measured as a view shows them first and after
// "show all", and shown in the view itself; and one chunk of an answer streaming into a view.
// Runs under the offscreen platform.

#include "prose/ProseDocument.h"
#include "prose/views/MarkdownProse.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QUuid>

using namespace orvane;

namespace {

// About 3,000 lines: headings, nested lists, 20 code blocks and a 40 x 6 table.
QString longAnswer()
{
    QString text;
    int lines = 0;
    int section = 0;
    while (lines < 2700) {
        text += QStringLiteral("## Section %1\n\n").arg(++section);
        text += QStringLiteral("Some running text with **strong words**, `inline code` and a [link](https://example.com/%1).\n\n").arg(section);
        for (int i = 0; i < 8; ++i)
            text += QStringLiteral("- item %1\n  - nested %1\n    1. deeper %1\n").arg(i);
        text += u'\n';
        lines += 2 + 2 + 24 + 1;
        if (section <= 20) {
            text += QStringLiteral("```cpp\n");
            for (int i = 0; i < 10; ++i)
                text += QStringLiteral("int value%1 = compute(%1);\n").arg(i);
            text += QStringLiteral("```\n\n");
            lines += 13;
        }
    }
    text += QStringLiteral("| A | B | C | D | E | F |\n|---|---|---|---|---|---|\n");
    for (int r = 0; r < 40; ++r)
        text += QStringLiteral("| %1 | b%1 | c%1 | d%1 | e%1 | f%1 |\n").arg(r);
    return text;
}

const QString& answer()
{
    static const QString text = longAnswer();
    return text;
}

void BM_BuildCold(benchmark::State& state)
{
    for (auto _ : state) {
        auto doc = ProseDocument::build(answer(), {}, ProseAppearance::Light);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_BuildCold)->Unit(benchmark::kMillisecond);

void BM_BuildCached(benchmark::State& state)
{
    (void)ProseDocument::cached(answer());
    for (auto _ : state) {
        auto doc = ProseDocument::cached(answer());
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_BuildCached)->Unit(benchmark::kMicrosecond);

void BM_HeightsAtThreeWidths(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = ProseDocument::build(answer(), {}, ProseAppearance::Light);
        state.ResumeTiming();
        const ProseTextSegment& segment = *doc->parts().first().segment;
        for (const qreal width : { 360.0, 520.0, 680.0 })
            benchmark::DoNotOptimize(segment.height(width));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeightsAtThreeWidths)->Unit(benchmark::kMillisecond);

enum class HardText { LongWord, WideTable, LinkReferences };

// One word of n characters; a table of 20 columns and n rows; n reference links in one
// paragraph with their n definitions below.
QString hardText(HardText kind, int n)
{
    switch (kind) {
    case HardText::LongWord:
        return QString(n, u'x');
    case HardText::WideTable: {
        QString text = u'|' + QStringLiteral(" head |").repeated(20) + u'\n' + u'|' + QStringLiteral("---|").repeated(20) + u'\n';
        for (int r = 0; r < n; ++r) {
            text += u'|';
            for (int c = 0; c < 20; ++c)
                text += QStringLiteral(" r%1c%2 |").arg(r).arg(c);
            text += u'\n';
        }
        return text;
    }
    case HardText::LinkReferences: {
        QString uses;
        QString definitions;
        for (int i = 0; i < n; ++i) {
            uses += QStringLiteral("[link %1][r%1] ").arg(i);
            definitions += QStringLiteral("[r%1]: https://example.com/%1\n").arg(i);
        }
        return uses + QStringLiteral("\n\n") + definitions;
    }
    }
    return {};
}

enum class Parts { Shown, All };

// Build and measure at 680, as a view does for each part it shows.
void BM_HardText(benchmark::State& state, HardText kind, Parts parts)
{
    const QString text = hardText(kind, int(state.range(0)));
    qsizetype laidOut = 0;
    for (auto _ : state) {
        auto doc = ProseDocument::build(text, {}, ProseAppearance::Light);
        const qsizetype count = parts == Parts::Shown ? doc->shownParts() : doc->parts().size();
        laidOut = 0;
        for (qsizetype i = 0; i < count; ++i) {
            const ProseTextSegment& segment = *doc->parts().at(i).segment;
            benchmark::DoNotOptimize(segment.height(680));
            benchmark::DoNotOptimize(segment.idealWidth(680));
            laidOut += segment.text().size();
        }
    }
    state.counters["laid_out_chars"] = double(laidOut);
}
BENCHMARK_CAPTURE(BM_HardText, long_word_shown, HardText::LongWord, Parts::Shown)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HardText, long_word_all, HardText::LongWord, Parts::All)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HardText, table_20_columns_shown, HardText::WideTable, Parts::Shown)->Arg(2'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HardText, table_20_columns_all, HardText::WideTable, Parts::All)->Arg(2'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HardText, link_references_shown, HardText::LinkReferences, Parts::Shown)->Arg(50'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HardText, link_references_all, HardText::LinkReferences, Parts::All)->Arg(50'000)->Unit(benchmark::kMillisecond);

// What the window waits for: the view takes the text, is sized at 680 and paints its top.
void BM_HardTextInView(benchmark::State& state, HardText kind)
{
    const QString base = hardText(kind, int(state.range(0)));
    QImage picture(680, 400, QImage::Format_ARGB32_Premultiplied);
    int round = 0;
    for (auto _ : state) {
        // A text of its own each time, so the document cache never answers.
        state.PauseTiming();
        const QString text = base + QStringLiteral("\n\nround %1").arg(++round);
        state.ResumeTiming();
        MarkdownProse prose;
        prose.setContent(text, {});
        prose.resize(680, prose.heightForWidth(680));
        benchmark::DoNotOptimize(prose.sizeHint());
        QPainter painter(&picture);
        prose.render(&painter, {}, QRegion(0, 0, 680, 400));
    }
}
BENCHMARK_CAPTURE(BM_HardTextInView, long_word, HardText::LongWord)->Arg(100'000)->Arg(1'000'000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HardTextInView, table_20_columns, HardText::WideTable)->Arg(2'000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HardTextInView, link_references, HardText::LinkReferences)->Arg(50'000)->Iterations(3)->Unit(benchmark::kMillisecond);

// One chunk of an answer streaming into a shown view: the view takes the longer text, is sized
// at 680 and paints its end, as the row of the answer does at each addition. The answer is the
// long answer's first `range(0)` characters, grown by one sentence a chunk; growing keeps the
// settled blocks' layouts and lays out only the last block anew.
void BM_StreamedChunk(benchmark::State& state, ProseDocument::Growth growth)
{
    const QString start = answer().left(state.range(0)) + QStringLiteral("\n\nThe answer goes on:");
    QImage picture(680, 400, QImage::Format_ARGB32_Premultiplied);
    MarkdownProse prose;
    prose.setGrowth(growth);
    QString text = start;
    int chunk = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Started again now and then, so the text stays about the size named.
        if (++chunk % 200 == 0)
            text = start + QStringLiteral(" %1").arg(chunk);
        text += QStringLiteral(" chunk %1 of words that stream in.").arg(chunk);
        state.ResumeTiming();
        prose.setContent(text, {});
        const int height = prose.heightForWidth(680);
        prose.resize(680, height);
        QPainter painter(&picture);
        prose.render(&painter, {}, QRegion(0, std::max(height - 400, 0), 680, 400));
    }
}
BENCHMARK_CAPTURE(BM_StreamedChunk, whole, ProseDocument::Growth::Whole)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StreamedChunk, growing, ProseDocument::Growth::Growing)->Arg(2'000)->Arg(20'000)->Unit(benchmark::kMillisecond);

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
